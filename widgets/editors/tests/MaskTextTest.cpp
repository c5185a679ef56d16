/*
 * Checks the functions that turn the text of an edit field into numbers, times and mask positions
 * and back, and those that decide what a keystroke or an inserted string may do to that text. The
 * value tests compare fixed tables of input and expected output, then send written text back
 * through the reader. The key tests go further: Typist holds a text with its selection and passes
 * a key through MaskFilterKey, MaskInsertFits and MaskReformatFloat in that order, so the results
 * depend on state left by earlier keys. Carets and mask positions count from 1, so caret 1 stands
 * in front of the first character. Numbers that do not fit their type are expected to stop at the
 * nearest bound, not to wrap or fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "widgets/editors/OWDMaskText.h"

namespace {

// The order is decimal separator, thousands separator, time separator, date separator. In kGerman
// the dot fills two roles, thousands and date, so its meaning depends on the field's type.
const MaskChars kEnglish{u'.', u',', u':', u'/'};
const MaskChars kGerman{u',', u'.', u':', u'.'};

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr double kMaxDouble = std::numeric_limits<double>::max();

// Decodes UTF-8, so the two bytes "\xC3\xA9" in the mask tables become the single QChar é and are
// tested as one character.
QString Q(const char* s) { return QString::fromUtf8(s); }

TEST(MaskDigits, AlphabetAndRadix) {
  EXPECT_EQ(MaskDigitValue(u'0'), 0);
  EXPECT_EQ(MaskDigitValue(u'9'), 9);
  EXPECT_EQ(MaskDigitValue(u'A'), 10);
  EXPECT_EQ(MaskDigitValue(u'z'), 35);
  EXPECT_EQ(MaskDigitValue(u'-'), -1);
  EXPECT_EQ(MaskDigitValue(QChar(0x00E9)), -1);  // é is no digit
  EXPECT_EQ(MaskDigitChar(35), QChar(u'Z'));
  EXPECT_TRUE(MaskDigitChar(36).isNull());
  EXPECT_TRUE(MaskDigitChar(-1).isNull());

  // Radix 2 lets only 0 and 1 through; radix 16 takes either case.
  for (QChar c : Q("0123456789abcdefgzAFGZ-.")) {
    // The expected results derive from the digit value: "g" is 16, so it fails in radix 16 and
    // passes in 36. "-" and "." give -1, which is below every radix, so the test against zero is
    // what keeps them out.
    const int v = MaskDigitValue(c);
    EXPECT_EQ(MaskIsRadixDigit(c, 2), v == 0 || v == 1) << int(c.unicode());
    EXPECT_EQ(MaskIsRadixDigit(c, 16), v >= 0 && v < 16) << int(c.unicode());
    EXPECT_EQ(MaskIsRadixDigit(c, 36), v >= 0) << int(c.unicode());
  }
  // Radices outside 2..36 act as the nearest bound.
  EXPECT_EQ(MaskClampRadix(0), 2);
  EXPECT_EQ(MaskClampRadix(99), 36);
  // -5 acts as radix 2, whose highest digit is 1.
  EXPECT_FALSE(MaskIsRadixDigit(u'2', -5));
}

TEST(MaskSaturation, DoubleToInteger) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MaskTruncToInt64(2.9), 2);
  EXPECT_EQ(MaskTruncToInt64(-2.9), -2);
  EXPECT_EQ(MaskTruncToInt64(nan), 0);
  EXPECT_EQ(MaskTruncToInt64(1e300), kInt64Max);
  EXPECT_EQ(MaskTruncToInt64(-1e300), kInt64Min);
  // 2^63 is one more than kInt64Max, yet kInt64Max itself rounds to 2^63 when converted to double.
  // A range check with ">" against that converted bound would let this value through to a cast
  // that is undefined in C++. -2^63 on the next line is exactly kInt64Min and is in range.
  EXPECT_EQ(MaskTruncToInt64(0x1p63), kInt64Max);
  EXPECT_EQ(MaskTruncToInt64(-0x1p63), kInt64Min);
  EXPECT_EQ(MaskTruncToInt64(std::numeric_limits<double>::infinity()), kInt64Max);
  EXPECT_EQ(MaskTruncToInt32(3e9), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in int, so the plain negative literal
  // would have a wider type.
  EXPECT_EQ(MaskTruncToInt32(-3e9), -2147483647 - 1);
  EXPECT_EQ(MaskTruncToInt32(nan), 0);
  // Halves go to the even neighbour here: 2.5 gives 2 and 3.5 gives 4. MaskFloatText rounds halves
  // away from zero instead, so the two cannot share a rounding step.
  EXPECT_EQ(MaskRoundToInt32(2.5), 2);
  EXPECT_EQ(MaskRoundToInt32(3.5), 4);
  EXPECT_EQ(MaskRoundToInt32(-2.5), -2);
  EXPECT_EQ(MaskRoundToInt32(1e20), 2147483647);
  EXPECT_EQ(MaskToInt32(kInt64Min), -2147483647 - 1);
  // A word ranges over 0 to 65535: negative values stop at 0, larger ones at 65535, and NaN counts
  // as 0.
  EXPECT_EQ(MaskTruncToWord(-5), 0);
  EXPECT_EQ(MaskTruncToWord(12.9), 12);
  EXPECT_EQ(MaskTruncToWord(70000.7), 65535);
  EXPECT_EQ(MaskTruncToWord(nan), 0);
}

TEST(MaskIntegerText, Reading) {
  // Larger than kInt64Max (about 9.2e18) but still within an unsigned 64-bit integer, so it
  // catches a reader that checks only for unsigned overflow.
  const std::string twentyDigits = "12345678901234567890";
  const struct {
    std::string text;
    int radix;
    int64_t value;
  } cases[] = {
      {"1F", 16, 31},
      {"1f", 16, 31},
      {"-1F", 16, -31},
      {"", 10, 0},
      {"-", 10, 0},
      {"", 16, 0},
      {"-", 16, 0},
      {"12-4", 10, 12},  // a "-" typed over a middle digit
      {"-12", 10, -12},
      {"--5", 10, 0},
      {" 5", 10, 0},
      {"7x", 10, 7},
      {"101", 2, 5},
      {"121", 2, 5},    // 2 is no binary digit: it counts 0
      {"1-1", 16, 257}, // a "-" inside counts 0
      {"--1", 16, -1},
      {"1G", 16, 16},
      {"zz", 36, 1295},
      {"ZZ", 36, 1295},
      {"11", 1, 3},     // radix 1 acts as 2
      {"11", 40, 37},   // radix 40 acts as 36
      {twentyDigits, 10, kInt64Max},
      {"-" + twentyDigits, 10, kInt64Min},
      {"9223372036854775807", 10, kInt64Max},
      {"9223372036854775808", 10, kInt64Max},
      {"-9223372036854775808", 10, kInt64Min},
      {"-9223372036854775809", 10, kInt64Min},
      {std::string(70, '1'), 2, kInt64Max},
      {"-" + std::string(70, 'Z'), 36, kInt64Min},
      {"1" + std::string(100, '0'), 16, kInt64Max},
      {"0000000000000000000000000000042", 10, 42},
  };
  // Radix 10 stops at the first character that is no digit, so "12-4" is 12 and " 5" is 0. In the
  // other radices such a character counts 0 but keeps its place: "1-1" in radix 16 is 1*256 + 0*16
  // + 1 = 257, and "121" in radix 2 is 4 + 0 + 1 = 5. The row with a 1 and a hundred zeros matters
  // for overflow, since plain 64-bit wrapping would leave 0 there.
  for (const auto& c : cases)
    EXPECT_EQ(MaskTextToInteger(QString::fromStdString(c.text), c.radix), c.value)
        << c.text << " radix " << c.radix;

  // The spin edits' 32-bit reading.
  EXPECT_EQ(MaskToInt32(MaskTextToInteger(QString::fromStdString(twentyDigits), 10)), 2147483647);
  // The value is clamped twice, first to 64 bits and then to 32. Keeping just the low 32 bits in
  // the second step would turn kInt64Min into 0.
  EXPECT_EQ(MaskToInt32(MaskTextToInteger(QString::fromStdString("-" + twentyDigits), 10)), -2147483647 - 1);
  EXPECT_EQ(MaskToInt32(MaskTextToInteger(u"300", 10)), 300);
}

TEST(MaskIntegerText, WordReading) {
  const struct {
    const char* text;
    int radix;
    uint16_t value;
  } cases[] = {
      {"65535", 10, 65535}, {"65536", 10, 65535}, {"12345678901234567890", 10, 65535},
      {"-5", 10, 0},        {"", 10, 0},          {"-", 10, 0},
      {"FFFF", 16, 65535},  {"10000", 16, 65535}, {"1f", 16, 31},
      {"12-4", 10, 12},
  };
  // The clamp applies to the value read, not to its digits: "10000" in radix 16 is 65536 and gives
  // 65535, while "-5" gives 0. "12-4" stops at the sign, as in the integer reading.
  for (const auto& c : cases) EXPECT_EQ(MaskTextToWord(Q(c.text), c.radix), c.value) << c.text << " radix " << c.radix;
}

// kInt64Min is the hard case: its magnitude 2^63 does not fit in int64_t, so negating it as a
// signed value before splitting off digits would overflow. Letters are written in upper case
// although the reader takes both cases.
TEST(MaskIntegerText, Writing) {
  const struct {
    int64_t value;
    int radix;
    const char* text;
  } cases[] = {
      {31, 16, "1F"},
      {-31, 16, "-1F"},
      {0, 16, "0"},
      {0, 2, "0"},
      {5, 2, "101"},
      {1295, 36, "ZZ"},
      {-12, 10, "-12"},
      {kInt64Max, 10, "9223372036854775807"},
      {kInt64Min, 10, "-9223372036854775808"},
      {kInt64Min, 16, "-8000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskIntegerText(c.value, c.radix), Q(c.text)) << c.value;

  // Every radix reads back what it writes, the extremes included.
  for (int radix = 2; radix <= 36; ++radix)
    for (int64_t v : {int64_t(0), int64_t(1), int64_t(-1), int64_t(35), int64_t(-123456789), kInt64Max, kInt64Min})
      EXPECT_EQ(MaskTextToInteger(MaskIntegerText(v, radix), radix), v) << v << " radix " << radix;
}

TEST(MaskFloatText, Reading) {
  // 10^400 is beyond the largest double and must read as that maximum, not as infinity.
  const QString big = QStringLiteral("1") + QString(400, u'0');
  // 10^-401 is below the smallest positive double, so it reads as 0.
  const QString tiny = QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1");
  const struct {
    QString text;
    int radix;
    MaskChars chars;
    double value;
  } cases[] = {
      {Q("1.5"), 10, kEnglish, 1.5},
      {Q("1,5"), 10, kGerman, 1.5},
      {Q("1,5"), 10, kEnglish, 15},  // a thousands separator
      {Q("1,234,567.25"), 10, kEnglish, 1234567.25},
      {Q("1.234.567,25"), 10, kGerman, 1234567.25},
      {Q(""), 10, kEnglish, 0},
      {Q("-"), 10, kEnglish, 0},
      {Q("-.5"), 10, kEnglish, -0.5},
      {Q("-,5"), 10, kGerman, -0.5},
      {Q(".5"), 10, kEnglish, 0.5},
      {Q("5."), 10, kEnglish, 5},
      {Q("12-4"), 10, kEnglish, 12},
      {Q("12-4.5"), 10, kEnglish, 12},  // nothing after another character
      {Q("1.5.3"), 10, kEnglish, 1.5},
      {Q("1e5"), 10, kEnglish, 1},
      {Q("0.1"), 10, kEnglish, 0.1},  // rounded correctly
      {big, 10, kEnglish, kMaxDouble},
      {u'-' + big, 10, kEnglish, -kMaxDouble},
      {tiny, 10, kEnglish, 0},
      {Q("1.1"), 2, kEnglish, 1.5},
      {Q("-0.1"), 2, kEnglish, -0.5},
      {Q("-1.1"), 2, kEnglish, -1.5},
      {Q("-.1"), 2, kEnglish, -0.5},
      {Q("1,0.1"), 2, kEnglish, 2.5},
      {Q("F.8"), 16, kEnglish, 15.5},
      {Q("f,8"), 16, kGerman, 15.5},
      {Q("-F.8"), 16, kEnglish, -15.5},
      {Q("0.2"), 3, kEnglish, 2.0 / 3},
      {QString(1100, u'1'), 2, kEnglish, kMaxDouble},
      {Q("-") + big, 36, kEnglish, -kMaxDouble},
  };
  // Thousands separators are skipped wherever they stand: "1,0.1" in radix 2 is 10.1, that is 2.5.
  // The sign has to be kept apart from the integer part, because in "-.1" that part is zero and
  // could not carry it. In radix 10 reading ends at the first character that does not belong,
  // which makes "1.5.3" 1.5 and "1e5" 1. In another radix a fraction digit is divided by powers of
  // the radix: "F.8" is 15 + 8/16.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(MaskTextToFloat(c.text, c.radix, c.chars), c.value) << c.text.toStdString() << " radix " << c.radix;
  // EXPECT_DOUBLE_EQ above tolerates a few units in the last place. This compares exactly, so
  // adding up decimal digits with accumulated rounding errors would not pass unless the result
  // were the very double nearest 0.1.
  EXPECT_EQ(MaskTextToFloat(u"0.1", 10, kEnglish), 0.1);
}

TEST(MaskFloatText, Writing) {
  using F = MaskFloatFormat;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    F format;
    // digits has no effect in General format: 1e-5 is written as "0.00001" although the row passes
    // 1.
    int radix, digits;
    MaskChars chars;
    const char* text;
  } cases[] = {
      {1.5, F::General, 10, 1, kEnglish, "1.5"},
      {1.5, F::General, 10, 1, kGerman, "1,5"},
      {0, F::General, 10, 1, kEnglish, "0"},
      {-0.0, F::General, 10, 1, kEnglish, "0"},
      {0.1 + 0.2, F::General, 10, 1, kEnglish, "0.3"},  // 15 significant digits
      {1e20, F::General, 10, 1, kEnglish, "100000000000000000000"},
      {1e-5, F::General, 10, 1, kEnglish, "0.00001"},
      {-1234.5, F::General, 10, 1, kEnglish, "-1234.5"},
      {123456789012345678.0, F::General, 10, 1, kEnglish, "123456789012346000"},
      {nan, F::General, 10, 1, kEnglish, "0"},
      {1.5, F::Fixed, 10, 2, kEnglish, "1.50"},
      {1.5, F::Fixed, 10, 2, kGerman, "1,50"},
      {2, F::Fixed, 10, 1, kEnglish, "2.0"},
      {1.25, F::Fixed, 10, 1, kEnglish, "1.3"},  // halves away from zero
      {-1.25, F::Fixed, 10, 1, kEnglish, "-1.3"},
      {9.96, F::Fixed, 10, 1, kEnglish, "10.0"},
      {-0.04, F::Fixed, 10, 1, kEnglish, "0.0"},
      {5, F::Fixed, 10, 0, kEnglish, "5"},
      {1.5, F::Fixed, 10, -3, kEnglish, "2"},
      {1, F::Fixed, 10, 1000, kEnglish, "1.000000000000000000"},  // at most 18 places
      {1234567, F::Number, 10, 1, kEnglish, "1,234,567.0"},
      {1234567, F::Number, 10, 1, kGerman, "1.234.567,0"},
      {-1234567.891, F::Number, 10, 2, kEnglish, "-1,234,567.89"},
      {-123, F::Number, 10, 0, kEnglish, "-123"},  // no separator after the "-"
      {-123456, F::Number, 10, 0, kEnglish, "-123,456"},
      {999.96, F::Number, 10, 1, kEnglish, "1,000.0"},
      {31, F::General, 16, 1, kEnglish, "1F"},
      {-31, F::General, 16, 1, kEnglish, "-1F"},
      {15.5, F::General, 16, 1, kEnglish, "F.8"},
      {15.5, F::General, 16, 1, kGerman, "F,8"},
      {0.1, F::General, 2, 1, kEnglish, "0.0001100110011"},  // 15 places at most, no trailing 0
      {2.5, F::Fixed, 2, 3, kEnglish, "10.100"},
      {2.75, F::Fixed, 2, 1, kEnglish, "10.1"},  // cut, not rounded
      {1.0 / 3, F::General, 3, 1, kEnglish, "0.1"},
      {-0.0, F::General, 2, 1, kEnglish, "0"},
      {8, F::Number, 2, 0, kEnglish, "1,000"},
  };
  // In radix 10 the rounding comes before the grouping and before the sign: 999.96 becomes 1000.0
  // and then "1,000.0", and -0.04 becomes zero and loses its minus. General keeps 15 significant
  // digits and fills up with zeros, so 123456789012345678 ends in 6000. Places are limited to 0 to
  // 18, which makes -3 act as 0 and turns 1.5 into "2". The other radices cut instead: 2.75 is
  // 10.11 in binary and gives "10.1" with one place.
  for (const auto& c : cases)
    EXPECT_EQ(MaskFloatText(c.value, c.format, c.radix, c.digits, c.chars), Q(c.text))
        << c.value << " radix " << c.radix << " digits " << c.digits;

  // The largest finite double, about 1.8e308, has 309 digits in front of the separator. Infinity
  // is therefore written out as a number of that length, not as a word or with an exponent.
  EXPECT_EQ(MaskFloatText(std::numeric_limits<double>::infinity(), F::General, 10, 1, kEnglish).size(), 309);
}

TEST(MaskFloatText, ReadsBackWhatItWrites) {
  const double values[] = {0, 1, -1, 0.5, -2.75, 1234567.125, 1.0 / 3, -2.0 / 3, 1e15, 123.456, 0.001, 1e300};
  for (const MaskChars& chars : {kEnglish, kGerman}) {
    for (double v : values) {
      for (MaskFloatFormat f : {MaskFloatFormat::General, MaskFloatFormat::Fixed, MaskFloatFormat::Number}) {
        // General ignores the count. The other two formats get six places, which sets the error
        // allowed below.
        const int digits = f == MaskFloatFormat::General ? 1 : 6;
        const QString text = MaskFloatText(v, f, 10, digits, chars);
        const double back = MaskTextToFloat(text, 10, chars);
        // General rounds to 15 significant digits, a relative error below 1e-14. With six places
        // the error can reach half a unit of the sixth place, 5e-7: -2/3 comes back as -0.666667.
        // The larger of the two bounds applies, since the relative one is too tight for small
        // values and the absolute one for 1e300.
        EXPECT_NEAR(back, v, std::max(std::fabs(v) * 1e-14, f == MaskFloatFormat::General ? 0.0 : 5e-7))
            << text.toStdString();
      }
      // Other radices: the fraction in 15 places of the radix.
      for (int radix : {2, 3, 16, 36}) {
        const QString text = MaskFloatText(v, MaskFloatFormat::General, radix, 1, chars);
        const double back = MaskTextToFloat(text, radix, chars);
        // A fraction cut after 15 places can be off by nearly one whole unit of the last place,
        // not half of one. In radix 2 that unit is 2^-15, about 0.00003, and the bound allows two
        // of them.
        EXPECT_NEAR(back, v, std::max(std::fabs(v) * 1e-12, std::pow(double(radix), -15) * 2)) << text.toStdString();
      }
    }
  }
}

TEST(MaskTimeText, WritingAndReading) {
  EXPECT_EQ(MaskTimeText(QTime(9, 5, 3), u':'), Q("09:05:03"));
  // Milliseconds are dropped, not rounded, as rounding up would leave the day. A null time is
  // written as an empty text, which the reader turns back into a null time.
  EXPECT_EQ(MaskTimeText(QTime(23, 59, 59, 999), u'.'), Q("23.59.59"));
  EXPECT_EQ(MaskTimeText(QTime(), u':'), Q(""));

  const struct {
    const char* text;
    QChar separator;
    QTime time;
  } cases[] = {
      {"9", u':', QTime(9, 0)},
      {"9:05", u':', QTime(9, 5)},
      {"09:05:03", u':', QTime(9, 5, 3)},
      {"9:5:3", u':', QTime(9, 5, 3)},
      {" 12:30 ", u':', QTime(12, 30)},
      {"0", u':', QTime(0, 0)},
      {"23:59:59", u':', QTime(23, 59, 59)},
      {"9.05", u'.', QTime(9, 5)},
      {"", u':', QTime()},
      {"   ", u':', QTime()},
      {"24:00", u':', QTime()},
      {"12:60", u':', QTime()},
      {"12:30:60", u':', QTime()},
      {"12:30:", u':', QTime()},
      {"12::30", u':', QTime()},
      {":30", u':', QTime()},
      {"123", u':', QTime()},
      {"12:300", u':', QTime()},
      {"12:30:15:10", u':', QTime()},
      {"9:05", u'.', QTime()},
      {"9:05 PM", u':', QTime()},
      {"ab", u':', QTime()},
  };
  // A text has one to three parts of one or two digits, and missing parts count as 0. Outer spaces
  // are ignored, but an empty part, as in "12::30" or "12:30:", makes the whole text invalid. The
  // separator must be the one passed in, so "9:05" is refused when a dot is expected.
  for (const auto& c : cases) {
    const QTime t = MaskTextToTime(Q(c.text), c.separator);
    // Midnight is a valid QTime and not null, which keeps "0" apart from a refused text such as
    // "24:00".
    EXPECT_EQ(t.isNull(), c.time.isNull()) << c.text;
    if (!c.time.isNull()) {
      EXPECT_EQ(t, c.time) << c.text;
    }
  }
  // A step of 3607 seconds is one hour and seven seconds, so the loop visits all 24 hours with
  // changing seconds, up to 23:02:41.
  for (int s = 0; s < 86400; s += 3607) {
    const QTime t = QTime(0, 0).addSecs(s);
    EXPECT_EQ(MaskTextToTime(MaskTimeText(t, u'.'), u'.'), t);
  }
}

TEST(MaskTimeText, DaysSinceEighteenNinetyNine) {
  EXPECT_EQ(MaskDateToDays(QDate(1899, 12, 30)), 0);
  EXPECT_EQ(MaskDateToDays(QDate(1900, 1, 1)), 2);
  // A null date shares the number 0 with 1899-12-30, so the difference is lost once a date has
  // been converted.
  EXPECT_EQ(MaskDateToDays(QDate()), 0);
  EXPECT_EQ(MaskTimeToDays(QTime(12, 0)), 0.5);
  EXPECT_EQ(MaskTimeToDays(QTime()), 0);
  // The integer part 2 selects the day and the fraction 0.75 selects 18 of 24 hours.
  EXPECT_EQ(MaskDaysToDate(2.75), QDate(1900, 1, 1));
  EXPECT_EQ(MaskDaysToTime(2.75), QTime(18, 0));
  // A negative number: the date by its integer part, the time by the absolute fraction.
  EXPECT_EQ(MaskDaysToDate(-1.25), QDate(1899, 12, 29));
  // Both halves depend on truncation toward zero. Rounding -1.25 down would give day -2 with a
  // fraction of 0.75, that is 1899-12-28 at 18:00.
  EXPECT_EQ(MaskDaysToTime(-1.25), QTime(6, 0));
  EXPECT_EQ(MaskDaysToDate(MaskDateToDays(QDate(2009, 3, 5))), QDate(2009, 3, 5));
  // This is 86399999.999 milliseconds. Rounding to the nearest would give 86400000, which is no
  // time of day, so the result has to stay at the last millisecond.
  EXPECT_EQ(MaskDaysToTime(0.99999999999), QTime(23, 59, 59, 999));
  EXPECT_EQ(MaskDaysToDate(MaskDateToDays(QDate(9999, 12, 31))), QDate(9999, 12, 31));
  EXPECT_EQ(MaskDaysToDate(MaskDateToDays(QDate(1, 1, 1))), QDate(1, 1, 1));
  // The days accepted run from 0001-01-01 to 9999-12-31, and one day beyond either end gives a
  // null date.
  EXPECT_TRUE(MaskDaysToDate(MaskDateToDays(QDate(9999, 12, 31)) + 1).isNull());
  EXPECT_TRUE(MaskDaysToDate(MaskDateToDays(QDate(1, 1, 1)) - 1).isNull());
  EXPECT_TRUE(MaskDaysToDate(1e300).isNull());
  EXPECT_TRUE(MaskDaysToDate(std::nan("")).isNull());
  EXPECT_TRUE(MaskDaysToTime(std::nan("")).isNull());
  // A double this large has no fraction left, so its time is midnight, although the same number
  // has no valid date.
  EXPECT_EQ(MaskDaysToTime(1e300), QTime(0, 0));
}

TEST(MaskClasses, EachClassAcceptsItsCharacters) {
  // Stands in for the check a caller supplies. Only the class "r" consults it, so in the other
  // rows its answer has no influence.
  const MaskCharCheck onlyK = [](int, QChar c) { return c == u'k'; };
  const struct {
    const char* mask;
    const char* accepted;
    const char* refused;
  } cases[] = {
      {"a", "az\xC3\xA9", "AZ1_ -"},  // é is a lower-case letter
      {"A", "AZ\xC3\x89", "az1_ "},
      {"b", "aZ\xC3\xA9", "1-_ "},
      {"0", "059", "a+ _"},
      {"9", "159", "0a+"},
      {"c", "aZ05\xC3\xA9", "-_ +"},
      {"r", "k", "aK1"},
      {"v", "+-", "0a "},
      {"1", "01", "2a-"},
      {"8", "0 9", "a-_"},
      {"#", "09+-", "a _"},
      {"*", "19+-", "0a "},
      {"\\-", "-", "0+_"},
      {"\\0", "0", "1a"},
      {"x", "", "x0a-"},  // not a class: only the blank
      {"-", "", "-0"},
  };
  for (const auto& c : cases) {
    const MaskLayout layout = MaskParse(Q(c.mask));
    // Stops the test if the mask did not give exactly one position, because layout[0] would be out
    // of bounds for an empty layout. An escaped pair such as "\-" counts as one position.
    ASSERT_EQ(layout.size(), 1u) << c.mask;
    for (QChar ch : Q(c.accepted)) EXPECT_TRUE(MaskFits(layout[0], 1, ch, onlyK)) << c.mask << " " << int(ch.unicode());
    // MaskFits is not told the blank character, which is why "_" is among the refused ones.
    // Letting the blank through is left to MaskTextFits and MaskFilterKey.
    for (QChar ch : Q(c.refused)) EXPECT_FALSE(MaskFits(layout[0], 1, ch, onlyK)) << c.mask << " " << int(ch.unicode());
  }

  // "r" with no check accepts nothing; the check is told the position.
  const MaskLayout r = MaskParse(u"0r");
  EXPECT_FALSE(MaskFits(r[1], 2, u'k', MaskCharCheck()));
  int askedPosition = 0;
  QChar askedChar;
  // Records what the check is asked. The position arrives as the 2 passed in, not as the index 1
  // into the layout.
  EXPECT_TRUE(MaskFits(r[1], 2, u'q', [&](int position, QChar c) {
    askedPosition = position;
    askedChar = c;
    return true;
  }));
  EXPECT_EQ(askedPosition, 2);
  EXPECT_EQ(askedChar, QChar(u'q'));
}

TEST(MaskClasses, ParseAndEmptyDisplay) {
  const MaskLayout layout = MaskParse(u"!00\\-00");
  // Seven mask characters give five positions, since "!" and the backslash only modify the
  // character that follows them.
  ASSERT_EQ(layout.size(), 5u);
  EXPECT_TRUE(layout[0].required);
  EXPECT_FALSE(layout[1].required);
  EXPECT_EQ(layout[2].kind, MaskClass::Literal);
  EXPECT_EQ(layout[2].literal, QChar(u'-'));
  EXPECT_EQ(MaskEmptyText(layout, u'_'), Q("__-__"));
  EXPECT_EQ(MaskEmptyText(layout, u' '), Q("  -  "));

  const struct {
    const char* mask;
    const char* empty;
  } cases[] = {
      {"", ""},        {"\\", ""},         {"!", ""},          {"a\\", "_"},   {"!!0", "_"},
      {"\\!", "!"},    {"\\\\", "\\"},     {"!\\(999\\)", "(___)"}, {"(99)", "____"},
  };
  // A "!" or backslash with nothing after it adds no position, and a doubled "!" acts as one. An
  // unescaped "(" is not a literal but a position that shows the blank, so "(99)" displays four
  // blanks.
  for (const auto& c : cases) EXPECT_EQ(MaskEmptyText(MaskParse(Q(c.mask)), u'_'), Q(c.empty)) << c.mask;
  EXPECT_TRUE(MaskParse(u"!!0")[0].required);
}

TEST(MaskClasses, FitRequiredAndBlanks) {
  // Positions 1 and 2 are required, 3 is the literal "-", and 4 and 5 are optional.
  const MaskLayout layout = MaskParse(u"!0!0\\-00");
  const MaskCharCheck none;
  const struct {
    const char* text;
    bool fits;
    int unfilled;
  } cases[] = {
      {"__-__", true, 1}, {"12-34", true, 0}, {"1_-__", true, 2}, {"12-__", true, 0},
      {"_2-__", true, 1}, {"12-3", true, 0},  {"", true, 1},      {"12-345", false, 0},
      {"12x34", false, 0}, {"ab-12", false, 1}, {"1_-_4", true, 2}, {"12_34", true, 0},
  };
  for (const auto& c : cases) {
    // A text shorter than the mask fits and a longer one does not. A blank is allowed at each
    // position, even the literal's, so "12_34" fits.
    EXPECT_EQ(MaskTextFits(Q(c.text), layout, u'_', none), c.fits) << c.text;
    // Gives the first required position without a fitting character, or 0 if there is none. It is
    // independent of the fit: "12-345" is too long but has nothing unfilled, while an empty text
    // fits and still reports 1.
    EXPECT_EQ(MaskFirstUnfilled(Q(c.text), layout, none), c.unfilled) << c.text;
  }

  // Blanks go back at cleared positions, literals as themselves.
  EXPECT_EQ(MaskBlanked(u"12-34", layout, u'_', 2, 3), Q("1_-_4"));
  // The arguments are a start position and a length. A length past the end is cut off there.
  EXPECT_EQ(MaskBlanked(u"12-34", layout, u'_', 1, 100), Q("__-__"));
  // Start 0 with length 2 covers positions 0 and 1. Position 0 does not exist, so only the first
  // digit is cleared.
  EXPECT_EQ(MaskBlanked(u"12-34", layout, u'_', 0, 2), Q("_2-34"));
  EXPECT_EQ(MaskBlanked(u"12-34", layout, u'_', 6, 1), Q("12-34"));
  EXPECT_EQ(MaskBlanked(u"12-34", layout, u'_', 2, -1), Q("12-34"));
  EXPECT_EQ(MaskBlanked(u"12-34xy", layout, u'_', 5, 3), Q("12-3___"));  // beyond the mask: blanks
}

// An edit's text and selection driven through the key filter, as the edit will do it.
struct Typist {
  // The state a key acts on, changed by each accepted key. Tests may set its selection directly
  // between keys.
  MaskKeyInput in;
  // General means that the text is left as typed. Fixed and Number have it rewritten after each
  // insertion.
  MaskFloatFormat reformat = MaskFloatFormat::General;
  int digits = 1;

  // Starts with the whole value selected, so the first inserted key replaces the old text unless
  // the test moves the caret.
  Typist(MaskType type, QString text, const MaskChars& chars, int radix = 10) {
    in.type = type;
    in.text = std::move(text);
    in.chars = chars;
    in.radix = radix;
    SelectAll();
    if (type == MaskType::Fixed) reformat = MaskFloatFormat::Fixed;
    if (type == MaskType::Number) reformat = MaskFloatFormat::Number;
  }
  void SelectAll() {
    // The suffix is not part of the value and stays outside the selection.
    in.selStart = 1;
    in.selLength = int(in.text.size()) - in.suffixLength;
  }
  void Caret(int caret) {
    in.selStart = caret;
    in.selLength = 0;
  }
  // Whether the key changed anything.
  bool Type(QChar key) {
    // Asks the filter first, then applies its answer in a fixed order. A new text and its caret
    // must be in place before the insertion, because the caret refers to the new text. Caret()
    // also empties the selection, so a range that belonged to the old text is not removed from the
    // new one.
    const MaskKeyResult r = MaskFilterKey(in, key);
    if (r.setText) {
      in.text = r.text;
      Caret(r.caret);
    } else if (r.moveCaret) {
      Caret(r.caret);
    }
    if (r.insert) {
      // MaskInsertFits judges the value alone, so it gets a copy without the suffix.
      MaskKeyInput value = in;
      value.text = in.text.left(in.text.size() - in.suffixLength);
      // Even if the insertion is refused, the filter may already have changed the text, and the
      // caller has to learn of that.
      if (!MaskInsertFits(value, QString(key))) return r.setText;
      // Replaces the selection, or inserts if it is empty. The subtraction turns the position into
      // QString's zero-based index.
      in.text.replace(in.selStart - 1, in.selLength, key);
      Caret(in.selStart + 1);
      if (reformat != MaskFloatFormat::General) {
        // The caret has already moved behind the new character, so the reformatting counts that
        // character among those to stay behind.
        const MaskReformat f = MaskReformatFloat(in.text, in.selStart, reformat, in.radix, digits, in.chars);
        in.text = f.text;
        Caret(f.caret);
      }
    }
    return r.insert || r.setText || r.moveCaret;
  }
  void Type(const char* keys) {
    for (QChar c : Q(keys)) Type(c);
  }
};

TEST(MaskKeys, IntegerSign) {
  // Select all, then "-": the text "-", which reads 0; "-" again removes it.
  Typist t(MaskType::Integer, Q("123"), kEnglish);
  t.Type(u'-');
  EXPECT_EQ(t.in.text, Q("-"));
  EXPECT_EQ(MaskTextToInteger(t.in.text, 10), 0);
  t.Type(u'-');
  EXPECT_EQ(t.in.text, Q(""));
  EXPECT_EQ(t.in.selStart, 1);

  // Without a selection the sign goes in front (caret one right) and comes out again.
  Typist u(MaskType::Integer, Q("12"), kEnglish);
  u.Caret(3);
  u.Type(u'-');
  EXPECT_EQ(u.in.text, Q("-12"));
  EXPECT_EQ(u.in.selStart, 4);
  u.Type(u'-');
  EXPECT_EQ(u.in.text, Q("12"));
  EXPECT_EQ(u.in.selStart, 3);

  // "-" over a selected middle digit gives 12-4, which reads 12.
  Typist v(MaskType::Integer, Q("1234"), kEnglish);
  v.in.selStart = 3;
  // With a selection the "-" takes its place as an ordinary character. Without one it toggles the
  // sign at the front, wherever the caret is.
  v.in.selLength = 1;
  v.Type(u'-');
  EXPECT_EQ(v.in.text, Q("12-4"));
  EXPECT_EQ(MaskTextToInteger(v.in.text, 10), 12);

  // No digit in front of the sign.
  Typist w(MaskType::Integer, Q("-5"), kEnglish);
  // A digit here would give "7-5", which reads 7 in radix 10 and loses the rest.
  w.Caret(1);
  EXPECT_FALSE(w.Type(u'7'));
  w.Caret(2);
  EXPECT_TRUE(w.Type(u'7'));
  EXPECT_EQ(w.in.text, Q("-75"));
}

TEST(MaskKeys, DigitsPerType) {
  const struct {
    MaskType type;
    int radix;
    MaskChars chars;
    const char* accepted;
    const char* refused;
  } cases[] = {
      {MaskType::Integer, 2, kEnglish, "01", "23456789aAbB.,+ "},
      {MaskType::Word, 2, kEnglish, "01", "23456789aA-.,"},
      {MaskType::Integer, 16, kEnglish, "09afAF", "gG.,+ "},
      {MaskType::Word, 36, kEnglish, "09azAZ", "-.,_ "},
      {MaskType::Word, 10, kEnglish, "0123456789", "-aA.,"},
      {MaskType::Float, 10, kEnglish, "09.", "a,+e"},
      {MaskType::Float, 10, kGerman, "09,", "a.+e"},
      {MaskType::Fixed, 10, kGerman, "09,", "a.+"},
      {MaskType::Number, 10, kEnglish, "09.", "a,+"},
      {MaskType::Time, 10, kEnglish, "09:", "a.-/ "},
      {MaskType::Time, 10, kGerman, "09:", "a.,- "},
      {MaskType::Date, 10, kEnglish, "09/", "a.-: "},
      {MaskType::Date, 10, kGerman, "09.", "a/-: "},
      {MaskType::Text, 10, kEnglish, "a-.,_ !", ""},
  };
  for (const auto& c : cases) {
    MaskKeyInput in;
    in.type = c.type;
    in.radix = c.radix;
    in.chars = c.chars;
    // One digit with the caret behind it: there is no sign and no separator yet, so a refusal
    // comes from the key and type and not from a duplicate or a bad place.
    in.text = QStringLiteral("1");
    in.selStart = 2;
    for (QChar k : Q(c.accepted)) EXPECT_TRUE(MaskFilterKey(in, k).insert) << int(c.type) << " " << int(k.unicode());
    // "-" is missing from the Integer and Float lists because there it changes the text through
    // setText without being inserted. For Word it is refused outright.
    for (QChar k : Q(c.refused)) {
      const MaskKeyResult r = MaskFilterKey(in, k);
      EXPECT_FALSE(r.insert || r.setText || r.moveCaret) << int(c.type) << " " << int(k.unicode());
    }
  }
}

TEST(MaskKeys, FloatSeparator) {
  // de_DE over the selected text: 1 , 5 gives 1,5; "." is refused; a second "," moves the
  // caret just behind the first one.
  Typist t(MaskType::Float, Q("0"), kGerman);
  t.Type("1,5");
  EXPECT_EQ(t.in.text, Q("1,5"));
  EXPECT_EQ(MaskTextToFloat(t.in.text, 10, kGerman), 1.5);
  EXPECT_FALSE(t.Type(u'.'));
  // The separator sits at position 2, so a caret just behind it is 3. The text stays as it is.
  t.Caret(1);
  t.Type(u',');
  EXPECT_EQ(t.in.text, Q("1,5"));
  EXPECT_EQ(t.in.selStart, 3);

  // Over a selection holding the separator it goes in; never in front of the sign.
  Typist u(MaskType::Float, Q("1,5"), kGerman);
  // The selection covers the old separator. Inserting replaces it, so the text still ends up with
  // one.
  u.in.selStart = 2;
  u.in.selLength = 1;
  EXPECT_TRUE(MaskFilterKey(u.in, u',').insert);
  Typist v(MaskType::Float, Q("-5"), kGerman);
  v.Caret(1);
  EXPECT_FALSE(v.Type(u','));
  v.Caret(2);
  v.Type(u',');
  EXPECT_EQ(v.in.text, Q("-,5"));
  EXPECT_EQ(MaskTextToFloat(v.in.text, 10, kGerman), -0.5);
}

TEST(MaskKeys, Suffix) {
  // "12 mm": typing inside the suffix does nothing; at the value's end it goes in.
  MaskKeyInput in;
  in.type = MaskType::Integer;
  in.text = QStringLiteral("12 mm");
  // The suffix is the space and "mm", which leaves "12" as the value. Carets 1 to 3 belong to the
  // value, 4 to 6 to the suffix.
  in.suffixLength = 3;
  for (int caret : {4, 5, 6}) {
    in.selStart = caret;
    const MaskKeyResult r = MaskFilterKey(in, u'5');
    EXPECT_FALSE(r.insert || r.setText || r.moveCaret) << caret;
    EXPECT_FALSE(MaskFilterKey(in, u'-').setText) << caret;
  }
  in.selStart = 3;
  EXPECT_TRUE(MaskFilterKey(in, u'5').insert);
  in.selStart = 2;
  // Covers the "2" and the space behind it. One suffix character in the selection is enough to
  // refuse the key, as inserting would delete it.
  in.selLength = 2;  // into the suffix
  EXPECT_FALSE(MaskFilterKey(in, u'5').insert);
  in.selLength = 1;
  EXPECT_TRUE(MaskFilterKey(in, u'5').insert);
  // The sign goes in front of the value and leaves the suffix.
  in.selStart = 3;
  in.selLength = 0;
  const MaskKeyResult r = MaskFilterKey(in, u'-');
  EXPECT_EQ(r.text, Q("-12 mm"));
  EXPECT_EQ(r.caret, 4);
}

TEST(MaskKeys, Currency) {
  MaskKeyInput in;
  in.type = MaskType::Currency;
  in.text = QStringLiteral("$1.50");
  in.chars = kEnglish;
  // The caret stands between the 5 and the 0, behind the separator.
  in.selStart = 5;
  // A second separator takes the old one out before it goes in.
  MaskKeyResult r = MaskFilterKey(in, u'.');
  // Both flags are set, so a caller must take over the text and caret first and insert the key
  // afterwards.
  EXPECT_TRUE(r.setText);
  EXPECT_TRUE(r.insert);
  EXPECT_EQ(r.text, Q("$150"));
  // The removed separator lay in front of the caret, which moves from 5 to 4. With the caret at 2
  // below, it lies behind and the caret stays.
  EXPECT_EQ(r.caret, 4);
  in.selStart = 2;
  r = MaskFilterKey(in, u'.');
  EXPECT_EQ(r.text, Q("$150"));
  EXPECT_EQ(r.caret, 2);
  // The sign toggles; other characters go on to the reformatting.
  r = MaskFilterKey(in, u'-');
  // The sign goes in front of the currency symbol. `in` was not modified by the earlier calls, so
  // the text is still "$1.50".
  EXPECT_EQ(r.text, Q("-$1.50"));
  EXPECT_TRUE(MaskFilterKey(in, u'x').insert);
}

TEST(MaskKeys, MaskPositions) {
  const MaskLayout layout = MaskParse(u"!00\\-00");
  MaskKeyInput in;
  in.type = MaskType::Mask;
  // The input holds a pointer to the layout, so the layout must live as long as the input is used.
  in.layout = &layout;
  in.text = MaskEmptyText(layout, u'_');
  const struct {
    int position;
    QChar key;
    bool accepted;
  } cases[] = {
      {1, u'5', true}, {1, u'a', false}, {1, u'_', true}, {3, u'-', true},
      {3, u'5', false}, {3, u'_', true}, {5, u'9', true}, {6, u'9', false}, {6, u'_', false},
  };
  // The literal position takes its own character or the blank and refuses a digit. Position 6 is
  // past the five positions of the mask, where even the blank is refused.
  for (const auto& c : cases) {
    in.selStart = c.position;
    EXPECT_EQ(MaskFilterKey(in, c.key).insert, c.accepted) << c.position << " " << int(c.key.unicode());
  }
  // Without a layout there are no positions to fit, so the key is refused.
  in.layout = nullptr;
  in.selStart = 1;
  EXPECT_FALSE(MaskFilterKey(in, u'5').insert);
}

TEST(MaskKeys, InsertFilter) {
  const MaskLayout layout = MaskParse(u"!00\\-00");
  const struct {
    MaskType type;
    int radix;
    const char* text;
    int selStart, selLength;
    const char* insert;
    bool fits;
  } cases[] = {
      {MaskType::Integer, 10, "12", 1, 0, "-3", true},
      {MaskType::Integer, 10, "-12", 2, 0, "-3", false},
      {MaskType::Integer, 10, "-12", 1, 1, "-3", true},
      {MaskType::Integer, 10, "124", 2, 1, "-", true},  // the key filter's "12-4"
      {MaskType::Integer, 10, "12", 3, 0, "1a", false},
      {MaskType::Integer, 16, "12", 3, 0, "fF", true},
      {MaskType::Integer, 2, "1", 2, 0, "012", false},
      {MaskType::Word, 10, "1", 2, 0, "-1", false},
      {MaskType::Word, 10, "1", 2, 0, "99", true},
      {MaskType::Float, 10, "1.5", 4, 0, ".2", false},
      {MaskType::Float, 10, "1.5", 2, 1, ".2", true},
      {MaskType::Float, 10, "", 1, 0, "1.2.3", false},
      {MaskType::Float, 10, "5", 1, 0, "-1.5", true},
      {MaskType::Float, 10, "5", 2, 0, "-1", false},
      {MaskType::Float, 10, "-5", 1, 0, "-1", false},
      {MaskType::Float, 10, "-5", 1, 1, "-1", true},
      {MaskType::Float, 10, "5", 2, 0, "1,5", false},
      {MaskType::Currency, 10, "$5.00", 1, 0, "abc", true},
      {MaskType::Text, 10, "x", 1, 0, "anything", true},
      {MaskType::Mask, 10, "__-__", 1, 0, "12", true},
      {MaskType::Mask, 10, "__-__", 2, 0, "123", false},
      {MaskType::Mask, 10, "__-__", 1, 0, "12-34", true},
      {MaskType::Mask, 10, "__-__", 4, 0, "12", true},
      {MaskType::Mask, 10, "__-__", 5, 0, "12", false},  // longer than the mask
      {MaskType::Mask, 10, "12-34", 1, 5, "9", true},
      {MaskType::Mask, 10, "__-__", 1, 0, "a", false},
      {MaskType::Mask, 10, "__-__", 1, 0, "_", true},
  };
  // The insert is judged as a whole against what remains beside the selection. "-3" is refused in
  // front of "12" behind an existing sign, but passes when it replaces that sign; ".2" likewise
  // passes over the old separator. For a mask the characters are laid on consecutive positions:
  // "123" from position 2 puts its "2" on the literal and fails, while "12" from position 4 ends
  // exactly at the last one.
  for (const auto& c : cases) {
    MaskKeyInput in;
    in.type = c.type;
    in.radix = c.radix;
    in.text = Q(c.text);
    in.selStart = c.selStart;
    in.selLength = c.selLength;
    in.chars = kEnglish;
    in.layout = &layout;
    EXPECT_EQ(MaskInsertFits(in, Q(c.insert)), c.fits) << int(c.type) << " " << c.text << " + " << c.insert;
  }
}

TEST(MaskReformat, NumberTypingKeepsTheCaretAmongTheDigits) {
  // Number format, one digit: 1234567 typed over the selected text.
  const struct {
    MaskChars chars;
    const char* shown;
  } cases[] = {{kEnglish, "1,234,567.0"}, {kGerman, "1.234.567,0"}};
  for (const auto& c : cases) {
    Typist t(MaskType::Number, MaskFloatText(0, MaskFloatFormat::Number, 10, 1, c.chars), c.chars);
    // The text is regrouped after each key. At the fifth, "1,2345.0" with caret 7 becomes
    // "12,345.0", still with caret 7 behind the 5, so the next digit lands in the right place.
    t.Type("1234567");
    EXPECT_EQ(t.in.text, Q(c.shown));
    EXPECT_EQ(t.in.selStart, 10);  // behind the 7
    EXPECT_EQ(MaskTextToFloat(t.in.text, 10, c.chars), 1234567);
    // Fraction digits: the separator key moves behind the separator, the digit replaces.
    t.Type(".,");
    // Of the two keys just typed, one is the decimal separator and moves the caret while the other
    // is refused, so the same string serves both locales. The 5 goes in before the old 0, and the
    // resulting ".50" is shortened to ".5".
    t.Type(u'5');
    EXPECT_EQ(MaskTextToFloat(t.in.text, 10, c.chars), 1234567.5);
  }

  // A "-" typed first stays, and the digits follow it.
  Typist n(MaskType::Fixed, Q("0.0"), kEnglish);
  // The lone "-" must survive its reformatting. If it became "0.0", the 5 that follows would have
  // no sign to stand behind.
  n.Type("-5");
  EXPECT_EQ(n.in.text, Q("-5.0"));
  EXPECT_EQ(n.in.selStart, 3);
}

TEST(MaskReformat, Table) {
  using F = MaskFloatFormat;
  const struct {
    const char* text;
    int caret;
    F format;
    int digits;
    const char* shown;
    int shownCaret;
  } cases[] = {
      {"1,2345.0", 7, F::Number, 1, "12,345.0", 7},
      {"1,34.0", 3, F::Number, 1, "134.0", 2},      // a digit deleted behind the separator
      {"1,234.0", 1, F::Number, 1, "1,234.0", 1},
      {"12.", 4, F::Number, 1, "12.0", 4},
      {"1.05", 5, F::Fixed, 1, "1.1", 4},
      {"007", 4, F::Fixed, 1, "7.0", 2},
      {"0", 2, F::Fixed, 1, "0.0", 2},
      {"5", 1, F::Fixed, 2, "5.00", 1},
      {"", 1, F::Fixed, 1, "", 1},
      {"-", 2, F::Number, 1, "-", 2},
      {"-0.04", 6, F::Fixed, 1, "-0.0", 5},
      {"-1234", 6, F::Number, 0, "-1,234", 7},
      {"-1234", 2, F::Number, 0, "-1,234", 2},
      {"abc", 4, F::Fixed, 1, "0.0", 2},
  };
  // The caret stays behind the same number of digits, ignoring group separators: in "1,34.0" caret
  // 3 has one digit before it, so it becomes 2 in "134.0". Leading zeros that vanish are not
  // counted, hence "007" with caret 4 gives 2. If rounding removes digits, the caret ends at the
  // end of the text, as for "1.05". An empty text and a lone "-" are left alone, and "-0.04" keeps
  // its minus, though MaskFloatText drops it for that value.
  for (const auto& c : cases) {
    const MaskReformat r = MaskReformatFloat(Q(c.text), c.caret, c.format, 10, c.digits, kEnglish);
    EXPECT_EQ(r.text, Q(c.shown)) << c.text;
    EXPECT_EQ(r.caret, c.shownCaret) << c.text;
  }

  // The caret rule alone, for a currency text: behind the same digit, behind the zero of a
  // zero value.
  EXPECT_EQ(MaskCaretAmongDigits(u"5", 2, u"$5.00", 10, u'.'), 3);
  // A lone sign has no digit to count, so the caret goes behind the zero of "-$0.00", after three
  // characters.
  EXPECT_EQ(MaskCaretAmongDigits(u"-", 2, u"-$0.00", 10, u'.'), 4);
  // Four digits lie in front of caret 8 in the old text. In the new one the fourth digit is the 4,
  // which again puts the caret at 8 although the comma has moved.
  EXPECT_EQ(MaskCaretAmongDigits(u"($1,2345.00)", 8, u"($12,345.00)", 10, u'.'), 8);
  // Carets outside the text are tolerated: 99 ends behind the last digit, and -4 below gives 1.
  EXPECT_EQ(MaskCaretAmongDigits(u"12", 99, u"1", 10, u'.'), 2);
  EXPECT_EQ(MaskCaretAmongDigits(u"1.5", -4, u"", 10, u'.'), 1);
}

}  // namespace
