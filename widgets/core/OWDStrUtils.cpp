/*
 * Byte-string helpers for blanks, trimming and trailing separators, plus a keyed cipher and a
 * printable encoding. The cipher's two directions share NextKey and must step the key alike.
 * TextToBin reverses BinToText and checks the length prefix and group sizes before it allocates
 * output. The functions keep no state between calls.
 */
#include "widgets/core/OWDStrUtils.h"

#include <charconv>

#include "widgets/core/OWDError.h"

namespace {

constexpr char kSeparator = '/';
// The multiplier is decimal 5607 (a leading zero would make a C++ literal octal).
constexpr uint16_t kCipherMultiplier = 5607;
constexpr uint16_t kCipherIncrement = 11524;

bool IsBlankOrControl(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed and would count as
  // blank.
  return static_cast<unsigned char>(c) <= 32;
}

// The sum and product fit in an int (at most 65790 * 5607 + 11524), and the cast then keeps the
// low 16 bits. Feeding in the enciphered byte, which both directions have, keeps their keys in
// step.
uint16_t NextKey(uint16_t key, unsigned char enciphered) {
  return uint16_t((key + enciphered) * kCipherMultiplier + kCipherIncrement);
}

[[noreturn]] void Malformed(const std::string& what) {
  throw EOWDError("Malformed encoded text: " + what);
}

}  // namespace

bool OWDIsBlank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

std::string OWDFillString(char c, int count) {
  return count <= 0 ? std::string() : std::string(size_t(count), c);
}

std::string OWDTrim(std::string_view s) {
  size_t begin = 0, end = s.size();
  while (begin < end && IsBlankOrControl(s[begin])) ++begin;
  while (end > begin && IsBlankOrControl(s[end - 1])) --end;
  return std::string(s.substr(begin, end - begin));
}

std::string OWDAddBackslash(std::string_view s) {
  // The blank test also keeps back() from being called on an empty string. An empty input becomes
  // "/", and "a/" stays as it is.
  if (!OWDIsBlank(s) && s.back() == kSeparator) return std::string(s);
  return std::string(s) + kSeparator;
}

std::string OWDRemoveBackslash(std::string_view s) {
  // One separator goes at most: "a//" becomes "a/", and "/" becomes empty.
  if (!OWDIsBlank(s) && s.back() == kSeparator) return std::string(s.substr(0, s.size() - 1));
  return std::string(s);
}

std::string EncryptString(std::string_view s, uint16_t key) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    // The key's high byte masks the character; with key 256, 'A' (65) becomes 65 ^ 1 = 64.
    const auto c = static_cast<unsigned char>(static_cast<unsigned char>(s[i]) ^ (key >> 8));
    out[i] = static_cast<char>(c);
    key = NextKey(key, c);
  }
  return out;
}

std::string DecryptString(std::string_view s, uint16_t key) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    out[i] = static_cast<char>(c ^ (key >> 8));
    // The key advances with the input byte, not the decoded one, because that is what
    // EncryptString fed in.
    key = NextKey(key, c);
  }
  return out;
}

std::string BinToText(std::string_view s) {
  std::string out = std::to_string(s.size()) + ":";
  if (s.empty()) return out;
  std::string padded(s);
  // Pads to a multiple of three: sizes 1, 2 and 3 get 2, 1 and 0 spaces. Empty input has returned
  // already, since size() - 1 would wrap.
  padded.append(2 - (s.size() - 1) % 3, ' ');
  out.reserve(out.size() + padded.size() / 3 * 4);
  for (size_t i = 0; i < padded.size(); i += 3) {
    const uint32_t v = uint32_t(static_cast<unsigned char>(padded[i])) << 16 |
                       uint32_t(static_cast<unsigned char>(padded[i + 1])) << 8 |
                       uint32_t(static_cast<unsigned char>(padded[i + 2]));
    // Takes six bits at a time from the top. "A" padded to 41 20 20 hex gives 16, 18, 0 and 32, so
    // the result is "1:@B0P".
    for (int shift = 18; shift >= 0; shift -= 6) out += static_cast<char>(48 + ((v >> shift) & 63));
  }
  return out;
}

std::string TextToBin(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) Malformed("no length");
  const std::string_view digits = text.substr(0, colon);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    Malformed("the length is not a number");
  size_t length = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  if (ec != std::errc() || end != digits.data() + digits.size()) Malformed("the length is too large");
  const std::string_view groups = text.substr(colon + 1);
  if (groups.size() % 4 != 0) Malformed("a group is cut short");
  // Dividing before multiplying keeps this bound from overflowing.
  if (length > groups.size() / 4 * 3) Malformed("the length exceeds the encoded bytes");

  std::string out;
  out.reserve(groups.size() / 4 * 3);
  for (size_t i = 0; i < groups.size(); i += 4) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = groups[i + k];
      if (c < '0' || c > 'o') Malformed("a character outside 0..o");
      v = v << 6 | uint32_t(c - 48);
    }
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
  }
  // Cuts off the padding that BinToText added; for "1:@B0P" three bytes shrink to one.
  out.resize(length);
  return out;
}
