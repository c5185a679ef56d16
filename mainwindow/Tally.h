#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "mainwindow/EffectSlots.h"

class TKTR_417_d;

// Colours as 0x00BBGGRR.
inline constexpr uint32_t kMainTallyColor = 0x0000FF;     // red
inline constexpr uint32_t kPreviewTallyColor = 0x008000;  // green
inline constexpr uint32_t kBlinkColor = 0xFF0000;         // blue
// Not an RGB value: the platform's window-text colour (the library's clWindowText), which the
// window reads from its palette when it draws.
inline constexpr uint32_t kWindowTextColor = 0xFF000008;

// Glyphs of the input buttons' image list.
inline constexpr int kNoGlyph = -1;  // frame buttons 9..12 and the Black button have none
inline constexpr int kGlyphNormal = 6;
inline constexpr int kGlyphMarked = 7;
inline constexpr int kGlyphUnavailable = 8;  // effect keys only: the device cannot run this effect type

// What the window shows on one button.
struct ButtonFace {
  bool down = false;
  bool bold = false;
  bool italic = false;
  uint32_t color = kWindowTextColor;
  int glyph = kNoGlyph;

  bool operator==(const ButtonFace&) const = default;
};

// The device registers the input selection reads, as last echoed by the device.
struct TallyRegisters {
  uint32_t ICHM = 0;   // input on main
  uint32_t ICHP = 0;   // input on preview
  uint32_t ICHNP = 0;  // input coming to preview
  bool EFFON = false;
  bool IFRZM = false;
  bool IFRZP = false;
  bool OBLACKM = false;
  uint32_t EFFECT = 0;
  bool TAKE = false;
  bool TAKEAUTO = false;
  int modelIndex = 0;  // CurrentModelIndex

  static TallyRegisters Read(const TKTR_417_d& device, int modelIndex);
};

// One register write: the window sends it with KTR_417_d1().SendVar(row, value).
struct RegisterWrite {
  uint16_t row;
  uint32_t value;

  bool operator==(const RegisterWrite&) const = default;
};

// Input selection and tally of the main window: the faces of the twelve input buttons, the
// Black button and the two freeze buttons, recomputed from the device's echoes and blinking on
// the window's 500 ms tick. Clicks only produce register writes; the faces follow the echo.
class InputTally {
 public:
  static constexpr int kInputButtons = 12;
  static constexpr int kVideoInputs = 8;  // buttons 1..8 carry a glyph

  // What the main input's redraw tells other controls.
  struct MainRedraw {
    std::optional<uint32_t> statusICHM;  // the status control's ICHM (0..8 only)
    std::optional<uint32_t> statusICHP;  // the status control's ICHP (0..8 only)
    // SpeedButton_pippop_main's hint := the caption of this input button.
    std::optional<int> switchHintFromInput;
  };

  struct Click {
    std::vector<RegisterWrite> writes;
    bool restartPipPopTimer = false;
    MainRedraw redraw;
  };

  InputTally();

  // Button 0 is the Black button (SpeedButton_input0), 1..12 the input buttons; any other
  // number reads a blank face.
  const ButtonFace& Button(int n) const;
  const ButtonFace& FreezeMain() const { return freezeMain_; }
  const ButtonFace& FreezePreview() const { return freezePreview_; }

  // Change events of the registers.
  MainRedraw MainInputChanged(const TallyRegisters& r);     // ICHM
  MainRedraw PreviewInputChanged(const TallyRegisters& r);  // ICHP
  void NextPreviewChanged(const TallyRegisters& r);         // ICHNP
  void FreezeMainChanged(bool IFRZM);
  void FreezePreviewChanged(bool IFRZP);
  void BlackChanged(bool OBLACKM);

  // Clicks. switchMainDown / switchPreviewDown: SpeedButton_pippop_main / _preview are down.
  Click InputClicked(int n, const TallyRegisters& r, bool switchMainDown, bool switchPreviewDown);
  static std::vector<RegisterWrite> FreezeMainClicked(const TallyRegisters& r);
  static std::vector<RegisterWrite> FreezePreviewClicked(const TallyRegisters& r);
  static std::vector<RegisterWrite> BlackClicked(const TallyRegisters& r);

  // The window's 500 ms tick; onceASecond on the ticks that run the once-a-second work.
  void Tick(const TallyRegisters& r, bool onceASecond);
  // The once-a-second blink of the Switch keys (SpeedButton_pippop_main / _preview), given
  // whether each is down: while EFFECT is the PiP or title effect and TAKE is set, a key that
  // is down alternates bold green and normal; otherwise both are normal.
  void BlinkSwitchKeys(const TallyRegisters& r, bool mainDown, bool previewDown);
  const ButtonFace& SwitchMain() const { return switchKeys_[0]; }
  const ButtonFace& SwitchPreview() const { return switchKeys_[1]; }

 private:
  ButtonFace* Input(uint32_t n);
  void ResetStyles();
  void ResetColors();
  void BlinkNextPreview(const TallyRegisters& r);
  void ShowPreviewTally(const TallyRegisters& r);
  void BlinkSharedTally(const TallyRegisters& r);
  void BlinkPreviewGlyph(const TallyRegisters& r);
  void BlinkBlack();
  static void BlinkFreeze(ButtonFace& face);

  std::array<ButtonFace, kInputButtons + 1> buttons_;  // 0 is Black
  ButtonFace freezeMain_;
  ButtonFace freezePreview_;
  std::array<ButtonFace, 2> switchKeys_{};  // main, preview
  uint32_t lastBlinkedNextPreview_ = 0;
  int previewGlyph_ = kGlyphMarked;
};

// The glyphs of the twelve effect keys: the key of the running effect blinks, keys whose
// effect type the device cannot run are marked. Each call returns the keys (1..12) whose glyph
// changed, for the window to redraw.
class EffectKeyGlyphs {
 public:
  static constexpr int kKeys = 12;
  static constexpr int kEffectTypes = 4;  // Cut, Fade, Title, PiP

  struct State {
    uint32_t EFFBTN = 0;  // device key of the running effect
    int sentUserEffectSlot = 0;
    const EffectSlotTables::Table* EFFECT = nullptr;  // effect code per slot
    std::array<bool, kEffectTypes> enabled{};         // bits 0..3 of EFFENABLE
    int modelIndex = 0;
  };

  // Every key back to the normal glyph.
  std::vector<int> Reset();
  // The 500 ms tick.
  std::vector<int> Blink(const State& s);

  // Glyph of key 1..12 (0 before the first reset); kNoGlyph for any other number.
  int Glyph(int key) const;

  // EFFENABLE bits 0..3 as the four effect-type flags.
  static std::array<bool, kEffectTypes> EnabledFlags(uint32_t EFFENABLE);

 private:
  std::array<int, kKeys + 1> glyphs_{};  // 0 unused
  int blinkGlyph_ = kGlyphNormal;
};
