/*
 * Pins down the widget-free decisions behind the logo page: what each LMODE value shows, which tab
 * it selects, what a tab click sends, and which logo and frame memories can be picked. The mode
 * tests compare returned layouts and tabs with tables, or pass a fake sink whose values play the
 * mirrored registers and whose Take() returns and clears the commands sent. The memory tests feed
 * successive reports into one object and read its flags and names back, so their steps build on
 * each other and cannot be reordered freely.
 */
#include "mainwindow/pages/LogoModes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/UserNames.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

using Wire = std::vector<std::string>;
using Groups = std::vector<LogoGroup>;

const uint16_t kLMODE = RowOf("LMODE");

// Expands a list of groups into the complete flag array, so a comparison also fails when a layout
// shows a group that the row does not list.
std::array<bool, kLogoGroups> Shown(const Groups& groups) {
  std::array<bool, kLogoGroups> shown{};
  for (LogoGroup g : groups) shown[g] = true;
  return shown;
}

TEST(LogoModes, LayoutOfEachMode) {
  const Groups normal = {kGroupLogo1Position, kGroupLogo2Position, kGroupLogoFade};
  const Groups capture = {kGroupCaptureWindow, kGroupLumaKey, kGroupBackgroundColour, kGroupStoreButton};
  // Only the main side gains the recording time in mode 2; the preview side keeps the plain
  // capture groups.
  Groups animatedMain = capture;
  animatedMain.push_back(kGroupRecordingTime);
  const Groups frameMain = {kGroupPicture, kGroupStoreButton};
  const Groups framePreview = {kGroupPicture, kGroupStoreButton, kGroupLumaKey, kGroupBackgroundColour};
  const struct {
    uint32_t LMODE;
    Groups main, preview;
    bool erase, stateLabels, editsEnabled, mainFraming, closePreviewHost;
    // An empty optional means the layout supplies no value, which differs from an empty caption or
    // a zero position. Mode 0 gives positions but no captions; mode 6 gives neither.
    std::optional<std::string> captionMain, captionPreview;
    std::optional<int> panelTop, listTop;
  } rows[] = {
      {0, normal, normal, false, true, true, true, false, {}, {}, 284, 296},
      {1, capture, capture, false, false, false, true, false, "STORE", "STORE", 284, 296},
      {2, animatedMain, capture, false, false, false, true, false, "STORE", "STORE", 284, 296},
      {3, frameMain, framePreview, false, false, true, false, true, "STORE", "STORE", 284, 296},
      {4, {}, {}, true, false, true, false, true, "ERASE", {}, 40, 52},
      {5, {}, {}, true, false, true, false, true, "ERASE", {}, 40, 52},
      {6, {}, {}, false, false, true, false, false, {}, {}, {}, {}},
  };
  for (const auto& r : rows) {
    const LogoModeLayout layout = LayoutFor(r.LMODE);
    EXPECT_EQ(layout.groupShown[kLogoMain], Shown(r.main)) << r.LMODE;
    EXPECT_EQ(layout.groupShown[kLogoPreview], Shown(r.preview)) << r.LMODE;
    EXPECT_FALSE(layout.groupShown[kLogoMain][kGroupFrameFade]);  // in no mode
    EXPECT_FALSE(layout.groupShown[kLogoPreview][kGroupRecordingTime]);
    EXPECT_EQ(layout.eraseButtonsShown, r.erase) << r.LMODE;
    EXPECT_EQ(layout.stateLabelsShown, r.stateLabels) << r.LMODE;
    EXPECT_EQ(layout.positionEditsEnabled, r.editsEnabled) << r.LMODE;
    EXPECT_EQ(layout.mainFramingShown, r.mainFraming) << r.LMODE;
    EXPECT_EQ(layout.closePreviewHost, r.closePreviewHost) << r.LMODE;
    EXPECT_EQ(layout.storeCaptionMain, r.captionMain) << r.LMODE;
    EXPECT_EQ(layout.storeCaptionPreview, r.captionPreview) << r.LMODE;
    EXPECT_EQ(layout.panelStoreTop, r.panelTop) << r.LMODE;
    EXPECT_EQ(layout.storeListMainTop, r.listTop) << r.LMODE;
    EXPECT_TRUE(layout.closeStoreLists) << r.LMODE;  // every change closes both lists
  }
}

TEST(LogoModes, GroupNamesHaveTheirSidesSuffix) {
  for (int side = 0; side < kLogoSides; ++side)
    for (const LogoGroupNames& group : LogoGroupControls[size_t(side)])
      for (const char* name : group) {
        // A slot without a control holds null, and building a std::string from null is undefined
        // behaviour.
        if (name == nullptr) continue;
        const std::string text = name;
        if (text.find("LTIMECAP") != std::string::npos) continue;  // main only, no suffix
        EXPECT_EQ(text.back(), side == kLogoMain ? 'M' : 'P') << text;
      }
}

// -1 stands for no tab selected. The preview strip has a tab for mode 0 alone, and modes 4 and 5
// share main tab 4.
TEST(LogoModes, TabsFollowTheMode) {
  const struct {
    uint32_t LMODE;
    int main, preview;
  } rows[] = {{0, 0, 0}, {1, 1, -1}, {2, 2, -1}, {3, 3, -1}, {4, 4, -1}, {5, 4, -1}, {6, -1, -1}};
  for (const auto& r : rows) {
    EXPECT_EQ(MainModeTab(r.LMODE), r.main) << r.LMODE;  // erasing frames shows "Erase", not "Transfer"
    EXPECT_EQ(PreviewModeTab(r.LMODE), r.preview) << r.LMODE;
  }
  // Ties the two constants to the caption table, so reordering the tabs without updating them
  // fails here.
  EXPECT_STREQ(MainModeTabs[size_t(kEraseTab)], "Erase");
  EXPECT_STREQ(MainModeTabs[size_t(kTransferTab)], "Transfer");
}

TEST(LogoModes, TabClicksWriteTheModeOrOpenTheLoader) {
  using Strip = LogoModes::Strip;
  LogoModes modes;
  FakeRegisterSink sink;
  // The mirrored mode stays at 3 for the connected clicks, yet no row expects a tab to go back to:
  // with the link up, the strip is left for the device's echo to settle.
  sink.values[kLMODE] = 3;
  const struct {
    Strip strip;
    int tab;
    Wire wire;
    // The first member asks for the loader to be opened; the other two are the main and preview
    // tabs to restore, empty when the strips are to be left alone.
    ModeTabClick click;
  } clicks[] = {
      {Strip::Main, 1, {"1LM"}, {}},
      {Strip::Main, 4, {"4LM"}, {}},
      {Strip::Main, 0, {"0LM"}, {}},
      {Strip::Main, 5, {}, {true, {}, {}}},
      {Strip::Preview, 0, {"0LM"}, {}},
      {Strip::Preview, 1, {}, {}},
      {Strip::Main, 6, {}, {}},
      {Strip::Main, -1, {}, {}},
  };
  for (const auto& c : clicks) {
    EXPECT_EQ(modes.TabControl_ModeChange(sink, c.strip, c.tab), c.click) << c.tab;
    EXPECT_EQ(sink.Take(), c.wire) << c.tab;
  }

  // Not connected: nothing goes out and the strips go back to the mirrored mode at once.
  sink.linkUp = false;
  EXPECT_EQ(modes.TabControl_ModeChange(sink, Strip::Main, 1), (ModeTabClick{false, 3, -1}));
  // Mode 5 goes back to tab 4, not 5: restoring the raw mode number would select the Transfer tab.
  sink.values[kLMODE] = 5;
  EXPECT_EQ(modes.TabControl_ModeChange(sink, Strip::Preview, 0), (ModeTabClick{false, 4, -1}));
  // Opening the loader writes no register, so it works without a link and restores nothing.
  EXPECT_EQ(modes.TabControl_ModeChange(sink, Strip::Main, 5), (ModeTabClick{true, {}, {}}));
  EXPECT_EQ(sink.Take(), Wire{});
}

// CurrentLogoModeTab takes the tab the strip is on now and answers only if that is still Transfer;
// before anything is remembered the answer is tab 0.
TEST(LogoModes, ClosingTheLoaderReturnsToTheModesTab) {
  LogoModes modes;
  EXPECT_EQ(modes.CurrentLogoModeTab(5), 0);
  modes.Remember(2);
  EXPECT_EQ(modes.CurrentLogoModeTab(5), 2);
  EXPECT_EQ(modes.CurrentLogoModeTab(1), std::nullopt);  // the operator moved it already
  // Remember takes a mode, not a tab: mode 5 is kept as tab 4. Kept as 5, closing the loader would
  // lead straight back to Transfer.
  modes.Remember(5);
  EXPECT_EQ(modes.LastLogoModeTab(), 4);
  EXPECT_EQ(modes.CurrentLogoModeTab(5), 4);
}

// In mode 0 a logo's controls are enabled if the input has that logo or the logo is global. An
// empty result means the rule gives no answer, as in mode 3 for a logo that is not global.
TEST(LogoModes, NormalUseEnabling) {
  const struct {
    uint32_t LMODE;
    bool hasLogo, global;
    std::optional<bool> enabled;
  } rows[] = {
      {0, true, false, true},  {0, false, false, false}, {0, false, true, true},  {1, false, false, true},
      {2, false, false, true}, {3, true, false, {}},     {3, false, true, true},  {4, false, false, {}},
      {5, true, false, {}},
  };
  for (const auto& r : rows)
    EXPECT_EQ(LogoGroupEnabled(r.LMODE, r.hasLogo, r.global), r.enabled) << r.LMODE << r.hasLogo << r.global;
}

TEST(LogoModes, CancelLogoModeOnlyFromTheActiveMainWindow) {
  FakeRegisterSink sink;
  // No mode has been set yet, so this call has nothing to cancel; the next one has a mode but an
  // inactive window. The single Take() below covers both.
  LogoModes::CancelLogoMode(sink, true);
  sink.values[kLMODE] = 2;
  LogoModes::CancelLogoMode(sink, false);
  EXPECT_EQ(sink.Take(), Wire{});
  LogoModes::CancelLogoMode(sink, true);
  EXPECT_EQ(sink.Take(), (Wire{"0LM"}));
}

TEST(LogoModes, MenusAndErasePlaces) {
  // Maps a memory number to its menu position. Positions 1 and 10 belong to no memory, so logo 8
  // sits at 9 and logo 9 at 11, and a position must not be used as a memory number.
  EXPECT_EQ(LogoMenuMap, (std::array<int, 10>{0, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
  EXPECT_EQ(FrameMenuMap, (std::array<int, 5>{0, 2, 3, 4, 5}));
  EXPECT_EQ(kAnimatedLogoItem, 11);
  EXPECT_STREQ(LogoMenuItems[size_t(kNormalItem)].caption, "Normal");
  EXPECT_STREQ(LogoMenuItems[size_t(kGlobalItem)].caption, "Global");
  EXPECT_LT(kNormalGlobalSeparator, kNormalItem);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(LogoMenuItems[size_t(LogoMenuMap[size_t(k)])].tag, k);

  for (const EraseButtonPlace& b : EraseButtons) {
    // The tag packs the erase mode in the high byte and the memory in the low byte, with 0 for
    // all. Frame 2 is 5 x 256 + 2 = 1282.
    const int mode = b.tag >> 8, memory = b.tag & 0xFF;
    const std::string name = b.name;
    if (name == "Button_EraseAllLogos" || name == "Button_EraseAllFrames") {
      EXPECT_EQ(memory, 0);
      EXPECT_EQ(b.height, 50);
      EXPECT_EQ(b.top, 275);
    } else {
      // Keys step down by 24 from 60, so memory 3 is at 60 + 24 x 2 = 108. Memory 9 shares the
      // first row instead of following memory 8.
      EXPECT_EQ(b.top, memory == 9 ? 60 : 60 + 24 * (memory - 1)) << name;
      EXPECT_EQ(b.height, 25);
      // The table holds no caption for single memories because their text depends on the user's
      // names and on which memories are empty; LogoMemories::Names builds it.
      EXPECT_EQ(b.caption, nullptr);
    }
    EXPECT_EQ(mode, name.find("Frame") != std::string::npos ? 5 : 4) << name;
    EXPECT_EQ(b.width, 200);
  }
  EXPECT_EQ(EraseButtons[10].left, 270);  // the animated logo, beside logo 1
  EXPECT_EQ(EraseButtons[10].top, 60);
}

TEST(LogoMemories, MasksDecodeSetBitsAsEmpty) {
  // Bit n - 1 stands for memory n, so bits 0, 2 and 8 mark logos 1, 3 and 9 as empty.
  EXPECT_EQ(LogoMemories::DecodeLogoEmptyMask(0b100000101),
            (std::array<bool, 9>{true, false, true, false, false, false, false, false, true}));
  EXPECT_EQ(LogoMemories::DecodeLogoEmptyMask(0x200), (std::array<bool, 9>{}));  // beyond the nine
  EXPECT_EQ(LogoMemories::DecodeFrameEmptyMask(0b1010), (std::array<bool, 4>{false, true, false, true}));
  EXPECT_EQ(LogoMemories::DecodeFrameEmptyMask(0x10), (std::array<bool, 4>{}));
}

TEST(LogoMemories, EmptyOrTooLargeMemoriesAreGreyed) {
  LogoMemories memories;
  // 511 sets all nine bits, so every logo is empty. Entry 0 of the result is no memory and stays
  // false even when all nine are filled.
  memories.LEMPTYLChanged(511);
  EXPECT_EQ(memories.LogoItemsEnabled(), (std::array<bool, 10>{}));
  memories.LEMPTYLChanged(0);
  std::array<bool, 10> all{};
  all.fill(true);
  all[0] = false;
  EXPECT_EQ(memories.LogoItemsEnabled(), all);

  // Output 720 x 576: a logo larger both ways is greyed, one only wider is not.
  using S = LogoMemories::Settled;
  // The arguments are the memory index, its width and height, then the output's. The result names
  // the set whose too-large flag changed. Both comparisons are strict: 800 x 576 passes because
  // its height equals the output's.
  EXPECT_EQ(memories.LINFLINESIZReported(3, 800, 600, 720, 576), S::Logos);
  EXPECT_EQ(memories.LINFLINESIZReported(4, 800, 576, 720, 576), S::Nothing);
  EXPECT_EQ(memories.LINFLINESIZReported(5, 720, 600, 720, 576), S::Nothing);
  EXPECT_EQ(memories.LINFLINESIZReported(3, 800, 600, 720, 576), S::Nothing);  // no change
  EXPECT_EQ(memories.LINFLINESIZReported(0, 800, 600, 720, 576), S::Nothing);  // ignored
  EXPECT_TRUE(memories.TooLarge(3));
  EXPECT_FALSE(memories.TooLarge(0));
  auto enabled = all;
  enabled[3] = false;
  EXPECT_EQ(memories.LogoItemsEnabled(), enabled);

  // Each flag is its own: a later report for another logo leaves 3 greyed.
  EXPECT_EQ(memories.LINFLINESIZReported(9, 10, 10, 720, 576), S::Nothing);
  EXPECT_EQ(memories.LogoItemsEnabled(), enabled);
  // Empty and too large, in either order of the reports.
  memories.LEMPTYLChanged(1 << 2);
  enabled[3] = false;
  EXPECT_EQ(memories.LogoItemsEnabled(), enabled);
  // The result reports the change of the size flag, not of the final enabling: logo 3 now fits,
  // but its empty bit still greys it.
  EXPECT_EQ(memories.LINFLINESIZReported(3, 10, 10, 720, 576), S::Logos);
  EXPECT_EQ(memories.LogoItemsEnabled(), enabled);  // still empty
  memories.LEMPTYLChanged(0);
  EXPECT_EQ(memories.LogoItemsEnabled(), all);

  // Frames at 101..104.
  memories.LEMPTYFChanged(0b0001);
  // Entry 0 is unused and frame n is at index n, so bit 0 of the mask clears entry 1.
  EXPECT_EQ(memories.FramesAvailable(), (std::array<bool, 5>{false, false, true, true, true}));
  EXPECT_EQ(memories.LINFLINESIZReported(103, 1920, 1080, 720, 576), S::Frames);
  EXPECT_EQ(memories.FramesAvailable(), (std::array<bool, 5>{false, false, true, false, true}));
  // Index 256 lies outside both 1..9 and 101..104 and must not touch a flag.
  EXPECT_EQ(memories.LINFLINESIZReported(256, 1920, 1080, 720, 576), S::Nothing);
}

TEST(LogoMemories, QueryLogoInfoAsksForEachLogosSizes) {
  FakeRegisterSink sink;
  LogoMemories::QueryLogoInfo(sink);
  Wire expected;
  // Ly and Lz carry no logo number, so the index has to be written before each pair; grouping the
  // index writes together would lose track of whose sizes are asked.
  for (int i = 1; i <= 9; ++i) expected.insert(expected.end(), {std::to_string(i) + "LI", "Ly", "Lz"});
  EXPECT_EQ(sink.Take(), expected);
  sink.linkUp = false;
  LogoMemories::QueryLogoInfo(sink);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST(LogoMemories, NamesShowEmptyMemories) {
  UserNames names;
  names.SetName(NameGroup::Logos, 3, "Sky");
  names.SetName(NameGroup::Frames, 2, "Stage");
  LogoMemories memories;
  memories.LEMPTYLChanged(1 << 8);
  memories.LEMPTYFChanged(1 << 1);
  // These name arrays start at memory 1, unlike the enabling arrays with their extra entry 0:
  // logoItems[2] is logo 3.
  const LogoPageNames n = memories.Names(names);
  EXPECT_EQ(n.logoItems[2], "Sky");
  EXPECT_EQ(n.logoItems[8], "Empty");
  // The literal is split after the degree sign because a hex escape takes every hex digit that
  // follows, and would swallow the 3.
  EXPECT_EQ(n.logoEraseButtons[2], "Erase logo n\xB0" "3 (Sky)");
  EXPECT_EQ(n.logoEraseButtons[8], "Erase animated logo (Empty)");
  EXPECT_EQ(n.frameItems[1], "Empty");
  EXPECT_EQ(n.frameEraseButtons[1], "Erase frame n\xB0" "2 (Empty)");
  // While empty, frame 2 shows neither its name nor "Empty" on its input key, but the same
  // numbered text as the unnamed frame 1.
  EXPECT_EQ(n.frameInputKeys[1], "Frame 2");
  EXPECT_EQ(n.frameInputKeys[0], "Frame 1");
  EXPECT_EQ(n.fadeFrameChoices[1], "Fade frame n\xB0" "2 (Stage)");  // the name even while empty
}

}  // namespace
