#pragma once

#include <QTimer>

#include "common/LinkTimer.h"

// A timer on the Qt event loop. A time scale below 1 runs the timer faster, for
// simulations and tests.
class QtLinkTimer : public ILinkTimer {
 public:
  explicit QtLinkTimer(double timeScale = 1.0);
  void SetOnTick(std::function<void()> onTick) override { onTick_ = std::move(onTick); }
  void SetInterval(int ms) override;
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return timer_.isActive(); }

  // A factory of Qt timers at the normal pace.
  static LinkTimerFactory Factory();

 private:
  QTimer timer_;
  std::function<void()> onTick_;
  double timeScale_;
  int interval_ = 0;
};
