/*
 * Repaints a windowless control when its bevel reports a change, sends the control an event when
 * the whole bevel is replaced, and draws the bevel in its client area.
 */
#include "widgets/core/OWDGraphicControl.h"

#include <QCoreApplication>

#include "widgets/core/OWDTheme.h"

TOWDGraphicControl::TOWDGraphicControl(QWidget* parent) : TOWDBaseGraphicControl(parent) {
  bevel_.OnChange = [this](Persistent*) { Redraw(); };
}

TOWDGraphicControl::~TOWDGraphicControl() {
  AsComponent()->Destroying();
  // The callback captures this, so it is detached before teardown goes on.
  bevel_.OnChange = nullptr;
}

void TOWDGraphicControl::SetBevel(const TOWDBevel* bevel) {
  bevel_.Assign(bevel);
  QEvent e(OWDEventType(OWDMessage::CM_OWDBEVELCHANGED));
  QCoreApplication::sendEvent(this, &e);
}

void TOWDGraphicControl::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  // With no bevel only the design frame would show, and no designer runs.
  if (DrawDesignFrame() && BevelExt() == 0) return;
  Rect inner;
  bevel_.PaintBevel(canvas, ClientRect(), Transparent(), inner);
}
