/*
 * Drives a radio group through code, mouse, keyboard and edits of its lines, and checks that its
 * index, its buttons' check marks, the focus and the reported events agree. Tests of input and
 * events build a GroupWindow, which sets the group between two check boxes and appends the group's
 * events to one text log. They set a start state, activate the window where focus matters, act,
 * then compare ItemIndex(), Checked() and the log. Layout and default values are tested on a bare
 * group without a window. Setting the index by code stays silent, while a user's pick reports a
 * click and then a change.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <climits>
#include <map>
#include <memory>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/tests/EventTestUtil.h"

namespace {

using Lines = std::vector<std::string>;

using event_test::Accel;
using event_test::Activate;

void SetItems(TOWDCustomButtonGroup& g, std::vector<std::string> lines) { g.Items().SetLines(std::move(lines)); }

// A window that records the keys reaching it.
class KeySink : public QWidget {
 public:
  // Qt passes a key event that the focused child ignores on to its parent, so a key listed here
  // was let through by the group, and an empty list means the group kept it.
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

// Edit-like stops before and after a group; every event of the group logged.
struct GroupWindow {
  // The window must stay the first member: it is then built before its children and destroyed
  // after them. The children, being members, unlink from it as they die, so the window never tries
  // to delete them itself.
  KeySink window;
  TOWDCheckBox before{&window};
  TOWDRadioGroup group{&window};
  TOWDCheckBox after{&window};
  Lines log;
  GroupWindow(int items = 4) {
    window.resize(320, 200);
    before.SetBounds(5, 5, 80, 17);
    group.SetBounds(5, 30, 185, 105);
    after.SetBounds(5, 150, 80, 17);
    group.SetCtlXP(false);
    group.SetCaption("&Pattern");
    std::vector<std::string> lines;
    for (int i = 0; i < items; ++i) lines.push_back("Item " + std::to_string(i));
    // The buttons come into being here, after the check box that follows the group, so creation
    // order alone would not put them between the two stops when tabbing.
    SetItems(group, lines);
    // A sender other than the group adds " ?" to the entry, so a comparison with the plain text
    // also checks who sent the event.
    group.OnClick = [this](Persistent* s) { log.push_back(std::string("click") + (s == &group ? "" : " ?")); };
    group.OnChange = [this](Persistent* s, int i) {
      log.push_back("change " + std::to_string(i) + (s == &group ? "" : " ?"));
    };
    group.OnKeyPress = [this](Persistent* s, QChar& c) {
      log.push_back("keypress " + std::to_string(c.unicode()) + (s == &group ? "" : " ?"));
    };
    group.OnMouseDown = [this](Persistent* s, TMouseButton, TShiftState, int x, int y) {
      log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + (s == &group ? "" : " ?"));
    };
  }
  TOWDButtonControl* B(int i) { return group.Buttons(i); }
  // Reads the buttons and not ItemIndex(), so that a test comparing both notices when they drift
  // apart. With four items and index 2 the result is "..x.".
  std::string Checked() {
    std::string s;
    for (int i = 0; i < group.ButtonCount(); ++i) s += B(i)->GetChecked() ? 'x' : '.';
    return s;
  }
  // Qt reports no focus widget while none of the application's windows is active, so tests that
  // use this call Activate first.
  QWidget* Focus() { return QApplication::focusWidget(); }
  // Sends a press and a release to the button itself, at half its height so that the point stays
  // inside whatever height the layout gives it.
  void Click(int i) { QTest::mouseClick(B(i), Qt::LeftButton, {}, QPoint(20, B(i)->Height() / 2)); }
};

// Other tests compute with these values: the size of 185 by 105 and the item offset of 4 go into
// the rectangles expected by the layout tests, so changing a default here changes those results
// too.
TEST(RadioGroup, Defaults) {
  TOWDRadioGroup g;
  EXPECT_EQ(g.Width(), 185);
  EXPECT_EQ(g.Height(), 105);
  EXPECT_EQ(g.ItemIndex(), -1);
  EXPECT_EQ(g.ItemHeight(), -1);
  EXPECT_EQ(g.ItemOffset(), 4);
  EXPECT_EQ(g.Columns(), 1);
  EXPECT_EQ(g.GlyphSize(), 13);
  EXPECT_TRUE(g.GlyphTransparent());
  EXPECT_EQ(g.GlyphTransparentColor(), clOlive);
  EXPECT_EQ(g.BtnAlignment().Alignment(), agCenterLeft);
  EXPECT_EQ(g.FocusStyle(), fcText);
  EXPECT_EQ(g.FocusColor(), clGray);
  EXPECT_TRUE(g.MultiLine());
  EXPECT_EQ(g.HelpContextBtn(), ciDefault);
  EXPECT_EQ(g.ControlStyle(), unsigned(csSetCaption | csOpaque | csDoubleClicks));
  EXPECT_EQ(g.ButtonCount(), 0);
}

// An index past the end becomes the last item and one below -1 becomes -1: with four items 7 gives
// 3 and -5 gives -1. With no items even 0 gives -1, as there is nothing to check.
TEST(RadioGroup, ItemIndexFromCodeClampsAndFiresNothing) {
  struct Case {
    int items, value, expected;
  };
  const Case cases[] = {{4, 7, 3}, {4, -5, -1}, {4, 2, 2}, {0, 3, -1}, {0, 0, -1}, {6, 6, 5}, {6, -1, -1}};
  for (const Case& k : cases) {
    GroupWindow w(k.items);
    w.group.SetItemIndex(k.value);
    EXPECT_EQ(w.group.ItemIndex(), k.expected) << k.items << " items, " << k.value;
    std::string want(size_t(k.items), '.');
    if (k.expected >= 0) want[size_t(k.expected)] = 'x';
    EXPECT_EQ(w.Checked(), want);
    EXPECT_TRUE(w.log.empty());
  }
}

TEST(RadioGroup, ItemIndexStoredWhileLoadingIsClampedWhenLoaded) {
  struct Case {
    int value, expected;
    std::string checked;
  };
  const Case cases[] = {{7, 3, "...x"}, {-5, -1, "...."}, {1, 1, ".x.."}};
  for (const Case& k : cases) {
    TOWDRadioGroup g;
    g.BeginLoading();
    // The index arrives before the lines it refers to. Clamping it at once would turn 7 into -1,
    // because the group is still empty; it has to wait for Loaded(), which sees four lines and
    // makes it 3.
    g.SetItemIndex(k.value);
    SetItems(g, {"a", "b", "c", "d"});
    EXPECT_EQ(g.ButtonCount(), 0) << "no button while loading";
    g.Loaded();
    EXPECT_EQ(g.ItemIndex(), k.expected) << k.value;
    std::string checked;
    for (int i = 0; i < g.ButtonCount(); ++i) checked += g.Buttons(i)->GetChecked() ? 'x' : '.';
    EXPECT_EQ(checked, k.checked) << k.value;
  }
}

TEST(RadioGroup, CodeMovesTheCheckAndTheFocus) {
  GroupWindow w;
  Activate(w.window);
  w.group.SetItemIndex(1);
  // The focus must sit on the checked button before the index changes, since only then does it
  // move along with the check. The second half puts it on another control, where the same call has
  // to leave it alone.
  w.B(1)->SetFocus();
  w.group.SetItemIndex(2);
  EXPECT_EQ(w.Checked(), "..x.");
  EXPECT_EQ(w.Focus(), w.B(2));
  w.after.SetFocus();
  w.group.SetItemIndex(0);
  EXPECT_EQ(w.Focus(), &w.after) << "the focus follows only from the old button";
  EXPECT_TRUE(w.log.empty());
}

TEST(RadioGroup, Clicks) {
  struct Case {
    const char* name;
    bool readOnly;
    int start, click;
    Lines events;
    int index;
    std::string checked;
  };
  const Case cases[] = {
      {"unchecked", false, 1, 2, {"click", "change 2"}, 2, "..x."},
      {"checked", false, 1, 1, {}, 1, ".x.."},
      {"first pick", false, -1, 0, {"click", "change 0"}, 0, "x..."},
      {"read-only", true, 1, 2, {}, 1, ".x.."},
  };
  for (const Case& k : cases) {
    GroupWindow w;
    w.group.SetItemIndex(k.start);
    w.group.SetReadOnly(k.readOnly);
    // Without this the log would begin with a "down" entry for the press, and the expected lists
    // hold only the click and the change.
    w.group.OnMouseDown = nullptr;
    Activate(w.window);
    // Clicking the button that is already checked reports nothing, and a read-only group keeps
    // both its index and its check. A first pick, from -1 to 0, reports in the same way as a move
    // between buttons.
    w.Click(k.click);
    EXPECT_EQ(w.log, k.events) << k.name;
    EXPECT_EQ(w.group.ItemIndex(), k.index) << k.name;
    EXPECT_EQ(w.Checked(), k.checked) << k.name;
  }
}

TEST(RadioGroup, AReleaseOutsideTheButtonStillReportsItsCheck) {
  GroupWindow w;
  w.group.SetItemIndex(1);
  w.group.OnMouseDown = nullptr;
  Activate(w.window);
  // The press and the release are sent apart to show the state between them: the button already
  // looks checked because it took the focus, but no event has fired yet. The report comes with the
  // release, even at a point outside the button.
  QTest::mousePress(w.B(2), Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_EQ(w.Checked(), "..x.") << "checked as it takes the focus";
  EXPECT_TRUE(w.log.empty());
  QTest::mouseRelease(w.B(2), Qt::LeftButton, {}, QPoint(-40, -40));
  EXPECT_EQ(w.group.ItemIndex(), 2);
  EXPECT_EQ(w.log, (Lines{"click", "change 2"}));
}

TEST(RadioGroup, AFocusedButtonUncheckedByCodeIsCheckedByItsClick) {
  for (bool readOnly : {false, true}) {
    GroupWindow w;
    w.group.SetItemIndex(2);
    w.group.OnMouseDown = nullptr;
    Activate(w.window);
    w.B(2)->SetFocus();
    // Clearing the index leaves the focus where it is. The next press therefore brings no change
    // of focus that could check the button, and the check has to come from the click itself.
    w.group.SetItemIndex(-1);
    ASSERT_EQ(w.Focus(), w.B(2));
    w.group.SetReadOnly(readOnly);
    w.Click(2);
    EXPECT_EQ(w.group.ItemIndex(), readOnly ? -1 : 2) << readOnly;
    EXPECT_EQ(w.Checked(), readOnly ? "...." : "..x.") << readOnly;
    EXPECT_EQ(w.log, readOnly ? Lines{} : (Lines{"click", "change 2"})) << readOnly;
  }
}

TEST(RadioGroup, ButtonMessagesReachTheGroupInItsCoordinates) {
  GroupWindow w;
  Activate(w.window);
  TOWDButtonControl* b = w.B(1);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(3, 4));
  ASSERT_FALSE(w.log.empty());
  // Only the first entry is compared, because the click and the change follow it in the log. A
  // press at (3, 4) in the button must arrive shifted by the button's own left and top.
  EXPECT_EQ(w.log.front(), "down " + std::to_string(b->Left() + 3) + "," + std::to_string(b->Top() + 4));
  EXPECT_NE(w.Focus(), &w.group);
}

TEST(RadioGroup, EndUpdateFires) {
  GroupWindow w;
  w.group.BeginUpdate();
  w.group.EndUpdate(false);
  EXPECT_TRUE(w.log.empty());
  w.group.BeginUpdate();
  // Passing true reports a change even though nothing was edited. The index is still -1, hence
  // "change -1", and no click comes with it.
  w.group.EndUpdate(true);
  EXPECT_EQ(w.log, (Lines{"change -1"}));
}

TEST(RadioGroup, ItemsEdits) {
  GroupWindow w;
  w.group.SetItemIndex(3);
  // Four lines become three, so index 3 is past the end and drops to 2. Like the other edits in
  // this test it reports nothing, which the empty log at the end confirms.
  w.group.Items().Delete(0);
  EXPECT_EQ(w.group.ItemIndex(), 2) << "lowered to the new last line";
  EXPECT_EQ(w.Checked(), "..x");
  w.group.SetItemIndex(1);
  w.group.Items().Set(1, "Renamed");
  EXPECT_EQ(w.group.ItemIndex(), 1);
  EXPECT_EQ(w.B(1)->Caption(), "Renamed");
  EXPECT_EQ(w.Checked(), ".x.");
  // Assigning lines equal to the present ones must not lose the check, even though the whole list
  // is handed over again.
  TOWDStrings same;
  same.SetLines(w.group.Items().Lines());
  w.group.SetItems(&same);
  EXPECT_EQ(w.group.ItemIndex(), 1);
  EXPECT_EQ(w.Checked(), ".x.");
  w.group.Items().Clear();
  EXPECT_EQ(w.group.ItemIndex(), -1);
  EXPECT_EQ(w.group.ButtonCount(), 0);
  EXPECT_TRUE(w.log.empty());
}

TEST(RadioGroup, ButtonLayout) {
  TOWDRadioGroup g;
  g.SetItemOffset(28);
  g.SetColumns(2);
  SetItems(g, {"a", "b", "c", "d", "e"});
  // Five items in two columns need three rows, and each column is filled downwards before the next
  // begins. The left edge is 2 + 1 + 28 = 31, and each column is 74 wide, giving 31, 105 and 179.
  // The height left for the rows is 105 - 8 = 97, and 97 / 3 gives 32 for each button.
  const Rect want[] = {{31, 5, 105, 37}, {31, 37, 105, 69}, {31, 69, 105, 101}, {105, 5, 179, 37}, {105, 37, 179, 69}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.Buttons(i)->BoundsRect(), want[i]) << i;
  g.SetItemHeight(0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.Buttons(i)->Height(), 0) << i;
  g.SetItemHeight(-7);
  EXPECT_EQ(g.Buttons(0)->Height(), 32) << "any negative height shares the space";
  // Huge values place the buttons far off the group instead of wrapping round.
  g.SetItemHeight(INT_MAX);
  EXPECT_EQ(g.Buttons(0)->Top(), 4);
  EXPECT_GT(g.Buttons(1)->Top(), 105);
  EXPECT_GT(g.Buttons(2)->Top(), 105);
  g.SetItemOffset(INT_MIN);
  // An extreme offset may push the buttons anywhere, but their width must not turn negative.
  EXPECT_GE(g.Buttons(0)->Width(), 0);
}

TEST(RadioGroup, ColumnsAreKeptWithinOneTo32) {
  TOWDRadioGroup g;
  const std::pair<int, int> cases[] = {{0, 1}, {-4, 1}, {1, 1}, {5, 5}, {32, 32}, {40, 32}};
  for (auto [value, expected] : cases) {
    g.SetColumns(value);
    EXPECT_EQ(g.Columns(), expected) << value;
  }
  // 32 columns of 40 items: two rows, every column used.
  std::vector<std::string> lines(40, "x");
  SetItems(g, lines);
  // Forty items over 32 columns round up to two rows. Items 0 and 1 therefore share the first
  // column, and item 2 starts the second.
  EXPECT_EQ(g.Buttons(1)->Left(), g.Buttons(0)->Left());
  EXPECT_GT(g.Buttons(2)->Left(), g.Buttons(0)->Left());
}

TEST(RadioGroup, CaptionSideMovesTheButtons) {
  struct Case {
    TOWDGroupCaptionAlign align;
    bool left;  // the caption band is at the left, else at the top
  };
  for (const Case& k : {Case{gcaTopLeft, false}, Case{gcaLeftCenter, true}, Case{gcaBottomLeft, false},
                        Case{gcaRightTop, false}}) {
    TOWDRadioGroup g;
    g.SetCaption("Caption");
    g.SetAlignment(k.align);
    SetItems(g, {"a", "b"});
    const int c = g.CaptionExtent();
    // This test and the one for the bottom depend on the order of the enum: the top alignments
    // come first, and the bottom ones form one unbroken range.
    const bool top = k.align <= gcaTopRight;
    // A caption on the left replaces the plain 2 pixel edge with its own extent; the added 1 and 4
    // are a gap and the default item offset.
    EXPECT_EQ(g.Buttons(0)->Left(), (k.left ? c : 2) + 1 + 4) << int(k.align);
    // A caption at the top or bottom takes its extent from the height in place of a 2 pixel edge,
    // while one at the side leaves the height alone. The two items then share what remains.
    const int availH = 105 - (top ? c : 2) - ((k.align >= gcaBottomLeft && k.align <= gcaBottomRight) ? c : 2) - 2 - 2;
    const int itemH = availH / 2;
    EXPECT_EQ(g.Buttons(0)->Height(), itemH) << int(k.align);
    EXPECT_EQ(g.Buttons(0)->Top(), (top ? c : 2) + 1 + 1 + (itemH % 2) / 2) << int(k.align);
  }
}

TEST(RadioGroup, AutoSizeHeight) {
  TOWDRadioGroup g;
  SetItems(g, {"a", "b", "c"});
  int w = 0, h = 0;
  // With the default height of -1 the buttons divide the group's height among themselves, so no
  // height can be derived from them. A fixed item height is needed first.
  EXPECT_FALSE(g.CanAutoSize(w, h)) << "shared heights";
  g.SetItemHeight(20);
  ASSERT_TRUE(g.CanAutoSize(w, h));
  // Each item of height 20 takes 21 pixels, and there are 2 more at the top and at the bottom: 4 +
  // 63 = 67. With a caption, its extent stands in for the upper 2.
  EXPECT_EQ(h, 2 * 2 + 3 * 21);
  g.SetCaption("X");
  ASSERT_TRUE(g.CanAutoSize(w, h));
  EXPECT_EQ(h, g.CaptionExtent() + 2 + 3 * 21);
  g.SetAutoSize(true);
  EXPECT_EQ(g.Height(), h);
}

TEST(RadioGroup, FontEnabledAndBlankItemsReachTheButtons) {
  GroupWindow w;
  SetItems(w.group, {"One", "", "Three"});
  w.group.Font().SetColor(clRed);
  w.group.Font().SetHeight(15);
  // The empty line must still have a button of its own; otherwise index 2 would not exist and the
  // later items would shift.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.B(i)->Font().Color(), clRed) << i;
    EXPECT_EQ(w.B(i)->Font().Height(), 15) << i;
  }
  EXPECT_EQ(w.B(1)->Caption(), "");
  w.group.SetEnabled(false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.B(i)->isEnabled()) << i;
  w.group.SetEnabled(true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.B(i)->isEnabled()) << i;
}

// Counts the paint events each watched widget receives.
struct PaintCount : QObject {
  std::map<QObject*, int> paints;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints[o];
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    return false;
  }
};

TEST(RadioGroup, AFontChangePaintsTheGroupAndEachButtonOnce) {
  GroupWindow w(3);
  w.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
  // Handles the paints caused by showing the window before the filters go in, so that only those
  // of the font change are counted.
  QApplication::processEvents();
  PaintCount count;
  w.group.installEventFilter(&count);
  for (int i = 0; i < 3; ++i) w.B(i)->installEventFilter(&count);
  w.group.Font().SetColor(clRed);
  QApplication::processEvents();
  // The buttons are transparent: painting them paints the group under them as well.
  EXPECT_EQ(count.paints[&w.group], 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(count.paints[w.B(i)], 1) << i;
}

TEST(RadioGroup, TabAndShiftTabThroughAGroup) {
  {
    GroupWindow w;
    w.group.SetItemIndex(1);
    Activate(w.window);
    w.before.SetFocus();
    QTest::keyClick(w.Focus(), Qt::Key_Tab);
    // While a button is checked it is the group's single stop: one Tab enters at item 1 and the
    // next leaves the group, without visiting items 2 and 3.
    EXPECT_EQ(w.Focus(), w.B(1)) << "Tab lands on the checked button";
    QTest::keyClick(w.Focus(), Qt::Key_Tab);
    EXPECT_EQ(w.Focus(), &w.after);
    QTest::keyClick(w.Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.Focus(), w.B(1));
    QTest::keyClick(w.Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.Focus(), &w.before) << "Shift+Tab leaves the group backwards";
    EXPECT_TRUE(w.log.empty());
  }
  {
    GroupWindow w;
    Activate(w.window);
    w.before.SetFocus();
    QTest::keyClick(w.Focus(), Qt::Key_Tab);
    EXPECT_EQ(w.Focus(), &w.after) << "no checked button: the group is passed";
    QTest::keyClick(w.Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.Focus(), &w.before);
  }
  {
    GroupWindow w;
    w.group.SetReadOnly(true);
    Activate(w.window);
    // Clicking in a read-only group gives the button the focus without checking it. That is how
    // this case gets a focused button while the index is -1.
    w.Click(2);
    ASSERT_EQ(w.Focus(), w.B(2));
    EXPECT_EQ(w.group.ItemIndex(), -1);
    QTest::keyClick(w.Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.Focus(), &w.before) << "from an unchecked button Shift+Tab goes back";
  }
}

TEST(RadioGroup, ArrowKeysMoveCheckAndReport) {
  struct Case {
    int start;
    Qt::Key key;
    int expected;
  };
  // The last two cases wrap round: Down from item 3 goes to 0, and Up from item 0 goes to 3. Left
  // acts as Up and Right as Down.
  const Case cases[] = {{1, Qt::Key_Down, 2}, {1, Qt::Key_Right, 2}, {1, Qt::Key_Up, 0},
                        {1, Qt::Key_Left, 0}, {3, Qt::Key_Down, 0},  {0, Qt::Key_Up, 3}};
  for (const Case& k : cases) {
    GroupWindow w;
    w.group.SetItemIndex(k.start);
    Activate(w.window);
    w.B(k.start)->SetFocus();
    w.log.clear();
    QTest::keyClick(w.B(k.start), k.key);
    EXPECT_EQ(w.Focus(), w.B(k.expected));
    EXPECT_EQ(w.group.ItemIndex(), k.expected);
    EXPECT_EQ(w.log, (Lines{"click", "change " + std::to_string(k.expected)})) << k.start << " " << k.key;
    // The group uses up the arrow keys, so none of them reaches the window.
    EXPECT_TRUE(w.window.keys.empty());
  }
}

TEST(RadioGroup, SpaceAndBackspaceOnAReadOnlyGroupGoNoFurther) {
  struct Case {
    bool readOnly;
    Qt::Key key;
    int code;
  };
  const Case cases[] = {{true, Qt::Key_Space, 32}, {true, Qt::Key_Backspace, 8}, {false, Qt::Key_Space, 32},
                        {false, Qt::Key_Backspace, 8}};
  for (const Case& k : cases) {
    GroupWindow w;
    w.group.SetItemIndex(0);
    Activate(w.window);
    w.B(0)->SetFocus();
    w.group.SetReadOnly(k.readOnly);
    w.log.clear();
    QTest::keyClick(w.B(0), k.key);
    // The group's own key event fires in both modes. What differs is the next step: read-only, the
    // key stops there; otherwise it also reaches the window. Item 0 is already checked, so Space
    // adds no click.
    EXPECT_EQ(w.log, (Lines{"keypress " + std::to_string(k.code)})) << k.readOnly << k.code;
    EXPECT_EQ(w.window.keys.size(), k.readOnly ? 0u : 1u) << k.readOnly << k.code;
  }
}

TEST(RadioGroup, AcceleratorFocusesTheCheckedButtonOrTheFirst) {
  {
    GroupWindow w;
    w.group.SetItemIndex(2);
    Activate(w.window);
    w.log.clear();
    // The P comes from the "&Pattern" caption set in GroupWindow. With a checked button the key
    // only moves the focus there.
    Accel(w.window, Qt::Key_P, "p");
    EXPECT_EQ(w.Focus(), w.B(2));
    EXPECT_TRUE(w.log.empty());
  }
  {
    GroupWindow w;
    Activate(w.window);
    Accel(w.window, Qt::Key_P, "p");
    EXPECT_EQ(w.Focus(), w.B(0));
    EXPECT_EQ(w.group.ItemIndex(), 0);
    // With nothing checked the first button takes the focus and becomes checked, and this counts
    // as a pick by the user, so it is reported.
    EXPECT_EQ(w.log, (Lines{"click", "change 0"}));
  }
}

TEST(RadioGroup, RemovingTheFocusedButtonHandsTheFocusOn) {
  GroupWindow w;
  w.group.SetItemIndex(3);
  Activate(w.window);
  w.B(3)->SetFocus();
  w.group.Items().Delete(3);
  EXPECT_EQ(w.group.ButtonCount(), 3);
  EXPECT_EQ(w.group.ItemIndex(), 2);
  // Only that some widget still holds the focus is required, not which one.
  EXPECT_NE(w.Focus(), nullptr);
}

TEST(RadioGroup, HelpContexts) {
  TOWDRadioGroup g;
  g.HelpContext = 100;
  SetItems(g, {"a", "b"});
  EXPECT_EQ(g.Buttons(1)->HelpContext, 0);
  // Automatic numbering counts on from the group's own context: 100 + 1 for the first button and
  // 100 + 2 for the second.
  g.SetHelpContextBtn(ciAutoNumbered);
  EXPECT_EQ(g.Buttons(0)->HelpContext, 101);
  EXPECT_EQ(g.Buttons(1)->HelpContext, 102);
  g.SetHelpContextBtn(ciSameAsParent);
  EXPECT_EQ(g.Buttons(1)->HelpContext, 100);
}

// The glyph list and the image list may be one list: letting go of either keeps the other's
// free notice, so freeing the list clears both. The buttons, rebuilt while the group hears of
// it, let go of the list without calling into it.
TEST(RadioGroup, OneListAsGlyphAndImageListIsForgottenWhicheverGoesFirst) {
  // 0: the glyph list alone; 1: both, then the image list dropped; 2: both, then the glyph list dropped.
  for (int how = 0; how < 3; ++how) {
    GroupWindow w;
    auto list = std::make_unique<TOWDBitmapList>();
    list->GetBitmapItem(list->Add())->Bitmap() = Bitmap(4, 4);
    w.group.SetGlyphImageList(list.get());
    if (how > 0) w.group.SetImageList(list.get());
    ASSERT_EQ(w.B(0)->ImageList(), list.get());
    if (how == 1) w.group.SetImageList(nullptr);
    if (how == 2) w.group.SetGlyphImageList(nullptr);
    list.reset();
    // Painting after the list is gone shows that neither the group nor its buttons still reach for
    // it.
    w.window.grab();
    EXPECT_TRUE(w.group.IsImageMissing()) << how;
    EXPECT_EQ(w.group.ImageList(), nullptr) << how;
    EXPECT_EQ(w.group.GlyphImageList(), nullptr) << how;
    EXPECT_EQ(w.B(0)->ImageList(), nullptr) << how;
    // Linking another list afterwards lets go of nothing stale.
    TOWDBitmapList next;
    // The new list is declared after the window and so dies first, while still linked in both
    // roles. Each pass therefore ends with one more list freed under a living group.
    w.group.SetGlyphImageList(&next);
    w.group.SetImageList(&next);
    EXPECT_EQ(w.B(0)->ImageList(), &next) << how;
  }
}

}  // namespace
