// The byte-string codec and cipher of the widget library: any bytes encode to printable
// groups that decode back, and encipher and decipher back; any text decodes with the
// library's error or to bytes whose encoding repeats the text's length and whole groups.
#include <algorithm>
#include <cstddef>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDStrUtils.h"

namespace {

void CheckEncode(std::string_view bytes) {
  const std::string text = BinToText(bytes);
  const std::string head = std::to_string(bytes.size()) + ":";
  FUZZ_CHECK(text.compare(0, head.size(), head) == 0);
  FUZZ_CHECK(text.size() - head.size() == (bytes.size() + 2) / 3 * 4);
  FUZZ_CHECK(std::all_of(text.begin() + std::ptrdiff_t(head.size()), text.end(), [](char c) { return c >= '0' && c <= 'o'; }));
  FUZZ_CHECK(TextToBin(text) == bytes);
}

void CheckDecode(std::string_view text) {
  std::string bytes;
  try {
    bytes = TextToBin(text);
  } catch (const EOWDError&) {
    return;
  }
  const size_t colon = text.find(':');
  FUZZ_CHECK(colon != std::string_view::npos);
  std::string_view digits = text.substr(0, colon);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  FUZZ_CHECK(digits == std::to_string(bytes.size()));
  const std::string_view groups = text.substr(colon + 1);
  FUZZ_CHECK(bytes.size() <= groups.size() / 4 * 3);
  const std::string again = BinToText(bytes);
  const size_t whole = bytes.size() / 3 * 4;
  FUZZ_CHECK(again.compare(again.find(':') + 1, whole, groups.substr(0, whole)) == 0);
}

void CheckCipher(std::string_view bytes, uint16_t key) {
  const std::string enciphered = EncryptString(bytes, key);
  FUZZ_CHECK(enciphered.size() == bytes.size());
  FUZZ_CHECK(DecryptString(enciphered, key) == bytes);
}

}  // namespace

TARNEL_FUZZ_TARGET {
  const std::string_view text = AsText(data, size);
  CheckEncode(text);
  CheckDecode(text);
  if (size >= 2) CheckCipher(text.substr(2), uint16_t(data[0] << 8 | data[1]));
  return 0;
}
