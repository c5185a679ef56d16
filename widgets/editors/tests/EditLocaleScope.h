#pragma once

#include <QDateTime>
#include <QLocale>

#include "widgets/editors/OWDEditLocale.h"

// Sets the default locale and the editors' clock for a test, and puts both back after.
class EditLocaleScope {
 public:
  explicit EditLocaleScope(const QLocale& locale,
                           const QDateTime& now = QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30))) {
    QLocale::setDefault(locale);
    OWDRetakeEditLocale();
    OWDEditClock::Set(now);
  }
  ~EditLocaleScope() {
    QLocale::setDefault(saved_);
    OWDRetakeEditLocale();
    OWDEditClock::Reset();
  }
  EditLocaleScope(const EditLocaleScope&) = delete;
  EditLocaleScope& operator=(const EditLocaleScope&) = delete;

 private:
  QLocale saved_;
};

inline QLocale UsLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }
inline QLocale GermanLocale() { return QLocale(QLocale::German, QLocale::Germany); }
