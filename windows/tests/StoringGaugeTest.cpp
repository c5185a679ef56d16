/*
 * Checks the gauge's rules without a widget: progress stays between 0 and the maximum, and a close
 * is refused until the gauge is full. A refused Close only begins the finishing; the progress then
 * grows through FinishingTick, which the Finish helper calls by hand in place of a timer. Abort
 * lets the next Close succeed at once, and Dismiss hides the gauge even in the middle of
 * finishing.
 */
#include "windows/StoringGauge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the finishing timer until it stops; the progress after each tick that grew it.
std::vector<int> Finish(StoringGauge& gauge) {
  std::vector<int> steps;
  // The cap turns a finishing that never stops into a failed expectation instead of an endless
  // loop.
  for (int tick = 0; gauge.Finishing() && tick < 100; ++tick) {
    const int before = gauge.Progress();
    gauge.FinishingTick();
    if (gauge.Progress() != before) steps.push_back(gauge.Progress());
  }
  return steps;
}

TEST(StoringGauge, StartsAsCreatedAndKeepsTheProgressWithinItsMaximum) {
  StoringGauge gauge;
  EXPECT_EQ(gauge.MaxValue(), 180);
  EXPECT_EQ(gauge.Progress(), 0);
  EXPECT_FALSE(gauge.Shown());
  EXPECT_EQ(gauge.Caption(), "Please Wait .....");

  gauge.SetMaxValue(3);
  for (int i = 0; i < 5; ++i) gauge.Step();
  EXPECT_EQ(gauge.Progress(), 3);  // stops at the maximum
  EXPECT_EQ(gauge.PercentDone(), 100);
  // Lowering the maximum pulls the progress down with it, from 3 to 2. A maximum of 0 is raised to
  // 1.
  gauge.SetMaxValue(2);
  EXPECT_EQ(gauge.Progress(), 2);
  gauge.SetMaxValue(0);
  EXPECT_EQ(gauge.MaxValue(), 1);
  gauge.SetProgress(-4);
  EXPECT_EQ(gauge.Progress(), 0);

  gauge.SetMaxValue(180);
  gauge.SetProgress(179);
  EXPECT_EQ(gauge.PercentDone(), 99);  // truncated: not yet full
}

TEST(StoringGauge, ShowTakesTheOperationName) {
  StoringGauge gauge;
  int changes = 0;
  gauge.OnChange = [&] { ++changes; };
  gauge.SetOperationName("Record logo n\xB0" "3 (Sky)");
  gauge.Show();
  EXPECT_TRUE(gauge.Shown());
  EXPECT_EQ(gauge.Caption(), "Please Wait ..... Record logo n\xB0" "3 (Sky)");
  EXPECT_GT(changes, 0);
}

TEST(StoringGauge, AnEarlyCloseRunsTheGaugeUpAndClosesOnTheNextTick) {
  StoringGauge gauge;
  gauge.Show();
  EXPECT_FALSE(gauge.Close());
  EXPECT_TRUE(gauge.Shown());
  EXPECT_TRUE(gauge.Finishing());
  // Each tick adds half the remaining distance, rounded down, plus 1: 180 / 2 + 1 = 91, then 89 /
  // 2 + 1 = 45 gives 136. The plus 1 lets the last step, from 179, reach 180.
  EXPECT_EQ(Finish(gauge), (std::vector<int>{91, 136, 159, 170, 176, 179, 180}));
  EXPECT_FALSE(gauge.Shown());

  // At 40 %: refused, then the same animation from there.
  gauge.Show();
  gauge.SetProgress(72);
  EXPECT_EQ(gauge.PercentDone(), 40);
  EXPECT_FALSE(gauge.Close());
  EXPECT_EQ(Finish(gauge), (std::vector<int>{127, 154, 168, 175, 178, 180}));
  EXPECT_FALSE(gauge.Shown());

  // Full already: closes at once.
  gauge.Show();
  // Show keeps the 180 that the last run left, which is why this close is granted.
  EXPECT_TRUE(gauge.Close());
  EXPECT_FALSE(gauge.Shown());
  EXPECT_FALSE(gauge.Finishing());
}

TEST(StoringGauge, TheFinishingAnimationEndsForEveryMaximum) {
  // Halving the rest fills even 2147483647 in 31 ticks, well within Finish's cap. At that limit of
  // int, a step past the maximum would overflow.
  for (int max : {1, 2, 3, 7, 240, 65535, 2147483647}) {
    StoringGauge gauge;
    gauge.SetMaxValue(max);
    gauge.Show();
    gauge.Close();
    Finish(gauge);
    EXPECT_FALSE(gauge.Shown()) << max;
    EXPECT_EQ(gauge.Progress(), max);
  }
}

TEST(StoringGauge, AfterAbortACloseIsGrantedAtOnce) {
  StoringGauge gauge;
  int aborts = 0;
  gauge.OnAbort = [&] { ++aborts; };
  gauge.Show();
  gauge.SetProgress(20);
  gauge.Abort();
  EXPECT_EQ(aborts, 1);
  EXPECT_TRUE(gauge.StoreAborted());
  EXPECT_TRUE(gauge.Shown());  // stays until the main window closes it
  EXPECT_TRUE(gauge.Close());
  EXPECT_FALSE(gauge.Shown());
  EXPECT_EQ(gauge.Progress(), 20);
}

TEST(StoringGauge, DismissGoesAtOnceWithoutFillingTheGauge) {
  StoringGauge gauge;
  gauge.Show();
  gauge.SetProgress(30);
  gauge.Close();  // finishing has begun
  gauge.Dismiss();
  EXPECT_FALSE(gauge.Shown());
  EXPECT_FALSE(gauge.Finishing());
  // Close began the finishing without moving the gauge, and no tick has run since.
  EXPECT_EQ(gauge.Progress(), 30);
  gauge.FinishingTick();  // a tick already queued changes nothing
  EXPECT_EQ(gauge.Progress(), 30);
}

}  // namespace
