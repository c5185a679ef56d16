/*
 * Converts between edit text and integers, floats, dates and times, and decides which keys and
 * inserted texts an edit accepts. Numbers out of range are saturated instead of reported, and a
 * radix is clamped to 2..36. MaskParse turns a mask string into a list of positions, against which
 * the fit, blanking and key functions then check text. MaskReformatFloat joins parsing and
 * formatting and puts the caret back among the same digits. Nothing is remembered between calls;
 * caret and mask positions are 1-based, while string indexes in the code are 0-based.
 */
#include "widgets/editors/OWDMaskText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/Rounding.h"

namespace {

constexpr double kMaxDouble = std::numeric_limits<double>::max();

// Not QChar::isDigit, which also accepts digits of other scripts; subtracting '0' from those would
// give wrong values.
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int Length(QStringView s) { return int(std::min<qsizetype>(s.size(), std::numeric_limits<int>::max())); }

// A finite value: NaN 0, infinities the largest double.
double Finite(double v) {
  // NaN has to go first: its comparisons are all false, so clamp would let it through.
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kMaxDouble, kMaxDouble);
}

// Magnitude of a text's digits in the radix, read as the integer rule says, saturated at
// limit (the magnitude only grows from there).
uint64_t DigitsMagnitude(QStringView digits, int radix, uint64_t limit) {
  uint64_t v = 0;
  for (QChar c : digits) {
    // A character that is no digit of the radix counts as 0 but keeps its place: "1G2" in radix 16
    // reads as 0x102.
    const int d = MaskIsRadixDigit(c, radix) ? MaskDigitValue(c) : 0;
    // Tested by division before multiplying, so that nothing overflows. With limit 127, radix 10
    // and v = 12, the digit 7 passes (120 / 10 = 12), while 8 gives 119 / 10 = 11 and returns the
    // limit.
    if (v > (limit - uint64_t(d)) / uint64_t(radix)) return limit;
    v = v * uint64_t(radix) + uint64_t(d);
  }
  return v;
}

// Radix 10: the leading run of 0-9.
QStringView LeadingDecimalDigits(QStringView s) {
  qsizetype n = 0;
  while (n < s.size() && IsAsciiDigit(s[n])) ++n;
  return s.first(n);
}

QString WithoutThousands(QStringView text, const MaskChars& chars) {
  QString s = text.toString();
  // When both separators are the same character it counts as the decimal one; removing it would
  // join whole part and fraction.
  if (chars.thousandsSeparator != chars.decimalSeparator) s.remove(chars.thousandsSeparator);
  return s;
}

// A decimal number as sign, integer digits and fraction digits.
struct DecimalDigits {
  // Set for negative zero as well; the writer drops the sign when all digits are zero.
  bool negative = false;
  std::string whole;     // at least one digit
  std::string fraction;  // may be empty
};

// The value to 15 significant digits.
DecimalDigits Significant15(double v) {
  DecimalDigits d;
  d.negative = std::signbit(v);
  v = std::fabs(v);
  if (v == 0) {
    d.whole = "0";
    return d;
  }
  char buf[64];
  // Precision 14 means one digit before the point and 14 behind it. 1234.5 gives
  // "1.23450000000000e+03", hence point 4, whole "1234" and fraction "50000000000". Stopping at 15
  // digits also hides binary noise: 0.1 + 0.2 comes out as 0.3.
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  const std::string s(buf, res.ptr);  // d.dddddddddddddde+XX
  const size_t e = s.find('e');
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  const int exponent = std::atoi(s.c_str() + e + 1);
  const int point = exponent + 1;  // digits before the decimal point
  // 0.00123 has exponent -3 and point -2, so two zeros go in front of its digits in the fraction.
  if (point <= 0) {
    d.whole = "0";
    d.fraction = std::string(size_t(-point), '0') + digits;
  } else if (size_t(point) >= digits.size()) {
    // A number with more whole digits than the 15 known ones is filled up with zeros: 1e20 gets
    // six.
    d.whole = digits + std::string(size_t(point) - digits.size(), '0');
  } else {
    d.whole = digits.substr(0, size_t(point));
    d.fraction = digits.substr(size_t(point));
  }
  return d;
}

// Rounds the fraction to places digits, halves away from zero, carrying into the whole part.
void RoundFraction(DecimalDigits& d, size_t places) {
  if (d.fraction.size() <= places) return;
  // The first dropped digit decides alone. 2.675 to two places gives 2.68, although the double
  // lies slightly below 2.675, because the rounding works on the 15 decimal digits.
  const bool up = d.fraction[places] >= '5';
  d.fraction.resize(places);
  if (!up) return;
  // Joined so that a carry can cross the point: 9.99 to one place becomes "99", then "00", then
  // "100", which is split into "10" and "0".
  std::string all = d.whole + d.fraction;
  size_t i = all.size();
  while (i > 0) {
    --i;
    if (all[i] == '9') {
      all[i] = '0';
    } else {
      ++all[i];
      break;
    }
    if (i == 0) all.insert(all.begin(), '1');
  }
  // Split from the right, since the whole part may have grown by a digit.
  d.whole = all.substr(0, all.size() - places);
  d.fraction = all.substr(all.size() - places);
}

bool AllZero(const std::string& s) { return s.find_first_not_of('0') == std::string::npos; }

QString GroupThousands(const QString& whole, QChar separator) {
  QString out;
  const qsizetype n = whole.size();
  for (qsizetype i = 0; i < n; ++i) {
    // Counts from the right end: in "1234567" separators go before indexes 1 and 4. The text must
    // carry no sign, which would be counted as a digit.
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += whole[i];
  }
  return out;
}

QString Assemble(bool negative, const QString& whole, const QString& fraction, bool separator,
                 MaskFloatFormat format, const MaskChars& chars) {
  QString out;
  if (negative) out += u'-';
  out += format == MaskFloatFormat::Number ? GroupThousands(whole, chars.thousandsSeparator) : whole;
  if (separator) out += chars.decimalSeparator + fraction;
  return out;
}

QString DecimalFloatText(double v, MaskFloatFormat format, int digits, const MaskChars& chars) {
  DecimalDigits d = Significant15(v);
  // General drops trailing zeros and ignores digits. The other formats round and then pad to
  // exactly that many places, at most 18: 2.5 with 3 digits gives "2.500".
  if (format == MaskFloatFormat::General) {
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
  } else {
    const size_t places = size_t(std::clamp(digits, 0, 18));
    RoundFraction(d, places);
    d.fraction.resize(places, '0');
  }
  // Decided after rounding, so that -0.004 with two digits reads "0.00" and not "-0.00".
  const bool negative = d.negative && !(AllZero(d.whole) && AllZero(d.fraction));
  return Assemble(negative, QString::fromStdString(d.whole), QString::fromStdString(d.fraction),
                  !d.fraction.empty(), format, chars);
}

QString RadixFloatText(double v, MaskFloatFormat format, int radix, int digits, const MaskChars& chars) {
  const bool negativeValue = std::signbit(v);
  v = std::fabs(v);
  double whole = std::floor(v);
  double rest = v - whole;
  QString wholeText;
  if (whole == 0) wholeText = QStringLiteral("0");
  // Division stays in double, so whole parts beyond the 64-bit integers can be written too. 255 in
  // radix 16 yields F twice, lowest digit first, hence the prepending.
  while (whole > 0) {
    wholeText.prepend(MaskDigitChar(int(std::fmod(whole, radix))));
    whole = std::floor(whole / radix);
  }
  QString fraction;
  const bool general = format == MaskFloatFormat::General;
  const int places = general ? 15 : std::clamp(digits, 0, 18);
  // Each step moves the next digit in front of the point: 0.5 in radix 16 becomes 8. Digits beyond
  // places are cut off, not rounded, so 0.75 in radix 2 with one digit gives "0.1". General stops
  // as soon as nothing is left.
  for (int i = 0; i < places && (!general || rest > 0); ++i) {
    rest *= radix;
    const double d = std::floor(rest);
    fraction += MaskDigitChar(std::clamp(int(d), 0, radix - 1));
    rest -= d;
  }
  if (general)
    while (fraction.endsWith(u'0')) fraction.chop(1);
  const auto zero = [](const QString& s) { return s.count(u'0') == s.size(); };
  const bool negative = negativeValue && !(zero(wholeText) && zero(fraction));
  return Assemble(negative, wholeText, fraction, !fraction.isEmpty(), format, chars);
}

// Reads one or two digits at i into value.
bool ReadTimeField(QStringView s, qsizetype& i, int& value) {
  const qsizetype start = i;
  // A third digit stays unread; MaskTextToTime then finds it where a separator or the end is due
  // and refuses the text.
  value = 0;
  while (i < s.size() && i - start < 2 && IsAsciiDigit(s[i])) value = value * 10 + (s[i++].unicode() - u'0');
  return i > start;
}

const QDate& DayZero() {
  // Day 0 of the day counts: 1900-01-01 is day 2, and earlier dates are negative.
  static const QDate zero(1899, 12, 30);
  return zero;
}

QChar At(QStringView s, int position) {  // 1-based; NUL outside
  return position >= 1 && position <= s.size() ? s[position - 1] : QChar();
}

}  // namespace

int MaskClampRadix(int radix) { return std::clamp(radix, 2, 36); }

int MaskDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'Z') return u - u'A' + 10;
  if (u >= u'a' && u <= u'z') return u - u'a' + 10;
  return -1;
}

QChar MaskDigitChar(int value) {
  return value >= 0 && value < 36 ? QChar(kMaskDigits[value]) : QChar();
}

bool MaskIsRadixDigit(QChar c, int radix) {
  const int d = MaskDigitValue(c);
  // Characters that are no digits at all have the value -1, so the lower bound is needed as well.
  return d >= 0 && d < MaskClampRadix(radix);
}

int64_t MaskTruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  // Converting a double outside the integer range is undefined in C++. 2^63 itself is already too
  // large, while -2^63 is the smallest int64_t and still converts, hence >= here and < below.
  if (value >= 0x1p63) return std::numeric_limits<int64_t>::max();
  if (value < -0x1p63) return std::numeric_limits<int64_t>::min();
  return int64_t(value);
}

int32_t MaskToInt32(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t MaskTruncToInt32(double value) { return MaskToInt32(MaskTruncToInt64(value)); }

int32_t MaskRoundToInt32(double value) { return MaskToInt32(RoundHalfEven(value)); }

// Saturates at both ends: -5 becomes 0 and 70000 becomes 65535.
uint16_t MaskToWord(int64_t value) { return uint16_t(std::clamp<int64_t>(value, 0, 0xFFFF)); }

uint16_t MaskTruncToWord(double value) { return MaskToWord(MaskTruncToInt64(value)); }

// The result is a view into the caller's text, which has to outlive it.
QStringView MaskWithoutSuffix(QStringView text, QStringView suffix) {
  if (!suffix.isEmpty() && text.endsWith(suffix)) return text.chopped(suffix.size());
  return text;
}

int64_t MaskTextToInteger(QStringView text, int radix) {
  radix = MaskClampRadix(radix);
  const bool negative = text.startsWith(u'-');
  QStringView digits = negative ? text.sliced(1) : text;
  // Radix 10 stops at the first other character, so "12abc" is 12; in the other radices such
  // characters count as zeros.
  if (radix == 10) digits = LeadingDecimalDigits(digits);
  constexpr uint64_t kMax = uint64_t(std::numeric_limits<int64_t>::max());
  // The negative side reaches one further than the positive one, so its limit is 2^63.
  const uint64_t magnitude = DigitsMagnitude(digits, radix, negative ? kMax + 1 : kMax);
  if (!negative) return int64_t(magnitude);
  // 2^63 does not fit a positive int64_t and so cannot be negated there; the minimum is returned
  // directly.
  return magnitude == kMax + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
}

uint16_t MaskTextToWord(QStringView text, int radix) { return MaskToWord(MaskTextToInteger(text, radix)); }

QString MaskIntegerText(int64_t value, int radix) {
  radix = MaskClampRadix(radix);
  if (value == 0) return QStringLiteral("0");
  // Unsigned negation keeps the most negative value defined.
  uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  QString digits;
  while (magnitude > 0) {
    digits.prepend(MaskDigitChar(int(magnitude % uint64_t(radix))));
    magnitude /= uint64_t(radix);
  }
  if (value < 0) digits.prepend(u'-');
  return digits;
}

double MaskTextToFloat(QStringView text, int radix, const MaskChars& chars) {
  radix = MaskClampRadix(radix);
  const QString s = WithoutThousands(text, chars);
  const bool negative = s.startsWith(u'-');
  QStringView rest = QStringView(s).sliced(negative ? 1 : 0);
  const qsizetype separator = rest.indexOf(chars.decimalSeparator);
  QStringView whole = separator < 0 ? rest : rest.first(separator);
  QStringView fraction = separator < 0 ? QStringView() : rest.sliced(separator + 1);

  if (radix == 10) {
    // The leading digits, the separator and its digits, and nothing after another character.
    const QStringView wholeDigits = LeadingDecimalDigits(whole);
    // A foreign character in the whole part ends the number: "12x3.5" is 12, not 12.5.
    if (wholeDigits.size() < whole.size()) fraction = {};
    const QStringView fractionDigits = LeadingDecimalDigits(fraction);
    // A text without digits gives plain 0, also after a minus.
    if (wholeDigits.isEmpty() && fractionDigits.isEmpty()) return 0;
    std::string number = wholeDigits.isEmpty() ? std::string("0") : wholeDigits.toString().toStdString();
    // Rebuilt with '.', since from_chars knows no other separator.
    if (!fractionDigits.isEmpty()) number += '.' + fractionDigits.toString().toStdString();
    double v = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::fixed);
    // from_chars reports too large and too small numbers with the same error and leaves v
    // untouched. A whole part of zeros alone means too small, so the result is 0; otherwise it is
    // the largest double.
    if (res.ec == std::errc::result_out_of_range)
      v = wholeDigits.toString().count(u'0') == wholeDigits.size() ? 0.0 : kMaxDouble;
    return negative ? -v : v;
  }

  double v = 0;
  for (QChar c : whole) v = v * radix + (MaskIsRadixDigit(c, radix) ? MaskDigitValue(c) : 0);
  double f = 0;
  // Runs from the last digit to the first, dividing what is collected so far. ".18" in radix 16
  // gives 8, then 1 + 8 / 16 = 1.5, and the division below makes it 0.09375.
  for (qsizetype i = fraction.size(); i-- > 0;)
    f = (MaskIsRadixDigit(fraction[i], radix) ? MaskDigitValue(fraction[i]) : 0) + f / radix;
  v = Finite(v + f / radix);
  return negative ? -v : v;
}

QString MaskFloatText(double value, MaskFloatFormat format, int radix, int digits, const MaskChars& chars) {
  radix = MaskClampRadix(radix);
  // An infinite value would keep the radix writer's loop over the whole part running forever.
  value = Finite(value);
  if (radix == 10) return DecimalFloatText(value, format, digits, chars);
  return RadixFloatText(value, format, radix, digits, chars);
}

QString MaskTimeText(QTime time, QChar separator) {
  if (!time.isValid()) return {};
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
  return two(time.hour()) + separator + two(time.minute()) + separator + two(time.second());
}

QTime MaskTextToTime(QStringView text, QChar separator) {
  const QStringView s = text.trimmed();
  // Fields left out stay 0, so "7" is 07:00:00 and "7:5" is 07:05:00. A trailing separator, as in
  // "7:", is refused because a digit must follow it.
  int parts[3] = {0, 0, 0};
  qsizetype i = 0;
  for (int n = 0; n < 3; ++n) {
    if (n > 0) {
      if (i == s.size()) break;
      if (s[i] != separator) return {};
      ++i;
    }
    if (!ReadTimeField(s, i, parts[n])) return {};
  }
  if (i != s.size()) return {};
  return QTime(parts[0], parts[1], parts[2]);  // null when a field is out of range
}

// An invalid date gives the same 0 as day zero itself, so the result cannot tell them apart.
double MaskDateToDays(QDate date) { return date.isValid() ? double(DayZero().daysTo(date)) : 0.0; }

double MaskTimeToDays(QTime time) { return time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0; }

QDate MaskDaysToDate(double days) {
  // Checked before the conversion to int64_t, which is undefined for NaN and for values out of
  // range.
  if (!std::isfinite(days) || std::fabs(days) > 4e6) return {};  // beyond any year 1..9999
  // The conversion cuts off the time of day towards zero: 2.75 gives 1900-01-01.
  const QDate date = DayZero().addDays(int64_t(days));
  return date.year() >= 1 && date.year() <= 9999 ? date : QDate();
}

QTime MaskDaysToTime(double days) {
  if (!std::isfinite(days)) return {};
  // The time counts forward from midnight for negative values too: -1.25 is 06:00 on the day -1.
  double fraction = std::fabs(days - std::trunc(days));
  // Rounding can reach 86400000, one past the last millisecond of a day, which would make the time
  // invalid; such a value stays at 23:59:59.999.
  const int64_t ms = std::min<int64_t>(RoundHalfEven(fraction * 86400000.0), 86400000 - 1);
  return QTime::fromMSecsSinceStartOfDay(int(ms));
}

MaskLayout MaskParse(QStringView mask) {
  MaskLayout layout;
  bool required = false;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    // Takes no position of its own but makes the next one required: "!0a" gives a required digit
    // and an optional lower-case letter.
    if (c == u'!') {
      required = true;
      continue;
    }
    MaskPosition p;
    p.required = required;
    required = false;
    if (c == u'\\') {
      // A backslash at the very end has nothing to make literal and adds no position.
      if (++i == mask.size()) break;
      p.kind = MaskClass::Literal;
      p.literal = mask[i];
      layout.push_back(p);
      continue;
    }
    switch (c.unicode()) {
      case u'a': p.kind = MaskClass::Lower; break;
      case u'A': p.kind = MaskClass::Upper; break;
      case u'b': p.kind = MaskClass::Letter; break;
      case u'0': p.kind = MaskClass::Digit; break;
      case u'9': p.kind = MaskClass::NonZeroDigit; break;
      case u'c': p.kind = MaskClass::LetterOrDigit; break;
      case u'r': p.kind = MaskClass::Checked; break;
      case u'v': p.kind = MaskClass::Sign; break;
      case u'1': p.kind = MaskClass::Binary; break;
      case u'8': p.kind = MaskClass::DigitOrSpace; break;
      case u'#': p.kind = MaskClass::DigitOrSign; break;
      case u'*': p.kind = MaskClass::NonZeroOrSign; break;
      // Any other character still takes a position, but one that no character fits; MaskTextFits
      // lets only the blank stand there.
      default: p.kind = MaskClass::None; break;
    }
    layout.push_back(p);
  }
  return layout;
}

bool MaskFits(const MaskPosition& position, int index, QChar c, const MaskCharCheck& check) {
  const bool sign = c == u'+' || c == u'-';
  const bool nonZero = c >= u'1' && c <= u'9';
  switch (position.kind) {
    case MaskClass::Literal: return c == position.literal;
    // Letters without case, such as Hebrew ones, fit neither Lower nor Upper, only the classes
    // that take any letter.
    case MaskClass::Lower: return c.isLetter() && c.isLower();
    case MaskClass::Upper: return c.isLetter() && c.isUpper();
    case MaskClass::Letter: return c.isLetter();
    case MaskClass::Digit: return IsAsciiDigit(c);
    case MaskClass::NonZeroDigit: return nonZero;
    // isDigit also accepts digits of other scripts, unlike the ASCII-only digit classes.
    case MaskClass::LetterOrDigit: return c.isLetter() || c.isDigit();
    case MaskClass::Checked: return check ? check(index, c) : false;
    case MaskClass::Sign: return sign;
    case MaskClass::Binary: return c == u'0' || c == u'1';
    case MaskClass::DigitOrSpace: return IsAsciiDigit(c) || c == u' ';
    case MaskClass::DigitOrSign: return IsAsciiDigit(c) || sign;
    case MaskClass::NonZeroOrSign: return nonZero || sign;
    case MaskClass::None: return false;
  }
  return false;
}

QString MaskEmptyText(const MaskLayout& layout, QChar blank) {
  QString s;
  // The text gets one character for each position: the mask 00\-00 with the blank "_" gives
  // "__-__".
  for (const MaskPosition& p : layout) s += p.kind == MaskClass::Literal ? p.literal : blank;
  return s;
}

bool MaskTextFits(QStringView text, const MaskLayout& layout, QChar blank, const MaskCharCheck& check) {
  // Keeps the index into layout valid in the loop. A shorter text is accepted if its characters
  // fit.
  if (size_t(text.size()) > layout.size()) return false;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] != blank && !MaskFits(layout[size_t(i)], int(i) + 1, text[i], check)) return false;
  return true;
}

int MaskFirstUnfilled(QStringView text, const MaskLayout& layout, const MaskCharCheck& check) {
  for (size_t i = 0; i < layout.size(); ++i) {
    if (!layout[i].required) continue;
    // A blank counts as unfilled unless the class itself takes it: a space fills a DigitOrSpace
    // position. A position beyond the text's end is unfilled as well.
    if (qsizetype(i) >= text.size() || !MaskFits(layout[i], int(i) + 1, text[qsizetype(i)], check))
      return int(i) + 1;
  }
  return 0;
}

QString MaskBlanked(QStringView text, const MaskLayout& layout, QChar blank, int start, int count) {
  QString s = text.toString();
  const int first = std::max(start, 1);
  // Start and count may reach outside the text and are clipped: start 0 with count 3 covers
  // positions 1 and 2. The sum is taken in 64 bits so that large counts do not overflow.
  const int last = int(std::min<int64_t>(int64_t(start) + count - 1, s.size()));
  for (int pos = first; pos <= last; ++pos) {
    const size_t i = size_t(pos - 1);
    // Literals are restored rather than blanked, so the text keeps the form of its mask.
    s[pos - 1] = i < layout.size() && layout[i].kind == MaskClass::Literal ? layout[i].literal : blank;
  }
  return s;
}

MaskKeyResult MaskFilterKey(const MaskKeyInput& in, QChar key) {
  // A fresh result refuses the key; the cases below set what the edit is to do. Nothing is changed
  // here.
  MaskKeyResult r;
  // The suffix is left out, so a minus or separator inside it is not taken for part of the value.
  const int valueLength = std::max(0, Length(in.text) - std::max(in.suffixLength, 0));
  const QStringView value = QStringView(in.text).first(valueLength);
  const int start = std::max(in.selStart, 1);
  const int length = std::max(in.selLength, 0);
  // Keys typed inside the suffix go nowhere.
  if (start > valueLength + 1 || int64_t(start) + length - 1 > valueLength) return r;
  // NUL at the end of the value. A minus here means the caret stands in front of the sign, where
  // digits and separators are refused.
  const QChar after = At(value, start + length);  // what follows the insertion
  const bool selection = length > 0;
  const int radix = MaskClampRadix(in.radix);
  const QChar separator = in.chars.decimalSeparator;

  // "-" toggles the sign; over a selection it replaces the selection.
  const auto toggleSign = [&] {
    if (selection) {
      r.insert = true;
      return;
    }
    r.setText = true;
    // The caret keeps its place among the digits: "-12" with caret 3 becomes "12" with caret 2,
    // and the same key turns that back.
    const qsizetype minus = value.indexOf(u'-');
    if (minus >= 0) {
      r.text = in.text;
      r.text.remove(minus, 1);
      r.caret = minus < start - 1 ? std::max(1, start - 1) : start;
    } else {
      r.text = u'-' + in.text;
      r.caret = start + 1;
    }
  };
  const auto digit = [&] {
    r.insert = MaskIsRadixDigit(key, radix) && (value.isEmpty() || after != u'-');
  };
  // The separator outside the selection, 0-based; -1 for none.
  const auto separatorOutside = [&]() -> qsizetype {
    // A selected separator is about to be replaced, so it does not stand in the way of a new one.
    for (qsizetype i = 0; i < value.size(); ++i)
      if (value[i] == separator && (i < start - 1 || i >= start - 1 + length)) return i;
    return -1;
  };

  switch (in.type) {
    case MaskType::Integer:
      if (key == u'-')
        toggleSign();
      else
        digit();
      break;
    case MaskType::Word:
      r.insert = MaskIsRadixDigit(key, radix);
      break;
    case MaskType::Float:
    case MaskType::Fixed:
    case MaskType::Number:
      if (key == u'-') {
        toggleSign();
      } else if (key == separator) {
        const qsizetype existing = separatorOutside();
        if (existing >= 0) {
          r.moveCaret = true;
          // Steps behind the separator instead of adding a second one: in "12.5" it has index 2,
          // so the caret goes to 4, before the 5.
          r.caret = int(existing) + 2;
        } else {
          r.insert = after != u'-';
        }
      } else {
        digit();
      }
      break;
    case MaskType::Currency:
      if (key == u'-') {
        toggleSign();
      } else if (key == separator && !selection && value.contains(separator)) {
        // The separator moves to the caret. In "12.5" with caret 2 the text becomes "125", and
        // inserting the key there gives "1.25". The new text and caret therefore have to be set
        // before the insertion.
        const qsizetype old = value.indexOf(separator);
        r.setText = true;
        r.text = in.text;
        r.text.remove(old, 1);
        r.caret = old < start - 1 ? start - 1 : start;
        r.insert = true;
      } else {
        r.insert = true;
      }
      break;
    case MaskType::Date:
      r.insert = IsAsciiDigit(key) || key == in.chars.dateSeparator;
      break;
    case MaskType::Time:
      r.insert = IsAsciiDigit(key) || key == in.chars.timeSeparator;
      break;
    case MaskType::Mask: {
      // The blank is accepted anywhere within the mask, even on a literal.
      if (key == in.blank) {
        r.insert = in.layout && size_t(start) <= in.layout->size();
      } else {
        // The length test precedes the access to the position. With a selection, the key is
        // checked against its first position.
        r.insert = in.layout && size_t(start) <= in.layout->size() &&
                   MaskFits((*in.layout)[size_t(start - 1)], start, key, in.check);
      }
      break;
    }
    case MaskType::Text:
      r.insert = true;
      break;
  }
  return r;
}

bool MaskInsertFits(const MaskKeyInput& in, QStringView insert) {
  const QStringView value = in.text;
  // Start is clamped first because the longest possible selection depends on it.
  const int start = std::clamp(in.selStart, 1, Length(value) + 1);
  const int length = std::clamp(in.selLength, 0, Length(value) - start + 1);
  const int radix = MaskClampRadix(in.radix);
  const auto radixDigits = [radix](QStringView s) {
    return std::all_of(s.begin(), s.end(), [radix](QChar c) { return MaskIsRadixDigit(c, radix); });
  };
  switch (in.type) {
    case MaskType::Integer:
      if (insert.startsWith(u'-')) {
        // A second minus is accepted only if the selection replaces the first one: over "-12",
        // "-5" needs a selection that begins at 1.
        if (value.startsWith(u'-') && !(start == 1 && length > 0)) return false;
        insert = insert.sliced(1);
      }
      return radixDigits(insert);
    case MaskType::Word:
      return radixDigits(insert);
    case MaskType::Float: {
      const QChar separator = in.chars.decimalSeparator;
      qsizetype separators = insert.count(separator);
      // Adds the separators that remain outside the selection. Putting "2.7" over all of "1.5"
      // leaves one and passes; appending it would make two.
      for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i] == separator && (i < start - 1 || i >= start - 1 + length)) ++separators;
      if (separators > 1) return false;
      for (qsizetype i = 0; i < insert.size(); ++i) {
        const QChar c = insert[i];
        if (c == separator || MaskIsRadixDigit(c, radix)) continue;
        // A minus may only become the first character, and only if the value has none there or the
        // selection covers it.
        if (c == u'-' && i == 0 && start == 1 && !(value.startsWith(u'-') && length == 0)) continue;
        return false;
      }
      return true;
    }
    case MaskType::Mask: {
      if (!in.layout) return insert.isEmpty();
      // Without a selection the insertion overwrites as many characters as it has, so the mask
      // text keeps its length: "12" at 1 in "__-__" gives "12-__".
      const int replaced = length > 0 ? length : std::min(Length(insert), Length(value) - start + 1);
      QString result = value.toString();
      result.replace(start - 1, replaced, insert.toString());
      return MaskTextFits(result, *in.layout, in.blank, in.check);
    }
    // The remaining types are not checked here.
    default:
      return true;
  }
}

// Reformatting can add separators or drop zeros, so the place is found by counting digits, not
// characters. In "1234" with caret 4, three digits lie to the left; in "1,234" the third digit
// ends at index 4, so the caret becomes 5.
int MaskCaretAmongDigits(QStringView before, int caret, QStringView after, int radix, QChar decimalSeparator) {
  // The caret's place in before: significant integer digits and fraction digits to its left.
  const int left = std::clamp(caret - 1, 0, Length(before));
  // Leading zeros are not counted, since the formatted text may lack them: "007" counts as one
  // digit.
  bool separatorLeft = false, significant = false;
  int wholeDigits = 0, fractionDigits = 0;
  for (int i = 0; i < left; ++i) {
    const QChar c = before[i];
    if (c == decimalSeparator && !separatorLeft) {
      separatorLeft = true;
    } else if (MaskIsRadixDigit(c, radix)) {
      if (separatorLeft) {
        ++fractionDigits;
      } else if (c != u'0' || significant) {
        significant = true;
        ++wholeDigits;
      }
    }
  }

  // The same place in after.
  const qsizetype n = after.size();
  const qsizetype sep = after.indexOf(decimalSeparator);
  const qsizetype wholeEnd = sep < 0 ? n : sep;
  qsizetype firstDigit = 0;
  while (firstDigit < wholeEnd && !MaskIsRadixDigit(after[firstDigit], radix)) ++firstDigit;
  qsizetype pos = firstDigit;
  while (pos < wholeEnd && after[pos] == u'0') ++pos;  // behind leading zeros
  qsizetype lastWholeDigit = pos;
  for (qsizetype i = firstDigit; i < wholeEnd; ++i)
    if (MaskIsRadixDigit(after[i], radix)) lastWholeDigit = i + 1;
  // Without whole digits the caret goes to the end of the whole part, before the separator if
  // there is one.
  if (firstDigit == wholeEnd) lastWholeDigit = pos = wholeEnd;

  if (separatorLeft && sep >= 0) {
    pos = sep + 1;
    // Stops early when fraction digits were rounded away: "1.2567" with the caret at its end
    // becomes "1.26" with caret 5.
    for (int k = 0; k < fractionDigits && pos < n && MaskIsRadixDigit(after[pos], radix); ++k) ++pos;
  } else if (separatorLeft) {
    // The separator is gone from the new text, so the caret goes behind the last whole digit.
    pos = lastWholeDigit;
  } else {
    for (int k = 0; k < wholeDigits && pos < wholeEnd; ++pos)
      if (MaskIsRadixDigit(after[pos], radix)) ++k;
    // Keeps the caret in front of characters that follow the last whole digit.
    pos = std::min(pos, lastWholeDigit);
  }
  return int(pos) + 1;
}

MaskReformat MaskReformatFloat(QStringView text, int caret, MaskFloatFormat format, int radix, int digits,
                               const MaskChars& chars) {
  // Left as they are, because formatting would turn both into a zero while a number is still being
  // typed.
  if (text.isEmpty() || text == u"-") return {text.toString(), std::clamp(caret, 1, Length(text) + 1)};
  QString out = MaskFloatText(MaskTextToFloat(text, radix, chars), format, radix, digits, chars);
  // The formatter drops the sign of a zero. Putting it back keeps "-0" negative, so that typing
  // can go on to "-0.5".
  if (text.startsWith(u'-') && !out.startsWith(u'-')) out.prepend(u'-');
  return {out, MaskCaretAmongDigits(text, caret, out, MaskClampRadix(radix), chars.decimalSeparator)};
}
