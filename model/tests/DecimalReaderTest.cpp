/*
 * Checks ReadDecimal, which turns typed text into an int32_t scaled by ten to the power of the
 * given places or yields an empty optional, and DecimalRefusal, which words the message for
 * refused text. A table pairs text and places with the expected result, and one loop runs its rows
 * through the reader. The wording is checked separately, without calling the reader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "model/DecimalReader.h"

namespace {

TEST(DecimalReader, ReadsExactScaledValuesOrRefuses) {
  constexpr std::optional<int32_t> refused;
  const struct {
    const char* text;
    // Decimal digits kept in the result: "1.2" with 2 places is 120. The rows accept 0 to 9
    // places; at 9, "2" still fits as 2000000000, while "3" would pass INT32_MAX and is refused.
    int places;
    std::optional<int32_t> expected;
  } cases[] = {
      // Whole numbers: blanks, signs, leading zeros.
      {"0", 0, 0},
      {"-20", 0, -20},
      {"+7", 0, 7},
      {"  150 ", 0, 150},
      {"\t2000\t", 0, 2000},
      {"-0", 0, 0},
      {"007", 0, 7},
      {"2147483647", 0, INT32_MAX},
      {"-2147483648", 0, INT32_MIN},
      {"0000000000000000000000000042", 0, 42},
      // Refusals of whole-number fields.
      {"", 0, refused},
      {"   ", 0, refused},
      {"-", 0, refused},
      {"+", 0, refused},
      {"4x", 0, refused},
      {"x4", 0, refused},
      {"4 0", 0, refused},
      {"- 5", 0, refused},
      {"+-5", 0, refused},
      {"--5", 0, refused},
      {"5-", 0, refused},
      {"0x10", 0, refused},
      {"1e3", 0, refused},
      {"5.", 0, refused},
      {"5.0", 0, refused},
      {"5,0", 0, refused},
      {"2147483648", 0, refused},
      {"-2147483649", 0, refused},
      {"99999999999999999999999", 0, refused},
      {"\xe2\x88\x92" "20", 0, refused},  // a typographic minus sign
      // Decimals with either separator, scaled exactly.
      {"1.5", 1, 15},
      {"1,5", 1, 15},
      {"2", 1, 20},
      {"0.5", 1, 5},
      {".5", 1, 5},
      {",5", 1, 5},
      {"5.", 1, 50},
      {"-0.05", 2, -5},
      {" -1,25 ", 2, -125},
      {"1.2", 2, 120},
      {"214748364.7", 1, INT32_MAX},
      {"-21474836.48", 2, INT32_MIN},
      {"0.000000001", 9, 1},
      {"2", 9, 2000000000},
      // Refusals of decimal fields.
      {"2.55", 1, refused},
      {"1.000", 2, refused},
      {"1.2.3", 2, refused},
      {"1,2.3", 2, refused},
      {"1..2", 2, refused},
      {".", 1, refused},
      {",", 1, refused},
      {"-.", 1, refused},
      {"1. 5", 1, refused},
      {"214748364.8", 1, refused},
      {"3", 9, refused},
      {"5", 10, refused},
      {"5", -1, refused},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadDecimal(c.text, c.places), c.expected) << '"' << c.text << "\" places " << c.places;
}

TEST(DecimalReader, RefusalQuotesTheTypedText) {
  // The places choose the wording: 0 gives "integer value", 1 gives "number". Blanks are quoted as
  // typed, although the reader skips them at the ends.
  EXPECT_EQ(DecimalRefusal("4x", 0), "'4x' is not a valid integer value");
  EXPECT_EQ(DecimalRefusal(" 4 x ", 0), "' 4 x ' is not a valid integer value");
  EXPECT_EQ(DecimalRefusal("", 0), "'' is not a valid integer value");
  EXPECT_EQ(DecimalRefusal("2.55", 1), "'2.55' is not a valid number");
}

}  // namespace
