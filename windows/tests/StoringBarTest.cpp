// The storing bar over its gauge, off screen: placement, caption, close refusal with the
// finishing steps, and Abort.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

#include "windows/StoringBar.h"
#include "windows/StoringGauge.h"

namespace {

// Binds a real gauge to a real bar, so a test drives one and reads the result off the other.
// Members are destroyed in reverse order: the bar goes first, while the gauge and main window it
// was bound to still exist.
class StoringBarTest : public ::testing::Test {
 protected:
  StoringBarTest() {
    mainWindow.setGeometry(100, 50, 900, 569);
    mainWindow.show();
    bar.Bind(gauge, &mainWindow);
    // The literal is split because a hex escape takes in every hex digit after it: in one piece,
    // the 3 would join \xB0.
    gauge.SetOperationName("Record logo n\xB0" "3 (Clock)");
  }

  QWidget mainWindow;
  StoringGauge gauge;
  TStoringBar bar;
};

TEST_F(StoringBarTest, ShowsBesideTheMainWindowWithTheOperationAsCaption) {
  EXPECT_TRUE(bar.isHidden());
  EXPECT_EQ(bar.size(), QSize(500, 60));
  EXPECT_EQ(bar.Gauge_store->geometry(), QRect(0, 0, 500, 33));
  EXPECT_EQ(bar.Gauge_store->maximum(), 180);
  EXPECT_TRUE(bar.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(bar.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(bar.cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(bar.BitBtn1->text(), "Abort");

  gauge.SetMaxValue(20);
  gauge.Show();
  ASSERT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.pos(), mainWindow.pos() + QPoint(252, 413));
  // The gauge holds the name as single bytes, and B0 is the degree sign in Latin-1; read as UTF-8
  // it would be invalid.
  EXPECT_EQ(bar.windowTitle(), QString::fromLatin1("Please Wait ..... Record logo n\xB0" "3 (Clock)"));
  gauge.Step();
  gauge.Step();
  gauge.Step();
  EXPECT_EQ(bar.Gauge_store->value(), 3);
  // 3 of 20 steps: 3 * 100 / 20 = 15.
  EXPECT_EQ(bar.Gauge_store->text(), "15%");
  // The store did not finish: gone at once.
  gauge.Dismiss();
  EXPECT_TRUE(bar.isHidden());
}

TEST_F(StoringBarTest, AnEarlyCloseRunsTheGaugeUpAndClosesOnTheNextTick) {
  gauge.Show();
  std::vector<int> steps;
  // Connected after Show, so only the finishing ticks are recorded. The tick that hides the bar
  // leaves the value at 180 and adds no entry.
  QObject::connect(bar.Gauge_store, &QProgressBar::valueChanged, [&](int v) { steps.push_back(v); });
  EXPECT_FALSE(bar.close());
  EXPECT_TRUE(bar.isVisible());
  EXPECT_TRUE(bar.FinishingTimer->isActive());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar.isHidden(); }, 2000));
  EXPECT_EQ(steps, (std::vector<int>{91, 136, 159, 170, 176, 179, 180}));
  EXPECT_FALSE(bar.FinishingTimer->isActive());
  EXPECT_FALSE(gauge.Shown());
}

TEST_F(StoringBarTest, AfterAbortACloseIsGrantedAtOnce) {
  int aborts = 0;
  gauge.OnAbort = [&] { ++aborts; };
  gauge.Show();
  // 10 of 180 is far from full, so without the abort the close below would be refused.
  gauge.SetProgress(10);
  bar.BitBtn1->click();
  EXPECT_EQ(aborts, 1);
  EXPECT_TRUE(gauge.StoreAborted());
  // Abort alone does not close it: the main window does, on the device's report.
  EXPECT_TRUE(bar.isVisible());
  EXPECT_TRUE(bar.close());
  EXPECT_TRUE(bar.isHidden());
  EXPECT_FALSE(bar.FinishingTimer->isActive());
}

}  // namespace
