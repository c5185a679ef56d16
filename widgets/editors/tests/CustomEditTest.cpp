/*
 * Sends synthesized key, input method, mouse and shortcut events to an edit widget and compares
 * the resulting text, caret, selection, clipboard and event acceptance with fixed expectations.
 * The tests start from a window holding two edits, so that focus can leave one and arrive at the
 * other. Text goes in first, then the selection, then the events, because a selection refers to
 * text that is already there. Selections are set with 0-based boundaries, while CaretPos and
 * SelStart read back 1-based. The insert mode and modifier bits belong to the application and the
 * clipboard to the system, so both are shared between the edits.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "DrawTestUtil.h"
#include "EditTestUtil.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDCaret.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDLists.h"
#include "widgets/editors/OWDCustomEdit.h"

using namespace interactive_test;
using draw_test::Px;

namespace {

using edit_test::TestEdit;

// Puts the focus on the first edit, so a test that needs the focus to arrive there must first move
// it to the other one.
struct Fixture : edit_test::EditWindow {
  Fixture() : EditWindow(150) {
    edit->setObjectName("Edit_first");
    edit->setFocus(Qt::OtherFocusReason);
  }
  // The byte is shared by the application. The tests here show bit 1 for insert mode, 2 for Shift,
  // 4 for Ctrl and 8 for Alt.
  uint8_t KeyState() const { return OWDApplication()->KeyState(); }
  // Widget coordinates of the boundary before 1-based position pos.
  QPoint At(int pos, TOWDCustomEdit* e = nullptr) {
    e = e ? e : edit;
    // EmPosFromChar takes a 0-based index, hence pos - 1, and the ring width is added to reach
    // widget coordinates. At(3) therefore asks for index 2, the boundary between the second and
    // third characters.
    const int ring = e->RingWidth();
    return {e->EmPosFromChar(pos - 1).x() + ring, 10};
  }
  // Sends finished text with no preedit stage, as an input method does when it commits. sendEvent
  // returns after delivery, so the event can live on the stack and the result can be checked at
  // once.
  void Commit(const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(edit, &e);
  }
};

// One key or typed text of a script.
struct Step {
  // The key and its modifiers count only while typed is null. A step with text ignores both.
  int key = 0;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  const char* typed = nullptr;
};
Step K(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return {key, mods, nullptr}; }
Step T(const char* text) { return {0, Qt::NoModifier, text}; }

struct KeyRow {
  const char* name;
  std::string text;
  // These are 0-based boundaries, whereas the expected caret and selStart below are 1-based:
  // selecting 1, 1 in "abcd" puts the caret at 2.
  int selA, selB;  // EM_SETSEL before the script
  std::vector<Step> script;
  std::string want;
  int caret, selStart, selLength;
  // Runs before the text is set, so a row can change the case rule, the length limit or the
  // read-only state first.
  std::function<void(TestEdit&)> setup = nullptr;
};

TEST(CustomEditKeys, ScriptRowsThroughQtKeys) {
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
  // The selection rows share an anchor at 2. Two Shift+Right steps take the caret to 4 with length
  // 2, Shift+Left brings it to 3 with length 1, and Shift+Home crosses the anchor to 1, selecting
  // the one character before it. CR LF counts as two positions but is crossed or deleted as one:
  // in "a\r\nb", Right moves from 2 to 4 and Left moves from 4 to 2.
  const std::vector<KeyRow> rows = {
      {"typing replaces the selection", "abc", 0, 3, {T("x")}, "x", 2, 2, 0},
      {"overwrite mode", "abc", 0, 0, {K(Qt::Key_Insert), T("x")}, "xbc", 2, 2, 0},
      {"backspace at 1", "abc", 0, 0, {K(Qt::Key_Backspace)}, "abc", 1, 1, 0},
      {"delete at the end", "abc", 3, 3, {K(Qt::Key_Delete)}, "abc", 4, 4, 0},
      {"backspace takes CR LF", "a\r\nb", 3, 3, {K(Qt::Key_Backspace)}, "ab", 2, 2, 0},
      {"delete takes CR LF", "a\r\nb", 1, 1, {K(Qt::Key_Delete)}, "ab", 2, 2, 0},
      {"left steps over CR LF", "a\r\nb", 3, 3, {K(Qt::Key_Left)}, "a\r\nb", 2, 2, 0},
      {"right steps over CR LF", "a\r\nb", 1, 1, {K(Qt::Key_Right)}, "a\r\nb", 4, 4, 0},
      {"up is left, down is right", "abc", 1, 1, {K(Qt::Key_Up), K(Qt::Key_Down), K(Qt::Key_Down)}, "abc", 3, 3, 0},
      {"shift+right twice", "abcd", 1, 1, {K(Qt::Key_Right, shift), K(Qt::Key_Right, shift)}, "abcd", 4, 2, 2},
      {"then shift+left", "abcd", 1, 1,
       {K(Qt::Key_Right, shift), K(Qt::Key_Right, shift), K(Qt::Key_Left, shift)}, "abcd", 3, 2, 1},
      {"then shift+home", "abcd", 1, 1,
       {K(Qt::Key_Right, shift), K(Qt::Key_Right, shift), K(Qt::Key_Left, shift), K(Qt::Key_Home, shift)},
       "abcd", 1, 1, 1},
      {"home and end", "abc", 1, 1, {K(Qt::Key_End)}, "abc", 4, 4, 0},
      {"ctrl+A selects all, caret at the end", "abc", 0, 0, {K(Qt::Key_A, ctrl)}, "abc", 4, 1, 3},
      {"ctrl+alt+A does nothing", "abc", 0, 0, {K(Qt::Key_A, ctrl | Qt::AltModifier)}, "abc", 1, 1, 0},
      {"alt+letter types nothing", "abc", 0, 0, {K(Qt::Key_B, Qt::AltModifier)}, "abc", 1, 1, 0},
      {"escape clears the selection", "abc", 0, 2, {K(Qt::Key_Escape)}, "abc", 1, 1, 0},
      {"upper case", "", 0, 0, {T("ab")}, "AB", 3, 3, 0,
       [](TestEdit& e) { e.SetCharCase(TEditCharCase::ecUpperCase); }},
      {"MaxLength refuses", "abc", 1, 1, {T("x")}, "abc", 2, 2, 0, [](TestEdit& e) { e.SetMaxLength(3); }},
      {"read-only refuses, still selects", "abc", 1, 1,
       {T("x"), K(Qt::Key_Backspace), K(Qt::Key_Delete), K(Qt::Key_Right, shift)}, "abc", 3, 2, 1,
       [](TestEdit& e) { e.SetReadOnly(true); }},
      {"enter inserts nothing", "abc", 3, 3, {K(Qt::Key_Return)}, "abc", 4, 4, 0},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A new window for each row keeps settings such as read-only or a maximum length from leaking
    // into the next one.
    Fixture f;
    if (row.setup) row.setup(*f.edit);
    f.edit->SetEditText(row.text);
    f.edit->EmSetSel(row.selA, row.selB);
    for (const Step& s : row.script) {
      // keyClicks sends one key per character of the text, while keyClick sends a single key with
      // its modifiers.
      if (s.typed)
        QTest::keyClicks(f.edit, s.typed);
      else
        QTest::keyClick(f.edit, Qt::Key(s.key), s.mods);
    }
    EXPECT_EQ(f.edit->Engine().Text(), row.want);
    EXPECT_EQ(f.edit->CaretPos(), row.caret);
    EXPECT_EQ(f.edit->SelStart(), row.selStart);
    EXPECT_EQ(f.edit->SelLength(), row.selLength);
  }
}

// Committed text must pass the same per-character handler as typed keys, one byte at a time, in
// Windows-1252. A character without a byte in that code page is dropped and its neighbours still
// go in.
TEST(CustomEditKeys, CommitStringsGoThroughTheCharacterPath) {
  Fixture f;
  std::string seen;
  f.edit->OnKeyPress = [&](Persistent*, char& key) { seen += key; };
  f.Commit(QString::fromUtf8("é"));
  f.Commit(QString::fromUtf8("€"));
  // U+0109 has no Windows-1252 form: left out.
  f.Commit(QString::fromUtf8("a\u0109b"));
  // The literal is split because a hex escape takes every hex digit that follows it: "\x80ab"
  // would be read as one oversized escape.
  EXPECT_EQ(f.edit->Engine().Text(), "\xE9\x80" "ab");
  EXPECT_EQ(seen, "\xE9\x80" "ab");
  EXPECT_EQ(f.edit->Text(), QString::fromUtf8("é€ab"));
  EXPECT_EQ(f.edit->CaretPos(), 5);
  EXPECT_TRUE(f.edit->testAttribute(Qt::WA_InputMethodEnabled));
  // The input method counts the cursor from 0, so caret 5 after four characters is reported as 4.
  EXPECT_EQ(f.edit->inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
  EXPECT_EQ(f.edit->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("é€ab"));
  // The boundaries are passed in descending order, yet the cursor is reported at the higher one,
  // 3, and the anchor at 1.
  f.edit->EmSetSel(3, 1);
  EXPECT_EQ(f.edit->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
  EXPECT_EQ(f.edit->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
  // A password character must also keep the text from the input method, so the hidden-text hint is
  // set and the surrounding text comes back empty.
  f.edit->SetPasswordChar('*');
  EXPECT_TRUE(f.edit->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhHiddenText);
  EXPECT_TRUE(f.edit->inputMethodQuery(Qt::ImSurroundingText).toString().isEmpty());
}

TEST(CustomEditKeys, KeyStateBitsAreSharedAndChangeOnlyWhenTheByteDoes) {
  Fixture f;
  int changes = 0;
  // Counts calls, not key events. Pressing Shift takes the byte from 1 to 3 and releasing it takes
  // it back to 1, which gives two calls. The repeated press in between leaves the byte at 3 and
  // adds none.
  OWDApplication()->OnKeyStateChange = [&](Persistent*) { ++changes; };
  ASSERT_EQ(f.KeyState(), 1);
  QTest::keyPress(f.edit, Qt::Key_Shift);
  EXPECT_EQ(f.KeyState(), 3);
  QTest::keyPress(f.edit, Qt::Key_Shift, Qt::ShiftModifier);  // auto-repeat: no change
  QTest::keyRelease(f.edit, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(f.KeyState(), 1);
  EXPECT_EQ(changes, 2);
  QTest::keyPress(f.edit, Qt::Key_Control);
  QTest::keyPress(f.edit, Qt::Key_Alt, Qt::ControlModifier);
  EXPECT_EQ(f.KeyState(), 1 | 4 | 8);
  // The modifiers passed with a release still include the key being released, and its bit must be
  // cleared all the same.
  QTest::keyRelease(f.edit, Qt::Key_Control, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyRelease(f.edit, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_EQ(f.KeyState(), 1);

  // Insert toggles insert mode for every edit.
  QTest::keyClick(f.edit, Qt::Key_Insert);
  // Insert clears bit 1, and the other edit then overwrites: "x" replaces the "a" of "abc". The
  // toggle at the end goes through that other edit and restores the shared bit.
  EXPECT_EQ(f.KeyState(), 0);
  f.other->setFocus();
  f.other->SetEditText(std::string("abc"));
  f.other->EmSetSel(0, 0);
  QTest::keyClicks(f.other, "x");
  EXPECT_EQ(f.other->Engine().Text(), "xbc");
  QTest::keyClick(f.other, Qt::Key_Insert);
  EXPECT_EQ(f.KeyState(), 1);
}

TEST(CustomEditKeys, InsertWithShiftPastesAndWithCtrlCopiesAndIsLeftToTheHotKey) {
  Fixture f;
  // Starts with a text that differs from the selection, so that the copy of "b" is visible in the
  // clipboard.
  QGuiApplication::clipboard()->setText("xy");
  f.edit->SetEditText(std::string("abc"));
  f.edit->EmSetSel(1, 2);
  QTest::keyClick(f.edit, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "b");
  EXPECT_EQ(f.KeyState() & 1, 1);
  QTest::keyClick(f.edit, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.edit->Engine().Text(), "abc");  // pasted "b" over "b"
  EXPECT_EQ(f.edit->CaretPos(), 3);
  EXPECT_EQ(f.KeyState() & 1, 1);  // pasting does not toggle

  // Accepting a ShortcutOverride claims the key for the widget before shortcuts are tried. Qt
  // creates events as accepted, so ignore() comes first; otherwise an edit that did nothing would
  // look as if it had claimed the key. Ctrl+C is claimed, while Ctrl+Insert and Enter are left to
  // shortcuts.
  QKeyEvent ctrlInsert(QEvent::ShortcutOverride, Qt::Key_Insert, Qt::ControlModifier);
  ctrlInsert.ignore();
  QApplication::sendEvent(f.edit, &ctrlInsert);
  EXPECT_FALSE(ctrlInsert.isAccepted());
  QKeyEvent ctrlC(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
  ctrlC.ignore();
  QApplication::sendEvent(f.edit, &ctrlC);
  EXPECT_TRUE(ctrlC.isAccepted());
  QKeyEvent enter(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
  enter.ignore();
  QApplication::sendEvent(f.edit, &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST(CustomEditKeys, KeyEventsCanStopAKey) {
  Fixture f;
  std::vector<int> pressed;
  // The handlers receive the key by reference, and setting it to 0 cancels it: "azb" reports three
  // presses but leaves "ab". The same holds for OnKeyDown, where cancelling Left leaves the caret
  // at 3.
  f.edit->OnKeyPress = [&](Persistent*, char& key) {
    // The cast keeps bytes above 127 from turning negative where char is signed.
    pressed.push_back(uint8_t(key));
    if (key == 'z') key = 0;
  };
  QTest::keyClicks(f.edit, "azb");
  EXPECT_EQ(f.edit->Engine().Text(), "ab");
  f.edit->OnKeyDown = [](Persistent*, uint16_t& key, TShiftState) {
    if (key == 0x25) key = 0;  // VK_LEFT
  };
  QTest::keyClick(f.edit, Qt::Key_Left);
  EXPECT_EQ(f.edit->CaretPos(), 3);
  pressed.clear();
  // Enter reaches OnKeyPress as character 13 but adds no text, and the event stays ignored.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(f.edit, &enter);
  EXPECT_EQ(pressed, std::vector<int>{13});
  EXPECT_FALSE(enter.isAccepted());  // a dialog's default button still acts
  EXPECT_EQ(f.edit->Engine().Text(), "ab");
  // Keys outside the table go on to the parent; the table's keys and characters stay.
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    bool accepted;
  } rows[] = {
      {Qt::Key_F5, Qt::NoModifier, {}, false},          {Qt::Key_PageUp, Qt::NoModifier, {}, false},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", false},  {Qt::Key_Home, Qt::NoModifier, {}, true},
      {Qt::Key_Q, Qt::NoModifier, "q", true},           {Qt::Key_Q, Qt::ControlModifier, "\x11", false},
      {Qt::Key_C, Qt::ControlModifier, "\x03", true},   {Qt::Key_C, Qt::AltModifier, "c", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    // The event starts out accepted, and an ignored key is handed on to the parent widgets, so
    // false means that none of them kept it. Escape is passed on even though the edit also uses it
    // to clear a selection.
    QKeyEvent k(QEvent::KeyPress, row.key, row.mods, row.text);
    QApplication::sendEvent(f.edit, &k);
    EXPECT_EQ(k.isAccepted(), row.accepted);
  }
}

TEST(CustomEditKeys, EnterWithTabOnEnterMovesTheFocus) {
  Fixture f;
  f.edit->SetTabOnEnter(true);
  // Ctrl+Enter is not treated as Enter here, so the focus must stay where it is.
  QTest::keyClick(f.edit, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(f.edit->hasFocus());
  QTest::keyClick(f.edit, Qt::Key_Return);
  EXPECT_TRUE(f.other->hasFocus());
  // Tab and Backtab stay focus moves and type nothing.
  QTest::keyClick(f.other, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(f.edit->hasFocus());
  QTest::keyClick(f.edit, Qt::Key_Tab);
  EXPECT_TRUE(f.other->hasFocus());
  EXPECT_EQ(f.edit->Engine().Text(), "");
  EXPECT_EQ(f.other->Engine().Text(), "");
}

TEST(CustomEditFocus, TabSelectsAllWithAutoSelectAndAClickPlacesTheCaret) {
  Fixture f;
  f.edit->SetEditText(std::string("hello"));
  f.edit->SetAutoSelect(true);
  // The fixture has already focused the first edit, so the focus has to leave before Tab can bring
  // it back and trigger the selection.
  f.other->setFocus();
  ASSERT_FALSE(f.edit->hasFocus());
  QTest::keyClick(f.other, Qt::Key_Tab);
  ASSERT_TRUE(f.edit->hasFocus());
  EXPECT_EQ(f.edit->SelStart(), 1);
  EXPECT_EQ(f.edit->SelLength(), 5);

  // AutoSelect is still on, but focus gained by a click must leave the caret at the clicked
  // boundary with nothing selected. The caret is also expected to change owner along with the
  // focus.
  f.other->setFocus();
  EXPECT_NE(owdcaret::Owner(), f.edit);
  Press(f.edit, f.At(3));
  Release(f.edit, f.At(3));
  EXPECT_TRUE(f.edit->hasFocus());
  EXPECT_EQ(f.edit->CaretPos(), 3);
  EXPECT_EQ(f.edit->SelLength(), 0);
  EXPECT_EQ(owdcaret::Owner(), f.edit);
  EXPECT_EQ(owdcaret::Size().height(), f.edit->TextHeight());
  EXPECT_TRUE(owdcaret::VisibleFor(f.edit));
  // Every return of the focus shows the caret again.
  for (int i = 0; i < 2; ++i) {
    f.other->setFocus();
    EXPECT_FALSE(owdcaret::VisibleFor(f.edit));
    f.edit->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(owdcaret::VisibleFor(f.edit));
  }
}

TEST(CustomEditClipboard, CopyCutAndPasteThroughTheSystemClipboard) {
  Fixture f;
  QClipboard* cb = QGuiApplication::clipboard();
  // A marker text: copying or cutting without a selection must not empty or replace the clipboard.
  cb->setText("kept");
  f.edit->SetEditText(std::string("abcd"));
  f.edit->EmSetSel(2, 2);
  QTest::keyClick(f.edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(f.edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(cb->text(), "kept");  // nothing selected: left as it was

  f.edit->EmSetSel(1, 3);
  QTest::keyClick(f.edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(cb->text(), "bc");
  QTest::keyClick(f.edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(f.edit->Engine().Text(), "ad");
  f.edit->EmSetSel(2, 2);
  // The clipboard side uses a bare line feed and the edit stores CR LF. Pasting "x\ny" after "ad"
  // gives "adx\r\ny", and copying "a\r\nb" further down gives "a\nb".
  cb->setText("x\ny");
  QTest::keyClick(f.edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.edit->Engine().Text(), "adx\r\ny");
  f.edit->Undo();
  EXPECT_EQ(f.edit->Engine().Text(), "ad");  // one undo step
  f.edit->SetEditText(std::string("a\r\nb"));
  // An end of -1 stands for the end of the text, so this selects everything.
  f.edit->EmSetSel(0, -1);
  QTest::keyClick(f.edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(cb->text(), "a\nb");

  // With a password character set, copy must not reveal the text and cut must not remove it
  // either.
  f.edit->SetPasswordChar('*');
  cb->setText("kept");
  QTest::keyClick(f.edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(f.edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(cb->text(), "kept");
  EXPECT_EQ(f.edit->Engine().Text(), "a\r\nb");
  EXPECT_EQ(f.edit->EmGetPasswordChar(), '*');
}

// Links the edit to a completion list seeded with two entries. The item pointer is kept because
// the tests read entries added later through that same item.
struct CompletionFixture : Fixture {
  TOWDStringList strings;
  TOWDEditCompletionList completion;
  TOWDStringListItem* item = new TOWDStringListItem;
  CompletionFixture() {
    strings.Add(item);
    item->Items().Add("Abc");
    item->Items().Add("abd");
    completion.strings = &strings;
    completion.active = true;
    completion.completionOptions = TOWDEditCompletionList::coCompleteInPlace;
    edit->SetLinkedObject(&completion);
  }
};

TEST(CustomEditCompletion, CompletesInPlaceAndAddsOnLeaving) {
  CompletionFixture f;
  // Matching ignores case and takes over the spelling of the entry, so "a" becomes "Abc". The
  // completed "bc" is selected with the caret in front of it at 2, so the next typed "b" moves on
  // to 3 and leaves "c" selected. Backspace removes just that proposal, giving "Ab" without
  // completing again.
  QTest::keyClicks(f.edit, "a");
  EXPECT_EQ(f.edit->Engine().Text(), "Abc");
  EXPECT_EQ(f.edit->CaretPos(), 2);
  EXPECT_EQ(f.edit->SelStart(), 2);
  EXPECT_EQ(f.edit->SelLength(), 2);
  QTest::keyClicks(f.edit, "b");
  EXPECT_EQ(f.edit->Engine().Text(), "Abc");
  EXPECT_EQ(f.edit->CaretPos(), 3);
  EXPECT_EQ(f.edit->SelStart(), 3);
  EXPECT_EQ(f.edit->SelLength(), 1);
  QTest::keyClick(f.edit, Qt::Key_Backspace);
  EXPECT_EQ(f.edit->Engine().Text(), "Ab");
  // Overwriting inserts too: "Ax" has no entry, then "Ab" completes again.
  QTest::keyClick(f.edit, Qt::Key_Left);
  QTest::keyClick(f.edit, Qt::Key_Insert);
  QTest::keyClicks(f.edit, "b");
  // Turns insert mode back on, since the toggle applies to the whole application.
  QTest::keyClick(f.edit, Qt::Key_Insert);
  EXPECT_EQ(f.edit->Engine().Text(), "Abc");
  EXPECT_EQ(f.edit->SelLength(), 1);
  QTest::keyClick(f.edit, Qt::Key_Backspace);

  // Set only now, just before the focus leaves, so "Ab" is appended after the two seeded entries.
  f.completion.addOptions = TOWDEditCompletionList::aoAddOnExit;
  f.other->setFocus();
  const auto& lines = f.item->Items().Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Ab");
}

TEST(CustomEditCompletion, EnterAddsWhenAsked) {
  CompletionFixture f;
  f.completion.addOptions = TOWDEditCompletionList::aoAddOnEnter;
  f.edit->SetEditText(std::string("xyz"));
  QTest::keyClick(f.edit, Qt::Key_Return);
  const auto& lines = f.item->Items().Lines();
  // Stops the test here if nothing was added, because lines[2] would then be out of range.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "xyz");
}

// A companion that asks Backspace over a selection to take one character more.
class WideningCompanion : public QObject, public IEditCompanionWidening {
 public:
  bool WidensBackspace() const override { return true; }
};

TEST(CustomEditCompletion, ACompanionMayWidenBackspace) {
  Fixture f;
  WideningCompanion companion;
  f.edit->SetEditText(std::string("abcd"));
  // Selects "cd". A plain Backspace would leave "ab", but the widened one also takes the "b" in
  // front of the selection.
  f.edit->EmSetSel(2, 4);
  f.edit->SetLinkedObject(&companion);
  QTest::keyClick(f.edit, Qt::Key_Backspace);
  EXPECT_EQ(f.edit->Engine().Text(), "a");
}

}  // namespace

// A literal compiles against the byte and Qt text overloads alike and is the edit's bytes.
TEST(CustomEditText, LiteralIsTheEditsBytes) {
  Fixture f;
  // The byte 0x80 is stored unchanged and turns into the euro sign only when read as Qt text.
  f.edit->SetEditText("5 \x80");
  EXPECT_EQ(f.edit->Engine().Text(), "5 \x80");
  EXPECT_EQ(f.edit->Text(), QString::fromUtf8("5 \u20ac"));
  f.edit->SetEditText("");
  EXPECT_EQ(f.edit->Engine().Text(), "");
}
