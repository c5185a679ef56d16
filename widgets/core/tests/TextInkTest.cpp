#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "widgets/core/TextInk.h"
#include "widgets/core/tests/TestPalettes.h"

namespace {

TColor Grey(int level) { return RGB(level, level, level); }

TEST(TextInk, ContrastRatioIsTheLuminanceRatio) {
  EXPECT_DOUBLE_EQ(ContrastRatio(clBlack, clWhite), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(clRed, clRed), 1.0);
  EXPECT_NEAR(ContrastRatio(clBlue, Grey(53)), 1.43, 0.01);
  EXPECT_NEAR(ContrastRatio(clRed, Grey(219)), 2.89, 0.01);
}

// A plain ink keeps its colour where it reads; else the least mix towards white on a dark face
// or black on a light one reaches 3:1 and keeps the hue.
TEST(TextInk, PlainInksReachThreeToOneByTheLeastMix) {
  const PaletteScope light(LightFacePalette());
  struct Case {
    TColor ink, face;
    bool kept;
  } cases[] = {
      {clRed, Grey(239), true},    {clGreen, Grey(239), true},  {clBlue, Grey(239), true},
      {clRed, Grey(219), false},   {clBlue, Grey(53), false},   {clRed, Grey(53), true},
      {clGreen, Grey(53), false},  {RGB(176, 0, 0), Grey(42), false}, {clBlue, clBtnFace, true},
      {clWhite, Grey(53), true},   {clYellow, clWhite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ink << " on " << c.face);
    const TColor ink = TextInk(c.ink, c.face);
    EXPECT_GE(ContrastRatio(ink, c.face), 3.0);
    if (c.kept) {
      EXPECT_EQ(ink, c.ink);
      continue;
    }
    const bool dark = ContrastRatio(c.face, clWhite) > ContrastRatio(c.face, clBlack);
    // Each channel moved the same share of its way to white or black: the hue stays.
    for (int shift : {0, 8, 16}) {
      const int from = int(c.ink >> shift & 0xFF), to = int(ink >> shift & 0xFF);
      EXPECT_TRUE(dark ? to >= from : to <= from) << shift;
    }
    // No more than needed.
    EXPECT_LT(ContrastRatio(ink, c.face), 3.1);
  }
}

// A mark keeps its colour where it reaches the ratio; else it moves toward the colour given (a
// face's ink) by the least step that reaches it, or all the way where none does.
TEST(TextInk, MixReachingTakesTheLeastStepTowardTheColourGiven) {
  struct Case {
    TColor color, toward, face;
    double ratio;
    enum { kKept, kMixed, kWhole } outcome;
  } cases[] = {
      {Grey(44), clWhite, Grey(42), kMarkContrast, Case::kMixed},
      {Grey(44), Grey(255), Grey(53), kMarkContrast, Case::kMixed},
      {RGB(0, 128, 192), clWhite, Grey(53), 3.0, Case::kMixed},
      {Grey(53), clBlack, RGB(0, 128, 192), 3.0, Case::kMixed},
      {Grey(160), clBlack, clWhite, kMarkContrast, Case::kKept},
      {Grey(199), clBlack, clWhite, kMarkContrast, Case::kKept},
      {Grey(44), Grey(50), Grey(42), kMarkContrast, Case::kWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.color << " toward " << c.toward << " on " << c.face);
    const TColor mixed = MixReaching(c.color, c.toward, c.face, c.ratio);
    switch (c.outcome) {
      case Case::kKept: EXPECT_EQ(mixed, c.color); break;
      case Case::kWhole: EXPECT_EQ(mixed, c.toward); break;
      case Case::kMixed:
        EXPECT_GE(ContrastRatio(mixed, c.face), c.ratio);
        EXPECT_LT(ContrastRatio(mixed, c.face), c.ratio + 0.05) << "no more than needed";
        // Each channel lies between the colour and the one it moves toward.
        for (int shift : {0, 8, 16}) {
          const int from = int(c.color >> shift & 0xFF), to = int(c.toward >> shift & 0xFF),
                    got = int(mixed >> shift & 0xFF);
          EXPECT_TRUE(std::min(from, to) <= got && got <= std::max(from, to)) << shift;
        }
        break;
    }
  }
}

TEST(TextInk, PairsFollowThePalette) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const PaletteScope palette(dark ? DarkPalette() : LightFacePalette());
    const TColor text = dark ? Grey(255) : clBlack;
    // A palette ink on a plain face a Part fixes: plain black on white, silver and beige.
    for (TColor face : {clWhite, clSilver, RGB(212, 208, 200)}) {
      EXPECT_EQ(TextInk(clWindowText, face), clBlack);
      EXPECT_EQ(TextInk(clBlack, face), clBlack);
    }
    EXPECT_EQ(TextInk(clWindowText, clNavy), clWhite);
    // A system colour the palette does not set keeps its classic value: a plain face.
    EXPECT_EQ(TextInk(clWindowText, clInactiveCaptionText), clBlack);
    EXPECT_EQ(TextInk(clBlack, clInactiveCaptionText), clBlack);
    // A Part's black on a palette face: the face's palette ink.
    EXPECT_EQ(TextInk(clBlack, clBtnFace), text);
    EXPECT_EQ(TextInk(clBlack, clWindow), text);
    EXPECT_EQ(TextInk(clBlack, clInfoBk), text);
    EXPECT_EQ(TextInk(clWindowText, clWindow), text);
    // Disabled text: kept from 1.5:1, else the palette's grey text.
    EXPECT_EQ(DisabledInk(Grey(35), Grey(42)), dark ? Grey(127) : ColorToRGB(clGrayText));
    EXPECT_EQ(DisabledInk(clGray, clWhite), clGray);
  }
}

// Qt tells a palette change to the windows shown, by events.
TEST(TextInk, AWidgetsColoursAreResolvedAgainAtEachPaletteChange) {
  QLabel label("Refused");
  SetWidgetColors(label, {clNone, QPalette::Window, RGB(176, 0, 0), QPalette::WindowText});
  label.show();
  const QColor light = label.palette().color(QPalette::WindowText);
  EXPECT_EQ(light, QColor(176, 0, 0));
  {
    const PaletteScope dark(DarkPalette());
    QApplication::processEvents();
    const QColor ink = label.palette().color(QPalette::WindowText);
    EXPECT_GE(ContrastRatio(FromQColor(ink), Grey(53)), 3.0);
    EXPECT_GT(ink.red(), 176);
    EXPECT_GT(ink.red(), ink.green());
  }
  QApplication::processEvents();
  EXPECT_EQ(label.palette().color(QPalette::WindowText), light);

  QLabel field("Code");
  SetWidgetColors(field, {clInfoBk, QPalette::Window, clNone, QPalette::WindowText});
  field.show();
  const PaletteScope dark(DarkPalette());
  QApplication::processEvents();
  EXPECT_EQ(field.palette().color(QPalette::Window), QColor(53, 53, 53));
  EXPECT_EQ(field.palette().color(QPalette::WindowText), QColor(255, 255, 255));
  ASSERT_TRUE(GetWidgetColors(field));
  EXPECT_EQ(GetWidgetColors(field)->face, clInfoBk);

  // A disabled ink of its own, kept where it reads and greyed where it does not.
  QLabel shadowed("Off");
  SetWidgetColors(shadowed, {clNone, QPalette::Base, clWindowText, QPalette::Text, clBtnShadow});
  EXPECT_EQ(shadowed.palette().color(QPalette::Disabled, QPalette::Text), QColor(127, 127, 127));
  SetWidgetColors(shadowed, {clWhite, QPalette::Base, clWindowText, QPalette::Text, clBtnShadow});
  EXPECT_EQ(shadowed.palette().color(QPalette::Disabled, QPalette::Text), QColor(35, 35, 35));
  EXPECT_EQ(shadowed.palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
}

}  // namespace
