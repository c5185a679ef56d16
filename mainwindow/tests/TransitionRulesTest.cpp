/*
 * Drives TransitionRules and EffectAnimation and compares what they send or return with tables of
 * cases. The values in the fake sink stand for what the device reports, and Take() hands back the
 * commands written since the last call, so a test sets the report, calls a rule and then compares
 * the wire text. Rules and effects work on the same sink, which lets a test change a key's stored
 * effect or a register and see the rules respond. The animation tests need no device and simply
 * count steps.
 */
#include "mainwindow/pages/TransitionRules.h"
#include "mainwindow/pages/EffectAnimation.h"
#include "mainwindow/pages/EffectRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/tests/FakeRegisterSink.h"

namespace {

using Wire = std::vector<std::string>;

class TransitionRulesTest : public ::testing::Test {
 protected:
  void Set(std::string_view property, uint32_t value) { sink.values[RowOf(property)] = value; }
  // The device reports the T-bar's position.
  void Echo(uint32_t position) {
    // The value goes in before the notification, because TbarEchoed has to find the new report in
    // the register.
    Set("TBARPO", position);
    rules.TbarEchoed();
  }

  // Declaration order matters: effects is built on sink and rules on both, and members are
  // constructed in this order.
  FakeRegisterSink sink;
  EffectRules effects{sink};
  TransitionRules rules{sink, effects};
};

TEST_F(TransitionRulesTest, TbarMapsThePositionByDirection) {
  struct Case {
    bool reversed;
    int position;
    Wire wire;
  };
  // Reversed sends 255 minus the position, so 0 goes out as 255 and 255 as 0. Positions outside 0
  // to 255 send nothing.
  const Case cases[] = {
      {false, 200, {"200TP"}}, {true, 0, {"255TP"}}, {true, 255, {"0TP"}},
      {false, 256, {}},        {false, -1, {}},
  };
  for (const Case& c : cases) {
    // A fresh object for each case keeps the position sent by the previous case from suppressing
    // this one. The report of 7 differs from every position in the table, so it suppresses nothing
    // either.
    TransitionRules fresh(sink, effects);
    Set("TBARPO", 7);
    fresh.FollowTbarHalf(c.reversed ? 200 : 10);
    fresh.TbarTrack(c.position);
    EXPECT_EQ(sink.Take(), c.wire) << c.reversed << " " << c.position;
  }
}

TEST_F(TransitionRulesTest, TbarDirectionFollowsTheHalfOfTheBar) {
  rules.FollowTbarHalf(127);
  EXPECT_FALSE(rules.TbarReversed());
  // The direction flips between 127 and 128, the middle of the 0 to 255 range.
  rules.FollowTbarHalf(128);
  EXPECT_TRUE(rules.TbarReversed());
}

TEST_F(TransitionRulesTest, TbarAtRestSendsNothingForTheReportedPosition) {
  Set("TBARPO", 100);
  // Nothing has been sent yet, so the position is compared with the report, and 100 equals 100.
  rules.TbarTrack(100);
  EXPECT_EQ(sink.Take(), Wire{});
}

// The device's report lags behind: the bar compares with what it sent last.
TEST_F(TransitionRulesTest, TbarQuickStrokeWithLaggingEchoesEndsWhereTheBarIs) {
  Set("TBARPO", 0);
  // The report stays 0 during the whole stroke. Compared with it, the final 0 would be swallowed
  // and the device left at 1; compared with the last sent value, 1, it goes out.
  for (int p : {1, 2, 1, 0}) rules.TbarTrack(p);
  EXPECT_EQ(sink.Take(), (Wire{"1TP", "2TP", "1TP", "0TP"}));
  // The late echoes of the stroke: the last one matches and the bar forgets.
  Echo(1);
  // 2 is not the last value sent, so the remembered 0 stays. Had it been forgotten, the next call
  // would compare 0 with the reported 2 and send again.
  Echo(2);
  rules.TbarTrack(0);
  EXPECT_EQ(sink.Take(), Wire{});  // 0 was sent and is not yet reported
  Echo(0);
  rules.TbarTrack(0);
  EXPECT_EQ(sink.Take(), Wire{});
  // The echo of 0 confirmed the last write, so the comparison is back on the report: 5 differs
  // from 0 and is sent.
  rules.TbarTrack(5);
  EXPECT_EQ(sink.Take(), Wire{"5TP"});
}

TEST_F(TransitionRulesTest, TbarEchoOfAnotherWriterKeepsWhatTheBarSent) {
  Set("TBARPO", 0);
  rules.TbarTrack(40);
  sink.Take();
  Echo(90);  // another controller moved it
  rules.TbarTrack(40);
  EXPECT_EQ(sink.Take(), Wire{});
  // 90 equals the report yet is still sent, which shows that the unconfirmed 40 is what the bar
  // compares with.
  rules.TbarTrack(90);
  EXPECT_EQ(sink.Take(), Wire{"90TP"});
}

TEST_F(TransitionRulesTest, TbarForgetsOnLinkDropAndWhenAWriteIsDropped) {
  Set("TBARPO", 0);
  rules.TbarTrack(40);
  sink.Take();
  // Dropping the link clears the remembered 40. If it stayed, position 0 would differ from it and
  // send "0TP" although the report already says 0.
  rules.LinkDropped();
  rules.TbarTrack(0);  // the report says 0 again
  EXPECT_EQ(sink.Take(), Wire{});

  sink.linkUp = false;
  rules.TbarTrack(60);  // dropped: nothing remembered
  sink.linkUp = true;
  // Had the dropped 60 been remembered, 0 would differ from it and be written here.
  rules.TbarTrack(0);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(TransitionRulesTest, AutotakeWritesTheTagAndTheEchoChecks) {
  rules.AutotakeClicked(1);
  rules.AutotakeClicked(0);
  EXPECT_EQ(sink.Take(), (Wire{"1TA", "0TA"}));
  // The clicks above only write; the checked state is read from the reported register.
  Set("TAKEAUTO", 1);
  EXPECT_TRUE(rules.AutotakeOn());
  Set("TAKEAUTO", 0);
  EXPECT_FALSE(rules.AutotakeOn());
}

TEST_F(TransitionRulesTest, SwitchEffectItemsWriteTheirValueAndBlanksNothing) {
  // Indexed by list position, with -1 marking a blank item. Positions and values differ: item 5
  // writes 6 and item 12 writes 2.
  const std::array<int, 16> expected = {0, -1, -1, -1, 1, 6, 7, -1, 8, -1, -1, -1, 2, 3, 4, 5};
  for (int item = 0; item < 16; ++item) {
    rules.SwitchEffectChosen(item);
    const Wire want = expected[size_t(item)] < 0 ? Wire{} : Wire{std::to_string(expected[size_t(item)]) + "SW"};
    EXPECT_EQ(sink.Take(), want) << item;
    // A blank item has no caption.
    EXPECT_EQ(*TransitionRules::SwitchEffectCaptions[size_t(item)] == 0, expected[size_t(item)] < 0) << item;
  }
  // The menu passes the value itself, not a list position: 6 gives "6SW", whereas list item 6
  // would give "7SW". 9 is past the highest value, 8, and writes nothing.
  rules.SwitchEffectMenuClicked(6);
  rules.SwitchEffectMenuClicked(9);
  EXPECT_EQ(sink.Take(), Wire{"6SW"});
}

TEST_F(TransitionRulesTest, SwitchEffectEchoSelectsChecksAndEnablesFadeTiming) {
  using R = TransitionRules;
  struct Case {
    uint32_t effsw;
    int item;
    std::vector<R::SwitchMenuItem> checked;
    bool fadeTiming;
  };
  // A fade frame value checks both its group and its own entry, and only those values, 2 to 5,
  // enable the timing. The unknown 9 selects no item and checks nothing.
  const Case cases[] = {
      {0, 0, {R::kColorSwitchMain}, false},
      {1, 4, {R::kCleanCutMain, R::kCleancutfromall}, false},
      {2, 12, {R::kFadeFrameMain, R::kFadeframe1}, true},
      {3, 13, {R::kFadeFrameMain, R::kFadeframe2}, true},
      {4, 14, {R::kFadeFrameMain, R::kFadeframe3}, true},
      {5, 15, {R::kFadeFrameMain, R::kFadeframe4}, true},
      {6, 5, {R::kCleanCutMain, R::kCleancutfromvideo}, false},
      {7, 6, {R::kCleanCutMain, R::kCleancutfromcomputer}, false},
      {8, 8, {R::kCleanFadeMain}, false},
      {9, -1, {}, false},
  };
  for (const Case& c : cases) {
    Set("EFFSW", c.effsw);
    const R::SwitchEffectView view = rules.EffswChanged();
    EXPECT_EQ(view.itemIndex, c.item) << c.effsw;
    // Starting from all false makes the comparison also catch an entry that is checked but should
    // not be.
    std::array<bool, R::kSwitchMenuItems> checked{};
    for (R::SwitchMenuItem item : c.checked) checked[item] = true;
    EXPECT_EQ(view.checked, checked) << c.effsw;
    EXPECT_EQ(view.fadeTimingEnabled, c.fadeTiming) << c.effsw;
  }
}

TEST_F(TransitionRulesTest, FadeColourComesFromTheEchoesAndGoesOutBlueFirst) {
  Set("BCFRED", 0x12);
  Set("BCFGREEN", 0x34);
  Set("BCFBLUE", 0x56);
  // Red sits in the low byte and blue in the third. The commands carry the same bytes in decimal:
  // 0x56 is 86, 0x34 is 52 and 0x12 is 18.
  EXPECT_EQ(rules.FadeColor(), 0x563412u);
  // Cancel gives back the colour the dialog opened with: it is written all the same.
  rules.ColorPicked(rules.FadeColor());
  EXPECT_EQ(sink.Take(), (Wire{"86SB", "52SG", "18SR"}));
}

TEST_F(TransitionRulesTest, DownTransitionFollowsTheKeysEffectAndTheReference) {
  struct Case {
    uint32_t effon, effbtn, refstam;
    int sent;
    uint32_t ichm, ichp;
    int32_t effect;  // the key's stored EFFECT
    std::optional<bool> enabled;
  };
  // With reference 9, a 1 in either ichm or ichp disables the button; with 10, an ichm of 8 does;
  // 11 disables it outright. A stored effect of 1 disables it even with reference 0. An empty
  // result means the caller gets no new state.
  const Case cases[] = {
      {0, 2, 0, 0, 3, 4, 0, true},    {0, 2, 0, 0, 3, 4, 1, false},   {0, 2, 11, 0, 3, 4, 0, false},
      {0, 2, 9, 0, 1, 4, 0, false},   {0, 2, 9, 0, 3, 1, 0, false},   {0, 2, 9, 0, 3, 4, 0, true},
      {0, 2, 10, 0, 8, 4, 0, false},  {0, 2, 10, 0, 1, 4, 0, true},   {0, 7, 0, 9, 3, 4, 0, true},
      {0, 0, 0, 0, 3, 4, 0, std::nullopt},  // no key
      {1, 2, 11, 0, 3, 4, 0, std::nullopt},  // an effect runs: unchanged
  };
  for (const Case& c : cases) {
    Set("EFFON", c.effon);
    // Clearing the slots removes the effect the previous case stored, so only the key under test
    // can decide the result.
    effects.EffectSlots() = {};
    // A button from 1 to 6 is itself the key; otherwise the key last sent is used, as in the case
    // with button 7 and key 9.
    const int key = c.effbtn >= 1 && c.effbtn <= 6 ? int(c.effbtn) : c.sent;
    effects.EffectSlots().EFFECT[size_t(key)] = c.effect;
    EXPECT_EQ(rules.DownTransitionEnabled(c.effbtn, c.refstam, c.sent, c.ichm, c.ichp), c.enabled)
        << c.effon << " " << c.effbtn << " " << c.refstam << " " << c.ichm << " " << c.ichp << " " << c.effect;
  }
}

TEST_F(TransitionRulesTest, FadeFrameCacheLabelsAndHeading) {
  using A = std::array<bool, 4>;
  struct Case {
    A shown, enabled, covers;
    A labels;
    bool heading;
  };
  // A label appears where a frame is shown but neither enabled nor covered: in the third case only
  // the first frame qualifies. The heading goes once no frame is shown.
  const Case cases[] = {
      {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, true},   // four frames, all full
      {{1, 1, 1, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}, {0, 1, 0, 1}, true},   // two empty
      {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 0}, true},   // two frames, one empty
      {{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, false},  // no frames
  };
  for (const Case& c : cases) {
    const TransitionRules::FadeFrameCache cache = TransitionRules::UpdateFadeFrameCache(c.shown, c.enabled, c.covers);
    EXPECT_EQ(cache.emptyLabels, c.labels);
    EXPECT_EQ(cache.heading, c.heading);
  }
}

TEST_F(TransitionRulesTest, DurationTextIsReadStrictlyAndShownInSeconds) {
  struct Case {
    const char* text;
    std::optional<int> tenths;
  };
  // The result is in tenths of a second and ends at 255, so "30", which would be 300, is refused.
  // Either separator is read, one decimal at most, and an "s" is ignored wherever it stands. "0"
  // is a valid zero, distinct from no result.
  const Case cases[] = {{"2.5s", 25}, {"2,5", 25}, {"0", 0},         {"25.5", 255}, {"30", std::nullopt},
                        {"2.55", std::nullopt}, {"abc", std::nullopt}, {"-1", std::nullopt}, {"s2s.5", 25}};
  for (const Case& c : cases) EXPECT_EQ(TransitionRules::ReadDuration(c.text), c.tenths) << c.text;
  EXPECT_EQ(rules.DurationText(25), "2.5s");
  EXPECT_EQ(rules.DurationText(20), "2s");
  // The restored text keeps the ".0" that DurationText drops.
  EXPECT_EQ(rules.RestoredDurationText(20), "2.0s");
  rules.SetDecimalSeparator(',');
  EXPECT_EQ(rules.DurationText(255), "25,5s");
}

TEST_F(TransitionRulesTest, DurationChangeStoresTheSlotAndWritesWhenAllowed) {
  const int slot = effects.SelectedEffectSlot();
  // False addresses the opening duration and true the closing one, each with its own command and
  // slot array.
  rules.DurationChanged(false, 25);
  rules.DurationChanged(true, 7);
  EXPECT_EQ(sink.Take(), (Wire{"25Eo", "7Ec"}));
  EXPECT_EQ(effects.EffectSlots().EFFOPNDUR[size_t(slot)], 25);
  EXPECT_EQ(effects.EffectSlots().EFFCLSDUR[size_t(slot)], 7);
  Set("EFFOPNDUR", 25);  // the device holds it already
  rules.DurationChanged(false, 25);
  EXPECT_EQ(sink.Take(), Wire{});
  sink.linkUp = false;  // not connected: nothing goes out
  rules.DurationChanged(false, 30);
  EXPECT_EQ(sink.Take(), Wire{});
}

// The frames a half shows: 33 each, the closing half first.
TEST(EffectAnimationTest, StepsPlayTheTablesClosingFirst) {
  struct Case {
    uint8_t type, open, close;
    std::vector<int> closing, opening;  // first, last
  };
  // Each pair holds the first and last of 33 frames. Opening 5 and closing 4 run over the same
  // frames in opposite directions, and type 4 shifts them by 399: 132 becomes 531.
  const Case cases[] = {
      {1, 5, 4, {132, 164}, {164, 132}},  // opening 5 plays down, closing 4 up
      {4, 5, 4, {531, 563}, {563, 531}},  // set B
      {0, 0, 1, {32, 0}, {0, 0}},         // cut in: the base alone
      {5, 2, 9, {696, 728}, {432, 464}},
  };
  for (const Case& c : cases) {
    EffectAnimation a;
    a.SetAnimation(c.type, c.open, c.close);
    std::vector<int> frames;
    // 66 steps make one full cycle, so indexes 32 and 33 lie on either side of the change of half.
    // A missing frame becomes -1, which no case expects.
    for (int k = 0; k < 66; ++k) frames.push_back(a.Step().value_or(-1));
    EXPECT_EQ(frames[0], c.closing[0]);
    EXPECT_EQ(frames[32], c.closing[1]);
    EXPECT_EQ(frames[33], c.opening[0]);
    EXPECT_EQ(frames[65], c.opening[1]);
    EXPECT_FALSE(a.Opening_());  // back to the closing half
    EXPECT_EQ(a.Frame(), 0);
  }
}

TEST(EffectAnimationTest, NumberAbove15ShowsNothingAndTheCountGoesOn) {
  EffectAnimation a;
  a.SetAnimation(1, 1, 16);
  EXPECT_EQ(a.Step(), std::nullopt);
  EXPECT_EQ(a.Frame(), 1);
  // Together with the first step this makes 33, the whole closing half, so the next step is the
  // first of the opening half.
  for (int k = 1; k < 33; ++k) a.Step();
  EXPECT_EQ(a.Step(), 0);  // the opening half plays
}

}  // namespace

namespace {

TEST_F(TransitionRulesTest, ManualFramingOpensOnShowAndClosesOnlyOffAPiPKey) {
  using Step = TransitionRules::ManualFraming;
  struct Case {
    bool show;
    int selectedType;
    bool manualVisible;
    Step step;
  };
  // Showing opens whatever the key or the current visibility. Hiding closes only a visible panel,
  // and only when the selected key is not a PiP.
  const Case cases[] = {
      {true, kEffectPip, false, Step::kOpen},   {true, kEffectPip, true, Step::kOpen},
      {true, kEffectCut, true, Step::kOpen},    {false, kEffectCut, true, Step::kClose},
      {false, kEffectTitle, true, Step::kClose}, {false, kEffectCut, false, Step::kLeave},
      {false, kEffectPip, true, Step::kLeave},
  };
  for (const Case& c : cases) {
    // Selecting key 9 makes the type stored in slot 9 the one the rule looks at.
    effects.KeyClicked(9);
    effects.EffectSlots().EFFECT[9] = uint8_t(c.selectedType);
    EXPECT_EQ(rules.ShowManualFraming(c.show, c.manualVisible), c.step)
        << c.show << " " << c.selectedType << " " << c.manualVisible;
  }
}

}  // namespace
