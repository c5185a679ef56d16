#pragma once

#include <QCursor>

#include "windows/FramingInput.h"

class QMouseEvent;

// The buttons held and the Shift, Ctrl and Alt keys of a mouse event, with its double click.
ShiftState ShiftOf(const QMouseEvent& event);
Qt::CursorShape QtCursor(FramingCursor cursor);
