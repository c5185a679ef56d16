// The effect key column with a recording sink: what its controls write and which popups they open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QTest>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "mainwindow/DeviceIdentity.h"
#include "mainwindow/VersionInfo.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/tests/RecordingSinks.h"
#include "widgets/core/tests/TestPalettes.h"
#include "widgets/core/tests/TextPixels.h"
#include "windows/SmallCombo.h"
#include "windows/tests/PictureRatio.h"

namespace {

// Builds an EffectKeys column on real EffectRules over a RecordingSink and works its keys, arrows
// and menu items as an operator would. A click goes from the widget through the rules, which keep
// settings for each key, and whatever they write collects in sink.writes. Values the rules should
// find on the device are planted in sink.values. The PopupMenu hook notes a menu's name in popups
// instead of opening it. State planted by hand reaches the widgets on a later call, such as Show
// or a right click, so the order of steps matters.
class EffectKeysTest : public ::testing::Test {
 protected:
  EffectKeysTest() {
    keys.PopupMenu = [this](QMenu* menu, QPoint) { popups.push_back(menu->objectName().toStdString()); };
    sink.values[detail::RowOf("EFFENABLE")] = 15;
  }

  QToolButton* Key(int n) { return keys.findChild<QToolButton*>(QStringLiteral("SpeedButton_Effet%1").arg(n)); }
  QToolButton* Arrow(int n) { return keys.findChild<QToolButton*>(QStringLiteral("BitBtn_effect%1").arg(n)); }
  QAction* Item(const char* name) { return keys.findChild<QAction*>(QString::fromLatin1(name)); }
  // A release names the right button as the one that changed and none as still held. sendEvent
  // returns after the handlers have run, so popups can be checked straight away.
  void RightClick(int n) {
    const QPointF at(4, 4);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Key(n)->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(Key(n), &release);
  }

  // Each object is built on the one above, so this order of declaration also keeps the sink and
  // the rules alive until the column is gone.
  RecordingSink sink;
  EffectRules rules{sink};
  EffectKeys keys{rules};
  std::vector<std::string> popups;
};

TEST_F(EffectKeysTest, TheColumnCarriesItsNamesAndStartsWithNoKeyDown) {
  for (int n = 1; n <= kEffectKeys; ++n) {
    ASSERT_NE(Key(n), nullptr) << n;
    ASSERT_NE(Arrow(n), nullptr) << n;
    EXPECT_EQ(Key(n)->property("Tag").toInt(), n);
    EXPECT_EQ(Key(n)->text(), QStringLiteral("Cut"));
    EXPECT_FALSE(Key(n)->isChecked()) << n;
    EXPECT_FALSE(Key(n)->icon().isNull()) << n;
  }
  for (const char* name : {"SmallCombo_Nom_Effect", "PopupMenu_EFFECT", "PopupMenu_time", "SpeedButton_Effet_Status",
                           "BitBtn_Take"})
    EXPECT_NE(keys.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
  for (const char* name : {"menuitem_Cut", "menuitem_Fading", "menuitem_title", "menuitem_PIP", "menuitem_duration",
                           "N_05s", "N_5s"})
    EXPECT_NE(Item(name), nullptr) << name;
  EXPECT_EQ(rules.SelectedEffectSlot(), 1);
  EXPECT_TRUE(sink.writes.empty());
}

// A key's glyph is drawn at the ratio asked, and at ratio 1 it is as ever.
TEST_F(EffectKeysTest, GlyphsAreDrawnAtTheRatioAsked) {
  const QIcon glyph = Key(1)->icon();
  EXPECT_EQ(PixelHash(glyph.pixmap(QSize(16, 12), 1.0).toImage()), 0x5597848808d7a825u);
  for (qreal ratio : {2.0, 1.5}) {
    const QPixmap device = glyph.pixmap(QSize(16, 12), ratio);
    // At ratio 2 the 16 by 12 glyph must come as 32 by 24 device pixels, at 1.5 as 24 by 18.
    EXPECT_EQ(device.size(), QSize(16, 12) * ratio);
    EXPECT_EQ(device.devicePixelRatio(), ratio);
  }
}

TEST_F(EffectKeysTest, AKeyClickSendsThroughTheRulesAndMovesTheDownKey) {
  Key(3)->click();
  sink.writes.clear();
  Key(9)->click();
  // The first 27 characters end just after EFFDUR=, which leaves the duration open. Key 9 goes out
  // as index 7, which the page tests also set for user effect 8, so the index alone does not tell
  // these keys apart.
  EXPECT_EQ(sink.writes.substr(0, 27), "EFFINDEX=7 EFFECT=0 EFFDUR=");
  EXPECT_TRUE(Key(9)->isChecked());
  EXPECT_FALSE(Key(1)->isChecked());
  EXPECT_EQ(rules.SelectedEffectSlot(), 9);
}

TEST_F(EffectKeysTest, AnArrowPutsItsItemHandlersBackBeforeItsPopup) {
  // The selector took the items over when it last dropped down.
  keys.PopupMenu_EFFECT->disconnect();
  for (QAction* item : keys.PopupMenu_EFFECT->actions()) item->disconnect();
  Arrow(11)->click();
  EXPECT_EQ(popups, std::vector<std::string>{"PopupMenu_EFFECT"});
  // The item acts on key 11, whose arrow was clicked, and leaves key 1 alone. Its connections were
  // cut above, so it works only because the arrow restored them.
  Item("menuitem_title")->trigger();
  EXPECT_EQ(Key(11)->text(), QStringLiteral("Title"));
  EXPECT_EQ(Key(1)->text(), QStringLiteral("Cut"));
  EXPECT_TRUE(sink.writes.empty());
}

TEST_F(EffectKeysTest, ARightClickOpensTheDurationPopupOnlyForTypesWithADuration) {
  RightClick(8);
  EXPECT_TRUE(popups.empty());
  rules.EffectSlots().EFFECT[8] = kEffectFade;
  RightClick(8);
  EXPECT_EQ(popups, std::vector<std::string>{"PopupMenu_time"});
  // The escape takes exactly four hex digits, so the 8 after it is the key number.
  EXPECT_EQ(Item("menuitem_duration")->text(), QStringLiteral("Key n\u00B08"));
  EXPECT_TRUE(Item("N_2s")->isChecked());  // the default 2 s
  EXPECT_FALSE(Item("N_1s")->isChecked());
  // A pick moves the check and nothing else; a duration of no item of its own keeps it.
  Item("N_5s")->trigger();
  EXPECT_FALSE(Item("N_2s")->isChecked());
  // Durations count tenths of a second, so 35 is 3.5 s: the popup opens with the check still on 5
  // s and the stored 35 untouched.
  rules.EffectSlots().EFFDUR[8] = 35;
  RightClick(8);
  EXPECT_TRUE(Item("N_5s")->isChecked());
  EXPECT_FALSE(Item("N_2s")->isChecked());
  EXPECT_EQ(rules.Keys().durationChoiceChecked, 5);
  EXPECT_EQ(rules.Slots().EFFDUR[8], 35);
  EXPECT_TRUE(sink.writes.empty());
}

TEST_F(EffectKeysTest, TheModelLayoutHidesKeysArrowsItemsAndTake) {
  ModelLayout layout;
  layout.effectKeyShown.fill(true);
  layout.effectEditShown.fill(true);
  // The arrays count from 0 and the keys from 1, so entries 4 and 5 are keys 5 and 6.
  layout.effectKeyShown[4] = layout.effectKeyShown[5] = false;
  layout.effectEditShown[4] = layout.effectEditShown[5] = false;
  layout.effectTypeMenuShown = {true, true, true, false};
  layout.effectNameSelectorShown = false;
  layout.previewShown = false;
  keys.ApplyLayout(layout);
  for (int n = 1; n <= kEffectKeys; ++n) {
    // The column is never shown here, so isVisible would be false throughout; isVisibleTo tells
    // what would show along with the column.
    EXPECT_EQ(Key(n)->isVisibleTo(&keys), n != 5 && n != 6) << n;
    EXPECT_EQ(Arrow(n)->isVisibleTo(&keys), n != 5 && n != 6) << n;
  }
  EXPECT_FALSE(Item("menuitem_PIP")->isVisible());
  EXPECT_FALSE(keys.SmallCombo_Nom_Effect->isVisibleTo(&keys));
  EXPECT_FALSE(keys.BitBtn_Take->isVisibleTo(&keys));
}

TEST_F(EffectKeysTest, TakeBlinksOnceASecondWhileAnEffectRuns) {
  keys.BitBtn_Take->click();
  EXPECT_EQ(sink.writes, "TAKE=1");
  // The click above is only recorded, so the running effect is set by hand. Tick moves the rules
  // on and Show then brings their state to the button.
  sink.values[detail::RowOf("EFFON")] = 1;
  rules.Tick(true);
  keys.Show();
  EXPECT_TRUE(keys.BitBtn_Take->font().bold());
}

// TAKE's blink: blue, then the window text, readable in both phases whatever the palette.
TEST_F(EffectKeysTest, TakesBlinkReadsInBothPhasesAndPalettes) {
  // The palette belongs to the whole application, so it is put back at the end for the tests that
  // follow.
  const QPalette saved = QApplication::palette();
  keys.BitBtn_Take->click();
  sink.values[detail::RowOf("EFFON")] = 1;
  const auto caption = [&](EffectKeys& column) {
    column.Show();
    QToolButton* take = column.BitBtn_Take;
    return text_pixels::ReadCaption(take->grab().toImage(), take->rect().adjusted(3, 3, -3, -3));
  };
  QApplication::setPalette(QApplication::style()->standardPalette());
  {
    EffectKeys light(rules);
    rules.Tick(true);
    EXPECT_EQ(caption(light).ink, clBlue);
    rules.Tick(true);
    EXPECT_EQ(caption(light).ink, clBlack);
  }
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "switched while shown" : "set before");
    QApplication::setPalette(late ? saved : DarkPalette());
    EffectKeys column(rules);
    if (late) {
      column.show();
      // The window is exposed first so that the palette change meets a column already on screen.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
      QApplication::setPalette(DarkPalette());
      QApplication::processEvents();
    }
    // Two ticks take in both phases, whichever one the blink starts from.
    for (int phase = 0; phase < 2; ++phase) {
      rules.Tick(true);
      const auto shown = caption(column);
      EXPECT_GT(shown.textPixels, 10);
      EXPECT_LE(text_pixels::Distance(shown.face, RGB(53, 53, 53)), 24);
      EXPECT_GE(shown.contrast, 3.0) << phase;
    }
  }
  QApplication::setPalette(saved);
}

}  // namespace
