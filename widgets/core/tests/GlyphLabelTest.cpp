/*
 * Exercises the label with a picture and a caption: defaults, blinking, automatic size, drawing
 * and the accelerator key. Blinking runs on a test clock that is advanced by hand, so phases are
 * checked to the millisecond without waiting. Sizes are compared with a separate measurement of
 * the same text, and drawing is checked by counting pixels of colours that belong to the glyph or
 * the caption alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "common/TestClock.h"
#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomStatusBar.h"
#include "widgets/core/OWDGlyphLabel.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Count;
using draw_test::Px;

const TColor kGlyph = RGB(200, 30, 30), kKey = RGB(0, 255, 0);

// An image list holding one 16 x 12 glyph.
struct GlyphList {
  TOWDImageList list;
  GlyphList() {
    auto* item = static_cast<TOWDImageListItem*>(list.Items(list.Add()));
    item->SetWidth(16);
    item->SetHeight(12);
    Bitmap picture(16, 12);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) picture.Canvas().SetPixel(x, y, kGlyph);
    // The bottom-left pixel gives the key colour.
    picture.Canvas().SetPixel(0, 11, kKey);
    item->Add(&picture, nullptr);
  }
};

// Labels compared with each other or with a measured text need the same font, or the sizes would
// differ for that reason alone.
void UseTestFont(Control& c) {
  ::Font f;
  f.SetName("DejaVu Sans");
  f.SetHeight(13);
  c.SetFont(f);
}

TEST(BaseLabel, DefaultsAndIndexedSetter) {
  TOWDGlyphLabel label;
  EXPECT_TRUE(label.ShowAccelChar());
  EXPECT_FALSE(label.MultiLine());
  EXPECT_TRUE(label.AutoSize());
  EXPECT_FALSE(label.Blinking());
  EXPECT_EQ(label.FocusControl(), nullptr);
  EXPECT_EQ(label.BlinkOnTime(), 700);
  EXPECT_EQ(label.BlinkOffTime(), 700);
  EXPECT_TRUE(label.BlinkVisible());
  EXPECT_FALSE(label.FontQuality());
  EXPECT_EQ(label.WidthLimit(), 536870911);
  EXPECT_TRUE(label.Transparent());
  // Three of the four indexed switches are flipped here, and the named getters after the loop
  // confirm that the indexes reach the real properties.
  for (int i = 0; i < 4; ++i) {
    if (i == 3) continue;  // blinking needs a timer: tested below
    const bool before = label.GetBool(i);
    label.SetBool(i, !before);
    EXPECT_EQ(label.GetBool(i), !before) << i;
  }
  EXPECT_FALSE(label.AutoSize());
  EXPECT_TRUE(label.MultiLine());
  EXPECT_FALSE(label.ShowAccelChar());
}

TEST(BaseLabel, FontQualityTurnsAntialiasingOn) {
  TOWDGlyphLabel label;
  EXPECT_EQ(label.Font().Quality(), fqDefault);
  label.SetFontQuality(true);
  EXPECT_EQ(label.Font().Quality(), fqAntialiased);
  label.SetFontQuality(false);
  EXPECT_EQ(label.Font().Quality(), fqDefault);
}

// Blinking on the test clock: 700 ms shown, then the off-time hidden, and so on.
TEST(BaseLabel, BlinkSwapsPhaseAndInterval) {
  // The clock and the lock folder are declared before the application, and the labels live in
  // inner blocks, so each is destroyed only after whatever uses it.
  TestClock clock;
  QTemporaryDir lockDir;
  TOWDApplication::Options o;
  o.timers = clock.Factory();
  o.lockFolder = lockDir.path();
  o.programName = "tarnel-labels";
  TOWDApplication app(std::move(o));
  {
    // Its own timer: exact times.
    TOWDGlyphLabel label;
    // The application, the timer choice and the off-time are set before blinking is switched on,
    // because that is when the timer comes into being; before and after blinking there is none.
    label.SetTimerApplication(&app);
    label.SetUseGlobalTimer(false);
    // Different from the on-time of 700, so the timer's interval reveals which phase is running.
    label.SetBlinkOffTime(300);
    label.SetBlinking(true);
    ASSERT_NE(label.BlinkTimer(), nullptr);
    EXPECT_EQ(label.BlinkTimer()->Interval(), 700);
    // Checks both sides of the limit: still shown at 699 ms, hidden at 700, shown again at 1000.
    clock.Advance(699);
    EXPECT_TRUE(label.BlinkVisible());
    clock.Advance(1);
    EXPECT_FALSE(label.BlinkVisible());
    EXPECT_EQ(label.BlinkTimer()->Interval(), 300);
    clock.Advance(299);
    EXPECT_FALSE(label.BlinkVisible());
    clock.Advance(1);
    EXPECT_TRUE(label.BlinkVisible());
    EXPECT_EQ(label.BlinkTimer()->Interval(), 700);
    clock.Advance(700);
    EXPECT_FALSE(label.BlinkVisible());

    // Disabled in the hidden phase, the label stays hidden however long the clock runs, because
    // nothing swaps the phase.
    label.SetEnabled(false);
    EXPECT_FALSE(label.BlinkTimer()->Enabled()) << "the timer follows the label's Enabled";
    clock.Advance(5000);
    EXPECT_FALSE(label.BlinkVisible());
    label.SetEnabled(true);

    label.SetBlinking(false);
    EXPECT_EQ(label.BlinkTimer(), nullptr);
    EXPECT_TRUE(label.BlinkVisible()) << "switching off shows the label";
    clock.Advance(5000);
    EXPECT_TRUE(label.BlinkVisible());
  }
  {
    // On the shared pool the phases swap on the pool's ticks.
    TOWDGlyphLabel label;
    label.SetTimerApplication(&app);
    label.SetBlinkOffTime(300);
    label.SetBlinking(true);
    ASSERT_NE(label.BlinkTimer(), nullptr);
    EXPECT_TRUE(label.BlinkTimer()->UseGlobal());
    int swaps = 0;
    bool phase = label.BlinkVisible();
    // Exact timing would swap at 700, 1000, 1700 and 2000 ms, four times in these 40 steps. Asking
    // for three leaves room for swaps that wait for the next pool tick.
    for (int ms = 0; ms < 2000; ms += 50) {
      clock.Advance(50);
      if (label.BlinkVisible() != phase) {
        ++swaps;
        phase = label.BlinkVisible();
        // The interval must change together with the phase, or the label would stay hidden for the
        // on-time.
        EXPECT_EQ(label.BlinkTimer()->Interval(), phase ? 700 : 300);
      }
    }
    EXPECT_GE(swaps, 3);
  }
}

TEST(GlyphLabel, HiddenBlinkPhaseDrawsBackgroundAndBevelOnly) {
  TestClock clock;
  QTemporaryDir lockDir;
  TOWDApplication::Options o;
  o.timers = clock.Factory();
  o.lockFolder = lockDir.path();
  o.programName = "tarnel-labels";
  TOWDApplication app(std::move(o));
  GlyphList g;
  TOWDGlyphLabel label;
  label.SetImageList(&g.list);
  label.SetCaption("Blink");
  label.SetTimerApplication(&app);
  label.SetBlinking(true);
  // Paints on white each time. The label is transparent by default, so a pixel that is not white
  // was drawn by the label.
  auto shot = [&] {
    QImage img = draw_test::White(label.Width(), label.Height());
    Canvas canvas(img);
    label.Paint(canvas);
    return img;
  };
  EXPECT_GT(Count(shot(), kGlyph), 0);
  clock.Advance(700);
  // Every pixel still white means that neither glyph nor caption was drawn, while the size stays
  // that of the full label.
  EXPECT_EQ(Count(shot(), clWhite), label.Width() * label.Height());
}

TEST(GlyphLabel, AutoSizeByArrangementAndOffsets) {
  GlyphList g;
  TOWDGlyphLabel probe;
  UseTestFont(probe);
  probe.SetCaption("Caption");
  Rect text{0, 0, 536870911, 0};
  // Measured with the probe's own font, so the expected sizes hold whatever widths the installed
  // font has.
  OWDMeasureText(probe.Font(), "Caption", &probe.Font3D(), false, true, 0, DT_SINGLELINE, text);
  ASSERT_GT(text.Width(), 0);

  struct Case {
    TOWDTextArrange arrange;
    bool beside;
  };
  for (Case c : {Case{taLeft, true}, Case{taRightTop, true}, Case{taTop, false}, Case{taBottomLeft, false}}) {
    SCOPED_TRACE(int(c.arrange));
    TOWDGlyphLabel label;
    label.SetBounds(11, 13, 5, 5);
    UseTestFont(label);
    label.Alignment().SetAlignText2Glyph(c.arrange);
    label.Alignment().SetSpacing(4);
    label.Alignment().SetOffsetX(3);
    label.Alignment().SetOffsetY(2);
    label.SetImageList(&g.list);
    label.SetCaption("Caption");
    const int sp = 4;
    // Take a text of 40 x 15. Beside the glyph the label is 40 + 16 + 4 + 3 = 63 wide and 15 + 2 =
    // 17 high; stacked it is 40 + 3 = 43 wide and 15 + 12 + 4 + 2 = 33 high. Spacing counts only
    // along the direction in which the two are lined up.
    if (c.beside) {
      EXPECT_EQ(label.Width(), text.Width() + 16 + sp + 3);
      EXPECT_EQ(label.Height(), std::max(text.Height(), 12) + 2);
    } else {
      EXPECT_EQ(label.Width(), std::max(text.Width(), 16) + 3);
      EXPECT_EQ(label.Height(), text.Height() + 12 + sp + 2);
    }
    // Automatic sizing changes width and height only; the corner stays where SetBounds put it.
    EXPECT_EQ(label.Left(), 11);
    EXPECT_EQ(label.Top(), 13);
  }

  // An empty caption: the glyph plus the offsets.
  TOWDGlyphLabel empty;
  empty.Alignment().SetOffsetX(3);
  empty.Alignment().SetOffsetY(2);
  empty.SetImageList(&g.list);
  // A caption is set first so that emptying it is a real change. With no text the spacing is left
  // out too.
  empty.SetCaption("x");
  empty.SetCaption("");
  EXPECT_EQ(empty.Width(), 16 + 3);
  EXPECT_EQ(empty.Height(), 12 + 2);

  // Off, the size stays.
  TOWDGlyphLabel fixed;
  fixed.SetAutoSize(false);
  fixed.SetBounds(0, 0, 77, 33);
  fixed.SetCaption("A much longer caption");
  EXPECT_EQ(fixed.Width(), 77);
}

class OffsetBar : public TOWDCustomStatusBar {
 public:
  using TOWDCustomStatusBar::TOWDCustomStatusBar;
  // A fixed value lets the test recognise the bar's share in the label's height.
  int ExtraTextOffset() const override { return 5; }
};

TEST(GlyphLabel, StatusBarOffsetIsAdded) {
  OffsetBar bar;
  bar.SetBounds(0, 0, 300, 30);
  // Created with new because the bar, as its parent, deletes it.
  auto* onBar = new TOWDGlyphLabel(&bar);
  UseTestFont(*onBar);
  onBar->SetCaption("Status");
  TOWDGlyphLabel alone;
  UseTestFont(alone);
  alone.SetCaption("Status");
  EXPECT_EQ(onBar->Height(), alone.Height() + 5);
  EXPECT_EQ(onBar->Width(), alone.Width());
}

TEST(GlyphLabel, DrawsGlyphAndCaption) {
  GlyphList g;
  TOWDGlyphLabel label;
  UseTestFont(label);
  label.SetImageList(&g.list);
  label.SetCaption("Glyph");
  label.Font().SetColor(clBlue);
  QImage img = draw_test::White(label.Width(), label.Height());
  {
    // The inner block ends the canvas before the image is read.
    Canvas canvas(img);
    label.Paint(canvas);
  }
  // All 192 glyph pixels except the one in the key colour, which also shows that the picture is
  // not scaled and the caption does not cover it.
  EXPECT_EQ(Count(img, kGlyph), 16 * 12 - 1);
  EXPECT_EQ(Count(img, kKey), 0) << "the key colour stays transparent";
  EXPECT_GT(Count(img, clBlue), 10);
}

// Makes DialogChar callable from the test, so the key can be offered without a real key event.
struct AccelLabel : TOWDGlyphLabel {
  using TOWDGlyphLabel::TOWDGlyphLabel;
  using TOWDGlyphLabel::DialogChar;
};

TEST(GlyphLabel, AcceleratorFocusesTheFocusControlWhenItCan) {
  QWidget window;
  window.resize(300, 100);
  auto* label = new AccelLabel(&window);
  label->SetCaption("&Name");
  auto* edit = new QLineEdit(&window);
  edit->move(0, 40);
  auto* other = new QLineEdit(&window);
  other->move(0, 70);
  window.show();
  window.activateWindow();
  // hasFocus is true only in an active window, so the focus checks below depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  EXPECT_FALSE(label->DialogChar('n')) << "no FocusControl";
  label->SetFocusControl(edit);
  EXPECT_FALSE(label->DialogChar('x'));
  EXPECT_TRUE(other->hasFocus());
  edit->setEnabled(false);
  EXPECT_FALSE(label->DialogChar('n')) << "the control cannot take the focus";
  EXPECT_TRUE(other->hasFocus());
  edit->setEnabled(true);
  // The small n matches the capital in &Name, so case does not matter. The return value tells
  // whether the key was used.
  EXPECT_TRUE(label->DialogChar('n'));
  EXPECT_TRUE(edit->hasFocus());
  other->setFocus();
  label->SetShowAccelChar(false);
  EXPECT_FALSE(label->DialogChar('n'));
  label->SetShowAccelChar(true);
  // The label must notice the deletion by itself; a pointer left behind would be followed by the
  // next key.
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr) << "cleared when it goes";
  EXPECT_FALSE(label->DialogChar('n'));
}

}  // namespace
