#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <vector>

// Checks of pictures painted at a device pixel ratio.

// The device image a widget paints into an image of that ratio, on transparency.
inline QImage RenderAt(QWidget& widget, qreal ratio) {
  const auto edge = [ratio](int x) { return int(std::floor(x * ratio + 0.5)); };
  QImage image(edge(widget.width()), edge(widget.height()), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// The logical picture blown up by whole pixels to the device size: logical pixel x covers the
// device pixels [floor(x * ratio + 0.5), floor((x + 1) * ratio + 0.5)).
inline QImage ByWholePixels(const QImage& logical, QSize device, qreal ratio) {
  const QImage source = logical.convertToFormat(QImage::Format_ARGB32);
  const auto back = [ratio](int n, int limit) {
    std::vector<int> from(static_cast<size_t>(n));
    int x = 0;
    for (int d = 0; d < n; ++d) {
      while (x + 1 < limit && std::floor((x + 1) * ratio + 0.5) <= d) ++x;
      from[size_t(d)] = x;
    }
    return from;
  };
  const std::vector<int> xs = back(device.width(), source.width()), ys = back(device.height(), source.height());
  QImage out(device, QImage::Format_ARGB32);
  out.setDevicePixelRatio(ratio);
  for (int y = 0; y < device.height(); ++y)
    for (int x = 0; x < device.width(); ++x) out.setPixel(x, y, source.pixel(xs[size_t(x)], ys[size_t(y)]));
  return out;
}

// Whether a device picture is only the ratio-1 picture blown up: what a dense screen shows of a
// picture that was not drawn at its ratio.
inline bool IsBlownUp(const QImage& device, const QImage& logical) {
  const qreal ratio = device.devicePixelRatio();
  return device.convertToFormat(QImage::Format_ARGB32) == ByWholePixels(logical, device.size(), ratio);
}

// Device pixels where two pictures differ, alpha included; -1 when their sizes differ.
inline int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  int n = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) n += x.pixel(col, row) != y.pixel(col, row);
  return n;
}

// A digest of the pixels, for pictures pinned at ratio 1.
inline quint64 PixelHash(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  quint64 hash = 14695981039346656037ull;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width() * 4; ++x) hash = (hash ^ line[x]) * 1099511628211ull;
  }
  return hash;
}
