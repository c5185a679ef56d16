/*
 * Translates Qt mouse state and cursor names between Qt's types and the framing code's own flags
 * and cursor values.
 */
#include "windows/FramingMouse.h"

#include <QMouseEvent>

ShiftState ShiftOf(const QMouseEvent& event) {
  ShiftState s = 0;
  // On a release, buttons() no longer holds the button that went up, so its flag is missing from
  // the result.
  const Qt::MouseButtons b = event.buttons();
  if (b & Qt::LeftButton) s |= fsLeft;
  if (b & Qt::RightButton) s |= fsRight;
  if (b & Qt::MiddleButton) s |= fsMiddle;
  const Qt::KeyboardModifiers m = event.modifiers();
  if (m & Qt::ShiftModifier) s |= fsShift;
  if (m & Qt::ControlModifier) s |= fsCtrl;
  if (m & Qt::AltModifier) s |= fsAlt;
  if (event.type() == QEvent::MouseButtonDblClick) s |= fsDouble;
  return s;
}

Qt::CursorShape QtCursor(FramingCursor cursor) {
  switch (cursor) {
    case FramingCursor::crDefault: return Qt::ArrowCursor;
    case FramingCursor::crHandPoint: return Qt::PointingHandCursor;
    case FramingCursor::crSizeNS: return Qt::SizeVerCursor;
    case FramingCursor::crSizeWE: return Qt::SizeHorCursor;
    case FramingCursor::crSizeAll: return Qt::SizeAllCursor;
    case FramingCursor::crSizeNWSE: return Qt::SizeFDiagCursor;
  }
  // Reached only by a value outside the listed cursors; it falls back to the arrow.
  return Qt::ArrowCursor;
}
