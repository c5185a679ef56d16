/*
 * Drives a check box whose state changes all pass through SetState, which redraws the glyph,
 * raises OnChange unless the control is loading, and then calls CheckChanged. Click, the space key
 * and the caption's accelerator arrive there through Toggle, and SetChecked goes there directly.
 */
#include "widgets/core/OWDCustomCheckBox.h"

#include "widgets/core/OWDCustomGroupBox.h"

TOWDCustomCheckBox::TOWDCustomCheckBox(QWidget* parent) : TOWDButtonControl(parent) {
  SetTabStop(true);
  SetGlyphSize(13);
}

unsigned TOWDCustomCheckBox::CellFlags(int cell) const {
  static constexpr unsigned kCells[] = {
      DFCS_BUTTONCHECK,
      DFCS_BUTTONCHECK | DFCS_INACTIVE,
      DFCS_BUTTONCHECK | DFCS_CHECKED,
      DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE,
      DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_BUTTON3STATE,
      DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_BUTTON3STATE | DFCS_INACTIVE,
  };
  // Cells run in enabled and inactive pairs, so cell 3 is checked and inactive. An index outside 0
  // to 5 yields ~0u.
  return cell >= 0 && cell < 6 ? kCells[cell] : ~0u;
}

void TOWDCustomCheckBox::SetState(TCheckBoxState value) {
  if (state_ == value) return;
  state_ = value;
  DrawGlyph(nullptr);
  if (!IsLoading() && OnChange) OnChange(this);
  CheckChanged();
}

void TOWDCustomCheckBox::SetChecked(bool value) {
  if (value == Checked()) return;
  SetState(value ? cbChecked : cbUnchecked);
}

void TOWDCustomCheckBox::SetGlyphNumber(uint8_t value) {
  if (value == 0) value = 1;
  if (glyphNumber_ == value) return;
  glyphNumber_ = value;
  if (UsesImageList()) LoadGlyph();
  StateChanged();
}

void TOWDCustomCheckBox::Toggle() {
  // With gray allowed the cycle is unchecked, grayed, checked, unchecked. A grayed box goes to
  // checked even when gray is not allowed.
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    default: SetState(cbChecked); break;
  }
}

void TOWDCustomCheckBox::Click() {
  if (CanChange()) Toggle();
  TOWDButtonControl::Click();
}

void TOWDCustomCheckBox::KeyDown(uint16_t& key, TShiftState shift) {
  TOWDButtonControl::KeyDown(key, shift);
  if (key == 32 && CanChange() && hasFocus()) {
    Toggle();
    keyHandled_ = true;
  }
}

bool TOWDCustomCheckBox::DialogChar(QChar c) {
  if (!IsAccel(c, Caption()) || !CanFocus()) return TOWDButtonControl::DialogChar(c);
  SetFocus();
  // Focus may not have arrived, so it is tested again; the key counts as handled either way.
  if (hasFocus()) Toggle();
  return true;
}

void TOWDCustomCheckBox::DoEnter() {
  TOWDButtonControl::DoEnter();
  Invalidate();
}
