/*
 * Refuses a segment count of 0 and copies the five settings in one go, so an assignment sends a
 * single change notice, or none when nothing differs.
 */
#include "widgets/editors/OWDSmallBar.h"

void TOWDSmallBar::SetBarCount(uint8_t v) {
  if (v == 0) return;
  SetValue(barCount_, v);
}

void TOWDSmallBar::Assign(const Persistent* source) {
  auto* other = dynamic_cast<const TOWDSmallBar*>(source);
  if (!other) {
    Persistent::Assign(source);
    return;
  }
  // Compared before the copy; afterwards the two sides would be equal.
  const bool changed = barCount_ != other->barCount_ || hSpace_ != other->hSpace_ || vSpace_ != other->vSpace_ ||
                       barColor_ != other->barColor_ || autoSize_ != other->autoSize_;
  barCount_ = other->barCount_;
  hSpace_ = other->hSpace_;
  vSpace_ = other->vSpace_;
  barColor_ = other->barColor_;
  autoSize_ = other->autoSize_;
  if (changed) Change();
}
