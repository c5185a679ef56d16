// The mask edit's time texts and day numbers: byte 0 the separator, the rest the text, and
// the first eight bytes also as a day number. A time text reads as a valid or a null time,
// and a valid one is written and read back unchanged.
#include <QString>
#include <cmath>
#include <cstring>

#include "fuzz/FuzzCheck.h"
#include "widgets/editors/OWDMaskText.h"

TARNEL_FUZZ_TARGET {
  if (size < 1) return 0;
  const QChar separator = QChar(char16_t(data[0] < 0x80 ? data[0] : data[0] + 0x100));
  const std::string_view bytes = AsText(data + 1, size - 1);
  const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

  const QTime t = MaskTextToTime(text, separator);
  FUZZ_CHECK(t.isNull() || t.isValid());
  if (t.isValid()) {
    FUZZ_CHECK(t.msec() == 0);
    const QString written = MaskTimeText(t, separator);
    FUZZ_CHECK(written.size() == 8);
    if (!separator.isDigit() && !separator.isSpace()) FUZZ_CHECK(MaskTextToTime(written, separator) == t);
  }

  if (size >= 9) {
    double days;
    std::memcpy(&days, data + 1, sizeof days);
    const QDate d = MaskDaysToDate(days);
    const QTime time = MaskDaysToTime(days);
    FUZZ_CHECK(d.isNull() || (d.year() >= 1 && d.year() <= 9999));
    FUZZ_CHECK(time.isNull() == !std::isfinite(days));
    if (d.isValid()) FUZZ_CHECK(MaskDaysToDate(MaskDateToDays(d)) == d);
    if (time.isValid()) FUZZ_CHECK(std::fabs(MaskTimeToDays(time) - std::fabs(days - std::trunc(days))) <= 2e-8);
  }
  return 0;
}
