/*
 * Tests a collection of button items that puts a speed button per item on an owner widget, a grid
 * calculation, and a panel that lays such buttons out. The test owner writes the calls it gets to
 * a log, so the order in which a click reaches the item's handler and then the owner can be
 * compared. Properties are set on the items and read back from the buttons, which shows that the
 * two stay in step. Adding items also logs layout requests, so the log is cleared before a click
 * or a move is measured.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/TestClock.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDClass.h"
#include "widgets/editors/OWDEditButtons.h"

namespace {

using Library = interactive_test::ClockScope;

// An owner that records what the buttons ask of it.
class TestOwner : public QWidget, public ISpecialButtonOwner {
 public:
  std::vector<std::string> log;
  void QueueButtonLayout() override { log.push_back("layout"); }
  void CustomButtonClick(TOWDSpeedButton* button, int index) override {
    log.push_back("owner " + button->Caption().toStdString() + " " + std::to_string(index));
  }
};

}  // namespace

TEST(TOWDSpecialButton, ButtonStartsAndMirrorsItsItem) {
  // Locals are destroyed in reverse order: the collection first, then the owner its buttons are
  // parented to, and the scope object last. Keep that order when adding locals.
  Library lib;
  TestOwner owner;
  TOWDSpecialButtons buttons(&owner, true);
  TOWDSpecialButton* item = buttons.Add();
  TOWDSpeedButton* b = item->Button();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parentWidget(), &owner);
  EXPECT_FALSE(b->GetCtlXP());
  EXPECT_TRUE(b->Enabled());
  EXPECT_EQ(b->Color(), clBtnFace);
  EXPECT_EQ(b->Cursor(), Qt::ArrowCursor);
  EXPECT_FALSE(b->HideHint);
  EXPECT_EQ(b->Tag, 0);
  EXPECT_TRUE(item->Enabled());
  EXPECT_TRUE(item->ParentFont());
  EXPECT_FALSE(item->CtlXP());
  EXPECT_EQ(item->GroupIndex(), 0);

  // The button exists since Add(), so these setters have to reach a live button.
  item->SetCaption("Go");
  item->SetHint("Go there");
  item->SetEnabled(false);
  item->SetCursor(Qt::PointingHandCursor);
  item->SetGroupIndex(2);
  item->SetAllowAllUp(true);
  item->SetCtlXP(true);
  item->SetParentFont(false);
  // Font() and Layout() hand out sub-objects; a change made inside them must reach the button too,
  // with no setter called on the item itself.
  item->Font().SetBold(true);
  item->Layout().SetSpacing(7);
  Bitmap glyph(12, 10);
  item->SetGlyph(glyph);
  EXPECT_EQ(b->Caption(), "Go");
  EXPECT_EQ(b->Hint(), "Go there");
  EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(b->Cursor(), Qt::PointingHandCursor);
  EXPECT_EQ(b->GroupIndex(), 2);
  EXPECT_TRUE(b->AllowAllUp());
  EXPECT_TRUE(b->GetCtlXP());
  EXPECT_FALSE(b->ParentFont());
  EXPECT_TRUE(b->Font().Bold());
  EXPECT_EQ(b->ButtonLayout().Spacing(), 7);
  EXPECT_EQ(b->Glyph().Width(), 12);

  TOWDSpecialButton* copy = buttons.Add();
  copy->Assign(item);
  EXPECT_EQ(copy->Caption(), "Go");
  EXPECT_EQ(copy->Button()->Hint(), "Go there");
  EXPECT_EQ(copy->GroupIndex(), 2);
  EXPECT_TRUE(copy->Button()->Font().Bold());
  EXPECT_FALSE(copy->Enabled());
}

TEST(TOWDSpecialButton, ClickGoesToItemThenOwnerWithCurrentIndex) {
  Library lib;
  TestOwner owner;
  TOWDSpecialButtons buttons(&owner, true);
  int changes = 0;
  buttons.OnChange = [&](Persistent*) { ++changes; };
  for (const char* caption : {"a", "b", "c"}) {
    TOWDSpecialButton* item = buttons.Add();
    item->SetCaption(caption);
    // caption is captured by value because the loop variable changes each round; owner is captured
    // by reference because the handler writes to its log.
    item->OnClick = [&owner, caption](Persistent*, int index) {
      owner.log.push_back(std::string("item ") + caption + " " + std::to_string(index));
    };
  }
  EXPECT_GT(changes, 0);
  EXPECT_EQ(owner.log.front(), "layout");
  owner.log.clear();
  buttons.Items(2)->Button()->Click();
  EXPECT_EQ(owner.log, (std::vector<std::string>{"item c 2", "owner c 2"}));
  // After deleting an earlier item the buttons report their new places.
  buttons.Delete(0);
  // Drops whatever the deletion logged, so that the comparison below sees the click alone.
  owner.log.clear();
  TOWDSpeedButton* c = buttons.Items(1)->Button();
  // c stood at 2; with a gone, b is at 0 and c at 1, and Tag has to follow.
  EXPECT_EQ(c->Tag, 1);
  EXPECT_EQ(buttons.Items(0)->Button()->Tag, 0);
  c->Click();
  EXPECT_EQ(owner.log, (std::vector<std::string>{"item c 1", "owner c 1"}));
  int left = 0;
  // Counts the speed buttons still parented to the owner. Three were added and one item deleted,
  // so a deleted item must take its button with it.
  for (QObject* child : owner.children()) left += dynamic_cast<TOWDSpeedButton*>(child) != nullptr;
  EXPECT_EQ(left, 2);
}

// Setting an item's index moves it in the collection; the buttons report their new places.
TEST(TOWDSpecialButton, IndexMovesTheItem) {
  Library lib;
  TestOwner owner;
  TOWDSpecialButtons buttons(&owner, true);
  for (const char* caption : {"a", "b", "c"}) buttons.Add()->SetCaption(caption);
  auto order = [&] {
    std::string s;
    for (int i = 0; i < buttons.Count(); ++i) s += buttons.Items(i)->Caption().toStdString();
    return s;
  };
  TOWDSpecialButton* a = buttons.Items(0);
  owner.log.clear();
  // Taking a out of abc and putting it at 2 gives bca; b and c each move down one place.
  a->SetIndex(2);
  EXPECT_EQ(order(), "bca");
  EXPECT_EQ(a->Index(), 2);
  EXPECT_EQ(a->Button()->Tag, 2);
  EXPECT_EQ(buttons.Items(0)->Button()->Tag, 0);
  // The whole move asks for one layout, not one for each item that changed place.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"layout"}));
  a->Button()->Click();
  EXPECT_EQ(owner.log.back(), "owner a 2");
  // Out of range, or the same place: nothing moves.
  owner.log.clear();
  for (int index : {-1, 3, 2}) a->SetIndex(index);
  EXPECT_EQ(order(), "bca");
  EXPECT_TRUE(owner.log.empty());
}

TEST(TOWDSpecialButton, WithoutNotifyNothingReachesOwner) {
  Library lib;
  TestOwner owner;
  TOWDSpecialButtons buttons(&owner, false);
  int changes = 0;
  buttons.OnChange = [&](Persistent*) { ++changes; };
  buttons.Add()->SetCaption("x");
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(owner.log.empty());
}

TEST(OWDButtonGrid, ColumnsAndRows) {
  struct Row {
    int n, w, h, bw, bh, columns, rows;
  };
  // The expected values fit columns = w / bw, kept between 1 and n, and rows = n / columns rounded
  // up, at least 1. For n 5 and w 40 that is 40 / 20 = 2 columns and 3 rows, although h 20 has
  // room for one row. For n 7 and w 1000, 50 columns would fit but 7 are enough.
  const Row rows[] = {
      {3, 40, 40, 20, 20, 2, 2},  {0, 40, 40, 20, 20, 1, 1},  {1, 40, 40, 20, 20, 1, 1},
      {2, 40, 40, 20, 20, 2, 1},  {5, 40, 20, 20, 20, 2, 3},  {4, 10, 100, 20, 20, 1, 4},
      {2, 10, 100, 20, 20, 1, 2}, {6, 60, 20, 20, 20, 3, 2},  {7, 1000, 5, 20, 20, 7, 1},
      {3, 40, 200, 20, 20, 2, 2}, {3, 40, 0, 20, 20, 2, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    TOWDButtonGrid g = OWDButtonGrid(r.n, r.w, r.h, r.bw, r.bh);
    EXPECT_EQ(g.columns, r.columns);
    EXPECT_EQ(g.rows, r.rows);
  }
}

TEST(TOWDButtonPanel, ThreeButtonsInTwoColumns) {
  Library lib;
  TOWDButtonPanel panel;
  panel.Bevel().SetBorderWidth(2);
  const int bevel = panel.BevelWidth();
  ASSERT_GT(bevel, 0);
  panel.SetButtonWidth(20);
  panel.SetButtonHeight(20);
  EXPECT_EQ(panel.ButtonWidth(), 20);
  // A width of 0 is ignored, and the 20 set before stays.
  panel.SetButtonWidth(0);
  EXPECT_EQ(panel.ButtonWidth(), 20);
  // Adding the bevel on both sides leaves 40 inside, room for two buttons of 20.
  panel.SetBounds(5, 6, 40 + 2 * bevel, 100);
  std::vector<int> clicked;
  panel.OnButtonClick = [&](Persistent* sender, TOWDSpeedButton*, int index) {
    EXPECT_EQ(sender, &panel);
    clicked.push_back(index);
  };
  // Added one by one, each layout would narrow the panel to its buttons.
  panel.CustomButtons().BeginUpdate();
  for (int i = 0; i < 3; ++i) panel.CustomButtons().Add();
  panel.CustomButtons().EndUpdate();
  // Read after EndUpdate, because the layout changes the panel's height.
  const Rect inner = panel.InnerRect();
  const QPoint expected[] = {{0, 0}, {20, 0}, {0, 20}};
  for (int i = 0; i < 3; ++i) {
    TOWDSpeedButton* b = panel.CustomButtons().Items(i)->Button();
    EXPECT_EQ(QPoint(b->Left() - inner.Left, b->Top() - inner.Top), expected[i]) << i;
    EXPECT_EQ(b->Width(), 20);
    EXPECT_EQ(b->Height(), 20);
  }
  EXPECT_EQ(panel.Left(), 5);
  EXPECT_EQ(panel.Top(), 6);
  EXPECT_EQ(panel.Width(), 40 + 2 * bevel);
  // The height of 100 shrinks to two rows of 20, the bevel at top and bottom and one more pixel,
  // while position and width stay.
  EXPECT_EQ(panel.Height(), 40 + 2 * bevel + 1);
  panel.CustomButtons().Items(2)->Button()->Click();
  EXPECT_EQ(clicked, std::vector<int>{2});
}

// Renders a button panel to the folder in TARNEL_EDITORS_SHEET.
TEST(TOWDButtonPanel, SampleSheet) {
  const QByteArray folder = qgetenv("TARNEL_EDITORS_SHEET");
  if (folder.isEmpty()) GTEST_SKIP() << "TARNEL_EDITORS_SHEET not set";
  Library lib;
  QWidget form;
  form.resize(160, 100);
  // The form is the parent, so it deletes the panel.
  auto* panel = new TOWDButtonPanel(&form);
  panel->Bevel().SetBorderWidth(2);
  panel->SetButtonWidth(40);
  panel->SetButtonHeight(24);
  panel->SetBounds(10, 10, 2 * 40 + 4, 100);
  panel->CustomButtons().BeginUpdate();
  for (const char* caption : {"One", "Two", "Three"}) panel->CustomButtons().Add()->SetCaption(caption);
  panel->CustomButtons().EndUpdate();
  form.show();
  // save() returns false when the file can't be written, so a folder that does not exist fails the
  // test.
  EXPECT_TRUE(form.grab().save(QString::fromLocal8Bit(folder) + "/buttonpanel.png"));
}
