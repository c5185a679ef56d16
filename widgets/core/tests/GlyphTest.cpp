/*
 * Checks how a glyph object cuts a bitmap strip into cells, turns them into nine state images and
 * keeps those in shared lists. A test usually builds a strip with Cells, hands it to a TOWDGlyph,
 * asks GetImageIndex for the slot of a state and compares that slot of List() with an expected
 * bitmap. The lists sit in a global cache: glyphs with cells of one size share a list, and the
 * cache goes away with its last glyph. The last test judges nothing by itself but saves a picture
 * for a person to look at.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "widgets/core/OWDGlyph.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

// The two-pixel magenta rim gives every cell a transparent colour in its corners. The first cell
// is blue and the others green, so taking the wrong cell shows up in a comparison.
Bitmap Cells(int cells, int size) {
  Bitmap b(cells * size, size, 24);
  b.Fill(qRgb(255, 0, 255));
  for (int c = 0; c < cells; ++c)
    for (int y = 2; y < size - 2; ++y)
      for (int x = 2; x < size - 2; ++x) b.SetPixel(c * size + x, y, c == 0 ? qRgb(0, 0, 160) : qRgb(0, 160, 0));
  return b;
}

// The image in a glyph-list slot.
Bitmap SlotImage(const TOWDGlyphList& list, int slot) {
  Bitmap b(list.Width(), list.Height(), 24);
  // Slots lie side by side in the strip: with 16-pixel images, slot 2 is read from x = 32 up to
  // 48.
  b.CopyRect({0, 0, list.Width(), list.Height()}, list.Strip(),
             {slot * list.Width(), 0, (slot + 1) * list.Width(), list.Height()});
  return b;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  // The top byte is masked off, so images that differ in alpha alone count as equal.
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

TEST(TOWDGlyph, NumGlyphsFromTheBitmap) {
  TOWDGlyph g;
  g.SetBitmap(Cells(4, 16));
  EXPECT_EQ(g.NumGlyphs(), 4);
  // A 96 x 16 strip is not read as six glyphs; the count falls back to 1, where 64 x 16 gave 4.
  g.SetBitmap(Cells(6, 16));
  EXPECT_EQ(g.NumGlyphs(), 1);
  g.SetNumGlyphs(3);
  g.SetBitmap(Bitmap());
  EXPECT_EQ(g.NumGlyphs(), 3) << "an empty bitmap leaves the count";
  // Counts below 1 are ignored, so the 3 set earlier must survive both calls.
  g.SetNumGlyphs(0);
  g.SetNumGlyphs(-2);
  EXPECT_EQ(g.NumGlyphs(), 3);
  EXPECT_EQ(g.GetImageIndex(0), -1) << "nothing to draw";
  g.SetBitmap(Cells(1, 16));
  EXPECT_EQ(g.GetImageIndex(9), -1);
  EXPECT_EQ(g.GetImageIndex(-1), -1);
}

TEST(TOWDGlyph, StateImagesOfOneCell) {
  const Bitmap bitmap = Cells(1, 16);
  Bitmap disabled, embossed;
  OWDDrawDisabledBitmap(disabled, bitmap);
  OWDEmbossBitmap(embossed, bitmap);

  TOWDGlyph plain;
  plain.SetBitmap(bitmap);
  const int first = plain.GetImageIndex(0);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(SamePixels(SlotImage(*plain.List(), first), bitmap));
  for (int s : {1, 7}) EXPECT_TRUE(SamePixels(SlotImage(*plain.List(), plain.GetImageIndex(s)), disabled)) << s;
  EXPECT_EQ(plain.GetImageIndex(1), plain.GetImageIndex(7));
  for (int s : {2, 3, 4, 5, 6, 8}) EXPECT_EQ(plain.GetImageIndex(s), first) << s;

  TOWDGlyph flat;
  flat.SetButtonStyle(ubsNavigator);
  EXPECT_EQ(flat.StyleByte(), 1);
  flat.SetBitmap(bitmap);
  const int embossedSlot = flat.GetImageIndex(0);
  EXPECT_TRUE(SamePixels(SlotImage(*flat.List(), embossedSlot), embossed));
  // State 6 takes state 4's image, the others state 2's (4 itself included).
  const int two = flat.GetImageIndex(2), six = flat.GetImageIndex(6);
  // Both slots hold the same pixels, so only the slot numbers can tell which of the two a state
  // uses.
  EXPECT_NE(two, six);
  for (int s : {3, 4, 5, 8}) EXPECT_EQ(flat.GetImageIndex(s), two) << s;
  EXPECT_TRUE(SamePixels(SlotImage(*flat.List(), two), bitmap));
  EXPECT_TRUE(SamePixels(SlotImage(*flat.List(), six), bitmap));
  EXPECT_EQ(flat.List(), plain.List()) << "one cell size, one list";
}

TEST(TOWDGlyph, CellsOfTheirOwnAndChanges) {
  TOWDGlyph g;
  int changes = 0;
  g.OnChange = [&](Persistent*) { ++changes; };
  g.SetBitmap(Cells(2, 8));
  EXPECT_EQ(g.NumGlyphs(), 2);
  EXPECT_EQ(changes, 1);
  Bitmap second(8, 8, 24);
  second.CopyRect({0, 0, 8, 8}, Cells(2, 8), {8, 0, 16, 8});
  EXPECT_TRUE(SamePixels(SlotImage(*g.List(), g.GetImageIndex(1)), second));
  // Painting on the bitmap releases the images.
  g.Bitmap().Canvas().SetPixel(0, 0, clRed);
  g.Bitmap().Canvas().Unlock();
  // A lower bound: the test leaves open how many notifications one painting on the bitmap sends.
  EXPECT_GE(changes, 2);
  EXPECT_EQ(g.List(), nullptr);
}

TEST(TOWDGlyphCache, SharedListsGoWithTheirGlyphs) {
  // Needs a clean start: a glyph still holding images from an earlier test would keep the cache
  // alive and fail this line.
  ASSERT_EQ(OWDGlyphCache(), nullptr);
  auto a = std::make_unique<TOWDGlyph>();
  auto b = std::make_unique<TOWDGlyph>();
  a->SetBitmap(Cells(1, 16));
  // Two cells in a 32 x 16 strip are still 16 x 16 each, the same size as a's cell, hence one list
  // for both.
  b->SetBitmap(Cells(2, 16));
  a->GetImageIndex(0);
  b->GetImageIndex(0);
  ASSERT_NE(OWDGlyphCache(), nullptr);
  EXPECT_EQ(a->List(), b->List());
  EXPECT_EQ(OWDGlyphCache()->ListCount(), 1);
  a.reset();
  EXPECT_EQ(OWDGlyphCache()->ListCount(), 1);
  b.reset();
  EXPECT_EQ(OWDGlyphCache(), nullptr);
}

TEST(TOWDGlyph, DrawsTheStateImageMasked) {
  TOWDGlyph g;
  g.SetBitmap(Cells(1, 8));
  QImage img = draw_test::White(8, 8);
  Canvas c(img);
  Rect text, glyph;
  g.Draw(c, QString(), {0, 0, 8, 8}, 0, 0, 0, nullptr, false, nullptr, text, glyph);
  EXPECT_EQ(glyph, (Rect{0, 0, 8, 8}));
  EXPECT_EQ(draw_test::Px(img, 4, 4), RGB(0, 0, 160));
  EXPECT_EQ(draw_test::Px(img, 0, 0), clWhite) << "the transparent colour stays out";
}

}  // namespace

namespace {

// The nine state images of one glyph and an image-list strip drawn plain and with both
// dithers, saved enlarged when TARNEL_GLYPH_SHEET names a file.
TEST(GlyphSheet, NineStatesAndDithers) {
  const char* path = std::getenv("TARNEL_GLYPH_SHEET");
  if (!path) GTEST_SKIP() << "set TARNEL_GLYPH_SHEET to a PNG path to look at the sheet";
  // Nine columns and three rows of 20-pixel fields with a 2-pixel margin all round: 184 x 64.
  QImage sheet = draw_test::White(9 * 20 + 4, 3 * 20 + 4);
  Canvas c(sheet);
  Bitmap bitmap(16, 16, 24);
  bitmap.Fill(qRgb(255, 0, 255));
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) bitmap.SetPixel(x, y, (x + y) % 7 ? qRgb(0, 0, 160) : qRgb(255, 200, 0));
  for (int style = 0; style < 2; ++style) {
    TOWDGlyph g;
    g.SetButtonStyle(style ? ubsNavigator : ubsWin31);
    g.SetBitmap(bitmap);
    for (int s = 0; s < 9; ++s) {
      Rect text, glyph;
      g.Draw(c, QString(), {2 + s * 20, 2 + style * 20, 22 + s * 20, 22 + style * 20}, s, 0, 0, nullptr, false, nullptr,
             text, glyph);
    }
  }
  TOWDImageListItem strip;
  strip.SetMasked(true);
  strip.AddMasked(bitmap, clFuchsia);
  strip.BlendColor = clRed;
  c.Unlock();
  strip.Draw(c, 2, 42, 0, 0);
  strip.Draw(c, 22, 42, 0, 1);
  strip.BlendColor = clNone;
  strip.Draw(c, 42, 42, 0, 0);
  // The fast transformation repeats pixels instead of smoothing them, so each one stays a sharp 4
  // x 4 block.
  EXPECT_TRUE(sheet.scaled(sheet.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path));
}

}  // namespace
