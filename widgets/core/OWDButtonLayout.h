/*
 * Extends the glyph-and-caption layout with the settings of a drop-down arrow: whether it shows,
 * its colour, indent, position and size. Each setter passes its field and the new value to the
 * inherited SetValue, so a new setting should take the same route.
 */
#pragma once

#include <cstdint>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWDButtonBase.h"
#include "widgets/core/OWDGlyphTextLayout.h"

// 2..10.
using TOWDDDArrowSize = uint8_t;

// The glyph and caption placement of a button, with a drop-down arrow.
class TOWDButtonLayout : public TOWDGlyphTextLayout {
 public:
  explicit TOWDButtonLayout(Persistent* owner = nullptr) : TOWDGlyphTextLayout(owner, agCenter) {}

  bool Arrow() const { return arrow_; }
  void SetArrow(bool v) { SetValue(arrow_, v); }
  TColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(TColor v) { SetValue(arrowColor_, v); }
  int ArrowIndent() const { return arrowIndent_; }
  void SetArrowIndent(int v) { SetValue(arrowIndent_, v); }
  TOWDArrowPosition ArrowPosition() const { return arrowPosition_; }
  void SetArrowPosition(TOWDArrowPosition v) { SetValue(arrowPosition_, v); }
  TOWDDDArrowSize ArrowSize() const { return arrowSize_; }
  // Clamped to 2..10.
  void SetArrowSize(int v);

  void Assign(const Persistent* source) override;

 private:
  bool arrow_ = false;
  TColor arrowColor_ = clBlack;
  int arrowIndent_ = 3;
  TOWDArrowPosition arrowPosition_ = apRightText;
  // Starts inside the range and stays there, because SetArrowSize, which Assign also uses, clamps
  // what it stores.
  TOWDDDArrowSize arrowSize_ = 3;
};
