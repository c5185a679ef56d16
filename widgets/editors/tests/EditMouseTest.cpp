/*
 * Drives a text edit through synthetic mouse, key and focus events and checks caret, selection,
 * scroll offset, text and context menu after each step. A test builds its own Fixture, fills the
 * edit, then sends press, move and release in that order, since a press starts the auto-repeat
 * timer and a release ends it. Time passes only where a test advances the fixture's clock, so
 * timer ticks come in exact numbers. The clipboard is shared by the whole process, so tests that
 * depend on it set it first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EditTestUtil.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDClass.h"
#include "widgets/editors/OWDCustomEdit.h"

using namespace interactive_test;

namespace {

using edit_test::TestEdit;

// At subtracts 1 because EmPosFromChar counts from 0, and adds the ring width to get from the
// text's coordinates to the widget's.
struct Fixture : edit_test::EditWindow {
  Fixture() : EditWindow(120) {}
  // Widget coordinates of the boundary before 1-based position pos.
  QPoint At(int pos) { return {edit->EmPosFromChar(pos - 1).x() + edit->RingWidth(), 10}; }
  void Text(const std::string& text) { edit->SetEditText(text); }
  // Sends the sequence Qt delivers for a real double click: the second press arrives as
  // MouseButtonDblClick, not as another MouseButtonPress.
  void DoubleClick(QPoint p) {
    Press(edit, p);
    Release(edit, p);
    Send(edit, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    Release(edit, p);
  }
};

// 46 characters, too wide for the edit, so the drag tests have something to scroll.
const std::string kLong = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";

TEST(EditMouse, ClickPlacesTheCaretAndDragSelects) {
  Fixture f;
  f.Text("hello world");
  Press(f.edit, f.At(3));
  EXPECT_TRUE(f.edit->hasFocus());
  EXPECT_EQ(f.edit->CaretPos(), 3);
  ASSERT_NE(f.edit->AutoRepeatTimer(), nullptr);
  EXPECT_EQ(f.edit->AutoRepeatTimer()->Interval(), 200);
  // Dragging from boundary 3 to boundary 6 covers characters 3 to 5, "llo", hence start 3 and
  // length 3.
  Move(f.edit, f.At(6));
  Release(f.edit, f.At(6));
  EXPECT_EQ(f.edit->AutoRepeatTimer(), nullptr);
  EXPECT_EQ(f.edit->SelStart(), 3);
  EXPECT_EQ(f.edit->SelLength(), 3);
  EXPECT_EQ(f.edit->CaretPos(), 6);
}

TEST(EditMouse, DragPastTheRightEdgeExtendsAndScrollsEveryTick) {
  Fixture f;
  f.Text(kLong);
  Press(f.edit, f.At(1));
  const QPoint outside(f.edit->width() + 20, 10);
  Move(f.edit, outside);
  // The move alone has already scrolled once; these values are the baseline for the ticks below.
  int caret = f.edit->CaretPos(), offset = f.edit->ScrollOffset();
  EXPECT_GT(caret, 1);
  EXPECT_GT(offset, 0);
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 4; ++i) {
    // One timer interval with no new mouse event: the repeat alone must push both caret and offset
    // on.
    f.clock.Advance(200);
    seen.push_back({f.edit->CaretPos(), f.edit->ScrollOffset()});
    EXPECT_GT(f.edit->CaretPos(), caret) << "tick " << i;
    EXPECT_GT(f.edit->ScrollOffset(), offset) << "tick " << i;
    caret = f.edit->CaretPos();
    offset = f.edit->ScrollOffset();
  }
  // The anchor stays where the press was, so the length is always the caret minus 1.
  EXPECT_EQ(f.edit->SelStart(), 1);
  EXPECT_EQ(f.edit->SelLength(), caret - 1);
  // The caret stays inside the draw area.
  EXPECT_LE(f.edit->CaretX(), f.edit->DrawArea().Right);
  Release(f.edit, outside);
  const int after = f.edit->CaretPos();
  f.clock.Advance(600);
  EXPECT_EQ(f.edit->CaretPos(), after);  // the timer went with the release
}

TEST(EditMouse, DragPastTheLeftEdgeScrollsBack) {
  Fixture f;
  f.Text(kLong);
  f.edit->setFocus();
  // End scrolls the text fully along first; at offset 0 there would be nothing to scroll back.
  QTest::keyClick(f.edit, Qt::Key_End);
  const int startOffset = f.edit->ScrollOffset();
  ASSERT_GT(startOffset, 0);
  Press(f.edit, f.At(int(kLong.size()) + 1));
  Move(f.edit, QPoint(-20, 10));
  int offset = f.edit->ScrollOffset(), caret = f.edit->CaretPos();
  // Stops early once the offset reaches 0, because it can't shrink further and the checks would
  // fail.
  for (int i = 0; i < 3 && offset > 0; ++i) {
    f.clock.Advance(200);
    EXPECT_LT(f.edit->ScrollOffset(), offset) << "tick " << i;
    EXPECT_LT(f.edit->CaretPos(), caret) << "tick " << i;
    offset = f.edit->ScrollOffset();
    caret = f.edit->CaretPos();
  }
  // The anchor is now the right end of the selection: start plus length stays at 47 while the
  // start moves left.
  EXPECT_EQ(f.edit->SelStart() + f.edit->SelLength(), int(kLong.size()) + 1);
  Release(f.edit, QPoint(-20, 10));
}

TEST(EditMouse, DoubleClickSelectsTheWord) {
  Fixture f;
  f.Text("ab cd ef");
  // Boundary 5 lies between "c" and "d"; the word around it starts at 4 and is 2 long.
  f.DoubleClick(f.At(5));
  EXPECT_EQ(f.edit->SelStart(), 4);
  EXPECT_EQ(f.edit->SelLength(), 2);
  f.clock.Advance(600);
  EXPECT_EQ(f.edit->SelLength(), 2);
  // The next click places the caret again.
  Press(f.edit, f.At(2));
  Release(f.edit, f.At(2));
  EXPECT_EQ(f.edit->CaretPos(), 2);
  EXPECT_EQ(f.edit->SelLength(), 0);
  // Without selection allowed a double click selects nothing.
  f.edit->Engine().SetSelectionAllowed(false);
  f.clock.Advance(600);
  f.DoubleClick(f.At(5));
  EXPECT_EQ(f.edit->SelLength(), 0);
}

TEST(EditMouse, SelectionDragMovesTheTextInTwoUndoSteps) {
  Fixture f;
  f.Text("abc def");
  f.edit->setFocus();
  // EmSetSel takes 0-based start and end, unlike At and SelStart, so (0, 3) selects "abc".
  f.edit->EmSetSel(0, 3);
  Press(f.edit, f.At(2));
  EXPECT_EQ(f.edit->cursor().shape(), Qt::DragMoveCursor);
  // While the selection is dragged the text stays as it is; only the release moves it.
  Move(f.edit, f.At(8));
  EXPECT_EQ(f.edit->Engine().Text(), "abc def");
  Release(f.edit, f.At(8));
  EXPECT_EQ(f.edit->Engine().Text(), " defabc");
  EXPECT_EQ(f.edit->cursor().shape(), Qt::IBeamCursor);
  // The move is a deletion followed by an insertion. The first undo takes back the insertion and
  // leaves " def", the second restores "abc".
  f.edit->Undo();
  EXPECT_EQ(f.edit->Engine().Text(), " def");
  f.edit->Undo();
  EXPECT_EQ(f.edit->Engine().Text(), "abc def");

  // A release inside the selection only clears it.
  f.edit->EmSetSel(0, 3);
  Press(f.edit, f.At(2));
  Release(f.edit, f.At(3));
  EXPECT_EQ(f.edit->Engine().Text(), "abc def");
  EXPECT_EQ(f.edit->SelLength(), 0);
}

TEST(EditMouse, APressWithoutReleaseEndsWithTheFocus) {
  Fixture f;
  f.Text("abc def");
  f.edit->setFocus();
  f.edit->EmSetSel(0, 3);
  Press(f.edit, f.At(2));
  ASSERT_TRUE(f.edit->Engine().DraggingSelection());
  f.other->setFocus();
  EXPECT_FALSE(f.edit->Engine().DraggingSelection());
  EXPECT_EQ(f.edit->AutoRepeatTimer(), nullptr);
  EXPECT_EQ(f.edit->cursor().shape(), Qt::IBeamCursor);
  // The focus loss has already dropped the drag, so this late release at the end of the text must
  // not move "abc" there.
  Release(f.edit, f.At(8));
  EXPECT_EQ(f.edit->Engine().Text(), "abc def");
}

// Separators become "-", so a whole menu, order included, can be compared in one go.
std::vector<std::pair<QString, bool>> Actions(QMenu& menu) {
  std::vector<std::pair<QString, bool>> out;
  for (QAction* a : menu.actions()) out.push_back({a->isSeparator() ? QStringLiteral("-") : a->text(), a->isEnabled()});
  return out;
}

TEST(EditMenu, CaptionsAndEnabledStates) {
  Fixture f;
  QGuiApplication::clipboard()->clear();
  using A = std::vector<std::pair<QString, bool>>;
  {
    std::unique_ptr<QMenu> menu(f.edit->BuildContextMenu(nullptr));
    EXPECT_EQ(Actions(*menu), (A{{"&Undo", false}, {"-", true}, {"&Cut", false}, {"&Copy", false}, {"&Paste", false},
                                 {"&Delete", false}, {"-", true}, {"Select all", false}}));
  }
  f.Text("abc");
  // Turns "abc" into "xbc", which gives Undo something to do, then selects "xb", the text Copy is
  // expected to deliver.
  f.edit->EmSetSel(0, 1);
  f.edit->EmReplaceSel(true, "x");
  f.edit->EmSetSel(0, 2);
  QGuiApplication::clipboard()->setText("t");
  {
    std::unique_ptr<QMenu> menu(f.edit->BuildContextMenu(nullptr));
    EXPECT_EQ(Actions(*menu), (A{{"&Undo", true}, {"-", true}, {"&Cut", true}, {"&Copy", true}, {"&Paste", true},
                                 {"&Delete", true}, {"-", true}, {"Select all", true}}));
    // Indexes count the separators too: 3 is Copy, and 7 further down is Select all.
    menu->actions()[3]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "xb");
  }
  f.edit->SetReadOnly(true);
  {
    std::unique_ptr<QMenu> menu(f.edit->BuildContextMenu(nullptr));
    EXPECT_EQ(Actions(*menu), (A{{"&Undo", true}, {"-", true}, {"&Cut", false}, {"&Copy", true}, {"&Paste", false},
                                 {"&Delete", true}, {"-", true}, {"Select all", true}}));
    menu->actions()[7]->trigger();
    EXPECT_EQ(f.edit->SelLength(), 3);
  }
}

// Null when no popup is open, and also when the open one is not a QMenu.
QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

TEST(EditMenu, OpensOnTheRightReleaseUnlessReplacedOrSwitchedOff) {
  Fixture f;
  f.Text("abc");
  const QPoint p(20, 10);
  Send(f.edit, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(OpenPopup(), nullptr);
  // A Qt release event lists only the buttons still held, hence NoButton, with the right button as
  // the one that changed.
  Send(f.edit, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::RightButton);
  QMenu* menu = OpenPopup();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().size(), 8);
  menu->close();
  QApplication::processEvents();

  QMenu own;
  own.addAction("Own");
  f.edit->SetPopupMenu(&own);
  Send(f.edit, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(OpenPopup(), &own);
  own.close();
  QApplication::processEvents();

  // The edit lets go of the menu here, before own is destroyed ahead of the fixture. It also
  // ensures that the next check depends on the options alone.
  f.edit->SetPopupMenu(nullptr);
  f.edit->SetEditOptions(2);
  Send(f.edit, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(OpenPopup(), nullptr);

  // A popup's focus changes neither hide the selection nor select all when it closes.
  f.edit->SetEditOptions(0);
  f.edit->SetAutoSelect(true);
  f.edit->setFocus();
  // A partial selection makes a select-all visible: that would give start 1 and length 3 instead
  // of 2 and 1.
  f.edit->EmSetSel(1, 2);
  QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(f.edit, &out);
  EXPECT_FALSE(f.edit->SelectionHidden());
  QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
  QApplication::sendEvent(f.edit, &in);
  EXPECT_EQ(f.edit->SelStart(), 2);
  EXPECT_EQ(f.edit->SelLength(), 1);

  // Options are back at 0, so it is the handler's handled = true that keeps the menu from opening.
  f.edit->OnContextPopup = [](Persistent*, QPoint, bool& handled) { handled = true; };
  Send(f.edit, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(OpenPopup(), nullptr);
}

}  // namespace

namespace {

// Keys, typed text, clicks and drags in a fixed pseudo-random order: positions stay inside the
// text and the scroll offset never goes negative.
TEST(EditMouse, MixedInputKeepsPositionsInsideTheText) {
  Fixture f;
  f.edit->setFocus();
  f.edit->SetMaxLength(40);
  uint32_t seed = 12345;
  // Returns 0 to n - 1, with unsigned wraparound intended. The high bits are used because the low
  // ones repeat after short periods. The first draw is 54236, and 54236 % 6 = 2, so step 0 types
  // text.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Backspace,
                      Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Return};
  const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                        Qt::ShiftModifier | Qt::ControlModifier};
  const char* texts[] = {"a", "xyz ", "hello world "};
  QGuiApplication::clipboard()->setText("clip\nboard");
  for (int step = 0; step < 1500; ++step) {
    switch (next(6)) {
      case 0:
      case 1: QTest::keyClick(f.edit, Qt::Key(keys[next(10)]), mods[next(4)]); break;
      case 2:
        if (next(4) == 0) {
          QKeyEvent e(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
          QApplication::sendEvent(f.edit, &e);
        } else {
          QTest::keyClicks(f.edit, texts[next(3)]);
        }
        break;
      case 3: {
        // x runs from -30 to width + 29, so presses also land outside both edges. The move shifts
        // it by -40 to 39, and the clock then gives no, one or two ticks.
        const int x = int(next(f.edit->width() + 60)) - 30;
        Press(f.edit, {x, 10});
        Move(f.edit, {x + int(next(80)) - 40, 10});
        f.clock.Advance(200 * int(next(3)));
        Release(f.edit, {x, 10});
        break;
      }
      case 4: QTest::keyClick(f.edit, Qt::Key(Qt::Key_A + int(next(26))), Qt::ControlModifier); break;
      default: f.edit->Undo(); break;
    }
    // Taken afresh after every step, as the text may have changed. Position len + 1 is valid: it
    // is the boundary behind the last character.
    const int len = int(f.edit->Engine().Text().size());
    ASSERT_GE(f.edit->CaretPos(), 1) << "step " << step;
    ASSERT_LE(f.edit->CaretPos(), len + 1) << "step " << step;
    ASSERT_GE(f.edit->SelStart(), 1) << "step " << step;
    ASSERT_LE(f.edit->SelStart() + f.edit->SelLength(), len + 1) << "step " << step;
    ASSERT_GE(f.edit->ScrollOffset(), 0) << "step " << step;
    ASSERT_LE(len, 40) << "step " << step;
  }
  // The key state is reached through the application, not the fixture, so it is set to a fixed
  // value after the random keys.
  OWDApplication()->SetKeyState(1);
}

}  // namespace
