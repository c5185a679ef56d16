#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mainwindow/MainForm.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/RegisterEvents.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "windows/CadrageDoubleLogo.h"
#include "mainwindow/tests/QuietOptions.h"
#include "mainwindow/tests/SimConnection.h"

namespace {

// A logo drag on the main double-logo control against the simulated device answering late:
// the channel is pointed once, one position write per axis is in flight at a time, and the
// device ends where the operator let go, on input 3 only.
TEST(DoubleLogoEndToEnd, LogoDragKeepsOneWriteInFlightAndEndsAtTheLastPosition) {
  std::string dir = testing::TempDir() + "tarnel-doublelogo-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const TForm_Main_Zorvane::Options options = QuietOptions(dir);
  SimDeviceServer sim;
  // Output 720 x 576; input 3 on main holds logo 1 of 51/51 at 0/0; input 1 somewhere else.
  sim.device().Feed("720OH576OW3PC1LA0LH0LV1PC1LA77LH99LV0PC51LW51LS3CC");
  const uint16_t rowLH = detail::RowOf("LHPOS1M"), rowLV = detail::RowOf("LVPOS1M");
  std::vector<std::string> wire;
  int lhSent = 0, lvSent = 0, lhEchoed = 0, lvEchoed = 0;
  int mostInFlight = 0;
  bool dragging = false;
  sim.device().SetOnCommand([&](std::string_view command, std::string_view) {
    if (!dragging || command == "?" || command == "1#") return;
    wire.emplace_back(command);
    const auto ends = [&](std::string_view m) { return command.size() > 2 && command.substr(command.size() - 2) == m; };
    if (ends("LH")) mostInFlight = std::max(mostInFlight, ++lhSent - lhEchoed);
    if (ends("LV")) mostInFlight = std::max(mostInFlight, ++lvSent - lvEchoed);
  });
  std::unique_ptr<ProgramWindows> windows = StartProgram(options);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TKTR_417_d& model = main.KTR_417_d1();
  AlsoOnChange(model.OnLHPOS1Mchange, [&](TKTR_417_d&, int) { lhEchoed += dragging; });
  AlsoOnChange(model.OnLVPOS1Mchange, [&](TKTR_417_d&, int) { lvEchoed += dragging; });
  ASSERT_TRUE(ConnectToSim(main, sim));
  TCadrageDoubleLogo& control = *windows->Form_doubleLogo_Main->CadrageDoubleLogoMain;
  DoubleLogoFramingRules& rules = control.Rules();
  ASSERT_TRUE(WaitFor([&] { return rules.Get(DoubleLogoProperty::Logo1) == 1 && rules.PreviewWidth() == 340; }));
  ASSERT_EQ(rules.Logo(1), (LogoPixels{0, 0, 68, 51}));
  RunFor(300);

  sim.setReplyDelayMs(40);
  dragging = true;
  rules.Move(0, 10, 10);
  EXPECT_EQ(rules.NumLogo(), 1);
  rules.Press(fsLeft, 10, 10);
  for (int i = 1; i <= 17; ++i) {
    rules.Move(fsLeft, 10 + 8 * i, 10 + 6 * i);
    RunFor(7);
  }
  rules.Release();  // the last step: (146, 112), 128/128
  ASSERT_TRUE(WaitFor([&] { return sim.device().Value(rowLH, 3) == 128u && sim.device().Value(rowLV, 3) == 128u; },
                      3000))
      << ::testing::PrintToString(wire);
  RunFor(300);
  EXPECT_EQ(sim.device().Value(rowLH, 3), 128u);
  EXPECT_EQ(sim.device().Value(rowLV, 3), 128u);
  EXPECT_EQ(sim.device().Value(rowLH, 1), 77u);
  EXPECT_EQ(sim.device().Value(rowLV, 1), 99u);
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "3PC"), 1) << ::testing::PrintToString(wire);
  EXPECT_EQ(wire.front(), "3PC");
  EXPECT_EQ(std::count_if(wire.begin(), wire.end(), [](const std::string& c) { return c.find("PC") != c.npos; }), 1);
  EXPECT_EQ(mostInFlight, 1) << ::testing::PrintToString(wire);
  EXPECT_LT(lhSent, 17);  // paced: fewer writes than drag steps
  EXPECT_FALSE(rules.Pending());
  EXPECT_EQ(rules.Logo(1), (LogoPixels{137, 102, 205, 153}));
}

// The device falls silent mid-drag: the link drops, what was queued is forgotten, and once the
// link is back nothing dragged before it goes out; the next step does, at once.
TEST(DoubleLogoEndToEnd, ALinkDropForgetsTheQueuedPositions) {
  std::string dir = testing::TempDir() + "tarnel-doublelogo-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const TForm_Main_Zorvane::Options options = QuietOptions(dir);
  SimDeviceServer sim;
  sim.device().Feed("720OH576OW3PC1LA0LH0LV0PC51LW51LS3CC");
  std::vector<std::string> positions;  // LH and LV writes the device received
  sim.device().SetOnCommand([&](std::string_view command, std::string_view) {
    if (command.size() > 2 && (command.substr(command.size() - 2) == "LH" || command.substr(command.size() - 2) == "LV"))
      positions.emplace_back(command);
  });
  std::unique_ptr<ProgramWindows> windows = StartProgram(options);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TKTR_417_d& model = main.KTR_417_d1();
  ASSERT_TRUE(ConnectToSim(main, sim));
  DoubleLogoFramingRules& rules = windows->Form_doubleLogo_Main->CadrageDoubleLogoMain->Rules();
  ASSERT_TRUE(WaitFor([&] { return rules.Get(DoubleLogoProperty::Logo1) == 1 && rules.PreviewWidth() == 340; }));
  RunFor(300);

  sim.device().SetSilent(true);
  rules.Move(0, 10, 10);
  rules.Press(fsLeft, 10, 10);
  rules.Move(fsLeft, 146, 112);
  for (int x = 150; x <= 190; x += 10) rules.Move(fsLeft, x, 112);
  EXPECT_TRUE(rules.Pending());
  ASSERT_TRUE(WaitFor([&] { return !model.Connected(); }, 5000));
  EXPECT_FALSE(rules.Pending());
  rules.Move(fsLeft, 200, 112);  // not connected: nothing goes out, nothing waits
  EXPECT_FALSE(rules.Pending());
  rules.Release();
  EXPECT_EQ(positions, (std::vector<std::string>{"128LH", "128LV"}));

  sim.device().SetSilent(false);
  ASSERT_TRUE(WaitFor([&] { return model.Connected(); }, 8000));
  RunFor(500);
  EXPECT_EQ(positions, (std::vector<std::string>{"128LH", "128LV"}));
  rules.Move(0, 150, 120);
  rules.Press(fsLeft, 150, 120);
  rules.Move(fsLeft, 60, 60);
  // Taken at once: a late reply of the reconnection's dump may still push the old position.
  const std::string dragged = std::to_string(rules.Get(DoubleLogoProperty::LHPOS1x)) + "LH";
  const std::string draggedV = std::to_string(rules.Get(DoubleLogoProperty::LVPOS1x)) + "LV";
  // The step may wait behind the reconnection's register dump, which is slow under the sanitizers.
  ASSERT_TRUE(WaitFor([&] { return positions.size() >= 4; }, 12000)) << ::testing::PrintToString(positions);
  EXPECT_EQ(positions[2], dragged);
  EXPECT_EQ(positions[3], draggedV);
  EXPECT_NE(positions[2], "128LH");
}

}  // namespace
