#pragma once

#include <QDialog>
#include <functional>

#include "windows/ConnectionChoice.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// "Connection Configuration": how the program reaches the device. The main window fills it,
// runs it modally and reads the choice back when Confirmed().
class TConTypeCfgForm : public QDialog {
 public:
  explicit TConTypeCfgForm(QWidget* parent = nullptr);

  void SetConnectionType(int type);
  void SetSerialPort(const std::string& name);
  void SetLocalPort(int port);
  void SetRemotePort(int port);
  void SetRemoteAddress(const std::string& text);
  void ClearSerialPorts();
  void AddSerialPort(const std::string& name);
  void HideAmxChoice();

  // OK closed the dialog after a successful check.
  bool Confirmed() const { return confirmed_; }
  const ConnectionChoice& Choice() const { return choice_; }

  // Fired by every setter (the main window shows the choice in its status bar) and by OK.
  std::function<void(TConTypeCfgForm&)> OnChange;
  std::function<void(TConTypeCfgForm&)> OnOk;
  // Shows a refused field; a modal error box unless replaced.
  std::function<void(const QString&)> ShowError;

  // OK and Cancel, as the buttons do.
  void Accept();
  void Cancel();

  QRadioButton* RBNone = nullptr;
  QRadioButton* RBRS232 = nullptr;
  QRadioButton* RBTCP = nullptr;
  QRadioButton* RBUDP = nullptr;
  QRadioButton* RBAMX = nullptr;
  QWidget* PRs232 = nullptr;
  QWidget* PUdp = nullptr;
  QWidget* PTcp = nullptr;
  QComboBox* CBRs232 = nullptr;
  QLineEdit* EUdpRemoteAddress = nullptr;
  QLineEdit* EUdpRemotePort = nullptr;
  QLineEdit* EUdpLocalPort = nullptr;
  QLineEdit* ETcpAddress = nullptr;
  QLineEdit* ETcpPort = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void ShowChoice();
  void FitPortBox();

  ConnectionChoice choice_;
  bool confirmed_ = false;
  bool validating_ = false;  // the fields keep what was typed
};
