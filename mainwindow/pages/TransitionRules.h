#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mainwindow/EffectSlots.h"
#include "mainwindow/pages/EffectNeighbours.h"
#include "windows/RegisterSink.h"

// The transition side of the main window without its widgets: the T-bar, auto-take, the effect
// the device uses when it switches inputs (EFFSW) with its colour, the down-transition key and
// the fade-frame cache.
class TransitionRules {
 public:
  static constexpr int kTbarMax = 255;
  static constexpr int kSwitchEffectItems = 16;  // OWDRadioGroup_SwitchEffects
  static constexpr int kSwitchEffects = 9;       // EFFSW 0..8
  // OWDRadioGroup_SwitchEffects' item of each EFFSW value.
  static constexpr std::array<int, kSwitchEffects> kSwitchEffectItemOf = {0, 4, 12, 13, 14, 15, 5, 6, 8};
  static const std::array<const char*, kSwitchEffectItems> SwitchEffectCaptions;

  // The items of PopupMenu_SwitchEffect that the EFFSW echo checks.
  enum SwitchMenuItem {
    kColorSwitchMain,
    kCleanCutMain,
    kFadeFrameMain,
    kCleancutfromall,
    kCleancutfromvideo,
    kCleancutfromcomputer,
    kCleanFadeMain,
    kFadeframe1,
    kFadeframe2,
    kFadeframe3,
    kFadeframe4,
    kSwitchMenuItems
  };
  static const std::array<const char*, kSwitchMenuItems> SwitchMenuItemNames;

  struct SwitchEffectView {
    int itemIndex = -1;  // OWDRadioGroup_SwitchEffects
    std::array<bool, kSwitchMenuItems> checked{};
    // Label10, ScrollBar_frame2_fade_duration, Edit_Frame2_Fade_duration, Label11.
    bool fadeTimingEnabled = false;
  };

  struct FadeFrameCache {
    std::array<bool, 4> emptyLabels{};  // Label_FadeFrame1..4
    bool heading = true;                // Label_FadeFrame
  };

  TransitionRules(IRegisterSink& sink, IEffectFramingHost& effects);

  // ScrollBar_TbarTrack: the bar's position as a track event reports it.
  void TbarTrack(int position);
  // TBARPO echoed: the value the bar wrote is forgotten once the device reports it.
  void TbarEchoed();
  void LinkDropped();
  // TbarReversed follows the half of its range the bar stands in (only while no effect runs).
  void FollowTbarHalf(int position);
  bool TbarReversed() const { return tbarReversed_; }

  // Autotake_On (Tag 1) and Autotake_Off (Tag 0).
  void AutotakeClicked(int tag);
  // The TAKEAUTO echo: Autotake_On checked, else Autotake_Off.
  bool AutotakeOn() const;

  // OWDRadioGroup_SwitchEffects' pick; a blank item writes nothing.
  void SwitchEffectChosen(int item);
  // A leaf of PopupMenu_SwitchEffect: EFFSW := its Tag.
  void SwitchEffectMenuClicked(int tag);
  SwitchEffectView EffswChanged() const;

  // RGB(BCFRED, BCFGREEN, BCFBLUE) as 0x00BBGGRR.
  uint32_t FadeColor() const;
  // The colour dialog closed, whatever its result: blue, green, red.
  void ColorPicked(uint32_t color);

  // BitBtn_DownTransition's enabled state; nothing changes while an effect runs or with no key.
  std::optional<bool> DownTransitionEnabled(uint32_t EFFBTN, uint32_t REFSTAM, int sentUserEffectSlot, uint32_t ICHM,
                                            uint32_t ICHP) const;

  // A fade frame's "(Empty)" label shows when its input key is shown but disabled; the heading
  // hides only when all four cover panels show and no "(Empty)" label does.
  static FadeFrameCache UpdateFadeFrameCache(const std::array<bool, 4>& frameKeyShown,
                                             const std::array<bool, 4>& frameKeyEnabled,
                                             const std::array<bool, 4>& coverShown);

  // ---- The opening and closing duration editors (tenths of a second, shown in seconds)
  static constexpr int kDurationMax = 255;
  // The locale's decimal separator for the texts shown.
  void SetDecimalSeparator(char separator) { separator_ = separator; }
  // The edit's text after a spin change: "2.5s", "2s".
  std::string DurationText(int tenths) const;
  // The edit's text put back after a refused entry: "2.5s", "2.0s".
  std::string RestoredDurationText(int tenths) const;
  // Enter in the edit: every "s" removed, the rest read strictly (either separator, whole
  // tenths); none when refused or beyond 25.5 s.
  static std::optional<int> ReadDuration(std::string_view text);
  // The spin edit changed: the selected slot takes the value and, when allowed, the device.
  void DurationChanged(bool closing, int tenths);

  // ShowManualFraming: show opens the manual framing window through the framing host's
  // right-button press; otherwise an open manual window closes unless the selected key is a PiP.
  enum class ManualFraming { kLeave, kOpen, kClose };
  ManualFraming ShowManualFraming(bool show, bool manualVisible) const;

 private:
  uint32_t Value(const char* property) const;

  IRegisterSink& sink_;
  IEffectFramingHost& effects_;
  const EffectSlotTables& slots_;
  char separator_ = '.';
  bool tbarReversed_ = false;
  std::optional<uint32_t> tbarSent_;  // written, not yet reported back
};
