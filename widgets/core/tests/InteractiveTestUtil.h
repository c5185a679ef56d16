#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "common/TestClock.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDSpinButton.h"

namespace interactive_test {

// The buttons the mouse events below hold: what the library's repeat timers see as down
// (with whatever real input Qt has seen).
inline Qt::MouseButtons& HeldButtons() {
  static Qt::MouseButtons held;
  return held;
}

// The library started on a test clock.
struct ClockScope {
  TestClock clock;
  QTemporaryDir lockDir;
  std::unique_ptr<OWDLibraryScope> scope;
  ClockScope() {
    TOWDApplication::Options o;
    o.timers = clock.Factory();
    o.lockFolder = lockDir.path();
    o.programName = "tarnel";
    scope = std::make_unique<OWDLibraryScope>(std::move(o));
    HeldButtons() = Qt::NoButton;
    OWDSetMouseButtonsSource([] { return HeldButtons() | QGuiApplication::mouseButtons(); });
  }
  ~ClockScope() {
    OWDSetMouseButtonsSource({});
    HeldButtons() = Qt::NoButton;
  }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;
};

// Mouse events straight to a widget, in its own coordinates, with the left button held
// from press to release.
inline void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons held, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, Qt::NoModifier);
  HeldButtons() = held;
  QApplication::sendEvent(w, &e);
}
// The left button goes up where the control never hears of it (a popup took the release).
inline void LoseRelease() { HeldButtons() = Qt::NoButton; }
inline void Press(QWidget* w, QPoint p) { Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton); }
inline void Move(QWidget* w, QPoint p, bool held = true) {
  Send(w, QEvent::MouseMove, p, held ? Qt::LeftButton : Qt::NoButton);
}
inline void Release(QWidget* w, QPoint p) { Send(w, QEvent::MouseButtonRelease, p, Qt::NoButton); }

}  // namespace interactive_test
