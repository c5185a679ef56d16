/*
 * Paints the library's drawing routines side by side on one in-memory image, each block in its own
 * area with positions computed from the loop counters. All blocks share one canvas, and the glyph
 * fetched for the bitmap effects is used again by the glyph layouts, so it has to be made before
 * them. No pixels are compared: the test shows that the calls run through, and the saved picture
 * is for judging the result by eye.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "widgets/core/OWDBevel.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

// Every routine once on one sheet. With TARNEL_SAMPLE_SHEET set, the sheet is saved there
// as a PNG enlarged four times without smoothing, to be looked at.
TEST(SampleSheet, RendersEveryRoutine) {
  QImage sheet(640, 420, QImage::Format_RGB32);
  sheet.fill(ToQRgb(clBtnFace));
  Canvas c(sheet);
  c.Font().SetHeight(12);
  // Frame styles.
  for (int s = 0; s < 15; ++s) {
    Rect r{4 + s * 26, 4, 26 + s * 26, 26};
    OWDDrawFrameStyle(c, r, s);
  }
  // Bevel styles by width.
  for (int s = bvLowered; s <= bvNormal; ++s)
    for (int w = 1; w <= 3; ++w) {
      // Each style has a strip 80 pixels wide holding three frames 26 apart, one for each width.
      // Style 2 at width 3 starts at 4 + 80 + 52 = 136.
      Rect r{4 + (s - 1) * 80 + (w - 1) * 26, 32, 26 + (s - 1) * 80 + (w - 1) * 26, 54};
      OWDDrawBevelFrame(c, r, TOWDBevelStyle(s), w, clBtnShadow, clBtnHighlight);
    }
  Rect shadow{410, 32, 450, 60};
  OWDDrawShadowFrame(c, shadow, clBlack, false, 1, 4, clBtnFace, clGray);
  // Arrows.
  for (int s = 2; s <= 7; ++s) {
    OWDDrawArrow(c, 460 + s * 12, 34, s, clBlack, true, true);
    OWDDrawArrow(c, 460 + s * 12, 46, s, clBlack, false, s % 2);
  }
  // Gradients.
  for (int g = 0; g < 10; ++g) FillGradient(c, {4 + g * 62, 62, 62 + g * 62, 110}, clBlue, clYellow, 64, TOWDGradientStyle(g), 0);
  // Mask, disabled and emboss of a glyph.
  Bitmap glyph;
  OWDGetButtonGlyph(&glyph, 3);
  Bitmap disabled, embossed, mask;
  OWDDrawDisabledBitmap(disabled, glyph);
  OWDEmbossBitmap(embossed, glyph);
  OWDMakeMask(glyph.Canvas(), {0, 0, glyph.Width(), glyph.Height()}, glyph.TransparentColor(), mask);
  c.Draw(4, 116, glyph);
  c.Draw(24, 116, disabled);
  c.Draw(44, 116, embossed);
  c.Draw(64, 116, mask);
  OWDDrawWholeBitmap(c, {84, 116, 104, 136}, glyph, kBmpTransparentColor, glyph.TransparentColor());
  // 3D styles, rotations.
  for (int s = 0; s <= tdExtrudeEnh; ++s) {
    TOWD3DCaption effect;
    effect.SetStyle(TOWDThreeDStyle(s));
    effect.SetShadowDepth(2);
    // Six styles fit in a row, so style 7 lands in the second row and second column, at (200,
    // 138).
    OWDDraw3DText(c, "Tarnel", &effect, nullptr, 2, 0, {120 + (s % 6) * 80, 116 + (s / 6) * 22, 200 + (s % 6) * 80, 138 + (s / 6) * 22});
  }
  for (int a = 0; a < 4; ++a) {
    TOWDFxCaption fx;
    fx.SetStyle(tdRaised);
    // Gives 30, 120, 210 and 300 degrees, one slanted angle in each quadrant.
    fx.SetAngle(a * 90 + 30);
    Rect r{4 + a * 70, 170, 4 + a * 70, 170};
    OWDDrawTextFx(c, "Rotate", &fx, false, true, 0, 0, r);
    OWDDraw3DText(c, "Rotate", &fx, nullptr, 2, 0, r);
  }
  // Glyph layouts.
  for (int t = 0; t < 8; ++t) {
    TOWDButtonLayout layout;
    layout.SetAlignText2Glyph(TOWDTextArrange(t));
    layout.SetArrow(true);
    layout.SetArrowPosition(TOWDArrowPosition(t % 4));
    Rect text, glyphRect;
    // Four boxes to a row: t = 5 gives the box from (376, 230) to (458, 286). The arrow position
    // repeats in the second row, so each one appears with two text arrangements.
    const Rect box{290 + (t % 4) * 86, 170 + (t / 4) * 60, 372 + (t % 4) * 86, 226 + (t / 4) * 60};
    c.Brush().SetColor(clWindow);
    c.FillRect(box);
    OWDDrawBitmapGlyphText(c, "Go", 0, 2, box, &glyph, glyph.TransparentColor(), &layout, false, nullptr, text, glyphRect);
  }
  // Button faces, classic and themed, in each state.
  const auto theme = OpenThemeData("BUTTON");
  for (int s = 0; s <= ubsWin40Ext; ++s)
    for (int st = 0; st < 4; ++st) {
      // The four rows use states 0, 1, 3 and 4; state 2 is passed over.
      const int state = st == 0 ? 0 : st == 1 ? 1 : st == 2 ? 3 : 4;
      Rect r{4 + s * 44, 292 + st * 26, 44 + s * 44, 314 + st * 26};
      OWDDrawButtonFace(c, r, false, nullptr, clBtnFace, st == 0 ? 0x002 : 0x005, state, TOWDUserButtonStyle(s));
    }
  for (int st = 0; st < 4; ++st) {
    Rect r{4 + st * 44, 398, 44 + st * 44, 418};
    // Handing over a theme in place of the null pointer used above selects the themed face. The
    // theme is dereferenced here, so opening it must have succeeded.
    OWDDrawButtonFace(c, r, st == 1, &*theme, clBtnFace, 0x200, st == 2 ? 3 : st == 3 ? 1 : 0, ubsWin40);
  }
  // Placements: ten positions of a small box in a larger one.
  c.Brush().SetColor(clWindow);
  c.FillRect({200, 380, 300, 418});
  for (int p = 1; p <= 9; ++p) {
    const QPoint at = OWDPlaceWindowPos({0, 0, 16, 8}, {200, 380, 300, 418}, TOWDDlgPosition(p), {0, 0, 640, 420});
    // The colour runs from nearly blue at position 1 to nearly red at 9, so the boxes can be told
    // apart. The largest value, 9 * 25 = 225, still fits a colour byte.
    c.Brush().SetColor(RGB(p * 25, 0, 255 - p * 25));
    c.FillRect({at.x(), at.y(), at.x() + 16, at.y() + 8});
  }
  EXPECT_GT(sheet.size().width(), 0);
  if (const char* path = std::getenv("TARNEL_SAMPLE_SHEET")) {
    // Saves 2560 by 1680 pixels. If the variable is set but the file cannot be written, the test
    // fails.
    EXPECT_TRUE(sheet.scaled(sheet.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path));
  }
}

}  // namespace
