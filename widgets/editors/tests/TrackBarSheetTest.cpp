#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <vector>

#include "TbarSetup.h"
#include "widgets/core/OWDClass.h"
#include "widgets/editors/OWDTrackBar.h"

namespace {

void Label(QWidget* parent, int x, int y, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(x, y);
}

}  // namespace

// Track bars in both orientations, each tick side, a custom thumb, the T-bar set-up enabled
// and disabled and a focused one. With TARNEL_TRACKBAR_SHEET set to a PNG path the sheet is
// saved there, to be looked at.
TEST(TrackBarSheet, EveryLook) {
  const char* path = std::getenv("TARNEL_TRACKBAR_SHEET");
  if (!path) GTEST_SKIP() << "set TARNEL_TRACKBAR_SHEET to a PNG path to look at the sheet";
  OWDLibraryScope scope;
  QWidget sheet;
  sheet.resize(1000, 560);
  sheet.setAutoFillBackground(true);
  std::vector<std::unique_ptr<TOWDTrackBar>> bars;
  auto add = [&](int x, int y, int w, int h, bool themed) {
    bars.push_back(std::make_unique<TOWDTrackBar>(&sheet));
    TOWDTrackBar* b = bars.back().get();
    b->SetCtlXP(themed);
    b->SetBounds(x, y, w, h);
    return b;
  };

  const TOWDTickMarks marks[] = {tmBottomRight, tmTopLeft, tmBoth};
  const char* markNames[] = {"ticks below/right", "ticks above/left", "ticks both sides"};
  for (int themed = 0; themed < 2; ++themed) {
    const int x0 = 10 + themed * 250;
    Label(&sheet, x0, 4, themed ? "Themed (Qt style)" : "Classic");
    for (int i = 0; i < 3; ++i) {
      Label(&sheet, x0, 24 + i * 70, markNames[i]);
      TOWDTrackBar* b = add(x0, 42 + i * 70, 220, 45, themed);
      b->SetTickMarks(marks[i]);
      b->SetPosition(3 + i * 2);
    }
    Label(&sheet, x0, 234, "TickGap 5, no ticks, wide margin");
    TOWDTrackBar* gap = add(x0, 252, 220, 35, themed);
    gap->SetTickGap(5);
    gap->SetPosition(10);
    TOWDTrackBar* none = add(x0, 292, 220, 35, themed);
    none->SetTickStyle(tsNone);
    none->SetPosition(5);
    TOWDTrackBar* margin = add(x0, 332, 220, 45, themed);
    margin->SetMargin(6);
    margin->SetTickColor(clBlue);
    for (int i = 0; i < 3; ++i) {
      TOWDTrackBar* v = add(x0 + i * 60, 390, 50, 160, themed);
      v->SetOrientation(toVertical);
      v->SetTickMarks(marks[i]);
      v->SetMaxValue(20);
      v->SetTickGap(5);
      v->SetPosition(15);
    }
  }

  Label(&sheet, 510, 4, "Custom thumb, disabled, focused");
  TOWDTrackBar* custom = add(510, 24, 220, 40, false);
  Bitmap picture(24, 18);
  picture.Fill(qRgb(255, 0, 255));
  picture.Canvas().Brush().SetColor(clNavy);
  picture.Canvas().Ellipse({1, 1, 11, 17});
  picture.Canvas().Brush().SetColor(clMaroon);
  picture.Canvas().Ellipse({13, 1, 23, 17});
  custom->SetThumb(&picture);
  custom->SetPosition(4);
  TOWDTrackBar* disabled = add(510, 74, 220, 35, false);
  disabled->SetPosition(6);
  disabled->SetEnabled(false);
  TOWDTrackBar* focused = add(510, 119, 220, 35, false);
  focused->SetPosition(8);
  TOWDTrackBar* colored = add(510, 164, 220, 35, false);
  colored->SetUseFocusColor(true);
  colored->SetFocusColor(clRed);
  colored->SetThumbColor(RGB(255, 200, 0));
  colored->SetTrackColor(RGB(200, 230, 255));

  Label(&sheet, 760, 4, "T-bar: enabled, disabled");
  for (int i = 0; i < 2; ++i) {
    TOWDTrackBar* t = add(760 + i * 100, 24, 60, 300, true);
    SetUpAsTbar(t, i == 0);
  }

  sheet.show();
  QApplication::setActiveWindow(&sheet);
  focused->SetFocus();
  QApplication::processEvents();
  colored->SetFocus();
  QApplication::processEvents();
  // The focused bar keeps its frame in the picture: grab it while it has the focus.
  QImage image = sheet.grab().toImage();
  focused->SetFocus();
  QApplication::processEvents();
  const QImage focusedShot = focused->grab().toImage();
  {
    QPainter p(&image);
    p.drawImage(focused->pos(), focusedShot);
  }
  EXPECT_TRUE(image.save(path));
}
