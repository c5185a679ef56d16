/*
 * Drives real scroll bars and line edits with mouse, key and wheel events and checks which
 * register writes reach the fake sink. Input goes from a widget through the binder and the trio to
 * the sink; an echo goes the other way, from the trio to the widgets, and must write nothing here.
 * Take() hands out the writes since the last call, so each expectation covers just the action
 * before it, and leaving out a Take() would mix two actions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "FakeRegisterSink.h"
#include "model/Conversion.h"
#include "windows/AdjustmentTrio.h"
#include "windows/AdjustmentTrioBinder.h"

namespace {

using Wire = std::vector<std::string>;

// Where the parts of a scroll bar lie.
class ProbedScrollBar : public QScrollBar {
 public:
  ProbedScrollBar() : QScrollBar(Qt::Horizontal) {}
  // Asking the style for the part's rectangle keeps the clicks on target whatever the platform's
  // scroll bar looks like. The result depends on the current value and size, so it has to be asked
  // for after layout.
  QPoint Centre(QStyle::SubControl part) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, this).center();
  }
};

// held is the button state once the event has happened: left for a press or a drag move, none for
// the release. sendEvent() delivers at once, so the writes can be checked as soon as this returns.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A window with the two bars and two edits of one trio (vertical position, shown as -128..127).
class TrioBinderTest : public ::testing::Test {
 protected:
  TrioBinderTest()
      : conversion(MakeConversion1()),
        trio(sink, {.row = RowOf("VPOSM"), .bars = 2, .edits = 2, .conversion = &conversion,
                    .editMin = -128, .editMax = 127}) {
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; i < 2; ++i) {
      bars[i] = new ProbedScrollBar;
      bars[i]->setRange(0, 255);
      bars[i]->setPageStep(10);
      edits[i] = new QLineEdit;
      layout->addWidget(bars[i]);
      layout->addWidget(edits[i]);
    }
    window.resize(400, 200);
    binder = std::make_unique<AdjustmentTrioBinder>(trio, std::vector<QScrollBar*>{bars[0], bars[1]},
                                                    std::vector<QLineEdit*>{edits[0], edits[1]});
    // The bars hold the device value and the edits show it less 128: device 128 reads 0, device
    // 108 reads -20.
    trio.Show(128);
    window.show();
    // Centre() needs the final geometry, so the tests start from an exposed window. A constructor
    // cannot use ASSERT, hence EXPECT.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  ~TrioBinderTest() override {
    // A refusal box left open by one test would be counted by VisibleBoxes() in the next. The loop
    // runs over a copy of the widget list, so deleting does not disturb it.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(w)) delete w;
  }

  std::vector<QMessageBox*> VisibleBoxes() const {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
    return boxes;
  }

  // The order of these members matters: trio is built from sink and the address of conversion, and
  // binder, declared last, goes first, while the trio and the window that owns the bars and edits
  // still exist.
  FakeRegisterSink sink;
  TConversion conversion;
  AdjustmentTrio trio;
  QWidget window;
  ProbedScrollBar* bars[2] = {};
  QLineEdit* edits[2] = {};
  std::unique_ptr<AdjustmentTrioBinder> binder;
};

TEST_F(TrioBinderTest, AStepWritesTheNewPositionThenTheEndOfTheScroll) {
  trio.Echo(40);
  ASSERT_EQ(bars[0]->value(), 40);
  EXPECT_EQ(sink.Take(), Wire{});
  // One click makes two events, the move and the end of the scroll, and both write, so 41 is sent
  // twice.
  QTest::mouseClick(bars[0], Qt::LeftButton, {}, bars[0]->Centre(QStyle::SC_ScrollBarAddLine));
  EXPECT_EQ(sink.Take(), (Wire{"41VP", "41VP"}));
  EXPECT_FALSE(trio.Dragging(0));
  // No echo came after the first click, so this bar still stands at 40 and steps down to 39.
  QTest::mouseClick(bars[1], Qt::LeftButton, {}, bars[1]->Centre(QStyle::SC_ScrollBarSubLine));
  EXPECT_EQ(sink.Take(), (Wire{"39VP", "39VP"}));

  // The first bar moved itself to 41, and the page step of 10 takes it to 51.
  bars[0]->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(sink.Take(), (Wire{"51VP", "51VP"}));

  // Keys and the wheel step the same way, whatever size their step is.
  for (int key : {Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Home}) {
    const int before = bars[0]->value();
    QTest::keyClick(bars[0], Qt::Key(key));
    const std::string at = std::to_string(bars[0]->value()) + "VP";
    EXPECT_NE(bars[0]->value(), before) << key;
    EXPECT_EQ(sink.Take(), (Wire{at, at})) << key;
  }
  // Home left the bar at 0; from 128 the wheel can move it either way, so its value has to change.
  trio.Echo(128);
  sink.Take();
  QWheelEvent wheel(QPointF(10, 5), QPointF(bars[0]->mapToGlobal(QPoint(10, 5))), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(bars[0], &wheel);
  ASSERT_NE(bars[0]->value(), 128);
  const std::string at = std::to_string(bars[0]->value()) + "VP";
  EXPECT_EQ(sink.Take(), (Wire{at, at}));
}

TEST_F(TrioBinderTest, ADragWritesEachMoveAndTheEndAtRelease) {
  ProbedScrollBar* bar = bars[1];
  const QPoint grip = bar->Centre(QStyle::SC_ScrollBarSlider);
  SendMouse(bar, QEvent::MouseButtonPress, grip, Qt::LeftButton);
  ASSERT_TRUE(bar->isSliderDown());
  EXPECT_EQ(sink.Take(), Wire{});  // a press alone writes nothing
  // ... but the thumb is held from the press on: an echo does not pull it away.
  EXPECT_TRUE(trio.Dragging(1));
  trio.Echo(60);
  EXPECT_EQ(bar->sliderPosition(), 128);
  EXPECT_EQ(bars[0]->value(), 60);

  Wire expected;
  for (int dx : {-6, -12, -18}) {
    SendMouse(bar, QEvent::MouseMove, grip + QPoint(dx, 0), Qt::LeftButton);
    // The expected position is read back from the bar, since how far 6 pixels move the thumb
    // depends on the style and the width. The offsets count from the grip, so the thumb keeps
    // going left.
    expected.push_back(std::to_string(bar->sliderPosition()) + "VP");
  }
  ASSERT_LT(bar->sliderPosition(), 128);
  EXPECT_EQ(sink.Take(), expected);
  EXPECT_TRUE(trio.Dragging(1));

  // The echo of an earlier position leaves the held thumb alone and moves the other bar.
  const int held = bar->sliderPosition();
  trio.Echo(108);
  EXPECT_EQ(bar->sliderPosition(), held);
  EXPECT_EQ(bars[0]->value(), 108);
  // Both edits follow the echo, even the one whose bar is held: 108 - 128 = -20.
  EXPECT_EQ(edits[0]->text(), "-20");
  EXPECT_EQ(edits[1]->text(), "-20");
  EXPECT_EQ(sink.Take(), Wire{});

  // The release comes where the last move ended, so the position stays the same and only the end
  // of the scroll is written, once.
  SendMouse(bar, QEvent::MouseButtonRelease, grip + QPoint(-18, 0), Qt::NoButton);
  EXPECT_FALSE(bar->isSliderDown());
  EXPECT_EQ(sink.Take(), (Wire{std::to_string(held) + "VP"}));
  EXPECT_FALSE(trio.Dragging(1));
  trio.Echo(held);
  EXPECT_EQ(bars[0]->value(), held);
}

TEST_F(TrioBinderTest, OnlyEnterActsInAnEdit) {
  edits[0]->clear();
  QTest::keyClicks(edits[0], "-20");
  EXPECT_EQ(sink.Take(), Wire{});
  QTest::keyClick(edits[0], Qt::Key_Return);
  EXPECT_EQ(sink.Take(), (Wire{"108VP"}));
  trio.Echo(108);
  EXPECT_EQ(edits[1]->text(), "-20");
  EXPECT_EQ(bars[0]->value(), 108);
  EXPECT_EQ(bars[1]->value(), 108);

  edits[1]->setText("300");
  // 300 is above the edit's maximum of 127, so the trio sends the current value again. It gets
  // that value from the sink, which must therefore hold 108 before Enter is pressed.
  sink.values[RowOf("VPOSM")] = 108;
  QTest::keyClick(edits[1], Qt::Key_Enter);  // the keypad's Enter too
  EXPECT_EQ(sink.Take(), (Wire{"108VP"}));
  EXPECT_TRUE(VisibleBoxes().empty());
  // Focus leaving the edit writes nothing.
  edits[1]->setText("5");
  edits[0]->setFocus();
  edits[1]->setFocus();
  edits[0]->setFocus();
  EXPECT_EQ(sink.Take(), Wire{});
  // Echoes write nothing, not even into a bar held down.
  SendMouse(bars[0], QEvent::MouseButtonPress, bars[0]->Centre(QStyle::SC_ScrollBarSlider), Qt::LeftButton);
  trio.Echo(20);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(TrioBinderTest, TextThatIsNoNumberIsShownWithoutStoppingAnything) {
  edits[0]->setText("4x");
  QTest::keyClick(edits[0], Qt::Key_Return);
  // Unlike a number out of range, text that is no number does not send the current value again.
  EXPECT_EQ(sink.Take(), Wire{});
  auto boxes = VisibleBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->text(), "'4x' is not a valid integer value");
  // A modal box would block the other controls, which the steps below go on using while this one
  // is open.
  EXPECT_EQ(boxes[0]->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The rest goes on: echoes show, bars write.
  trio.Echo(100);
  EXPECT_EQ(edits[1]->text(), "-28");
  bars[1]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(sink.Take(), (Wire{"101VP", "101VP"}));
  // A second refusal reuses the open box.
  edits[1]->setText("1.5");
  QTest::keyClick(edits[1], Qt::Key_Return);
  boxes = VisibleBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->text(), "'1.5' is not a valid integer value");
  EXPECT_EQ(binder->RefusalBox(), boxes[0]);
  EXPECT_EQ(sink.Take(), Wire{});
}

}  // namespace
