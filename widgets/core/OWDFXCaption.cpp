/*
 * Sets, copies and describes the rotation and origin offset that the caption adds to the 3D text
 * effect.
 */
#include "widgets/core/OWDFXCaption.h"

#include <algorithm>

void TOWDFxCaption::SetAngle(int v) {
  v = std::clamp(v, 0, 360);
  if (angle_ == v) return;
  angle_ = TOWDAngle(v == 360 ? 0 : v);
  Change();
}

void TOWDFxCaption::SetPos(int x, int y) {
  BeginUpdate();
  SetPosX(int16_t(x));
  SetPosY(int16_t(y));
  EndUpdate(false);
}

void TOWDFxCaption::Assign(const Persistent* source) {
  if (auto* s = dynamic_cast<const TOWDFxCaption*>(source)) {
    BeginUpdate();
    SetAngle(s->angle_);
    SetPosX(s->posX_);
    SetPosY(s->posY_);
    EndUpdate(true);
  }
  TOWD3DCaption::Assign(source);
}

std::string TOWDFxCaption::GetSetStr() const {
  std::string text = TOWD3DCaption::GetSetStr();
  if (angle_ == 0) return text;
  // The rotation replaces the base text's closing brace: "{X}" at 45 degrees becomes "{X, rot:
  // 45°}", while "{Disabled}" leaves just the rotation.
  if (text == "{Disabled}")
    text = "{";
  else
    text.back() = ',';
  return text + " rot: " + std::to_string(angle_) + "\xB0}";  // the degree sign in Windows-1252
}
