#pragma once

#include <QApplication>
#include <QEvent>
#include <chrono>

#include "widgets/core/Control.h"

// The application object of the benchmarks with windows. It adds up the wall time the widget
// library's controls spend in their paint events, the painting of their children included.
class BenchApplication : public QApplication {
 public:
  using QApplication::QApplication;

  static double LibraryPaintMs() { return paintMs_; }

  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::Paint || inPaint_ || !dynamic_cast<Control*>(receiver))
      return QApplication::notify(receiver, event);
    inPaint_ = true;
    const auto start = std::chrono::steady_clock::now();
    const bool handled = QApplication::notify(receiver, event);
    paintMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    inPaint_ = false;
    return handled;
  }

 private:
  static inline double paintMs_ = 0;
  static inline bool inPaint_ = false;
};
