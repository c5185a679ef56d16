// Ctrl+Insert opens the service window, off screen, where no global key can be had.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

#include "mainwindow/ProgramWindows.h"
#include "windows/AuxiliaryWindows.h"

namespace {

// Counts how often the watched window is shown; returning false lets the event go on to its
// receiver.
class ShowCounter : public QObject {
 public:
  int shows = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) ++shows;
    return false;
  }
};

TEST(ServiceHotKey, CtrlInsertShowsTheServiceWindowOnlyFromTheStatusBar) {
  std::string dir = testing::TempDir() + "tarnel-hotkey-XXXXXX";
  // mkdtemp writes the real name over the X's, so the paths below must be built after it.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  TForm_Main_Zorvane::Options options;
  options.settingsFile = dir + "/Tarnel.ini";
  options.logoTimingFile = dir + "/TarnelLogo.ini";
  options.sysClassTty = dir + "/no-serial-ports";
  options.showWarning = [](const std::string&) {};
  options.askConfirmation = [](const std::string&) { return true; };
  auto windows = StartProgram(options);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  QWidget& service = *windows->Form_Debug2007;
  ShowCounter counter;
  service.installEventFilter(&counter);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

  QTest::keyClick(&main, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_FALSE(service.isVisible()) << "the pointer has not rested on the status bar";

  // Sent straight to the status bar, so where the real pointer stands plays no part.
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(main.statusBar(), &move);
  QTest::keyClick(&main, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_TRUE(service.isVisible());
  // Being visible would not tell one show from several; the count proves that the two key presses
  // gave a single show.
  EXPECT_EQ(counter.shows, 1);
  service.hide();
}

}  // namespace
