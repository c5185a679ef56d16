/*
 * Tests the edit control as a widget: its defaults, its events and their order, the validator, the
 * edit messages, the attached label, focus and the themed look. A fixture puts one edit on a
 * window and turns its four text and caret events into strings, which Take() hands over and
 * empties. Tests therefore call Take() once to drop the events of their set-up and again to
 * compare what a step fired. Those that depend on focus, visibility or the active window call
 * Show() first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <string>
#include <vector>

#include "InteractiveTestUtil.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDVldBase.h"
#include "widgets/editors/OWDCustomEdit.h"

using namespace interactive_test;

namespace {

// Brings SetInputEnabled into the public section, so that a test can switch input off, and
// inherits the constructors.
class TestEdit : public TOWDCustomEdit {
 public:
  using TOWDCustomEdit::TOWDCustomEdit;
  using TOWDCustomEdit::SetInputEnabled;
};

// window is declared before edit because the edit is created as its child; the window deletes the
// edit, so tests must not.
struct Fixture : ClockScope {
  QWidget window;
  TestEdit* edit = new TestEdit(&window);
  std::vector<std::string> events;

  Fixture() {
    window.resize(400, 200);
    edit->SetCtlXP(false);
    // The label test computes its expected rectangles from these numbers: left 100, top 60, width
    // 150, height 21.
    edit->SetBounds(100, 60, 150, 21);
    edit->OnChange = [this](Persistent*) { events.push_back("change"); };
    edit->OnTextChangedAt = [this](Persistent*, int at) { events.push_back("at " + std::to_string(at)); };
    edit->OnModified = [this](Persistent*) { events.push_back("modified"); };
    edit->OnCursorPosChanged = [this](Persistent*) { events.push_back("caret"); };
  }
  void Show() {
    window.show();
    // Focus is given to a widget of the active window, so the window is activated and waited for
    // before a test sets focus.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Returns the events so far and leaves the list empty, so two calls in a row separate the events
  // of two steps.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

TEST(EditControl, Defaults) {
  Fixture f;
  TestEdit& e = *f.edit;
  EXPECT_EQ(e.Height(), 21);
  EXPECT_EQ(e.Color(), clWindow);
  EXPECT_EQ(e.Cursor(), Qt::IBeamCursor);
  EXPECT_TRUE(e.TabStop());
  EXPECT_EQ(e.Bevel().Mode(), bmWindows);
  EXPECT_EQ(e.Caret().Option(1), 1);
  EXPECT_FALSE(e.ControlStyle() & csAcceptsControls);
  EXPECT_TRUE(e.HideSelection());
  EXPECT_FALSE(e.AutoSelect());
  EXPECT_FALSE(e.ReadOnly());
  EXPECT_FALSE(e.Modified());
  EXPECT_FALSE(e.OEMConvert());
  EXPECT_FALSE(e.FocusOnMouseAbove());
  EXPECT_FALSE(e.TabOnEnter());
  EXPECT_EQ(e.Alignment(), taLeftJustify);
  EXPECT_EQ(e.HighlightText(), clHighlightText);
  EXPECT_EQ(e.HighlightBack(), clHighlight);
  EXPECT_EQ(e.MaxLength(), 0);
  EXPECT_EQ(e.CaretPos(), 1);
  EXPECT_TRUE(e.SelectionHidden());
  EXPECT_TRUE(e.DoubleBuffered());
  EXPECT_TRUE(e.FreeBufferOnExit());
  EXPECT_EQ(e.EditOptions(), 0);
  EXPECT_EQ(e.Validator(), nullptr);
  EXPECT_FALSE(e.AutoSize());
  EXPECT_EQ(e.PasswordChar(), 0);
  EXPECT_EQ(e.CharCase(), TEditCharCase::ecNormal);
  EXPECT_EQ(e.CustomButtonWidth(), 16);
  EXPECT_EQ(e.CustomButtonsStyle(), ubsIntegrated);
  EXPECT_FALSE(e.CustomButtonParentCtlXP());
  EXPECT_TRUE(e.CaretToEndFlag());
  EXPECT_EQ(e.CustomButtons().Count(), 0);
  EXPECT_TRUE(e.testAttribute(Qt::WA_OpaquePaintEvent));
  // A transparent edit lets its parent show through, so it may no longer claim to paint its whole
  // area.
  e.SetTransparent(true);
  EXPECT_FALSE(e.testAttribute(Qt::WA_OpaquePaintEvent));
  // Select all puts the caret at the end first.
  e.SetEditText(std::string("abc"));
  e.SelectAll();
  // Positions count from 1, so the place after the third character is 4.
  EXPECT_EQ(e.CaretPos(), 4);
}

// Checks that the indexed setter, the indexed getter and the named getter work on the same flag.
// Each row flips the flag from its initial value, so a getter wired to another index would show.
TEST(EditControl, IndexedBooleanSetter) {
  Fixture f;
  const struct {
    int index;
    bool (TestEdit::*get)() const;
    bool initial;
  } rows[] = {
      {0, &TestEdit::HideSelection, true},  {1, &TestEdit::ReadOnly, false},  {2, &TestEdit::Modified, false},
      {4, &TestEdit::AutoSelect, false},    {5, &TestEdit::OEMConvert, false}, {6, &TestEdit::FocusOnMouseAbove, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(f.edit->GetBoolProp(row.index), row.initial);
    f.edit->SetBoolProp(row.index, !row.initial);
    EXPECT_EQ((f.edit->*row.get)(), !row.initial);
    EXPECT_EQ(f.edit->GetBoolProp(row.index), !row.initial);
  }
  f.edit->SetBoolProp(3, true);  // no flag behind it
  EXPECT_FALSE(f.edit->GetBoolProp(3));
  // Modified fires on a change only.
  f.Take();
  // The loop above left Modified true through index 2. Setting true changes nothing, the first
  // false is a change, and the second is not, which makes one event.
  f.edit->SetModified(true);
  f.edit->SetModified(false);
  f.edit->SetModified(false);
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"modified"}));
}

TEST(EditControl, EventsOfAnEditAndOfTheTextSetter) {
  Fixture f;
  f.Show();
  f.edit->setFocus();
  f.edit->SetEditText(std::string("ab"));
  f.Take();
  // Setting the text it already holds fires nothing, not even a caret event.
  f.edit->SetEditText(std::string("ab"));
  EXPECT_TRUE(f.Take().empty());
  f.edit->SetCaretPos(2);
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"caret"}));
  QTest::keyClicks(f.edit, "x");
  const std::vector<std::string> typed = f.Take();
  // The flag is reported before the text change and the caret last. The 2 is where x went in: ab
  // with the caret at 2 becomes axb.
  EXPECT_EQ(typed, (std::vector<std::string>{"modified", "at 2", "change", "caret"}));
  EXPECT_EQ(f.edit->Engine().Text(), "axb");
  // A new text empties the undo history.
  EXPECT_TRUE(f.edit->EmCanUndo());
  f.edit->SetEditText(QStringLiteral("16"));
  EXPECT_FALSE(f.edit->EmCanUndo());
  // Characters without a Windows-1252 form are left out.
  f.edit->SetEditText(QString::fromUtf8("a€\u0109"));
  // The engine holds one byte per character: the euro sign is 0x80 in Windows-1252, and U+0109 has
  // no byte there, so two of three characters remain.
  EXPECT_EQ(f.edit->Engine().Text(), "a\x80");
  f.edit->SetMaxLength(3);
  f.edit->SetEditText(std::string("abcdef"));
  EXPECT_EQ(f.edit->Engine().Text(), "abc");
  // A new text puts the caret back to 1, also when MaxLength cut it.
  EXPECT_EQ(f.edit->CaretPos(), 1);
}

// Answers the level it is given, and remembers the texts it saw.
class LevelValidator : public TOWDValidationEntity {
 public:
  // The value Validate returns; a test changes it between two insertions to get another answer.
  int level = 0;
  std::vector<QString> seen;
  int Validate(const QString& text, bool) override {
    seen.push_back(text);
    return level;
  }
};

TEST(EditControl, ValidatorIsAskedOnEachChangeAndForgottenWhenFreed) {
  Fixture f;
  auto* validator = new LevelValidator;
  std::vector<int> levels;
  f.edit->OnValidationError = [&](Persistent*, int level) { levels.push_back(level); };
  f.edit->SetValidator(validator);
  f.edit->InsertText("a");
  validator->level = 2;
  f.edit->InsertText("\xE9");
  // The validator sees the whole text after the change, not the inserted part, and gets it as
  // Unicode: byte 0xE9 arrives as é.
  EXPECT_EQ(validator->seen, (std::vector<QString>{"a", QString::fromUtf8("aé")}));
  // The event fires for level 0 as well, so a handler has to look at the level to tell a good text
  // from a bad one.
  EXPECT_EQ(levels, (std::vector<int>{0, 2}));
  EXPECT_TRUE(f.edit->ValidationError());
  delete validator;
  EXPECT_EQ(f.edit->Validator(), nullptr);
  f.edit->InsertText("b");
  // With the validator gone, this insertion reports no level, so the count stays at 2.
  EXPECT_EQ(levels.size(), 2u);
}

TEST(EditControl, EditMessages) {
  Fixture f;
  f.Show();
  TestEdit& e = *f.edit;
  e.SetEditText(std::string("abcde"));
  e.EmSetSel(1, 3);
  int start = -5, end = -5;
  // The result packs both ends, counted from 0: the start 1 in the low word and the end 3 in the
  // high word.
  EXPECT_EQ(e.EmGetSel(&start, &end), 0x00030001u);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(e.EmGetSel(), 0x00030001u);
  // Filled with a marker so that the check below shows that three characters were copied and the
  // fourth byte was left alone, with no terminator written.
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(e.EmGetLine(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 4), "abc#");
  EXPECT_EQ(e.EmLineLength(), 5);
  EXPECT_EQ(e.EmGetLineCount(), 1);
  EXPECT_EQ(e.EmGetRect(), e.DrawArea());
  EXPECT_EQ(e.EmPosFromChar(2), QPoint(e.DrawArea().Left + e.TextWidthOf("ab"), 0));
  EXPECT_EQ(e.EmCharFromPos({30, 5}), 0u);
  EXPECT_EQ(e.EmSetReadOnly(true), 1);
  EXPECT_TRUE(e.ReadOnly());
  e.EmSetReadOnly(false);
  e.EmLimitText(7);
  EXPECT_EQ(e.EmGetLimitText(), 7);
  // The selection from 1 to 3 is still there, so X takes the place of bc.
  e.EmReplaceSel(true, "X");
  EXPECT_EQ(e.Engine().Text(), "aXde");
  EXPECT_TRUE(e.EmCanUndo());
  // The result is false although the undo took place, so the text is the proof that it did.
  EXPECT_FALSE(e.EmUndo());
  EXPECT_EQ(e.Engine().Text(), "abcde");
  // With false as first argument the replacement can't be undone.
  e.EmReplaceSel(false, "Y");
  EXPECT_FALSE(e.EmCanUndo());
  EXPECT_TRUE(e.EmGetModify());
  e.EmSetModify(false);
  EXPECT_FALSE(e.Modified());

  // Window messages: paste only while input is enabled.
  QGuiApplication::clipboard()->setText("p");
  // Selects the whole text, so that a paste would replace it and leave just p.
  e.EmSetSel(0, -1);
  e.SetInputEnabled(false);
  e.WmPaste();
  EXPECT_NE(e.Engine().Text(), "p");
  e.SetInputEnabled(true);
  e.WmPaste();
  EXPECT_EQ(e.Engine().Text(), "p");
  e.EmSetSel(0, -1);
  e.WmCopy();
  e.WmClear();
  EXPECT_EQ(e.Engine().Text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "p");
}

TEST(EditControl, AttachedLabelFollowsTheEdit) {
  Fixture f;
  // The label is a sibling of the edit, so both geometries use the window's coordinates.
  auto* label = new QLabel("Name", &f.window);
  label->resize(40, 15);
  f.Show();
  f.edit->SetLabel(label);
  // Positions 0 to 3 put the label above, below, left and right of the edit, 3 pixels away. Above
  // gives 60 - 15 - 3 = 42 as top, and right gives 100 + 150 + 3 = 253 as left. With sizing on,
  // the label takes the edit's height of 21 at the side and its width of 150 above.
  const struct {
    int position;
    bool sizing;
    QRect want;
  } rows[] = {
      {0, false, {100, 60 - 15 - 3, 40, 15}},  {1, false, {100, 60 + 21 + 3, 40, 15}},
      {2, false, {100 - 40 - 3, 60, 40, 15}},  {3, false, {100 + 150 + 3, 60, 40, 15}},
      {3, true, {100 + 150 + 3, 60, 40, 21}},  {0, true, {100, 60 - 15 - 3, 150, 15}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.position);
    // A row with sizing on has changed the label's size, so each round starts again from 40 by 15.
    label->resize(40, 15);
    f.edit->SetLabelSizing(row.sizing);
    f.edit->SetLabelPosition(row.position);
    f.edit->PlaceLabel();
    EXPECT_EQ(label->geometry(), row.want);
  }
  f.edit->SetLabelSizing(false);
  f.edit->SetLabelPosition(1);
  label->resize(40, 15);
  f.edit->SetBounds(20, 30, 150, 21);
  EXPECT_EQ(label->geometry(), QRect(20, 30 + 21 + 3, 40, 15));
  f.edit->SetEnabled(false);
  EXPECT_FALSE(label->isEnabled());
  f.edit->SetEnabled(true);
  EXPECT_TRUE(label->isEnabled());
  f.edit->hide();
  EXPECT_FALSE(label->isVisible());
  f.edit->show();
  EXPECT_TRUE(label->isVisible());
  f.edit->setLayoutDirection(Qt::RightToLeft);
  EXPECT_EQ(label->layoutDirection(), Qt::RightToLeft);
  // Deleting the label must clear the edit's pointer to it, or the SetBounds below would move a
  // dead widget.
  delete label;
  EXPECT_EQ(f.edit->Label(), nullptr);
  f.edit->SetBounds(0, 0, 150, 21);  // no label to place
}

TEST(EditControl, FocusOnMouseAbove) {
  Fixture f;
  auto* other = new TOWDCustomEdit(&f.window);
  other->SetBounds(10, 10, 50, 21);
  f.Show();
  // Takes the focus away from the edit, so that the checks below depend on the enter event.
  other->setFocus();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(105, 65));
  QApplication::sendEvent(f.edit, &enter);
  EXPECT_FALSE(f.edit->hasFocus());
  f.edit->SetFocusOnMouseAbove(true);
  QApplication::sendEvent(f.edit, &enter);
  EXPECT_TRUE(f.edit->hasFocus());
}

}  // namespace

namespace {

TEST(EditControl, ThemedStatesAndContentRectangle) {
  Fixture f;
  auto* other = new TOWDCustomEdit(&f.window);
  other->SetBounds(10, 10, 50, 21);
  f.edit->SetCtlXP(true);
  f.Show();
  ASSERT_TRUE(f.edit->IsThemed());
  EXPECT_EQ(f.edit->RingWidth(), 0);
  // The text area is the style's line-edit contents, less the right pixel.
  QStyleOptionFrame o;
  o.initFrom(f.edit);
  o.rect = QRect(0, 0, f.edit->Width(), f.edit->Height());
  o.lineWidth = f.edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, f.edit);
  const QRect c = f.edit->style()->subElementRect(QStyle::SE_LineEditContents, &o, f.edit);
  // QRect::right() is the last pixel inside, while this Rect's right edge lies one past it. The +
  // 1 converts, and the - 1 takes off the right pixel.
  EXPECT_EQ(f.edit->TextArea(), (Rect{c.left(), c.top(), c.right() + 1 - 1, c.bottom() + 1}));

  // The steps add up and show which state wins: 1 without focus, 5 with it, 6 for read-only
  // although the edit still has the focus, and 4 for disabled although it is still read-only.
  other->setFocus();
  EXPECT_EQ(f.edit->GetThemePartState().state, 1);
  f.edit->setFocus();
  EXPECT_EQ(f.edit->GetThemePartState().state, 5);
  f.edit->SetReadOnly(true);
  EXPECT_EQ(f.edit->GetThemePartState().state, 6);
  f.edit->SetEnabled(false);
  EXPECT_EQ(f.edit->GetThemePartState().state, 4);
  EXPECT_EQ(f.edit->GetThemePartState().className, "EDIT");
}

}  // namespace
