#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// String routines on byte strings (one byte per character). No Qt: fuzz targets and
// benchmarks drive them directly.

// Empty, or spaces only.
bool OWDIsBlank(std::string_view s);
// count copies of c; empty for count <= 0.
std::string OWDFillString(char c, int count);
// Without the bytes up to 32 (blanks and control characters) at both ends.
std::string OWDTrim(std::string_view s);
// The folder separator of these two is "/".
std::string OWDAddBackslash(std::string_view s);
std::string OWDRemoveBackslash(std::string_view s);

// A key-driven byte cipher; the output has the input's length.
std::string EncryptString(std::string_view s, uint16_t key);
std::string DecryptString(std::string_view s, uint16_t key);

// Any byte string as printable characters "0".."o" after "<length>:", and back.
// TextToBin raises EOWDError on malformed text.
std::string BinToText(std::string_view s);
std::string TextToBin(std::string_view text);
