#pragma once

#include <cstdint>

// The picture-in-picture framing control's values, in the order the main window pushes them.
enum class PiPValue : uint8_t {
  EFFNOSCAL,
  OHSIZ,
  OVSIZ,
  PIPIMGHSIZ,
  PIPIMGVSIZ,
  MaskHPOS,
  MaskVPOS,
  MaskHSIZ,
  MaskVSIZ,
  PiPHPOS,
  PiPVPOS,
  PiPHSIZ,
  PiPVSIZ,
};
inline constexpr int kPiPValues = int(PiPValue::PiPVSIZ) + 1;

// The cursors the framing controls choose.
enum class FramingCursor : uint8_t { crDefault, crHandPoint, crSizeNS, crSizeWE, crSizeAll, crSizeNWSE };

// The buttons and keys held during a mouse event, as a set. The flags have a namespace of
// their own because the widget library's frame sides take two of the same short names: where
// both are seen, these are written framing_shift::fsLeft.
namespace framing_shift {
enum ShiftFlag : uint8_t {
  fsShift = 1 << 0,
  fsAlt = 1 << 1,
  fsCtrl = 1 << 2,
  fsLeft = 1 << 3,
  fsRight = 1 << 4,
  fsMiddle = 1 << 5,
  fsDouble = 1 << 6,
};
}  // namespace framing_shift
using namespace framing_shift;
using ShiftState = uint8_t;

inline bool ExactlyLeft(ShiftState s) { return s == framing_shift::fsLeft; }
inline bool ExactlyRight(ShiftState s) { return s == framing_shift::fsRight; }

// A rectangle in whole pixels; right and bottom are its edges' coordinates.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool operator==(const PixelRect&) const = default;
  // Inclusive of every edge.
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  PixelRect Grown(int d) const { return {left - d, top - d, right + d, bottom + d}; }
};
