#pragma once

// The operator's mouse and keys on the widget library's controls, as real Qt events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <initializer_list>
#include <memory>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDSBar.h"
#include "widgets/editors/OWDTrackBar.h"

namespace library_input {

// The widget library started as the program starts it (its timers need it), with its lock in a
// folder of its own.
struct Library {
  QTemporaryDir lockFolder;
  std::unique_ptr<OWDLibraryScope> scope;
  Library() {
    TOWDApplication::Options o;
    o.lockFolder = lockFolder.path();
    o.programName = "tarnel-tests";
    scope = std::make_unique<OWDLibraryScope>(std::move(o));
  }
};


inline void Press(QWidget* w, QPoint at) { QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at); }
inline void Release(QWidget* w, QPoint at) { QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at); }

// A move with the left button held (QTest's own moves carry no buttons).
inline void DragTo(QWidget* w, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

// The control's window shown and active, as the operator has it: a library button drops a press
// that leaves it without the focus.
inline void Reach(QWidget* control) {
  QWidget* window = control->window();
  if (window->isActiveWindow()) return;
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window, 500)) QApplication::setActiveWindow(window);
  EXPECT_TRUE(window->isActiveWindow()) << window->objectName().toStdString();
}

inline void Click(QWidget* w, QPoint at = {}) {
  Reach(w);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

// A click on a library button's glyph.
inline void ClickGlyph(QWidget* button) {
  Click(button, QPoint(8, button->height() / 2));
}

// The scroll bar's thumb taken and moved a pixel at a time until the bar stands at each position
// in turn, or just past it where the bar's steps do not meet it; let go unless release is false.
inline void DragThumb(TOWDScrollBar* bar, std::initializer_list<int> positions, bool release = true) {
  Reach(bar);
  bar->repaint();  // the bar lays out the track it last painted
  QWidget* thumb = bar->Thumb();
  const QPoint grab = thumb->rect().center();
  int x = thumb->x() + grab.x();  // in the bar's coordinates
  Press(thumb, grab);
  for (int target : positions) {
    const bool up = target > bar->Position();
    for (int guard = 0; guard < 1000; ++guard) {
      if (up ? bar->Position() >= target : bar->Position() <= target) break;
      x += up ? 1 : -1;
      DragTo(thumb, QPoint(x - thumb->x(), grab.y()));
    }
  }
  if (release) Release(thumb, QPoint(x - thumb->x(), grab.y()));
}

// The T-bar's thumb taken, moved to each value in turn (through the values between) and let go.
inline void DragTbar(TOWDTrackBar* bar, std::initializer_list<int> values) {
  Reach(bar);
  QPoint at = bar->ThumbRect().ToQRect().center();
  Press(bar, at);
  for (int target : values) {
    for (int guard = 0; bar->Position() != target && guard < 2000; ++guard) {
      at.ry() += bar->Position() < target ? -1 : 1;
      DragTo(bar, at);
    }
  }
  Release(bar, at);
}

}  // namespace library_input
