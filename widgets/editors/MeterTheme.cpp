/*
 * Draws a progress bar's groove and chunk from theme parts numbered by direction; a groove that
 * cannot be drawn hands back the whole rectangle.
 */
#include "widgets/editors/MeterTheme.h"

namespace {

const ThemeHandle kProgress{"PROGRESS"};

}  // namespace

Rect OWDDrawMeterGroove(Canvas& canvas, const Rect& r, bool vertical) {
  const int part = vertical ? 2 : 1;
  if (!DrawThemeBackground(canvas, kProgress, part, 1, r)) return r;
  return GetThemeBackgroundContentRect(kProgress, part, r).value_or(r);
}

void OWDDrawMeterChunk(Canvas& canvas, const Rect& r, bool vertical) {
  DrawThemeBackground(canvas, kProgress, vertical ? 4 : 3, 1, r);
}
