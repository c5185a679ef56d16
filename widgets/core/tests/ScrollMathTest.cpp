/*
 * Checks the scroll bar arithmetic without a window: track layout, range clamping, page decisions
 * and thumb drags. Layouts use a track 118 pixels long, so expected coordinates follow by hand
 * from button width, thumb length and position. The drag tests use helpers that grab once, feed
 * pointer moves to ScrollDrag and store a position only when Move returns true. Ranges from
 * INT_MIN to INT_MAX guard against 32-bit overflow.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "widgets/core/OWDScrollMath.h"

namespace {

constexpr Rect kTrack{1, 1, 119, 15};

// Writes the fields directly, because setters on a default range would clamp some of the values
// the cases need.
ScrollRange Range(int min, int max, int pos) {
  ScrollRange r;
  r.Max = max;
  r.Min = min;
  r.Position = pos;
  return r;
}

// Bounds as (left, top, width, height), the way the setters take them.
struct Bounds {
  int x, y, w, h;
  bool operator==(const Bounds&) const = default;
};
Bounds B(const Rect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }
void PrintTo(const Bounds& b, std::ostream* os) { *os << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")"; }

}  // namespace

TEST(ScrollMath, CodesKeepTheirNumbers) {
  constexpr int codes[] = {scLineUp, scLineDown, scPageUp,   scPageDown, scPosition,
                           scTrack,  scTop,      scBottom,   scEndScroll};
  // Pins each code to its index, so inserting or reordering an enumerator fails here.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(codes[i], i);
}

TEST(ScrollMath, HorizontalLayout) {
  struct Case {
    int pos;
    Bounds thumb;
  } cases[] = {{0, {17, 1, 16, 14}}, {50, {52, 1, 16, 14}}, {100, {87, 1, 16, 14}}};
  for (const Case& c : cases) {
    // Two buttons of 16 leave a bar of 118 - 32 = 86, and a thumb of 16 leaves 70 to travel.
    // Position 50 gives 17 + 50 * 70 / 100 = 52; position 100 gives 87, where the thumb ends at
    // the down button's left edge, 103.
    ScrollLayout l = OWDLayoutScrollBar(skHorizontal, kTrack, 16, 16, tmFixed, Range(0, 100, c.pos));
    EXPECT_EQ(B(l.upButton), (Bounds{1, 1, 16, 15}));
    EXPECT_EQ(B(l.downButton), (Bounds{103, 1, 16, 15}));
    EXPECT_EQ(l.barLength, 86);
    EXPECT_EQ(B(l.thumb), c.thumb) << c.pos;
  }
}

TEST(ScrollMath, VerticalLayout) {
  // Track 14 wide, 118 long: buttons one pixel shorter than ButtonWidth.
  ScrollLayout l = OWDLayoutScrollBar(skVertical, {1, 1, 15, 119}, 16, 16, tmFixed, Range(0, 100, 50));
  // The buttons are 15 long, yet the bar is still 118 - 2 * 16 = 86 and the thumb still starts
  // from 17, so 17 + 35 = 52.
  EXPECT_EQ(B(l.upButton), (Bounds{1, 2, 14, 15}));
  EXPECT_EQ(B(l.downButton), (Bounds{1, 104, 14, 15}));
  EXPECT_EQ(l.barLength, 86);
  EXPECT_EQ(B(l.thumb), (Bounds{1, 52, 14, 16}));
}

// In tmAuto the thumb length is the bar minus the range, but at least 8: 86 - 10 = 76 leaves 10
// pixels of travel, while range 200 gives 8 and leaves 78. In the case notes d is bar length minus
// thumb length, so a thumb of 100 gives -14. Buttons of 70 overlap, and the thumb still starts
// after the first one, at 1 + 70 = 71.
TEST(ScrollMath, ThumbLengthAndPlaceInEdgeCases) {
  struct Case {
    const char* what;
    TOWDThumbMode mode;
    int thumbLength, buttonWidth, min, max, pos;
    int wantLength, wantLeft;
  } cases[] = {
      {"auto, range 10", tmAuto, 16, 16, 0, 10, 10, 76, 17 + 10},
      {"auto, range 200", tmAuto, 16, 16, 0, 200, 200, 8, 17 + 78},
      {"Min = Max", tmFixed, 16, 16, 5, 5, 5, 16, 17},
      // d = 0 counts as 1: the thumb moves by at most one pixel.
      {"d = 0 at Min", tmFixed, 86, 16, 0, 100, 0, 86, 17},
      {"d = 0 at Max", tmFixed, 86, 16, 0, 100, 100, 86, 18},
      // d < 0: the thumb stays at the track start whatever the position.
      {"d < 0", tmFixed, 100, 16, 0, 100, 100, 100, 17},
      {"bar narrower than its buttons", tmFixed, 16, 70, 0, 100, 50, 16, 71},
      {"auto minimum on a short track", tmAuto, 16, 58, 0, 100, 100, 8, 59},
      {"extreme range at Max", tmFixed, 16, 16, INT_MIN, INT_MAX, INT_MAX, 16, 87},
      {"extreme range at Min", tmFixed, 16, 16, INT_MIN, INT_MAX, INT_MIN, 16, 17},
      {"extreme range, middle", tmFixed, 16, 16, INT_MIN, INT_MAX, 0, 16, 17 + 35},
      {"auto, extreme range", tmAuto, 16, 16, INT_MIN, INT_MAX, INT_MAX, 8, 17 + 78},
  };
  for (const Case& c : cases) {
    ScrollLayout l =
        OWDLayoutScrollBar(skHorizontal, kTrack, c.buttonWidth, c.thumbLength, c.mode, Range(c.min, c.max, c.pos));
    EXPECT_EQ(l.thumbLength, c.wantLength) << c.what;
    EXPECT_EQ(l.thumb.Left, c.wantLeft) << c.what;
    EXPECT_EQ(l.thumb.Width(), c.wantLength) << c.what;
  }
}

TEST(ScrollMath, SetterCorrections) {
  ScrollRange r;
  r.SetMin(200);  // above Max: takes Max
  EXPECT_EQ((std::array{r.Min, r.Max, r.Position}), (std::array{100, 100, 100}));
  r = ScrollRange{};
  r.SetMax(-5);  // below Min: takes Min
  EXPECT_EQ((std::array{r.Min, r.Max, r.Position}), (std::array{0, 0, 0}));
  r = ScrollRange{};
  r.SetPosition(40);
  r.SetMax(30);  // pulls Position down
  EXPECT_EQ(r.Position, 30);
  r.SetMin(-10);
  r.SetPosition(-50);
  EXPECT_EQ(r.Position, -10);
  r.SetPosition(500);
  EXPECT_EQ(r.Position, 30);
  // Steps past the ends of an extreme range clamp instead of wrapping.
  ScrollRange e = Range(INT_MIN, INT_MAX, INT_MAX - 1);
  EXPECT_EQ(e.Offset(10), INT_MAX);
  e.Position = INT_MIN + 1;
  EXPECT_EQ(e.Offset(-10), INT_MIN);
  EXPECT_EQ(e.Span(), int64_t(UINT32_MAX));
}

TEST(ScrollMath, PageDecision) {
  // Thumb from 40 to 56.
  struct Case {
    int pos;
    PageStep step;
    bool inside;
  } cases[] = {
      {10, PageStep::Up, false},    {39, PageStep::Up, false},    {40, PageStep::None, false},
      {41, PageStep::None, true},   {55, PageStep::None, true},   {56, PageStep::None, false},
      {57, PageStep::Down, false},  {100, PageStep::Down, false},
  };
  for (const Case& c : cases) {
    // The edges 40 and 56 neither page nor count as inside: inside means strictly between them,
    // and paging starts at 39 and 57.
    EXPECT_EQ(OWDPageDecision(c.pos, 40, 16), c.step) << c.pos;
    EXPECT_EQ(OWDPointerInsideThumb(c.pos, 40, 16), c.inside) << c.pos;
  }
}

namespace {

// Drags from pointer 0 by the given moves and returns the final position.
int Drag(ScrollRange range, int travel, std::initializer_list<int> pointers) {
  ScrollDrag drag;
  drag.Grab(0, range.Position, travel);
  for (int p : pointers) {
    int pos = range.Position;
    if (drag.Move(p, range, pos)) range.Position = pos;
  }
  return range.Position;
}

int SlowDrag(ScrollRange range, int travel, int pixels) {
  ScrollDrag drag;
  drag.Grab(0, range.Position, travel);
  const int step = pixels < 0 ? -1 : 1;
  // Visits each pixel up to and including the target, in either direction; 0 makes no move.
  for (int p = step; p != pixels + step; p += step) {
    int pos = range.Position;
    if (drag.Move(p, range, pos)) range.Position = pos;
  }
  return range.Position;
}

}  // namespace

TEST(ScrollMath, DragFollowsThePointerWhateverItsSpeed) {
  // Small moves and one jump must agree: 71 * 150 / 142 = 75. With 0..15 over 142 pixels one pixel
  // is worth about 0.106, so rounding each move on its own would never leave the start.
  EXPECT_EQ(SlowDrag(Range(0, 150, 0), 142, 71), 75);
  EXPECT_EQ(Drag(Range(0, 150, 0), 142, {71}), 75);
  EXPECT_EQ(SlowDrag(Range(0, 15, 0), 142, 142), 15);
  EXPECT_EQ(SlowDrag(Range(0, 15, 0), 142, 10), 1);  // 10 * 15 / 142 = 1.06
  EXPECT_EQ(SlowDrag(Range(0, 15, 15), 142, -142), 0);
  // Past the end and back: nothing moves until the pointer is back over the thumb.
  EXPECT_EQ(Drag(Range(0, 100, 50), 70, {100, 60}), 100);
  // Position 50 is 35 pixels from the end, so pointer 35 still gives 100. At 34 the value is 50 +
  // 34 * 100 / 70 = 98.57, rounded to 99.
  EXPECT_EQ(Drag(Range(0, 100, 50), 70, {100, 35, 34}), 99);
  // Halves go to even: 1 px of 0..140 over 80 px is 1.75 -> 2; 2 px 3.5 -> 4; 6 px 10.5 -> 10.
  EXPECT_EQ(Drag(Range(0, 140, 0), 80, {1}), 2);
  EXPECT_EQ(Drag(Range(0, 140, 0), 80, {2}), 4);
  EXPECT_EQ(Drag(Range(0, 140, 0), 80, {6}), 10);
  // Extreme range: no wrap.
  EXPECT_EQ(Drag(Range(INT_MIN, INT_MAX, 0), 70, {200}), INT_MAX);
  EXPECT_EQ(Drag(Range(INT_MIN, INT_MAX, 0), 70, {-200}), INT_MIN);
}

TEST(ScrollMath, WithoutTravelEachMoveStepsOne) {
  for (int travel : {0, -14}) {
    // Only the direction counts: the jump to 30 adds one like the moves before it, giving 53.
    EXPECT_EQ(Drag(Range(0, 100, 50), travel, {1, 2, 30}), 53) << travel;
    EXPECT_EQ(Drag(Range(0, 100, 50), travel, {-1, -2, 5}), 49) << travel;
    EXPECT_EQ(Drag(Range(0, 100, 100), travel, {1, 2}), 100) << travel;
  }
  ScrollDrag drag;
  drag.Grab(7, 0, 70);
  ScrollRange r;
  int pos = 0;
  EXPECT_FALSE(drag.Move(7, r, pos));  // no move along the axis
}
