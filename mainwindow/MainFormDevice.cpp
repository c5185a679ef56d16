// The main window's device menu and the device's own settings dialogs.
#include "mainwindow/MainForm.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "mainwindow/DeviceDialogLink.h"
#include "mainwindow/DeviceMenu.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/RegisterEvents.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/VersionInfo.h"
#include "widgets/core/OWDSBar.h"
#include "windows/Latin1Text.h"

namespace {

// The menu owns the new action, so the pointers kept in the window's fields are borrowed. The
// object name lets the item be found by name, whatever its caption becomes later.
QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
  QAction* item = menu->addAction(QString::fromLatin1(caption));
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

// Takes the texts in menu order, so an entry's place in the list is its place in the menu. It is a
// copy: items added or renamed afterwards do not reach whoever received the list.
QStringList Captions(const QMenu* menu) {
  QStringList captions;
  for (const QAction* item : menu->actions()) captions << item->text();
  return captions;
}

}  // namespace

// The device menu, in its order; BRENKLANStatus1 stays in the Communication menu.
void TForm_Main_Zorvane::CreateDeviceMenu() {
  using namespace DeviceMenu;
  // BRENKLANStatus1 and the central widget have to exist by now: the end of this method
  // dereferences the first and makes the stand-by panel a child of the second.
  Device1 = menuBar()->addMenu(tr("&Device"));
  Device1->setObjectName(QStringLiteral("Device1"));
  // Items that show the device's value: only the item the device reported is checkable, and a
  // click never changes the mark itself; the echo does.
  auto checkGroup = [this](QMenu* menu, const auto& items, auto onClick) {
    // The returned list keeps the table's order. WireDeviceSettings and ApplyDeviceLayout address
    // items by position in it, so reordering a table also changes which item an echo marks or a
    // layout hides.
    std::vector<QAction*> actions;
    for (const Item& item : items) {
      QAction* action = AddItem(menu, item.name, item.caption);
      // The tag is captured by value, because the connection outlives the loop's reference to the
      // table entry.
      connect(action, &QAction::triggered, this, [action, onClick, tag = item.tag] {
        // Qt toggles a checkable action before it emits triggered, so clicking the marked item
        // would clear its mark; this puts it back. An unmarked item is not checkable, gets no mark
        // from the click and waits for the echo.
        if (action->isCheckable()) action->setChecked(true);
        onClick(tag);
      });
      actions.push_back(action);
    }
    return actions;
  };
  QMenu* autolock = Device1->addMenu(tr("No input signal autolock"));
  AutolockItems = checkGroup(autolock, kAutolockItems, [this](int tag) { model_->SetEIPSIGP(tag != 0); });
  QMenu* syncLoss = Device1->addMenu(tr("Input Sync-Loss"));
  // The SYNCLOSS echo uses the register value directly as an index into this list, so the table's
  // order has to match the values its tags write.
  SyncLossItems = checkGroup(syncLoss, kSyncLossItems, [this](int tag) { model_->SetSYNCLOSS(uint32_t(tag)); });
  SelectedInputFamillyFormat1 = AddItem(Device1, "SelectedInputFamillyFormat1", "Input Format");
  connect(SelectedInputFamillyFormat1, &QAction::triggered, this, [this] { SelectedInputFamillyFormat1Click(); });
  EDIDDVI = AddItem(Device1, "EDIDDVI", "EDID DVI");
  connect(EDIDDVI, &QAction::triggered, this, [this] { EDIDDVIClick(); });
  // No model shows it.
  AutoSet1 = AddItem(Device1, "AutoSet1", "&Auto-settings");
  AutoSet1->setVisible(false);
  connect(AutoSet1, &QAction::triggered, this, [this] { model_->SetAUTOSET(true); });
  Eraseallmemories1 = AddItem(Device1, "Eraseallmemories1", "&Erase all memories");
  connect(Eraseallmemories1, &QAction::triggered, this, [this] {
    // The question is asked at each click, and a refusal leaves the register unwritten.
    if (AskConfirmation(kEraseQuestion)) model_->SetERAPOS(true);
  });
  Defaultvalues1 = AddItem(Device1, "Defaultvalues1", "&Default values");
  connect(Defaultvalues1, &QAction::triggered, this, [this] {
    if (AskConfirmation(kDefaultQuestion)) model_->SetFRESET(true);
  });

  QMenu* standby = Device1->addMenu(tr("Stand by"));
  StandbyItems = checkGroup(standby, kStandbyItems, [this](int tag) { model_->SetSTDBY(tag != 0); });
  // The table must begin with the "On" item and then "Off": the STDBY echo marks index 0 when
  // stand-by is set and index 1 when it is not.
  On1 = StandbyItems[0];
  Off1 = StandbyItems[1];
  // Added outside the group, so it is not in StandbyItems and never carries a mark.
  DelayStandby = AddItem(standby, "DelayStandby", "Stand by Timer");
  connect(DelayStandby, &QAction::triggered, this, [this] { DelayStandbyClick(); });
  QMenu* codes = standby->addMenu(tr("Register codes to stand by projector"));
  MessageOn1 = AddItem(codes, "MessageOn1", "Message On");
  connect(MessageOn1, &QAction::triggered, this, [this] { MessageOn1Click(); });
  MessageOff1 = AddItem(codes, "MessageOff1", "Message Off");
  connect(MessageOff1, &QAction::triggered, this, [this] { MessageOff1Click(); });
  QMenu* baud = standby->addMenu(tr("Baud Rate"));
  BaudItems = checkGroup(baud, kBaudItems, [this](int tag) { model_->SetMESSRATE(uint32_t(tag)); });
  // The item is hidden rather than left out, so the positions that BaudCheckedItem returns still
  // fit the list.
  BaudItems[size_t(kHiddenBaudItem)]->setVisible(false);

  QMenu* locking = Device1->addMenu(tr("Key locking"));
  All_Unlock = AddItem(locking, "All_Unlock", "All     : Unlock");
  Menu_Unlock = AddItem(locking, "Menu_Unlock", "Menu: Unlock");
  Input_Unlock = AddItem(locking, "Input_Unlock", "Input: Unlock");
  // The three lock items share one register. Each click therefore computes the new value from the
  // LOCK the model holds at that moment; their captions are set from the LOCK echo, not here.
  connect(All_Unlock, &QAction::triggered, this, [this] { model_->SetLOCK(AllUnlockClick(model_->LOCK())); });
  connect(Menu_Unlock, &QAction::triggered, this, [this] { model_->SetLOCK(MenuUnlockClick(model_->LOCK())); });
  connect(Input_Unlock, &QAction::triggered, this, [this] { model_->SetLOCK(InputUnlockClick(model_->LOCK())); });

  BRENKLANStatus1->setObjectName(QStringLiteral("BRENKLANStatus1"));
  connect(BRENKLANStatus1, &QAction::triggered, this, [this] { BRENKLANStatus1Click(); });
  CreateStandbyPanel();
}

// Panel_panelstby: the stand-by delay, written when a scroll ends.
void TForm_Main_Zorvane::CreateStandbyPanel() {
  // The panel floats over the central widget without a layout, so its position is in that widget's
  // coordinates and has to be set by ShowStandbyPanelAt.
  Panel_panelstby = new QFrame(centralWidget());
  Panel_panelstby->setObjectName(QStringLiteral("Panel_panelstby"));
  Panel_panelstby->setFrameShape(QFrame::Panel);
  Panel_panelstby->setFrameShadow(QFrame::Raised);
  // A child widget does not paint its own background by default; without this the page underneath
  // would show through.
  Panel_panelstby->setAutoFillBackground(true);
  Panel_panelstby->setGeometry(0, 0, 220, 88);
  Panel_panelstby->hide();
  Label_delay = new QLabel(QStringLiteral("Off"), Panel_panelstby);
  Label_delay->setObjectName(QStringLiteral("Label_delay"));
  Label_delay->setAlignment(Qt::AlignCenter);
  Label_delay->setGeometry(8, 6, 204, 18);
  OWDScrollBar_delay = new TOWDScrollBar(Panel_panelstby);
  OWDScrollBar_delay->setObjectName(QStringLiteral("OWDScrollBar_delay"));
  // 255 positions over 153 pixels make 5 positions for 3 pixels, so one position is one minute.
  // There are fewer pixels than positions, so a drag steps over some values.
  OWDScrollBar_delay->SetMax(255);
  OWDScrollBar_delay->LargeChange = 10;
  // 153 pixels of thumb travel: three pixels are five minutes.
  OWDScrollBar_delay->SetBounds(8, 28, 203, 18);
  BitBtn3 = new QPushButton(tr("OK"), Panel_panelstby);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  BitBtn3->setGeometry(66, 54, 88, 26);
  // OK only closes the panel. The delay was already written when the scroll ended, so there is
  // nothing left to apply or cancel.
  connect(BitBtn3, &QPushButton::clicked, Panel_panelstby, &QWidget::hide);
  // Every scroll shows the delay; the end of a scroll writes it.
  OWDScrollBar_delay->OnScroll = [this](Persistent*, TScrollCode code, int& position) {
    Label_delay->setText(Latin1(DeviceMenu::StandbyDelayText(uint32_t(position))));
    if (DeviceMenu::StandbyScrollWrites(code)) model_->SetSTDBYEN(uint32_t(position));
  };
}

// The cursor position is global, while the panel moves in the central widget's coordinates, hence
// the mapping.
void TForm_Main_Zorvane::DelayStandbyClick() { ShowStandbyPanelAt(centralWidget()->mapFromGlobal(QCursor::pos())); }

void TForm_Main_Zorvane::ShowStandbyPanelAt(QPoint topLeft) {
  const QSize area = centralWidget()->size();
  const QSize panel = Panel_panelstby->size();
  // Keeps the whole panel inside the central widget. With an area 800 wide and the panel 220, x is
  // at most 580, so a click at 700 opens it at 580. The inner max keeps the upper bound from going
  // below the lower one, which std::clamp does not allow: an area 200 wide would give -20, and
  // becomes 0.
  topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, area.width() - panel.width())));
  topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, area.height() - panel.height())));
  Panel_panelstby->move(topLeft);
  Panel_panelstby->show();
  // Sibling widgets created after the panel would otherwise be stacked above it.
  Panel_panelstby->raise();
}

void TForm_Main_Zorvane::MessageOn1Click() { OpenProjectorMessage(TOnOFF::_ON); }
void TForm_Main_Zorvane::MessageOff1Click() { OpenProjectorMessage(TOnOFF::_OFF); }

// Each opening starts empty, also on a dialog left open, so a read-back never mixes with
// codes of the other message.
void TForm_Main_Zorvane::OpenProjectorMessage(TOnOFF mode) {
  TForm_MessageProjector& dialog = *windows_.Form_MessageProjector;
  readBackOn_.ClearMessageReadBack();
  readBackOff_.ClearMessageReadBack();
  dialog.SetMSG_ONOFF(mode);
  dialog.show();
  dialog.GestionRefresh();
  dialog.raise();
  // The read-back is armed before the stored codes are requested, so it is already expecting them
  // when the first byte is reported.
  ReadBackExpected(mode);
  ProjectorMessageRules::ReadStored(sink_, mode);
}

// Also called by the projector dialog through OnReadBack. Only the read-back of the given message
// is armed; the other one is left as it is.
void TForm_Main_Zorvane::ReadBackExpected(TOnOFF mode) { (mode == TOnOFF::_ON ? readBackOn_ : readBackOff_).Expect(); }

void TForm_Main_Zorvane::SendProjectorMessage(TOnOFF mode, const std::vector<int>& codes) {
  ProjectorMessageRules::SendProjectorMessage(sink_, mode, codes);
}

void TForm_Main_Zorvane::ShowAutoSetProgress() {
  const TKTR_417_d& m = *model_;
  // The progress is worked out afresh from the registers and channel tables at each call, with no
  // state kept here, so any event may call this in any order.
  const DeviceMenu::AutoSetProgress progress =
      DeviceMenu::ShowAutoSetProgress(m.AUTOSET(), m.AUTOCADM(), m.AUTOCADP(), m.ICHNM(), m.ICHNP(), switcherChannels_);
  TForm_Panel_MSG& window = *windows_.Form_Panel_MSG;
  // Without a text in the result, the window keeps the one it had.
  if (progress.text) window.Panel_MSG->setText(Latin1(*progress.text));
  // The window is centred only when it goes from hidden to shown, so later updates leave it where
  // the operator moved it. For a main window centred at (500, 400) and a 200 by 100 message
  // window, whose own centre is (99, 49), the top left corner is (401, 351).
  if (progress.shown && !window.isVisible()) {
    window.move(geometry().center() - window.rect().center());
    window.show();
  } else if (!progress.shown) {
    window.hide();
  }
}

// Every tool bar's buttons show their action's caption as their hint.
void TForm_Main_Zorvane::SetToolBarHints(QWidget& window) {
  for (QToolBar* bar : window.findChildren<QToolBar*>())
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
      const QAction* action = button->defaultAction();
      // A tool button need not have a default action; the overflow button Qt adds to a tool bar is
      // one without.
      if (!action) continue;
      // Removes the mnemonic marks, so "&Device" gives the hint "Device".
      button->setToolTip(QString(action->text()).remove(QLatin1Char('&')));
      button->setToolTipDuration(-1);
    }
}

// The output page, the device menu and the dialogs follow the device's echoes; the LAN
// dialog also while it is open.
void TForm_Main_Zorvane::WireDeviceSettings() {
  // Has to be made before InitDeviceWindows, which hands this object to the dialogs and
  // dereferences it. The main window keeps the ownership.
  dialogLink_ = std::make_unique<DeviceDialogLink>(*model_);
  // The sync echoes also go to the status control, as before.
  for (uint16_t row : OutputSettings::Rows()) {
    // The event pointer is used without a check, so each row listed by OutputSettings::Rows()
    // needs a change event in the model.
    TKTR417NotifyEvent* event = model_->ChangeEventOf(row);
    AlsoOnChange(*event, [this, row](TKTR_417_d& m, int) {
      // Most of the work is the output page's. The image page is touched only when the page
      // returns a zoom result, which also says whether the main or the preview zoom tab is meant.
      if (const auto zoom = TabSheet_Output->RegisterChanged(row, m.RegisterValue(row)))
        TabSheet_Image->ShowZoomTab(zoom->main ? kImageMain : kImagePreview, zoom->tabShown, zoom->firstPage);
    });
  }
  // These handlers run whether or not the dialog is open. They matter during its exec(), which
  // keeps processing events; each opening reloads the values from the model anyway.
  model_->OnLOCAL_IPchange = [this](TKTR_417_d& m, int) { windows_.LanDlg->SetLocalAddr(m.LOCAL_IP()); };
  model_->OnREMOTE_IPchange = [this](TKTR_417_d& m, int) { windows_.LanDlg->SetRemoteAddr(m.REMOTE_IP()); };
  model_->OnGATEWAY_IPchange = [this](TKTR_417_d& m, int) { windows_.LanDlg->SetGatewayAddr(m.GATEWAY_IP()); };
  model_->OnLOCAL_PORTchange = [this](TKTR_417_d& m, int) { windows_.LanDlg->SetLocalPort(m.LOCAL_PORT()); };
  model_->OnREMOTE_PORTchange = [this](TKTR_417_d& m, int) { windows_.LanDlg->SetRemotePort(m.REMOTE_PORT()); };
  model_->OnNETMASKchange = [this](TKTR_417_d& m, int) { windows_.LanDlg->SetNetMask(m.NETMASK()); };
  model_->OnTCPIPchange = [this](TKTR_417_d& m, int) {
    windows_.LanDlg->SetConnectionMode(m.TCPIP() ? LanSetup::kTcp : LanSetup::kUdp);
  };
  // The EDID window shows only what a device of the family reports.
  model_->OnEDIDFMTchange = [this](TKTR_417_d& m, int) {
    if (IsKnownDevice(m.DEV())) windows_.Form_EDIDDVI->ShowFormat(m.EDIDFMT());
  };
  model_->OnEDIDRATEchange = [this](TKTR_417_d& m, int) {
    if (IsKnownDevice(m.DEV())) windows_.Form_EDIDDVI->ShowRate(m.EDIDRATE());
  };
  model_->OnFAMLISTMchange = [this](TKTR_417_d& m, int) { windows_.Form_UserFamx->ShowMainList(m.FAMLISTM()); };
  model_->OnFAMLISTPchange = [this](TKTR_417_d& m, int) { windows_.Form_UserFamx->ShowPreviewList(m.FAMLISTP()); };
  model_->OnUSERFAMMchange = [this](TKTR_417_d& m, int) { windows_.Form_UserFamx->ShowMain(m.USERFAMM()); };
  model_->OnUSERFAMPchange = [this](TKTR_417_d& m, int) { windows_.Form_UserFamx->ShowPreview(m.USERFAMP()); };

  // The device menu's items mirror the device.
  auto check = [](const std::vector<QAction*>& items, std::optional<int> index) {
    // Goes through all items, so the previous mark is cleared in the same pass. With index 1 of
    // two items, item 0 becomes plain and item 1 checkable and checked. No index, or one outside
    // the list, leaves nothing marked. setCheckable comes first because a mark shows only on a
    // checkable action. setChecked does not emit triggered, so an echo is not written back to the
    // device.
    for (size_t i = 0; i < items.size(); ++i) {
      const bool reported = index && size_t(*index) == i;
      items[i]->setCheckable(reported);
      items[i]->setChecked(reported);
    }
  };
  model_->OnEIPSIGPchange = [this, check](TKTR_417_d& m, int) {
    check(AutolockItems, DeviceMenu::AutolockCheckedItem(m.EIPSIGP()));
  };
  model_->OnSYNCLOSSchange = [this, check](TKTR_417_d& m, int) { check(SyncLossItems, int(m.SYNCLOSS())); };
  model_->OnSTDBYchange = [this, check](TKTR_417_d& m, int) { check(StandbyItems, m.STDBY() ? 0 : 1); };
  model_->OnMESSRATEchange = [this, check](TKTR_417_d& m, int) {
    check(BaudItems, DeviceMenu::BaudCheckedItem(m.MESSRATE()));
  };
  model_->OnLOCKchange = [this](TKTR_417_d& m, int) {
    // The lock state is shown in the captions instead of check marks, and one LOCK echo renews all
    // three, as they share the register.
    const std::array<std::string, 3> captions = DeviceMenu::LockCaptions(m.LOCK());
    All_Unlock->setText(Latin1(captions[0]));
    Menu_Unlock->setText(Latin1(captions[1]));
    Input_Unlock->setText(Latin1(captions[2]));
  };
  model_->OnSTDBYENchange = [this](TKTR_417_d& m, int) {
    Label_delay->setText(Latin1(DeviceMenu::StandbyDelayText(m.STDBYEN())));
    // During a drag the thumb stays with the operator; only the label takes the reported delay.
    // Moving the thumb here would pull it away from the mouse.
    if (!OWDScrollBar_delay->Dragging()) OWDScrollBar_delay->SetPosition(int(m.STDBYEN()));
  };

  // The projector messages read back one byte at a time.
  model_->OnMESSONchange = [this](TKTR_417_d& m, int) {
    // The index register and the byte go in together. The dialog receives codes only when Reported
    // returns a list. Nothing here checks which message the dialog shows; that rests on
    // OpenProjectorMessage clearing both read-backs at each opening.
    if (const auto codes = readBackOn_.Reported(m.IMESSON(), m.MESSON()))
      for (int code : *codes) windows_.Form_MessageProjector->SetMSG_Edit_Message(code);
  };
  model_->OnMESSOFFchange = [this](TKTR_417_d& m, int) {
    if (const auto codes = readBackOff_.Reported(m.IMESSOFF(), m.MESSOFF()))
      for (int code : *codes) windows_.Form_MessageProjector->SetMSG_Edit_Message(code);
  };

  for (TKTR417NotifyEvent* event : {&model_->OnAUTOSETchange, &model_->OnAUTOCADMchange, &model_->OnAUTOCADPchange})
    AlsoOnChange(*event, [this](TKTR_417_d&, int) { ShowAutoSetProgress(); });
  // A shown framing text follows the input and its signal type as they are reported.
  for (TKTR417NotifyEvent* event : {&model_->OnICHNMchange, &model_->OnICHNPchange, &model_->OnPRGBIchange})
    AlsoOnChange(*event, [this](TKTR_417_d&, int) {
      // The check keeps a mere change of input or signal type from opening the message window;
      // only the three auto-setting events can do that.
      if (windows_.Form_Panel_MSG->isVisible()) ShowAutoSetProgress();
    });
}

void TForm_Main_Zorvane::InitDeviceWindows() {
  // Needs WireDeviceSettings to have run, as the link is created there. The dialogs do not own it.
  windows_.LanDlg->SetDevice(dialogLink_.get());
  windows_.Form_EDIDDVI->SetDevice(*dialogLink_);
  windows_.Form_UserFamx->SetDevice(*dialogLink_);
  // Both popup menus must be filled by now, because the EDID window gets their captions as they
  // stand at this moment.
  windows_.Form_EDIDDVI->FillMenus(Captions(PopupMenu_OFMTx), Captions(PopupMenu_ORATx));
  TForm_MessageProjector& projector = *windows_.Form_MessageProjector;
  projector.OnMSGOKChange = [this](TForm_MessageProjector&, TOnOFF mode, const std::vector<int>& codes) {
    SendProjectorMessage(mode, codes);
  };
  projector.Sink = &sink_;
  projector.OnReadBack = [this](TOnOFF mode) { ReadBackExpected(mode); };
  // Asks the model each time it is called, so the dialog follows a link that comes up or drops
  // while it is open.
  projector.IsConnected = [this] { return model_->SendsWrites(); };
  // With the window's own message handler (tests, tools), the dialogs' refusals go there too.
  if (options_.showWarning) {
    // Goes through the ShowWarning member at the time of the message, so a handler assigned later
    // is used as well. Without the option, the dialogs keep their own way of showing errors.
    auto warn = [this](const QString& text) { ShowWarning(Latin1(text)); };
    windows_.LanDlg->ShowError = warn;
    windows_.Form_EDIDDVI->ShowError = warn;
    projector.ShowMessage = warn;
  }
  SetToolBarHints(*this);
}

// A dropped link ends whatever the device was doing for the operator.
void TForm_Main_Zorvane::DeviceLinkDropped() { windows_.Form_Panel_MSG->hide(); }

void TForm_Main_Zorvane::ApplyDeviceLayout(const ModelLayout& layout) {
  // Item 0 is the black choice and is left visible for every layout, so input k is item 1 + k. The
  // frames follow the inputs: with eight inputs, frame button 0 is item 9. Hidden items stay in
  // the list, and the SYNCLOSS echo keeps its positions.
  for (size_t k = 0; k < layout.inputShown.size(); ++k) SyncLossItems[1 + k]->setVisible(layout.inputShown[k]);
  for (size_t k = 0; k < layout.frameButtonShown.size(); ++k)
    SyncLossItems[1 + kMaxVideoInputs + k]->setVisible(layout.frameButtonShown[k]);
  EDIDDVI->setVisible(layout.computerDviShown);
  TabSheet_Output->ApplyLayout(layout.previewShown, layout.screenTypeCaption);
  windows_.Form_UserFamx->SetPreviewShown(layout.previewShown);
}

void TForm_Main_Zorvane::BRENKLANStatus1Click() {
  const TKTR_417_d& m = *model_;
  TLanDlg& dialog = *windows_.LanDlg;
  // Everything is loaded from the model before the dialog opens, so entries from an earlier,
  // cancelled opening do not come back.
  dialog.SetConnectionMode(LanSetup::ModeFor(m.LANENABLE(), m.TCPIP()));
  dialog.SetLocalAddr(m.LOCAL_IP());
  dialog.SetRemoteAddr(m.REMOTE_IP());
  dialog.SetGatewayAddr(m.GATEWAY_IP());
  dialog.SetLocalPort(m.LOCAL_PORT());
  dialog.SetRemotePort(m.REMOTE_PORT());
  dialog.SetNetMask(m.NETMASK());
  dialog.move(geometry().center() - dialog.rect().center());
  dialog.exec();
  // Nothing is sent while the dialog is open. After OK the whole setup goes out in one step
  // through the link; otherwise the device keeps its settings.
  if (dialog.Ok()) dialog.Setup().SendTo(*dialogLink_);
}

void TForm_Main_Zorvane::EDIDDVIClick() {
  TForm_EDIDDVI& window = *windows_.Form_EDIDDVI;
  // Runs at every click, also when the window is already open, and before it is shown. The move
  // below applies only to a hidden window, so an open one keeps its place.
  window.SaveEdidSettings();
  if (!window.isVisible()) window.move(geometry().center() - window.rect().center());
  window.show();
  window.raise();
}

void TForm_Main_Zorvane::SelectedInputFamillyFormat1Click() {
  // No values are loaded here: the family list and user family handlers set in WireDeviceSettings
  // update this window even while it is hidden.
  TForm_UserFamx& window = *windows_.Form_UserFamx;
  window.show();
  window.raise();
}
