#pragma once

#include "widgets/core/Canvas.h"

// The style's progress-bar groove over r; returns the contents rectangle inside it.
Rect OWDDrawMeterGroove(Canvas& canvas, const Rect& r, bool vertical);
// The style's progress-bar chunk filling r.
void OWDDrawMeterChunk(Canvas& canvas, const Rect& r, bool vertical);
