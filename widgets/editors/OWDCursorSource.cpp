/*
 * Keeps one process-wide source function, created on first use, and asks the system cursor while
 * it is empty.
 */
#include "widgets/editors/OWDCursorSource.h"

#include <QCursor>

namespace {
std::function<QPoint()>& Source() {
  static std::function<QPoint()> source;
  return source;
}
}  // namespace

QPoint OWDCursorPos() { return Source() ? Source()() : QCursor::pos(); }

void OWDSetCursorSource(std::function<QPoint()> source) { Source() = std::move(source); }
