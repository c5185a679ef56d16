/*
 * Keeps a bitmap, a list bitmap and a gradient side by side, while the style decides which of them
 * answers for emptiness and palette. A change in one of the three is passed on as a change of the
 * whole fill.
 */
#include "widgets/core/OWDShapeFill.h"

TOWDShapeFill::TOWDShapeFill(Persistent* owner) : TOWDObject(owner), gradient_(this) {
  bitmap_.OnChange = [this](Persistent*) { NotifyChange(this); };
  listBitmap_.OnChange = [this](Persistent*) { NotifyChange(this); };
  gradient_.OnChange = [this](Persistent*) { NotifyChange(this); };
}

bool TOWDShapeFill::IsEmpty() const {
  switch (style_) {
    case sfNone: return true;
    case sfBitmap: return bitmap_.Empty();
    case sfBitmapList: return listBitmap_.Empty();
    default: return false;
  }
}

std::optional<Palette> TOWDShapeFill::GetPalette() const {
  switch (style_) {
    case sfBrushBitmap:
    case sfBitmap: return bitmap_.GetPalette();
    case sfBitmapList: return listBitmap_.GetPalette();
    case sfGradient:
      // The gradient may have no palette and then returns null; otherwise the result is a copy.
      if (const Palette* p = gradient_.GetPalette()) return *p;
      return std::nullopt;
    default: return std::nullopt;
  }
}

void TOWDShapeFill::Assign(const Persistent* source) {
  if (auto* s = dynamic_cast<const TOWDShapeFill*>(source)) {
    // The part assignments can fire the OnChange hooks set in the constructor, so the whole copy
    // is bracketed as one update.
    BeginUpdate();
    bitmap_.Assign(&s->bitmap_);
    listBitmap_.Assign(&s->listBitmap_);
    gradient_.Assign(&s->gradient_);
    style_ = s->style_;
    tileMode_ = s->tileMode_;
    EndUpdate(true);
    return;
  }
  TOWDObject::Assign(source);
}

std::string TOWDShapeFill::GetSetStr() const {
  // Must stay in the order of TOWDFillStyle, which indexes it: sfBrush gives "{Brush}".
  static const char* const kWords[] = {"Disabled", "BitmapBrush", "Brush", "Bitmap", "BitmapList", "Gradient"};
  return std::string("{") + (style_ <= sfGradient ? kWords[style_] : "") + "}";
}
