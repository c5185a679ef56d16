/*
 * Checks a small drop-down selector at three levels: the plain list of captions, flags and
 * selection, the arrow button, and the composed widget. The button is tested by grabbing its image
 * and comparing pixels, the widget by sending it input and comparing a log of its events. A
 * selector shows either its own items or a menu supplied from outside; opening it and picking an
 * entry goes through QAction and QMenu signals, which end in the selector's callbacks. The log
 * stores index and text at the moment of each event, so it also checks that the state is updated
 * before the event is raised.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <climits>
#include <set>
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
    // Starting from entry 1 shows that an index out of range clears an existing selection instead
    // of leaving it alone.
    list.Select(1, captions);  // a selection to leave
    list.Select(c.v, captions);
    EXPECT_EQ(list.ItemIndex(), c.index) << c.v;
    EXPECT_EQ(list.Text().toStdString(), c.text) << c.v;
  }
  SmallComboList empty;
  // Nothing was selected and nothing is now, so no change is reported.
  EXPECT_FALSE(empty.Select(0, {}));
  EXPECT_EQ(empty.ItemIndex(), -1);
}

TEST(SmallComboList, SelectReportsOnlyIndexChanges) {
  SmallComboList list;
  QStringList captions = {"None", "-", "Logo 1"};
  // 3 is past the last caption, so it moves the selection from 2 to -1 and counts as a change. -5
  // then also means no selection, which is already the state, so it does not.
  const std::pair<int, bool> steps[] = {{-1, false}, {0, true}, {0, false}, {2, true},
                                        {3, true},   {-5, false}, {2, true}};
  for (auto [v, changed] : steps) EXPECT_EQ(list.Select(v, captions), changed) << v;
  // The same index again takes the renamed caption without reporting a change.
  captions[2] = "Station ident";
  EXPECT_FALSE(list.Select(2, captions));
  EXPECT_EQ(list.Text(), "Station ident");
  // The list shrank under the selection: nothing is selected any more.
  captions.removeLast();
  // With two captions left, index 2 is out of range: the selection falls from 2 to -1, which is a
  // change although the argument is the same as before.
  EXPECT_TRUE(list.Select(2, captions));
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(list.Text().isEmpty());
}

TEST(SmallComboList, ItemFlagsFollowTheItems) {
  SmallComboList list;
  for (const char* text : {"Internal Rate", "-", "Error"}) list.AddItem(text);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(list.IsItemVisible(i)) << i;
    EXPECT_TRUE(list.IsItemEnabled(i)) << i;
  }
  list.SetItemVisible(2, false);
  EXPECT_EQ(list.Items(), QStringList({"Internal Rate", "-", "Error"}));  // nothing moves
  EXPECT_FALSE(list.IsItemVisible(2));
  EXPECT_TRUE(list.IsItemEnabled(2));
  // Writing a flag out of range is ignored and reading one gives false, so callers need no range
  // check of their own.
  for (int outside : {3, -1, INT_MAX, INT_MIN}) {
    list.SetItemVisible(outside, true);
    EXPECT_FALSE(list.IsItemVisible(outside)) << outside;
    EXPECT_FALSE(list.IsItemEnabled(outside)) << outside;
  }
  EXPECT_TRUE(list.IsItemVisible(0));
  EXPECT_FALSE(list.IsItemVisible(2));
  list.SetItemVisible(2, true);
  EXPECT_TRUE(list.IsItemVisible(2));

  // A later item does not reset the flags of the earlier ones.
  list.SetItemVisible(0, false);
  list.AddItem("Input 1 Rate");
  EXPECT_FALSE(list.IsItemVisible(0));
  EXPECT_TRUE(list.IsItemVisible(3));

  list.Select(2, list.Items());
  // Clear() returns true here because entry 2 was selected; the second call below finds no
  // selection to drop.
  EXPECT_TRUE(list.Clear());
  EXPECT_TRUE(list.Items().isEmpty());
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(list.Text().isEmpty());
  EXPECT_FALSE(list.Clear());
  // The flags went with the items: nothing is left to hide, and a new item starts visible.
  list.SetItemVisible(0, false);
  list.AddItem("Crop");
  EXPECT_TRUE(list.IsItemVisible(0));
  EXPECT_TRUE(list.IsItemEnabled(0));
}

TEST(SmallComboList, FirstFlagExistsBeforeAnyItem) {
  // One flag exists from the start, so hiding entry 0 of an empty list hides the first item.
  SmallComboList list;
  // A fresh list differs from a cleared one here: after Clear() the flag of entry 0 is gone too,
  // and hiding it has no effect.
  EXPECT_TRUE(list.IsItemVisible(0));
  list.SetItemVisible(1, false);  // past the flags
  list.SetItemVisible(0, false);
  // The first item takes over the existing flag, which is hidden by now; the second gets a new,
  // visible one, since the earlier attempt to hide entry 1 had no flag to write to.
  list.AddItem("4/3");
  list.AddItem("16/9");
  EXPECT_FALSE(list.IsItemVisible(0));
  EXPECT_TRUE(list.IsItemEnabled(0));
  EXPECT_TRUE(list.IsItemVisible(1));
}

namespace {

// The pixels of an image in one colour.
std::set<std::pair<int, int>> PixelsOf(const QImage& image, QRgb color) {
  std::set<std::pair<int, int>> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == color) pixels.insert({x, y});
  return pixels;
}

// The down arrow of a button of size w x h: rows of 7, 5, 3 and 1 pixels from the middle up.
std::set<std::pair<int, int>> ArrowPixels(int w, int h) {
  std::set<std::pair<int, int>> pixels;
  // For 17 x 17 the centre is (8, 8): the widest row covers x 5 to 11 at y 7, and each row below
  // loses a pixel on both sides until the tip at (8, 10).
  const int cx = w / 2, cy = h / 2;
  const int rows[4][2] = {{cx - 3, cx + 3}, {cx - 2, cx + 2}, {cx - 1, cx + 1}, {cx, cx}};
  for (int row = 0; row < 4; ++row)
    for (int x = rows[row][0]; x <= rows[row][1]; ++x) pixels.insert({x, cy - 1 + row});
  return pixels;
}

std::set<std::pair<int, int>> OutlinePixels(int w, int h) {
  std::set<std::pair<int, int>> pixels;
  // The corners are inserted by both loops; the set keeps them once.
  for (int x = 0; x < w; ++x) pixels.insert({{x, 0}, {x, h - 1}});
  for (int y = 0; y < h; ++y) pixels.insert({{0, y}, {w - 1, y}});
  return pixels;
}

}  // namespace

TEST(TSmallCombo, MenuColumnsReadAsOneCaption) {
  QMenu menu;
  menu.addAction(QStringLiteral("800x600\t4/3"));
  menu.addAction(QStringLiteral("Crop"));
  TSmallCombo combo;
  // Assigning a menu selects its first entry, so the text is there without a call to
  // SetItemIndex().
  combo.SetPopUpMenu(&menu);
  EXPECT_EQ(combo.Text(), QStringLiteral("800x600 4/3"));
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.Text(), QStringLiteral("Crop"));
  EXPECT_EQ(MenuItemCaption(*menu.actions()[0]), QStringLiteral("800x600 4/3"));
}

TEST(SmallBitBtn, DrawsTheArrowOnlyWhenThereIsRoom) {
  struct Case {
    int w, h;
    bool arrow;
  };
  // The arrow needs at least 8 x 6 pixels. The rows with one side a pixel short, 7 x 6 and 8 x 5,
  // show that both limits apply.
  const Case cases[] = {{8, 6, true}, {7, 6, false}, {8, 5, false}, {17, 17, true}, {40, 9, true}, {3, 30, false}};
  for (const Case& c : cases) {
    for (bool pressed : {false, true}) {
      TSmallBitBtn button;
      button.resize(c.w, c.h);
      button.SetPressed(pressed);
      const QImage image = button.grab().toImage();
      // At 8 x 6 the arrow spans x 1 to 7 and y 2 to 5, so it reaches into the raised frame. It is
      // still expected whole, which means the frame must not be painted over it.
      std::set<std::pair<int, int>> expected = c.arrow ? ArrowPixels(c.w, c.h) : std::set<std::pair<int, int>>{};
      // Pressed, the black outline is not covered by the raised frame.
      if (pressed) expected.merge(OutlinePixels(c.w, c.h));
      EXPECT_EQ(PixelsOf(image, qRgb(0, 0, 0)), expected) << c.w << "x" << c.h << (pressed ? " pressed" : "");
    }
  }
}

TEST(SmallBitBtn, RaisedFrameOfTheBevelWidth) {
  TSmallBitBtn button;
  button.resize(20, 16);
  const QPalette& palette = button.palette();
  // As stored in the image.
  const QRgb face = palette.color(QPalette::Button).rgb(), light = palette.color(QPalette::Light).rgb(),
             dark = palette.color(QPalette::Dark).rgb(), black = qRgb(0, 0, 0);
  // If two of these colours were equal, the pixel comparisons below could pass with the wrong part
  // drawn.
  ASSERT_NE(light, dark);
  ASSERT_NE(face, light);
  ASSERT_NE(face, dark);
  EXPECT_EQ(button.BevelWidth(), 2);
  EXPECT_FALSE(button.Pressed());
  struct Case {
    int bevel;
    bool pressed;
    // Colours at (i, i) and (19 - i, 15 - i) for i = 0, 1, 2, and the middle of the top edge.
    QRgb topLeft[3], bottomRight[3];
  };
  // Bevel 0 leaves no ring to cover the black outline, so it shows even when the button is up.
  // Pressed, the bevel width has no effect.
  const Case cases[] = {
      {2, false, {light, light, face}, {dark, dark, face}},
      {1, false, {light, face, face}, {dark, face, face}},
      {3, false, {light, light, light}, {dark, dark, dark}},
      {0, false, {black, face, face}, {black, face, face}},
      {2, true, {black, face, face}, {black, face, face}},
  };
  for (const Case& c : cases) {
    button.SetBevelWidth(c.bevel);
    button.SetPressed(c.pressed);
    const QImage image = button.grab().toImage();
    for (int i = 0; i < 3; ++i) {
      const std::string where = std::to_string(c.bevel) + (c.pressed ? " pressed " : " ") + std::to_string(i);
      EXPECT_EQ(image.pixel(i, i), c.topLeft[i]) << where;
      EXPECT_EQ(image.pixel(19 - i, 15 - i), c.bottomRight[i]) << where;
      // x = 5 and y = 12 keep the probes clear of the arrow, which covers x 7 to 13 and y 7 to 10
      // at this size.
      EXPECT_EQ(image.pixel(5, i), c.topLeft[i]) << where;
      EXPECT_EQ(image.pixel(i, 12), c.topLeft[i]) << where;
      EXPECT_EQ(image.pixel(5, 15 - i), c.bottomRight[i]) << where;
    }
  }
  // The far corners of a ring are the shadow's.
  button.SetBevelWidth(1);
  button.SetPressed(false);
  const QImage image = button.grab().toImage();
  // The light and dark edges meet at these two corners, and the dark one has to win.
  EXPECT_EQ(image.pixel(19, 0), dark);
  EXPECT_EQ(image.pixel(0, 15), dark);
}

TEST(SmallBitBtn, ShowsPressedWhileTheButtonIsDownAndClicksOnReleaseInside) {
  TSmallBitBtn button;
  button.resize(17, 17);
  button.show();
  int clicks = 0;
  button.OnClick = [&](TSmallBitBtn& b) {
    // The button must be up again before the handler runs, so a handler sees the state after the
    // click.
    EXPECT_FALSE(b.Pressed());
    ++clicks;
  };
  struct Case {
    Qt::MouseButton button;
    QPoint release;
    bool pressedWhileDown;
    int clicks;
  };
  // A 17 x 17 button covers 0 to 16, so a release at (16, 16) is still a click while (17, 8) and
  // (8, -1) are just outside and cancel it.
  const Case cases[] = {{Qt::LeftButton, {8, 8}, true, 1},
                        {Qt::LeftButton, {16, 16}, true, 1},
                        {Qt::LeftButton, {17, 8}, true, 0},
                        {Qt::LeftButton, {8, -1}, true, 0},
                        {Qt::RightButton, {8, 8}, false, 0}};
  for (const Case& c : cases) {
    clicks = 0;
    QTest::mousePress(&button, c.button, {}, QPoint(8, 8));
    EXPECT_EQ(button.Pressed(), c.pressedWhileDown) << c.release.x() << "," << c.release.y();
    QTest::mouseRelease(&button, c.button, {}, c.release);
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicks, c.clicks) << c.release.x() << "," << c.release.y();
  }
  button.SetPressed(true);
  // Click() from code also lifts the button and calls the handler. The count is 1 because the last
  // table row left it at 0.
  button.Click();
  EXPECT_FALSE(button.Pressed());
  EXPECT_EQ(clicks, 1);
}

namespace {

// Records the selector's events with the index and text they saw.
struct EventLog {
  void Watch(TSmallCombo& combo) {
    // The callbacks point at this log, so a copy of it would not receive the events.
    combo.OnChange = [this](TSmallCombo& c) { Add("change", c); };
    combo.OnClick = [this](TSmallCombo& c) { Add("click", c); };
    combo.OnDropDown = [this](TSmallCombo& c) { Add("dropdown", c); };
    combo.OnEnter = [this](TSmallCombo& c) { Add("enter", c); };
    combo.OnExit = [this](TSmallCombo& c) { Add("exit", c); };
  }
  void Add(const char* what, TSmallCombo& c) {
    // With no selection the text is empty and the entry ends in a space, as in "change -1 ".
    entries.push_back(std::string(what) + " " + std::to_string(c.ItemIndex()) + " " + c.Text().toStdString());
  }
  // Returns the entries and empties the log, so each check covers just the events since the last
  // one.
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
  int ownerClicks = 0, ownerOpens = 0;
  // Connected before the menu is assigned, because the assignment is what has to displace these
  // two handlers.
  QObject::connect(items[1], &QAction::triggered, [&] { ++ownerClicks; });
  QObject::connect(&menu, &QMenu::aboutToShow, [&] { ++ownerOpens; });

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
  // Separators count as positions: Cut is 0, Fade 1, the separator 2 and PiP 3. Index 4 is past
  // the end and clears the selection.
  first.SetItemIndex(3);
  first.SetItemIndex(4);
  EXPECT_EQ(log1.Take(), Log({"change 3 PiP", "change -1 "}));
  first.SetItemIndex(1);
  items[1]->setText("Fade 2s");
  // Selecting the same index again picks up the renamed caption but raises no change, so the log
  // below holds only the first selection.
  first.SetItemIndex(1);
  EXPECT_EQ(first.Text(), "Fade 2s");
  EXPECT_EQ(log1.Take(), Log({"change 1 Fade"}));

  // The flag is only what was assigned: closing the menu keeps it, false does not close.
  EXPECT_FALSE(first.DroppedDown());
  first.SetDroppedDown(true);
  EXPECT_EQ(log1.Take(), Log({"dropdown 1 Fade 2s"}));
  EXPECT_EQ(ownerOpens, 0);
  EXPECT_TRUE(menu.isVisible());
  // The list opens at the selector's lower left corner.
  EXPECT_EQ(menu.pos(), first.mapToGlobal(QPoint(0, first.height())));
  menu.hide();
  EXPECT_TRUE(first.DroppedDown());
  // The menu is opened from outside here, to show that assigning false below clears the flag but
  // leaves the menu open.
  menu.popup(QPoint(0, 0));
  first.SetDroppedDown(false);
  EXPECT_FALSE(first.DroppedDown());
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
  // The menu opened by its owner still reports to the selector.
  EXPECT_EQ(log1.Take(), Log({"dropdown 1 Fade 2s"}));
  EXPECT_EQ(ownerOpens, 0);

  // The owner's handler was replaced: the pick goes to the selector only, index set first.
  items[3]->trigger();
  items[1]->trigger();
  EXPECT_EQ(ownerClicks, 0);
  EXPECT_EQ(log1.Take(), Log({"change 3 PiP", "click 3 PiP", "change 1 Fade 2s", "click 1 Fade 2s"}));

  // Picking the current item is still a click.
  items[1]->trigger();
  EXPECT_EQ(log1.Take(), Log({"click 1 Fade 2s"}));

  // The arrow drops the list down without touching the flag.
  second.SetPopUpMenu(&menu);
  QTest::mouseClick(second.Arrow(), Qt::LeftButton);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_FALSE(second.DroppedDown());
  menu.hide();
  items[0]->trigger();
  // Entry 0 was selected when the menu was assigned, so picking it gives a click without another
  // change.
  EXPECT_EQ(log2.Take(), Log({"change 0 Cut", "dropdown 0 Cut", "click 0 Cut"}));
  EXPECT_TRUE(log1.entries.empty());
  EXPECT_EQ(first.ItemIndex(), 1);

  // A new menu: the old one and its items stop answering.
  QMenu other;
  other.addAction("Normal");
  second.SetPopUpMenu(&other);
  // Drops whatever the assignment itself reported, so that the log shows only reactions to the old
  // menu.
  log2.Take();
  items[3]->trigger();
  menu.popup(QPoint(0, 0));
  menu.hide();
  // An item still connected to the old menu would have moved the index to 3.
  EXPECT_EQ(second.ItemIndex(), 0);
  EXPECT_TRUE(log2.entries.empty());
  EXPECT_TRUE(log1.entries.empty());

  second.SetColor(clYellow);
  EXPECT_EQ(second.Color(), clYellow);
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
  auto openMenu = [&]() -> QMenu* {
    for (QMenu* menu : combo.findChildren<QMenu*>())
      if (menu->isVisible()) return menu;
    return nullptr;
  };

  // The flag is set even though an empty list opens nothing and raises no drop-down event.
  combo.SetDroppedDown(true);  // nothing to show
  EXPECT_EQ(openMenu(), nullptr);
  EXPECT_TRUE(log.Take().empty());
  EXPECT_TRUE(combo.DroppedDown());

  // Items that are all hidden still open the list.
  combo.AddItem("Error");
  combo.SetItemVisible(0, false);
  combo.DropDown();
  ASSERT_NE(openMenu(), nullptr);
  EXPECT_FALSE(openMenu()->actions()[0]->isVisible());
  openMenu()->hide();
  EXPECT_EQ(log.Take(), Log({"dropdown -1 "}));
  // Removes an item while nothing is selected, so it must raise no change; the next log starts
  // directly with the drop-down.
  combo.Clear();

  for (const char* text : {"Internal Rate", "-", "Input 1 Rate", "Error"}) combo.AddItem(text);
  combo.SetItemVisible(3, false);
  combo.SetItemVisible(4, false);  // past the last item
  QTest::mouseClick(combo.Arrow(), Qt::LeftButton);
  // The QPointer turns null when the menu is deleted, which lets the test check that without
  // touching a dead object.
  QPointer<QMenu> menu = openMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->pos(), combo.mapToGlobal(QPoint(0, combo.height())));
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), "Input 1 Rate");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i]->isVisible(), i != 3) << i;  // hidden but keeps its position
    if (i != 3) {
      EXPECT_TRUE(items[i]->isEnabled()) << i;  // hidden actions are disabled anyway
    }
  }

  // The list is hidden before the choice arrives, so hiding alone must not delete it: the action
  // is still needed for the pick.
  menu->hide();
  items[2]->trigger();
  EXPECT_EQ(log.Take(), Log({"dropdown -1 ", "change 2 Input 1 Rate", "click 2 Input 1 Rate"}));
  // The test runs no event loop, so the deferred deletion has to be delivered by hand.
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
  // The menu's entry is gone with it, so index 0 finds nothing and the selection ends at -1.
  combo.SetItemIndex(0);
  EXPECT_EQ(combo.ItemIndex(), -1);
  log.Take();
  combo.DropDown();
  EXPECT_EQ(openMenu(), nullptr);
  EXPECT_TRUE(log.Take().empty());
}

TEST(SmallComboWidget, BorderStyleLaysTheArrowOut) {
  TSmallCombo combo;
  combo.show();
  auto* edit = combo.findChild<QLineEdit*>();
  TSmallBitBtn* arrow = combo.Arrow();
  EXPECT_EQ(combo.BorderStyle(), TSmallCombo::TBorderStyle::bsSingle);
  // With a border the arrow is a square inset by 2: the side is 21 - 4 = 17 and the left edge 145
  // - 2 - 17 = 126. Without one it fills the height: side 21, left edge 145 - 21 = 124.
  EXPECT_EQ(arrow->geometry(), QRect(126, 2, 17, 17));
  using B = TSmallCombo::TBorderStyle;
  struct Case {
    B style;
    QSize size;
    QRect arrow;
    int bevel;
  };
  // The order of the rows matters, because the two that are too small expect the layout of the 3 x
  // 5 row. At 2 x 20 the left edge would be 2 - 2 - 16 = -16, and at 40 x 4 the side would be 0.
  const Case cases[] = {
      {B::bsSingle, {145, 21}, {126, 2, 17, 17}, 2},
      {B::bsNone, {145, 21}, {124, 0, 21, 21}, 1},
      {B::bsNone, {60, 30}, {30, 0, 30, 30}, 1},
      {B::bsSingle, {60, 30}, {32, 2, 26, 26}, 2},
      {B::bsSingle, {3, 5}, {0, 2, 1, 1}, 2},
      {B::bsSingle, {2, 20}, {0, 2, 1, 1}, 2},  // too small: the last layout stays
      {B::bsSingle, {40, 4}, {0, 2, 1, 1}, 2},
      {B::bsNone, {40, 4}, {36, 0, 4, 4}, 1},
  };
  for (const Case& c : cases) {
    combo.SetBorderStyle(c.style);
    combo.resize(c.size);
    EXPECT_EQ(edit->geometry(), QRect(QPoint(0, 0), c.size)) << c.size.width() << "x" << c.size.height();
    EXPECT_EQ(arrow->geometry(), c.arrow) << c.size.width() << "x" << c.size.height();
    EXPECT_EQ(arrow->BevelWidth(), c.bevel);
    EXPECT_EQ(edit->hasFrame(), c.style == B::bsSingle);
  }
  // The style alone lays the children out again.
  combo.resize(145, 21);
  // The size stays the same from here on, so no resize event can hide a missing layout in
  // SetBorderStyle().
  combo.SetBorderStyle(B::bsNone);
  combo.SetBorderStyle(B::bsSingle);
  EXPECT_EQ(arrow->geometry(), QRect(126, 2, 17, 17));
  combo.SetBorderStyle(B::bsNone);
  EXPECT_EQ(arrow->geometry(), QRect(124, 0, 21, 21));
}

TEST(SmallComboWidget, DisablingGreysTheTextAndEnablingRestoresTheFontColour) {
  QWidget window;
  auto* combo = new TSmallCombo(&window);
  auto* edit = combo->findChild<QLineEdit*>();
  // clBtnShadow is a system colour, so it is resolved to RGB before it can be compared with a
  // palette entry.
  const QColor shadow = ToQColor(ColorToRGB(clBtnShadow));
  EXPECT_EQ(combo->FontColor(), clWindowText);

  combo->setEnabled(false);
  EXPECT_EQ(combo->FontColor(), clBtnShadow);
  // What a disabled edit draws with.
  EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text), shadow);
  combo->setEnabled(true);
  EXPECT_EQ(combo->FontColor(), clWindowText);

  QFont font = combo->Font();
  font.setBold(true);
  combo->SetFont(font, clNavy);
  EXPECT_TRUE(edit->font().bold());
  EXPECT_TRUE(combo->Font().bold());
  EXPECT_EQ(combo->FontColor(), clNavy);
  EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 128));
  // A colour chosen with SetFont() has to survive a round trip through the disabled state, not
  // just the default one.
  combo->setEnabled(false);
  EXPECT_EQ(combo->FontColor(), clBtnShadow);
  combo->setEnabled(true);
  EXPECT_EQ(combo->FontColor(), clNavy);

  // A colour assigned while disabled shows at once and is the one enabling brings back.
  combo->setEnabled(false);
  // The assignment replaces the grey at once, and enabling must bring back red instead of the navy
  // remembered earlier.
  combo->SetFont(font, clRed);
  EXPECT_EQ(combo->FontColor(), clRed);
  EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(255, 0, 0));
  combo->setEnabled(true);
  EXPECT_EQ(combo->FontColor(), clRed);
  EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
}

TEST(SmallComboWidget, MouseMovesOverEitherChildAreReported) {
  TSmallCombo combo;
  combo.show();
  std::vector<std::string> moves;
  combo.OnMouseMoveChange = [&](TSmallCombo&, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, int x, int y) {
    moves.push_back(std::to_string(x) + "," + std::to_string(y) + (modifiers & Qt::ShiftModifier ? " shift" : "") +
                    (buttons & Qt::LeftButton ? " left" : ""));
  };
  QWidget* edit = combo.findChild<QLineEdit*>();
  struct Case {
    QWidget* target;
    QPoint at;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    const char* expected;
  };
  // Coordinates are those of the child under the pointer and are not shifted to the selector: (3,
  // 4) on the arrow stays 3,4 although the arrow itself starts at x 126.
  const Case cases[] = {{edit, {10, 5}, Qt::NoButton, Qt::NoModifier, "10,5"},
                        {edit, {140, 20}, Qt::LeftButton, Qt::ShiftModifier, "140,20 shift left"},
                        {combo.Arrow(), {3, 4}, Qt::NoButton, Qt::ShiftModifier, "3,4 shift"},
                        {combo.Arrow(), {16, 0}, Qt::LeftButton, Qt::NoModifier, "16,0 left"}};
  for (const Case& c : cases) {
    moves.clear();
    // A move carries no button of its own; the ones held down are in the separate buttons
    // argument, which is what the callback receives.
    QMouseEvent move(QEvent::MouseMove, c.at, c.target->mapToGlobal(c.at), Qt::NoButton, c.buttons, c.modifiers);
    QApplication::sendEvent(c.target, &move);
    EXPECT_EQ(moves, std::vector<std::string>({c.expected}));
  }
  // Without tracking Qt sends moves only while a button is held. The events above were sent
  // directly and would arrive either way, so tracking needs its own check.
  EXPECT_TRUE(edit->hasMouseTracking());
  EXPECT_TRUE(combo.Arrow()->hasMouseTracking());
}

TEST(SmallComboWidget, EnterAndExitFollowTheFocus) {
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* combo = new TSmallCombo(&window);
  auto* edit = combo->findChild<QLineEdit*>();
  EventLog log;
  log.Watch(*combo);
  window.show();
  window.activateWindow();
  // Focus can move between widgets only in an active window, so the rest would be meaningless
  // without it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  before->setFocus(Qt::TabFocusReason);
  combo->setFocus(Qt::TabFocusReason);
  // Focus given to the selector is passed on to its edit field, and this counts as entering the
  // selector.
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(log.Take(), Log({"enter -1 "}));
  before->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(log.Take(), Log({"exit -1 "}));

  // Focus events as a popup or another window comes and goes, and as the focus really moves.
  struct Step {
    QEvent::Type type;
    Qt::FocusReason reason;
    // The event expected, or null where the step must stay silent.
    const char* event;
  };
  // Losing the focus to a popup or another window does not count as leaving, so the return from it
  // is silent too. The second FocusOut in a row is silent because the exit was already reported. A
  // window activation does report an enter when the selector was not entered before.
  const Step steps[] = {
      {QEvent::FocusIn, Qt::MouseFocusReason, "enter"},
      {QEvent::FocusOut, Qt::PopupFocusReason, nullptr},
      {QEvent::FocusIn, Qt::PopupFocusReason, nullptr},
      {QEvent::FocusOut, Qt::ActiveWindowFocusReason, nullptr},
      {QEvent::FocusIn, Qt::ActiveWindowFocusReason, nullptr},
      {QEvent::FocusOut, Qt::BacktabFocusReason, "exit"},
      {QEvent::FocusOut, Qt::TabFocusReason, nullptr},
      // The window comes up with the focus here.
      {QEvent::FocusIn, Qt::ActiveWindowFocusReason, "enter"},
      {QEvent::FocusIn, Qt::OtherFocusReason, nullptr},
      {QEvent::FocusOut, Qt::OtherFocusReason, "exit"},
  };
  for (const Step& s : steps) {
    QFocusEvent focus(s.type, s.reason);
    // Sent straight to the edit field while the real focus stays on the other one, so the outcome
    // depends on the events and what was reported before.
    QApplication::sendEvent(edit, &focus);
    const Log logged = log.Take();
    if (s.event) {
      EXPECT_EQ(logged, Log({std::string(s.event) + " -1 "})) << s.reason;
    } else {
      EXPECT_TRUE(logged.empty()) << s.reason;
    }
  }
}
