/*
 * Turns dates into text and back by one format string, and maps that format onto caret segments
 * for an editor. GetFormat picks the format, Tokens splits it into fields and literal text, and
 * Kind gives each field a number that writing, reading and measuring share. The edit form has
 * fixed widths, so FieldText and EditWidth must agree for Segments to match the text that
 * DateToEditText writes. Nothing is cached: each call splits the format again, so a changed locale
 * or format takes effect at the next call.
 */
#include "widgets/editors/OWDDateFormats.h"

#include <QString>
#include <algorithm>
#include <array>
#include <span>

#include "widgets/core/OWDError.h"
#include "widgets/core/OWDText.h"
#include "widgets/editors/OWDEditLocale.h"

namespace {

constexpr const char* kInvalidDate = "Invalid date format!";
// Limits the list that Segments returns; writing and reading still handle fields beyond it.
constexpr size_t kMaxSegments = 24;

// A field (a run of D, M or Y) or literal text.
struct Token {
  char field = 0;  // 0 for literal text
  int run = 0;
  std::string literal;
};

// Changes ASCII letters only, so the bytes of multi-byte characters in literal text pass through
// unharmed.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool IsField(char upper) {
  return upper == 'D' || upper == 'M' || upper == 'Y';
}

// Joins neighbouring literal pieces into one token; a new token starts only at the beginning or
// after a field.
void AddLiteral(std::vector<Token>& tokens, std::string_view text) {
  if (tokens.empty() || tokens.back().field != 0) tokens.push_back({});
  tokens.back().literal += text;
}

// Splits d'd'mm into the field D with run 1, the literal "d" and the field M with run 2. Quoted
// text keeps its case, while unquoted literals come out upper-cased.
std::vector<Token> Tokens(std::string_view format) {
  std::vector<Token> tokens;
  const size_t n = format.size();
  for (size_t i = 0; i < n;) {
    const char c = format[i];
    // This test must come before the one for an opening quote, or '' outside quotes would start
    // quoted text instead of giving one quote character.
    if (c == '\'' && i + 1 < n && format[i + 1] == '\'') {
      AddLiteral(tokens, "'");
      i += 2;
      continue;
    }
    if (c == '\'') {
      std::string quoted;
      // A doubled quote stays inside the text as one quote, and a single one ends it. Without a
      // closing quote the text runs to the end of the format.
      for (++i; i < n; ++i) {
        if (format[i] != '\'') {
          quoted += format[i];
        } else if (i + 1 < n && format[i + 1] == '\'') {
          quoted += '\'';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      AddLiteral(tokens, quoted);
      continue;
    }
    const char u = Upper(c);
    if (!IsField(u)) {
      AddLiteral(tokens, std::string(1, u));
      ++i;
      continue;
    }
    // The run ignores case, so "dD" is one field of length 2.
    size_t j = i;
    while (j < n && Upper(format[j]) == u) ++j;
    tokens.push_back({u, int(j - i), {}});
    i = j;
  }
  return tokens;
}

// The segment kind of a field; 0 for a run that writes nothing.
int Kind(const Token& t) {
  switch (t.field) {
    case 'D': return t.run <= 4 ? t.run : 0;
    case 'M': return t.run <= 4 ? 10 + t.run : 0;
    case 'Y': return t.run == 1 || t.run == 2 || t.run == 4 ? 20 + t.run : 0;
    default: return 0;
  }
}

// The sign is put in front of the padded digits and is not counted in width: -5 with width 2 gives
// "-05".
std::string Padded(int value, int width) {
  if (value < 0) return "-" + Padded(-value, width);
  std::string s = std::to_string(value);
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
  return s;
}

// Counts bytes, not characters, as do the segment positions built from it.
size_t Longest(std::span<const std::string> names) {
  size_t longest = 0;
  for (const auto& name : names) longest = std::max(longest, name.size());
  return longest;
}

std::string PaddedName(const std::string& name, std::span<const std::string> names) {
  std::string s = name;
  s.resize(std::max(s.size(), Longest(names)), ' ');
  return s;
}

// One field of a date; edit gives the fixed-width form.
std::string FieldText(const Token& t, QDate date, bool edit) {
  const OWDEditLocale& l = OWDEditLocaleSnapshot();
  // QDate numbers weekdays from 1 for Monday, so the day name lists start with Monday. The date
  // must be valid: an invalid one has weekday 0, and the index would wrap around. Write checks
  // this first.
  const auto day = size_t(date.dayOfWeek() - 1), month = size_t(date.month() - 1);
  const auto name = [edit](const auto& names, size_t index) {
    return edit ? PaddedName(names[index], names) : names[index];
  };
  switch (Kind(t)) {
    case 1: return Padded(date.day(), edit ? 2 : 1);
    case 2: return Padded(date.day(), 2);
    case 3: return name(l.shortDayNames, day);
    case 4: return name(l.longDayNames, day);
    case 11: return Padded(date.month(), edit ? 2 : 1);
    case 12: return Padded(date.month(), 2);
    case 13: return name(l.shortMonthNames, month);
    case 14: return name(l.longMonthNames, month);
    case 21: return Padded(date.year(), edit ? 4 : 1);
    // The second remainder keeps years before 1 in the range 0 to 99: -44 gives 56, and 1999 gives
    // 99.
    case 22: return Padded((date.year() % 100 + 100) % 100, 2);
    case 24: return Padded(date.year(), 4);
    default: return {};
  }
}

// The width of a field in the edit form.
int EditWidth(const Token& t) {
  const OWDEditLocale& l = OWDEditLocaleSnapshot();
  switch (Kind(t)) {
    case 1: case 2: case 11: case 12: case 22: return 2;
    case 3: return int(Longest(l.shortDayNames));
    case 4: return int(Longest(l.longDayNames));
    case 13: return int(Longest(l.shortMonthNames));
    case 14: return int(Longest(l.longMonthNames));
    case 21: case 24: return 4;
    default: return 0;
  }
}

std::string Write(const std::string& format, QDate date, bool edit) {
  if (!date.isValid()) return {};
  std::string text;
  for (const Token& t : Tokens(format)) text += t.field ? FieldText(t, date, edit) : t.literal;
  return text;
}

// Reads a date text field by field.
class Reader {
 public:
  // Matching works on QString characters so that names compare without regard to case beyond
  // ASCII; positions here are therefore not the byte positions of the segments.
  explicit Reader(std::string_view text) : text_(OWDToQString(text)) {}

  void SkipSpaces() {
    while (pos_ < text_.size() && text_[pos_] == QLatin1Char(' ')) ++pos_;
  }
  // A literal takes one character, whatever it is; the spaces that pad a name before it
  // go first.
  void Literal(char c) {
    // A space literal must not skip first: in "5 May" it would pass the space and then swallow the
    // M. At the end of the text a literal is accepted without taking anything.
    if (c != ' ') SkipSpaces();
    if (pos_ < text_.size()) ++pos_;
  }
  // Up to maxDigits digits; false when there is none.
  bool Number(int maxDigits, int& value) {
    SkipSpaces();
    int digits = 0;
    value = 0;
    // The digit limit lets fields stand without separators: "20240315" read as YYYYMMDD gives
    // 2024, 3 and 15.
    while (digits < maxDigits && pos_ < text_.size() && text_[pos_] >= QLatin1Char('0') &&
           text_[pos_] <= QLatin1Char('9')) {
      value = value * 10 + (text_[pos_].unicode() - '0');
      ++pos_;
      ++digits;
    }
    return digits > 0;
  }
  // The longest of names at the current place (case-insensitive); its index, or -1.
  int Name(std::span<const QString> names) {
    SkipSpaces();
    size_t length = 0;
    const int index = NameAt(pos_, names, length);
    if (index >= 0) pos_ += qsizetype(length);
    return index;
  }
  // Skips text until one of names matches, and the name; false when none does.
  bool SkipToName(std::span<const QString> names) {
    SkipSpaces();
    // The position moves only on a match, so a failed search leaves it behind the leading spaces.
    for (qsizetype p = pos_; p < text_.size(); ++p) {
      size_t length = 0;
      if (NameAt(p, names, length) >= 0) {
        pos_ = p + qsizetype(length);
        return true;
      }
    }
    return false;
  }

 private:
  int NameAt(qsizetype at, std::span<const QString> names, size_t& length) const {
    int found = -1;
    for (size_t i = 0; i < names.size(); ++i) {
      const QString& name = names[i];
      // A candidate must be longer than the best so far, so "March" beats "Mar", and of two
      // equally long names the first one stays. The last test keeps the comparison inside the
      // text.
      if (name.isEmpty() || size_t(name.size()) <= length || at + name.size() > text_.size()) continue;
      if (QStringView(text_).mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
        found = int(i);
        length = size_t(name.size());
      }
    }
    return found;
  }

  QString text_;
  qsizetype pos_ = 0;
};

}  // namespace

TOWDDateFormat::TOWDDateFormat(Persistent* owner) : TOWDObject(owner) {}

void TOWDDateFormat::SetFormatStr(const std::string& value) {
  if (formatStr_ == value) return;
  if (OnChanging) OnChanging(this);
  formatStr_ = value;
  // FormatStr has no effect on the result under the system formats, so listeners hear of the
  // change only when it is in use. OnChanging fires in either case.
  if (format_ == dfCustom) Change();
}

void TOWDDateFormat::SetFormat(TOWDDateFormats value) {
  SetValue(format_, value);
}

std::string TOWDDateFormat::GetFormat() const {
  const OWDEditLocale& l = OWDEditLocaleSnapshot();
  switch (format_) {
    case dfShortSystem: return l.shortDateFormat;
    case dfLongSystem: return l.longDateFormat;
    case dfCustom: break;
  }
  std::string format;
  for (const char c : formatStr_) {
    // With "." as separator, "dd/mm" becomes "dd.mm". The system formats are returned without this
    // replacement.
    if (c == '/') format += l.dateSeparator;
    else format += c;
  }
  return format;
}

void TOWDDateFormat::Assign(const Persistent* source) {
  const auto* s = dynamic_cast<const TOWDDateFormat*>(source);
  if (!s) {
    TOWDObject::Assign(source);
    return;
  }
  // The format goes before the string because SetFormatStr looks at the current format to decide
  // whether to notify.
  SetFormat(s->format_);
  SetYearDelta(s->yearDelta_);
  SetFormatStr(s->formatStr_);
}

std::string TOWDDateFormat::DateToText(QDate date) const {
  return Write(GetFormat(), date, false);
}

std::string TOWDDateFormat::DateToEditText(QDate date) const {
  return Write(GetFormat(), date, true);
}

QDate TOWDDateFormat::TextToDate(std::string_view text) const {
  const OWDEditLocale& l = OWDEditLocaleSnapshot();
  // Long names first; index % 12 is the month.
  std::array<QString, 24> monthNames;
  for (size_t m = 0; m < 12; ++m) {
    monthNames[m] = OWDToQString(l.longMonthNames[m]);
    monthNames[m + 12] = OWDToQString(l.shortMonthNames[m]);
  }
  std::array<QString, 14> dayNames;
  for (size_t d = 0; d < 7; ++d) {
    dayNames[d] = OWDToQString(l.longDayNames[d]);
    dayNames[d + 7] = OWDToQString(l.shortDayNames[d]);
  }

  // Parts that the format lacks keep these values: "03/2024" read as MM/YYYY gives 1 March 2024.
  int year = 1900, month = 1, day = 1;
  Reader reader(text);
  for (const Token& t : Tokens(GetFormat())) {
    if (!t.field) {
      for (const char c : t.literal) reader.Literal(c);
      continue;
    }
    const int kind = Kind(t);
    bool read = true;
    switch (kind) {
      case 0: break;  // writes nothing, reads nothing
      case 3: case 4: read = reader.SkipToName(dayNames); break;  // the day of the week is not used
      case 13: case 14: {
        const int index = reader.Name(monthNames);
        read = index >= 0;
        // Long and short names of a month lie 12 apart, so 2 and 14 both give 3. A failed match
        // gives 0 here, but the check below throws before it is used.
        month = index % 12 + 1;
        break;
      }
      case 1: case 2: read = reader.Number(2, day); break;
      case 11: case 12: read = reader.Number(2, month); break;
      case 22: read = reader.Number(2, year); break;
      case 21: case 24: read = reader.Number(4, year); break;  // a single Y writes the full year too
    }
    if (!read) throw EOWDError(kInvalidDate);
  }

  // Applies to four-digit fields too when fewer digits were typed. With a window of 50 and a
  // current century of 2000, 50 becomes 2050 and 51 becomes 1951. The comparison must use the year
  // before the century is added.
  if (year < 100) {
    const int window = yearDelta_ == -1 ? l.twoDigitYearWindow : yearDelta_;
    const bool previousCentury = year > window;
    year += OWDEditClock::CurrentCentury();
    if (previousCentury) year -= 100;
  }
  if (year < 1 || year > 9999) throw EOWDError(kInvalidDate);
  // February days past the end are pulled back, so 31 February 2024 becomes the 29th. Other months
  // are not adjusted: 31 April throws, as does day 0.
  if (month == 2) day = std::min(day, QDate::isLeapYear(year) ? 29 : 28);
  if (!QDate::isValid(year, month, day)) throw EOWDError(kInvalidDate);
  return QDate(year, month, day);
}

// For "dd.mm.yyyy" the segments are 1 to 3, 4 to 6 and 7 to 11, with kinds 2, 12 and 24. Literals
// move the position on without making a segment.
std::vector<TOWDDateSegment> TOWDDateFormat::Segments() const {
  std::vector<TOWDDateSegment> segments;
  int position = 1;
  for (const Token& t : Tokens(GetFormat())) {
    if (!t.field) {
      position += int(t.literal.size());
      continue;
    }
    const int kind = Kind(t);
    if (kind == 0) continue;
    const int width = EditWidth(t);
    if (segments.size() < kMaxSegments) segments.push_back({position, position + width, kind});
    position += width;
  }
  return segments;
}

int TOWDDateFormat::SegmentAt(int position, std::string_view text) const {
  if (position < 1 || position > int(text.size()) + 1) return 0;
  const std::vector<TOWDDateSegment> segments = Segments();
  // When fields touch, as in "ddmm", position 3 ends the first and starts the second; the first
  // one wins. A position inside a longer literal can belong to none.
  for (size_t i = 0; i < segments.size(); ++i)
    if (segments[i].start <= position && position <= segments[i].end) return int(i) + 1;
  return 0;
}

int TOWDDateFormat::SegmentStart(int segment) const {
  const std::vector<TOWDDateSegment> segments = Segments();
  return segment >= 1 && segment <= int(segments.size()) ? segments[size_t(segment) - 1].start : 0;
}

int TOWDDateFormat::SegmentLength(int segment) const {
  const std::vector<TOWDDateSegment> segments = Segments();
  if (segment < 1 || segment > int(segments.size())) return 0;
  const TOWDDateSegment& s = segments[size_t(segment) - 1];
  return s.end - s.start;
}

int TOWDDateFormat::SegmentKind(int segment) const {
  const std::vector<TOWDDateSegment> segments = Segments();
  // No segment has kind 0, so 0 clearly means that the number does not exist.
  return segment >= 1 && segment <= int(segments.size()) ? segments[size_t(segment) - 1].kind : 0;
}

int TOWDDateFormat::PrevSegmentStart(int segment) const {
  const std::vector<TOWDDateSegment> segments = Segments();
  if (segment <= 1 || segments.empty()) return 1;
  // A number past the end is held to the last segment: with three segments, 9 gives the start of
  // the third.
  return segments[size_t(std::min(segment - 1, int(segments.size()))) - 1].start;
}

int TOWDDateFormat::NextSegmentStart(int segment) const {
  const std::vector<TOWDDateSegment> segments = Segments();
  if (segments.empty()) return 1;
  // Zero and negative numbers lead to the first segment.
  const int next = std::clamp(segment + 1, 1, int(segments.size()));
  return segments[size_t(next) - 1].start;
}
