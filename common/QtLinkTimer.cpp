/*
 * Runs a repeating tick on a QTimer, stretching each interval by the time scale while Interval()
 * still reports the unscaled value.
 */
#include "common/QtLinkTimer.h"

#include <cmath>

QtLinkTimer::QtLinkTimer(double timeScale) : timeScale_(timeScale) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    if (onTick_) onTick_();
  });
}

void QtLinkTimer::SetInterval(int ms) {
  interval_ = ms;
  // A scale of 0.25 turns 50 ms into 12.5, rounded to 13.
  timer_.setInterval(int(std::lround(ms * timeScale_)));
}

void QtLinkTimer::SetEnabled(bool enabled) {
  // Enabling a running timer leaves it running from its last start.
  if (!enabled)
    timer_.stop();
  else if (!timer_.isActive())
    timer_.start();
}

LinkTimerFactory QtLinkTimer::Factory() {
  return [] { return std::make_unique<QtLinkTimer>(); };
}
