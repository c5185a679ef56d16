/*
 * Draws a caption as a shaped text figure, either straight onto the canvas or as a mask through
 * which a fill shows. Figure() packs the current settings, and both the measuring in Redraw and
 * the drawing in Paint use it, so they work from the same figure. Font, text, fill and effect
 * changes lead to Redraw, which resizes the label first when autoSize_ is on. While constructing_
 * is set, Redraw and Paint do nothing.
 */
#include "widgets/core/OWDCustomGraphicLabel.h"

#include <algorithm>

TOWDCustomGraphicLabel::TOWDCustomGraphicLabel(QWidget* parent) : TOWDGraphicControl(parent) {
  SetControlStyle(ControlStyle() | csReplicatable);
  MakeOpaque();
  ::Font font;
  // Starting from the current font keeps its other attributes; just name and size are replaced.
  font.Assign(&Font());
  font.SetName(QStringLiteral("Arial"));
  font.SetSize(24);
  SetFont(font);
  fill_.OnChange = [this](Persistent*) { Redraw(); };
  fontFX_.OnChange = [this](Persistent*) { Redraw(); };
  constructing_ = false;
}

TOWDCustomGraphicLabel::~TOWDCustomGraphicLabel() {
  AsComponent()->Destroying();
  fill_.OnChange = nullptr;
  fontFX_.OnChange = nullptr;
}

void TOWDCustomGraphicLabel::SetPerspectiveDepth(int v) {
  if (perspectiveDepth_ == v) return;
  perspectiveDepth_ = v;
  // The depth is stored even when the attribute is off, so it takes effect once taPerspective is
  // set.
  if (attributes_ & taPerspective) Redraw();
}

void TOWDCustomGraphicLabel::SetToggle(TOWDToggle v) {
  // Clamping comes before the comparison: 200 becomes 180, and passing 200 again then changes
  // nothing.
  v = std::clamp(v, -180, 180);
  if (toggle_ == v) return;
  toggle_ = v;
  if (attributes_ & taToggled) Redraw();
}

void TOWDCustomGraphicLabel::Assign(const Persistent* source) {
  // A null source or one of another type leaves the label as it is.
  const auto* other = dynamic_cast<const TOWDCustomGraphicLabel*>(source);
  if (!other) return;
  ++updateCount_;
  // The plain fields go first and bypass their setters, so a Redraw set off by the later Assign
  // and Set calls already works from the copied values.
  transform_ = other->transform_;
  attributes_ = other->attributes_;
  perspective_ = other->perspective_;
  perspectiveDepth_ = other->perspectiveDepth_;
  factor_ = other->factor_;
  toggle_ = other->toggle_;
  invertCaption_ = other->invertCaption_;
  autoSize_ = other->autoSize_;
  brushBackColor_ = other->brushBackColor_;
  fill_.Assign(&other->fill_);
  fontFX_.Assign(&other->fontFX_);
  SetFont(other->Font());
  SetCaption(other->Caption());
  SetTransparent(other->Transparent());
  --updateCount_;
  Redraw();
}

bool TOWDCustomGraphicLabel::IsImageMissing() const {
  return TOWDGraphicControl::IsImageMissing() && fill_.IsEmpty();
}

TOWDTextFigure TOWDCustomGraphicLabel::Figure() const {
  TOWDTextFigure f;
  // The figure points at this label's font and effects instead of copying them, so it must not
  // outlive the label.
  f.font = &Font();
  f.attributes = attributes_;
  f.perspectiveDepth = perspectiveDepth_;
  f.perspective = perspective_;
  f.invertCaption = invertCaption_;
  f.factor = factor_;
  f.toggle = toggle_;
  f.transform = transform_;
  f.caption = Caption();
  f.fontFX = &fontFX_;
  return f;
}

void TOWDCustomGraphicLabel::Redraw() {
  if (constructing_) return;
  if (autoSize_ && !IsLoading()) {
    const QSize size = OWDMeasureTextFigure(Figure());
    // The bounds change before the base class redraws, so the drawing uses the new size.
    SetBounds(Left(), Top(), size.width() + BevelExtBoth(), size.height() + BevelExtBoth());
  }
  TOWDGraphicControl::Redraw();
}

void TOWDCustomGraphicLabel::FontChanged() {
  TOWDGraphicControl::FontChanged();
  Redraw();
}

void TOWDCustomGraphicLabel::TextChanged() {
  TOWDGraphicControl::TextChanged();
  Redraw();
}

void TOWDCustomGraphicLabel::Paint(Canvas& canvas) {
  if (IsLoading() || constructing_) return;
  if (Caption().isEmpty()) {
    if (!Transparent()) FillPlain(canvas);
    TOWDGraphicControl::Paint(canvas);
    return;
  }
  PaintScope scope(canvas);
  if (!Transparent()) FillPlain(canvas);
  Rect r;
  Bevel().PaintBevel(canvas, ClientRect(), Transparent(), r);
  // A bevel that fills the whole label leaves nothing to draw in, so no layers are made.
  if (r.IsEmpty()) return;
  const TOWDTextFigure figure = Figure();
  if (fill_.Style() == sfNone) {
    OWDDrawTextFigure(canvas, r, figure);
    return;
  }
  // The mask comes from where the figure was drawn, whatever its colours.
  const Rect local{0, 0, r.Width(), r.Height()};
  // Both layers cover just r and use coordinates from zero: an r of {3, 3, 103, 43} gives a local
  // rectangle of {0, 0, 100, 40}.
  ImageCanvas mask(canvas, r);
  mask.Brush().SetColor(clWhite);
  mask.FillRect(local);
  OWDDrawTextFigure(mask, local, figure, true);
  ImageCanvas fill(canvas, r);
  fill.Brush().SetColor(brushBackColor_);
  fill.FillRect(local);
  // A brush fill is painted with brushBackColor_, the other styles with the font colour.
  fill_.PaintRect(fill, local, fill_.Style() == sfBrush ? brushBackColor_ : Font().Color());
  canvas.MaskedCopy(r, fill, local, mask, local);
}
