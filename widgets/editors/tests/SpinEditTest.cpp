/*
 * Exercises the spin edit through keys, wheel and arrow presses and checks the text, the caret and
 * the announced changes. The tests turn on three readings: the text shown, Value, which is read
 * from that text at once, and StoredValue, which typing and stepping leave alone. SetValue and a
 * commit, on leaving the focus or on Enter, clamp to the range and bring text and stored value
 * together. SpinFixture gives an active window with a second edit to take the focus, and its clock
 * times the repeat of a held arrow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "EditLocaleScope.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDClass.h"
#include "widgets/editors/OWDSpinEdit.h"

using namespace interactive_test;

namespace {

// The library on a test clock, the locale set before the controls are made, and a spin edit
// beside a plain edit in an active window, the spin edit focused.
struct SpinFixture : ClockScope {
  // Declared above window, so the window and its edits are destroyed while the locale and the
  // library are still in place.
  EditLocaleScope locale;
  QWidget window;
  TOWDSpinEdit* spin = nullptr;
  TOWDCustomEdit* other = nullptr;

  explicit SpinFixture(const QLocale& l = UsLocale()) : locale(l) {
    spin = new TOWDSpinEdit(&window);
    other = new TOWDCustomEdit(&window);
    window.resize(320, 120);
    spin->SetCtlXP(false);
    spin->SetBounds(10, 10, 120, 22);
    other->SetCtlXP(false);
    other->SetBounds(10, 60, 150, 21);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus needs an active window. Without this wait the setFocus below might not take effect,
    // and Leave would have no focus to take away.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    spin->setFocus(Qt::OtherFocusReason);
  }
  const std::string& Text() const { return spin->Engine().Text(); }
  int Caret() const { return spin->Engine().Caret(); }
  // The text with the caret at a 1-based position and nothing selected.
  void Show(const std::string& text, int caret) {
    spin->SetEditText(text);
    // The selection counts from 0 and the caret from 1. For 1.5 a caret of 3 becomes selection 2,
    // just after the separator.
    spin->EmSetSel(caret - 1, caret - 1);
  }
  void Key(int key) { QTest::keyClick(spin, Qt::Key(key)); }
  // A delta of 120 is one wheel notch. The event starts out not accepted, so the result tells
  // whether the edit took it.
  bool Wheel(int delta) {
    const QPointF p(20, 10);
    QWheelEvent e(p, spin->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    e.setAccepted(false);
    QApplication::sendEvent(spin, &e);
    return e.isAccepted();
  }
  // A point inside the up arrow (upper-left triangle) or the down arrow (lower-right).
  QPoint ArrowPoint(bool up) {
    TOWDSpinButton& b = spin->SpinButton();
    // These points fit the diagonal arrows, which are the default; paired arrows would need
    // others.
    return up ? QPoint(1, 1) : QPoint(b.Width() - 2, b.Height() - 2);
  }
  // The clock does not move between press and release, so this is one step and the repeat never
  // starts.
  void Arrow(bool up) {
    Press(&spin->SpinButton(), ArrowPoint(up));
    Release(&spin->SpinButton(), ArrowPoint(up));
  }
  // Moving the focus to the other edit is what makes the spin edit commit its text.
  void Leave() {
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
};

enum class Act { Up, Down, PageUp, PageDown, WheelUp, WheelDown, ArrowUp, ArrowDown };

struct StepRow {
  const char* name;
  TOWDValueKind kind;
  std::string text;
  int caret;
  double min, max;
  Act act;
  std::string want;
  // The caret counts from 1, so 0 is free to mean that the row does not check it.
  int wantCaret = 0;  // 0: not checked
  bool noMin = false, noMax = false;
  std::string suffix = {};
  bool german = false;
};

}  // namespace

// Every way of stepping against the text it leaves, per kind, with the range and limit flags.
TEST(SpinEdit, SteppingAndClampingTable) {
  // The result is clamped after the step: 99.95 + 0.1 passes 100 and shows 100. A reading outside
  // the range is clamped before it too: -5 counts as 0 and steps to 1, and 150 counts as 100 and
  // steps down to 99. In fraction kinds the caret picks the step: 1.5 goes to 1.6 with the caret
  // after the separator, to 2.5 with it before.
  const std::vector<StepRow> rows = {
      {"page up stops at the maximum", vkInteger, "250", 4, 30, 255, Act::PageUp, "255", 4},
      {"up at the maximum stays", vkInteger, "255", 4, 30, 255, Act::Up, "255"},
      {"up keeps the caret where it was", vkInteger, "100", 2, 30, 255, Act::Up, "101", 2},
      {"down", vkInteger, "100", 1, 30, 255, Act::Down, "99", 1},
      {"page down", vkInteger, "100", 1, 30, 255, Act::PageDown, "90"},
      {"page down stops at the minimum", vkInteger, "35", 1, 30, 255, Act::PageDown, "30"},
      {"down at the minimum stays", vkInteger, "30", 1, 30, 255, Act::Down, "30"},
      {"wheel notch up", vkInteger, "100", 1, 30, 255, Act::WheelUp, "101"},
      {"wheel notch down", vkInteger, "100", 1, 30, 255, Act::WheelDown, "99"},
      {"up arrow", vkInteger, "100", 1, 30, 255, Act::ArrowUp, "101"},
      {"down arrow", vkInteger, "100", 1, 30, 255, Act::ArrowDown, "99"},
      {"no maximum", vkInteger, "255", 1, 30, 255, Act::Up, "256", 0, false, true},
      {"no minimum", vkInteger, "30", 1, 30, 255, Act::Down, "29", 0, true, false},
      {"empty text steps from 0", vkInteger, "", 1, 0, 255, Act::Up, "1", 1},
      {"a lone minus steps from 0", vkInteger, "-", 1, 0, 255, Act::Up, "1"},
      {"a minus inside ends the number", vkInteger, "12-4", 1, 0, 255, Act::Up, "13"},
      {"the suffix stays", vkInteger, "100 mm", 2, 0, 255, Act::Up, "101 mm", 2, false, false, " mm"},
      {"float: caret after the separator takes the decimal step", vkFloat, "1.5", 3, 0, 100, Act::Up, "1.6", 3},
      {"float: caret before it takes the step", vkFloat, "1.5", 2, 0, 100, Act::Up, "2.5", 2},
      {"float: decimal step down", vkFloat, "1.5", 4, 0, 100, Act::Down, "1.4", 4},
      {"float: the maximum", vkFloat, "99.95", 6, 0, 100, Act::Up, "100"},
      {"float: a reading below the minimum starts from it", vkFloat, "-5", 1, 0, 100, Act::Up, "1"},
      {"float: a reading above the maximum starts from it", vkFloat, "150", 1, 0, 100, Act::Down, "99"},
      {"float: the minimum", vkFloat, "0.05", 5, 0, 100, Act::Down, "0"},
      {"fixed: page up", vkFixed, "1.5", 1, 0, 100, Act::PageUp, "11.5"},
      {"number: thousands separators", vkNumber, "1,234.5", 1, 0, 10000, Act::Up, "1,235.5"},
      {"currency", vkCurrency, "$1.50", 1, 0, 100, Act::ArrowUp, "$2.50"},
      {"currency: the maximum", vkCurrency, "$99.50", 1, 0, 100, Act::Up, "$100.00"},
      {"de: caret after the comma", vkFloat, "1,5", 3, 0, 100, Act::Up, "1,6", 3, false, false, "", true},
      {"de: caret before the comma", vkFloat, "1,5", 2, 0, 100, Act::Up, "2,5", 2, false, false, "", true},
      {"de: wheel with the caret after the comma", vkFloat, "1,5", 4, 0, 100, Act::WheelDown, "1,4", 0, false,
       false, "", true},
  };
  for (const StepRow& row : rows) {
    // A new fixture for each row, because the locale must be in place before the edit is made.
    SpinFixture f(row.german ? GermanLocale() : UsLocale());
    f.spin->SetValueKind(row.kind);
    // The maximum is set first: a bound set past the other one pushes it along, and no maximum in
    // the table lies below the default minimum of 0.
    f.spin->SetMaxValue(row.max);
    f.spin->SetMinValue(row.min);
    f.spin->SetNoMinLimit(row.noMin);
    f.spin->SetNoMaxLimit(row.noMax);
    f.spin->SetSuffix(row.suffix);
    // The text comes last, so setting the kind, range or suffix cannot rewrite it, and it is put
    // in without storing a value.
    f.Show(row.text, row.caret);
    switch (row.act) {
      case Act::Up: f.Key(Qt::Key_Up); break;
      case Act::Down: f.Key(Qt::Key_Down); break;
      case Act::PageUp: f.Key(Qt::Key_PageUp); break;
      case Act::PageDown: f.Key(Qt::Key_PageDown); break;
      case Act::WheelUp: f.Wheel(120); break;
      case Act::WheelDown: f.Wheel(-120); break;
      case Act::ArrowUp: f.Arrow(true); break;
      case Act::ArrowDown: f.Arrow(false); break;
    }
    EXPECT_EQ(f.Text(), row.want) << row.name;
    if (row.wantCaret) {
      EXPECT_EQ(f.Caret(), row.wantCaret) << row.name;
    }
    // Stepping leaves the stored value alone.
    EXPECT_EQ(f.spin->StoredValue(), 0) << row.name;
  }
}

// Steps at the ends of the integer range saturate instead of overflowing.
TEST(SpinEdit, ExtremeStepsSaturate) {
  SpinFixture f;
  // With both limits off, the ends of the 64-bit range are what stops a step.
  f.spin->SetNoMaxLimit(true);
  f.spin->SetNoMinLimit(true);
  struct Row {
    std::string text;
    bool up;
    double delta;
    std::string want;
  };
  // Text too long for the range reads as its nearest end. A negative delta turns the direction
  // round, so stepping down by -1e300 ends at the top, and a step that is not a number leaves the
  // text as it was.
  const std::vector<Row> rows = {
      {"9223372036854775807", true, 1, "9223372036854775807"},
      {"99999999999999999999", true, 1e300, "9223372036854775807"},
      {"-9223372036854775808", false, 1, "-9223372036854775808"},
      {"5", false, -1e300, "9223372036854775807"},
      {"5", true, -1e300, "-9223372036854775808"},
      {"5", true, std::numeric_limits<double>::quiet_NaN(), "5"},
  };
  for (const Row& row : rows) {
    f.spin->SetEditText(row.text);
    if (row.up)
      f.spin->StepUp(row.delta);
    else
      f.spin->StepDown(row.delta);
    EXPECT_EQ(f.Text(), row.want) << row.text << " " << row.delta;
  }
}

TEST(SpinEdit, NewControlDefaults) {
  SpinFixture f;
  TOWDSpinEdit& s = *f.spin;
  EXPECT_EQ(f.Text(), "0");
  EXPECT_EQ(s.MinValue(), 0);
  EXPECT_EQ(s.MaxValue(), 100);
  EXPECT_EQ(s.StoredValue(), 0);
  EXPECT_EQ(s.Step(), 1);
  EXPECT_EQ(s.PageSize(), 10);
  EXPECT_EQ(s.DecimalStep(), 0.1);
  EXPECT_EQ(s.ValueKind(), vkInteger);
  EXPECT_EQ(s.GetMaskType(), MaskType::Integer);
  EXPECT_TRUE(s.AutoSize());
  EXPECT_TRUE(s.AutoSelect());
  EXPECT_TRUE(s.EditorEnabled());
  EXPECT_FALSE(s.NoMinLimit());
  EXPECT_FALSE(s.NoMaxLimit());
  EXPECT_EQ(s.SpinBtnWidth(), -1);
  EXPECT_EQ(s.Interval(), 100);
  EXPECT_TRUE(s.SpinBtnDiag());
  EXPECT_EQ(s.SpinBtnColor(), clBtnFace);
  EXPECT_EQ(s.SpinBtnHotColor(), clTeal);
  EXPECT_EQ(s.GetSpinBtnColor(2), TColor(0x1FFFFFFF));
  EXPECT_EQ(s.SpinButton().Arrows(), sbaUp | sbaDown);
  EXPECT_TRUE(s.SpinButton().objectName().isEmpty());
  // Integer properties: 0 Step, 1 PageSize, 2 MinValue, 3 MaxValue, 4 Value; others 0.
  const int want[] = {1, 10, 0, 100, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.GetSpinIntProp(i), want[i]) << i;
  s.SetSpinFloatProp(0, 2);
  s.SetSpinFloatProp(1, 25);
  // Index 9 is not a property either, so the call is ignored and the two values set before it
  // remain.
  s.SetSpinFloatProp(9, 7);
  EXPECT_EQ(s.LineSize(), 2);
  EXPECT_EQ(s.PageSize(), 25);
}

TEST(SpinEdit, ArrowColumnBesideTheTextArea) {
  SpinFixture f;
  TOWDSpinButton& b = f.spin->SpinButton();
  // Reads the text area anew on each call, since changing the arrow width moves its right edge.
  // The arrows start one pixel beyond that edge and are as high as the text area.
  auto check = [&](int width, const char* what) {
    const Rect& area = f.spin->TextArea();
    EXPECT_EQ(b.Left(), area.Right + 1) << what;
    EXPECT_EQ(b.Top(), area.Top) << what;
    EXPECT_EQ(b.Width(), width) << what;
    EXPECT_EQ(b.Height(), area.Height()) << what;
  };
  const int height = f.spin->TextArea().Height();
  const int right = f.spin->TextArea().Right;
  // The default width of -1 makes the arrows as wide as they are high.
  check(height, "square arrows");
  f.spin->SetSpinBtnWidth(12);
  check(12, "12 pixels");
  // What the arrows give up goes to the text: at a height of 18, for example, a width of 12 would
  // add 6 pixels.
  EXPECT_EQ(f.spin->TextArea().Right, right + height - 12);
  f.spin->SetSpinBtnWidth(-1);
  check(height, "square again");
  f.spin->SetSpinBtnDiag(false);
  EXPECT_FALSE(f.spin->SpinButton().Diagonal());
  f.spin->SetInterval(50);
  EXPECT_EQ(f.spin->SpinButton().RepeatInterval(), 50);
  f.spin->SetSpinBtnColor(clRed);
  EXPECT_EQ(f.spin->SpinButton().Color(), clRed);
}

TEST(SpinEdit, RangeSetterPushesTheOtherBoundAndLeavesTheText) {
  SpinFixture f;
  f.spin->SetMaxValue(20);
  // A minimum above the maximum is not refused: 30 lifts the maximum of 20 to 30, and setting the
  // maximum to 10 then pulls the minimum down to 10.
  f.spin->SetMinValue(30);
  EXPECT_EQ(f.spin->MinValue(), 30);
  EXPECT_EQ(f.spin->MaxValue(), 30);
  f.spin->SetMaxValue(10);
  EXPECT_EQ(f.spin->MinValue(), 10);
  EXPECT_EQ(f.spin->MaxValue(), 10);
  // Neither touches the value or the text.
  EXPECT_EQ(f.Text(), "0");
  EXPECT_EQ(f.spin->StoredValue(), 0);
  // The indexed setter follows the same rule: 2 is the minimum, and 40 takes the maximum from 10
  // up to 40.
  f.spin->SetSpinFloatProp(2, 40);
  EXPECT_EQ(f.spin->GetSpinIntProp(3), 40);
}

TEST(SpinEdit, SetValueClampsAndAlwaysShowsWhatItStores) {
  SpinFixture f;
  f.spin->SetMaxValue(255);
  f.spin->SetMinValue(30);
  // Stored before the handler is attached, so it is not counted as a change.
  f.spin->SetValue(30);
  int changes = 0;
  f.spin->OnChange = [&](Persistent*) { ++changes; };
  f.spin->SetValue(300);
  EXPECT_EQ(f.Text(), "255");
  EXPECT_EQ(f.spin->StoredValue(), 255);
  EXPECT_EQ(changes, 1);
  f.spin->SetValue(255);
  // The text already reads 255, so nothing is announced a second time.
  EXPECT_EQ(changes, 1);
  f.spin->SetValue(-4);
  EXPECT_EQ(f.Text(), "30");

  // The set-back: the operator typed over the stored 40, the owner puts 40 back.
  f.spin->SetValue(40);
  f.spin->SelectAll();
  QTest::keyClicks(f.spin, "255");
  EXPECT_EQ(f.Text(), "255");
  EXPECT_EQ(f.spin->Value(), 255);
  EXPECT_EQ(f.spin->StoredValue(), 40);
  changes = 0;
  // The stored value is 40 already, but the text says 255. SetValue must not stop at the equal
  // stored value, or the typed text would stay on show.
  f.spin->SetValue(40);
  EXPECT_EQ(f.Text(), "40");
  EXPECT_EQ(changes, 1);
  // And after a step; the step is a change too.
  f.Key(Qt::Key_Up);
  EXPECT_EQ(f.Text(), "41");
  EXPECT_EQ(changes, 2);
  f.spin->SetValue(40);
  EXPECT_EQ(f.Text(), "40");
  EXPECT_EQ(changes, 3);
  // A step that leaves the text as it is announces nothing.
  f.spin->SetValue(30);
  f.Key(Qt::Key_Down);
  EXPECT_EQ(f.Text(), "30");
  // The fourth change is SetValue(30); the step down at the minimum added none.
  EXPECT_EQ(changes, 4);

  // Limits switched off keep what is set.
  f.spin->SetNoMaxLimit(true);
  f.spin->SetValue(1000);
  EXPECT_EQ(f.Text(), "1000");
  f.spin->SetNoMinLimit(true);
  f.spin->SetValue(-1000);
  EXPECT_EQ(f.Text(), "-1000");
}

TEST(SpinEdit, TypedValueCountsAtOnceAndIsClampedWhenTheFocusLeaves) {
  SpinFixture f;
  f.spin->SetMaxValue(255);
  f.spin->SetMinValue(30);
  f.spin->SetValue(30);
  f.spin->SelectAll();
  QTest::keyClicks(f.spin, "300");
  // Typing is not held to the range. 300 shows and counts as the value, while the stored 30 waits
  // for the commit.
  EXPECT_EQ(f.Text(), "300");
  EXPECT_EQ(f.spin->Value(), 300);
  EXPECT_EQ(f.spin->StoredValue(), 30);
  f.Leave();
  EXPECT_EQ(f.Text(), "255");
  EXPECT_EQ(f.spin->Value(), 255);
  EXPECT_EQ(f.spin->StoredValue(), 255);

  // A value in range is stored as typed; a lone minus and a broken text read as what they hold.
  for (auto [typed, shown] : std::vector<std::pair<std::string, std::string>>{
           {"120", "120"}, {"12-4", "30"}, {"-", "30"}, {"", "30"}, {"7", "30"}}) {
    // Leave took the focus away in the pass before, and a commit needs a focus to lose. In this
    // list 12-4 reads as 12, which the minimum then raises to 30.
    f.spin->setFocus(Qt::OtherFocusReason);
    f.spin->SetEditText(typed);
    f.Leave();
    EXPECT_EQ(f.Text(), shown) << typed;
  }
  // With the minimum at 0 the reading itself can be seen: the number ends at the inner minus, so
  // 12 is stored.
  f.spin->SetMinValue(0);
  f.spin->setFocus(Qt::OtherFocusReason);
  f.spin->SetEditText(std::string("12-4"));
  f.Leave();
  EXPECT_EQ(f.Text(), "12");
  EXPECT_EQ(f.spin->StoredValue(), 12);

  // Enter with EnterCommits runs the same commit in place.
  f.spin->SetEnterCommits(true);
  f.spin->setFocus(Qt::OtherFocusReason);
  f.spin->SetEditText(std::string("999"));
  // 999 is clamped to 255 as on leaving, but the edit keeps the focus.
  f.Key(Qt::Key_Return);
  EXPECT_TRUE(f.spin->hasFocus());
  EXPECT_EQ(f.Text(), "255");
}

TEST(SpinEdit, ReadingValueNeverRaises) {
  struct Row {
    TOWDValueKind kind;
    std::string text;
    int want;
  };
  // Value ignores the edit's range, so 300 reads as 300 under a maximum of 100, but it saturates
  // at the ends of int. Fraction kinds round halves to the even number, 2.5 to 2 and 3.5 to 4,
  // while the integer kind takes 1.6 as 1. Parentheses make a currency amount negative.
  const std::vector<Row> rows = {
      {vkInteger, "", 0},
      {vkInteger, "-", 0},
      {vkInteger, "12-4", 12},
      {vkInteger, "300", 300},
      {vkInteger, "-7", -7},
      {vkInteger, "12345678901234567890", 2147483647},
      {vkInteger, "-12345678901234567890", -2147483647 - 1},
      {vkInteger, "1.6", 1},
      {vkFloat, "2.5", 2},
      {vkFloat, "3.5", 4},
      {vkFloat, "-1.5", -2},
      {vkFloat, "", 0},
      {vkFloat, "-", 0},
      {vkFloat, "1.2.3", 1},
      {vkFloat, "12345678901234567890", 2147483647},
      {vkNumber, "1,234.6", 1235},
      {vkCurrency, "$1,234.56", 1235},
      {vkCurrency, "($5.00)", -5},
  };
  for (const Row& row : rows) {
    SpinFixture f;
    f.spin->SetValueKind(row.kind);
    f.spin->SetEditText(row.text);
    int value = 0;
    EXPECT_NO_THROW(value = f.spin->Value()) << row.text;
    EXPECT_EQ(value, row.want) << row.text;
  }
}

TEST(SpinEdit, EditorEnabledReadOnlyAndDisabled) {
  SpinFixture f;
  f.spin->SetValue(50);
  // This setting shuts out typing and pasting but not stepping: key, arrow and wheel take 50 to 53
  // below.
  f.spin->SetEditorEnabled(false);
  f.spin->SelectAll();
  QTest::keyClicks(f.spin, "7");
  EXPECT_EQ(f.Text(), "50");
  QGuiApplication::clipboard()->setText("9");
  f.spin->SelectAll();
  f.spin->PasteFromClipboard();
  EXPECT_EQ(f.Text(), "50");
  f.Key(Qt::Key_Up);
  f.Arrow(true);
  EXPECT_TRUE(f.Wheel(120));
  EXPECT_EQ(f.Text(), "53");

  f.spin->SetEditorEnabled(true);
  // Read-only goes further and stops steps as well, including StepUp called from code.
  f.spin->SetReadOnly(true);
  f.Key(Qt::Key_Up);
  f.Key(Qt::Key_PageDown);
  f.Arrow(false);
  f.Wheel(-120);
  f.spin->StepUp(5);
  EXPECT_EQ(f.Text(), "53");

  f.spin->SetReadOnly(false);
  f.spin->SetEnabled(false);
  // The arrows are a widget of their own and have to follow the edit's enabled state.
  EXPECT_FALSE(f.spin->SpinButton().isEnabled());
  EXPECT_EQ(f.spin->SpinButton().ArrowState(0), sbsDisabled);
  f.spin->SetEnabled(true);
  EXPECT_TRUE(f.spin->SpinButton().isEnabled());
  EXPECT_EQ(f.spin->SpinButton().ArrowState(1), sbsNormal);
}

// The arrows follow the edit's theme switch, and leave their hot look when the pointer moves
// on over the text or out of the edit.
TEST(SpinEdit, ArrowsFollowTheEditsThemeAndHover) {
  SpinFixture f;
  TOWDSpinButton& b = f.spin->SpinButton();
  EXPECT_FALSE(b.GetCtlXP());
  f.spin->SetCtlXP(true);
  EXPECT_TRUE(b.GetCtlXP());
  f.spin->SetCtlXP(false);
  EXPECT_FALSE(b.GetCtlXP());

  // Nothing is held, so this hovers over the arrow and does not press it.
  Move(&b, f.ArrowPoint(true), false);
  EXPECT_EQ(b.ArrowState(0), sbsHot);
  // The arrows get no Leave event here, so the edit itself has to cool them when it sees the
  // pointer over its text.
  Move(f.spin, {5, 5}, false);
  EXPECT_EQ(b.ArrowState(0), sbsNormal);
  Move(&b, f.ArrowPoint(false), false);
  EXPECT_EQ(b.ArrowState(1), sbsHot);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f.spin, &leave);
  EXPECT_EQ(b.ArrowState(1), sbsNormal);
}

TEST(SpinEdit, SuffixFollowsTheValue) {
  SpinFixture f;
  f.spin->SetValue(12);
  f.spin->SetSuffix(" mm");
  EXPECT_EQ(f.Text(), "12 mm");
  EXPECT_EQ(f.spin->Value(), 12);
  // The new suffix replaces the old one; it must not be added behind it or read as part of the
  // number.
  f.spin->SetSuffix(" cm");
  EXPECT_EQ(f.Text(), "12 cm");
  f.spin->SetValue(13);
  EXPECT_EQ(f.Text(), "13 cm");
  f.spin->SetEditText(std::string("14 cm"));
  f.Leave();
  // The commit reads the number in front of the suffix, and the text keeps the suffix afterwards.
  EXPECT_EQ(f.spin->StoredValue(), 14);
  EXPECT_EQ(f.Text(), "14 cm");
  f.spin->SetSuffix("");
  EXPECT_EQ(f.Text(), "14");
  // Currency shows no suffix: stored, not shown.
  f.spin->SetValueKind(vkCurrency);
  f.spin->SetSuffix(" net");
  EXPECT_EQ(f.Text(), "$14.00");
}

TEST(SpinEdit, KeysFireOnKeyDownThenStepAndWheelIsAccepted) {
  SpinFixture f;
  f.spin->SetValue(50);
  std::vector<std::string> seen;
  // Records the text as the handler finds it. Each entry shows the value before its own key has
  // stepped: 50, 51, 61, 60, with 50 left at the end.
  f.spin->OnKeyDown = [&](Persistent*, uint16_t&, TShiftState) { seen.push_back(f.Text()); };
  f.Show("50", 2);
  f.Key(Qt::Key_Up);
  f.Key(Qt::Key_PageUp);
  f.Key(Qt::Key_Down);
  f.Key(Qt::Key_PageDown);
  EXPECT_EQ(seen, (std::vector<std::string>{"50", "51", "61", "60"}));
  EXPECT_EQ(f.Text(), "50");
  // Up did not turn into the edit's Left.
  EXPECT_EQ(f.Caret(), 2);
  // The stepping keys stay with the edit, before shortcuts and after it.
  for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, Qt::NoModifier);
    // Cleared first, so that acceptance can come only from the edit. Accepting this event tells Qt
    // to deliver the key as a normal press and not to run a shortcut.
    shortcut.ignore();
    QApplication::sendEvent(f.spin, &shortcut);
    EXPECT_TRUE(shortcut.isAccepted()) << key;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // These four presses cancel out, +1, -1, +10 and -10, so the wheel part below starts from 50
    // again.
    QApplication::sendEvent(f.spin, &press);
    EXPECT_TRUE(press.isAccepted()) << key;
  }

  // Half notches add up to one step; the handlers fire first and do not stop the step.
  int wheelUps = 0;
  f.spin->OnMouseWheelUp = [&](Persistent*, TShiftState, QPoint, bool& handled) {
    ++wheelUps;
    // The step is made even though the handler reports the wheel as handled.
    handled = true;
  };
  f.Wheel(60);
  EXPECT_EQ(f.Text(), "50");
  EXPECT_TRUE(f.Wheel(60));
  EXPECT_EQ(f.Text(), "51");
  // The handler runs once for the full notch, not once for each half.
  EXPECT_EQ(wheelUps, 1);
}

// Holding an arrow: the focus comes to the edit, one step at the press, the next at 300 ms,
// then every 100 ms, the click event after each step.
TEST(SpinEdit, HeldArrowRepeatsOnTheTestClock) {
  SpinFixture f;
  // The focus starts on the other edit, so the check after the press shows that pressing an arrow
  // brings it over.
  f.other->setFocus(Qt::OtherFocusReason);
  std::vector<std::pair<int64_t, std::string>> ups;
  std::vector<std::string> downs;
  f.spin->OnSpinBtnUpClick = [&](Persistent*) { ups.emplace_back(f.clock.Now(), f.Text()); };
  f.spin->OnSpinBtnDownClick = [&](Persistent*) { downs.push_back(f.Text()); };
  Press(&f.spin->SpinButton(), f.ArrowPoint(true));
  EXPECT_TRUE(f.spin->hasFocus());
  // Time 0 is the press. 750 ms then cover the steps at 300, 400, 500, 600 and 700, six in all
  // with the first.
  f.clock.Advance(750);
  Release(&f.spin->SpinButton(), f.ArrowPoint(true));
  // The release has stopped the repeat, so these 500 ms add no step.
  f.clock.Advance(500);
  EXPECT_EQ(ups, (std::vector<std::pair<int64_t, std::string>>{
                     {0, "1"}, {300, "2"}, {400, "3"}, {500, "4"}, {600, "5"}, {700, "6"}}));
  f.Arrow(false);
  EXPECT_EQ(downs, (std::vector<std::string>{"5"}));
}

TEST(SpinEdit, ValueKindFormatsTheStoredValue) {
  SpinFixture f;
  f.spin->SetMaxValue(10000);
  f.spin->SetValueKind(vkFloat);
  EXPECT_EQ(f.spin->GetMaskType(), MaskType::Float);
  f.spin->SetValue(2.5);
  EXPECT_EQ(f.Text(), "2.5");
  // The digits do not alter the stored 2.5; the change to vkFixed then shows it as 2.50.
  f.spin->SetDigits(2);
  f.spin->SetValueKind(vkFixed);
  EXPECT_EQ(f.Text(), "2.50");
  f.spin->SetValue(1234.5);
  f.spin->SetValueKind(vkNumber);
  EXPECT_EQ(f.Text(), "1,234.50");
  f.spin->SetValueKind(vkCurrency);
  EXPECT_EQ(f.Text(), "$1,234.50");
  f.spin->SetMinValue(0.5);
  f.spin->SetValueKind(vkInteger);
  EXPECT_EQ(f.spin->GetMaskType(), MaskType::Integer);
  // The integer kind cuts the minimum's fraction, 0.5 to 0, and shows 1234.5 as 1234.
  EXPECT_EQ(f.spin->MinValue(), 0);
  EXPECT_EQ(f.Text(), "1234");
  // Loading puts the kind's mask type back and drops the minimum's fraction.
  f.spin->SetMaskType(MaskType::Float);
  f.spin->SetMinValue(2.7);
  f.spin->Loaded();
  EXPECT_EQ(f.spin->GetMaskType(), MaskType::Integer);
  EXPECT_EQ(f.spin->MinValue(), 2);
}

TEST(SpinEdit, ObsoleteBorderStyleReader) {
  SpinFixture f;
  // Starts from a mode that neither name leads to, so each reading has to make a visible change.
  f.spin->Bevel().SetMode(bmCustom);
  f.spin->ReadBorderStyle("bsSingle");
  EXPECT_EQ(f.spin->Bevel().Mode(), bmWindows);
  int changes = 0;
  f.spin->Bevel().OnChange = [&](Persistent*) { ++changes; };
  f.spin->ReadBorderStyle("bsNone");
  EXPECT_EQ(f.spin->Bevel().Mode(), bmStandard);
  EXPECT_EQ(f.spin->Bevel().StandardStyle(), lsNone);
  // Reading bsNone sets both the mode and the standard style but announces them as one change.
  EXPECT_EQ(changes, 1);
}
