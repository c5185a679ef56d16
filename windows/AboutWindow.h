#pragma once

// The about window: the program's version, the connected device's options and, on demand,
// its checksums and status. The main window fills its labels and picks its picture.

#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <vector>

class TOWDBitmapList;

class TAbout_KTR : public QWidget {
 public:
  static constexpr int kPictures = 14;

  explicit TAbout_KTR(QWidget* parent = nullptr);

  // Centred on this window when it opens.
  void SetCentreOn(QWidget* window) { centreOn_ = window; }

  void Button_advancedClick();
  void Button_okClick() { close(); }
  void Setversionmuxoutmtbmax(const QString& text) { muxout_MTBmax->setText(text); }
  void Setversionmuxoutmfx(const QString& text) { muxout_MFX->setText(text); }
  void Setversionmuxoutpfx(const QString& text) { muxout_PFX->setText(text); }

  // The labels of the device's identification registers, by name ("label_I1", "Label_O", ...).
  QLabel* IdLabel(const QString& name) const { return idLabels_.value(name, nullptr); }
  // The picture shown: one per model, 12 and 13 the two alternating not-connected ones.
  int PictureIndex() const { return pictureIndex_; }
  // Image1 takes a copy of the list's bitmap; an index outside the list raises the list's
  // index error and changes nothing.
  void SetPictureIndex(int index);

  // The kPictures device pictures, stored with the window.
  TOWDBitmapList* OWDBitmapList1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Panel_notice = nullptr;
  QGroupBox* GroupBox_software = nullptr;
  QLabel* Label_version = nullptr;
  QLabel* label_verupd = nullptr;
  QGroupBox* GroupBox_device = nullptr;
  QLabel* label_opt = nullptr;
  QLabel* Label_Carte_LAN = nullptr;
  QLabel* Label_installed_Carte_LAN = nullptr;
  QGroupBox* GroupBox_checksums = nullptr;
  QLabel* muxout_MTBmax = nullptr;
  QLabel* muxout_MFX = nullptr;
  QLabel* muxout_PFX = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QLabel* Label_test_code = nullptr;
  QPushButton* Button_advanced = nullptr;
  QPushButton* Button_ok = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* AddLabel(const char* name, const QString& text, QWidget* parent);

  int pictureIndex_ = 12;
  QMap<QString, QLabel*> idLabels_;
  QWidget* centreOn_ = nullptr;
  bool placed_ = false;
};
