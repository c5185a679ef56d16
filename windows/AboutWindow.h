#pragma once

// The about window: the program's version, the connected device's options and, on demand,
// its checksums and status. The main window fills its labels and picks its picture.

#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

// A plain list of pictures picked by index; it stands where the form has a bitmap list
// (OWDBitmapList1), under its own name so that it never meets the library's list class.
class AboutPictureList {
 public:
  AboutPictureList() = default;
  // `count` pictures, each drawn by `draw` when first asked for.
  AboutPictureList(int count, std::function<QPixmap(int)> draw);

  int Count() const { return int(pictures_.size()); }
  void Add(const QPixmap& picture) { pictures_.push_back(picture); }
  // A null pixmap for an index out of range.
  QPixmap Item(int index) const;

 private:
  mutable std::vector<QPixmap> pictures_;  // null until drawn, when drawn on demand
  std::function<QPixmap(int)> draw_;
};

// The 14 pictures, one per model index; the not-connected blink alternates 12 and 13.
AboutPictureList MakeAboutPictures();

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
  void SetPictureIndex(int index);

  AboutPictureList OWDBitmapList1;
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
