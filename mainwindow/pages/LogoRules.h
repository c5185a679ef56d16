#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/VersionInfo.h"
#include "mainwindow/pages/LogoAdjustments.h"
#include "mainwindow/pages/LogoAssignment.h"
#include "mainwindow/pages/LogoModes.h"
#include "mainwindow/pages/LogoStore.h"

class ChannelPointer;
class IDoubleLogoHost;
class IRegisterSink;
class StoringGauge;
struct UserNames;

// The logo sizes the status control shows: those of the logos the inputs on the buses have,
// 0 for a logo an input does not have.
struct StatusLogoSizes {
  uint32_t LPIXELSIZ1M = 0, LLINESIZ1M = 0, LPIXELSIZ2M = 0, LLINESIZ2M = 0;
  uint32_t LPIXELSIZ1P = 0, LLINESIZ1P = 0, LPIXELSIZ2P = 0, LLINESIZ2P = 0;

  bool operator==(const StatusLogoSizes&) const = default;
};

// Label_Etat_ScrollDuHaut_LMODE_Main, ..._ScrollDuBas_LMODE_Main, and the preview twins.
enum LogoStateLabel : int { kStateTopMain, kStateBottomMain, kStateTopPreview, kStateBottomPreview, kStateLabels };

// What an event changes on the logo page and beside it; empty fields leave their controls
// alone. Trios draw themselves through their views; the double-logo hosts are driven directly.
struct LogoView {
  std::optional<int> mainTab;     // TabControl_Mode_Main; -1: no tab current
  std::optional<int> previewTab;  // TabControl_Mode_Preview
  bool openLoader = false;        // TLogoFrameLoad, modal, closed through CurrentLogoModeTab
  bool closeLoader = false;       // when it is showing
  std::optional<LogoModeLayout> layout;
  // The logo 1 and logo 2 position groups of each panel.
  std::array<std::optional<bool>, kLogoSides> logo1Enabled{};
  std::array<std::optional<bool>, kLogoSides> logo2Enabled{};
  std::array<std::optional<std::string>, kStateLabels> stateLabels{};
  // Item indexes of LINDEX1_Combologo1..8 and LINDEX2_Combologo1..8 (index 0 unused): given
  // again, they also take the menu's new captions.
  std::array<std::optional<std::array<int, LogoAssignment::kInputs + 1>>, 2> selectors{};
  std::optional<StatusLogoSizes> statusSizes;
  std::optional<std::array<bool, 10>> logoItemsEnabled;  // LplogoTmenuLogon1..8, LplogoTmenuLogon1Animer
  // Frame k: its menu item, SpeedButton_input(8+k), SyncLoss_Frame(8+k), and (hidden when
  // available) Panel_Transition_CacheFrame(k). Index 0 unused.
  std::optional<std::array<bool, 5>> framesAvailable;
  bool updateFadeFrameCache = false;
  bool applyUserNames = false;  // run the window's ApplyUserNames, which takes ApplyUserNames() below
  std::optional<LogoPageNames> names;
  std::optional<int> lumaKeyType;  // OWDRadioGroup_LumaKeyTypeM and _P
  std::optional<uint32_t> loaderLumaLevel;
  std::optional<uint32_t> loaderLumaType;
  std::optional<CaptureTiming> captureTiming;
  std::optional<StoreButtonFace> storeButton;  // new_SpeedButton_store_M
};

// What the logo rules work with; the hosts may be given later.
struct LogoRulesParts {
  IRegisterSink& sink;
  ChannelPointer& pointer;
  const UserNames& names;
  StoringGauge& gauge;
  LogoAdjustments::TimerFactory makeTimer;
  std::string timingFile;
  char decimalSeparator = '.';
  IDoubleLogoHost* mainHost = nullptr;
  IDoubleLogoHost* previewHost = nullptr;
};

// The rules of the logos-and-frames page for both outputs, GUI-free: the main window forwards
// each register event of ForwardedRows to Changed, the input changes to
// UpdateMainLogoControls / UpdatePreviewLogoControls, the clock's once-a-second pass and the
// link drop; the page forwards its controls' actions and applies the LogoView it gets back.
class LogoRules {
 public:
  static constexpr std::array<uint16_t, 54> ForwardedRows = [] {
    constexpr const char* kRows[] = {
        "LMODE",       "LSTORE",      "LPLOGO1",     "LPLOGO2",     "LGLOGO1",     "LGLOGO2",      "LEMPTYL",
        "LEMPTYF",     "LINFLINESIZ", "LHPCAP",      "LVPCAP",      "LHSCAP",      "LVSCAP",       "LHPOS1M",
        "LVPOS1M",     "LHPOS2M",     "LVPOS2M",     "LHPOS1P",     "LVPOS1P",     "LHPOS2P",      "LVPOS2P",
        "LHSIZ1M",     "LVSIZ1M",     "LHSIZ2M",     "LVSIZ2M",     "LHSIZ1P",     "LVSIZ1P",      "LHSIZ2P",
        "LVSIZ2P",     "LTRANS1M",    "LTRANS2M",    "LTRANS1P",    "LTRANS2P",    "LLEVEL",       "LLUMTYPE",
        "LBACKCOLOR",  "LLOGODUR",    "LFRAMEDUR",   "LTIMECAP",    "LREFRESHCAP", "LNFRAMESCAP",  "LFMAXCAP",
        "LINFREFRESH", "REFFRQM",     "LPIXELSIZ1M", "LLINESIZ1M",  "LPIXELSIZ2M", "LLINESIZ2M",   "LPIXELSIZ1P",
        "LLINESIZ1P",  "LPIXELSIZ2P", "LLINESIZ2P",  "OHSIZM",      "OVSIZM",
    };
    std::array<uint16_t, 54> rows{};
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = detail::RowOf(kRows[i]);
    return rows;
  }();

  explicit LogoRules(const LogoRulesParts& parts);
  ~LogoRules();
  LogoRules(const LogoRules&) = delete;
  LogoRules& operator=(const LogoRules&) = delete;

  void SetHosts(IDoubleLogoHost* mainHost, IDoubleLogoHost* previewHost);

  // ---- Device events
  LogoView Changed(uint16_t row);
  // ICHM / ICHP changed, or the switcher's rows were refreshed.
  LogoView UpdateMainLogoControls();
  LogoView UpdatePreviewLogoControls();
  LogoView LinkDropped();
  // The clock's once-a-second pass.
  void OnceASecond() { store_.OnceASecond(); }

  // ---- Operator actions
  LogoView TabControl_ModeChange(LogoModes::Strip strip, int tab);
  // PageControl1Change without its widgets: both mode strips go back to their first tab as
  // their clicks do; the preview host closes unless the logo page is shown while the main
  // window has not the focus; a shown preview panel leaves a logo mode, and in the normal mode
  // the device points at the main input, or at the preview input for the preview panel.
  LogoView PageChanged(bool logoPageShown, bool previewPanelShown, bool mainWindowFocused);
  // The loader closed while the main strip shows this tab.
  LogoView CurrentLogoModeTab(int mainStripTab);
  // new_SpeedButton_store_M / _P: the list to drop down.
  StoreList StoreButtonClicked(LogoSide side);
  void ComboBox_lstore_Click(LogoSide side, int position) { store_.ComboBox_lstore_Click(side, position); }
  void EraseButtonClicked(int tag) { store_.EraseButtonClicked(tag); }
  // A logo selector's pick: the selectors of the row go back to what the device said.
  LogoView SelectorClicked(int logo, int input, int itemIndex);
  LogoSelectorMenu SelectorDropDown(int logo, int input) const { return assignment_.SelectorDropDown(logo, input); }
  void LumaKeyTypeClicked(int itemIndex) { adjustments_.LumaKeyTypeClicked(itemIndex); }
  void CaptureTimeScrolled(int32_t position) { adjustments_.CaptureTimeScrolled(position); }
  void LogoLoadLumaKeyChange(uint32_t level) { adjustments_.LogoLoadLumaKeyChange(level); }
  void LogoLoadLumaTypeChange(uint32_t type) { adjustments_.LogoLoadLumaTypeChange(type); }
  // BitBtn_mouse_menuitem_cadrelogo_1M / _1P.
  void FramingMainClicked();
  void FramingPreviewClicked();
  // The double-logo host's and the settings window's change callbacks.
  void CancelLogoMode(bool mainWindowActive) { LogoModes::CancelLogoMode(sink_, mainWindowActive); }
  // Bus 0 the main input, 1 the preview input: the device points at it before the framing
  // windows write its positions. False when nothing could be pointed at.
  bool PointChannelAtInput(int bus);
  void QueryLogoInfo() { LogoMemories::QueryLogoInfo(sink_); }

  // ---- Names path
  // The page's part of ApplyUserNames: captions, the selectors given their index again and
  // the state labels.
  LogoView ApplyUserNames() const;
  // The caption of a PopupMenu_Logos item (the text of a selector showing it); "" for -1.
  std::string LogoItemCaption(int itemIndex) const;
  // Texts of LINDEX1_Combologo1..8 and LINDEX2_Combologo1..8 (index 0 unused).
  std::array<std::array<std::string, LogoAssignment::kInputs + 1>, 2> SelectorTexts() const;

  // ---- Parts, for the controls bound to them
  LogoAdjustments& Adjustments() { return adjustments_; }
  LogoStore& Store() { return store_; }
  LogoModes& Modes() { return modes_; }
  const LogoMemories& Memories() const { return memories_; }
  const LogoAssignment& Assignment() const { return assignment_; }

  // RefreshLogoFraming and UpdateLogoSizes, run by the events above.
  void RefreshLogoFraming();
  StatusLogoSizes UpdateLogoSizes();

 private:
  LogoView LMODEChanged();
  // The normal-use enabling of the sides asked for, then the framing, the state labels and
  // the logo sizes.
  LogoView UpdateLogoControls(bool main, bool preview);
  void ShowCurrentLogoNames(LogoView& view) const;
  IDoubleLogoHost* Host(LogoSide side) const { return side == kLogoPreview ? previewHost_ : mainHost_; }
  void SetFraming(LogoSide side, int property, uint32_t value);
  uint32_t Input(LogoSide side) const;

  IRegisterSink& sink_;
  ChannelPointer& pointer_;
  const UserNames& names_;
  IDoubleLogoHost* mainHost_ = nullptr;
  IDoubleLogoHost* previewHost_ = nullptr;
  LogoModes modes_;
  LogoMemories memories_;
  LogoAssignment assignment_;
  LogoAdjustments adjustments_;
  LogoStore store_;
};
