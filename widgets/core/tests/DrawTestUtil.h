#pragma once

#include <QImage>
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

}  // namespace draw_test
