/*
 * Does the arithmetic of a scroll bar without touching a widget or a canvas. ScrollRange keeps the
 * limits and position consistent, and the layout function turns a position into a pixel offset by
 * dividing by units per pixel. ScrollDrag goes the other way, from pixels to a position. Sums and
 * differences that could exceed int with extreme limits are taken in 64 bits.
 */
#include "widgets/core/OWDScrollMath.h"

#include <algorithm>

#include "common/Rounding.h"

namespace {

// Raises hi to lo when the limits are crossed, since std::clamp is undefined for them.
int Clamp64(int64_t v, int lo, int hi) { return int(std::clamp<int64_t>(v, lo, std::max(lo, hi))); }

}  // namespace

void ScrollRange::SetMax(int value) {
  if (value == Max) return;
  // From Min 0, Max 100 and Position 80, a value of 50 gives Max 50 and Position 50; a value of -5
  // gives 0 for both.
  Max = std::max(value, Min);
  if (Max < Position) Position = Max;
}

void ScrollRange::SetMin(int value) {
  if (value == Min) return;
  Min = std::min(value, Max);
  if (Min > Position) Position = Min;
}

void ScrollRange::SetPosition(int value) {
  if (value == Position) return;
  Position = std::clamp(value, Min, Max);
}

int ScrollRange::Offset(int64_t delta) const { return Clamp64(int64_t(Position) + delta, Min, Max); }

ScrollLayout OWDLayoutScrollBar(TOWDScrollBarKind kind, const Rect& t, int bw, int thumbLength, TOWDThumbMode mode,
                                const ScrollRange& range) {
  ScrollLayout l;
  const bool vertical = kind == skVertical;
  l.barLength = vertical ? (t.Bottom - t.Top) - 2 * bw : (t.Right - t.Left) - 2 * bw;
  l.thumbLength = thumbLength;
  const int64_t span = range.Span();
  // Aims at one pixel of travel per unit. With a bar length of 200, a span of 500 would make the
  // thumb negative, so the floor of 8 applies and leaves 192 pixels of travel.
  if (mode == tmAuto) l.thumbLength = int(std::clamp<int64_t>(int64_t(l.barLength) - span, 8, INT32_MAX));
  const int64_t travel = int64_t(l.barLength) - l.thumbLength;
  int offset = 0;
  // A track shorter than the thumb leaves the thumb at its start.
  if (travel >= 0) {
    const double d = travel == 0 ? 1.0 : double(travel);
    // Units per pixel: a span of 100 over 50 pixels gives 2, so Position 30 with Min 0 lies 15
    // pixels in. An empty range takes 1 to avoid dividing by zero.
    double ratio = range.Min >= range.Max ? 1.0 : double(span) / d;
    if (ratio == 0) ratio = 1.0;
    offset = int(RoundHalfEven(double(int64_t(range.Position) - range.Min) / ratio));
  }
  if (vertical) {
    l.upButton = {t.Left, t.Top + 1, t.Right, t.Top + bw};
    l.downButton = {t.Left, t.Bottom - bw + 1, t.Right, t.Bottom};
    const int top = t.Top + bw + offset;
    l.thumb = {t.Left, top, t.Right, top + l.thumbLength};
  } else {
    l.upButton = {t.Left, t.Top, t.Left + bw, t.Bottom + 1};
    l.downButton = {t.Right - bw, t.Top, t.Right, t.Bottom + 1};
    const int left = t.Left + bw + offset;
    l.thumb = {left, t.Top, left + l.thumbLength, t.Bottom};
  }
  return l;
}

PageStep OWDPageDecision(int pos, int thumbStart, int thumbLength) {
  if (pos < thumbStart) return PageStep::Up;
  // Both edges belong to the thumb here: with start 20 and length 16, 19 pages up, 20 to 36 do
  // nothing and 37 pages down.
  if (int64_t(pos) > int64_t(thumbStart) + thumbLength) return PageStep::Down;
  return PageStep::None;
}

bool OWDPointerInsideThumb(int pos, int thumbStart, int thumbLength) {
  return thumbStart < pos && int64_t(pos) < int64_t(thumbStart) + thumbLength;
}

void ScrollDrag::Grab(int pointer, int position, int travel) {
  grabPointer_ = last_ = pointer;
  grabPosition_ = position;
  travel_ = travel;
}

bool ScrollDrag::Move(int pointer, const ScrollRange& range, int& position) {
  if (pointer == last_) return false;
  if (travel_ <= 0) {
    // No travel to scale by: one step per move in its direction.
    position = range.Offset(pointer > last_ ? 1 : -1);
  } else {
    // Measured from the grab point, not the last move, so rounding does not add up: with span 100
    // and travel 50, 7 pixels add 14.
    const double moved = double(int64_t(pointer) - grabPointer_) * double(range.Span()) / travel_;
    position = Clamp64(int64_t(grabPosition_) + RoundHalfEven(moved), range.Min, range.Max);
  }
  last_ = pointer;
  return true;
}
