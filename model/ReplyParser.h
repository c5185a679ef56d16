#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads a number in the device's reply syntax: leading blanks, an optional sign, then
// decimal digits or "$", "x", "X", "0x", "0X" and hexadecimal digits. The whole text must
// fit; a value that does not fit a signed 64-bit integer is no number.
bool ParseDeviceNumber(std::string_view text, int64_t& value);

// Finds the first row of the register table whose reply name starts the line and whose
// rest is empty (value 0) or a number in 0..4294967295.
bool MatchReplyLine(std::string_view line, uint16_t& row, uint32_t& value);

// Text received and not yet consumed, cut into reply lines at CR LF.
class ReplyLineBuffer {
 public:
  // Of a text without CR LF only this many characters are kept for the next chunk.
  static constexpr size_t kMaxTail = 10;

  void Append(std::string_view chunk) { buf_.append(chunk); }

  // Cuts the text before the first CR LF into `line` and drops it with the CR LF.
  bool NextLine(std::string& line);

  // Once no CR LF is left: keeps only the last kMaxTail characters.
  void TrimTail();

  // Everything held, emptying the buffer.
  std::string TakeAll();

  std::string_view Contents() const { return std::string_view(buf_).substr(start_); }
  size_t Size() const { return buf_.size() - start_; }

 private:
  static constexpr size_t kCompactAt = 4096;
  std::string buf_;
  size_t start_ = 0;    // characters before this were consumed
  size_t scanned_ = 0;  // no CR LF starts before this
};
