// The service window's reply rows: the name keeps no digit, control or upper byte, and the
// binary and hexadecimal texts read back to the decimal value.
#include <charconv>

#include "fuzz/FuzzCheck.h"
#include "windows/ServiceRules.h"

namespace {

uint64_t Read(const std::string& text, int base) {
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  FUZZ_CHECK(ec == std::errc() && end == text.data() + text.size());
  return value;
}

}  // namespace

TARNEL_FUZZ_TARGET {
  const ReceivedRow row = SplitReceived(AsText(data, size));
  for (const char c : row.name) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_CHECK(b > 32 && b <= 127 && !(b >= '0' && b <= '9'));
  }
  FUZZ_CHECK(row.decimal.empty() == row.binary.empty() && row.decimal.empty() == row.hex.empty());
  if (!row.decimal.empty()) {
    const uint64_t value = Read(row.decimal, 10);
    FUZZ_CHECK(value <= UINT32_MAX);
    FUZZ_CHECK(Read(row.binary, 2) == value);
    FUZZ_CHECK(Read(row.hex, 16) == value);
  }
  // An edit of any row never fails; the decimal row's followers show one value.
  Calculator calc;
  calc.Edit(Calculator::Row(size % 3), std::string(AsText(data, size)));
  if (size % 3 == 0) FUZZ_CHECK(Read(calc.Cell(Calculator::Binary), 2) == Read(calc.Cell(Calculator::Hex), 16));
  return 0;
}
