#pragma once

#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDBaseLabel.h"
#include "widgets/core/OWDBevel.h"
#include "widgets/core/OWDGlyphTextLayout.h"

// A label with a glyph, 3D caption effects and a bevel.
class TOWDCustomGlyphLabel : public TOWDBaseLabel {
 public:
  explicit TOWDCustomGlyphLabel(QWidget* parent = nullptr);
  ~TOWDCustomGlyphLabel() override;

  TOWD3DCaption& Font3D() { return font3D_; }
  void SetFont3D(const TOWD3DCaption* v) { font3D_.Assign(v); }
  TOWDBevel& Bevel() { return bevel_; }
  void SetBevel(const TOWDBevel* v) { bevel_.Assign(v); }
  TOWDGlyphTextLayout& Alignment() { return alignment_; }
  void SetAlignment(const TOWDGlyphTextLayout* v) { alignment_.Assign(v); }

  void Paint(Canvas& canvas) override;
  // Where the last paint put the caption.
  const Rect& TextRect() const { return textRect_; }

 protected:
  void AdjustSize() override;
  void ImageChanged() override { Redraw(); }

 private:
  unsigned TextFormat() const;
  // The extra text offset of a status bar parent; 0 elsewhere.
  int StatusBarOffset() const;

  TOWD3DCaption font3D_;
  TOWDBevel bevel_;
  TOWDGlyphTextLayout alignment_;
  Rect textRect_;
  bool ready_ = false;
};
