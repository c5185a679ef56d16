// The effect keys and the effect panel of the real main window against the simulated device:
// the operator's clicks and typing, the device's echoes and reports in the order the link
// brings them.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <string>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/RegisterEvents.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/pages/EffectPage.h"
#include "mainwindow/pages/TransitionPage.h"
#include "mainwindow/tests/QuietOptions.h"
#include "mainwindow/tests/TempFolder.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/editors/OWDSpinEdit.h"

namespace {

class EffectEndToEnd : public testing::Test {
 protected:
  EffectEndToEnd() : dir(folder.File("")), options(QuietOptions(dir)) {}
  ~EffectEndToEnd() override {
    if (main) main->KTR_417_d1().SetConType(CON_NONE);
  }

  void Start() {
    windows = StartProgram(options);
    main = windows->Form_Main_Zorvane.get();
    keys = main->Panel_Effect_keys;
    page = main->TabSheet_transition;
    // The arrow popups open without a nested event loop; the test picks the item.
    keys->PopupMenu = [](QMenu*, QPoint) {};
    main->show();
    windows->Form_Settings->show();
    TGestionSlide& slide = *windows->Form_Settings->GestionSlide1;
    slide.SetItemIndex(slide.SheetIndex(main->TabSheet_transition));
    WaitFor([&] { return !slide.Rules().Sliding(); }, 5000);
    AlsoOnChange(model().OnREVchange, [this](TKTR_417_d&, int) { ++barriers; });
  }
  // Connected, the dump in and its re-query answered.
  void Connect(int ms = 8000) {
    ASSERT_TRUE(sim.listenTcp(0));
    model().SetIpRemoteAddress("127.0.0.1");
    model().SetIpRemotePort(sim.tcpPort());
    model().SetConType(CON_TCP);
    ASSERT_TRUE(WaitFor(
        [&] {
          return model().Connected() && model().DEV() != 0 && main->Panel_initial_please->isHidden() &&
                 !main->Effects().PresetMatchPending() && !main->Effects().DumpGuarded();
        },
        ms));
    Settle();
  }
  TKTR_417_d& model() { return main->KTR_417_d1(); }
  const EffectSlotTables& Slots() { return main->Effects().Slots(); }
  // Every reply to what went out before is in: the device answers in order.
  void Settle() {
    const int before = barriers;
    model().QueryVar(detail::RowOf("REV"));
    ASSERT_TRUE(WaitFor([&] { return barriers > before; }, 5000));
  }
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // Key `key`'s arrow, then the popup's item of the type.
  void ChooseType(int key, int type) {
    Click(keys->BitBtn_effect[size_t(key)]);
    keys->effectItems[size_t(type)]->trigger();
  }

  TempFolder folder;
  std::string dir;
  TForm_Main_Zorvane::Options options;
  SimDeviceServer sim;
  std::unique_ptr<ProgramWindows> windows;
  TForm_Main_Zorvane* main = nullptr;
  EffectKeys* keys = nullptr;
  EffectPage* page = nullptr;
  int barriers = 0;
};

// A device report the panel shows while another user effect runs: the shown value belongs to
// the memory the device addresses, not to the running key, and must not land in its preset.
TEST_F(EffectEndToEnd, AReportShownInThePanelRewritesNoUserPreset) {
  Start();
  Connect();
  // Device key 3, a Title whose opening lasts 4 s.
  Click(keys->SpeedButton_Effet[3]);
  Settle();
  ChooseType(3, kEffectTitle);
  Settle();
  QLineEdit* opening = main->Panel_Transition->Edit_Animation_Effect[0];
  ASSERT_TRUE(opening->isVisible());
  opening->selectAll();
  QTest::keyClicks(opening, "4");
  QTest::keyClick(opening, Qt::Key_Return);
  Settle();
  ASSERT_EQ(Slots().EFFOPNDUR[3], 40);
  ASSERT_EQ(model().EFFOPNDUR(), 40u);

  // User key 9 sent and taken: it runs, opening in 1 s as user key 7 would.
  Click(keys->SpeedButton_Effet[9]);
  Settle();
  Click(keys->BitBtn_Take);
  Settle();
  ASSERT_EQ(model().EFFON(), 1u);
  ASSERT_EQ(model().EFFBTN(), 7u);
  ASSERT_EQ(model().EFFINDEX(), 7u);
  ASSERT_EQ(model().EFFOPNDUR(), 10u);
  ASSERT_EQ(Slots().EFFOPNDUR[7], 10);
  ASSERT_EQ(Slots().EFFOPNDUR[9], 10);

  // The device turns to memory 3 on its own and reports EFFINDEX 3, then its EFFECT.
  ASSERT_EQ(main->Panel_Transition->SpinEdit_Animation_Effect[0]->Value(), 10);
  sim.device().Feed("3EI");
  model().QueryVar(detail::RowOf("EFFINDEX"));
  model().QueryVar(detail::RowOf("EFFECT"));
  Settle();
  ASSERT_EQ(model().EFFINDEX(), 3u);
  // The panel shows key 3's opening; the user presets keep theirs.
  EXPECT_EQ(main->Panel_Transition->SpinEdit_Animation_Effect[0]->Value(), 40);
  EXPECT_EQ(Slots().EFFOPNDUR[7], 10);
  EXPECT_EQ(Slots().EFFOPNDUR[9], 10);
  EXPECT_EQ(Slots().EFFOPNDUR[3], 40);
  EXPECT_EQ(model().EFFOPNDUR(), 10u);
  main->close();
  const std::string saved = TempFolder::Read(options.settingsFile);
  EXPECT_NE(saved.find("\r\nEFFOPNDUR7=10\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\nEFFOPNDUR9=10\r\n"), std::string::npos);
}

// A Fade's duration can be set whatever holding shows: key 2 a Title held, then made a Fade.
TEST_F(EffectEndToEnd, AFadeKeysDurationStaysEditableAfterHolding) {
  Start();
  Connect();
  Click(keys->SpeedButton_Effet[2]);
  Settle();
  ChooseType(2, kEffectTitle);
  Settle();
  ASSERT_TRUE(page->SpeedButton_holding->isVisible());
  Click(page->SpeedButton_holding);
  Settle();
  ASSERT_EQ(Slots().EFFDUR[2], 255);
  ASSERT_EQ(model().EFFDUR(), 255u);
  EXPECT_FALSE(page->ScrollBar_duree->isEnabled());  // a Title held

  ChooseType(2, kEffectFade);
  Settle();
  ASSERT_EQ(model().EFFECT(), uint32_t(kEffectFade));
  ASSERT_EQ(model().EFFINDEX(), 2u);
  EXPECT_TRUE(page->ScrollBar_duree->isEnabled());
  EXPECT_TRUE(page->Edit_duree->isEnabled());
  for (QPushButton* button : page->durationButtons) EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
}

// A slow device: after a register dump the once-a-second preset match comes before the
// answers of the user memory's re-query, and finds no equal preset. The answers still must not
// rewrite the selected user key.
TEST_F(EffectEndToEnd, ASlowRequeryAfterADumpLeavesTheSelectedUserKeyAlone) {
  // The supervisor at its own pace waits out the device's delay.
  options.linkTimeScale = 1.0;
  sim.setReplyDelayMs(400);
  // The device runs its user memory, with a window no user key has.
  sim.device().Feed("7EI7EB1TO77ea");
  Start();
  // User key 10 chosen before the link is up.
  Click(keys->SpeedButton_Effet[10]);
  const EffectSlotTables kept = Slots();
  Connect(15000);
  TKTR_417_d& m = model();
  ASSERT_EQ(m.EFFBTN(), 7u);
  ASSERT_EQ(m.EFFPA(), 77u);

  // Whether the match had run when the re-query's last answer came in, and when the dump ended
  // after the tick.
  QElapsedTimer sinceTick;
  qint64 dumpEndedAt = 0;
  bool dumpEnded = false;
  int dumps = 0;
  bool matchFirst = false;
  AlsoOnChange(m.OnQUERYALLchange, [&](TKTR_417_d& d, int) {
    dumpEnded = d.queryall() == 0;
    dumps += dumpEnded;
    if (dumpEnded) dumpEndedAt = sinceTick.elapsed();
  });
  AlsoOnChange(m.OnEFFNOSCALchange, [&](TKTR_417_d&, int) {
    if (!dumpEnded) return;
    dumpEnded = false;
    matchFirst = !main->Effects().PresetMatchPending();
  });
  // The take key blinks once a second: its change marks the tick. A dump asked for 400 ms
  // after it arrives 400 ms later and should end 200 ms before the next tick; the answers
  // follow 400 ms after that. A slow build takes longer over the dump: the next try asks
  // earlier.
  qint64 lead = 400;
  for (int attempt = 0; attempt < 4 && !matchFirst; ++attempt) {
    SCOPED_TRACE(attempt);
    const bool bold = main->Effects().Keys().take.bold;
    ASSERT_TRUE(WaitFor([&] { return main->Effects().Keys().take.bold != bold; }, 3000));
    sinceTick.start();
    RunFor(int(lead));
    const int before = dumps;
    m.SendQueryAll();
    ASSERT_TRUE(WaitFor([&] { return dumps > before && !main->Effects().DumpGuarded(); }, 5000));
    Settle();
    EXPECT_FALSE(main->Effects().PresetMatchPending());
    for (const EffectTableName& table : kEffectIntTables)
      EXPECT_EQ((Slots().*table.table)[10], (kept.*table.table)[10]) << table.name;
    EXPECT_EQ(Slots().EFFNOSCAL[10], kept.EFFNOSCAL[10]);
    lead = std::clamp<qint64>(lead + 800 - dumpEndedAt, 0, 900);
  }
  EXPECT_TRUE(matchFirst) << "the tick never came between the dump and the answers";
  EXPECT_EQ(main->Effects().SelectedEffectSlot(), 10);
  EXPECT_EQ(Slots().EFFPA[13], 77);
}

}  // namespace
