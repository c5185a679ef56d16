/*
 * Holds how a glyph and its caption are placed in a control: the side the caption takes, the gap,
 * an offset and the alignment in the box. The setters go through SetValue, and Assign copies the
 * settings from another layout.
 */
#pragma once

#include <cstdint>

#include "widgets/core/OWDObject.h"

// The order matters: OWDAlignRect takes value / 3 as the row and value % 3 as the column, so
// agBottomCenter, 7, is row 2, column 1.
enum TOWDAlignment : uint8_t {
  agTopLeft, agTopCenter, agTopRight, agCenterLeft, agCenter, agCenterRight, agBottomLeft,
  agBottomCenter, agBottomRight,
};
// Where the caption stands relative to the glyph.
enum TOWDTextArrange : uint8_t { taLeft, taLeftTop, taRight, taRightTop, taTop, taTopLeft, taBottom, taBottomLeft };

// Placement of a glyph and a caption in a control.
class TOWDGlyphTextLayout : public TOWDObject {
 public:
  explicit TOWDGlyphTextLayout(Persistent* owner = nullptr, TOWDAlignment alignment = agTopLeft)
      : TOWDObject(owner), alignment_(alignment) {}

  TOWDTextArrange AlignText2Glyph() const { return arrange_; }
  void SetAlignText2Glyph(TOWDTextArrange v) { SetValue(arrange_, v); }
  // Index 0 OffsetX, 1 OffsetY.
  int Offset(int index) const { return index == 0 ? offsetX_ : offsetY_; }
  // Any index other than 0 means OffsetY.
  void SetOffset(int index, int v) { SetValue(index == 0 ? offsetX_ : offsetY_, v); }
  int OffsetX() const { return offsetX_; }
  void SetOffsetX(int v) { SetOffset(0, v); }
  int OffsetY() const { return offsetY_; }
  void SetOffsetY(int v) { SetOffset(1, v); }
  // Pixels between glyph and caption.
  int Spacing() const { return spacing_; }
  void SetSpacing(int v) { SetValue(spacing_, v); }
  TOWDAlignment Alignment() const { return alignment_; }
  void SetAlignment(TOWDAlignment v) { SetValue(alignment_, v); }

  void Assign(const Persistent* source) override;

 private:
  TOWDTextArrange arrange_ = taRight;
  int offsetX_ = 0, offsetY_ = 0;
  int spacing_ = 2;
  TOWDAlignment alignment_;
};
