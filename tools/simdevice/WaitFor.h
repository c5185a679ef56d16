#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// Runs the event loop until the condition holds or the time is up; for tests and tools that
// drive the program and the simulated device in one thread. It sleeps only while no event is
// pending: a ticking timer wakes it to look at the condition and the clock.
inline bool WaitFor(const std::function<bool()>& condition, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.start(2);
  while (!condition()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Runs the event loop for a while.
inline void RunFor(int ms) {
  WaitFor([] { return false; }, ms);
}
