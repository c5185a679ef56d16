#pragma once

#include "widgets/core/OWDRadioButton.h"

class TOWDCustomRadioGroup;

// A radio group's button: it passes its mouse and key messages to the group and asks the
// group whether it may change.
class TOWDRadioGroupButton : public TOWDRadioButton {
 public:
  explicit TOWDRadioGroupButton(TOWDCustomRadioGroup* group);
  ~TOWDRadioGroupButton() override;

  bool CanChange() const override;
  TOWDCustomRadioGroup* Group() const { return group_; }
  // The group is going: the button no longer calls it.
  void DetachGroup() { group_ = nullptr; }

 protected:
  bool OwnedByForm() const override { return false; }
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  TOWDCustomRadioGroup* group_;
};
