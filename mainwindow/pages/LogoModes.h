#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class IRegisterSink;
struct UserNames;

enum LogoSide : int { kLogoMain, kLogoPreview, kLogoSides };

// LMODE: the action the logo memories are set for.
enum LogoMode : uint32_t {
  kModeNormal = 0,
  kModeRecordLogo = 1,
  kModeRecordAnimatedLogo = 2,
  kModeRecordFrame = 3,
  kModeEraseLogos = 4,
  kModeEraseFrames = 5,
};

// TabControl_Mode_Main and TabControl_Mode_Preview.
inline constexpr std::array<const char*, 6> MainModeTabs = {
    "Normal(Use)", "Record logo", "Record animated logo", "Record frame", "Erase", "Transfer",
};
inline constexpr std::array<const char*, 1> PreviewModeTabs = {"Normal(Use)"};
inline constexpr int kEraseTab = 4;
inline constexpr int kTransferTab = 5;

// ---- Menus of the logo and frame memories

// An item of PopupMenu_Logos or PopupMenu_Frames: its name, its caption before the user
// names replace it ("-" a separator) and its tag (the memory).
struct LogoMenuItem {
  const char* name;
  const char* caption;
  int tag;
};

inline constexpr std::array<LogoMenuItem, 15> LogoMenuItems = {{
    {"MenuItem_NoLogo", "None", 0},
    {"Separator_Logos", "-", 0},
    {"LplogoTmenuLogon1", "Logo n\xB0" "1 ", 1},
    {"LplogoTmenuLogon2", "Logo n\xB0" "2", 2},
    {"LplogoTmenuLogon3", "Logo n\xB0" "3", 3},
    {"LplogoTmenuLogon4", "Logo n\xB0" "4", 4},
    {"LplogoTmenuLogon5", "Logo n\xB0" "5", 5},
    {"LplogoTmenuLogon6", "Logo n\xB0" "6", 6},
    {"LplogoTmenuLogon7", "Logo n\xB0" "7", 7},
    {"LplogoTmenuLogon8", "Logo n\xB0" "8", 8},
    {"N_SeparateAnimatedLogo", "-", 0},
    {"LplogoTmenuLogon1Animer", "Animated Logo", 9},
    {"N_NormalGlobal", "-", 0},
    {"Normal_LGLOGO", "Normal", 0},
    {"Global_LGLOGO", "Global", 0},
}};

inline constexpr std::array<LogoMenuItem, 6> FrameMenuItems = {{
    {"MenuItem_NoFrame", "None", 0},
    {"Separator_Frames", "-", 0},
    {"MenuItem_Frame1", "Frame n\xB0" "1", 1},
    {"MenuItem_Frame2", "Frame n\xB0" "2", 2},
    {"MenuItem_Frame3", "Frame n\xB0" "3", 3},
    {"MenuItem_Frame4", "Frame n\xB0" "4", 4},
}};

// The position of a named item; -1 when the menu has none.
template <size_t N>
constexpr int MenuIndexOf(const std::array<LogoMenuItem, N>& menu, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (std::string_view(menu[i].name) == name) return int(i);
  return -1;
}

// Menu position of each memory: logo 0 ("None"), logos 1..8, the animated logo (9); frame 0
// ("None"), frames 1..4.
inline constexpr std::array<int, 10> LogoMenuMap = {
    MenuIndexOf(LogoMenuItems, "MenuItem_NoLogo"),   MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon1"),
    MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon2"), MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon3"),
    MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon4"), MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon5"),
    MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon6"), MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon7"),
    MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon8"), MenuIndexOf(LogoMenuItems, "LplogoTmenuLogon1Animer"),
};
inline constexpr std::array<int, 5> FrameMenuMap = {
    MenuIndexOf(FrameMenuItems, "MenuItem_NoFrame"), MenuIndexOf(FrameMenuItems, "MenuItem_Frame1"),
    MenuIndexOf(FrameMenuItems, "MenuItem_Frame2"),  MenuIndexOf(FrameMenuItems, "MenuItem_Frame3"),
    MenuIndexOf(FrameMenuItems, "MenuItem_Frame4"),
};
inline constexpr int kAnimatedLogoItem = LogoMenuMap[9];
inline constexpr int kNormalGlobalSeparator = MenuIndexOf(LogoMenuItems, "N_NormalGlobal");
inline constexpr int kNormalItem = MenuIndexOf(LogoMenuItems, "Normal_LGLOGO");
inline constexpr int kGlobalItem = MenuIndexOf(LogoMenuItems, "Global_LGLOGO");

// ---- Mode-dependent controls

enum LogoGroup : int {
  kGroupLogo1Position,  // with the transparency of logo 1
  kGroupLogo2Position,
  kGroupLogoFade,
  kGroupFrameFade,  // shown in no mode; its controls still follow the echo
  kGroupCaptureWindow,
  kGroupLumaKey,
  kGroupBackgroundColour,
  kGroupRecordingTime,  // main only
  kGroupPicture,        // bindings of the image page's position and size trios
  kGroupStoreButton,
  kLogoGroups
};

// The controls of each group, main side then preview side (nullptr past the last).
using LogoGroupNames = std::array<const char*, 14>;
inline constexpr std::array<std::array<LogoGroupNames, kLogoGroups>, kLogoSides> LogoGroupControls = {{
    {{
        {"Label_lhpos_1M", "ScrollBar_hpos_logo_1M", "Edit_lhpos_1M", "Label_lvpos_1M", "ScrollBar_vpos_logo_1M",
         "Edit_lvpos_1M", "OWDScrollBar_Transparence_ltrans1M", "Label_Transparence_ltrans1M",
         "Edit_Transparence_ltrans1M"},
        {"Label_lhpos_2M", "ScrollBar_hpos_logo_2M", "Edit_lhpos_2M", "Label_lvpos_2M", "ScrollBar_vpos_logo_2M",
         "Edit_lvpos_2M", "OWDScrollBar_Transparence_ltrans2M", "Label_Transparence_ltrans2M",
         "Edit_Transparence_ltrans2M"},
        {"Label_Logo_Fade_duration_M", "ScrollBar_Logo_Fade_duration_M", "Edit_Logo_Fade_duration_M",
         "Label_s_logo_M"},
        {"Label_Frame_Fade_duration_M", "ScrollBar_Frame_Fade_duration_M", "Edit_Frame_Fade_duration_M",
         "Label_s_frame_M"},
        {"new_Label_lhpos_1M", "new_ScrollBar_hpos_logo_1M", "new_Edit_lhpos_1M", "new_Label_lvpos_1M",
         "new_ScrollBar_vpos_logo_1M", "new_Edit_lvpos_1M", "new_Label_lhsiz_1M", "new_ScrollBar_hsiz_logo_1M",
         "new_Edit_lhsiz_1M", "new_Label_lvisz_1M", "new_ScrollBar_vsiz_logo_1M", "new_Edit_lvsiz_1M"},
        {"new_Label_lumakey_M", "new_ScrollBar_luma_key_M", "new_Edit_luma_key_M", "OWDRadioGroup_LumaKeyTypeM"},
        {"Label_black_logo_M", "ScrollBar_black_logo_M", "Edit_black_logo_M"},
        {"ScrollBar_LTIMECAP", "Edit_LTIMECAP", "Label_LTIMECAP"},
        {"new_Label_logo_hpos_M", "new_ScrollBar_hpos_video_M", "new_Edit_hpos_M", "new_Label_logo_hsiz_M",
         "new_ScrollBar_hsiz_video_M", "new_Edit_hsize_M", "new_Label_logo_vpos_M", "new_ScrollBar_vpos_video_M",
         "new_Edit_vpos_M", "new_Label_logo_vsiz_M", "new_ScrollBar_vsiz_video_M", "new_Edit_vsize_M", "Bevel18_M",
         "Bevel19_M"},
        {"new_SpeedButton_store_M"},
    }},
    {{
        {"Label_lhpos_1P", "ScrollBar_hpos_logo_1P", "Edit_lhpos_1P", "Label_lvpos_1P", "ScrollBar_vpos_logo_1P",
         "Edit_lvpos_1P", "Bevel_hpos_logo_1P", "OWDScrollBar_Transparence_ltrans1P", "Label_Transparence_ltrans1P",
         "Edit_Transparence_ltrans1P"},
        {"Label_lhpos_2P", "ScrollBar_hpos_logo_2P", "Edit_lhpos_2P", "Label_lvpos_2P", "ScrollBar_vpos_logo_2P",
         "Edit_lvpos_2P", "Bevel_hpos_logo_2P", "OWDScrollBar_Transparence_ltrans2P", "Label_Transparence_ltrans2P",
         "Edit_Transparence_ltrans2P"},
        {"Label_Logo_Fade_duration_P", "ScrollBar_Logo_Fade_duration_P", "Edit_Logo_Fade_duration_P",
         "Label_s_logo_P"},
        {"Label_Frame_Fade_duration_P", "ScrollBar_Frame_Fade_duration_P", "Edit_Frame_Fade_duration_P",
         "Label_s_frame_P"},
        {"new_Label_lhpos_1P", "new_ScrollBar_hpos_logo_1P", "new_Edit_lhpos_1P", "new_Label_lvpos_1P",
         "new_ScrollBar_vpos_logo_1P", "new_Edit_lvpos_1P", "new_Label_lhsiz_1P", "new_ScrollBar_hsiz_logo_1P",
         "new_Edit_lhsiz_1P", "new_Label_lvisz_1P", "new_ScrollBar_vsiz_logo_1P", "new_Edit_lvsiz_1P"},
        {"new_Label_lumakey_P", "new_ScrollBar_luma_key_P", "new_Edit_luma_key_P", "OWDRadioGroup_LumaKeyTypeP"},
        {"Label_black_logo_P", "ScrollBar_black_logo_P", "Edit_black_logo_P"},
        {},
        {"new_Label_logo_hpos_P", "new_ScrollBar_hpos_video_P", "new_Edit_hpos_P", "new_Label_logo_hsiz_P",
         "new_ScrollBar_hsiz_video_P", "new_Edit_hsize_P", "new_Label_logo_vpos_P", "new_ScrollBar_vpos_video_P",
         "new_Edit_vpos_P", "new_Label_logo_vsiz_P", "new_ScrollBar_vsiz_video_P", "new_Edit_vsize_P"},
        {"new_SpeedButton_store_P"},
    }},
}};

// Shown in normal use only, hidden in every other mode.
inline constexpr std::array<const char*, 5> LogoStateControls = {
    "Bevel11",
    "Label_Etat_ScrollDuHaut_LMODE_Main",
    "Label_Etat_ScrollDuBas_LMODE_Main",
    "Label_Etat_ScrollDuHaut_LMODE_Preview",
    "Label_Etat_ScrollDuBas_LMODE_Preview",
};
// Disabled while a logo is being recorded.
inline constexpr std::array<const char*, 4> LogoPositionEdits = {"Edit_lhpos_1M", "Edit_lvpos_1M", "Edit_lhpos_1P",
                                                                 "Edit_lvpos_1P"};

// The erase buttons on TabControl_Mode_Main, hand-point cursor; tag = LMODE x 256 + memory.
// A button without a caption here takes the memory's name.
struct EraseButtonPlace {
  const char* name;
  int left, top, width, height;
  int tag;
  const char* caption;
};
inline constexpr int EraseTag(uint32_t LMODE, int memory) { return int(LMODE) * 256 + memory; }
inline constexpr std::array<EraseButtonPlace, 15> EraseButtons = {{
    {"Button_EraseAllLogos", 30, 275, 200, 50, EraseTag(kModeEraseLogos, 0), "Erase all logos"},
    {"Button_EraseAllFrames", 505, 275, 200, 50, EraseTag(kModeEraseFrames, 0), "Erase all frames"},
    {"Button_EraseLogo1", 30, 60, 200, 25, EraseTag(kModeEraseLogos, 1), nullptr},
    {"Button_EraseLogo2", 30, 84, 200, 25, EraseTag(kModeEraseLogos, 2), nullptr},
    {"Button_EraseLogo3", 30, 108, 200, 25, EraseTag(kModeEraseLogos, 3), nullptr},
    {"Button_EraseLogo4", 30, 132, 200, 25, EraseTag(kModeEraseLogos, 4), nullptr},
    {"Button_EraseLogo5", 30, 156, 200, 25, EraseTag(kModeEraseLogos, 5), nullptr},
    {"Button_EraseLogo6", 30, 180, 200, 25, EraseTag(kModeEraseLogos, 6), nullptr},
    {"Button_EraseLogo7", 30, 204, 200, 25, EraseTag(kModeEraseLogos, 7), nullptr},
    {"Button_EraseLogo8", 30, 228, 200, 25, EraseTag(kModeEraseLogos, 8), nullptr},
    {"Button_EraseAnimatedLogo", 270, 60, 200, 25, EraseTag(kModeEraseLogos, 9), nullptr},
    {"Button_EraseFrame1", 505, 60, 200, 25, EraseTag(kModeEraseFrames, 1), nullptr},
    {"Button_EraseFrame2", 505, 84, 200, 25, EraseTag(kModeEraseFrames, 2), nullptr},
    {"Button_EraseFrame3", 505, 108, 200, 25, EraseTag(kModeEraseFrames, 3), nullptr},
    {"Button_EraseFrame4", 505, 132, 200, 25, EraseTag(kModeEraseFrames, 4), nullptr},
}};
// The bottom line under the erase buttons.
inline constexpr EraseButtonPlace EraseBevel = {"Bevel_EraseButtons", 30, 265, 675, 17, 0, nullptr};

// What an LMODE change shows on both panels, beyond the mode tabs.
struct LogoModeLayout {
  std::array<std::array<bool, kLogoGroups>, kLogoSides> groupShown{};
  bool eraseButtonsShown = false;       // EraseButtons and EraseBevel
  bool stateLabelsShown = false;        // LogoStateControls
  bool positionEditsEnabled = true;     // LogoPositionEdits
  std::optional<std::string> storeCaptionMain;     // new_SpeedButton_store_M
  std::optional<std::string> storeCaptionPreview;  // new_SpeedButton_store_P
  std::optional<int> panelStoreTop;      // Panel_Store
  std::optional<int> storeListMainTop;   // ComboBox_lstore_main
  bool closeStoreLists = true;           // both store lists, whatever the mode
  bool mainFramingShown = false;         // the main host's framing control
  bool closePreviewHost = false;         // the preview double-logo host

  bool operator==(const LogoModeLayout&) const = default;
};

// The tab of TabControl_Mode_Main that shows an LMODE: "Erase" for both erase modes; -1 for
// none. The preview strip has its one tab current in normal use only.
int MainModeTab(uint32_t LMODE);
int PreviewModeTab(uint32_t LMODE);

// The groups and settings of an LMODE; a value above 5 leaves everything hidden.
LogoModeLayout LayoutFor(uint32_t LMODE);

// The normal-use enabling of a logo position group: enabled while the panel's input has that
// logo in normal use, while the logo is global, or while a logo is recorded; disabled in
// normal use otherwise; unchanged in the other modes.
std::optional<bool> LogoGroupEnabled(uint32_t LMODE, bool inputHasLogo, bool globalLogo);

// What a click on a mode tab asks of the window.
struct ModeTabClick {
  bool openLoader = false;  // TLogoFrameLoad, modal, with LoaderClosed as its close handler
  // The strips go back to the tab of the mirrored LMODE: the write was dropped.
  std::optional<int> mainTab;
  std::optional<int> previewTab;

  bool operator==(const ModeTabClick&) const = default;
};

// The mode strips and the tab the loader returns to.
class LogoModes {
 public:
  enum class Strip { Main, Preview };

  // TabControl_ModeChange: LMODE := the tab (the preview strip's one tab: 0); "Transfer"
  // opens the loader and writes nothing.
  ModeTabClick TabControl_ModeChange(IRegisterSink& sink, Strip strip, int tab) const;
  // CurrentLogoModeTab, the loader's close handler: a main strip still on "Transfer" goes
  // back to the remembered tab.
  std::optional<int> CurrentLogoModeTab(int mainStripTab) const;
  // The LMODE change remembers its tab.
  void Remember(uint32_t LMODE) { lastLogoModeTab_ = MainModeTab(LMODE); }
  int LastLogoModeTab() const { return lastLogoModeTab_; }

  // CancelLogoMode: leaving a logo mode from the double-logo window or the settings window.
  static void CancelLogoMode(IRegisterSink& sink, bool mainWindowActive);

 private:
  int lastLogoModeTab_ = 0;
};

// ---- Memories: empty, too large for the output, and the names that show them

// Captions of the page that follow the user names and the empty memories.
struct LogoPageNames {
  std::array<std::string, 9> logoItems;          // PopupMenu_Logos at LogoMenuMap[1..9]
  std::array<std::string, 4> frameItems;         // PopupMenu_Frames at FrameMenuMap[1..4]
  std::array<std::string, 9> logoEraseButtons;   // Button_EraseLogo1..8, Button_EraseAnimatedLogo
  std::array<std::string, 4> frameEraseButtons;  // Button_EraseFrame1..4
  std::array<std::string, 4> frameInputKeys;     // SpeedButton_input9..12
  std::array<std::string, 4> fadeFrameChoices;   // OWDRadioGroup_SwitchEffects, at their positions

  bool operator==(const LogoPageNames&) const = default;
};

// Which memories the device reports empty (a set bit of LEMPTYL / LEMPTYF), which hold a
// picture too large for the main output, and so which can be offered.
class LogoMemories {
 public:
  static constexpr int kTooLargeFlags = 256;  // by LINFINDEX: logo k at k, frame k at 100 + k
  static constexpr int kFirstFrameIndex = 100;

  enum class Settled { Nothing, Logos, Frames };

  static std::array<bool, 9> DecodeLogoEmptyMask(uint32_t mask);
  static std::array<bool, 4> DecodeFrameEmptyMask(uint32_t mask);

  const std::array<bool, 9>& LogoEmptyFlags() const { return logoEmpty_; }
  const std::array<bool, 4>& FrameEmptyFlags() const { return frameEmpty_; }
  bool TooLarge(uint32_t index) const { return index < uint32_t(kTooLargeFlags) && tooLarge_[index]; }

  // LEMPTYL / LEMPTYF: the flags decoded; the window then greys and applies the user names.
  void LEMPTYLChanged(uint32_t mask) { logoEmpty_ = DecodeLogoEmptyMask(mask); }
  void LEMPTYFChanged(uint32_t mask) { frameEmpty_ = DecodeFrameEmptyMask(mask); }

  // Logo k (1..9) can be picked: not empty and not too large. Index 0 unused.
  std::array<bool, 10> LogoItemsEnabled() const;
  // Frame k (1..4): its menu item, SpeedButton_input(8+k) and SyncLoss_Frame(8+k) enabled,
  // Panel_Transition_CacheFrame(k) hidden. Index 0 unused.
  std::array<bool, 5> FramesAvailable() const;

  // The Lz report of the logo information asked for index LINFINDEX (0 ignored): too large
  // when both sizes exceed the main output's. Says which menus to grey again when the flag
  // changed.
  Settled LINFLINESIZReported(uint32_t LINFINDEX, uint32_t LINFPIXELSIZ, uint32_t LINFLINESIZ, uint32_t OHSIZM,
                              uint32_t OVSIZM);

  // QueryLogoInfo: LINFINDEX := 1..9, each followed by the queries of the two sizes.
  static void QueryLogoInfo(IRegisterSink& sink);

  LogoPageNames Names(const UserNames& names) const;

 private:
  std::array<bool, 9> logoEmpty_{};
  std::array<bool, 4> frameEmpty_{};
  std::array<bool, kTooLargeFlags> tooLarge_{};
};
