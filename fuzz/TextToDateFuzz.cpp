// Reading a date: the first byte picks the locale (bits 0-1) and the two-digit-year window
// (the rest, 0x3F for the system's); the format and the text follow, split at the first NUL.
// Only "Invalid date format!" may be raised; a date read is a date of the years 1..9999;
// the date's texts and the segments stay in their bounds.
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "widgets/core/OWDError.h"
#include "widgets/editors/OWDDateFormats.h"
#include "widgets/editors/OWDEditLocale.h"

namespace {

void UseLocale(int index) {
  static int current = -1;
  if (index == current) return;
  static const std::array<QLocale, 4> locales = {
      QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
      QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::French, QLocale::France)};
  QLocale::setDefault(locales[size_t(index)]);
  OWDRetakeEditLocale();
  OWDEditClock::Set(QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30)));
  current = index;
}

void CheckSegments(const TOWDDateFormat& f, const std::string& edit) {
  const std::vector<TOWDDateSegment> segments = f.Segments();
  FUZZ_CHECK(segments.size() <= 24);
  int previousEnd = 1;
  for (const TOWDDateSegment& s : segments) {
    FUZZ_CHECK(s.start >= previousEnd && s.end > s.start);
    previousEnd = s.end;
  }
  if (!segments.empty()) FUZZ_CHECK(segments.back().end <= int(edit.size()) + 1);
  for (int n = 1; n <= int(segments.size()); ++n) {
    const TOWDDateSegment& s = segments[size_t(n) - 1];
    FUZZ_CHECK(f.SegmentStart(n) == s.start && f.SegmentLength(n) == s.end - s.start && f.SegmentKind(n) == s.kind);
    FUZZ_CHECK(f.PrevSegmentStart(n) <= s.start && f.NextSegmentStart(n) >= s.start);
  }
  // Every query walks the format: the places around the segments' bounds are enough.
  std::vector<int> places = {-1, 0, 1, int(edit.size()) + 1, int(edit.size()) + 2};
  for (const TOWDDateSegment& s : segments) places.insert(places.end(), {s.start, s.end, s.end + 1});
  for (const int p : places) {
    const int n = f.SegmentAt(p, edit);
    FUZZ_CHECK(n >= 0 && n <= int(segments.size()));
    const auto holds = [p](const TOWDDateSegment& s) { return s.start <= p && p <= s.end; };
    if (n > 0) {
      FUZZ_CHECK(holds(segments[size_t(n) - 1]));
      FUZZ_CHECK(std::none_of(segments.begin(), segments.begin() + (n - 1), holds));
    } else {
      FUZZ_CHECK(p < 1 || p > int(edit.size()) + 1 || std::none_of(segments.begin(), segments.end(), holds));
    }
  }
}

}  // namespace

TARNEL_FUZZ_TARGET {
  if (size == 0) return 0;
  UseLocale(data[0] & 3);
  const int window = data[0] >> 2;
  const std::string_view rest = AsText(data + 1, size - 1);
  const size_t split = rest.find('\0');
  const std::string format(rest.substr(0, split));
  const std::string text(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));

  TOWDDateFormat f;
  f.SetFormat(dfCustom);
  f.SetFormatStr(format);
  f.SetYearDelta(int8_t(window == 0x3F ? -1 : window));
  QDate date;
  try {
    date = f.TextToDate(text);
  } catch (const EOWDError& e) {
    FUZZ_CHECK(std::strcmp(e.what(), "Invalid date format!") == 0);
    date = QDate(2009, 3, 5);
  }
  FUZZ_CHECK(date.isValid() && date.year() >= 1 && date.year() <= 9999);
  const std::string edit = f.DateToEditText(date);
  f.DateToText(date);
  CheckSegments(f, edit);
  return 0;
}
