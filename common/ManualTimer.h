#pragma once

#include <functional>

#include "common/LinkTimer.h"

// A timer with no clock of its own: Fire() runs one tick. Used where no event
// loop drives the model (tests, tools) and as the model's timers until real ones are given.
class ManualTimer : public ILinkTimer {
 public:
  void SetOnTick(std::function<void()> onTick) override { onTick_ = std::move(onTick); }
  void SetInterval(int ms) override { interval_ = ms; }
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    if (enabled && !enabled_) ++starts_;
    enabled_ = enabled;
  }
  bool Enabled() const override { return enabled_; }

  // Runs the tick handler when enabled; returns whether it ran.
  bool Fire() {
    if (!enabled_ || !onTick_) return false;
    onTick_();
    return true;
  }
  // How often the timer was switched on from off: each such start restarts the interval.
  int Starts() const { return starts_; }

 private:
  std::function<void()> onTick_;
  int interval_ = 0;
  bool enabled_ = false;
  int starts_ = 0;
};
