/*
 * Checks a progress bar at four levels: the free functions that turn values into percents and
 * rectangles, the setters that keep its state consistent, the pixels it paints, and the repaints
 * and resizes it asks for. Most pixel tests paint an unshown bar straight into a white image and
 * count exact colours, while tests of repaint requests and palette switches use a bar on a shown
 * form. Expected numbers follow from the inner rectangle, which is the bounds less one pixel of
 * bevel on each side by default. Tests with themes hold a library scope that must be created
 * before the bar and outlive it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDTheme.h"
#include "widgets/core/TextInk.h"
#include "widgets/core/tests/DrawTestUtil.h"
#include "widgets/core/tests/TestPalettes.h"
#include "widgets/editors/OWDCustomProgress.h"

namespace {

using draw_test::Count;
using draw_test::Px;

// Paints at once and without a window, at the size the bar has when called. The image starts
// white, so the checks can tell what the bar drew from what it left alone.
QImage PaintBar(TOWDProgress& bar) {
  QImage img = draw_test::White(bar.Width(), bar.Height());
  Canvas canvas(img);
  bar.Paint(canvas);
  return img;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    // The event is passed on: if it were swallowed, the bar would not paint and its LastDrawn
    // would stay behind.
    return false;
  }
};

// A progress bar on a shown form, so that repaint requests reach paint events.
struct ShownBar {
  QWidget form;
  TOWDProgress* bar;
  // Declared last so that the counter goes first, while the form and the bar it watches still
  // exist.
  std::unique_ptr<PaintCounter> paints;
  ShownBar() {
    form.resize(300, 200);
    bar = new TOWDProgress(&form);
    bar->SetStyle(pgBar);
    bar->SetBounds(10, 10, 200, 20);
    form.show();
    // EXPECT is used because the fatal ASSERT form cannot return from a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Paints still pending from showing the form are worked off before the counter is attached, so
    // counts start at zero.
    QApplication::processEvents();
    paints = std::make_unique<PaintCounter>(bar);
  }
};

// Later tests build on these values, above all the ten segments with gaps of 3. Delta starts at 1
// although the style is pgSmallBar; a change to that style works out another value.
TEST(Progress, Defaults) {
  TOWDProgress bar;
  EXPECT_EQ(bar.Width(), 80);
  EXPECT_EQ(bar.Height(), 20);
  EXPECT_EQ(bar.MinValue(), 0);
  EXPECT_EQ(bar.MaxValue(), 100);
  EXPECT_EQ(bar.UserValue(), 0);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Step(), 10);
  EXPECT_EQ(bar.Delta(), 1);
  EXPECT_EQ(bar.OptionsText(), toNoText);
  EXPECT_EQ(bar.Alignment(), taCenter);
  EXPECT_EQ(bar.Direction(), mdHorizontal);
  EXPECT_FALSE(bar.UseFontColor());
  EXPECT_EQ(bar.Bevel().StyleOuter(), bvLowered);
  EXPECT_EQ(bar.BevelExtBoth(), 2);
  EXPECT_EQ(bar.Style(), pgSmallBar);
  EXPECT_EQ(bar.BarColor(), TColor(0x800000));
  EXPECT_EQ(bar.Bar3D(), lsNone);
  EXPECT_FALSE(bar.Transparent());
  EXPECT_TRUE(bar.ControlStyle() & csOpaque);
  EXPECT_TRUE(bar.ControlStyle() & csReplicatable);
  EXPECT_FALSE(bar.ControlStyle() & csSetCaption);
  EXPECT_EQ(bar.SmallBar().BarCount(), 10);
  EXPECT_EQ(bar.SmallBar().HSpace(), 3);
  EXPECT_EQ(bar.SmallBar().VSpace(), 3);
  EXPECT_EQ(bar.SmallBar().BarColor(), TColor(0x800000));
  EXPECT_TRUE(bar.SmallBar().AutoSize());
}

TEST(Progress, PositionAndUserValue) {
  TOWDProgress bar;
  // An excessive percentage is held at 100, and the value is taken from the held figure.
  bar.SetPosition(150);
  EXPECT_EQ(bar.Position(), 100);
  EXPECT_EQ(bar.UserValue(), 100);

  bar.SetMinValue(20);
  bar.SetMaxValue(80);
  EXPECT_EQ(bar.UserValue(), 80) << "100 was outside the new range";
  bar.SetPosition(50);
  EXPECT_EQ(bar.UserValue(), 50);
  bar.SetPosition(0);
  EXPECT_EQ(bar.UserValue(), 20);

  // UserValue clamped, Position follows rounded halves to even.
  struct Case {
    int user, stored, position;
  };
  // In the range 20 to 80 the span is 60, so 23 lies 3 / 60 = 5 % along and 47 lies 27 / 60 = 45
  // %. The first two cases fall outside and stop at the ends.
  for (Case c : {Case{10, 20, 0}, Case{200, 80, 100}, Case{50, 50, 50}, Case{23, 23, 5}, Case{47, 47, 45}}) {
    bar.SetUserValue(c.user);
    EXPECT_EQ(bar.UserValue(), c.stored) << c.user;
    EXPECT_EQ(bar.Position(), c.position) << c.user;
  }
  // 1 of 8 is 12.5 %: halves go to even.
  TOWDProgress eighth;
  eighth.SetMaxValue(8);
  eighth.SetUserValue(1);
  EXPECT_EQ(eighth.Position(), 12);
  eighth.SetUserValue(3);
  EXPECT_EQ(eighth.Position(), 38) << "37.5";
  // Position to value: 50 % of 0..5 is 2.5, to even 2.
  TOWDProgress five;
  five.SetMaxValue(5);
  five.SetPosition(50);
  EXPECT_EQ(five.UserValue(), 2);
}

TEST(Progress, RangeSetters) {
  TOWDProgress bar;
  bar.SetMinValue(10);
  bar.SetUserValue(50);
  // A maximum below the minimum trades places with it: 10 and 5 become the range 5 to 10, and the
  // value 50 is pulled down to 10.
  bar.SetMaxValue(5);
  EXPECT_EQ(bar.MinValue(), 5);
  EXPECT_EQ(bar.MaxValue(), 10);
  EXPECT_EQ(bar.UserValue(), 10);
  EXPECT_EQ(bar.Position(), 100);

  // An end set equal to the other one is ignored, here and in the next call, so the range keeps a
  // span that a percentage can be taken of.
  bar.SetMaxValue(5);  // the current minimum
  EXPECT_EQ(bar.MinValue(), 5);
  EXPECT_EQ(bar.MaxValue(), 10);
  bar.SetMinValue(10);  // the current maximum
  EXPECT_EQ(bar.MinValue(), 5);
  EXPECT_EQ(bar.MaxValue(), 10);

  // A minimum above the maximum swaps the roles; an outside value becomes the new minimum.
  bar.SetUserValue(6);
  // The old maximum 10 turns into the minimum and 30 into the maximum, which leaves the value 6
  // below the range.
  bar.SetMinValue(30);
  EXPECT_EQ(bar.MinValue(), 10);
  EXPECT_EQ(bar.MaxValue(), 30);
  EXPECT_EQ(bar.UserValue(), 10);
  EXPECT_EQ(bar.Position(), 0);

  // The full integer range does not overflow.
  TOWDProgress wide;
  // The span here is 4294967295, more than an int holds, so both conversions need wider
  // arithmetic. Zero lies just past the middle and rounds to 50.
  wide.SetMinValue(INT_MIN);
  wide.SetMaxValue(INT_MAX);
  wide.SetUserValue(0);
  EXPECT_EQ(wide.Position(), 50);
  wide.SetPosition(100);
  EXPECT_EQ(wide.UserValue(), INT_MAX);
}

// Entering a segmented style sets Delta to about half a segment in percent: ten segments give 100
// / 10 / 2 = 5 and three give 16. With 255 segments the half comes to less than one, and Delta is
// held at 1.
TEST(Progress, DeltaStyleAndSmallBar) {
  TOWDProgress bar;
  bar.SetDelta(0);
  EXPECT_EQ(bar.Delta(), 1);
  bar.SetDelta(7);
  bar.SetStyle(pgBar);
  EXPECT_EQ(bar.Delta(), 7) << "pgBar keeps Delta";
  bar.SetStyle(pgSmallBar);
  EXPECT_EQ(bar.Delta(), 5);
  // The style goes back to pgBar before each new count, so that the next SetStyle is a real change
  // and works out Delta afresh.
  bar.SetStyle(pgBar);
  bar.SmallBar().SetBarCount(255);
  bar.SetStyle(pgSmallBarColor);
  EXPECT_EQ(bar.Delta(), 1);
  bar.SetStyle(pgBar);
  bar.SmallBar().SetBarCount(3);
  bar.SetStyle(pgSmallBar);
  EXPECT_EQ(bar.Delta(), 16);

  bar.SmallBar().SetBarCount(0);
  EXPECT_EQ(bar.SmallBar().BarCount(), 3) << "0 refused";

  // Each value differs from what the bar holds at this point, and the two gaps differ from each
  // other, so a setting left out or mixed up would show.
  TOWDSmallBar other;
  other.SetBarCount(4);
  other.SetHSpace(1);
  other.SetVSpace(2);
  other.SetBarColor(clRed);
  other.SetAutoSize(false);
  bar.SetSmallBar(&other);
  EXPECT_EQ(bar.SmallBar().BarCount(), 4);
  EXPECT_EQ(bar.SmallBar().HSpace(), 1);
  EXPECT_EQ(bar.SmallBar().VSpace(), 2);
  EXPECT_EQ(bar.SmallBar().BarColor(), clRed);
  EXPECT_FALSE(bar.SmallBar().AutoSize());
}

// The two conversions round differently: a percentage goes to the nearest whole number with halves
// to even, while an extent in pixels is cut off, so 50 % of 75 is 37. A value outside the range
// gives 0 or 100, and an extent of zero or less gives 0.
TEST(Progress, PercentExtentAndThreshold) {
  EXPECT_EQ(OWDMeterPercent(5, 0, 10), 50);
  EXPECT_EQ(OWDMeterPercent(-5, 0, 10), 0);
  EXPECT_EQ(OWDMeterPercent(15, 0, 10), 100);
  EXPECT_EQ(OWDMeterPercent(1, 0, 200), 0) << "0.5 to even";
  EXPECT_EQ(OWDMeterPercent(3, 0, 200), 2) << "1.5 to even";
  // In doubles 0.29 * 100 comes out just under 29 and would be cut to 28.
  EXPECT_EQ(OWDMeterExtent(29, 100), 29) << "no floating-point loss";
  EXPECT_EQ(OWDMeterExtent(50, 75), 37);
  EXPECT_EQ(OWDMeterExtent(100, 75), 75);
  EXPECT_EQ(OWDMeterExtent(50, 0), 0);
  EXPECT_EQ(OWDMeterExtent(50, -4), 0);

  struct Case {
    int p, last, delta;
    bool passes;
  };
  // A change passes when it is at least delta away from the last drawn position, in either
  // direction. Reaching 0 or 100 passes at any distance, but only when the last position was a
  // different one.
  for (Case c : {Case{13, 10, 5, false}, Case{15, 10, 5, true}, Case{5, 10, 5, true}, Case{100, 99, 5, true},
                 Case{0, 1, 5, true}, Case{100, 100, 5, false}, Case{0, 0, 1, false}, Case{3, 0, 5, false},
                 Case{11, 10, 1, true}}) {
    EXPECT_EQ(OWDMeterThresholdPasses(c.p, c.last, c.delta), c.passes) << c.p << " from " << c.last;
  }
}

// The two parts share one edge, so they cover the rectangle without a gap or an overlap. At 30 %
// of 100 pixels that edge is 1 + 30 = 31 from the left, or 101 - 30 = 71 from the right. At 0 and
// 100 % one part is empty but still placed on its edge.
TEST(Progress, FilledAndUnfilledPerDirection) {
  const Rect r{1, 1, 101, 21};
  struct Case {
    TOWDMeterDirection direction;
    int p;
    Rect filled, unfilled;
  };
  const Case cases[] = {
      {mdHorizontal, 30, {1, 1, 31, 21}, {31, 1, 101, 21}},
      {mdHorizontalReverse, 30, {71, 1, 101, 21}, {1, 1, 71, 21}},
      {mdVertical, 50, {1, 1, 101, 11}, {1, 11, 101, 21}},
      {mdVerticalReverse, 50, {1, 11, 101, 21}, {1, 1, 101, 11}},
      {mdHorizontal, 0, {1, 1, 1, 21}, {1, 1, 101, 21}},
      {mdVerticalReverse, 100, {1, 1, 101, 21}, {1, 1, 101, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OWDMeterFilledRect(r, c.p, c.direction), c.filled) << int(c.direction) << " " << c.p;
    EXPECT_EQ(OWDMeterUnfilledRect(r, c.p, c.direction), c.unfilled) << int(c.direction) << " " << c.p;
  }
}

TEST(Progress, SegmentRectsPerDirection) {
  TOWDSmallBar sb;  // 10 segments, gaps 3
  const Rect r{1, 1, 74, 19};
  // Every segment has one gap counted with it: (73 - 10 * 3) / 10 = 4. Slots then start at 1 + 3
  // and follow every 4 + 3 pixels, which puts slot 9 at 4 + 63 = 67.
  const int s = OWDSmallBarSegmentSize(r.Width(), sb.HSpace(), sb.BarCount());
  EXPECT_EQ(s, 4);
  EXPECT_EQ(OWDSmallBarSegmentRect(r, 0, s, sb, mdHorizontal), (Rect{4, 4, 8, 16}));
  EXPECT_EQ(OWDSmallBarSegmentRect(r, 9, s, sb, mdHorizontal), (Rect{67, 4, 71, 16}));
  EXPECT_EQ(OWDSmallBarSegmentRect(r, 0, s, sb, mdHorizontalReverse), (Rect{67, 4, 71, 16}));
  const Rect v{0, 0, 20, 100};
  const int sv = OWDSmallBarSegmentSize(v.Height(), sb.VSpace(), sb.BarCount());
  EXPECT_EQ(sv, 7);
  EXPECT_EQ(OWDSmallBarSegmentRect(v, 0, sv, sb, mdVertical), (Rect{3, 3, 17, 10}));
  // The reverse directions use the same slots numbered from the far end, so segment 0 takes slot 9
  // at 3 + 9 * 10 = 93.
  EXPECT_EQ(OWDSmallBarSegmentRect(v, 0, sv, sb, mdVerticalReverse), (Rect{3, 93, 17, 100}));
  // (20 - 30) / 10 is negative and is reported as 0, which callers can take as no room for
  // segments.
  EXPECT_EQ(OWDSmallBarSegmentSize(20, 3, 10), 0) << "narrower than its gaps";

  struct Lit {
    int p, k;
  };
  // The count is rounded with halves to even: 5.5 segments light six, but 4.5 light four.
  for (Lit c : {Lit{54, 5}, Lit{56, 6}, Lit{55, 6}, Lit{45, 4}, Lit{0, 0}, Lit{100, 10}, Lit{4, 0}})
    EXPECT_EQ(OWDSmallBarLitCount(c.p, 10), c.k) << c.p;
}

TEST(Progress, SegmentsAt54And56) {
  TOWDProgress bar;
  // Switched off before the bounds are set, so that the size stays the one the pixel counts are
  // worked out from.
  bar.SmallBar().SetAutoSize(false);
  bar.SetBounds(0, 0, 75, 20);  // inner 73 x 18: segments of 4 x 12
  bar.SmallBar().SetBarColor(clRed);
  for (auto [p, k] : {std::pair{54, 5}, std::pair{56, 6}, std::pair{0, 0}, std::pair{100, 10}}) {
    bar.SetPosition(p);
    QImage img = PaintBar(bar);
    EXPECT_EQ(Count(img, clRed), k * 4 * 12) << p;
    // Segments start at x = 4 and repeat every 7 pixels, so 5 + 7 * i falls inside segment i, and
    // y = 10 is within the rows 4 to 15.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Px(img, 5 + 7 * i, 10) == clRed, i < k) << p << " segment " << i;
  }
}

TEST(Progress, SmallSegmentsNarrowerThanGapsFillOneRect) {
  TOWDProgress bar;
  bar.SmallBar().SetAutoSize(false);
  bar.SetBounds(0, 0, 22, 20);  // inner 20: (20 - 30) / 10 < 0
  bar.SmallBar().SetBarColor(clRed);
  bar.SetPosition(100);
  QImage img = PaintBar(bar);
  // With no room for single segments one rectangle is drawn, inset by the gap on every side: 20 -
  // 6 wide and 18 - 6 high.
  EXPECT_EQ(Count(img, clRed), 14 * 12);
}

TEST(Progress, SegmentColoursFromTheEvent) {
  TOWDProgress bar;
  bar.SmallBar().SetAutoSize(false);
  bar.SetBounds(0, 0, 75, 20);
  bar.SetStyle(pgSmallBarColor);
  std::vector<int> asked;
  // The colour arrives holding the segment colour, so a handler that leaves it alone keeps the
  // default. The bar asks once for each lit segment, in order, and not for the unlit ones.
  bar.OnGetColor = [&](Persistent* sender, uint8_t nr, TColor& c) {
    EXPECT_EQ(sender, &bar);
    asked.push_back(nr);
    if (nr == 1) c = clLime;
  };
  bar.SetPosition(30);
  QImage img = PaintBar(bar);
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Px(img, 5, 10), TColor(0x800000));
  EXPECT_EQ(Px(img, 12, 10), clLime);
  EXPECT_EQ(Px(img, 19, 10), TColor(0x800000));
  EXPECT_NE(Px(img, 26, 10), TColor(0x800000)) << "30 % lights three";

  // Plain pgSmallBar does not ask.
  asked.clear();
  bar.SetStyle(pgSmallBar);
  PaintBar(bar);
  EXPECT_TRUE(asked.empty());
}

// The transfer window's set-up.
TOWDProgress* TransferBar(TOWDProgress* bar) {
  // Leaving the segmented style first keeps auto size from changing the 200 by 26 bounds, whose
  // inner part of 198 by 24 the tests calculate with.
  bar->SetStyle(pgBar);
  bar->SetBounds(0, 0, 200, 26);
  bar->SetOptionsText(toPercent);
  bar->SetBarColor(0xC08000);
  bar->SetDelta(5);
  bar->SetStep(1);
  // Fixed colours make the exact pixel counts independent of the palette in use.
  bar->SetColor(clWhite);
  bar->Font().SetColor(clBlack);
  return bar;
}

TEST(Progress, BarFillAndInvertedText) {
  TOWDProgress bar;
  TransferBar(&bar);
  bar.SetPosition(50);
  QImage img = PaintBar(bar);
  // Inner (1, 1, 199, 25): filled up to x = 1 + 99.
  const int filledRight = 100;
  // Only pixels of exactly the two colours are tallied; blended edges of letters fall outside all
  // four counts. That is why the checks below compare counts instead of expecting exact ones.
  int barInFilled = 0, whiteInFilled = 0, barInUnfilled = 0, whiteInUnfilled = 0;
  for (int y = 1; y < 25; ++y)
    for (int x = 1; x < 199; ++x) {
      const TColor c = Px(img, x, y);
      const bool inFilled = x < filledRight;
      if (c == TColor(0xC08000))
        ++(inFilled ? barInFilled : barInUnfilled);
      else if (c == clWhite)
        ++(inFilled ? whiteInFilled : whiteInUnfilled);
    }
  EXPECT_GT(barInFilled, 0);
  EXPECT_GT(whiteInFilled, 0) << "text in Color over the bar";
  EXPECT_GT(barInUnfilled, 0) << "text in the bar colour over the rest";
  EXPECT_GT(whiteInUnfilled, barInUnfilled);
  EXPECT_EQ(Count(img, clBlack), 0) << "the font's own colour is not used";

  // With UseFontColor the text is drawn once in the font's colour.
  bar.SetUseFontColor(true);
  QImage once = PaintBar(bar);
  EXPECT_GT(Count(once, clBlack), 0);

  // Growing from the right: the bar colour sits at the right end.
  bar.SetOptionsText(toNoText);
  bar.SetDirection(mdHorizontalReverse);
  QImage rev = PaintBar(bar);
  EXPECT_EQ(Px(rev, 197, 12), TColor(0xC08000));
  EXPECT_EQ(Px(rev, 3, 12), clWhite);
  bar.SetDirection(mdVerticalReverse);
  QImage up = PaintBar(bar);
  // Half of the 24 inner rows is 12, so the fill covers y = 13 to 24: row 23 lies inside it and
  // row 3 well above it.
  EXPECT_EQ(Px(up, 100, 23), TColor(0xC08000));
  EXPECT_EQ(Px(up, 100, 3), clWhite);
}

// On a segmented bar the text reads inverted over the lit segments and in the segment colour
// elsewhere, so that none of it is lost where the last lit segment ends short of the filled
// extent (54 %) or past it (56 %).
TEST(Progress, SegmentTextReadsWhole) {
  struct Case {
    int percent;
    TOWDMeterDirection direction;
    int width, height;
  };
  // For a width of 260 the segments are (258 - 30) / 10 = 22 wide and repeat every 25. At 54 % the
  // fifth ends at x = 126 while the filled extent reaches 140; at 56 % the sixth ends at 151 and
  // the extent at 145. Text split at the extent would lose the pixels in between, drawn in the
  // colour already behind them.
  const Case cases[] = {{54, mdHorizontal, 260, 22},
                        {56, mdHorizontal, 260, 22},
                        {54, mdHorizontalReverse, 260, 22},
                        {55, mdVertical, 40, 200}};
  for (const Case& k : cases) {
    const std::string what = std::to_string(k.percent) + " % direction " + std::to_string(k.direction);
    TOWDProgress bar;
    bar.SmallBar().SetAutoSize(false);
    bar.SetBounds(0, 0, k.width, k.height);
    bar.SetDirection(k.direction);
    bar.SetColor(clWhite);
    bar.SmallBar().SetBarColor(clNavy);
    bar.Font().SetColor(clBlack);
    bar.SetPosition(k.percent);
    // Three pictures of the same bar are compared: without text, with the two-coloured text, and
    // with the text in the font's black. Only the text settings change between them.
    const QImage plain = PaintBar(bar);
    bar.SetOptionsText(toPercent);
    const QImage text = PaintBar(bar);
    bar.SetUseFontColor(true);
    const QImage once = PaintBar(bar);
    // The pixels the text touches, drawn once in black, against those it changes in two colours.
    int touched = 0, changed = 0, whiteOnNavy = 0, navyOnWhite = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) {
        // A pixel that the black text leaves as it was does not belong to the text.
        if (once.pixel(x, y) == plain.pixel(x, y)) continue;
        ++touched;
        changed += text.pixel(x, y) != plain.pixel(x, y);
        whiteOnNavy += Px(plain, x, y) == clNavy && Px(text, x, y) == clWhite;
        navyOnWhite += Px(plain, x, y) == clWhite && Px(text, x, y) == clNavy;
      }
    // Without text both sums would be zero and the 97 % check below would hold for nothing, so
    // this has to stop the test.
    ASSERT_GT(touched, 40) << what;
    EXPECT_GE(changed * 100, touched * 97) << what << ": " << changed << " of " << touched;
    EXPECT_GT(whiteOnNavy, 0) << what;
    EXPECT_GT(navyOnWhite, 0) << what;
  }
}

TEST(Progress, PercentTextReadsSevenPercent) {
  TOWDProgress bar;
  TransferBar(&bar);
  bar.SetUseFontColor(true);
  bar.SetPosition(7);
  QImage got = PaintBar(bar);

  // The expected picture is put together by hand in the bar's own order: bevel, fill, then text.
  // PaintBevel also returns the inner rectangle that the text is centred in.
  QImage expected = draw_test::White(200, 26);
  {
    Canvas c(expected);
    Rect inner;
    bar.Bevel().PaintBevel(c, {0, 0, 200, 26}, false, inner);
    c.Brush().SetColor(0xC08000);
    // 7 % of 198 is 13.86, cut to 13 columns.
    c.FillRect({1, 1, 1 + 13, 25});
    c.SetFont(bar.Font());
    // A clear brush keeps the text from painting a background over the fill.
    c.Brush().SetStyle(bsClear);
    OWDDraw3DText(c, "7%", &bar.Font3D(), nullptr, 2, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, inner);
  }
  EXPECT_EQ(got, expected);

  bar.SetCaption("Sending");
  bar.SetOptionsText(toCaption);
  EXPECT_NE(PaintBar(bar), got);
}

// The text's pixels, found against the bar drawn without text, each read against the pixel
// behind it: the bar, or the control's face beside it.
struct InvertedText {
  std::set<TColor> overBar, beside;
  // 21 is the highest contrast ratio there is, so it serves as the start for finding the least. A
  // side without any text keeps it, and a caller must check the matching colour set for being
  // empty.
  double overBarContrast = 21, besideContrast = 21;
  int misplaced = 0;  // pixels where the text and the text drawn once in the font's colour differ in shape
};

// The three pictures must be the same size and show the same bar. A pixel counts as bar when the
// picture without text has exactly the bar colour there, so lit segments and a solid fill are
// handled alike.
InvertedText ReadInverted(const QImage& plain, const QImage& text, const QImage& once, TColor bar) {
  InvertedText read;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) {
      const TColor face = Px(plain, x, y), ink = Px(text, x, y);
      // Counts a pixel that one of the two texts changes and the other does not. It comes before
      // the skip below, as it also has to catch letters missing from the two-coloured text.
      read.misplaced += (ink != face) != (Px(once, x, y) != face);
      if (ink == face) continue;
      const bool onBar = face == bar;
      (onBar ? read.overBar : read.beside).insert(ink);
      double& least = onBar ? read.overBarContrast : read.besideContrast;
      least = std::min(least, ContrastRatio(ink, face));
    }
  return read;
}

// The transfer window's bar (the bar colour C08000h on the control's own colour) and a segmented
// bar in its default colours, at 50 %: the text straddles what is filled and what is not.
struct InvertedCase {
  const char* name;
  TOWDProgressStyle style;
  TColor bar;
};
constexpr InvertedCase kInvertedCases[] = {{"transfer bar", pgBar, 0xC08000}, {"segments", pgSmallBar, 0x800000}};

// Both colours are set because pgBar and the segments each read their own. The control and font
// colours are left to the palette, which is what these tests vary.
void SetUpInverted(TOWDProgress& bar, const InvertedCase& c) {
  bar.SmallBar().SetAutoSize(false);
  bar.SetStyle(c.style);
  bar.SetBarColor(c.bar);
  bar.SmallBar().SetBarColor(c.bar);
  bar.SetBounds(10, 10, 535, 26);
  bar.SetPosition(50);
}

// Where both inks read they are drawn as given: the control's colour over the bar, the bar
// colour beside it, in the shape of the text drawn once.
TEST(Progress, InvertedTextKeepsItsInksInTheLightPalette) {
  const PaletteScope light(LightFacePalette());
  for (const InvertedCase& c : kInvertedCases) {
    SCOPED_TRACE(c.name);
    TOWDProgress bar;
    SetUpInverted(bar, c);
    const QImage plain = PaintBar(bar);
    bar.SetOptionsText(toPercent);
    const QImage text = PaintBar(bar);
    bar.SetUseFontColor(true);
    // UseFontColor is on by now, so the last picture is the text drawn once, the reference for the
    // shape.
    const InvertedText read = ReadInverted(plain, text, PaintBar(bar), c.bar);
    // Each side must hold exactly one ink, so a single blended or adjusted pixel fails the test.
    EXPECT_EQ(read.overBar, std::set<TColor>{RGB(239, 239, 239)});
    EXPECT_EQ(read.beside, std::set<TColor>{c.bar});
    EXPECT_EQ(read.misplaced, 0);
  }
}

// In a dark palette each part of the text reads at 3:1 on what is behind it, the palette set
// before the bar is shown or while it is.
TEST(Progress, InvertedTextReadsInTheDarkPaletteSetBeforeOrAfterShowing) {
  for (const bool late : {false, true})
    for (const InvertedCase& c : kInvertedCases) {
      SCOPED_TRACE(testing::Message() << c.name << (late ? ", switched while shown" : ", set before"));
      // Declared before the form, so that the form is gone when the palette scope ends.
      const PaletteScope scope;
      if (!late) PaletteScope::Set(DarkPalette());
      QWidget form;
      form.resize(560, 50);
      auto* bar = new TOWDProgress(&form);
      SetUpInverted(*bar, c);
      form.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
      // The bar has been set up and shown under the earlier palette, so a colour it had kept from
      // then would show in the pictures below.
      if (late) PaletteScope::Set(DarkPalette());
      const QImage plain = bar->grab().toImage();
      bar->SetOptionsText(toPercent);
      const QImage text = bar->grab().toImage();
      bar->SetUseFontColor(true);
      const InvertedText read = ReadInverted(plain, text, bar->grab().toImage(), c.bar);
      // These checks give the contrast checks their meaning, since a side with no text would pass
      // them at 21.
      EXPECT_FALSE(read.overBar.empty());
      EXPECT_FALSE(read.beside.empty());
      EXPECT_GE(read.overBarContrast, 3.0);
      EXPECT_GE(read.besideContrast, 3.0);
      EXPECT_EQ(read.misplaced, 0);
    }
}

TEST(Progress, OwnerDrawShowsNoText) {
  TOWDProgress bar;
  TransferBar(&bar);
  // The percent text is still switched on from TransferBar, so it is the style alone that keeps it
  // away. No OnPaint handler is set either, and painting has to cope with that.
  bar.SetStyle(pgOwnerDraw);
  bar.SetPosition(0);
  EXPECT_EQ(Count(PaintBar(bar), clBlack), 0);
  bar.SetUseFontColor(true);
  EXPECT_EQ(Count(PaintBar(bar), clBlack), 0);
}

// Without the style's themes a chosen pgXPBar draws segments, text included.
TEST(Progress, XPBarWithoutThemesDrawsSegments) {
  TOWDProgress bar;
  bar.SetStyle(pgXPBar);
  // Auto size is still on, but 75 is already a whole number of segments, (4 + 3) * 10 + 3 + 2, so
  // the width stays.
  bar.SetBounds(0, 0, 75, 20);
  bar.SmallBar().SetBarColor(clRed);
  bar.SetPosition(50);
  EXPECT_EQ(bar.EffectiveStyle(), pgSmallBar);
  EXPECT_EQ(Count(PaintBar(bar), clRed), 5 * 4 * 12);
}

namespace {

// The library with the style's themes on.
struct ThemesOn {
  // The folder comes before the scope so that it is removed after the library has closed.
  QTemporaryDir lockDir;
  std::unique_ptr<OWDLibraryScope> scope;
  ThemesOn() {
    TOWDApplication::Options o;
    o.theme = std::make_unique<FakeThemeLayer>();
    o.lockFolder = lockDir.path();
    o.programName = "tarnel";
    scope = std::make_unique<OWDLibraryScope>(std::move(o));
    OWDApplication()->SetXPSwitch(true);
  }
};

}  // namespace

// With the style's themes on, a CtlXP bar draws the style's groove and chunk and no text.
TEST(Progress, ThemedBarDrawsTheStyleWithoutText) {
  ThemesOn themes;
  // Without active themes the CtlXP checks below would say nothing about the style's drawing.
  ASSERT_TRUE(OWDApplication()->UseXPThemes());

  TOWDProgress bar;
  TransferBar(&bar);
  // Gives the text a colour that can be counted, first to show it is there and then that CtlXP
  // removes it.
  bar.SetUseFontColor(true);
  bar.SetPosition(50);
  const QImage plain = PaintBar(bar);
  EXPECT_GT(Count(plain, clBlack), 0);
  bar.SetCtlXP(true);
  EXPECT_EQ(bar.EffectiveStyle(), pgXPBar);
  const QImage themed = PaintBar(bar);
  EXPECT_NE(themed, plain);
  EXPECT_EQ(Count(themed, clBlack), 0);
  EXPECT_NE(Px(themed, 50, 13), Px(themed, 150, 13)) << "the chunk covers the filled half only";

  // Vertical: the chunk stands in the filled part, from the bottom.
  bar.SetDirection(mdVerticalReverse);
  bar.SetBounds(0, 0, 30, 130);
  const QImage upright = PaintBar(bar);
  // At 50 % of about 130 rows the chunk begins near the middle, so row 100 is inside it and row 30
  // is bare groove.
  EXPECT_NE(Px(upright, 15, 30), Px(upright, 15, 100));
  bar.SetPosition(0);
  const QImage empty = PaintBar(bar);
  // With nothing filled the two rows match, so the difference above came from the chunk and not
  // from shading in the groove.
  EXPECT_EQ(Px(empty, 15, 30), Px(empty, 15, 100));

  // A chosen pgXPBar is drawn by the style while the themes are on.
  bar.SetCtlXP(false);
  bar.SetStyle(pgXPBar);
  EXPECT_EQ(bar.EffectiveStyle(), pgXPBar);
}

namespace {

// The style's chunk at the ratio as it stands in a vertical bar: drawn lying in its own picture
// of the rectangle's device size, stood up, and drawn at the rectangle's top-left.
void StyleChunkStanding(QPainter& p, QStyle* style, const Rect& r, double ratio) {
  // Width and height are swapped because the chunk is drawn lying. The size is in device pixels,
  // and the ratio set next lets the painter below work in logical ones.
  QImage lying(draw_test::DeviceEdge(r.Height(), ratio), draw_test::DeviceEdge(r.Width(), ratio),
               QImage::Format_ARGB32_Premultiplied);
  lying.setDevicePixelRatio(ratio);
  lying.fill(Qt::transparent);
  {
    QPainter lp(&lying);
    QStyleOptionProgressBar o;
    o.rect = QRect(0, 0, r.Height(), r.Width());
    o.palette = QApplication::palette();
    o.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    // Progress equal to the maximum makes the chunk fill its whole rectangle, so its length is
    // decided by the rectangle alone.
    o.maximum = o.progress = 1;
    style->drawControl(QStyle::CE_ProgressBarContents, &o, &lp);
  }
  // A quarter turn anticlockwise takes the left end, where the chunk starts, to the bottom.
  QImage standing = lying.transformed(QTransform().rotate(-90));
  standing.setDevicePixelRatio(ratio);
  p.drawImage(QPoint(r.Left, r.Top), standing);
}

}  // namespace

// A themed bar at 1, 1.25, 1.5 and 2, lying and standing, is the style's groove and chunk
// drawn at that ratio.
TEST(Progress, ThemedBarIsTheStylesPartsAtEachRatio) {
  ThemesOn themes;
  QStyle* style = QApplication::style();
  struct Case {
    TOWDMeterDirection direction;
    int width, height;
  };
  // The odd sizes give broken device sizes, such as 117 * 1.25 = 146.25, so rounding at the edges
  // is tested as well.
  const Case cases[] = {{mdHorizontal, 117, 21}, {mdVerticalReverse, 21, 117}};
  for (const Case& c : cases) {
    const bool vertical = c.direction == mdVerticalReverse;
    TOWDProgress bar;
    bar.SetStyle(pgBar);
    bar.SetCtlXP(true);
    bar.SetOptionsText(toNoText);
    bar.SetDirection(c.direction);
    bar.SetBounds(0, 0, c.width, c.height);
    bar.SetPosition(63);
    const Rect client{0, 0, c.width, c.height};
    // The chunk is measured inside the groove's content area. If the theme layer has none to give,
    // the whole client rectangle is used.
    const Rect inner = GetThemeBackgroundContentRect(ThemeHandle{"PROGRESS"}, vertical ? 2 : 1, client).value_or(client);
    const Rect filled = OWDMeterFilledRect(inner, 63, c.direction);
    for (double r : {1.0, 1.25, 1.5, 2.0}) {
      QImage shot = draw_test::Blank(c.width, c.height, r);
      {
        Canvas canvas(shot);
        bar.Paint(canvas);
      }
      // The expected picture starts in the control's own colour, which shows wherever the groove
      // leaves pixels uncovered or half transparent.
      QImage want = draw_test::Blank(c.width, c.height, r, ToQColor(ColorToRGB(bar.Color())));
      {
        QPainter p(&want);
        QStyleOptionProgressBar groove;
        groove.rect = client.ToQRect();
        groove.palette = QApplication::palette();
        groove.state = QStyle::State_Enabled | (vertical ? QStyle::State_None : QStyle::State_Horizontal);
        groove.maximum = 1;
        style->drawControl(QStyle::CE_ProgressBarGroove, &groove, &p);
        if (vertical) {
          StyleChunkStanding(p, style, filled, r);
        } else {
          // The chunk is drawn as complete in the already shortened rectangle, so the style does
          // not work out a length of its own.
          QStyleOptionProgressBar chunk = groove;
          chunk.rect = filled.ToQRect();
          chunk.progress = 1;
          style->drawControl(QStyle::CE_ProgressBarContents, &chunk, &p);
        }
      }
      EXPECT_EQ(draw_test::Differences(shot, want), 0) << (vertical ? "standing" : "lying") << " at " << r;
    }
  }
}

TEST(Progress, OwnerDrawGetsTheThreeRectangles) {
  TOWDProgress bar;
  bar.SetStyle(pgOwnerDraw);
  bar.SetBounds(0, 0, 102, 22);
  bar.SetDirection(mdHorizontalReverse);
  bar.SetPosition(25);
  // The checks inside the handler run only if it is called, so the count is needed to notice a
  // missing or doubled call.
  int calls = 0;
  bar.OnPaint = [&](Persistent* sender, Canvas&, const Rect& dest, const Rect& notDest, const Rect& aRect) {
    ++calls;
    EXPECT_EQ(sender, &bar);
    // A quarter of the 100 inner columns, taken from the right: 101 - 25 = 76.
    EXPECT_EQ(dest, (Rect{76, 1, 101, 21}));
    EXPECT_EQ(notDest, (Rect{1, 1, 76, 21}));
    EXPECT_EQ(aRect, (Rect{1, 1, 101, 21}));
  };
  PaintBar(bar);
  EXPECT_EQ(calls, 1);
}

TEST(Progress, BarFramedOnlyAboveZero) {
  TOWDProgress bar;
  TransferBar(&bar);
  bar.SetBar3D(lsRaised);
  bar.SetOptionsText(toNoText);
  bar.SetPosition(50);
  QImage img = PaintBar(bar);
  // The frame takes the outermost column of the fill, while x = 50 lies in its middle and keeps
  // the bar colour.
  EXPECT_NE(Px(img, 1, 12), TColor(0xC08000)) << "framed";
  EXPECT_EQ(Px(img, 50, 12), TColor(0xC08000));
}

// The repaint that follows a change at 3 % with Delta 5 draws the bar, every time.
TEST(Progress, EveryPaintDrawsTheBar) {
  TOWDProgress bar;
  TransferBar(&bar);
  bar.SetOptionsText(toNoText);
  // Three is less than Delta away from 0, so this change asks for no repaint. A paint that comes
  // for another reason must still show the current position.
  bar.SetPosition(3);
  // 3 % of the inner 198 is 5.94: 5 columns of the inner height 24.
  QImage first = PaintBar(bar);
  QImage second = PaintBar(bar);
  EXPECT_EQ(Count(first, TColor(0xC08000)), 5 * 24);
  EXPECT_EQ(first, second);
  // Painting itself records the position that later changes are measured from.
  EXPECT_EQ(bar.LastDrawn(), 3);

  ShownBar shown;
  TransferBar(shown.bar);
  shown.bar->SetOptionsText(toNoText);
  shown.bar->SetPosition(3);
  for (int i = 0; i < 2; ++i) {
    QImage img = shown.bar->grab().toImage();
    EXPECT_EQ(Count(img, TColor(0xC08000)), 5 * 24) << i;
  }
}

TEST(Progress, RepaintRequests) {
  ShownBar s;
  TOWDProgress& bar = *s.bar;
  bar.SetDelta(5);
  bar.SetUserValue(10);
  // The count is read without returning to the event loop, so the paint has to happen inside the
  // setter.
  EXPECT_EQ(s.paints->count, 1);
  EXPECT_EQ(bar.LastDrawn(), 10);

  struct Step {
    int value, paints;
  };
  // 10 -> 13 asks none; 15 asks; 99 -> 100 always asks; equal values ask nothing.
  for (Step st : {Step{13, 0}, Step{15, 1}, Step{15, 0}, Step{99, 1}, Step{100, 1}, Step{100, 0}, Step{96, 0},
                  Step{0, 1}}) {
    s.paints->count = 0;
    bar.SetUserValue(st.value);
    EXPECT_EQ(s.paints->count, st.paints) << st.value;
  }
  s.paints->count = 0;
  bar.SetPosition(3);
  EXPECT_EQ(s.paints->count, 0);
  bar.SetPosition(100);
  EXPECT_EQ(s.paints->count, 1);

  // The other setters ask as their rows say.
  struct Setter {
    const char* name;
    std::function<void()> act;
    int paints;
  };
  // The rows run in order on one bar and depend on each other: the colour rows need pgBar before
  // the Style row leaves it, and the last row repeats the text option of the first. MinValue moves
  // the position only from 50 to 52 %, less than Delta, and still asks.
  const Setter setters[] = {
      {"OptionsText", [&] { bar.SetOptionsText(toPercent); }, 1},
      {"Alignment", [&] { bar.SetAlignment(taLeftJustify); }, 1},
      {"Direction", [&] { bar.SetDirection(mdVertical); }, 1},
      {"UseFontColor", [&] { bar.SetUseFontColor(true); }, 1},
      {"Font3D", [&] { bar.Font3D().SetStyle(tdRaised); }, 1},
      {"Caption", [&] { bar.SetCaption("x"); }, 1},
      {"BarColor in pgBar", [&] { bar.SetBarColor(clRed); }, 1},
      {"Bar3D in pgBar", [&] { bar.SetBar3D(lsRaised); }, 1},
      {"MaxValue", [&] { bar.SetMaxValue(200); }, 1},
      {"MinValue", [&] { bar.SetMinValue(-10); }, 1},
      {"Delta", [&] { bar.SetDelta(3); }, 0},
      {"Step", [&] { bar.SetStep(4); }, 0},
      {"Style", [&] { bar.SetStyle(pgOwnerDraw); }, 1},
      {"BarColor in pgOwnerDraw", [&] { bar.SetBarColor(clLime); }, 0},
      {"Bar3D in pgOwnerDraw", [&] { bar.SetBar3D(lsLowered); }, 0},
      {"SmallBar", [&] { bar.SmallBar().SetBarColor(clBlue); }, 1},
      {"Bevel", [&] { bar.Bevel().SetStyleOuter(bvRaised); }, 1},
      {"OptionsText again", [&] { bar.SetOptionsText(toPercent); }, 0},
  };
  for (const Setter& st : setters) {
    s.paints->count = 0;
    st.act();
    EXPECT_EQ(s.paints->count, st.paints) << st.name;
  }
}

TEST(Progress, AdjustSizeToWholeSegments) {
  QWidget form;
  auto* bar = new TOWDProgress(&form);
  // A bar on a form that is not yet shown keeps the size it was given; the adjustment comes with
  // showing.
  EXPECT_EQ(bar->Width(), 80);
  form.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Inner 78: segments (78 - 30) / 10 = 4, so (4 + 3) x 10 + 3 + 2.
  EXPECT_EQ(bar->Width(), 75);
  EXPECT_EQ(bar->Height(), 20);

  bar->SetWidth(120);  // (118 - 30) / 10 = 8
  EXPECT_EQ(bar->Width(), 115);

  // When the gaps alone do not fit, the segments count as 0 and the height grows to hold the gaps,
  // from 20 to 35.
  bar->SetDirection(mdVertical);  // (18 - 30) / 10 < 0: 0
  EXPECT_EQ(bar->Height(), 3 * 10 + 3 + 2);
  bar->SetHeight(100);  // (98 - 30) / 10 = 6
  EXPECT_EQ(bar->Height(), 9 * 10 + 3 + 2);

  // Each change starts from the height the one before left behind: 95 becomes 93 here and 85 after
  // the wider bevel.
  bar->SmallBar().SetVSpace(1);  // (93 - 10) / 10 = 8
  EXPECT_EQ(bar->Height(), 9 * 10 + 1 + 2);

  bar->Bevel().SetWidthOuter(2);  // b = 4: (93 - 4 - 10) / 10 = 7
  EXPECT_EQ(bar->Height(), 8 * 10 + 1 + 4);
  bar->repaint();
  EXPECT_EQ(bar->Height(), 85) << "a repaint does not resize";

  // No adjustment for pgBar, with AutoSize off, or when aligned.
  const std::function<void(TOWDProgress&)> offs[] = {
      [](TOWDProgress& p) { p.SetStyle(pgBar); },
      [](TOWDProgress& p) { p.SmallBar().SetAutoSize(false); },
      [](TOWDProgress& p) { p.SetAlign(alTop); },
  };
  for (size_t i = 0; i < std::size(offs); ++i) {
    TOWDProgress other;
    // Each condition gets a fresh bar and is applied before the bounds. Were any one not enough by
    // itself, 121 would be adjusted to 115.
    offs[i](other);
    other.SetBounds(0, 0, 121, 121);
    EXPECT_EQ(other.Width(), 121) << i;
  }
}

// Sizes that do not settle (gaps wider than the count) resize once per change, not on and on.
TEST(Progress, AdjustSizeResizesOncePerChange) {
  TOWDProgress bar;
  // Run again on its own result the calculation would go on growing: 83 gives (81 - 6) / 2 = 37,
  // and so 85. The adjustment therefore must not set off another one.
  bar.SmallBar().SetBarCount(2);  // (78 - 6) / 2 = 36 -> 39 x 2 + 3 + 2 = 83
  EXPECT_EQ(bar.Width(), 83);
  bar.SmallBar().SetHSpace(5);  // (81 - 10) / 2 = 35 -> 40 x 2 + 5 + 2 = 87
  EXPECT_EQ(bar.Width(), 87);
  int resizes = 0;
  // Attached after the set-up, so that only the resizes of the next call are counted.
  bar.OnBoundsChanged = [&](Persistent*, int) { ++resizes; };
  bar.SetWidth(90);  // (88 - 10) / 2 = 39 -> 44 x 2 + 7 = 95
  EXPECT_EQ(bar.Width(), 95);
  EXPECT_EQ(resizes, 2) << "the set width and one adjustment";
}

}  // namespace
