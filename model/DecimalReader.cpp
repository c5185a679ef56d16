/*
 * Turns typed decimal text into a scaled 32-bit integer without floating point, so no digit is
 * lost. The text is split at the separator, both halves are checked and joined with padding zeros,
 * and the result is converted as one whole number.
 */
#include "model/DecimalReader.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> ReadDecimal(std::string_view text, int places) {
  if (places < 0 || places > 9) return std::nullopt;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  const size_t separator = text.find_first_of(".,");
  // Without a separator the position is npos, and substr takes the whole text.
  std::string_view whole = text.substr(0, separator);
  std::string_view decimals = separator == std::string_view::npos ? std::string_view{} : text.substr(separator + 1);
  // A whole-number field takes no separator at all.
  if (separator != std::string_view::npos && places == 0) return std::nullopt;
  // One side may be missing, so ".5" and "5," pass this test, but a lone sign or separator does
  // not.
  if (whole.empty() && decimals.empty()) return std::nullopt;
  if (!std::all_of(whole.begin(), whole.end(), IsDigit) || !std::all_of(decimals.begin(), decimals.end(), IsDigit))
    return std::nullopt;
  if (decimals.size() > size_t(places)) return std::nullopt;

  // The scaled digits: the whole part, the decimals, and zeros up to the field's places.
  std::string digits;
  digits.reserve(whole.size() + size_t(places));
  digits.append(whole);
  digits.append(decimals);
  // "3,5" with 2 places becomes "3", "5" and one zero: 350.
  digits.append(size_t(places) - decimals.size(), '0');

  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // A number too long for 64 bits is refused here, before the 32-bit limit is tested.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int32_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int32_t>::max());
  if (magnitude > limit) return std::nullopt;
  return negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
}

std::string DecimalRefusal(std::string_view text, int places) {
  std::string message = "'";
  message += text;
  message += places == 0 ? "' is not a valid integer value" : "' is not a valid number";
  return message;
}
