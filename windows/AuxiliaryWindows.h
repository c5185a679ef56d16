#pragma once

// The auxiliary windows the main window creates at start-up and wires together. Most of
// them only exist for now, so that start-up creates every window in its order; they get
// their controls and rules as their own work comes.

#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <QMap>
#include <array>

#include "windows/DeviceDialogs.h"

class TKTR_417_d;

// The service window: raw text to and from the device.
class TForm_Debug2007 : public QWidget {
 public:
  explicit TForm_Debug2007(QWidget* parent = nullptr);
  void SetDriver(TKTR_417_d* driver) { driver_ = driver; }
  TKTR_417_d* Driver() const { return driver_; }

 private:
  TKTR_417_d* driver_ = nullptr;
};

class TForm_doubleLogo_Main : public QWidget {
 public:
  explicit TForm_doubleLogo_Main(QWidget* parent = nullptr);
  // The output's size, kept until the framing control takes it.
  void SetOHSIZx(uint32_t pixels) { OHSIZx_ = pixels; }
  void SetOVSIZx(uint32_t lines) { OVSIZx_ = lines; }
  uint32_t OHSIZx() const { return OHSIZx_; }
  uint32_t OVSIZx() const { return OVSIZx_; }

 private:
  uint32_t OHSIZx_ = 0;
  uint32_t OVSIZx_ = 0;
};

class TForm_doubleLogo_Preview : public QWidget {
 public:
  explicit TForm_doubleLogo_Preview(QWidget* parent = nullptr);
  // The output's size, kept until the framing control takes it.
  void SetOHSIZx(uint32_t pixels) { OHSIZx_ = pixels; }
  void SetOVSIZx(uint32_t lines) { OVSIZx_ = lines; }
  uint32_t OHSIZx() const { return OHSIZx_; }
  uint32_t OVSIZx() const { return OVSIZx_; }

 private:
  uint32_t OHSIZx_ = 0;
  uint32_t OVSIZx_ = 0;
};

class TForm_ManuelCadrage : public QWidget {
 public:
  explicit TForm_ManuelCadrage(QWidget* parent = nullptr);
};

// The settings window: the main window's pages move into it at start-up, beside the column
// of the page slide control.
class TForm_Settings : public QWidget {
 public:
  static constexpr int kWidth = 894;
  static constexpr int kHeight = 397;
  static constexpr int kSlideWidth = 155;

  explicit TForm_Settings(QWidget* parent = nullptr);
  // Takes the page control and places it right of the slide column, the window's full height.
  void AdoptPages(QWidget* pages);
};

// The about window: program and device versions.
class TAbout_KTR : public QWidget {
 public:
  explicit TAbout_KTR(QWidget* parent = nullptr);
  QLabel* Label_version;
  QLabel* label_verupd;
  QLabel* Label_Carte_LAN;
  QLabel* Label_installed_Carte_LAN;
  // The labels of the device's identification registers, by name ("label_I1", "Label_O", ...).
  QLabel* IdLabel(const QString& name);
  // The picture shown: one per model, 12 and 13 the two alternating not-connected ones.
  int PictureIndex() const { return pictureIndex_; }
  void SetPictureIndex(int index) { pictureIndex_ = index; }

 private:
  int pictureIndex_ = 12;
  QMap<QString, QLabel*> idLabels_;
};

class TForm_Customize : public QWidget {
 public:
  explicit TForm_Customize(QWidget* parent = nullptr);
};

// "Please Wait ....." while the device stores a logo or a frame.
class TStoringBar : public QWidget {
 public:
  explicit TStoringBar(QWidget* parent = nullptr);
};

class TForm_CadragePIP : public QWidget {
 public:
  explicit TForm_CadragePIP(QWidget* parent = nullptr);
};
