/*
 * Gives a Qt dialog its modal result, key preview and button keys. An application-wide event
 * filter offers a key press to OnKeyDown before the focused widget gets it; what the children then
 * ignore reaches keyPressEvent, which clicks buttons for Enter and Escape. Ways of closing meet in
 * done() with modalResult_, which ShowModal returns.
 */
#include "widgets/core/OWDForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "widgets/core/OWDButton.h"

namespace {

struct KeyCode {
  int qt;
  uint16_t vk;
};
// Backtab shares code 9 with Tab, as it is Tab with Shift held, and both Enter keys give 13.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},   {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},      {Qt::Key_Home, 36},     {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},    {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
};

}  // namespace

// Digits and letters have the same value in both systems. F-keys count up from 112, so F5 gives
// 112 + 4 = 116.
uint16_t OWDVirtualKey(int qtKey) {
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return uint16_t(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return uint16_t(112 + (qtKey - Qt::Key_F1));
  for (const KeyCode& k : kKeyCodes)
    if (k.qt == qtKey) return k.vk;
  return 0;
}

// Installed on the application, not the form, so that keys bound for child widgets are seen first.
TOWDForm::TOWDForm(QWidget* parent) : QDialog(parent) { qApp->installEventFilter(this); }

TOWDForm::~TOWDForm() {
  // The application object may already be gone when a form is destroyed late.
  if (qApp) qApp->removeEventFilter(this);
}

void TOWDForm::SetModalResult(int value) {
  modalResult_ = value;
  // Setting mrNone while an end is queued calls that end off, because the queued call reads
  // modalResult_ afresh. Likewise the last value wins: mrOk followed by mrCancel in one event ends
  // with 2.
  if (value == mrNone || ending_) return;
  ending_ = true;
  // The loop ends once the event that set the result has been handled.
  QMetaObject::invokeMethod(
      this,
      [this] {
        ending_ = false;
        // A form hidden in the meantime has already left its loop and is not ended twice.
        if (modalResult_ != mrNone && isVisible()) done(modalResult_);
      },
      Qt::QueuedConnection);
}

int TOWDForm::ShowModal() {
  // Clears the result of an earlier run, which would otherwise be returned again or kept by
  // closeEvent.
  modalResult_ = mrNone;
  exec();
  return modalResult_;
}

void TOWDForm::SetActiveControl(QWidget* control) {
  if (control) control->setFocus(Qt::OtherFocusReason);
}

bool TOWDForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && KeyPreview && OnKeyDown) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* k = static_cast<QKeyEvent*>(e);
    // Only the first receiver: a key a child ignores comes again on its way up.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (w && w == first) {
      uint16_t key = OWDVirtualKey(k->key());
      TShiftState shift = (k->modifiers() & Qt::ShiftModifier ? ssShift : 0) |
                          (k->modifiers() & Qt::AltModifier ? ssAlt : 0) |
                          (k->modifiers() & Qt::ControlModifier ? ssCtrl : 0);
      if (key != 0) {
        OnKeyDown(this, key, shift);
        // The handler gets key by reference; setting it to 0 swallows the press before the widget
        // sees it.
        if (key == 0) return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}

void TOWDForm::keyPressEvent(QKeyEvent* e) {
  const auto buttons = findChildren<TOWDCustomButton*>();
  auto usable = [](TOWDCustomButton* b) { return b->isVisible() && b->isEnabled(); };
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // A focused button takes precedence over the default one; a hidden or disabled button is
    // passed over in both searches.
    if (auto* focused = dynamic_cast<TOWDCustomButton*>(focusWidget()); focused && usable(focused)) {
      focused->Click();
      return;
    }
    for (TOWDCustomButton* b : buttons)
      if (b->Default() && usable(b)) {
        b->Click();
        return;
      }
    // Returns even when no button was clicked, so QDialog's own handling of Enter, and of Escape
    // below, does not run.
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    for (TOWDCustomButton* b : buttons)
      if (b->Cancel() && usable(b)) {
        b->Click();
        return;
      }
    return;
  }
  QDialog::keyPressEvent(e);
}

void TOWDForm::closeEvent(QCloseEvent* e) {
  // Set before the base class runs, as that can call reject(); a result already chosen is kept.
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  QDialog::closeEvent(e);
  if (e->isAccepted()) done(modalResult_);
}

void TOWDForm::reject() {
  // Only the close box gets here: Escape is ours.
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  // Ends with the modal result itself, where QDialog::reject() would end with 0.
  done(modalResult_);
}

// A form passed in gives itself, since window() of a window is that window.
TOWDForm* OWDParentForm(const QWidget* widget) { return widget ? dynamic_cast<TOWDForm*>(widget->window()) : nullptr; }
