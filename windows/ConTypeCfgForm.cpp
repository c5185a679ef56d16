#include "windows/ConTypeCfgForm.h"

#include "windows/Latin1Text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QLineEdit* AddField(QFormLayout* form, const char* label, QWidget* page) {
  auto* edit = new QLineEdit(page);
  form->addRow(QObject::tr(label), edit);
  return edit;
}

}  // namespace

TConTypeCfgForm::TConTypeCfgForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Connection Configuration"));
  resize(337, 360);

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
  serial->addRow(tr("Port :"), CBRs232);
  connect(CBRs232, &QComboBox::currentIndexChanged, this, [this](int index) {
    choice_.SelectPort(index);
  });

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
  const QSignalBlocker quiet(CBRs232);
  CBRs232->setCurrentIndex(choice_.SelectedPort());
}

void TConTypeCfgForm::SetConnectionType(int type) { choice_.SetConnectionType(type); }
void TConTypeCfgForm::SetSerialPort(const std::string& name) { choice_.SetSerialPort(name); }
void TConTypeCfgForm::SetLocalPort(int port) { choice_.SetLocalPort(port); }
void TConTypeCfgForm::SetRemotePort(int port) { choice_.SetRemotePort(port); }
void TConTypeCfgForm::SetRemoteAddress(const std::string& text) { choice_.SetRemoteAddress(text); }

void TConTypeCfgForm::ClearSerialPorts() {
  choice_.ClearSerialPorts();
  const QSignalBlocker quiet(CBRs232);
  CBRs232->clear();
}

void TConTypeCfgForm::AddSerialPort(const std::string& name) {
  choice_.AddSerialPort(name);
  const QSignalBlocker quiet(CBRs232);
  CBRs232->addItem(Latin1(name));
}

void TConTypeCfgForm::SetSerialChoiceEnabled(bool enabled) { RBRS232->setEnabled(enabled); }

void TConTypeCfgForm::HideAmxChoice() { RBAMX->hide(); }

void TConTypeCfgForm::Accept() {
  ConnectionChoice::Fields fields{Latin1(EUdpRemoteAddress->text()), Latin1(EUdpRemotePort->text()),
                                  Latin1(EUdpLocalPort->text()), Latin1(ETcpAddress->text()),
                                  Latin1(ETcpPort->text())};
  validating_ = true;
  const auto error = choice_.ValidateConnection(fields);
  validating_ = false;
  if (error) {
    // The dialog stays open with what was typed.
    if (ShowError) ShowError(Latin1(*error));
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
