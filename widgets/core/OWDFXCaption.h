#pragma once

#include <cstdint>

#include "widgets/core/OWD3DCaption.h"

// 0..360 degrees.
using TOWDAngle = uint16_t;

// The 3D text effect with a rotation about an origin offset.
class TOWDFxCaption : public TOWD3DCaption {
 public:
  using TOWD3DCaption::TOWD3DCaption;

  TOWDAngle Angle() const { return angle_; }
  // Clamped to 0..360; 360 is stored as 0 (compared before the mapping).
  void SetAngle(int v);
  // Index 0 PosX, 1 PosY.
  int16_t Pos(int index) const { return index == 0 ? posX_ : posY_; }
  void SetPos(int index, int16_t v) { SetValue(index == 0 ? posX_ : posY_, v); }
  int16_t PosX() const { return posX_; }
  void SetPosX(int16_t v) { SetPos(0, v); }
  int16_t PosY() const { return posY_; }
  void SetPosY(int16_t v) { SetPos(1, v); }
  // Both positions, without a change.
  void SetPos(int x, int y);

  void Assign(const Persistent* source) override;
  std::string GetSetStr() const override;

 private:
  TOWDAngle angle_ = 0;
  int16_t posX_ = 0, posY_ = 0;
};
