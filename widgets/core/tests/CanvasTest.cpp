/*
 * Paints onto small in-memory images and compares the result with expected pixels, pixel counts or
 * returned rectangles. The table-driven tests mostly follow one path: a fresh image filled with a
 * known colour, a Canvas on top of it, one drawing call, then a read-back through Px or Count. Two
 * colour orders meet here: TColor values such as RGB(1, 2, 3) keep red in the lowest byte, while
 * QRgb values such as 0xFFFF0000 keep it in the third and carry alpha on top. Px results are
 * compared as TColor, Bitmap::Pixel and QImage::pixel as QRgb, so an expected value must match its
 * reader. The text tests share a fixture whose image they refill between drawings.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Count;
using draw_test::Px;

TEST(Colors, SystemColoursResolveThroughTheScheme) {
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  EXPECT_EQ(ColorToRGB(0x02123456), 0x123456u) << "palette-relative: low 24 bits";
  EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
  // The number with 0xFF in its top byte must resolve like the named constant. Cutting it to its
  // low 24 bits, as with the 0x02 value above, would give 0x000008 instead.
  EXPECT_EQ(ColorToRGB(0xFF000008), ColorToRGB(clWindowText));
  // Sums the three channels, so the checks below fix only the order of the shades and not their
  // exact values. The strict comparisons also keep neighbouring shades distinct, which the
  // DrawEdge table needs to tell them apart.
  auto bright = [](TColor c) {
    const TColor v = ColorToRGB(c);
    return GetRValue(v) + GetGValue(v) + GetBValue(v);
  };
  EXPECT_GT(bright(clBtnHighlight), bright(cl3DLight));
  EXPECT_GT(bright(cl3DLight), bright(clBtnFace));
  EXPECT_GT(bright(clBtnFace), bright(clBtnShadow));
  EXPECT_GT(bright(clBtnShadow), bright(cl3DDkShadow));
  EXPECT_EQ(FromQColor(ToQColor(RGB(1, 2, 3))), RGB(1, 2, 3));
  EXPECT_EQ(ToQColor(RGB(10, 20, 30)), QColor(10, 20, 30));
}

// Every case gets its own white 8x8 image and all 64 pixels are compared, so a stray pixel fails
// as surely as a missing one.
TEST(CanvasShapes, PixelRules) {
  struct Case {
    const char* what;
    std::function<void(Canvas&)> draw;
    std::set<std::pair<int, int>> expected;  // pixels that change to red
  };
  // Half-open like the canvas rectangles: rect(1, 2, 4, 5) holds x 1 to 3 and y 2 to 4, nine
  // pixels. With r <= l or b <= t the set is empty.
  auto rect = [](int l, int t, int r, int b) {
    std::set<std::pair<int, int>> s;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) s.insert({x, y});
    return s;
  };
  // A border one pixel wide: the full rectangle less its inside. frame(1, 1, 5, 4) is 4 * 3 = 12
  // pixels less the 2 of rect(2, 2, 4, 3), so 10.
  auto frame = [&](int l, int t, int r, int b) {
    auto s = rect(l, t, r, b);
    for (auto p : rect(l + 1, t + 1, r - 1, b - 1)) s.erase(p);
    return s;
  };
  // The clear pen matters for Rectangle, Polygon and Ellipse: their outline would otherwise add
  // pixels that don't come from the brush.
  auto redBrush = [](Canvas& c) {
    c.Brush().SetColor(clRed);
    c.Pen().SetStyle(psClear);
  };
  // Swapped corners are treated differently by call: FillRect with {4, 5, 1, 2} paints nothing,
  // while Rectangle with {5, 4, 1, 1} paints the same pixels as {1, 1, 5, 4}. For the polygon a
  // pixel counts when its centre is inside the slope x + y = 4: pixel (1, 1) has its centre at
  // (1.5, 1.5), sum 3, and is painted, while (2, 1) has (2.5, 1.5), sum 4, lies on the slope and
  // is not.
  const std::vector<Case> cases = {
      {"fill", [&](Canvas& c) { redBrush(c); c.FillRect({1, 2, 4, 5}); }, rect(1, 2, 4, 5)},
      {"fill empty", [&](Canvas& c) { redBrush(c); c.FillRect({4, 2, 4, 5}); }, {}},
      {"fill inverted", [&](Canvas& c) { redBrush(c); c.FillRect({4, 5, 1, 2}); }, {}},
      {"frame", [&](Canvas& c) { redBrush(c); c.FrameRect({1, 1, 5, 4}); }, frame(1, 1, 5, 4)},
      {"rectangle, clear pen", [&](Canvas& c) { redBrush(c); c.Rectangle({5, 4, 1, 1}); }, rect(1, 1, 5, 4)},
      {"rectangle, red pen", [&](Canvas& c) {
         // With a clear brush the inside must stay white, so the expected set is the frame alone.
         c.Brush().SetStyle(bsClear);
         c.Pen().SetColor(clRed);
         c.Rectangle({1, 1, 5, 4});
       }, frame(1, 1, 5, 4)},
      {"line leaves its end", [&](Canvas& c) {
         c.Pen().SetColor(clRed);
         c.MoveTo(1, 1);
         c.LineTo(4, 1);
       }, {{1, 1}, {2, 1}, {3, 1}}},
      {"diagonal line", [&](Canvas& c) {
         c.Pen().SetColor(clRed);
         c.MoveTo(0, 0);
         c.LineTo(3, 3);
       }, {{0, 0}, {1, 1}, {2, 2}}},
      {"polyline", [&](Canvas& c) {
         // The joint at (2, 0) is painted, but the last point (2, 2) is left out, just as LineTo
         // leaves out its end.
         c.Pen().SetColor(clRed);
         c.Polyline({{0, 0}, {2, 0}, {2, 2}});
       }, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {"polygon by centres", [&](Canvas& c) { redBrush(c); c.Polygon({{0, 0}, {4, 0}, {0, 4}}); },
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}},  // centres on the slope are outside
      {"ellipse fills its box's circle", [&](Canvas& c) { redBrush(c); c.Ellipse({0, 0, 4, 4}); },
       [&] { auto s = rect(0, 0, 4, 4); s.erase({0, 0}); s.erase({3, 0}); s.erase({0, 3}); s.erase({3, 3}); return s; }()},
      {"pixel", [&](Canvas& c) { c.SetPixel(2, 3, clRed); }, {{2, 3}}},
      {"clNone draws nothing", [&](Canvas& c) {
         // clNone has to be caught both as a brush colour and as a direct pixel colour; if it were
         // resolved like an ordinary colour, something would be painted.
         c.Brush().SetColor(clNone);
         c.FillRect({0, 0, 8, 8});
         c.SetPixel(1, 1, clNone);
       }, {}},
      {"clip", [&](Canvas& c) {
         redBrush(c);
         c.SelectClipRect({2, 2, 4, 4});
         c.FillRect({0, 0, 8, 8});
       }, rect(2, 2, 4, 4)},
      {"clip with a hole", [&](Canvas& c) {
         redBrush(c);
         // The region is the outer rectangle less the inner one, 16 - 4 = 12 pixels, and the fill
         // over the whole image may reach only those.
         c.SelectClipRgn(Canvas::FrameRegion({1, 1, 5, 5}, {2, 2, 4, 4}));
         c.FillRect({0, 0, 8, 8});
       }, [&] { auto s = rect(1, 1, 5, 5); for (auto p : rect(2, 2, 4, 4)) s.erase(p); return s; }()},
  };
  for (const Case& k : cases) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    Canvas c(img);
    k.draw(c);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Px(img, x, y), k.expected.count({x, y}) ? RGB(255, 0, 0) : clWhite) << k.what << " at " << x << "," << y;
  }
}

// Column 7 and row 15 carry hatch lines although the filled rectangle starts at (3, 3). The
// pattern is counted from the canvas corner, so neighbouring fills line up; anchoring it to the
// rectangle would shift the lines with each fill.
TEST(CanvasShapes, HatchGapsTakeTheBackgroundColourAndTheOriginIsTheCanvasOrigin) {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(Qt::white);
  Canvas c(img);
  c.Brush().SetColor(clRed);
  c.Brush().SetStyle(bsCross);
  c.SetBkColor(clBlue);
  c.FillRect({3, 3, 16, 16});
  EXPECT_EQ(Px(img, 7, 5), RGB(255, 0, 0));
  EXPECT_EQ(Px(img, 5, 15), RGB(255, 0, 0));
  EXPECT_EQ(Px(img, 5, 5), RGB(0, 0, 255));
  EXPECT_EQ(Px(img, 2, 2), clWhite);
}

TEST(CanvasShapes, FocusRectangleInvertsEveryOtherPixelAndTwiceRestores) {
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(qRgb(10, 20, 30));
  // copy() makes a deep copy, so later drawing into img cannot change the reference.
  const QImage before = img.copy();
  Canvas c(img);
  c.DrawFocusRect({1, 1, 9, 6});
  // Inverting takes each channel from 255: 10, 20, 30 becomes 245, 235, 225.
  EXPECT_EQ(Px(img, 1, 1), RGB(245, 235, 225));
  EXPECT_EQ(Px(img, 2, 1), RGB(10, 20, 30));
  EXPECT_EQ(Px(img, 3, 3), RGB(10, 20, 30)) << "inside untouched";
  // The border of this 8x5 rectangle has 2 * 8 + 2 * 3 = 22 pixels, and every other one is
  // inverted, hence 11.
  EXPECT_EQ(Count(img, RGB(245, 235, 225)), 11);
  c.DrawFocusRect({1, 1, 9, 6});
  EXPECT_EQ(img, before);
}

// The frame of DrawEdge: colour of the pixel on each side (top, left, right, bottom) of the
// outer and the inner border, and the rectangle it gives back.
TEST(CanvasEdges, ColoursPerEdgeSideAndFlag) {
  // One colour stands for two sides of a ring: the Top value is also expected on the left, the
  // Right value also on the bottom.
  struct Case {
    unsigned edge, flags;
    TColor outerTop, outerRight, innerTop, innerRight;
    Rect back;
  };
  // W marks a side or ring that isn't drawn, because the image starts out white.
  const TColor W = clWhite;
  // BF_ADJUST moves the rectangle in by one pixel per ring, and only on the sides drawn: two rings
  // with BF_TOPLEFT give {2, 2, 10, 10}. Without the flag the rectangle comes back unchanged.
  // BF_SOFT changes only the top-left colours: raised rings exchange cl3DLight and clBtnHighlight,
  // sunken rings exchange clBtnShadow and cl3DDkShadow, and the bottom-right colours stay as they
  // were.
  const Case cases[] = {
      {BDR_RAISEDOUTER, BF_RECT, cl3DLight, cl3DDkShadow, W, W, {0, 0, 10, 10}},
      {BDR_SUNKENOUTER, BF_RECT, clBtnShadow, clBtnHighlight, W, W, {0, 0, 10, 10}},
      {BDR_RAISEDINNER, BF_RECT | BF_ADJUST, clBtnHighlight, clBtnShadow, W, W, {1, 1, 9, 9}},
      {BDR_SUNKENINNER, BF_RECT, cl3DDkShadow, cl3DLight, W, W, {0, 0, 10, 10}},
      {EDGE_RAISED, BF_RECT | BF_ADJUST, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow, {2, 2, 8, 8}},
      {EDGE_RAISED, BF_RECT | BF_SOFT, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow, {0, 0, 10, 10}},
      {EDGE_SUNKEN, BF_RECT, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, {0, 0, 10, 10}},
      {EDGE_SUNKEN, BF_RECT | BF_SOFT, cl3DDkShadow, clBtnHighlight, clBtnShadow, cl3DLight, {0, 0, 10, 10}},
      {EDGE_ETCHED, BF_RECT, clBtnShadow, clBtnHighlight, clBtnHighlight, clBtnShadow, {0, 0, 10, 10}},
      {EDGE_BUMP, BF_RECT | BF_ADJUST, cl3DLight, cl3DDkShadow, cl3DDkShadow, cl3DLight, {2, 2, 8, 8}},
      // Soft with one ring, or rings of both kinds: each top-left from its own kind.
      {BDR_RAISEDOUTER, BF_RECT | BF_SOFT, clBtnHighlight, cl3DDkShadow, W, W, {0, 0, 10, 10}},
      {BDR_SUNKENOUTER, BF_RECT | BF_SOFT, cl3DDkShadow, clBtnHighlight, W, W, {0, 0, 10, 10}},
      {BDR_RAISEDINNER, BF_RECT | BF_SOFT, cl3DLight, clBtnShadow, W, W, {0, 0, 10, 10}},
      {BDR_SUNKENINNER, BF_RECT | BF_SOFT, clBtnShadow, cl3DLight, W, W, {0, 0, 10, 10}},
      {EDGE_ETCHED, BF_RECT | BF_SOFT, cl3DDkShadow, clBtnHighlight, cl3DLight, clBtnShadow, {0, 0, 10, 10}},
      {EDGE_BUMP, BF_RECT | BF_SOFT, clBtnHighlight, cl3DDkShadow, clBtnShadow, cl3DLight, {0, 0, 10, 10}},
      {EDGE_RAISED, BF_TOPLEFT | BF_ADJUST, cl3DLight, W, clBtnHighlight, W, {2, 2, 10, 10}},
      {EDGE_RAISED, BF_BOTTOMRIGHT | BF_ADJUST, W, cl3DDkShadow, W, clBtnShadow, {0, 0, 8, 8}},
  };
  for (const Case& k : cases) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    Canvas c(img);
    // Built anew for each case, since DrawEdge may write the adjusted rectangle back into it.
    Rect r{0, 0, 10, 10};
    EXPECT_TRUE(c.DrawEdge(r, k.edge, k.flags));
    const std::string what = "edge " + std::to_string(k.edge) + " flags " + std::to_string(k.flags);
    // Coordinate 4 keeps the samples away from the corners, where two sides compete for a pixel.
    // Offsets 0 and 9 hit the outer ring, 1 and 8 the inner one.
    EXPECT_EQ(Px(img, 4, 0), ColorToRGB(k.outerTop)) << what;
    EXPECT_EQ(Px(img, 0, 4), ColorToRGB(k.outerTop)) << what;
    EXPECT_EQ(Px(img, 9, 4), ColorToRGB(k.outerRight)) << what;
    EXPECT_EQ(Px(img, 4, 9), ColorToRGB(k.outerRight)) << what;
    EXPECT_EQ(Px(img, 4, 1), ColorToRGB(k.innerTop)) << what;
    EXPECT_EQ(Px(img, 1, 4), ColorToRGB(k.innerTop)) << what;
    EXPECT_EQ(Px(img, 8, 4), ColorToRGB(k.innerRight)) << what;
    EXPECT_EQ(Px(img, 4, 8), ColorToRGB(k.innerRight)) << what;
    EXPECT_EQ(Px(img, 4, 4), clWhite) << what;
    EXPECT_EQ(r, k.back) << what;
  }
}

TEST(CanvasEdges, CornersMiddleAndDiagonal) {
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::white);
  Canvas c(img);
  Rect r{0, 0, 10, 10};
  c.DrawEdge(r, BDR_RAISEDOUTER, BF_RECT | BF_MIDDLE);
  EXPECT_EQ(Px(img, 9, 0), ColorToRGB(cl3DDkShadow)) << "the right side owns the top-right corner";
  EXPECT_EQ(Px(img, 0, 9), ColorToRGB(cl3DDkShadow)) << "the bottom side owns the bottom-left corner";
  EXPECT_EQ(Px(img, 5, 5), ColorToRGB(clBtnFace));
  // BF_MIDDLE fills what the single ring leaves: 8 * 8 = 64 pixels.
  EXPECT_EQ(Count(img, ColorToRGB(clBtnFace)), 64);

  img.fill(Qt::white);
  r = {0, 0, 10, 10};
  c.DrawEdge(r, BDR_RAISEDOUTER, BF_DIAGONAL | BF_TOP | BF_RIGHT);
  // The diagonal runs from the bottom-left corner (0, 9) to the top-right corner (9, 0). It takes
  // ten pixels and no straight side is drawn besides, which leaves 90 of the 100 white.
  for (int i = 0; i < 10; ++i) EXPECT_NE(Px(img, i, 9 - i), clWhite) << i;
  EXPECT_EQ(Count(img, clWhite), 90);
}

TEST(CanvasFrameControls, CheckRadioAndGrip) {
  // The inside is the ground colour of the box or circle. A mark of clNone means unchecked, in
  // which case the centre pixel must show the inside colour.
  struct Case {
    unsigned kind, state;
    TColor inside, mark;
  };
  const Case cases[] = {
      {DFC_BUTTON, DFCS_BUTTONCHECK, clWindow, clNone},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, clWindow, clWindowText},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, clBtnFace, clGrayText},
      {DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED, clBtnFace, clBtnShadow},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT, clWindow, clWindowText},
      {DFC_BUTTON, DFCS_BUTTONRADIO, clWindow, clNone},
      {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED, clWindow, clWindowText},
      {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE, clBtnFace, clGrayText},
  };
  for (const Case& k : cases) {
    QImage img(13, 13, QImage::Format_RGB32);
    // An odd colour that no part of the control is expected to use, so untouched pixels can be
    // recognised afterwards.
    img.fill(qRgb(1, 2, 3));
    Canvas c(img);
    EXPECT_TRUE(c.DrawFrameControl({0, 0, 13, 13}, k.kind, k.state));
    EXPECT_GT(Count(img, ColorToRGB(k.inside)), 10) << k.state;
    if (k.mark != clNone)
      EXPECT_GT(Count(img, ColorToRGB(k.mark)), 4) << k.state;
    else
      EXPECT_EQ(Px(img, 6, 6), ColorToRGB(k.inside)) << k.state;
    // The mask strips flags such as DFCS_CHECKED and leaves the button kind. A check box must
    // paint over the corner pixel, a round radio button must leave it alone.
    EXPECT_EQ(Px(img, 0, 0) == RGB(1, 2, 3), (k.state & 0xF) == DFCS_BUTTONRADIO) << "radio corners stay";
  }
  QImage img(16, 16, QImage::Format_RGB32);
  Canvas c(img);
  EXPECT_TRUE(c.DrawFrameControl({0, 0, 16, 16}, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
  // Both highlight samples have x + y = 16, so they lie on one diagonal of the grip, while (0, 0)
  // lies clear of the lines and shows the face colour.
  EXPECT_EQ(Px(img, 15, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Px(img, 1, 15), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Px(img, 0, 0), ColorToRGB(clBtnFace));
  EXPECT_GT(Count(img, ColorToRGB(clBtnShadow)), 10);
}

// Combines one source pixel with one destination pixel under a raster code and returns the
// destination. The brush is fixed, so a code that takes in the pattern can yield 0xFF123456.
QImage Blit(uint32_t rop, QRgb dest, QRgb src) {
  QImage d(1, 1, QImage::Format_RGB32), s(1, 1, QImage::Format_RGB32);
  d.fill(dest);
  s.fill(src);
  Canvas dc(d), sc(s);
  dc.Brush().SetColor(RGB(0x12, 0x34, 0x56));
  dc.BitBlt(0, 0, 1, 1, sc, 0, 0, rop);
  return d;
}

TEST(CanvasBlits, RasterCodesPerPixel) {
  struct Case {
    uint32_t rop;
    QRgb dest, src, expected;
  };
  // The codes work bit by bit on each channel. SRCAND: F0 & 0F = 00, F0 & 3F = 30, F0 & FF = F0,
  // giving 0030F0. SRCPAINT: 10 | 00, 00 | 0F, 00 | 01, giving 100F01. The result is expected to
  // stay opaque.
  const Case cases[] = {
      {SRCCOPY, 0xFF102030, 0xFFA0B0C0, 0xFFA0B0C0},
      {SRCAND, 0xFFF0F0F0, 0xFF0F3FFF, 0xFF0030F0},
      {SRCPAINT, 0xFF100000, 0xFF000F01, 0xFF100F01},
      {ROP_PSDPxax, 0xFF102030, 0xFFFFFFFF, 0xFF123456},  // source set: the brush
      {ROP_PSDPxax, 0xFF102030, 0xFF000000, 0xFF102030},  // clear: the destination
  };
  for (const Case& k : cases) EXPECT_EQ(Blit(k.rop, k.dest, k.src).pixel(0, 0), k.expected) << std::hex << k.rop;
}

TEST(CanvasBlits, MonochromeConversions) {
  // Colour to monochrome: the source's background colour becomes white, the rest black.
  Bitmap colour(2, 1, 24);
  colour.SetPixel(0, 0, qRgb(0, 255, 0));
  colour.SetPixel(1, 0, qRgb(200, 0, 0));
  // The key is the background colour of the source canvas, not of the monochrome destination. In
  // the reverse copy below it is the destination that supplies the colours, so in both directions
  // the settings belong to the colour side.
  colour.Canvas().SetBkColor(RGB(0, 255, 0));
  Bitmap mono(2, 1, 1);
  mono.Canvas().BitBlt(0, 0, 2, 1, colour.Canvas(), 0, 0, SRCCOPY);
  EXPECT_EQ(mono.Pixel(0, 0), 0xFFFFFFFF);
  EXPECT_EQ(mono.Pixel(1, 0), 0xFF000000);
  // Monochrome to colour: black the text colour, white the background colour.
  QImage d(2, 1, QImage::Format_RGB32);
  Canvas dc(d);
  dc.SetTextColor(RGB(1, 2, 3));
  dc.SetBkColor(RGB(4, 5, 6));
  dc.BitBlt(0, 0, 2, 1, mono.Canvas(), 0, 0, SRCCOPY);
  EXPECT_EQ(Px(d, 0, 0), RGB(4, 5, 6));
  EXPECT_EQ(Px(d, 1, 0), RGB(1, 2, 3));
}

TEST(CanvasBlits, StretchIsNearestNeighbourAndBrushCopyReplacesTheKeyColour) {
  Bitmap b(2, 1, 24);
  b.SetPixel(0, 0, qRgb(255, 0, 0));
  b.SetPixel(1, 0, qRgb(0, 0, 255));
  QImage d(5, 1, QImage::Format_RGB32);
  d.fill(Qt::white);
  Canvas dc(d);
  dc.StretchDraw({0, 0, 5, 1}, b);
  // The source column is x * 2 / 5 rounded down: 2 gives 0, red, and 3 gives 1, blue. Neither
  // pixel is a blend.
  EXPECT_EQ(Px(d, 2, 0), RGB(255, 0, 0));
  EXPECT_EQ(Px(d, 3, 0), RGB(0, 0, 255));
  dc.Brush().SetColor(clLime);
  // The stretch left pixel 1 red, so finding it lime afterwards shows that the blue source pixel
  // was replaced by the brush colour. The red source pixel doesn't match the key and is copied as
  // it is.
  dc.BrushCopy({0, 0, 2, 1}, b, {0, 0, 2, 1}, clBlue);
  EXPECT_EQ(Px(d, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(Px(d, 1, 0), RGB(0, 255, 0));
}

TEST(CanvasBlits, BitmapPaintingEndsWithOneChangeAndIndexedPixelsGoBack) {
  Bitmap b(4, 4, 8);
  int changes = 0;
  b.OnChange = [&](Persistent* s) {
    EXPECT_EQ(s, &b);
    ++changes;
  };
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().FillRect({0, 0, 2, 2});
  // Setting the brush colour and filling add up to one change, so choosing a colour doesn't count
  // as painting.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.BitDepth(), 8);
  EXPECT_EQ(b.Pixel(1, 1), 0xFFFF0000);
  EXPECT_EQ(b.Pixel(3, 3), 0xFFFFFFFF);
  {
    // Groups several drawing calls: the fill and the pixel together raise the count only from 1 to
    // 2.
    PaintScope s(b.Canvas());
    b.Canvas().FillRect({2, 2, 3, 3});
    b.Canvas().SetPixel(3, 3, clBlack);
  }
  EXPECT_EQ(changes, 2);
  b.SetSize(5, 5);
  EXPECT_EQ(changes, 3);
  Bitmap other(1, 1);
  b.Assign(&other);
  EXPECT_EQ(changes, 4);
  // With no colour set explicitly, the transparent colour is read from the bitmap itself; the
  // value set below then takes precedence.
  EXPECT_EQ(b.TransparentColor(), clWhite) << "bottom-left pixel";
  b.SetTransparentColor(clRed);
  EXPECT_EQ(b.TransparentColor(), clRed);
  EXPECT_FALSE(other.GetPalette());
  Bitmap four(2, 2, 4);
  // ASSERT rather than EXPECT, because the lines below dereference the palette.
  ASSERT_TRUE(four.GetPalette());
  EXPECT_EQ(four.GetPalette()->entries.size(), 16u);
  EXPECT_EQ(four.GetPalette()->version, 0x300);
}

TEST(CanvasBlits, MaskedCopyKeepsTheDestinationUnderWhiteMaskPixels) {
  QImage s(2, 1, QImage::Format_RGB32), m(2, 1, QImage::Format_RGB32), d(2, 1, QImage::Format_RGB32);
  s.fill(Qt::black);
  m.setPixel(0, 0, 0xFFFFFFFF);
  m.setPixel(1, 0, 0xFF000000);
  // Neither black nor white, so a kept pixel can't be confused with a copied source pixel or with
  // the mask itself.
  d.fill(qRgb(9, 9, 9));
  Canvas sc(s), mc(m), dc(d);
  dc.MaskedCopy({0, 0, 2, 1}, sc, {0, 0, 2, 1}, mc, {0, 0, 2, 1});
  EXPECT_EQ(Px(d, 0, 0), RGB(9, 9, 9));
  EXPECT_EQ(Px(d, 1, 0), clBlack);
}

// The canvas paints into the img member, so it is created only after img has its final size, and
// the tests clear img with fill instead of assigning a new image. Being declared after img, the
// canvas is also destroyed before it.
class CanvasText : public ::testing::Test {
 protected:
  void SetUp() override {
    img = QImage(200, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    canvas = std::make_unique<Canvas>(img);
    canvas->Font().SetHeight(12);
    canvas->Font().SetColor(clBlack);
    // Leaves the ground of the text cell unpainted, so that the ink box measures glyphs and not
    // cells.
    canvas->Brush().SetStyle(bsClear);
  }
  // Covers everything drawn since the last fill; without a refill between two drawings their boxes
  // would merge.
  Rect Ink() { return draw_test::InkBox(img, clWhite); }
  QImage img;
  std::unique_ptr<Canvas> canvas;
};

TEST_F(CanvasText, AlignmentsAndSingleLinePlacement) {
  const int w = canvas->TextWidth("Hello"), h = canvas->TextHeight("Hello");
  struct Case {
    unsigned format;
    int left, top;  // of the text cell
  };
  // The box used below is 100 wide and 60 high with its corner at (10, 10), which is where the
  // centring and right-hand formulas come from.
  const Case cases[] = {
      {DT_LEFT, 10, 10},
      {DT_CENTER, 10 + (100 - w) / 2, 10},
      {DT_RIGHT, 110 - w, 10},
      {DT_SINGLELINE | DT_VCENTER, 10, 10 + (60 - h) / 2},
      {DT_SINGLELINE | DT_BOTTOM, 10, 70 - h},
      {DT_VCENTER, 10, 10},  // without DT_SINGLELINE: top
  };
  // The reference: the text at the cell position with ExtTextOut.
  canvas->ExtTextOut(0, 0, "Hello");
  const Rect ref = Ink();
  for (const Case& k : cases) {
    img.fill(Qt::white);
    Rect r{10, 10, 110, 70};
    canvas->DrawTextEx(QString("Hello"), r, k.format);
    const Rect ink = Ink();
    // Glyph ink need not start at the cell's corner. Subtracting the reference cancels that gap:
    // with ink one pixel into the cell, ref.Left is 1, left-aligned ink starts at 11, and the
    // difference is the cell position 10.
    EXPECT_EQ(ink.Left - ref.Left, k.left) << k.format;
    EXPECT_EQ(ink.Top - ref.Top, k.top) << k.format;
  }
}

TEST_F(CanvasText, CalcRectPrefixesTabsAndWordBreak) {
  const int lh = canvas->TextHeight("W");
  Rect r{5, 5, 500, 5};
  EXPECT_EQ(canvas->DrawTextEx(QString("ab\nabcd"), r, DT_CALCRECT), 2 * lh);
  // Left and top stay put, the right edge follows the widest line and the bottom follows the line
  // count.
  EXPECT_EQ(r, (Rect{5, 5, 5 + canvas->TextWidth("abcd"), 5 + 2 * lh}));

  r = {0, 0, 500, 0};
  canvas->DrawTextEx(QString("a&&b"), r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Width(), canvas->TextWidth("a&b")) << "&& is one &";
  r = {0, 0, 500, 0};
  canvas->DrawTextEx(QString("a&&b"), r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.Width(), canvas->TextWidth("a&&b"));
  r = {0, 0, 500, 0};
  canvas->DrawTextEx(QString("&File"), r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Width(), canvas->TextWidth("File"));

  const int tab = 8 * canvas->GetTextMetrics().aveCharWidth;
  r = {0, 0, 500, 0};
  canvas->DrawTextEx(QString("a\tb"), r, DT_CALCRECT | DT_EXPANDTABS);
  // The "a" is narrower than one tab stop, so "b" starts exactly at the first stop.
  EXPECT_EQ(r.Width(), tab + canvas->TextWidth("b"));

  // Just wide enough for the first two words, so "three" has to wrap. The expected width is that
  // of "one two" alone, so the space at the break isn't counted.
  r = {0, 0, canvas->TextWidth("one two") + 1, 0};
  canvas->DrawTextEx(QString("one two three"), r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.Height(), 2 * lh);
  EXPECT_EQ(r.Width(), canvas->TextWidth("one two"));
  r = {0, 0, 5, 0};
  canvas->DrawTextEx(QString("one two"), r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.Height(), 2 * lh) << "words wider than the box keep a line each";

  // The prefix underline: drawn below the marked letter only.
  Rect d{0, 0, 200, 50};
  canvas->DrawTextEx(QString("&ii"), d, DT_SINGLELINE);
  const Rect withLine = Ink();
  img.fill(Qt::white);
  d = {0, 0, 200, 50};
  canvas->DrawTextEx(QString("ii"), d, DT_SINGLELINE);
  const Rect plain = Ink();
  // The letter i has no descender, so ink below the plain text can only be the underline.
  EXPECT_GT(withLine.Bottom, plain.Bottom);
}

TEST_F(CanvasText, OpaqueCellsSpacingAndEscapement) {
  // Setting a colour must also end the clear style chosen in SetUp, since the cell is expected to
  // be opaque. The fill comes from the background colour, lime, and not from the yellow brush.
  canvas->Brush().SetColor(clYellow);
  canvas->SetBkColor(clLime);
  canvas->ExtTextOut(10, 10, "ab");
  EXPECT_EQ(Px(img, 10, 10), RGB(0, 255, 0)) << "the cell is opaque in the background colour";
  // Lime and black together account for the whole cell, so no blended edge pixels are allowed and
  // no lime may spill outside it.
  EXPECT_EQ(Count(img, RGB(0, 255, 0)) + Count(img, clBlack), canvas->TextWidth("ab") * canvas->TextHeight("ab"));

  const int plain = canvas->TextWidth("abc");
  canvas->SetTextCharacterExtra(3);
  // The extra space follows every character, the last one included: 3 * 3 = 9.
  EXPECT_EQ(canvas->TextWidth("abc"), plain + 9);
  canvas->SetTextCharacterExtra(0);

  canvas->Brush().SetStyle(bsClear);
  img.fill(Qt::white);
  // Escapement is in tenths of a degree, so 900 turns the text upright.
  canvas->Font().SetEscapement(900);
  canvas->ExtTextOut(50, 90, "Hello");
  const Rect ink = Ink();
  EXPECT_LE(ink.Bottom, 91) << "text at 90 degrees lies above its point";
  EXPECT_GT(ink.Height(), ink.Width());
  EXPECT_GE(ink.Left, 50);
}

TEST_F(CanvasText, MetricsAndOutline) {
  const TextMetric tm = canvas->GetTextMetrics();
  EXPECT_EQ(tm.height, tm.ascent + tm.descent);
  EXPECT_TRUE(tm.trueType) << "DejaVu is scalable";
  canvas->Font().SetSize(9);
  // 9 points at 96 pixels per inch: 9 * 96 / 72 = 12.
  EXPECT_EQ(canvas->Font().Height(), 12);
  canvas->Pen().SetColor(clRed);
  canvas->Font().SetHeight(30);
  canvas->StrokeTextPath(5, 5, "O");
  // The outline takes the pen's red, not the font's black.
  EXPECT_GT(Count(img, RGB(255, 0, 0)), 20);
  const Rect ink = Ink();
  EXPECT_EQ(Px(img, (ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2), clWhite) << "the inside stays unfilled";
}

TEST(CanvasPalette, SelectionIsRecorded) {
  QImage img(1, 1, QImage::Format_RGB32);
  Canvas c(img);
  Palette p;
  p.entries = {{1, 2, 3, PC_NOCOLLAPSE}};
  // The call returns the previously selected palette, which is null the first time.
  EXPECT_EQ(c.SelectPalette(&p, false), nullptr);
  EXPECT_EQ(c.RealizePalette(), 1);
  EXPECT_EQ(c.SelectedPalette(), &p);
  c.SetPixel(0, 0, PaletteRGB(1, 2, 3));
  EXPECT_EQ(Px(img, 0, 0), RGB(1, 2, 3));
}

TEST(PatternBitmap, CheckerOfTheColourAndWhite) {
  // The coloured pixels are those where x + y is odd. The reference is read only before the
  // pattern for another colour is requested, so the test doesn't depend on it staying valid after
  // that.
  const Bitmap& p = GetPatternBitmap(clRed);
  EXPECT_EQ(p.Width(), 8);
  EXPECT_EQ(p.Pixel(1, 0), 0xFFFF0000);
  EXPECT_EQ(p.Pixel(0, 0), 0xFFFFFFFF);
  EXPECT_EQ(GetPatternBitmap(clBlue).Pixel(0, 1), 0xFF0000FF);
  EXPECT_EQ(GetPatternBitmap(clBlue).Pixel(1, 1), 0xFFFFFFFF);
}

}  // namespace
