#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "mainwindow/VersionInfo.h"

// The per-model tables of the program, one column per model index 0..13, beside
// DeviceCodeTable (VersionInfo.h), whose rows use the same indexes. The program serves
// indexes 12 and 13 only; the other columns describe the sibling models.
inline constexpr int kModelCount = 14;
static_assert(kModelCount == kDeviceCodeRows);

// The model index of the device connected last; 0 until a served device reports itself.
extern int CurrentModelIndex;

inline constexpr std::array<std::string_view, kModelCount> ModelCodes = {
    "Unknown", "KTR417", "KTF417", "KTP417", "BRX206", "BRD206", "BRP206",
    "DLP318",  "DLX305", "DLD305", "DLA304", "DLV318", "KTE417", "DLE318",
};

inline constexpr std::array<std::string_view, kModelCount> ModelDisplayNames = {
    "Unknown",          "Zorvane (KTR417)", "Zorvane (KTF417)", "Zorvane (KTP417)", "Zorvane (BRX206)",
    "Zorvane (BRD206)", "Zorvane (BRP206)", "Zorvane (DLP318)", "Zorvane (DLX305)", "Zorvane (DLD305)",
    "Zorvane (DLA304)", "Zorvane (DLV318)", "Tarnel (KTE417)",  "Tarnel (DLE318)",
};

enum ModelCapabilityRow : int {
  kCapVideoInputs,
  kCapLogoMemories,
  kCapFrameMemories,
  kCapAnimatedLogo,
  kCapDeviceEffectKeys,
  kCapAudioChannels,
  kCapabilityRows
};

inline constexpr std::array<std::array<int, kModelCount>, kCapabilityRows> ModelCapabilityTable = {{
    {8, 8, 8, 8, 8, 8, 8, 4, 4, 4, 4, 4, 8, 4},  // video inputs
    {8, 8, 0, 0, 8, 0, 0, 0, 8, 0, 0, 8, 8, 8},  // logo memories
    {4, 4, 0, 0, 4, 0, 0, 0, 4, 0, 0, 4, 4, 4},  // frame memories
    {1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1},  // animated logo
    {6, 6, 6, 4, 3, 3, 0, 4, 3, 0, 0, 4, 6, 4},  // device effect keys
    {8, 8, 8, 8, 8, 8, 8, 4, 4, 4, 4, 4, 8, 4},  // audio channels
}};

enum ModelFeature : int {
  kFeatPreviewBus,          // independent preview bus
  kFeatAuxAudioMute,        // auxiliary audio mute buttons
  kFeatPreviewAudio,        // preview audio controls
  kFeatEffectCut,
  kFeatEffectFade,
  kFeatEffectTitle,
  kFeatEffectPip,
  kFeatEffectNameSelector,
  kFeatComputerDvi,
  kFeatMarkUnavailableEffects,  // unavailable effect types get their own glyph on the keys
  kFeatCleanFade,
  kFeatureRows
};

inline constexpr std::array<std::array<uint8_t, kModelCount>, kFeatureRows> ModelFeatureFlags = {{
    {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1},  // independent preview bus
    {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0},  // auxiliary audio mute buttons
    {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1},  // preview audio controls
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1},  // Cut
    {1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1},  // Fade
    {1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1},  // Title
    {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1},  // PiP
    {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},  // effect-name selector
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},  // computer DVI input
    {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1},  // mark unavailable effect types
    {0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1},  // clean fade option
}};

// Where the input columns go for 0..8 inputs: the first column's left and the step between
// columns, which is also their width (553 div n).
struct InputColumnLayout {
  int firstLeft;
  int step;
};
inline constexpr int kMaxVideoInputs = 8;
inline constexpr std::array<InputColumnLayout, kMaxVideoInputs + 1> InputColumnLayoutTable = {{
    {0, 0}, {3, 553}, {3, 276}, {3, 184}, {3, 138}, {3, 110}, {3, 92}, {3, 79}, {3, 69},
}};

bool IsModelIndex(int model);
// Bounded reads: a model index outside 0..13 reads 0 (no capability, no feature).
int ModelCapability(int model, ModelCapabilityRow row);
bool ModelHasFeature(int model, ModelFeature feature);
