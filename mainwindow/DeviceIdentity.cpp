/*
 * Turns a DEV report into the set of changes the window has to apply. DEVChanged drops repeats,
 * looks the code up in the model tables and, for a served model, stores its index through
 * modelIndex_ and has AdaptUiToDeviceModel build a complete layout from the capability and feature
 * tables. No widget is touched here: the results are plain values, and the only state kept between
 * calls is the last DEV and that shared index.
 */
#include "mainwindow/DeviceIdentity.h"

#include <algorithm>
#include <stdexcept>

#include "common/Rounding.h"

namespace {

// The models this window serves, in the order the DEV handler tries them.
constexpr std::array<int, 2> kServedModels = {12, 13};

// Models whose edit buttons and user keys 7..12 are shown with their device keys.
constexpr std::array<bool, kModelCount> kUserEffectKeys = {
    true, true, true, false, false, false, false, false, false, false, false, true, true, true,
};

// Must match the size of frameButtonShown and frameCacheShown, which the frame loop indexes
// without a check.
constexpr int kFrameCount = 4;

}  // namespace

// The cover and the choice are opposites, so exactly one of them shows. OPT 6 has bit 1 set (6 & 2
// = 2) and can show the choice; OPT 5 cannot.
OptionPanels ShowOptionPanels(int model, uint32_t OPT) {
  if (!IsModelIndex(model)) throw std::out_of_range("model index");
  const bool cleanFade = ModelHasFeature(model, kFeatCleanFade) && (OPT & 2) != 0;
  return {!cleanFade, cleanFade};
}

InputColumns LayoutInputColumns(int n) {
  // Rejected before n indexes the table; 0 is valid and has a row of its own.
  if (n < 0 || n > kMaxVideoInputs) throw std::out_of_range("input count");
  const InputColumnLayout row = InputColumnLayoutTable[n];
  InputColumns columns;
  // The width equals the step, so neighbouring columns touch without a gap: firstLeft 10 and step
  // 50 would give lefts 10, 60, 110 and so on up to 360.
  for (int k = 0; k < kMaxVideoInputs; ++k) columns.left[k] = row.firstLeft + k * row.step;
  columns.width = row.step;
  return columns;
}

// 17.375 is exact in a double, so the halves are found exactly.
int GridHeight(int rows) { return int(RoundHalfEven(rows * 17.375)); }

ModelLayout AdaptUiToDeviceModel(int m, uint32_t OPT) {
  if (!IsModelIndex(m)) throw std::out_of_range("model index");
  const int inputs = ModelCapability(m, kCapVideoInputs);
  const int logos = ModelCapability(m, kCapLogoMemories);
  const int frames = ModelCapability(m, kCapFrameMemories);
  const bool animated = ModelCapability(m, kCapAnimatedLogo) != 0;
  const int deviceKeys = ModelCapability(m, kCapDeviceEffectKeys);
  const int audio = ModelCapability(m, kCapAudioChannels);
  const bool preview = ModelHasFeature(m, kFeatPreviewBus);
  const bool anyLogo = logos != 0 || animated;

  ModelLayout l;
  l.model = m;
  l.windowCaption = std::string(ModelDisplayNames[m]);
  l.aboutMenuCaption = "About " + std::string(ModelCodes[m]) + "...";

  for (int k = 0; k < kMaxVideoInputs; ++k) {
    l.inputShown[k] = inputs == 0 || k < inputs;  // 0 hides nothing, like 8
    l.inputLogoShown[k] = l.inputShown[k] && anyLogo;
  }
  // Throws if the capability table holds a count outside 0..8, so no partly filled layout gets
  // out.
  l.columns = LayoutInputColumns(inputs);
  l.seamlessComputer8Shown = inputs == 0 || inputs >= kMaxVideoInputs;

  for (int n = 0; n < 8; ++n) l.logoMenuShown[n] = n < logos;
  l.animatedLogoMenuShown = animated;
  l.customizationLogoShown = anyLogo;
  l.enableLogo = anyLogo;
  l.enableFrame = anyLogo || frames != 0;
  l.logoFrameTabShown = anyLogo || frames != 0;

  for (int k = 0; k < kFrameCount; ++k) {
    l.frameButtonShown[k] = k < frames;
    l.frameCacheShown[k] = k >= frames;
  }
  l.frameFadeTimingShown = frames != 0;
  l.customizationFrameShown = frames != 0;
  // Black takes the place of the first missing frame button: 2 frames give {3, false}. With all
  // four present neither branch runs and the default {0, false} stands, which relies on l starting
  // out fresh.
  if (frames == 0)
    l.blackButton = {1, true};
  else if (frames < kFrameCount)
    l.blackButton = {frames + 1, false};

  // Halves go to the even neighbour: 4 rows are 69.5 pixels and give 70, 12 rows are 208.5 and
  // give 208.
  l.inputGridHeight = GridHeight(inputs);
  l.frameGridHeight = GridHeight(frames);
  l.audioGridHeight = GridHeight(audio);
  l.outputGridHeight = preview ? 37 : 18;

  for (int k = 0; k < 12; ++k) {
    // Keys 1..6 follow the device's key count, keys 7..12 the per-model table. With 4 device keys
    // and a true entry, keys 1..4 and 7..12 show while 5 and 6 stay hidden.
    l.effectKeyShown[k] = k < 6 ? k < deviceKeys : kUserEffectKeys[m];
    l.effectEditShown[k] = l.effectKeyShown[k] && kUserEffectKeys[m];
  }
  bool anyEffect = false;
  for (int t = 0; t < 4; ++t) {
    // Adding t to the first feature needs the four effect features to be consecutive, in the order
    // of the menu items.
    l.effectTypeMenuShown[t] = ModelHasFeature(m, ModelFeature(kFeatEffectCut + t));
    anyEffect = anyEffect || l.effectTypeMenuShown[t];
  }
  l.effectNameSelectorShown = ModelHasFeature(m, kFeatEffectNameSelector);
  l.seamlessComputer1Shown = anyEffect;
  l.tbarEnabled = anyEffect;

  l.previewShown = preview;
  l.enableOutputPreview = preview;
  l.mainTabCaption = "Main";
  if (preview) {
    l.screenTypeCaption = "Main && Preview";
    l.freezeMainCaption = "FREEZE\r\nMain";
    l.switchMainCaption = "Switch\r\nMain";
    l.freezeMainTop = l.switchMainTop = 42;
    l.freezeMainWidth = l.switchMainWidth = 49;
  } else {
    // One bus: the main keys take the room of the preview keys.
    l.screenTypeCaption = "Main";
    l.freezeMainCaption = "FREEZE";
    l.switchMainCaption = "Switch\r\nbackground";
    l.freezeMainTop = l.switchMainTop = 16;
    l.freezeMainWidth = l.switchMainWidth = 98;
  }

  const bool previewAudio = ModelHasFeature(m, kFeatPreviewAudio);
  const bool auxMute = ModelHasFeature(m, kFeatAuxAudioMute);
  for (int k = 0; k < 8; ++k) {
    l.audioChannelShown[k] = k < audio;
    l.audioPreviewChannelShown[k] = k < audio && previewAudio;
  }
  l.auxAudioMainShown = auxMute;
  l.auxAudioPreviewShown = auxMute && previewAudio;
  l.previewAudioShown = previewAudio;

  l.computerDviShown = ModelHasFeature(m, kFeatComputerDvi);
  l.optionPanels = ShowOptionPanels(m, OPT);
  return l;
}

bool DeviceIdentity::Serves(uint32_t DEV) {
  const int row = FindDeviceCodeIndex(DEV);
  return std::find(kServedModels.begin(), kServedModels.end(), row) != kServedModels.end();
}

DeviceIdentity::Change DeviceIdentity::DEVChanged(uint32_t DEV, uint32_t OPT) {
  Change change;
  // A repeated DEV yields an empty change even if OPT differs, so the layout is not rebuilt then.
  // As lastSeenDEV_ starts at 0, a first report of 0 changes nothing either.
  if (DEV == lastSeenDEV_) return change;
  lastSeenDEV_ = DEV;
  change.statusDEV = DEV;

  // Codes of the sibling models, and codes no table holds, reach only the status control.
  const int row = FindDeviceCodeIndex(DEV);
  // Row 0 stands for no device. modelIndex_ keeps its former value and no layout is given, so the
  // window keeps the look of the last model.
  if (row == 0) {
    change.connectionText = kNotConnected;
    change.pleaseText = kNotConnected;
    change.pleaseShown = true;
    change.connectedIcon = false;
    change.notConnected = true;
    change.clearUserKeyShown = true;
    return change;
  }
  // At most one entry matches; without a match the change carries statusDEV alone.
  for (int served : kServedModels) {
    if (row != served) continue;
    modelIndex_ = served;
    change.connectionText = kConnected;
    // Panel_initial_please stays until the device has sent everything.
    change.pleaseText = kConnecting + std::string(ModelDisplayNames[served]);
    change.aboutPicture = served;
    change.connectedIcon = true;
    change.notConnected = false;
    change.layout = AdaptUiToDeviceModel(served, OPT);
  }
  return change;
}
