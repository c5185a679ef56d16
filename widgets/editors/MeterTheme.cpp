#include "widgets/editors/MeterTheme.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

namespace {

QStyleOptionProgressBar Option(const Rect& r, bool vertical, int progress) {
  QStyleOptionProgressBar o;
  o.rect = r.ToQRect();
  o.palette = QApplication::palette();
  o.state = QStyle::State_Enabled;
  if (!vertical) o.state |= QStyle::State_Horizontal;
  o.minimum = 0;
  o.maximum = 1;
  o.progress = progress;
  o.textVisible = false;
  return o;
}

}  // namespace

Rect OWDDrawMeterGroove(Canvas& canvas, const Rect& r, bool vertical) {
  QStyle* style = QApplication::style();
  if (!style || r.IsEmpty()) return r;
  PaintScope scope(canvas);
  const QStyleOptionProgressBar o = Option(r, vertical, 0);
  {
    QPainter p(&canvas.Image());
    style->drawControl(QStyle::CE_ProgressBarGroove, &o, &p);
  }
  const QRect c = style->subElementRect(QStyle::SE_ProgressBarContents, &o).intersected(o.rect);
  return {c.left(), c.top(), c.right() + 1, c.bottom() + 1};
}

void OWDDrawMeterChunk(Canvas& canvas, const Rect& r, bool vertical) {
  QStyle* style = QApplication::style();
  if (!style || r.IsEmpty()) return;
  PaintScope scope(canvas);
  const QStyleOptionProgressBar o = Option(r, vertical, 1);
  QPainter p(&canvas.Image());
  style->drawControl(QStyle::CE_ProgressBarContents, &o, &p);
}
