/*
 * Paints the control into white images and checks single pixels, ink extents and colour counts for
 * its geometry, bevel, shadow, signs, line types and pen width. Most tests set properties, call
 * PaintLine and read the image; where the exact result matters, an expected image is drawn through
 * the same Canvas and compared whole. Two tests place the control in a shown window instead,
 * because repaint requests and mouse clicks need a live widget. The last one runs extreme sizes
 * and depths through every line type.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <climits>

#include "widgets/core/OWDTechnicalLine.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Count;
using draw_test::InkBox;
using draw_test::Px;

// Both differ from the black outline and the white ground, so counting a colour tells fill and
// shadow apart from the rest.
const TColor kFill = RGB(0, 200, 0), kShadow = RGB(200, 0, 0);

// Calls Paint directly, without a window or event loop. The image takes the control's size at this
// moment, so bounds must be set before the call.
QImage PaintLine(TOWDTechnicalLine& line) {
  QImage img = draw_test::White(line.Width(), line.Height());
  Canvas canvas(img);
  line.Paint(canvas);
  return img;
}

TEST(TechnicalLine, Defaults) {
  TOWDTechnicalLine line;
  EXPECT_EQ(line.Width(), 130);
  EXPECT_EQ(line.Height(), 45);
  EXPECT_EQ(line.LineType(), lsStraightLeftToRight);
  EXPECT_EQ(line.LineEndingsign(), leClosedArrowRight);
  EXPECT_EQ(line.LineStartSign(), leNothing);
  EXPECT_EQ(line.SignPlaces(), spEnd);
  // Later coordinates rest on this size: the end square's right side is at 129, so the line stops
  // at 129 - 40 = 89.
  EXPECT_EQ(line.SignSize(), 40);
  EXPECT_EQ(line.ShadowDepth(), 6);
  EXPECT_EQ(line.ShadowColor(), clBtnShadow);
  EXPECT_EQ(line.FillColor(), clNone);
  EXPECT_EQ(line.LineSettings().Width(), 1);
  EXPECT_FALSE(line.Arrowed());
  EXPECT_FALSE(line.ShadowVisible());
  EXPECT_FALSE(line.ShapeOnly());
}

// The default line: row 22 from x = 1 to a hollow arrow in (89, 2, 129, 42), tip at (129, 22).
TEST(TechnicalLine, DefaultGeometry) {
  TOWDTechnicalLine line;
  QImage got = PaintLine(line);
  QImage expected = draw_test::White(130, 45);
  {
    // The inner block destroys the canvas before the expected image is compared.
    Canvas c(expected);
    c.MoveTo(1, 22);
    c.LineTo(89, 22);
    // The polygon must be an outline only, as the default fill colour is clNone.
    c.Brush().SetStyle(bsClear);
    c.Polygon({{89, 2}, {129, 22}, {89, 42}});
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Px(got, 1, 22), clBlack);
  EXPECT_EQ(Px(got, 0, 22), clWhite);
  EXPECT_EQ(Px(got, 129, 22), clBlack);
  EXPECT_EQ(Px(got, 100, 22), clWhite) << "hollow";
  // The right and bottom of the box are exclusive: ink at x 1 to 129 and y 2 to 42 gives 130 and
  // 43.
  EXPECT_EQ(InkBox(got, clWhite), (Rect{1, 2, 130, 43}));

  line.SetFillColor(kFill);
  got = PaintLine(line);
  EXPECT_EQ(Px(got, 100, 22), kFill);
  EXPECT_EQ(Px(got, 129, 22), clBlack);
  // The fill stays within the outline, so the box is the same as for the hollow arrow.
  EXPECT_EQ(InkBox(got, clWhite), (Rect{1, 2, 130, 43}));
}

TEST(TechnicalLine, OpaqueFillAndBevelShrinkTheDrawing) {
  TOWDTechnicalLine line;
  line.SetTransparent(false);
  line.SetColor(kFill);
  QImage img = PaintLine(line);
  // An opaque control covers its whole area with its own colour, the inside of the hollow arrow
  // included, so no white is left.
  EXPECT_EQ(Count(img, clWhite), 0);
  EXPECT_EQ(Px(img, 0, 0), kFill);
  EXPECT_EQ(Px(img, 1, 22), clBlack);

  TOWDTechnicalLine bevelled;
  TOWDBevel bevel;
  bevel.SetStyleOuter(bvRaised);
  bevel.SetWidthOuter(2);
  bevelled.SetBevel(&bevel);
  // The coordinates below need this extent. Extent 2 plus the inset of 1 gives 3 on each side; the
  // height left is 39, half of it is 19, and 3 + 19 puts the line in row 22, as without a bevel.
  ASSERT_EQ(bevelled.BevelExt(), 2);
  img = PaintLine(bevelled);
  // The line starts inside the bevel, one pixel in: r = (3, 3, 127, 42), my 19.
  EXPECT_EQ(Px(img, 3, 22), clBlack);
  EXPECT_EQ(Px(img, 2, 22), clWhite);
  EXPECT_EQ(Px(img, 127, 22), clBlack) << "the arrow's tip";
}

TEST(TechnicalLine, ShadowLiesDepthRightAndDown) {
  TOWDTechnicalLine line;
  line.SetShadowColor(kShadow);
  line.SetShadowDepth(6);
  QImage plain = PaintLine(line);
  EXPECT_EQ(Count(plain, kShadow), 0);
  EXPECT_EQ(Px(plain, 40, 22), clBlack) << "without the shadow the depth counts 0";

  line.SetShadowVisible(true);
  QImage shadowed = PaintLine(line);
  // d = 6, S = 46: the line moves up by d div 2 and ends at w - S; its shadow is 6 lower.
  EXPECT_EQ(Px(shadowed, 40, 19), clBlack);
  EXPECT_EQ(Px(shadowed, 46, 25), kShadow);
  // The old row now lies between the line in row 19 and its shadow in row 25.
  EXPECT_EQ(Px(shadowed, 40, 22), clWhite);
  // The sign: square (83, -1, 129, 45), the arrow in (83, -1, 123, 39), its shadow from (89, 5).
  EXPECT_EQ(Px(shadowed, 123, 19), clBlack) << "tip of the arrow";
  EXPECT_EQ(Px(shadowed, 129, 25), kShadow) << "tip of the shadow";
  // Starts inside out, with left and top at the far ends and right and bottom at 0, so the first
  // shadow pixel sets all four sides. The + 1 keeps right and bottom exclusive.
  Rect shadowBox{130, 45, 0, 0};
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 130; ++x)
      if (Px(shadowed, x, y) == kShadow) shadowBox = {std::min(shadowBox.Left, x), std::min(shadowBox.Top, y),
                                                      std::max(shadowBox.Right, x + 1), std::max(shadowBox.Bottom, y + 1)};
  // The shadow's tip at x = 129 touches the control's last column: the sign and its shadow
  // together just fit.
  EXPECT_EQ(shadowBox.Right, 130);
  EXPECT_EQ(shadowBox.Bottom, 45);

  EXPECT_EQ(Px(shadowed, 100, 19), clWhite) << "hollow, its shadow too";
  // This is the point (100, 19) moved by the depth of 6 in both directions.
  EXPECT_EQ(Px(shadowed, 106, 25), clWhite);

  line.SetFillColor(kFill);
  QImage filled = PaintLine(line);
  EXPECT_EQ(Px(filled, 100, 19), kFill);
  // The arrow itself ends at x = 123, so only its shadow can colour x = 126.
  EXPECT_EQ(Px(filled, 126, 25), kShadow) << "the shadow sign is filled in the shadow colour";
}

TEST(TechnicalLine, PenWidthThreeShrinksTheRectangleByTwo) {
  TOWDTechnicalLine line;
  line.LineSettings().SetWidth(3);
  QImage got = PaintLine(line);
  // r = (2, 2, 128, 43): w 126, h 41, my 20; segment (3, 22) to (88, 22), the arrow's square
  // (88, 2, 128, 42) shrunk by 1.
  QImage expected = draw_test::White(130, 45);
  {
    Canvas c(expected);
    c.Pen().SetWidth(3);
    c.MoveTo(3, 22);
    c.LineTo(88, 22);
    c.Brush().SetStyle(bsClear);
    // A pen of width 3 reaches one pixel to either side of its path. With the left side at x = 89
    // it inks 88 to 90, and so stays within the square that begins at 88.
    c.Polygon({{89, 3}, {127, 22}, {89, 41}});
  }
  EXPECT_EQ(got, expected);
}

// Every sign in the default end square (89, 2, 129, 42), hollow and filled.
TEST(TechnicalLine, EverySignInItsSquare) {
  struct Case {
    TOWDLineEndings sign;
    // True for signs with an inside that takes the fill colour; the open arrows have none.
    bool closed;
    QPoint ink;  // a point the outline passes
  };
  const Case cases[] = {
      {leOpenArrowUp, false, {109, 2}},     {leOpenArrowDown, false, {109, 42}},
      {leOpenArrowRight, false, {129, 22}}, {leOpenArrowLeft, false, {89, 22}},
      {leClosedArrowUp, true, {109, 2}},    {leClosedArrowDown, true, {109, 42}},
      {leClosedArrowLeft, true, {89, 22}},  {leClosedArrowRight, true, {129, 22}},
      {leDiamond, true, {109, 2}},          {leCircle, true, {109, 2}},
      {leRectangle, true, {89, 2}},         {leRoundRect, true, {109, 2}},
      {leParallelogramm, true, {128, 2}},   {leComb, true, {109, 2}},
      {leHalfCircleLeft, true, {109, 30}},  {leHalfCircleRight, true, {109, 30}},
      {leHalfCircleUp, true, {100, 22}},    {leHalfCircleDown, true, {100, 22}},
  };
  const Rect square{89, 2, 130, 43};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.sign));
    TOWDTechnicalLine line;
    line.SetLineEndingsign(c.sign);
    QImage hollow = PaintLine(line);
    EXPECT_EQ(Px(hollow, c.ink.x(), c.ink.y()), clBlack);
    EXPECT_EQ(Count(hollow, kFill), 0);
    // Outside the line's row, ink only inside the square.
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 130; ++x)
        if (y != 22 && Px(hollow, x, y) != clWhite) {
          // Row 22 is left out because the line itself runs there outside the square. The
          // assertion ends the test at the first stray pixel instead of reporting each one.
          ASSERT_TRUE(PtInRect(square, x, y)) << x << "," << y;
        }
    line.SetFillColor(kFill);
    QImage filled = PaintLine(line);
    // Fill must appear for closed signs and must not appear for open ones, so one comparison
    // checks both directions.
    EXPECT_EQ(Count(filled, kFill) > 0, c.closed);
  }
  TOWDTechnicalLine none;
  none.SetLineEndingsign(leNothing);
  // The ink ends at x = 88 because LineTo leaves out its end point, 89. The sign's place stays
  // reserved even when leNothing puts no sign there.
  EXPECT_EQ(InkBox(PaintLine(none), clWhite), (Rect{1, 22, 89, 23})) << "a line and no sign";
}

TEST(TechnicalLine, LineTypesWithoutSigns) {
  // The line passes ink1 and ink2 and must miss empty. For the falling diagonal, (120, 5) lies
  // beside the path of the rising one, which is near y = 4 there.
  struct Case {
    TOWDTechnicalLineTypes type;
    QPoint ink1, ink2, empty;
  };
  // 130 x 45: r = (1, 1, 129, 44), w 128, h 43.
  const Case cases[] = {
      {lsStraightLeftToRight, {1, 22}, {128, 22}, {60, 10}},
      {lsStraightTopToBottom, {65, 1}, {65, 43}, {30, 22}},
      {lsTopLeftToBottomRight, {1, 1}, {128, 43}, {120, 5}},
      {lsBottomLeftToTopRight, {1, 44}, {128, 2}, {10, 5}},
      {lsTopLeftEdge, {1, 30}, {60, 1}, {60, 30}},
      {lsBottomLeftEdge, {1, 10}, {60, 44}, {60, 10}},
      {lsTopRightEdge, {60, 1}, {129, 30}, {60, 30}},
      {lsBottomRightEdge, {129, 10}, {60, 44}, {60, 10}},
      {lsTopLeftCurve, {129, 1}, {1, 44}, {60, 40}},
      {lsBottomLeftCurve, {1, 1}, {129, 44}, {60, 5}},
      {lsTopRightCurve, {129, 44}, {1, 1}, {60, 40}},
      {lsBottomRightCurve, {1, 44}, {128, 2}, {10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    TOWDTechnicalLine line;
    // Without sign places the line spans the whole rectangle instead of stopping at a sign's
    // square.
    line.SetSignPlaces(spNoWhere);
    line.SetLineType(c.type);
    QImage img = PaintLine(line);
    EXPECT_NE(Count(img, clBlack), 0);
    // Accepts ink within one pixel of p, since an end point may itself stay undrawn. The valid
    // check keeps the search inside the image: (1, 44) has neighbours at y = 45, one past the last
    // row.
    auto near = [&](QPoint p) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (img.valid(p.x() + dx, p.y() + dy) && Px(img, p.x() + dx, p.y() + dy) == clBlack) return true;
      return false;
    };
    EXPECT_TRUE(near(c.ink1));
    EXPECT_TRUE(near(c.ink2));
    EXPECT_EQ(Px(img, c.empty.x(), c.empty.y()), clWhite);
  }
}

TEST(TechnicalLine, LineTypesWithBothSigns) {
  // 200 x 150, SignSize 30: r = (1, 1, 199, 149); the squares' centres lie 15 in from the sides.
  const int L = 1 + 15, R = 1 + 198 - 15, T = 1 + 15, B = 1 + 148 - 15, MX = 1 + 99, MY = 1 + 74;
  // The two points are the centres of the sign squares. The constants come to L = 16, R = 184, T =
  // 16, B = 134, MX = 100 and MY = 75.
  struct Case {
    TOWDTechnicalLineTypes type;
    QPoint start, end;
  };
  // An edge and the curve of the same corner share their ends, and the order gives the direction:
  // lsTopLeftEdge runs from bottom left to top right, lsBottomLeftEdge from bottom right to top
  // left.
  const Case cases[] = {
      {lsStraightLeftToRight, {L, MY}, {R, MY}}, {lsStraightTopToBottom, {MX, T}, {MX, B}},
      {lsTopLeftToBottomRight, {L, T}, {R, B}},  {lsBottomLeftToTopRight, {L, B}, {R, T}},
      {lsTopLeftEdge, {L, B}, {R, T}},           {lsBottomLeftEdge, {R, B}, {L, T}},
      {lsTopRightEdge, {L, T}, {R, B}},          {lsBottomRightEdge, {R, T}, {L, B}},
      {lsTopLeftCurve, {L, B}, {R, T}},          {lsBottomLeftCurve, {R, B}, {L, T}},
      {lsTopRightCurve, {L, T}, {R, B}},         {lsBottomRightCurve, {R, T}, {L, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    TOWDTechnicalLine line;
    line.SetBounds(0, 0, 200, 150);
    line.SetSignSize(30);
    line.SetSignPlaces(spBoth);
    line.SetLineType(c.type);
    // The two signs differ so that a swap shows: a circle leaves the corners of its square empty,
    // so a black corner at the start can only come from the rectangle.
    line.SetLineStartSign(leRectangle);
    line.SetLineEndingsign(leCircle);
    line.SetFillColor(kFill);
    QImage img = PaintLine(line);
    // The centre of a closed sign shows the fill colour, so the line must not run on into the
    // square.
    EXPECT_EQ(Px(img, c.start.x(), c.start.y()), kFill);
    EXPECT_EQ(Px(img, c.end.x(), c.end.y()), kFill);
    // The rectangle's corners mark the start square.
    const QPoint corner = c.start - QPoint(15, 15);
    EXPECT_EQ(Px(img, corner.x(), corner.y()), clBlack);
    // The line between the squares.
    EXPECT_GT(Count(img, clBlack), 4 * 30 + 2 * 30);
  }
}

TEST(TechnicalLine, ArrowRuleMapsByKindAndDirection) {
  // Each expected arrow points away from the line at its end. lsTopLeftEdge starts at the bottom
  // left, so its start arrow points down, and it ends at the top right, so its end arrow points
  // right.
  struct Case {
    TOWDTechnicalLineTypes type;
    TOWDLineEndings start, end;
  };
  // Start signs open, end signs closed.
  const Case cases[] = {
      {lsStraightLeftToRight, leOpenArrowLeft, leClosedArrowRight},
      {lsStraightTopToBottom, leOpenArrowUp, leClosedArrowDown},
      {lsTopLeftToBottomRight, leOpenArrowLeft, leClosedArrowRight},
      {lsBottomLeftToTopRight, leOpenArrowLeft, leClosedArrowRight},
      {lsTopLeftEdge, leOpenArrowDown, leClosedArrowRight},
      {lsBottomLeftEdge, leOpenArrowRight, leClosedArrowUp},
      {lsTopRightEdge, leOpenArrowLeft, leClosedArrowDown},
      {lsBottomRightEdge, leOpenArrowUp, leClosedArrowLeft},
      {lsTopLeftCurve, leOpenArrowDown, leClosedArrowRight},
      {lsBottomLeftCurve, leOpenArrowRight, leClosedArrowUp},
      {lsTopRightCurve, leOpenArrowLeft, leClosedArrowDown},
      {lsBottomRightCurve, leOpenArrowUp, leClosedArrowLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    TOWDTechnicalLine line;
    // Begins with a type other than c.type, so the later SetLineType is a real change in every
    // case, lsBottomRightCurve included.
    line.SetLineType(c.type == lsBottomRightCurve ? lsStraightTopToBottom : lsBottomRightCurve);
    line.SetArrowed(true);
    // The type change keeps a sign open or closed and replaces only its direction: for
    // lsTopLeftEdge, leOpenArrowRight becomes leOpenArrowDown.
    line.SetLineStartSign(leOpenArrowRight);
    line.SetLineEndingsign(leClosedArrowLeft);
    line.SetLineType(c.type);
    EXPECT_EQ(line.LineStartSign(), c.start);
    EXPECT_EQ(line.LineEndingsign(), c.end);
  }

  TOWDTechnicalLine edge;
  edge.SetLineType(lsTopLeftEdge);
  edge.SetArrowed(true);
  edge.SetLineEndingsign(leClosedArrowRight);
  edge.SetLineStartSign(leCircle);
  // The closed arrow turns from right to up with the new type, while the circle has no direction
  // and stays.
  edge.SetLineType(lsBottomLeftEdge);
  EXPECT_EQ(edge.LineEndingsign(), leClosedArrowUp);
  EXPECT_EQ(edge.LineStartSign(), leCircle);
  // Once a circle has replaced the arrow, going back to the earlier type must not bring the arrow
  // back.
  edge.SetLineEndingsign(leCircle);
  edge.SetLineType(lsTopLeftEdge);
  EXPECT_EQ(edge.LineEndingsign(), leCircle);

  TOWDTechnicalLine plain;
  plain.SetLineType(lsBottomLeftEdge);
  EXPECT_EQ(plain.LineEndingsign(), leClosedArrowRight) << "not Arrowed";
}

// Counts how often the control is painted and then paints as usual, so a test can tell whether a
// property change asked for a repaint.
class CountingLine : public TOWDTechnicalLine {
 public:
  using TOWDTechnicalLine::TOWDTechnicalLine;
  int paints = 0;
  void Paint(Canvas& canvas) override {
    ++paints;
    TOWDTechnicalLine::Paint(canvas);
  }
};

TEST(TechnicalLine, SignChangesRepaintOnlyWhenTheSignIsDrawn) {
  QWidget window;
  window.resize(300, 100);
  // Created before the window is shown, because Qt does not show a child added to a window that is
  // already visible.
  auto* line = new CountingLine(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The first processEvents clears repaints still owed to earlier changes, such as a new
  // SignPlaces, before the count restarts. The second delivers those the change asked for, since
  // Qt queues updates. Callers compare only with 0, as the exact number of paints may vary.
  auto repaintsAfter = [&](auto&& change) {
    QApplication::processEvents();
    line->paints = 0;
    change();
    QApplication::processEvents();
    return line->paints;
  };
  line->SetSignPlaces(spNoWhere);
  // Every sign set in this test differs from the one before it, so a count of 0 cannot come from a
  // setter that ignores an equal value. The start sign, for example, goes from nothing to circle,
  // diamond, circle and diamond.
  EXPECT_EQ(repaintsAfter([&] { line->SetLineStartSign(leCircle); }), 0);
  EXPECT_EQ(repaintsAfter([&] { line->SetLineEndingsign(leDiamond); }), 0);
  line->SetSignPlaces(spStart);
  EXPECT_EQ(repaintsAfter([&] { line->SetLineEndingsign(leCircle); }), 0);
  EXPECT_GT(repaintsAfter([&] { line->SetLineStartSign(leDiamond); }), 0);
  line->SetSignPlaces(spEnd);
  EXPECT_EQ(repaintsAfter([&] { line->SetLineStartSign(leCircle); }), 0);
  EXPECT_GT(repaintsAfter([&] { line->SetLineEndingsign(leRectangle); }), 0);
  line->SetSignPlaces(spBoth);
  EXPECT_GT(repaintsAfter([&] { line->SetLineStartSign(leDiamond); }), 0);
  EXPECT_GT(repaintsAfter([&] { line->SetLineEndingsign(leCircle); }), 0);
  // ShapeOnly changes which clicks count and not how the line looks, so it needs no repaint.
  EXPECT_EQ(repaintsAfter([&] { line->SetShapeOnly(true); }), 0);
  // The pen is changed through its own object, yet the change must still reach the control that
  // draws with it.
  EXPECT_GT(repaintsAfter([&] { line->LineSettings().SetColor(clRed); }), 0);
}

TEST(TechnicalLine, ShapeOnlyClicksCountOnTheShape) {
  QWidget window;
  window.resize(300, 100);
  auto* line = new TOWDTechnicalLine(&window);
  line->SetShapeOnly(true);
  int clicks = 0, downs = 0, ups = 0;
  line->OnClick = [&](Persistent*) { ++clicks; };
  line->OnMouseDown = [&](Persistent*, TMouseButton, TShiftState, int, int) { ++downs; };
  line->OnMouseUp = [&](Persistent*, TMouseButton, TShiftState, int, int) { ++ups; };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Paints at once instead of queueing, so the line has been drawn before its region is read.
  line->repaint();
  ASSERT_FALSE(line->ShapeRgn().IsEmpty());
  EXPECT_TRUE(line->ShapeRgn().Contains(40, 22));
  EXPECT_TRUE(line->ShapeRgn().Contains(100, 22)) << "a hollow sign counts with its inside";
  EXPECT_FALSE(line->ShapeRgn().Contains(40, 5));

  // The point is within the control but 17 pixels above the line in row 22, so neither the click
  // nor its press and release may be reported.
  QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(40, 5));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(ups, 0);
  // mouseClick sends a press and a release, so one hit on the line raises each of the three
  // counters by one.
  QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(40, 22));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);

  line->SetShapeOnly(false);
  // The same point that was ignored before now counts, which shows that only ShapeOnly held it
  // back.
  QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(40, 5));
  EXPECT_EQ(clicks, 2);
}

// Huge sizes and depths draw off the control instead of hanging or overflowing.
TEST(TechnicalLine, HugeValuesStayBounded) {
  // The loops walk the enums by number, so a type or sign place is covered only while its value
  // lies between the two ends named here.
  for (int type = lsStraightLeftToRight; type <= lsBottomRightCurve; ++type)
    for (int places = spEnd; places <= spNoWhere; ++places)
      for (int value : {INT_MAX, INT_MIN, -1000}) {
        SCOPED_TRACE(testing::Message() << type << " " << places << " " << value);
        TOWDTechnicalLine line;
        line.SetLineType(TOWDTechnicalLineTypes(type));
        line.SetSignPlaces(TOWDSignPlaces(places));
        // Each extreme value gets its own pair of signs, so six shapes meet the huge sizes without
        // another loop.
        line.SetLineStartSign(value == INT_MAX ? leRoundRect : value == INT_MIN ? leCircle : leComb);
        line.SetLineEndingsign(value == INT_MAX ? leHalfCircleUp : value == INT_MIN ? leParallelogramm : leDiamond);
        // INT_MIN is the hardest value: it has no positive counterpart in int, so even negating it
        // would overflow.
        line.SetSignSize(value);
        line.SetShadowDepth(value);
        line.SetShadowVisible(true);
        line.SetShapeOnly(true);
        QImage img = PaintLine(line);
        // That Paint returns at all is the main check; the size confirms that the values did not
        // alter the control's bounds.
        EXPECT_EQ(img.size(), QSize(130, 45));
      }
}

}  // namespace
