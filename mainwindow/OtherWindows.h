#pragma once

// Windows of the main window's own pages and of the picture transfer that start-up creates
// in their order; they get their controls with their own work.

#include <QDialog>
#include <QWidget>
#include <array>

#include "pictures/LogoFormProgress.h"
#include "pictures/LogoFrameLoad.h"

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

