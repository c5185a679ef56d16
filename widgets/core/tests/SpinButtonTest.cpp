/*
 * Drives a spin button with simulated presses and moves under a test clock, then checks clicks,
 * arrow states, regions and painted pixels. The fixture's click handlers log a name and the
 * clock's time, so repeat timing is compared as exact lists of milliseconds. In the state and
 * region checks index 0 is the up arrow and 1 the down arrow. Painting is judged by counting
 * colours and comparing grabbed images with each other, not with stored pictures.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DrawTestUtil.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDSpinButton.h"

using namespace interactive_test;
using draw_test::Count;
using draw_test::Px;

namespace {

// A parent that may ask for the pool.
class Owner : public QWidget, public IOWDTimerOwner {
 public:
  bool global = false;
  bool GetUseGlobalTimer() const override { return global; }
};

// The clock comes from the base class, so it exists before the window and outlives it. window must
// stay declared before spin, whose initializer passes its address as the parent; spin is not
// deleted here.
struct SpinFixture : ClockScope {
  Owner window;
  TOWDSpinButton* spin = new TOWDSpinButton(&window);
  std::vector<std::string> clicks;
  std::vector<int64_t> times;

  SpinFixture() {
    window.resize(100, 100);
    spin->SetBounds(10, 10, 20, 20);
    spin->OnUpClick = [this](Persistent*) { Log("up"); };
    spin->OnDownClick = [this](Persistent*) { Log("down"); };
    spin->OnLeftClick = [this](Persistent*) { Log("left"); };
    spin->OnRightClick = [this](Persistent*) { Log("right"); };
    window.show();
  }
  void Log(const char* what) {
    clicks.push_back(what);
    times.push_back(clock.Now());
  }
  QImage Shot() { return spin->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

}  // namespace

TEST(TOWDSpinButton, Defaults) {
  ClockScope s;
  TOWDSpinButton spin;
  EXPECT_EQ(spin.Arrows(), sbaUp);
  EXPECT_EQ(spin.Width(), 20);
  EXPECT_EQ(spin.Height(), 20);
  EXPECT_EQ(spin.RepeatInterval(), 100);
  EXPECT_TRUE(spin.Diagonal());
  EXPECT_FALSE(spin.ScrollBarLook());
  EXPECT_EQ(spin.FrameStyle(), lsSingleRaised);
  EXPECT_EQ(spin.HotColor(), clTeal);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(spin.ArrowState(i), sbsNormal);
  EXPECT_EQ(spin.RepeatTimer(), nullptr);
}

TEST(TOWDSpinButton, HoldingRepeatsAt300ThenEvery100OnOwnTimerAndPool) {
  for (bool global : {false, true}) {
    SpinFixture f;
    f.window.global = global;
    Press(f.spin, {5, 5});
    f.clock.Advance(750);
    // The press clicks at once, the first repeat waits 300 ms and later ones 100, so 750 ms hold
    // six clicks. Both timer sources must give the same list.
    EXPECT_EQ(f.times, (std::vector<int64_t>{0, 300, 400, 500, 600, 700})) << global;
    Release(f.spin, {5, 5});
    f.clock.Advance(500);
    EXPECT_EQ(f.clicks.size(), 6u) << global;
    EXPECT_EQ(f.spin->ArrowState(0), sbsHot);
  }
}

TEST(TOWDSpinButton, MovingOffPausesAndBackResumes) {
  SpinFixture f;
  Press(f.spin, {5, 5});
  f.clock.Advance(350);  // 0, 300
  Move(f.spin, {40, 5});
  EXPECT_EQ(f.spin->ArrowState(0), sbsNormal);
  f.clock.Advance(300);  // 400..600 paused
  Move(f.spin, {6, 6});
  EXPECT_EQ(f.spin->ArrowState(0), sbsPressed);
  // The ticks keep their beat while the pointer is away: it returns at 650 and the next click
  // comes at 700. A repeat interval restarted on return would give 750 instead.
  f.clock.Advance(100);  // 700
  EXPECT_EQ(f.times, (std::vector<int64_t>{0, 300, 700}));
}

TEST(TOWDSpinButton, SecondClickOnTheSameSpotClicksAgain) {
  SpinFixture f;
  // No move separates the clicks, so a release has to leave the arrow ready to be pressed again
  // without one.
  for (int i = 0; i < 3; ++i) {
    Press(f.spin, {5, 5});
    Release(f.spin, {5, 5});
  }
  EXPECT_EQ(f.clicks.size(), 3u);
}

TEST(TOWDSpinButton, ArrowSetsAndRegions) {
  SpinFixture f;
  // Left and right together: no regions, nothing drawn or clicked.
  f.spin->SetArrows(sbaLeft | sbaRight);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.spin->ArrowRegion(i).isEmpty());
  Press(f.spin, {5, 5});
  Release(f.spin, {5, 5});
  EXPECT_TRUE(f.clicks.empty());
  QImage img = f.Shot();
  EXPECT_EQ(Count(img, clBlack), 0);

  // A lone right arrow takes the first slot of the strip.
  f.spin->SetArrows(sbaRight);
  f.Shot();
  EXPECT_EQ(f.spin->ImageStrip().Width(), 4 * 20);
  Press(f.spin, {15, 15});
  Release(f.spin, {15, 15});
  EXPECT_EQ(f.clicks, (std::vector<std::string>{"right"}));

  // The diagonal pair splits every pixel to exactly one arrow.
  f.spin->SetArrows(sbaUp | sbaDown);
  const QRegion& up = f.spin->ArrowRegion(0);
  const QRegion& down = f.spin->ArrowRegion(1);
  EXPECT_TRUE(up.intersected(down).isEmpty());
  EXPECT_EQ(up.united(down), QRegion(0, 0, 20, 20));
  // On a 20 by 20 button the boundary is x + y = 20, measured at pixel centres. (18, 0) sums to
  // 18.5 + 0.5 = 19 and belongs to up; (19, 1) sums to 21 and belongs to down.
  EXPECT_TRUE(up.contains(QPoint(0, 0)));
  EXPECT_TRUE(up.contains(QPoint(18, 0)));
  EXPECT_TRUE(down.contains(QPoint(19, 1)));
  EXPECT_TRUE(down.contains(QPoint(19, 19)));
  EXPECT_FALSE(up.contains(QPoint(10, 10)));  // centre (10.5, 10.5) lies below the diagonal
  EXPECT_TRUE(up.contains(QPoint(9, 9)));

  // Halves when the diagonal is off: the upper half rounds up.
  f.spin->SetDiagonal(false);
  f.spin->SetBounds(10, 10, 20, 21);
  EXPECT_EQ(f.spin->ArrowRegion(0), QRegion(0, 0, 20, 11));
  EXPECT_EQ(f.spin->ArrowRegion(1), QRegion(0, 11, 20, 10));
}

TEST(TOWDSpinButton, APressClicksOnlyTheArrowThatBecomesPressed) {
  SpinFixture f;
  f.spin->SetArrows(sbaUp | sbaDown);
  f.spin->SetDiagonal(false);
  Move(f.spin, {5, 2}, false);
  EXPECT_EQ(f.spin->ArrowState(0), sbsHot);
  // A press on the lower half without a move first: up leaves its hot state and must not click.
  Press(f.spin, {5, 15});
  EXPECT_EQ(f.clicks, (std::vector<std::string>{"down"}));
  EXPECT_EQ(f.spin->ArrowState(0), sbsNormal);
  Release(f.spin, {5, 15});
}

TEST(TOWDSpinButton, DisabledShowsItsCellsAndClicksNothing) {
  SpinFixture f;
  f.spin->SetEnabled(false);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.spin->ArrowState(i), sbsDisabled);
  Press(f.spin, {5, 5});
  f.clock.Advance(1000);
  Release(f.spin, {5, 5});
  EXPECT_TRUE(f.clicks.empty());
  QImage img = f.Shot();
  EXPECT_EQ(Count(img, clBlack), 0);
  EXPECT_GT(Count(img, clGray), 0);
  f.spin->SetEnabled(true);
  EXPECT_EQ(f.spin->ArrowState(0), sbsNormal);
}

// Hidden, disabled, or the button found up at a tick (its release went to a popup).
TEST(TOWDSpinButton, HiddenOrDisabledWhileHeldStopsRepeating) {
  for (int how = 0; how < 3; ++how) {
    SpinFixture f;
    Press(f.spin, {5, 5});
    f.clock.Advance(350);
    if (how == 0) f.spin->hide();
    if (how == 1) f.spin->SetEnabled(false);
    if (how == 2) LoseRelease();
    f.clock.Advance(1000);
    // By 350 ms there were clicks at 0 and 300, and another second must add none. The passes that
    // press again gain exactly two more, at once and after the full first delay.
    EXPECT_EQ(f.clicks.size(), 2u) << how;
    if (how == 2) {
      EXPECT_NE(f.spin->ArrowState(0), sbsPressed);
      Press(f.spin, {5, 5});
      f.clock.Advance(350);
      EXPECT_EQ(f.clicks.size(), 4u) << "a new press repeats again";
    }
    if (how == 0) {
      // Shown again, a new press starts from 300 ms again.
      f.spin->show();
      Press(f.spin, {5, 5});
      f.clock.Advance(350);
      EXPECT_EQ(f.clicks.size(), 4u);
    }
  }
}

TEST(TOWDSpinButton, AnErrorInAHandlerStopsTheTimerAndIsReported) {
  SpinFixture f;
  std::vector<std::string> reported;
  // This handler is not tied to the fixture and captures a local vector by reference, so it has to
  // be cleared before the test returns; left installed, it would refer to a destroyed vector.
  OWDSetTimerErrorHandler([&](const std::string& m) { reported.push_back(m); });
  int calls = 0;
  f.spin->OnUpClick = [&](Persistent*) {
    // The first call comes from the press itself and the second from the timer at 300 ms, so the
    // exception leaves through a tick and must reach the error handler rather than the test.
    if (++calls == 2) throw std::runtime_error("handler failed");
  };
  Press(f.spin, {5, 5});
  f.clock.Advance(300);
  EXPECT_EQ(reported, (std::vector<std::string>{"handler failed"}));
  EXPECT_EQ(f.spin->RepeatTimer(), nullptr);
  f.clock.Advance(1000);
  EXPECT_EQ(calls, 2);
  Release(f.spin, {5, 5});
  OWDSetTimerErrorHandler(nullptr);
}

TEST(TOWDSpinButton, CellsOfEachState) {
  SpinFixture f;
  struct Case {
    uint8_t arrows;
  } cases[] = {{sbaUp}, {sbaDown}, {sbaLeft}, {sbaRight}};
  for (const Case& c : cases) {
    f.spin->SetArrows(c.arrows);
    Move(f.spin, {40, 40}, false);
    QImage normal = f.Shot();
    EXPECT_EQ(Count(normal, clTeal), 0) << int(c.arrows);
    Move(f.spin, {10, 10}, false);
    QImage hot = f.Shot();
    EXPECT_GE(Count(hot, clTeal), 6) << int(c.arrows);
    // The glyph sits in the middle of the cell.
    Rect ink = draw_test::InkBox(hot.copy(3, 3, 14, 14), Px(hot, 3, 3));
    EXPECT_FALSE(ink.IsEmpty()) << int(c.arrows);
    Press(f.spin, {10, 10});
    QImage pressed = f.Shot();
    EXPECT_EQ(Count(pressed, clTeal), 0) << int(c.arrows);
    EXPECT_NE(pressed, normal) << int(c.arrows);
    Release(f.spin, {40, 40});
  }
  // The up arrow of size 3: 1 + 3 + 5 pixels.
  f.spin->SetArrows(sbaUp);
  Move(f.spin, {10, 10}, false);
  EXPECT_EQ(Count(f.Shot(), clTeal), 9);
}

TEST(TOWDSpinButton, PairedHalvesDrawBothArrows) {
  SpinFixture f;
  f.spin->SetArrows(sbaUp | sbaDown);
  f.spin->SetDiagonal(false);
  f.spin->SetBounds(10, 10, 16, 22);
  QImage img = f.Shot();
  // Each half is 11 high. The crops take rows 2 to 9 and 13 to 20, starting two pixels below the
  // top of each half, so each glyph is found within its own half.
  Rect top = draw_test::InkBox(img.copy(2, 2, 12, 8), Px(img, 2, 2));
  Rect bottom = draw_test::InkBox(img.copy(2, 13, 12, 8), Px(img, 2, 13));
  EXPECT_FALSE(top.IsEmpty());
  EXPECT_FALSE(bottom.IsEmpty());
  // Diagonal: a separating line runs corner to corner.
  f.spin->SetDiagonal(true);
  img = f.Shot();
  EXPECT_EQ(Px(img, 0, 21), clGray);
}
