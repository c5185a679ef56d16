/*
 * Builds the main window and carries traffic between the operator, the rule objects and the device
 * model. Clicks become register writes through model_ or sink_; the device's replies come back as
 * model_ events, whose handlers feed rules such as tally_, effects_ and logos_ and show the
 * results on the pages. The constructor creates the widgets and wires the events; InitMainForm has
 * to follow once the other program windows exist, because it uses them. Timer1Timer drives
 * blinking and periodic checks. Status panel 4 is shared by several notices, so some rules are
 * handed its present text before they change it.
 */
#include "mainwindow/MainForm.h"

#include "windows/Latin1Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "mainwindow/DeviceDialogLink.h"
#include "mainwindow/InputPanel.h"
#include "mainwindow/ModelTables.h"
#include "common/ProgramPaths.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/RegisterEvents.h"
#include "mainwindow/SerialPorts.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/pages/EffectPage.h"
#include "mainwindow/pages/ImageAdjustments.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/LogoPage.h"
#include "mainwindow/pages/LogoStoreTiming.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "mainwindow/pages/TransitionPage.h"
#include "widgets/editors/OWDTrackBar.h"
#include "model/QtTransports.h"
#include "model/TextFile.h"
#include "widgets/core/OWDGlobalHotKey.h"
#include "widgets/core/OWDHints.h"
#include "widgets/core/OWDMsg.h"
#include "widgets/core/TextInk.h"
#include "windows/LookupUtils.h"
#include "windows/ProgramImages.h"
#include "windows/SmallCombo.h"
#include "tarnel_version.h"

namespace {

// One label is made per entry, and the entry's position is the panel number used with
// ShowStatusPanel: 0 connection, 1 communication, 2 program version, 3 device version, 4 notices.
// These are starting widths; FitStatusPanel may widen a panel later.
constexpr int kStatusPanelWidths[] = {140, 170, 156, 114, 173};

// The per-channel registers the switcher's tables keep, by refresh id; PRGBI has a handler of
// its own.
struct ChannelRegister {
  // The id tells the switcher's tables which column changed; the row finds the register's event
  // and its value in the model. Both have to name the same register.
  SwitcherRegister reg;
  uint16_t row;
};
// WirePages assigns one handler per entry. PRGBI must stay out: WireStatusPushes has already given
// it a handler, and an entry here would replace that handler and lose its status and visibility
// updates.
constexpr ChannelRegister kChannelRegisters[] = {
    {kSwitcherPENA, detail::RowOf("PENA")},         {kSwitcherPLOAD, detail::RowOf("PLOAD")},
    {kSwitcherPISTD, detail::RowOf("PISTD")},       {kSwitcherPPROC, detail::RowOf("PPROC")},
    {kSwitcherLDISPLAY, detail::RowOf("LDISPLAY")}, {kSwitcherALEV, detail::RowOf("ALEV")},
    {kSwitcherABAL, detail::RowOf("ABAL")},         {kSwitcherPVISC, detail::RowOf("PVISC")},
};
constexpr uint16_t kRowPRGBI = detail::RowOf("PRGBI");

// Tooltips break at a line feed, so carriage returns in the texts are dropped.
// UpdateInputButtonHints also compares the result with the tooltip already set, which works
// because both have passed through here.
QString HintText(const std::string& text) { return Latin1(text).remove(QLatin1Char('\r')); }
constexpr int kMaxStatusPanelWidth = 320;
// "Input selection" over the input keys.
constexpr int kInputSelectionTitleHeight = 16;

// Indexes count from 1 within each group, as the callers' loops over NameCount do.
void ShowStatusName(TStatusTqCustomControl_2& status, NameGroup group, int index, const std::string& name) {
  switch (group) {
    case NameGroup::Inputs: status.SetInputName(index, name); break;
    case NameGroup::Frames: status.SetFrameName(index, name); break;
    case NameGroup::Logos: status.SetLogoName(index, name); break;
    case NameGroup::Audio: status.SetAudioName(index, name); break;
    case NameGroup::Outputs: status.SetOutputName(index, name); break;
  }
}

}  // namespace

// The options are moved into options_, so everything after that reads the member and not the
// parameter. The order of creation matters below: menus come before the pages that take them, and
// pages before the panels that adopt their controls. The windows reached through windows_ are used
// here only inside handlers; code that needs them at once is in InitMainForm.
TForm_Main_Zorvane::TForm_Main_Zorvane(ProgramWindows& windows, Options options)
    : windows_(windows),
      options_(std::move(options)),
      model_(std::make_unique<TKTR_417_d>(DeviceLinkParts(options_.linkTimeScale))),
      sink_(*model_),
      effects_(sink_),
      transitions_(sink_, effects_),
      channelPointer_(sink_, pointerTimer_),
      settingsFile_(*this) {
  // The logo rules; the double-logo hosts come with the initialisation.
  logos_ = std::make_unique<LogoRules>(LogoRulesParts{
      sink_, channelPointer_, names_, storingGauge_, [] { return std::make_unique<QtLinkTimer>(); },
      options_.logoTimingFile.empty() ? FileBesideProgram(kLogoTimingFileName) : options_.logoTimingFile,
      QLocale().decimalPoint().front().toLatin1()});
  // FormCreate
  setWindowTitle(QStringLiteral("Tarnel"));
  // A starting size only. The width is raised twice further down, with std::max, once the effect
  // keys and the T-bar have their places.
  resize(900, 569);
  // A callback from the options replaces the message box. Without one, the box is modal, and the
  // caller waits until the operator closes it.
  ShowWarning = options_.showWarning;
  if (!ShowWarning)
    ShowWarning = [this](const std::string& text) { QMessageBox::warning(this, windowTitle(), Latin1(text)); };
  // The fallback counts anything but Ok as a refusal, including closing the box with Escape.
  AskConfirmation = options_.askConfirmation;
  if (!AskConfirmation)
    AskConfirmation = [this](const std::string& text) {
      return QMessageBox::question(this, windowTitle(), Latin1(text), QMessageBox::Ok | QMessageBox::Cancel) ==
             QMessageBox::Ok;
    };

  auto* central = new QWidget(this);
  setCentralWidget(central);
  // The two connection pictures share one place; the DEV change shows one of them.
  auto connectionImage = [central](const char* name, bool connected) {
    auto* image = new DrawnPictureLabel(central);
    image->setObjectName(QLatin1String(name));
    image->SetPicture(ConnectionPicture(connected));
    image->setGeometry(8, 8, 20, 20);
    return image;
  };
  Image_connected = connectionImage("Image_connected", true);
  Image_connected->hide();
  Image_not_connected = connectionImage("Image_not_connected", false);
  connection = new QLabel(QString::fromLatin1(DeviceIdentity::kNotConnected), central);
  connection->setGeometry(32, 8, 276, 20);
  // Together with the status bar's filter below, this feeds hover_ in eventFilter. The hover
  // attribute makes the label send hover moves without a mouse button held.
  connection->installEventFilter(this);
  connection->setAttribute(Qt::WA_Hover);
  Panel_initial_please = new QLabel(central);
  Panel_initial_please->setFrameShape(QFrame::Panel);
  Panel_initial_please->setAlignment(Qt::AlignCenter);
  Panel_initial_please->resize(420, 60);
  Panel_updater = new QWidget(central);
  auto* updater = new QVBoxLayout(Panel_updater);
  Label_updater = new QLabel(Panel_updater);
  Button_ok_updater = new QPushButton(tr("Ok"), Panel_updater);
  updater->addWidget(Label_updater);
  updater->addWidget(Button_ok_updater);
  Panel_updater->setGeometry(200, 420, 520, 80);
  Panel_updater->hide();
  connect(Button_ok_updater, &QPushButton::clicked, this, [this] { clock_.UpdaterOk(); });

  Label_input_selection = new QLabel(central);
  Label_input_selection->setObjectName(QStringLiteral("Label_input_selection"));
  Label_input_selection->setGeometry(11, 32, 200, kInputSelectionTitleHeight);
  Panel_inputs = new InputPanel(central);
  // The panel starts at 32 + 16 = 48, just under the title label.
  Panel_inputs->move(8, 32 + kInputSelectionTitleHeight);
  Panel_inputs->OnKeyClicked = [this](int key) { InputKeyClicked(key); };
  Panel_inputs->OnSwitchClicked = [this] { SwitchKeyClicked(); };
  Panel_inputs->setObjectName(QStringLiteral("Panel_ichmp"));
  Panel_Effect_keys = new EffectKeys(effects_, central);
  // QRect::right() is the last pixel inside the rectangle, so adding 9 leaves a gap of 8 pixels.
  Panel_Effect_keys->move(Panel_inputs->geometry().right() + 9, 32);
  Panel_Effect_keys->OnOutcome = [this](const EffectOutcome& outcome) { ApplyEffectOutcome(outcome); };
  resize(std::max(width(), Panel_Effect_keys->geometry().right() + 9), height());
  Button_status = new QPushButton(tr("Status"), central);
  Button_status->setGeometry(320, 6, 80, 24);
  // show() alone does not bring a window forward that is already open behind others, so raise()
  // follows. The null test covers a program without that window.
  connect(Button_status, &QPushButton::clicked, this, [this] {
    if (!windows_.Form_Status) return;
    windows_.Form_Status->show();
    windows_.Form_Status->raise();
  });
  Button_settings = new QPushButton(tr("Settings"), central);
  Button_settings->setGeometry(404, 6, 80, 24);
  connect(Button_settings, &QPushButton::clicked, this, [this] {
    if (!windows_.Form_Settings) return;
    windows_.Form_Settings->show();
    windows_.Form_Settings->raise();
  });
  Button_Customize = new QPushButton(tr("Customize"), central);
  Button_Customize->setObjectName(QStringLiteral("Button_Customize"));
  Button_Customize->setGeometry(488, 6, 80, 24);
  connect(Button_Customize, &QPushButton::clicked, this, [this] { Button_CustomizeClick(); });
  PopupMenu_Rename = new QMenu(this);
  PopupMenu_Rename->setObjectName(QStringLiteral("PopupMenu_Rename"));
  PopupMenu_Rename->addAction(tr("Rename"), this, [this] { MenuItem_RenameClick(); })->setObjectName(QStringLiteral("MenuItem_Rename"));

  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  pages_ = PageControl1;
  // Comes before the pages because SwitcherPage takes PopupMenu_PRGBI, and because the output page
  // added as the second tab is created in it.
  CreateOutputSelectors();
  TabSheet_Setting = new SwitcherPage(channelPointer_, PopupMenu_PRGBI);
  PageControl1->addTab(TabSheet_Setting, tr("Inputs Settings"));
  PageControl1->addTab(TabSheet_Output, tr("Outputs"));
  // The logo selectors go in the input columns, under the logo display keys.
  TabSheet_LogoFrame = new LogoPage(*logos_, Panel_inputs);
  // The image page takes the logo page, so the logo page is created first although its tab comes
  // after. The logo page in turn picks up picture controls, which is possible only once the image
  // page exists.
  TabSheet_Image = new ImagePage(sink_, TabSheet_LogoFrame);
  TabSheet_LogoFrame->AdoptPictureControls();
  PageControl1->addTab(TabSheet_Image, tr("Image"));
  PageControl1->addTab(TabSheet_LogoFrame, tr("Logos && Frames"));
  // The paced balances wait for the device's echo in real time, whatever the link's scale.
  TabSheet_Audio = new AudioPage(sink_, channelPointer_, [] { return std::make_unique<QtLinkTimer>(); });
  PageControl1->addTab(TabSheet_Audio, tr("Audio"));
  // The tag tells MenuItem_RenameClick which name to open: 1 to 12 for the input and frame keys,
  // 21 upwards for the audio channels. Black has no name and gets no menu.
  for (int k = 1; k <= InputTally::kInputButtons; ++k) AttachRenameMenu(Panel_inputs->SpeedButton_input[size_t(k)], k);
  for (int k = 1; k <= kAudioChannels; ++k) AttachRenameMenu(TabSheet_Audio->Label_Audio(k), 20 + k);
  TabSheet_transition = new EffectPage(effects_, sink_);
  TabSheet_transition->OnOutcome = [this](const EffectOutcome& outcome) { ApplyEffectOutcome(outcome); };
  PageControl1->addTab(TabSheet_transition, tr("Transitions"));
  Panel_Transition = new TransitionPage(transitions_, central);
  TabSheet_transition->AdoptTransitions(Panel_Transition);
  // These fade controls are created by the transition page but move to the logo page, so both
  // pages have to exist by now.
  TabSheet_LogoFrame->AdoptFrameFadePair(Panel_Transition->ScrollBar_frame2_fade_duration,
                                         Panel_Transition->Edit_Frame2_Fade_duration);
  Panel_Transition->AdoptEffectPanel(TabSheet_transition->Panel_Effects, EffectPage::PreviewPlace(),
                                     {TabSheet_transition->GroupBox_Animation_Effect_Open,
                                      TabSheet_transition->GroupBox_Animation_Effect_Close});
  effects_.SetTransitions(Panel_Transition);
  // The re-query after a dump waits for the device in real time, whatever the link's scale.
  effects_.SetRequeryTimer(std::make_unique<QtLinkTimer>());
  const QRect keys = Panel_Effect_keys->geometry();
  // The Take button's geometry is relative to the effect key panel; translating it by the panel's
  // corner gives coordinates in the central widget, where the transition controls are placed.
  Panel_Transition->PlaceBesideKeys(keys, Panel_Effect_keys->BitBtn_Take->geometry().translated(keys.topLeft()));
  resize(std::max(width(), Panel_Transition->ScrollBar_Tbar->geometry().right() + 8), height());
  // The rules take the separator as a single char, so only a one-character ASCII one is passed on,
  // a comma for instance. With any other, they keep their own default. The panel is rebuilt and
  // shown again afterwards because its numbers were already formatted.
  if (const QString point = QLocale().decimalPoint(); point.size() == 1 && point.at(0).unicode() < 0x80) {
    effects_.SetDecimalSeparator(char(point.at(0).unicode()));
    transitions_.SetDecimalSeparator(char(point.at(0).unicode()));
    effects_.RefreshEffectPanel();
    TabSheet_transition->Show();
  }

  // Menus
  auto* files = menuBar()->addMenu(tr("&Files"));
  auto* customize = files->addMenu(tr("Customize"));
  customize->addAction(tr("New"), this, [this] { NewClick(); });
  customize->addAction(tr("Open"), this, [this] { OpenClick(); });
  customize->addAction(tr("Save"), this, [this] { SaveClick(); });
  customize->addAction(tr("Save as..."), this, [this] { SaveasClick(); });
  auto* configuration = files->addMenu(tr("Configuration"));
  configuration->addAction(tr("Load"), this, [this] { Loadconfig1Click(); });
  configuration->addAction(tr("Save as..."), this, [this] { Saveconfig1Click(); });
  files->addSeparator();
  files->addAction(tr("Exit"), this, [this] { close(); });
  auto* communication = menuBar()->addMenu(tr("&Communication"));
  communication->addAction(tr("&RS232/LAN Setup"), this, [this] { Serialport1Click(); });
  // Only with the device's LAN board.
  BRENKLANStatus1 = communication->addAction(tr("Device LAN Setup"));
  BRENKLANStatus1->setEnabled(false);
  CreateDeviceMenu();
  // Adding an existing menu to the bar does not transfer ownership; the menu still belongs to the
  // transition page.
  menuBar()->addMenu(Panel_Transition->AutoTake);
  auto* help = menuBar()->addMenu(tr("&?"));
  AboutBRENKLOGO = help->addAction(tr("About KTR417..."), this, [this] { AboutBRENKLOGOClick(); });

  statusBar()->installEventFilter(this);
  // Without tracking, the bar would send mouse moves only while a button is held, and hover_ would
  // miss the pointer.
  statusBar()->setMouseTracking(true);

  // Two ticks make a second. The clock's onceASecond flag picks the ticks on which the slower
  // blinking and the checks run.
  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();

  // Order matters from here on. The first wiring methods assign their handlers outright, while
  // WireLogos, WireEffects and WireTransitions at the end add to events through AlsoOnChange.
  // OnICHMchange, for example, is assigned in WireInputTally and extended in WireTransitions; an
  // assignment made after that would drop the extension.
  WireStatusPushes();
  WireReferenceAndFormat();
  WireInputTally();
  WirePages();
  model_->OnDEVchange = [this](TKTR_417_d&, int) { DeviceIdentityChanged(); };
  // The device frames its register dump: the "connecting" notice lasts until it has sent all.
  model_->OnQUERYALLchange = [this](TKTR_417_d& m, int) {
    // The notice goes away at the end of a dump only for a model the window serves. For other
    // devices it stays up with the text DeviceIdentityChanged gave it.
    if (m.queryall())
      Panel_initial_please->show();
    else if (DeviceIdentity::Serves(m.DEV()))
      Panel_initial_please->hide();
  };
  model_->OnSTOREchange = [this](TKTR_417_d& m, int) {
    // The notice rule receives the panel's present text, since panel 4 is shared with other
    // messages, and returns what the panel shall show next.
    ShowStatusPanel(4, storingNotice_.OnStoreChange(m.STORE(), Latin1(StatusPanelText(4))));
  };
  model_->OnVERUPDchange = [this](TKTR_417_d& m, int) {
    windows_.About_KTR->label_verupd->setText(Latin1(UpgradeVersionText(m.VERUPD())));
    ShowStatusPanel(3, DeviceVersionPanelText(m.VERUPD()));
  };
  model_->OnVERVchange = [this](TKTR_417_d& m, int) {
    // This handler only opens the panel. Timer1Timer hides it when the clock, told by the panel's
    // Ok button, asks for it.
    if (const auto notice = UpdateNotice(m.VERV(), m.DEV())) {
      Label_updater->setText(Latin1(*notice));
      Panel_updater->show();
    }
  };
  model_->OnTransportError = [this](TKTR_417_d&, const TransportFailure& failure) { LinkFailed(failure); };
  model_->OnTransportOpen = [this](TKTR_417_d& m, int) {
    linkFailure_.Opened(m.ConType());
    ShowLinkState();
  };
  model_->OnConnected = [this](TKTR_417_d& m, int) {
    if (m.Connected()) {
      linkFailure_.Connected();
      // The framing and double-logo connections are made in InitMainForm, so both pointers can
      // still be null when the link changes before that.
      if (pipFraming_) pipFraming_->LinkBack();
      if (doubleLogo_) doubleLogo_->LinkBack();
    } else {
      // Nothing of what was written or kept for the device holds any more.
      channelPointer_.LinkDropped();
      TabSheet_Audio->LinkDropped();
      ApplyLogoView(logos_->LinkDropped());
      DeviceLinkDropped();
      transitions_.LinkDropped();
      if (pipFraming_) pipFraming_->LinkDropped();
      if (doubleLogo_) doubleLogo_->LinkDropped();
    }
    ShowLinkState();
  };
  model_->OnConTypechange = [this](TKTR_417_d& m, int) {
    linkFailure_.LinkChosen(m.ConType());
    ShowLinkState();
  };
  // The waiting hint names both address and port, so the two events share one handler.
  model_->OnIpRemotePortchange = [this](TKTR_417_d&, int) { ShowLinkState(); };
  model_->OnIpRemoteAddresschange = model_->OnIpRemotePortchange;
  model_->OnMiniConfigFailed = [this](TKTR_417_d&, const std::string& message) { OpenWarningBox(message); };
  WireLogos();
  WireDeviceSettings();
  WireEffects();
  WireTransitions();
}

TForm_Main_Zorvane::~TForm_Main_Zorvane() {
  // effects_ holds a plain pointer to the transition page, which is among the widgets deleted
  // below; it is taken back before the page goes.
  effects_.SetTransitions(nullptr);
  // The pages live in the settings window but use this window's link to the device.
  const QPointer<QWidget> sheets[] = {TabSheet_Setting, TabSheet_Output, TabSheet_Image,
                                      TabSheet_LogoFrame, TabSheet_Audio, TabSheet_transition};
  // A sheet still inside the tab widget is deleted with it and its QPointer turns null, so the
  // loop afterwards deletes only sheets that live elsewhere and none twice. The rule objects the
  // pages refer to are members and still exist at this point.
  delete pages_.data();
  // The slide control moved the sheets onto page windows of the settings window.
  for (const QPointer<QWidget>& sheet : sheets) delete sheet.data();
  // The bar belongs to windows_ and was bound to storingGauge_, a member that ends with this
  // window, so the tie is cut first.
  if (windows_.StoringBar) windows_.StoringBar->Unbind();
}

// Second stage of construction, to be called once after windows_ has been filled. Most of the
// windows are used here without a null test. The steps build on each other: ranges before replies,
// menus and panels before texts, and the loader before the settings file.
void TForm_Main_Zorvane::InitMainForm() {
  Panel_Transition->RecordFadeFrameChoices();
  Panel_initial_please->setText(QString::fromLatin1(DeviceIdentity::kNotConnected));
  Label_input_selection->setText(tr("Input selection"));
  // Under the input keys' logo selectors, which sit lower by the title over the keys.
  Panel_initial_please->move(122, 189 + kInputSelectionTitleHeight);
  // The register ranges before anything can answer.
  model_->SetVarRanges(ConstantVarRanges, false);
  windows_.Form_Debug2007->SetDriver(model_.get());
  WireIdentificationLabels();

  comList_ = EnumerateComPorts(options_.sysClassTty, options_.devDir);
  TConTypeCfgForm& dialog = *windows_.ConTypeCfgForm;
  dialog.ClearSerialPorts();
  // RS-232 stays open to choose without a port found: any device path can be typed.
  for (const auto& port : comList_) dialog.AddSerialPort(port);
  // Lets the communication panel follow the operator's choice while the dialog is open;
  // ShowCommunicationStatus checks the dialog's visibility to decide which source it reads.
  dialog.OnChange = [this](TConTypeCfgForm&) { ShowCommunicationStatus(); };
  MessageHint = new TOWDMessageHint;
  MessageHint->SetName(QStringLiteral("MessageHint"));
  MessageHint->setParent(this);
  CreateEraseAllBox();

  // The service window's gesture: Ctrl+Insert anywhere on the desktop, or anywhere in the
  // program where no global key can be had.
  auto* debugHotKey = new TOWDGlobalHotKey(this);
  debugHotKey->SetActive(true);
  debugHotKey->SetHotKey(0x402D);
  debugHotKey->OnKeyDown = [this](Persistent*, uint16_t&, TShiftState) { DebugHotKeyPressed(); };
  // Registration can be judged only after the key has been set and activated. Both ways end in
  // DebugHotKeyPressed, which opens the window only while hover_ is set.
  if (!debugHotKey->Registered()) {
    auto* hotKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this);
    hotKey->setContext(Qt::ApplicationShortcut);
    connect(hotKey, &QShortcut::activated, this, [this] { DebugHotKeyPressed(); });
  }

  // From here the pages are shown in the settings window, although this window keeps its pointers
  // to them and goes on updating them.
  windows_.Form_Settings->AdoptPages(PageControl1, this);
  windows_.About_KTR->SetCentreOn(this);
  doubleLogo_ = std::make_unique<DoubleLogoConnection>(
      *logos_, sink_, channelPointer_, *windows_.Form_doubleLogo_Main, *windows_.Form_doubleLogo_Preview,
      [this](const std::string& text) { ShowStatusPanel(4, text); }, [this] { return isActiveWindow(); });
  // Needs the two double-logo windows, and the loader and storing bar are tied in the same way:
  // these are the parts the logo page could not get in the constructor.
  TabSheet_LogoFrame->DockFraming(windows_.Form_doubleLogo_Main->FramingControl(),
                                  windows_.Form_doubleLogo_Preview->FramingControl());
  TabSheet_LogoFrame->SetLoader(windows_.LogoFrameLoad.get());
  windows_.StoringBar->Bind(storingGauge_, this);
  logos_->Store().OnTimingFileError = [this](const std::string& message) { ShowWarning(message); };
  // Leaving a logo mode from the settings window.
  windows_.Form_Settings->OnChange = [this](QWidget&) {
    // The logo mode ends before the page change is worked out, so that PageControl1Change acts on
    // the state after the mode.
    logos_->CancelLogoMode(isActiveWindow());
    PageControl1Change();
  };

  // Each start() begins the 5 seconds anew, so the time runs from the last Switch click or the
  // last input click that asked for a restart.
  PipPopTimer = new QTimer(this);
  PipPopTimer->setSingleShot(true);
  PipPopTimer->setInterval(5000);
  connect(PipPopTimer, &QTimer::timeout, this, [this] { PipPopTimerTimer(); });

  AssignStatusMenus();
  TabSheet_transition->DockFramingHost(windows_.Form_CadragePIP.get());
  Mouse1 = TabSheet_transition->Mouse1;
  pipFraming_ = std::make_unique<PiPFramingConnection>(
      effects_, sink_, *windows_.Form_CadragePIP, *windows_.Form_ManuelCadrage,
      [this](const std::string& text) { ShowStatusPanel(4, text); }, [this] { return std::pair{x(), y()}; });
  // The effect rules and the transition page both use the same framing connection, so it is
  // created first and handed to each of them.
  effects_.SetFraming(pipFraming_.get());
  Panel_Transition->ManualFraming = pipFraming_.get();
  Panel_Transition->CadragePIP1MouseDown = [this](ShiftState shift, int x, int y) {
    pipFraming_->Handlers().MouseDown(shift, x, y);
  };
  conversion1_ = MakeConversion1();
  // ShowStatusPanel ignores panels that do not exist yet, so a text sent before this line is lost.
  // The panels therefore come before the settings are loaded and before the program version is
  // shown.
  CreateStatusPanels();
  // The loader gets its driver and history before the settings file is read, since the luma key
  // colour kept by this window is stored in the loader.
  InitLogoFrameLoad();
  settingsFile_.Load(options_.settingsFile);
  InitDeviceWindows();
  ShowProgramVersion();
  windows_.About_KTR->SetPictureIndex(MainWindowClock::kFirstNotConnectedPicture);
}

// "ERASE ALL": its Yes reads "Logos" (6), its No "Frames" (7); Escape or closing gives 2. The box
// runs its own event loop, so the link and the register replies go on meanwhile.
void TForm_Main_Zorvane::CreateEraseAllBox() {
  EraseAllBox = new TOWDMessageBoxDlg;
  EraseAllBox->SetName(QStringLiteral("EraseAllBox"));
  EraseAllBox->setParent(this);
  EraseAllBox->ButtonTitles = {QStringLiteral("Logos"), QStringLiteral("Frames")};
  TabSheet_LogoFrame->AskEraseAll = [this] {
    switch (EraseAllBox->Execute(tr("ERASE ALL"), mtConfirmation, {mbYes, mbNo}, 0)) {
      case 6: return EraseAllChoice::Logos;
      case 7: return EraseAllChoice::Frames;
      default: return EraseAllChoice::Closed;
    }
  };
}

void TForm_Main_Zorvane::PageControl1Change() {
  // An index below zero is ruled out first; otherwise no page selected and a sheet not found could
  // compare as equal and count as the logo page.
  const TGestionSlide& slide = *windows_.Form_Settings->GestionSlide1;
  const bool logoPage = slide.ItemIndex() >= 0 && slide.ItemIndex() == slide.SheetIndex(TabSheet_LogoFrame);
  ApplyLogoView(TabSheet_LogoFrame->SettingsPageChanged(logoPage, isActiveWindow()));
}

void TForm_Main_Zorvane::CreateStatusPanels() {
  for (size_t i = 0; i < std::size(kStatusPanelWidths); ++i) {
    auto* panel = new QLabel(statusBar());
    panel->setFixedWidth(kStatusPanelWidths[i]);
    panel->setFrameShape(QFrame::StyledPanel);
    statusBar()->addWidget(panel);
    statusPanels_.push_back(panel);
  }
  // The blinking "not connected" text is the widest the first panel shows.
  FitStatusPanel(statusPanels_[0], QString::fromLatin1(DeviceIdentity::kNotConnected).toUpper());
  // The full texts are kept apart from the labels because a label may hold a shortened version.
  // StatusPanelText returns the full one, which the blinking and notice rules compare and restore.
  statusTexts_.resize(statusPanels_.size());
  ShowStatusPanel(0, DeviceIdentity::kNotConnected);
  // Under the "not connected" notice, where the operator looks.
  linkFailurePanel = new QLabel(centralWidget());
  linkFailurePanel->setObjectName(QStringLiteral("linkFailurePanel"));
  linkFailurePanel->setWordWrap(true);
  linkFailurePanel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SetWidgetColors(*linkFailurePanel, {clNone, QPalette::Window, RGB(176, 0, 0), QPalette::WindowText});
  linkFailurePanel->setGeometry(Panel_initial_please->x(), Panel_initial_please->geometry().bottom() + 6,
                                Panel_initial_please->width(), 40);
  // ShowLinkState returns early while there are no panels, so a failure recorded before this point
  // becomes visible only through this call.
  ShowLinkState();
}

// The supervisor's retries report the same failure again and again; for those both flags are false
// and nothing happens. A failure that was announced before but is not the one now shown changes
// the text without another box.
void TForm_Main_Zorvane::LinkFailed(const TransportFailure& failure) {
  const LinkFailure::Report report = linkFailure_.Failed(failure);
  if (report.boxDue) {
    // One box at a time: a new failure while it is open takes its place.
    if (linkFailureBox_ && linkFailureBox_->isVisible())
      linkFailureBox_->setText(Latin1(LinkFailure::Text(failure)));
    else
      linkFailureBox_ = OpenWarningBox(LinkFailure::Text(failure));
  }
  if (report.replaces) ShowLinkState();
}

void TForm_Main_Zorvane::ShowLinkState() {
  if (statusPanels_.empty()) return;  // the status bar comes with the initialisation
  // The first panel's tooltip carries the failure or, while the device has not answered, the
  // waiting hint. The line under the notice shows failures only and is hidden when there is none.
  const std::string waiting = LinkFailure::WaitingHint(model_->ConType(), model_->Port(), model_->IpRemoteAddress(),
                                                       model_->IpRemotePort());
  statusPanels_[0]->setToolTip(Latin1(linkFailure_.Hint(model_->Connected(), waiting)));
  const QString failure = Latin1(linkFailure_.Shown());
  linkFailurePanel->setText(failure);
  linkFailurePanel->setToolTip(failure);
  linkFailurePanel->setVisible(!failure.isEmpty());
}

// The box deletes itself when it closes, so the returned pointer is good only while the box is
// open.
QMessageBox* TForm_Main_Zorvane::OpenWarningBox(const std::string& text) {
  // Not modal: the link's own events go on meanwhile.
  auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), Latin1(text), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return box;
}

// A panel grows to the widest text it has shown and never shrinks back, so that blinking or
// changing texts do not move the panels after it.
void TForm_Main_Zorvane::FitStatusPanel(QLabel* panel, const QString& text) {
  // Measured in bold, so a text that switches to bold does not need more room. A text 200 pixels
  // wide with a 1-pixel frame needs 200 + 2 + 8 = 210, which widens a panel of 140; a text of 400
  // stops at the limit of 320.
  QFont bold = panel->font();
  bold.setBold(true);
  const int needed = QFontMetrics(bold).horizontalAdvance(text) + 2 * panel->frameWidth() + 8;
  if (needed > panel->width()) panel->setFixedWidth(std::min(needed, kMaxStatusPanelWidth));
}

// Gives the full text even when the label shows it shortened, and an empty one for a panel number
// out of range, which includes every number before the panels exist.
QString TForm_Main_Zorvane::StatusPanelText(int panel) const {
  return panel >= 0 && panel < int(statusTexts_.size()) ? statusTexts_[size_t(panel)] : QString();
}

QString TForm_Main_Zorvane::StatusPanelHint(int panel) const {
  return panel >= 0 && panel < int(statusPanels_.size()) ? statusPanels_[size_t(panel)]->toolTip() : QString();
}

void TForm_Main_Zorvane::ShowStatusPanel(int panel, const std::string& text) {
  if (panel < 0 || panel >= int(statusPanels_.size())) return;
  QLabel* label = statusPanels_[size_t(panel)];
  const QString full = Latin1(text);
  // The full text is stored and the panel widened before the text is shortened, because the
  // shortening measures the panel's new width.
  statusTexts_[size_t(panel)] = full;
  FitStatusPanel(label, full);
  // A text longer than the widest panel (a long serial device path) is cut in the middle and
  // shown whole in the tooltip; the first panel's tooltip tells about the link.
  const QString shown =
      label->fontMetrics().elidedText(full, Qt::ElideMiddle, label->width() - 2 * label->frameWidth() - 8);
  label->setText(shown);
  if (panel != 0) label->setToolTip(shown == full ? QString() : full);
}

void TForm_Main_Zorvane::ShowCommunicationStatus() {
  const TConTypeCfgForm& dialog = *windows_.ConTypeCfgForm;
  // While the dialog is open the panel follows its choice.
  const auto text = dialog.isVisible()
                        ? CommunicationText(tConnectionType(dialog.Choice().ConnectionType()), dialog.Choice().SerialPort())
                        : CommunicationText(model_->ConType(), model_->Port());
  // For a connection without a text the panel keeps what it shows.
  if (text) ShowStatusPanel(1, *text);
}

void TForm_Main_Zorvane::ShowProgramVersion() {
  const ProgramVersion version{TARNEL_VERSION_MAJOR, TARNEL_VERSION_MINOR, TARNEL_VERSION_PATCH,
                               TARNEL_VERSION_TWEAK, true};
  windows_.About_KTR->Label_version->setText(Latin1(VersionText(version)));
  ShowStatusPanel(2, SoftwareVersionPanelText(version));
}

// The device's identification registers on the about window, as they are reported.
void TForm_Main_Zorvane::WireIdentificationLabels() {
  TAbout_KTR& about = *windows_.About_KTR;
  // The field is captured by value because the handler outlives this method. A field whose label
  // or register event is not found is left out, and the others are still wired.
  auto wire = [&](const IdField& field, bool hex) {
    QLabel* label = about.IdLabel(Latin1(std::string(field.label)));
    TKTR417NotifyEvent* event = model_->ChangeEventOf(field.row);
    if (!label || !event) return;
    *event = [label, field, hex, this](TKTR_417_d& m, int) {
      const uint32_t value = m.RegisterValue(field.row);
      label->setText(Latin1(hex ? HexIdText(field.prefix, value) : DecimalIdText(field.prefix, value)));
    };
  };
  for (const auto& field : HexIdFields) wire(field, true);
  for (const auto& field : DecimalIdFields) wire(field, false);

  // OPT also tells whether the device has its LAN board, and the option panels follow it: on
  // a real link OPT comes with the register dump, after DEV has adapted the window.
  model_->OnOPTchange = [this, showLabel = model_->OnOPTchange](TKTR_417_d& m, int n) {
    // The capture copied the handler that was on this event before the assignment replaced it.
    // That keeps the about window's OPT label working when OPT is among the identification fields.
    if (showLabel) showLabel(m, n);
    const bool lan = LanBoardPresent(m.OPT());
    windows_.About_KTR->Label_Carte_LAN->setEnabled(lan);
    windows_.About_KTR->Label_installed_Carte_LAN->setVisible(lan);
    BRENKLANStatus1->setEnabled(lan);
    Panel_Transition->ShowOptionPanels(ShowOptionPanels(CurrentModelIndex, m.OPT()));
  };
}

// The device's identity: connected texts for the models the window serves, not connected
// otherwise, and the window adapted to the model.
void TForm_Main_Zorvane::DeviceIdentityChanged() {
  // The rules return a record of optional parts. A part that is set is applied; a part left empty
  // means that piece of the window stays as it is, so a repeated identity need not redraw
  // everything.
  const DeviceIdentity::Change change = identity_.DEVChanged(model_->DEV(), model_->OPT());
  if (change.connectionText) {
    connection->setText(Latin1(*change.connectionText));
    ShowStatusPanel(0, *change.connectionText);
  }
  if (change.pleaseText) Panel_initial_please->setText(Latin1(*change.pleaseText));
  if (change.pleaseShown) Panel_initial_please->setVisible(*change.pleaseShown);
  if (change.aboutPicture) windows_.About_KTR->SetPictureIndex(*change.aboutPicture);
  if (change.notConnected) clock_.SetNotConnected(*change.notConnected);
  if (change.connectedIcon) {
    Image_connected->setVisible(*change.connectedIcon);
    Image_not_connected->setVisible(!*change.connectedIcon);
  }
  if (change.statusDEV)
    if (auto* status = StatusControl()) status->SetDEV(*change.statusDEV);
  if (change.clearUserKeyShown) effects_.ClearUserKeyShown();
  if (change.layout) {
    // The effect rules learn the model before the layout is applied, since applying it touches the
    // controls that show their state.
    effects_.SetModelIndex(CurrentModelIndex);
    ApplyModelLayout(*change.layout);
  }
}

// Spreads one layout record over the window, the pages and the status control. It can run again
// whenever the device's identity changes, so shown parts are also hidden again and the reverse.
void TForm_Main_Zorvane::ApplyModelLayout(const ModelLayout& layout) {
  setWindowTitle(Latin1(layout.windowCaption));
  AboutBRENKLOGO->setText(Latin1(layout.aboutMenuCaption));
  Panel_inputs->ApplyLayout(layout);
  Panel_Effect_keys->ApplyLayout(layout);
  // The reference list: the inputs' rates and the two seamless computer entries.
  const QList<QAction*> references = PopupMenu_REFREQx->actions();
  // Entry k of the list is input k, so hiding an entry rather than removing it keeps the positions
  // equal to the register values. Entry 0 is not touched.
  for (int k = 1; k <= kMaxVideoInputs; ++k) references[k]->setVisible(layout.inputShown[size_t(k - 1)]);
  references[kReferenceSeamless1]->setVisible(layout.seamlessComputer1Shown);
  references[kReferenceSeamless8]->setVisible(layout.seamlessComputer8Shown);
  PopupMenu_PRGBI->actions()[StatusMirror::kComputerDvi]->setVisible(layout.computerDviShown);
  TabSheet_Setting->ApplyLayout(layout.inputShown);
  windows_.Form_Customize->ApplyModelLayout(layout.customizationFrameShown, layout.customizationLogoShown,
                                            layout.inputGridHeight, layout.frameGridHeight, layout.audioGridHeight,
                                            layout.outputGridHeight);
  TabSheet_Image->ApplyLayout(layout.previewShown, layout.mainTabCaption);
  TabSheet_Audio->ApplyLayout(layout);
  TabSheet_LogoFrame->ApplyLayout(layout);
  windows_.Form_Settings->GestionSlide1->SetTabVisible(TabSheet_LogoFrame, layout.logoFrameTabShown);
  ApplyDeviceLayout(layout);
  Panel_Transition->ApplyLayout(layout);
  if (TStatusTqCustomControl_2* status = StatusControl()) {
    status->SetEnable_LOGO(layout.enableLogo);
    status->SetEnable_FRAME(layout.enableFrame);
    status->SetEnable_OUTPUTPreview(layout.enableOutputPreview);
  }
  // Has to come last: it reads the visibility of the frame keys, which the input panel's layout
  // above has just changed.
  UpdateFadeFrameCache();
}

// Null while there is no status window, so callers test the result each time instead of keeping
// it.
TStatusTqCustomControl_2* TForm_Main_Zorvane::StatusControl() const {
  return windows_.Form_Status ? windows_.Form_Status->StatusTqCustomControl1 : nullptr;
}

// The status control reads only the item captions of its menus; it needs all seven before the
// first register arrives.
void TForm_Main_Zorvane::AssignStatusMenus() {
  TStatusTqCustomControl_2* status = StatusControl();
  if (!status) return;
  // Main and preview are given the same menu objects. The output page uses these menus as well, so
  // a caption exists only once.
  status->SetPopupMenu_OFMTM(PopupMenu_OFMTx);
  status->SetPopupMenu_OFMTP(PopupMenu_OFMTx);
  status->SetPopupMenu_ORATM(PopupMenu_ORATx);
  status->SetPopupMenu_ORATP(PopupMenu_ORATx);
  status->SetPopupMenu_PRGBI(PopupMenu_PRGBI);
  status->SetPopupMenu_REFREQx(PopupMenu_REFREQx);
  // An empty menu fills the seventh place, which has no items here.
  status->SetPopupMenu_IFAMx(new QMenu(this));
}

// The registers the status control mirrors as they are, on their change events. ICHM and ICHP
// go through the tally, DEV through the identity; the reference and output format registers
// through WireReferenceAndFormat.
void TForm_Main_Zorvane::WireStatusPushes() {
// Pastes a register name into the setter and the getter, so the status control's setter has to be
// spelled like the model's register. The control is looked up at each event, because the handlers
// are wired before its window needs to exist. Events whose names differ from the register's, as
// with UNITy, use the two-argument form.
#define TARNEL_STATUS_PUSH(name, event)                                                   \
  model_->event = [this](TKTR_417_d& m, int) {                                           \
    if (TStatusTqCustomControl_2* status = StatusControl()) status->Set##name(m.name()); \
  };
#define TARNEL_STATUS_SAME(name) TARNEL_STATUS_PUSH(name, On##name##change)
  TARNEL_STATUS_PUSH(UNITy, OnUNITchange)
  TARNEL_STATUS_SAME(OSYNCM) TARNEL_STATUS_SAME(OSYNCP)
  TARNEL_STATUS_SAME(LSTYLE1M) TARNEL_STATUS_SAME(LSTYLE1P) TARNEL_STATUS_SAME(IINTM) TARNEL_STATUS_SAME(IINTP)
  TARNEL_STATUS_SAME(ILDM) TARNEL_STATUS_SAME(ILDP) TARNEL_STATUS_SAME(IFDM) TARNEL_STATUS_SAME(IFDP)
  TARNEL_STATUS_SAME(ISYNCM) TARNEL_STATUS_SAME(ISYNCP) TARNEL_STATUS_SAME(IPSIGM) TARNEL_STATUS_SAME(IPSIGP)
  TARNEL_STATUS_SAME(IHPOLM) TARNEL_STATUS_SAME(IHPOLP) TARNEL_STATUS_SAME(IVPOLM) TARNEL_STATUS_SAME(IVPOLP)
  TARNEL_STATUS_SAME(IOORM) TARNEL_STATUS_SAME(IOORP) TARNEL_STATUS_SAME(REFFAMM)
  // The logo sizes come from the logo rules: 0 for a logo the input does not have.
  TARNEL_STATUS_SAME(LPIXELSIZFM) TARNEL_STATUS_SAME(LLINESIZFM) TARNEL_STATUS_SAME(LPIXELSIZFP)
  TARNEL_STATUS_SAME(LLINESIZFP)
#undef TARNEL_STATUS_SAME
#undef TARNEL_STATUS_PUSH
  // The families decide whether hue can be adjusted.
  model_->OnIFAMMchange = [this](TKTR_417_d& m, int) {
    if (TStatusTqCustomControl_2* status = StatusControl()) status->SetIFAMM(m.IFAMM());
    UpdateAdjustmentVisibility();
  };
  model_->OnIFAMPchange = [this](TKTR_417_d& m, int) {
    if (TStatusTqCustomControl_2* status = StatusControl()) status->SetIFAMP(m.IFAMP());
    UpdateAdjustmentVisibility();
  };
  // The signal type belongs to the input PCHAN points at.
  model_->OnPRGBIchange = [this](TKTR_417_d& m, int) {
    if (TStatusTqCustomControl_2* status = StatusControl()) {
      // PCHAN goes first so that the control files the signal type under the right input.
      status->SetPCHAN(m.PCHAN());
      status->SetPRGBI(m.PRGBI());
    }
    // Puts the new signal type into the switcher's table first; the two updates after it read that
    // table to judge the inputs.
    ChannelChanged(kSwitcherPRGBI, kRowPRGBI);
    UpdateNotAvailablePanels();
    UpdateAdjustmentVisibility();
  };
}

void TForm_Main_Zorvane::CreateOutputSelectors() {
  auto fill = [this](const auto& items) {
    auto* menu = new QMenu(this);
    for (const char* item : items) menu->addAction(QString::fromLatin1(item));
    return menu;
  };
  PopupMenu_REFREQx = fill(ReferenceItems);
  // The last entry stays in the list, hidden and disabled, so it cannot be picked by hand while
  // its position still exists.
  QAction* error = PopupMenu_REFREQx->actions().back();
  error->setVisible(false);
  error->setEnabled(false);
  PopupMenu_OFMTx = new QMenu(this);
  // These captions pass through FormatListText, unlike those of the other menus, so this menu is
  // filled separately.
  for (const char* item : OutputFormatItems)
    PopupMenu_OFMTx->addAction(Latin1(StatusMirror::FormatListText(item)));
  PopupMenu_PRGBI = fill(SignalTypeNames);
  PopupMenu_PRGBI->setObjectName(QStringLiteral("PopupMenu_PRGBI"));
  PopupMenu_PRGBI->actions()[StatusMirror::kComputerDvi]->setObjectName(QStringLiteral("Computer_DVI"));
  PopupMenu_ORATx = fill(OutputRateItems);

  TabSheet_Output = new OutputPage(sink_, PopupMenu_REFREQx, PopupMenu_OFMTx, PopupMenu_ORATx);
}

// The main output's reference, format and rate: the selectors, the entries they allow and the
// status control's copies.
void TForm_Main_Zorvane::WireReferenceAndFormat() {
  model_->OnREFFRQMchange = [this](TKTR_417_d& m, int) {
    if (TStatusTqCustomControl_2* status = StatusControl()) {
      status->SetREFFRQM(m.REFFRQM());
      // The preview has no reference register of its own here; the status control gets a fixed
      // value whenever the main one is reported.
      status->SetREFFRQP(kPreviewReferenceFrequency);
    }
  };
  model_->OnREFSTAMchange = [this](TKTR_417_d& m, int) {
    if (TStatusTqCustomControl_2* status = StatusControl()) status->SetREFSTAM(m.REFSTAM());
    TabSheet_Output->ShowReferenceUsed(m.REFSTAM());
    // Both this and the rate display depend on REFSTAM, the reference in use, while REFREQM is the
    // one requested; the rate is shown from the pair, so each of the two events refreshes it.
    UpdateNotAvailablePanels();
    TabSheet_Output->ShowReferenceRate(m.REFREQM(), m.REFSTAM(), names_);
  };
  model_->OnREFREQMchange = [this](TKTR_417_d& m, int) {
    TabSheet_Output->ShowReference(m.REFREQM());
    TabSheet_Output->ShowReferenceRate(m.REFREQM(), m.REFSTAM(), names_);
  };
  model_->OnOFMTMchange = [this](TKTR_417_d& m, int) {
    // The page translates the register value into a list position. Without a match the status
    // control keeps its last position instead of getting a wrong one.
    if (const std::optional<int> position = TabSheet_Output->ShowMainFormat(m.OFMTM()))
      if (TStatusTqCustomControl_2* status = StatusControl()) status->SetOFMTM(uint32_t(*position));
  };
  model_->OnOFMTPchange = [this](TKTR_417_d& m, int) {
    // The preview format has no selector on the output page, so its position is looked up
    // directly.
    const std::optional<int> position = StatusMirror::FormatPosition(m.OFMTP());
    if (TStatusTqCustomControl_2* status = StatusControl(); status && position)
      status->SetOFMTP(uint32_t(*position));
  };
  model_->OnORATEMchange = [this](TKTR_417_d& m, int) { TabSheet_Output->ShowMainRate(m.ORATEM()); };
}

void TForm_Main_Zorvane::ShowOutOfRangeWarning() {
  // Called once a second. The rule sees the text now in panel 4 and returns a new one only if the
  // panel has to change, so other notices there are not overwritten at each call.
  const TKTR_417_d& m = *model_;
  const StatusMirror::Bus main{m.ICHM(), m.IFAMM(), m.ILDM(), m.DIVM()};
  const StatusMirror::Bus preview{m.ICHP(), m.IFAMP(), m.ILDP(), m.DIVP()};
  const bool out = StatusMirror::IsOutOfRange(main, preview, m.UNITy(), switcherChannels_);
  if (const auto text = StatusMirror::OutOfRangeWarning(out, Latin1(StatusPanelText(4)))) ShowStatusPanel(4, *text);
}

// Takes the registers the tally needs in one piece, so that a rule works with values read at the
// same moment.
TallyRegisters TForm_Main_Zorvane::Registers() const { return TallyRegisters::Read(*model_, CurrentModelIndex); }

void TForm_Main_Zorvane::WireInputTally() {
  model_->OnICHMchange = [this](TKTR_417_d&, int) {
    // The tally is updated first because everything after it shows the tally's or the model's new
    // state. The names are applied again as well, since captions can depend on the main input.
    ApplyMainRedraw(tally_.MainInputChanged(Registers()));
    ApplyInputFaces();
    ApplyUserNames();
    UpdateNotAvailablePanels();
    UpdateMainLogoControls();
  };
  model_->OnICHPchange = [this](TKTR_417_d&, int) {
    ApplyMainRedraw(tally_.PreviewInputChanged(Registers()));
    ApplyInputFaces();
    UpdateNotAvailablePanels();
    UpdatePreviewLogoControls();
  };
  // The image page offers what the inputs about to come on the buses can be adjusted in.
  model_->OnICHNMchange = [this](TKTR_417_d&, int) { UpdateAdjustmentVisibility(); };
  model_->OnICHNPchange = [this](TKTR_417_d&, int) {
    tally_.NextPreviewChanged(Registers());
    ApplyInputFaces();
    UpdateAdjustmentVisibility();
  };
  model_->OnIFRZMchange = [this](TKTR_417_d& m, int) {
    tally_.FreezeMainChanged(m.IFRZM());
    ApplyInputFaces();
  };
  model_->OnIFRZPchange = [this](TKTR_417_d& m, int) {
    tally_.FreezePreviewChanged(m.IFRZP());
    ApplyInputFaces();
  };
  model_->OnOBLACKMchange = [this](TKTR_417_d& m, int) {
    tally_.BlackChanged(m.OBLACKM());
    ApplyInputFaces();
  };
}

void TForm_Main_Zorvane::ApplyMainRedraw(const InputTally::MainRedraw& redraw) {
  // Each optional part that is empty leaves its control alone. The Switch key's hint is the
  // present caption of the input key named in the record.
  if (TStatusTqCustomControl_2* status = StatusControl()) {
    if (redraw.statusICHM) status->SetICHM(*redraw.statusICHM);
    if (redraw.statusICHP) status->SetICHP(*redraw.statusICHP);
  }
  if (redraw.switchHintFromInput)
    Panel_inputs->SpeedButton_pippop_main->setToolTip(
        Panel_inputs->Key(*redraw.switchHintFromInput)->text());
}

void TForm_Main_Zorvane::ApplyInputFaces() {
  // Shows Black, the inputs and both freeze keys. The two Switch keys are left out: their down
  // state is the operator's choice, kept by the keys themselves until PipPopTimer ends it.
  for (int n = 0; n <= InputTally::kInputButtons; ++n) Panel_inputs->ShowFace(n, tally_.Button(n));
  Panel_inputs->ShowFace(InputPanel::kFreezeMain, tally_.FreezeMain());
  Panel_inputs->ShowFace(InputPanel::kFreezePreview, tally_.FreezePreview());
}

void TForm_Main_Zorvane::SendWrites(const std::vector<RegisterWrite>& writes) {
  // Writes go out in the order the rule lists them.
  for (const RegisterWrite& w : writes) model_->SendVar(w.row, w.value);
}

// A click only sends; the keys show the device's answer, so a key the click toggled gets its
// face back at once.
void TForm_Main_Zorvane::InputKeyClicked(int key) {
  // The registers are read before anything is sent, so the rule decides on the state the operator
  // saw when clicking.
  const TallyRegisters r = Registers();
  if (key == InputPanel::kBlack) {
    SendWrites(InputTally::BlackClicked(r));
  } else if (key == InputPanel::kFreezeMain) {
    SendWrites(InputTally::FreezeMainClicked(r));
  } else if (key == InputPanel::kFreezePreview) {
    SendWrites(InputTally::FreezePreviewClicked(r));
  } else {
    // The Switch keys' checked state decides with the registers what the click means, so it is
    // read from the keys at this moment.
    const InputTally::Click click = tally_.InputClicked(key, r, Panel_inputs->SpeedButton_pippop_main->isChecked(),
                                                        Panel_inputs->SpeedButton_pippop_preview->isChecked());
    SendWrites(click.writes);
    if (click.restartPipPopTimer && PipPopTimer) PipPopTimer->start();
    ApplyMainRedraw(click.redraw);
  }
  ApplyInputFaces();
}

void TForm_Main_Zorvane::SwitchKeyClicked() {
  if (PipPopTimer) PipPopTimer->start();
  for (int key : {InputPanel::kSwitchMain, InputPanel::kSwitchPreview}) {
    ButtonFace plain;
    // Qt has already toggled the clicked key, so isChecked() is the new state. It is copied into
    // an otherwise default face, which removes the blink's ink and font without releasing the key.
    plain.down = Panel_inputs->Key(key)->isChecked();
    Panel_inputs->ShowFace(key, plain);
  }
}

void TForm_Main_Zorvane::Timer1Timer() {
  // The timer starts in the constructor, so the about window and the hint may not exist yet and
  // are tested. isHidden() is asked instead of isVisible(), which would also be false when the
  // main window itself is not shown.
  const auto frame = clock_.Tick(Latin1(StatusPanelText(0)), windows_.About_KTR ? windows_.About_KTR->PictureIndex() : 12,
                                 !Panel_updater->isHidden(), MessageHint && MessageHint->IsShowing());
  if (frame.statusText) ShowStatusPanel(0, *frame.statusText);
  if (frame.aboutPicture && windows_.About_KTR) windows_.About_KTR->SetPictureIndex(*frame.aboutPicture);
  if (frame.connectionLabelBold) {
    QFont font = connection->font();
    font.setBold(*frame.connectionLabelBold);
    connection->setFont(font);
  }
  if (frame.hideUpdater) Panel_updater->hide();
  if (frame.hideHint) MessageHint->HideMessage();
  // The tally advances its blink on every tick, the Switch keys only once a second.
  // ApplyInputFaces comes after both, so the keys are drawn from the finished state.
  tally_.Tick(Registers(), frame.onceASecond);
  if (frame.onceASecond) {
    tally_.BlinkSwitchKeys(Registers(), Panel_inputs->SpeedButton_pippop_main->isChecked(),
                           Panel_inputs->SpeedButton_pippop_preview->isChecked());
    Panel_inputs->ShowFace(InputPanel::kSwitchMain, tally_.SwitchMain());
    Panel_inputs->ShowFace(InputPanel::kSwitchPreview, tally_.SwitchPreview());
  }
  ApplyInputFaces();
  // The no-signal mark blinks only while the requested reference differs from the one in use.
  if (model_->REFREQM() != model_->REFSTAM()) TabSheet_Output->BlinkNoSignal();
  ApplyEffectOutcome(effects_.Tick(frame.onceASecond));
  // Read after effects_.Tick, so the T-bar thumb blinks in step with the Take key's colour.
  if (frame.onceASecond) Panel_Transition->ShowTbarThumb(effects_.Keys().take.color == kBlinkColor);
  if (frame.onceASecond) {
    ShowOutOfRangeWarning();
    logos_->OnceASecond();
  }
}

void TForm_Main_Zorvane::WireEffects() {
  // The row is captured by value, because one handler serves all rows and has to know which
  // register spoke. Rows without an event are passed over.
  for (uint16_t row : EffectRules::HandledRows()) {
    TKTR417NotifyEvent* event = model_->ChangeEventOf(row);
    if (!event) continue;
    AlsoOnChange(*event, [this, row](TKTR_417_d&, int) { ApplyEffectOutcome(effects_.RegisterChanged(row)); });
  }
}

// The transition registers' echoes; each event keeps what the window did with it before.
void TForm_Main_Zorvane::WireTransitions() {
  // Wraps a plain action as an event handler and adds it behind what the event already does;
  // several of these events were assigned earlier by the tally and the reference wiring.
  auto chain = [](TKTR417NotifyEvent& event, std::function<void()> then) {
    AlsoOnChange(event, [then = std::move(then)](TKTR_417_d&, int) { then(); });
  };
  chain(model_->OnTBARPOchange, [this] { transitions_.TbarEchoed(); });
  chain(model_->OnTAKEAUTOchange, [this] { Panel_Transition->ShowAutotake(); });
  chain(model_->OnEFFSWchange, [this] { Panel_Transition->ShowSwitchEffect(); });
  for (TKTR417NotifyEvent* event : {&model_->OnBCFREDchange, &model_->OnBCFGREENchange, &model_->OnBCFBLUEchange})
    chain(*event, [this] { Panel_Transition->ShowTransitionBackgroundColor(); });
  for (TKTR417NotifyEvent* event : {&model_->OnICHMchange, &model_->OnICHPchange, &model_->OnREFSTAMchange})
    chain(*event, [this] { UpdateDownTransitionButton(); });
}

void TForm_Main_Zorvane::UpdateDownTransitionButton() {
  // The button depends on several registers, so it is worked out anew from all of them whichever
  // one changed.
  const TKTR_417_d& m = *model_;
  Panel_Transition->UpdateDownTransitionButton(m.EFFBTN(), m.REFSTAM(), effects_.SentUserEffectSlot(), m.ICHM(), m.ICHP());
}

void TForm_Main_Zorvane::UpdateFadeFrameCache() {
  std::array<bool, 4> shown{}, enabled{};
  for (size_t k = 0; k < 4; ++k) {
    // Slot k is frame k + 1: with 8 video inputs, slot 0 reads key 9. isHidden() gives the key's
    // own setting even before the window is shown.
    const QToolButton* key = Panel_inputs->SpeedButton_input[size_t(InputTally::kVideoInputs) + k + 1];
    shown[k] = !key->isHidden();
    enabled[k] = key->isEnabled();
  }
  Panel_Transition->UpdateFadeFrameCache(shown, enabled);
}

void TForm_Main_Zorvane::ApplyEffectOutcome(const EffectOutcome& outcome) {
  // The common end of every effect action, register echo and tick. The keys and the page are
  // redrawn each time; the outcome adds only what is special, such as rewriting the edit fields.
  Panel_Effect_keys->Show();
  TabSheet_transition->Show(outcome.rewriteEdits);
  const EffectKeysView keys = effects_.Keys();
  Panel_inputs->setEnabled(keys.inputPanelEnabled);
  // An empty value means the Switch keys keep their present enabled state.
  if (keys.switchButtonsEnabled)
    for (QToolButton* key : {Panel_inputs->SpeedButton_pippop_main, Panel_inputs->SpeedButton_pippop_preview})
      key->setEnabled(*keys.switchButtonsEnabled);
  // A warning can hold this call up until the operator closes it; the effect keys and the page
  // have been refreshed by then.
  if (!outcome.warning.empty()) ShowWarning(outcome.warning);
  if (outcome.showMainInputButtons) ApplyInputFaces();
}

// The time for picking an input with a Switch key is over.
void TForm_Main_Zorvane::PipPopTimerTimer() {
  // Both Switch keys go back to the default face, so later input clicks are no longer taken
  // together with a Switch key.
  PipPopTimer->stop();
  Panel_inputs->ShowFace(InputPanel::kSwitchMain, ButtonFace{});
  Panel_inputs->ShowFace(InputPanel::kSwitchPreview, ButtonFace{});
}

void TForm_Main_Zorvane::Serialport1Click() {
  TConTypeCfgForm& dialog = *windows_.ConTypeCfgForm;
  // The dialog offers types up to CON_TCP; anything beyond is shown as 0.
  dialog.SetConnectionType(model_->ConType() <= CON_TCP ? int(model_->ConType()) : 0);
  dialog.SetSerialPort(model_->Port());
  dialog.SetLocalPort(model_->IpLocalPort());
  dialog.SetRemotePort(model_->IpRemotePort());
  dialog.SetRemoteAddress(model_->IpRemoteAddress());
  dialog.move(geometry().center() - dialog.rect().center());
  // Runs the dialog's own event loop, so the current link goes on working until the choice is
  // confirmed.
  dialog.exec();
  if (dialog.Confirmed()) {
    const ConnectionChoice& c = dialog.Choice();
    const LinkChoice chosen{tConnectionType(c.ConnectionType()), c.SerialPort(), c.LocalPort(), c.RemotePort(),
                            c.RemoteAddress()};
    const LinkChoice current{model_->ConType(), model_->Port(), model_->IpLocalPort(), model_->IpRemotePort(),
                             model_->IpRemoteAddress()};
    // Confirming without a change leaves the open link alone. The comparison covers all five
    // settings.
    if (LinkChoiceDiffers(chosen, current)) {
      // Close the current link first; the new type last opens the new one.
      model_->SetConType(CON_NONE);
      model_->SetPort(chosen.port);
      model_->SetIpLocalPort(chosen.localPort);
      model_->SetIpRemotePort(chosen.remotePort);
      model_->SetIpRemoteAddress(chosen.remoteAddress);
      model_->SetConType(chosen.type);
    }
  }
  // The dialog is closed now, so the panel returns from the dialog's choice to the model's
  // settings, whether the choice was confirmed or not.
  ShowCommunicationStatus();
}

// Returns an empty string when the operator cancels, and the callers then stop. The suffix is
// added to a typed name that has none.
std::string TForm_Main_Zorvane::AskFileName(bool save, const char* title, const char* filter, const char* suffix) {
  QFileDialog dialog(this, tr(title), QStringLiteral("."), tr(filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromLatin1(suffix));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

void TForm_Main_Zorvane::NewClick() { ResetUserNames(true, true, true, true, true); }

// Each flag resets one group of names. The captions are renewed afterwards for all groups, which
// does no harm to those left alone.
void TForm_Main_Zorvane::ResetUserNames(bool inputs, bool frames, bool logos, bool audio, bool outputs) {
  names_.ResetUserNames(inputs, frames, logos, audio, outputs);
  ApplyUserNames();
}

void TForm_Main_Zorvane::NameLoaded(NameGroup group, int index, const std::string& name) {
  if (TStatusTqCustomControl_2* status = StatusControl()) ShowStatusName(*status, group, index, name);
}

void TForm_Main_Zorvane::InitLogoFrameLoad() {
  TLogoFrameLoad& loader = *windows_.LogoFrameLoad;
  loader.SetKTRDriver(model_.get());
  std::string history = options_.historyFile;
  // Without a history file of its own, the loader uses ImagesFile.ini beside the settings file:
  // "dir/a.ini" gives "dir/ImagesFile.ini". With neither file named, the path stays empty.
  if (history.empty() && !options_.settingsFile.empty())
    history = std::filesystem::path(options_.settingsFile).replace_filename("ImagesFile.ini").string();
  loader.CreateImageHistory(history);
  UpdateLoaderCaptions();
}

void TForm_Main_Zorvane::UpdateLoaderCaptions() {
  if (!windows_.LogoFrameLoad) return;
  std::array<std::string, 9> logos;
  // Names count from 1 and the array from 0, so logo 9 goes into slot 8. The empty flags go along,
  // letting the captions tell unused memories apart.
  for (int i = 1; i <= 9; ++i) logos[size_t(i - 1)] = names_.Name(NameGroup::Logos, i);
  std::array<std::string, 4> frames;
  for (int i = 1; i <= 4; ++i) frames[size_t(i - 1)] = names_.Name(NameGroup::Frames, i);
  windows_.LogoFrameLoad->UpdateDestinationCaptions(logos, logos_->Memories().LogoEmptyFlags(), frames,
                                                    logos_->Memories().FrameEmptyFlags());
}

// The loader holds the colour; this window only converts between the signed form used here and the
// loader's unsigned one. Both calls need the loader to exist.
int32_t TForm_Main_Zorvane::LumaKeyColor() const { return int32_t(windows_.LogoFrameLoad->LumaKeyColor()); }

void TForm_Main_Zorvane::SetLumaKeyColor(int32_t color) { windows_.LogoFrameLoad->SetLumaKeyColor(uint32_t(color)); }

void TForm_Main_Zorvane::ApplyUserNames() {
  // When the customisation window exists, the renewal goes through it, with -1 for no particular
  // name; otherwise the captions are set here directly.
  if (windows_.Form_Customize)
    windows_.Form_Customize->ShowCustomize(-1);
  else
    ShowNameCaptions();
}

void TForm_Main_Zorvane::SetInputName(int input, const std::string& name) {
  if (TStatusTqCustomControl_2* status = StatusControl()) ShowStatusName(*status, NameGroup::Inputs, input, name);
}

void TForm_Main_Zorvane::SetOutputName(int output, const std::string& name) {
  if (TStatusTqCustomControl_2* status = StatusControl()) ShowStatusName(*status, NameGroup::Outputs, output, name);
}

void TForm_Main_Zorvane::Button_CustomizeClick() {
  windows_.Form_Customize->ShowCustomize(-1);
  windows_.Form_Customize->show();
  windows_.Form_Customize->raise();
}

void TForm_Main_Zorvane::AttachRenameMenu(QWidget* control, int tag) {
  control->setProperty("tag", tag);
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint& at) {
    // One menu serves all the controls and popup() returns at once, so the control that opened it
    // is remembered for the action that may follow.
    renameOpener_ = control;
    PopupMenu_Rename->popup(control->mapToGlobal(at));
  });
}

void TForm_Main_Zorvane::MenuItem_RenameClick() {
  if (!renameOpener_) return;
  // Tags count from 1, while the window's index counts from 0: input 1 has tag 1 and opens index
  // 0, audio channel 1 has tag 21 and opens index 20.
  windows_.Form_Customize->ShowCustomize(renameOpener_->property("tag").toInt() - 1);
  windows_.Form_Customize->show();
  windows_.Form_Customize->raise();
}

void TForm_Main_Zorvane::ShowNameCaptions() {
  // Renews every place where a user name appears: the status control, the frame keys, the logo
  // page, the hints, the reference rate, the audio page, the fade choices and the loader. A new
  // place for names belongs in this list.
  if (TStatusTqCustomControl_2* status = StatusControl())
    for (NameGroup group : kNameGroups)
      for (int i = 1; i <= NameCount(group); ++i) ShowStatusName(*status, group, i, names_.Name(group, i));
  for (int i = 1; i <= 4; ++i)
    Panel_inputs->SpeedButton_input[size_t(InputTally::kVideoInputs + i)]->setText(
        Latin1(FrameInputKeyCaption(names_, logos_->Memories().FrameEmptyFlags(), i)));
  // Handed straight to the page and not through ApplyLogoView, whose applyUserNames branch could
  // lead back here.
  TabSheet_LogoFrame->Apply(logos_->ApplyUserNames());
  UpdateInputButtonHints();
  TabSheet_Output->ShowReferenceRate(model_->REFREQM(), model_->REFSTAM(), names_);
  TabSheet_Audio->ShowNames(names_);
  // Slot 0 stays empty so that the frame number is the index.
  std::array<std::string, 5> fadeFrames;
  for (int frame = 1; frame <= 4; ++frame)
    fadeFrames[size_t(frame)] = SwitcherChannels::FadeFrameChoiceCaption(names_, frame);
  ShowFadeFrameCaptions(fadeFrames);
  UpdateLoaderCaptions();
}

void TForm_Main_Zorvane::OpenClick() {
  const std::string file =
      AskFileName(false, "Open Your Customization", "Your customization (*.usr)", "usr");
  if (!file.empty()) OpenCustomization(file);
  ShowCommunicationStatus();
}

void TForm_Main_Zorvane::OpenCustomization(const std::string& file) {
  // Remembered so that SaveClick can write to the same file without asking.
  customizationFile_ = file;
  settingsFile_.Load(file);
}

void TForm_Main_Zorvane::SaveClick() {
  if (customizationFile_.empty())
    SaveasClick();
  else
    settingsFile_.Save(customizationFile_);
}

void TForm_Main_Zorvane::SaveasClick() {
  const std::string file = AskFileName(true, "Save Your Customization", "Your customization (*.usr)", "usr");
  if (!file.empty()) settingsFile_.Save(file);
}

void TForm_Main_Zorvane::Loadconfig1Click() {
  const std::string file =
      AskFileName(false, "Open Your configuration", "Your configuration (*.USR.KTR)", "USR.KTR");
  if (file.empty()) return;
  try {
    // Errors thrown while reading become a warning, so a bad file does not end the program.
    // Failures the model reports through OnMiniConfigFailed arrive in a box of their own.
    model_->SetPropertyVarLoadMiniConfigToFile(file);
  } catch (const std::exception& e) {
    ShowWarning(e.what());
  }
}

void TForm_Main_Zorvane::Saveconfig1Click() {
  const std::string file = AskFileName(true, "Save Your configuration", "Your configuration (*.USR.KTR)", "USR.KTR");
  if (file.empty()) return;
  try {
    model_->SetPropertyVarSaveMiniConfigToFile(file);
  } catch (const std::exception& e) {
    ShowWarning(e.what());
  }
}

void TForm_Main_Zorvane::AboutBRENKLOGOClick() {
  ShowProgramVersion();
  windows_.About_KTR->show();
}

void TForm_Main_Zorvane::DebugHotKeyPressed() {
  // The key combination works across the desktop, so the pointer has to be over the connection
  // label or the status bar as well.
  if (hover_) windows_.Form_Debug2007->show();
}

bool TForm_Main_Zorvane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter || event->type() == QEvent::HoverMove) {
    if (watched == statusBar() || watched == connection) hover_ = true;
  } else if (event->type() == QEvent::Leave && watched == connection) {
    // Leaving the status bar keeps the flag; leaving the connection label clears it.
    hover_ = false;
  }
  // The filter only watches; every event is passed on, so both widgets behave as usual.
  return QMainWindow::eventFilter(watched, event);
}

void TForm_Main_Zorvane::closeEvent(QCloseEvent* event) {
  // A transfer still running ends with its abort record while the link is open.
  if (windows_.LogoFrameLoad) windows_.LogoFrameLoad->FinishTransferBeforeExit();
  // The settings are saved while the windows and the link settings are still as the operator left
  // them, before the connection type is set to none.
  settingsFile_.Save(options_.settingsFile);
  // Closing the link before the windows go.
  model_->SetConType(CON_NONE);
  QMainWindow::closeEvent(event);
  // Other windows of the program may still be open, so closing this one ends the event loop
  // explicitly.
  QApplication::quit();
}

// The pages' registers: each event goes to the page that shows it; the per-channel ones through
// the switcher's tables, PCHAN to the channel pointer.
void TForm_Main_Zorvane::WirePages() {
  model_->OnPCHANchange = [this](TKTR_417_d& m, int) {
    if (TStatusTqCustomControl_2* status = StatusControl()) status->SetPCHAN(m.PCHAN());
    // The pointer is told whether the report belongs to a register dump, because then PCHAN moves
    // without anybody having asked for that input.
    channelPointer_.PCHANReported(m.PCHAN(), m.queryall());
  };
  // The event pointers are used without a test here, so each row in this table and in the pages'
  // Rows() must have a change event. The assignment replaces an earlier handler on the same
  // register.
  for (const ChannelRegister& c : kChannelRegisters)
    *model_->ChangeEventOf(c.row) = [this, c](TKTR_417_d&, int) { ChannelChanged(c.reg, c.row); };
  for (uint16_t row : ImagePage::Rows())
    *model_->ChangeEventOf(row) = [this, row](TKTR_417_d& m, int) { TabSheet_Image->RegisterChanged(row, m.RegisterValue(row)); };
  for (uint16_t row : AudioPage::Rows())
    *model_->ChangeEventOf(row) = [this, row](TKTR_417_d& m, int) { TabSheet_Audio->RegisterChanged(row, m.RegisterValue(row)); };
  Panel_inputs->OnLogoDisplayClicked = [this](int input) { switcherChannels_.LogoDisplayClicked(channelPointer_, input); };
  // Does the work ShowSwitcherRefresh put off while replies were being parsed.
  model_->OnRepliesParsed = [this](TKTR_417_d&, int) {
    if (switcherFollowPending_) FollowSwitcherRows();
  };
}

void TForm_Main_Zorvane::ChannelChanged(SwitcherRegister reg, uint16_t row) {
  // PCHAN is read once and used for both the table and the display, because the value just
  // received belongs to the input it points at.
  const uint32_t PCHAN = model_->PCHAN();
  ShowSwitcherRefresh(switcherChannels_.Changed(reg, PCHAN, sink_.Value(row)), PCHAN);
}

void TForm_Main_Zorvane::ShowSwitcherRefresh(const SwitcherRefresh& refresh, uint32_t PCHAN) {
  TabSheet_Setting->ShowRefresh(refresh);
  TabSheet_Audio->ShowRefresh(refresh, PCHAN);
  for (int n = 1; n <= SwitcherRefresh::kRows; ++n) {
    const SwitcherRow& row = refresh.rows[size_t(n)];
    // Caption and colour are shown only as a pair; a row without them leaves its logo key
    // unchanged.
    if (row.logoCaption && row.logoColor) Panel_inputs->ShowLogoDisplay(n, *row.logoCaption, *row.logoColor);
  }
  for (int key = 1; key <= SwitcherRefresh::kInputKeys; ++key)
    if (const std::optional<bool> enabled = refresh.inputKeyEnabled[size_t(key)])
      Panel_inputs->Key(key)->setEnabled(*enabled);
  // A register dump refreshes the rows some seventy times: within one received chunk the hints
  // and the logo controls, which read all the rows, follow once, after its last reply.
  if (model_->Parsing()) {
    switcherFollowPending_ = true;
    return;
  }
  FollowSwitcherRows();
}

void TForm_Main_Zorvane::FollowSwitcherRows() {
  // The pending mark goes first, so a refresh that comes up during these updates can set it again.
  switcherFollowPending_ = false;
  UpdateInputButtonHints();
  UpdateMainLogoControls();
  UpdatePreviewLogoControls();
}

void TForm_Main_Zorvane::UpdateInputButtonHints() {
  const auto logos = logos_->SelectorTexts();
  const InputButtonHints hints = SwitcherChannels::UpdateInputButtonHints(logos[0], logos[1], names_);
  // A dump refreshes the rows some seventy times; the hints change only with the names.
  if (hints == shownHints_) return;
  // The hints count as shown only once the transition window exists. Until then every call runs
  // through, so that the window gets its frame captions at the first call after it appears.
  if (windows_.Form_Transition) shownHints_ = hints;
  for (int n = 1; n <= SwitcherRefresh::kRows; ++n) {
    QToolButton* key = Panel_inputs->Key(n);
    const QString hint = HintText(hints.inputKey[size_t(n)]);
    if (key->toolTip() != hint) key->setToolTip(hint);
    // Each logo selector shows its own text as hint.
    for (int logo = 1; logo <= 2; ++logo)
      if (TSmallCombo* selector = TabSheet_LogoFrame->Selector(logo, n))
        selector->SetHint(HintText((logo == 1 ? hints.logo1 : hints.logo2)[size_t(n)]));
  }
  ShowFadeFrameCaptions(hints.fadeFrame);
}

void TForm_Main_Zorvane::ShowFadeFrameCaptions(const std::array<std::string, 5>& captions) {
  if (windows_.Form_Transition) windows_.Form_Transition->ShowFrameCaptions(captions);
}

void TForm_Main_Zorvane::UpdateAdjustmentVisibility() {
  // Uses the inputs about to come on the buses, ICHNM and ICHNP, whereas UpdateNotAvailablePanels
  // below uses those on them now.
  const TKTR_417_d& m = *model_;
  TabSheet_Image->ShowVisibility(
      ImageAdjustments::UpdateAdjustmentVisibility(switcherChannels_, m.ICHNM(), m.ICHNP(), m.IFAMM(), m.IFAMP()));
}

void TForm_Main_Zorvane::UpdateNotAvailablePanels() {
  const TKTR_417_d& m = *model_;
  TabSheet_Image->ShowPanels(ImageAdjustments::UpdateNotAvailablePanels(switcherChannels_, m.ICHM(), m.ICHP(), m.REFSTAM()));
}

void TForm_Main_Zorvane::UpdateMainLogoControls() { ApplyLogoView(logos_->UpdateMainLogoControls()); }

void TForm_Main_Zorvane::UpdatePreviewLogoControls() { ApplyLogoView(logos_->UpdatePreviewLogoControls()); }

void TForm_Main_Zorvane::WireLogos() {
  // Added behind existing handlers, so registers such as the logo sizes still reach the status
  // control first.
  for (uint16_t row : LogoRules::ForwardedRows) {
    TKTR417NotifyEvent* event = model_->ChangeEventOf(row);
    if (!event) continue;
    AlsoOnChange(*event, [this, row](TKTR_417_d&, int) { ApplyLogoView(logos_->Changed(row)); });
  }
}

// The page's part goes to the page; the status control, the frame keys and the names path here.
void TForm_Main_Zorvane::ApplyLogoView(const LogoView& view) {
  // Each optional part of the view that is empty means no change there. The order counts: the page
  // is updated before the hints, which read the selectors' texts.
  TabSheet_LogoFrame->Apply(view);
  if (view.statusSizes)
    if (TStatusTqCustomControl_2* status = StatusControl()) {
      const StatusLogoSizes& z = *view.statusSizes;
      status->SetLPIXELSIZ1M(z.LPIXELSIZ1M);
      status->SetLLINESIZ1M(z.LLINESIZ1M);
      status->SetLPIXELSIZ2M(z.LPIXELSIZ2M);
      status->SetLLINESIZ2M(z.LLINESIZ2M);
      status->SetLPIXELSIZ1P(z.LPIXELSIZ1P);
      status->SetLLINESIZ1P(z.LLINESIZ1P);
      status->SetLPIXELSIZ2P(z.LPIXELSIZ2P);
      status->SetLLINESIZ2P(z.LLINESIZ2P);
    }
  // The frame keys, the sync-loss items and the transition page's frame covers.
  if (view.framesAvailable) {
    // Slot 0 of the flags is not used; frame k is key kVideoInputs + k and sync-loss item
    // kMaxVideoInputs + k.
    for (int k = 1; k <= 4; ++k) {
      const bool available = (*view.framesAvailable)[size_t(k)];
      Panel_inputs->SpeedButton_input[size_t(InputTally::kVideoInputs + k)]->setEnabled(available);
      SyncLossItems[size_t(kMaxVideoInputs + k)]->setEnabled(available);
    }
    Panel_Transition->ShowFramesAvailable(*view.framesAvailable);
    // Follows the loop because the cache copies the enabled state the loop has just set.
    UpdateFadeFrameCache();
  }
  if (view.names) Panel_Transition->ShowFadeFrameChoices(view.names->fadeFrameChoices);
  if (view.applyUserNames) ApplyUserNames();
  // The hints are built from the selectors' texts and the names, so they are renewed only when one
  // of these is in the view.
  if (view.selectors[0] || view.selectors[1] || view.names) UpdateInputButtonHints();
}
