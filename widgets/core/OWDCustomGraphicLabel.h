#pragma once

#include "widgets/core/OWDFXCaption.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDGraphicControl.h"
#include "widgets/core/OWDTextEffects.h"

// A windowless label that draws its caption as a shaped text figure, filled with the font
// colour or through a fill object.
class TOWDCustomGraphicLabel : public TOWDGraphicControl {
 public:
  explicit TOWDCustomGraphicLabel(QWidget* parent = nullptr);
  ~TOWDCustomGraphicLabel() override;

  TOWDTransLabelTypes Transform() const { return transform_; }
  void SetTransform(TOWDTransLabelTypes v) { Store(transform_, v); }
  TOWDTransLabelAttributes Attributes() const { return attributes_; }
  void SetAttributes(TOWDTransLabelAttributes v) { Store(attributes_, v); }
  TOWDPerspective Perspective() const { return perspective_; }
  void SetPerspective(TOWDPerspective v) { Store(perspective_, v); }
  // Redraws only with taPerspective.
  int PerspectiveDepth() const { return perspectiveDepth_; }
  void SetPerspectiveDepth(int v);
  int Factor() const { return factor_; }
  void SetFactor(int v) { Store(factor_, v); }
  // -180..180; redraws only with taToggled.
  TOWDToggle Toggle() const { return toggle_; }
  void SetToggle(TOWDToggle v);
  bool InvertCaption() const { return invertCaption_; }
  void SetInvertCaption(bool v) { Store(invertCaption_, v); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { Store(autoSize_, v); }
  TColor BrushBackColor() const { return brushBackColor_; }
  void SetBrushBackColor(TColor v) { Store(brushBackColor_, v); }
  TOWDFillObject& FillObject() { return fill_; }
  void SetFillObject(const TOWDFillObject* fill) { fill_.Assign(fill); }
  TOWDFxCaption& FontFX() { return fontFX_; }
  void SetFontFX(const TOWDFxCaption* fx) { fontFX_.Assign(fx); }

  // Copies the label settings of another graphic label.
  void Assign(const Persistent* source) override;
  // With AutoSize the bounds follow the measured figure first.
  void Redraw() override;
  void Paint(Canvas& canvas) override;
  // The figure as drawn from the current settings.
  TOWDTextFigure Figure() const;
  // Without a list image, whether the fill has no picture of its own either.
  bool IsImageMissing() const override;

 protected:
  void FontChanged() override;
  void TextChanged() override;

 private:
  template <class T>
  void Store(T& field, T value) {
    if (field == value) return;
    field = value;
    Redraw();
  }

  TOWDTransLabelTypes transform_ = TOWDTransLabelTypes::tmWave;
  TOWDTransLabelAttributes attributes_ = taAutoToggled;
  TOWDPerspective perspective_ = tpBird;
  int perspectiveDepth_ = 5;
  int factor_ = 5;
  TOWDToggle toggle_ = 0;
  bool invertCaption_ = false;
  bool autoSize_ = false;
  TColor brushBackColor_ = clBtnFace;
  TOWDFillObject fill_;
  TOWDFxCaption fontFX_;
  bool constructing_ = true;
};
