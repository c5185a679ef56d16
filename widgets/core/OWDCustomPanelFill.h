/*
 * Declares a panel that plugs a fill object and an effects caption into the cached background of
 * its parent class. The inherited UpdateBackground() decides when the cache is drawn and calls the
 * WantsCache() and BuildBackground() overrides to learn whether one is kept and what goes into it.
 */
#pragma once

#include "widgets/core/OWDCustomParentPanel.h"
#include "widgets/core/OWDFXCaption.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDGlyphTextLayout.h"

// A parent panel whose background is a fill object (gradient, brush, picture) and whose
// caption is drawn with caption effects.
class TOWDCustomPanelFill : public TOWDCustomParentPanel {
 public:
  explicit TOWDCustomPanelFill(QWidget* parent = nullptr);
  ~TOWDCustomPanelFill() override;

  TOWDFillObject& FillObject() { return fill_; }
  // Copies the settings by Assign(); the panel keeps its own fill object, so the argument stays
  // the caller's.
  void SetFillObject(const TOWDFillObject* fill) { fill_.Assign(fill); }
  TOWDFxCaption& FontFX() { return fontFX_; }
  void SetFontFX(const TOWDFxCaption* fx) { fontFX_.Assign(fx); }
  TOWDAlignment CaptionAlignment() const { return alignment_; }
  void SetCaptionAlignment(TOWDAlignment alignment);
  // Whether the bevel's inside is filled.
  bool FillBevel() const { return fillBevel_; }
  void SetFillBevel(bool on);

  TOWDFillObject* EffectiveFill() const override;
  TOWDFxCaption* EffectiveFontFX() const;
  void StateChanged(Persistent* sender = nullptr) override;
  void ImageListChanged() override;
  void Loaded() override;

 protected:
  bool WantsCache() override;
  void BuildBackground(Bitmap& cache) override;
  void Paint(Canvas& canvas) override;
  void PaintCaption(Canvas& canvas, const Rect& box);
  // Asks for a repaint only, as TextChanged() does; neither rebuilds the cached background here.
  void EnabledChanged() override { Invalidate(); }
  void TextChanged() override { Invalidate(); }
  void FontChanged() override;
  bool event(QEvent* e) override;

 private:
  void TellChildren();

  TOWDFillObject fill_;
  TOWDFxCaption fontFX_;
  TOWDAlignment alignment_ = agCenter;
  bool fillBevel_ = false;
  bool building_ = false;
};
