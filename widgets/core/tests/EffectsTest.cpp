/*
 * Checks the pixel routines against values worked out by hand, then the effect, blend and
 * look-setting objects above them. The sample holds six different colours, so a result shows where
 * a pixel went as well as what became of it. The effect object runs its switched-on steps over a
 * bitmap and can answer from a buffer; its alpha blend takes the second picture from a fill
 * object, which in turn can draw on an image list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "widgets/core/OWDEffects.h"
#include "widgets/core/OWDLists.h"

namespace {

// 3 x 2: row 0 (10,20,30) (40,50,60) (70,80,90), row 1 white, black, (200,100,0).
Bitmap Sample(int depth = 24) {
  Bitmap b(3, 2, depth);
  const QRgb px[2][3] = {{qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90)},
                         {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 100, 0)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) b.SetPixel(x, y, px[y][x]);
  return b;
}

// The mask drops the alpha byte, which qRgb sets to 255, so results compare equal whatever the
// bitmap's depth keeps there.
QRgb P(const Bitmap& b, int x, int y) { return b.Pixel(x, y) & 0xFFFFFF; }
QRgb C(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }
const Rect kAll{0, 0, 3, 2};

TEST(PixelRoutines, GrayScaleRoundsHalvesToEven) {
  const Bitmap s = Sample();
  Bitmap t;
  // White gives 254 because each weighted channel is rounded before the sum; with weights that add
  // up to 1, rounding the sum alone would give 255.
  OWDGrayScale(s, kAll, t, {0, 0});
  EXPECT_EQ(P(t, 0, 0), C(18, 18, 18));
  EXPECT_EQ(P(t, 0, 1), C(254, 254, 254)) << "0.3 x 255 = 76.5 rounds to 76";
  EXPECT_EQ(P(t, 1, 1), C(0, 0, 0));
}

TEST(PixelRoutines, FlipsInvertAndBrightness) {
  const Bitmap s = Sample();
  Bitmap t;
  OWDFlipVertical(s, kAll, t, {0, 0});
  EXPECT_EQ(P(t, 0, 0), C(255, 255, 255));
  EXPECT_EQ(P(t, 2, 1), C(70, 80, 90));
  OWDFlipHorizontal(s, kAll, t, {0, 0});
  EXPECT_EQ(P(t, 0, 0), C(70, 80, 90));
  EXPECT_EQ(P(t, 2, 1), C(255, 255, 255));
  OWDInvert(s, kAll, t, {0, 0});
  EXPECT_EQ(P(t, 0, 0), C(245, 235, 225));
  // (200,100,0) plus 100 is (300,200,100), and the first channel stops at 255. With -25,
  // (10,20,30) becomes (-15,-5,5) and the negatives stop at 0.
  OWDBrightness(s, kAll, t, {0, 0}, 100);
  EXPECT_EQ(P(t, 2, 1), C(255, 200, 100));
  OWDBrightness(s, kAll, t, {0, 0}, -25);
  EXPECT_EQ(P(t, 0, 0), C(0, 0, 5));

  // In place, on a part: only the clipped area changes.
  Bitmap same = Sample();
  // The rectangle reaches past the 3 x 2 bitmap and is cut to column 2. There 70 becomes 255 - 70
  // = 185, and column 1 must stay as it was.
  OWDInvert(same, {2, 0, 10, 10}, same, {2, 0});
  EXPECT_EQ(P(same, 1, 0), C(40, 50, 60));
  EXPECT_EQ(P(same, 2, 0), C(185, 175, 165));
  // A target point half outside writes the part that fits.
  Bitmap small(2, 2, 24);
  small.Fill(qRgb(1, 2, 3));
  // Row 0 mirrored is 70, 40, 10 in red and lands on x = -1, 0, 1 at y = 1. The flip therefore
  // works on the whole rectangle and the column falling outside is dropped afterwards; row 1 would
  // land on y = 2 and is lost.
  OWDFlipHorizontal(s, kAll, small, {-1, 1});
  EXPECT_EQ(P(small, 0, 0), C(1, 2, 3));
  EXPECT_EQ(P(small, 0, 1), C(40, 50, 60));
  EXPECT_EQ(P(small, 1, 1), C(10, 20, 30));
}

TEST(PixelRoutines, OtherFormatsAreCopiedUnchanged) {
  const Bitmap s = Sample(8);
  Bitmap t;
  OWDFlipVertical(s, kAll, t, {0, 0});
  EXPECT_EQ(t.BitDepth(), 8);
  // A real vertical flip would bring row 1's white here, so equality with the source shows a plain
  // copy.
  EXPECT_EQ(P(t, 0, 0), P(s, 0, 0));
}

TEST(PixelRoutines, AlphaBlend) {
  const Bitmap one = Sample();
  Bitmap two(3, 2, 24);
  two.Fill(qRgb(100, 100, 100));
  Bitmap t(3, 2, 32);
  OWDAlphaBlend(one, two, kAll, t, {0, 0}, 1.0);
  EXPECT_EQ(P(t, 0, 0), C(10, 20, 30));
  OWDAlphaBlend(one, two, kAll, t, {0, 0}, 0.0);
  EXPECT_EQ(P(t, 0, 0), C(100, 100, 100));
  // The result is two + (one - two) x strength: 100 + (10 - 100) x 0.5 = 55. Strength 1 gives the
  // first bitmap, 0 the second.
  OWDAlphaBlend(one, two, kAll, t, {0, 0}, 0.5);
  EXPECT_EQ(P(t, 0, 0), C(55, 60, 65)) << "-45 rounds to -45, -40 to -40, -35 to -35";
  // Strengths outside 0..1 clamp, never wrap.
  OWDAlphaBlend(one, two, kAll, t, {0, 0}, 5.0);
  EXPECT_EQ(P(t, 0, 1), C(255, 255, 255));
  EXPECT_EQ(P(t, 1, 1), C(0, 0, 0));
  // A product this large fits no integer type, so the right answer depends on limiting it before
  // any conversion to int.
  OWDAlphaBlend(one, two, kAll, t, {0, 0}, 1e30);
  EXPECT_EQ(P(t, 0, 1), C(255, 255, 255));

  const Bitmap eight = Sample(8);
  Bitmap eightTarget = Sample(8);
  // Each row has exactly one 8-bit bitmap, so the message must name that argument.
  const struct {
    const Bitmap *a, *b;
    Bitmap* target;
    const char* message;
  } cases[] = {{&eight, &two, &t, "Wrong PixelFormat in Source 1 bitmap!"},
               {&one, &eight, &t, "Wrong PixelFormat in Source 2 bitmap!"},
               {&one, &two, &eightTarget, "Wrong PixelFormat in Target bitmap!"}};
  for (const auto& c : cases) {
    try {
      OWDAlphaBlend(*c.a, *c.b, kAll, *c.target, {0, 0}, 0.5);
      // Reached only when the call returns without throwing.
      ADD_FAILURE() << c.message;
    } catch (const EOWDWrongPixelFormat& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(TOWDBitmapEffectObject, ApplyOrderBufferAndActivity) {
  TOWDBitmapEffectObject fx;
  EXPECT_FALSE(fx.IsActive());
  EXPECT_EQ(fx.GetSetStr(), "{Disabled}");
  fx.SetSwitch(TOWDBitmapEffectObject::kBuffered, true);
  EXPECT_FALSE(fx.IsActive()) << "buffering alone is no effect";
  EXPECT_EQ(fx.GetSetStr(), "{Disabled}");

  fx.SetSwitch(TOWDBitmapEffectObject::kInvert, true);
  fx.SetBrightness(20);
  Bitmap b = Sample();
  fx.Apply(b);
  EXPECT_EQ(P(b, 0, 0), C(255, 255, 245)) << "invert first: 10 -> 245 -> 255, not 225";
  EXPECT_TRUE(fx.CacheValid());
  // The buffer answers until the cache is invalidated.
  Bitmap other(3, 2, 24);
  other.Fill(qRgb(0, 0, 0));
  // The black bitmap inverted afresh would be white at this pixel; 245 in blue can come only from
  // the buffered first result.
  fx.Apply(other);
  EXPECT_EQ(P(other, 0, 0), C(255, 255, 245));
  EXPECT_EQ(P(other, 1, 1), P(b, 1, 1));
  fx.InvalidateCache();
  other.Fill(qRgb(0, 0, 0));
  fx.Apply(other);
  EXPECT_EQ(P(other, 1, 1), C(255, 255, 255));

  TOWDBitmapEffectObject names;
  names.SetSwitch(TOWDBitmapEffectObject::kFlipVertical, true);
  names.SetSwitch(TOWDBitmapEffectObject::kGrayScale, true);
  EXPECT_EQ(names.GetSetStr(), "{FV,GS}");
  int changes = 0;
  names.OnChange = [&](Persistent*) { ++changes; };
  // The switch is already on, so this must not notify; only the next call, a real change, counts.
  names.SetSwitch(TOWDBitmapEffectObject::kGrayScale, true);
  names.SetSwitch(TOWDBitmapEffectObject::kFlipHorizontal, true);
  EXPECT_EQ(changes, 1);
}

TEST(TOWDBitmapEffectObject, RenderCopiesThenApplies) {
  TOWDBitmapEffectObject fx;
  fx.SetSwitch(TOWDBitmapEffectObject::kFlipHorizontal, true);
  Bitmap target(5, 2, 24);
  target.Fill(qRgb(1, 1, 1));
  // The mirror works inside the target rectangle: source column 2 lands on x = 2 and column 0 on x
  // = 4.
  fx.Render(Sample(), kAll, {2, 0, 5, 2}, target);
  EXPECT_EQ(P(target, 1, 0), C(1, 1, 1));
  EXPECT_EQ(P(target, 2, 0), C(70, 80, 90));
  EXPECT_EQ(P(target, 4, 0), C(10, 20, 30));
}

TEST(TOWDBitmapEffectObject, RenderBlendsAFillTwoPixelsLargerThanTheRectangle) {
  TOWDBitmapEffectObject fx;
  TOWDFillObject& fill = fx.AlphaBlend().FillObject();
  fill.SetStyle(sfGradient);
  fill.Gradient().SetStyle(gstHorizontal);
  fill.Gradient().SetColor(clBlack);
  fill.Gradient().SetEndColor(clWhite);
  fill.Gradient().SetColorCount(8);
  fx.AlphaBlend().SetStrength(0.0f);  // the result is the fill itself
  const Rect area{3, 1, 13, 5};       // 10 x 4 inside a 16 x 6 target
  auto painted = [&](int width, int height) {
    Bitmap b(width, height, 24);
    b.Fill(qRgb(255, 255, 255));
    fill.PaintRect(b.Canvas(), {0, 0, width, height}, clWhite);
    b.Canvas().Unlock();
    return b;
  };
  // The expected pixels come from the fill's own painting at both sizes. Render must show the
  // top-left 10 x 4 of the 12 x 6 ramp, so its bands lie elsewhere than in a ramp made for 10
  // columns.
  const Bitmap larger = painted(12, 6), exact = painted(10, 4);
  Bitmap source(16, 6, 24), target(16, 6, 24);
  source.Fill(qRgb(9, 9, 9));
  target.Fill(qRgb(1, 1, 1));
  fx.Render(source, area, area, target);
  bool differs = false;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(P(target, area.Left + x, area.Top + y), P(larger, x, y)) << x << "," << y;
      differs = differs || P(larger, x, y) != P(exact, x, y);
    }
  EXPECT_TRUE(differs) << "the two sizes must give different ramps for this test to tell";
  EXPECT_EQ(P(target, 2, 1), C(1, 1, 1)) << "outside the rectangle: untouched";
  // Apply blends over the bitmap's own size.
  Bitmap whole(10, 4, 24);
  // Strength 0 makes the bitmap's unset content irrelevant. Column 9 ends the 10-wide ramp but not
  // the 12-wide one, which tells the two sizes apart.
  fx.Apply(whole);
  EXPECT_EQ(P(whole, 9, 0), P(exact, 9, 0));
}

TEST(TOWDAlphaObject, FollowsItsImageList) {
  TOWDAlphaObject alpha;
  EXPECT_EQ(alpha.GetSetStr(), "{Disabled}");
  alpha.FillObject().SetStyle(sfGradient);
  EXPECT_EQ(alpha.GetSetStr(), "{Enabled (grad), strength: 0.600}");
  EXPECT_TRUE(alpha.IsActive());
  alpha.SetStrength(1.0f);
  // At full strength the blend returns the picture itself, so the object counts as inactive.
  EXPECT_FALSE(alpha.IsActive());

  auto list = std::make_unique<TOWDBitmapList>();
  alpha.SetImageList(list.get());
  const Bitmap picture = Sample();
  list->GetBitmapItem(list->Add())->Bitmap().Assign(&picture);
  list->Change();  // the list tells its links
  EXPECT_EQ(alpha.FillObject().ListBitmap().Width(), 3);
  // The list has one entry, so index 1 finds nothing and the earlier picture must be cleared, not
  // kept.
  alpha.SetListIndex(1);
  EXPECT_TRUE(alpha.FillObject().ListBitmap().Empty());
  list.reset();
  EXPECT_EQ(alpha.ImageList(), nullptr);
}

TEST(LookTexts, SettingsAndShadow) {
  TOWDCtlSettings settings;
  EXPECT_EQ(settings.GetSetStr(), "Transp.: False, CtlXP: True");
  TOWDShadow shadow;
  EXPECT_EQ(shadow.GetSetStr(), "{solid, 6}");
  // A depth above 40 is ignored, not limited: 41 leaves 6 in place, while 40 below is accepted.
  shadow.SetDepth(41);
  EXPECT_EQ(shadow.Depth(), 6);
  shadow.SetStyle(hssTracing);
  shadow.SetDepth(40);
  EXPECT_EQ(shadow.GetSetStr(), "{tracing, 40}");
  shadow.SetStyle(hssNone);
  EXPECT_EQ(shadow.GetSetStr(), "{Disabled}");
  TOWDColorObject colour;
  EXPECT_EQ(colour.Color(), clBtnFace);
}

}  // namespace
