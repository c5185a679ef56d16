/*
 * Checks that hint components change the application-wide tooltip look only while enabled, and
 * that the caret is drawn, blinks and is released as its owner asks. Both parts work on shared
 * state: the tooltip palette and font, and the single system caret with its blink time. The tests
 * therefore note the earlier values and expect them back after disabling, hiding or destruction.
 * Caret shapes are measured by grabbing a white widget and counting black pixels, and blinking is
 * driven by advancing a test clock.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QToolTip>

#include "InteractiveTestUtil.h"
#include "widgets/core/OWDCaret.h"
#include "widgets/core/OWDHints.h"

using namespace interactive_test;

TEST(OWDHints, Defaults) {
  TOWDMessageHint h;
  EXPECT_EQ(h.Color(), clInfoBk);
  EXPECT_EQ(h.Font().Name(), "MS Sans Serif");
  EXPECT_EQ(h.Font().Size(), 8);
  EXPECT_EQ(h.Font().Color(), clInfoText);
  EXPECT_EQ(h.MaxWidth(), -4);
  EXPECT_TRUE(h.Enabled());
  EXPECT_FALSE(h.Flag());
  EXPECT_EQ(h.BorderColor(), clBlack);
  EXPECT_EQ(h.Position(), hpAboveRight);
  EXPECT_EQ(h.Style(), hsNoseRoundRect);
  EXPECT_TRUE(h.SetCapture());
}

// A message hint is enabled from the start, yet neither enabling it again nor Loaded may install
// it as the tooltip look.
TEST(OWDHints, AMessageHintNeverShownIsNotShowingAndHidesNothing) {
  const QPalette before = QToolTip::palette();
  TOWDMessageHint h;
  EXPECT_FALSE(h.IsShowing());
  h.HideMessage();
  EXPECT_FALSE(h.IsShowing());
  // Its switch leaves the tooltips alone.
  h.SetColor(clRed);
  h.SetEnabled(true);
  h.Loaded();
  EXPECT_FALSE(h.Installed());
  EXPECT_EQ(QToolTip::palette(), before);
}

TEST(OWDHints, EnablingACustomHintGivesTheTooltipsItsLook) {
  // Palette and font belong to the whole application, so copies taken beforehand are the only
  // reference for a complete restore.
  const QPalette before = QToolTip::palette();
  const QFont fontBefore = QToolTip::font();
  {
    TOWDCustomShapeHint h;
    // Construction alone changes nothing.
    EXPECT_EQ(QToolTip::palette(), before);
    h.SetColor(clYellow);
    h.Font().SetColor(clNavy);
    h.Font().SetName("DejaVu Sans");
    h.Font().SetSize(11);
    h.SetEnabled(true);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), ToQColor(clYellow));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), ToQColor(clNavy));
    EXPECT_EQ(QToolTip::font().family(), "DejaVu Sans");
    h.SetEnabled(false);
    EXPECT_EQ(QToolTip::palette(), before);
    EXPECT_EQ(QToolTip::font(), fontBefore);
    h.Loaded();  // switched off: stays off
    EXPECT_EQ(QToolTip::palette(), before);
    // Left enabled on purpose: the end of the block destroys the hint while its look is in force,
    // and the destructor has to put the old one back.
    h.SetEnabled(true);
  }
  // A component that goes takes its look with it.
  EXPECT_EQ(QToolTip::palette(), before);
}

namespace {

// A widget that draws white and puts the caret over it.
class Owner : public QWidget {
 protected:
  // The white fill must come first, because the caret is combined with what is already there by
  // XOR: white over white turns black.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    OWDPaintCaret(this, p);
  }
};

// The mask drops the alpha byte, so only the colour decides. Each comparison adds 0 or 1.
int BlackPixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == 0;
  return n;
}

}  // namespace

TEST(TOWDCaret, DefaultsAndIndexes) {
  ClockScope s;
  Owner w;
  TOWDCaret c(&w);
  EXPECT_EQ(c.Style(), csDefault);
  EXPECT_EQ(c.Width(), 2);
  EXPECT_EQ(c.Height(), 10);
  EXPECT_EQ(c.BlinkRate(), owdcaret::BlinkTime());
  EXPECT_EQ(c.CaretBmpMode(), cbBmpSize);
  EXPECT_TRUE(c.Enabled());
  // Indexes 0, 1 and 4 reach the width, the height and the default height, as the getters below
  // and the assigned copy show.
  c.SetIndex(0, 7);
  c.SetIndex(1, 9);
  c.SetIndex(4, 13);
  EXPECT_EQ(c.GetIndex(0), 7);
  EXPECT_EQ(c.GetIndex(1), 9);
  EXPECT_EQ(c.DefaultHeight(), 13);
  c.SetOption(1, 1);
  EXPECT_EQ(c.Option(1), 1);
  TOWDCaret d(&w);
  c.SetStyle(csBlock);
  c.SetBlinkRate(333);
  d.Assign(&c);
  EXPECT_EQ(d.Width(), 7);
  EXPECT_EQ(d.Height(), 9);
  EXPECT_EQ(d.Style(), csBlock);
  EXPECT_EQ(d.BlinkRate(), 333);
  // Assign copies width, height, style and blink rate but not the default height: the source has
  // 13, the copy keeps its initial 10.
  EXPECT_EQ(d.DefaultHeight(), 10);
}

// The style decides which measures count. With width 8, height 5 and default height 12, under and
// over give 8 by 1, the default style gives 1 by 12, and the block styles give 8 by 5, or 40 black
// pixels.
TEST(TOWDCaret, Shapes) {
  ClockScope s;
  Owner w;
  w.resize(40, 30);
  struct Case {
    TOWDCaretStyles style;
    QSize want;
  } cases[] = {
      {csUnder, {8, 1}}, {csOver, {8, 1}}, {csDefault, {1, 12}}, {csBlock, {8, 5}}, {csUnderBlock, {8, 5}},
  };
  for (const Case& k : cases) {
    TOWDCaret c(&w);
    c.SetStyle(k.style);
    c.SetWidth(8);
    c.SetHeight(5);
    c.SetDefaultHeight(12);
    c.Show();
    EXPECT_EQ(owdcaret::Size(), k.want) << int(k.style);
    // Shown: drawn by XOR over white, so as many black pixels as it has.
    EXPECT_EQ(BlackPixels(w.grab().toImage()), k.want.width() * k.want.height()) << int(k.style);
  }
  // A tiled bitmap repeats over Width x Height.
  TOWDCaret c(&w);
  // One white and one black pixel, so that tiling shows up as stripes: XOR turns even columns
  // black and leaves odd columns white.
  Bitmap two(2, 1);
  two.Canvas().SetPixel(0, 0, clWhite);
  two.Canvas().SetPixel(1, 0, clBlack);
  c.SetBitmap(two);
  c.SetStyle(csBitmap);
  c.SetCaretBmpMode(cbTile);
  c.SetWidth(6);
  c.SetHeight(2);
  c.Show();
  // Moves the caret off the origin, so the pixel checks prove the position as well as the pattern.
  owdcaret::SetPos(3, 4);
  EXPECT_EQ(owdcaret::Size(), QSize(6, 2));
  QImage img = w.grab().toImage();
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y)
      EXPECT_EQ(img.pixel(3 + x, 4 + y) & 0xFFFFFF, x % 2 == 0 ? 0u : 0xFFFFFFu) << x << "," << y;
  // Zero size: nothing drawn.
  c.SetStyle(csBlock);
  c.SetWidth(0);
  c.CreateSystemCaret();
  owdcaret::Show(&w);
  EXPECT_EQ(BlackPixels(w.grab().toImage()), 0);
}

// Hiding is counted. A new caret stands at 1; Show brings it to 0 and makes it visible. Two Hides
// give 2, so the first Show after them leaves it hidden and the second reveals it. A Show at 0
// reports false.
TEST(TOWDCaret, ShowAndHideNestAndBlink) {
  ClockScope s;
  Owner w;
  w.resize(20, 20);
  owdcaret::Create(&w, nullptr, 2, 10);
  EXPECT_FALSE(owdcaret::Visible());  // a new caret starts hidden
  EXPECT_TRUE(owdcaret::Show(&w));
  EXPECT_TRUE(owdcaret::Visible());
  EXPECT_TRUE(owdcaret::Hide(&w));
  EXPECT_TRUE(owdcaret::Hide(&w));
  EXPECT_TRUE(owdcaret::Show(&w));
  EXPECT_FALSE(owdcaret::Visible());
  EXPECT_TRUE(owdcaret::Show(&w));
  EXPECT_TRUE(owdcaret::Visible());
  EXPECT_FALSE(owdcaret::Show(&w));  // nothing more to undo
  QWidget other;
  // A widget that does not own the caret cannot hide it.
  EXPECT_FALSE(owdcaret::Hide(&other));
  const int before = owdcaret::BlinkTime();
  owdcaret::SetBlinkTime(250);
  EXPECT_TRUE(owdcaret::Visible());
  // Each full blink interval flips the visibility. The clock is advanced by hand, so no real time
  // passes.
  s.clock.Advance(250);
  EXPECT_FALSE(owdcaret::Visible());
  EXPECT_EQ(BlackPixels(w.grab().toImage()), 0);
  s.clock.Advance(250);
  EXPECT_TRUE(owdcaret::Visible());
  // The caret was created 2 by 10, hence 20 pixels.
  EXPECT_EQ(BlackPixels(w.grab().toImage()), 20);
  // Creating another replaces it.
  owdcaret::Create(&other, nullptr, 1, 1);
  EXPECT_EQ(owdcaret::Owner(), &other);
  owdcaret::Destroy();
  EXPECT_EQ(owdcaret::Owner(), nullptr);
  // The blink time outlives the caret, so it is put back for the tests that follow.
  owdcaret::SetBlinkTime(before);
}

// Show creates the caret whenever there is none of its owner: at first, after
// DestroySystemCaret and after another owner's caret replaced it; the shape is the current one.
TEST(TOWDCaret, ShowCreatesAgainAfterADestroy) {
  ClockScope s;
  Owner w;
  Owner other;
  TOWDCaret c(&w);
  c.SetDefaultHeight(7);
  c.Show();
  EXPECT_TRUE(owdcaret::VisibleFor(&w));
  EXPECT_EQ(owdcaret::Size(), QSize(1, 7));
  c.DestroySystemCaret();
  EXPECT_EQ(owdcaret::Owner(), nullptr);
  // Changed while no system caret exists; the next Show must create one with the new height and
  // not the former 7.
  c.SetDefaultHeight(9);
  c.Show();
  EXPECT_TRUE(owdcaret::VisibleFor(&w));
  EXPECT_EQ(owdcaret::Size(), QSize(1, 9));
  owdcaret::Create(&other, nullptr, 2, 2);
  // The system caret now belongs to the other widget. The component's Hide must cope with that,
  // and its Show takes the caret back.
  c.Hide();
  c.Show();
  EXPECT_TRUE(owdcaret::VisibleFor(&w));
  // Shown twice without a Hide: still one caret, shown.
  c.Show();
  EXPECT_TRUE(owdcaret::VisibleFor(&w));
  // A single Hide suffices after two Shows: unlike the functions of the namespace, the component
  // does not stack its calls.
  c.Hide();
  EXPECT_FALSE(owdcaret::Visible());
}

TEST(TOWDCaret, HideAndDestroyRestoreTheBlinkTime) {
  ClockScope s;
  Owner w;
  const int before = owdcaret::BlinkTime();
  {
    TOWDCaret c(&w);
    c.SetBlinkRate(123);
    c.Show();
    EXPECT_EQ(owdcaret::BlinkTime(), 123);
    c.Hide();
    EXPECT_EQ(owdcaret::BlinkTime(), before);
    EXPECT_FALSE(owdcaret::Visible());
    c.Show();
    EXPECT_TRUE(owdcaret::Visible());
    c.SetEnabled(false);
    c.Hide();
    c.Show();  // disabled: stays hidden
    EXPECT_FALSE(owdcaret::Visible());
    c.SetEnabled(true);
    // Ends the block with the caret shown and the blink time at 123, so the destructor has both to
    // undo.
    c.Show();
    EXPECT_EQ(owdcaret::BlinkTime(), 123);
  }
  EXPECT_EQ(owdcaret::BlinkTime(), before);
  EXPECT_EQ(owdcaret::Owner(), nullptr);
}
