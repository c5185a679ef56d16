#pragma once

// Windows of the main window's own pages and of the picture transfer that start-up creates
// in their order; they get their controls with their own work.

#include <QDialog>
#include <QWidget>
#include <array>
#include <string>
#include <functional>
#include <optional>
#include <vector>

#include "pictures/LogoFormProgress.h"
#include "pictures/LogoFrameLoad.h"
#include "mainwindow/ProjectorMessage.h"

class IRegisterSink;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The message window: a small tool window with one panel of text (auto-setting progress).
class TForm_Panel_MSG : public QWidget {
 public:
  explicit TForm_Panel_MSG(QWidget* parent = nullptr);
  QLabel* Panel_MSG = nullptr;
};

// "Message projector": the projector's on or off message typed as key codes.
class TForm_MessageProjector : public QDialog {
 public:
  explicit TForm_MessageProjector(QWidget* parent = nullptr);

  TOnOFF MSG_ONOFF() const { return rules_.Mode(); }
  // Stores the mode and captions the label "Message On" or "Message Off".
  void SetMSG_ONOFF(TOnOFF mode);
  // A character read back from the device, as if typed.
  void SetMSG_Edit_Message(int code);
  // Both edits and the codes emptied, as every show does.
  void GestionRefresh();
  const ProjectorMessageRules& Rules() const { return rules_; }

  // A key typed in Edit_Message (a Windows-1252 code); false when the message is full.
  bool TypeCode(int code);
  void Button_okClick();
  void Button_cancelClick();
  void Button_ClearClick();

  // Ok: (dialog, mode, codes).
  std::function<void(TForm_MessageProjector&, TOnOFF, const std::vector<int>&)> OnMSGOKChange;
  // Where Clear writes, and whether the device is connected (Ok and Clear send nothing otherwise).
  IRegisterSink* Sink = nullptr;
  // Clear asked the device to read the message back.
  std::function<void(TOnOFF)> OnReadBack;
  std::function<bool()> IsConnected;
  // A refusal for the operator; a box unless replaced.
  std::function<void(const QString&)> ShowMessage;

  QLabel* Label_Message = nullptr;
  QLineEdit* Edit_Message = nullptr;
  QLineEdit* Edit_InfoMessage = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_Clear = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTexts();
  void Tell(const char* text);

  ProjectorMessageRules rules_;
};

// The key code a key press gives in the projector message: Enter 13, Backspace 8, Escape 27,
// Ctrl+letter 1..26, a printable character its Windows-1252 byte; none for anything else.
std::optional<int> ProjectorKeyCode(int key, Qt::KeyboardModifiers modifiers, const QString& text);

class TForm_Transition : public QWidget {
 public:
  explicit TForm_Transition(QWidget* parent = nullptr);
  // The fade-frame choices RadioButton_TranstionFrame1_M..4_M: "Fade Frame n -> (name)".
  std::array<QRadioButton*, 4> RadioButton_TranstionFrame_M{};
  // Captions of frames 1..4 (index 0 unused); a choice already showing its caption is left alone.
  void ShowFrameCaptions(const std::array<std::string, 5>& captions);
};

