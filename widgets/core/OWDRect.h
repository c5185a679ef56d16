#pragma once

#include <QRect>

// A rectangle as the library counts it: Right and Bottom lie just outside, so the width is
// Right - Left. QRect::right() is one less, so conversion goes by position and size only.
struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;

  static Rect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
  QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
};

// Inside as PtInRect counts it: left and top edges in, right and bottom edges out.
constexpr bool PtInRect(const Rect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}
