/*
 * Keeps a colour ramp and an optional palette in step with a gradient's settings. BuildRamp makes
 * both from two colours or a colour list, Change rebuilds them before signalling, and the getters
 * rebuild them first when the system colours have changed since the last build.
 */
#include "widgets/core/OWDGradient.h"

#include <algorithm>

#include "widgets/core/OWDGraph.h"

TOWDGradient::TOWDGradient(Persistent* owner) : TOWDObject(owner) {
  BuildRamp();
}

void TOWDGradient::SetColorCount(int v) {
  SetValue(colorCount_, TOWDColorCount(std::clamp(v, 2, 236)));
}

void TOWDGradient::SetColor(TColor v) {
  if (color_ == v) return;
  color_ = v;
  BuildRamp();
  Change();
}

void TOWDGradient::SetColorList(const std::vector<TColor>& colors) {
  colorList_.clear();
  BeginUpdate();
  colorList_ = colors;
  EndUpdate(true);
}

const std::vector<TColor>& TOWDGradient::Colors() const {
  if (rampGeneration_ != SystemColorGeneration()) BuildRamp();
  return ramp_;
}

// The pointer is into palette_, so it lasts until the next rebuild.
const Palette* TOWDGradient::GetPalette() const {
  if (rampGeneration_ != SystemColorGeneration()) BuildRamp();
  return palette_ ? &*palette_ : nullptr;
}

void TOWDGradient::BuildRamp() const {
  rampGeneration_ = SystemColorGeneration();
  palette_.reset();
  ramp_.clear();
  if (twoColors_) {
    BuildGradientColors(color_, endColor_, colorCount_, true, &ramp_);
  } else if (colorList_.size() > 1) {
    // Later segments leave out their first colour, which the segment before ended with. With 16
    // colours and a list of three, steps is 5 and the ramp gets 5 + 4 = 9 entries.
    const int steps = colorCount_ / int(colorList_.size());
    BuildGradientColors(colorList_[0], colorList_[1], steps, true, &ramp_);
    for (size_t i = 1; i + 1 < colorList_.size(); ++i)
      BuildGradientColors(colorList_[i], colorList_[i + 1], steps, false, &ramp_);
  }
  if (paletteRealize_) palette_ = OWDCreateRampPalette(&ramp_);
}

void TOWDGradient::Change() {
  BuildRamp();
  TOWDObject::Change();
}

void TOWDGradient::Assign(const Persistent* source) {
  if (auto* s = dynamic_cast<const TOWDGradient*>(source)) {
    // The fields are written directly, so the ramp isn't rebuilt for each one; EndUpdate closes
    // the change as a whole.
    BeginUpdate();
    colorCount_ = s->colorCount_;
    color_ = s->color_;
    endColor_ = s->endColor_;
    paletteRealize_ = s->paletteRealize_;
    style_ = s->style_;
    colorList_ = s->colorList_;
    twoColors_ = s->twoColors_;
    EndUpdate(true);
    return;
  }
  TOWDObject::Assign(source);
}

std::string TOWDGradient::GetSetStr() const {
  static const char* const kWords[] = {"horizontal",  "vertical",     "square",       "elliptic",      "top left",
                                       "top right",   "bottom left",  "bottom right", "top left diag", "top right diag"};
  return std::string(style_ <= gstTopRightDiagonal ? kWords[style_] : "") + ", Col: " + std::to_string(colorCount_) +
         (twoColors_ ? ", 2 col mode" : ", mult. col mode");
}
