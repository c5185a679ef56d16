/*
 * Drives the clock by hand and compares tick order, counts and time with exact values; the last
 * two tests destroy timers inside a handler and the clock before its timer.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/TestClock.h"

TEST(TestClock, FiresDueTicksInTimeOrder) {
  TestClock clock;
  std::string log;
  auto a = clock.NewTimer();
  auto b = clock.NewTimer();
  a->SetInterval(30);
  b->SetInterval(20);
  a->SetOnTick([&] { log += "a" + std::to_string(clock.Now()) + " "; });
  b->SetOnTick([&] { log += "b" + std::to_string(clock.Now()) + " "; });
  a->SetEnabled(true);
  b->SetEnabled(true);
  clock.Advance(60);
  // At 60 both are due: the one made first goes first.
  EXPECT_EQ(log, "b20 a30 b40 a60 b60 ");
  EXPECT_EQ(clock.Now(), 60);
}

TEST(TestClock, EnablingAndNewIntervalsStartAFullInterval) {
  TestClock clock;
  int ticks = 0;
  auto t = clock.NewTimer();
  t->SetOnTick([&] { ++ticks; });
  t->SetInterval(50);
  clock.Advance(100);
  EXPECT_EQ(ticks, 0);  // disabled
  t->SetEnabled(true);
  clock.Advance(40);
  // Enabled at 100, the tick was due at 150; the restart moves it to 190.
  t->SetInterval(50);  // restarts at 140
  clock.Advance(40);
  EXPECT_EQ(ticks, 0);
  clock.Advance(10);
  EXPECT_EQ(ticks, 1);
  t->SetEnabled(false);
  t->SetEnabled(true);
  clock.Advance(49);
  EXPECT_EQ(ticks, 1);
}

TEST(TestClock, AHandlerMayDestroyTimers) {
  TestClock clock;
  auto a = clock.NewTimer();
  auto b = clock.NewTimer();
  int bTicks = 0;
  a->SetInterval(10);
  b->SetInterval(10);
  a->SetOnTick([&] {
    b.reset();
    // Advance runs a copy of the handler, so the running closure outlives its own timer.
    a.reset();
  });
  b->SetOnTick([&] { ++bTicks; });
  a->SetEnabled(true);
  b->SetEnabled(true);
  clock.Advance(100);
  EXPECT_EQ(bTicks, 0);
  EXPECT_EQ(clock.EnabledTimers(), 0);
}

TEST(TestClock, TimersOutliveTheClock) {
  std::unique_ptr<ILinkTimer> t;
  {
    TestClock clock;
    t = clock.Factory()();
    t->SetEnabled(true);
  }
  // The timer shares ownership of the clock's state, so that state still exists here.
  t->SetEnabled(false);
  SUCCEED();
}
