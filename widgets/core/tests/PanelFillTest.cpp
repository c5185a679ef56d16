/*
 * Draws a fill panel inside a small window, grabs the window and compares single pixels with the
 * panel's background cache or with colours computed beforehand. FillFixture supplies a red-to-blue
 * gradient panel, and the tests then change its fill, caption or image list before they take a
 * shot. Two helpers count what a picture cannot show: Fill counts cache builds and Child counts
 * background notices.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "widgets/core/OWDCustomBevelPanel.h"
#include "widgets/core/OWDCustomPanelFill.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDTheme.h"
#include "widgets/core/tests/DrawTestUtil.h"

using draw_test::InkBox;
using draw_test::Px;

namespace {

class Fill : public TOWDCustomPanelFill {
 public:
  using TOWDCustomPanelFill::TOWDCustomPanelFill;
  int builds = 0;

 protected:
  void BuildBackground(Bitmap& cache) override {
    ++builds;
    TOWDCustomPanelFill::BuildBackground(cache);
  }
};

// A transparent child that counts the background notices it gets.
class Child : public TOWDCustomBevelPanel {
 public:
  explicit Child(QWidget* parent) : TOWDCustomBevelPanel(parent) { SetTransparent(true); }
  int backChanges = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == OWDEventType(OWDMessage::CM_OWDBACKCHANGED)) ++backChanges;
    return TOWDCustomBevelPanel::event(e);
  }
};

// The window is declared before the panel, so the panel is destroyed first and has left its parent
// by the time the window goes.
struct FillFixture {
  QWidget window;
  Fill panel{&window};
  FillFixture() {
    window.resize(220, 120);
    panel.SetBounds(0, 0, 200, 100);
    panel.FillObject().Gradient().SetColor(clRed);
    panel.FillObject().Gradient().SetEndColor(clBlue);
    panel.FillObject().Gradient().SetColorCount(64);
    panel.FillObject().Gradient().SetStyle(gstHorizontal);
    panel.FillObject().SetStyle(sfGradient);
  }
  // The panel sits at (0, 0) of the window, so a point in the shot is the same point in the panel
  // and in its cache.
  QImage Shot() { return window.grab().toImage(); }
};

TEST(OWDPanelFill, Defaults) {
  TOWDCustomPanelFill p;
  EXPECT_EQ(p.CaptionAlignment(), agCenter);
  EXPECT_TRUE(p.ControlStyle() & csSetCaption);
  EXPECT_FALSE(p.FillBevel());
  EXPECT_EQ(p.EffectiveFill(), &p.FillObject());
}

TEST(OWDPanelFill, GradientCoversThePanelAndShowsThroughATransparentChild) {
  FillFixture f;
  Child c(&f.panel);
  c.SetBounds(40, 30, 60, 40);
  f.window.show();
  QImage img = f.Shot();
  const Bitmap* cache = f.panel.BackgroundCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_NE(Px(img, 1, 50), Px(img, 198, 50)) << "a ramp";
  EXPECT_EQ(Px(img, 1, 50), FromQRgb(cache->Pixel(1, 50)));
  // These are points in the child's own coordinates. The last, (59, 39), is the far corner of the
  // 60 x 40 child and is compared at (99, 69).
  for (QPoint p : {QPoint(0, 0), QPoint(30, 20), QPoint(59, 39)})
    EXPECT_EQ(Px(img, 40 + p.x(), 30 + p.y()), FromQRgb(cache->Pixel(40 + p.x(), 30 + p.y()))) << p.x();
}

TEST(OWDPanelFill, BevelChangeTellsTheChildren) {
  FillFixture f;
  Child c(&f.panel);
  f.panel.Bevel().SetStyleOuter(bvRaised);
  EXPECT_GE(c.backChanges, 1);
}

TEST(OWDPanelFill, ChangesInsideAnUpdateWaitForTheEnd) {
  FillFixture f;
  // The fixture's own setters may already have built the cache, so the count is taken relative to
  // this value.
  int before = f.panel.builds;
  f.panel.BeginUpdate();
  f.panel.FillObject().Gradient().SetEndColor(clLime);
  f.panel.FillObject().Gradient().SetStyle(gstVertical);
  EXPECT_EQ(f.panel.builds, before);
  f.panel.EndUpdate(true);
  EXPECT_EQ(f.panel.builds, before + 1);
}

TEST(OWDPanelFill, CaptionIsCentred) {
  FillFixture f;
  // Fill and panel are both white, so whatever else appears in the panel is caption ink. The crop
  // to 200 x 100 keeps the rest of the window out of the measurement.
  f.panel.FillObject().SetStyle(sfBrush);
  f.panel.FillObject().Brush().SetColor(clWhite);
  f.panel.SetColor(clWhite);
  f.panel.SetCaption("Caption");
  f.window.show();
  QImage img = f.Shot().copy(0, 0, 200, 100);
  Rect ink = InkBox(img, clWhite);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 100, 2);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 50, 3);
}

TEST(OWDPanelFill, PictureFromTheImageListAndARotatedCaption) {
  // The list is declared before the fixture and so outlives the panel that refers to it.
  TOWDImageList list;
  auto* item = static_cast<TOWDImageListItem*>(list.Items(list.Add()));
  item->SetWidth(20);
  item->SetHeight(20);
  Bitmap picture(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) picture.Canvas().SetPixel(x, y, RGB(10 * x, 10 * y, 7));
  item->Add(&picture, nullptr);
  FillFixture f;
  f.panel.FillObject().SetStyle(sfBitmapList);
  f.panel.FillObject().SetTileMode(tmTile);
  f.panel.SetImageList(&list);
  f.window.show();
  QImage img = f.Shot();
  EXPECT_EQ(Px(img, 3, 4), RGB(30, 40, 7));
  // The tile is 20 x 20: 23 = 20 + 3 and 44 = 2 * 20 + 4, so this is picture pixel (3, 4) again.
  EXPECT_EQ(Px(img, 23, 44), RGB(30, 40, 7)) << "tiled";

  f.panel.FillObject().SetStyle(sfBrush);
  f.panel.FillObject().Brush().SetColor(clWhite);
  f.panel.SetColor(clWhite);
  f.panel.SetCaption("Rotated");
  f.panel.FontFX().SetAngle(90);
  ASSERT_EQ(f.panel.FontFX().Angle(), 90) << "DejaVu Sans is scalable";
  img = f.Shot().copy(0, 0, 200, 100);
  Rect ink = InkBox(img, clWhite);
  ASSERT_FALSE(ink.IsEmpty());
  // Upright, the word is wider than it is high; turned by 90 degrees its ink must be higher than
  // wide.
  EXPECT_GT(ink.Height(), ink.Width());
}

}  // namespace
