/*
 * Copies the placement settings of another layout between BeginUpdate and EndUpdate(true), and
 * hands a source of another type to the base class.
 */
#include "widgets/core/OWDGlyphTextLayout.h"

void TOWDGlyphTextLayout::Assign(const Persistent* source) {
  if (auto* s = dynamic_cast<const TOWDGlyphTextLayout*>(source)) {
    BeginUpdate();
    SetAlignText2Glyph(s->arrange_);
    SetOffsetX(s->offsetX_);
    SetOffsetY(s->offsetY_);
    SetSpacing(s->spacing_);
    SetAlignment(s->alignment_);
    EndUpdate(true);
    return;
  }
  TOWDObject::Assign(source);
}
