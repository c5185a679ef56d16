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
  QPainter p(&canvas.Image());
  if (!vertical) {
    const QStyleOptionProgressBar o = Option(r, false, 1);
    style->drawControl(QStyle::CE_ProgressBarContents, &o, &p);
    return;
  }
  // Styles place vertical contents by their own rotation; draw the chunk lying down and stand it up.
  QImage lying(r.Height(), r.Width(), QImage::Format_ARGB32_Premultiplied);
  lying.fill(Qt::transparent);
  {
    QPainter lp(&lying);
    const QStyleOptionProgressBar o = Option({0, 0, r.Height(), r.Width()}, false, 1);
    style->drawControl(QStyle::CE_ProgressBarContents, &o, &lp);
  }
  p.drawImage(r.Left, r.Top, lying.transformed(QTransform().rotate(-90)));
}
