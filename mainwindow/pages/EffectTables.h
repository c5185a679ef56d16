#pragma once

#include <array>
#include <cstdint>

#include "mainwindow/EffectSlots.h"
#include "mainwindow/VersionInfo.h"

// Effect types: the Tags of PopupMenu_EFFECT's items.
enum EffectType : int { kEffectCut, kEffectFade, kEffectTitle, kEffectPip, kEffectTypes };

inline constexpr std::array<const char*, kEffectTypes> EffectTypeNames = {"Cut", "Fade", "Title", "PiP"};
inline constexpr std::array<const char*, kEffectTypes> EffectTypeItems = {"menuitem_Cut", "menuitem_Fading",
                                                                          "menuitem_title", "menuitem_PIP"};

constexpr bool IsEffectType(int32_t type) { return type >= 0 && type < kEffectTypes; }

// The columns of EffectCapabilities; 0..2, 16 and 17 are not consulted.
enum EffectCapabilityColumn : int {
  kCapDuration = 3,
  kCapWindowWidth,
  kCapWindowHeight,
  kCapWindowHPosition,
  kCapWindowVPosition,
  kCapPictureWidth,
  kCapPictureHeight,
  kCapPictureHPosition,
  kCapPictureVPosition,
  kCapIntensity,
  kCapHolding,
  kCapBorderOption,
  kCapOpacity,
  kEffectCapabilityColumns = 18
};

// Row: effect type; 1 = the column's controls are shown.
inline constexpr std::array<std::array<uint8_t, kEffectCapabilityColumns>, kEffectTypes> EffectCapabilities = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // Cut
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // Fade
    {1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0},  // Title
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0},  // PiP
}};

// The controls each consulted column shows (nullptr past the last). GroupBox_Mask shows with
// any of the window columns 4..7; column 8 also shows the framing host.
inline constexpr std::array<std::array<const char*, 13>, kEffectCapabilityColumns> EffectCapabilityControls = {{
    {},
    {},
    {},
    {"Label_05s_duree", "Label_duree", "Label_25s_duree", "ScrollBar_duree", "Edit_duree"},
    {"OWDTechnicalLine_Size", "SpeedButton_size", "OWDTechnicalLine_1pour1_Horizontal",
     "SpeedButton_1pour1_Horizontal", "OWDTechnicalLine_1pour1_Vertical", "SpeedButton_1pour1_Vertical", "Bevel_Size",
     "ScrollBar_Horizontale_size", "Label_Horizontale_size", "Edit_Horizontale_size"},
    {"ScrollBar_Vertical_Size", "Label_Vertical_Size", "Edit_Vertical_Size"},
    {"Bevel_Position", "ScrollBar_Horizontal_position", "Label_Horizontal_position", "Edit_Horizontal_position"},
    {"ScrollBar_Vertical_position", "Label_Vertical_position", "Edit_Vertical_position"},
    {"GroupBox_PIP", "Label_mask_Horizontal_size", "ScrollBar_mask_Horizontal_size", "Edit_mask_Horizontal_size"},
    {"Label_mask_Vertical_size", "ScrollBar_mask_Vertical_size", "Edit_mask_Vertical_size"},
    {"Label_mask_Horizontal_position", "ScrollBar_mask_Horizontal_position", "Edit_mask_Horizontal_position"},
    {"Label_mask_Vertical_position", "ScrollBar_mask_Vertical_position", "Edit_mask_Vertical_position"},
    {"ScrollBar_Intensity", "Label_Intensity", "Edit_Intensity"},
    {"SpeedButton_holding"},
    {"OWD_RadioGroup_Option_effect_courant", "OWDDrawEdge1", "Label_EFFPS", "ScrollBar_EFFPS", "Edit_EFFPS",
     "CheckBox_EdgeSmooth", "Label_EFFPI", "ScrollBar_EFFPI", "Edit_EFFPI", "Label_EFFPJ", "ScrollBar_EFFPJ",
     "Edit_EFFPJ", "Bevel_option_effect_courant"},
    {},
    {},
    {},
}};

// Opening and closing animations: sixteen choice buttons each. A button's Tag is the value it
// stands for: the opening buttons' number, the closing buttons' number with each pair 2-3 ..
// 14-15 swapped.
inline constexpr int kAnimationChoices = 16;
inline constexpr int kAnimationDurationColumn = 16;
constexpr int CloseChoiceTag(int button) { return button < 2 ? button : button ^ 1; }
// The same swap finds the closing button of a value.
constexpr int CloseChoiceButton(int value) { return CloseChoiceTag(value); }
// Only the choices of values 0 and 1 are shown; the others are turned on by the refresh only.
constexpr bool AnimationChoiceShown(int value) { return value == 0 || value == 1; }

// Captions by value. The buttons show "&&" as a single "&".
inline constexpr std::array<const char*, kAnimationChoices> OpeningCaptions = {
    "             Cut In",   "             Fade In", "Slide from Left",       "Slide from Right",
    "Slide from Bottom",     "Slide from Top",       "Wipe H. from Left",     "Wipe H. from Right",
    "Wipe H. to Center",     "Wipe H. from Center",  "Wipe V. from Bottom",   "Wipe V. from Top",
    "Wipe V. to Center",     "Wipe V. from Center",  "Wipe H && V to Center", "Wipe H && V from Center",
};
inline constexpr std::array<const char*, kAnimationChoices> ClosingCaptions = {
    "             Cut Out",  "             Fade Out", "Slide to Right",        "Slide to Left",
    "Slide to Top",          "Slide to Bottom",       "Wipe H. to Right",      "Wipe H. to Left",
    "Wipe H. to Center",     "Wipe H. from Center",   "Wipe V. to Top",        "Wipe V. to Bottom",
    "Wipe V. to Center",     "Wipe V. from Center",   "Wipe H && V to Center", "Wipe H && V from Center",
};

// Row: effect type; columns 0..15 enable the choice button of that number, column 16 shows
// the animation duration editors. Both tables hold the same bytes.
using AnimationChoiceTable = std::array<std::array<uint8_t, kAnimationChoices + 1>, kEffectTypes>;
inline constexpr AnimationChoiceTable OpeningChoices = {{
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // Cut
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // Fade
    {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},  // Title
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1},  // PiP
}};
inline constexpr AnimationChoiceTable ClosingChoices = OpeningChoices;

// The animation put in place of a disabled choice, by effect type.
inline constexpr std::array<int32_t, kEffectTypes> DefaultAnimation = {0, 1, 0, 0};

// The window and picture registers, in register order.
enum EffectWindowRegister : int { kEFFPA, kEFFPB, kEFFPC, kEFFPD, kEFFPE, kEFFPF, kEFFPG, kEFFPH, kEffectWindowRegisters };

inline constexpr std::array<uint16_t, kEffectWindowRegisters> EffectWindowRows = {
    detail::RowOf("EFFPA"), detail::RowOf("EFFPB"), detail::RowOf("EFFPC"), detail::RowOf("EFFPD"),
    detail::RowOf("EFFPE"), detail::RowOf("EFFPF"), detail::RowOf("EFFPG"), detail::RowOf("EFFPH"),
};
inline constexpr std::array<EffectSlotTables::Table EffectSlotTables::*, kEffectWindowRegisters> EffectWindowTables = {
    &EffectSlotTables::EFFPA, &EffectSlotTables::EFFPB, &EffectSlotTables::EFFPC, &EffectSlotTables::EFFPD,
    &EffectSlotTables::EFFPE, &EffectSlotTables::EFFPF, &EffectSlotTables::EFFPG, &EffectSlotTables::EFFPH,
};

// The bar and edit pairs of the effect panel.
enum EffectTrio : int {
  kTrioHorizontalPosition,  // EFFPA
  kTrioVerticalPosition,    // EFFPB
  kTrioHorizontalSize,      // EFFPC
  kTrioVerticalSize,        // EFFPD
  kTrioMaskHorizontalPosition,  // EFFPE
  kTrioMaskVerticalPosition,    // EFFPF
  kTrioMaskHorizontalSize,      // EFFPG
  kTrioMaskVerticalSize,        // EFFPH
  kTrioIntensity,           // EFFPE again
  kTrioEFFPI,
  kTrioEFFPJ,
  kTrioEFFPS,               // the shadow colour: no register
  kEffectTrios
};

struct EffectTrioDescription {
  const char* bar;
  const char* edit;
  uint16_t row;                                // 0: no register
  EffectSlotTables::Table EffectSlotTables::*table;  // null: no slot table
  int32_t min;
  int32_t max;
  int32_t largeStep;
  bool edited;  // false: the pair only shows state
};

inline constexpr std::array<EffectTrioDescription, kEffectTrios> EffectTrios = {{
    {"ScrollBar_Horizontal_position", "Edit_Horizontal_position", detail::RowOf("EFFPA"), &EffectSlotTables::EFFPA, 0,
     255, 10, true},
    {"ScrollBar_Vertical_position", "Edit_Vertical_position", detail::RowOf("EFFPB"), &EffectSlotTables::EFFPB, 0, 255,
     10, true},
    {"ScrollBar_Horizontale_size", "Edit_Horizontale_size", detail::RowOf("EFFPC"), &EffectSlotTables::EFFPC, 30, 255,
     10, true},
    {"ScrollBar_Vertical_Size", "Edit_Vertical_Size", detail::RowOf("EFFPD"), &EffectSlotTables::EFFPD, 30, 255, 10,
     true},
    {"ScrollBar_mask_Horizontal_position", "Edit_mask_Horizontal_position", detail::RowOf("EFFPE"),
     &EffectSlotTables::EFFPE, 0, 255, 1, true},
    {"ScrollBar_mask_Vertical_position", "Edit_mask_Vertical_position", detail::RowOf("EFFPF"), &EffectSlotTables::EFFPF,
     0, 255, 1, true},
    {"ScrollBar_mask_Horizontal_size", "Edit_mask_Horizontal_size", detail::RowOf("EFFPG"), &EffectSlotTables::EFFPG, 0,
     255, 1, true},
    {"ScrollBar_mask_Vertical_size", "Edit_mask_Vertical_size", detail::RowOf("EFFPH"), &EffectSlotTables::EFFPH, 0,
     255, 1, true},
    {"ScrollBar_Intensity", "Edit_Intensity", detail::RowOf("EFFPE"), &EffectSlotTables::EFFPE, 0, 255, 10, true},
    {"ScrollBar_EFFPI", "Edit_EFFPI", detail::RowOf("EFFPI"), &EffectSlotTables::EFFPI, 0, 255, 10, false},
    {"ScrollBar_EFFPJ", "Edit_EFFPJ", detail::RowOf("EFFPJ"), &EffectSlotTables::EFFPJ, 0, 255, 10, false},
    {"ScrollBar_EFFPS", "Edit_EFFPS", 0, nullptr, 0, 255, 10, false},
}};

// The duration bar, in tenths of a second; 255 in a slot means holding.
inline constexpr int32_t kDurationMin = 5;
inline constexpr int32_t kDurationMax = 250;
inline constexpr int32_t kDurationLargeStep = 10;
inline constexpr int32_t kDurationHolding = 255;
// What the duration edit accepts: the register's range.
inline constexpr int32_t kDurationTypedMin = 5;
inline constexpr int32_t kDurationTypedMax = 255;

// PopupMenu_time: a disabled caption item, a separator, then these radio items.
inline constexpr int kDurationChoices = 6;
inline constexpr std::array<const char*, kDurationChoices> DurationChoiceItems = {"N_05s", "N_1s", "N_2s",
                                                                                  "N_3s",  "N_4s", "N_5s"};
inline constexpr std::array<const char*, kDurationChoices> DurationChoiceCaptions = {"0.5s", "1s", "2s",
                                                                                     "3s",   "4s", "5s"};
inline constexpr std::array<int32_t, kDurationChoices> DurationChoiceValues = {5, 10, 20, 30, 40, 50};

// The border option group and the title fade group.
inline constexpr std::array<const char*, 4> BorderOptionItems = {"Without", "Shadow", "Smooth", "Edge"};
inline constexpr std::array<const char*, 2> TitleFadeItems = {"Without", "Title Fade"};

// Texts of the effect column and panel.
namespace effect_text {
inline constexpr const char* kEffectSelection = "Effect selection";  // StaticText_nro_effect
inline constexpr const char* kOpeningDuration = "Opening Duration";  // StaticText_Animation_Effect_Open
inline constexpr const char* kClosingDuration = "Closing Duration";  // StaticText_Animation_Effect_Close
inline constexpr const char* kOpeningGroup = "Opening Effect";
inline constexpr const char* kClosingGroup = "Closing Effect";
inline constexpr const char* kMaskGroup = "Mask";
inline constexpr const char* kPipGroup = "PiP";
inline constexpr const char* kBorderGroup = "Border";
inline constexpr const char* kDeviceKeyHint = "This setting is retrieved from the machine";
inline constexpr const char* kUserKeyHint = "Push TAKE to Validate";
inline constexpr const char* kUserKeyDownHint = "Push the TAKE button to run this effect";
inline constexpr const char* kUserKeyUpHint = "Push the button to Validate this effect";
inline constexpr const char* kKeyNumber = "Key n\xB0";  // PopupMenu_time's caption item
inline constexpr const char* kStatusCaption = "Currently";  // SpeedButton_Effet_Status before a report
inline constexpr const char* kTake = "TAKE";
inline constexpr const char* kTakeHint = "Transition";
inline constexpr const char* kHolding = "Holding";
inline constexpr const char* kPreset = "Preset";  // BitBtn_reset_effet
inline constexpr const char* kNoOption = "...";
inline constexpr const char* kOpacity = "Opacity";
inline constexpr const char* kShadowSize = "Shadow size";
inline constexpr const char* kShadowIntensity = "Shadow intensity";
inline constexpr const char* kShadowColor = "Shadow color";
inline constexpr const char* kSmoothSize = "Smooth size";
inline constexpr const char* kEdgeSize = "Edge size";
inline constexpr const char* kEdgeColor = "Edge color";
}  // namespace effect_text
