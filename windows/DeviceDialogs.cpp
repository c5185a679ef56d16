/*
 * Builds three device windows in code and passes operator input to rule objects, which decide what
 * is accepted. Device echoes travel the other way: the Show methods only move a combo's selection
 * or enable menu entries. The EDID and input format forms get their rule object from SetDevice,
 * and until then their combo clicks are dropped, while the LAN dialog holds its rules from the
 * start. Apply hands the input to the rules and closes the window only if no refusal text comes
 * back. Menus are matched to rule tables and register values by position, so the order of entries
 * matters.
 */
#include "windows/DeviceDialogs.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QHBoxLayout>

#include "windows/Latin1Text.h"
#include "windows/SmallCombo.h"

namespace {

// A label ends at 12 + 116 = 128, so 6 pixels separate it from its editor at 134, which ends at
// 284 inside the 341 pixel window.
constexpr int kLabelLeft = 12;
constexpr int kLabelWidth = 116;
constexpr int kEditLeft = 134;
constexpr int kEditWidth = 150;
constexpr int kRowHeight = 22;

// Pairs actions and flags by position and stops at the shorter list, so surplus menu entries keep
// the state they had and surplus flags are ignored.
void SetItemsEnabled(QMenu* menu, const auto& enabled) {
  const QList<QAction*> items = menu->actions();
  for (qsizetype i = 0; i < items.size() && size_t(i) < enabled.size(); ++i) items[i]->setEnabled(enabled[size_t(i)]);
}

// The menu belongs to its owner through Qt parenting. Entries are added in the order of kCaptions,
// and that order gives the positions that clicks report and echoes select.
QMenu* FormatMenu(QWidget* owner, const char* name) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(QString::fromLatin1(name));
  for (const char* caption : InputFormat::kCaptions) menu->addAction(QString::fromLatin1(caption));
  return menu;
}

// The callback takes the place of the box entirely; without one, the modal box holds the caller
// until it is dismissed.
void ShowRefusal(QWidget* window, const std::function<void(const QString&)>& show, const std::string& text) {
  if (show)
    show(Latin1(text));
  else
    QMessageBox::warning(window, window->windowTitle(), Latin1(text));
}

}  // namespace

// ---------------------------------------------------------------- LAN

TLanDlg::TLanDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TLanDlg"));
  setWindowTitle(tr("BRENK LAN Status"));
  setFixedSize(kWidth, kHeight);
  // One index runs through the captions, defaults, object names, places and both widget arrays, so
  // a new field needs an entry at the same position in each.
  for (int f = 0; f < kLanFields; ++f) {
    auto* label = new QLabel(tr(LanSetup::kLabels[size_t(f)]), this);
    auto* edit = new QLineEdit(QString::fromLatin1(LanSetup::kDefaults[size_t(f)]), this);
    edit->setObjectName(QString::fromLatin1(LanSetup::kObjectNames[size_t(f)]));
    const LanFieldPlace place = LanSetup::kDesignPlaces[size_t(f)];
    label->setGeometry(kLabelLeft, place.labelTop, kLabelWidth, 16);
    edit->setGeometry(kEditLeft, place.editTop, kEditWidth, kRowHeight);
    labels[size_t(f)] = label;
    edits[size_t(f)] = edit;
  }
  // These are second names for the widgets in edits, not further editors; a change through either
  // is seen by both.
  ELocalAddr = edits[kLanLocalAddr];
  ERemoteAddr = edits[kLanRemoteAddr];
  EGatewayAddr = edits[kLanGatewayAddr];
  ELocalPort = edits[kLanLocalPort];
  ERemotePort = edits[kLanRemotePort];
  ENetMask = edits[kLanNetMask];

  GroupBox_mode = new QGroupBox(tr("Connection Mode"), this);
  GroupBox_mode->setGeometry(8, 236, 208, 54);
  auto* modes = new QHBoxLayout(GroupBox_mode);
  // The box leaves its buttons 13 pixels, which cut the descenders of their captions: a pixel
  // less of margin above and below gives them the line they need; the captions stay where they
  // were, the round marks come up a pixel, level with them.
  modes->setContentsMargins(modes->contentsMargins() - QMargins(0, 1, 0, 1));
  RBRs232 = new QRadioButton(tr("Rs232"), GroupBox_mode);
  RBTcp = new QRadioButton(tr("Tcp"), GroupBox_mode);
  RBUdp = new QRadioButton(tr("Udp"), GroupBox_mode);
  RBRs232->setObjectName(QStringLiteral("RBRs232"));
  RBTcp->setObjectName(QStringLiteral("RBTcp"));
  RBUdp->setObjectName(QStringLiteral("RBUdp"));
  for (QRadioButton* b : {RBRs232, RBTcp, RBUdp}) modes->addWidget(b);
  // Qt emits clicked for the operator's action but not for setChecked, so SetConnectionMode can
  // check a button itself without being called again.
  connect(RBRs232, &QRadioButton::clicked, this, [this] { SetConnectionMode(LanSetup::kRs232); });
  connect(RBUdp, &QRadioButton::clicked, this, [this] { SetConnectionMode(LanSetup::kUdp); });
  connect(RBTcp, &QRadioButton::clicked, this, [this] { SetConnectionMode(LanSetup::kTcp); });

  BOk = new QPushButton(tr("Apply"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setGeometry(228, 236, 104, 26);
  BCancel = new QPushButton(tr("Cancel"), this);
  BCancel->setObjectName(QStringLiteral("BCancel"));
  BCancel->setGeometry(228, 266, 104, 26);
  connect(BOk, &QPushButton::clicked, this, [this] { Apply(); });
  connect(BCancel, &QPushButton::clicked, this, [this] { Cancel(); });
  // Must stay last: it moves the labels and editors and checks a radio button, so all of them have
  // to exist by now.
  SetConnectionMode(LanSetup::kRs232);
}

// The rules learn the mode first, then the widgets follow the places for that mode. It serves both
// the radio buttons and outside callers, hence the button is checked here too.
void TLanDlg::SetConnectionMode(int mode) {
  setup_.SetConnectionMode(mode);
  const auto places = LanSetup::Places(mode);
  for (int f = 0; f < kLanFields; ++f) {
    const LanFieldPlace& place = places[size_t(f)];
    labels[size_t(f)]->setVisible(place.shown);
    edits[size_t(f)]->setVisible(place.shown);
    // A hidden field stays where it was and keeps its text; it is moved when a mode shows it
    // again.
    if (!place.shown) continue;
    labels[size_t(f)]->move(kLabelLeft, place.labelTop);
    edits[size_t(f)]->move(kEditLeft, place.editTop);
  }
  // Any mode other than Udp or Tcp ends with Rs232 checked.
  QRadioButton* checked = mode == LanSetup::kUdp ? RBUdp : mode == LanSetup::kTcp ? RBTcp : RBRs232;
  checked->setChecked(true);
}

// The text goes to the rules and to the editor, so the two agree until the operator types. Apply
// then reads the editors.
void TLanDlg::SetField(LanField field, const std::string& text) {
  setup_.SetText(field, text);
  edits[size_t(field)]->setText(Latin1(text));
}

void TLanDlg::SetLocalPort(int port) {
  setup_.SetLocalPort(port);
  ELocalPort->setText(QString::number(port));
}

void TLanDlg::SetRemotePort(int port) {
  setup_.SetRemotePort(port);
  ERemotePort->setText(QString::number(port));
}

void TLanDlg::showEvent(QShowEvent* event) {
  // The rules are told before the base class handles the event, at each showing and not just the
  // first.
  setup_.Shown();
  QDialog::showEvent(event);
}

void TLanDlg::Apply() {
  std::array<std::string, kLanFields> typed;
  // Hidden fields are read as well, so the rules receive the full set in LanField order whatever
  // the mode.
  for (int f = 0; f < kLanFields; ++f) typed[size_t(f)] = Latin1(edits[size_t(f)]->text());
  // Without a device the dialog counts as not connected. A refusal leaves it open with the typed
  // text in place, ready to be corrected.
  if (const auto refusal = setup_.Apply(typed, device_ && device_->Connected())) {
    ShowRefusal(this, ShowError, *refusal);
    return;
  }
  accept();
}

void TLanDlg::Cancel() {
  // The rules are updated before reject ends the dialog, so code that resumes on closing sees
  // their final state.
  setup_.Cancel();
  reject();
}

// ---------------------------------------------------------------- EDID

TForm_EDIDDVI::TForm_EDIDDVI(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TForm_EDIDDVI"));
  setWindowTitle(tr("EDID DVI"));
  resize(424, 163);
  auto* group = new QGroupBox(tr("Prefered Format"), this);
  group->setGeometry(8, 8, 408, 96);
  auto* format = new QLabel(tr("Format"), group);
  format->setGeometry(12, 30, 90, 18);
  auto* rate = new QLabel(tr("Frame Freq."), group);
  rate->setGeometry(12, 62, 90, 18);
  // Both menus start empty and are attached to the combos now; FillMenus adds the entries later to
  // these same objects.
  PopupMenu_EDITDVI_OFMT = new QMenu(this);
  PopupMenu_EDITDVI_OFMT->setObjectName(QStringLiteral("PopupMenu_EDITDVI_OFMT"));
  PopupMenu_EDIDDVI_ORAT = new QMenu(this);
  PopupMenu_EDIDDVI_ORAT->setObjectName(QStringLiteral("PopupMenu_EDIDDVI_ORAT"));
  SmallCombo_EDIDFMT = new TSmallCombo(group);
  SmallCombo_EDIDFMT->setObjectName(QStringLiteral("SmallCombo_EDIDFMT"));
  SmallCombo_EDIDFMT->setGeometry(108, 28, 200, 22);
  SmallCombo_EDIDFMT->SetPopUpMenu(PopupMenu_EDITDVI_OFMT);
  SmallCombo_EDIDRATE = new TSmallCombo(group);
  SmallCombo_EDIDRATE->setObjectName(QStringLiteral("SmallCombo_EDIDRATE"));
  SmallCombo_EDIDRATE->setGeometry(108, 60, 200, 22);
  SmallCombo_EDIDRATE->SetPopUpMenu(PopupMenu_EDIDDVI_ORAT);
  // The pointer is tested at each click instead of at wiring time, so SetDevice may come after
  // construction, or be called again, with no need to reconnect.
  SmallCombo_EDIDFMT->OnClick = [this](TSmallCombo& combo) {
    if (settings_) settings_->FormatClicked(combo.ItemIndex());
  };
  SmallCombo_EDIDRATE->OnClick = [this](TSmallCombo& combo) {
    if (settings_) settings_->RateClicked(combo.ItemIndex());
  };
  Button_Apply = new QPushButton(tr("Apply"), this);
  Button_Apply->setObjectName(QStringLiteral("Button_Apply"));
  Button_Apply->setGeometry(116, 120, 88, 28);
  Button_Cancel = new QPushButton(tr("Cancel"), this);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  Button_Cancel->setGeometry(220, 120, 88, 28);
  connect(Button_Apply, &QPushButton::clicked, this, [this] { Apply(); });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

TForm_EDIDDVI::~TForm_EDIDDVI() = default;

// A second call replaces the rule object and whatever it had remembered. The form does not own the
// device.
void TForm_EDIDDVI::SetDevice(IEdidDevice& device) { settings_ = std::make_unique<EdidSettings>(device); }

// Entries are appended, not replaced: a second call with the same lists would double both menus
// and shift nothing before them.
void TForm_EDIDDVI::FillMenus(const QStringList& formats, const QStringList& rates) {
  for (const QString& caption : formats) PopupMenu_EDITDVI_OFMT->addAction(caption);
  for (const QString& caption : rates) PopupMenu_EDIDDVI_ORAT->addAction(caption);
  // Has to follow the loops, since only actions already in the menu can be enabled or disabled.
  SetItemsEnabled(PopupMenu_EDITDVI_OFMT, EdidSettings::FormatEntriesEnabled());
  SmallCombo_EDIDFMT->SetItemIndex(0);
  SmallCombo_EDIDRATE->SetItemIndex(0);
}

void TForm_EDIDDVI::SaveEdidSettings() {
  if (settings_) settings_->SaveEdidSettings();
}

void TForm_EDIDDVI::RestoreEdidSettings() {
  if (settings_) settings_->RestoreEdidSettings();
}

// An echo without a position leaves the selected format alone, yet the rate entries are still
// enabled or disabled to suit it.
void TForm_EDIDDVI::ShowFormat(uint32_t EDIDFMT) {
  const EdidSettings::FormatEcho echo = EdidSettings::FormatEchoed(EDIDFMT);
  if (echo.position) SmallCombo_EDIDFMT->SetItemIndex(*echo.position);
  SetItemsEnabled(PopupMenu_EDIDDVI_ORAT, echo.rateEnabled);
}

// The rate register is itself the menu position, so an echo of 2 selects the third entry; the
// format has to go through FormatEchoed.
void TForm_EDIDDVI::ShowRate(uint32_t EDIDRATE) { SmallCombo_EDIDRATE->SetItemIndex(int(EDIDRATE)); }

void TForm_EDIDDVI::Apply() {
  // With no device there is nothing to apply, and the form stays open.
  if (!settings_) return;
  if (const auto refusal = settings_->Apply()) {
    ShowRefusal(this, ShowError, *refusal);
    return;
  }
  hide();
}

// Puts the saved settings back before hiding. Since hide sends no close event, FrameClosed is not
// called on this path.
void TForm_EDIDDVI::Cancel() {
  RestoreEdidSettings();
  hide();
}

void TForm_EDIDDVI::closeEvent(QCloseEvent* event) {
  // Reached when the window itself is closed, not through Apply or Cancel, which only hide it.
  if (settings_) settings_->FrameClosed();
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- Input format

TForm_UserFamx::TForm_UserFamx(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TForm_UserFamx"));
  setWindowTitle(tr("Input Format"));
  // Two columns of 265 pixels: Main spans 16 to 281, Preview 290 to 555, leaving 14 pixels at the
  // right of the 569.
  resize(kWidth, 86);
  Label_Main = new QLabel(tr("Main"), this);
  Label_Main->setGeometry(16, 12, 265, 18);
  Label_Preview = new QLabel(tr("Preview"), this);
  Label_Preview->setObjectName(QStringLiteral("Label_Preview"));
  Label_Preview->setGeometry(290, 12, 265, 18);
  PopupMenu_USERFAMM = FormatMenu(this, "PopupMenu_USERFAMM");
  PopupMenu_USERFAMP = FormatMenu(this, "PopupMenu_USERFAMP");
  SmallCombo_USERFAMM = new TSmallCombo(this);
  SmallCombo_USERFAMM->setObjectName(QStringLiteral("SmallCombo_USERFAMM"));
  SmallCombo_USERFAMM->setGeometry(16, 34, 265, 22);
  SmallCombo_USERFAMM->SetPopUpMenu(PopupMenu_USERFAMM);
  SmallCombo_USERFAMP = new TSmallCombo(this);
  SmallCombo_USERFAMP->setObjectName(QStringLiteral("SmallCombo_USERFAMP"));
  SmallCombo_USERFAMP->setGeometry(290, 34, 265, 22);
  SmallCombo_USERFAMP->SetPopUpMenu(PopupMenu_USERFAMP);
  SmallCombo_USERFAMM->OnClick = [this](TSmallCombo& combo) {
    if (rules_) rules_->MainClicked(combo.ItemIndex());
  };
  SmallCombo_USERFAMP->OnClick = [this](TSmallCombo& combo) {
    if (rules_) rules_->PreviewClicked(combo.ItemIndex());
  };
}

TForm_UserFamx::~TForm_UserFamx() = default;

void TForm_UserFamx::SetDevice(IInputFormatDevice& device) { rules_ = std::make_unique<InputFormat>(device); }

// The register value is turned into one flag per format, laid over the Main menu by position; the
// selection itself does not change.
void TForm_UserFamx::ShowMainList(uint32_t FAMLISTM) { SetItemsEnabled(PopupMenu_USERFAMM, InputFormat::ItemsEnabled(FAMLISTM)); }
void TForm_UserFamx::ShowPreviewList(uint32_t FAMLISTP) {
  SetItemsEnabled(PopupMenu_USERFAMP, InputFormat::ItemsEnabled(FAMLISTP));
}
// The value serves directly as the position in the menu built from kCaptions.
void TForm_UserFamx::ShowMain(uint32_t USERFAMM) { SmallCombo_USERFAMM->SetItemIndex(int(USERFAMM)); }
void TForm_UserFamx::ShowPreview(uint32_t USERFAMP) { SmallCombo_USERFAMP->SetItemIndex(int(USERFAMP)); }

// Hides the caption and the combo together; the form keeps its width and the Preview menu keeps
// its state.
void TForm_UserFamx::SetPreviewShown(bool shown) {
  Label_Preview->setVisible(shown);
  SmallCombo_USERFAMP->setVisible(shown);
}
