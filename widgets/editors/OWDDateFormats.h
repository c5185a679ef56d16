#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/core/OWDObject.h"

enum TOWDDateFormats : uint8_t { dfShortSystem, dfLongSystem, dfCustom };

// A field of a date's edit form. Positions are 1-based; end is just behind the field's last
// character, so the caret there still belongs to it. Kinds: 1 and 2 numeric day, 3 and 4 day
// name, 11 to 14 month and 21 to 24 year, by the field's run length.
struct TOWDDateSegment {
  int start = 0;
  int end = 0;
  int kind = 0;
};

// Chooses a date format (the locale's short or long one, or FormatStr), writes dates in it,
// reads them back and divides the edit form into segments. Formats are read upper-cased:
// runs of D, M and Y are fields; text in single quotes is copied as it stands ('' is a
// quote); every other character is copied. Texts are the edits' bytes.
class TOWDDateFormat : public TOWDObject {
 public:
  explicit TOWDDateFormat(Persistent* owner = nullptr);

  // Fired before FormatStr changes. The changed notification is OnChange.
  NotifyEvent OnChanging;

  // The custom format; "/" in it stands for the locale's date separator.
  const std::string& FormatStr() const { return formatStr_; }
  void SetFormatStr(const std::string& value);
  TOWDDateFormats Format() const { return format_; }
  void SetFormat(TOWDDateFormats value);
  // The two-digit-year window; -1 is the system's.
  int8_t YearDelta() const { return yearDelta_; }
  void SetYearDelta(int8_t value) { yearDelta_ = value; }

  // The format that applies.
  std::string GetFormat() const;
  // Format, YearDelta and FormatStr, through their setters.
  void Assign(const Persistent* source) override;

  // An invalid date writes nothing.
  std::string DateToText(QDate date) const;
  // Fixed widths: numeric days and months two digits, full years four, names padded with
  // spaces to the locale's longest.
  std::string DateToEditText(QDate date) const;
  // Raises EOWDError "Invalid date format!" for a text that holds no date of the format.
  QDate TextToDate(std::string_view text) const;

  // The edit form's segments, at most 24, in order.
  std::vector<TOWDDateSegment> Segments() const;
  // The 1-based number of the first segment with start <= position <= end; 0 for none and
  // for a position outside 1..text length + 1.
  int SegmentAt(int position, std::string_view text) const;
  // 0 for a segment number that does not exist.
  int SegmentStart(int segment) const;
  int SegmentLength(int segment) const;
  int SegmentKind(int segment) const;
  // 1 for the first segment (and before it).
  int PrevSegmentStart(int segment) const;
  // The last segment's own start for the last one (and beyond it); 1 without segments.
  int NextSegmentStart(int segment) const;

 private:
  std::string formatStr_;
  TOWDDateFormats format_ = dfShortSystem;
  int8_t yearDelta_ = -1;
};
