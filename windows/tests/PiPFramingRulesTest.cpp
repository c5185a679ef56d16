/*
 * Drives the rules of the picture-in-picture framing control without a window: values are pushed
 * in, mouse and timer events are played by hand, and the resulting rectangles, value changes,
 * cursors and tab strip places are compared. Pushed values shape the drawn geometry, while drags
 * report new values through a callback and leave that geometry alone. Hovering comes before
 * dragging, because the first drag step takes hold of what lies under the pointer and later steps
 * measure from there. The strip tests send timer ticks after a move over the control has started
 * the timer.
 */
#include "windows/PiPFramingRules.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Change = std::pair<PiPValue, int32_t>;

// The control as the framing window sets it up: 340 x 255, image scale 2.0.
struct PiPFixture {
  PiPFramingRules rules;
  std::vector<Change> changes;
  std::vector<TWindowOrImage> zones;

  // Both handlers hold this, so a fixture must stay where it was built and not be copied or moved.
  PiPFixture() {
    rules.SetPiPCoeffSize(2.0);
    rules.SetSize(340, 255);
    rules.OnValueChange = [this](PiPValue which, int32_t v) { changes.emplace_back(which, v); };
    rules.OnMouseMoveChange = [this](TWindowOrImage zone, int, int) { zones.push_back(zone); };
  }
  void Window128() {
    rules.Set(PiPValue::MaskHSIZ, 128);
    rules.Set(PiPValue::MaskVSIZ, 128);
  }
  // Hover, press, and the first drag step, which only grabs.
  void Grab(int x, int y) {
    // All three calls use the same point, so the grab itself covers no distance and changes no
    // value.
    rules.Move(0, x, y);
    rules.Press(fsLeft, x, y);
    rules.Move(fsLeft, x, y);
  }
};

// One drawing: the values pushed after the coefficient and the size, and the window and image
// rectangles they must give. Right and bottom are exclusive.
struct DrawingCase {
  const char* name;
  std::vector<std::pair<PiPValue, int32_t>> values;
  double coeff;
  PixelRect window;
  PixelRect image;
};

TEST(PiPFramingDrawing, RectanglesFollowTheValues) {
  // Sizes are parts of 255 of the frame, 166 x 125 from (87, 65). 128 gives 83 x 63, so the window
  // ends at 170, 128. PiPHSIZ 255 at coefficient 2.0 doubles the window's unrounded 83.3 to 167,
  // hence 254 and not 253. PiPHPOS 255 shifts that image left by its whole excess of 83, from 87
  // to 4. At 1:1 the image is the frame times 360/720 and 288/576: 83 wide, and 62.5 high drawn as
  // 62, so it ends at 127, one above the window.
  const std::vector<DrawingCase> cases = {
      {"all zero: a point at the frame's corner", {}, 2.0, {87, 65, 87, 65}, {87, 65, 87, 65}},
      {"window 128/128", {{PiPValue::MaskHSIZ, 128}, {PiPValue::MaskVSIZ, 128}}, 2.0, {87, 65, 170, 128},
       {87, 65, 170, 128}},
      {"full width", {{PiPValue::MaskHSIZ, 255}, {PiPValue::MaskVSIZ, 128}}, 2.0, {87, 65, 253, 128},
       {87, 65, 253, 128}},
      {"image twice as wide",
       {{PiPValue::MaskHSIZ, 128}, {PiPValue::MaskVSIZ, 128}, {PiPValue::PiPHSIZ, 255}},
       2.0, {87, 65, 170, 128}, {87, 65, 254, 128}},
      {"image moved right covers the window",
       {{PiPValue::MaskHSIZ, 128}, {PiPValue::MaskVSIZ, 128}, {PiPValue::PiPHSIZ, 255}, {PiPValue::PiPHPOS, 255}},
       2.0, {87, 65, 170, 128}, {4, 65, 170, 128}},
      {"coefficient 0: the image is the window",
       {{PiPValue::MaskHSIZ, 128}, {PiPValue::MaskVSIZ, 128}, {PiPValue::PiPHSIZ, 255}, {PiPValue::PiPVSIZ, 255}},
       0.0, {87, 65, 170, 128}, {87, 65, 170, 128}},
      {"1:1 with no output size: the window's size",
       {{PiPValue::MaskHSIZ, 128}, {PiPValue::MaskVSIZ, 128}, {PiPValue::EFFNOSCAL, 1}, {PiPValue::PIPIMGHSIZ, 360}},
       2.0, {87, 65, 170, 128}, {87, 65, 170, 128}},
      {"1:1 half the output",
       {{PiPValue::MaskHSIZ, 128},
        {PiPValue::MaskVSIZ, 128},
        {PiPValue::EFFNOSCAL, 1},
        {PiPValue::OHSIZ, 720},
        {PiPValue::OVSIZ, 576},
        {PiPValue::PIPIMGHSIZ, 360},
        {PiPValue::PIPIMGVSIZ, 288}},
       2.0, {87, 65, 170, 128}, {87, 65, 170, 127}},
  };
  for (const DrawingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh rules for each case with no handlers set, so pushing values must work without a
    // listener.
    PiPFramingRules rules;
    rules.SetPiPCoeffSize(c.coeff);
    rules.SetSize(340, 255);
    for (auto [which, v] : c.values) rules.Set(which, v);
    // The frame comes from the control's size alone; neither the values nor the coefficient move
    // it.
    EXPECT_EQ(rules.Geometry().frame, (PixelRect{87, 65, 253, 190}));
    EXPECT_EQ(rules.Geometry().window, c.window);
    EXPECT_EQ(rules.Geometry().image, c.image);
  }
}

TEST(PiPFramingDrawing, SamePushesInAnyOrderGiveTheSamePicture) {
  const std::vector<std::pair<PiPValue, int32_t>> values = {
      {PiPValue::MaskHSIZ, 100}, {PiPValue::MaskVSIZ, 90},  {PiPValue::MaskHPOS, 30}, {PiPValue::MaskVPOS, 200},
      {PiPValue::PiPHSIZ, 180},  {PiPValue::PiPVSIZ, 60},   {PiPValue::PiPHPOS, 77},  {PiPValue::PiPVPOS, 140}};
  PiPFixture forward, backward, shuffled;
  for (auto [w, v] : values) forward.rules.Set(w, v);
  for (auto it = values.rbegin(); it != values.rend(); ++it) backward.rules.Set(it->first, it->second);
  for (size_t i = 0; i < values.size(); ++i) {
    // A step of 3 through eight values visits each once, since 3 and 8 share no factor: 0, 3, 6,
    // 1, 4, 7, 2, 5.
    const auto& [w, v] = values[(i * 3) % values.size()];
    shuffled.rules.Set(w, v);
  }
  // The image height pushed alone last must not leave the previous drawing's slack behind.
  shuffled.rules.Set(PiPValue::PiPVSIZ, 0);
  // 60 is the list's own value, so all three fixtures hold equal values again when they are
  // compared.
  shuffled.rules.Set(PiPValue::PiPVSIZ, 60);
  for (PiPFixture* f : {&backward, &shuffled}) {
    EXPECT_EQ(f->rules.Geometry().window, forward.rules.Geometry().window);
    EXPECT_EQ(f->rules.Geometry().image, forward.rules.Geometry().image);
  }
}

TEST(PiPFramingDrawing, PressOnBothEdgesShowsTheChoiceListOnTheNextDrawing) {
  PiPFixture f;
  f.Window128();
  f.rules.Set(PiPValue::PiPHSIZ, 255);  // image {87,65,254,128}: the top edges meet
  // y 65 is the top edge of both rectangles, and x 120 lies within both widths, so the press
  // cannot tell which one is meant.
  f.rules.Press(fsLeft, 120, 65);
  EXPECT_TRUE(f.rules.WindowEdgeHit());
  EXPECT_TRUE(f.rules.ImageEdgeHit());
  EXPECT_EQ(f.rules.TabTypeOfPiP(), TTabTypeOfPiP::top_Mask);  // the list has no choice yet
  // The press just sets the two hit flags; the list appears when a drawing finds both set.
  f.rules.Redraw();
  ASSERT_TRUE(f.rules.ChoiceShown());
  EXPECT_EQ(f.rules.ChoiceSelected(), 0);
  EXPECT_EQ(f.rules.ChoiceRect(), (PixelRect{127, 92, 202, 120}));
  // Entry 0 of the list stands for the window and entry 1 for the image.
  f.rules.ChoiceClicked(1);
  EXPECT_EQ(f.rules.TabTypeOfPiP(), TTabTypeOfPiP::top_PiP);
  // A press elsewhere clears the flags: the list goes at the next drawing.
  f.rules.Press(fsLeft, 300, 240);
  f.rules.Redraw();
  EXPECT_FALSE(f.rules.ChoiceShown());
}

TEST(PiPFramingDrawing, PressSelectsWhatItLandsOn) {
  PiPFixture f;
  f.Window128();
  f.rules.Set(PiPValue::PiPHSIZ, 255);
  // x 220 is right of the window's edge at 170 but left of the image's at 254.
  f.rules.Press(fsLeft, 220, 96);  // image only
  EXPECT_EQ(f.rules.TabTypeOfPiP(), TTabTypeOfPiP::top_PiP);
  EXPECT_FALSE(f.rules.HintsShown());
  f.rules.Release();
  EXPECT_TRUE(f.rules.HintsShown());
  // The point lies in both rectangles, so an accepted press would have gone back to the window.
  // The shift state must equal fsLeft, not merely contain it.
  f.rules.Press(fsLeft | fsShift, 128, 96);  // not exactly the left button
  EXPECT_EQ(f.rules.TabTypeOfPiP(), TTabTypeOfPiP::top_PiP);
  f.rules.Press(fsLeft, 128, 96);  // inside both: the window wins
  EXPECT_EQ(f.rules.TabTypeOfPiP(), TTabTypeOfPiP::top_Mask);
}

// One mouse move with what it must cause by itself: the value changes it reports, empty for none,
// and the cursor after it. Shift 0 is a hover and L a drag step.
struct Step {
  ShiftState shift;
  int x, y;
  std::vector<Change> changes;
  FramingCursor cursor;
};

// A sequence of moves on one control. The steps depend on each other, because the grab and the
// values reached so far carry over; tab chooses whether the window or the image is edited.
struct DragCase {
  const char* name;
  std::vector<std::pair<PiPValue, int32_t>> values;
  TTabTypeOfPiP tab;
  std::vector<Step> steps;
};

constexpr ShiftState L = fsLeft;
constexpr auto Hand = FramingCursor::crHandPoint;
constexpr auto NS = FramingCursor::crSizeNS;
constexpr auto WE = FramingCursor::crSizeWE;
constexpr auto Def = FramingCursor::crDefault;

TEST(PiPFramingDrag, StepsGiveValuesEventsAndCursors) {
  const std::vector<std::pair<PiPValue, int32_t>> window = {{PiPValue::MaskHSIZ, 128}, {PiPValue::MaskVSIZ, 128}};
  auto with = [&](std::vector<std::pair<PiPValue, int32_t>> more) {
    auto v = window;
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  // A move is scaled by the free room: the window leaves 166 - 83 = 83 px, so 13 px from the grab
  // at 129 to 142 give 13 * 255 / 83 = 40. A full-width window has no room across, and 14 px down
  // of 62 give 58. An edge drag counts about double: 12 px of the 125 px frame are some 24 steps,
  // yet the height rises by 49, from 128 to 177. The image's position runs the other way: 20 px
  // left raise it to 61. A value resting at its limit is not reported again.
  const std::vector<DragCase> cases = {
      {"window move: the first step grabs, the next moves; clamps at 255 once",
       window,
       TTabTypeOfPiP::top_Mask,
       {{0, 128, 96, {}, Hand},
        {L, 129, 96, {}, Hand},
        {L, 142, 96, {{PiPValue::MaskHPOS, 40}}, Hand},
        {L, 400, 96, {{PiPValue::MaskHPOS, 255}}, Hand},
        {L, 410, 90, {}, Hand},
        {L, 0, -50, {{PiPValue::MaskHPOS, 0}}, Hand}}},
      {"window full width: the position cannot move",
       {{PiPValue::MaskHSIZ, 255}, {PiPValue::MaskVSIZ, 128}},
       TTabTypeOfPiP::top_Mask,
       {{0, 170, 96, {}, Hand}, {L, 170, 96, {}, Hand}, {L, 200, 110, {{PiPValue::MaskVPOS, 58}}, Hand}}},
      {"all zero: no move zone", {}, TTabTypeOfPiP::top_Mask, {{0, 87, 65, {}, Def}, {L, 100, 80, {}, Def}}},
      {"window height from the bottom edge, clamped at 0",
       window,
       TTabTypeOfPiP::top_Mask,
       {{0, 128, 128, {}, NS},
        {L, 128, 128, {}, NS},
        {L, 128, 140, {{PiPValue::MaskVSIZ, 177}}, NS},
        {L, 300, 10, {{PiPValue::MaskVSIZ, 0}}, NS},
        {L, 300, 0, {}, NS}}},
      {"window height from the top edge",
       window,
       TTabTypeOfPiP::top_Mask,
       {{0, 128, 65, {}, NS}, {L, 128, 65, {}, NS}, {L, 128, 55, {{PiPValue::MaskVSIZ, 169}}, NS}}},
      {"window width from the left edge",
       window,
       TTabTypeOfPiP::top_Mask,
       {{0, 87, 96, {}, WE}, {L, 87, 96, {}, WE}, {L, 77, 96, {{PiPValue::MaskHSIZ, 159}}, WE}}},
      {"window width from the right edge",
       window,
       TTabTypeOfPiP::top_Mask,
       {{0, 170, 96, {}, WE}, {L, 170, 96, {}, WE}, {L, 150, 96, {{PiPValue::MaskHSIZ, 66}}, WE}}},
      {"window edited: the image's edges show their cursors, elsewhere the default",
       with({{PiPValue::PiPHSIZ, 255}, {PiPValue::PiPVSIZ, 255}}),
       TTabTypeOfPiP::top_Mask,
       {{0, 220, 190, {}, NS}, {0, 254, 150, {}, WE}, {0, 300, 240, {}, Def}}},
      {"image move: only the axis with slack changes",
       with({{PiPValue::PiPHSIZ, 255}}),
       TTabTypeOfPiP::top_PiP,
       {{0, 220, 96, {}, Hand},
        {L, 220, 96, {}, Hand},
        {L, 200, 120, {{PiPValue::PiPHPOS, 61}}, Hand},
        {L, 500, 120, {{PiPValue::PiPHPOS, 0}}, Hand}}},
      {"image edited: the window's edges only show their cursors",
       with({{PiPValue::PiPHSIZ, 255}, {PiPValue::PiPVSIZ, 255}}),
       TTabTypeOfPiP::top_PiP,
       {{0, 128, 128, {}, NS}, {0, 170, 96, {}, WE}, {L, 128, 128, {}, NS}, {L, 128, 129, {}, NS}}},
      {"image height at rest changes once",
       with({{PiPValue::PiPHSIZ, 255}, {PiPValue::PiPVSIZ, 255}}),
       TTabTypeOfPiP::top_PiP,
       {{0, 200, 190, {}, NS},
        {L, 200, 190, {}, NS},
        {L, 200, 180, {{PiPValue::PiPVSIZ, 242}}, NS},
        {L, 200, 180, {}, NS},
        {L, 200, 180, {}, NS},
        {L, 200, 200, {{PiPValue::PiPVSIZ, 255}}, NS}}},
      {"image width from its right edge follows the pointer",
       with({{PiPValue::PiPHSIZ, 128}, {PiPValue::PiPVSIZ, 255}}),
       TTabTypeOfPiP::top_PiP,
       {{0, 212, 170, {}, WE},
        {L, 212, 170, {}, WE},
        {L, 202, 170, {{PiPValue::PiPHSIZ, 118}}, WE},
        {L, 202, 170, {}, WE},
        {L, 212, 170, {{PiPValue::PiPHSIZ, 128}}, WE}}},
      {"image: away from everything the cursor is the default",
       with({{PiPValue::PiPHSIZ, 255}}),
       TTabTypeOfPiP::top_PiP,
       {{0, 300, 240, {}, Def}}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new control for each case, so no grab or value leaks from the case before.
    PiPFixture f;
    for (auto [w, v] : c.values) f.rules.Set(w, v);
    f.rules.SetTabTypeOfPiP(c.tab);
    // Taken after the values are pushed and before the first step, as the picture that the drag
    // must leave alone.
    const PixelRect drawnWindow = f.rules.Geometry().window;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& s = c.steps[i];
      // Cleared before each step, so that the comparison sees this step's changes and not the sum
      // so far.
      f.changes.clear();
      f.rules.Move(s.shift, s.x, s.y);
      EXPECT_EQ(f.changes, s.changes);
      EXPECT_EQ(f.rules.Cursor(), s.cursor);
    }
    // Drag steps store without redrawing: the miniature waits for the device's values.
    EXPECT_EQ(f.rules.Geometry().window, drawnWindow);
  }
}

TEST(PiPFramingDrag, ImageSizeWithNoRoomAboveChangesNothing) {
  PiPFixture f;
  // With height 0 the frame, window and image have no vertical extent, so there is no distance to
  // scale a height drag by.
  f.rules.SetSize(340, 0);
  f.Window128();
  f.rules.Set(PiPValue::PiPHSIZ, 255);
  f.rules.SetTabTypeOfPiP(TTabTypeOfPiP::top_PiP);
  f.Grab(200, 0);
  f.rules.Move(fsLeft, 200, -20);
  f.rules.Move(fsLeft, 200, 30);
  // The list was never cleared, so this also shows that values pushed with Set are not reported
  // back as changes.
  EXPECT_TRUE(f.changes.empty());
}

TEST(PiPFramingDrag, HoverReportsTheZoneButDragStepsDoNot) {
  PiPFixture f;
  f.Window128();
  f.rules.Set(PiPValue::PiPHSIZ, 255);
  f.rules.Move(0, 128, 96);
  f.rules.Move(0, 220, 96);
  f.rules.Move(0, 5, 5);
  // A left-button step is a drag, so it adds no zone even though it comes down on the window.
  f.rules.Move(fsLeft, 128, 96);
  // The right button does not drag: this move still counts as a hover and adds the fourth zone.
  f.rules.Move(fsRight, 128, 96);
  EXPECT_EQ(f.zones, (std::vector<TWindowOrImage>{TWindowOrImage::_Window, TWindowOrImage::_Image,
                                                  TWindowOrImage::_None, TWindowOrImage::_Window}));
}

TEST(PiPFramingStrip, PlacementForEachSide) {
  // The strip is 25 px thick and lies against the control, which spans 10 to 350 across and 40 to
  // 295 down. On top it takes 40 - 25 = 15 to 40, on the left 10 - 25 = -15 to 10.
  const std::vector<std::pair<TTabPosition, PixelRect>> cases = {
      {TTabPosition::tpTop, {10, 15, 350, 40}},
      {TTabPosition::tpBottom, {10, 295, 350, 320}},
      {TTabPosition::tpLeft, {-15, 40, 10, 295}},
      {TTabPosition::tpRight, {350, 40, 375, 295}},
  };
  for (auto [pos, rect] : cases) {
    PiPFixture f;
    f.rules.SetControlRect(10, 40);
    f.rules.SetTabPos(pos);
    EXPECT_EQ(f.rules.StripRect(), rect);
  }
}

TEST(PiPFramingStrip, SlidesBehindTheControlWhenThePointerLeavesAndBackWhenItReturns) {
  PiPFixture f;
  f.rules.SetControlRect(10, 40);
  // Move takes points within the control, while the ticks below use the coordinates of
  // SetControlRect, where the strip's top is at 15.
  f.rules.Move(0, 5, 5);  // over the control, nothing under the pointer
  ASSERT_TRUE(f.rules.StripTimerEnabled());
  f.rules.StripTick(100, 100);  // still inside: stays out
  EXPECT_EQ(f.rules.StripOffset(), 0);
  // The first tick outside just notes that the pointer has left; sliding starts with the next one.
  f.rules.StripTick(100, 14);  // just above the strip: leaving
  EXPECT_EQ(f.rules.StripOffset(), 0);
  int ticks = 0;
  // The limit of 100 ends the loop even if the timer never stops, so a failure shows in the count
  // below instead of a hang.
  while (f.rules.StripTimerEnabled() && ticks < 100) {
    f.rules.StripTick(100, 14);
    ++ticks;
  }
  EXPECT_EQ(ticks, 14);  // 13 steps of 2 px, then the timer stops
  EXPECT_EQ(f.rules.StripOffset(), 26);
  // 15 + 26 = 41, one pixel below the control's top at 40, so the strip no longer sticks out.
  EXPECT_EQ(f.rules.StripRect().top, 41);
  // The timer had stopped, so a new move over the control is needed before the strip can slide
  // back, 13 ticks of 2 px from 26 to 0.
  f.rules.Move(0, 5, 5);
  for (int i = 0; i < 13; ++i) f.rules.StripTick(100, 100);
  EXPECT_EQ(f.rules.StripOffset(), 0);
  // One tick more must not carry the offset below 0.
  f.rules.StripTick(100, 100);
  EXPECT_EQ(f.rules.StripOffset(), 0);
}

TEST(PiPFramingStrip, TabStopKeepsItOut) {
  PiPFixture f;
  f.rules.SetControlRect(10, 40);
  f.rules.SetTabStop(true);
  f.rules.Move(0, 5, 5);
  // 20 ticks are more than the 15 that hide the strip without a tab stop: one to notice the
  // leaving, 13 to slide and one to stop.
  for (int i = 0; i < 20; ++i) f.rules.StripTick(100, 5);
  EXPECT_EQ(f.rules.StripOffset(), 0);
}

TEST(PiPFramingStrip, TabChangeSelectsAndAnnounces) {
  PiPFixture f;
  std::vector<TTabTypeOfPiP> announced;
  f.rules.OnTabChange = [&](TTabTypeOfPiP t) { announced.push_back(t); };
  // Index 1 is the image's tab and 0 the window's. Each change both selects what is edited and
  // calls the handler, in that order of calls.
  f.rules.TabChanged(1);
  f.rules.TabChanged(0);
  EXPECT_EQ(announced, (std::vector<TTabTypeOfPiP>{TTabTypeOfPiP::top_PiP, TTabTypeOfPiP::top_Mask}));
  EXPECT_EQ(f.rules.TabTypeOfPiP(), TTabTypeOfPiP::top_Mask);
}

}  // namespace
