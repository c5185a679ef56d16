#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "windows/SmallCombo.h"

TEST(SmallComboList, SelectTakesAnEntryOrNone) {
  const QStringList captions = {"4/3  Standard", "Crop", "-", "Zoom"};
  struct Case {
    int v;
    int index;
    const char* text;
  };
  const Case cases[] = {{0, 0, "4/3  Standard"}, {3, 3, "Zoom"}, {2, 2, "-"},      {4, -1, ""},
                        {-1, -1, ""},            {INT_MIN, -1, ""}, {INT_MAX, -1, ""}, {1, 1, "Crop"}};
  for (const auto& c : cases) {
    SmallComboList list;
    list.Select(1, captions);  // a selection to leave
    list.Select(c.v, captions);
    EXPECT_EQ(list.ItemIndex(), c.index) << c.v;
    EXPECT_EQ(list.Text().toStdString(), c.text) << c.v;
  }
  SmallComboList empty;
  EXPECT_FALSE(empty.Select(0, {}));
  EXPECT_EQ(empty.ItemIndex(), -1);
}

TEST(SmallComboList, SelectReportsOnlyIndexChanges) {
  SmallComboList list;
  QStringList captions = {"None", "-", "Logo 1"};
  const std::pair<int, bool> steps[] = {{-1, false}, {0, true}, {0, false}, {2, true},
                                        {3, true},   {-5, false}, {2, true}};
  for (auto [v, changed] : steps) EXPECT_EQ(list.Select(v, captions), changed) << v;
  // The same index again takes the renamed caption without reporting a change.
  captions[2] = "Station ident";
  EXPECT_FALSE(list.Select(2, captions));
  EXPECT_EQ(list.Text(), "Station ident");
  // The list shrank under the selection: nothing is selected any more.
  captions.removeLast();
  EXPECT_TRUE(list.Select(2, captions));
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(list.Text().isEmpty());
}

TEST(SmallComboList, ItemsVisibilityAndClear) {
  SmallComboList list;
  EXPECT_FALSE(list.HasVisibleItem());
  for (const char* text : {"Internal Rate", "-", "Error"}) list.AddItem(text);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.IsItemVisible(i)) << i;

  list.SetItemVisible(2, false);
  EXPECT_EQ(list.Items(), QStringList({"Internal Rate", "-", "Error"}));  // nothing moves
  EXPECT_TRUE(list.IsItemVisible(0));
  EXPECT_FALSE(list.IsItemVisible(2));
  for (int outside : {3, -1, INT_MAX, INT_MIN}) {
    list.SetItemVisible(outside, false);
    EXPECT_FALSE(list.IsItemVisible(outside));
  }
  EXPECT_TRUE(list.IsItemVisible(0));
  EXPECT_TRUE(list.HasVisibleItem());
  list.SetItemVisible(0, false);
  list.SetItemVisible(1, false);
  EXPECT_FALSE(list.HasVisibleItem());
  list.SetItemVisible(1, true);
  EXPECT_TRUE(list.IsItemVisible(1));

  list.Select(2, list.Items());
  EXPECT_TRUE(list.Clear());
  EXPECT_TRUE(list.Items().isEmpty());
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(list.Text().isEmpty());
  EXPECT_FALSE(list.Clear());
  // Flags of cleared items do not carry over to new ones.
  list.AddItem("Crop");
  EXPECT_TRUE(list.IsItemVisible(0));
  list.SetItemVisible(1, false);
  EXPECT_EQ(list.Items().size(), 1);
}

namespace {

// Records the selector's events with the index and text they saw.
struct EventLog {
  void Watch(TSmallCombo& combo) {
    combo.OnChange = [this](TSmallCombo& c) { Add("change", c); };
    combo.OnClick = [this](TSmallCombo& c) { Add("click", c); };
    combo.OnDropDown = [this](TSmallCombo& c) { Add("dropdown", c); };
  }
  void Add(const char* what, TSmallCombo& c) {
    entries.push_back(std::string(what) + " " + std::to_string(c.ItemIndex()) + " " + c.Text().toStdString());
  }
  std::vector<std::string> Take() { return std::exchange(entries, {}); }
  std::vector<std::string> entries;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(SmallComboWidget, SharedMenuRoutesClicksToTheLastDroppedSelector) {
  QMenu menu;
  for (const char* text : {"Cut", "Fade"}) menu.addAction(text);
  menu.addSeparator();
  menu.addAction("PiP");
  const QList<QAction*> items = menu.actions();
  int ownerClicks = 0;
  QObject::connect(items[1], &QAction::triggered, [&] { ++ownerClicks; });

  TSmallCombo first, second;
  EventLog log1, log2;
  log1.Watch(first);
  log2.Watch(second);
  first.move(40, 30);
  first.show();
  second.show();
  EXPECT_EQ(first.size(), QSize(145, 21));

  first.SetPopUpMenu(&menu);
  EXPECT_EQ(log1.Take(), Log({"change 0 Cut"}));
  first.SetItemIndex(3);
  first.SetItemIndex(4);
  EXPECT_EQ(log1.Take(), Log({"change 3 PiP", "change -1 "}));
  first.SetItemIndex(1);
  items[1]->setText("Fade 2s");
  first.SetItemIndex(1);
  EXPECT_EQ(first.Text(), "Fade 2s");
  EXPECT_EQ(log1.Take(), Log({"change 1 Fade"}));

  first.SetDroppedDown(true);
  EXPECT_EQ(log1.Take(), Log({"dropdown 1 Fade 2s"}));
  EXPECT_TRUE(menu.isVisible());
  EXPECT_TRUE(first.DroppedDown());
  EXPECT_EQ(menu.pos(), first.mapToGlobal(QPoint(0, first.height())));
  first.SetDroppedDown(false);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(first.DroppedDown());

  // The owner's handler was replaced: the pick goes to the selector only, index set first.
  items[3]->trigger();
  items[1]->trigger();
  EXPECT_EQ(ownerClicks, 0);
  EXPECT_EQ(log1.Take(), Log({"change 3 PiP", "click 3 PiP", "change 1 Fade 2s", "click 1 Fade 2s"}));

  // Picking the current item is still a click.
  items[1]->trigger();
  EXPECT_EQ(log1.Take(), Log({"click 1 Fade 2s"}));

  second.SetPopUpMenu(&menu);
  second.findChild<QToolButton*>()->click();  // the arrow drops the list down
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
  items[0]->trigger();
  EXPECT_EQ(log2.Take(), Log({"change 0 Cut", "dropdown 0 Cut", "click 0 Cut"}));
  EXPECT_TRUE(log1.entries.empty());
  EXPECT_EQ(first.ItemIndex(), 1);

  // A new menu: the old one's items stop answering.
  QMenu other;
  other.addAction("Normal");
  second.SetPopUpMenu(&other);
  log2.Take();
  items[3]->trigger();
  EXPECT_EQ(second.ItemIndex(), 0);
  EXPECT_TRUE(log2.entries.empty());

  second.SetColor(Qt::yellow);
  EXPECT_EQ(second.Color(), QColor(Qt::yellow));
  EXPECT_EQ(second.findChild<QLineEdit*>()->palette().color(QPalette::Base), QColor(Qt::yellow));
  second.SetHint("Aspect ratio");
  EXPECT_EQ(second.toolTip(), "Aspect ratio");
  EXPECT_TRUE(second.findChild<QLineEdit*>()->isReadOnly());
}

TEST(SmallComboWidget, OwnListIsBuiltForEachDropDown) {
  TSmallCombo combo;
  EventLog log;
  log.Watch(combo);
  combo.show();

  combo.SetDroppedDown(true);  // nothing to show
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(combo.findChild<QMenu*>(), nullptr);

  for (const char* text : {"Internal Rate", "-", "Input 1 Rate", "Error"}) combo.AddItem(text);
  combo.SetItemVisible(3, false);
  combo.SetItemVisible(4, false);  // past the last item
  combo.SetDroppedDown(true);
  QPointer<QMenu> menu = combo.findChild<QMenu*>();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(combo.DroppedDown());
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), "Input 1 Rate");
  EXPECT_TRUE(items[2]->isVisible());
  EXPECT_FALSE(items[3]->isVisible());  // hidden but keeps its position

  menu->hide();
  items[2]->trigger();
  EXPECT_EQ(log.Take(), Log({"dropdown -1 ", "change 2 Input 1 Rate", "click 2 Input 1 Rate"}));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(menu);  // discarded after the choice

  combo.Clear();
  EXPECT_TRUE(combo.Items().isEmpty());
  EXPECT_TRUE(combo.Text().isEmpty());
  EXPECT_EQ(log.Take(), Log({"change -1 "}));

  // A menu deleted by its owner leaves the selector on its own (empty) list.
  auto* gone = new QMenu;
  gone->addAction("Zoom");
  combo.SetPopUpMenu(gone);
  EXPECT_EQ(combo.Text(), "Zoom");
  delete gone;
  combo.SetItemIndex(0);
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetDroppedDown(true);
  EXPECT_FALSE(combo.DroppedDown());
}
