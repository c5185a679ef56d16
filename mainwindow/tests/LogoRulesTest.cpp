/*
 * Drives LogoRules with no device behind it and checks its three outputs: the LogoView a call
 * returns, the values pushed into the two hosts, and the commands written to the sink. Each test
 * puts register values into the sink's mirror, usually through the fixture's Report, and then lets
 * the rules react. Commands are compared as text, a value followed by its command letters, so
 * "3PC" writes 3. Take() hands over what was written since the last Take(), so a forgotten call
 * makes earlier commands show up in a later comparison. Order matters inside a test, because
 * mirror, channel pointer and rules keep their state from step to step.
 */
#include "mainwindow/pages/LogoRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "windows/UserNames.h"
#include "mainwindow/tests/TempFolder.h"
#include "common/ManualTimer.h"
#include "windows/AdjustmentTrio.h"
#include "windows/ChannelPointer.h"
#include "windows/DoubleLogoHost.h"
#include "windows/StoringGauge.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

using Wire = std::vector<std::string>;
using P = DoubleLogoProperty;

const uint16_t kLMODE = RowOf("LMODE");
const uint16_t kPCHAN = RowOf("PCHAN");
const uint16_t kICHM = RowOf("ICHM");
const uint16_t kICHP = RowOf("ICHP");
const uint16_t kLPLOGO1 = RowOf("LPLOGO1");
const uint16_t kLPLOGO2 = RowOf("LPLOGO2");
const uint16_t kLGLOGO1 = RowOf("LGLOGO1");
const uint16_t kLHPOS1M = RowOf("LHPOS1M");
const uint16_t kLHPOS1P = RowOf("LHPOS1P");

// What a trio last showed.
class RecordingView : public IAdjustmentView {
 public:
  // Only the last value per index is kept. An index with no entry was never set, so comparing a
  // whole map also proves which edits or bars were left alone.
  void SetEditText(size_t edit, const std::string& text) override { texts[edit] = text; }
  void SetBarPosition(size_t bar, int32_t position) override { bars[bar] = position; }
  std::map<size_t, std::string> texts;
  std::map<size_t, int32_t> bars;
};

// GoogleTest builds a new fixture for each test, so registers, assignments and pending writes do
// not carry over between tests.
class LogoRulesTest : public ::testing::Test {
 protected:
  // The comma is the decimal separator, which is why durations are shown as "1,5". The factory's
  // ManualTimers are not kept here, so no test can advance them: buffered writes in these tests
  // are released by echoes.
  LogoRulesTest()
      : pointer(sink, pointerTimer),
        rules({sink, pointer, names, gauge, [] { return std::make_unique<ManualTimer>(); },
               folder.File("TarnelLogo.ini"), ',', &mainHost, &previewHost}) {
    // The one user name that is set. Logo 2 must therefore read "Clock" in labels and menu
    // captions.
    names.SetName(NameGroup::Logos, 2, "Clock");
  }

  // Plays a device report: store the value first, then announce the row, since the rules read the
  // mirror. A row with a channel slot is filed under the channel PCHAN names, or under all eight
  // when PCHAN is 0. With PCHAN 3, a report of LPLOGO1 2 touches channel 3 alone; with PCHAN 9 no
  // channel would match and nothing would be stored.
  LogoView Report(const char* property, uint32_t value) {
    const uint16_t row = RowOf(property);
    if (ChannelSlot[row] >= 0) {
      const uint32_t pchan = sink.values[kPCHAN];
      for (uint32_t channel = 1; channel <= 8; ++channel)
        if (pchan == 0 || pchan == channel) sink.channels[{row, channel}] = value;
    } else {
      sink.values[row] = value;
    }
    // The pointer hears of the new channel before the rules do, so anything Changed sends is
    // judged against the channel the device has just confirmed.
    if (row == kPCHAN) pointer.PCHANReported(value, false);
    return rules.Changed(row);
  }
  // The main and preview inputs.
  void Inputs(uint32_t ICHM, uint32_t ICHP) {
    // Sets the registers without a report and refreshes both panels directly. The returned views
    // are dropped, but the refresh still reaches the hosts and the adjustment trios.
    sink.values[kICHM] = ICHM;
    sink.values[kICHP] = ICHP;
    rules.UpdateMainLogoControls();
    rules.UpdatePreviewLogoControls();
  }
  // Logo 1 and 2 of an input, as the device echoes them.
  void Assign(uint32_t input, uint32_t logo1, uint32_t logo2) {
    // PCHAN has to come first, because Report files the two logos under the channel it names. The
    // device is left pointing at this input, which later expectations build on.
    Report("PCHAN", input);
    Report("LPLOGO1", logo1);
    Report("LPLOGO2", logo2);
  }

  TempFolder folder;
  FakeRegisterSink sink;
  ManualTimer pointerTimer;
  ChannelPointer pointer;
  UserNames names;
  StoringGauge gauge;
  StoredDoubleLogoHost mainHost, previewHost;
  LogoRules rules;
};

// The two leading "0LM" are one per strip. With LMODE 0 the shown panels' inputs are then pointed
// at: main input 3, and preview input 5 only when logo page and preview panel are both set. With
// LMODE 2 no PC command is expected. The preview host stays shown exactly in the rows with
// logoPage set and focused clear.
TEST_F(LogoRulesTest, APageChangeSendsBothStripsToTheirFirstTabAndPointsAtTheShownPanelsInput) {
  struct Case {
    bool logoPage, previewPanel, focused;
    uint32_t LMODE;
    Wire wire;
    bool previewHostKept;
  };
  const Case cases[] = {
      {false, false, true, 0, {"0LM", "0LM", "3PC"}, false},
      {true, false, false, 0, {"0LM", "0LM", "3PC"}, true},
      {true, false, true, 0, {"0LM", "0LM", "3PC"}, false},
      {true, true, false, 0, {"0LM", "0LM", "3PC", "5PC"}, true},
      {false, true, false, 0, {"0LM", "0LM", "3PC"}, false},
      {true, true, false, 2, {"0LM", "0LM", "0LM"}, true},
      {true, false, false, 2, {"0LM", "0LM"}, true},
  };
  Inputs(3, 5);
  for (const Case& c : cases) {
    sink.values[RowOf("LMODE")] = c.LMODE;
    // Makes the pointer forget the channel it last asked for. Without this the second case would
    // expect a "3PC" that is left out as already sent.
    pointer.LinkDropped();
    sink.Take();
    // Set again for each case, so that false afterwards can only mean PageChanged hid the host.
    previewHost.hostShown = true;
    rules.PageChanged(c.logoPage, c.previewPanel, c.focused);
    const std::string what = std::to_string(c.logoPage) + std::to_string(c.previewPanel) + std::to_string(c.focused) +
                             " LMODE " + std::to_string(c.LMODE);
    EXPECT_EQ(sink.Take(), c.wire) << what;
    EXPECT_EQ(previewHost.hostShown, c.previewHostKept) << what;
  }
}

TEST_F(LogoRulesTest, EventsWriteNothingByThemselves) {
  std::set<uint16_t> rows(LogoRules::ForwardedRows.begin(), LogoRules::ForwardedRows.end());
  // A set drops duplicates, so equal sizes prove that no row is listed twice.
  EXPECT_EQ(rows.size(), LogoRules::ForwardedRows.size());
  for (uint16_t row : LogoRules::ForwardedRows) {
    // Holds for a fresh fixture, with no store running and no dragged value waiting. In those
    // states a report can well send commands, as the store and position tests show.
    rules.Changed(row);
    EXPECT_EQ(sink.Take(), Wire{}) << VarTable[row].property;
  }
}

TEST_F(LogoRulesTest, AModeChangeLaysThePageOutAndDrivesTheHosts) {
  previewHost.hostShown = true;
  LogoView view = Report("LMODE", 1);
  EXPECT_EQ(view.mainTab, 1);
  EXPECT_EQ(view.previewTab, -1);
  EXPECT_TRUE(view.closeLoader);
  EXPECT_EQ(view.layout, LayoutFor(1));
  EXPECT_EQ(mainHost.Value(P::LMODE), 1u);
  EXPECT_EQ(previewHost.Value(P::LMODE), 1u);
  EXPECT_EQ(mainHost.hostWidth, 0);
  EXPECT_EQ(previewHost.hostWidth, 0);
  EXPECT_TRUE(mainHost.framingVisible);
  EXPECT_TRUE(previewHost.hostShown);
  EXPECT_EQ(view.logo1Enabled[kLogoMain], true);  // recording
  EXPECT_EQ(view.logo2Enabled[kLogoPreview], true);

  view = Report("LMODE", 5);
  // Tab index and LMODE value are not interchangeable: modes 1 and 3 show tabs 1 and 3, but mode 5
  // shows tab 4.
  EXPECT_EQ(view.mainTab, 4);  // "Erase"
  EXPECT_EQ(rules.Modes().LastLogoModeTab(), 4);
  EXPECT_FALSE(mainHost.framingVisible);
  EXPECT_FALSE(previewHost.hostShown);
  EXPECT_EQ(view.logo1Enabled[kLogoMain], std::nullopt);  // unchanged while erasing

  view = Report("LMODE", 0);
  EXPECT_EQ(view.previewTab, 0);
  EXPECT_TRUE(mainHost.framingVisible);
  EXPECT_EQ(view.logo1Enabled[kLogoMain], false);  // no input, no logo
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, TheLoaderAndTheModeStrips) {
  LogoView view = rules.TabControl_ModeChange(LogoModes::Strip::Main, 1);
  EXPECT_EQ(sink.Take(), (Wire{"1LM"}));
  EXPECT_EQ(view.mainTab, std::nullopt);  // the page changes with the echo only
  // The transfer tab is not a device mode, so picking it opens the loader and writes no LM
  // command.
  view = rules.TabControl_ModeChange(LogoModes::Strip::Main, kTransferTab);
  EXPECT_TRUE(view.openLoader);
  EXPECT_EQ(sink.Take(), Wire{});
  Report("LMODE", 3);
  // Asked while the transfer tab is selected, it answers with the tab of the mode the device
  // reported, here 3.
  EXPECT_EQ(rules.CurrentLogoModeTab(kTransferTab).mainTab, 3);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, AssignmentReportsMoveTheSelectorsAndTheEnabling) {
  Inputs(3, 5);
  LogoView view = Report("PCHAN", 3);
  view = Report("LPLOGO1", 2);
  // Selector 0 belongs to logo 1 and selector 1 to logo 2. A report fills only the one it
  // concerns; the other stays empty, meaning no change.
  ASSERT_TRUE(view.selectors[0]);
  EXPECT_EQ((*view.selectors[0])[3], LogoMenuMap[2]);
  EXPECT_EQ((*view.selectors[0])[4], 0);
  EXPECT_FALSE(view.selectors[1]);
  // Input 3 is on main and now has a logo 1 but no logo 2. Input 5 on preview has neither, so its
  // group stays off.
  EXPECT_EQ(view.logo1Enabled[kLogoMain], true);
  EXPECT_EQ(view.logo2Enabled[kLogoMain], false);
  EXPECT_EQ(view.logo1Enabled[kLogoPreview], false);
  EXPECT_EQ(view.stateLabels[kStateTopMain], "Clock");
  EXPECT_EQ(view.stateLabels[kStateBottomMain], "None");
  EXPECT_EQ(view.stateLabels[kStateTopPreview], "None");

  // A report while PCHAN is 0 sets inputs 0..8 at once.
  Report("PCHAN", 0);
  view = Report("LPLOGO2", 9);
  ASSERT_TRUE(view.selectors[1]);
  for (size_t input = 1; input <= 8; ++input) EXPECT_EQ((*view.selectors[1])[input], kAnimatedLogoItem);
  EXPECT_EQ(rules.Assignment().Entry(0).logo2Main, 9u);
  EXPECT_EQ(rules.Assignment().Entry(8).logo2Preview, 9u);
  // Entry 9 can be read, but a report for all inputs stops at 8 and leaves it at 0.
  EXPECT_EQ(rules.Assignment().Entry(9).logo2Main, 0u);
  EXPECT_EQ(view.logo2Enabled[kLogoPreview], true);

  // A global logo enables the group of an input without one.
  Report("PCHAN", 5);
  Report("LPLOGO2", 0);
  EXPECT_EQ(rules.UpdatePreviewLogoControls().logo2Enabled[kLogoPreview], false);
  view = Report("LGLOGO2", 4);
  EXPECT_EQ(view.logo2Enabled[kLogoPreview], true);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, SelectorPicksPointAtTheInputAndWriteTheLogo) {
  Assign(4, 7, 0);
  sink.Take();
  // The rows build on each other, because the device stays pointed where the previous pick left
  // it. The second row sends "6PC", so the third, also for input 6, needs no PC command. The last
  // row goes back to input 4 and therefore sends "4PC" first. LA and LB write logo 1 and 2 of the
  // pointed input, lA the global logo 1.
  const struct {
    int logo, input, item;
    Wire wire;
  } picks[] = {
      {1, 4, 3, {"2LA"}},              // the device already points at 4
      {1, 6, 3, {"6PC", "2LA"}},       // "Logo 2"
      {2, 6, kAnimatedLogoItem, {"9LB"}},
      {1, 6, 0, {"0LA"}},              // "None"
      {1, 6, 1, {}},                   // a separator
      {1, 6, kNormalGlobalSeparator, {}},
      {1, 9, 3, {}},                   // no such selector
      {1, 4, kGlobalItem, {"4PC", "7lA"}},  // input 4's logo 1 for every input
  };
  for (const auto& p : picks) {
    const LogoView view = rules.SelectorClicked(p.logo, p.input, p.item);
    EXPECT_EQ(sink.Take(), p.wire) << p.logo << " " << p.input << " " << p.item;
    // The selectors show what the device said until it echoes.
    ASSERT_TRUE(view.selectors[size_t(p.logo - 1)]);
    // The view carries the selectors even for picks that write nothing, so a click on a separator
    // is put back as well. Input 4 still shows logo 7 and input 6 none, although other logos were
    // sent.
    if (p.logo == 1) {
      EXPECT_EQ((*view.selectors[0])[4], LogoMenuMap[7]);
      EXPECT_EQ((*view.selectors[0])[6], 0);
    }
  }

  // With a global logo 1 the logo items write the global logo; "Normal" clears it.
  Report("LGLOGO1", 7);
  rules.SelectorClicked(1, 4, 3);
  rules.SelectorClicked(1, 4, kNormalItem);
  // The same pick as two lines above now writes input 4's own logo. "Normal" drops the global flag
  // at once, without waiting for an LGLOGO1 echo. No "4PC" is needed, as the device still points
  // at 4.
  rules.SelectorClicked(1, 4, 3);
  EXPECT_EQ(sink.Take(), (Wire{"2lA", "0lA", "2LA"}));

  // Not connected: nothing, and the flag stays as the device set it.
  Report("LGLOGO1", 7);
  sink.linkUp = false;
  rules.SelectorClicked(1, 4, kNormalItem);
  EXPECT_TRUE(rules.Assignment().Global(1));
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, SelectorMenus) {
  Assign(2, 3, 0);
  using M = LogoSelectorMenu;
  EXPECT_EQ(rules.SelectorDropDown(1, 2), (M{true, false, true, true}));
  EXPECT_EQ(rules.SelectorDropDown(2, 2), (M{true, false, true, false}));  // no logo 2 to make global
  Report("LGLOGO2", 5);
  // A global logo 2 flips the first three flags. The fourth is now true although input 2 itself
  // still has no logo 2.
  EXPECT_EQ(rules.SelectorDropDown(2, 2), (M{false, true, false, true}));
}

TEST_F(LogoRulesTest, PositionWritesReachTheInputTheOperatorChose) {
  Inputs(3, 5);
  AdjustmentTrio& main = rules.Adjustments().Trio(kTrioLHPOS1M);
  AdjustmentTrio& preview = rules.Adjustments().Trio(kTrioLHPOS1P);
  // The last argument is true for a final position and false while the bar is being dragged. The
  // channel command must precede the value, or the position would land on whichever input the
  // device points at.
  main.Scroll(0, 100, true);
  EXPECT_EQ(sink.Take(), (Wire{"3PC", "100LH"}));
  // 3PC is not answered yet: the preview input is pointed at all the same.
  preview.Scroll(0, 50, true);
  EXPECT_EQ(sink.Take(), (Wire{"5PC", "50lH"}));

  // The echoes: 5PC's; then LHPOS1M's, which hands the last value out once more.
  Report("PCHAN", 3);
  Report("PCHAN", 5);
  // The device points at 5 by now, so the repeated value needs a new "3PC" in front of it. The
  // second echo below sends nothing, so the repeat happens once and does not loop.
  Report("LHPOS1M", 100);
  EXPECT_EQ(sink.Take(), (Wire{"3PC", "100LH"}));
  Report("PCHAN", 3);
  Report("LHPOS1M", 100);
  EXPECT_EQ(sink.Take(), Wire{});

  // Values a drag buffered go out to the input they were dragged for, pointed at again.
  main.Scroll(0, 101, false);
  // Goes out at once and without "3PC", since PCHAN 3 was confirmed just before. The next two
  // positions wait for its echo.
  EXPECT_EQ(sink.Take(), (Wire{"101LH"}));
  main.Scroll(0, 102, false);
  main.Scroll(0, 103, false);
  EXPECT_EQ(sink.Take(), Wire{});  // paced: one write in flight
  rules.SelectorClicked(1, 6, 0);  // another write points the device elsewhere
  EXPECT_EQ(sink.Take(), (Wire{"6PC", "0LA"}));
  Report("LHPOS1M", 101);
  const Wire released = sink.Take();
  // One channel command plus one position: 102 and 103 do not both go out. The assertion stops the
  // test here if the list is shorter, as the next line indexes into it.
  ASSERT_EQ(released.size(), 2u);
  EXPECT_EQ(released[0], "3PC");

  // An input the device has no channel for is not written.
  Inputs(10, 5);
  main.Scroll(0, 20, true);
  main.Enter(0, "20");
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, PositionEditsAndEchoesShowTheInputsOwnValue) {
  Inputs(3, 5);
  RecordingView view;
  AdjustmentTrio& main = rules.Adjustments().Trio(kTrioLHPOS1M);
  main.SetView(&view);
  std::string refusal;
  main.OnRefusal = [&](const std::string& message) { refusal = message; };
  sink.channels[{kLHPOS1M, 3}] = 77;
  sink.channels[{kLHPOS1M, 1}] = 10;  // the mirror's PCHAN names another channel
  Report("PCHAN", 1);
  // 300 is not taken, and the stored value is sent instead. It is 77 from main's input 3, not the
  // 10 of channel 1 that PCHAN names at this moment.
  main.Enter(0, "300");
  EXPECT_EQ(sink.Take(), (Wire{"3PC", "77LH"}));
  // Text that is no number is handled differently from an unusable number: it raises the message
  // and writes nothing.
  main.Enter(0, "12a");
  EXPECT_EQ(refusal, "'12a' is not a valid integer value");
  EXPECT_EQ(sink.Take(), Wire{});

  Report("PCHAN", 3);
  // Announced with Changed, not Report, because Report would store a new value over the 77 set up
  // above.
  rules.Changed(kLHPOS1M);
  EXPECT_EQ(view.texts[0], "77");
  EXPECT_EQ(view.bars[0], 77);
  EXPECT_EQ(mainHost.Value(P::LHPOS1x), 77u);  // normal use: the framing control follows

  // A dragged bar stays where the operator holds it.
  main.Hold(0);
  sink.channels[{kLHPOS1M, 3}] = 80;
  rules.Changed(kLHPOS1M);
  EXPECT_EQ(view.texts[0], "80");
  EXPECT_EQ(view.bars[0], 77);

  // Another input on main shows its own value.
  sink.channels[{kLHPOS1M, 4}] = 33;
  // No position is reported here. The refresh for the new main input is enough to make the trio
  // read channel 4.
  Inputs(4, 5);
  EXPECT_EQ(view.texts[0], "33");
}

TEST_F(LogoRulesTest, TransparencyAndLevels) {
  AdjustmentTrio& transparency = rules.Adjustments().Trio(kTrioLTRANS1M);
  RecordingView view;
  transparency.SetView(&view);
  // The bar runs in tenths of a step: position 87 gives 87 / 10 = 8, and the reported 12 puts the
  // bar at 120. The edit takes whole steps; "16" is not accepted, so the register's current value,
  // 0, is sent back.
  transparency.Scroll(0, 87, true);
  transparency.Enter(0, "15");
  transparency.Enter(0, "16");
  EXPECT_EQ(sink.Take(), (Wire{"8TL", "15TL", "0TL"}));
  sink.values[RowOf("LTRANS1M")] = 12;
  rules.Changed(RowOf("LTRANS1M"));
  EXPECT_EQ(view.bars[0], 120);
  EXPECT_EQ(view.texts[0], "12");

  LogoView v = Report("LLEVEL", 200);
  EXPECT_EQ(v.loaderLumaLevel, 200u);
  v = Report("LLUMTYPE", 1);
  EXPECT_EQ(v.lumaKeyType, 1);
  EXPECT_EQ(v.loaderLumaType, 1u);
  // Type 2 matches neither key type, so the view leaves the choice unchanged. Clicking 2 likewise
  // writes nothing, which is why the clicks and changes below yield three commands and not four.
  v = Report("LLUMTYPE", 2);
  EXPECT_EQ(v.lumaKeyType, std::nullopt);
  rules.LumaKeyTypeClicked(1);
  rules.LumaKeyTypeClicked(2);
  rules.LogoLoadLumaKeyChange(40);
  rules.LogoLoadLumaTypeChange(0);
  EXPECT_EQ(sink.Take(), (Wire{"1Le", "40LE", "0Le"}));
}

TEST_F(LogoRulesTest, FadeEditsReadSeconds) {
  sink.values[RowOf("LLOGODUR")] = 120;
  sink.values[RowOf("LFRAMEDUR")] = 30;
  AdjustmentTrio& logo = rules.Adjustments().Trio(kTrioLLOGODUR);
  AdjustmentTrio& frame = rules.Adjustments().Trio(kTrioLFRAMEDUR);
  // Logo durations count hundredths of a second and frame durations tenths, so "1.5" becomes 150
  // or 15. Point and comma both work as decimal sign. An entry that is not accepted sends the
  // register's current value, 120 or 30; these stay the same through the table because nothing is
  // echoed.
  const struct {
    AdjustmentTrio& trio;
    const char* text;
    const char* wire;
  } entries[] = {
      {logo, "1.5", "150Ld"},  {logo, "1,5", "150Ld"},  {logo, "0.15", "15Ld"}, {logo, "0.1", "120Ld"},
      {logo, "2.56", "120Ld"}, {logo, "3", "120Ld"},    {logo, "x", "120Ld"},   {frame, "1.5", "15Lf"},
      {frame, "2", "20Lf"},    {frame, "0.5", "5Lf"},   {frame, "1.25", "30Lf"}, {frame, "10", "30Lf"},
      {frame, "x", "30Lf"},
  };
  for (const auto& e : entries) {
    e.trio.Enter(0, e.text);
    EXPECT_EQ(sink.Take(), Wire{e.wire}) << e.text;
  }

  RecordingView frameView;
  frame.SetView(&frameView);
  frame.Hold(2);  // the transitions page's bar is being dragged
  Report("LFRAMEDUR", 15);
  for (size_t edit = 0; edit < 3; ++edit) EXPECT_EQ(frameView.texts[edit], "1,5");
  // Bar 2 has no entry at all, so the held bar was skipped, while all three edits were renewed.
  EXPECT_EQ(frameView.bars, (std::map<size_t, int32_t>{{0, 15}, {1, 15}}));
  RecordingView logoView;
  logo.SetView(&logoView);
  Report("LLOGODUR", 150);
  EXPECT_EQ(logoView.texts, (std::map<size_t, std::string>{{0, "1,5"}, {1, "1,5"}}));
  EXPECT_EQ(logoView.bars, (std::map<size_t, int32_t>{{0, 150}, {1, 150}}));
}

TEST_F(LogoRulesTest, CaptureTiming) {
  Report("REFFRQM", 6000);
  Report("LREFRESHCAP", 200);
  LogoView view = Report("LTIMECAP", 25);
  // LTIMECAP counts tenths of a second, so 25 reads "2,5s". The rate fits R = REFFRQM *
  // LREFRESHCAP / 100000: 6000 * 200 gives 12, and 60 / 12 is 5 fps. With 5000 R is 10 and the
  // rate is again 5.
  EXPECT_EQ(view.captureTiming, (CaptureTiming{25, "2,5s-5fps"}));
  EXPECT_EQ(Report("LTIMECAP", 100).captureTiming, (CaptureTiming{100, "10s-5fps"}));
  EXPECT_EQ(Report("LTIMECAP", 0).captureTiming, (CaptureTiming{0, "0s-5fps"}));
  EXPECT_EQ(Report("REFFRQM", 5000).captureTiming, (CaptureTiming{0, "0s-5fps"}));  // R 10
  EXPECT_EQ(Report("LREFRESHCAP", 1).captureTiming, (CaptureTiming{0, "0s-50fps"}));  // R at least 1
  EXPECT_EQ(Report("REFFRQM", 0).captureTiming, (CaptureTiming{0, "0s-1fps"}));
  rules.CaptureTimeScrolled(37);
  EXPECT_EQ(sink.Take(), (Wire{"37LZ"}));
}

TEST_F(LogoRulesTest, LogoSizesForTheStatusControlAndTheHosts) {
  Assign(3, 2, 0);
  Assign(5, 0, 4);
  sink.Take();
  Inputs(3, 5);
  // Adding the row number gives each register its own nonzero size, so a value taken from the
  // wrong register is noticed.
  for (const char* property : {"LPIXELSIZ1M", "LLINESIZ1M", "LPIXELSIZ2M", "LLINESIZ2M", "LPIXELSIZ1P", "LLINESIZ1P",
                               "LPIXELSIZ2P", "LLINESIZ2P"})
    sink.values[RowOf(property)] = 100 + RowOf(property);
  // The sizes went into the mirror unannounced. This single report must renew all of them, not
  // just its own row.
  const LogoView view = rules.Changed(RowOf("LPIXELSIZ2M"));
  ASSERT_TRUE(view.statusSizes);
  const StatusLogoSizes& s = *view.statusSizes;
  EXPECT_EQ(s.LPIXELSIZ1M, 100u + RowOf("LPIXELSIZ1M"));
  EXPECT_EQ(s.LLINESIZ1M, 100u + RowOf("LLINESIZ1M"));
  EXPECT_EQ(s.LPIXELSIZ2M, 0u);  // input 3 has no logo 2
  EXPECT_EQ(s.LLINESIZ2M, 0u);
  EXPECT_EQ(s.LPIXELSIZ1P, 0u);
  EXPECT_EQ(s.LPIXELSIZ2P, 100u + RowOf("LPIXELSIZ2P"));
  EXPECT_EQ(s.LLINESIZ2P, 100u + RowOf("LLINESIZ2P"));
  // The framing controls get every size.
  EXPECT_EQ(mainHost.Value(P::PIXELSIZ2), 100u + RowOf("LPIXELSIZ2M"));
  EXPECT_EQ(previewHost.Value(P::LINESIZ1), 100u + RowOf("LLINESIZ1P"));
  // A flag for whether the input has that logo, not the logo's number: input 3 carries logo 2 here
  // and the value is 1.
  EXPECT_EQ(mainHost.Value(P::Logo1), 1u);
  EXPECT_EQ(mainHost.Value(P::Logo2), 0u);
  EXPECT_EQ(previewHost.Value(P::Logo2), 1u);

  // Logo 1's sizes also renew the storing gauge's maximum (and write the default file).
  sink.values[RowOf("LMODE")] = 1;
  sink.values[RowOf("LPIXELSIZCAP")] = 256;
  sink.values[RowOf("LLINESIZCAP")] = 256;
  rules.Changed(RowOf("LLINESIZ1P"));
  EXPECT_EQ(gauge.MaxValue(), 8);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, FramingControlsFollowTheirRegistersByMode) {
  Inputs(3, 5);
  Report("LHPCAP", 40);
  EXPECT_EQ(mainHost.Value(P::LHPCAP), std::nullopt);  // only while recording a logo
  Report("LMODE", 2);
  Report("LHPCAP", 41);
  EXPECT_EQ(mainHost.Value(P::LHPCAP), 41u);
  // In mode 2 the control is not updated and keeps the 0 from its last refresh. The register holds
  // 90 all the same, and the return to mode 0 picks it up.
  Report("LHSIZ1P", 90);
  EXPECT_EQ(previewHost.Value(P::LHSIZ1x), 0u);  // as refreshed in normal use
  Report("LMODE", 0);
  EXPECT_EQ(previewHost.Value(P::LHSIZ1x), 90u);  // the refresh passes them on
  Report("LHSIZ2M", 60);
  EXPECT_EQ(mainHost.Value(P::LHSIZ2x), 60u);
  Report("PCHAN", 5);
  Report("LHPOS1P", 12);
  EXPECT_EQ(previewHost.Value(P::LHPOS1x), 12u);
  // There is one output size, and both framing controls take it.
  Report("OHSIZM", 1920);
  Report("OVSIZM", 1080);
  for (const StoredDoubleLogoHost* host : {&mainHost, &previewHost}) {
    EXPECT_EQ(host->Value(P::OHSIZx), 1920u);
    EXPECT_EQ(host->Value(P::OVSIZx), 1080u);
  }

  rules.FramingPreviewClicked();
  EXPECT_EQ(previewHost.Value(P::Color), 0x008000u);
  EXPECT_TRUE(previewHost.hostShown);
  Report("LMODE", 1);
  rules.FramingPreviewClicked();
  EXPECT_FALSE(previewHost.hostShown);
  rules.FramingMainClicked();
  EXPECT_TRUE(mainHost.hostShown);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, PointChannelAtInput) {
  Inputs(3, 5);
  // The argument selects the panel, 0 for main and 1 for preview. The second call succeeds without
  // sending, because the device was already asked for input 5. Inputs 0 and 12 are no channels, so
  // below the call returns false and writes nothing.
  EXPECT_TRUE(rules.PointChannelAtInput(1));
  EXPECT_TRUE(rules.PointChannelAtInput(1));
  EXPECT_TRUE(rules.PointChannelAtInput(0));
  EXPECT_EQ(sink.Take(), (Wire{"5PC", "3PC"}));
  Inputs(0, 12);
  EXPECT_FALSE(rules.PointChannelAtInput(0));
  EXPECT_FALSE(rules.PointChannelAtInput(1));
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, MemoriesGreyAndTheNamesFollow) {
  // 511 has bits 0 to 8 set, which marks logos 1 to 9 as empty: bit n - 1 stands for logo n.
  LogoView view = Report("LEMPTYL", 511);
  EXPECT_EQ(view.logoItemsEnabled, (std::array<bool, 10>{}));
  EXPECT_TRUE(view.applyUserNames);
  view = rules.ApplyUserNames();
  ASSERT_TRUE(view.names);
  for (const std::string& caption : view.names->logoItems) EXPECT_EQ(caption, "Empty");
  EXPECT_TRUE(view.selectors[0] && view.selectors[1]);

  view = Report("LEMPTYL", 0);
  std::array<bool, 10> all{};
  all.fill(true);
  // Item 0 is no logo memory and stays disabled even when no memory is empty.
  all[0] = false;
  EXPECT_EQ(view.logoItemsEnabled, all);
  EXPECT_EQ(rules.ApplyUserNames().names->logoItems[1], "Clock");

  // Output 720 x 576; logo 3 is larger both ways, logo 4 only wider.
  Report("OHSIZM", 720);
  Report("OVSIZM", 576);
  Report("LINFINDEX", 3);
  Report("LINFPIXELSIZ", 800);
  view = Report("LINFLINESIZ", 600);
  auto expected = all;
  expected[3] = false;
  EXPECT_EQ(view.logoItemsEnabled, expected);
  Report("LINFINDEX", 4);
  // The mirror still holds logo 3's height of 600 at this point. Judging logo 4 now would wrongly
  // find it too large both ways, so the expected "no change" depends on waiting for LINFLINESIZ,
  // the last of the three reports.
  Report("LINFPIXELSIZ", 800);
  EXPECT_EQ(Report("LINFLINESIZ", 500).logoItemsEnabled, std::nullopt);  // nothing changed

  // Bit 2 stands for frame 3, so only that frame drops out. Item 0 is unavailable in any case.
  view = Report("LEMPTYF", 0b0100);
  EXPECT_EQ(view.framesAvailable, (std::array<bool, 5>{false, true, true, false, true}));
  EXPECT_TRUE(view.updateFadeFrameCache);
  EXPECT_TRUE(view.applyUserNames);
  // Index 101 refers to frame 1, not to a logo. At 1920 x 1080 it exceeds the 720 x 576 output
  // both ways and becomes unavailable.
  Report("LINFINDEX", 101);
  Report("LINFPIXELSIZ", 1920);
  view = Report("LINFLINESIZ", 1080);
  EXPECT_EQ(view.framesAvailable, (std::array<bool, 5>{false, false, true, false, true}));
  EXPECT_TRUE(view.updateFadeFrameCache);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(LogoRulesTest, AStoreEndsWithTheLogoInformationQueries) {
  Report("LMODE", 1);

  rules.StoreButtonClicked(kLogoMain);
  // Item 4 stands for logo 3, hence "3LC". The memory must be chosen before "1LR" starts the
  // store.
  rules.ComboBox_lstore_Click(kLogoMain, 4);
  EXPECT_EQ(sink.Take(), (Wire{"3LC", "1LR"}));
  EXPECT_EQ(Report("LSTORE", 1).storeButton, (StoreButtonFace{"STORING", true}));
  EXPECT_TRUE(gauge.Shown());
  rules.OnceASecond();
  EXPECT_EQ(gauge.Progress(), 1);
  // The fall of LSTORE from 1 to 0 marks the end of the store. It resets the button and triggers
  // three queries for each of the nine logos, 27 commands in all.
  EXPECT_EQ(Report("LSTORE", 0).storeButton, (StoreButtonFace{"STORE", false}));
  Wire queries;
  for (int i = 1; i <= 9; ++i) queries.insert(queries.end(), {std::to_string(i) + "LI", "Ly", "Lz"});
  EXPECT_EQ(sink.Take(), queries);

  // An erase: no bar, and back to normal use after the queries.
  Report("LMODE", 4);
  rules.EraseButtonClicked(EraseTag(kModeEraseLogos, 3));
  EXPECT_EQ(sink.Take(), (Wire{"4LM", "3LC", "1LR"}));
  Report("LSTORE", 1);
  EXPECT_FALSE(gauge.Shown());
  Report("LSTORE", 0);
  Wire end = queries;
  end.push_back("0LM");
  EXPECT_EQ(sink.Take(), end);
}

TEST_F(LogoRulesTest, ALinkDropEndsTheStoreAndForgetsPendingPositions) {
  Inputs(3, 5);
  Report("LMODE", 1);
  Report("LSTORE", 1);
  AdjustmentTrio& main = rules.Adjustments().Trio(kTrioLHPOS1M);
  // The first position goes out at once; the second is held back until an echo. Take() then clears
  // what was sent, leaving only the held value pending.
  main.Scroll(0, 10, false);
  main.Scroll(0, 11, false);
  sink.Take();
  const LogoView view = rules.LinkDropped();
  // Rules and pointer each keep their own state and must both be told of the drop.
  pointer.LinkDropped();
  EXPECT_EQ(view.storeButton, (StoreButtonFace{"STORE", false}));
  EXPECT_FALSE(gauge.Shown());
  // This echo would otherwise release the held 11.
  rules.Changed(kLHPOS1M);
  EXPECT_EQ(sink.Take(), Wire{});  // nothing stale goes out
  // Sent immediately, so the wait for the old echo is over too. "3PC" comes again because the
  // pointer no longer assumes a channel.
  main.Scroll(0, 12, false);
  EXPECT_EQ(sink.Take(), (Wire{"3PC", "12LH"}));
}

}  // namespace
