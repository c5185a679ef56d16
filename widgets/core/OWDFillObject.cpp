/*
 * Paints a rectangle from a brush, a bitmap or a gradient, as the style inherited from the shape
 * fill selects. PaintRect narrows the canvas clip to the rectangle, lets one branch of the style
 * switch draw, and puts the clip back. Its result tells the caller whether content was drawn,
 * apart from any plain background. Edits to the brush reach the owner through the change hook set
 * in the constructor.
 */
#include "widgets/core/OWDFillObject.h"

#include "widgets/core/OWDGraph.h"

TOWDFillObject::TOWDFillObject(Persistent* owner) : TOWDShapeFill(owner) {
  style_ = sfNone;
  // SetBrush and edits made through Brush() signal nothing themselves; this hook is their only
  // route to NotifyChange.
  brush_.OnChange = [this](Persistent*) { NotifyChange(this); };
}

bool TOWDFillObject::PaintRect(Canvas& canvas, const Rect& r, TColor backColor) {
  if (style_ == sfNone || r.IsEmpty()) return false;
  PaintScope scope(canvas);
  // Taken before the clip is narrowed, since an offset or oversized picture can reach past r; each
  // style branch must fall through to the restore at the end.
  const std::optional<QRegion> savedClip = canvas.ClipRgn();
  canvas.IntersectClipRect(r);
  // Without foFillInner nothing is filled, so what was on the canvas stays visible around the
  // picture.
  auto background = [&] {
    if (!(options_ & foFillInner)) return;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(backColor);
    canvas.FillRect(r);
  };
  bool painted = true;
  switch (style_) {
    case sfBrushBitmap:
      if (!bitmap_.Empty()) canvas.Brush().SetBitmap(&bitmap_);
      canvas.FillRect(r);
      canvas.Brush().SetBitmap(nullptr);
      break;
    case sfBrush:
      canvas.Brush().Assign(&brush_);
      // A hatched brush leaves gaps between its lines; the background colour fills them.
      if (brush_.Style() != bsSolid) canvas.SetBkColor(backColor);
      canvas.FillRect(r);
      break;
    case sfBitmap:
    case sfBitmapList: {
      ::Bitmap& picture = style_ == sfBitmap ? bitmap_ : listBitmap_;
      // With no picture the background may still be painted, yet the answer is false.
      if (picture.Empty()) {
        background();
        painted = false;
        break;
      }
      const unsigned flags = (options_ & foQuickDraw) ? 0 : kBmpPalette;
      const Rect own{0, 0, picture.Width(), picture.Height()};
      switch (tileMode_) {
        case tmNone: {
          background();
          Rect place = OWDAlignRect(own, r, alignment_);
          // Offsets are added after alignment: a place of 10,10,26,26 with offsets 5 and 3 becomes
          // 15,13,31,29.
          place = {place.Left + offsetX_, place.Top + offsetY_, place.Right + offsetX_, place.Bottom + offsetY_};
          OWDDrawWholeBitmap(canvas, place, picture, flags, clNone);
          break;
        }
        case tmCenter:
          background();
          OWDDrawWholeBitmap(canvas, OWDAlignRect(own, r, agCenter), picture, flags, clNone);
          break;
        // Stretching and tiling span all of r, so neither calls background() first.
        case tmStretch: OWDDrawWholeBitmap(canvas, r, picture, flags | kBmpScale, clNone); break;
        case tmTile: OWDDrawWholeBitmap(canvas, r, picture, flags | kBmpTile, clNone); break;
      }
      break;
    }
    case sfGradient: {
      unsigned flags = (options_ & foGrUseBitmap) ? kBmpOffscreen : 0;
      if (gradient_.PaletteRealize()) flags |= kBmpPalette;
      PaintGradient(canvas, r, gradient_.Style(), {}, flags, gradient_.GetPalette(), gradient_.Colors());
      break;
    }
    default: painted = false; break;
  }
  canvas.SelectClipRgn(savedClip);
  return painted;
}

void TOWDFillObject::Assign(const Persistent* source) {
  if (auto* s = dynamic_cast<const TOWDFillObject*>(source)) {
    // The plain fields below are written past their setters and signal nothing, so EndUpdate(true)
    // reports the whole copy.
    BeginUpdate();
    brush_.Assign(&s->brush_);
    options_ = s->options_;
    alignment_ = s->alignment_;
    offsetX_ = s->offsetX_;
    offsetY_ = s->offsetY_;
    bitmap_.Assign(&s->bitmap_);
    listBitmap_.Assign(&s->listBitmap_);
    gradient_.Assign(&s->gradient_);
    style_ = s->style_;
    tileMode_ = s->tileMode_;
    EndUpdate(true);
    return;
  }
  TOWDShapeFill::Assign(source);
}
