/*
 * Feeds device codes to DeviceIdentity and checks what each report changes, then checks the
 * layouts and tables those changes come from. A report yields a Change whose unset fields mean
 * leave alone; the fixture applies it to a fake window that keeps its state, so a sequence of
 * reports can be judged by the look it leaves. The order of reports matters, because
 * DeviceIdentity remembers the last code and ignores a repeat. Later tests call the layout
 * functions directly with model indexes, including ones no served code leads to and ones outside
 * the tables.
 */
#include "mainwindow/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The controls a DEV report touches, as the window holds them.
struct FakeWindow {
  // The starting values are the look before any device is connected, so a report that changes
  // nothing leaves that look intact.
  std::string connection = "Device not connected";
  std::string panel0 = "Device not connected";
  std::string please = "Device not connected";
  bool pleaseShown = true;
  bool connectedIcon = false;
  int aboutPicture = 12;
  bool notConnected = true;
  bool userKeyShown = true;
  // Empty until the first report that sets it, which tells no report apart from a reported 0.
  std::optional<uint32_t> statusDEV;
  std::optional<ModelLayout> layout;
  // Counts layouts rather than just keeping the last, so a needless second adaptation is noticed
  // even if it gives the same result.
  int layoutsApplied = 0;

  // Copies only the fields that are set. One connection text goes to two controls, and
  // clearUserKeyShown is a plain flag that can only hide: nothing here shows the user key again.
  void Apply(const DeviceIdentity::Change& c) {
    if (c.statusDEV) statusDEV = c.statusDEV;
    if (c.connectionText) connection = panel0 = *c.connectionText;
    if (c.pleaseText) please = *c.pleaseText;
    if (c.pleaseShown) pleaseShown = *c.pleaseShown;
    if (c.connectedIcon) connectedIcon = *c.connectedIcon;
    if (c.aboutPicture) aboutPicture = *c.aboutPicture;
    if (c.notConnected) notConnected = *c.notConnected;
    if (c.clearUserKeyShown) userKeyShown = false;
    if (c.layout) {
      layout = c.layout;
      ++layoutsApplied;
    }
  }
};

struct Fixture {
  // Declared before identity, which is built on a reference to it and writes the model index
  // through that reference.
  int modelIndex = 0;
  DeviceIdentity identity{modelIndex};
  FakeWindow window;

  // Returns the change as well as applying it, so a test can check both the resulting look and
  // which fields were left unset.
  DeviceIdentity::Change Report(uint32_t dev, uint32_t opt = 0) {
    auto change = identity.DEVChanged(dev, opt);
    window.Apply(change);
    return change;
  }
};

// Leaves out the user key, the status code and the about picture, because these differ between a
// window never connected and one that lost its device.
void ExpectNotConnectedLook(const FakeWindow& w) {
  EXPECT_EQ(w.connection, "Device not connected");
  EXPECT_EQ(w.panel0, "Device not connected");
  EXPECT_EQ(w.please, "Device not connected");
  EXPECT_TRUE(w.pleaseShown);
  EXPECT_FALSE(w.connectedIcon);
  EXPECT_TRUE(w.notConnected);
}

// Turns a row of flags into the numbers of those set, counted from 1 as the tests name inputs and
// keys: true, false, true gives 1 and 3. A failure then prints the numbers instead of a row of
// flags.
std::vector<int> Shown(const auto& flags) {
  std::vector<int> numbers;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) numbers.push_back(int(i) + 1);
  return numbers;
}

TEST(DeviceIdentity, ServedCodesConnectAndAdapt) {
  struct Case {
    uint32_t dev;
    int model;
    const char* please;
  };
  // Code 88 leads to model index 12 and code 89 to 13; a fresh fixture per case keeps the two
  // apart.
  for (const Case& c : {Case{88, 12, "Connecting to Tarnel (KTE417)"}, Case{89, 13, "Connecting to Tarnel (DLE318)"}}) {
    SCOPED_TRACE(c.dev);
    Fixture f;
    // The first 0 is what LastSeenDEV starts with: nothing happens.
    const auto first = f.Report(0);
    EXPECT_FALSE(first.statusDEV);
    EXPECT_FALSE(first.connectionText);

    const auto change = f.Report(c.dev);
    EXPECT_EQ(f.window.statusDEV, c.dev);
    EXPECT_EQ(f.window.connection, "Device connected");
    EXPECT_EQ(f.window.panel0, "Device connected");
    EXPECT_EQ(f.window.please, c.please);
    EXPECT_TRUE(f.window.pleaseShown) << "the query-all end hides it, not the DEV report";
    EXPECT_TRUE(f.window.connectedIcon);
    EXPECT_FALSE(f.window.notConnected);
    EXPECT_EQ(f.window.aboutPicture, c.model);
    EXPECT_EQ(f.modelIndex, c.model);
    EXPECT_EQ(f.identity.LastSeenDEV(), c.dev);
    ASSERT_TRUE(f.window.layout);
    EXPECT_EQ(*f.window.layout, AdaptUiToDeviceModel(c.model, 0));
    // The user key is hidden on disconnecting, not on connecting.
    EXPECT_FALSE(change.clearUserKeyShown);

    // The supervisor clears DEV: the not-connected look, the last layout kept.
    f.Report(0);
    ExpectNotConnectedLook(f.window);
    EXPECT_FALSE(f.window.userKeyShown);
    // A 0 after a served code is a change, so the status control gets the 0 too, unlike the 0 at
    // the start of the test.
    EXPECT_EQ(f.window.statusDEV, 0u);
    EXPECT_EQ(f.modelIndex, c.model);
    // Losing the device brings no layout, so the count stays at the one from connecting.
    EXPECT_EQ(f.window.layoutsApplied, 1);
  }
}

TEST(DeviceIdentity, OtherCodesReachOnlyTheStatusControl) {
  // These codes have no served model, with 0xFFFFFFFF as the largest possible value.
  for (uint32_t dev : {41u, 47u, 50u, 66u, 70u, 99u, 14u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(dev);
    Fixture f;
    const auto change = f.Report(dev);
    // The status control shows the raw code even if no model belongs to it.
    EXPECT_EQ(change.statusDEV, dev);
    EXPECT_FALSE(change.layout);
    ExpectNotConnectedLook(f.window);
    EXPECT_TRUE(f.window.userKeyShown);
    EXPECT_EQ(f.modelIndex, 0);
    EXPECT_EQ(f.identity.LastSeenDEV(), dev);

    // LastSeenDEV moved, so the next 0 clears again.
    f.window.connection = "stale";
    EXPECT_TRUE(f.Report(0).connectionText);
    ExpectNotConnectedLook(f.window);
    EXPECT_FALSE(f.window.userKeyShown);

    // After a served model the texts keep their connected state.
    f.Report(88);
    // An unserved code after a served one changes neither texts nor model index: 12 stays and no
    // second layout is applied.
    f.Report(dev);
    EXPECT_EQ(f.window.connection, "Device connected");
    EXPECT_FALSE(f.window.notConnected);
    EXPECT_EQ(f.modelIndex, 12);
    EXPECT_EQ(f.window.layoutsApplied, 1);
  }
}

TEST(DeviceIdentity, SameCodeTwiceDoesNothing) {
  Fixture f;
  f.Report(88);
  // Same code and same option, so every field of the change stays unset.
  const auto again = f.Report(88);
  EXPECT_FALSE(again.statusDEV);
  EXPECT_FALSE(again.connectionText);
  EXPECT_FALSE(again.layout);
  EXPECT_EQ(f.window.layoutsApplied, 1);
}

TEST(DeviceIdentity, SwitchBetweenModelsAdaptsFromScratch) {
  Fixture f;
  f.Report(88, 2);
  // A copy, since the next report overwrites the window's layout.
  const ModelLayout eight = *f.window.layout;
  // There is no 0 between the models, so the second code has to replace the first one's layout
  // directly.
  f.Report(89, 2);
  EXPECT_EQ(f.modelIndex, 13);
  EXPECT_EQ(f.window.please, "Connecting to Tarnel (DLE318)");
  EXPECT_EQ(f.window.aboutPicture, 13);
  EXPECT_EQ(*f.window.layout, AdaptUiToDeviceModel(13, 2));
  EXPECT_EQ(Shown(f.window.layout->inputShown), (std::vector<int>{1, 2, 3, 4}));
  // And back: everything the 4-input model hid comes back.
  f.Report(88, 2);
  EXPECT_EQ(*f.window.layout, eight);
  EXPECT_EQ(Shown(f.window.layout->inputShown), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // One layout for each of the three reports, the return to the first model included.
  EXPECT_EQ(f.window.layoutsApplied, 3);
}

TEST(DeviceIdentity, AdaptationSeesTheDevicesOption) {
  Fixture f;
  f.Report(88, 2);
  EXPECT_TRUE(f.window.layout->optionPanels.cleanFadeShown);
  // The 0 in between is needed: a second 88 would count as a repeat and be ignored, whatever its
  // option value.
  f.Report(0);
  f.Report(88, 0);
  EXPECT_FALSE(f.window.layout->optionPanels.cleanFadeShown);
}

TEST(DeviceIdentity, WritesTheProgramsModelIndexByDefault) {
  // A default-built identity writes to the program-wide index. It is set to 0 before and after, so
  // the test neither depends on other tests nor leaves 13 behind for them.
  CurrentModelIndex = 0;
  DeviceIdentity identity;
  identity.DEVChanged(89, 0);
  EXPECT_EQ(CurrentModelIndex, 13);
  CurrentModelIndex = 0;
}

TEST(AdaptUiToDeviceModel, EightInputModel) {
  const ModelLayout l = AdaptUiToDeviceModel(12, 0);
  EXPECT_EQ(l.windowCaption, "Tarnel (KTE417)");
  EXPECT_EQ(l.aboutMenuCaption, "About KTE417...");
  const std::vector<int> all8{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Shown(l.inputShown), all8);
  EXPECT_EQ(Shown(l.inputLogoShown), all8);
  EXPECT_EQ(Shown(l.logoMenuShown), all8);
  EXPECT_TRUE(l.animatedLogoMenuShown);
  EXPECT_EQ(Shown(l.frameButtonShown), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Shown(l.frameCacheShown), std::vector<int>{});
  // The counterpart for models without frame memory, 1 and true, is checked with the sibling
  // models.
  EXPECT_EQ(l.blackButton, (BlackButtonPlace{0, false}));
  EXPECT_EQ(Shown(l.effectKeyShown), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(l.effectEditShown, l.effectKeyShown);
  EXPECT_EQ(Shown(l.audioChannelShown), all8);
  EXPECT_EQ(Shown(l.audioPreviewChannelShown), all8);
  EXPECT_TRUE(l.auxAudioMainShown && l.auxAudioPreviewShown && l.previewAudioShown);
  // Eight columns share 553 pixels: 553 / 8 is 69 in whole numbers, and each column starts 69
  // after the one before, from 3 up to 3 + 7 * 69 = 486.
  EXPECT_EQ(l.columns.left, (std::array<int, 8>{3, 72, 141, 210, 279, 348, 417, 486}));
  EXPECT_EQ(l.columns.width, 69);
  // The height of 8 rows, as GridHeight gives it; the frame grid below has 4 rows and so 70.
  EXPECT_EQ(l.inputGridHeight, 139);
  EXPECT_EQ(l.audioGridHeight, 139);
  EXPECT_EQ(l.frameGridHeight, 70);
  // This does not follow GridHeight, which gives 35 for two rows and 17 for one. The output grid
  // is 37 high with a preview and 18 without.
  EXPECT_EQ(l.outputGridHeight, 37);
  EXPECT_TRUE(l.seamlessComputer1Shown && l.seamlessComputer8Shown && l.computerDviShown);
  EXPECT_TRUE(l.logoFrameTabShown && l.enableLogo && l.enableFrame && l.enableOutputPreview);
  EXPECT_TRUE(l.previewShown && l.tbarEnabled && l.effectNameSelectorShown);
  EXPECT_EQ(l.screenTypeCaption, "Main && Preview");
  EXPECT_EQ(l.freezeMainCaption, "FREEZE\r\nMain");
  EXPECT_EQ(l.switchMainCaption, "Switch\r\nMain");
  EXPECT_EQ(l.freezeMainTop, 42);
  EXPECT_EQ(l.switchMainWidth, 49);
}

TEST(AdaptUiToDeviceModel, FourInputModel) {
  const ModelLayout l = AdaptUiToDeviceModel(13, 0);
  EXPECT_EQ(l.windowCaption, "Tarnel (DLE318)");
  EXPECT_EQ(l.aboutMenuCaption, "About DLE318...");
  const std::vector<int> first4{1, 2, 3, 4};
  EXPECT_EQ(Shown(l.inputShown), first4);
  EXPECT_EQ(Shown(l.inputLogoShown), first4);
  EXPECT_FALSE(l.seamlessComputer8Shown);
  EXPECT_TRUE(l.seamlessComputer1Shown);
  EXPECT_EQ(Shown(l.audioChannelShown), first4);
  EXPECT_EQ(Shown(l.audioPreviewChannelShown), first4);
  EXPECT_FALSE(l.auxAudioMainShown);
  EXPECT_FALSE(l.auxAudioPreviewShown);
  EXPECT_TRUE(l.previewAudioShown);
  // Device keys 5 and 6 go with their edit buttons; the user keys stay.
  EXPECT_EQ(Shown(l.effectKeyShown), (std::vector<int>{1, 2, 3, 4, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(l.effectEditShown, l.effectKeyShown);
  // Four columns are 553 / 4 = 138 wide, so they start at 3, 141, 279 and 417.
  EXPECT_EQ(l.columns.left[0], 3);
  EXPECT_EQ(l.columns.left[1], 141);
  EXPECT_EQ(l.columns.left[2], 279);
  EXPECT_EQ(l.columns.left[3], 417);
  EXPECT_EQ(l.columns.width, 138);
  EXPECT_EQ(l.inputGridHeight, 70);
  EXPECT_EQ(l.audioGridHeight, 70);
  EXPECT_EQ(l.frameGridHeight, 70);
  // Logos, frames and the preview bus are all there on this model.
  EXPECT_EQ(Shown(l.logoMenuShown), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Shown(l.frameButtonShown), first4);
  EXPECT_TRUE(l.previewShown);
  EXPECT_EQ(l.outputGridHeight, 37);
}

// The sibling columns take the branches the two served models never reach.
TEST(AdaptUiToDeviceModel, SiblingModelsHideWhatTheyLack) {
  // One row of expectations per model. logoTab also stands for the frames, and preview for
  // everything belonging to the preview bus, as the checks in the loop show.
  struct Case {
    int m;
    bool logoTab, enableLogo, preview, tbar, seamless1, dvi;
    std::vector<int> keys, edits;
  };
  const std::vector<int> none;
  const std::vector<int> all12{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The rows are chosen to differ: model 4 keeps logos and frames but has no preview, model 7 has
  // a preview but no logos, and model 10 lacks them all. Keys can be shown without edit buttons,
  // as with models 4 and 7.
  const Case cases[] = {
      {2, false, false, true, true, true, true, all12, all12},
      {4, true, true, false, true, true, true, {1, 2, 3}, none},
      {6, false, false, false, true, true, true, none, none},
      {7, false, false, true, true, true, true, {1, 2, 3, 4}, none},
      {10, false, false, false, false, false, false, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    const ModelLayout l = AdaptUiToDeviceModel(c.m, 0);
    EXPECT_EQ(l.logoFrameTabShown, c.logoTab);
    EXPECT_EQ(l.enableFrame, c.logoTab);
    EXPECT_EQ(l.enableLogo, c.enableLogo);
    EXPECT_EQ(l.customizationLogoShown, c.enableLogo);
    EXPECT_EQ(l.previewShown, c.preview);
    EXPECT_EQ(l.enableOutputPreview, c.preview);
    EXPECT_EQ(l.tbarEnabled, c.tbar);
    EXPECT_EQ(l.seamlessComputer1Shown, c.seamless1);
    EXPECT_EQ(l.computerDviShown, c.dvi);
    EXPECT_EQ(Shown(l.effectKeyShown), c.keys);
    EXPECT_EQ(Shown(l.effectEditShown), c.edits);
    // A model without logos must lose them everywhere: at the inputs, in the logo menu and in the
    // animated logo entry.
    if (!c.enableLogo) {
      EXPECT_EQ(Shown(l.inputLogoShown), none);
      EXPECT_EQ(Shown(l.logoMenuShown), none);
      EXPECT_FALSE(l.animatedLogoMenuShown);
    }
    if (!c.logoTab) {
      // No frame memory: the frame buttons give way to the cache panels and Black moves up.
      EXPECT_EQ(Shown(l.frameButtonShown), none);
      EXPECT_EQ(Shown(l.frameCacheShown), (std::vector<int>{1, 2, 3, 4}));
      EXPECT_EQ(l.blackButton, (BlackButtonPlace{1, true}));
      EXPECT_FALSE(l.frameFadeTimingShown);
      EXPECT_FALSE(l.customizationFrameShown);
      EXPECT_EQ(l.frameGridHeight, 0);
    }
    // With no preview there is only one output to name, so the captions drop Main, and the freeze
    // button moves and widens.
    if (!c.preview) {
      EXPECT_EQ(l.screenTypeCaption, "Main");
      EXPECT_EQ(l.freezeMainCaption, "FREEZE");
      EXPECT_EQ(l.switchMainCaption, "Switch\r\nbackground");
      EXPECT_EQ(l.freezeMainTop, 16);
      EXPECT_EQ(l.freezeMainWidth, 98);
      EXPECT_EQ(l.outputGridHeight, 18);
      EXPECT_FALSE(l.previewAudioShown);
      EXPECT_EQ(Shown(l.audioPreviewChannelShown), none);
      EXPECT_FALSE(l.auxAudioPreviewShown);
    }
  }
}

TEST(ShowOptionPanels, CleanFadeNeedsTheModelAndBit1) {
  struct Case {
    int m;
    uint32_t opt;
    bool cleanFade;
  };
  // Bit 1 has the value 2, so 2, 3 and 0xFFFF have it while 0, 1 and 0xFFFD, which is all the low
  // bits but that one, do not. Models 0 and 3 stay without clean fade even with the bit set.
  for (const Case& c : {Case{12, 2, true}, Case{13, 0xFFFF, true}, Case{12, 0, false}, Case{12, 1, false},
                        Case{12, 0xFFFD, false}, Case{0, 2, false}, Case{3, 2, false}, Case{1, 3, true}}) {
    SCOPED_TRACE(testing::Message() << c.m << " / " << c.opt);
    const OptionPanels p = ShowOptionPanels(c.m, c.opt);
    EXPECT_EQ(p.cleanFadeShown, c.cleanFade);
    // The cover is the exact opposite of the panel, so one of the two is shown and never both.
    EXPECT_EQ(p.cleanFadeCoverShown, !c.cleanFade);
    EXPECT_EQ(AdaptUiToDeviceModel(c.m, c.opt).optionPanels, p);
  }
}

TEST(ModelLayoutHelpers, GridHeightRoundsHalvesToEven) {
  // The heights fit 17.375 per row. 4 rows give 69.5 and round up to 70, while 12 rows give 208.5
  // and round down to 208: a half goes to the even neighbour. Rounding halves up would give 209
  // for 12 rows.
  const std::pair<int, int> cases[] = {{0, 0},  {1, 17}, {2, 35},  {3, 52},  {4, 70},
                                       {5, 87}, {6, 104}, {8, 139}, {12, 208}, {13, 226}};
  for (auto [rows, height] : cases) EXPECT_EQ(GridHeight(rows), height) << rows;
}

TEST(ModelLayoutHelpers, InputColumns) {
  // No inputs give the default columns, which also keeps the zero out of the division.
  EXPECT_EQ(LayoutInputColumns(0), InputColumns{});
  const InputColumns one = LayoutInputColumns(1);
  EXPECT_EQ(one.width, 553);
  // The starts go on past the last used column: with one input the second start is 3 + 553 = 556.
  EXPECT_EQ(one.left[1], 556);
  for (int n = 1; n <= 8; ++n) {
    const InputColumns c = LayoutInputColumns(n);
    // Whole-number division, so some pixels may stay unused: 8 columns of 69 cover 552 of the 553.
    EXPECT_EQ(c.width, 553 / n) << n;
    EXPECT_EQ(c.left[7], 3 + 7 * (553 / n)) << n;
  }
}

TEST(ModelTables, IndexesOutsideTheTablesAreRefused) {
  // The valid indexes are 0 to 13, so -1 and 14 are the nearest ones outside. The last value is
  // the smallest int, written as a subtraction because 2147483648 does not fit an int literal.
  for (int m : {-1, 14, 1000, -2147483647 - 1}) {
    SCOPED_TRACE(m);
    EXPECT_THROW(AdaptUiToDeviceModel(m, 0), std::out_of_range);
    EXPECT_THROW(ShowOptionPanels(m, 2), std::out_of_range);
    // The lookups answer 0 or false where the layout functions throw, so a caller asking for one
    // feature needs no exception handling.
    EXPECT_EQ(ModelCapability(m, kCapVideoInputs), 0);
    EXPECT_FALSE(ModelHasFeature(m, kFeatPreviewBus));
  }
  // 0 to 8 are accepted, as there are places for 8 columns.
  for (int n : {-1, 9, 100}) EXPECT_THROW(LayoutInputColumns(n), std::out_of_range) << n;
  // The row is checked as well as the model: the row count is one past the last row, and -1 is
  // before the first.
  EXPECT_EQ(ModelCapability(12, ModelCapabilityRow(kCapabilityRows)), 0);
  EXPECT_EQ(ModelCapability(12, ModelCapabilityRow(-1)), 0);
  EXPECT_FALSE(ModelHasFeature(12, ModelFeature(kFeatureRows)));
  EXPECT_FALSE(ModelHasFeature(12, ModelFeature(-1)));
  // Every column of the tables adapts.
  for (int m = 0; m < kModelCount; ++m) EXPECT_NO_THROW(AdaptUiToDeviceModel(m, 0xFFFFFFFFu)) << m;
}

TEST(ModelTables, ServedColumnsMatchTheDeviceCodes) {
  // The position in this table is the model index, so its order ties code 88 to index 12 and code
  // 89 to 13 in the other tables too.
  EXPECT_EQ(DeviceCodeTable[12].code, 88u);
  EXPECT_EQ(DeviceCodeTable[13].code, 89u);
  EXPECT_EQ(ModelCodes[12], "KTE417");
  EXPECT_EQ(ModelCodes[13], "DLE318");
  EXPECT_EQ(ModelDisplayNames[0], "Unknown");
  EXPECT_EQ(ModelCapability(12, kCapVideoInputs), 8);
  EXPECT_EQ(ModelCapability(13, kCapVideoInputs), 4);
  // Four device keys on this model are why keys 5 and 6 are missing from its layout.
  EXPECT_EQ(ModelCapability(13, kCapDeviceEffectKeys), 4);
  EXPECT_FALSE(ModelHasFeature(13, kFeatAuxAudioMute));
  EXPECT_TRUE(ModelHasFeature(13, kFeatPreviewBus));
}

}  // namespace
