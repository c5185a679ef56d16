/*
 * Filters the spin edit's changes down to one report per new value. Each override lets the base
 * class act first, then Commit compares the result with the last value reported or shown.
 */
#include "windows/CommitSpinEdit.h"

CommitSpinEdit::CommitSpinEdit(QWidget* parent) : TOWDSpinEdit(parent) {
  SetEnterCommits(true);
  reported_ = Value();
}

void CommitSpinEdit::ShowValue(int32_t value) {
  SetValue(value);
  // Read back from the edit, so the comparison uses what it actually holds.
  reported_ = Value();
}

void CommitSpinEdit::Commit() {
  const int32_t v = Value();
  if (v == reported_) return;
  // Stored before the callback, so a ShowValue made inside OnCommit is not overwritten afterwards.
  reported_ = v;
  if (OnCommit) OnCommit(v);
}

void CommitSpinEdit::UpButtonClick() {
  TOWDSpinEdit::UpButtonClick();
  Commit();
}

void CommitSpinEdit::DownButtonClick() {
  TOWDSpinEdit::DownButtonClick();
  Commit();
}

void CommitSpinEdit::KeyDown(int& key, TShiftState shift) {
  // The base takes the key by reference and may change it.
  const int pressed = key;
  TOWDSpinEdit::KeyDown(key, shift);
  if (pressed == Qt::Key_Up || pressed == Qt::Key_Down || pressed == Qt::Key_PageUp || pressed == Qt::Key_PageDown)
    Commit();
}

bool CommitSpinEdit::DoMouseWheelDown(TShiftState shift, QPoint pos) {
  const bool handled = TOWDSpinEdit::DoMouseWheelDown(shift, pos);
  Commit();
  return handled;
}

bool CommitSpinEdit::DoMouseWheelUp(TShiftState shift, QPoint pos) {
  const bool handled = TOWDSpinEdit::DoMouseWheelUp(shift, pos);
  Commit();
  return handled;
}

void CommitSpinEdit::FocusLeft() {
  TOWDSpinEdit::FocusLeft();
  Commit();
}
