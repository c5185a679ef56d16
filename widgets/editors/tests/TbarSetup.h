#pragma once

#include "widgets/editors/OWDTrackBar.h"

// A track bar set up as the main window's T-bar: vertical, 0..255, owner-drawn ticks on both
// sides, a gradient track; disabled, a brush fill and no thumb.
inline void SetUpAsTbar(TOWDTrackBar* t, bool enabled) {
  t->SetOrientation(toVertical);
  t->SetMaxValue(255);
  t->SetPageSize(1);
  t->SetTickMarks(tmBoth);
  t->SetTickStyle(tsOwnerDraw);
  t->SetTrackWidth(35);
  t->TrackFillObject().Gradient().SetColor(RGB(40, 40, 40));
  t->TrackFillObject().Gradient().SetEndColor(RGB(200, 200, 200));
  t->TrackFillObject().SetStyle(sfGradient);
  t->SetThumbColor(RGB(0, 160, 255));
  t->SetPosition(180);
  if (!enabled) {
    t->SetEnabled(false);
    t->TrackFillObject().SetStyle(sfBrush);
    t->SetThumbStyle(tsCustom);
  }
}
