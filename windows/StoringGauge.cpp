/*
 * Keeps the progress, visibility and closing state of a store and reports through OnChange. A
 * refused Close starts the finishing run, whose ticks raise the progress until Dismiss hides the
 * gauge.
 */
#include "windows/StoringGauge.h"

#include <algorithm>

#include "common/Rounding.h"

void StoringGauge::SetMaxValue(int value) {
  maxValue_ = std::max(value, 1);
  progress_ = std::min(progress_, maxValue_);
  Changed();
}

void StoringGauge::SetProgress(int value) {
  progress_ = std::clamp(value, 0, maxValue_);
  Changed();
}

int StoringGauge::PercentDone() const { return int(int64_t(progress_) * 100 / maxValue_); }

void StoringGauge::Show() {
  caption_ = kCaptionPrefix + operationName_;
  shown_ = true;
  finishing_ = false;
  Changed();
}

bool StoringGauge::Close() {
  if (!shown_) return true;
  if (PercentDone() < 100 && !storeAborted_) {
    finishing_ = true;
    Changed();
    return false;
  }
  Dismiss();
  return true;
}

void StoringGauge::Dismiss() {
  shown_ = false;
  finishing_ = false;
  Changed();
}

void StoringGauge::FinishingTick() {
  if (!finishing_) return;
  if (PercentDone() >= 100) {
    Dismiss();
    return;
  }
  const int remaining = maxValue_ - progress_;
  // From 0 of 180 the progress runs 91, 136, 159, 170, 176, 179, 180. The added one matters at the
  // end, where half of 1 rounds to 0.
  SetProgress(progress_ + int(RoundHalfEven(remaining / 2.0)) + 1);
}

void StoringGauge::Abort() {
  storeAborted_ = true;
  if (OnAbort) OnAbort();
}
