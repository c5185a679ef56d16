// The strict decimal reader: places from the first byte (0..9), the rest as the text. It
// never throws; an accepted value reads the same written back with either separator, and
// ten times over with one more place; a text of digits alone is accepted exactly when its
// scaled value fits 32 bits.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "model/DecimalReader.h"

namespace {

// The value with places decimals after separator.
std::string Written(int32_t value, int places, char separator) {
  std::string digits = std::to_string(std::llabs(int64_t(value)));
  if (digits.size() <= size_t(places)) digits.insert(0, size_t(places) + 1 - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - size_t(places), 1, separator);
  return (value < 0 ? "-" : "") + digits;
}

// The scaled value of an optionally signed run of digits, saturated well above 32 bits.
std::optional<int64_t> DigitsValue(std::string_view text, int places) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(1) << 40);
  }
  for (int i = 0; i < places; ++i) value = std::min<int64_t>(value * 10, int64_t(1) << 40);
  return negative ? -value : value;
}

bool Fits(int64_t value) {
  return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

TARNEL_FUZZ_TARGET {
  if (size == 0) return 0;
  const int places = data[0] % 10;
  const std::string_view text = AsText(data + 1, size - 1);
  const std::optional<int32_t> value = ReadDecimal(text, places);

  const std::string refusal = DecimalRefusal(text, places);
  FUZZ_CHECK(refusal == "'" + std::string(text) + (places == 0 ? "' is not a valid integer value" : "' is not a valid number"));

  if (const auto digits = DigitsValue(text, places)) {
    FUZZ_CHECK(value.has_value() == Fits(*digits));
    FUZZ_CHECK(!value || *value == *digits);
  }

  const bool separator = text.find_first_of(".,") != std::string_view::npos;
  if (places < 9) {
    const std::optional<int32_t> finer = ReadDecimal(text, places + 1);
    if (value)
      FUZZ_CHECK(Fits(int64_t(*value) * 10) ? finer == *value * 10 : !finer);
    else if (finer)
      FUZZ_CHECK(separator);  // refused only for its decimals
  }
  if (!value) return 0;
  for (char c : text) FUZZ_CHECK(std::string_view(" \t+-.,0123456789").find(c) != std::string_view::npos);
  for (const char sep : {'.', ','}) {
    const std::string written = Written(*value, places, sep);
    FUZZ_CHECK(ReadDecimal(written, places) == value);
    FUZZ_CHECK(ReadDecimal(" \t" + written + "\t ", places) == value);
  }
  return 0;
}
