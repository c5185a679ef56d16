#pragma once

#include <cstdint>

#include "widgets/core/OWDGlyphTextLayout.h"
#include "widgets/core/OWDShapeFill.h"

enum TOWDFillOption : uint8_t { foFillInner = 1, foQuickDraw = 2, foGrUseBitmap = 4 };
// A set of TOWDFillOption bits.
using TOWDFillOptions = uint8_t;

// A shape fill that paints a rectangle.
class TOWDFillObject : public TOWDShapeFill {
 public:
  explicit TOWDFillObject(Persistent* owner = nullptr);

  // Placement of an untiled picture; they always store and signal only where they show
  // (sfBitmap or sfBitmapList with tmNone).
  TOWDAlignment Alignment() const { return alignment_; }
  void SetAlignment(TOWDAlignment v) { SetPlacement(alignment_, v); }
  int OffsetX() const { return offsetX_; }
  void SetOffsetX(int v) { SetPlacement(offsetX_, v); }
  int OffsetY() const { return offsetY_; }
  void SetOffsetY(int v) { SetPlacement(offsetY_, v); }
  ::Brush& Brush() { return brush_; }
  void SetBrush(const ::Brush* brush) { brush_.Assign(brush); }
  TOWDFillOptions Options() const { return options_; }
  void SetOptions(TOWDFillOptions v) { SetValue(options_, v); }

  // Paints r (and nothing outside it); false when it painted no content of its own.
  bool PaintRect(Canvas& canvas, const Rect& r, TColor backColor);

  void Assign(const Persistent* source) override;

 private:
  template <class T>
  void SetPlacement(T& field, T value) {
    if (field == value) return;
    field = value;
    if ((style_ == sfBitmap || style_ == sfBitmapList) && tileMode_ == tmNone) Change();
  }

  TOWDAlignment alignment_ = agTopLeft;
  int offsetX_ = 0, offsetY_ = 0;
  ::Brush brush_;
  TOWDFillOptions options_ = foFillInner | foGrUseBitmap;
};
