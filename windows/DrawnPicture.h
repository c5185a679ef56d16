#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

// A picture the program draws as vectors, in logical pixels of its size: painted anew at each
// device pixel ratio rather than scaled, so it stays sharp on a dense screen.
struct DrawnPicture {
  QSize size;
  std::function<void(QPainter&)> draw;
  QColor background = Qt::transparent;  // what the drawing starts on

  bool IsNull() const { return !draw || size.isEmpty(); }
  // Size x ratio device pixels (a logical edge x lands on floor(x * ratio + 0.5)), saying so.
  QPixmap Pixmap(qreal ratio = 1) const;
  // An icon that paints the picture at the size and ratio each request asks for.
  QIcon Icon() const;
};

// A text a drawn picture holds, as QPainter::drawText places it: one list serves the drawing
// and whoever reads the picture's texts.
struct DrawnText {
  QRect box;
  int flags = 0;
  QString text;
  QFont font;
};
void DrawText(QPainter& painter, const DrawnText& text);

// The device edge of logical edge x at this ratio, as QPainter places aliased fills.
int DeviceEdge(int x, qreal ratio);

// The ratio of the device a painter paints on: under QWidget::render that is the target image,
// not the widget.
qreal PaintRatio(const QPainter& painter);

// An aliased one-pixel line between two pixels. When the painter scales, it runs through the
// pixels' centres a logical pixel wide, where a scaled one-pixel pen would straddle their edges.
void DrawPixelLine(QPainter& painter, QPoint from, QPoint to);

// A label whose pixmap is a drawn picture at ratio 1; painted at another ratio, it paints the
// drawing at that ratio instead of letting its pixmap be scaled. A pixmap set by setPixmap is
// data and shows as any label's.
class DrawnPictureLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetPicture(DrawnPicture picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DrawnPicture picture_;
  qint64 drawnKey_ = 0;  // the pixmap SetPicture set
  QPixmap device_;       // the drawing at the last ratio painted
  qint64 deviceKey_ = 0;
};
