/*
 * Tests the caption painter by itself on an image, and then the styler attached to real windows.
 * The painter draws a bar and, inside it, the title, or hands both rectangles to handlers. On a
 * frameless window the hook reserves a strip at the top through the contents margins and blanks
 * the window's title while it paints its own; unhooking, switching painting off or destroying the
 * styler must give both back. A decorated window is left alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "widgets/core/OWDFormStyler.h"
#include "widgets/core/tests/DrawTestUtil.h"

using draw_test::Count;
using draw_test::InkBox;
using draw_test::Px;

namespace {

TEST(OWDFormStyler, DefaultsAndColorsClamp) {
  TOWDFormStyler s;
  EXPECT_TRUE(s.Enabled());
  EXPECT_EQ(s.Alignment(), taLeftJustify);
  EXPECT_EQ(s.Colors(), 32);
  EXPECT_EQ(s.PaintMode(), pcControl);
  EXPECT_EQ(s.Options(), OWDStyleOption(fsAdjustRect) | OWDStyleOption(fsUseDefaultFont) |
                             OWDStyleOption(fsUseFormCaption) | OWDStyleOption(fsCheckSystemGradient));
  // Both ends are limited to 2..236, so 1 becomes 2 and 237 becomes 236. Two is the least a ramp
  // needs to have a start and an end.
  const std::pair<int, int> cases[] = {{1, 2}, {0, 2}, {-5, 2}, {2, 2}, {100, 100}, {236, 236}, {237, 236}, {1000, 236}};
  for (auto [in, out] : cases) {
    s.SetColors(in);
    EXPECT_EQ(s.Colors(), out) << in;
  }
}

// The painter into an image: a bar of 200 x 20 with the text in its middle part.
struct Painted {
  QImage image = draw_test::White(200, 20);
  const Rect caption{0, 0, 200, 20};
  const Rect text{20, 0, 160, 20};
  void Paint(TOWDFormStyler& s, bool active, const QString& title = "Title") {
    // Starting from white each time keeps ink of an earlier call out of the pixel counts.
    image.fill(Qt::white);
    Canvas c(image);
    s.PaintCaption(c, caption, text, active, title);
  }
};

TEST(OWDFormStyler, GradientFromTheCaptionColourToBlack) {
  TOWDFormStyler s;
  Painted p;
  // The empty title keeps text out of the sampled pixels; x = 0 and x = 199 are the two ends of
  // the bar.
  p.Paint(s, true, "");
  EXPECT_EQ(Px(p.image, 0, 10), ColorToRGB(clActiveCaption));
  EXPECT_EQ(Px(p.image, 199, 10), clBlack);
  s.SetColors(1);  // clamped to 2: two halves, no division by zero
  p.Paint(s, true, "");
  EXPECT_EQ(Px(p.image, 0, 10), ColorToRGB(clActiveCaption));
  EXPECT_EQ(Px(p.image, 199, 10), clBlack);

  p.Paint(s, false, "");
  EXPECT_EQ(Px(p.image, 0, 10), ColorToRGB(clInactiveCaption)) << "inactive: plain";
  EXPECT_EQ(Px(p.image, 199, 10), ColorToRGB(clInactiveCaption));
  s.SetOptions(s.Options() | OWDStyleOption(fsInactiveGradient));
  p.Paint(s, false, "");
  EXPECT_EQ(Px(p.image, 0, 10), ColorToRGB(clInactiveCaption));
  EXPECT_EQ(Px(p.image, 199, 10), clBlack);
}

TEST(OWDFormStyler, TextColourByOptionAndState) {
  // The font's own colour counts only when fsUseFontColor is on and fsUseDefaultFont is off. The
  // last row sets both and gets the system caption colour again.
  struct Case {
    TOWDFormStyleOptions options;
    bool active;
    TColor expected;
  } cases[] = {
      {TOWDFormStyler::kDefaultOptions, true, ColorToRGB(clCaptionText)},
      {TOWDFormStyler::kDefaultOptions, false, ColorToRGB(clInactiveCaptionText)},
      {OWDStyleOption(fsUseFontColor), true, clLime},
      {OWDStyleOption(fsUseFontColor) | OWDStyleOption(fsUseDefaultFont), true, ColorToRGB(clCaptionText)},
  };
  for (const Case& k : cases) {
    TOWDFormStyler s;
    s.SetPaintMode(pcControl);
    s.SetOptions(k.options | OWDStyleOption(fsInactiveGradient));
    s.Font().SetColor(clLime);
    s.Font3D().SetStyle(TOWDThreeDStyle(0));
    Painted p;
    p.Paint(s, k.active, "MMMM");
    // Looks only at the text rectangle, x 20 to 159. The bound is low because glyph edges may be
    // mixed with the bar, leaving few pixels in the pure colour.
    EXPECT_GT(Count(p.image.copy(20, 0, 140, 20), k.expected), 5) << int(k.options) << k.active;
  }
}

TEST(OWDFormStyler, AlignmentPlacesTheText) {
  TOWDFormStyler s;
  s.SetOptions(s.Options() | OWDStyleOption(fsInactiveGradient));
  Painted p;
  auto inkOf = [&](TAlignment a) {
    s.SetAlignment(a);
    p.Paint(s, false, "Ab");
    QImage area = p.image.copy(20, 0, 140, 20);
    // Inactive text in its own colour over the ramp.
    Rect r{area.width(), 0, 0, 0};
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x)
        if (Px(area, x, y) == ColorToRGB(clInactiveCaptionText)) {
          r.Left = std::min(r.Left, x);
          r.Right = std::max(r.Right, x + 1);
        }
    return r;
  };
  // Positions count from the text rectangle, which is 140 wide: its middle is 70, and
  // right-aligned ink must end within two pixels of 140.
  Rect left = inkOf(taLeftJustify), centre = inkOf(taCenter), right = inkOf(taRightJustify);
  EXPECT_LT(left.Left, 3);
  EXPECT_NEAR((centre.Left + centre.Right) / 2.0, 70, 2);
  EXPECT_GT(right.Right, 137);
}

TEST(OWDFormStyler, OwnerDrawIsClippedToItsRectangles) {
  TOWDFormStyler s;
  s.SetPaintMode(pcOwnerDraw);
  Rect bar, text;
  s.OnPaint = [&](Persistent*, Canvas& c, const Rect& r) {
    bar = r;
    c.Brush().SetColor(clRed);
    // Deliberately larger than the image, so only clipping by the painter can keep the colour
    // inside the bar.
    c.FillRect({-10, -10, 300, 300});
  };
  s.OnCaptionPaint = [&](Persistent*, Canvas& c, const Rect& r) {
    text = r;
    c.Brush().SetColor(clBlue);
    c.FillRect({-10, -10, 300, 300});
  };
  QImage image = draw_test::White(220, 30);
  {
    Canvas c(image);
    s.PaintCaption(c, {5, 5, 205, 25}, {25, 5, 185, 25}, true, "x");
  }
  EXPECT_EQ(bar, (Rect{5, 5, 205, 25}));
  EXPECT_EQ(text, (Rect{25, 5, 185, 25}));
  EXPECT_EQ(Px(image, 2, 2), clWhite);
  EXPECT_EQ(Px(image, 10, 10), clRed);
  // Blue here also shows the order: the bar handler runs first, since red painted later would
  // cover the text area.
  EXPECT_EQ(Px(image, 100, 10), clBlue);
  EXPECT_EQ(Px(image, 190, 10), clRed);
  EXPECT_EQ(Px(image, 210, 27), clWhite);
}

TEST(OWDFormStyler, DecoratedWindowKeepsItsTitle) {
  QWidget form;
  form.setWindowTitle("Form");
  form.resize(200, 100);
  form.show();
  // Must be declared after the form. A form deletes the styler attached to it, so one on the stack
  // has to be destroyed first.
  TOWDFormStyler s(&form);
  s.SetOptions(s.Options() & ~OWDStyleOption(fsUseFormCaption));
  s.Hook();
  EXPECT_TRUE(s.IsHooked());
  EXPECT_TRUE(s.SystemGradient());
  EXPECT_EQ(form.windowTitle(), "Form");
  EXPECT_TRUE(s.Strip().IsEmpty());
  EXPECT_EQ(form.contentsMargins(), QMargins());
}

TEST(OWDFormStyler, FramelessFormGetsTheStrip) {
  QWidget form(nullptr, Qt::FramelessWindowHint);
  form.setWindowTitle("Form");
  form.resize(200, 100);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TOWDFormStyler s(&form);
  s.SetOptions(s.Options() & ~OWDStyleOption(fsUseFormCaption));
  s.Hook();
  ASSERT_FALSE(s.Strip().IsEmpty());
  const int h = s.Strip().Height();
  EXPECT_EQ(form.contentsMargins().top(), h);
  EXPECT_EQ(form.windowTitle(), " ");
  // The styler takes the new title for itself and keeps the window's blank; Unhook below has to
  // return this one and not the title found when hooking.
  form.setWindowTitle("Renamed");
  EXPECT_EQ(form.windowTitle(), " ");

  QImage shot = form.grab().toImage();
  EXPECT_NE(Px(shot, 10, h / 2), ColorToRGB(clInactiveCaption));
  EXPECT_NE(Count(shot.copy(0, 0, 200, h), clBlack), 0);
  // Sent by hand so that the result does not depend on the window manager; sendEvent delivers
  // before it returns.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&form, &deactivate);
  EXPECT_FALSE(s.Active());
  shot = form.grab().toImage();
  // The default options have no gradient for inactive windows, so even the right end, dark while
  // active, shows the plain colour.
  EXPECT_EQ(Px(shot, 190, h / 2), ColorToRGB(clInactiveCaption));
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&form, &activate);
  shot = form.grab().toImage();
  EXPECT_EQ(Px(shot, 5, 5), ColorToRGB(clActiveCaption));

  s.Unhook();
  EXPECT_EQ(form.contentsMargins(), QMargins());
  EXPECT_EQ(form.windowTitle(), "Renamed") << "the title set while hooked";
}

// pcNone gives the window its own title back and frees the strip; painting again takes both.
TEST(OWDFormStyler, NoPaintModeRestoresTheSystemCaption) {
  QWidget form(nullptr, Qt::FramelessWindowHint);
  form.setWindowTitle("Form");
  form.resize(200, 100);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TOWDFormStyler s(&form);
  s.SetOptions(s.Options() & ~OWDStyleOption(fsUseFormCaption));
  s.Hook();
  ASSERT_FALSE(s.Strip().IsEmpty());
  // Kept in a variable because the strip is empty while painting is off, and it must come back at
  // the same height.
  const int h = s.Strip().Height();
  s.SetPaintMode(pcNone);
  EXPECT_EQ(form.windowTitle(), "Form");
  EXPECT_TRUE(s.Strip().IsEmpty());
  EXPECT_EQ(form.contentsMargins(), QMargins());
  // With painting off the title goes straight to the window. Switching back must then save Renamed
  // afresh, or Unhook would bring back Form.
  form.setWindowTitle("Renamed");
  EXPECT_EQ(form.windowTitle(), "Renamed");
  const QImage shot = form.grab().toImage();
  EXPECT_EQ(Px(shot, 5, 5), FromQRgb(form.palette().window().color().rgb())) << "no bar painted";
  s.SetPaintMode(pcControl);
  EXPECT_EQ(form.windowTitle(), " ");
  EXPECT_EQ(s.Strip().Height(), h);
  EXPECT_EQ(form.contentsMargins().top(), h);
  s.Unhook();
  EXPECT_EQ(form.windowTitle(), "Renamed");
}

TEST(OWDFormStyler, StylerAndFormGoInEitherOrder) {
  {
    auto form = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    form->show();
    // Allocated with new and never deleted here, because the form owns it; a delete after the
    // reset would be a second one.
    auto* s = new TOWDFormStyler(form.get());
    s->Hook();
    form.reset();  // takes the styler with it
  }
  QWidget form(nullptr, Qt::FramelessWindowHint);
  form.setWindowTitle("T");
  form.show();
  {
    // Leaves its scope without Unhook, so the destructor has to restore title and margins.
    TOWDFormStyler s(&form);
    s.SetOptions(s.Options() & ~OWDStyleOption(fsUseFormCaption));
    s.Hook();
  }
  EXPECT_EQ(form.windowTitle(), "T");
  EXPECT_EQ(form.contentsMargins(), QMargins());
  form.update();
  // Lets the form handle its pending paint after the styler is gone, which would go wrong if the
  // form still called into it.
  QApplication::processEvents();
}

}  // namespace
