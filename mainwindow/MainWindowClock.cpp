/*
 * Turns every second tick into a Frame of window changes, worked out from the control state passed
 * in, and touches no control itself.
 */
#include "mainwindow/MainWindowClock.h"

MainWindowClock::Frame MainWindowClock::Tick(const std::string& statusText, int aboutPicture, bool updaterVisible,
                                             bool hintShowing) {
  Frame frame;
  ++ticks_;
  if (ticks_ == 2) {
    frame.onceASecond = true;
    if (notConnected_) {
      frame.statusText = statusText == kNotConnectedLoud ? kNotConnected : kNotConnectedLoud;
      frame.aboutPicture = aboutPicture >= kFirstNotConnectedPicture + 1 ? kFirstNotConnectedPicture : aboutPicture + 1;
      labelBold_ = !labelBold_;
    } else {
      labelBold_ = false;
    }
    frame.connectionLabelBold = labelBold_;
    // The countdown moves only while the notice shows, so the starting 40 lasts 40 such passes;
    // after UpdaterOk sets 0, the next one reaches -1 and hides it.
    if (updaterVisible && --updaterCountdown_ <= 0) {
      updaterCountdown_ = 30;
      frame.hideUpdater = true;
    }
    frame.hideHint = hintShowing && !keepHint_;
    keepHint_ = false;
  }
  if (ticks_ >= 2) ticks_ = 0;
  return frame;
}
