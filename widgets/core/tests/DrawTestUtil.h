#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cmath>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWDRect.h"

namespace draw_test {

inline TColor Px(const QImage& img, int x, int y) {
  return FromQRgb(img.pixel(x, y));
}

inline int Count(const QImage& img, TColor color) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += Px(img, x, y) == color;
  return n;
}

// The box around every pixel that is not the background colour; empty when there is none.
inline Rect InkBox(const QImage& img, TColor background) {
  Rect r{img.width(), img.height(), 0, 0};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Px(img, x, y) != background) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.IsEmpty() ? Rect{} : r;
}

// A white RGB32 image.
inline QImage White(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// The device edge of logical x at ratio r.
inline int DeviceEdge(int x, double r) { return int(std::floor(x * r + 0.5)); }

// The logical pixel a device pixel belongs to at ratio r.
inline int LogicalOf(int d, double r) {
  int x = int(std::floor((d + 0.5) / r));
  while (DeviceEdge(x, r) > d) --x;
  while (DeviceEdge(x + 1, r) <= d) ++x;
  return x;
}

// An image of w x h logical pixels at ratio r, filled with one colour.
inline QImage Blank(int w, int h, double r, QColor color = Qt::white) {
  QImage img(DeviceEdge(w, r), DeviceEdge(h, r), QImage::Format_RGB32);
  img.setDevicePixelRatio(r);
  img.fill(color);
  return img;
}

// The ratio-1 picture with each logical pixel spread over its device pixels.
inline QImage Resampled(const QImage& logical, double r) {
  QImage out = Blank(logical.width(), logical.height(), r);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, logical.pixel(LogicalOf(x, r), LogicalOf(y, r)));
  return out;
}

// Device pixels where the two differ, in the device rectangle (the whole image without one);
// -1 when their sizes differ.
inline int Differences(const QImage& a, const QImage& b, QRect area = {}) {
  if (a.size() != b.size()) return -1;
  if (area.isNull()) area = a.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

// The device pixels a logical rectangle covers at ratio r.
inline QRect DeviceRect(const Rect& r, double ratio) {
  return QRect(QPoint(DeviceEdge(r.Left, ratio), DeviceEdge(r.Top, ratio)),
               QPoint(DeviceEdge(r.Right, ratio) - 1, DeviceEdge(r.Bottom, ratio) - 1));
}

// The widget painted on white into an image of ratio r.
inline QImage RenderAt(QWidget& w, double r) {
  QImage img(DeviceEdge(w.width(), r), DeviceEdge(w.height(), r), QImage::Format_RGB32);
  img.setDevicePixelRatio(r);
  img.fill(Qt::white);
  w.render(&img);
  return img;
}

// Device pixels inside r that differ from the first device pixel of their logical pixel: none
// when a logical picture was spread over the device grid.
inline int MixedLogicalPixels(const QImage& shot, const Rect& r, double ratio) {
  int mixed = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const QRgb first = shot.pixel(DeviceEdge(x, ratio), DeviceEdge(y, ratio));
      for (int dy = DeviceEdge(y, ratio); dy < DeviceEdge(y + 1, ratio); ++dy)
        for (int dx = DeviceEdge(x, ratio); dx < DeviceEdge(x + 1, ratio); ++dx) mixed += shot.pixel(dx, dy) != first;
    }
  return mixed;
}

// A disc and a slope on a large pixmap, on white: detail a 16 x 16 picture cannot hold.
inline QIcon DiscIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::darkBlue);
  p.drawEllipse(4, 4, 56, 56);
  p.setPen(QPen(Qt::yellow, 5));
  p.drawLine(10, 54, 54, 10);
  return QIcon(pixmap);
}

// A red square with a white bottom-left pixel: as an action's glyph, the white is its
// transparent colour and the red marks where the glyph lies.
inline QIcon MarkerIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  QPainter p(&pixmap);
  p.fillRect(0, 15, 1, 1, Qt::white);
  return QIcon(pixmap);
}

// The box of the pixels of one colour; empty when there is none.
inline Rect ColorBox(const QImage& img, TColor color) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Px(img, x, y) == color) box |= QRect(x, y, 1, 1);
  return Rect::FromQRect(box);
}

// A control showing an action's 16 x 16 icon as its glyph, at ratio r: its ratio-1 picture
// through the edge map, the glyph's device pixels from the icon's pixmap at r. Enabled, the
// pixmap's transparent colour (its bottom-left pixel) shows the face; disabled, the picture is
// the shape in the shadow colour over the shape in the highlight colour a logical pixel down and
// right, and its own bottom-left colour shows the face.
inline QImage ActionGlyphReference(const QImage& atOne, const QIcon& icon, const Rect& glyph, double r, TColor face,
                                   bool enabled) {
  QImage want = Resampled(atOne, r);
  QImage picture = icon.pixmap(QSize(16, 16), r).toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb clear = picture.pixel(0, picture.height() - 1);
  if (!enabled) {
    const QImage shape = picture;
    const int shift = DeviceEdge(1, r);
    auto in = [&](int x, int y) { return shape.rect().contains(x, y) && shape.pixel(x, y) != clear; };
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, in(x, y)                 ? ToQRgb(clBtnShadow)
                               : in(x - shift, y - shift) ? ToQRgb(clBtnHighlight)
                                                          : clear);
  }
  const QRgb shown = picture.pixel(0, picture.height() - 1);
  const QRect box = DeviceRect(glyph, r);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      want.setPixel(box.left() + x, box.top() + y, picture.pixel(x, y) == shown ? ToQRgb(face) : picture.pixel(x, y));
  return want;
}

}  // namespace draw_test
