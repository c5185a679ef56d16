#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <map>
#include <vector>

#include "widgets/core/TextInk.h"

namespace text_pixels {

// The ink of a caption drawn without antialiasing, read from its pixels: in each row of rect the
// face is the row's most frequent colour near the face at rect's sides (a face may be a
// gradient), text pixels are those that stand apart from it. contrast is the least ratio of a text pixel to its row's face.
struct Caption {
  TColor ink = clNone;    // the most frequent text colour
  TColor face = clNone;   // the face most frequent under the text
  int textPixels = 0;
  int otherInks = 0;      // text pixels of another colour than ink
  double contrast = 0;
};

inline int Distance(TColor a, TColor b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

inline Caption ReadCaption(const QImage& source, const QRect& rect) {
  constexpr int kApart = 24;
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const QRect area = rect.intersected(image.rect());
  const auto mostFrequent = [](const std::map<TColor, int>& counts) {
    TColor color = clNone;
    int most = 0;
    for (const auto& [c, n] : counts)
      if (n > most) most = n, color = c;
    return color;
  };
  // The face: the colour most frequent down the area's two sides, where no caption is dense;
  // each row's face is its most frequent colour near that one.
  std::map<TColor, int> sides;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x : {area.left(), area.right()}) ++sides[FromQRgb(image.pixel(x, y))];
  const TColor face = mostFrequent(sides);
  std::map<TColor, int> inks, faces;
  std::vector<std::pair<TColor, TColor>> pairs;  // text pixel, its row's face
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::map<TColor, int> row;
    for (int x = area.left(); x <= area.right(); ++x) {
      const TColor c = FromQRgb(image.pixel(x, y));
      if (Distance(c, face) <= kApart) ++row[c];
    }
    const TColor rowFace = row.empty() ? face : mostFrequent(row);
    for (int x = area.left(); x <= area.right(); ++x) {
      const TColor c = FromQRgb(image.pixel(x, y));
      if (Distance(c, rowFace) <= kApart) continue;
      ++inks[c];
      ++faces[rowFace];
      pairs.emplace_back(c, rowFace);
    }
  }
  Caption caption;
  caption.ink = mostFrequent(inks);
  caption.face = mostFrequent(faces);
  caption.textPixels = int(pairs.size());
  caption.contrast = pairs.empty() ? 0 : 21;
  for (const auto& [ink, face] : pairs) {
    if (ink != caption.ink) ++caption.otherInks;
    caption.contrast = std::min(caption.contrast, ContrastRatio(ink, face));
  }
  return caption;
}

}  // namespace text_pixels
