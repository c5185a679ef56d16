/*
 * Checks the drawing helpers pixel by pixel: frames, bevels, arrows, bitmap copies, colour ramps,
 * gradients, 3D captions, glyph with text, button faces and theme parts, and also window placement
 * and string helpers. Most tests paint through a Canvas on a small image of one known colour, then
 * read single pixels, count a colour or take the box of changed pixels. Gradients and captions are
 * compared with a plain second painting made here. Themed parts are drawn through a recording Qt
 * style, which is set globally and must be taken out again before it is deleted. The palette
 * option and the registered main form are global too, and the tests that change them put them
 * back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "common/Rounding.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDProcs.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Count;
using draw_test::InkBox;
using draw_test::Px;
using draw_test::White;

// Pixels that differ between two images of one size.
int Diff(const QImage& a, const QImage& b) {
  // Both images must have the size of a, since b is read at a's coordinates. Every channel counts,
  // so a result of 0 means identical pixel values.
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

bool UnchangedOutside(const QImage& img, const Rect& r, TColor background) {
  // The right and bottom edges of r do not belong to it, so with {5, 5, 35, 25} a painted pixel at
  // x = 35 already counts as outside.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (!PtInRect(r, x, y) && Px(img, x, y) != background) return false;
  return true;
}

TEST(FrameStyle, RaisedSingleAndNothing) {
  QImage img = White(10, 10);
  Canvas c(img);
  Rect r{0, 0, 10, 10};
  EXPECT_TRUE(OWDDrawFrameStyle(c, r, lsRaised));
  EXPECT_EQ(r, (Rect{2, 2, 8, 8}));
  // The highlight stops at index 8 because the dark lines run the full 10 pixels and take the
  // corners (9, 0) and (0, 9). The inner ring repeats this one pixel further in, with the shadow
  // owning its two end corners.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Px(img, i, 0), ColorToRGB(clBtnHighlight)) << i;
    EXPECT_EQ(Px(img, 0, i), ColorToRGB(clBtnHighlight)) << i;
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Px(img, 9, i), ColorToRGB(cl3DDkShadow)) << i;
    EXPECT_EQ(Px(img, i, 9), ColorToRGB(cl3DDkShadow)) << i;
  }
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(Px(img, i, 1), ColorToRGB(cl3DLight)) << i;
    EXPECT_EQ(Px(img, 1, i), ColorToRGB(cl3DLight)) << i;
  }
  for (int i = 1; i < 9; ++i) {
    EXPECT_EQ(Px(img, 8, i), ColorToRGB(clBtnShadow)) << i;
    EXPECT_EQ(Px(img, i, 8), ColorToRGB(clBtnShadow)) << i;
  }

  img.fill(Qt::white);
  r = {0, 0, 10, 10};
  OWDDrawFrameStyle(c, r, lsSingle);
  // The border of a 10 x 10 square has 4 * 10 - 4 = 36 pixels, which leaves 8 * 8 = 64 white.
  EXPECT_EQ(Count(img, ColorToRGB(cl3DDkShadow)), 36);
  EXPECT_EQ(Count(img, clWhite), 64);

  // Style 15 has no frame of its own and must act like lsNone: nothing is painted and the
  // rectangle stays, yet the call still returns true.
  for (int style : {int(lsNone), 15}) {
    img.fill(Qt::white);
    r = {0, 0, 10, 10};
    EXPECT_TRUE(OWDDrawFrameStyle(c, r, style));
    EXPECT_EQ(r, (Rect{0, 0, 10, 10}));
    EXPECT_EQ(Count(img, clWhite), 100);
  }
}

TEST(FrameStyle, EveryStyleStaysInsideAndReturnsItsInside) {
  struct Case {
    TOWDBorderStyle style;
    Rect inset;  // left, top, right, bottom
    int width;
  };
  // The insets are what the call takes off each side of the rectangle, and the last number is what
  // OWDBorderStyleWidth reports. The two can differ per side: lsRaisedspb turns {3, 3, 13, 13}
  // into {4, 4, 11, 11} but has width 2.
  const Case cases[] = {
      {lsNone, {0, 0, 0, 0}, 0},         {lsSingle, {1, 1, 0, 0}, 1},      {lsLowered, {2, 2, 2, 2}, 2},
      {lsRaised, {2, 2, 2, 2}, 2},       {lsRaisedspb, {1, 1, 2, 2}, 2},   {lsLoweredspb, {2, 2, 1, 1}, 2},
      {lsRaisedExt, {2, 2, 2, 2}, 2},    {lsLoweredExt, {2, 2, 2, 2}, 2},  {lsFrameInset, {2, 2, 2, 2}, 2},
      {lsFrameOffset, {2, 2, 2, 2}, 2},  {lsWindowBorder, {2, 2, 2, 2}, 2}, {lsSingleRaised, {1, 1, 1, 1}, 1},
      {lsSingleLowered, {1, 1, 1, 1}, 1}, {lsDoubleRaised, {2, 2, 2, 2}, 2}, {lsDoubleLowered, {2, 2, 2, 2}, 2},
  };
  for (const Case& k : cases) {
    QImage img = White(16, 16);
    Canvas c(img);
    Rect r{3, 3, 13, 13};
    OWDDrawFrameStyle(c, r, k.style);
    EXPECT_EQ(r, (Rect{3 + k.inset.Left, 3 + k.inset.Top, 13 - k.inset.Right, 13 - k.inset.Bottom})) << int(k.style);
    EXPECT_EQ(OWDBorderStyleWidth(k.style), k.width) << int(k.style);
    EXPECT_TRUE(UnchangedOutside(img, {3, 3, 13, 13}, clWhite)) << int(k.style);
    EXPECT_TRUE(UnchangedOutside(img, {3, 3, 13, 13}, clWhite)) << int(k.style);
    // (lsSingle's second edge is drawn without adjusting: its right and bottom line stay inside.)
    const Rect inside = k.style == lsSingle ? Rect{r.Left, r.Top, r.Right - 1, r.Bottom - 1} : r;
    for (int y = inside.Top; y < inside.Bottom; ++y)
      for (int x = inside.Left; x < inside.Right; ++x) ASSERT_EQ(Px(img, x, y), clWhite) << int(k.style);
  }
}

TEST(BevelFrame, StylesAndWidths) {
  const TColor dark = RGB(0, 0, 200), light = RGB(200, 0, 0);
  // Walks the whole range of styles, so a style added between bvNone and bvShadow is tested too,
  // and against the expectations of the plain bevels unless it is named below.
  for (int s = bvNone; s <= bvShadow; ++s)
    for (int w = 0; w <= 3; ++w) {
      const auto style = TOWDBevelStyle(s);
      const std::string what = "style " + std::to_string(s) + " width " + std::to_string(w);
      QImage img = White(16, 16);
      Canvas c(img);
      Rect r{2, 2, 14, 14};
      const bool drawn = OWDDrawBevelFrame(c, r, style, w, dark, light);
      // These combinations must report false and leave image and rectangle alone. The loop then
      // goes on, because the checks below assume a visible frame.
      if (style == bvNone || style == bvShadow || w == 0) {
        EXPECT_FALSE(drawn) << what;
        EXPECT_EQ(Count(img, clWhite), 256) << what;
        EXPECT_EQ(r, (Rect{2, 2, 14, 14})) << what;
        continue;
      }
      const bool frame = style == bvFrameLowered || style == bvFrameRaised;
      // A frame style takes one pixel more than its width on each side: bvFrameLowered with width
      // 2 turns {2, 2, 14, 14} into {5, 5, 11, 11}, where a plain bevel gives {4, 4, 12, 12}.
      const int inset = frame ? w + 1 : w;
      EXPECT_EQ(r, (Rect{2 + inset, 2 + inset, 14 - inset, 14 - inset})) << what;
      EXPECT_TRUE(UnchangedOutside(img, {2, 2, 14, 14}, clWhite)) << what;
      // The frame styles leave the top-right and bottom-left corner pixels.
      for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
          const bool corner = frame && ((x == 13 && y == 2) || (x == 2 && y == 13));
          // The equality works both ways: inside the returned rectangle and at skipped corners the
          // pixel must be white, and everywhere else in the frame it must not be.
          EXPECT_EQ(Px(img, x, y) == clWhite, PtInRect(r, x, y) || corner) << what << " at " << x << "," << y;
        }
      // Lowered styles have the dark colour at the top and left, the others the light one, with
      // the remaining colour opposite. bvNormal ignores both colours and is black all round.
      TColor tl = style == bvLowered || style == bvFrameLowered ? dark : light;
      TColor br = tl == dark ? light : dark;
      if (style == bvNormal) tl = br = clBlack;
      // Samples are taken at 8, halfway along a side, where no corner rule can interfere.
      EXPECT_EQ(Px(img, 2, 8), tl) << what;
      EXPECT_EQ(Px(img, 8, 2), tl) << what;
      if (!frame) {
        EXPECT_EQ(Px(img, 13, 8), br) << what;
        EXPECT_EQ(Px(img, 8, 13), br) << what;
        // Row 14 - w is the innermost row of the bottom side: row 13 for width 1, row 11 for width
        // 3.
        EXPECT_EQ(Px(img, 8, 14 - w), br) << what << ": the bottom side is w rows";
      }
    }
}

TEST(ShadowFrame, ShadowCornersAndRings) {
  QImage img = White(12, 12);
  Canvas c(img);
  Rect r{0, 0, 12, 12};
  OWDDrawShadowFrame(c, r, clBlack, false, 2, 3, clLime, clRed);
  // From 12, the right and bottom edges lose 3 pixels of shadow and 2 of frame, giving 7; the left
  // and top edges lose the frame alone.
  EXPECT_EQ(r, (Rect{2, 2, 7, 7}));
  EXPECT_EQ(Px(img, 11, 5), RGB(255, 0, 0));
  EXPECT_EQ(Px(img, 5, 11), RGB(255, 0, 0));
  // The shadow covers columns and rows 9 to 11. Where it meets the top right and bottom left it
  // has corner squares in the other colour, and (10, 1) and (1, 10) lie in those.
  EXPECT_EQ(Px(img, 10, 1), RGB(0, 255, 0));
  EXPECT_EQ(Px(img, 1, 10), RGB(0, 255, 0));
  EXPECT_EQ(Px(img, 0, 0), clBlack);
  EXPECT_EQ(Px(img, 1, 1), clBlack);
  EXPECT_EQ(Px(img, 2, 2), clWhite);
  img.fill(Qt::white);
  r = {0, 0, 12, 12};
  OWDDrawShadowFrame(c, r, clBlack, true, 1, 3, clLime, clRed);
  // The same point as in the first call: with the transparent argument set, the corner square
  // keeps the ground instead of being filled with lime.
  EXPECT_EQ(Px(img, 10, 1), clWhite) << "transparent: the corners stay";
}

TEST(Arrow, ShapesAndLimits) {
  QImage img = White(20, 20);
  Canvas c(img);
  OWDDrawArrow(c, 0, 0, 3, clBlack, true, true);
  // A downward arrow of size 3 has its base at the top: rows of 5, 3 and 1 pixels, so it is 2 * 3
  // - 1 = 5 wide. Comparing the whole image with the set also catches stray pixels.
  std::set<std::pair<int, int>> down = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}, {3, 1}, {2, 2}};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(Px(img, x, y) == clBlack, down.count({x, y}) == 1) << x << "," << y;

  // Up, at x = 2: rows of 1, 3 and 5 pixels centred on x = 3.
  img.fill(Qt::white);
  OWDDrawArrow(c, 2, 0, 3, clBlack, false, true);
  // The base of the upward arrow begins at column 1, one to the left of the x = 2 that was passed,
  // unlike the downward arrow, which starts at its x.
  std::set<std::pair<int, int>> up = {{3, 0}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(Px(img, x, y) == clBlack, up.count({x, y}) == 1) << x << "," << y;

  // Sizes 1 and 16 lie outside what is drawn, so all 20 * 20 = 400 pixels must stay white.
  for (int size : {1, 16}) {
    img.fill(Qt::white);
    OWDDrawArrow(c, 2, 2, size, clBlack, true, true);
    EXPECT_EQ(Count(img, clWhite), 400) << size;
  }
  // A disabled arrow is drawn twice, in grey and in the light highlight-text colour one pixel down
  // and right. The ground is a dark tone so that the light copy can be told from it.
  img.fill(qRgb(50, 60, 70));
  OWDDrawArrow(c, 0, 0, 5, clBlack, true, false);
  // Size 5 is 9 columns by 5 rows; the copy shifted by one pixel extends that to 10 x 6. The tip
  // of the grey arrow is (4, 4) and that of the light one (5, 5).
  EXPECT_EQ(InkBox(img, RGB(50, 60, 70)), (Rect{0, 0, 10, 6})) << "reaches row 5 and column 9";
  EXPECT_EQ(Px(img, 4, 4), ColorToRGB(clGrayText));
  EXPECT_EQ(Px(img, 5, 5), ColorToRGB(clHighlightText));
}

// A 10 x 10 bitmap, each pixel its own colour.
Bitmap Numbered(int w, int h) {
  Bitmap b(w, h, 24);
  // The colour tells where a pixel came from: (4, 4) becomes (80, 80, 99). The fixed blue of 99
  // keeps every pixel different from white, which the InkBox and outside checks rely on.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, qRgb(x * 20, y * 20, 99));
  return b;
}

TEST(DrawBitmap, PlacementsAndClipping) {
  Bitmap b = Numbered(10, 10);
  QImage img = White(40, 40);
  Canvas c(img);
  Rect got = OWDDrawWholeBitmap(c, {0, 0, 25, 25}, b, kBmpTile, clNone);
  // Without clipping, tiles are painted whole: three 10-pixel tiles are needed to cover 25, so the
  // result and the painted area reach 30.
  EXPECT_EQ(got, (Rect{0, 0, 30, 30}));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(Px(img, x, y), RGB((x % 10) * 20, (y % 10) * 20, 99)) << x << "," << y;
  img.fill(Qt::white);
  OWDDrawWholeBitmap(c, {0, 0, 25, 25}, b, kBmpTile | kBmpClip, clNone);
  EXPECT_TRUE(UnchangedOutside(img, {0, 0, 25, 25}, clWhite));
  // Pixel 24 is the last one inside the clip and falls on column and row 4 of the third tile,
  // hence 4 * 20 = 80.
  EXPECT_EQ(Px(img, 24, 24), RGB(80, 80, 99));

  Bitmap wide = Numbered(20, 10);
  img.fill(Qt::white);
  // The 20 x 10 source grows by 30 / 20 = 1.5 to 30 x 15, the largest size of the same shape that
  // fits the 30 x 30 box.
  got = OWDDrawWholeBitmap(c, {0, 0, 30, 30}, wide, 0x0610, clNone);
  EXPECT_EQ(got, (Rect{0, 0, 30, 15}));
  EXPECT_EQ(InkBox(img, clWhite), (Rect{0, 0, 30, 15}));
  img.fill(Qt::white);
  // From here on the returned rectangles alone are compared. Fitting the height scales by 3 to 60
  // x 30, wider than the box; scaling without a fit flag fills the box and gives up the shape; no
  // flags keep the natural size at the top left corner.
  EXPECT_EQ(OWDDrawWholeBitmap(c, {0, 0, 30, 30}, wide, kBmpScale | kBmpFitWidth, clNone), (Rect{0, 0, 30, 15}));
  EXPECT_EQ(OWDDrawWholeBitmap(c, {0, 0, 30, 30}, wide, kBmpScale | kBmpFitHeight, clNone), (Rect{0, 0, 60, 30}));
  EXPECT_EQ(OWDDrawWholeBitmap(c, {0, 0, 30, 30}, wide, kBmpScale, clNone), (Rect{0, 0, 30, 30}));
  EXPECT_EQ(OWDDrawWholeBitmap(c, {5, 5, 30, 30}, wide, kBmpStretch, clNone), (Rect{5, 5, 30, 30}));
  EXPECT_EQ(OWDDrawWholeBitmap(c, {5, 5, 30, 30}, wide, 0, clNone), (Rect{5, 5, 25, 15}));

  // A source with a zero side draws nothing and gives the destination.
  img.fill(Qt::white);
  // Scaling by a zero width or height would mean a division by zero, so each of these flag sets is
  // tried with either side empty.
  for (unsigned flags : {0x0610u, 0x0410u, 0x0210u, 0x0020u}) {
    EXPECT_EQ(OWDDrawBitmap(c, {0, 0, 30, 30}, {&b.Canvas(), {0, 0, 0, 10}}, flags, clNone), (Rect{0, 0, 30, 30})) << flags;
    EXPECT_EQ(OWDDrawBitmap(c, {0, 0, 30, 30}, {&b.Canvas(), {0, 0, 10, 0}}, flags, clNone), (Rect{0, 0, 30, 30})) << flags;
  }
  EXPECT_EQ(Count(img, clWhite), 1600);
}

TEST(DrawBitmap, TransparentCopies) {
  for (TColor key : {clBlack, clWhite, RGB(128, 128, 128)}) {
    Bitmap b(4, 1, 24);
    // The key stands at two places, so a copy that handles just the first match fails. The last
    // pixel is black or white, whichever is not the key, which tests the extreme values beside it.
    const TColor pixels[4] = {key, RGB(1, 2, 3), key, key == clBlack ? clWhite : clBlack};
    for (int x = 0; x < 4; ++x) b.SetPixel(x, 0, ToQRgb(pixels[x]));
    Bitmap mask;
    OWDMakeMask(b.Canvas(), {0, 0, 4, 1}, key, mask);
    ASSERT_TRUE(mask.Monochrome());
    EXPECT_EQ(mask.Pixel(0, 0), 0xFFFFFFFF) << "white is transparent";
    EXPECT_EQ(mask.Pixel(1, 0), 0xFF000000);
    for (unsigned flags : {kBmpTransparentColor, kBmpMask}) {
      QImage img(4, 1, QImage::Format_RGB32);
      // The ground colour occurs in none of the source pixels, so a pixel left out of the copy
      // cannot be taken for a copied one.
      img.fill(qRgb(7, 8, 9));
      Canvas c(img);
      // Both ways must give one result: with kBmpTransparentColor the key decides, with kBmpMask
      // the mask built above is handed over.
      OWDDrawWholeBitmap(c, {0, 0, 4, 1}, b, flags, key, flags == kBmpMask ? &mask : nullptr);
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Px(img, x, 0), pixels[x] == key ? RGB(7, 8, 9) : pixels[x]) << key << " flags " << flags << " x " << x;
    }
  }
  // 0x0080: the bitmap's own transparent colour (its bottom-left pixel) in the given colour.
  Bitmap b(2, 1, 24);
  b.SetPixel(0, 0, qRgb(255, 0, 255));
  b.SetPixel(1, 0, qRgb(1, 1, 1));
  QImage img = White(2, 1);
  Canvas c(img);
  OWDDrawWholeBitmap(c, {0, 0, 2, 1}, b, kBmpTransparentBrush, clLime);
  EXPECT_EQ(Px(img, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(Px(img, 1, 0), RGB(1, 1, 1));
  // Modes 1 to 3 each pick a single flag, doubling from 0x0040 to 0x0100. Mode 4 has none and
  // gives 0.
  EXPECT_EQ(OWDTransparentModeFlags(1), 0x0040u);
  EXPECT_EQ(OWDTransparentModeFlags(2), 0x0080u);
  EXPECT_EQ(OWDTransparentModeFlags(3), 0x0100u);
  EXPECT_EQ(OWDTransparentModeFlags(4), 0u);
}

TEST(DrawBitmap, DisabledAndEmbossed) {
  // A 4 x 4 glyph: transparent magenta with one black pixel at (1, 1).
  Bitmap glyph(4, 4, 24);
  glyph.Fill(qRgb(255, 0, 255));
  glyph.SetPixel(1, 1, qRgb(0, 0, 0));
  Bitmap disabled;
  OWDDrawDisabledBitmap(disabled, glyph);
  // The dark pixel turns into a shadow pixel at its own place and a highlight pixel one down and
  // right, at (2, 2). The rest keeps the transparent magenta, so the result can again be drawn
  // transparently.
  EXPECT_EQ(FromQRgb(disabled.Pixel(1, 1)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(FromQRgb(disabled.Pixel(2, 2)), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(FromQRgb(disabled.Pixel(0, 0)), RGB(255, 0, 255));
  EXPECT_EQ(FromQRgb(disabled.Pixel(3, 3)), RGB(255, 0, 255));

  Bitmap shades(4, 1, 24);
  const QRgb in[4] = {qRgb(9, 9, 9), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)};
  for (int x = 0; x < 4; ++x) shades.SetPixel(x, 0, in[x]);
  // average brightness (765 + 0 + 384) / 3 = 383, offset 183.
  Bitmap out;
  // The first pixel is the bottom-left one, so (9, 9, 9) is transparent and left out of the
  // average. The others are sorted by the sum of their channels: 765 lies above 433 and comes out
  // white, 0 lies below 233 and comes out black.
  OWDEmbossBitmap(out, shades);
  EXPECT_EQ(out.Pixel(0, 0), qRgb(9, 9, 9)) << "transparent stays";
  EXPECT_EQ(out.Pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(out.Pixel(2, 0), qRgb(0, 0, 0));
  EXPECT_EQ(FromQRgb(out.Pixel(3, 0)), ColorToRGB(clBtnShadow)) << "233 < 384 <= 433";

  // A new bitmap is plain white here. All its pixels equal the transparent one, so none is left to
  // average and the source is copied as it is.
  Bitmap blank(3, 3, 24);
  OWDEmbossBitmap(out, blank);
  EXPECT_EQ(out.Width(), 3) << "one colour: the plain copy";
  EXPECT_EQ(out.Pixel(2, 2), 0xFFFFFFFF);
  OWDEmbossBitmap(out, Bitmap());
  EXPECT_TRUE(out.Empty());
}

TEST(Ramps, BuildBlendAndPalette) {
  std::vector<TColor> list;
  BuildGradientColors(clBlack, clWhite, 3, true, &list);
  // The middle step is 255 / 2 = 127.5, rounded up to 128.
  EXPECT_EQ(list, (std::vector<TColor>{clBlack, RGB(128, 128, 128), clWhite}));
  BuildGradientColors(clBlack, clWhite, 3, false, &list);
  // With false the ramp is added to the list already there and its first colour is left out: 3 + 2
  // = 5, so entry 3 is the grey and not a second black. With true the list starts anew.
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(list[3], RGB(128, 128, 128));
  BuildGradientColors(clBlack, clWhite, 1, true, &list);
  EXPECT_EQ(list, (std::vector<TColor>{clBlack})) << "a one-step ramp is its start colour";
  BuildGradientColors(clBlack, clWhite, 0, true, &list);
  // With zero steps even the list is not emptied; the single black from the call before is still
  // there.
  EXPECT_EQ(list.size(), 1u) << "no steps: nothing";
  BuildGradientColors(clBtnFace, clBtnFace, 2, true, &list);
  // System colours are stored as the plain RGB values they stand for. The palette check at the end
  // of this test reads the two entries made here.
  EXPECT_EQ(list[0], ColorToRGB(clBtnFace));

  // The division drops the fraction: 20 * 1 / 3 gives 6, not 7.
  EXPECT_EQ(OWDBlendColor(RGB(0, 0, 0), RGB(10, 20, 30), 1, 3), RGB(3, 6, 10));
  // A divisor of 0 must not be divided by; the first colour comes back unchanged.
  EXPECT_EQ(OWDBlendColor(RGB(5, 5, 5), RGB(10, 20, 30), 1, 0), RGB(5, 5, 5));

  EXPECT_FALSE(OWDCreateRampPalette(nullptr));
  std::vector<TColor> none;
  EXPECT_FALSE(OWDCreateRampPalette(&none));
  const auto p = OWDCreateRampPalette(&list);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->version, 0x300);
  ASSERT_EQ(p->entries.size(), 2u);
  // These are the channels of clBtnFace from the ramp above, so changing that colour in the test
  // setup or the last ramp call breaks this line.
  EXPECT_EQ(p->entries[0], (PaletteEntry{212, 208, 200, PC_NOCOLLAPSE}));
}

// The plain painting: largest band first, each shape drawn whole and clipped to r.
QImage ReferenceGradient(const Rect& r, int imgW, int imgH, TOWDGradientStyle style, const std::vector<TColor>& ramp) {
  QImage img = White(imgW, imgH);
  Canvas c(img);
  c.SelectClipRect(r);
  // Without an outline a shape is the brush fill alone, so no pen colour can show between two
  // bands.
  c.Pen().SetStyle(psClear);
  const int n = int(ramp.size()), w = r.Width(), h = r.Height(), L = r.Left, T = r.Top;
  // Band i runs from the rounded i * w / n to the rounded (i + 1) * w / n, so neighbours share an
  // edge and leave no gap. If there are more colours than pixels, many bands are empty: with w = 1
  // and n = 236 only band 117 has a width.
  auto md = [](int a, int b, int d) { return int(MulDivRound(a, b, d)); };
  // Horizontal bands do not overlap, so their order is free and they are done apart from the
  // nested shapes below.
  if (style == gstHorizontal) {
    for (int i = 0; i < n; ++i) {
      c.Brush().SetColor(ramp[size_t(i)]);
      c.FillRect({L + md(i, w, n), T, L + md(i + 1, w, n), T + h});
    }
    return img;
  }
  // Each shape covers all the smaller ones, so painting must go from the last colour to the first.
  // In the other order the last colour would hide everything.
  for (int i = n - 1; i >= 0; --i) {
    c.Brush().SetColor(ramp[size_t(i)]);
    const int dx = md(i + 1, w, n), dy = md(i + 1, h, n), cx = L + w / 2, cy = T + h / 2;
    switch (style) {
      case gstVertical: c.FillRect({L, T + md(i, h, n), L + w, T + md(i + 1, h, n)}); break;
      case gstSquare: c.Rectangle({cx - dx / 2, cy - dy / 2, cx + dx / 2 + 2, cy + dy / 2 + 2}); break;
      case gstElliptic: {
        // Dividing by 1.4 instead of 2 makes the largest ellipse reach past the corners of the
        // rectangle: a corner lies at 0.7 of each radius, and 0.49 + 0.49 = 0.98 is below 1. The
        // clip cuts off what sticks out.
        const int rx = int(RoundHalfEven(dx / 1.4)), ry = int(RoundHalfEven(dy / 1.4));
        c.Ellipse({cx - rx, cy - ry, cx + rx, cy + ry});
        break;
      }
      case gstTopLeft: c.Rectangle({L, T, L + 1 + dx, T + 1 + dy}); break;
      // The two corner points may come in either vertical order; here the lower edge is given
      // before the upper one.
      case gstTopRight: c.Rectangle({L + w - dx, T + 1 + dy, L + w + 1, T}); break;
      case gstBottomLeft: c.Rectangle({L + 1 + dx, T + h - dy, L, T + h + 1}); break;
      case gstBottomRight: c.Rectangle({L + w - dx, T + h - dy, L + w + 1, T + h + 1}); break;
      // The sides are doubled because the slanted edge has to pass the far corner: from (L + 2w,
      // T) to (L, T + 2h) it runs through (L + w, T + h). The part left of L is removed by the
      // clip.
      case gstTopLeftDiagonal: c.Polygon({{L, T}, {L + 2 * dx, T}, {L, T + 1 + 2 * dy}, {L - 2 * dx, T + 1 + 2 * dy}}); break;
      default:
        c.Polygon({{L + w + 1, T}, {L + w + 1 - 2 * dx, T}, {L + w + 1, T + 2 * dy}, {L + w + 1 + 2 * dx, T + 2 * dy}});
        break;
    }
  }
  return img;
}

std::vector<TColor> Ramp(int n) {
  std::vector<TColor> ramp;
  // Red and green add up to 255, so no entry is white, and red differs in every entry up to 256
  // colours. Tests that look for white as unpainted ground depend on this.
  for (int i = 0; i < n; ++i) ramp.push_back(RGB(i, 255 - i, (i * 7) & 0xFF));
  return ramp;
}

TEST(Gradient, EveryStyleMatchesThePlainPaintingAndStaysInside) {
  const QSize sizes[] = {{1, 1}, {2, 3}, {17, 9}, {100, 37}};
  // The sizes include a single pixel and the counts include 236, so there are cases with far more
  // colours than pixels as well as bands many pixels wide.
  for (int style = gstHorizontal; style <= gstTopRightDiagonal; ++style)
    for (const QSize& size : sizes)
      for (int n : {1, 2, 3, 236}) {
        // A margin of 3 columns and 4 rows stays round the rectangle. As the whole image is
        // compared, a pixel painted outside shows up as a difference.
        const Rect r{3, 4, 3 + size.width(), 4 + size.height()};
        const int iw = size.width() + 6, ih = size.height() + 8;
        const QImage expected = ReferenceGradient(r, iw, ih, TOWDGradientStyle(style), Ramp(n));
        // Direct, offscreen and clipped painting are different routes that must give the same
        // pixels.
        for (unsigned flags : {0u, kBmpOffscreen, kBmpClip}) {
          QImage img = White(iw, ih);
          Canvas c(img);
          PaintGradient(c, r, TOWDGradientStyle(style), {}, flags, nullptr, Ramp(n));
          EXPECT_EQ(Diff(img, expected), 0) << "style " << style << " size " << size.width() << "x" << size.height()
                                            << " count " << n << " flags " << flags;
        }
      }
}

TEST(Gradient, OriginsVerticalRowsAndClipOffset) {
  const std::vector<TColor> two = {clRed, clBlue};
  QImage img = White(4, 5);
  Canvas c(img);
  PaintGradient(c, {0, 0, 4, 5}, gstVertical, {}, 0, nullptr, two);
  // The edge between the two bands is 5 / 2 = 2.5, rounded up to 3, so red gets three rows and
  // blue two.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(Px(img, 2, y), y < 3 ? clRed : clBlue) << y;

  const std::vector<TColor> ramp = Ramp(10);
  struct Case {
    TOWDGradientStyle style;
    QPoint origin, far;
  };
  // For each style, the point where the first colour must stand and the one where the last must
  // stand. This catches a mirrored or reversed gradient even if the reference painting had the
  // same mistake.
  const Case cases[] = {
      {gstHorizontal, {0, 10}, {39, 10}},  {gstVertical, {20, 0}, {20, 29}},   {gstSquare, {20, 15}, {0, 0}},
      {gstElliptic, {20, 15}, {0, 0}},     {gstTopLeft, {0, 0}, {39, 29}},     {gstTopRight, {39, 0}, {0, 29}},
      {gstBottomLeft, {0, 29}, {39, 0}},   {gstBottomRight, {39, 29}, {0, 0}}, {gstTopLeftDiagonal, {0, 0}, {39, 29}},
      {gstTopRightDiagonal, {39, 0}, {0, 29}},
  };
  for (const Case& k : cases) {
    QImage g = White(40, 30);
    Canvas gc(g);
    PaintGradient(gc, {0, 0, 40, 30}, k.style, {}, 0, nullptr, ramp);
    EXPECT_EQ(Px(g, k.origin.x(), k.origin.y()), ramp.front()) << int(k.style);
    EXPECT_EQ(Px(g, k.far.x(), k.far.y()), ramp.back()) << int(k.style);
    EXPECT_EQ(Count(g, clWhite), 0) << int(k.style) << ": the whole rectangle is painted";
  }
  // Clipping shifted by an offset keeps the common part.
  QImage g = White(10, 10);
  Canvas gc(g);
  PaintGradient(gc, {0, 0, 10, 10}, gstVertical, {3, 4}, kBmpClip, nullptr, ramp);
  // The clip rectangle moved by (3, 4) is {3, 4, 13, 14}; what it has in common with the painted
  // {0, 0, 10, 10} is {3, 4, 10, 10}.
  EXPECT_EQ(InkBox(g, clWhite), (Rect{3, 4, 10, 10}));
}

TEST(Gradient, FillGradientAndPaletteSelection) {
  QImage img = White(6, 6);
  Canvas c(img);
  FillGradient(c, {0, 0, 6, 6}, clBlack, clWhite, 3, gstHorizontal, kBmpPalette);
  EXPECT_EQ(Px(img, 0, 0), clBlack);
  EXPECT_EQ(Px(img, 5, 5), clWhite);
  EXPECT_EQ(c.RealizeCount(), 1);
  EXPECT_EQ(c.SelectedPalette(), nullptr) << "the previous palette comes back";
  OWDSetPaletteOption(true);
  FillGradient(c, {0, 0, 6, 6}, clBlack, clWhite, 3, gstHorizontal, kBmpPalette);
  // With the option on, a screen of 9 or more bits realizes the palette a second time, while a
  // shallower one stays at 1. The counter belongs to the canvas and keeps the call above.
  EXPECT_EQ(c.RealizeCount(), GetScreenColorDepth() < 9 ? 1 : 2);
  // The option is global, so it is put back for the tests that follow.
  OWDSetPaletteOption(false);
}

TEST(AlignRect, NineAlignments) {
  const Rect content{0, 0, 5, 3}, box{0, 0, 10, 10};
  // Centring divides the free space and drops the fraction: (10 - 5) / 2 = 2 across and (10 - 3) /
  // 2 = 3 down.
  const Rect expected[9] = {{0, 0, 5, 3}, {2, 0, 7, 3}, {5, 0, 10, 3}, {0, 3, 5, 6}, {2, 3, 7, 6},
                            {5, 3, 10, 6}, {0, 7, 5, 10}, {2, 7, 7, 10}, {5, 7, 10, 10}};
  for (int a = 0; a < 9; ++a) EXPECT_EQ(OWDAlignRect(content, box, TOWDAlignment(a)), expected[a]) << a;
  // Content wider than the box sticks out on both sides. (10 - 15) / 2 is cut towards zero, so the
  // left edge is -2 and not -3.
  EXPECT_EQ(OWDAlignRect({0, 0, 15, 3}, box, agCenter).Left, -2);
  EXPECT_EQ(kAlignmentFormats[agBottomRight], 10u);
  EXPECT_EQ(kAlignmentFormats[agCenter], 5u);
}

class Text3D : public ::testing::Test {
 protected:
  static QImage Blank() { return White(120, 60); }
  // The reference and the tested canvas both get these settings, since any difference in font
  // would fail the comparison. The green brush colour is also the text colour expected of the two
  // tdPColor styles.
  static void Setup(Canvas& c) {
    c.Font().SetName("DejaVu Sans");
    c.Font().SetHeight(16);
    c.Font().SetColor(clBlack);
    c.Brush().SetColor(RGB(0, 128, 0));
  }
  // The caption drawn plainly at the cumulative offsets in the colours given.
  static QImage Composed(const Rect& r, int rightCut, const std::vector<std::pair<QPoint, TColor>>& draws) {
    QImage img = Blank();
    Canvas c(img);
    Setup(c);
    // A clear brush keeps each text from filling its box, which would wipe out the copies drawn
    // before it.
    c.Brush().SetStyle(bsClear);
    Rect q = r;
    q.Right -= rightCut;
    for (const auto& [move, color] : draws) {
      // Each move starts from where the previous copy stood, not from r. Moves of (5, 5) and then
      // (-2, -2) put the second copy at (3, 3).
      q = {q.Left + move.x(), q.Top + move.y(), q.Right + move.x(), q.Bottom + move.y()};
      c.Font().SetColor(color);
      // The drawing call gets a copy, so whatever it does to its rectangle cannot shift the next
      // move.
      Rect d = q;
      c.DrawTextEx(QString("Ag"), d, 0);
    }
    return img;
  }
};

TEST_F(Text3D, EveryStyleIsItsComposition) {
  const Rect r{10, 10, 110, 50};
  // Light, shadow, text and brush colour are four different colours, so exchanging two of them in
  // a style changes the image.
  const TColor L = RGB(250, 0, 0), S = RGB(0, 0, 250), T = clBlack, P = RGB(0, 128, 0);
  const int l = 2, s = 3;
  struct Case {
    TOWDThreeDStyle style;
    int cut;
    std::vector<std::pair<QPoint, TColor>> draws;
  };
  // Each row gives a style, what it takes off the right edge, and its copies in painting order.
  // For tdRaisedShadow with depths 2 and 3 the shadow stands at (5, 5), the light copy at (0, 0)
  // and the text last at (2, 2), on top of both.
  const std::vector<Case> cases = {
      {tdNone, 0, {{{0, 0}, T}}},
      {tdSunken, l, {{{l, l}, L}, {{-l, -l}, T}}},
      {tdRaised, l, {{{0, 0}, L}, {{l, l}, T}}},
      {tdSunkenShadow, l + s, {{{0, 0}, S}, {{l + s, l + s}, L}, {{-l, -l}, T}}},
      {tdPColorSunken, l + s, {{{0, 0}, S}, {{l + s, l + s}, L}, {{-l, -l}, P}}},
      {tdRaisedShadow, l + s, {{{l + s, l + s}, S}, {{-l - s, -l - s}, L}, {{l, l}, T}}},
      {tdPColorRaised, l + s, {{{l + s, l + s}, S}, {{-l - s, -l - s}, L}, {{l, l}, P}}},
      {tdShadow, s, {{{s, s}, S}, {{-s, -s}, T}}},
      // toTopLeft: copies 3, 2, 1 pixels up-left of the text at (S, S).
      {tdExtrude, s, {{{0, 0}, S}, {{1, 1}, S}, {{1, 1}, S}, {{1, 1}, T}}},
      {tdExtrudeEnh, s, {{{0, 0}, OWDBlendColor(S, L, 2, 3)}, {{1, 1}, OWDBlendColor(S, L, 1, 3)}, {{1, 1}, S}, {{1, 1}, T}}},
  };
  for (const Case& k : cases) {
    QImage img = Blank();
    Canvas c(img);
    Setup(c);
    TOWD3DCaption effect;
    effect.SetStyle(k.style);
    effect.SetLightDepth(l);
    effect.SetShadowDepth(s);
    effect.SetLightColor(L);
    effect.SetShadowColor(S);
    OWDDraw3DText(c, "Ag", &effect, nullptr, 2, 0, r);
    EXPECT_EQ(Diff(img, Composed(r, k.cut, k.draws)), 0) << int(k.style);
    EXPECT_EQ(c.Font().Color(), clBlack) << "the font comes back";
  }
  // Orientations of the extrusion: where the text itself stands.
  const std::pair<TOWDThreeDOrientation, QPoint> orientations[] = {
      {toTopLeft, {s, s}}, {toBottomRight, {0, 0}}, {toBottomLeft, {s, 0}}, {toTopRight, {0, s}}};
  for (const auto& [o, at] : orientations) {
    QImage img = Blank();
    Canvas c(img);
    Setup(c);
    TOWD3DCaption effect;
    effect.SetStyle(tdExtrude);
    effect.SetShadowDepth(s);
    effect.SetShadowColor(S);
    effect.SetOrientation(o);
    OWDDraw3DText(c, "Ag", &effect, nullptr, 2, 0, r);
    const QImage text = Composed(r, s, {{at, T}});
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) {
        // Pixels of pure text colour are the ones compared. The others may hold copies of the
        // extrusion, but none of those may cover the text.
        if (Px(text, x, y) == T) {
          ASSERT_EQ(Px(img, x, y), T) << int(o);
        }
      }
  }
}

TEST_F(Text3D, DisabledAutoWithFlag4IsSunkenGrey) {
  const Rect r{10, 10, 110, 50};
  QImage img = Blank();
  Canvas c(img);
  Setup(c);
  TOWD3DCaption effect;
  OWDDraw3DText(c, "Ag", &effect, nullptr, 4, 0, r);
  // A fresh caption drawn with flag 4 has a highlight copy one pixel down and right and the grey
  // text on top. The right edge is cut by that one pixel.
  EXPECT_EQ(Diff(img, Composed(r, 1, {{{1, 1}, clBtnHighlight}, {{-1, -1}, clGrayText}})), 0);
  QImage plain = Blank();
  Canvas pc(plain);
  Setup(pc);
  OWDDraw3DText(pc, "Ag", &effect, nullptr, 0, 0, r);
  EXPECT_EQ(Diff(plain, Composed(r, 0, {{{0, 0}, clGrayText}})), 0) << "without flag 4 only grey";
}

TEST_F(Text3D, EveryPixelLiesInTheMeasuredRectangle) {
  for (int style = tdNone; style <= tdExtrudeEnh; ++style)
    for (int angle : {0, 30, 90, 180, 270}) {
      TOWDFxCaption effect;
      effect.SetStyle(TOWDThreeDStyle(style));
      effect.SetLightDepth(2);
      effect.SetShadowDepth(3);
      effect.SetAngle(angle);
      QImage img = White(200, 200);
      Canvas c(img);
      Setup(c);
      // Measuring starts from an empty rectangle at (50, 50) and grows it to the size needed. The
      // drawing below then uses the grown rectangle, so measure and drawing must agree for each
      // style and angle.
      Rect r{50, 50, 50, 50};
      OWDDrawTextFx(c, "Rotate", &effect, false, true, 0, 0, r);
      OWDDraw3DText(c, "Rotate", &effect, nullptr, 2, 0, r);
      const Rect ink = InkBox(img, clWhite);
      // Comes first because an empty ink box would make the containment check below say nothing.
      ASSERT_FALSE(ink.IsEmpty()) << style << " " << angle;
      EXPECT_TRUE(ink.Left >= r.Left && ink.Top >= r.Top && ink.Right <= r.Right && ink.Bottom <= r.Bottom)
          << "style " << style << " angle " << angle << " ink " << ink.Left << "," << ink.Top << "," << ink.Right << ","
          << ink.Bottom << " measured " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

TEST_F(Text3D, MeasuresAndHeights) {
  QImage img = Blank();
  Canvas c(img);
  Setup(c);
  TOWD3DCaption effect;
  effect.SetStyle(tdRaisedShadow);
  effect.SetLightDepth(2);
  effect.SetShadowDepth(3);
  Rect r{0, 0, 0, 0};
  OWDDrawTextFx(c, "Ag", &effect, false, true, 1, 0, r);
  // The 5 is light depth 2 plus shadow depth 3. The other 4 pixels are border; the measure of the
  // empty text below, with 0 instead of 1 in the call, has 2.
  EXPECT_EQ(r.Width(), c.TextWidth("Ag") + 5 + 4);
  EXPECT_EQ(r.Height(), c.TextHeight("Ag") + 5 + 4);
  Rect empty{0, 0, 0, 0};
  OWDDrawTextFx(c, "", nullptr, false, true, 0, 0, empty);
  // An empty caption is measured as if it were one space, so it still has a width and a height.
  EXPECT_EQ(empty.Width(), c.TextWidth(" ") + 2);
  EXPECT_EQ(OWDGetCaptionHeight(c.Font(), &effect), c.TextHeight("W") + 5);
  effect.SetStyle(tdOutline);
  // The depths are still set, but the outline style does not use them and adds nothing to the
  // height.
  EXPECT_EQ(OWDGetCaptionHeight(c.Font(), &effect), c.TextHeight("W"));
  EXPECT_EQ(OWDGetFontHeight(c.Font()), c.TextHeight("Wq"));
  EXPECT_TRUE(OWDIsTrueTypeFontObj(c.Font()));
  EXPECT_TRUE(OWDIsTrueTypeFont(c));
  const Rect aligned = OWDAlignTextRect(c, "Ag", nullptr, agBottomRight, {0, 0, 100, 50}, false);
  EXPECT_EQ(aligned.Right, 100);
  EXPECT_EQ(aligned.Bottom, 50);
}

TEST(GlyphText, LayoutsMeasuredOnly) {
  ImageCanvas c(200, 200);
  c.Font().SetHeight(12);
  Bitmap glyph(16, 20, 24);
  const Rect box{0, 0, 200, 100};
  Rect m{0, 0, 200, 0};
  // The text size without an arrow is taken once here and serves as the base for all layouts
  // below.
  OWDMeasureText(c.Font(), "Text", nullptr, false, true, 0, 0, m);
  const int tw0 = m.Width(), th = m.Height();
  for (int arrange = taLeft; arrange <= taBottomLeft; ++arrange)
    for (TOWDAlignment align : {agTopLeft, agCenter, agBottomRight})
      for (int ap = apRightText; ap <= apLeftGlyph; ++ap) {
        TOWDButtonLayout layout;
        layout.SetAlignText2Glyph(TOWDTextArrange(arrange));
        layout.SetAlignment(align);
        layout.SetArrow(true);
        layout.SetArrowPosition(TOWDArrowPosition(ap));
        layout.SetSpacing(4);
        const std::string what = std::to_string(arrange) + "/" + std::to_string(align) + "/" + std::to_string(ap);
        Rect text, glyphRect;
        // A deep copy is needed to have something to compare with after the call.
        const QImage before = c.Buffer().copy();
        OWDDrawGlyphText(c, "Text", 0, 0x202, box, {&glyph, nullptr, {}}, false, clNone, nullptr, &layout, false, nullptr, text,
                         glyphRect);
        EXPECT_EQ(c.Buffer(), before) << "measuring draws nothing";
        // An arrow of size 3 is 3 * 2 - 1 = 5 pixels wide, and 3 more separate it from its
        // neighbour, so it adds 8. They go to the text or to the glyph rectangle, depending on the
        // arrow position.
        const int extra = 3 * 2 - 1 + 3;
        const bool onText = ap == apRightText || ap == apLeftText;
        EXPECT_EQ(text.Width(), tw0 + (onText ? extra : 0)) << what;
        EXPECT_EQ(text.Height(), th) << what;
        EXPECT_EQ(glyphRect.Width(), 16 + (onText ? 0 : extra)) << what;
        EXPECT_EQ(glyphRect.Height(), 20) << what;
        // Side by side or one above the other, the spacing apart.
        switch (TOWDTextArrange(arrange)) {
          case taLeft:
          case taLeftTop: EXPECT_EQ(glyphRect.Left - text.Right, 4) << what; break;
          case taRight:
          case taRightTop: EXPECT_EQ(text.Left - glyphRect.Right, 4) << what; break;
          case taTop:
          case taTopLeft: EXPECT_EQ(glyphRect.Top - text.Bottom, 4) << what; break;
          default: EXPECT_EQ(text.Top - glyphRect.Bottom, 4) << what; break;
        }
        const Rect both{std::min(text.Left, glyphRect.Left), std::min(text.Top, glyphRect.Top),
                        std::max(text.Right, glyphRect.Right), std::max(text.Bottom, glyphRect.Bottom)};
        // (taRightTop puts the glyph one row down, outside the block's height.)
        if (arrange != taRightTop) {
          // Aligning the common rectangle again must not move it, which holds only if the block
          // already stands where the alignment wants it.
          EXPECT_EQ(OWDAlignRect(both, box, align), both) << what << ": the block is aligned in the box";
        }
      }
}

// Records what the themed drawing asks of the style.
class RecordingStyle : public QProxyStyle {
 public:
  // The proxy takes ownership of the Fusion style. A fixed base style makes the results
  // independent of the desktop the tests run on.
  RecordingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    // Recorded before passing on, so an outer element stands ahead of anything the base style
    // draws for it through this proxy.
    calls.push_back({int(pe), o->state, o->rect});
    if (auto* b = qstyleoption_cast<const QStyleOptionButton*>(o)) defaultButton = b->features & QStyleOptionButton::DefaultButton;
    QProxyStyle::drawPrimitive(pe, o, p, w);
  }
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* o, QPainter* p, const QWidget* w) const override {
    // Complex controls are numbered from 1000, which keeps them apart from the primitive elements
    // in the same list.
    Call call{1000 + int(cc), o->state, o->rect};
    if (auto* s = qstyleoption_cast<const QStyleOptionSlider*>(o)) {
      call.orientation = s->orientation;
      call.ticks = s->tickPosition;
      call.subControls = s->subControls;
    }
    calls.push_back(call);
    QProxyStyle::drawComplexControl(cc, o, p, w);
  }
  struct Call {
    int element;
    QStyle::State state;
    QRect rect;
    Qt::Orientation orientation = Qt::Horizontal;
    QSlider::TickPosition ticks = QSlider::NoTicks;
    QStyle::SubControls subControls = QStyle::SC_None;
  };
  // Mutable because Qt declares the drawing functions const. A test clears the list before each
  // drawing it wants to judge.
  mutable std::vector<Call> calls;
  mutable bool defaultButton = false;
};

TEST(ButtonFace, ThemedFacesGoThroughTheStyle) {
  RecordingStyle* style = new RecordingStyle;
  SetThemeStyle(style);
  struct Case {
    const char* cls;
    TOWDUserButtonStyle buttonStyle;
    unsigned flags;
    int state;
    bool hot;
    int element;
    QStyle::State want, notWant;
  };
  using S = QStyle;
  // For each face, the style element expected first, the state flags that must all be set and
  // those that must all be missing. An empty set checks nothing. A latched tool button is State_On
  // rather than State_Sunken, and hovering adds to it.
  const Case cases[] = {
      {"BUTTON", ubsWin40, 0x200, 0, false, S::PE_PanelButtonCommand, S::State_Enabled, S::State_MouseOver | S::State_Sunken},
      {"BUTTON", ubsWin40, 0x200, 0, true, S::PE_PanelButtonCommand, S::State_MouseOver, S::State_Sunken},
      {"BUTTON", ubsWin40, 0x200, 3, false, S::PE_PanelButtonCommand, S::State_Sunken, {}},
      {"BUTTON", ubsWin40, 0x200, 1, false, S::PE_PanelButtonCommand, {}, S::State_Enabled},
      {"TOOLBAR", ubsFlat, 0x200, 3, false, S::PE_PanelButtonTool, S::State_On, S::State_MouseOver},
      {"TOOLBAR", ubsFlat, 0x200, 3, true, S::PE_PanelButtonTool, S::State_On | S::State_MouseOver, {}},
      {"TOOLBAR", ubsFlat, 0x200 | 0x080 | 0x100, 4, false, S::PE_PanelButtonTool, S::State_Sunken, {}},
      {"COMBOBOX", ubsCombo, 0x200, 0, true, 1000 + S::CC_ComboBox, S::State_MouseOver, {}},
  };
  for (const Case& k : cases) {
    style->calls.clear();
    QImage img = White(40, 30);
    Canvas c(img);
    const auto theme = OpenThemeData(k.cls);
    ASSERT_TRUE(theme) << k.cls;
    Rect r{5, 5, 35, 25};
    OWDDrawButtonFace(c, r, k.hot, &*theme, clBtnFace, k.flags, k.state, k.buttonStyle);
    ASSERT_FALSE(style->calls.empty()) << k.cls;
    const auto& call = style->calls.front();
    EXPECT_EQ(call.element, k.element) << k.cls << " state " << k.state;
    EXPECT_EQ(call.state & k.want, k.want) << k.cls << " state " << k.state;
    EXPECT_EQ(call.state & k.notWant, QStyle::State()) << k.cls << " state " << k.state;
    EXPECT_NE(Count(img, clWhite), 40 * 30) << "the style painted";
  }
  // Default push button: the face grown for the platform's images comes back to the face's
  // own rectangle for the style; the tool drop-down gets its arrow.
  style->calls.clear();
  QImage img = White(40, 30);
  Canvas c(img);
  Rect r{5, 5, 35, 25};
  const auto button = OpenThemeData("BUTTON");
  OWDDrawButtonFace(c, r, false, &*button, clBtnFace, 0x220, 0, ubsWin40);
  EXPECT_TRUE(style->defaultButton);
  // QRect takes a width and a height, so this is the face {5, 5, 35, 25} again, without any
  // growth.
  EXPECT_EQ(style->calls.front().rect, QRect(5, 5, 30, 20));
  style->calls.clear();
  const auto toolbar = OpenThemeData("TOOLBAR");
  r = {5, 5, 35, 25};
  OWDDrawButtonFace(c, r, false, &*toolbar, clBtnFace, 0x380, 0, ubsFlat);
  EXPECT_TRUE(std::any_of(style->calls.begin(), style->calls.end(),
                          [](const auto& call) { return call.element == int(QStyle::PE_IndicatorArrowDown); }));
  EXPECT_FALSE(OpenThemeData("NOSUCHCLASS"));
  // The push-button panel drawn for a grown face shows its frame on the face's own edge.
  {
    QImage face = White(40, 30);
    Canvas fc(face);
    // The rectangle passed is one pixel larger on each side than the face {5, 5, 35, 25}, yet
    // nothing may be painted in that extra ring.
    ASSERT_TRUE(DrawThemeBackground(fc, *button, 1, 1, {4, 4, 36, 26}));
    EXPECT_TRUE(UnchangedOutside(face, {5, 5, 35, 25}, clWhite));
    EXPECT_NE(Px(face, 20, 5), clWhite);
    EXPECT_NE(Px(face, 5, 15), clWhite);
  }
  // A tool button at rest or disabled is flat; hot, pressed or checked it has its panel.
  for (int state = 1; state <= 6; ++state) {
    QImage tool = White(40, 30);
    Canvas tc(tool);
    ASSERT_TRUE(DrawThemeBackground(tc, *toolbar, 1, state, {5, 5, 35, 25}));
    EXPECT_EQ(Count(tool, clWhite) == 40 * 30, state == 1 || state == 4) << "state " << state;
  }
  // The theme code must let go of the style before it is deleted, or later themed drawing would
  // use a dead pointer.
  SetThemeStyle(nullptr);
  delete style;
}

// The track bar's parts: the style's slider groove and handle, with the orientation and tick
// sides of each part; the thumb's states; refused states; the track's content inside its edge.
TEST(ThemeTable, TrackBarPartsGoThroughTheStyleSlider) {
  RecordingStyle* style = new RecordingStyle;
  SetThemeStyle(style);
  using S = QStyle;
  struct Case {
    int part, state;
    Qt::Orientation orientation;
    QSlider::TickPosition ticks;
    S::SubControls sub;
    S::State want, notWant;
  };
  // Parts 1 and 2 are the horizontal and vertical track, 3 to 5 the horizontal thumbs and 6 to 8
  // the vertical ones. The rows also step through the thumb states: 2 is hot, 3 pressed, 4 focused
  // and 5 disabled.
  const Case cases[] = {
      {1, 1, Qt::Horizontal, QSlider::NoTicks, S::SC_SliderGroove, S::State_Horizontal | S::State_Enabled, {}},
      {2, 1, Qt::Vertical, QSlider::NoTicks, S::SC_SliderGroove, S::State_Enabled, S::State_Horizontal},
      {3, 1, Qt::Horizontal, QSlider::TicksBothSides, S::SC_SliderHandle, S::State_Enabled, S::State_MouseOver},
      {4, 2, Qt::Horizontal, QSlider::TicksBelow, S::SC_SliderHandle, S::State_MouseOver, {}},
      {5, 3, Qt::Horizontal, QSlider::TicksAbove, S::SC_SliderHandle, S::State_Sunken, S::State_MouseOver},
      {6, 4, Qt::Vertical, QSlider::TicksBothSides, S::SC_SliderHandle, S::State_HasFocus, S::State_Horizontal},
      {7, 5, Qt::Vertical, QSlider::TicksLeft, S::SC_SliderHandle, {}, S::State_Enabled},
      {8, 1, Qt::Vertical, QSlider::TicksRight, S::SC_SliderHandle, S::State_Enabled, {}},
  };
  const auto theme = OpenThemeData("TRACKBAR");
  ASSERT_TRUE(theme);
  for (const Case& k : cases) {
    style->calls.clear();
    QImage img = White(30, 40);
    Canvas c(img);
    ASSERT_TRUE(DrawThemeBackground(c, *theme, k.part, k.state, {4, 5, 25, 35})) << "part " << k.part;
    // Exactly one call per part: a second one would mean that groove and handle are not drawn
    // separately.
    ASSERT_EQ(style->calls.size(), 1u) << "part " << k.part;
    const auto& call = style->calls.front();
    EXPECT_EQ(call.element, 1000 + int(S::CC_Slider)) << "part " << k.part;
    EXPECT_EQ(call.orientation, k.orientation) << "part " << k.part;
    EXPECT_EQ(call.ticks, k.ticks) << "part " << k.part;
    EXPECT_EQ(call.subControls, k.sub) << "part " << k.part;
    EXPECT_EQ(call.state & k.want, k.want) << "part " << k.part;
    EXPECT_EQ(call.state & k.notWant, QStyle::State()) << "part " << k.part;
    EXPECT_TRUE(UnchangedOutside(img, {4, 5, 25, 35}, clWhite)) << "part " << k.part;
    EXPECT_NE(Count(img, clWhite), 30 * 40) << "part " << k.part;
  }
  // A track shows no value: nothing of the groove is lit in the highlight colour.
  for (int part : {1, 2}) {
    QImage track = White(230, 230);
    Canvas c(track);
    ASSERT_TRUE(DrawThemeBackground(c, *theme, part, 1, part == 1 ? Rect{6, 6, 214, 16} : Rect{6, 6, 16, 214}));
    const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
    int lit = 0;
    for (int y = 0; y < track.height(); ++y)
      for (int x = 0; x < track.width(); ++x) {
        const QRgb px = track.pixel(x, y);
        // A pixel counts as lit if its three channel distances from the highlight colour add up to
        // less than 90, so slightly shaded tones of that colour are found too.
        lit += std::abs(qRed(px) - qRed(highlight)) + std::abs(qGreen(px) - qGreen(highlight)) +
                   std::abs(qBlue(px) - qBlue(highlight)) < 90;
      }
    EXPECT_EQ(lit, 0) << "part " << part;
    EXPECT_NE(Count(track, clWhite), 230 * 230) << "part " << part;
  }
  // A thumb's edge pixels are the handle's or the ground's: no blend with the ground.
  QImage olive(24, 30, QImage::Format_RGB32);
  olive.fill(ToQRgb(clOlive));
  {
    Canvas c(olive);
    ASSERT_TRUE(DrawThemeBackground(c, *theme, 4, 1, {0, 0, 24, 30}));
  }
  for (int y = 0; y < olive.height(); ++y)
    for (int x = 0; x < olive.width(); ++x) {
      const QRgb px = olive.pixel(x, y);
      if (px == ToQRgb(clOlive)) continue;
      // A blend of olive (128, 128, 0) with a grey leaves blue well under red and green.
      EXPECT_FALSE(qRed(px) == qGreen(px) && qBlue(px) + 40 < qRed(px)) << x << ", " << y;
    }
  // Refused: a hot track, a sixth thumb state, a part past the table.
  QImage img = White(30, 40);
  Canvas c(img);
  EXPECT_FALSE(DrawThemeBackground(c, *theme, 1, 2, {4, 5, 25, 35}));
  EXPECT_FALSE(DrawThemeBackground(c, *theme, 3, 6, {4, 5, 25, 35}));
  EXPECT_FALSE(DrawThemeBackground(c, *theme, 9, 1, {4, 5, 25, 35}));
  // A refused call must leave the image alone as well as return false.
  EXPECT_EQ(Count(img, clWhite), 30 * 40);
  // The track gives up one pixel on each side for its edge, a thumb gives up nothing, and a part
  // past the table has no rectangle at all.
  EXPECT_EQ(GetThemeBackgroundContentRect(*theme, 1, {4, 5, 25, 35}), (Rect{5, 6, 24, 34}));
  EXPECT_EQ(GetThemeBackgroundContentRect(*theme, 3, {4, 5, 25, 35}), (Rect{4, 5, 25, 35}));
  EXPECT_FALSE(GetThemeBackgroundContentRect(*theme, 9, {4, 5, 25, 35}));
  SetThemeStyle(nullptr);
  delete style;
}

TEST(ButtonFace, ClassicFacesAndContentRectangles) {
  for (int s = ubsWin31; s <= ubsWin40Ext; ++s)
    for (int state : {0, 1, 3, 4})
      for (unsigned flags : {0u, 0x002u, 0x020u, 0x040u, 0x005u, 0x008u}) {
        const auto style = TOWDUserButtonStyle(s);
        const std::string what = std::to_string(s) + "/" + std::to_string(state) + "/" + std::to_string(flags);
        QImage img(40, 30, QImage::Format_RGB32);
        // An unusual ground colour, so that any pixel still showing it was not painted by the
        // face.
        img.fill(qRgb(1, 2, 3));
        Canvas c(img);
        Rect r{5, 5, 35, 25};
        OWDDrawButtonFace(c, r, false, nullptr, RGB(200, 100, 50), flags, state, style);
        const bool pressed = state == 3 || state == 4;
        // The content lies 3 pixels inside the face for every style and flag set here. In the
        // latched and pressed states it moves one pixel down and right, without changing its size.
        EXPECT_EQ(r, pressed ? (Rect{9, 9, 33, 23}) : (Rect{8, 8, 32, 22})) << what;
        EXPECT_TRUE(UnchangedOutside(img, {5, 5, 35, 25}, RGB(1, 2, 3))) << what;
        const bool transparentFace = style == ubsOfficeTransp || style == ubsExplorer || style == ubsExplorerColored;
        if (!transparentFace) {
          // The 30 x 20 face must hide 600 of the 1200 ground pixels, so exactly 600 remain. The
          // styles named above may let the ground show through and are left out.
          EXPECT_EQ(Count(img, RGB(1, 2, 3)), 40 * 30 - 30 * 20) << what << ": the face is covered";
        }
      }
  // The latched state fills with the pattern of the face colour.
  QImage img = White(40, 30);
  Canvas c(img);
  Rect r{0, 0, 40, 30};
  OWDDrawButtonFace(c, r, false, nullptr, RGB(200, 100, 50), 0, 3, ubsWin40);
  // The pattern is a checkerboard: 20 + 15 = 35 is odd and has the face colour, while its right
  // neighbour with 36 is white.
  EXPECT_EQ(Px(img, 20, 15), (20 + 15) % 2 ? RGB(200, 100, 50) : clWhite);
  EXPECT_EQ(Px(img, 21, 15), (21 + 15) % 2 ? RGB(200, 100, 50) : clWhite);
  // Office: the hot colour inside the blue rectangle.
  img.fill(Qt::white);
  r = {0, 0, 40, 30};
  OWDDrawButtonFace(c, r, true, nullptr, clBtnFace, 0, 0, ubsOffice);
  EXPECT_EQ(Px(img, 0, 0), RGB(49, 105, 198));
  EXPECT_EQ(Px(img, 20, 15), RGB(198, 211, 239));
}

TEST(PlaceWindow, PureAndCorrected) {
  // The desktop has negative coordinates, as with a second monitor to the left of the first, so
  // clamping to 0 would be wrong.
  const Rect virt{-1920, 0, 1920, 1080};
  const Rect window{0, 0, 200, 100};
  // The wanted place is pulled back until the 200-pixel window fits: 1920 - 200 = 1720. The
  // vertical position is already fine and stays.
  EXPECT_EQ(OWDPlaceWindowPos(window, {3000, 500, 3000, 500}, bpCustom, virt), QPoint(1720, 500));
  EXPECT_EQ(OWDPlaceWindowPos(window, {-2500, -50, -2500, -50}, bpTopLeft, virt), QPoint(-1920, 0));
  EXPECT_EQ(OWDPlaceWindowPos(window, {0, 0, 1920, 1040}, bpBottomRight, virt), QPoint(1720, 940));
  struct Case {
    TOWDDlgPosition pos;
    QPoint at;
  };
  // The odd size of 401 x 201 makes the rounding visible: (401 - 200) / 2 gives 100 and (201 -
  // 100) / 2 gives 50, so the centred window stands at (200, 150).
  const Rect ref{100, 100, 501, 301};
  const Case cases[] = {{bpTopCenter, {200, 100}},   {bpTopRight, {301, 100}},  {bpCenterLeft, {100, 150}},
                        {bpCenter, {200, 150}},      {bpCenterRight, {301, 150}}, {bpBottomLeft, {100, 201}},
                        {bpBottomCenter, {200, 201}}};
  for (const Case& k : cases) EXPECT_EQ(OWDPlaceWindowPos(window, ref, k.pos, virt), k.at) << int(k.pos);
}

TEST(PlaceWindow, MovesByTheFrameWithoutResizing) {
  QWidget w;
  w.resize(120, 80);
  const Rect screen = OWDGetReferenceRect(brScreen);
  OWDPlaceWindow(&w, screen, bpTopLeft);
  EXPECT_EQ(w.size(), QSize(120, 80));
  EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(screen.Left, screen.Top));
  // Without a registered main form the screen stands in for it.
  EXPECT_EQ(OWDGetReferenceRect(brMainForm), screen) << "no main form registered";
  OWDRegisterMainForm(&w);
  EXPECT_EQ(OWDGetReferenceRect(brMainForm), Rect::FromQRect(w.frameGeometry()));
  // The widget lives on this function's stack, so it must be unregistered before it goes out of
  // scope.
  OWDRegisterMainForm(nullptr);
}

TEST(Strings, PCharCopyAndInsert) {
  // An empty string gives a null pointer rather than a pointer to an empty text.
  EXPECT_EQ(OWDPChar(""), nullptr);
  const std::string s = "abc";
  EXPECT_STREQ(OWDPChar(s), "abc");
  // Positions count from 1, so 2 is the "e". A start of 0 acts like 1, a count past the end is cut
  // off, and a start behind the last character gives an empty string.
  EXPECT_EQ(OWDCopyStr("hello", 2, 3), "ell");
  EXPECT_EQ(OWDCopyStr("hello", 0, 2), "he");
  EXPECT_EQ(OWDCopyStr("hello", 4, 10), "lo");
  EXPECT_EQ(OWDCopyStr("hello", 6, 1), "");
  // The text goes in front of the third character. Positions below 1 insert at the beginning, and
  // those past the end append.
  EXPECT_EQ(OWDInsertStr("XY", "hello", 3), "heXYllo");
  EXPECT_EQ(OWDInsertStr("XY", "hello", -4), "XYhello");
  EXPECT_EQ(OWDInsertStr("XY", "hello", 99), "helloXY");
}

}  // namespace
