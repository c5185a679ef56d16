/*
 * Checks that a graphic control without a bevel leaves its canvas untouched, and that with one it
 * gives the same pixels as painting that bevel directly.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "widgets/core/OWDGraphicControl.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

const TColor kMarker = RGB(1, 2, 3);

QImage Blank() {
  QImage image(30, 30, QImage::Format_RGB32);
  image.fill(ToQColor(kMarker));
  return image;
}

TEST(OWDGraphicControl, PaintsItsBevelFilledOnlyWhenOpaque) {
  for (bool transparent : {true, false}) {
    TOWDGraphicControl c;
    c.SetTransparent(transparent);
    QImage empty = Blank();
    {
      Canvas canvas(empty);
      c.Paint(canvas);
    }
    EXPECT_EQ(draw_test::Count(empty, kMarker), 30 * 30) << "no bevel draws nothing";

    TOWDBevel bevel;
    bevel.SetStyleOuter(bvRaised);
    bevel.SetWidthOuter(2);
    c.SetBevel(&bevel);
    EXPECT_EQ(c.BevelExt(), c.Bevel().GetTotalWidth());
    EXPECT_GT(c.BevelExt(), 0);
    EXPECT_EQ(c.BevelExtBoth(), 2 * c.BevelExt());
    QImage got = Blank(), expected = Blank();
    {
      // The control gets no bounds here, yet its bevel is expected along the edges of the whole 30
      // by 30 canvas.
      Canvas canvas(got);
      c.Paint(canvas);
      Canvas reference(expected);
      Rect inner;
      c.Bevel().PaintBevel(reference, {0, 0, 30, 30}, transparent, inner);
    }
    EXPECT_EQ(got, expected);
    // Two blank images would pass the comparison above.
    EXPECT_NE(got, Blank());
  }
}

}  // namespace
