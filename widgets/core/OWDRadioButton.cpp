/*
 * Keeps at most one radio button checked among siblings under the same parent. Taking the focus
 * checks a button, which unchecks the others and then raises the click; the accelerator key only
 * moves the focus.
 */
#include "widgets/core/OWDRadioButton.h"

#include "widgets/core/OWDCustomGroupBox.h"

TOWDRadioButton::TOWDRadioButton(QWidget* parent) : TOWDButtonControl(parent) {
  SetControlStyle(ControlStyle() | csDoubleClicks);
  SetGlyphSize(13);
  SetGlyphTransparent(true);
}

unsigned TOWDRadioButton::CellFlags(int cell) const {
  static constexpr unsigned kCells[] = {DFCS_BUTTONRADIO, DFCS_BUTTONRADIO | DFCS_INACTIVE, DFCS_BUTTONRADIO | DFCS_CHECKED,
                                        DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE};
  return cell >= 0 && cell < 4 ? kCells[cell] : ~0u;
}

bool TOWDRadioButton::IsSibling(const QWidget* control) const {
  return control != this && dynamic_cast<const TOWDRadioButton*>(control) != nullptr;
}

void TOWDRadioButton::SetChecked(bool value) {
  if (checked_ == value) return;
  // Stored first, so a nested call with the same value returns at the test above. Siblings are
  // unchecked before Click, so its handlers already find this button as the checked one.
  checked_ = value;
  if (value) {
    if (QWidget* p = parentWidget())
      for (QObject* o : p->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // The cast relies on IsSibling, so an override must accept radio buttons only.
        if (w && IsSibling(w)) static_cast<TOWDRadioButton*>(w)->SetChecked(false);
      }
    if (!clicksDisabled_) Click();
  } else if (OwnedByForm() && hasFocus() && CanFocus()) {
    clearFocus();
  }
  DrawGlyph(nullptr);
  CheckChanged();
}

void TOWDRadioButton::DoEnter() {
  TOWDButtonControl::DoEnter();
  if (!checked_ && CanChange()) SetChecked(true);
  Invalidate();
}

bool TOWDRadioButton::DialogChar(QChar c) {
  if (!IsAccel(c, Caption()) || !CanFocus()) return TOWDButtonControl::DialogChar(c);
  SetFocus();
  return true;
}
