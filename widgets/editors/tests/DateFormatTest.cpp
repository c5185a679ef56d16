/*
 * Checks how date formats turn dates into text and back, where the editable segments of a format
 * lie, and when a format reports changes. Results depend on the locale and, for two-digit years,
 * on the clock, so an EditLocaleScope is set up before the conversions and stays alive while they
 * run. Most tests walk a table of rows, build a format for each row and compare the outcome with
 * fixed values or with Qt's own locale data. Text is compared as Windows-1252 bytes, which is why
 * an umlaut appears as a single escape.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <optional>
#include <string>
#include <vector>

#include "EditLocaleScope.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDText.h"
#include "widgets/editors/OWDCurrency.h"
#include "widgets/editors/OWDDateFormats.h"

namespace {

// Day and month have one digit each, so that padding with a zero or a space shows up in the
// expected texts.
const QDate kThursday(2009, 3, 5);

// The default delta equals that of a new format. The format string takes effect only together with
// dfCustom.
std::unique_ptr<TOWDDateFormat> Custom(const std::string& format, int8_t yearDelta = -1) {
  auto f = std::make_unique<TOWDDateFormat>();
  f->SetFormat(dfCustom);
  f->SetFormatStr(format);
  f->SetYearDelta(yearDelta);
  return f;
}

// The date, or nullopt with the message checked.
std::optional<QDate> Read(const TOWDDateFormat& f, const std::string& text) {
  try {
    return f.TextToDate(text);
  } catch (const EOWDError& e) {
    // A failure must carry exactly this message. Exceptions of another type are not caught here
    // and fail the test.
    EXPECT_STREQ(e.what(), "Invalid date format!") << text;
    return std::nullopt;
  }
}

TEST(DateFormat, TextOfEachRunInBothLocales) {
  struct Row {
    QLocale locale;
    const char* format;
    QDate date;
    // The plain text, without padding: a single D or M writes no leading zero.
    const char* text;
    // The form used for editing has fixed widths. Numbers get two digits and names are filled with
    // spaces up to the longest one in the locale: "March" gets four spaces to match "September",
    // and "Montag" four to match "Donnerstag".
    const char* edit;
  };
  // A slash is written as the locale's date separator, a dot in German. Runs of an unsupported
  // length, such as YYY or DDDDD, write nothing. Quoted text is copied as it stands, a doubled
  // quote gives one quote, and an unclosed quote runs to the end. An invalid date gives empty
  // text.
  const Row rows[] = {
      {UsLocale(), "D/M/Y", kThursday, "5/3/2009", "05/03/2009"},
      {UsLocale(), "DD/MM/YY", kThursday, "05/03/09", "05/03/09"},
      {UsLocale(), "DDD DDDD", kThursday, "Thu Thursday", "Thu Thursday "},
      {UsLocale(), "MMM MMMM", kThursday, "Mar March", "Mar March    "},
      {UsLocale(), "YYYY|YYY|DDDDD|MMMMM|YYYYY", kThursday, "2009||||", "2009||||"},
      {UsLocale(), "yyyy", QDate(5, 1, 2), "0005", "0005"},
      {UsLocale(), "y yy", QDate(1905, 1, 2), "1905 05", "1905 05"},
      {UsLocale(), "d-m-yyyy", QDate(2009, 12, 31), "31-12-2009", "31-12-2009"},
      {UsLocale(), "D x", kThursday, "5 X", "05 X"},  // the format is read upper-cased
      {UsLocale(), "D 'de' MMMM", kThursday, "5 de March", "05 de March    "},
      {UsLocale(), "'dMy' D", kThursday, "dMy 5", "dMy 05"},
      {UsLocale(), "''D''", kThursday, "'5'", "'05'"},
      {UsLocale(), "'it''s' D", kThursday, "it's 5", "it's 05"},
      {UsLocale(), "D 'open", kThursday, "5 open", "05 open"},
      {GermanLocale(), "DD/MM/YYYY", kThursday, "05.03.2009", "05.03.2009"},
      {GermanLocale(), "DDD, DDDD", kThursday, "Do., Donnerstag", "Do., Donnerstag"},
      {GermanLocale(), "DDDD", QDate(2009, 3, 2), "Montag", "Montag    "},
      {GermanLocale(), "D. MMM MMMM YY", kThursday, "5. M\xE4rz M\xE4rz 09", "05. M\xE4rz  M\xE4rz      09"},
      {GermanLocale(), "MMM", QDate(2009, 9, 1), "Sept.", "Sept."},
      {GermanLocale(), "D/M/YYYY", QDate(), "", ""},
  };
  for (const Row& r : rows) {
    EditLocaleScope scope(r.locale);
    const auto f = Custom(r.format);
    EXPECT_EQ(f->DateToText(r.date), r.text) << r.format;
    EXPECT_EQ(f->DateToEditText(r.date), r.edit) << r.format;
  }
}

// The system formats against what Qt writes, and the edit form's names padded to the
// longest Qt reports.
TEST(DateFormat, SystemFormatsFollowTheLocale) {
  for (const QLocale& locale : {UsLocale(), GermanLocale(), QLocale(QLocale::Spanish, QLocale::Spain),
                                QLocale(QLocale::French, QLocale::France)}) {
    EditLocaleScope scope(locale);
    const std::string name = locale.name().toStdString();
    TOWDDateFormat f;
    EXPECT_EQ(f.GetFormat(), OWDFromQString(locale.dateFormat(QLocale::ShortFormat))) << name;
    for (int m = 1; m <= 12; ++m) {
      // The day moves along with the month, from 11 in January to 22 in December, so it is valid
      // in every month.
      const QDate date(2009, m, 10 + m);
      f.SetFormat(dfShortSystem);
      EXPECT_EQ(f.DateToText(date), OWDFromQString(locale.toString(date, QLocale::ShortFormat))) << name;
      f.SetFormat(dfLongSystem);
      EXPECT_EQ(f.DateToText(date), OWDFromQString(locale.toString(date, QLocale::LongFormat))) << name;
    }
    // Qt's sizes count UTF-16 units while the edit text counts bytes. They can be compared because
    // each letter of these names takes one unit and one byte.
    qsizetype longestDay = 0, longestMonth = 0;
    for (int i = 1; i <= 7; ++i) longestDay = std::max(longestDay, locale.dayName(i).size());
    for (int i = 1; i <= 12; ++i) longestMonth = std::max(longestMonth, locale.monthName(i).size());
    const auto edit = Custom("DDDD|MMMM");
    // The size must be the same for short and long names. The 1 added in the check is for the bar:
    // in the US locale that makes 9 + 1 + 9 = 19.
    for (const QDate date : {kThursday, QDate(2009, 5, 3), QDate(2009, 9, 30)})
      EXPECT_EQ(edit->DateToEditText(date).size(), size_t(longestDay + 1 + longestMonth)) << name;
  }
}

TEST(DateFormat, TextToDate) {
  struct Row {
    QLocale locale;
    const char* format;
    // A two-digit year up to the delta falls in the current century and a larger one in the
    // century before. With 80, year 75 gives 2075 and 81 gives 1981. A delta of -1 behaves like
    // 50.
    int8_t yearDelta;
    const char* text;
    QDate date;  // invalid: "Invalid date format!"
  };
  // Days 29 to 31 of February drop to the last valid day, but April 31 is refused. Spaces around
  // numbers and surplus digits after the year are tolerated. Parts the format lacks default to
  // January and 1900. Month names match regardless of case, in short or full form, yet "Jun" fails
  // in German, where the short name is "Juni". A weekday name must be present but is not checked
  // against the date.
  const Row rows[] = {
      {GermanLocale(), "DD/MM/YYYY", -1, "05.03.2009", kThursday},
      {GermanLocale(), "DD/MM/YYYY", -1, "29.02.2009", QDate(2009, 2, 28)},
      {GermanLocale(), "DD/MM/YYYY", -1, "31.02.2009", QDate(2009, 2, 28)},
      {GermanLocale(), "DD/MM/YYYY", -1, "29.02.2008", QDate(2008, 2, 29)},
      {GermanLocale(), "DD/MM/YYYY", -1, "31.04.2009", {}},
      {GermanLocale(), "DD/MM/YYYY", -1, "13.13.2009", {}},
      {GermanLocale(), "DD/MM/YYYY", -1, "00.03.2009", {}},
      {GermanLocale(), "DD/MM/YYYY", -1, "", {}},
      {GermanLocale(), "DD/MM/YYYY", -1, "ab.cd.efgh", {}},
      {GermanLocale(), "DD/MM/YYYY", -1, "05.03", {}},
      {GermanLocale(), "DD/MM/YYYY", -1, "  5. 3.  2009", kThursday},
      {GermanLocale(), "DD/MM/YYYY", -1, "5 .03.2009", kThursday},  // a half-typed day
      {GermanLocale(), "DD/MM/YYYY", -1, "05.03.20091", kThursday},
      {GermanLocale(), "DD/MM/YYYY", -1, "05.03.0000", QDate(2000, 3, 5)},
      {GermanLocale(), "DD/MM/YY", -1, "05.03.75", QDate(1975, 3, 5)},
      {GermanLocale(), "DD/MM/YY", -1, "05.03.25", QDate(2025, 3, 5)},
      {GermanLocale(), "DD/MM/YY", -1, "05.03.50", QDate(2050, 3, 5)},
      {GermanLocale(), "DD/MM/YY", -1, "05.03.51", QDate(1951, 3, 5)},
      {GermanLocale(), "DD/MM/YY", 80, "05.03.75", QDate(2075, 3, 5)},
      {GermanLocale(), "DD/MM/YY", 80, "05.03.81", QDate(1981, 3, 5)},
      {GermanLocale(), "DD/MM/YY", 0, "05.03.00", QDate(2000, 3, 5)},
      {GermanLocale(), "DD/MM/YY", 0, "05.03.01", QDate(1901, 3, 5)},
      {GermanLocale(), "D/M/Y", -1, "5.3.2009", kThursday},
      {GermanLocale(), "D/M", -1, "5.3", QDate(1900, 3, 5)},
      {GermanLocale(), "D. MMMM YYYY", -1, "5. M\xC4RZ 2009", kThursday},
      {GermanLocale(), "D. MMMM YYYY", -1, "5. m\xE4rz 2009", kThursday},
      {GermanLocale(), "D. MMM YYYY", -1, "5. sept. 2009", QDate(2009, 9, 5)},
      {GermanLocale(), "D. MMM YYYY", -1, "5. September 2009", QDate(2009, 9, 5)},
      {GermanLocale(), "D. MMM YYYY", -1, "5. Juni 2009", QDate(2009, 6, 5)},
      {GermanLocale(), "D. MMM YYYY", -1, "5. Jun 2009", {}},
      {UsLocale(), "MMM D, YYYY", -1, "mar 5, 2009", kThursday},
      {UsLocale(), "MMM D, YYYY", -1, "MARCH 5, 2009", kThursday},
      {UsLocale(), "MMM D, YYYY", -1, "Foo 5, 2009", {}},
      {UsLocale(), "DDDD, MMMM D, YYYY", -1, "Thursday, March 5, 2009", kThursday},
      {UsLocale(), "DDDD, MMMM D, YYYY", -1, "friday, March 5, 2009", kThursday},  // not used
      {UsLocale(), "DDDD, MMMM D, YYYY", -1, "on THU, March 5, 2009", kThursday},
      {UsLocale(), "DDDD, MMMM D, YYYY", -1, "March 5, 2009", {}},
      {UsLocale(), "'dMy' D", -1, "dMy 7", QDate(1900, 1, 7)},
      {UsLocale(), "D 'de' MMMM 'de' YYYY", -1, "5 de March de 2009", kThursday},
      {UsLocale(), "YYYD", -1, "5", QDate(1900, 1, 5)},  // a run that writes nothing reads nothing
  };
  for (const Row& r : rows) {
    EditLocaleScope scope(r.locale);
    const auto f = Custom(r.format, r.yearDelta);
    const std::optional<QDate> date = Read(*f, r.text);
    // An invalid date in the row means that reading must fail.
    if (r.date.isValid()) {
      EXPECT_EQ(date, r.date) << r.format << " '" << r.text << "'";
    } else {
      // The message is built only when this expectation fails, and then date holds a value, so
      // dereferencing it here is fine.
      EXPECT_FALSE(date) << r.format << " '" << r.text << "' read " << date->toString().toStdString();
    }
  }
}

TEST(DateFormat, TwoDigitYearsTakeTheClocksCentury) {
  // In 2100 the current century is 2100, so 25 gives 2125, while 75 lies above the limit of 50 and
  // falls back to 2075.
  EditLocaleScope scope(GermanLocale(), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
  const auto f = Custom("DD/MM/YY");
  EXPECT_EQ(f->TextToDate("05.03.25"), QDate(2125, 3, 5));
  EXPECT_EQ(f->TextToDate("05.03.75"), QDate(2075, 3, 5));
  // The clock is moved after the format was created, so the century has to be looked up at each
  // conversion and not kept in the format.
  OWDEditClock::Set(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
  EXPECT_EQ(f->TextToDate("05.03.25"), QDate(2025, 3, 5));
  EXPECT_EQ(OWDEditClock::CurrentCentury(), 2000);
  EXPECT_EQ(OWDEditClock::Today(), QDate(2099, 12, 31));
  EXPECT_EQ(OWDEditClock::CurrentTime(), QTime(23, 59, 59));
}

// Whatever the date and format, the text and the edit form read back as the date.
TEST(DateFormat, TextsReadBack) {
  for (const QLocale& locale : {UsLocale(), GermanLocale(), QLocale(QLocale::Spanish, QLocale::Spain),
                                QLocale(QLocale::French, QLocale::France)}) {
    EditLocaleScope scope(locale);
    std::vector<std::unique_ptr<TOWDDateFormat>> formats;
    formats.push_back(std::make_unique<TOWDDateFormat>());
    formats.push_back(std::make_unique<TOWDDateFormat>());
    formats.back()->SetFormat(dfLongSystem);
    for (const char* custom : {"DDDD DD MMMM YYYY", "DDD, D. MMM YY", "MM/DD/YYYY", "MMMMYYYYDD"})
      formats.push_back(Custom(custom));
    // The years 1951 to 2050 are exactly those that a two-digit year can name without doubt under
    // the default delta, so short formats survive the round trip too. A step of 97 days is not a
    // multiple of 7, so the weekday changes from one date to the next.
    for (const auto& f : formats)
      for (QDate date(1951, 1, 1); date.year() <= 2050; date = date.addDays(97)) {
        EXPECT_EQ(Read(*f, f->DateToText(date)), date) << f->GetFormat() << " " << f->DateToText(date);
        EXPECT_EQ(Read(*f, f->DateToEditText(date)), date) << f->GetFormat() << " " << f->DateToEditText(date);
      }
  }
}

TEST(DateFormat, Segments) {
  struct Row {
    QLocale locale;
    TOWDDateFormats format;
    const char* custom;
    // Start is 1-based and end is one past the last character. The kind combines the part and the
    // run length: days count from 0, months from 10 and years from 20, so DD is 2, MM is 12 and
    // YYYY is 24.
    std::vector<TOWDDateSegment> segments;
  };
  // Positions come from the widest possible text, not from a particular date. In the US long
  // format the weekday takes 1 to 9, the comma and space take 10 and 11, and the month starts at
  // 12. Quoted letters and YYY form no segment, and a lone Y takes four characters.
  const Row rows[] = {
      {GermanLocale(), dfCustom, "DD/MM/YYYY", {{1, 3, 2}, {4, 6, 12}, {7, 11, 24}}},
      {GermanLocale(), dfShortSystem, "", {{1, 3, 2}, {4, 6, 12}, {7, 9, 22}}},
      {UsLocale(), dfLongSystem, "", {{1, 10, 4}, {12, 21, 14}, {22, 24, 1}, {26, 30, 24}}},
      {UsLocale(), dfCustom, "D M YY DDD MMM Y YYY", {{1, 3, 1}, {4, 6, 11}, {7, 9, 22}, {10, 13, 3}, {14, 17, 13}, {18, 22, 21}}},
      {UsLocale(), dfCustom, "'D' MMYYYY", {{3, 5, 12}, {5, 9, 24}}},
      {UsLocale(), dfCustom, "nothing", {}},
  };
  for (const Row& r : rows) {
    EditLocaleScope scope(r.locale);
    TOWDDateFormat f;
    f.SetFormat(r.format);
    f.SetFormatStr(r.custom);
    const std::vector<TOWDDateSegment> segments = f.Segments();
    // Must stop the test on a mismatch, because the loop below indexes both vectors.
    ASSERT_EQ(segments.size(), r.segments.size()) << r.custom;
    for (size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i].start, r.segments[i].start) << r.custom << " " << i;
      EXPECT_EQ(segments[i].end, r.segments[i].end) << r.custom << " " << i;
      EXPECT_EQ(segments[i].kind, r.segments[i].kind) << r.custom << " " << i;
    }
    // The edit form holds every segment.
    if (!segments.empty()) {
      // The 1 is added because end is one past the last character: ten characters allow an end of
      // 11.
      EXPECT_GE(int(f.DateToEditText(kThursday).size()) + 1, segments.back().end) << r.custom;
    }
  }

  EditLocaleScope scope(GermanLocale());
  const auto f = Custom("DD/MM/YYYY");
  const std::string text = f->DateToEditText(kThursday);
  ASSERT_EQ(text, "05.03.2009");
  // The position right after a segment still belongs to it, as with a caret behind its last digit.
  // In "05.03.2009", position 3 gives segment 1 and position 11 gives segment 3, while 0 and 12
  // lie outside.
  const int at[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 0};  // positions 0..12
  for (int p = 0; p <= 12; ++p) EXPECT_EQ(f->SegmentAt(p, text), at[p]) << p;
  // "05.0" has four characters, so position 5 is the last one that can be looked up, although
  // segment 2 of the format reaches to 6.
  EXPECT_EQ(f->SegmentAt(6, "05.0"), 0);  // beyond the text
  EXPECT_EQ(f->SegmentAt(5, "05.0"), 2);
  struct Query {
    int segment, start, length, kind, previous, next;
  };
  // Segments count from 1. Numbers outside the range give start, length and kind 0, while the
  // neighbour lookups clamp: the first segment is its own predecessor, the last its own successor,
  // 0 leads to the first and 4 to the last.
  const Query queries[] = {
      {0, 0, 0, 0, 1, 1},  {1, 1, 2, 2, 1, 4},  {2, 4, 2, 12, 1, 7},
      {3, 7, 4, 24, 4, 7}, {4, 0, 0, 0, 7, 7},
  };
  for (const Query& q : queries) {
    EXPECT_EQ(f->SegmentStart(q.segment), q.start) << q.segment;
    EXPECT_EQ(f->SegmentLength(q.segment), q.length) << q.segment;
    EXPECT_EQ(f->SegmentKind(q.segment), q.kind) << q.segment;
    EXPECT_EQ(f->PrevSegmentStart(q.segment), q.previous) << q.segment;
    EXPECT_EQ(f->NextSegmentStart(q.segment), q.next) << q.segment;
  }

  // Thirty runs are more than a format keeps; the list of segments ends at 24.
  std::string many;
  for (int i = 0; i < 30; ++i) many += "D ";
  EXPECT_EQ(Custom(many)->Segments().size(), 24u);
  // Without any segment, the next start falls back to position 1.
  EXPECT_EQ(Custom("nothing")->NextSegmentStart(1), 1);
}

TEST(DateFormat, NotificationsAndAssign) {
  EditLocaleScope scope(GermanLocale());
  TOWDDateFormat f;
  EXPECT_EQ(f.Format(), dfShortSystem);
  EXPECT_EQ(f.YearDelta(), -1);
  EXPECT_EQ(f.FormatStr(), "");
  std::vector<std::string> events;
  // Records the string at the moment of the call, which shows whether the handler runs before or
  // after the new value is stored.
  f.OnChanging = [&](Persistent* sender) {
    EXPECT_EQ(sender, &f);
    events.push_back("changing " + f.FormatStr());
  };
  f.OnChange = [&](Persistent* sender) {
    EXPECT_EQ(sender, &f);
    events.push_back("changed " + f.FormatStr());
  };
  f.SetFormatStr("DD/MM");  // not the format in use
  f.SetFormatStr("DD/MM");
  f.SetFormat(dfCustom);
  f.SetFormat(dfCustom);
  // GetFormat returns the format with the locale's separator filled in, while FormatStr keeps the
  // slash as it was given.
  EXPECT_EQ(f.GetFormat(), "DD.MM");
  f.SetFormatStr("MM/YY");
  f.SetYearDelta(10);
  // Six setter calls lead to just two pairs of events. In each pair the first handler still sees
  // the old string and the second sees the new one.
  EXPECT_EQ(events, (std::vector<std::string>{"changing ", "changed DD/MM", "changing DD/MM", "changed MM/YY"}));

  events.clear();
  TOWDDateFormat copy;
  copy.Assign(&f);
  EXPECT_EQ(copy.Format(), dfCustom);
  EXPECT_EQ(copy.FormatStr(), "MM/YY");
  EXPECT_EQ(copy.YearDelta(), 10);
  // Settings of an unrelated type, used to show that Assign refuses a source it cannot copy from
  // by throwing.
  const TOWDCurrencySettings other;
  EXPECT_THROW(copy.Assign(&other), EOWDError);
  // The events were cleared before the first Assign, so this shows that neither Assign reached the
  // handlers set on the source.
  EXPECT_TRUE(events.empty());
}

}  // namespace
