// The clean-fade option of the real main window against the simulated device: OPT comes with
// the register dump, after DEV has adapted the window, as on a real link.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <algorithm>
#include <string>
#include <vector>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/RegisterEvents.h"
#include "mainwindow/pages/TransitionPage.h"
#include "mainwindow/tests/QuietOptions.h"
#include "mainwindow/tests/TempFolder.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"

namespace {

// Label_CleanFade and MenuItem_CleanFadeMain shown, Panel_Transition_CacheFCleanFade hidden:
// "shown"; the reverse: "covered"; anything else is a mix.
std::string CleanFade(const TransitionPage& page) {
  const bool label = !page.Label_CleanFade->isHidden();
  const bool item = page.SwitchMenuItems[TransitionRules::kCleanFadeMain]->isVisible();
  const bool cover = !page.Panel_Transition_CacheFCleanFade->isHidden();
  if (label && item && !cover) return "shown";
  if (!label && !item && cover) return "covered";
  return "mixed";
}

TEST(OptionPanelsEndToEnd, CleanFadeFollowsOptFromTheFirstConnectionOn) {
  struct Case {
    uint32_t code;
    uint32_t OPT;
    const char* first;  // after connecting
    uint32_t laterOPT;
    const char* later;  // after the device reports laterOPT
  };
  const Case cases[] = {
      {88, 2, "shown", 0, "covered"},
      {89, 3, "shown", 1, "covered"},  // with the LAN board
      {89, 0, "covered", 2, "shown"},
      {88, 1, "covered", 3, "shown"},
  };
  const TempFolder folder;
  const std::string dir = folder.File("");
  for (const Case& c : cases) {
    SCOPED_TRACE("device " + std::to_string(c.code) + ", OPT " + std::to_string(c.OPT));
    SimDeviceServer sim;
    sim.device().SetDeviceCode(c.code);
    sim.device().SetOptions(c.OPT);
    ASSERT_TRUE(sim.listenTcp(0));
    auto windows = StartProgram(QuietOptions(dir));
    TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
    TKTR_417_d& model = main.KTR_417_d1();
    std::vector<std::string> reports;
    AlsoOnChange(model.OnDEVchange, [&](TKTR_417_d& m, int) { reports.push_back("DEV" + std::to_string(m.DEV())); });
    AlsoOnChange(model.OnOPTchange, [&](TKTR_417_d& m, int) { reports.push_back("OPT" + std::to_string(m.OPT())); });
    model.SetIpRemoteAddress("127.0.0.1");
    model.SetIpRemotePort(sim.tcpPort());
    model.SetConType(CON_TCP);
    ASSERT_TRUE(WaitFor([&] { return model.Connected() && main.Panel_initial_please->isHidden(); }, 8000));
    // The handshake's DEV first, the dump's OPT after it.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0], "DEV" + std::to_string(c.code));
    EXPECT_NE(std::find(reports.begin() + 1, reports.end(), "OPT" + std::to_string(c.OPT)), reports.end());
    EXPECT_EQ(CleanFade(*main.Panel_Transition), c.first);

    // The device reports other options: the panels follow at once.
    sim.device().SetOptions(c.laterOPT);
    model.QueryVar(VAR_OPT);
    ASSERT_TRUE(WaitFor([&] { return model.OPT() == c.laterOPT; }, 3000));
    EXPECT_EQ(CleanFade(*main.Panel_Transition), c.later);
    model.SetConType(CON_NONE);
  }
}

}  // namespace
