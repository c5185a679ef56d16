#include "windows/ConTypeCfgForm.h"

#include "windows/Latin1Text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr QSize kSize(337, 360);

QLineEdit* AddField(QFormLayout* form, const char* label, QWidget* page) {
  auto* edit = new QLineEdit(page);
  form->addRow(QObject::tr(label), edit);
  return edit;
}

// Port names are device paths: bytes in the file system's encoding.
QString PortText(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }
std::string PortName(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

TConTypeCfgForm::TConTypeCfgForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Connection Configuration"));
  resize(kSize);

  auto* group = new QGroupBox(tr("Connection Type"), this);
  auto* types = new QHBoxLayout(group);
  RBNone = new QRadioButton(tr("NONE"), group);
  RBRS232 = new QRadioButton(tr("RS232"), group);
  RBTCP = new QRadioButton(tr("TCP"), group);
  RBUDP = new QRadioButton(tr("UDP"), group);
  RBAMX = new QRadioButton(tr("AMX"), group);
  for (auto* b : {RBNone, RBRS232, RBTCP, RBUDP, RBAMX}) types->addWidget(b);
  auto* buttons = new QButtonGroup(this);
  buttons->addButton(RBNone, 0);
  buttons->addButton(RBRS232, 1);
  buttons->addButton(RBUDP, 2);
  buttons->addButton(RBTCP, 3);
  connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { SetConnectionType(id); });
  // The AMX choice does nothing.
  buttons->removeButton(RBAMX);

  PRs232 = new QWidget(this);
  auto* serial = new QFormLayout(PRs232);
  CBRs232 = new QComboBox(PRs232);
  // Besides the ports found, any path: a pty, a by-id link, an adapter not plugged in yet.
  CBRs232->setEditable(true);
  CBRs232->setInsertPolicy(QComboBox::NoInsert);
  CBRs232->completer()->setCaseSensitivity(Qt::CaseSensitive);
  serial->addRow(tr("Port :"), CBRs232);

  PUdp = new QWidget(this);
  auto* udp = new QFormLayout(PUdp);
  EUdpRemoteAddress = AddField(udp, "Remote Address :", PUdp);
  EUdpRemotePort = AddField(udp, "Remote Port :", PUdp);
  EUdpLocalPort = AddField(udp, "Local Port :", PUdp);

  PTcp = new QWidget(this);
  auto* tcp = new QFormLayout(PTcp);
  ETcpAddress = AddField(tcp, "Remote Address :", PTcp);
  ETcpPort = AddField(tcp, "Remote Port :", PTcp);
  connect(ETcpAddress, &QLineEdit::textEdited, this, [this](const QString& text) { SetRemoteAddress(Latin1(text)); });

  auto* pages = new QWidget(this);
  auto* stack = new QVBoxLayout(pages);
  for (auto* page : {PRs232, PUdp, PTcp}) stack->addWidget(page);
  stack->addStretch();

  auto* ok = new QPushButton(tr("OK"), this);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(pages, 1);
  layout->addLayout(row);

  ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
  choice_.OnChange = [this] {
    ShowChoice();
    if (OnChange) OnChange(*this);
  };
  ShowChoice();
}

// Puts the stored choice into the controls; the page of the current type alone is visible.
void TConTypeCfgForm::ShowChoice() {
  const int type = choice_.ConnectionType();
  PRs232->setVisible(type == 1);
  PUdp->setVisible(type == 2);
  PTcp->setVisible(type == 3);
  QRadioButton* checked[] = {RBNone, RBRS232, RBUDP, RBTCP};
  if (type >= 0 && type <= 3) checked[type]->setChecked(true);
  if (validating_) return;
  const QString address = Latin1(choice_.RemoteAddress());
  // The edit being typed into keeps its cursor: only the other one is rewritten.
  if (ETcpAddress->text() != address) ETcpAddress->setText(address);
  if (EUdpRemoteAddress->text() != address) EUdpRemoteAddress->setText(address);
  ETcpPort->setText(QString::number(choice_.RemotePort()));
  EUdpRemotePort->setText(QString::number(choice_.RemotePort()));
  EUdpLocalPort->setText(QString::number(choice_.LocalPort()));
}

void TConTypeCfgForm::SetConnectionType(int type) { choice_.SetConnectionType(type); }

// The port box is rewritten here only: what is typed in it stays until OK reads it.
void TConTypeCfgForm::SetSerialPort(const std::string& name) {
  choice_.SetSerialPort(name);
  const QSignalBlocker quiet(CBRs232);
  CBRs232->setCurrentIndex(choice_.SelectedPort());
  if (choice_.SelectedPort() < 0) CBRs232->setEditText(PortText(choice_.SerialPort()));
  FitPortBox();
}

void TConTypeCfgForm::SetLocalPort(int port) { choice_.SetLocalPort(port); }
void TConTypeCfgForm::SetRemotePort(int port) { choice_.SetRemotePort(port); }
void TConTypeCfgForm::SetRemoteAddress(const std::string& text) { choice_.SetRemoteAddress(text); }

void TConTypeCfgForm::ClearSerialPorts() {
  choice_.ClearSerialPorts();
  const QSignalBlocker quiet(CBRs232);
  CBRs232->clear();
  FitPortBox();
}

void TConTypeCfgForm::AddSerialPort(const std::string& name) {
  choice_.AddSerialPort(name);
  const QSignalBlocker quiet(CBRs232);
  CBRs232->addItem(PortText(name));
  FitPortBox();
}

// A long device path (a by-id link) shows whole: the port box, and the dialog with it,
// widen to the longest name, as far as the screen allows.
void TConTypeCfgForm::FitPortBox() {
  const QFontMetrics metrics = CBRs232->fontMetrics();
  int text = metrics.horizontalAdvance(CBRs232->currentText());
  for (int i = 0; i < CBRs232->count(); ++i) text = std::max(text, metrics.horizontalAdvance(CBRs232->itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(CBRs232);
  option.editable = true;
  // The edit's own margins and caret.
  text += 2 * metrics.averageCharWidth();
  const int wanted =
      CBRs232->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), CBRs232).width();
  CBRs232->setMinimumWidth(std::min(wanted, screen()->availableGeometry().width() * 3 / 4));
  // The nested layouts would pass the new width up one posted request at a time: settle
  // them now, inside out, then take the usual width again, or what the port box needs.
  for (QWidget* w = CBRs232->parentWidget(); w; w = w == this ? nullptr : w->parentWidget())
    if (w->layout()) w->layout()->activate();
  resize(kSize.width(), height());
}

void TConTypeCfgForm::HideAmxChoice() { RBAMX->hide(); }

void TConTypeCfgForm::Accept() {
  ConnectionChoice::Fields fields{PortName(CBRs232->currentText()),
                                  Latin1(EUdpRemoteAddress->text()),
                                  Latin1(EUdpRemotePort->text()),
                                  Latin1(EUdpLocalPort->text()),
                                  Latin1(ETcpAddress->text()),
                                  Latin1(ETcpPort->text())};
  validating_ = true;
  const auto error = choice_.ValidateConnection(fields);
  validating_ = false;
  if (error) {
    // The dialog stays open with what was typed. The message may name a path.
    if (ShowError) ShowError(PortText(*error));
    return;
  }
  if (OnOk) OnOk(*this);
  accept();
}

void TConTypeCfgForm::Cancel() { reject(); }

void TConTypeCfgForm::showEvent(QShowEvent* event) {
  confirmed_ = false;
  QDialog::showEvent(event);
}

void TConTypeCfgForm::done(int result) {
  confirmed_ = result == QDialog::Accepted;
  QDialog::done(result);
}
