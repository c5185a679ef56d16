/*
 * Separates the area a bevel panel paints from its client area, which gives up a row at the bottom
 * when there is a size grip.
 */
#include "widgets/core/OWDSimplePanel.h"

#include "widgets/core/OWDProcs.h"

TOWDSimplePanel::TOWDSimplePanel(QWidget* parent) : TOWDCustomBevelPanel(parent) {}

int TOWDSimplePanel::RingWidth() const {
  if (Bevel().Mode() == bmWindows && IsThemed()) return 1;
  return TOWDCustomBevelPanel::RingWidth();
}

Rect TOWDSimplePanel::PaintRect() const { return TOWDCustomBevelPanel::ClientRect(); }

Rect TOWDSimplePanel::ClientRect() const {
  Rect r = PaintRect();
  // Stops at Top, so a panel 10 pixels high gets an empty client area, not a negative height.
  if (SizeGrip()) r.Bottom = std::max(r.Top, r.Bottom - kGripRow);
  return r;
}

Rect TOWDSimplePanel::GetSizeGripRect() const {
  // The grip square sits at the very bottom right, below the client area.
  Rect r = Bevel().GetInnerRect(PaintRect());
  r.Left = r.Right - OWDGetSystemMetrics(21);  // SM_CXHSCROLL
  r.Top = r.Bottom - OWDGetSystemMetrics(20);  // SM_CYVSCROLL
  return r;
}
