#pragma once

#include <cstdint>
#include <functional>

#include "widgets/core/Component.h"
#include "widgets/core/OWDRect.h"

// The framework's scroll notification codes; callers compare against the numbers.
enum TScrollCode : uint8_t {
  scLineUp = 0,
  scLineDown = 1,
  scPageUp = 2,
  scPageDown = 3,
  scPosition = 4,
  scTrack = 5,
  scTop = 6,
  scBottom = 7,
  scEndScroll = 8,
};
// ScrollPos may be changed by the handler.
using TScrollEvent = std::function<void(Persistent* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

enum TOWDScrollBarKind : uint8_t { skVertical, skHorizontal };
enum TOWDThumbMode : uint8_t { tmFixed, tmAuto };

// Min, Max and Position with the bar's setter corrections.
struct ScrollRange {
  int Min = 0, Max = 100, Position = 0;

  // Max below Min becomes Min; Position follows down.
  void SetMax(int value);
  // Min above Max becomes Max; Position follows up.
  void SetMin(int value);
  void SetPosition(int value);
  // Max - Min without overflow.
  int64_t Span() const { return int64_t(Max) - Min; }
  // Position + delta, clamped, without overflow.
  int Offset(int64_t delta) const;
};

// Where the bar's parts go inside the track rectangle.
struct ScrollLayout {
  Rect upButton;    // left or up; Left/Top/Right/Bottom
  Rect downButton;  // right or down
  Rect thumb;
  int barLength = 0;
  int thumbLength = 0;
};

// thumbLength: the fixed length, ignored in tmAuto.
ScrollLayout OWDLayoutScrollBar(TOWDScrollBarKind kind, const Rect& track, int buttonWidth, int thumbLength,
                                TOWDThumbMode mode, const ScrollRange& range);

enum class PageStep { None, Up, Down };
// The page step a press at pos along the axis asks for, given the thumb's start and length.
PageStep OWDPageDecision(int pos, int thumbStart, int thumbLength);
// True when the pointer lies strictly inside the thumb: page repeat stops.
bool OWDPointerInsideThumb(int pos, int thumbStart, int thumbLength);

// A thumb drag: the position follows the pointer's distance from the grab point.
class ScrollDrag {
 public:
  // travel: BarLength - ThumbLength.
  void Grab(int pointer, int position, int travel);
  // Sets position to where the pointer puts it, clamped to the range; false (nothing set)
  // when the pointer has not moved along the axis since the last move.
  bool Move(int pointer, const ScrollRange& range, int& position);

 private:
  int grabPointer_ = 0, grabPosition_ = 0, last_ = 0, travel_ = 0;
};
