#pragma once

// Windows of the main window's own pages and of the picture transfer that start-up creates
// in their order; they get their controls with their own work.

#include <QDialog>
#include <QWidget>
#include <array>

#include "windows/LogoFrameLoader.h"

class QRadioButton;

class TForm_Panel_MSG : public QWidget {
 public:
  explicit TForm_Panel_MSG(QWidget* parent = nullptr);
};

class TForm_MessageProjector : public QDialog {
 public:
  explicit TForm_MessageProjector(QWidget* parent = nullptr);
};

class TForm_Transition : public QWidget {
 public:
  explicit TForm_Transition(QWidget* parent = nullptr);
  // The fade-frame choices RadioButton_TranstionFrame1_M..4_M: "Fade Frame n -> (name)".
  std::array<QRadioButton*, 4> RadioButton_TranstionFrame_M{};
};

class TLogoFormProgress : public QWidget {
 public:
  explicit TLogoFormProgress(QWidget* parent = nullptr);
};

// The logo and frame loader; for now it only opens, closes and keeps the luma key it is given.
class TLogoFrameLoad : public QWidget, public ILogoFrameLoader {
 public:
  explicit TLogoFrameLoad(QWidget* parent = nullptr);

  void OpenLoader() override;
  void CloseLoader() override { close(); }
  bool IsLoaderShowing() const override { return isVisible(); }
  void SetLLEVEL(uint32_t level) override { LLEVEL = level; }
  void SetLLUMTYPE(uint32_t type) override { LLUMTYPE = type; }

  uint32_t LLEVEL = 0;
  uint32_t LLUMTYPE = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

class TFormGradient : public QDialog {
 public:
  explicit TFormGradient(QWidget* parent = nullptr);
};
