/*
 * Tests the base behaviour of controls: bounds and alignment inside a parent's ring, change
 * notices, mouse clicks, delayed redraws and the background a transparent control takes from a
 * provider. The small classes at the top count calls or offer pictures whose pixel colours encode
 * their own position, so that a copied pixel tells where it came from. Tests that need real
 * painting or mouse input show the window and wait for it first; the others call the control or
 * send events directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <memory>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/Control.h"
#include "widgets/core/OWDControl.h"
#include "widgets/core/tests/DrawTestUtil.h"

using draw_test::Px;

namespace {

// A windowed control with a ring of a chosen width that counts its paints and changes.
class RingControl : public WinControl {
 public:
  using WinControl::WinControl;
  // Returned by RingWidth. Being a plain field it moves nothing by itself, so the tests set it
  // before SetBounds.
  int ring = 0;
  int paints = 0, colorChanges = 0, textChanges = 0, ctl3DChanges = 0;
  int RingWidth() const override { return ring; }

 protected:
  void ColorChanged() override {
    // Counts and then passes the call on, so the base class still does its part.
    ++colorChanges;
    WinControl::ColorChanged();
  }
  void TextChanged() override { ++textChanges; }
  void Ctl3DChanged() override { ++ctl3DChanges; }
  void Paint(Canvas&) override { ++paints; }
};

// Makes the update counter reachable for the tests and lets them choose transparency, which
// decides whether a provider is looked for.
class Windowless : public TOWDControl {
 public:
  using TOWDControl::TOWDControl;
  bool transparent = false;
  int paints = 0;
  bool IsTransparent() override { return transparent; }
  using TOWDControl::updateCount_;

 protected:
  void Paint(Canvas& canvas) override {
    ++paints;
    FillPlain(canvas);
  }
};

// A panel-like provider whose picture is a known pattern: pixel (x, y) is RGB(x, y, 7).
class PictureProvider : public RingControl, public IOWDBackground {
 public:
  explicit PictureProvider(QWidget* parent, int w, int h) : RingControl(parent), picture(w, h) {
    Canvas& c = picture.Canvas();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.SetPixel(x, y, RGB(x, y, 7));
  }
  // The picture has the full size given, while children are placed inside the ring;
  // GetBackgroundOffset makes up for the difference.
  Bitmap picture;
  Bitmap* GetBackgroundBitmap() override { return &picture; }
  bool HasBackgroundProvider() override { return true; }
  bool DrawParentBackground(Canvas&, const Rect&, unsigned, QPoint) override { return false; }
  bool IsTransparent() override { return false; }
  bool GetBackgroundOffset(QPoint& p) override {
    // Adds to the point instead of setting it, so the offsets of the child and the provider sum
    // up.
    p += QPoint(ring, ring);
    return true;
  }
  std::optional<Palette> GetBackgroundPalette() override { return std::nullopt; }
  void RefreshBackground() override {}
  QWidget* GetControl(int) override { return nullptr; }
  int GetControlCount() override { return 0; }
};

// A non-widget component of a window that provides its background.
class FormProvider : public QObject, public IOWDBackground {
 public:
  // The fixed green of 200 and the y value in blue tell this picture from that of PictureProvider.
  explicit FormProvider(QObject* parent) : QObject(parent), picture(64, 64) {
    Canvas& c = picture.Canvas();
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) c.SetPixel(x, y, RGB(x, 200, y));
  }
  Bitmap picture;
  Bitmap* GetBackgroundBitmap() override { return &picture; }
  bool HasBackgroundProvider() override { return true; }
  bool DrawParentBackground(Canvas&, const Rect&, unsigned, QPoint) override { return false; }
  bool IsTransparent() override { return false; }
  // The point stays as it is: this provider has no ring to add.
  bool GetBackgroundOffset(QPoint&) override { return true; }
  std::optional<Palette> GetBackgroundPalette() override { return std::nullopt; }
  void RefreshBackground() override {}
  QWidget* GetControl(int) override { return nullptr; }
  int GetControlCount() override { return 0; }
};

TEST(ControlBase, BoundsAreClientCoordinatesOfTheParent) {
  RingControl parent;
  parent.ring = 2;
  parent.SetBounds(0, 0, 100, 40);
  // The ring takes 2 pixels on either side: 100 - 4 = 96 and 40 - 4 = 36.
  EXPECT_EQ(parent.ClientRect(), (Rect{0, 0, 96, 36}));
  EXPECT_EQ(parent.ClientWidth(), 96);
  EXPECT_EQ(parent.ClientHeight(), 36);
  RingControl child(&parent);
  child.SetBounds(10, 20, 30, 5);
  // Qt's geometry counts from the outer corner of the parent, so the ring is added: 10 + 2 and 20
  // + 2.
  EXPECT_EQ(child.geometry(), QRect(12, 22, 30, 5));
  // A negative size is raised to zero.
  child.SetWidth(-4);
  EXPECT_EQ(child.Width(), 0);
}

TEST(ControlBase, AlignFillsTheClientAreaWithoutNegativeSizes) {
  RingControl parent;
  parent.ring = 1;
  parent.SetBounds(0, 0, 102, 52);
  RingControl top(&parent), bottom(&parent), left(&parent), client(&parent);
  top.SetBounds(0, 0, 10, 10);
  bottom.SetBounds(0, 0, 10, 15);
  left.SetBounds(0, 0, 20, 10);
  // Top and bottom take the full width, left gets the height between them and client the rest. In
  // a client area of 100 x 50, that leaves y from 10 to 50 - 15 = 35 for the last two.
  top.SetAlign(alTop);
  bottom.SetAlign(alBottom);
  left.SetAlign(alLeft);
  client.SetAlign(alClient);
  EXPECT_EQ(top.BoundsRect(), (Rect{0, 0, 100, 10}));
  EXPECT_EQ(bottom.BoundsRect(), (Rect{0, 35, 100, 50}));
  EXPECT_EQ(left.BoundsRect(), (Rect{0, 10, 20, 35}));
  EXPECT_EQ(client.BoundsRect(), (Rect{20, 10, 100, 35}));
  // Too small for the aligned children: nothing goes below zero.
  parent.SetBounds(0, 0, 12, 20);
  for (RingControl* c : {&top, &bottom, &left, &client}) {
    EXPECT_GE(c->Width(), 0);
    EXPECT_GE(c->Height(), 0);
  }
  EXPECT_EQ(client.Height(), 0);
}

TEST(ControlBase, SettersCompareFirst) {
  // A setter called again with the same value must not report a change, hence the pairs of calls
  // that count as one.
  RingControl c;
  c.SetColor(clRed);
  c.SetColor(clRed);
  EXPECT_EQ(c.colorChanges, 1);
  c.SetCaption("A");
  c.SetCaption("A");
  EXPECT_EQ(c.textChanges, 1);
  c.SetCtl3D(false);
  c.SetCtl3D(false);
  EXPECT_EQ(c.ctl3DChanges, 1);
  // Setting the value on the control itself ends its following of the parent.
  EXPECT_FALSE(c.ParentCtl3D());
  c.SetControlStyle(c.ControlStyle() | csOpaque);
  // The control style is carried over to the Qt attribute.
  EXPECT_TRUE(c.testAttribute(Qt::WA_OpaquePaintEvent));
  c.SetTabStop(true);
  EXPECT_EQ(c.focusPolicy(), Qt::TabFocus);
}

TEST(ControlBase, ParentColorFollowsTheParent) {
  RingControl parent;
  parent.SetColor(clBlue);
  RingControl child(&parent);
  // A colour of its own switches ParentColor off; switching it on again replaces the red by the
  // parent's blue.
  child.SetColor(clRed);
  EXPECT_FALSE(child.ParentColor());
  child.SetParentColor(true);
  EXPECT_EQ(child.Color(), clBlue);
}

TEST(ControlBase, WindowlessControlsStayBelowWindowedSiblings) {
  QWidget host;
  RingControl first(&host);
  TOWDControl* graphic = new TOWDControl(&host);
  RingControl later(&host);
  std::vector<QWidget*> order;
  for (QObject* o : host.children()) order.push_back(qobject_cast<QWidget*>(o));
  ASSERT_EQ(order.size(), 3u);
  // Qt keeps children in stacking order with the lowest first. The graphic control was created
  // second and still has to be at the front of the list.
  EXPECT_EQ(order[0], graphic);
  EXPECT_EQ(graphic->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(graphic->CanFocus());
}

TEST(ControlBase, ClickNeedsPressAndReleaseInside) {
  RingControl c;
  c.SetBounds(0, 0, 50, 50);
  c.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
  int clicks = 0, downs = 0, dbl = 0;
  c.OnClick = [&](Persistent*) { ++clicks; };
  c.OnDblClick = [&](Persistent*) { ++dbl; };
  c.OnMouseDown = [&](Persistent*, TMouseButton b, TShiftState, int x, int y) {
    ++downs;
    EXPECT_EQ(b, mbLeft);
    EXPECT_EQ(QPoint(x, y), QPoint(5, 6));
  };
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 1);
  QTest::mouseDClick(&c, Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(dbl, 1);
  // Taken after the double click, whose own share in the click count is not checked.
  int before = clicks;
  c.SetControlStyle(c.ControlStyle() & ~csClickEvents);
  // The delay of 500 ms keeps this press from being taken together with the one before it.
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 6), 500);
  EXPECT_EQ(clicks, before);
  // Released outside: no click.
  c.SetControlStyle(c.ControlStyle() | csClickEvents);
  QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 6), 500);
  // x = 60 is outside the width of 50.
  QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(60, 6));
  EXPECT_EQ(clicks, before);
}

TEST(OWDControl, SetBoundsReportsWhatChanged) {
  // Each case starts from (0, 0, 30, 30) and gives the new bounds and the expected flags; 0 means
  // that the handler is not called at all.
  struct Case {
    int l, t, w, h, flags;
  } cases[] = {{0, 0, 30, 30, 0}, {4, 0, 30, 30, bcPosition}, {0, 0, 31, 30, bcSize}, {1, 2, 3, 4, bcSize | bcPosition}};
  for (const Case& k : cases) {
    TOWDControl c;
    c.SetBounds(0, 0, 30, 30);
    std::vector<int> seen;
    // Attached after the first SetBounds, so only the second one is recorded.
    c.OnBoundsChanged = [&](Persistent*, int f) { seen.push_back(f); };
    c.SetBounds(k.l, k.t, k.w, k.h);
    if (k.flags == 0)
      EXPECT_TRUE(seen.empty());
    else
      EXPECT_EQ(seen, std::vector<int>{k.flags});
  }
  TOWDControl loading;
  // While the control is loading, a change of both position and size goes unreported.
  loading.BeginLoading();
  int n = 0;
  loading.OnBoundsChanged = [&](Persistent*, int) { ++n; };
  loading.SetBounds(1, 1, 1, 1);
  EXPECT_EQ(n, 0);
}

TEST(OWDControl, RedrawWaitsForTheUpdateCount) {
  QWidget host;
  host.resize(60, 60);
  Windowless c(&host);
  c.SetBounds(0, 0, 20, 20);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Lets the painting caused by showing the window finish, so that the count taken next is a
  // stable base.
  QApplication::processEvents();
  int before = c.paints;
  c.updateCount_ = 1;
  c.Redraw();
  QApplication::processEvents();
  EXPECT_EQ(c.paints, before);
  // Writing the field asks for no painting by itself, so Redraw has to be called again.
  c.updateCount_ = 0;
  c.Redraw();
  QApplication::processEvents();
  EXPECT_GT(c.paints, before);
  EXPECT_FALSE(c.IsUpdating());
}

TEST(OWDControl, DisabledControlFiresNoEnterOrExit) {
  Windowless c;
  int enters = 0, exits = 0;
  c.OnMouseEnter = [&](Persistent*) { ++enters; };
  c.OnMouseExit = [&](Persistent*) { ++exits; };
  // The events are sent straight to the control, so neither a visible window nor a real pointer is
  // needed.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&c, &enter);
  QApplication::sendEvent(&c, &leave);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  c.SetEnabled(false);
  QApplication::sendEvent(&c, &enter);
  QApplication::sendEvent(&c, &leave);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
}

TEST(OWDControl, CopiesTheProvidersPictureUnderIt) {
  QWidget window;
  PictureProvider panel(&window, 80, 60);
  panel.ring = 2;
  panel.SetBounds(0, 0, 80, 60);
  Windowless c(&panel);
  c.SetBounds(5, 5, 20, 20);
  c.transparent = true;
  ASSERT_TRUE(c.HasBackgroundProvider());
  QPoint p(0, 0);
  c.GetBackgroundOffset(p);
  // The control's own position of 5 plus the panel's ring of 2, in both directions.
  EXPECT_EQ(p, QPoint(7, 7));

  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  Canvas canvas(image);
  EXPECT_TRUE(c.DrawParentBackground(canvas, {0, 0, 20, 20}, 0, {0, 0}));
  EXPECT_EQ(Px(image, 0, 0), RGB(7, 7, 7));
  // Image pixel (19, 3) lies over picture pixel (19 + 7, 3 + 7) = (26, 10), and the pattern puts
  // those numbers into red and green.
  EXPECT_EQ(Px(image, 19, 3), RGB(26, 10, 7));

  // Partly outside the picture: only the inside part is copied, the control's colour shows
  // for the rest.
  c.SetBounds(70, 50, 20, 20);
  image.fill(Qt::white);
  c.DrawParentBackground(canvas, {0, 0, 20, 20}, 0, {0, 0});
  EXPECT_EQ(Px(image, 0, 0), RGB(72, 52, 7));
  EXPECT_EQ(Px(image, 7, 7), RGB(79, 59, 7));
  EXPECT_EQ(Px(image, 8, 0), ColorToRGB(c.Color()));
  EXPECT_EQ(Px(image, 0, 8), ColorToRGB(c.Color()));
}

// Covers a control without a parent and one that sits on a provider but is not transparent. Both
// leave the point and the image untouched, and the drawing call still returns true.
TEST(OWDControl, WithoutProviderDrawsNothingAndStillReportsDrawn) {
  Windowless opaque;
  QWidget host;
  PictureProvider panel(&host, 10, 10);
  Windowless notTransparent(&panel);
  for (Windowless* c : {&opaque, &notTransparent}) {
    EXPECT_FALSE(c->HasBackgroundProvider());
    QPoint p(3, 4);
    c->GetBackgroundOffset(p);
    EXPECT_EQ(p, QPoint(3, 4));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    Canvas canvas(image);
    EXPECT_TRUE(c->DrawParentBackground(canvas, {0, 0, 4, 4}, 0, {0, 0}));
    EXPECT_EQ(Px(image, 0, 0), clWhite);
  }
}

TEST(OWDControl, OnAWindowTheProviderIsAComponentOfTheWindow) {
  QWidget form;
  // Stands before the provider among the children, so the search has to pass over objects without
  // the interface.
  new QObject(&form);  // not a provider
  auto* provider = new FormProvider(&form);
  Windowless c(&form);
  c.transparent = true;
  c.SetBounds(10, 3, 5, 5);
  EXPECT_EQ(OWDBackgroundProvider(&c), provider);
  QPoint p(1, 1);
  c.GetBackgroundOffset(p);
  // The control's position (10, 3) is added to the (1, 1) passed in; the provider adds nothing.
  EXPECT_EQ(p, QPoint(11, 4));
  EXPECT_EQ(c.GetBackgroundBitmap(), &provider->picture);
}

}  // namespace
