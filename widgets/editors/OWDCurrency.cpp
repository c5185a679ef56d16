/*
 * Turns amounts in ten-thousandths into currency text and back. Formatting picks the positive or
 * negative pattern, and Walk copies it, putting in the symbol and the digits from NumberText; the
 * same walk reports where the number starts, so text and position agree. Reading ignores the
 * patterns: Read drops the symbol, scans the rest once for digits, the decimal separator and minus
 * marks, and supplies both the amount and the sign. LoadDefaults takes the settings from the
 * locale snapshot and only tells whether something changed, leaving the notification to its
 * callers.
 */
#include "widgets/editors/OWDCurrency.h"

#include <charconv>
#include <limits>

#include "widgets/editors/OWDEditLocale.h"

namespace {

// A whole number of at most 3 digits; fallback otherwise.
int SmallNumber(std::string_view text, int fallback) {
  // The whole text must be a number, so "3;0" and an empty text give the fallback; the limit of
  // 255 lets callers store the result in a uint8_t.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) return fallback;
  return value;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

using u128 = unsigned __int128;
// Any magnitude beyond 2^63 saturates alike; this bound keeps the sums inside 128 bits.
constexpr u128 kMagnitudeCap = u128(1) << 64;

}  // namespace

TOWDCurrencySettings::TOWDCurrencySettings(Persistent* owner) : TOWDObject(owner) {
  groupSize_ = 3;
  LoadDefaults();
}

void TOWDCurrencySettings::SetSystemDefaults(TOWDCurrencyMode mode) {
  if (systemDefaults_ == mode) return;
  systemDefaults_ = mode;
  // Becoming cmUser keeps the current values as the starting point.
  if (mode == cmSystem) LoadDefaults();
  Change();
}

const std::string& TOWDCurrencySettings::GetStr(int index) const {
  // Static, so the reference returned for an unknown index stays valid.
  static const std::string kNone;
  switch (index) {
    case 0: return positive_;
    case 1: return negative_;
    case 2: return symbol_;
    default: return kNone;
  }
}

void TOWDCurrencySettings::SetStr(int index, const std::string& value) {
  switch (index) {
    case 0: SetValue(positive_, value); break;
    case 1: SetValue(negative_, value); break;
    case 2: SetValue(symbol_, value); break;
    default: break;
  }
}

bool TOWDCurrencySettings::LoadDefaults() {
  const OWDEditLocale& l = OWDEditLocaleSnapshot();
  // Codes outside the tables end up at the same patterns as unreadable ones: 0 for positive, 1 for
  // negative.
  const int positiveCode = SmallNumber(l.positiveCurrencyCode, 0);
  const int negativeCode = SmallNumber(l.negativeCurrencyCode, 1);
  const std::string positive(
      kOWDPositiveCurrencyPatterns[size_t(positiveCode) < kOWDPositiveCurrencyPatterns.size() ? positiveCode : 0]);
  const std::string negative(
      kOWDNegativeCurrencyPatterns[size_t(negativeCode) < kOWDNegativeCurrencyPatterns.size() ? negativeCode : 1]);
  const std::string_view grouping = l.monetaryGrouping;
  // Only the first group counts: "3;2;0" gives 3.
  const auto groupSize = uint8_t(SmallNumber(grouping.substr(0, grouping.find(';')), 3));
  const auto decimals = uint8_t(SmallNumber(l.currencyDigits, 2));
  // Separators are single bytes here; a missing thousands separator becomes NUL, which NumberText
  // takes as no grouping.
  const char decimal = l.decimalSeparator.empty() ? '.' : l.decimalSeparator[0];
  const char thousands = l.monetaryThousandsSeparator.empty() ? '\0' : l.monetaryThousandsSeparator[0];

  // Compared before the assignments below, which would hide the difference.
  const bool changed = positive_ != positive || negative_ != negative || symbol_ != l.currencySymbol ||
                       groupSize_ != groupSize || decimals_ != decimals || decimalSeparator_ != decimal ||
                       thousandsSeparator_ != thousands;
  positive_ = positive;
  negative_ = negative;
  symbol_ = l.currencySymbol;
  groupSize_ = groupSize;
  decimals_ = decimals;
  decimalSeparator_ = decimal;
  thousandsSeparator_ = thousands;
  return changed;
}

void TOWDCurrencySettings::LoadSystemDefaults() {
  if (LoadDefaults()) Change();
}

void TOWDCurrencySettings::Assign(const Persistent* source) {
  const auto* s = dynamic_cast<const TOWDCurrencySettings*>(source);
  if (!s) {
    TOWDObject::Assign(source);
    return;
  }
  bool changed = systemDefaults_ != s->systemDefaults_;
  if (s->systemDefaults_ == cmUser) {
    changed = changed || positive_ != s->positive_ || negative_ != s->negative_ || symbol_ != s->symbol_ ||
              groupSize_ != s->groupSize_ || decimals_ != s->decimals_ ||
              decimalSeparator_ != s->decimalSeparator_ || thousandsSeparator_ != s->thousandsSeparator_;
    systemDefaults_ = cmUser;
    positive_ = s->positive_;
    negative_ = s->negative_;
    symbol_ = s->symbol_;
    groupSize_ = s->groupSize_;
    decimals_ = s->decimals_;
    decimalSeparator_ = s->decimalSeparator_;
    thousandsSeparator_ = s->thousandsSeparator_;
  } else if (systemDefaults_ != cmSystem) {
    // A source in system mode hands over only the mode: the values are loaded afresh, and an
    // object already in that mode keeps its own.
    systemDefaults_ = cmSystem;
    LoadDefaults();
  }
  if (changed) Change();
}

const std::string& TOWDCurrencySettings::PatternFor(int64_t value, bool negativeZero) const {
  return value > 0 || (value == 0 && !negativeZero) ? positive_ : negative_;
}

std::string TOWDCurrencySettings::NumberText(uint64_t magnitude) const {
  std::string whole = std::to_string(magnitude / 10000);
  // Adding 10000 keeps leading zeros: 50 becomes 10050 and then "0050".
  std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (fraction.size() > decimals_) fraction.resize(decimals_);  // cut, not rounded
  // Amount 15000 with 2 decimals: "5000" is stripped to "5" and padded to "50", giving 1.50.
  fraction.append(decimals_ - fraction.size(), '0');
  if (groupSize_ > 0 && thousandsSeparator_ != '\0') {
    std::string grouped;
    grouped.reserve(whole.size() + whole.size() / groupSize_);
    for (size_t i = 0; i < whole.size(); ++i) {
      // Counts the digits still to come: in "1234567" with groups of 3, separators go before "2"
      // and "5".
      if (i > 0 && (whole.size() - i) % groupSize_ == 0) grouped += thousandsSeparator_;
      grouped += whole[i];
    }
    whole = std::move(grouped);
  }
  // No fraction digits, no separator: a trailing one would read as a typing in progress.
  return decimals_ == 0 ? whole : whole + decimalSeparator_ + fraction;
}

std::string TOWDCurrencySettings::Walk(int64_t value, bool negativeZero, int* numberPosition) const {
  const std::string& pattern = PatternFor(value, negativeZero);
  // Magnitude in unsigned arithmetic: INT64_MIN has no positive counterpart.
  const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  std::string text;
  if (numberPosition) *numberPosition = 0;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == kOWDCurrencyNumberMark) {
      // Only the first number in the pattern sets the position. A "(", the symbol "$" and then the
      // number give 3.
      if (numberPosition && *numberPosition == 0) *numberPosition = int(text.size()) + 1;
      text += NumberText(magnitude);
      i += 3;  // "1,1"; a pattern may end sooner
    } else {
      if (c == kOWDCurrencySymbolMark) text += symbol_;
      else text += c;
      ++i;
    }
  }
  return text;
}

std::string TOWDCurrencySettings::FormatCurrency(int64_t value, bool negativeZero) const {
  return Walk(value, negativeZero, nullptr);
}

int TOWDCurrencySettings::NumberPosition(int64_t value, bool negativeZero) const {
  int position = 0;
  Walk(value, negativeZero, &position);
  return position;
}

TOWDCurrencySettings::Reading TOWDCurrencySettings::Read(std::string_view text) const {
  std::string kept(text);
  // The symbol goes first, since its own characters could count: the dot of "kr." could pass for a
  // decimal separator.
  if (!symbol_.empty())
    if (const size_t at = kept.find(symbol_); at != std::string::npos) kept.erase(at, symbol_.size());

  u128 magnitude = 0;  // in ten-thousandths, capped
  int fractionDigits = -1;  // -1 before the decimal separator
  int roundDigit = -1;  // the fifth fraction digit
  bool beyondRoundDigit = false;  // a non-zero digit after it
  bool anyDigit = false;
  int minus = 0;
  for (const char c : kept) {
    if (IsDigit(c)) {
      anyDigit = true;
      const int d = c - '0';
      if (fractionDigits < 0) {
        // Each whole digit shifts the sum by ten: "12" gives 10000, then 120000. The cap is
        // applied per digit, so a text of any length cannot overflow.
        magnitude = magnitude * 10 + u128(d) * 10000;
        if (magnitude > kMagnitudeCap) magnitude = kMagnitudeCap;
      } else if (fractionDigits < 4) {
        static constexpr int kPlace[4] = {1000, 100, 10, 1};
        // The fraction digits of "1.25" add 2000 and 500 to 10000.
        magnitude += u128(d) * u128(kPlace[fractionDigits]);
        if (magnitude > kMagnitudeCap) magnitude = kMagnitudeCap;
        ++fractionDigits;
      } else if (fractionDigits == 4) {
        roundDigit = d;
        ++fractionDigits;
      } else if (d != 0) {
        beyondRoundDigit = true;
      }
    } else if (c == decimalSeparator_) {
      if (fractionDigits < 0) fractionDigits = 0;  // later ones are dropped
    } else if (c == '-' || c == '(') {
      // A closing parenthesis adds nothing, so "(5)" is negative and "(-5)" positive.
      ++minus;
    }
  }
  const bool negative = minus % 2 == 1;
  // A lone "-" reads as zero but keeps its sign.
  if (!anyDigit) return {0, negative};
  // Halves to even.
  if (roundDigit > 5 || (roundDigit == 5 && (beyondRoundDigit || magnitude % 2 == 1))) ++magnitude;
  constexpr u128 kMax = u128(std::numeric_limits<int64_t>::max());
  // A magnitude of exactly 2^63 also takes the first branch, and the minimum is then its exact
  // value.
  if (negative) return {magnitude > kMax ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude), true};
  return {magnitude > kMax ? std::numeric_limits<int64_t>::max() : int64_t(magnitude), false};
}

int64_t TOWDCurrencySettings::ParseCurrency(std::string_view text) const {
  return Read(text).value;
}

bool TOWDCurrencySettings::IsNegativeText(std::string_view text) const {
  return Read(text).negative;
}
