#pragma once

#include <functional>
#include <memory>

// A repeating timer: a tick every interval while enabled. The device model and the widget
// library take their timers through this, so that tests drive them by hand.
class ILinkTimer {
 public:
  virtual ~ILinkTimer() = default;
  virtual void SetOnTick(std::function<void()> onTick) = 0;
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  // Enabling starts a full interval from now.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

// Where a component gets its timers from.
using LinkTimerFactory = std::function<std::unique_ptr<ILinkTimer>()>;
