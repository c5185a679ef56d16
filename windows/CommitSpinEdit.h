#pragma once

#include <cstdint>
#include <functional>

#include "widgets/editors/OWDSpinEdit.h"

// A spin edit whose value counts when the operator commits it: a step by arrow, key or wheel,
// Enter, or the focus leaving. Typing alone reports nothing, and a value the program shows is
// not reported back. Enter commits in place, clamped to the range as leaving does.
class CommitSpinEdit : public TOWDSpinEdit {
 public:
  explicit CommitSpinEdit(QWidget* parent = nullptr);

  // The committed value, once for each new value.
  std::function<void(int32_t)> OnCommit;
  // Shows and stores a value (the device's) without reporting it.
  void ShowValue(int32_t value);

 protected:
  void UpButtonClick() override;
  void DownButtonClick() override;
  void KeyDown(int& key, TShiftState shift) override;
  bool DoMouseWheelDown(TShiftState shift, QPoint pos) override;
  bool DoMouseWheelUp(TShiftState shift, QPoint pos) override;
  void FocusLeft() override;

 private:
  void Commit();

  int32_t reported_ = 0;
};
