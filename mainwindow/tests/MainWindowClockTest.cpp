#include <gtest/gtest.h>

#include "mainwindow/MainWindowClock.h"

TEST(MainWindowClock, NotConnectedBlinksOnceASecond) {
  MainWindowClock clock;
  std::string panel = MainWindowClock::kNotConnected;
  int picture = 12;
  std::vector<std::string> texts;
  std::vector<int> pictures;
  std::vector<bool> bold;
  for (int tick = 0; tick < 8; ++tick) {
    const auto frame = clock.Tick(panel, picture, false);
    EXPECT_EQ(frame.onceASecond, tick % 2 == 1) << tick;
    if (tick % 2 == 0) {
      EXPECT_FALSE(frame.statusText) << "half-second tick " << tick;
      continue;
    }
    panel = *frame.statusText;
    picture = *frame.aboutPicture;
    texts.push_back(panel);
    pictures.push_back(picture);
    bold.push_back(*frame.connectionLabelBold);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"DEVICE NOT CONNECTED", "Device not connected", "DEVICE NOT CONNECTED",
                                             "Device not connected"}));
  EXPECT_EQ(pictures, (std::vector<int>{13, 12, 13, 12}));
  EXPECT_EQ(bold, (std::vector<bool>{true, false, true, false}));

  // Connected: nothing alternates and the label is normal.
  clock.SetNotConnected(false);
  clock.Tick("Device connected", 12, false);
  const auto frame = clock.Tick("Device connected", 12, false);
  EXPECT_FALSE(frame.statusText);
  EXPECT_FALSE(frame.aboutPicture);
  EXPECT_EQ(frame.connectionLabelBold, false);
  // A picture index out of the pair comes back to the first.
  clock.SetNotConnected(true);
  clock.Tick("x", 20, false);
  EXPECT_EQ(clock.Tick("x", 20, false).aboutPicture, 12);
}

TEST(MainWindowClock, UpdateNoticeHidesItself) {
  MainWindowClock clock;
  auto secondsUntilHidden = [&] {
    for (int second = 1; second < 100; ++second) {
      clock.Tick("", 12, true);
      if (clock.Tick("", 12, true).hideUpdater) return second;
    }
    return -1;
  };
  EXPECT_EQ(secondsUntilHidden(), 40);
  EXPECT_EQ(secondsUntilHidden(), 30);
  clock.Tick("", 12, true);
  clock.Tick("", 12, true);
  clock.UpdaterOk();
  EXPECT_EQ(secondsUntilHidden(), 1);
  // Hidden, it does not count.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(clock.Tick("", 12, false).hideUpdater);
  EXPECT_EQ(clock.UpdaterCountdown(), 30);
}

TEST(MainWindowClock, ShowingHintGoesOnceASecondUnlessKept) {
  MainWindowClock clock;
  // Only the once-a-second pass hides it, and only when it shows.
  EXPECT_FALSE(clock.Tick("", 12, false, true).hideHint);
  EXPECT_TRUE(clock.Tick("", 12, false, true).hideHint);
  clock.Tick("", 12, false, false);
  EXPECT_FALSE(clock.Tick("", 12, false, false).hideHint);
  // Kept: that pass leaves it, and the flag is spent.
  clock.KeepHint();
  clock.Tick("", 12, false, true);
  EXPECT_FALSE(clock.Tick("", 12, false, true).hideHint);
  clock.Tick("", 12, false, true);
  EXPECT_TRUE(clock.Tick("", 12, false, true).hideHint);
  // The flag is cleared on the pass even when no hint shows.
  clock.KeepHint();
  clock.Tick("", 12, false, false);
  clock.Tick("", 12, false, false);
  clock.Tick("", 12, false, true);
  EXPECT_TRUE(clock.Tick("", 12, false, true).hideHint);
}
