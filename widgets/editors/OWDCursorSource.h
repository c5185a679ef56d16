#pragma once

#include <QPoint>
#include <functional>

// The pointer's place in screen coordinates, as the library's controls read it outside
// mouse events; tests put a source of their own in place of the system cursor.
QPoint OWDCursorPos();
// An empty source returns to the system cursor.
void OWDSetCursorSource(std::function<QPoint()> source);
