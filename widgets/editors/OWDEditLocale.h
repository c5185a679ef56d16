#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>
#include <string>

// What the typed edits take from the default locale, in the edits' bytes (Windows-1252).
// Entries are the texts OWDGetLocaleString answers, with the characters the edits cannot
// hold mapped here, once, so that formatting and parsing agree: a narrow or no-break group
// separator becomes the no-break space (0xA0), a currency symbol outside the code page
// becomes the ISO currency code.
struct OWDEditLocale {
  std::string currencySymbol;
  std::string positiveCurrencyCode;  // "0".."3"
  std::string negativeCurrencyCode;  // "0".."15"
  std::string currencyDigits;
  std::string monetaryGrouping;  // "3;0"
  std::string monetaryThousandsSeparator;
  std::string thousandsSeparator;
  std::string decimalSeparator;
  std::string dateSeparator;
  std::string shortDateFormat;
  std::string longDateFormat;
  std::string timeSeparator;
  // Monday first.
  std::array<std::string, 7> shortDayNames, longDayNames;
  std::array<std::string, 12> shortMonthNames, longMonthNames;
  // The system's two-digit-year window.
  int twoDigitYearWindow = 50;

  // First characters, with the usual character where the locale gives none.
  char DecimalChar() const { return decimalSeparator.empty() ? '.' : decimalSeparator[0]; }
  char ThousandsChar() const { return thousandsSeparator.empty() ? ',' : thousandsSeparator[0]; }
  char DateSeparatorChar() const { return dateSeparator.empty() ? '/' : dateSeparator[0]; }
  char TimeSeparatorChar() const { return timeSeparator.empty() ? ':' : timeSeparator[0]; }
};

// The snapshot, taken on first use.
const OWDEditLocale& OWDEditLocaleSnapshot();
// Takes the snapshot again from the default QLocale (after QLocale::setDefault).
void OWDRetakeEditLocale();

// The editors' one clock: local time, or the moment a test set.
class OWDEditClock {
 public:
  // An invalid moment goes back to the local clock.
  static void Set(const QDateTime& now);
  static void Reset() { Set(QDateTime()); }

  static QDateTime Now();
  static QDate Today() { return Now().date(); }
  static QTime CurrentTime() { return Now().time(); }
  // The first year of the current century: 2000 for 2026.
  static int CurrentCentury();
};
