/*
 * Draws the common controls on one sheet and saves the picture to the path named by an environment
 * variable; without the variable the test is skipped. The single test prepares a glyph list, lets
 * AddButtonSamples fill the left 900 pixels and AddLabelSamples the remaining 466, then shows the
 * sheet and grabs it. The only thing checked is that the image could be saved, so a change in the
 * look of a control has to be spotted by eye.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <cstdlib>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/OWDGlyphLabel.h"
#include "widgets/core/OWDGraphicLabel.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDTechnicalLine.h"
#include "widgets/core/tests/CommonSheetButtons.h"

namespace {

void Title(QWidget* parent, int x, int y, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(x, y);
  l->adjustSize();
}

// An image list with one 24 x 24 glyph: a blue disc with a white bar on a key colour.
void AddGlyph(TOWDImageList& list) {
  // Add returns the index of the new item, which is passed straight to Items. The cast relies on
  // the image list creating TOWDImageListItem objects.
  auto* item = static_cast<TOWDImageListItem*>(list.Items(list.Add()));
  item->SetWidth(24);
  item->SetHeight(24);
  Bitmap glyph(24, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      // Distances are taken from (12, 12). The colours below are chosen in layers, a later match
      // replacing an earlier one, so the order of the two tests matters.
      const int dx = x - 12, dy = y - 12;
      TColor c = RGB(255, 0, 255);
      // The limit of 110 gives a radius of about 10.5: dx = 10 on the middle row gives 100 and is
      // inside, dx = 11 gives 121 and keeps the key colour.
      if (dx * dx + dy * dy <= 110) c = RGB(30, 80, 190);
      // The bar is 3 pixels wide and 13 high. Its corners have 1 + 36 = 37, well under 110, so it
      // lies wholly on the disc.
      if (std::abs(dx) <= 1 && dy >= -6 && dy <= 6) c = clWhite;
      glyph.Canvas().SetPixel(x, y, c);
    }
  item->Add(&glyph, nullptr);
}

// The right part of the common-controls sheet: technical lines, every sign, the forms'
// graphic label, a glyph label and the group box on each side.
void AddLabelSamples(QWidget* sheet, const QRect& area, TOWDImageList& glyphs) {
  const int x0 = area.left() + 10;
  Title(sheet, x0, area.top() + 4, "Technical lines as the main window streams them");
  struct Streamed {
    TOWDTechnicalLineTypes type;
    QRect bounds;
  };
  // The bounds are already in sheet coordinates, as x0 and area.top() are part of them.
  const Streamed streamed[] = {
      {lsTopLeftEdge, {x0, area.top() + 28, 70, 50}},
      {lsBottomLeftEdge, {x0 + 90, area.top() + 28, 110, 24}},
      {lsTopLeftEdge, {x0 + 220, area.top() + 28, 24, 80}},
  };
  for (const Streamed& s : streamed) {
    auto* line = new TOWDTechnicalLine(sheet);
    line->SetArrowed(true);
    line->SetSignPlaces(spNoWhere);
    line->SetLineType(s.type);
    line->SetBounds(s.bounds.x(), s.bounds.y(), s.bounds.width(), s.bounds.height());
  }

  Title(sheet, x0, area.top() + 118, "Every sign (end), hollow and filled, one with its shadow");
  // Counts through the enumeration, so it relies on the signs having consecutive values from the
  // one after leNothing up to leHalfCircleDown. A sign added after the last one would not be
  // drawn.
  for (int sign = leNothing + 1; sign <= leHalfCircleDown; ++sign) {
    // Three signs to a row: sign 5 gives i = 4, so column 1 and row 1, placed at x0 + 150 and 174
    // below the top.
    const int i = sign - 1, col = i % 3, row = i / 3;
    auto* line = new TOWDTechnicalLine(sheet);
    line->SetBounds(x0 + col * 150, area.top() + 140 + row * 34, 140, 32);
    line->SetSignSize(28);
    line->SetLineEndingsign(TOWDLineEndings(sign));
    // Every second row is filled, so hollow and filled signs alternate by row.
    if (row % 2 == 1) line->SetFillColor(RGB(120, 200, 120));
    if (sign == leClosedArrowRight) {
      line->SetShadowVisible(true);
      line->SetShadowDepth(4);
    }
  }

  // The sign grid has room for six rows: the sixth ends at 140 + 5 * 34 + 32 = 342. A seventh
  // would reach into this title.
  const int y2 = area.top() + 350;
  Title(sheet, x0, y2, "Graphic label (cube, elliptic gradient)");
  auto* graphic = new TOWDGraphicLabel(sheet);
  graphic->SetBounds(x0, y2 + 20, 300, 60);
  graphic->SetTransform(TOWDTransLabelTypes::tmCube);
  ::Font font;
  font.SetName("Arial");
  font.SetHeight(32);
  font.SetBold(true);
  font.SetItalic(true);
  graphic->SetFont(font);
  graphic->SetTransparent(true);
  graphic->FillObject().Gradient().SetStyle(gstElliptic);
  graphic->FillObject().Gradient().SetColorCount(236);
  graphic->FillObject().Gradient().SetColor(RGB(255, 220, 0));
  graphic->FillObject().Gradient().SetEndColor(RGB(160, 0, 0));
  // Selects the gradient set up above as the fill.
  graphic->FillObject().SetStyle(sfGradient);
  graphic->SetCaption("Fade Color");

  Title(sheet, x0 + 320, y2, "Glyph label");
  auto* glyph = new TOWDGlyphLabel(sheet);
  glyph->SetBounds(x0 + 320, y2 + 30, 10, 10);
  glyph->SetImageList(&glyphs);
  glyph->SetCaption("&Information");

  const int y3 = y2 + 100;
  Title(sheet, x0, y3, "Group box on each side");
  // This array and the captions are read with the same index, so their entries must stay in step.
  const TOWDGroupCaptionAlign sides[] = {gcaTopLeft, gcaLeftCenter, gcaBottomRight, gcaRightTop};
  const char* captions[] = {"Top left", "Left", "Bottom right", "Right"};
  for (int i = 0; i < 4; ++i) {
    auto* box = new TOWDCustomGroupBox(sheet);
    // Two boxes to a row: i = 3 lands in the second column and second row, at x0 + 225 and y3 +
    // 137.
    box->SetBounds(x0 + (i % 2) * 225, y3 + 22 + (i / 2) * 115, 185, 105);
    box->SetAlignment(sides[i]);
    box->SetCaption(captions[i]);
  }
}

// The common controls on one sheet of 1366 x 768: buttons on the left, lines and labels on
// the right. With TARNEL_COMMON_SHEET set to a PNG path the sheet is saved there.
TEST(CommonSheet, EveryCommonControl) {
  const char* path = std::getenv("TARNEL_COMMON_SHEET");
  if (!path) GTEST_SKIP() << "set TARNEL_COMMON_SHEET to a PNG path to look at the sheet";
  // Created before the sheet and the glyph list, and therefore destroyed after them.
  OWDLibraryScope scope;
  QWidget sheet;
  sheet.resize(1366, 768);
  sheet.setAutoFillBackground(true);
  TOWDImageList glyphs;
  AddGlyph(glyphs);
  // The two areas meet at x = 900 and together cover the width: 900 + 466 = 1366.
  AddButtonSamples(&sheet, QRect(0, 0, 900, 768));
  AddLabelSamples(&sheet, QRect(900, 0, 466, 768), glyphs);
  sheet.show();
  // Lets the events caused by showing the sheet run before the picture is taken.
  QApplication::processEvents();
  const QImage image = sheet.grab().toImage();
  EXPECT_TRUE(image.save(path));
}

}  // namespace
