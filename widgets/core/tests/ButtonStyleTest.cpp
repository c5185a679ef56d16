/*
 * Checks the tables behind the button styles: hot, flat and frame width for each style, the
 * parsing of stored identifiers, and the glyph cells copied from a bitmap strip in the resources.
 * The frame width and glyph functions accept a value raised by 128 and treat it like the plain
 * one. The glyph tests compare against cells cut straight from the strip, so they need no separate
 * reference pictures.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDButtonBase.h"
#include "widgets/core/OWDError.h"

namespace {

TEST(ButtonStyles, Predicates) {
  struct Row {
    TOWDUserButtonStyle style;
    bool hot, flat;
    int frame;
  };
  const Row rows[] = {
      {ubsWin31, false, false, 3},          {ubsWin40, false, false, 2},
      {ubsMorvel, true, false, 2},          {ubsMorvelFlat, true, true, 2},
      {ubsFlat, true, true, 1},             {ubsFlatUnColored, false, true, 1},
      {ubsNavigator, true, true, 2},        {ubsExplorer, true, true, 1},
      {ubsExplorerColored, true, true, 1},  {ubsIntegrated, false, false, 2},
      {ubsCombo, false, false, 1},          {ubsOffice, true, false, 1},
      {ubsOfficeTransp, true, false, 1},    {ubsWin40Ext, false, false, 2},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(OWDIsHotButtonStyle(r.style), r.hot) << int(r.style);
    EXPECT_EQ(OWDIsFlatButtonStyle(r.style), r.flat) << int(r.style);
    EXPECT_EQ(OWDButtonStyleFrameWidth(r.style), r.frame) << int(r.style);
    EXPECT_EQ(OWDButtonStyleFrameWidth(r.style + 128), r.frame) << int(r.style);
  }
  // The numeric value is fixed here, so inserting a style before this one fails the test.
  EXPECT_EQ(int(ubsWin40Ext), 13);
}

TEST(ButtonStyles, ReadingStoredIdentifiers) {
  struct Case {
    const char* identifier;
    TOWDUserButtonStyle style;
    bool xp;
  };
  const Case cases[] = {
      {"ubsWinXP", ubsWin40, true},        {"ubsWinXPCombo", ubsCombo, true},
      {"ubsWinXPTool", ubsExplorer, true}, {"ubsFlat", ubsFlat, false},
      {"ubsWin31", ubsWin31, false},       {"ubsWin40Ext", ubsWin40Ext, false},
  };
  for (const auto& c : cases) {
    // Starts from a style that no row expects, so a call that wrote nothing would fail.
    TOWDUserButtonStyle style = ubsOffice;
    bool xp = false;
    OWDReadButtonStyle(c.identifier, style, xp);
    EXPECT_EQ(style, c.style) << c.identifier;
    EXPECT_EQ(xp, c.xp) << c.identifier;
  }
  TOWDUserButtonStyle style = ubsCombo;
  bool xp = true;
  OWDReadButtonStyle("ubsFlat", style, xp);
  EXPECT_TRUE(xp) << "an ordinary identifier leaves the flag as it was";
  // Matching is exact: lower case, a trailing character, an unknown name and an empty one are all
  // refused, and neither output changes.
  for (const char* bad : {"ubsNone", "", "ubsflat", "ubsWinXPx"}) {
    style = ubsCombo;
    xp = false;
    EXPECT_THROW(OWDReadButtonStyle(bad, style, xp), EOWDError) << bad;
    EXPECT_EQ(style, ubsCombo);
    EXPECT_FALSE(xp);
  }
}

// Cell n of the strip, straight from the resource.
QImage Cell(int n) {
  const QImage strip(QStringLiteral(":/widgets/core/OWDBMPGLYPH.bmp"));
  // Cells count from 1 and are 13 pixels wide, so cell 8 covers x from 91 to 103, the end of the
  // 104-pixel strip.
  return strip.copy((n - 1) * 13, 0, 13, 14).convertToFormat(QImage::Format_RGB32);
}

QImage Of(const Bitmap& b) {
  return b.Image().convertToFormat(QImage::Format_RGB32);
}

TEST(ButtonGlyphs, CellsOfTheStrip) {
  const QImage strip(QStringLiteral(":/widgets/core/OWDBMPGLYPH.bmp"));
  ASSERT_EQ(strip.size(), QSize(104, 14));
  for (int n = 1; n <= 8; ++n) {
    Bitmap b;
    OWDGetButtonGlyph(&b, n);
    ASSERT_EQ(b.Width(), 13) << n;
    ASSERT_EQ(b.Height(), 14) << n;
    EXPECT_EQ(b.BitDepth(), 4) << n;
    EXPECT_EQ(Of(b), Cell(n)) << n;
    // An unknown number also yields the ellipsis, so a cell equal to cell 1 would hide a lookup
    // that failed.
    if (n > 1) {
      EXPECT_NE(Cell(n), Cell(1)) << n;
    }
  }
  // The ellipsis: three dots on one band of rows.
  const QImage ellipsis = Cell(1);
  int dark = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 13; ++x) dark += qGray(ellipsis.pixel(x, y)) < 64;
  EXPECT_EQ(dark, 12);

  // 129 is cell 1; cells outside 1..8 copy nothing and the ellipsis stays.
  for (int n : {129, 0, 9, 127, -3}) {
    Bitmap b;
    OWDGetButtonGlyph(&b, n);
    EXPECT_EQ(Of(b), Cell(1)) << n;
  }
  Bitmap eight;
  OWDGetButtonGlyph(&eight, 8 + 128);
  EXPECT_EQ(Of(eight), Cell(8));
  // A null target must simply return without a crash.
  OWDGetButtonGlyph(nullptr, 2);
}

}  // namespace
