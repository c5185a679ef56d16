/*
 * Drives the masked edit control through real Qt key, wheel, input method and focus events, and
 * compares its text, caret, selection and typed readings with literal expectations. Tests build a
 * fixture, choose the mask type and its settings, put in a starting text and selection, send
 * input, then read the engine's text back. Many run as tables of rows with a fresh fixture per
 * row, so that undo history, focus and handlers do not leak from one row to the next. Work that
 * the control postpones, such as giving the focus back or checking a range, runs only when events
 * are processed, which the focus-leaving helper does. Caret and selection readings are 1-based,
 * while the EM_SETSEL style calls take 0-based offsets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

#include "EditLocaleScope.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDText.h"
#include "widgets/editors/OWDCustomMaskEdit.h"

using namespace interactive_test;

namespace {

// The library on a test clock, the locale and the editors' clock set before the controls
// are made, and a mask edit beside a plain edit in an active window.
struct MaskFixture : ClockScope {
  // Declared ahead of the window, so the locale is in place before a control exists and is undone
  // after the window and its children are gone. The clock scope is a base class and therefore
  // comes up earlier still.
  EditLocaleScope locale;
  QWidget window;
  // Both edits are children of the window, which deletes them; the fixture holds plain pointers
  // and must not delete them itself.
  TOWDCustomMaskEdit* edit = nullptr;
  TOWDCustomEdit* other = nullptr;

  // Qt gives a widget the keyboard focus only while its window is active, so the wait comes before
  // setFocus. Without it the focus would merely be remembered, and tests that rely on focus-in and
  // focus-out would run without those events.
  explicit MaskFixture(const QLocale& l = UsLocale()) : locale(l) {
    edit = new TOWDCustomMaskEdit(&window);
    other = new TOWDCustomEdit(&window);
    window.resize(320, 120);
    edit->SetCtlXP(false);
    edit->SetBounds(10, 10, 200, 21);
    other->SetCtlXP(false);
    other->SetBounds(10, 50, 150, 21);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus(Qt::OtherFocusReason);
  }
  // Returns the engine's bytes rather than a QString, so expectations can hold single-byte
  // characters such as "\x80" and count positions in bytes.
  const std::string& Text() const { return edit->Engine().Text(); }
  void Type(const char* keys) { QTest::keyClicks(edit, keys); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(edit, key, mods); }
  // An end of -1 means up to the end of the text, as with EM_SETSEL, so the helper works whatever
  // length the formatting has produced.
  void SelectAll() { edit->EmSetSel(0, -1); }
  // One byte through the character path, for what QTest cannot type.
  void Commit(char c) {
    QInputMethodEvent e;
    e.setCommitString(OWDToQString(std::string(1, c)));
    QApplication::sendEvent(edit, &e);
  }
  // The focus to the plain edit, with what was posted run.
  void Leave() {
    // The focus change alone is not enough: a refused leave takes the focus back, and an inactive
    // window checks its range, from the event loop. The events are processed here so that callers
    // can assert on the final state.
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  // The delta is in Qt's angle units, where 120 is one notch of a usual wheel. The pixel delta is
  // left null, so the angle is the only distance the control can use.
  void Wheel(int delta) {
    const QPointF p(20, 10);
    QWheelEvent e(p, edit->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &e);
  }
};

// In the two patterns \xA4 marks where the symbol goes and "1,1" where the number goes. The comma
// there is not the separator shown: with '.' for thousands and ',' for decimals, "1,1 \xA4" still
// writes 1234.5 as "1.234,50" and the symbol.
void UserCurrency(TOWDCustomMaskEdit& e, const char* negative, const char* positive, const std::string& symbol,
                  char thousands, char decimal) {
  TOWDCurrencySettings& c = e.CurrencySettings();
  c.SetSystemDefaults(cmUser);
  c.SetNegativeFormatStr(negative);
  c.SetPositiveFormatStr(positive);
  c.SetSymbol(symbol);
  c.SetThousandsSeparator(thousands);
  c.SetDecimalSeparator(decimal);
  c.SetDecimals(2);
  c.SetGroupSize(3);
}

// ---- integers and words ----

struct TypedRow {
  const char* name;
  MaskType type;
  int radix;
  std::string start;  // selected before typing
  const char* typed;
  std::string want;
  int64_t reading;
};

// Characters outside the radix are dropped one by one while the rest of the typing goes on: in
// radix 2, "10231" loses the 2 and the 3 and leaves "101", which reads 5. In radix 36 both cases
// of a letter have the same value, so "Zz" is 35 * 36 + 35 = 1295, and the text keeps the case as
// typed.
TEST(MaskEditIntegers, TypedKeysAgainstTheTextAndTheReading) {
  const std::vector<TypedRow> rows = {
      {"radix 2 takes 0 and 1 only", MaskType::Integer, 2, "0", "10231", "101", 5},
      {"radix 10 drops letters", MaskType::Integer, 10, "0", "12a3", "123", 123},
      {"radix 16 takes either case", MaskType::Integer, 16, "0", "1fzG", "1f", 31},
      {"radix 36", MaskType::Integer, 36, "0", "Zz", "Zz", 35 * 36 + 35},
      {"minus over the selection", MaskType::Integer, 10, "12", "-", "-", 0},
      {"minus over the selection, then digits", MaskType::Integer, 10, "12", "-45", "-45", -45},
      {"word refuses the minus", MaskType::Word, 10, "0", "-12", "12", 12},
      {"word in radix 16", MaskType::Word, 16, "0", "fF", "fF", 255},
  };
  for (const TypedRow& row : rows) {
    SCOPED_TRACE(row.name);
    MaskFixture f;
    f.edit->SetMaskType(row.type);
    f.edit->SetRadix(row.radix);
    f.edit->SetEditText(row.start);
    f.SelectAll();
    f.Type(row.typed);
    EXPECT_EQ(f.Text(), row.want);
    // The reader has to match the mask type, because AsInteger on a word edit and AsWord on an
    // integer edit both throw.
    EXPECT_EQ(row.type == MaskType::Integer ? f.edit->AsInteger() : int64_t(f.edit->AsWord()), row.reading);
  }
}

TEST(MaskEditIntegers, MinusTogglesTheSignAndAMalformedTextStillReads) {
  MaskFixture f;
  f.edit->SetMaskType(MaskType::Integer);
  f.edit->SetEditText(std::string("12"));
  // Offset 2 is the end of "12", which is caret position 3. The toggled minus goes in at the
  // front, so the caret moves to 4 to stay behind the same digit, and returns to 3 when the sign
  // goes.
  f.edit->EmSetSel(2, 2);
  f.Type("-");
  EXPECT_EQ(f.Text(), "-12");
  EXPECT_EQ(f.edit->CaretPos(), 4);
  f.Type("-");
  EXPECT_EQ(f.Text(), "12");
  EXPECT_EQ(f.edit->CaretPos(), 3);

  // Selected text, "-": "-" reads 0; "-" again takes it away.
  f.SelectAll();
  f.Type("-");
  EXPECT_EQ(f.Text(), "-");
  EXPECT_EQ(f.edit->AsInteger(), 0);
  f.Type("-");
  EXPECT_EQ(f.Text(), "");

  // "-" typed over a middle digit: the text reads up to it.
  f.edit->SetEditText(std::string("1234"));
  f.edit->EmSetSel(2, 3);
  f.Type("-");
  EXPECT_EQ(f.Text(), "12-4");
  // Reading stops at the first character that cannot continue the number, so "12-4" gives 12
  // rather than an error or 124.
  EXPECT_EQ(f.edit->AsInteger(), 12);

  // A digit in front of a "-" is refused; leaving with "-" alone empties the text.
  f.edit->SetEditText(std::string("-"));
  // The caret stands before the minus, where a digit would produce "5-". The lone minus is allowed
  // while typing but is not a finished number, so it does not survive the loss of focus.
  f.edit->EmSetSel(0, 0);
  f.Type("5");
  EXPECT_EQ(f.Text(), "-");
  f.Leave();
  EXPECT_EQ(f.Text(), "");

  // Twenty digits saturate.
  f.edit->SetEditText(std::string("99999999999999999999"));
  // The largest 64-bit value has nineteen digits, so this text cannot fit. The reading stops at
  // the limit instead of wrapping to an unrelated or negative number.
  EXPECT_EQ(f.edit->AsInteger(), INT64_MAX);
}

// Writing uses upper case digits, reading takes both cases. The fraction is cut off, not rounded:
// 31.9 gives "1F", where rounding to 32 would give "20".
TEST(MaskEditIntegers, RadixTextsBothWays) {
  MaskFixture f;
  f.edit->SetMaskType(MaskType::Integer);
  f.edit->SetRadix(16);
  const std::vector<std::pair<double, std::string>> written = {{31, "1F"}, {-31, "-1F"}, {0, "0"}, {31.9, "1F"}};
  for (const auto& [value, text] : written) {
    f.edit->SetAsFloat(value);
    EXPECT_EQ(f.Text(), text) << value;
  }
  for (const char* text : {"1F", "1f"}) {
    f.edit->SetEditText(std::string(text));
    EXPECT_EQ(f.edit->AsInteger(), 31) << text;
  }
  f.edit->SetMaskType(MaskType::Word);
  // A word has no sign, so the magnitude is what gets written: -31 becomes "1F", not "-1F" and not
  // a wrapped large number.
  f.edit->SetAsFloat(-31);
  EXPECT_EQ(f.Text(), "1F");
}

// A paste is taken or refused as a whole, unlike typing, where only the bad key is lost: "3x"
// behind "12" leaves "12", while the same keys would give "123". A pasted minus does not toggle
// the sign either. It is refused when the remaining text already has one, yet goes in mid-text
// when there is none, giving "1-72".
TEST(MaskEditIntegers, PastesAreFilteredLikeKeys) {
  MaskFixture f;
  f.edit->SetMaskType(MaskType::Integer);
  QClipboard* cb = QGuiApplication::clipboard();
  struct Row {
    std::string text;
    int selA, selB;
    const char* clip;
    std::string want;
  };
  const std::vector<Row> rows = {
      {"12", 2, 2, "34", "1234"},
      {"12", 2, 2, "3x", "12"},
      {"12", 0, 2, "-7", "-7"},
      {"-12", 3, 3, "-7", "-12"},
      {"12", 1, 1, "-7", "1-72"},
      {"-12", 1, 1, "-7", "-12"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clip);
    f.edit->SetEditText(row.text);
    f.edit->EmSetSel(row.selA, row.selB);
    cb->setText(row.clip);
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Text(), row.want);
  }
}

// ---- floats ----

struct FloatRow {
  // One typed sequence per row: the selection is given as 0-based offsets with -1 for the end, and
  // the caret expected afterwards is 1-based.
  const char* name;
  bool german;
  MaskType type;
  int digits;
  std::string start;
  int selA, selB;
  const char* typed;
  std::string want;
  int caret;
  double reading;
};

// The caret is kept by its place among the digits, not by its offset. In "1,234.0" a 9 typed at
// offset 3 follows the digits 1 and 2; the text becomes "12,934.0" and the caret stands behind the
// 9, at position 5 though a comma has moved. A decimal separator typed before the existing one
// leaves the number alone here and just takes the caret behind it.
TEST(MaskEditFloats, TypedTextsWithTheCaretKeptAmongTheDigits) {
  const std::vector<FloatRow> rows = {
      {"float in de_DE", true, MaskType::Float, 1, "0", 0, -1, "1,5", "1,5", 4, 1.5},
      {"float in de_DE refuses the point", true, MaskType::Float, 1, "0", 0, -1, "1.5", "15", 3, 15},
      {"a second comma goes behind the first", true, MaskType::Float, 1, "12,5", 1, 1, ",", "12,5", 4, 12.5},
      {"float in en_US", false, MaskType::Float, 1, "0", 0, -1, "-2.25", "-2.25", 6, -2.25},
      {"number in en_US", false, MaskType::Number, 1, "0.0", 0, -1, "1234567", "1,234,567.0", 10, 1234567},
      {"number in de_DE", true, MaskType::Number, 2, "0,00", 0, -1, "1234,5", "1.234,50", 8, 1234.5},
      {"number: a digit in the middle", false, MaskType::Number, 1, "1,234.0", 3, 3, "9", "12,934.0", 5, 12934},
      {"number: the separator typed again", false, MaskType::Number, 1, "1,234.0", 1, 1, ".", "1,234.0", 7, 1234},
      {"fixed in de_DE rounds", true, MaskType::Fixed, 2, "0,00", 0, -1, "7,125", "7,13", 5, 7.13},
      {"fixed keeps a typed minus", false, MaskType::Fixed, 1, "0.0", 0, -1, "-", "-", 2, 0},
  };
  for (const FloatRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The locale must be passed to the constructor, since the separators the edit works with are
    // taken when it is made.
    MaskFixture f(row.german ? GermanLocale() : UsLocale());
    f.edit->SetMaskType(row.type);
    f.edit->SetDigits(row.digits);
    f.edit->SetEditText(row.start);
    f.edit->EmSetSel(row.selA, row.selB);
    // The change event sees the text as reformatted.
    std::string changed = row.start;
    f.edit->OnChange = [&](Persistent*) { changed = f.Text(); };
    f.Type(row.typed);
    EXPECT_EQ(f.Text(), row.want);
    EXPECT_EQ(changed, row.want);
    EXPECT_EQ(f.edit->CaretPos(), row.caret);
    EXPECT_DOUBLE_EQ(f.edit->AsFloat(), row.reading);
  }
}

// A key and the reformatting it causes form a single undo step. From "1,234.0" one undo gives
// "123.0", with the grouping comma gone as well, and four keys need four steps to return to "0.0".
TEST(MaskEditFloats, UndoStepsBackThroughReformattedTexts) {
  MaskFixture f;
  f.edit->SetMaskType(MaskType::Number);
  f.SelectAll();
  f.Type("1234");
  ASSERT_EQ(f.Text(), "1,234.0");
  std::vector<std::string> texts;
  while (f.edit->Engine().CanUndo()) {
    f.edit->Undo();
    texts.push_back(f.Text());
    // The caret is 1-based, so one past the length is the last valid place. Undo shortens the
    // text, and a caret left from the longer one would break this bound.
    EXPECT_LE(f.edit->CaretPos(), int(f.Text().size()) + 1);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"123.0", "12.0", "1.0", "0.0"}));

  f.edit->SetMaskType(MaskType::Currency);
  // The literals are split behind \xA4 because a hex escape takes in as many hex digits as follow;
  // the "1" would otherwise become part of the character.
  UserCurrency(*f.edit, "(\xA4" "1,1)", "\xA4" "1,1", "$", ',', '.');
  f.SelectAll();
  // The trailing minus adds both parentheses at once, and still counts as one undo step: five keys
  // give the five texts listed below.
  f.Type("1234-");
  ASSERT_EQ(f.Text(), "($1,234.00)");
  texts.clear();
  while (f.edit->Engine().CanUndo()) {
    f.edit->Undo();
    texts.push_back(f.Text());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"$1,234.00", "$123.00", "$12.00", "$1.00", "$0.00"}));
}

// A selection dragged inside a reformatting edit moves exactly the dragged characters, and two
// undo steps give back the text from before the drag.
TEST(MaskEditFloats, DraggedSelectionMovesItsOwnCharacters) {
  struct Row {
    const char* name;
    MaskType type;
    int selFrom, selTo;  // 0-based, as EM_SETSEL
    int drop;            // 1-based drop position in the text before the drag
    const char* want;
  };
  const Row rows[] = {
      {"number: to the front", MaskType::Number, 6, 8, 1, "5,612,347.0"},
      {"number: before the separator", MaskType::Number, 6, 8, 10, "1,234,756.0"},
      {"currency: to the front", MaskType::Currency, 7, 9, 2, "$5,612,347.00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MaskFixture f;
    f.edit->SetMaskType(row.type);
    if (row.type == MaskType::Currency) UserCurrency(*f.edit, "(\xA4" "1,1)", "\xA4" "1,1", "$", ',', '.');
    f.SelectAll();
    f.Type("1234567");
    const std::string before = f.Text();
    f.edit->EmSetSel(row.selFrom, row.selTo);
    // Taking "56" out regroups the digits on both sides of it.
    ASSERT_EQ(f.edit->Engine().SelText(), "56");
    EditEngine& engine = f.edit->Engine();
    // One past the start lies within the two selected characters, so the press picks the selection
    // up. It has to report that before the drop below has something to move.
    ASSERT_TRUE(engine.MousePress(engine.SelStart() + 1));
    engine.DropSelection(row.drop);
    EXPECT_EQ(f.Text(), row.want);
    EXPECT_LE(f.edit->CaretPos(), int(f.Text().size()) + 1);
    // Taking the characters out and putting them in are separate undo steps, hence two calls.
    f.edit->Undo();
    f.edit->Undo();
    EXPECT_EQ(f.Text(), before);
  }
}

// Follows one edit through several types. Changing from number to float starts again at "0"
// instead of carrying the amount over, and the digit count does not pad a float: 2.5 shows as
// "2,5" although two digits are set.
TEST(MaskEditFloats, WrittenByTypeAndTheDateTimeValue) {
  MaskFixture f(GermanLocale());
  f.edit->SetMaskType(MaskType::Fixed);
  EXPECT_EQ(f.Text(), "0,0");
  f.edit->SetDigits(2);
  f.edit->SetAsFloat(3.14159);
  EXPECT_EQ(f.Text(), "3,14");
  f.edit->SetMaskType(MaskType::Number);
  f.edit->SetAsFloat(-1234567.891);
  EXPECT_EQ(f.Text(), "-1.234.567,89");
  // The reading comes from the text, which holds two decimals, so the third decimal of the value
  // written is lost for good.
  EXPECT_DOUBLE_EQ(f.edit->GetDateTime(), -1234567.89);
  f.edit->SetMaskType(MaskType::Float);
  EXPECT_EQ(f.Text(), "0");
  f.edit->SetDateTime(2.5);
  EXPECT_EQ(f.Text(), "2,5");
  EXPECT_DOUBLE_EQ(f.edit->GetDateTime(), 2.5);
  f.edit->SetMaskType(MaskType::Integer);
  // An integer edit takes no part in the date-time value: writing 7 leaves "0", and reading gives
  // 0.
  f.edit->SetDateTime(7);
  EXPECT_EQ(f.Text(), "0");
  EXPECT_EQ(f.edit->GetDateTime(), 0);
}

// ---- currency ----

TEST(MaskEditCurrency, SignSeparatorAndParentheses) {
  MaskFixture f;
  f.edit->SetMaskType(MaskType::Currency);
  UserCurrency(*f.edit, "(\xA4" "1,1)", "\xA4" "1,1", "$", ',', '.');
  EXPECT_EQ(f.Text(), "$0.00");

  // A negative amount in parentheses stays negative.
  f.edit->SetAsFloat(-5);
  EXPECT_EQ(f.Text(), "($5.00)");
  EXPECT_DOUBLE_EQ(f.edit->AsCurrency(), -5);
  EXPECT_DOUBLE_EQ(f.edit->AsFloat(), -5);

  // Typing over the whole amount drops its sign too; the parentheses of "($5.00)" do not carry
  // over to the new number.
  f.SelectAll();
  f.Type("1234");
  EXPECT_EQ(f.Text(), "$1,234.00");
  EXPECT_EQ(f.edit->CaretPos(), 7);
  // "-" toggles the sign, and back.
  f.Type("-");
  EXPECT_EQ(f.Text(), "($1,234.00)");
  f.Type("-");
  EXPECT_EQ(f.Text(), "$1,234.00");
  // The separator typed where the text has one: the old one goes.
  f.edit->EmSetSel(4, 4);
  f.Type(".");
  EXPECT_EQ(f.Text(), "$12.34");
  EXPECT_EQ(f.edit->CaretPos(), 5);
  // A typed minus on zero is kept.
  f.SelectAll();
  f.Type("-");
  EXPECT_EQ(f.Text(), "($0.00)");
  EXPECT_EQ(f.edit->GetDateTime(), 0);
  // Before the number the caret goes behind the symbol.
  f.SelectAll();
  f.Type("7");
  EXPECT_EQ(f.Text(), "$7.00");
  // The selection covers just the symbol, which belongs to the pattern and is put back by
  // reformatting. The 8 therefore lands before the 7, and a caret of at least 2 means it is not in
  // front of the symbol.
  f.edit->EmSetSel(0, 1);
  f.Type("8");
  EXPECT_EQ(f.Text(), "$87.00");
  EXPECT_GE(f.edit->CaretPos(), 2);
}

TEST(MaskEditCurrency, GermanPatternAndTheLocalesOwn) {
  MaskFixture f(GermanLocale());
  f.edit->SetMaskType(MaskType::Currency);
  // The locale's settings: the separators QLocale reports.
  const QLocale de;
  // The cast to uchar keeps a separator above 127 from turning negative where char is signed,
  // which would make a different QChar.
  EXPECT_EQ(QString(QChar(uchar(f.edit->CurrencySettings().DecimalSeparator()))), de.decimalPoint());
  UserCurrency(*f.edit, "-1,1 \xA4", "1,1 \xA4", "\x80", '.', ',');
  f.edit->SetAsFloat(-1234.5);
  EXPECT_EQ(f.Text(), "-1.234,50 \x80");
  EXPECT_DOUBLE_EQ(f.edit->AsCurrency(), -1234.5);
  // The sign toggles wherever the caret is, so a minus typed in front of an existing one removes
  // it instead of adding a second.
  f.edit->EmSetSel(0, 0);
  f.Type("-");
  EXPECT_EQ(f.Text(), "1.234,50 \x80");
}

// ---- dates ----

struct DateFixture : MaskFixture {
  DateFixture() : MaskFixture(GermanLocale()) {
    edit->DateFormat().SetFormat(dfCustom);
    edit->DateFormat().SetFormatStr("DD/MM/YYYY");
    edit->SetMaskType(MaskType::Date);
  }
  // Placing the caret selects the segment it falls in, so the order matters: the text has to be
  // there first. With "05.03.2009" the day is at 1, the month at 4 and the year at 7.
  void Show(const char* text, int caret) {
    edit->SetEditText(std::string(text));
    edit->SetCaretPos(caret);
  }
};

// A first digit waits for a second only if a pair could still be valid. A 7 cannot begin a day, so
// it becomes "07" and the month is selected at once. After a 3, a 5 would make 35, so the 5 starts
// over as "05". The pair is checked against the range of its own segment and not the whole date,
// which is why 31 stays in April.
TEST(MaskEditDates, SegmentTyping) {
  struct Row {
    const char* name;
    const char* start;
    int caret;
    const char* typed;
    const char* want;
    int selStart, selLength;
  };
  const std::vector<Row> rows = {
      {"3 then 1 in the day", "05.03.2009", 1, "31", "31.03.2009", 4, 2},
      {"one digit that cannot start a pair", "05.03.2009", 1, "7", "07.03.2009", 4, 2},
      {"3 then 5: the 5 starts anew", "05.03.2009", 1, "35", "05.03.2009", 4, 2},
      {"a pair that does not fit starts anew", "05.03.2009", 1, "34", "04.03.2009", 4, 2},
      {"month 1 then 2", "05.03.2009", 4, "12", "05.12.2009", 7, 4},
      {"month 1 then 3 starts anew", "05.03.2009", 4, "13", "05.03.2009", 7, 4},
      {"the year to its width", "05.03.2009", 7, "2017", "05.03.2017", 7, 4},
      {"the separator moves on", "05.03.2009", 1, ".", "05.03.2009", 4, 2},
      {"letters are refused", "05.03.2009", 1, "x", "05.03.2009", 1, 2},
      {"31 into April is left as typed", "05.04.2009", 1, "31", "31.04.2009", 4, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DateFixture f;
    f.Show(row.start, row.caret);
    f.Type(row.typed);
    EXPECT_EQ(f.Text(), row.want);
    EXPECT_EQ(f.edit->SelStart(), row.selStart);
    EXPECT_EQ(f.edit->SelLength(), row.selLength);
  }
}

// A pasted date replaces the selected one and is read again; cut takes the text away.
TEST(MaskEditDates, PasteAndCutTakeWholeDates) {
  DateFixture f;
  f.Show("13.12.2026", 1);
  QClipboard* cb = QGuiApplication::clipboard();
  cb->setText("12.05.2010");
  f.Key(Qt::Key_A, Qt::ControlModifier);
  f.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Text(), "12.05.2010");
  EXPECT_EQ(f.edit->AsDate(), QDate(2010, 5, 12));
  // Pasted in another spelling, it is rewritten in the edit form.
  cb->setText("1.2.2011");
  f.Key(Qt::Key_A, Qt::ControlModifier);
  f.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Text(), "01.02.2011");
  // Emptied first, so the text found on the clipboard afterwards can only have come from the cut.
  cb->clear();
  f.Key(Qt::Key_A, Qt::ControlModifier);
  f.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(cb->text(), "01.02.2011");
  EXPECT_EQ(f.Text(), "");
}

// While the caret stands in the year, a change leaves the date unread: a two-digit year stays
// as entered, pasted or typed, until the edit is left or a change is made outside the year.
TEST(MaskEditDates, AYearBeingEnteredIsCompletedOnlyOutsideIt) {
  struct Row {
    const char* name;
    std::function<void(DateFixture&)> enter;  // with the year selected
    const char* entered;
    std::function<void(DateFixture&)> then;
    const char* want;
  };
  const auto paste = [](DateFixture& f, const char* text) {
    QGuiApplication::clipboard()->setText(text);
    f.Key(Qt::Key_V, Qt::ControlModifier);
  };
  const auto pasteYear = [&](DateFixture& f) { paste(f, "20"); };
  const auto typeYear = [](DateFixture& f) { f.Type("20"); };
  const auto leave = [](DateFixture& f) { f.Leave(); };
  const auto typeDay = [](DateFixture& f) {
    f.edit->SetCaretPos(1);
    f.Type("14");
  };
  const auto pasteDay = [&](DateFixture& f) {
    f.edit->SetCaretPos(1);
    paste(f, "14");
  };
  const std::vector<Row> rows = {
      {"pasted, then leaving", pasteYear, "13.12.20", leave, "13.12.2020"},
      {"pasted, then typing the day", pasteYear, "13.12.20", typeDay, "14.12.2020"},
      {"pasted, then pasting the day", pasteYear, "13.12.20", pasteDay, "14.12.2020"},
      {"typed, then leaving", typeYear, "13.12.20  ", leave, "13.12.2020"},
      {"typed, then pasting the day", typeYear, "13.12.20  ", pasteDay, "14.12.2020"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DateFixture f;
    f.Show("13.12.2026", 7);
    ASSERT_EQ(f.edit->SelStart(), 7);
    ASSERT_EQ(f.edit->SelLength(), 4);
    row.enter(f);
    EXPECT_EQ(f.Text(), row.entered);
    EXPECT_EQ(f.edit->SelStart(), 7) << "the year stays selected";
    row.then(f);
    EXPECT_EQ(f.Text(), row.want);
    EXPECT_EQ(f.edit->AsDate().year(), 2020);
  }
}

// Segments step by different rules. The day carries into month and year, so 31.12.2009 goes to
// 01.01.2010. The month wraps within its year, and does not step where the day would not exist, as
// from 31 January. The year steps even then and lowers the day: 29.02.2008 goes to 28.02.2009.
TEST(MaskEditDates, StepsByKeysAndWheel) {
  struct Row {
    const char* name;
    const char* start;
    int caret;
    std::function<void(DateFixture&)> act;
    const char* want;
  };
  // The event is built by hand because its accepted flag is needed afterwards, which a QTest key
  // click does not give back. An ignored key would go on to the parent widget.
  const auto up = [](DateFixture& f) {
    // The key stays with the edit.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(f.edit, &press);
    EXPECT_TRUE(press.isAccepted());
  };
  const auto down = [](DateFixture& f) { f.Key(Qt::Key_Down); };
  const std::vector<Row> rows = {
      {"up on the day carries", "31.12.2009", 1, up, "01.01.2010"},
      {"down on the day", "01.03.2009", 1, down, "28.02.2009"},
      {"up on a month without that day", "31.01.2009", 4, up, "31.01.2009"},
      {"down on January wraps in the year", "15.01.2009", 4, down, "15.12.2009"},
      {"up on December wraps", "15.12.2009", 4, up, "15.01.2009"},
      {"year from 29 February", "29.02.2008", 7, up, "28.02.2009"},
      {"a wheel notch up", "05.03.2009", 7, [](DateFixture& f) { f.Wheel(120); }, "05.03.2010"},
      {"a wheel notch down", "05.03.2009", 1, [](DateFixture& f) { f.Wheel(-120); }, "04.03.2009"},
      {"two half notches are one", "05.03.2009", 4,
       [](DateFixture& f) {
         // Fine-grained wheels send parts of a notch, so the edit has to add them up: 60 and 60
         // make 120, one step. A single 60 changes nothing yet.
         f.Wheel(60);
         f.Wheel(60);
       },
       "05.04.2009"},
      {"half a notch does nothing", "05.03.2009", 4, [](DateFixture& f) { f.Wheel(60); }, "05.03.2009"},
      {"read-only does not step", "05.03.2009", 1,
       [](DateFixture& f) {
         f.edit->SetReadOnly(true);
         f.Key(Qt::Key_Up);
         f.Wheel(120);
       },
       "05.03.2009"},
      {"a text that is no date does not step", "31.04.2009", 1, up, "31.04.2009"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DateFixture f;
    f.Show(row.start, row.caret);
    // Taken before the step, since setting the new text must leave the same segment selected.
    // Repeated keys would otherwise act on different parts of the date.
    const int segmentStart = f.edit->SelStart();
    row.act(f);
    EXPECT_EQ(f.Text(), row.want);
    EXPECT_EQ(f.edit->SelStart(), segmentStart);
  }
}

// The caret goes from segment to segment and the selection follows it; the selection lengths show
// this, 2 for day and month and 4 for the year.
TEST(MaskEditDates, SegmentsByArrowsAndClicksAndTheReadings) {
  DateFixture f;
  f.Show("05.03.2009", 1);
  EXPECT_EQ(f.edit->SelStart(), 1);
  EXPECT_EQ(f.edit->SelLength(), 2);
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.edit->SelStart(), 4);
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.edit->SelStart(), 7);
  EXPECT_EQ(f.edit->SelLength(), 4);
  f.Key(Qt::Key_Left);
  EXPECT_EQ(f.edit->SelStart(), 4);
  // Shift does not extend, Backspace and Delete take nothing.
  f.Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(f.edit->SelLength(), 4);
  f.Key(Qt::Key_Backspace);
  f.Key(Qt::Key_Delete);
  EXPECT_EQ(f.Text(), "05.03.2009");
  // A click lands on the start of its segment.
  const int x = f.edit->EmPosFromChar(8).x() + f.edit->RingWidth() + 1;
  Press(f.edit, {x, 10});
  Release(f.edit, {x, 10});
  EXPECT_EQ(f.edit->CaretPos(), 7);
  EXPECT_EQ(f.edit->SelLength(), 4);

  EXPECT_EQ(f.edit->AsDate(), QDate(2009, 3, 5));
  // Day 0 of the date-time value is 30 December 1899, and whole numbers count days from there.
  EXPECT_DOUBLE_EQ(f.edit->GetDateTime(), double(QDate(1899, 12, 30).daysTo(QDate(2009, 3, 5))));
  f.edit->SetDateTime(double(QDate(1899, 12, 30).daysTo(QDate(2010, 7, 1))));
  EXPECT_EQ(f.Text(), "01.07.2010");
  f.edit->SetEditText(std::string("31.04.2009"));
  // A text with the right shape but an impossible day reads as a null date, without an exception.
  EXPECT_TRUE(f.edit->AsDate().isNull());
}

TEST(MaskEditDates, TheLocalesShortFormatInEnUs) {
  MaskFixture f(UsLocale());
  f.edit->SetMaskType(MaskType::Date);
  const QDate date(2009, 3, 5);
  f.edit->SetDateTime(double(QDate(1899, 12, 30).daysTo(date)));
  // Focused: the edit form, whose first segment is what the locale puts first.
  const QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // The Up key below has to land on the month for March to become April, so a locale that puts
  // something else first would make the rest of the test meaningless.
  ASSERT_TRUE(format.startsWith(u'M')) << format.toStdString();
  f.edit->SetCaretPos(1);
  f.Key(Qt::Key_Up);
  EXPECT_EQ(f.edit->AsDate(), QDate(2009, 4, 5)) << f.Text();
  // With the focus gone the edit changes from its edit form to the locale's short format, which is
  // why the check compares with QLocale and not with a fixed text.
  f.Leave();
  EXPECT_EQ(f.edit->Text(), QLocale().toString(QDate(2009, 4, 5), QLocale::ShortFormat));
}

// On leaving, an impossible date raises the error once and stays for the user to correct, while a
// readable one in another spelling is rewritten without an error: "5.3.09" becomes "05.03.2009".
TEST(MaskEditDates, LeavingAndTheTypeSetter) {
  DateFixture f;
  int errors = 0;
  f.edit->OnValidationError = [&](Persistent*) { ++errors; };
  f.Show("31.04.2009", 1);
  f.Leave();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(f.Text(), "31.04.2009");
  f.edit->setFocus();
  f.edit->SetEditText(std::string("5.3.09"));
  f.Leave();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(f.Text(), "05.03.2009");

  // Text that is no date becomes today's date; an empty one too.
  f.edit->SetMaskType(MaskType::Text);
  f.edit->SetEditText(std::string("no date"));
  f.edit->SetMaskType(MaskType::Date);
  EXPECT_EQ(f.Text(), "13.12.2026");
  f.edit->SetMaskType(MaskType::Text);
  f.edit->SetEditText(std::string("01.02.2003"));
  f.edit->SetMaskType(MaskType::Date);
  EXPECT_EQ(f.Text(), "01.02.2003");
}

TEST(MaskEditDates, MonthNamesTakeTheirNumberAndAFormatChangeRewrites) {
  DateFixture f;
  f.edit->DateFormat().SetFormatStr("DD MMM YYYY");
  f.edit->SetDateTime(double(QDate(1899, 12, 30).daysTo(QDate(2009, 3, 5))));
  ASSERT_EQ(f.edit->AsDate(), QDate(2009, 3, 5)) << f.Text();
  // Position 4 is the month, shown as a name but entered by number. The checks go through AsDate
  // because the name's spelling belongs to the locale.
  f.edit->SetCaretPos(4);
  f.Type("11");
  EXPECT_EQ(f.edit->AsDate(), QDate(2009, 11, 5)) << f.Text();
  // A new format takes effect on the text at once, with no need to leave the edit or set the date
  // again.
  f.edit->DateFormat().SetFormatStr("YYYY/MM/DD");
  EXPECT_EQ(f.Text(), "2009.11.05");
}

// ---- times ----

TEST(MaskEditTimes, FilterReadingAndLeaving) {
  for (bool german : {false, true}) {
    SCOPED_TRACE(german ? "de_DE" : "en_US");
    MaskFixture f(german ? GermanLocale() : UsLocale());
    int errors = 0;
    f.edit->OnValidationError = [&](Persistent*) { ++errors; };
    f.edit->SetMaskType(MaskType::Time);
    EXPECT_EQ(f.Text(), "10:20:30");
    f.SelectAll();
    f.Type("12:3a4 ");
    EXPECT_EQ(f.Text(), "12:34");
    EXPECT_EQ(f.edit->AsTime(), QTime(12, 34));
    // The value is a fraction of a day: 12 hours 34 minutes are 754 of 1440 minutes, about 0.5236.
    EXPECT_DOUBLE_EQ(f.edit->GetDateTime(), (12 * 60 + 34) / 1440.0);
    f.Leave();
    EXPECT_EQ(errors, 0);
    f.edit->SetEditText(std::string("25:00"));
    EXPECT_TRUE(f.edit->AsTime().isNull());
    // The focus is already on the plain edit, so this call changes nothing and raises no error.
    // The edit has to gain and lose the focus once more before the bad time is checked, which
    // makes the count exactly 1.
    f.Leave();
    f.edit->setFocus();
    f.Leave();
    EXPECT_EQ(errors, 1);
    // Three quarters of a day are 18 hours.
    f.edit->SetAsFloat(0.75);
    EXPECT_EQ(f.Text(), "18:00:00");
    // A text that is no time becomes the current time.
    f.edit->SetMaskType(MaskType::Text);
    f.edit->SetEditText(std::string("no time"));
    f.edit->SetMaskType(MaskType::Time);
    EXPECT_EQ(f.Text(), "10:20:30");
  }
}

// ---- masks ----

TEST(MaskEditMasks, EveryClassAgainstTypedCharacters) {
  struct Row {
    const char* mask;
    const char* accepted;
    const char* refused;
  };
  const std::vector<Row> rows = {
      {"a", "x\xE9", "X1 "},   {"A", "X\xC9", "x1 "},   {"b", "xX", "1 -"},  {"0", "09", "a +"},
      {"9", "19", "0a"},       {"c", "a9Z", " -"},      {"v", "+-", "1a"},   {"1", "01", "2a"},
      {"8", "0 9", "a-"},      {"#", "5+-", "a "},      {"*", "9+-", "0a"},  {"\\x", "x", "yX"},
      {"r", "q", "p"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    MaskFixture f;
    // Decides for the mask "r" alone. The handler is set in the other rows too, but they accept
    // characters it would refuse, which shows that those classes do not ask it.
    f.edit->OnCheckChar = [](Persistent*, bool& accept, int position, char c) {
      accept = position == 1 && c == 'q';
    };
    f.edit->SetMask(row.mask);
    // What the mask shows with nothing entered: the blank for a class, but "x" for the escaped
    // literal, which is why that row needs its own expectation below.
    const std::string empty = f.Text();
    for (const char* c = row.accepted; *c; ++c) {
      f.edit->SetEditText(empty);
      f.edit->EmSetSel(0, 0);
      f.Commit(*c);
      if (std::string(row.mask) == "\\x") {
        EXPECT_EQ(f.Text(), "x");
      } else {
        EXPECT_EQ(f.Text(), std::string(1, *c)) << "accepts " << *c;
      }
    }
    for (const char* c = row.refused; *c; ++c) {
      f.edit->SetEditText(empty);
      f.edit->EmSetSel(0, 0);
      f.Commit(*c);
      EXPECT_EQ(f.Text(), empty) << "refuses " << *c;
    }
    // The blank is accepted anywhere.
    f.edit->EmSetSel(0, 0);
    // Holds even for the literal row, where the shown "x" gives way to the blank.
    f.Type("_");
    EXPECT_EQ(f.Text(), "_");
  }
}

// The "!" makes just the position behind it required, here the first; the "\\-" is a literal.
// Editing overwrites positions and never changes the length of five, so blanks take the place of
// removed characters and the dash stays where it is.
TEST(MaskEditMasks, RequiredPositionsBlanksAndTheFocusReturn) {
  MaskFixture f;
  f.edit->SetMask("!00\\-00");
  EXPECT_EQ(f.Text(), "__-__");
  f.edit->EmSetSel(0, 0);
  f.Type("12");
  EXPECT_EQ(f.Text(), "12-__");
  EXPECT_EQ(f.edit->CaretPos(), 3);
  f.Type("3");  // the literal takes nothing else
  EXPECT_EQ(f.Text(), "12-__");
  f.edit->EmSetSel(3, 3);
  f.Type("34");
  EXPECT_EQ(f.Text(), "12-34");
  f.Type("5");  // beyond the mask
  EXPECT_EQ(f.Text(), "12-34");

  // Backspace and Delete put blanks back; the length stays.
  f.Key(Qt::Key_Backspace);
  EXPECT_EQ(f.Text(), "12-3_");
  EXPECT_EQ(f.edit->CaretPos(), 5);
  f.edit->EmSetSel(0, 0);
  f.Key(Qt::Key_Delete);
  EXPECT_EQ(f.Text(), "_2-3_");
  EXPECT_EQ(f.edit->CaretPos(), 1);
  // The range "2-3" includes the literal: both digits become blanks and the dash remains.
  f.edit->EmSetSel(1, 4);
  f.Key(Qt::Key_Backspace);
  EXPECT_EQ(f.Text(), "__-__");

  // A selection typed over: one character goes.
  f.edit->EmSetSel(0, 4);
  f.Type("9");
  EXPECT_EQ(f.Text(), "9_-__");

  // Paste overwrites as many positions as it holds, and must fit.
  QClipboard* cb = QGuiApplication::clipboard();
  // The third character would fall on the dash, so the whole paste is refused and the 9 stays.
  // "45-6" has a dash in the right place and fills four of the five positions.
  cb->setText("1234");
  f.edit->EmSetSel(0, 0);
  f.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Text(), "9_-__");
  cb->setText("45-6");
  f.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Text(), "45-6_");
  // Cut leaves blanks.
  f.edit->EmSetSel(0, 2);
  f.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(cb->text(), "45");
  EXPECT_EQ(f.Text(), "__-6_");

  // Leaving with a blank in the required position takes the focus back and selects it.
  f.edit->EmSetSel(4, 4);
  f.Leave();
  EXPECT_TRUE(f.edit->hasFocus());
  EXPECT_EQ(f.edit->SelStart(), 1);
  EXPECT_EQ(f.edit->SelLength(), 1);
  f.Type("7");
  EXPECT_EQ(f.Text(), "7_-6_");
  f.Leave();
  EXPECT_TRUE(f.other->hasFocus());
}

// Both edits have a reason to refuse losing the focus. Leaving the first posts its return, and
// that return makes the second one lose the focus in turn. If the second also asked for it back,
// the two would trade it for ever, so the first has to win and keep it.
TEST(MaskEditMasks, TwoUnfilledMasksDoNotBounceTheFocus) {
  MaskFixture f;
  auto* second = new TOWDCustomMaskEdit(&f.window);
  second->SetBounds(10, 80, 100, 21);
  second->show();
  f.edit->SetMask("!0");
  second->SetMask("!0");
  f.edit->setFocus();
  second->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.edit->hasFocus());
  // Further rounds of events are run because a bounce would be posted and show up later, not at
  // the first check.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.edit->hasFocus()) << i;
  }
}

// A mask overwrites as it types, but the insert state is shared by the editors of the application.
// If the mask edit switched it off to overwrite, the plain edit would turn "abc" into "xbc"
// instead of "xabc".
TEST(MaskEditMasks, TypingLeavesTheSharedInsertBitAlone) {
  MaskFixture f;
  ASSERT_EQ(OWDApplication()->KeyState() & kKeyStateInsert, kKeyStateInsert);
  f.edit->SetMask("0000");
  f.edit->EmSetSel(0, 0);
  f.Type("12");
  EXPECT_EQ(f.Text(), "12__");
  EXPECT_EQ(OWDApplication()->KeyState() & kKeyStateInsert, kKeyStateInsert);
  f.other->setFocus();
  f.other->SetEditText(std::string("abc"));
  f.other->EmSetSel(0, 0);
  QTest::keyClicks(f.other, "x");
  EXPECT_EQ(f.other->Engine().Text(), "xabc");
}

TEST(MaskEditMasks, FreeTextTakesEverything) {
  MaskFixture f;
  f.edit->SetMaskType(MaskType::Text);
  f.edit->SetSuffix(" kg");
  // The suffix is part of the text set here, and the caret goes in front of it, since typing
  // behind or inside it would have no effect.
  f.edit->SetEditText(std::string(" kg"));
  f.edit->EmSetSel(0, 0);
  f.Type("a-1.x");
  EXPECT_EQ(f.Text(), "a-1.x kg");
}

// ---- suffix ----

TEST(MaskEditSuffix, ShownForNumbersAndNeverEdited) {
  MaskFixture f;
  f.edit->SetMaskType(MaskType::Integer);
  f.edit->SetSuffix(" mm");
  EXPECT_EQ(f.Text(), "0 mm");
  f.edit->SetAsFloat(12);
  EXPECT_EQ(f.Text(), "12 mm");
  EXPECT_EQ(f.edit->AsInteger(), 12);
  // The caret inside the suffix: keys do nothing, and fire no key-press event.
  int presses = 0;
  f.edit->OnKeyPress = [&](Persistent*, char&) { ++presses; };
  // Offset 4 is between the two letters of "12 mm". The key is refused before the key-press event,
  // so a handler does not see keys that cannot have an effect.
  f.edit->EmSetSel(4, 4);
  f.Type("3");
  EXPECT_EQ(f.Text(), "12 mm");
  EXPECT_EQ(presses, 0);
  // Backspace and Delete never take a suffix character.
  f.edit->EmSetSel(5, 5);
  f.Key(Qt::Key_Backspace);
  // Offset 2 is the border between value and suffix. Delete would take the blank and is refused,
  // while Backspace from the same place takes the 2.
  f.edit->EmSetSel(2, 2);
  f.Key(Qt::Key_Delete);
  EXPECT_EQ(f.Text(), "12 mm");
  f.Key(Qt::Key_Backspace);
  EXPECT_EQ(f.Text(), "1 mm");
  // A selection reaching into the suffix is cut back to the value.
  f.SelectAll();
  f.Type("7");
  EXPECT_EQ(f.Text(), "7 mm");
  f.SelectAll();
  f.Key(Qt::Key_Delete);
  EXPECT_EQ(f.Text(), " mm");
  f.SelectAll();
  // With the value empty, the selection cut back from the suffix holds nothing, so there is
  // nothing to cut.
  f.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(f.Text(), " mm");
  // A new suffix replaces the old one; currency stores it without showing it.
  f.edit->SetAsFloat(4);
  f.edit->SetSuffix(" cm");
  EXPECT_EQ(f.Text(), "4 cm");
  f.edit->SetMaskType(MaskType::Currency);
  EXPECT_EQ(f.edit->Text().contains(" cm"), false);
  EXPECT_EQ(f.edit->Suffix(), " cm");
}

// ---- readers and the range ----

TEST(MaskEditReaders, WrongTypesRaiseWithTheirMessages) {
  MaskFixture f;
  struct Row {
    MaskType type;
    std::function<void(TOWDCustomMaskEdit&)> read;
    const char* message;
  };
  const std::vector<Row> rows = {
      {MaskType::Word, [](TOWDCustomMaskEdit& e) { e.AsInteger(); }, "No integer entered"},
      {MaskType::Integer, [](TOWDCustomMaskEdit& e) { e.AsWord(); }, "No word entered"},
      {MaskType::Integer, [](TOWDCustomMaskEdit& e) { e.AsFloat(); }, "No float entered"},
      {MaskType::Date, [](TOWDCustomMaskEdit& e) { e.AsFloat(); }, "No float entered"},
      {MaskType::Float, [](TOWDCustomMaskEdit& e) { e.AsDate(); }, "No date entered"},
      {MaskType::Date, [](TOWDCustomMaskEdit& e) { e.AsTime(); }, "No time entered"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    f.edit->SetMaskType(row.type);
    try {
      row.read(*f.edit);
      ADD_FAILURE() << "no exception";
    } catch (const EOWDWrongDataType& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
  }
  f.edit->SetMaskType(MaskType::Mask);
  EXPECT_NO_THROW(f.edit->AsCurrency());
}

TEST(MaskEditRange, CheckRangeOnLeavingAndWithEnterCommits) {
  // The record and the replaceable handler are declared before the fixture, so they outlive the
  // edit whose event refers to both.
  std::vector<double> seen;
  std::function<void(double&)> handler = [](double&) {};
  MaskFixture f;
  f.edit->SetMaskType(MaskType::Integer);
  f.edit->SetMaxValue(20);
  f.edit->SetMinValue(10);
  f.edit->SetCheckRange(true);
  f.edit->OnRangeError = [&](Persistent*, double& value, double max, double min) {
    EXPECT_EQ(max, 20);
    EXPECT_EQ(min, 10);
    // Stored before the handler runs, because the value is passed by reference and may be changed
    // there.
    seen.push_back(value);
    handler(value);
  };
  f.SelectAll();
  f.Type("25");
  f.Leave();
  EXPECT_EQ(f.Text(), "20");
  EXPECT_EQ(seen, std::vector<double>{25});

  f.edit->setFocus();
  f.SelectAll();
  f.Type("5");
  f.Leave();
  EXPECT_EQ(f.Text(), "10");

  // A handler that brings the value into range has it written.
  handler = [](double& v) { v = 15; };
  // The handler has the first say: 99 becomes 15, which is in range and is written as it is. A
  // value still out of range afterwards is moved to the nearer bound, as with 25 to 20 and 5 to 10
  // above.
  f.edit->setFocus();
  f.SelectAll();
  f.Type("99");
  f.Leave();
  EXPECT_EQ(f.Text(), "15");

  // In range: nothing fires.
  seen.clear();
  f.edit->setFocus();
  f.SelectAll();
  f.Type("12");
  f.Leave();
  EXPECT_EQ(f.Text(), "12");
  EXPECT_TRUE(seen.empty());

  // Enter commits in place: the focus stays.
  handler = [](double&) {};
  f.edit->SetEnterCommits(true);
  f.edit->setFocus();
  f.SelectAll();
  f.Type("30");
  f.Key(Qt::Key_Return);
  EXPECT_EQ(f.Text(), "20");
  EXPECT_TRUE(f.edit->hasFocus());
  // Without it Enter does nothing to the text.
  f.edit->SetEnterCommits(false);
  f.SelectAll();
  f.Type("30");
  f.Key(Qt::Key_Return);
  EXPECT_EQ(f.Text(), "30");
}

// The focus can go because the window does, in two ways: the window becomes inactive, or it is
// destroyed. The check is postponed in the first case and must be dropped in the second, where it
// would reach an edit that no longer exists.
TEST(MaskEditRange, AnInactiveWindowChecksLaterAndADeletedOneNever) {
  int errors = 0;
  MaskFixture f;
  auto* window = new QWidget;
  auto* edit = new TOWDCustomMaskEdit(window);
  edit->SetMaskType(MaskType::Integer);
  edit->SetMaxValue(20);
  edit->SetCheckRange(true);
  edit->OnRangeError = [&](Persistent*, double&, double, double) { ++errors; };
  window->show();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  edit->setFocus();
  edit->SetEditText(std::string("30"));
  // Another window activated: the check runs from the event loop.
  QApplication::setActiveWindow(&f.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
  // The correction to 20 is made here, not during the change of window.
  QCoreApplication::processEvents();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(edit->Engine().Text(), "20");
  // A window deleted while its edit holds the focus checks nothing.
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  edit->setFocus();
  edit->SetEditText(std::string("30"));
  delete window;
  // Gives a check still waiting in the queue the chance to run; the count staying at 1 shows there
  // was none.
  QCoreApplication::processEvents();
  EXPECT_EQ(errors, 1);
}

// The bound set last wins and drags the other along so that the minimum never exceeds the maximum:
// a minimum of 30 lifts the maximum from -1 to 30, then a maximum of 10 lowers the minimum to 10.
// After a maximum of 2.5 the minimum is set again, to open the range to -1 up to 2.5.
TEST(MaskEditRange, BoundsPushEachOtherAndFloatsClampToo) {
  MaskFixture f(GermanLocale());
  EXPECT_EQ(f.edit->MinValue(), -1);
  EXPECT_EQ(f.edit->MaxValue(), -1);
  f.edit->SetMinValue(30);
  EXPECT_EQ(f.edit->MaxValue(), 30);
  f.edit->SetMaxValue(10);
  EXPECT_EQ(f.edit->MinValue(), 10);
  f.edit->SetMaxValue(2.5);
  f.edit->SetMinValue(-1);
  f.edit->SetMaskType(MaskType::Float);
  f.edit->SetCheckRange(true);
  f.SelectAll();
  f.Type("3,75");
  f.Leave();
  EXPECT_EQ(f.Text(), "2,5");
}

// Properties set between BeginLoading and Loaded can arrive in an unfinished state, and Loaded
// brings the text into the form its mask or type asks for. For the mask that is blanks around the
// literal.
TEST(MaskEditDefaults, LoadedGivesTheMaskItsDisplayAndReformatsCurrency) {
  MaskFixture f;
  auto* loaded = new TOWDCustomMaskEdit(&f.window);
  loaded->BeginLoading();
  loaded->SetMask("!A\\-0");
  loaded->SetEditText(std::string());
  loaded->Loaded();
  EXPECT_EQ(loaded->Engine().Text(), "_-_");

  f.edit->SetMaskType(MaskType::Currency);
  f.edit->SetEditText(std::string("12"));
  // Called without a loading phase before it, this still reformats: the bare "12" becomes the
  // locale's own currency text.
  f.edit->Loaded();
  EXPECT_EQ(f.Text(), QLocale().toCurrencyString(12.0).toStdString());
}

// The separators come from the German locale, the rest does not depend on it. The type is a mask
// from the start, yet the text is empty because no mask has been set that could show blanks.
TEST(MaskEditDefaults, ConstructorValues) {
  MaskFixture f(GermanLocale());
  EXPECT_EQ(f.edit->GetMaskType(), MaskType::Mask);
  EXPECT_EQ(f.edit->Radix(), 10);
  EXPECT_EQ(f.edit->Digits(), 1);
  EXPECT_EQ(f.edit->BlankChar(), '_');
  EXPECT_EQ(f.edit->DecimalSeparator(), ',');
  EXPECT_EQ(f.edit->ThousandsSeparator(), '.');
  EXPECT_FALSE(f.edit->CheckRange());
  EXPECT_FALSE(f.edit->EnterCommits());
  EXPECT_EQ(f.Text(), "");
}

}  // namespace
