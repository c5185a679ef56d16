/*
 * Builds one window full of progress bars in fixed positions, grabs it as a picture and saves it
 * to the path given in the environment. Label and Bar place child widgets at given coordinates,
 * and the test then adjusts single bars through the returned pointers. The library scope is set up
 * before the first widget and outlives the window, because locals are destroyed in reverse order.
 * What the sheet looks like is left to the eye: the checks cover only that the window appears and
 * that the file is written.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDTheme.h"
#include "widgets/editors/OWDCustomProgress.h"

namespace {

// No layout manages the sheet, so the label has to be given its size from its text here. The
// parent deletes it.
void Label(QWidget* parent, int x, int y, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(x, y);
  l->adjustSize();
}

// The bar belongs to the parent, and the pointer returned is only for further settings. The style
// goes in before the bounds, since a new bar starts as an auto-sized pgSmallBar.
TOWDProgress* Bar(QWidget* parent, TOWDProgressStyle style, TOWDMeterDirection direction, int x, int y, int w, int h,
                  int position) {
  auto* bar = new TOWDProgress(parent);
  bar->SetStyle(style);
  bar->SetDirection(direction);
  bar->SetBounds(x, y, w, h);
  bar->SetPosition(position);
  return bar;
}

// The progress bars in each style and direction. With TARNEL_METER_SHEET set to a PNG path the
// sheet is saved there, to be looked at.
TEST(MeterSheet, Render) {
  const char* path = std::getenv("TARNEL_METER_SHEET");
  // The skip leaves the test at once, so past this line the path is not null and an ordinary run
  // builds no window.
  if (!path) GTEST_SKIP() << "set TARNEL_METER_SHEET to a PNG path to look at the sheet";
  // Declared before the scope, so that the folder is still there while the library shuts down.
  QTemporaryDir lockDir;
  TOWDApplication::Options o;
  o.theme = std::make_unique<FakeThemeLayer>();
  o.lockFolder = lockDir.path();
  o.programName = "tarnel";
  OWDLibraryScope scope(std::move(o));
  QWidget sheet;
  sheet.resize(640, 420);
  sheet.setAutoFillBackground(true);

  Label(&sheet, 10, 8, "Transfer window: pgBar, toPercent, BarColor 0xC08000, Delta 5 (3 %, 56 %, 100 %)");
  int y = 28;
  for (int p : {3, 56, 100}) {
    TOWDProgress* t = Bar(&sheet, pgBar, mdHorizontal, 10, y, 535, 26, p);
    t->SetOptionsText(toPercent);
    t->SetBarColor(0xC08000);
    t->SetDelta(5);
    t->SetStep(1);
    y += 32;
  }

  Label(&sheet, 10, 128, "pgBar: mdHorizontalReverse, Bar3D lsRaised, toCaption; UseFontColor red; left aligned");
  TOWDProgress* rev = Bar(&sheet, pgBar, mdHorizontalReverse, 10, 148, 200, 22, 40);
  rev->SetBar3D(lsRaised);
  rev->SetCaption("Sending");
  rev->SetOptionsText(toCaption);
  TOWDProgress* font = Bar(&sheet, pgBar, mdHorizontal, 220, 148, 200, 22, 60);
  font->SetOptionsText(toPercent);
  font->SetUseFontColor(true);
  font->Font().SetColor(clRed);
  TOWDProgress* left = Bar(&sheet, pgBar, mdHorizontal, 430, 148, 200, 22, 25);
  left->SetOptionsText(toPercent);
  left->SetAlignment(taLeftJustify);

  Label(&sheet, 10, 178, "pgSmallBar (auto size) 54 %, 56 %, text; pgSmallBarColor; pgOwnerDraw; pgXPBar");
  Bar(&sheet, pgSmallBar, mdHorizontal, 10, 198, 120, 20, 54);
  Bar(&sheet, pgSmallBar, mdHorizontal, 140, 198, 120, 20, 56);
  TOWDProgress* text = Bar(&sheet, pgSmallBar, mdHorizontalReverse, 270, 198, 120, 20, 70);
  text->SetOptionsText(toPercent);
  TOWDProgress* colours = Bar(&sheet, pgSmallBarColor, mdHorizontal, 400, 198, 120, 20, 80);
  // Ten segments at 80 % light eight, numbered 0 to 7: four green, three olive and the last one
  // red.
  colours->OnGetColor = [](Persistent*, uint8_t nr, TColor& c) { c = nr < 4 ? clGreen : nr < 7 ? clOlive : clRed; };
  TOWDProgress* owner = Bar(&sheet, pgOwnerDraw, mdHorizontal, 530, 198, 100, 20, 50);
  owner->OnPaint = [](Persistent*, Canvas& c, const Rect& dest, const Rect& notDest, const Rect&) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clTeal);
    c.FillRect(dest);
    c.Brush().SetColor(clYellow);
    c.FillRect(notDest);
  };
  Label(&sheet, 10, 228, "With the style's themes on: pgXPBar and a CtlXP vertical bar at 60 % ->");

  Label(&sheet, 10, 256, "Vertical: pgBar mdVertical and mdVerticalReverse with text, pgSmallBar both ways");
  TOWDProgress* down = Bar(&sheet, pgBar, mdVertical, 10, 276, 40, 130, 35);
  down->SetOptionsText(toPercent);
  TOWDProgress* up = Bar(&sheet, pgBar, mdVerticalReverse, 60, 276, 40, 130, 65);
  up->SetOptionsText(toPercent);
  up->SetBarColor(0xC08000);
  Bar(&sheet, pgSmallBar, mdVertical, 110, 276, 24, 130, 40);
  Bar(&sheet, pgSmallBar, mdVerticalReverse, 144, 276, 24, 130, 40);
  TOWDProgress* disabled = Bar(&sheet, pgBar, mdHorizontal, 200, 276, 200, 22, 50);
  disabled->SetOptionsText(toPercent);
  disabled->SetEnabled(false);
  Label(&sheet, 410, 280, "disabled");

  // Painting starts only with show(), so the switch is already on when the bars above are drawn
  // too. They keep their own look because they have neither pgXPBar in effect nor CtlXP set.
  OWDApplication()->SetXPSwitch(true);
  Bar(&sheet, pgXPBar, mdHorizontal, 200, 310, 200, 20, 45);
  TOWDProgress* xp = Bar(&sheet, pgBar, mdVerticalReverse, 420, 276, 30, 130, 60);
  xp->SetCtlXP(true);
  xp->SetOptionsText(toPercent);

  sheet.show();
  // The auto-sized bars take their final size once shown, the 120 wide ones shrinking to 115, so
  // the grab has to come after this.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  QImage image = sheet.grab().toImage();
  EXPECT_TRUE(image.save(path));
}

}  // namespace
