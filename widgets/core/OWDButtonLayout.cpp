/*
 * Narrows and copies the arrow settings; Assign brackets the arrow setters in one update, then
 * hands any source to the base class.
 */
#include "widgets/core/OWDButtonLayout.h"

#include <algorithm>

void TOWDButtonLayout::SetArrowSize(int v) {
  // Clamping comes before the narrowing cast: 300 becomes 10, where the cast alone would give 44.
  SetValue(arrowSize_, TOWDDDArrowSize(std::clamp(v, 2, 10)));
}

void TOWDButtonLayout::Assign(const Persistent* source) {
  if (auto* s = dynamic_cast<const TOWDButtonLayout*>(source)) {
    BeginUpdate();
    SetArrow(s->arrow_);
    SetArrowColor(s->arrowColor_);
    SetArrowIndent(s->arrowIndent_);
    SetArrowPosition(s->arrowPosition_);
    SetArrowSize(s->arrowSize_);
    EndUpdate(true);
  }
  TOWDGlyphTextLayout::Assign(source);
}
