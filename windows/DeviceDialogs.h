#pragma once

// The device's own settings dialogs: LAN, EDID and forced input format. Each keeps its rules
// in a GUI-free class and reaches the device through a narrow interface the main window
// implements.

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "windows/EdidSettings.h"
#include "windows/InputFormat.h"
#include "windows/LanSetup.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class TSmallCombo;

// "BRENK LAN Status": the device's address, ports, gateway and mask for the three modes.
class TLanDlg : public QDialog {
 public:
  static constexpr int kWidth = 341;
  static constexpr int kHeight = 302;

  explicit TLanDlg(QWidget* parent = nullptr);

  // Where Apply asks whether the device is connected; none: never.
  void SetDevice(const ILanDevice* device) { device_ = device; }

  // 1 Rs232 (nothing shown), 2 Udp (every field at its design place), 3 Tcp (the device's own
  // four fields at fixed places).
  void SetConnectionMode(int mode);
  void SetLocalAddr(const std::string& text) { SetField(kLanLocalAddr, text); }
  void SetRemoteAddr(const std::string& text) { SetField(kLanRemoteAddr, text); }
  void SetGatewayAddr(const std::string& text) { SetField(kLanGatewayAddr, text); }
  void SetNetMask(const std::string& text) { SetField(kLanNetMask, text); }
  void SetLocalPort(int port);
  void SetRemotePort(int port);

  const LanSetup& Setup() const { return setup_; }
  // Apply closed the dialog.
  bool Ok() const { return setup_.Ok(); }

  // The buttons.
  void Apply();
  void Cancel();

  // Shows why Apply refused; a modal box unless replaced.
  std::function<void(const QString&)> ShowError;

  std::array<QLabel*, kLanFields> labels{};
  std::array<QLineEdit*, kLanFields> edits{};
  QLineEdit* ELocalAddr = nullptr;
  QLineEdit* ERemoteAddr = nullptr;
  QLineEdit* EGatewayAddr = nullptr;
  QLineEdit* ELocalPort = nullptr;
  QLineEdit* ERemotePort = nullptr;
  QLineEdit* ENetMask = nullptr;
  QGroupBox* GroupBox_mode = nullptr;
  QRadioButton* RBRs232 = nullptr;
  QRadioButton* RBTcp = nullptr;
  QRadioButton* RBUdp = nullptr;
  QPushButton* BOk = nullptr;
  QPushButton* BCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetField(LanField field, const std::string& text);

  LanSetup setup_;
  const ILanDevice* device_ = nullptr;
};

// "EDID DVI": the format and frame rate the device announces on its DVI input.
class TForm_EDIDDVI : public QWidget {
 public:
  explicit TForm_EDIDDVI(QWidget* parent = nullptr);
  ~TForm_EDIDDVI() override;

  void SetDevice(IEdidDevice& device);
  EdidSettings* Settings() const { return settings_.get(); }

  // Copies of the output-format and rate captions; item 0 of both selected.
  void FillMenus(const QStringList& formats, const QStringList& rates);
  void SaveEdidSettings();
  void RestoreEdidSettings();
  // The device's echoes.
  void ShowFormat(uint32_t EDIDFMT);
  void ShowRate(uint32_t EDIDRATE);

  void Apply();
  void Cancel();

  std::function<void(const QString&)> ShowError;

  TSmallCombo* SmallCombo_EDIDFMT = nullptr;
  TSmallCombo* SmallCombo_EDIDRATE = nullptr;
  QMenu* PopupMenu_EDITDVI_OFMT = nullptr;
  QMenu* PopupMenu_EDIDDVI_ORAT = nullptr;
  QPushButton* Button_Apply = nullptr;
  QPushButton* Button_Cancel = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<EdidSettings> settings_;
};

// "Input Format": forces the input format of the Main and Preview buses.
class TForm_UserFamx : public QWidget {
 public:
  static constexpr int kWidth = 569;

  explicit TForm_UserFamx(QWidget* parent = nullptr);
  ~TForm_UserFamx() override;

  void SetDevice(IInputFormatDevice& device);

  // FAMLISTM / FAMLISTP and USERFAMM / USERFAMP echoes.
  void ShowMainList(uint32_t FAMLISTM);
  void ShowPreviewList(uint32_t FAMLISTP);
  void ShowMain(uint32_t USERFAMM);
  void ShowPreview(uint32_t USERFAMP);
  // Models without an independent preview bus have no preview selector.
  void SetPreviewShown(bool shown);

  QLabel* Label_Main = nullptr;
  QLabel* Label_Preview = nullptr;
  TSmallCombo* SmallCombo_USERFAMM = nullptr;
  TSmallCombo* SmallCombo_USERFAMP = nullptr;
  QMenu* PopupMenu_USERFAMM = nullptr;
  QMenu* PopupMenu_USERFAMP = nullptr;

 private:
  std::unique_ptr<InputFormat> rules_;
};
