/*
 * Checks how bevel, back and simple panels draw their rings, borrow backgrounds and react to
 * pointer, focus, theme and parent changes. Most drawing tests grab a window and compare single
 * pixels with system colours, a checkerboard, a picture whose colours encode their own position,
 * or a reference image drawn in the test. Pointer and focus looks come from events sent directly
 * to a panel, so they need no real input. The remaining tests follow state instead: cache builds,
 * event order, theme handles, inherited colour and font, and the order in which objects are
 * destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/OWDBackPanel.h"
#include "widgets/core/OWDBaseControl.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomBevelPanel.h"
#include "widgets/core/OWDCustomParentPanel.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDSimplePanel.h"
#include "widgets/core/tests/DrawTestUtil.h"

using draw_test::Px;

namespace {

// Turns a system colour constant into the RGB value that a grabbed pixel can be compared with.
TColor Sys(TColor c) { return ColorToRGB(c); }

// A parent that paints a checkerboard of 4-pixel squares, red and blue.
class Checker : public QWidget {
 public:
  using QWidget::QWidget;
  // The parity of the square's column plus row picks the colour: (0, 0) is red, (4, 0) blue and
  // (4, 4) red again. Tests call this for the expected colour, so painting and expectation share
  // one rule.
  static TColor At(int x, int y) { return ((x / 4 + y / 4) % 2) ? clBlue : clRed; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int y = 0; y < height(); y += 4)
      for (int x = 0; x < width(); x += 4) p.fillRect(x, y, 4, 4, ToQColor(At(x, y)));
  }
};

// A bevel panel that tells its hooks.
class BevelPanel : public TOWDCustomBevelPanel {
 public:
  using TOWDCustomBevelPanel::TOWDCustomBevelPanel;
  // This and the three methods below use sendEvent, which delivers before it returns, so a shot
  // can follow at once. They simulate the event alone: the pointer does not move and Qt's focus
  // widget does not change.
  void Enter() {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(this, &e);
  }
  void Leave() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(this, &e);
  }
  void FocusIn() {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(this, &e);
  }
  void FocusOut() {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(this, &e);
  }
};

// The window with one 100 x 40 panel at (10, 10), drawn as grab() shows it.
struct PanelWindow {
  Checker window;
  BevelPanel panel{&window};
  PanelWindow() {
    window.resize(200, 100);
    panel.SetBounds(10, 10, 100, 40);
    panel.SetColor(clWhite);
  }
  // The crop makes the panel's corner (0, 0). To compare with the checkerboard, add 10 to both
  // coordinates again.
  QImage Shot() {
    QImage all = window.grab().toImage();
    return all.copy(10, 10, 100, 40);
  }
};

// The colours of the two outer rings at the middle of each side: top, left, bottom, right.
struct Ring {
  TColor top, left, bottom, right;
  friend bool operator==(const Ring&, const Ring&) = default;
};
// Ring 1 of a 100 x 40 picture is read at (50, 1), (1, 20), (50, 38) and (98, 20). The fixed 50
// and 20 need a picture wider than 50 and higher than 20.
Ring RingAt(const QImage& img, int i) {
  return {Px(img, 50, i), Px(img, i, 20), Px(img, 50, img.height() - 1 - i), Px(img, img.width() - 1 - i, 20)};
}
// Lets a failed comparison print the four colours in hexadecimal.
std::ostream& operator<<(std::ostream& o, const Ring& r) {
  return o << std::hex << r.top << " " << r.left << " " << r.bottom << " " << r.right;
}

// These colours are resolved once at start-up, so the tests rely on the system colours staying the
// same during the run.
const Ring kSunkenOuter{Sys(clBtnShadow), Sys(clBtnShadow), Sys(clBtnHighlight), Sys(clBtnHighlight)};
const Ring kSunkenInner{Sys(clWindowFrame), Sys(clWindowFrame), Sys(clBtnFace), Sys(clBtnFace)};
const Ring kFace{Sys(clBtnFace), Sys(clBtnFace), Sys(clBtnFace), Sys(clBtnFace)};
const Ring kFrame{Sys(clWindowFrame), Sys(clWindowFrame), Sys(clWindowFrame), Sys(clWindowFrame)};
const Ring kWhite{clWhite, clWhite, clWhite, clWhite};

TEST(OWDPanels, Defaults) {
  TOWDCustomBevelPanel p;
  EXPECT_EQ(p.Color(), clBtnFace);
  EXPECT_TRUE(p.ControlStyle() & csOpaque);
  EXPECT_TRUE(p.ControlStyle() & csAcceptsControls);
  EXPECT_TRUE(p.Bevel().WindowsZeroWidth());
  EXPECT_EQ(p.RingWidth(), 0);
  TOWDBackPanel b;
  EXPECT_FALSE(b.FDSupport());
  EXPECT_EQ(b.BackgroundCache(), nullptr);
  EXPECT_FALSE(b.Locked || b.NoHandleUpdate || b.QuickDraw);
  TOWDSimplePanel s;
  EXPECT_TRUE(s.HasThemedLook());
}

TEST(OWDPanels, WindowRingInWindowsMode) {
  PanelWindow w;
  w.panel.Bevel().SetMode(bmWindows);
  w.window.show();
  QImage img = w.Shot();
  EXPECT_EQ(RingAt(img, 0), kSunkenOuter);
  EXPECT_EQ(RingAt(img, 1), kSunkenInner);
  EXPECT_EQ(RingAt(img, 2), kWhite);
  // The 3D ring takes two pixels on each side: 100 - 4 = 96 and 40 - 4 = 36. The single frame
  // checked further down takes one, which gives 98 and 38.
  EXPECT_EQ(w.panel.ClientWidth(), 96);
  EXPECT_EQ(w.panel.ClientHeight(), 36);
  // A child's place is in client coordinates.
  BevelPanel child(&w.panel);
  child.SetBounds(0, 0, 10, 10);
  // Qt counts from the panel's outer corner, so client (0, 0) becomes (2, 2) inside a two-pixel
  // ring.
  EXPECT_EQ(child.pos(), QPoint(2, 2));

  // The child gets no new SetBounds after this. Its client position must survive the change, so
  // its Qt position has to move to (1, 1) by itself.
  w.panel.SetCtl3D(false);
  img = w.Shot();
  EXPECT_EQ(RingAt(img, 0), kFrame);
  EXPECT_EQ(RingAt(img, 1), kWhite);
  EXPECT_EQ(w.panel.ClientWidth(), 98);
  EXPECT_EQ(w.panel.ClientHeight(), 38);
  EXPECT_EQ(child.pos(), QPoint(1, 1)) << "re-created with the other ring";
}

TEST(OWDPanels, FlatLookInWindowsMode) {
  for (bool ctl3D : {true, false}) {
    PanelWindow w;
    w.panel.Bevel().SetMode(bmWindows);
    w.panel.SetCtl3D(ctl3D);
    w.panel.SetFlat(true);
    w.window.show();
    // The look expected under the pointer or with the focus is the one a panel that is not flat
    // would have in the same Ctl3D setting.
    const Ring outer = ctl3D ? kSunkenOuter : kFrame;
    EXPECT_EQ(RingAt(w.Shot(), 0), kFace) << ctl3D;
    // Without Ctl3D the ring is one pixel wide, so index 1 would already be client area.
    if (ctl3D) {
      EXPECT_EQ(RingAt(w.Shot(), 1), kFace);
    }
    w.panel.Enter();
    EXPECT_EQ(RingAt(w.Shot(), 0), outer) << ctl3D;
    if (ctl3D) {
      EXPECT_EQ(RingAt(w.Shot(), 1), kSunkenInner);
    }
    // A repaint while the pointer rests keeps the hover look.
    w.panel.SetColor(clYellow);
    QImage img = w.Shot();
    EXPECT_EQ(RingAt(img, 0), outer) << ctl3D;
    EXPECT_EQ(Px(img, 50, 20), clYellow);
    w.panel.Leave();
    EXPECT_EQ(RingAt(w.Shot(), 0), kFace) << ctl3D;
    // The pointer has left by now, so the ring can only come from the focus. The enter and leave
    // that follow show that the two states are kept apart.
    w.panel.FocusIn();
    EXPECT_EQ(RingAt(w.Shot(), 0), outer) << ctl3D;
    w.panel.Enter();
    w.panel.Leave();
    EXPECT_EQ(RingAt(w.Shot(), 0), outer) << "a focused panel keeps its look when the pointer leaves";
    w.panel.FocusOut();
    EXPECT_EQ(RingAt(w.Shot(), 0), kFace) << ctl3D;
  }
}

// The bevel's band: the background at rest, the bevel as PaintBevel draws it under the
// pointer and with the focus, in each mode where the bevel takes width.
TEST(OWDPanels, FlatLookThroughTheBevel) {
  // The set-up is a plain function pointer, so the lambdas in the table must not capture anything.
  struct Case {
    const char* name;
    void (*set)(TOWDBevel&);
  } cases[] = {
      {"standard lowered",
       [](TOWDBevel& b) {
         b.SetMode(bmStandard);
         b.SetStandardStyle(lsLowered);
       }},
      {"custom raised",
       [](TOWDBevel& b) {
         b.SetMode(bmCustom);
         b.SetStyleOuter(bvRaised);
         b.SetStyleInner(bvLowered);
       }},
      {"edge sunken",
       [](TOWDBevel& b) {
         b.SetMode(bmEdge);
         b.SetEdgeStyle(etSunken);
       }},
  };
  for (const Case& k : cases) {
    PanelWindow w;
    k.set(w.panel.Bevel());
    // The checks below read rings 0 and 1 and rely on the bevel being exactly two pixels wide.
    ASSERT_EQ(w.panel.BevelWidth(), 2) << k.name;
    // The reference is the bevel painted on white, the panel's colour, by the same PaintBevel. The
    // test thus checks when the bevel appears and where, while its colours are taken as PaintBevel
    // gives them.
    QImage expected(100, 40, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      Canvas c(expected);
      Rect inner;
      w.panel.Bevel().PaintBevel(c, {0, 0, 100, 40}, true, inner);
    }
    w.panel.SetFlat(true);
    w.window.show();
    // At rest the band takes the panel's own white here, unlike windows mode, where the flat ring
    // has the button-face colour.
    EXPECT_EQ(RingAt(w.Shot(), 0), kWhite) << k.name;
    EXPECT_EQ(RingAt(w.Shot(), 1), kWhite) << k.name;
    w.panel.Enter();
    QImage img = w.Shot();
    for (int i : {0, 1}) EXPECT_EQ(RingAt(img, i), RingAt(expected, i)) << k.name << i;
    w.panel.Invalidate();
    img = w.Shot();
    EXPECT_EQ(RingAt(img, 0), RingAt(expected, 0)) << k.name << " after a repaint";
    w.panel.Leave();
    EXPECT_EQ(RingAt(w.Shot(), 0), kWhite) << k.name;
    w.panel.FocusIn();
    EXPECT_EQ(RingAt(w.Shot(), 0), RingAt(expected, 0)) << k.name;
  }
}

TEST(OWDPanels, TransparencyOverTheParent) {
  OWDLibraryScope scope;
  // Transparency is expected while themes are in use; the last part of the test turns them off for
  // this panel and expects its plain colour.
  ASSERT_TRUE(OWDApplication()->UseXPThemes());
  PanelWindow w;
  w.panel.Bevel().SetMode(bmWindows);
  w.panel.SetTransparent(true);
  w.window.show();
  QImage img = w.Shot();
  EXPECT_EQ(RingAt(img, 0), kSunkenOuter);
  // (2, 2) and (97, 37) are the corners of the client area inside the two-pixel ring. As a worked
  // case, (13, 7) is window point (23, 17): 23 / 4 + 17 / 4 = 5 + 4 = 9, which is odd, so blue.
  for (QPoint p : {QPoint(2, 2), QPoint(50, 20), QPoint(97, 37), QPoint(13, 7)})
    EXPECT_EQ(Px(img, p.x(), p.y()), Checker::At(p.x() + 10, p.y() + 10)) << p.x() << "," << p.y();
  // A flat band at rest shows the parent too.
  w.panel.Bevel().SetMode(bmStandard);
  w.panel.Bevel().SetStandardStyle(lsLowered);
  w.panel.SetFlat(true);
  img = w.Shot();
  // These points lie within the outer two pixels, where the lowered bevel would be if the panel
  // were not flat.
  for (QPoint p : {QPoint(0, 0), QPoint(1, 20), QPoint(50, 39), QPoint(98, 20)})
    EXPECT_EQ(Px(img, p.x(), p.y()), Checker::At(p.x() + 10, p.y() + 10)) << p.x() << "," << p.y();
  // Back to the earlier set-up, so that the theme switch is what makes the difference in the next
  // shot.
  w.panel.SetFlat(false);
  w.panel.Bevel().SetMode(bmWindows);

  // The panel is still marked transparent, yet it now paints its own white over the checkerboard.
  // The ring is unchanged.
  w.panel.SetCtlXP(false);
  img = w.Shot();
  EXPECT_EQ(Px(img, 50, 20), clWhite);
  EXPECT_EQ(Px(img, 13, 7), clWhite);
  EXPECT_EQ(RingAt(img, 0), kSunkenOuter);
}

// An image list whose one picture of w x h has pixel (x, y) = RGB(x, y, 7).
std::unique_ptr<TOWDImageList> PatternList(int w, int h) {
  // A pixel's colour tells where it came from, so a background shifted by one pixel is noticed.
  // Colour components end at 255, so width and height should not exceed 256.
  auto list = std::make_unique<TOWDImageList>();
  auto* item = static_cast<TOWDImageListItem*>(list->Items(list->Add()));
  item->SetWidth(w);
  item->SetHeight(h);
  Bitmap picture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.Canvas().SetPixel(x, y, RGB(x, y, 7));
  item->Add(&picture, nullptr);
  return list;
}

class Windowless : public TOWDBaseGraphicControl {
 public:
  using TOWDBaseGraphicControl::TOWDBaseGraphicControl;

 protected:
  void Paint(Canvas& canvas) override {
    // A false result means that no background was drawn, and the control then fills itself plainly
    // so that its area is still painted.
    if (!DrawParentBackground(canvas, ClientRect(), 0, {0, 0})) FillPlain(canvas);
  }
};

// The nesting is window, back panel, transparent panel, windowless control. The list comes first
// and so is destroyed last, unless a test releases it early.
struct BackFixture {
  std::unique_ptr<TOWDImageList> list = PatternList(200, 100);
  QWidget window;
  TOWDBackPanel back{&window};
  BevelPanel c{&back};
  Windowless w{&c};
  BackFixture() {
    window.resize(220, 120);
    back.SetBounds(0, 0, 200, 100);
    back.SetImageList(list.get());
    c.Bevel().SetMode(bmWindows);
    // With the two-pixel ring the client area starts at window point (12, 22). The windowless
    // control at (5, 5) in it starts at (17, 27).
    c.SetBounds(10, 20, 60, 40);
    // Lime does not occur in the picture, so it shows up wherever the borrowed background is
    // missing.
    c.SetColor(clLime);
    c.SetTransparent(true);
    w.SetBounds(5, 5, 20, 20);
  }
  QImage Shot() { return window.grab().toImage(); }
};

TEST(OWDPanels, BorrowedBackgroundLinesUpWithThePicture) {
  BackFixture f;
  // The cache must exist before the window is shown; it does not wait for the first paint.
  ASSERT_NE(f.back.BackgroundCache(), nullptr);
  EXPECT_EQ(f.back.BackgroundCache()->Width(), 200);
  f.window.show();
  QImage img = f.Shot();
  EXPECT_EQ(Px(img, 3, 4), RGB(3, 4, 7)) << "the back panel shows its picture";
  // C's client (0, 0) sits at window (12, 22).
  EXPECT_EQ(Px(img, 12, 22), RGB(12, 22, 7));
  EXPECT_EQ(Px(img, 40, 50), RGB(40, 50, 7));
  EXPECT_EQ(RingAt(img.copy(10, 20, 60, 40), 0), kSunkenOuter);
  // The windowless child at (5, 5) of C's client.
  EXPECT_EQ(Px(img, 17, 27), RGB(17, 27, 7));
  EXPECT_EQ(Px(img, 30, 40), RGB(30, 40, 7));
  QPoint p(0, 0);
  // From (0, 0) the offset adds up through the parents: 5 + 2 + 10 = 17 across and 5 + 2 + 20 = 27
  // down.
  f.w.GetBackgroundOffset(p);
  EXPECT_EQ(p, QPoint(17, 27));
}

TEST(OWDPanels, BackEffectGraysTheBorrowedBackground) {
  BackFixture f;
  f.c.BackFX().SetSwitch(TOWDBitmapEffectObject::kGrayScale, true);
  f.window.show();
  QImage img = f.Shot();
  for (QPoint p : {QPoint(12, 22), QPoint(40, 50)}) {
    TColor c = Px(img, p.x(), p.y());
    // Equal red, green and blue mean gray. The last check of the loop makes sure that the pixel
    // really differs from the picture's colour.
    EXPECT_EQ(GetRValue(c), GetGValue(c)) << p.x();
    EXPECT_EQ(GetGValue(c), GetBValue(c)) << p.x();
    EXPECT_NE(c, RGB(p.x(), p.y(), 7));
  }
  EXPECT_EQ(Px(img, 3, 4), RGB(3, 4, 7)) << "the back panel itself keeps its colours";
}

TEST(OWDPanels, NothingIsReadOutsideThePicture) {
  BackFixture f;
  f.c.SetBounds(180, 80, 60, 40);  // reaches past the 200 x 100 cache
  // 56 x 36 is the client area of the 60 x 40 panel without its two-pixel ring.
  QImage image(56, 36, QImage::Format_RGB32);
  image.fill(Qt::white);
  Canvas canvas(image);
  EXPECT_TRUE(f.c.DrawParentBackground(canvas, {0, 0, 56, 36}, 0, {0, 0}));
  EXPECT_EQ(Px(image, 5, 5), RGB(187, 87, 7));
  // The client area starts at (182, 82), so (17, 17) is (199, 99), the last pixel of the picture.
  // One step further, x = 18 is column 200 and must show the panel's own colour.
  EXPECT_EQ(Px(image, 17, 17), RGB(199, 99, 7));
  EXPECT_EQ(Px(image, 18, 5), clLime);
  EXPECT_EQ(Px(image, 50, 30), clLime);
  // The list goes: the reference is cleared and the cache freed.
  f.list = nullptr;
  EXPECT_EQ(f.back.ImageList(), nullptr);
  EXPECT_EQ(f.back.BackgroundCache(), nullptr);
  EXPECT_FALSE(f.c.HasBackgroundProvider());
}

TEST(OWDPanels, CacheRules) {
  auto list = PatternList(50, 50);
  struct Counting : TOWDBackPanel {
    using TOWDBackPanel::TOWDBackPanel;
    int builds = 0;
    void BuildBackground(Bitmap& cache) override {
      ++builds;
      TOWDBackPanel::BuildBackground(cache);
    }
  };
  Counting p;
  p.SetBounds(0, 0, 50, 50);
  EXPECT_EQ(p.BackgroundCache(), nullptr) << "no list";
  p.SetImageList(list.get());
  ASSERT_NE(p.BackgroundCache(), nullptr);
  // Builds made during the set-up are not of interest. Each step below adds an exact number to
  // this base, so steps cannot be reordered without changing the counts.
  int n = p.builds;
  p.SetBounds(0, 0, 60, 50);
  EXPECT_EQ(p.builds, n + 1) << "a new size";
  p.SetBounds(5, 5, 60, 50);
  EXPECT_EQ(p.builds, n + 1) << "a move only";
  p.UpdateBackground(false);
  EXPECT_EQ(p.builds, n + 1) << "the present size";
  p.UpdateBackground(true);
  EXPECT_EQ(p.builds, n + 2) << "forced";
  p.StateChanged();
  EXPECT_EQ(p.builds, n + 3) << "every state change";
  p.BeginLoading();
  p.Loaded();
  EXPECT_EQ(p.builds, n + 4) << "Loaded";
  // The cache has the width of the last SetBounds, 60, although the picture is only 50 wide.
  EXPECT_EQ(p.BackgroundCache()->Width(), 60);
  // The list holds a single image at index 0, so index 3 finds none and the cache is dropped.
  // Going back to 0 must bring it back.
  p.SetImageIndex(3);
  EXPECT_EQ(p.BackgroundCache(), nullptr) << "no image at the index";
  p.SetImageIndex(0);
  ASSERT_NE(p.BackgroundCache(), nullptr);
  p.SetTransparent(true);
  p.StateChanged();
  EXPECT_EQ(p.BackgroundCache(), nullptr) << "a transparent panel keeps no cache";
}

// A provider component on a form: its picture pixel (x, y) is RGB(x, y, 9).
class FormPicture : public QObject, public IOWDBackground {
 public:
  explicit FormPicture(QObject* parent) : QObject(parent), picture(300, 200) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) picture.Canvas().SetPixel(x, y, RGB(x, y, 9));
  }
  Bitmap picture;
  // The caller gets a pointer to the member; the bitmap stays owned by this object.
  Bitmap* GetBackgroundBitmap() override { return &picture; }
  bool HasBackgroundProvider() override { return true; }
  // Nothing is drawn here and false is returned, so the picture can reach a panel only through the
  // bitmap above.
  bool DrawParentBackground(Canvas&, const Rect&, unsigned, QPoint) override { return false; }
  bool IsTransparent() override { return false; }
  // The point is left as it is: the picture's (0, 0) is the form's (0, 0), and the provider adds
  // no shift.
  bool GetBackgroundOffset(QPoint&) override { return true; }
  std::optional<Palette> GetBackgroundPalette() override { return std::nullopt; }
  void RefreshBackground() override {}
  QWidget* GetControl(int) override { return nullptr; }
  int GetControlCount() override { return 0; }
};

TEST(OWDPanels, FormProviderThroughFDSupport) {
  QWidget form;
  form.resize(300, 200);
  FormPicture provider(&form);
  BevelPanel outer(&form);
  outer.Bevel().SetMode(bmWindows);
  outer.SetBounds(20, 30, 200, 120);
  TOWDBackPanel inner(&outer);
  inner.SetBounds(10, 5, 80, 50);
  inner.SetTransparent(true);
  // The search for a background stops at the opaque parent. With FDSupport on, the panel finds the
  // provider that is a child of the form.
  EXPECT_FALSE(inner.HasBackgroundProvider()) << "outer is opaque and FDSupport is off";
  inner.SetFDSupport(true);
  ASSERT_TRUE(inner.HasBackgroundProvider());
  QPoint p(0, 0);
  inner.GetBackgroundOffset(p);
  // The sum is the outer panel's position, its two-pixel ring and the inner panel's position: (32,
  // 37). The ring must be counted, or the picture would appear shifted by two pixels.
  EXPECT_EQ(p, QPoint(20 + 2 + 10, 30 + 2 + 5));
  form.show();
  QImage img = form.grab().toImage();
  EXPECT_EQ(Px(img, 32, 37), RGB(32, 37, 9));
  EXPECT_EQ(Px(img, 60, 60), RGB(60, 60, 9));
}

TEST(OWDPanels, SimplePanelRingAndClient) {
  OWDLibraryScope scope;
  QWidget window;
  window.resize(200, 100);
  TOWDSimplePanel themed(&window);
  themed.Bevel().SetMode(bmWindows);
  themed.SetBounds(0, 0, 100, 40);
  ASSERT_TRUE(themed.IsThemed());
  // The themed ring is one pixel wide, so 100 - 2 = 98. Without the theme the 3D ring takes two on
  // each side, which gives 96, and without Ctl3D the single frame gives 98 again.
  EXPECT_EQ(themed.ClientWidth(), 98);
  EXPECT_EQ(themed.ClientHeight(), 38);
  themed.SetCtlXP(false);
  EXPECT_EQ(themed.ClientWidth(), 96);
  EXPECT_EQ(themed.ClientHeight(), 36);
  themed.SetCtl3D(false);
  EXPECT_EQ(themed.ClientWidth(), 98);
  // Both switches go back on, because the pixel checks below need the themed ring.
  themed.SetCtl3D(true);
  themed.SetCtlXP(true);

  // The themed ring is the style's line-edit frame clipped to one pixel.
  themed.SetColor(clWhite);
  window.show();
  QImage img = window.grab().toImage().copy(0, 0, 100, 40);
  QImage expected(100, 40, QImage::Format_ARGB32);
  expected.fill(Qt::transparent);
  {
    QPainter painter(&expected);
    OWDStyleLineEditPanel(painter, QRect(0, 0, 100, 40), QStyle::State_Enabled);
  }
  for (QPoint q : {QPoint(50, 0), QPoint(0, 20), QPoint(50, 39), QPoint(99, 20)})
    EXPECT_EQ(Px(img, q.x(), q.y()), FromQRgb(expected.pixel(q))) << q.x() << "," << q.y();
  // One pixel further in is already the client area, so nothing of the style's frame may reach
  // this row.
  EXPECT_EQ(Px(img, 50, 1), clWhite);

  // With the grip aligned children stop 16 pixels above the bottom.
  themed.SetSizeGrip(true);
  EXPECT_EQ(themed.ClientHeight(), 38 - 16);
  BevelPanel child(&themed);
  child.SetAlign(alClient);
  // 38 - 16 = 22 is the height left for aligned children.
  EXPECT_EQ(child.Height(), 22);
  // The grip is a square of 17 in client coordinates and starts at row 21, while aligned children
  // keep clear of just 16 rows, so the two share row 21.
  EXPECT_EQ(themed.GetSizeGripRect(), (Rect{98 - 17, 38 - 17, 98, 38}));
}

// The ring pixels of a themed simple panel against the style's line-edit frame drawn with the
// state's option: at rest, under the pointer, with the focus.
TEST(OWDPanels, ThemedSimplePanelLooks) {
  OWDLibraryScope scope;
  QWidget window;
  window.resize(200, 100);
  // The using-declarations make the handlers callable from the test, which can then enter each
  // state without sending events.
  struct Simple : TOWDSimplePanel {
    using TOWDSimplePanel::TOWDSimplePanel;
    using TOWDSimplePanel::DoEnter;
    using TOWDSimplePanel::MouseEnter;
  } panel(&window);
  panel.Bevel().SetMode(bmWindows);
  panel.SetBounds(0, 0, 100, 40);
  panel.SetColor(clWhite);
  panel.SetFlat(true);
  window.show();
  auto expected = [](QStyle::State state) {
    QImage img(100, 40, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    OWDStyleLineEditPanel(painter, QRect(0, 0, 100, 40), state);
    return img;
  };
  // Takes a fresh shot and compares the middle of each side with the style's frame for the given
  // state, so it has to be called after each change of state.
  auto check = [&](QStyle::State state, const char* what) {
    QImage img = window.grab().toImage().copy(0, 0, 100, 40);
    QImage want = expected(state);
    for (QPoint q : {QPoint(50, 0), QPoint(0, 20), QPoint(50, 39), QPoint(99, 20)})
      EXPECT_EQ(Px(img, q.x(), q.y()), FromQRgb(want.pixel(q))) << what << " " << q.x() << "," << q.y();
  };
  check(QStyle::State_Enabled, "rest");
  panel.MouseEnter();
  EXPECT_EQ(panel.GetThemePartState().state, 2);
  check(QStyle::State_Enabled | QStyle::State_MouseOver, "hover");
  // The pointer has not left, so both states are on, and the hover frame must still be drawn.
  panel.DoEnter();
  panel.setFocus();
  check(QStyle::State_Enabled | QStyle::State_MouseOver, "hover wins over focus");
}

TEST(OWDPanels, SizeGrips) {
  // Classic: the frame-control grip in the bottom-right square of a bevel panel.
  {
    PanelWindow w;
    w.panel.SetSizeGrip(true);
    w.window.show();
    QImage img = w.Shot();
    Rect grip = w.panel.GetSizeGripRect();
    // This panel has no ring, so the client area is the full 100 x 40 and the square of 17 starts
    // at (83, 23).
    EXPECT_EQ(grip, (Rect{83, 23, 100, 40}));
    QImage want(100, 40, QImage::Format_RGB32);
    want.fill(Qt::white);
    {
      Canvas c(want);
      c.DrawFrameControl(grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
    EXPECT_EQ(img.copy(grip.ToQRect()), want.copy(grip.ToQRect()));
    // Two blank squares would also be equal. This makes sure that something other than white was
    // drawn.
    EXPECT_NE(draw_test::Count(img.copy(grip.ToQRect()), clWhite), grip.Width() * grip.Height());
  }
  // Themed: the style's size grip at the very bottom right of a simple panel.
  OWDLibraryScope scope;
  QWidget window;
  window.resize(200, 100);
  TOWDSimplePanel panel(&window);
  panel.Bevel().SetMode(bmWindows);
  panel.SetBounds(0, 0, 100, 40);
  panel.SetColor(clWhite);
  panel.SetSizeGrip(true);
  window.show();
  ASSERT_TRUE(panel.IsThemed());
  Rect grip = panel.GetSizeGripRect();
  // The one-pixel ring leaves a client area of 98 x 38, and the rectangle is relative to it.
  EXPECT_EQ(grip, (Rect{98 - 17, 38 - 17, 98, 38}));
  QImage want(98, 38, QImage::Format_RGB32);
  want.fill(Qt::white);
  {
    Canvas c(want);
    ASSERT_TRUE(DrawThemeBackground(c, ThemeHandle{"STATUS"}, 3, 1, grip));
  }
  // Cropping from (1, 1) removes the ring, so shot, reference image and grip rectangle share
  // client coordinates.
  QImage img = window.grab().toImage().copy(1, 1, 98, 38);
  EXPECT_EQ(img.copy(grip.ToQRect()), want.copy(grip.ToQRect()));
  EXPECT_EQ(panel.StatusTheme().has_value(), true);
}

TEST(OWDPanels, WindowSwitchAndPopupFireOnlyWhatTheyShould) {
  QWidget first, second;
  first.resize(200, 100);
  second.resize(200, 100);
  second.move(300, 0);
  BevelPanel a(&first);
  std::vector<std::string> log;
  a.OnEnter = [&](Persistent*) { log.push_back("OnEnter"); };
  a.OnExit = [&](Persistent*) { log.push_back("OnExit"); };
  a.OnAfterEnter = [&](Persistent*) { log.push_back("OnAfterEnter"); };
  a.OnAfterExit = [&](Persistent*) { log.push_back("OnAfterExit"); };
  first.show();
  QApplication::setActiveWindow(&first);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
  // Taking Tab focus only now, so that the activation gave it none.
  a.SetTabStop(true);
  a.setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // Pending events are processed before each look at the log, so notices that arrive late are
  // counted too.
  EXPECT_EQ(log, (std::vector<std::string>{"OnEnter", "OnAfterEnter"}));
  EXPECT_TRUE(a.FocusedState());
  // From here the log holds just what the window switch causes.
  log.clear();
  second.show();
  second.activateWindow();
  QApplication::setActiveWindow(&second);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
  QApplication::processEvents();
  first.activateWindow();
  QApplication::setActiveWindow(&first);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
  QApplication::processEvents();
  // The panel remains its window's focus widget during the switch, so OnEnter and OnExit stay
  // silent and only the two After events fire.
  EXPECT_EQ(log, (std::vector<std::string>{"OnAfterExit", "OnAfterEnter"}));
  EXPECT_TRUE(a.FocusedState());

  log.clear();
  // A popup takes the focus for a moment and returns it. Neither event may reach the handlers.
  QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason), in(QEvent::FocusIn, Qt::PopupFocusReason);
  QApplication::sendEvent(&a, &out);
  QApplication::sendEvent(&a, &in);
  QApplication::processEvents();
  EXPECT_TRUE(log.empty());
}

TEST(OWDPanels, ThemeHandlesFollowCreationAndTheme) {
  OWDLibraryScope scope;
  QWidget window;
  TOWDSimplePanel p(&window);
  p.Bevel().SetMode(bmWindows);
  // The panel exists but its window has not been shown, and the theme handle is opened only when
  // the panel is created on screen.
  EXPECT_FALSE(p.Theme().has_value()) << "not created yet";
  window.show();
  ASSERT_TRUE(p.Theme().has_value());
  EXPECT_EQ(p.Theme()->className, "EDIT");
  EXPECT_FALSE(p.StatusTheme().has_value());
  // The status theme belongs to the grip and is opened as soon as the grip is switched on, without
  // showing the window again.
  p.SetSizeGrip(true);
  ASSERT_TRUE(p.StatusTheme().has_value());
  EXPECT_EQ(p.StatusTheme()->className, "STATUS");
  // Turning the theme off for this panel must release both handles at once.
  p.SetCtlXP(false);
  EXPECT_FALSE(p.Theme().has_value());
  EXPECT_FALSE(p.StatusTheme().has_value());
  TOWDCustomBevelPanel plain(&window);
  // Qt does not show a child that is added to a visible window, so the panel has to be shown
  // explicitly before its handle is checked.
  plain.show();
  EXPECT_FALSE(plain.Theme().has_value()) << "no themed look";
}

TEST(OWDPanels, ParentColorAndParentFontFollowTheParent) {
  TOWDCustomBevelPanel parent;
  TOWDCustomBevelPanel child(&parent);
  child.SetParentColor(true);
  parent.SetColor(clYellow);
  EXPECT_EQ(child.Color(), clYellow);
  // Setting a colour directly ends the link to the parent, so the lime that follows must not
  // arrive.
  child.SetColor(clRed);
  EXPECT_FALSE(child.ParentColor());
  parent.SetColor(clLime);
  EXPECT_EQ(child.Color(), clRed);

  EXPECT_TRUE(child.ParentFont());
  parent.Font().SetHeight(20);
  EXPECT_EQ(child.Font().Height(), 20);
  EXPECT_TRUE(child.ParentFont()) << "taken from the parent";
  // Changing one property, here bold, unlinks the whole font: the height stays at 20 when the
  // parent goes to 9.
  child.Font().SetBold(true);
  EXPECT_FALSE(child.ParentFont());
  parent.Font().SetHeight(9);
  EXPECT_EQ(child.Font().Height(), 20);
  // Linking again takes over the parent's present font at once, without waiting for its next
  // change.
  child.SetParentFont(true);
  EXPECT_EQ(child.Font().Height(), 9);
}

TEST(OWDPanels, BackPanelAndChildrenGoInEitherOrder) {
  auto list = PatternList(50, 50);
  {
    QWidget window;
    // The objects are created with new because the test deletes them by hand in a chosen order.
    auto* back = new TOWDBackPanel(&window);
    back->SetImageList(list.get());
    auto* c = new BevelPanel(back);
    c->SetTransparent(true);
    auto* w = new Windowless(c);
    window.show();
    delete c;  // children first
    (void)w;
    // Painting after the deletion shows whether the back panel still reaches for a child that is
    // gone.
    window.repaint();
    delete back;
  }
  QWidget window;
  auto* back = new TOWDBackPanel(&window);
  back->SetImageList(list.get());
  auto* c = new BevelPanel(back);
  c->SetTransparent(true);
  new Windowless(c);
  window.show();
  // The panel is alive and visible while its list goes, so the repaint must manage without the
  // picture.
  list.reset();  // the list before the panel
  window.repaint();
  EXPECT_EQ(back->BackgroundCache(), nullptr);
  delete back;  // the panel with its children
  window.repaint();
}

}  // namespace
