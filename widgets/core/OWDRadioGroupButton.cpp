/*
 * Connects a radio button to its group, which it joins on construction and leaves on destruction.
 * Keys and double clicks reach the button's own handling first and the group second; mouse
 * presses, moves and releases go the other way round. DetachGroup clears group_, so each handler
 * tests it.
 */
#include "widgets/core/OWDRadioGroupButton.h"

#include <QApplication>
#include <QMouseEvent>

#include "widgets/core/OWDCustomRadioGroup.h"

TOWDRadioGroupButton::TOWDRadioGroupButton(TOWDCustomRadioGroup* group) : TOWDRadioButton(group), group_(group) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetVisible(false);
  SetParentShowHint(false);
  SetTransparent(true);
  group->AddButton(this);
  SetEnabled(group->isEnabled());
}

TOWDRadioGroupButton::~TOWDRadioGroupButton() {
  if (group_) group_->RemoveButton(this);
}

bool TOWDRadioGroupButton::CanChange() const { return group_ && group_->CanChange(); }

void TOWDRadioGroupButton::KeyDown(uint16_t& key, TShiftState shift) {
  TOWDRadioButton::KeyDown(key, shift);
  if (!group_) return;
  group_->ForwardKeyDown(key, shift);
  // Tested after the base handler, which takes key by reference: a key cleared there moves no
  // focus.
  if (key >= 37 && key <= 40) {
    // Left and Up go back, Right and Down on.
    group_->FocusStep(this, key == 37 || key == 38 ? -1 : 1);
    keyHandled_ = true;
  }
}

void TOWDRadioGroupButton::KeyPress(QChar& key) {
  TOWDRadioButton::KeyPress(key);
  if (!group_) return;
  group_->ForwardKeyPress(key);
  // Clears Backspace and Space while the group may not change.
  if ((key == QChar(8) || key == QChar(' ')) && !group_->CanChange()) key = QChar(0);
}

void TOWDRadioGroupButton::KeyUp(uint16_t& key, TShiftState shift) {
  TOWDRadioButton::KeyUp(key, shift);
  if (group_) group_->ForwardKeyUp(key, shift);
}

void TOWDRadioGroupButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The group expects its own coordinates: x = 5 in a button at Left 8 becomes 13.
  if (group_) group_->ForwardMouseDown(button, shift, x + Left(), y + Top());
  TOWDRadioButton::MouseDown(button, shift, x, y);
}

void TOWDRadioGroupButton::MouseMove(TShiftState shift, int x, int y) {
  if (group_) group_->ForwardMouseMove(shift, x + Left(), y + Top());
  TOWDRadioButton::MouseMove(shift, x, y);
}

void TOWDRadioGroupButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (group_) group_->ForwardMouseUp(button, shift, x + Left(), y + Top());
  TOWDRadioButton::MouseUp(button, shift, x, y);
}

void TOWDRadioGroupButton::DblClick() {
  TOWDRadioButton::DblClick();
  if (group_) group_->ForwardDblClick();
}

void TOWDRadioGroupButton::mouseReleaseEvent(QMouseEvent* e) {
  // Runs first, so that a normal click can update the group before the indexes are compared.
  TOWDRadioButton::mouseReleaseEvent(e);
  // The group catches up with a checked button whose click was lost.
  if (e->button() == Qt::LeftButton && group_ && Checked() && group_->ItemIndex() != group_->IndexOfButton(this)) Click();
}

void TOWDRadioGroupButton::focusOutEvent(QFocusEvent* e) {
  // Qt has already set the new focus widget here, so this is true only when the focus went to the
  // group itself.
  if (group_ && QApplication::focusWidget() == group_) group_->FocusLeftButton(this);
  TOWDRadioButton::focusOutEvent(e);
}
