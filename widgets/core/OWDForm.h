#pragma once

#include <QDialog>
#include <functional>

#include "widgets/core/Component.h"
#include "widgets/core/OWDGlobalHotKey.h"

// Modal results.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
             mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };

// The form rules the library's buttons and boxes rely on: a modal result that ends the modal
// loop once the event that set it has been handled, key preview, Enter for the focused or
// default push button, Escape for the cancel button and the close box answering mrCancel.
class TOWDForm : public QDialog, public Persistent {
 public:
  explicit TOWDForm(QWidget* parent = nullptr);
  ~TOWDForm() override;

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int value);
  // Runs the modal loop and answers the modal result that ended it.
  int ShowModal();
  bool KeyPreview = false;
  TKeyEvent OnKeyDown;
  QWidget* ActiveControl() const { return focusWidget(); }
  void SetActiveControl(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  int modalResult_ = mrNone;
  bool ending_ = false;
};

// The Windows virtual-key code of a Qt key; 0 for a key without one.
uint16_t OWDVirtualKey(int qtKey);

// The form a widget sits on, if it is one of ours.
TOWDForm* OWDParentForm(const QWidget* widget);
