/*
 * Drives a spin edit with synthetic keys, clicks, wheel turns and focus changes, and checks which
 * values reach OnCommit and in what order. Each test builds its own fixture, whose window holds
 * the control under test and a second one that can take the focus away. Reported values pile up in
 * one vector, so a duplicate report shows as clearly as a wrong value.
 */
#include "windows/CommitSpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "common/TestClock.h"
#include "widgets/core/OWDClass.h"

namespace {

// The library on a test clock, and a spin edit beside another control in an active window.
struct CommitFixture {
  TestClock clock;
  QTemporaryDir lockDir;
  std::unique_ptr<OWDLibraryScope> scope;
  std::unique_ptr<QWidget> window;
  CommitSpinEdit* spin = nullptr;
  QWidget* other = nullptr;
  std::vector<int32_t> commits;

  CommitFixture() {
    TOWDApplication::Options o;
    o.timers = clock.Factory();
    o.lockFolder = lockDir.path();
    o.programName = "tarnel";
    scope = std::make_unique<OWDLibraryScope>(std::move(o));
    window = std::make_unique<QWidget>();
    spin = new CommitSpinEdit(window.get());
    spin->SetMaxValue(255);
    spin->SetBounds(10, 10, 70, 22);
    spin->OnCommit = [this](int32_t v) { commits.push_back(v); };
    other = new CommitSpinEdit(window.get());
    other->setGeometry(10, 50, 70, 22);
    window->resize(200, 100);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    spin->setFocus(Qt::OtherFocusReason);
  }
  // Members die in reverse order, so commits would go before window. Resetting here destroys the
  // widgets while the vector that OnCommit writes to still exists.
  ~CommitFixture() { window.reset(); }
  std::string Text() const { return spin->Engine().Text(); }
  // Selecting everything first makes the typed keys replace the old text instead of adding to it.
  void Retype(const char* text) {
    spin->SelectAll();
    QTest::keyClicks(spin, text);
  }
  // Opposite corners of the button pick the direction: the top left for up, the bottom right for
  // down.
  void Arrow(bool up) {
    TOWDSpinButton& b = spin->SpinButton();
    const QPoint p = up ? QPoint(1, 1) : QPoint(b.Width() - 2, b.Height() - 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(p), QPointF(b.mapToGlobal(p)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&b, &e);
    }
  }
};

}  // namespace

// Typing alone reports nothing; Enter, a step and leaving report the value once, clamped.
TEST(CommitSpinEdit, ReportsAtTheCommitMomentsOnly) {
  CommitFixture f;
  f.Retype("12");
  EXPECT_TRUE(f.commits.empty());
  QTest::keyClick(f.spin, Qt::Key_Return);
  // The second Enter finds 12 already reported and adds nothing.
  QTest::keyClick(f.spin, Qt::Key_Return);
  EXPECT_EQ(f.commits, (std::vector<int32_t>{12}));
  f.Retype("300");
  QTest::keyClick(f.spin, Qt::Key_Enter);
  EXPECT_EQ(f.Text(), "255");
  QTest::keyClick(f.spin, Qt::Key_Down);
  QTest::keyClick(f.spin, Qt::Key_PageDown);
  QTest::keyClick(f.spin, Qt::Key_PageUp);
  f.Arrow(true);
  f.Arrow(false);
  const QPointF p(5, 5);
  // An angle delta of -120 is one notch down, taking 254 to 253.
  QWheelEvent wheel(p, f.spin->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.spin, &wheel);
  // After 12, the typed 300 is clamped to 255; then Down gives 254, Page Down 244, Page Up 254,
  // the arrows 255 and 254, and the wheel 253.
  EXPECT_EQ(f.commits, (std::vector<int32_t>{12, 255, 254, 244, 254, 255, 254, 253}));
  f.Retype("77");
  f.other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(f.commits.back(), 77);
  EXPECT_EQ(f.commits.size(), 9u);
}

// The device's value shown by the program is not reported back, and a set-back from the commit
// handler replaces the refused text.
TEST(CommitSpinEdit, ShownValuesAreNotReportedAndSetBackWins) {
  CommitFixture f;
  f.spin->ShowValue(40);
  EXPECT_EQ(f.Text(), "40");
  f.other->setFocus(Qt::TabFocusReason);
  f.spin->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(f.commits.empty());
  f.spin->OnCommit = [&](int32_t v) {
    f.commits.push_back(v);
    // The value is set back while the commit is still running, so ShowValue must work from inside
    // the handler.
    if (v > 200) f.spin->ShowValue(40);
  };
  f.Retype("250");
  QTest::keyClick(f.spin, Qt::Key_Return);
  EXPECT_EQ(f.commits, (std::vector<int32_t>{250}));
  EXPECT_EQ(f.Text(), "40");
  // The step starts from the 40 set back, not from the refused 250, so it reports 41.
  f.Arrow(true);
  EXPECT_EQ(f.commits, (std::vector<int32_t>{250, 41}));
  f.spin->ShowValue(41);
  f.other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(f.commits.size(), 2u);
}
