// The double-logo hosts tied to the real logo rules over a fake sink: what their handlers ask of
// the main window reaches the rules, the focus and the status text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ManualTimer.h"
#include "mainwindow/DoubleLogoConnection.h"
#include "mainwindow/pages/LogoRules.h"
#include "mainwindow/tests/TempFolder.h"
#include "windows/AuxiliaryWindows.h"
#include "windows/ChannelPointer.h"
#include "windows/StoringGauge.h"
#include "windows/UserNames.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

using P = DoubleLogoProperty;
using Wire = std::vector<std::string>;

// Builds the real rules, channel pointer and both hosts over the fake sink, with each host showing
// a 51 by 51 logo 1 at its start position. The setup ends with an empty sink, so a test sees only
// its own writes.
class DoubleLogoConnectionTest : public ::testing::Test {
 protected:
  DoubleLogoConnectionTest()
      : pointer(sink, pointerTimer),
        rules({sink, pointer, names, gauge, [] { return std::make_unique<ManualTimer>(); },
               folder.File("TarnelLogo.ini")}),
        connection(rules, sink, pointer, mainHost, previewHost, [this](const std::string& text) { status = text; },
                   [this] { return mainWindowActive; }) {
    names.SetName(NameGroup::Logos, 3, "Clock");
    sink.values[RowOf("ICHM")] = 3;
    sink.values[RowOf("ICHP")] = 5;
    // Input 3 carries logo 3 as its logo 1 on main.
    Report("PCHAN", 3);
    Report("LPLOGO1", 3);
    // Makes the pointer forget channel 3, reported above. Otherwise the first move on the main
    // host would find it pointed already and send no 3PC.
    pointer.LinkDropped();
    for (DoubleLogoHostWindow* host : {static_cast<DoubleLogoHostWindow*>(&mainHost),
                                       static_cast<DoubleLogoHostWindow*>(&previewHost)}) {
      host->SetFraming(P::OHSIZx, 720);
      host->SetFraming(P::OVSIZx, 576);
      host->SetFraming(P::LHSIZ1x, 51);
      host->SetFraming(P::LVSIZ1x, 51);
      host->SetFraming(P::Logo1, 1);
    }
    sink.Take();
  }

  void Report(const char* property, uint32_t value) {
    const uint16_t row = RowOf(property);
    // A register with a channel slot is stored under the channel PCHAN holds now, so PCHAN has to
    // be reported before it: 3 first, then LPLOGO1 lands on input 3.
    if (ChannelSlot[row] >= 0)
      sink.channels[{row, sink.values[VAR_PCHAN]}] = value;
    else
      sink.values[row] = value;
    // The pointer learns the new channel before the rules hear of the change, so they do not work
    // with the old one.
    if (row == VAR_PCHAN) pointer.PCHANReported(value, false);
    rules.Changed(row);
  }
  DoubleLogoFramingRules& Main() { return mainHost.CadrageDoubleLogoMain->Rules(); }
  DoubleLogoFramingRules& Preview() { return previewHost.CadrageDoubleLogopreview->Rules(); }

  TempFolder folder;
  FakeRegisterSink sink;
  ManualTimer pointerTimer;
  ChannelPointer pointer;
  UserNames names;
  StoringGauge gauge;
  LogoRules rules;
  TForm_doubleLogo_Main mainHost;
  TForm_doubleLogo_Preview previewHost;
  std::string status;
  bool mainWindowActive = false;
  // Declared last, as it is built from the rules, the pointer and the hosts above and its
  // callbacks use the status and focus members.
  DoubleLogoConnection connection;
};

TEST_F(DoubleLogoConnectionTest, EachHostPointsAtItsOwnBusAndShowsTheLogoSelectorsText) {
  Main().Move(0, 10, 10);
  // Hovering over the logo is enough to point the channel: input 3 for main and, below, input 5
  // for preview, as set in ICHM and ICHP.
  EXPECT_EQ(sink.Take(), Wire{"3PC"});
  EXPECT_EQ(status, "Clock");
  Preview().Move(0, 10, 10);
  EXPECT_EQ(sink.Take(), Wire{"5PC"});
  Preview().Move(0, 300, 200);
  // The point 300, 200 lies outside the logo, so its name gives way to dots.
  EXPECT_EQ(status, "...");
}

TEST_F(DoubleLogoConnectionTest, ASelectorTextOutsideTheSelectorsIsEmpty) {
  struct Case {
    int logo;
    uint32_t input;
    const char* text;
  };
  // Logos 1 and 2 and inputs 1 to 8 have a selector; one step outside either range gives an empty
  // text. A selector without a logo reads None, which is not the same as empty.
  const Case cases[] = {{1, 3, "Clock"}, {2, 8, "None"}, {1, 0, ""}, {1, 9, ""}, {0, 3, ""}, {3, 3, ""}};
  for (const Case& c : cases) EXPECT_EQ(connection.LogoSelectorText(c.logo, c.input), c.text) << c.logo << " " << c.input;
}

TEST_F(DoubleLogoConnectionTest, ADragOnTheMainHostLeavesALogoModeOnlyWhileTheMainWindowHasTheFocus) {
  struct Case {
    bool active;
    Wire wire;
  };
  // The fake device does not echo: LMODE stays 1 and every position write leaves it again.
  const Case cases[] = {{false, {"3PC", "128LH", "128LV"}}, {true, {"0LM", "3PC", "128LH", "0LM", "128LV"}}};
  sink.values[RowOf("LMODE")] = 1;
  for (const Case& c : cases) {
    mainWindowActive = c.active;
    // Both rounds must start alike: the channel forgotten, so 3PC is sent again, and the logo back
    // at 0/0, so the same drag gives the same positions.
    pointer.LinkDropped();
    mainHost.SetFraming(P::LHPOS1x, 0);
    mainHost.SetFraming(P::LVPOS1x, 0);
    Main().Move(0, 10, 10);
    Main().Press(fsLeft, 10, 10);
    // The drag covers 136 pixels across, half of the 272 that a 68-pixel logo leaves free in a
    // 340-pixel preview, which gives position 128.
    Main().Move(fsLeft, 146, 112);
    Main().Release();
    EXPECT_EQ(sink.Take(), c.wire) << c.active;
  }
}

TEST_F(DoubleLogoConnectionTest, EitherLinkChangeForgetsWhatBothHostsQueued) {
  for (bool drop : {true, false}) {
    for (DoubleLogoFramingRules* host : {&Main(), &Preview()}) {
      host->Move(0, 10, 10);
      host->Press(fsLeft, 10, 10);
      host->Move(fsLeft, 100, 80);
      // The first step is written at once and never echoed, so this second one has to wait. That
      // leaves each host something to forget.
      host->Move(fsLeft, 146, 112);
      ASSERT_TRUE(host->Pending()) << drop;
    }
    if (drop)
      connection.LinkDropped();
    else
      connection.LinkBack();
    for (DoubleLogoFramingRules* host : {&Main(), &Preview()}) {
      EXPECT_FALSE(host->Pending()) << drop;
      // Ends the drag so that the next round starts with a fresh press.
      host->Release();
    }
  }
}

}  // namespace
