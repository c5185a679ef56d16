// The logo page's widgets, off screen, driven by the real logo rules over a fake sink: what the
// controls write, and that the page follows only the echo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "common/ManualTimer.h"
#include "mainwindow/DeviceIdentity.h"
#include "windows/UserNames.h"
#include "mainwindow/pages/LogoPage.h"
#include "widgets/core/tests/TestPalettes.h"
#include "mainwindow/tests/LibraryInput.h"
#include "mainwindow/tests/TempFolder.h"
#include "windows/AuxiliaryWindows.h"
#include "windows/GestionSlide.h"
#include "windows/ChannelPointer.h"
#include "windows/LogoFrameLoader.h"
#include "windows/SmallCombo.h"
#include "windows/StoringGauge.h"
#include "windows/tests/FakeRegisterSink.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/OWDSBar.h"

namespace {

using Wire = std::vector<std::string>;

class FakeLoader : public ILogoFrameLoader {
 public:
  void OpenLoader() override { showing = true; ++opened; }
  void CloseLoader() override {
    showing = false;
    if (OnClosed) OnClosed();
  }
  bool IsLoaderShowing() const override { return showing; }
  void SetLLEVEL(uint32_t level) override { LLEVEL = level; }
  void SetLLUMTYPE(uint32_t type) override { LLUMTYPE = type; }
  bool showing = false;
  int opened = 0;
  uint32_t LLEVEL = 0, LLUMTYPE = 0;
};

class LogoPageTest : public ::testing::Test {
 protected:
  LogoPageTest()
      : pointer(sink, pointerTimer),
        rules({sink, pointer, names, gauge, [] { return std::make_unique<ManualTimer>(); },
               folder.File("TarnelLogo.ini"), ',', &mainHost, &previewHost}) {
    names.SetName(NameGroup::Logos, 3, "Clock");
    selectorParent.resize(700, 100);
    page = std::make_unique<LogoPage>(rules, &selectorParent);
    page->SetLoader(&loader);
    page->DockFraming(mainHost.FramingControl(), previewHost.FramingControl());
    // The room the page has in the settings window.
    page->resize(TForm_Settings::kPageWidth, TForm_Settings::kPageHeight);
    page->show();
    QCoreApplication::processEvents();
  }

  // A register's report, as the window forwards it.
  void Report(const char* property, uint32_t value) {
    const uint16_t row = RowOf(property);
    if (ChannelSlot[row] >= 0) {
      const uint32_t pchan = sink.values[VAR_PCHAN];
      for (uint32_t channel = 1; channel <= 8; ++channel)
        if (pchan == 0 || pchan == channel) sink.channels[{row, channel}] = value;
    } else {
      sink.values[row] = value;
    }
    if (row == VAR_PCHAN) pointer.PCHANReported(value, false);
    page->Apply(rules.Changed(row));
  }

  template <class T = QWidget>
  T* Child(const char* name) const {
    if (auto* w = page->findChild<T*>(QString::fromLatin1(name))) return w;
    return selectorParent.findChild<T*>(QString::fromLatin1(name));
  }
  // Not hidden, whichever panel is in front.
  bool Shown(const char* name) const { return !Child(name)->isHidden(); }

  // Picks an entry of a selector's list as the operator does.
  static void Pick(TSmallCombo* combo, int index) {
    combo->DropDown();
    QMenu* menu = combo->PopUpMenu();
    if (!menu) {
      const QList<QMenu*> menus = combo->findChildren<QMenu*>();
      ASSERT_FALSE(menus.isEmpty());
      menu = menus.back();
    }
    menu->actions().at(index)->trigger();
    menu->close();
  }

  TempFolder folder;
  FakeRegisterSink sink;
  ManualTimer pointerTimer;
  ChannelPointer pointer;
  UserNames names;
  StoringGauge gauge;
  TForm_doubleLogo_Main mainHost;
  TForm_doubleLogo_Preview previewHost;
  FakeLoader loader;
  LogoRules rules;
  QWidget selectorParent;
  std::unique_ptr<LogoPage> page;
};

TEST_F(LogoPageTest, TheModeStripsWriteAndThePageFollowsOnlyTheEcho) {
  QTabBar* strip = page->ModeStrip(kLogoMain);
  EXPECT_EQ(strip->count(), 6);
  EXPECT_EQ(page->ModeStrip(kLogoPreview)->count(), 1);
  EXPECT_TRUE(Shown("ScrollBar_hpos_logo_1M"));
  EXPECT_FALSE(Shown("ScrollBar_Frame_Fade_duration_M"));

  strip->setCurrentIndex(1);
  EXPECT_EQ(sink.Take(), Wire{"1LM"});
  EXPECT_TRUE(Shown("ScrollBar_hpos_logo_1M"));
  EXPECT_FALSE(Shown("new_ScrollBar_hpos_logo_1M"));
  Report("LMODE", 1);
  EXPECT_FALSE(Shown("ScrollBar_hpos_logo_1M"));
  for (const char* name : {"new_ScrollBar_hpos_logo_1M", "new_Edit_lvsiz_1P", "OWDRadioGroup_LumaKeyTypeM",
                           "new_SpeedButton_store_M", "new_SpeedButton_store_P", "CadrageDoubleLogoMain"})
    EXPECT_TRUE(Shown(name)) << name;
  EXPECT_FALSE(Shown("Edit_LTIMECAP"));
  Report("LMODE", 2);
  EXPECT_TRUE(Shown("Edit_LTIMECAP"));
  EXPECT_TRUE(Child<QLineEdit>("Edit_LTIMECAP")->isReadOnly());

  // Both erase modes show the "Erase" tab and the keys; the preview strip shows no tab.
  Report("LMODE", 5);
  EXPECT_EQ(strip->currentIndex(), kEraseTab);
  EXPECT_TRUE(Shown("Button_EraseFrame4"));
  EXPECT_TRUE(Shown("Bevel_EraseButtons"));
  EXPECT_FALSE(Shown("new_SpeedButton_store_M"));
  EXPECT_EQ(Child("Panel_Store")->y(), 40);
  // Its one tab, clicked, asks for normal use.
  emit page->ModeStrip(kLogoPreview)->tabBarClicked(0);
  EXPECT_EQ(sink.Take(), Wire{"0LM"});

  // "Transfer" opens the loader and writes nothing; closing it puts the strip back.
  strip->setCurrentIndex(kTransferTab);
  EXPECT_EQ(loader.opened, 1);
  EXPECT_EQ(sink.Take(), Wire{});
  loader.CloseLoader();
  EXPECT_EQ(strip->currentIndex(), kEraseTab);
  EXPECT_EQ(sink.Take(), Wire{});

  // Not connected: nothing goes out and the strip goes back at once.
  sink.linkUp = false;
  strip->setCurrentIndex(1);
  EXPECT_EQ(strip->currentIndex(), kEraseTab);
  EXPECT_EQ(sink.Take(), Wire{});
}

// A strip that shows no tab greys them in the palette's grey, read again at a palette change;
// the other strip keeps the style's ink.
TEST_F(LogoPageTest, TheStripsInksFollowThePalette) {
  Report("LMODE", 5);
  QTabBar* preview = page->ModeStrip(kLogoPreview);
  EXPECT_EQ(preview->tabTextColor(0), page->palette().color(QPalette::Disabled, QPalette::WindowText));
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(DarkPalette());
  QApplication::processEvents();
  EXPECT_EQ(preview->tabTextColor(0), QColor(127, 127, 127));
  for (int tab = 0; tab < page->ModeStrip(kLogoMain)->count(); ++tab)
    EXPECT_FALSE(page->ModeStrip(kLogoMain)->tabTextColor(tab).isValid()) << tab;
  QApplication::setPalette(saved);
}

TEST_F(LogoPageTest, EveryModeFitsThePanelsAndNothingShownOverlapsTheDockedFraming) {
  for (uint32_t mode = 0; mode <= 5; ++mode) {
    Report("LMODE", mode);
    for (LogoSide side : {kLogoMain, kLogoPreview}) {
      page->Panels()->setCurrentIndex(side);
      QCoreApplication::processEvents();
      QWidget* area = page->ModeArea(side);
      const QRect framing(252, 52, DoubleLogoHostWindow::kFramingWidth, DoubleLogoHostWindow::kFramingHeight);
      const bool framingShown = !(side == kLogoMain ? mainHost.FramingControl() : previewHost.FramingControl())->isHidden();
      for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(area) || w->objectName().startsWith("Cadrage")) continue;
        const std::string what = "mode " + std::to_string(mode) + " " + w->objectName().toStdString();
        EXPECT_TRUE(area->rect().contains(w->geometry())) << what;
        if (framingShown && !w->objectName().startsWith("Button_Erase") && w->objectName() != "Bevel_EraseButtons") {
          EXPECT_FALSE(w->geometry().intersects(framing)) << what;
        }
      }
    }
  }
}

TEST_F(LogoPageTest, TheTransitionsPagesFrameFadePairFollowsAndWritesTheFrameFade) {
  QWidget transitions;
  auto* bar = new QScrollBar(Qt::Horizontal, &transitions);
  bar->setObjectName("ScrollBar_frame2_fade_duration");
  auto* edit = new QLineEdit(&transitions);
  edit->setObjectName("Edit_Frame2_Fade_duration");
  transitions.show();
  page->AdoptFrameFadePair(bar, edit);

  Report("LFRAMEDUR", 20);
  EXPECT_EQ(bar->value(), 20);
  EXPECT_FALSE(edit->text().isEmpty());
  EXPECT_EQ(edit->text(), Child<QLineEdit>("Edit_Frame_Fade_duration_M")->text());
  edit->setText("1,5");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(sink.Take(), Wire{"15Lf"});
  Report("LFRAMEDUR", 15);
  EXPECT_EQ(Child<QScrollBar>("ScrollBar_Frame_Fade_duration_P")->value(), 15);
  // A step writes at the scroll and again at its end, as the logo page's own bars do.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(sink.Take(), (Wire{"16Lf", "16Lf"}));
  // The logo page's own pairs still write.
  Report("LFRAMEDUR", 16);
  Child<QScrollBar>("ScrollBar_Frame_Fade_duration_M")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(sink.Take(), (Wire{"17Lf", "17Lf"}));
}

TEST_F(LogoPageTest, StoreListsAndEraseKeysStartTheActionAndTheKeyShowsTheStore) {
  Report("LMODE", 1);
  QToolButton* store = page->StoreButton(kLogoMain);
  EXPECT_EQ(store->text(), "STORE");
  store->click();
  EXPECT_FALSE(store->isChecked());
  TSmallCombo* list = page->StoreListCombo(kLogoMain);
  ASSERT_EQ(list->Items().size(), 12);
  EXPECT_EQ(list->Items()[0], "None");
  EXPECT_EQ(list->Items()[4], QString::fromLatin1("Record logo n\xB0" "3 (Clock)"));
  // The animated logo and its separator are hidden, in their places.
  const QList<QMenu*> menus = list->findChildren<QMenu*>();
  ASSERT_FALSE(menus.isEmpty());
  EXPECT_FALSE(menus.back()->actions()[11]->isVisible());
  EXPECT_TRUE(menus.back()->actions()[4]->isVisible());
  menus.back()->actions()[4]->trigger();
  EXPECT_EQ(sink.Take(), (Wire{"3LC", "1LR"}));

  Report("LSTORE", 1);
  EXPECT_EQ(store->text(), "STORING");
  EXPECT_TRUE(store->isChecked());
  EXPECT_TRUE(gauge.Shown());
  EXPECT_EQ(gauge.Caption(), "Please Wait ..... Record logo n\xB0" "3 (Clock)");
  store->click();  // held down while the store runs
  EXPECT_TRUE(store->isChecked());
  Report("LSTORE", 0);
  EXPECT_EQ(store->text(), "STORE");
  EXPECT_FALSE(store->isChecked());
  sink.Take();

  // An erase key; "ERASE ALL" answered with nothing only leaves the mode.
  Report("LMODE", 4);
  Child<QPushButton>("Button_EraseLogo3")->click();
  EXPECT_EQ(sink.Take(), (Wire{"4LM", "3LC", "1LR"}));
  EXPECT_EQ(Child<QPushButton>("Button_EraseLogo3")->text(), QString::fromLatin1("Erase logo n\xB0" "3 (Clock)"));
  page->AskEraseAll = [] { return EraseAllChoice::Closed; };
  store->click();
  Pick(list, 0);
  EXPECT_EQ(sink.Take(), Wire{"0LM"});
  page->AskEraseAll = [] { return EraseAllChoice::Frames; };
  store->click();
  Pick(list, 0);
  EXPECT_EQ(sink.Take(), (Wire{"5LM", "0LC", "1LR"}));

  // A list left open across a mode change is closed, and a pick from it writes nothing.
  store->click();
  Report("LMODE", 1);
  EXPECT_FALSE(menus.back()->isVisible());
  menus.back()->actions()[4]->trigger();
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoPageTest, SelectorsTriosAndKeyTypesWriteAndShowTheEcho) {
  // Logo 2 on input 4: the device is pointed at 4 first; the selector waits for the echo.
  TSmallCombo* selector = page->Selector(1, 4);
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->parentWidget(), &selectorParent);
  Pick(selector, LogoMenuMap[2]);
  EXPECT_EQ(sink.Take(), (Wire{"4PC", "2LA"}));
  EXPECT_EQ(selector->ItemIndex(), LogoMenuMap[0]);
  Report("PCHAN", 4);
  Report("LPLOGO1", 3);
  EXPECT_EQ(selector->ItemIndex(), LogoMenuMap[3]);
  EXPECT_EQ(selector->Text(), "Clock");
  // Empty memories read "Empty" and are greyed, in the menu and on the selector showing one.
  Report("LEMPTYL", 511);
  page->Apply(rules.ApplyUserNames());
  EXPECT_EQ(selector->Text(), "Empty");
  EXPECT_FALSE(page->PopupMenu_Logos->actions()[LogoMenuMap[9]]->isEnabled());
  Report("LEMPTYL", 0);
  EXPECT_TRUE(page->PopupMenu_Logos->actions()[LogoMenuMap[1]]->isEnabled());

  auto type = [&](const char* edit, const char* text) {
    Child<QLineEdit>(edit)->setText(QString::fromLatin1(text));
    QTest::keyClick(Child<QLineEdit>(edit), Qt::Key_Return);
  };
  // Logo 2's controls of the preview input are enabled only while it has one, or it is global.
  EXPECT_FALSE(Child("Edit_Transparence_ltrans2P")->isEnabled());
  Report("LGLOGO2", 4);
  EXPECT_TRUE(Child("Edit_Transparence_ltrans2P")->isEnabled());
  type("Edit_Logo_Fade_duration_P", "1,5");
  type("Edit_Frame_Fade_duration_M", "0.5");
  type("Edit_Transparence_ltrans2P", "15");
  EXPECT_EQ(sink.Take(), (Wire{"150Ld", "5Lf", "15tl"}));
  Report("LLOGODUR", 150);
  Report("LTRANS2P", 7);
  EXPECT_EQ(Child<QLineEdit>("Edit_Logo_Fade_duration_M")->text(), "1,5");
  EXPECT_EQ(Child<TOWDScrollBar>("OWDScrollBar_Transparence_ltrans2P")->Position(), 70);
  // A click into a fade edit selects its text.
  QTest::mouseClick(Child<QLineEdit>("Edit_Logo_Fade_duration_M"), Qt::LeftButton);
  EXPECT_EQ(Child<QLineEdit>("Edit_Logo_Fade_duration_M")->selectedText(), "1,5");

  Report("REFFRQM", 6000);
  Report("LREFRESHCAP", 200);
  Report("LTIMECAP", 25);
  EXPECT_EQ(Child<QLineEdit>("Edit_LTIMECAP")->text(), "2,5s-5fps");
  EXPECT_EQ(Child<QScrollBar>("ScrollBar_LTIMECAP")->value(), 25);

  // The key type shows only the echo; both groups follow it and the loader gets it.
  auto* typeM = Child<TOWDRadioGroup>("OWDRadioGroup_LumaKeyTypeM");
  auto* typeP = Child<TOWDRadioGroup>("OWDRadioGroup_LumaKeyTypeP");
  typeM->show();
  library_input::ClickGlyph(typeM->Buttons(1));
  EXPECT_EQ(sink.Take(), Wire{"1Le"});
  EXPECT_FALSE(typeM->Buttons(1)->GetChecked());
  Report("LLUMTYPE", 1);
  EXPECT_EQ(typeM->ItemIndex(), 1);
  EXPECT_EQ(typeP->ItemIndex(), 1);
  EXPECT_EQ(loader.LLUMTYPE, 1u);
  library_input::ClickGlyph(typeM->Buttons(1));  // the item shown: nothing
  EXPECT_EQ(sink.Take(), Wire{});
  // A type past the items leaves the groups as they are.
  Report("LLUMTYPE", 2);
  EXPECT_EQ(typeP->ItemIndex(), 1);
  loader.OnLLEVELEvent(40);
  EXPECT_EQ(sink.Take(), Wire{"40LE"});
}

TEST_F(LogoPageTest, TheModelDecidesWhichSelectorsAndLogoItemsShow) {
  for (int model : {12, 13}) {
    const ModelLayout layout = AdaptUiToDeviceModel(model, 0);
    page->ApplyLayout(layout);
    for (int input = 1; input <= 8; ++input)
      for (int logo : {1, 2}) {
        TSmallCombo* combo = page->Selector(logo, input);
        EXPECT_EQ(combo->isVisibleTo(&selectorParent), layout.inputLogoShown[size_t(input - 1)]) << model << " " << input;
        EXPECT_EQ(combo->x(), layout.columns.left[size_t(input - 1)]);
      }
    EXPECT_EQ(page->PopupMenu_Logos->actions()[kAnimatedLogoItem]->isVisible(), layout.animatedLogoMenuShown);
    EXPECT_EQ(page->Panels()->isTabVisible(kLogoPreview), layout.previewShown);
  }
}

TEST_F(LogoPageTest, TheFramingButtonsShowTheHostsAndThePreviewOneClosesItWhileRecording) {
  Child<QPushButton>("BitBtn_mouse_menuitem_cadrelogo_1M")->click();
  EXPECT_TRUE(mainHost.HostShown());
  Child<QPushButton>("BitBtn_mouse_menuitem_cadrelogo_1P")->click();
  EXPECT_TRUE(previewHost.HostShown());
  EXPECT_EQ(previewHost.FramingControl()->Rules().Get(DoubleLogoProperty::Color), 0x008000u);
  // Recording a logo: the preview host goes.
  Report("LMODE", 1);
  Child<QPushButton>("BitBtn_mouse_menuitem_cadrelogo_1P")->click();
  EXPECT_FALSE(previewHost.HostShown());
  EXPECT_EQ(sink.Take(), Wire{});
  // Where the framing control is not shown, neither is its button.
  for (uint32_t mode = 0; mode <= 5; ++mode) {
    Report("LMODE", mode);
    EXPECT_EQ(Shown("BitBtn_mouse_menuitem_cadrelogo_1M"), Shown("CadrageDoubleLogoMain")) << mode;
  }
}

TEST_F(LogoPageTest, ASettingsPageChangePointsAtTheInputOfThePanelInFront) {
  struct Case {
    LogoSide panel;
    bool logoPageShown;
    Wire wire;
  };
  const Case cases[] = {
      {kLogoMain, true, {"0LM", "0LM", "3PC"}},
      {kLogoPreview, true, {"0LM", "0LM", "3PC", "5PC"}},
      {kLogoPreview, false, {"0LM", "0LM", "3PC"}},
  };
  sink.values[RowOf("ICHM")] = 3;
  sink.values[RowOf("ICHP")] = 5;
  for (const Case& c : cases) {
    page->Panels()->setCurrentIndex(c.panel);
    pointer.LinkDropped();
    sink.Take();
    page->Apply(page->SettingsPageChanged(c.logoPageShown, false));
    EXPECT_EQ(sink.Take(), c.wire) << c.panel << c.logoPageShown;
  }
}

// The transparency bars write a tenth of their position on every scroll event. The thumb held
// ignores the echoes; an arrow or page step does not, and an echo of the value the bar already
// stands for leaves it where it is.
TEST_F(LogoPageTest, TransparencyBarsWriteTenthsAndFollowTheEchoWhenNotHeld) {
  library_input::Library library;
  Report("LGLOGO1", 4);
  Report("LGLOGO2", 4);
  Report("LTRANS1M", 5);
  auto* bar = Child<TOWDScrollBar>("OWDScrollBar_Transparence_ltrans1M");
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  ASSERT_TRUE(bar->isEnabled());
  library_input::Reach(bar);
  EXPECT_EQ(bar->Max(), 150);
  EXPECT_EQ(bar->Position(), 50);
  // Towards 120: the bar's steps of this width pass it at 125.
  library_input::DragThumb(bar, {120}, false);
  const int dragged = bar->Position();
  ASSERT_GE(dragged, 120);
  ASSERT_LT(dragged, 130);
  Wire wire = sink.Take();
  ASSERT_GT(wire.size(), 1u);
  EXPECT_EQ(wire.back(), "12TL");
  Report("LTRANS1M", 3);  // held: the thumb stays
  EXPECT_EQ(bar->Position(), dragged);
  library_input::Release(bar->Thumb(), bar->Thumb()->rect().center());
  EXPECT_EQ(sink.Take(), (Wire{"12TL", "12TL"}));
  Report("LTRANS1M", 12);
  EXPECT_EQ(bar->Position(), dragged);
  Report("LTRANS1M", 7);
  EXPECT_EQ(bar->Position(), 70);
  EXPECT_EQ(Child<QLineEdit>("Edit_Transparence_ltrans1M")->text(), "7");
  // Held at the end: the end codes write the end and do not let go.
  library_input::DragThumb(bar, {150}, false);
  EXPECT_EQ(sink.Take().back(), "15TL");
  Report("LTRANS1M", 3);
  EXPECT_EQ(bar->Position(), 150);
  library_input::Release(bar->Thumb(), bar->Thumb()->rect().center());
  sink.Take();
  Report("LTRANS1M", 3);
  EXPECT_EQ(bar->Position(), 30);

  // Preview, logo 2: one arrow step, then the device's 9 shows; each step after it is a tenth.
  page->findChild<QTabWidget*>()->setCurrentIndex(kLogoPreview);
  auto* bar2 = Child<TOWDScrollBar>("OWDScrollBar_Transparence_ltrans2P");
  ASSERT_TRUE(bar2->isVisible());
  Report("LTRANS2P", 0);
  library_input::Click(bar2->DownButton());
  EXPECT_EQ(bar2->Position(), 1);
  // At the start when pressed, the bar reports its end, then the step.
  EXPECT_EQ(sink.Take(), (Wire{"0tl", "0tl", "0tl", "0tl"}));
  Report("LTRANS2P", 9);
  EXPECT_EQ(bar2->Position(), 90);
  for (int step = 1; step <= 10; ++step) {
    library_input::Click(bar2->DownButton());
    const std::string sent = std::to_string((90 + step) / 10) + "tl";
    EXPECT_EQ(sink.Take(), (Wire{sent, sent})) << step;
    Report("LTRANS2P", uint32_t((90 + step) / 10));
    EXPECT_EQ(bar2->Position(), 90 + step) << step;
  }
  // Keys step it the same way.
  QTest::keyClick(bar2, Qt::Key_Left);
  EXPECT_EQ(bar2->Position(), 99);
  EXPECT_EQ(sink.Take(), (Wire{"9tl", "9tl"}));
  Report("LTRANS2P", 4);
  EXPECT_EQ(bar2->Position(), 40);
}

}  // namespace
