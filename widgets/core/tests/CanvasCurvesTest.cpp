/*
 * Draws curves, rounded rectangles and text through a Canvas laid over a small white QImage, then
 * judges the result from the image itself: single pixels, colour counts, the bounding box of the
 * ink, or equality with a second image. The region tests attach a ShapeRegion to the canvas as its
 * recorder, draw, detach it and query points instead of pixels. Boxes exclude their right and
 * bottom edges, so {0, 0, 21, 21} covers pixels 0 to 20 and has its centre at (10, 10).
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <set>

#include "widgets/core/Canvas.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Count;
using draw_test::InkBox;
using draw_test::Px;
using draw_test::White;

// Quadrants of the pixels in colour c around (cx, cy): bit 0 top-right, 1 top-left,
// 2 bottom-left, 3 bottom-right (pixels within a pixel of the axes count for neither side).
unsigned Quadrants(const QImage& img, TColor c, int cx, int cy) {
  unsigned q = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // An arc ending on an axis may put a pixel or two just across it; the skipped band keeps
      // those from setting the neighbouring quadrant's bit.
      if (Px(img, x, y) != c || std::abs(x - cx) <= 1 || std::abs(y - cy) <= 1) continue;
      // y grows downwards, so y < cy is the top half: around (10, 10), a pixel at (17, 3) sets bit
      // 0 and one at (3, 17) sets bit 2.
      q |= x > cx ? (y < cy ? 1u : 8u) : (y < cy ? 2u : 4u);
    }
  return q;
}

TEST(CanvasCurves, ArcRunsCounterClockwiseFromTheFirstRadial) {
  struct Case {
    const char* what;
    Rect box;
    QPoint first, second;
    unsigned quadrants;
  };
  // Box 0..20 centred on (10, 10); radials point right (20, 10), up (10, 0), left, down.
  const Case cases[] = {
      {"right to top", {0, 0, 21, 21}, {20, 10}, {10, 0}, 1},
      {"top to right: the other three quarters", {0, 0, 21, 21}, {10, 0}, {20, 10}, 2 | 4 | 8},
      {"left to right through the bottom", {0, 0, 21, 21}, {0, 10}, {20, 10}, 4 | 8},
      {"box given reversed is normalised", {21, 21, 0, 0}, {20, 10}, {10, 0}, 1},
      {"radials far outside the box", {0, 0, 21, 21}, {500, 10}, {10, -300}, 1},
      {"equal crossings: the whole ellipse", {0, 0, 21, 21}, {20, 10}, {40, 10}, 15},
  };
  for (const Case& c : cases) {
    QImage img = White(24, 24);
    Canvas canvas(img);
    canvas.Pen().SetColor(clRed);
    // Only the direction of a radial point matters, so (500, 10) acts as (20, 10). Points (20, 10)
    // and (40, 10) lie on one ray, which gives the full ellipse and mask 15.
    canvas.Arc(c.box, c.first.x(), c.first.y(), c.second.x(), c.second.y());
    EXPECT_EQ(Quadrants(img, clRed, 10, 10), c.quadrants) << c.what;
    EXPECT_EQ(Px(img, 10, 10), clWhite) << c.what << ": an arc is not filled";
  }
}

TEST(CanvasCurves, ArcOfAWideBoxUsesTheHalfAxes) {
  // In a 40 x 10 box the radial through the corner (40, 10) crosses at 45 parametric degrees,
  // not at the ellipse's 45-degree direction: the arc from there to the top ends at x = 20.
  QImage img = White(44, 14);
  Canvas canvas(img);
  canvas.Pen().SetColor(clRed);
  canvas.Arc({0, 0, 41, 11}, 40, 0, 20, 0);
  const Rect ink = InkBox(img, clWhite);
  EXPECT_GE(ink.Left, 19);
  EXPECT_LE(ink.Right, 36) << "starts near x = 20 + 20 cos 45";
  // 20 + 20 cos 45 is about 34.1, and Right is one past the last inked column. A crossing at the
  // geometric 45 degrees would lie near x = 25, so this lower bound tells the two readings apart.
  EXPECT_GE(ink.Right, 33);
}

TEST(CanvasCurves, FlatBoxesDrawNothing) {
  // No height, no width, and neither.
  for (const Rect box : {Rect{0, 5, 20, 5}, Rect{5, 0, 5, 20}, Rect{3, 3, 3, 3}}) {
    QImage img = White(24, 24);
    Canvas canvas(img);
    canvas.Pen().SetColor(clRed);
    canvas.Brush().SetColor(clBlue);
    canvas.Arc(box, 0, 0, 20, 20);
    canvas.Chord(box, 0, 0, 20, 20);
    // Counting the whole image catches a stray pixel anywhere, from either call.
    EXPECT_EQ(Count(img, clWhite), 24 * 24);
  }
}

TEST(CanvasCurves, ChordFillsBetweenTheArcAndItsChord) {
  QImage img = White(24, 24);
  Canvas canvas(img);
  canvas.Pen().SetColor(clRed);
  canvas.Brush().SetColor(clBlue);
  canvas.Chord({0, 0, 21, 21}, 0, 10, 20, 10);  // lower half
  EXPECT_EQ(Px(img, 10, 15), clBlue);
  EXPECT_EQ(Px(img, 10, 5), clWhite);
  EXPECT_EQ(Px(img, 10, 20), clRed) << "arc at the bottom";
  EXPECT_EQ(Px(img, 5, 10), clRed) << "the chord";
  // Mask 3 is the two top quadrants: no fill may spill above the chord.
  EXPECT_EQ(Quadrants(img, clBlue, 10, 10) & 3u, 0u);
}

TEST(CanvasCurves, RoundRectLeavesItsCornersOut) {
  QImage img = White(32, 22);
  Canvas canvas(img);
  canvas.Pen().SetColor(clRed);
  canvas.Brush().SetColor(clBlue);
  canvas.RoundRect({1, 1, 31, 21}, 10, 10);
  EXPECT_EQ(Px(img, 1, 1), clWhite);
  EXPECT_EQ(Px(img, 30, 20), clWhite);
  EXPECT_EQ(Px(img, 15, 1), clRed);
  EXPECT_EQ(Px(img, 1, 10), clRed);
  EXPECT_EQ(Px(img, 30, 10), clRed) << "right edge is Right - 1";
  EXPECT_EQ(Px(img, 15, 10), clBlue);
  EXPECT_EQ(InkBox(img, clWhite), (Rect{1, 1, 31, 21}));
}

TEST(CanvasTextAlign, BaselineAlignmentPutsTheBaselineAtTheGivenRow) {
  QImage top = White(60, 40), base = White(60, 40);
  Canvas a(top), b(base);
  a.Font().SetColor(clBlack);
  b.Font().SetColor(clBlack);
  a.Brush().SetStyle(bsClear);
  b.Brush().SetStyle(bsClear);
  const int ascent = a.GetTextMetrics().ascent;
  // Under the default alignment y is the top of the text cell, so starting at 30 - ascent puts the
  // baseline at row 30, where the other canvas is told to put it directly.
  a.TextOut(5, 30 - ascent, "Hx");
  // The call returns the previous mode, which also confirms the default.
  EXPECT_EQ(b.SetTextAlign(TA_BASELINE), TA_TOP);
  b.TextOut(5, 30, "Hx");
  EXPECT_EQ(top, base);
  // Neither letter descends, so the last inked row is 29 and the exclusive bottom is 30.
  EXPECT_EQ(InkBox(base, clWhite).Bottom, 30) << "'H' stands on the baseline";
}

TEST(CanvasTextAlign, OnlyTheAntialiasedQualityBlendsEdges) {
  // Returns the number of distinct colours in the picture: black on white gives 2, and any blended
  // edge pixel adds another.
  auto colours = [](TFontQuality quality) {
    QImage img = White(80, 30);
    Canvas canvas(img);
    canvas.Font().SetHeight(20);
    canvas.Font().SetColor(clBlack);
    canvas.Font().SetQuality(quality);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(2, 2, "Sag");
    std::set<TColor> seen;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) seen.insert(Px(img, x, y));
    return seen.size();
  };
  EXPECT_EQ(colours(fqDefault), 2u);
  EXPECT_GT(colours(fqAntialiased), 2u);
  Font f, g;
  f.SetQuality(fqAntialiased);
  // Assign has to carry the quality over along with the rest of the font.
  g.Assign(&f);
  EXPECT_EQ(g.Quality(), fqAntialiased);
}

TEST(ShapeRegionTest, RecordsShapesWidenedByThePen) {
  struct Case {
    const char* what;
    std::function<void(Canvas&)> draw;
    std::vector<QPoint> inside, outside;
  };
  const Case cases[] = {
      {"line, pen 1",
       [](Canvas& c) {
         c.MoveTo(1, 22);
         c.LineTo(100, 22);
       },
       {{1, 22}, {50, 22}, {99, 22}},
       {{50, 20}, {50, 24}, {105, 22}}},
      {"line, pen 5",
       [](Canvas& c) {
         // Width 5 centred on row 22 reaches rows 20 to 24, the very rows that lie outside with
         // pen 1.
         c.Pen().SetWidth(5);
         c.Polyline({{1, 22}, {100, 22}});
       },
       {{50, 20}, {50, 24}},
       {{50, 17}, {50, 27}}},
      {"diagonal line: its drawn pixels",
       [](Canvas& c) { c.Polyline({{0, 0}, {30, 10}}); },
       {{0, 0}, {15, 5}, {29, 10}},
       {{15, 9}, {15, 1}}},
      {"hollow triangle: outline only",
       [](Canvas& c) {
         // With a clear brush the interior point (100, 22) must stay outside; the filled triangle
         // below has the same corners and must contain it.
         c.Brush().SetStyle(bsClear);
         c.Polygon({{89, 2}, {129, 22}, {89, 42}});
       },
       {{89, 20}, {128, 22}},
       {{100, 22}, {80, 22}}},
      {"filled triangle",
       [](Canvas& c) { c.Polygon({{89, 2}, {129, 22}, {89, 42}}); },
       {{100, 22}, {89, 20}},
       {{80, 22}, {120, 5}}},
      {"ellipse and arc united",
       [](Canvas& c) {
         c.Ellipse({0, 0, 20, 20});
         // The arc is the top-right quarter around (50, 10): (59, 6) lies on it, while (42, 15) is
         // in a quarter it never enters.
         c.Arc({40, 0, 61, 21}, 60, 10, 50, 0);
       },
       {{10, 10}, {59, 6}},
       {{30, 10}, {42, 15}}},
  };
  for (const Case& c : cases) {
    QImage img = White(140, 50);
    Canvas canvas(img);
    ShapeRegion region;
    canvas.SetRecorder(&region);
    c.draw(canvas);
    // The region is declared after the canvas and so destroyed before it; detaching ends the
    // recording before the queries and while the region still exists.
    canvas.SetRecorder(nullptr);
    for (const QPoint& p : c.inside) {
      EXPECT_TRUE(region.Contains(p.x(), p.y())) << c.what << " (" << p.x() << ", " << p.y() << ")";
    }
    for (const QPoint& p : c.outside) {
      EXPECT_FALSE(region.Contains(p.x(), p.y())) << c.what << " (" << p.x() << ", " << p.y() << ")";
    }
  }
}

TEST(ShapeRegionTest, NothingIsRecordedWithoutARecorder) {
  QImage img = White(20, 20);
  Canvas canvas(img);
  ShapeRegion region;
  canvas.SetRecorder(&region);
  // Attaching first shows that detaching really stops the recording, not merely that a canvas
  // starts without a recorder.
  canvas.SetRecorder(nullptr);
  canvas.Rectangle({0, 0, 10, 10});
  EXPECT_TRUE(region.IsEmpty());
}

}  // namespace
