#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "widgets/core/Control.h"

namespace event_test {

inline void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Alt+key as the window's shortcut handling offers it to the focused control (or to any).
inline void Accel(QWidget& window, Qt::Key key, const QString& text) {
  QWidget* target = QApplication::focusWidget();
  if (!target)
    for (QWidget* w : window.findChildren<QWidget*>())
      if (dynamic_cast<Control*>(w)) {
        target = w;
        break;
      }
  QKeyEvent e(QEvent::ShortcutOverride, key, Qt::AltModifier, text);
  QApplication::sendEvent(target, &e);
}

}  // namespace event_test
