// Currency texts under arbitrary user settings. Input: decimals, group size, thousands and
// decimal separator, the negative-zero flag, an 8-byte value, then the positive pattern, the
// negative pattern, the symbol and a text to read, split at NUL bytes. Nothing may raise;
// the number's position points at its first digit; and where the patterns and the symbol
// hold nothing the reader takes for a digit, a separator or a sign, a written value reads
// back as itself cut to the decimals.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "widgets/editors/OWDCurrency.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool Reserved(char c, char decimal) {
  return IsDigit(c) || c == decimal || c == '-' || c == '(';
}

// The minus signs of the pattern's own text, or -1 when it does not hold exactly one
// number and nothing else the reader would take.
int PatternSigns(std::string_view pattern, char decimal) {
  int numbers = 0, signs = 0;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '1') {
      ++numbers;
      i += 3;
      continue;
    }
    if (IsDigit(pattern[i]) || pattern[i] == decimal) return -1;
    if (pattern[i] == '-' || pattern[i] == '(') ++signs;
    ++i;
  }
  return numbers == 1 ? signs : -1;
}

}  // namespace

TARNEL_FUZZ_TARGET {
  if (size < 13) return 0;
  TOWDCurrencySettings s;
  s.SetSystemDefaults(cmUser);
  s.SetDecimals(data[0]);
  s.SetGroupSize(data[1]);
  s.SetThousandsSeparator(char(data[2]));
  s.SetDecimalSeparator(char(data[3]));
  const bool negativeZero = data[4] & 1;
  int64_t value;
  std::memcpy(&value, data + 5, sizeof value);
  std::vector<std::string> parts(4);
  size_t part = 0;
  for (const char c : AsText(data + 13, size - 13)) {
    if (c == '\0' && part < 3) ++part;
    else parts[part] += c;
  }
  s.SetPositiveFormatStr(parts[0]);
  s.SetNegativeFormatStr(parts[1]);
  s.SetSymbol(parts[2]);

  s.ParseCurrency(parts[3]);
  s.IsNegativeText(parts[3]);
  const std::string text = s.FormatCurrency(value, negativeZero);
  const int position = s.NumberPosition(value, negativeZero);
  FUZZ_CHECK(position >= 0 && position <= int(text.size()));
  if (position > 0) FUZZ_CHECK(IsDigit(text[size_t(position) - 1]));

  const char decimal = s.DecimalSeparator(), thousands = s.ThousandsSeparator();
  if (IsDigit(decimal) || decimal == '-' || decimal == '(') return 0;
  if (s.GroupSize() > 0 && thousands != '\0' && Reserved(thousands, decimal)) return 0;
  for (const char c : parts[2])
    if (Reserved(c, decimal)) return 0;
  const bool negative = value < 0 || (value == 0 && negativeZero);
  const int signs = PatternSigns(negative ? parts[1] : parts[0], decimal);
  if (signs < 0 || signs % 2 != (negative ? 1 : 0)) return 0;

  int64_t step = 1;
  for (int d = s.Decimals(); d < 4; ++d) step *= 10;
  const int64_t expected = value / step * step;  // towards zero, as the text is cut
  FUZZ_CHECK(s.ParseCurrency(text) == expected);
  FUZZ_CHECK(s.IsNegativeText(text) == negative);
  return 0;
}
