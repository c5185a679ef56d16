#pragma once

#include <cstdint>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWDObject.h"

// The segment look of a progress bar: count, gaps, colour and auto size.
class TOWDSmallBar : public TOWDObject {
 public:
  using TOWDObject::TOWDObject;

  uint8_t BarCount() const { return barCount_; }
  // 0 is refused: the segment size divides by the count.
  void SetBarCount(uint8_t v);
  uint8_t HSpace() const { return hSpace_; }
  void SetHSpace(uint8_t v) { SetValue(hSpace_, v); }
  uint8_t VSpace() const { return vSpace_; }
  void SetVSpace(uint8_t v) { SetValue(vSpace_, v); }
  TColor BarColor() const { return barColor_; }
  void SetBarColor(TColor v) { SetValue(barColor_, v); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { SetValue(autoSize_, v); }

  void Assign(const Persistent* source) override;

 private:
  uint8_t barCount_ = 10, hSpace_ = 3, vSpace_ = 3;
  TColor barColor_ = 0x800000;
  bool autoSize_ = true;
};
