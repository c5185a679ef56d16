/*
 * Builds a gallery of panels, fills, size grips, edges and a styled form, and writes it out as a
 * picture to be judged by eye. The checks cover only that the sheet gets exposed and that both
 * picture files are saved; without the environment variable the test is skipped. Widgets are
 * placed at fixed coordinates first, the sheet is shown, hover and focus are then simulated on
 * some flat panels, and the grab follows. The form is grabbed separately, once active and once
 * inactive, and painted into the same image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cstdlib>

#include "widgets/core/OWDBackPanel.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomPanelFill.h"
#include "widgets/core/OWDDrawEdge.h"
#include "widgets/core/OWDFormStyler.h"
#include "widgets/core/OWDGraphicControl.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDSimplePanel.h"

namespace {

// Hover and Focus send the event straight to the panel. The real pointer and the application's
// focus widget stay where they are, so several panels can show a hovered or focused look in one
// picture.
class Sample : public TOWDCustomBevelPanel {
 public:
  using TOWDCustomBevelPanel::TOWDCustomBevelPanel;
  void Hover() {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(this, &e);
  }
  void Focus() {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(this, &e);
  }
};

// The label is owned by its parent. No layout manages the sheet, so the label has to be sized to
// its text here.
void Label(QWidget* parent, int x, int y, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(x, y);
  l->adjustSize();
}

// A picture of w x h: diagonal colour bands with a grid.
Bitmap BandPicture(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The band follows the sum of x and y: 0 to 23 gives band 0, 24 to 47 band 1, 48 to 71 band
      // 2, and 72 starts again with band 0.
      int band = ((x + y) / 24) % 3;
      TColor c = band == 0 ? RGB(230, 180, 90) : band == 1 ? RGB(110, 170, 220) : RGB(150, 210, 140);
      // The grid is applied after the band colour and replaces it, starting with row 0 and column
      // 0.
      if (x % 32 == 0 || y % 32 == 0) c = RGB(60, 60, 60);
      b.Canvas().SetPixel(x, y, c);
    }
  return b;
}

// The panels, looks, fills, grips and edges on one sheet of 1366 x 768. With TARNEL_PANEL_SHEET
// set to a PNG path the sheet is saved there, to be looked at.
TEST(PanelSheet, EveryPanelAndLook) {
  const char* path = std::getenv("TARNEL_PANEL_SHEET");
  if (!path) GTEST_SKIP() << "set TARNEL_PANEL_SHEET to a PNG path to look at the sheet";
  OWDLibraryScope scope;
  QWidget sheet;
  sheet.resize(1366, 768);
  sheet.setAutoFillBackground(true);

  // The list is declared before the panels that use it, so it is destroyed after them.
  TOWDImageList pictures;
  auto* item = static_cast<TOWDImageListItem*>(pictures.Items(pictures.Add()));
  item->SetWidth(400);
  item->SetHeight(300);
  Bitmap band = BandPicture(400, 300);
  item->Add(&band, nullptr);

  // A picture back panel with transparent children.
  Label(&sheet, 10, 4, "Back panel with transparent children");
  // The panels are local objects with Qt parents. Each parent is declared before its children, so
  // the children are destroyed first and the parent has none of them left to delete. Keep that
  // order when adding panels.
  TOWDBackPanel back(&sheet);
  back.SetBounds(10, 24, 400, 300);
  back.SetImageList(&pictures);
  TOWDSimplePanel simple(&back);
  simple.Bevel().SetMode(bmWindows);
  simple.SetTransparent(true);
  simple.SetCtlXP(false);
  simple.SetBounds(20, 20, 160, 80);
  Sample ringed(&back);
  ringed.Bevel().SetMode(bmWindows);
  ringed.SetTransparent(true);
  ringed.SetBounds(200, 20, 180, 110);
  TOWDGraphicControl windowless(&ringed);
  windowless.Bevel().SetStyleOuter(bvRaised);
  windowless.SetBounds(20, 20, 80, 50);
  Sample gray(&back);
  gray.Bevel().SetMode(bmStandard);
  gray.Bevel().SetStandardStyle(lsLowered);
  gray.SetTransparent(true);
  // The gray effect is set on this child alone, so its part of the picture can be compared with
  // the coloured picture around it.
  gray.BackFX().SetSwitch(TOWDBitmapEffectObject::kGrayScale, true);
  gray.SetBounds(20, 130, 160, 90);
  TOWDCustomPanelFill clear(&back);
  clear.SetTransparent(true);
  clear.FillObject().SetStyle(sfNone);
  clear.Bevel().SetStyleOuter(bvLowered);
  clear.SetCaption("transparent fill");
  clear.SetBounds(200, 150, 180, 60);

  // Bevel panels in every mode.
  Label(&sheet, 430, 4, "Bevel modes: custom, standard, edge, windows Ctl3D, windows single");
  // The elements are constructed in place from the temporaries, so the panel class needs no copy
  // or move constructor.
  Sample modes[5] = {Sample(&sheet), Sample(&sheet), Sample(&sheet), Sample(&sheet), Sample(&sheet)};
  modes[0].Bevel().SetStyleOuter(bvRaised);
  modes[0].Bevel().SetStyleInner(bvLowered);
  modes[0].Bevel().SetBorderWidth(2);
  modes[1].Bevel().SetMode(bmStandard);
  modes[1].Bevel().SetStandardStyle(lsRaised);
  modes[2].Bevel().SetMode(bmEdge);
  modes[2].Bevel().SetEdgeStyle(etBump);
  modes[3].Bevel().SetMode(bmWindows);
  modes[4].Bevel().SetMode(bmWindows);
  modes[4].SetCtl3D(false);
  // A step of 110 for a width of 100 leaves gaps of 10 pixels; the fifth panel runs from 870 to
  // 970.
  for (int i = 0; i < 5; ++i) modes[i].SetBounds(430 + i * 110, 24, 100, 60);

  // Flat panels at rest, hovered and focused, in two modes.
  Label(&sheet, 430, 96, "Flat: rest, hover, focus (windows mode; standard lowered)");
  Sample flats[6] = {Sample(&sheet), Sample(&sheet), Sample(&sheet), Sample(&sheet), Sample(&sheet), Sample(&sheet)};
  // Indexes 0 to 2 use windows mode and 3 to 5 standard lowered. Within each group of three the
  // order is rest, hover, focus, which is why 1 and 4 are hovered and 2 and 5 focused after the
  // sheet is shown.
  for (int i = 0; i < 6; ++i) {
    if (i < 3) {
      flats[i].Bevel().SetMode(bmWindows);
    } else {
      flats[i].Bevel().SetMode(bmStandard);
      flats[i].Bevel().SetStandardStyle(lsLowered);
    }
    flats[i].SetFlat(true);
    flats[i].SetColor(clWhite);
    flats[i].SetBounds(430 + i * 110, 116, 100, 50);
  }

  // Panel fills.
  Label(&sheet, 430, 178, "Fills: gradient, brush, picture, rotated caption");
  TOWDCustomPanelFill fills[4] = {TOWDCustomPanelFill(&sheet), TOWDCustomPanelFill(&sheet), TOWDCustomPanelFill(&sheet),
                                  TOWDCustomPanelFill(&sheet)};
  fills[0].FillObject().Gradient().SetColor(clNavy);
  fills[0].FillObject().Gradient().SetEndColor(clAqua);
  fills[0].FillObject().Gradient().SetColorCount(64);
  fills[0].FillObject().Gradient().SetStyle(gstHorizontal);
  fills[0].FillObject().SetStyle(sfGradient);
  fills[0].SetCaption("Gradient");
  fills[0].Font().SetColor(clWhite);
  fills[1].FillObject().SetStyle(sfBrush);
  fills[1].FillObject().Brush().SetColor(clYellow);
  fills[1].FillObject().Brush().SetStyle(bsDiagCross);
  fills[1].SetCaption("Brush");
  fills[2].FillObject().SetStyle(sfBitmapList);
  fills[2].SetImageList(&pictures);
  fills[2].SetCaption("Picture");
  fills[3].FillObject().SetStyle(sfBrush);
  fills[3].FillObject().Brush().SetColor(clWhite);
  fills[3].FontFX().SetAngle(90);
  fills[3].Font().SetHeight(16);
  fills[3].SetCaption("Rotated");
  for (int i = 0; i < 4; ++i) {
    fills[i].Bevel().SetStyleOuter(bvRaised);
    fills[i].SetBounds(430 + i * 140, 198, 130, 100);
  }

  // Size grips.
  Label(&sheet, 10, 340, "Size grips: classic, themed simple panel");
  Sample grip(&sheet);
  grip.SetSizeGrip(true);
  grip.Bevel().SetStyleOuter(bvLowered);
  grip.SetBounds(10, 360, 160, 80);
  TOWDSimplePanel themed(&sheet);
  themed.Bevel().SetMode(bmWindows);
  themed.SetSizeGrip(true);
  themed.SetColor(clWhite);
  themed.SetBounds(190, 360, 160, 80);

  // Draw edges: the main window's set-up, every edge style, diagonals, standard.
  Label(&sheet, 430, 310, "Draw edges: main window set-up, edge styles, diagonals, standard");
  // The vector owns the edges and is declared after the sheet, so they are gone before the sheet
  // is. The pointer returned by the helper below stays valid while the vector grows, since only
  // the unique_ptrs move.
  std::vector<std::unique_ptr<TOWDDrawEdge>> edges;
  auto edge = [&](int x, int y) {
    edges.push_back(std::make_unique<TOWDDrawEdge>(&sheet));
    edges.back()->SetBounds(x, y, 60, 40);
    return edges.back().get();
  };
  TOWDDrawEdge* main = edge(430, 330);
  main->SetFilled(true);
  main->SetFrameSides(fsBottom | fsLeft | fsRight);
  // The loop index is cast to the edge style, so values 0 to 7 stand from left to right at x = 500
  // to 990.
  for (int e = 0; e < 8; ++e) edge(500 + e * 70, 330)->SetEdgeStyle(TOWDEdgeStyle(e));
  for (int d = 0; d < 4; ++d) {
    TOWDDrawEdge* de = edge(430 + d * 70, 380);
    de->SetStyle(esDiagonal);
    de->SetDiagonalStyle(TOWDDiagonalStyle(d));
    de->SetEdgeStyle(etRaised);
  }
  // Style value 0 is left out. Subtracting 1 puts value 1 at x = 720, right after the four
  // diagonals, and value 5 at 1000.
  for (int s = 1; s < 6; ++s) {
    TOWDDrawEdge* st = edge(720 + (s - 1) * 70, 380);
    st->SetStyle(esStandard);
    st->SetStandardStyle(TOWDBorderStyle(s));
  }

  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  // The states are sent once the sheet is on screen, and pending events are processed before the
  // grab so that the picture shows the result.
  flats[1].Hover();
  flats[2].Focus();
  flats[4].Hover();
  flats[5].Focus();
  QApplication::processEvents();
  QImage image = sheet.grab().toImage();

  // A frameless form with its styled bar, pasted at the bottom.
  QWidget form(nullptr, Qt::FramelessWindowHint);
  form.setWindowTitle("Frameless form with a styled bar");
  form.resize(360, 120);
  form.show();
  TOWDFormStyler styler(&form);
  styler.SetAlignment(taCenter);
  styler.Hook();
  QLabel inside("client area below the strip", &form);
  // The strip's height is read after Hook, and the label goes 10 pixels below it so that the bar
  // does not cover it.
  inside.move(10, styler.Strip().Height() + 10);
  inside.show();
  // Both states are produced by events sent directly to the form, so the pictures do not depend on
  // which window the desktop has activated.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&form, &activate);
  QImage active = form.grab().toImage();
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&form, &deactivate);
  QImage inactive = form.grab().toImage();
  {
    // The block ends the painter before the image is saved. The first form picture is 360 wide and
    // starts at 10, so the second at 390 leaves a gap of 20.
    QPainter p(&image);
    p.drawText(10, 470, "Frameless form: active, inactive");
    p.drawImage(10, 480, active);
    p.drawImage(390, 480, inactive);
  }
  EXPECT_TRUE(image.save(path));
  // Corners and seams are easier to judge enlarged.
  QString zoom = QString::fromLocal8Bit(path);
  // For example, sheet.png gives sheet-zoom.png beside it.
  zoom.insert(zoom.lastIndexOf('.'), "-zoom");
  // 700 x 450 to 1400 x 900 is exactly twice the size, and the fast transformation does not
  // smooth, so each pixel becomes a sharp 2 x 2 block.
  EXPECT_TRUE(image.copy(0, 0, 700, 450).scaled(1400, 900, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(zoom));
}

}  // namespace
