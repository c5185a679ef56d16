#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "mainwindow/VersionInfo.h"
#include "mainwindow/pages/TrioDescription.h"

class IRegisterSink;

enum AudioBus : int { kAudioMain, kAudioPreview, kAudioBuses };
enum AudioToggle : int { kAudioMute, kAudioAuxMute, kAudioMono, kAudioToggles };

inline constexpr int kAudioChannels = 8;

// The master volume trios, main then preview.
inline constexpr std::array<TrioDescription, kAudioBuses> MasterVolumeTrios = {{
    {detail::RowOf("AMASTM"), {"ScrollBar_AMASTM"}, {"Edit_AMASTM"}, DisplayConversion::Decimal, 0, 255, 191, 10, 0, 255},
    {detail::RowOf("AMASTP"), {"ScrollBar_AMASTP"}, {"Edit_AMASTP"}, DisplayConversion::Decimal, 0, 255, 191, 10, 0, 255},
}};

// Per channel k, index k-1.
inline constexpr std::array<const char*, kAudioChannels> AudioLevelBars = {
    "ScrollBar_ALEV_PCHAN1", "ScrollBar_ALEV_PCHAN2", "ScrollBar_ALEV_PCHAN3", "ScrollBar_ALEV_PCHAN4",
    "ScrollBar_ALEV_PCHAN5", "ScrollBar_ALEV_PCHAN6", "ScrollBar_ALEV_PCHAN7", "ScrollBar_ALEV_PCHAN8",
};
inline constexpr std::array<const char*, kAudioChannels> AudioLevelEdits = {
    "Edit_ALEV_PCHAN1", "Edit_ALEV_PCHAN2", "Edit_ALEV_PCHAN3", "Edit_ALEV_PCHAN4",
    "Edit_ALEV_PCHAN5", "Edit_ALEV_PCHAN6", "Edit_ALEV_PCHAN7", "Edit_ALEV_PCHAN8",
};
inline constexpr std::array<const char*, kAudioChannels> AudioBalanceBars = {
    "ScrollBar_ABAL_PCHAN1", "ScrollBar_ABAL_PCHAN2", "ScrollBar_ABAL_PCHAN3", "ScrollBar_ABAL_PCHAN4",
    "ScrollBar_ABAL_PCHAN5", "ScrollBar_ABAL_PCHAN6", "ScrollBar_ABAL_PCHAN7", "ScrollBar_ABAL_PCHAN8",
};
inline constexpr std::array<const char*, kAudioChannels> AudioBalanceEdits = {
    "Edit_ABAL_PCHAN1", "Edit_ABAL_PCHAN2", "Edit_ABAL_PCHAN3", "Edit_ABAL_PCHAN4",
    "Edit_ABAL_PCHAN5", "Edit_ABAL_PCHAN6", "Edit_ABAL_PCHAN7", "Edit_ABAL_PCHAN8",
};

// The level and balance trios of audio channel k (1..8), written through the channel pointer;
// the balance is paced.
constexpr TrioDescription AudioLevelTrio(int k) {
  const size_t i = size_t(k - 1);
  return {detail::RowOf("ALEV"), {AudioLevelBars.at(i)}, {AudioLevelEdits.at(i)}, DisplayConversion::Decimal, 0, 64, 32,
          6, 0, 64, uint32_t(k), false};
}
constexpr TrioDescription AudioBalanceTrio(int k) {
  const size_t i = size_t(k - 1);
  return {detail::RowOf("ABAL"), {AudioBalanceBars.at(i)}, {AudioBalanceEdits.at(i)}, DisplayConversion::Decimal, 0, 64,
          32, 6, 0, 64, uint32_t(k), true};
}

// The system names of the audio page's buttons, main then preview.
inline constexpr std::array<std::array<const char*, kAudioToggles>, kAudioBuses> AudioToggleNames = {{
    {"SpeedButton_AMUTEM", "SpeedButton_AAUXMM", "SpeedButton_AMONOM"},
    {"SpeedButton_AMUTEP", "SpeedButton_AAUXMP", "SpeedButton_AMONOP"},
}};
inline constexpr std::array<const char*, kAudioBuses> AutomaticNames = {"OWDRadioButton_AMODEM", "OWDRadioButton_AMODEP"};
inline constexpr std::array<std::array<const char*, kAudioChannels>, kAudioBuses> AudioChannelButtonNames = {{
    {"Radiobutton_audio_ACHANM_1", "Radiobutton_audio_ACHANM_2", "Radiobutton_audio_ACHANM_3",
     "Radiobutton_audio_ACHANM_4", "Radiobutton_audio_ACHANM_5", "Radiobutton_audio_ACHANM_6",
     "Radiobutton_audio_ACHANM_7", "Radiobutton_audio_ACHANM_8"},
    {"Radiobutton_audio_ACHANP_1", "Radiobutton_audio_ACHANP_2", "Radiobutton_audio_ACHANP_3",
     "Radiobutton_audio_ACHANP_4", "Radiobutton_audio_ACHANP_5", "Radiobutton_audio_ACHANP_6",
     "Radiobutton_audio_ACHANP_7", "Radiobutton_audio_ACHANP_8"},
}};

// The rules of the audio page: what its buttons write and how they show the device's echo.
class AudioControls {
 public:
  static constexpr const char* kMuteCaption = "Audio mute     ";
  static constexpr const char* kAuxMuteCaption = "Auxiliary mute";
  static constexpr const char* kMonoCaption = "Mono         ";
  static constexpr const char* kStereoCaption = "Stereo       ";
  static constexpr const char* kAutomaticCaption = "Automatic";
  static constexpr const char* kPreviewLabel = "Prelist: Master volume";  // Label6

  // A toggle button as the echo shows it; only mono changes its caption.
  struct ToggleFace {
    bool down = false;
    int glyphCount = 0;
    std::string caption;

    bool operator==(const ToggleFace&) const = default;
  };
  // "Automatic" and the eight channel buttons it governs.
  struct AutomaticFace {
    bool checked = false;
    bool channelButtonsEnabled = false;

    bool operator==(const AutomaticFace&) const = default;
  };

  static uint16_t ToggleRow(AudioBus bus, AudioToggle toggle);
  // A click writes the opposite of the register; the button's own state plays no part.
  static void ToggleClicked(IRegisterSink& sink, AudioBus bus, AudioToggle toggle);
  // The echo; a value of false also gives the buttons' face before the first report.
  static ToggleFace ToggleChanged(AudioToggle toggle, bool value);

  // AMODEx := 0 when it is 1, else 1.
  static void AutomaticClicked(IRegisterSink& sink, AudioBus bus);
  // AMODEx 1 picks the channel by hand; any other value is automatic.
  static AutomaticFace AutomaticChanged(uint32_t AMODE);

  // ACHANx := the button's tag (1..8; any other writes nothing).
  static void ChannelClicked(IRegisterSink& sink, AudioBus bus, int tag);
  // The channel button (1..8) the echo checks; none for 0 or 9..12.
  static std::optional<int> ChannelChanged(uint32_t ACHAN);
};
