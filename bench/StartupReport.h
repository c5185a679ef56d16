#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <utility>

// A start-up child's report: once the window's first paint is done, one line on standard
// output (monotonic clock in nanoseconds, peak resident size in KiB, the window's width and
// height); then `after` runs, or, without it, the process ends at once.
class StartupReport : public QObject {
 public:
  StartupReport(QWidget& window, std::function<void()> after) : window_(window), after_(std::move(after)) {
    window_.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      // Reported once the paint event is through.
      QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Report() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::printf("%lld %ld %d %d\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec, PeakKb(), window_.width(),
                window_.height());
    std::fflush(stdout);
    if (!after_) _exit(0);
    after_();
  }
  static long PeakKb() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
      std::fclose(f);
    }
    return kb;
  }

  QWidget& window_;
  std::function<void()> after_;
  bool painted_ = false;
};
