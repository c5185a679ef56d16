#pragma once

#include <QImage>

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

}  // namespace draw_test
