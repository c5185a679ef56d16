/*
 * Checks how TOWDCurrencySettings turns amounts into text and back. Amounts are int64_t with four
 * implied decimals, so 12345000 is 1234.50. Tests put an EditLocaleScope in force and then build
 * the settings, which start from that locale's values; SetUser() replaces the symbol, separators
 * and digit counts where a result must not depend on the locale. Expected texts come from tables
 * or, for the system settings, from Qt's own currency text. The strings are bytes, with "\x80" for
 * the euro sign and "\xA0" for a no-break space.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "EditLocaleScope.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDText.h"
#include "widgets/editors/OWDCurrency.h"
#include "widgets/editors/OWDDateFormats.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// User settings, so that no text depends on the machine's locale.
void SetUser(TOWDCurrencySettings& s, const std::string& symbol, char thousands, char decimal, uint8_t decimals = 2,
             uint8_t groupSize = 3) {
  // Switching to cmUser keeps the current values, while switching back to cmSystem would bring the
  // locale's in again. Both patterns are left alone here, so a test that compares whole texts sets
  // its own.
  s.SetSystemDefaults(cmUser);
  s.SetSymbol(symbol);
  s.SetThousandsSeparator(thousands);
  s.SetDecimalSeparator(decimal);
  s.SetDecimals(decimals);
  s.SetGroupSize(groupSize);
}

// Qt's currency text with the spaces mapped as the edits' bytes hold them.
std::string QtCurrencyText(double value) {
  QString text = QLocale().toCurrencyString(value);
  for (QChar& c : text)
    if (c == QChar(0x202F) || c == QChar(0x2009) || c == QChar(0x00A0)) c = QLatin1Char(' ');
  return OWDFromQString(text);
}

// The other half of the comparison with QtCurrencyText(): a no-break space becomes a plain one on
// both sides, so the kind of space cannot make equal texts differ.
std::string Spaced(std::string text) {
  for (char& c : text)
    if (c == '\xA0') c = ' ';
  return text;
}

TEST(Currency, EachPatternWritesBothSignsAndReadsBack) {
  EditLocaleScope scope(UsLocale());
  struct Row {
    int code;
    const char* negative;  // -1234.5
  };
  const Row negatives[] = {
      {0, "($1,234.50)"}, {1, "-$1,234.50"},  {2, "$-1,234.50"},  {3, "$1,234.50-"},
      {4, "(1,234.50$)"}, {5, "-1,234.50$"},  {6, "1,234.50-$"},  {7, "1,234.50$-"},
      {8, "-1,234.50 $"}, {9, "-$ 1,234.50"}, {10, "1,234.50 $-"}, {11, "$ 1,234.50-"},
      {12, "$ -1,234.50"}, {13, "1,234.50- $"}, {14, "($ 1,234.50)"}, {15, "(1,234.50 $)"},
  };
  const char* const positives[] = {"$1,234.50", "1,234.50$", "$ 1,234.50", "1,234.50 $"};

  TOWDCurrencySettings s;
  SetUser(s, "$", ',', '.');
  for (int p = 0; p < 4; ++p) {
    s.SetPositiveFormatStr(std::string(kOWDPositiveCurrencyPatterns[size_t(p)]));
    EXPECT_EQ(s.FormatCurrency(12345000, false), positives[p]) << "positive code " << p;
    EXPECT_EQ(s.ParseCurrency(positives[p]), 12345000) << "positive code " << p;
  }
  // Fixed again, because the loop above left the last positive pattern in place, and each negative
  // pattern must be shown not to touch positive amounts.
  s.SetPositiveFormatStr(std::string(kOWDPositiveCurrencyPatterns[0]));
  for (const Row& r : negatives) {
    s.SetNegativeFormatStr(std::string(kOWDNegativeCurrencyPatterns[size_t(r.code)]));
    EXPECT_EQ(s.FormatCurrency(-12345000, false), r.negative) << "negative code " << r.code;
    EXPECT_EQ(s.FormatCurrency(12345000, false), "$1,234.50") << "negative code " << r.code;
    EXPECT_EQ(s.ParseCurrency(r.negative), -12345000) << "negative code " << r.code;
  }
}

TEST(Currency, FormatThenParseRoundTripsUnderEveryPattern) {
  EditLocaleScope scope(GermanLocale());
  // Whole hundredths only: two decimals are written and the rest is cut, so 12345 would come back
  // as 12300. The largest value ends in 5800 for the same reason.
  const int64_t values[] = {0, 100, -100, 10000, -10000, 12345000, -12345000, 9999999900, -123456789012300,
                            922337203685477'5800, -922337203685477'5800};
  struct Settings {
    std::string symbol;
    char thousands, decimal;
    uint8_t groupSize;
  };
  const Settings settings[] = {
      {"\x80", '.', ',', 3},  // €
      {"CHF", '\'', '.', 3},
      {"kr.", '.', ',', 2},
      {"$", '\xA0', ',', 0},
  };
  for (const Settings& set : settings) {
    TOWDCurrencySettings s;
    SetUser(s, set.symbol, set.thousands, set.decimal, 2, set.groupSize);
    for (const auto pattern : kOWDPositiveCurrencyPatterns) {
      s.SetPositiveFormatStr(std::string(pattern));
      for (const int64_t v : values) {
        if (v < 0) continue;
        EXPECT_EQ(s.ParseCurrency(s.FormatCurrency(v, false)), v) << s.FormatCurrency(v, false);
      }
    }
    for (const auto pattern : kOWDNegativeCurrencyPatterns) {
      s.SetNegativeFormatStr(std::string(pattern));
      // Zero passes through this loop as well as the one above. Forced into the negative pattern,
      // it parses to plain 0, so its sign survives just in the text, where IsNegativeText() finds
      // it.
      for (const int64_t v : values) {
        if (v > 0) continue;
        const std::string text = s.FormatCurrency(v, true);
        EXPECT_EQ(s.ParseCurrency(text), v) << text;
        EXPECT_TRUE(s.IsNegativeText(text)) << text;
      }
    }
  }
}

TEST(Currency, ParseNeverFailsAndSaturates) {
  EditLocaleScope scope(UsLocale());
  TOWDCurrencySettings s;
  SetUser(s, "$", ',', '.');
  struct Row {
    const char* text;
    int64_t value;
  };
  // Digits are collected and stray characters skipped, so "1x2y3" is 123. Each minus and each pair
  // of brackets flips the sign: "-(5)" flips twice and is positive. Past the fourth decimal the
  // rest is rounded, exact halves to the even neighbour: 0.00005 is half a unit and gives 0,
  // 0.00015 is one and a half and gives 2. In "1.000050000000000000001" a far digit lifts the
  // half, so the result is 10001; no digit may be dropped early. Values out of range stop at kMax
  // or kMin.
  const Row rows[] = {
      {"", 0},
      {"-", 0},
      {"$", 0},
      {"abc", 0},
      {"1x2y3", 1230000},
      {"  $ 1,234.56 ", 12345600},
      {"-5", -50000},
      {"--5", 50000},
      {"---5", -50000},
      {"5-", -50000},
      {"(5)", -50000},
      {"($1,234.50)", -12345000},
      {"-(5)", 50000},
      {"1.2.3", 12300},  // only the first separator counts
      {"1..5", 10000 + 5000},
      {".5", 5000},
      {"0.00005", 0},  // halves to even
      {"0.00015", 2},
      {"0.000051", 1},
      {"0.00004999", 0},
      {"1234567890123456789012345", kMax},
      {"-1234567890123456789012345", kMin},
      {"922337203685477.5807", kMax},
      {"922337203685477.5808", kMax},
      {"-922337203685477.5808", kMin},
      {"-922337203685477.5807", kMin + 1},
      {"0000000000000000000000000000001", 10000},
      {"1.00004999999999999999", 10000},
      {"1.000050000000000000001", 10001},
  };
  for (const Row& r : rows) EXPECT_EQ(s.ParseCurrency(r.text), r.value) << "'" << r.text << "'";

  // The symbol goes first, so that its own characters cannot start the fraction.
  s.SetSymbol("Fr.");
  // Were the dot in "Fr." read as the decimal separator, the digits 525 would all be fraction and
  // give 5250.
  EXPECT_EQ(s.ParseCurrency("Fr. 5.25"), 52500);
  s.SetDecimalSeparator(',');
  s.SetSymbol("\x80");
  EXPECT_EQ(s.ParseCurrency("-1.234,56 \x80"), -12345600);
  EXPECT_EQ(s.ParseCurrency("1,2,3"), 12300);
}

TEST(Currency, NumberIsCutPaddedAndGrouped) {
  EditLocaleScope scope(UsLocale());
  TOWDCurrencySettings s;
  SetUser(s, "\x80", '.', ',');
  s.SetNegativeFormatStr(std::string(kOWDNegativeCurrencyPatterns[8]));
  // No currency mark in this pattern, so positive texts carry no symbol and the rows below show
  // the number alone.
  s.SetPositiveFormatStr("1,1");
  EXPECT_EQ(s.FormatCurrency(-12345000, false), "-1.234,50 \x80");
  EXPECT_EQ(s.FormatCurrency(19990, false), "1,99");  // cut, not rounded
  EXPECT_EQ(s.FormatCurrency(0, false), "0,00");
  // The flag makes zero, which has no sign of its own, use the negative pattern.
  EXPECT_EQ(s.FormatCurrency(0, true), "-0,00 \x80");
  EXPECT_EQ(s.FormatCurrency(kMax, false), "922.337.203.685.477,58");
  EXPECT_EQ(s.FormatCurrency(kMin, false), "-922.337.203.685.477,58 \x80");

  struct Row {
    uint8_t decimals, groupSize;
    int64_t value;
    const char* text;
  };
  // Amounts are cut at the wanted decimals and padded past the four stored: 19990 with one decimal
  // is "1,9", 15000 with six is "1,500000".
  const Row rows[] = {
      {2, 0, 12345675000, "1234567,50"},  // no separator, and no endless loop
      {2, 1, 12340000, "1.2.3.4,00"},
      {2, 4, 12345670000, "123.4567,00"},
      {0, 3, 12345000, "1.234"},  // no fraction, no separator
      {0, 3, 10000, "1"},
      {1, 3, 19990, "1,9"},
      {4, 3, 12345, "1,2345"},
      {6, 3, 15000, "1,500000"},
      {2, 3, 1, "0,00"},
  };
  for (const Row& r : rows) {
    s.SetDecimals(r.decimals);
    s.SetGroupSize(r.groupSize);
    EXPECT_EQ(s.FormatCurrency(r.value, false), r.text) << int(r.decimals) << " " << int(r.groupSize);
  }
}

TEST(Currency, UserPatternsAndNumberPosition) {
  EditLocaleScope scope(UsLocale());
  TOWDCurrencySettings s;
  SetUser(s, "$", ',', '.');
  struct Row {
    const char* pattern;
    const char* text;  // of 5
    int position;
  };
  // "\xA4" marks the place of the symbol and "1" that of the number. Positions count from 1, point
  // at the first number and are 0 when there is none. The literals are split because the hex
  // escape would swallow a "1" right after it.
  const Row rows[] = {
      {"\xA4" "1", "$5.00", 2},  // ends in "1": nothing left to skip
      {"1", "5.00", 1},
      {"x1y", "x5.00", 2},  // "1" takes the two characters after it
      {"1,1 \xA4 1,1", "5.00 $ 5.00", 1},
      {"\xA4", "$", 0},
      {"", "", 0},
      {"(\xA4" "1,1)", "($5.00)", 3},
  };
  for (const Row& r : rows) {
    s.SetPositiveFormatStr(r.pattern);
    EXPECT_EQ(s.FormatCurrency(50000, false), r.text) << r.pattern;
    EXPECT_EQ(s.NumberPosition(50000), r.position) << r.pattern;
  }
  // A position in the text: a longer symbol moves the number.
  s.SetSymbol("CHF");
  s.SetNegativeFormatStr(std::string(kOWDNegativeCurrencyPatterns[0]));
  EXPECT_EQ(s.FormatCurrency(-50000, false), "(CHF5.00)");
  EXPECT_EQ(s.NumberPosition(-50000), 5);
  EXPECT_EQ(s.NumberPosition(0, true), 5);
  s.SetPositiveFormatStr(std::string(kOWDPositiveCurrencyPatterns[3]));
  EXPECT_EQ(s.NumberPosition(0), 1);
}

TEST(Currency, SettersModesAndAssign) {
  EditLocaleScope scope(GermanLocale());
  TOWDCurrencySettings s;
  int changes = 0;
  s.OnChange = [&](Persistent* sender) {
    EXPECT_EQ(sender, &s);
    ++changes;
  };
  EXPECT_EQ(s.SystemDefaults(), cmSystem);
  EXPECT_EQ(s.GroupSize(), 3);

  // Index 2 is the symbol. Writing the value already there counts as no change and sends nothing;
  // an unknown index such as 3 is ignored and reads back empty.
  s.SetStr(2, s.Symbol());
  EXPECT_EQ(changes, 0);
  s.SetStr(2, "EUR");
  s.SetStr(0, "1,1");
  s.SetStr(1, "-1,1");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(s.GetStr(2), "EUR");
  EXPECT_EQ(s.GetStr(0), "1,1");
  EXPECT_EQ(s.GetStr(1), "-1,1");
  s.SetStr(3, "x");
  EXPECT_EQ(s.GetStr(3), "");
  EXPECT_EQ(changes, 3);

  s.SetSystemDefaults(cmUser);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(s.Symbol(), "EUR");
  s.SetSystemDefaults(cmSystem);  // the locale's settings come back, with one notification
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(s.Symbol(), "\x80");
  EXPECT_EQ(s.PositiveFormatStr(), kOWDPositiveCurrencyPatterns[3]);

  TOWDCurrencySettings user;
  SetUser(user, "CHF", '\'', '.', 3, 2);
  user.SetPositiveFormatStr("\xA4 1,1");
  user.SetNegativeFormatStr("\xA4-1,1");
  changes = 0;
  // Several values change at once but one notification goes out, and none when nothing differs.
  // The mode is taken over too. -123456789 is -12345.6789: groups of 2 give 1'23'45, and three
  // decimals cut the 9.
  s.Assign(&user);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(s.SystemDefaults(), cmUser);
  EXPECT_EQ(s.FormatCurrency(-123456789, false), "CHF-1'23'45.678");
  s.Assign(&user);
  EXPECT_EQ(changes, 1);

  const TOWDCurrencySettings system;
  s.Assign(&system);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(s.SystemDefaults(), cmSystem);
  EXPECT_EQ(s.FormatCurrency(-123456789, false), "-12.345,67 \x80");

  const TOWDDateFormat other;
  EXPECT_THROW(s.Assign(&other), EOWDError);
}

// The system path against what Qt reports for the locale.
TEST(Currency, SystemDefaultsFollowTheLocale) {
  for (const QLocale& locale : {UsLocale(), GermanLocale(), QLocale(QLocale::French, QLocale::France),
                                QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
    EditLocaleScope scope(locale);
    const TOWDCurrencySettings s;
    const std::string name = locale.name().toStdString();
    EXPECT_EQ(s.Symbol(), OWDFromQString(locale.currencySymbol())) << name;
    EXPECT_EQ(s.DecimalSeparator(), OWDFromQString(locale.decimalPoint())[0]) << name;
    for (const double v : {1234.5, -1234.5, 0.25, -1234567.0}) {
      // The cast loses nothing, because the chosen amounts are multiples of a quarter and exact in
      // a double; an amount such as 1234.1 has no such guarantee.
      const int64_t value = int64_t(v * 10000);
      EXPECT_EQ(Spaced(s.FormatCurrency(value, false)), QtCurrencyText(v)) << name;
      EXPECT_EQ(s.ParseCurrency(OWDFromQString(locale.toCurrencyString(v))), value) << name;
    }
  }
}

TEST(Currency, CharactersOutsideTheCodePageAreMapped) {
  {
    // A narrow no-break space between groups: written and read as the no-break space.
    EditLocaleScope scope(QLocale(QLocale::French, QLocale::France));
    // A precondition: if Qt's French data used another separator, the mapping below would go
    // untested.
    ASSERT_EQ(QLocale().groupSeparator(), QString(QChar(0x202F)));
    const TOWDCurrencySettings s;
    EXPECT_EQ(s.ThousandsSeparator(), '\xA0');
    EXPECT_EQ(OWDEditLocaleSnapshot().thousandsSeparator, "\xA0");
    EXPECT_EQ(s.FormatCurrency(12345670000, false), "1\xA0" "234\xA0" "567,00 \x80");
    EXPECT_EQ(s.ParseCurrency("1\xA0" "234\xA0" "567,89 \x80"), 12345678900);
  }
  {
    // The rouble sign has no byte: the ISO code stands for it.
    EditLocaleScope scope(QLocale(QLocale::Russian, QLocale::Russia));
    const TOWDCurrencySettings s;
    EXPECT_EQ(s.Symbol(), OWDFromQString(QLocale().currencySymbol(QLocale::CurrencyIsoCode)));
    EXPECT_EQ(s.Symbol(), "RUB");
    EXPECT_EQ(s.ParseCurrency(s.FormatCurrency(-12345000, false)), -12345000);
  }
}

}  // namespace
