// The logo page and the storing bar of the real program, off screen, against the simulated
// device over TCP: records, Abort, an erase and a link that drops during a store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

#include "mainwindow/InputPanel.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/LogoPage.h"
#include "mainwindow/pages/TransitionPage.h"
#include "mainwindow/tests/LibraryInput.h"
#include "mainwindow/tests/SimConnection.h"
#include "mainwindow/tests/TempFolder.h"
#include "pictures/LogoFrameLoad.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "windows/GestionSlide.h"
#include "windows/SmallCombo.h"

namespace {

using Wire = std::vector<std::string>;

class LogoEndToEnd : public testing::Test {
 protected:
  LogoEndToEnd() {
    options.settingsFile = folder.File("Tarnel.ini");
    options.logoTimingFile = folder.File("TarnelLogo.ini");
    options.linkTimeScale = 0.25;
    options.sysClassTty = folder.File("no-serial-ports");
    options.showWarning = [this](const std::string& text) { warnings.push_back(text); };
    options.askConfirmation = [](const std::string&) { return true; };
    sim.device().SetCaptureSize(256, 256);
    sim.device().Feed("1024OH768OW");  // the main output the logos are compared with
    sim.device().SetOnCommand([this](std::string_view command, std::string_view) {
      // The supervisor's probes and dump requests are not the page's doing.
      if (command != "?" && command != "1#") wire.emplace_back(command);
    });
  }

  void Start() {
    windows = StartProgram(options);
    main = windows->Form_Main_Zorvane.get();
    page = main->TabSheet_LogoFrame;
    bar = windows->StoringBar.get();
    ASSERT_TRUE(ConnectToSim(*main, sim));
    wire.clear();
  }
  Wire Take() { return std::exchange(wire, {}); }
  // Whether the device has received a command, in this order among the others.
  bool Received(const Wire& commands) const {
    auto at = wire.begin();
    for (const std::string& c : commands) {
      at = std::find(at, wire.end(), c);
      if (at == wire.end()) return false;
      ++at;
    }
    return true;
  }
  void Mode(int tab, uint32_t LMODE) {
    page->ModeStrip(kLogoMain)->setCurrentIndex(tab);
    ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().LMODE() == LMODE; }));
  }
  // The store key's list, and the entry at `position` picked.
  QString PickStoreEntry(int position) {
    page->StoreButton(kLogoMain)->click();
    TSmallCombo* list = page->StoreListCombo(kLogoMain);
    const QList<QMenu*> menus = list->findChildren<QMenu*>();
    if (menus.isEmpty() || position >= list->Items().size()) return {};
    menus.back()->actions().at(position)->trigger();
    menus.back()->close();
    return list->Items().at(position);
  }

  TempFolder folder;
  TForm_Main_Zorvane::Options options;
  std::vector<std::string> warnings;
  SimDeviceServer sim;
  Wire wire;
  std::unique_ptr<ProgramWindows> windows;
  TForm_Main_Zorvane* main = nullptr;
  LogoPage* page = nullptr;
  TStoringBar* bar = nullptr;
};

TEST_F(LogoEndToEnd, RecordingALogoShowsTheBarCountsAndLearnsTheSpeed) {
  sim.device().SetActionDurationMs(2600);
  Start();
  Mode(1, 1);
  EXPECT_EQ(Take(), Wire{"1LM"});
  const QString entry = PickStoreEntry(4);
  EXPECT_TRUE(entry.startsWith(QString::fromLatin1("Record logo n\xB0" "3 (")));
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
  EXPECT_TRUE(Received({"3LC", "1LR"}));
  QToolButton* store = page->StoreButton(kLogoMain);
  EXPECT_EQ(store->text(), "STORING");
  EXPECT_TRUE(store->isChecked());
  EXPECT_EQ(bar->pos(), main->pos() + QPoint(252, 413));
  EXPECT_EQ(bar->windowTitle(), "Please Wait ..... " + entry);
  // A new installation starts from the default speed.
  EXPECT_EQ(TempFolder::Read(options.logoTimingFile), "TempoFixedLogo=240\r\n");
  ASSERT_TRUE(WaitFor([&] { return bar->Gauge_store->value() >= 1; }, 2000));

  ASSERT_TRUE(WaitFor([&] { return bar->isHidden(); }, 5000));
  EXPECT_EQ(bar->Gauge_store->value(), bar->Gauge_store->maximum());
  EXPECT_EQ(store->text(), "STORE");
  EXPECT_FALSE(store->isChecked());
  // The logo information is asked again, index by index.
  ASSERT_TRUE(WaitFor([&] { return Received({"9LI", "Ly", "Lz"}); }));
  EXPECT_TRUE(Received({"1LI", "Ly", "Lz", "2LI", "Ly", "Lz", "3LI", "Ly", "Lz"}));
  // Two to four counted seconds for 256 x 256 x 3 bytes: (ticks - 1) x 6553600 / 196608.
  const std::string file = TempFolder::Read(options.logoTimingFile);
  EXPECT_TRUE(file == "TempoFixedLogo=33\r\n" || file == "TempoFixedLogo=67\r\n" || file == "TempoFixedLogo=100\r\n")
      << file;
  EXPECT_TRUE(warnings.empty());
}

TEST_F(LogoEndToEnd, AbortStopsTheStoreAndLearnsNothing) {
  sim.device().SetActionDurationMs(5000);
  Start();
  Mode(1, 1);
  PickStoreEntry(2);
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
  Take();
  bar->BitBtn1->click();
  ASSERT_TRUE(WaitFor([&] { return bar->isHidden(); }, 2000));
  EXPECT_TRUE(Received({"1Lr"}));
  EXPECT_EQ(page->StoreButton(kLogoMain)->text(), "STORE");
  EXPECT_EQ(TempFolder::Read(options.logoTimingFile), "TempoFixedLogo=240\r\n");
}

TEST_F(LogoEndToEnd, ErasingAFrameShowsTheEraseTabAndGreysTheFrame) {
  sim.device().SetActionDurationMs(200);
  Start();
  Mode(kEraseTab, 4);
  Take();
  EXPECT_TRUE(main->Panel_inputs->SpeedButton_input[10]->isEnabled());
  QAction* syncLossFrame2 = main->findChild<QAction*>("SyncLoss_Frame10");
  ASSERT_NE(syncLossFrame2, nullptr);
  EXPECT_TRUE(syncLossFrame2->isEnabled());
  EXPECT_TRUE(main->Panel_Transition->Panel_Transition_CacheFrame[1]->isHidden());
  page->findChild<QPushButton*>("Button_EraseFrame2")->click();
  ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().LMODE() == 5; }));
  EXPECT_EQ(page->ModeStrip(kLogoMain)->currentIndex(), kEraseTab);
  EXPECT_FALSE(bar->isVisible());
  ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().LMODE() == 0; }, 3000));
  EXPECT_TRUE(Received({"5LM", "2LC", "1LR", "0LM"}));
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(main->Panel_inputs->SpeedButton_input[10]->isEnabled());
  EXPECT_TRUE(main->Panel_inputs->SpeedButton_input[9]->isEnabled());
  // The sync-loss choice and the fade-frame choice of the erased frame go with it.
  EXPECT_FALSE(syncLossFrame2->isEnabled());
  EXPECT_TRUE(main->findChild<QAction*>("SyncLoss_Frame9")->isEnabled());
  EXPECT_FALSE(main->Panel_Transition->Panel_Transition_CacheFrame[1]->isHidden());
  EXPECT_TRUE(main->Panel_Transition->Panel_Transition_CacheFrame[0]->isHidden());
  EXPECT_FALSE(page->PopupMenu_Frames->actions()[FrameMenuMap[2]]->isEnabled());
  EXPECT_EQ(page->PopupMenu_Frames->actions()[FrameMenuMap[2]]->text(), "Empty");
}

TEST_F(LogoEndToEnd, ALinkDroppedDuringAStoreEndsItOnScreen) {
  sim.device().SetActionDurationMs(60000);
  Start();
  Mode(1, 1);
  PickStoreEntry(3);
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
  sim.device().SetSilent(true);
  ASSERT_TRUE(WaitFor([&] { return !main->KTR_417_d1().Connected(); }, 5000));
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(page->StoreButton(kLogoMain)->text(), "STORE");
  EXPECT_FALSE(page->StoreButton(kLogoMain)->isChecked());
  EXPECT_EQ(main->Logos().Store().LastLStore(), 0u);
  EXPECT_EQ(TempFolder::Read(options.logoTimingFile), "TempoFixedLogo=240\r\n");
}

TEST_F(LogoEndToEnd, AStoreFoundRunningInTheDumpAfterAReconnectionTeachesNothing) {
  TempFolder::Write(options.logoTimingFile, "TempoFixedLogo=300\r\n");
  sim.device().SetActionDurationMs(7000);
  Start();
  Mode(1, 1);
  PickStoreEntry(3);
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
  ASSERT_TRUE(WaitFor([&] { return main->Logos().Store().LogoStoreTicks() >= 2; }, 3000));
  sim.device().SetSilent(true);
  ASSERT_TRUE(WaitFor([&] { return !main->KTR_417_d1().Connected(); }, 5000));
  sim.device().SetSilent(false);
  // The dump after the reconnection finds the device still storing.
  TKTR_417_d& model = main->KTR_417_d1();
  ASSERT_TRUE(WaitFor([&] { return model.Connected() && main->Panel_initial_please->isHidden(); }, 5000));
  ASSERT_TRUE(sim.device().ActionRunning());
  EXPECT_EQ(model.LSTORE(), 1u);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(page->StoreButton(kLogoMain)->text(), "STORING");
  // Its live end comes a few seconds later.
  ASSERT_TRUE(WaitFor([&] { return model.LSTORE() == 0 && bar->isHidden(); }, 8000));
  EXPECT_EQ(page->StoreButton(kLogoMain)->text(), "STORE");
  EXPECT_EQ(TempFolder::Read(options.logoTimingFile), "TempoFixedLogo=300\r\n");
  // The next store's gauge runs on the speed learned before: 196608 bytes x 300 / 6553600 + 1.
  sim.device().SetActionDurationMs(500);
  PickStoreEntry(3);
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
  EXPECT_EQ(bar->Gauge_store->maximum(), 10);
}

TEST_F(LogoEndToEnd, TheTransferTabOpensTheLoaderWithTheDevicesLumaKey) {
  sim.device().Feed("16LE");
  Start();
  TLogoFrameLoad& loader = *windows->LogoFrameLoad;
  page->ModeStrip(kLogoMain)->setCurrentIndex(kTransferTab);
  ASSERT_TRUE(WaitFor([&] { return loader.isVisible(); }));
  EXPECT_EQ(loader.StatusPanel_Text->text(), "Idle");
  EXPECT_EQ(loader.CboDestination->Text(), "None");
  EXPECT_EQ(loader.LLEVEL(), 16);
  EXPECT_EQ(loader.LumaKeyScroll->value(), 16);
  // The operator's level goes to the device and its echo comes back to the loader.
  loader.LumaKeyScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().LLEVEL() == 17u; }));
  EXPECT_TRUE(Received({"17LE"}));
  EXPECT_TRUE(WaitFor([&] { return loader.LLEVEL() == 17; }));
  // Closed, it gives the strip back to normal use.
  loader.close();
  ASSERT_TRUE(WaitFor([&] { return page->ModeStrip(kLogoMain)->currentIndex() == 0; }));
  EXPECT_FALSE(loader.isVisible());
}

// A transparency bar whose held thumb loses its window to another one ends the drag as a
// release would: the next value from the device moves the bar.
TEST_F(LogoEndToEnd, ATransparencyDragCutShortByAnotherWindowLetsTheDeviceMoveTheBar) {
  library_input::Library library;
  sim.device().Feed("4lA4lB5TL");  // global logos: the transparency bars show
  Start();
  TForm_Settings& settings = *windows->Form_Settings;
  settings.show();
  TGestionSlide& slide = *settings.GestionSlide1;
  slide.SetItemIndex(slide.SheetIndex(page));
  ASSERT_TRUE(WaitFor([&] { return !slide.Rules().Sliding(); }, 5000));
  auto* transparency = page->findChild<TOWDScrollBar*>(QStringLiteral("OWDScrollBar_Transparence_ltrans1M"));
  ASSERT_NE(transparency, nullptr);
  ASSERT_TRUE(WaitFor([&] { return transparency->isVisible() && transparency->Position() == 50; }));
  const uint16_t LTRANS1M = detail::RowOf("LTRANS1M");

  library_input::DragThumb(transparency, {120}, false);
  ASSERT_TRUE(transparency->Dragging());
  ASSERT_TRUE(WaitFor([&] { return sim.device().Value(LTRANS1M) == 12; }));
  // Another window comes to the front while the thumb is held.
  main->activateWindow();
  if (!QTest::qWaitForWindowActive(main, 500)) QApplication::setActiveWindow(main);
  ASSERT_FALSE(settings.isActiveWindow());
  EXPECT_FALSE(transparency->Dragging());
  RunFor(300);
  // The device's own value reaches the bar.
  sim.device().Feed("3TL");
  main->KTR_417_d1().QueryVar(LTRANS1M);
  EXPECT_TRUE(WaitFor([&] { return transparency->Position() == 30; })) << transparency->Position();
}

}  // namespace
