/*
 * Drives GestionSlideRules without a window: a hand-fired timer stands in for the clock, so a
 * slide advances only when a test fires a tick. The Slide fixture sets the geometry, lays the
 * strip out and records each reported change. Tests then request pages by index, button or swipe,
 * tick until the slide ends, and compare page positions, button states and the order of changes. A
 * request made during a slide waits for it, so a test that needs a page at rest must call Run()
 * before the next request.
 */
#include "windows/SlideRules.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/ManualTimer.h"
#include "common/Rounding.h"

namespace {

// The owner's width of 894 less the rest position of 156, so a resting page fills the room beside
// the strip.
constexpr int kPageWidth = 738;
// The strip's right edge at 155 plus the space of 1.
constexpr int kRest = 156;

struct Slide {
  // Not owned: the unique_ptr is handed to rules. This member must stay declared before rules,
  // because the lambda that sets it runs while rules is being constructed; declared later, its
  // nullptr initializer would wipe the pointer again.
  ManualTimer* timer = nullptr;
  GestionSlideRules rules;
  std::vector<int> changes;  // ItemIndex at each OnChange
  int builds = 0;

  explicit Slide(std::vector<bool> visible = std::vector<bool>(6, true))
      : rules([this] {
          auto t = std::make_unique<ManualTimer>();
          timer = t.get();
          return t;
        }()) {
    rules.SetControlRect({0, 0, 155, 373});
    rules.SetOwnerWidth(894);
    rules.SetSlideTop(0);
    rules.SetSlideLeft(155);
    rules.SetSpace(1);
    // Both callbacks capture this, so a Slide has to stay at the address where it was built.
    rules.OnChange = [this] { changes.push_back(rules.ItemIndex()); };
    rules.OnBuildPages = [this] {
      ++builds;
      return std::vector<std::pair<int, int>>(size_t(rules.SheetCount()), {kPageWidth, 373});
    };
    rules.SetSheets(visible);
    rules.LayoutStrip();
  }
  // Ticks until the slides end; the number of ticks.
  int Run() {
    int ticks = 0;
    // The cap turns a slide that never ends into failed expectations instead of a hang.
    while (rules.Sliding() && ticks < 10000) {
      EXPECT_TRUE(timer->Fire());
      ++ticks;
    }
    return ticks;
  }
};

TEST(SlideRules, DefaultsAndPropertyRules) {
  GestionSlideRules rules(std::make_unique<ManualTimer>());
  EXPECT_EQ(rules.ItemIndex(), -1);
  EXPECT_EQ(rules.SlideTop(), 0);
  EXPECT_EQ(rules.SlideLeft(), 0);
  EXPECT_EQ(rules.Space(), 0);
  EXPECT_EQ(rules.Speed(), 4);
  EXPECT_FALSE(rules.WithClose());
  EXPECT_FALSE(rules.WithSensThereforeNotWithClose());
  EXPECT_TRUE(rules.Enlarge());
  EXPECT_FALSE(rules.ISlide());
  EXPECT_EQ(rules.Layer(), TLayer::_SendToBack);
  EXPECT_EQ(rules.Position(), TPosition::_Vertical);
  EXPECT_FALSE(rules.Sliding());

  // Speed has a lower bound of 1; zero is raised to it, not refused.
  rules.SetSpeed(0);
  EXPECT_EQ(rules.Speed(), 1);
  rules.SetWithClose(true);
  // The two modes exclude each other: turning one on turns the other off, whichever came first.
  rules.SetWithSensThereforeNotWithClose(true);
  EXPECT_FALSE(rules.WithClose());
  rules.SetWithClose(true);
  EXPECT_FALSE(rules.WithSensThereforeNotWithClose());

  // Without a page control a request does nothing.
  rules.SetItemIndex(2);
  EXPECT_EQ(rules.ItemIndex(), -1);
}

TEST(SlideRules, FirstPageSlidesInAndRestsRightOfTheStrip) {
  Slide s;
  s.rules.SetItemIndex(0);
  EXPECT_EQ(s.builds, 1);
  // A page not shown yet is parked at -738 - 4 = -742. Pages that have been pushed out end at 2 -
  // 738 = -736, so the two states can be told apart by position.
  EXPECT_EQ(s.rules.Page(0).left, -kPageWidth - 4);
  EXPECT_TRUE(s.rules.Sliding());
  // The button already shows the new page while the slide is still under way.
  EXPECT_TRUE(s.rules.ButtonDown(0));
  EXPECT_TRUE(s.rules.ButtonBold(0));
  const int ticks = s.Run();
  EXPECT_GT(ticks, 5);  // a visible slide, not a jump
  EXPECT_EQ(s.rules.Page(0), (SlideRect{kRest, 0, kPageWidth, 373}));
  EXPECT_LE(s.rules.Page(0).Right(), 894);
  EXPECT_EQ(s.changes, std::vector<int>{0});
  EXPECT_FALSE(s.timer->Enabled());
}

TEST(SlideRules, NextPagePushesTheShownOneOut) {
  Slide s;
  s.rules.SetItemIndex(0);
  s.Run();
  s.rules.ButtonClick(1);
  EXPECT_TRUE(s.rules.ButtonDown(1));
  EXPECT_FALSE(s.rules.ButtonDown(0));
  EXPECT_TRUE(s.rules.ButtonBold(1));
  EXPECT_FALSE(s.rules.ButtonBold(0));
  // One tick is enough to line the outgoing page up against the incoming one; after that they move
  // together.
  s.timer->Fire();
  // The outgoing page lies just right of the incoming one.
  EXPECT_EQ(s.rules.Page(0).left, s.rules.Page(1).Right() + 1);
  s.Run();
  EXPECT_EQ(s.rules.Page(1).left, kRest);
  EXPECT_EQ(s.rules.Page(0).left, 2 - kPageWidth);
  EXPECT_EQ(s.rules.ItemIndex(), 1);
  EXPECT_EQ(s.changes, (std::vector<int>{0, 1}));

  // The shown page's button again changes nothing.
  s.rules.ButtonClick(1);
  EXPECT_FALSE(s.rules.Sliding());
  EXPECT_TRUE(s.rules.ButtonDown(1));
  EXPECT_EQ(s.changes, (std::vector<int>{0, 1}));
}

TEST(SlideRules, SpeedOneIsOneJump) {
  Slide s;
  s.rules.SetSpeed(0);
  s.rules.SetItemIndex(0);
  // At speed 1 the first tick covers the whole way from -742 to 156.
  s.timer->Fire();
  EXPECT_EQ(s.rules.Page(0).left, kRest);
  s.Run();
  s.rules.ButtonClick(2);
  s.timer->Fire();
  EXPECT_EQ(s.rules.Page(2).left, kRest);
  // The page is in place after one tick, but one more is needed before the slide counts as ended.
  EXPECT_EQ(s.Run(), 1);
  // Going from page 0 to page 2 leaves page 1 at its parking position; pages in between take no
  // part.
  EXPECT_EQ(s.rules.Page(1).left, -kPageWidth - 4);
}

TEST(SlideRules, RequestsDuringASlideWaitTheirTurn) {
  Slide s;
  s.rules.SetItemIndex(0);
  s.Run();
  s.rules.ButtonClick(1);
  s.timer->Fire();
  // Page 1 is still sliding in, so these clicks are queued: 3, 3, 4, 2 becomes 3, 4, 2.
  s.rules.ButtonClick(3);
  s.rules.ButtonClick(3);  // the same request twice in a row is kept once
  s.rules.ButtonClick(4);
  s.rules.ButtonClick(2);
  EXPECT_TRUE(s.rules.ButtonDown(1));  // the current button stays down
  s.Run();
  EXPECT_EQ(s.changes, (std::vector<int>{0, 1, 3, 4, 2}));
  EXPECT_EQ(s.rules.Page(2).left, kRest);
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(s.rules.Page(i).left, 2 - kPageWidth) << i;
}

TEST(SlideRules, TheRingKeepsAtMostItsSize) {
  Slide s;
  s.rules.SetSpeed(1);
  s.rules.SetItemIndex(0);
  // Alternating 1 and 2 avoids the rule that drops a repeated request, so only the ring's capacity
  // limits what is kept.
  for (int i = 0; i < 400; ++i) s.rules.ButtonClick(1 + i % 2);
  s.Run();
  // One change for page 0, which was already sliding, plus kRingSize - 1 queued requests: the ring
  // holds one entry fewer than its size.
  EXPECT_EQ(s.changes.size(), size_t(1 + GestionSlideRules::kRingSize - 1));
}

TEST(SlideRules, WithCloseSlidesTheShownPageOut) {
  Slide s;
  s.rules.SetWithClose(true);
  s.rules.SetItemIndex(0);
  s.Run();
  s.rules.ButtonClick(0);
  // The index drops to -1 at the click, before the page has moved out.
  EXPECT_EQ(s.rules.ItemIndex(), -1);
  EXPECT_FALSE(s.rules.ButtonDown(0));
  const int ticks = s.Run();
  EXPECT_GT(ticks, 1);
  EXPECT_EQ(s.rules.Page(0).left, 2 - kPageWidth);

  // With WithClose the outgoing page leaves before the incoming one moves.
  s.rules.ButtonClick(1);
  s.Run();
  s.rules.ButtonClick(2);
  // Page 2's parked position, to show that the first tick moves page 1 alone.
  const int before = s.rules.Page(2).left;
  s.timer->Fire();
  EXPECT_EQ(s.rules.Page(2).left, before);
  EXPECT_LT(s.rules.Page(1).left, kRest);
  s.Run();
  EXPECT_EQ(s.rules.Page(2).left, kRest);
  EXPECT_EQ(s.rules.Page(1).left, 2 - kPageWidth);
}

TEST(SlideRules, NegativeIndexSlidesOutAndABadIndexIsRefused) {
  Slide s;
  s.rules.SetItemIndex(0);
  s.Run();
  s.rules.SetItemIndex(-1);
  EXPECT_EQ(s.rules.ItemIndex(), -1);
  s.Run();
  EXPECT_EQ(s.rules.Page(0).left, 2 - kPageWidth);
  EXPECT_FALSE(s.rules.ButtonDown(0));
  try {
    // Six sheets have indices 0 to 5, so 6 is the first one past the end. Unlike a negative index,
    // which closes the page, it throws.
    s.rules.SetItemIndex(6);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Property PageControl of GestionSlide is Empty!");
  }
}

TEST(SlideRules, BackwardSlideByButtonOrder) {
  Slide s;
  s.rules.SetWithSensThereforeNotWithClose(true);
  // Starting on 3 and going to 1 makes the target's button come earlier in the strip, which
  // selects the reversed direction in this mode.
  s.rules.SetItemIndex(3);
  s.Run();
  s.rules.ButtonClick(1);
  s.timer->Fire();
  // The outgoing page moves left and the incoming one follows at its right edge.
  EXPECT_LT(s.rules.Page(3).left, kRest);
  EXPECT_EQ(s.rules.Page(1).left, s.rules.Page(3).Right());
  s.Run();
  EXPECT_EQ(s.rules.Page(1).left, kRest);
  // The reversed slide ends with the old page's right edge at 156, not at the -736 used by the
  // normal direction.
  EXPECT_EQ(s.rules.Page(3).Right(), kRest);
  EXPECT_EQ(s.changes, (std::vector<int>{3, 1}));
}

TEST(SlideRules, StripLayoutGlidesAndShowsAHiddenSheetWhenSettled) {
  Slide s({true, true, true, false, true, true});
  // Five visible buttons share the height; the hidden one sits where the next one is.
  const int heights[] = {0, 75, 149, 224, 224, 298};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.rules.ButtonRect(i), (SlideRect{1, heights[i], 153, 75})) << i;
    EXPECT_EQ(s.rules.ButtonVisible(i), i != 3);
  }
  EXPECT_EQ(s.rules.SlideLeft(), 155);
  EXPECT_EQ(s.rules.SlideTop(), 0);

  s.rules.SetTabVisible(3, true);
  int steps = 0;
  // LayoutStrip() returns true while buttons are still moving. Here button 4 has 25 pixels to go,
  // from 224 to 249, and the new button appears only with the call that returns false.
  while (s.rules.LayoutStrip() && steps < 1000) {
    ++steps;
    EXPECT_FALSE(s.rules.ButtonVisible(3)) << "shown before the others settled";
  }
  EXPECT_GT(steps, 10);  // one pixel a step
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(s.rules.ButtonRect(i), (SlideRect{1, int(RoundHalfEven(373.0 / 6 * i)), 153, 62})) << i;
  EXPECT_TRUE(s.rules.ButtonVisible(3));

  s.rules.SetControlRect({10, 20, 155, 373});
  s.rules.LayoutStrip();
  // The slide origin follows the control: 10 + 155 = 165 across, and its top of 20 down.
  EXPECT_EQ(s.rules.SlideLeft(), 165);
  EXPECT_EQ(s.rules.SlideTop(), 20);
}

struct SwipeCase {
  const char* name;
  bool press;
  bool held;
  std::vector<int> xs;
  int from;
  int expected;
  // The defaults of the last two members let most rows leave them out.
  std::vector<bool> visible = std::vector<bool>(6, true);
  bool withClose = false;
};

TEST(SlideRules, SwipeTable) {
  const std::vector<bool> noLogos = {true, true, true, false, true, true};
  const SwipeCase cases[] = {
      {"five rising moves: next", true, true, {10, 20, 30, 40, 50}, 0, 1},
      {"on the last page: the first", true, true, {10, 20, 30, 40, 50}, 5, 0},
      {"five falling moves: previous", true, true, {50, 40, 30, 20, 10}, 2, 1},
      {"falling on the first: the last", true, true, {50, 40, 30, 20, 10}, 0, 5},
      {"repeats are one sample", true, true, {10, 10, 20, 20, 30, 40, 40}, 0, 0},
      {"repeats then a fifth", true, true, {10, 10, 20, 30, 40, 50}, 0, 1},
      {"not monotonic", true, true, {10, 20, 15, 40, 50}, 0, 0},
      {"not monotonic, then five rising", true, true, {10, 20, 15, 40, 50, 60, 70, 80, 90, 100}, 0, 1},
      {"without a press", false, true, {10, 20, 30, 40, 50}, 0, 0},
      {"hovering without the button", true, false, {10, 20, 30, 40, 50}, 0, 0},
      {"a hidden sheet is skipped", true, true, {10, 20, 30, 40, 50}, 2, 4, noLogos},
      {"falling with WithClose", true, true, {50, 40, 30, 20, 10}, 2, 2, std::vector<bool>(6, true), true},
  };
  // Five distinct positions in one direction make a swipe. {10, 10, 20, 20, 30, 40, 40} holds only
  // four, so page 0 stays.
  for (const SwipeCase& c : cases) {
    Slide s(c.visible);
    s.rules.SetISlide(true);
    s.rules.SetWithClose(c.withClose);
    s.rules.SetItemIndex(c.from);
    s.Run();
    if (c.press) s.rules.SwipePress();
    for (int x : c.xs) s.rules.SwipeMove(x, c.held);
    s.Run();
    EXPECT_EQ(s.rules.ItemIndex(), c.expected) << c.name;
    if (c.expected != c.from) {
      EXPECT_EQ(s.rules.Page(c.expected).left, kRest) << c.name;
    }
  }
}

TEST(SlideRules, ReleasingDisarmsAndIslideOffIgnoresSwipes) {
  Slide s;
  s.rules.SetISlide(true);
  s.rules.SetItemIndex(0);
  s.Run();
  s.rules.SwipePress();
  s.rules.SwipeMove(10, true);
  s.rules.SwipeMove(20, true);
  s.rules.SwipeRelease();
  // Five rising moves would be a swipe if the press still counted; the release has to cancel it
  // and the two samples before it.
  for (int x : {30, 40, 50, 60, 70}) s.rules.SwipeMove(x, true);
  EXPECT_FALSE(s.rules.Sliding());

  s.rules.SetISlide(false);
  s.rules.SwipePress();
  for (int x : {30, 40, 50, 60, 70}) s.rules.SwipeMove(x, true);
  EXPECT_FALSE(s.rules.Sliding());
  EXPECT_EQ(s.rules.ItemIndex(), 0);
}

}  // namespace
