/*
 * Renders vector pictures into pixmaps, icons and labels at the pixel ratio of the target.
 * Pixmaps, icon requests and label repaints all end in Paint, which runs the picture's draw
 * function on a fresh pixmap and tags it with the ratio. The icon engine first fits the picture to
 * the size asked for. The label keeps its last rendering and repeats the drawing only when the
 * picture, size or ratio changes.
 */
#include "windows/DrawnPicture.h"

#include <QApplication>
#include <QIconEngine>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

namespace {

QSize DeviceSize(QSize size, qreal ratio) { return {DeviceEdge(size.width(), ratio), DeviceEdge(size.height(), ratio)}; }

// The picture painted into `device` pixels, scaled from its own size.
QPixmap Paint(const DrawnPicture& picture, QSize device, qreal ratio) {
  QPixmap pixmap(device);
  pixmap.fill(picture.background);
  {
    QPainter p(&pixmap);
    // At the picture's natural device size the exact ratio is used, not the quotient of rounded
    // edges: 15 pixels at 1.5 give 23, and 23 / 15 would scale by 1.533 instead of 1.5.
    if (device == DeviceSize(picture.size, ratio) && ratio != 1)
      p.scale(ratio, ratio);
    else if (device != picture.size)
      p.scale(qreal(device.width()) / picture.size.width(), qreal(device.height()) / picture.size.height());
    picture.draw(p);
  }
  // Set only after drawing: a painter opened on a pixmap that already has a ratio scales by it
  // itself, and the scale above would then count twice.
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

// What the style makes of a glyph for a disabled or selected face, as it does for any icon.
QPixmap ForMode(const QPixmap& pixmap, QIcon::Mode mode) {
  // Styles and palettes need a QApplication; without one the glyph is returned unchanged.
  if (mode == QIcon::Normal || !qobject_cast<QApplication*>(QCoreApplication::instance())) return pixmap;
  QStyleOption option;
  option.palette = QApplication::palette();
  return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
}

class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(DrawnPicture picture) : picture_(std::move(picture)) {}

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return Fit(picture_.size, size); }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1);
  }
  // The size asked is in device pixels.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
    // A 16 x 16 picture at scale 2 is 32 x 32 device pixels: a request for 64 x 64 still gets 32 x
    // 32, one for 24 x 24 gets 24 x 24.
    const QSize device = Fit(DeviceSize(picture_.size, scale), size);
    if (device.isEmpty()) return {};
    return ForMode(Paint(picture_, device, scale), mode);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = PaintRatio(*painter);
    const QPixmap pixmap = scaledPixmap(DeviceSize(rect.size(), ratio), mode, state, ratio);
    // The picture is not enlarged to the rectangle, so a smaller one sits in its top left corner.
    painter->drawPixmap(rect.topLeft(), pixmap);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {picture_.size}; }
  bool isNull() override { return picture_.IsNull(); }
  QString key() const override { return QStringLiteral("DrawnPicture"); }
  QIconEngine* clone() const override { return new DrawnIconEngine(picture_); }

 private:
  // Its own size when that fits, else shrunk to fit with its aspect.
  static QSize Fit(QSize own, QSize bound) {
    if (own.width() <= bound.width() && own.height() <= bound.height()) return own;
    return own.scaled(bound, Qt::KeepAspectRatio);
  }
  DrawnPicture picture_;
};

}  // namespace

void DrawText(QPainter& painter, const DrawnText& text) {
  painter.setFont(text.font);
  painter.drawText(text.box, text.flags, text.text);
}

// Halves go up for negative edges too: 5 at 1.5 gives 8, and -5 gives -7, where std::round would
// give -8.
int DeviceEdge(int x, qreal ratio) { return int(std::floor(x * ratio + 0.5)); }

qreal PaintRatio(const QPainter& painter) {
  const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
  return device ? device->devicePixelRatioF() : 1.0;
}

void DrawPixelLine(QPainter& painter, QPoint from, QPoint to) {
  if (!painter.transform().isScaling()) {
    painter.drawLine(from, to);
    return;
  }
  // Logical pixel 3 covers 3 to 4, so its centre is 3.5; at scale 2 that is device 7, the middle
  // of device pixels 6 and 7.
  const QPointF centre(0.5, 0.5);
  painter.drawLine(QPointF(from) + centre, QPointF(to) + centre);
}

QPixmap DrawnPicture::Pixmap(qreal ratio) const {
  if (IsNull()) return {};
  return Paint(*this, DeviceSize(size, ratio), ratio);
}

QIcon DrawnPicture::Icon() const {
  if (IsNull()) return {};
  return QIcon(new DrawnIconEngine(*this));
}

void DrawnPictureLabel::SetPicture(DrawnPicture picture) {
  picture_ = std::move(picture);
  setPixmap(picture_.Pixmap());
  // The cache key identifies this pixmap, so paintEvent can tell when a later setPixmap has
  // replaced it.
  drawnKey_ = pixmap().cacheKey();
  device_ = {};
}

void DrawnPictureLabel::paintEvent(QPaintEvent* event) {
  const bool drawn = !picture_.IsNull() && !pixmap().isNull() && pixmap().cacheKey() == drawnKey_;
  QPainter p(this);
  const qreal ratio = PaintRatio(p);
  if (!drawn || ratio == 1) {
    // QLabel opens its own painter on this widget, and two cannot be active at once, so this one
    // ends first.
    p.end();
    QLabel::paintEvent(event);
    return;
  }
  drawFrame(&p);
  const QRect area = contentsRect();
  const QSize size = hasScaledContents() ? area.size() : picture_.size;
  const QSize device = DeviceSize(size, ratio);
  // The key comparison catches a new picture of the same size and ratio, which the other two tests
  // would miss.
  if (deviceKey_ != drawnKey_ || device_.size() != device || device_.devicePixelRatio() != ratio) {
    device_ = Paint(picture_, device, ratio);
    deviceKey_ = drawnKey_;
  }
  QStyleOption option;
  option.initFrom(this);
  const QPixmap shown = isEnabled() ? device_ : style()->generatedIconPixmap(QIcon::Disabled, device_, &option);
  style()->drawItemPixmap(&p, area, int(alignment()), shown);
}
