#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "mainwindow/MainWindowClock.h"
#include "mainwindow/ModelTables.h"

// The clean-fade option: the panel that covers the clean-fade choice, or the choice itself.
struct OptionPanels {
  bool cleanFadeCoverShown = true;  // Panel_Transition_CacheFCleanFade
  bool cleanFadeShown = false;      // Label_CleanFade, menu item MenuItem_CleanFadeMain

  bool operator==(const OptionPanels&) const = default;
};

// Clean fade needs both the model and bit 1 of OPT.
OptionPanels ShowOptionPanels(int model, uint32_t OPT);

// Lefts of the eight input columns and the width they all get; inputs beyond the model's
// count are placed too, they are hidden anyway.
struct InputColumns {
  std::array<int, kMaxVideoInputs> left{};
  int width = 0;

  bool operator==(const InputColumns&) const = default;
};

// n must lie in 0..8; throws std::out_of_range otherwise.
InputColumns LayoutInputColumns(int n);

// Customization grid height for a number of rows of 17.375 pixels, to the nearest integer
// with halves to the even neighbour.
int GridHeight(int rows);

// Where the Black button (SpeedButton_input0) goes once the frame buttons are laid out.
struct BlackButtonPlace {
  // 0: Top 93; k in 1..4: the Top of frame button k (SpeedButton_input(8+k)).
  int topOfFrameButton = 0;
  // Height of SpeedButton_input1 instead of 20 (when no frame button is left).
  bool heightOfInput1 = false;

  bool operator==(const BlackButtonPlace&) const = default;
};

// Everything the window shows, hides, captions and sizes for one model. Every field is set,
// so applying it alone gives the model's look whatever model was shown before. After
// applying it the window runs UpdateFadeFrameCache.
struct ModelLayout {
  int model = 0;
  std::string windowCaption;     // the main window
  std::string aboutMenuCaption;  // AboutBRENKLOGO

  // Input k+1: SpeedButton_input, CheckBox_input_, CheckBox_PProc_pchan_, ComboBox_signaltype,
  // ComboBox_standard, OWDRadioButton_HiZ, CheckBox_Input, menu items SyncLoss_input and
  // Input<k+1>Rate.
  std::array<bool, kMaxVideoInputs> inputShown{};
  // Input k+1's logo controls: LINDEX1_Combologo, LINDEX2_Combologo, BitBtn_Input_.
  std::array<bool, kMaxVideoInputs> inputLogoShown{};
  // Applies to SpeedButton_input, both LINDEX combos and BitBtn_Input_ of inputs 1..8.
  InputColumns columns;
  bool seamlessComputer1Shown = true;  // menu item SeamlessComputer1
  bool seamlessComputer8Shown = true;  // menu item SeamlessComputer8

  // Logo menu items LplogoTmenuLogon1..8 and LplogoTmenuLogon1Animer.
  std::array<bool, 8> logoMenuShown{};
  bool animatedLogoMenuShown = true;
  bool logoFrameTabShown = true;         // TabSheet_LogoFrame
  bool customizationLogoShown = true;    // Panel_logo, StringGrid_Logo
  bool customizationFrameShown = true;   // Panel_Frame, StringGrid_Frame

  // Frame k+1: SpeedButton_input(9+k) and menu item SyncLoss_Frame(9+k).
  std::array<bool, 4> frameButtonShown{};
  // Panel_Transition_CacheFrame(k+1): covers the fade-frame choice of a missing frame.
  std::array<bool, 4> frameCacheShown{};
  // Label10, ScrollBar_frame2_fade_duration, Edit_Frame2_Fade_duration, Label11.
  bool frameFadeTimingShown = true;
  BlackButtonPlace blackButton;

  // Customization grid heights.
  int inputGridHeight = 0;   // StringGrid_Input
  int frameGridHeight = 0;   // StringGrid_Frame
  int audioGridHeight = 0;   // StringGrid_Audio
  int outputGridHeight = 0;  // StringGrid_Output

  // Status control.
  bool enableLogo = true;           // Enable_LOGO
  bool enableFrame = true;          // Enable_FRAME
  bool enableOutputPreview = true;  // Enable_OUTPUTPreview

  // Effect keys SpeedButton_Effet1..12 and their edit buttons BitBtn_effect1..12.
  std::array<bool, 12> effectKeyShown{};
  std::array<bool, 12> effectEditShown{};
  // Effect-type menu items menuitem_Cut, menuitem_Fading, menuitem_title, menuitem_PIP.
  std::array<bool, 4> effectTypeMenuShown{};
  bool effectNameSelectorShown = true;  // SmallCombo_Nom_Effect
  bool tbarEnabled = true;  // ScrollBar_Tbar, Label_Tbar; gradient fill and standard thumb when enabled

  // The preview bus: tabs TabSheet_IMAGE_PREVIEW and TabSheet_Logo_PREVIEW, BitBtn_Take,
  // BitBtn_DownTransition, BitBtn_Freeze_preview, SpeedButton_pippop_preview,
  // OWDRadioGroup_osyn_Preview, OWDRadioGroup_test_pattern_Preview, menu item AutoTake, and the
  // input-family window's Label_Preview and SmallCombo_USERFAMP.
  bool previewShown = true;
  std::string mainTabCaption;     // TabSheet_IMAGE_MAIN, TabSheet_Logo_MAIN
  std::string screenTypeCaption;  // OWDRadioGroup_typeofscreen ("&&" is a literal "&")
  std::string freezeMainCaption;  // BitBtn_Freeze_main
  int freezeMainTop = 0;
  int freezeMainWidth = 0;
  std::string switchMainCaption;  // SpeedButton_pippop_main
  int switchMainTop = 0;
  int switchMainWidth = 0;

  // Audio channel k+1: Radiobutton_audio_ACHANM_, Label_Audio_, ScrollBar_ALEV_PCHAN,
  // Edit_ALEV_PCHAN, ScrollBar_ABAL_PCHAN, Edit_ABAL_PCHAN.
  std::array<bool, 8> audioChannelShown{};
  // Radiobutton_audio_ACHANP_(k+1).
  std::array<bool, 8> audioPreviewChannelShown{};
  bool auxAudioMainShown = true;     // SpeedButton_AAUXMM
  bool auxAudioPreviewShown = true;  // SpeedButton_AAUXMP
  // Label6, ScrollBar_AMASTP, Edit_AMASTP, SpeedButton_AMUTEP, SpeedButton_AMONOP, GroupBox11,
  // OWDRadioButton_AMODEP.
  bool previewAudioShown = true;

  bool computerDviShown = true;  // menu items Computer_DVI, EDIDDVI

  OptionPanels optionPanels;

  bool operator==(const ModelLayout&) const = default;
};

// The model adaptation for model index m (0..13; throws std::out_of_range otherwise) with the
// device's current OPT.
ModelLayout AdaptUiToDeviceModel(int m, uint32_t OPT);

// What the window shows of the device's identity, driven by the DEV register.
class DeviceIdentity {
 public:
  static constexpr const char* kConnected = "Device connected";
  static constexpr const char* kNotConnected = MainWindowClock::kNotConnected;
  static constexpr const char* kConnecting = "Connecting to ";

  // What one DEV report changes; empty fields leave their control alone.
  struct Change {
    std::optional<uint32_t> statusDEV;           // the status control's DEV
    std::optional<std::string> connectionText;   // label connection and status panel 0
    std::optional<std::string> pleaseText;       // Panel_initial_please
    std::optional<bool> pleaseShown;
    std::optional<bool> connectedIcon;           // Image_connected; Image_not_connected the opposite
    std::optional<int> aboutPicture;             // the about window's picture index
    std::optional<bool> notConnected;            // the window's not-connected flag
    bool clearUserKeyShown = false;              // UserKeyShown := False
    std::optional<ModelLayout> layout;           // apply, then UpdateFadeFrameCache
  };

  // modelIndex receives the served model's index (CurrentModelIndex in the program).
  explicit DeviceIdentity(int& modelIndex = CurrentModelIndex) : modelIndex_(modelIndex) {}

  // Whether DEV is the code of a model this window serves.
  static bool Serves(uint32_t DEV);

  // The DEV change event, with the device's current OPT for the adaptation.
  Change DEVChanged(uint32_t DEV, uint32_t OPT);

  uint32_t LastSeenDEV() const { return lastSeenDEV_; }

 private:
  int& modelIndex_;
  uint32_t lastSeenDEV_ = 0;
};
