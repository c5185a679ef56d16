/*
 * Collects the texts that number, currency, date and time formatting need from the default locale
 * and keeps them in one snapshot, built on first use. Retaking overwrites the snapshot in place,
 * so references handed out earlier then show the new values. The clock works alike: one stored
 * moment, while valid, stands in for the system time in the queries that go through Now.
 */
#include "widgets/editors/OWDEditLocale.h"

#include <QLocale>
#include <optional>

#include "widgets/core/OWDProcs.h"
#include "widgets/core/OWDText.h"

namespace {

// OWDGetLocaleString indexes.
enum : int {
  kCurrencyDigits = 1,
  kPositiveCurrency = 2,
  kNegativeCurrency = 8,
  kCurrencySymbol = 13,
  kDateSeparator = 14,
  kDecimal = 15,
  kLongDate = 18,
  kMonetaryGrouping = 20,
  kMonetaryThousands = 21,
  kShortDate = 24,
  kThousands = 25,
  kTimeSeparator = 26,
};

std::string GroupSeparator(const QLocale& locale, int index) {
  const QString separator = locale.groupSeparator();
  if (separator.size() == 1) {
    const char16_t c = separator[0].unicode();
    // No-break, narrow no-break and thin space.
    if (c == 0x00A0 || c == 0x202F || c == 0x2009) return "\xA0";
  }
  return OWDGetLocaleString(index);
}

std::string CurrencySymbol(const QLocale& locale) {
  const QString symbol = locale.currencySymbol();
  // A symbol that does not survive the way to the edits' bytes and back is replaced: the rupee
  // sign becomes "INR", while the euro sign stays.
  if (OWDToQString(OWDFromQString(symbol)) != symbol)
    return OWDFromQString(locale.currencySymbol(QLocale::CurrencyIsoCode));
  return OWDGetLocaleString(kCurrencySymbol);
}

OWDEditLocale Take() {
  const QLocale locale;
  OWDEditLocale l;
  l.currencySymbol = CurrencySymbol(locale);
  l.positiveCurrencyCode = OWDGetLocaleString(kPositiveCurrency);
  l.negativeCurrencyCode = OWDGetLocaleString(kNegativeCurrency);
  l.currencyDigits = OWDGetLocaleString(kCurrencyDigits);
  l.monetaryGrouping = OWDGetLocaleString(kMonetaryGrouping);
  l.monetaryThousandsSeparator = GroupSeparator(locale, kMonetaryThousands);
  l.thousandsSeparator = GroupSeparator(locale, kThousands);
  l.decimalSeparator = OWDGetLocaleString(kDecimal);
  l.dateSeparator = OWDGetLocaleString(kDateSeparator);
  l.shortDateFormat = OWDGetLocaleString(kShortDate);
  l.longDateFormat = OWDGetLocaleString(kLongDate);
  l.timeSeparator = OWDGetLocaleString(kTimeSeparator);
  for (int d = 0; d < 7; ++d) {
    // QLocale counts days from 1 for Monday, so slot 0 holds Monday.
    l.shortDayNames[size_t(d)] = OWDFromQString(locale.dayName(d + 1, QLocale::ShortFormat));
    l.longDayNames[size_t(d)] = OWDFromQString(locale.dayName(d + 1, QLocale::LongFormat));
  }
  for (int m = 0; m < 12; ++m) {
    l.shortMonthNames[size_t(m)] = OWDFromQString(locale.monthName(m + 1, QLocale::ShortFormat));
    l.longMonthNames[size_t(m)] = OWDFromQString(locale.monthName(m + 1, QLocale::LongFormat));
  }
  return l;
}

std::optional<OWDEditLocale>& Snapshot() {
  static std::optional<OWDEditLocale> snapshot;
  return snapshot;
}

QDateTime& FixedNow() {
  // Default-constructed and therefore invalid, which Now reads as no fixed moment.
  static QDateTime now;
  return now;
}

}  // namespace

const OWDEditLocale& OWDEditLocaleSnapshot() {
  auto& snapshot = Snapshot();
  if (!snapshot) snapshot = Take();
  return *snapshot;
}

void OWDRetakeEditLocale() {
  Snapshot() = Take();
}

void OWDEditClock::Set(const QDateTime& now) {
  FixedNow() = now;
}

QDateTime OWDEditClock::Now() {
  return FixedNow().isValid() ? FixedNow() : QDateTime::currentDateTime();
}

int OWDEditClock::CurrentCentury() {
  const int year = Today().year();
  // 2026 gives 2026 - 26 = 2000. Adding 100 keeps the remainder in 0..99 for negative years too:
  // -5 gives 95 and so -100.
  return year - (year % 100 + 100) % 100;
}
