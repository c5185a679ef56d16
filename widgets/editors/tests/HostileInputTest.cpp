/*
 * Runs mask edits and spin edits through tables of awkward texts, keys and wheel steps under a US
 * and a German locale, and fails when an exception gets out. Hostile holds the locale, the window
 * and the focused edit; its Assault feeds every table to Everywhere, which performs each act at
 * several caret places and calls the readers after it. The resulting values are not compared. A
 * new type is covered by a row in kTypes, a new reader by a line in ReadAll.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EditLocaleScope.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDText.h"
#include "widgets/editors/OWDCustomMaskEdit.h"
#include "widgets/editors/OWDSpinEdit.h"

// Whatever the operator types, pastes, steps or wheels into a typed edit, no exception leaves
// the control's event handling and every reader answers without raising (a wrong mask type
// aside).

using namespace interactive_test;

namespace {

// What an operator can throw at an edit: typed keys, pastes, the editing and stepping keys,
// wheel notches and part notches, and the focus leaving and coming back.
const std::vector<std::string> kTyped = {
    "-", "--", "-0-", "12-4", "1234567890123456789012345", "-99999999999999999999999", "31", "99",
    "1,5,5", "1.5.5", ",,..", "1e308", "ZZZZ", "zz", "0x1F", " ", ":", "::", "25:61:61", "/", "...",
    "$(", "(", ")", "\xe2\x82\xac", "\xff\xfe", "r!@#"};
// The entry with the embedded null character needs its explicit length, or the string would end
// after the first letter.
const std::vector<std::string> kPasted = {
    "", "-", "12-4", "31.04.2009", "29.02.2009", "99.99.9999", "00.00.0000", "1.2.3.4.5",
    "123456789012345678901234567890", "-1e999", "nan", "inf", "($1,234.50)", "--5", "1,2,3,4,5,6",
    "\t\n\r", std::string("a\0b", 3), "\xc3\xa9t\xc3\xa9", "99:99:99", "24:00:00", "-:-"};
const std::vector<Qt::Key> kKeys = {Qt::Key_Up,     Qt::Key_Down,   Qt::Key_PageUp, Qt::Key_PageDown,
                                    Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End,
                                    Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Return, Qt::Key_Escape};

// The order of the members matters: the locale is set before the window exists and put back after
// the window has deleted both edits.
struct Hostile : ClockScope {
  EditLocaleScope locale;
  QWidget window;
  TOWDCustomMaskEdit* edit;
  TOWDCustomEdit* other;

  // The edit is made once the locale is set.
  Hostile(const QLocale& l, const std::function<TOWDCustomMaskEdit*(QWidget*)>& make) : locale(l) {
    edit = make(&window);
    other = new TOWDCustomEdit(&window);
    window.resize(320, 120);
    edit->SetBounds(10, 10, 200, 22);
    other->SetBounds(10, 60, 150, 21);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus(Qt::OtherFocusReason);
  }
  // A delta of 120 is one notch of an ordinary wheel. The event goes straight to the edit, and its
  // handler has finished when sendEvent returns.
  void Wheel(int delta) {
    const QPointF p(20, 10);
    QWheelEvent e(p, edit->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &e);
  }
  // Delivers the text as an input method would, in one piece, which also lets in characters that
  // simulated key presses cannot type. Bytes that are not valid UTF-8 arrive as replacement
  // characters.
  void Commit(const std::string& text) {
    QInputMethodEvent e;
    e.setCommitString(QString::fromUtf8(text.data(), qsizetype(text.size())));
    QApplication::sendEvent(edit, &e);
  }
  // Events are processed after each move, so that work queued by losing the focus is done before
  // it returns.
  void LeaveAndComeBack() {
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    edit->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  // Every reader, each either answering or raising the wrong-type error.
  void ReadAll() {
    // Swallows the wrong-type error alone; any other exception passes through to the test. The
    // last two readers are called without it, so they may not raise at all.
    const auto wrongTypeOnly = [](const auto& read) {
      try {
        read();
      } catch (const EOWDWrongDataType&) {
      }
    };
    wrongTypeOnly([&] { (void)edit->AsInteger(); });
    wrongTypeOnly([&] { (void)edit->AsWord(); });
    wrongTypeOnly([&] { (void)edit->AsFloat(); });
    wrongTypeOnly([&] { (void)edit->AsDate(); });
    wrongTypeOnly([&] { (void)edit->AsTime(); });
    (void)edit->AsCurrency();
    (void)edit->GetDateTime();
  }
  // Runs one act at a few caret places, from the start text each time.
  void Everywhere(const std::string& start, const std::function<void()>& act) {
    // The caret place 100 lies beyond the end of the start texts, so the edit also has to cope
    // with a position out of range.
    for (const int caret : {0, 3, 100}) {
      edit->SetEditText(start);
      edit->EmSetSel(caret, caret);
      act();
      ReadAll();
      // The second run acts on a full selection and on whatever the first run left behind, since
      // the start text is not restored in between.
      edit->EmSetSel(0, -1);
      act();
      ReadAll();
    }
  }
  void Assault(const std::string& start) {
    for (const std::string& typed : kTyped) {
      Everywhere(start, [&] {
        // QTest types ASCII only; the rest goes through the character path.
        if (std::all_of(typed.begin(), typed.end(), [](char c) { return c > 0; }))
          QTest::keyClicks(edit, QString::fromLatin1(typed.data(), qsizetype(typed.size())));
        // ASCII entries therefore arrive twice, first as key presses and then as one commit, while
        // the others arrive by commit alone.
        Commit(typed);
      });
    }
    for (const std::string& pasted : kPasted) {
      Everywhere(start, [&] {
        QApplication::clipboard()->setText(QString::fromUtf8(pasted.data(), qsizetype(pasted.size())));
        // The same text is pasted by shortcut and then by direct call, so both routes are covered.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        edit->PasteFromClipboard();
      });
      // The setter puts the text in without any typing or pasting, and the change of focus then
      // makes the edit deal with it as it stands.
      edit->SetEditText(pasted);
      ReadAll();
      LeaveAndComeBack();
      ReadAll();
    }
    for (const Qt::Key key : kKeys) Everywhere(start, [&] { QTest::keyClick(edit, key); });
    // Each act sends its delta twice: two events of 60 add up to one full notch, while two of 1
    // stay far below it.
    for (const int delta : {120, -120, 60, 60, -240, 1, -1})
      Everywhere(start, [&] {
        Wheel(delta);
        Wheel(delta);
      });
    Everywhere(start, [&] { LeaveAndComeBack(); });
    // A 25-digit text left behind, then the range check and Enter's in-place commit.
    edit->SetCheckRange(true);
    edit->SetEnterCommits(true);
    // The limits, the range check and the commit on Enter stay set after this returns, so whatever
    // the caller does next runs with them.
    edit->SetMinValue(10);
    edit->SetMaxValue(20);
    for (const std::string& text : {std::string("1234567890123456789012345"), std::string("-"), std::string("12-4")}) {
      edit->SetEditText(text);
      QTest::keyClick(edit, Qt::Key_Return);
      LeaveAndComeBack();
      ReadAll();
    }
  }
};

// Rows that leave out the last field get the default date format, which is handed to the edit
// whatever its type.
struct TypeCase {
  const char* name;
  MaskType type;
  int radix;
  const char* start;
  const char* dateFormat = "DD/MM/YYYY";
};

const std::vector<TypeCase> kTypes = {
    {"integer radix 10", MaskType::Integer, 10, "12"},
    {"integer radix 2", MaskType::Integer, 2, "101"},
    {"integer radix 16", MaskType::Integer, 16, "1F"},
    {"integer radix 36", MaskType::Integer, 36, "ZZ"},
    {"word", MaskType::Word, 10, "65535"},
    {"float", MaskType::Float, 10, "1.5"},
    {"float radix 16", MaskType::Float, 16, "A.8"},
    {"fixed", MaskType::Fixed, 10, "1.50"},
    {"number", MaskType::Number, 10, "1,234.5"},
    {"currency", MaskType::Currency, 10, "($5.00)"},
    {"date", MaskType::Date, 10, "05.04.2009"},
    {"date with month names", MaskType::Date, 10, "5 April 09", "D MMMM YY"},
    {"date with day names", MaskType::Date, 10, "Sunday 5/4/9", "DDDD D/M/Y"},
    {"time", MaskType::Time, 10, "23:59:59"},
    {"mask", MaskType::Mask, 10, "12-__"},
    {"text", MaskType::Text, 10, "free"},
};

// Each pair of locale and type gets a new control, built and destroyed inside the guarded block,
// so both of those count as well. At the end every type is set in turn over the leftover text, and
// the readers run once after the last.
TEST(HostileInput, NoMaskEditHandlerOrReaderRaises) {
  for (const QLocale& l : {UsLocale(), GermanLocale()}) {
    for (const TypeCase& c : kTypes) {
      SCOPED_TRACE(std::string(c.name) + " " + l.name().toStdString());
      EXPECT_NO_THROW({
        Hostile h(l, [](QWidget* p) { return new TOWDCustomMaskEdit(p); });
        h.edit->SetSuffix(" mm");
        h.edit->SetDigits(1);
        h.edit->DateFormat().SetFormat(dfCustom);
        h.edit->DateFormat().SetFormatStr(c.dateFormat);
        h.edit->SetMask("!00\\-00");
        h.edit->SetMaskType(c.type);
        h.edit->SetRadix(c.radix);
        h.Assault(c.start);
        // The type setter over whatever the text holds now.
        for (const TypeCase& next : kTypes) h.edit->SetMaskType(next.type);
        h.ReadAll();
      });
    }
  }
}

// The factory also stores the pointer in spin, because Hostile knows the control only by its base
// type. The change handler reads the value, so it is read in the middle of edits too. At the end
// come the largest and smallest int; the smallest is written as a subtraction because its digits
// alone do not fit an int.
TEST(HostileInput, NoSpinEditHandlerOrValueRaises) {
  for (const QLocale& l : {UsLocale(), GermanLocale()}) {
    for (const TOWDValueKind kind : {vkInteger, vkFloat, vkFixed, vkNumber, vkCurrency}) {
      SCOPED_TRACE(std::to_string(int(kind)) + " " + l.name().toStdString());
      EXPECT_NO_THROW({
        TOWDSpinEdit* spin = nullptr;
        Hostile h(l, [&spin](QWidget* p) { return spin = new TOWDSpinEdit(p); });
        spin->SetValueKind(kind);
        spin->SetMinValue(30);
        spin->SetMaxValue(255);
        spin->SetSuffix(" mm");
        spin->OnChange = [spin](Persistent*) { (void)spin->Value(); };
        h.Assault("250");
        for (const std::string& text : kPasted) {
          spin->SetEditText(text);
          (void)spin->Value();
          for (int i = 0; i <= 4; ++i) (void)spin->GetSpinIntProp(i);
          // Steps up and then a page down from each text, however little it looks like a number.
          QTest::keyClick(spin, Qt::Key_Up);
          QTest::keyClick(spin, Qt::Key_PageDown);
        }
        spin->SetValue(2147483647);
        spin->SetValue(-2147483647 - 1);
        (void)spin->Value();
      });
    }
  }
}

}  // namespace
