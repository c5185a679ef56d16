/*
 * Paints the edge control into small images and compares them with the same edge drawn straight on
 * a canvas from raw edge and flag numbers. Both images start in a marker colour, so pixels the
 * control left alone can be told from painted ones. The 40 x 40 images match the control's default
 * size, which the tests rely on without setting it.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "widgets/core/OWDDrawEdge.h"
#include "widgets/core/tests/DrawTestUtil.h"

using draw_test::Px;

namespace {

// Must differ from the face, shadow and highlight colours, or untouched pixels would pass as
// painted.
const TColor kMarker = RGB(1, 2, 3);

QImage Render(TOWDDrawEdge& e) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(ToQColor(kMarker));
  Canvas canvas(image);
  e.Paint(canvas);
  return image;
}

QImage Reference(unsigned edge, unsigned flags) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(ToQColor(kMarker));
  Canvas canvas(image);
  Rect r{0, 0, 40, 40};
  canvas.DrawEdge(r, edge, flags);
  return image;
}

TEST(OWDDrawEdge, Defaults) {
  TOWDDrawEdge e;
  EXPECT_EQ(e.Width(), 40);
  EXPECT_EQ(e.Height(), 40);
  EXPECT_EQ(e.Style(), esEdge);
  EXPECT_EQ(e.EdgeStyle(), etEtched);
  EXPECT_EQ(e.FrameSides(), fsBottom | fsLeft | fsRight | fsTop);
  EXPECT_EQ(e.StandardStyle(), lsSingleLowered);
  EXPECT_EQ(e.DiagonalStyle(), dsEndBottomLeft);
  EXPECT_FALSE(e.Filled());
  EXPECT_FALSE(e.Soft());
  EXPECT_TRUE(e.ControlStyle() & csReplicatable);
}

TEST(OWDDrawEdge, MainWindowSetUpLeavesTheTopOpen) {
  TOWDDrawEdge e;
  e.SetFilled(true);
  e.SetFrameSides(fsBottom | fsLeft | fsRight);
  QImage image = Render(e);
  const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  EXPECT_EQ(Px(image, 20, 0), face);  // no line on top, the middle filled up to it
  EXPECT_EQ(Px(image, 0, 20), shadow);
  EXPECT_EQ(Px(image, 1, 20), light);
  EXPECT_EQ(Px(image, 20, 39), light);
  EXPECT_EQ(Px(image, 20, 38), shadow);
  EXPECT_EQ(Px(image, 20, 20), face);
  // Fill reaches the open top row as well, so no marker pixel is left.
  EXPECT_EQ(draw_test::Count(image, kMarker), 0);
}

TEST(OWDDrawEdge, NoSidesDrawsOnlyTheFilledMiddle) {
  TOWDDrawEdge e;
  e.SetFrameSides(0);
  // With no sides and no fill, all 1600 pixels keep the marker.
  EXPECT_EQ(draw_test::Count(Render(e), kMarker), 40 * 40);
  e.SetFilled(true);
  EXPECT_EQ(draw_test::Count(Render(e), ColorToRGB(clBtnFace)), 40 * 40);
}

TEST(OWDDrawEdge, EdgeAndDiagonalFlags) {
  // Two-line edges combine the single ones below: raised 5 is 4 + 1, sunken 10 is 8 + 2, etched 6
  // is 4 + 2 and bump 9 is 8 + 1. Soft adds 0x1000 to the flags and filled adds 0x800. The esEdge
  // rows use 0x0F for the four sides.
  struct Case {
    TOWDDrawEdgeStyle style;
    TOWDEdgeStyle edgeStyle;
    TOWDDiagonalStyle diagonal;
    bool soft, filled;
    unsigned edge, flags;
  } cases[] = {
      {esDiagonal, etEtched, dsEndBottomLeft, false, false, 6, 0x19},
      {esDiagonal, etRaised, dsEndBottomRight, true, false, 5, 0x1C | 0x1000},
      {esDiagonal, etSunken, dsEndTopLeft, false, true, 10, 0x13 | 0x800},
      {esDiagonal, etBump, dsEndTopRight, true, true, 9, 0x16 | 0x1800},
      {esEdge, etRaisedInner, dsEndBottomLeft, false, false, 4, 0x0F},
      {esEdge, etRaisedOuter, dsEndBottomLeft, true, false, 1, 0x100F},
      {esEdge, etSunkenInner, dsEndBottomLeft, false, true, 8, 0x80F},
      {esEdge, etSunkenOuter, dsEndBottomLeft, false, false, 2, 0x0F},
  };
  for (const Case& k : cases) {
    TOWDDrawEdge e;
    e.SetStyle(k.style);
    e.SetEdgeStyle(k.edgeStyle);
    e.SetDiagonalStyle(k.diagonal);
    e.SetSoft(k.soft);
    e.SetFilled(k.filled);
    EXPECT_EQ(Render(e), Reference(k.edge, k.flags)) << k.edge << " " << k.flags;
  }
}

TEST(OWDDrawEdge, StandardStyleDrawsTheFrameStyle) {
  TOWDDrawEdge e;
  e.SetStyle(esStandard);
  e.SetStandardStyle(lsDoubleRaised);
  e.SetFilled(true);
  QImage expected(40, 40, QImage::Format_RGB32);
  expected.fill(ToQColor(kMarker));
  {
    Canvas canvas(expected);
    Rect r{0, 0, 40, 40};
    OWDDrawFrameStyle(canvas, r, lsDoubleRaised, BF_MIDDLE);
  }
  EXPECT_EQ(Render(e), expected);
  // The edge style is still the etched default, so this would fail if the standard style were
  // ignored.
  EXPECT_NE(Render(e), Reference(EDGE_ETCHED, BF_RECT | BF_MIDDLE));
}

}  // namespace
