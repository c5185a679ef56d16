#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <set>

#include "widgets/core/Canvas.h"
#include "widgets/core/TextInk.h"
#include "widgets/core/tests/TestPalettes.h"

// What a text draws on a face: the pixels of a rectangle that are not the face are the text's.
// Its ink is the one that stands out most: an antialiased edge lies between ink and face.
struct TextPixels {
  int count = 0;
  double contrast = 1.0;  // the ink's, against the face
  std::set<QRgb> inks;
};

inline TextPixels ReadText(const QImage& image, const QRect& area, const QColor& face) {
  TextPixels text;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.rgb() == face.rgb()) continue;
      ++text.count;
      text.inks.insert(pixel.rgb());
      text.contrast = std::max(text.contrast, ContrastRatio(FromQColor(pixel), FromQColor(face)));
    }
  return text;
}

// A text on a face: the face shows at `blank` (a point of the area beside the text), and the
// text's pixels read at 3:1 or better against it.
inline ::testing::AssertionResult ReadsOn(const QImage& image, const QRect& area, const QColor& face,
                                          QPoint blank) {
  if (image.pixelColor(blank).rgb() != face.rgb())
    return ::testing::AssertionFailure() << "face " << qPrintable(image.pixelColor(blank).name()) << " instead of "
                                         << qPrintable(face.name());
  const TextPixels text = ReadText(image, area, face);
  if (text.count == 0) return ::testing::AssertionFailure() << "no text on " << qPrintable(face.name());
  // Text covers a small part of its area; another face would cover most of it.
  const QRect r = area.intersected(image.rect());
  if (text.count * 2 > r.width() * r.height())
    return ::testing::AssertionFailure() << "the face fills less than half of the text's area";
  if (text.contrast < 3.0)
    return ::testing::AssertionFailure() << "text at " << text.contrast << ":1 on " << qPrintable(face.name());
  return ::testing::AssertionSuccess();
}

// No pixel of the area has the colour.
inline ::testing::AssertionResult Lacks(const QImage& image, const QRect& area, const QColor& colour) {
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb())
        return ::testing::AssertionFailure() << qPrintable(colour.name()) << " at " << x << "," << y;
  return ::testing::AssertionSuccess();
}
