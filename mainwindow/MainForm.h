#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/CommunicationStatus.h"
#include "mainwindow/DeviceIdentity.h"
#include "mainwindow/EffectSlots.h"
#include "mainwindow/LinkFailure.h"
#include "mainwindow/MainWindowClock.h"
#include "mainwindow/ProjectorMessage.h"
#include "mainwindow/SettingsFile.h"
#include "mainwindow/StatusMirror.h"
#include "mainwindow/Tally.h"
#include "windows/UserNames.h"
#include "mainwindow/VersionInfo.h"
#include "mainwindow/DoubleLogoConnection.h"
#include "mainwindow/PiPFramingConnection.h"
#include "mainwindow/pages/EffectRules.h"
#include "mainwindow/pages/LogoRules.h"
#include "mainwindow/pages/SwitcherChannels.h"
#include "mainwindow/pages/TransitionRules.h"
#include "model/Conversion.h"
#include "model/KTR417d.h"
#include "model/QtTransports.h"
#include "windows/ChannelPointer.h"
#include "windows/CustomizeRules.h"
#include "windows/ModelRegisterSink.h"
#include "windows/StoringGauge.h"

class AudioPage;
class DeviceDialogLink;
class EffectKeys;
class EffectPage;
class ImagePage;
class LogoPage;
class InputPanel;
class OutputPage;
class SwitcherPage;
class TransitionPage;
class QAction;
class QFrame;
class QScrollBar;
class TOWDScrollBar;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QTabWidget;
class QTimer;
class TOWDMessageBoxDlg;
class TOWDMessageHint;
class TSmallCombo;
class TStatusTqCustomControl_2;
struct ProgramWindows;

// The main control window: the device model, the menus, the status bar, the timers, the
// settings files and the pages, which it forwards the model's events to.
class TForm_Main_Zorvane : public QMainWindow, private SettingsTarget, private ICustomizeHost {
 public:
  struct Options {
    // Where the window settings are read at start-up and written at close.
    std::string settingsFile;
    // The loader's picture history; empty: "ImagesFile.ini" beside the settings file.
    std::string historyFile;
    // Below 1 the link supervisor runs faster (tests).
    double linkTimeScale = 1.0;
    std::string sysClassTty = "/sys/class/tty";
    std::string devDir = "/dev";
    // Messages for the operator; modal boxes when not given.
    std::function<void(const std::string&)> showWarning;
    std::function<bool(const std::string&)> askConfirmation;
    // The logo timing file; beside the program when not given.
    std::string logoTimingFile;
  };

  TForm_Main_Zorvane(ProgramWindows& windows, Options options);
  ~TForm_Main_Zorvane() override;

  // The one-time initialisation, once every window exists.
  void InitMainForm();

  TKTR_417_d& KTR_417_d1() { return *model_; }
  QString StatusPanelText(int panel) const;
  QString StatusPanelHint(int panel) const;
  UserNames& Names() override { return names_; }
  const TConversion& Conversion1() const { return conversion1_; }

  // Menu commands.
  void Serialport1Click();
  void NewClick();
  // Every window that shows a user name follows the names in effect through here.
  // Refreshes the customization window, which shows the names in every caption.
  void ApplyUserNames() override;
  ICustomizeHost& CustomizeHost() { return *this; }
  // Opens the customization window on every group, or on the group of the control "Rename"
  // was opened on (its tag - 1).
  void Button_CustomizeClick();
  void MenuItem_RenameClick();
  // The control opens PopupMenu_Rename on a right click; tag - 1 is its customization section.
  void AttachRenameMenu(QWidget* control, int tag);
  // Defaults into the names in effect of each flagged group, then shown everywhere.
  void ResetUserNames(bool inputs, bool frames, bool logos, bool audio, bool outputs);
  void OpenClick();
  // Applies a customization file, as the open dialog's choice.
  void OpenCustomization(const std::string& file);
  void SaveClick();
  void SaveasClick();
  void Loadconfig1Click();
  void Saveconfig1Click();
  void AboutBRENKLOGOClick();
  void DebugHotKeyPressed();

  void ShowCommunicationStatus() override;
  void ShowProgramVersion();

  std::function<void(const std::string&)> ShowWarning;
  std::function<bool(const std::string&)> AskConfirmation;

  QLabel* connection = nullptr;
  // Beside the connection text: the link to the device is up, or not.
  QLabel* Image_connected = nullptr;
  QLabel* Image_not_connected = nullptr;
  // "Input selection", over the input keys.
  QLabel* Label_input_selection = nullptr;
  // After the status panels: why the link cannot open or stopped; hidden while nothing failed.
  QLabel* linkFailurePanel = nullptr;
  QLabel* Panel_initial_please = nullptr;
  QWidget* Panel_updater = nullptr;
  QLabel* Label_updater = nullptr;
  QPushButton* Button_ok_updater = nullptr;
  QTabWidget* PageControl1 = nullptr;
  SwitcherPage* TabSheet_Setting = nullptr;
  OutputPage* TabSheet_Output = nullptr;
  ImagePage* TabSheet_Image = nullptr;
  LogoPage* TabSheet_LogoFrame = nullptr;
  AudioPage* TabSheet_Audio = nullptr;
  EffectPage* TabSheet_transition = nullptr;
  // The transitions part of TabSheet_transition, the T-bar and the down-transition key.
  TransitionPage* Panel_Transition = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* PipPopTimer = nullptr;
  // Made at start: the "ERASE ALL" box and the balloon hint that Timer1 hides.
  TOWDMessageBoxDlg* EraseAllBox = nullptr;
  TOWDMessageHint* MessageHint = nullptr;
  QAction* BRENKLANStatus1 = nullptr;
  // "Mouse", in the effect panel's context menu (the transitions page's).
  QAction* Mouse1 = nullptr;
  QAction* AboutBRENKLOGO = nullptr;
  InputPanel* Panel_inputs = nullptr;
  EffectKeys* Panel_Effect_keys = nullptr;
  QPushButton* Button_status = nullptr;
  QPushButton* Button_settings = nullptr;
  QPushButton* Button_Customize = nullptr;
  QMenu* PopupMenu_Rename = nullptr;
  // The main output's reference, format and rate.
  QMenu* PopupMenu_REFREQx = nullptr;
  QMenu* PopupMenu_OFMTx = nullptr;
  QMenu* PopupMenu_ORATx = nullptr;
  QMenu* PopupMenu_PRGBI = nullptr;  // signal types; item 8 is Computer_DVI

  // The per-channel tables as the device echoed them.
  const SwitcherChannels& Channels() const { return switcherChannels_; }
  // Every per-channel write goes through it.
  ChannelPointer& Pointer() { return channelPointer_; }
  LogoRules& Logos() { return *logos_; }
  StoringGauge& StoreGauge() { return storingGauge_; }
  // The effect keys' and panel's rules.
  EffectRules& Effects() { return effects_; }
  TransitionRules& Transitions() { return transitions_; }
  // Runs after the model adaptation and when the frame keys change.
  void UpdateFadeFrameCache();

  // The settings window shows another page: the logo page's part.
  void PageControl1Change();

  // The device menu and the device's own settings dialogs (MainFormDevice.cpp).
  void BRENKLANStatus1Click();
  void EDIDDVIClick();
  void SelectedInputFamillyFormat1Click();
  void MessageOn1Click();
  void MessageOff1Click();
  void DelayStandbyClick();
  void ShowStandbyPanelAt(QPoint topLeft);
  static void SetToolBarHints(QWidget& window);
  QMenu* Device1 = nullptr;
  std::vector<QAction*> AutolockItems;  // menuitem_Off "On", menuitem_On "Off"
  std::vector<QAction*> SyncLossItems;  // SyncLoss_Black, SyncLoss_input1..8, SyncLoss_Frame9..12
  std::vector<QAction*> BaudItems;      // N1200bauds, N2400bauds, N9600bauds, N19200bauds
  std::vector<QAction*> StandbyItems;   // On1, Off1
  QAction* SelectedInputFamillyFormat1 = nullptr;
  QAction* EDIDDVI = nullptr;
  QAction* AutoSet1 = nullptr;
  QAction* Eraseallmemories1 = nullptr;
  QAction* Defaultvalues1 = nullptr;
  QAction* On1 = nullptr;
  QAction* Off1 = nullptr;
  QAction* DelayStandby = nullptr;
  QAction* MessageOn1 = nullptr;
  QAction* MessageOff1 = nullptr;
  QAction* All_Unlock = nullptr;
  QAction* Menu_Unlock = nullptr;
  QAction* Input_Unlock = nullptr;
  QFrame* Panel_panelstby = nullptr;
  QLabel* Label_delay = nullptr;
  TOWDScrollBar* OWDScrollBar_delay = nullptr;
  QPushButton* BitBtn3 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // SettingsTarget: what the settings file reads and writes.
  std::string Port() const override { return model_->Port(); }
  void SetPort(const std::string& port) override { model_->SetPort(port); }
  int32_t IpLocalPort() const override { return model_->IpLocalPort(); }
  void SetIpLocalPort(int32_t port) override { model_->SetIpLocalPort(port); }
  int32_t IpRemotePort() const override { return model_->IpRemotePort(); }
  void SetIpRemotePort(int32_t port) override { model_->SetIpRemotePort(port); }
  std::string IpRemoteAddress() const override { return model_->IpRemoteAddress(); }
  void SetIpRemoteAddress(const std::string& address) override { model_->SetIpRemoteAddress(address); }
  tConnectionType ConType() const override { return model_->ConType(); }
  void SetConType(tConnectionType type) override { model_->SetConType(type); }
  bool HasSerialPorts() const override { return !comList_.empty(); }
  std::string FirstSerialPort() const override { return comList_.empty() ? std::string() : comList_.front(); }
  void NameLoaded(NameGroup group, int index, const std::string& name) override;
  EffectSlotTables& EffectSlots() override { return effects_.EffectSlots(); }
  void EffectTypeLoaded(int slot) override { effects_.EffectTypeLoaded(slot); }
  int32_t LumaKeyColor() const override;
  void SetLumaKeyColor(int32_t color) override;
  void NamesApplied() override { ApplyUserNames(); }
  void ShowNameCaptions() override;
  void SetInputName(int input, const std::string& name) override;
  void SetOutputName(int output, const std::string& name) override;
  void ShowCurrentLogoNames() override {}  // the logo page shows them with the captions
  QPointer<QWidget> renameOpener_;
  void Warn(const std::string& text) override { ShowWarning(text); }
  bool Confirm(const std::string& text) override { return AskConfirmation(text); }

  void CreateStatusPanels();
  static void FitStatusPanel(QLabel* panel, const QString& text);
  void LinkFailed(const TransportFailure& failure);
  // The failure panel and the connection panel's hint.
  void ShowLinkState();
  QMessageBox* OpenWarningBox(const std::string& text);
  void Timer1Timer();
  void PipPopTimerTimer();
  void CreateEraseAllBox();
  void DeviceIdentityChanged();
  void ApplyModelLayout(const ModelLayout& layout);
  void WireIdentificationLabels();
  void WireInputTally();
  void WireStatusPushes();
  void AssignStatusMenus();
  void CreateOutputSelectors();
  void WireReferenceAndFormat();
  // The effect rules take these rows' events after whatever else the window does with them.
  void WireEffects();
  void ApplyEffectOutcome(const EffectOutcome& outcome);
  void WireTransitions();
  void UpdateDownTransitionButton();
  void ShowOutOfRangeWarning();
  TStatusTqCustomControl_2* StatusControl() const;
  TallyRegisters Registers() const;
  void InputKeyClicked(int key);
  void SwitchKeyClicked();
  void SendWrites(const std::vector<RegisterWrite>& writes);
  void ApplyMainRedraw(const InputTally::MainRedraw& redraw);
  void ApplyInputFaces();
  void ShowStatusPanel(int panel, const std::string& text);
  void WirePages();
  // A per-channel register's echo: into the tables, then the rows it changes.
  void ChannelChanged(SwitcherRegister reg, uint16_t row);
  void ShowSwitcherRefresh(const SwitcherRefresh& refresh, uint32_t PCHAN);
  void FollowSwitcherRows();
  void UpdateInputButtonHints();
  void ShowFadeFrameCaptions(const std::array<std::string, 5>& captions);
  void UpdateMainLogoControls();
  void UpdatePreviewLogoControls();
  // The logo rules take the events of their rows after whatever else the window does with them.
  void WireLogos();
  void ApplyLogoView(const LogoView& view);
  void UpdateAdjustmentVisibility();
  void UpdateNotAvailablePanels();
  // The picture loader: its model, history strip and destination captions.
  void InitLogoFrameLoad();
  void UpdateLoaderCaptions();
  std::string AskFileName(bool save, const char* title, const char* filter, const char* suffix);

  // The device menu and the device's own settings dialogs (MainFormDevice.cpp).
  void CreateDeviceMenu();
  void WireDeviceSettings();
  void InitDeviceWindows();
  void ApplyDeviceLayout(const ModelLayout& layout);
  void CreateStandbyPanel();
  void OpenProjectorMessage(TOnOFF mode);
  void ReadBackExpected(TOnOFF mode);
  void SendProjectorMessage(TOnOFF mode, const std::vector<int>& codes);
  void ShowAutoSetProgress();
  void DeviceLinkDropped();
  std::unique_ptr<DeviceDialogLink> dialogLink_;
  MessageReadBack readBackOn_;
  MessageReadBack readBackOff_;

  ProgramWindows& windows_;
  Options options_;
  std::unique_ptr<TKTR_417_d> model_;
  ModelRegisterSink sink_;
  EffectRules effects_;
  TransitionRules transitions_;
  QtLinkTimer pointerTimer_;
  ChannelPointer channelPointer_;
  SwitcherChannels switcherChannels_;
  QPointer<QTabWidget> pages_;  // in the settings window once initialised
  InputButtonHints shownHints_;
  bool switcherFollowPending_ = false;
  std::vector<std::string> comList_;
  UserNames names_;
  SettingsFile settingsFile_;
  std::string customizationFile_;  // chosen in the open dialog
  TConversion conversion1_;
  MainWindowClock clock_;
  DeviceIdentity identity_;
  StoringNotice storingNotice_;
  InputTally tally_;
  std::vector<QLabel*> statusPanels_;
  std::vector<QString> statusTexts_;  // whole, as the panels may show them shortened
  LinkFailure linkFailure_;
  StoringGauge storingGauge_;
  std::unique_ptr<LogoRules> logos_;
  std::unique_ptr<PiPFramingConnection> pipFraming_;
  std::unique_ptr<DoubleLogoConnection> doubleLogo_;
  QPointer<QMessageBox> linkFailureBox_;
  bool hover_ = false;
};
