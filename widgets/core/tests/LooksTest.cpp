/*
 * Exercises the objects that describe how captions, button layouts, gradients, fills and bevels
 * look: their setters, defaults, Assign, change reports, description texts and painting. Changes
 * hooks an object's OnChange and counts from that moment on. The counts are cumulative within a
 * test, so adding a setter call that fires shifts the later expectations. The painting tests draw
 * through a Canvas onto a small white QImage and judge the result by pixel counts, single pixels
 * and the bounding box of what is no longer white.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDBevel.h"
#include "widgets/core/OWDButtonLayout.h"
#include "widgets/core/OWDFXCaption.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDGlyphTextLayout.h"
#include "widgets/core/OWDGradient.h"
#include "widgets/core/OWDShapeFill.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Count;
using draw_test::InkBox;
using draw_test::Px;
using draw_test::White;

// Counts the changes of an object and checks their Sender.
struct Changes {
  // The handler captures this, so a Changes must stay where it was built and must still exist
  // whenever the object fires. It also takes the place of any OnChange handler set before.
  explicit Changes(TOWDObject& o) : object(o) {
    o.OnChange = [this](Persistent* s) {
      EXPECT_EQ(s, &object);
      ++count;
    };
  }
  // Kept by reference because the Sender is compared by address: a nested gradient or brush
  // reporting itself instead of its owner fails the check.
  TOWDObject& object;
  int count = 0;
};

// A setter called with a new value fires one change; called again with it, none.
template <class Obj>
void CheckSetters(const char* cls, const std::vector<std::pair<const char*, std::function<void(Obj&)>>>& setters) {
  // A new object for each setter keeps the entries independent. The value in each entry therefore
  // has to differ from that property's default, or the first call fires nothing.
  for (const auto& [name, set] : setters) {
    Obj o;
    Changes c(o);
    set(o);
    EXPECT_EQ(c.count, 1) << cls << "." << name << " new value";
    set(o);
    // The counter is not reset between the calls, so a total still at 1 means that the second call
    // fired nothing.
    EXPECT_EQ(c.count, 1) << cls << "." << name << " equal value";
  }
}

TEST(LookSetters, OneChangePerNewValue) {
  // The generic lambdas become std::function<void(Obj&)>, so one wording serves every class. A
  // property added to a class needs an entry here to be covered.
  CheckSetters<TOWDFxCaption>("caption", {
      {"DisabledStyle", [](auto& o) { o.SetDisabledStyle(ds3d); }},
      {"LightDepth", [](auto& o) { o.SetLightDepth(4); }},
      {"ShadowDepth", [](auto& o) { o.SetShadowDepth(4); }},
      {"LightColor", [](auto& o) { o.SetLightColor(clRed); }},
      {"ShadowColor", [](auto& o) { o.SetShadowColor(clRed); }},
      {"Style", [](auto& o) { o.SetStyle(tdShadow); }},
      {"Orientation", [](auto& o) { o.SetOrientation(toTopRight); }},
      {"Tracing", [](auto& o) { o.SetTracing(2); }},
      {"Angle", [](auto& o) { o.SetAngle(45); }},
      {"PosX", [](auto& o) { o.SetPosX(3); }},
      {"PosY", [](auto& o) { o.SetPosY(3); }},
  });
  CheckSetters<TOWDButtonLayout>("layout", {
      {"AlignText2Glyph", [](auto& o) { o.SetAlignText2Glyph(taTop); }},
      {"OffsetX", [](auto& o) { o.SetOffsetX(2); }},
      {"OffsetY", [](auto& o) { o.SetOffsetY(2); }},
      {"Spacing", [](auto& o) { o.SetSpacing(5); }},
      {"Alignment", [](auto& o) { o.SetAlignment(agTopLeft); }},
      {"Arrow", [](auto& o) { o.SetArrow(true); }},
      {"ArrowColor", [](auto& o) { o.SetArrowColor(clRed); }},
      {"ArrowIndent", [](auto& o) { o.SetArrowIndent(7); }},
      {"ArrowPosition", [](auto& o) { o.SetArrowPosition(apLeftGlyph); }},
      {"ArrowSize", [](auto& o) { o.SetArrowSize(99); }},
  });
  // TwoColors is set to false because two-colour mode is the default, and 30 works for ColorCount
  // because the default is 16.
  CheckSetters<TOWDGradient>("gradient", {
      {"ColorCount", [](auto& o) { o.SetColorCount(30); }},
      {"Color", [](auto& o) { o.SetColor(clRed); }},
      {"EndColor", [](auto& o) { o.SetEndColor(clRed); }},
      {"PaletteRealize", [](auto& o) { o.SetPaletteRealize(true); }},
      {"Style", [](auto& o) { o.SetStyle(gstSquare); }},
      {"TwoColors", [](auto& o) { o.SetTwoColors(false); }},
  });
  CheckSetters<TOWDFillObject>("fill", {
      {"Style", [](auto& o) { o.SetStyle(sfGradient); }},
      {"TileMode", [](auto& o) { o.SetTileMode(tmNone); }},
      {"Options", [](auto& o) { o.SetOptions(foQuickDraw); }},
  });
  CheckSetters<TOWDBevel>("bevel", {
      {"StyleInner", [](auto& o) { o.SetStyleInner(bvRaised); }},
      {"StyleOuter", [](auto& o) { o.SetStyleOuter(bvRaised); }},
      {"WidthInner", [](auto& o) { o.SetWidthInner(3); }},
      {"WidthOuter", [](auto& o) { o.SetWidthOuter(3); }},
      {"BorderColor", [](auto& o) { o.SetBorderColor(clRed); }},
      {"BorderInnerWidth", [](auto& o) { o.SetBorderInnerWidth(2); }},
      {"BorderWidth", [](auto& o) { o.SetBorderWidth(2); }},
      {"BorderSides", [](auto& o) { o.SetBorderSides(fsTop); }},
      {"EdgeStyle", [](auto& o) { o.SetEdgeStyle(etBump); }},
      {"LightColor", [](auto& o) { o.SetLightColor(clRed); }},
      {"Mode", [](auto& o) { o.SetMode(bmEdge); }},
      {"ShadowColor", [](auto& o) { o.SetShadowColor(clRed); }},
      {"StandardStyle", [](auto& o) { o.SetStandardStyle(lsRaised); }},
  });
}

TEST(LookSetters, DefaultsSubrangesAngleAndSetPos) {
  TOWDFxCaption fx;
  EXPECT_EQ(fx.LightColor(), clBtnHighlight);
  EXPECT_EQ(fx.ShadowColor(), clBtnShadow);
  EXPECT_EQ(fx.Orientation(), toTopLeft);
  Changes c(fx);
  // SetAngle compares the value as given with the stored one and only then turns 360 into 0. So
  // 360 differs from the stored 0 and fires, although Angle() reads 0 before and after.
  fx.SetAngle(360);
  EXPECT_EQ(fx.Angle(), 0);
  EXPECT_EQ(c.count, 1) << "compared before 360 becomes 0";
  fx.SetAngle(0);
  EXPECT_EQ(c.count, 1);
  fx.SetAngle(500);
  EXPECT_EQ(fx.Angle(), 0) << "500 clamps to 360, stored as 0";
  // The second change counted below comes from SetAngle(500): 500 was not equal to the stored 0.
  // SetPos stores both coordinates silently, unlike SetPosX and SetPosY.
  fx.SetPos(4, 5);
  EXPECT_EQ(c.count, 2) << "SetPos fires none";
  EXPECT_EQ(fx.PosX(), 4);
  EXPECT_EQ(fx.PosY(), 5);

  TOWDButtonLayout b;
  EXPECT_EQ(b.Alignment(), agCenter);
  EXPECT_EQ(b.ArrowSize(), 3);
  // Sizes below 2 are raised to 2, so 1 is stored as 2.
  b.SetArrowSize(1);
  EXPECT_EQ(b.ArrowSize(), 2);
  // The two layout classes start from different alignments: agTopLeft here, agCenter for the
  // button layout above.
  EXPECT_EQ(TOWDGlyphTextLayout().Alignment(), agTopLeft);
  EXPECT_EQ(TOWDGlyphTextLayout().Spacing(), 2);
  TOWDGradient g;
  // ColorCount is held within 2 to 236: 1000 becomes 236, and 0 becomes 2.
  g.SetColorCount(1000);
  EXPECT_EQ(g.ColorCount(), 236);
  g.SetColorCount(0);
  EXPECT_EQ(g.ColorCount(), 2);
}

TEST(LookAssign, CopiesEveryFieldWithOneChangePerLevel) {
  TOWDFxCaption a, b;
  a.SetStyle(tdExtrude);
  a.SetLightDepth(3);
  a.SetShadowColor(clRed);
  a.SetTracing(1);
  a.SetAngle(90);
  a.SetPos(7, 8);
  // Attached to the target after the source is set up, so only what Assign itself does is counted.
  Changes cb(b);
  b.Assign(&a);
  // Two changes: one for the part shared with TOWD3DCaption and one for the fields that
  // TOWDFxCaption adds. The plain caption below has only the first part and fires once.
  EXPECT_EQ(cb.count, 2);
  EXPECT_EQ(b.GetSetStr(), a.GetSetStr());
  EXPECT_EQ(b.LightDepth(), 3);
  EXPECT_EQ(b.ShadowColor(), clRed);
  EXPECT_EQ(b.Tracing(), 1);
  EXPECT_EQ(b.PosX(), 7);
  EXPECT_EQ(b.PosY(), 8);
  TOWD3DCaption plain;
  Changes cp(plain);
  // Assigning the richer class to the plainer one copies what both have, here the style, and
  // leaves the rest aside.
  plain.Assign(&a);
  EXPECT_EQ(cp.count, 1);
  EXPECT_EQ(plain.Style(), tdExtrude);

  TOWDButtonLayout la, lb;
  la.SetArrow(true);
  la.SetArrowSize(6);
  la.SetSpacing(9);
  la.SetOffsetY(-3);
  Changes cl(lb);
  lb.Assign(&la);
  EXPECT_EQ(cl.count, 2);
  EXPECT_TRUE(lb.Arrow());
  EXPECT_EQ(lb.ArrowSize(), 6);
  EXPECT_EQ(lb.Spacing(), 9);
  EXPECT_EQ(lb.OffsetY(), -3);

  TOWDGradient ga, gb;
  ga.SetTwoColors(false);
  ga.SetColorList({clRed, clLime, clBlue});
  ga.SetColorCount(16);
  Changes cg(gb);
  gb.Assign(&ga);
  EXPECT_EQ(cg.count, 1);
  // The computed ramp is compared as well as the list it came from, so a copy that took the
  // settings but kept the old ramp would fail.
  EXPECT_EQ(gb.Colors(), ga.Colors());
  EXPECT_EQ(gb.ColorList(), ga.ColorList());

  TOWDBevel va, vb;
  va.SetMode(bmEdge);
  va.SetBorderInnerWidth(3);
  Changes cv(vb);
  vb.Assign(&va);
  EXPECT_EQ(cv.count, 1);
  // The edge takes 2 pixels and BorderInnerWidth adds 3, which gives 5. The sum comes out right
  // only if both the mode and the width were copied.
  EXPECT_EQ(vb.GetTotalWidth(), 5);

  TOWDFillObject fa, fb;
  fa.SetStyle(sfBitmap);
  fa.SetTileMode(tmNone);
  fa.SetAlignment(agCenter);
  fa.Brush().SetColor(clRed);
  Changes cf(fb);
  fb.Assign(&fa);
  // A colour set on the nested brush reports through its owner, so copying the parts one by one
  // could fire several times. Assign has to reach the listener as one change.
  EXPECT_EQ(cf.count, 1);
  EXPECT_EQ(fb.Alignment(), agCenter);
  EXPECT_EQ(fb.Brush().Color(), clRed);
  EXPECT_EQ(fb.Style(), sfBitmap);
}

TEST(LookNesting, NestedChangesReachTheOwnerAsSender) {
  TOWDFillObject fill;
  Changes c(fill);
  // The gradient changes, but Changes expects the fill as Sender, so the fill has to pass the
  // change on under its own name.
  fill.Gradient().SetColor(clRed);
  EXPECT_EQ(c.count, 1);
  fill.Brush().SetColor(clLime);
  EXPECT_EQ(c.count, 2);
  Bitmap b(4, 4);
  fill.SetBitmap(&b);
  EXPECT_EQ(c.count, 3);
  // This paints on the fill's own bitmap, reached through the fill, so a change to its pixels
  // counts as a change of the fill.
  fill.Bitmap().Canvas().FillRect({0, 0, 2, 2});
  EXPECT_EQ(c.count, 4) << "painting on the bitmap";
  fill.SetListBitmap(&b);
  EXPECT_EQ(c.count, 5);
  // Placement shows only for an untiled picture; the value stays meanwhile.
  fill.SetAlignment(agCenter);
  EXPECT_EQ(c.count, 5);
  fill.SetStyle(sfBitmap);
  fill.SetTileMode(tmNone);
  // Two more than before, one for the style and one for the tile mode.
  EXPECT_EQ(c.count, 7);
  // The alignment was stored although setting it fired nothing, and it takes effect now that the
  // style and tile mode make it visible.
  EXPECT_EQ(fill.Alignment(), agCenter);
  // The same kind of placement property fires now, because the picture is shown untiled.
  fill.SetOffsetX(3);
  EXPECT_EQ(c.count, 8);
}

TEST(Gradient, RampsAndRebuildRules) {
  TOWDGradient g;
  EXPECT_EQ(g.Colors().size(), 16u);
  EXPECT_EQ(g.Colors().front(), clBlue);
  EXPECT_EQ(g.Colors().back(), clBlack);
  g.SetTwoColors(false);
  // Two-colour mode off makes the ramp depend on the colour list alone; Color and EndColor no
  // longer supply a fallback.
  EXPECT_TRUE(g.Colors().empty()) << "no list: empty ramp";
  g.SetColorList({clRed, clLime, clBlue});
  // With three list colours and a count of 16, the ramp gets 9 entries and not 16. The list
  // colours stand four apart, at 0, 4 and 8, with blends between them.
  EXPECT_EQ(g.Colors().size(), 9u);
  EXPECT_EQ(g.Colors()[0], clRed);
  EXPECT_EQ(g.Colors()[4], clLime);
  EXPECT_EQ(g.Colors()[8], clBlue);
  // Small counts shrink the ramp further: 3 for three colours leaves just the first, and 2 leaves
  // none. Code that reads Colors() must therefore cope with an empty ramp even when a list is set.
  g.SetColorCount(3);
  EXPECT_EQ(g.Colors(), (std::vector<TColor>{clRed}));
  g.SetColorCount(2);
  EXPECT_TRUE(g.Colors().empty());

  TOWDGradient h;
  // The copy is needed to show that a new style leaves the ramp alone, while a new end colour
  // rebuilds it.
  const std::vector<TColor> before = h.Colors();
  h.SetStyle(gstElliptic);
  EXPECT_EQ(h.Colors(), before);
  h.SetEndColor(clWhite);
  EXPECT_EQ(h.Colors().back(), clWhite);
  EXPECT_FALSE(h.GetPalette());
  h.SetPaletteRealize(true);
  ASSERT_TRUE(h.GetPalette());
  // One palette entry for each ramp colour, here the default 16.
  EXPECT_EQ(h.GetPalette()->entries.size(), 16u);
}

TEST(LookTexts, GetSetStr) {
  TOWD3DCaption c;
  EXPECT_EQ(c.GetSetStr(), "{Disabled}");
  c.SetStyle(tdExtrudeEnh);
  EXPECT_EQ(c.GetSetStr(), "{extrude enh}");
  // This style has no text of its own, so only the braces remain.
  c.SetStyle(tdPColorRaised);
  EXPECT_EQ(c.GetSetStr(), "{}");
  TOWDFxCaption fx;
  // The caption style is still the default, yet the text does not say Disabled once there is an
  // angle; the angle part follows a blank instead.
  fx.SetAngle(45);
  // A library byte string: the degree sign is the one Windows-1252 byte 0xB0.
  EXPECT_EQ(fx.GetSetStr(), std::string("{ rot: 45\xB0}"));
  // The count proves the single byte: brace, blank, "rot:", blank, "45", degree sign and brace
  // make 11. A UTF-8 degree sign would take two bytes and make 12.
  EXPECT_EQ(fx.GetSetStr().size(), 11u);
  fx.SetStyle(tdSunken);
  EXPECT_EQ(fx.GetSetStr(), std::string("{sunken, rot: 45\xB0}"));
  // Angle 0 drops the rotation together with its comma.
  fx.SetAngle(0);
  EXPECT_EQ(fx.GetSetStr(), "{sunken}");
  TOWDGradient g;
  EXPECT_EQ(g.GetSetStr(), "vertical, Col: 16, 2 col mode");
  g.SetStyle(gstTopRightDiagonal);
  g.SetTwoColors(false);
  EXPECT_EQ(g.GetSetStr(), "top right diag, Col: 16, mult. col mode");
  TOWDFillObject f;
  EXPECT_EQ(f.GetSetStr(), "{Disabled}");
  EXPECT_EQ(TOWDShapeFill().GetSetStr(), "{Brush}");
  TOWDBevel b;
  EXPECT_EQ(b.GetSetStr(), "{Custom style}");
  b.SetMode(bmWindows);
  EXPECT_EQ(b.GetSetStr(), "{Windows style}");
  EXPECT_EQ(TOWDGlyphTextLayout().GetSetStr(), "");
}

TEST(ShapeFill, EmptinessAndPalettes) {
  TOWDShapeFill s;
  EXPECT_FALSE(s.IsEmpty());
  s.SetStyle(sfBitmap);
  // Emptiness follows the style: a bitmap style without a picture is empty, while the default
  // brush style was not.
  EXPECT_TRUE(s.IsEmpty());
  // Eight bits per pixel gives the bitmap a colour table, which the fill hands out as its palette
  // of 256 entries.
  Bitmap b(2, 2, 8);
  s.SetBitmap(&b);
  EXPECT_FALSE(s.IsEmpty());
  ASSERT_TRUE(s.GetPalette());
  EXPECT_EQ(s.GetPalette()->entries.size(), 256u);
  s.SetStyle(sfGradient);
  // The bitmap is still set, but the palette comes from the part that the current style uses, and
  // the gradient offers none until PaletteRealize is on.
  EXPECT_FALSE(s.GetPalette());
  s.Gradient().SetPaletteRealize(true);
  EXPECT_TRUE(s.GetPalette());
  s.SetStyle(sfNone);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(FillObject, PaintRectPerStyleAndTileMode) {
  // Right and bottom are exclusive, so the rectangle is 20 by 15, or 300 pixels, inside an image
  // of 900.
  const Rect r{5, 5, 25, 20};
  Bitmap pic(4, 3, 24);
  pic.Fill(qRgb(255, 0, 0));
  // Larger than the rectangle in both directions, so the untiled case shows that the picture is
  // cut at the edge: exactly 300 blue pixels.
  Bitmap big(40, 40, 24);
  big.Fill(qRgb(0, 0, 255));
  // set prepares the fill, result is the expected return of PaintRect, and check looks at the
  // pixels afterwards. The checks capture the rectangle and pictures by reference, so those must
  // outlive the table.
  struct Case {
    const char* what;
    std::function<void(TOWDFillObject&)> set;
    bool result;
    std::function<void(const QImage&)> check;
  };
  // A false result does not mean an untouched canvas. An empty bitmap style returns false yet
  // fills the rectangle with the colour passed in, lime; only with the options cleared does the
  // image stay white. For the hatch, lines and gaps are summed, because together they must cover
  // all 300 pixels.
  const std::vector<Case> cases = {
      {"none", [](auto&) {}, false, [](const QImage& img) { EXPECT_EQ(Count(img, clWhite), 900); }},
      {"empty bitmap", [](auto& f) { f.SetStyle(sfBitmap); }, false,
       [&](const QImage& img) { EXPECT_EQ(Count(img, RGB(0, 255, 0)), r.Width() * r.Height()); }},
      {"empty bitmap without fill", [](auto& f) { f.SetStyle(sfBitmap); f.SetOptions(0); }, false,
       [](const QImage& img) { EXPECT_EQ(Count(img, clWhite), 900); }},
      {"brush", [](auto& f) { f.SetStyle(sfBrush); f.Brush().SetColor(clRed); }, true,
       [&](const QImage& img) { EXPECT_EQ(Count(img, RGB(255, 0, 0)), r.Width() * r.Height()); }},
      {"hatch", [](auto& f) { f.SetStyle(sfBrush); f.Brush().SetColor(clRed); f.Brush().SetStyle(bsCross); }, true,
       [&](const QImage& img) { EXPECT_EQ(Count(img, RGB(255, 0, 0)) + Count(img, RGB(0, 255, 0)), r.Width() * r.Height()); }},
      {"brush bitmap", [&](auto& f) { f.SetStyle(sfBrushBitmap); f.SetBitmap(&pic); }, true,
       [&](const QImage& img) { EXPECT_EQ(Count(img, RGB(255, 0, 0)), r.Width() * r.Height()); }},
      {"tile", [&](auto& f) { f.SetStyle(sfBitmap); f.SetBitmap(&pic); }, true,
       [&](const QImage& img) { EXPECT_EQ(Count(img, RGB(255, 0, 0)), r.Width() * r.Height()); }},
      {"stretch", [&](auto& f) { f.SetStyle(sfBitmap); f.SetBitmap(&pic); f.SetTileMode(tmStretch); }, true,
       [&](const QImage& img) { EXPECT_EQ(Count(img, RGB(255, 0, 0)), r.Width() * r.Height()); }},
      {"centre", [&](auto& f) { f.SetStyle(sfBitmap); f.SetBitmap(&pic); f.SetTileMode(tmCenter); }, true,
       [&](const QImage& img) {
         // The ink box is the whole rectangle because lime surrounds the picture, which itself
         // covers 4 * 3 = 12 pixels.
         EXPECT_EQ(InkBox(img, clWhite), r);
         EXPECT_EQ(Count(img, RGB(255, 0, 0)), 12) << "own size, not stretched";
         // The centred corner: 5 + (20 - 4) / 2 = 13 across and 5 + (15 - 3) / 2 = 11 down.
         EXPECT_EQ(Px(img, 13, 11), RGB(255, 0, 0));
       }},
      {"untiled, aligned and offset", [&](auto& f) {
         f.SetStyle(sfBitmap);
         f.SetBitmap(&pic);
         f.SetTileMode(tmNone);
         f.SetAlignment(agBottomRight);
         // The picture would end at the right edge, 25; the offset moves it one pixel left, so it
         // covers columns 20 to 23. Column 24 then shows lime.
         f.SetOffsetX(-1);
       }, true, [&](const QImage& img) { EXPECT_EQ(Px(img, 20, 19), RGB(255, 0, 0)); EXPECT_EQ(Px(img, 24, 19), RGB(0, 255, 0)); }},
      {"untiled larger picture", [&](auto& f) { f.SetStyle(sfBitmap); f.SetBitmap(&big); f.SetTileMode(tmNone); }, true,
       [&](const QImage& img) { EXPECT_EQ(Count(img, RGB(0, 0, 255)), r.Width() * r.Height()); }},
      {"gradient", [](auto& f) { f.SetStyle(sfGradient); }, true,
       [&](const QImage& img) {
         EXPECT_EQ(Px(img, 5, 5), clBlue);
         EXPECT_EQ(Px(img, 24, 19), clBlack);
       }},
  };
  for (const Case& k : cases)
    for (int tile = 0; tile < 2; ++tile) {
      TOWDFillObject f;
      k.set(f);
      QImage img = White(30, 30);
      Canvas c(img);
      EXPECT_EQ(f.PaintRect(c, r, clLime), k.result) << k.what;
      // An empty ink box has to be accepted first, since some cases paint nothing and leave no box
      // to compare.
      EXPECT_TRUE(InkBox(img, clWhite).IsEmpty() || (InkBox(img, clWhite).Left >= r.Left && InkBox(img, clWhite).Top >= r.Top &&
                                                     InkBox(img, clWhite).Right <= r.Right && InkBox(img, clWhite).Bottom <= r.Bottom))
          << k.what << ": nothing outside Rect";
      k.check(img);
      EXPECT_FALSE(c.ClipRgn()) << k.what << ": the clip comes back";
      if (tile) break;
    }
  // Every gradient style stays inside, with and without the off-screen bitmap.
  for (int style = gstHorizontal; style <= gstTopRightDiagonal; ++style)
    for (TOWDFillOptions options : {TOWDFillOptions(foGrUseBitmap), TOWDFillOptions(0)}) {
      TOWDFillObject f;
      f.SetStyle(sfGradient);
      f.SetOptions(options);
      f.Gradient().SetStyle(TOWDGradientStyle(style));
      // The largest count allowed gives far more colours than the rectangle has rows or columns,
      // so many bands are narrower than a pixel and rounding at the edges gets a hard test.
      f.Gradient().SetColorCount(236);
      QImage img = White(30, 30);
      Canvas c(img);
      f.PaintRect(c, r, clLime);
      int outside = 0;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) outside += !PtInRect(r, x, y) && Px(img, x, y) != clWhite;
      EXPECT_EQ(outside, 0) << style;
      // The 600 pixels around the rectangle stay white, and none inside may. This works because
      // the default ramp, blue to black, contains no white.
      EXPECT_EQ(Count(img, clWhite), 900 - r.Width() * r.Height()) << style;
    }
}

TEST(Bevel, WidthsAndSpecialCases) {
  TOWDBevel b;
  EXPECT_EQ(b.GetTotalWidth(), 0);
  QImage img = White(20, 20);
  Canvas c(img);
  Rect inner;
  b.PaintBevel(c, {0, 0, 20, 20}, false, inner);
  EXPECT_EQ(inner, (Rect{0, 0, 20, 20}));
  EXPECT_EQ(Count(img, clWhite), 400);

  b.SetMode(bmEdge);
  // With no sides chosen the edge's 2 pixels are not counted, so just the inner border width of 3
  // remains.
  b.SetBorderSides(0);
  b.SetBorderInnerWidth(3);
  EXPECT_EQ(b.GetTotalWidth(), 3);
  b.PaintBevel(c, {0, 0, 20, 20}, true, inner);
  EXPECT_EQ(Count(img, clWhite), 400) << "no sides: no edge";

  b.SetMode(bmWindows);
  // BorderSides is still 0, but Windows mode counts its 2 pixels regardless: 2 + 3 = 5.
  // WindowsZeroWidth then drops the whole sum.
  EXPECT_EQ(b.GetTotalWidth(), 5);
  b.SetWindowsZeroWidth(true);
  EXPECT_EQ(b.GetTotalWidth(), 0);

  // A shadow-only bevel still shows with WidthInner 0.
  TOWDBevel s;
  s.SetStyleOuter(bvShadow);
  s.SetWidthInner(0);
  s.SetWidthOuter(3);
  // The shadow lies only on the right and bottom, so GetTotalWidth, which speaks for every side,
  // gives 0 and FarSideWidth gives the 3. The inner rectangle below loses 3 there and nothing at
  // the left and top.
  EXPECT_EQ(s.GetTotalWidth(), 0);
  EXPECT_EQ(s.FarSideWidth(), 3);
  c.Brush().SetColor(clLime);
  s.PaintBevel(c, {0, 0, 20, 20}, false, inner);
  EXPECT_EQ(inner, (Rect{0, 0, 17, 17}));
  EXPECT_EQ(Px(img, 19, 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Px(img, 19, 1), RGB(0, 255, 0)) << "the corner takes the brush colour";

  // An inner shadow counts nothing and draws nothing.
  TOWDBevel inShadow;
  inShadow.SetStyleInner(bvShadow);
  inShadow.SetStyleOuter(bvRaised);
  inShadow.SetWidthInner(4);
  // The 4 pixels of the inner shadow are ignored; the 1 is the raised outer bevel's.
  EXPECT_EQ(inShadow.GetTotalWidth(), 1);
}

TEST(Bevel, PaintedInnerRectangleIsGetInnerRect) {
  const Rect r{2, 2, 38, 30};
  int checked = 0;
  for (int mode : {bmCustom, bmWindows, bmEdge})
    for (int outer = bvNone; outer <= bvShadow; ++outer)
      for (int inner = bvNone; inner <= bvShadow; ++inner)
        for (int w : {1, 2, 3})
          for (int border : {0, 2})
            for (bool noFill : {false, true}) {
              // Windows and edge mode run with just one combination of bevel styles and widths,
              // the first. The others would multiply the runs without choosing another mode or
              // edge.
              if (mode != bmCustom && (outer || inner || w > 1)) continue;
              for (int edge = etRaisedInner; edge <= etSunken; ++edge) {
                // The edge style is varied for edge mode only. The other modes run once, which
                // relies on etRaisedInner being 0.
                if (mode != bmEdge && edge) break;
                TOWDBevel b;
                b.SetMode(TOWDBevelMode(mode));
                b.SetStyleOuter(TOWDBevelStyle(outer));
                b.SetStyleInner(TOWDBevelStyle(inner));
                b.SetWidthOuter(w);
                // The widths run against each other, 1 with 3, 2 with 2 and 3 with 1, so swapping
                // inner and outer would show.
                b.SetWidthInner(4 - w);
                b.SetBorderWidth(border);
                b.SetBorderInnerWidth(border / 2);
                b.SetEdgeStyle(TOWDEdgeStyle(edge));
                // Two pixels larger than the rectangle on each side, which leaves white margins
                // where stray painting would be seen.
                QImage img = White(40, 32);
                Canvas c(img);
                Rect got;
                b.PaintBevel(c, r, noFill, got);
                // GetInnerRect works without a canvas and PaintBevel reports what it left over.
                // Both must give the same rectangle, or contents placed by one would overlap a
                // border drawn by the other.
                EXPECT_EQ(got, b.GetInnerRect(r)) << mode << "/" << outer << "/" << inner << "/" << w << "/" << border << "/" << edge;
                EXPECT_TRUE(draw_test::InkBox(img, clWhite).IsEmpty() ||
                            (InkBox(img, clWhite).Left >= r.Left && InkBox(img, clWhite).Right <= r.Right &&
                             InkBox(img, clWhite).Top >= r.Top && InkBox(img, clWhite).Bottom <= r.Bottom));
                ++checked;
              }
            }
  // Guards the loops themselves: if a changed enum or skip condition left hardly any runs, the
  // test would otherwise pass without checking much.
  EXPECT_GT(checked, 100);
}

TEST(Bevel, EdgeModeFillsTheMarginsOfUndrawnSides) {
  TOWDBevel b;
  b.SetMode(bmEdge);
  b.SetBorderSides(fsTop | fsBottom);
  QImage img = White(20, 20);
  Canvas c(img);
  c.Brush().SetColor(clRed);
  Rect inner;
  b.PaintBevel(c, {0, 0, 20, 20}, false, inner);
  // The top and bottom edges take 2 pixels each, while the undrawn left and right sides take
  // nothing from the rectangle.
  EXPECT_EQ(inner, (Rect{0, 2, 20, 18}));
  // Columns 0 and 19 belong to the inner rectangle, yet PaintBevel fills them with the brush
  // colour. The middle stays white, so the fill covers only the margins where the sides would have
  // been.
  EXPECT_EQ(Px(img, 0, 10), RGB(255, 0, 0));
  EXPECT_EQ(Px(img, 19, 10), RGB(255, 0, 0));
  EXPECT_EQ(Px(img, 10, 10), clWhite);
  EXPECT_EQ(Px(img, 10, 0), ColorToRGB(clBtnShadow)) << "etched top";
}

}  // namespace
