/*
 * Paints the program's small pictures with QPainter instead of loading them. A DrawnPicture pairs
 * a fixed size with a drawing function, and the pixmap and icon of a program image are both made
 * from that pair. The lambdas capture their argument by value, so painting can happen after the
 * call has returned.
 */
#include "windows/ProgramImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void DrawProgramImage(QPainter& p, int index) {
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case kImageDelete:  // a red cross
      p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    case kImageRefresh: {  // a green circular arrow
      p.setPen(QPen(QColor(30, 140, 50), 2));
      // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: starting at
      // the top and sweeping 270 degrees leaves the upper right quarter open for the head.
      p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
      QPainterPath head;
      head.moveTo(8, 0.5);
      head.lineTo(12, 3);
      head.lineTo(8, 5.5);
      head.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(30, 140, 50));
      p.drawPath(head);
      break;
    }
    case kImageLoad:  // an open yellow folder
      p.setPen(QPen(QColor(120, 90, 20), 1));
      p.setBrush(QColor(240, 200, 70));
      p.drawRect(QRectF(1.5, 4.5, 12, 9));
      p.setBrush(QColor(250, 225, 120));
      p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15, 7.5), QPointF(13, 13.5), QPointF(1.5, 13.5)}));
      break;
  }
}

void DrawConnectionPicture(QPainter& p, bool connected) {
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = connected ? QColor(0, 150, 0) : QColor(200, 0, 0);
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(6.5, 5.5, 8, 9), 2, 2);  // the plug's body
  p.setPen(QPen(colour.darker(140), 2));
  p.drawLine(QPointF(8.5, 1.5), QPointF(8.5, 5.5));  // its pins
  p.drawLine(QPointF(12.5, 1.5), QPointF(12.5, 5.5));
  p.drawLine(QPointF(10.5, 14.5), QPointF(10.5, 19));  // the cord
  if (!connected) {
    // Drawn last, so the stroke crosses over the plug.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(2, 18), QPointF(18, 2));
  }
}

}  // namespace

DrawnPicture ProgramPicture(int index) {
  // Any other index gives an empty DrawnPicture, which ProgramImage and ProgramIcon convert like
  // the rest.
  if (index < kImageDelete || index > kImageLoad) return {};
  return {QSize(16, 16), [index](QPainter& p) { DrawProgramImage(p, index); }};
}

QPixmap ProgramImage(int index) { return ProgramPicture(index).Pixmap(); }

QIcon ProgramIcon(int index) { return ProgramPicture(index).Icon(); }

DrawnPicture ConnectionPicture(bool connected) {
  return {QSize(20, 20), [connected](QPainter& p) { DrawConnectionPicture(p, connected); }};
}
