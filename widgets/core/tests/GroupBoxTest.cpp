/*
 * Renders the group box offscreen and judges it by its pixels: colours are chosen so that caption,
 * frame and background can be told apart by exact comparison. Most tests build a small window with
 * one box, set a property, take a picture and look for the black rectangle of the caption. That
 * rectangle then serves as the reference for the caption band, the gap in the frame line and the
 * reading direction. The remaining tests check stored properties, the layout of child controls and
 * the movement of the keyboard focus. Expected positions are computed from the caption extent the
 * box reports, so they hold for different font sizes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Px;

// The window is declared before the box because members are destroyed in reverse order: the box
// goes first and detaches itself. The other way round, the window would delete a child that was
// not allocated on the heap.
struct GroupWindow {
  QWidget window;
  TOWDCustomGroupBox box{&window};
  GroupWindow() {
    window.resize(200, 120);
    // Classic drawing on white with a black font. Ink looks for exact black and the line checks
    // for exact white, so changing either colour breaks both.
    box.SetCtlXP(false);
    box.SetColor(clWhite);
    box.Font().SetColor(clBlack);
  }
  // Grabbing renders the box although the window is not shown. The conversion to RGB32 gives every
  // picture the same pixel layout for Px and for whole-image comparison.
  QImage Shot() { return box.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The box around the caption's black pixels.
Rect Ink(const QImage& img) {
  // Starts inside out, so the first black pixel sets all four edges. Right and Bottom are
  // exclusive: a lone pixel at (5, 3) gives {5, 3, 6, 4}.
  Rect r{img.width(), img.height(), 0, 0};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Px(img, x, y) == clBlack) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  // Without black pixels the rectangle is still inside out; it becomes a plain zero rectangle,
  // which callers test with IsEmpty.
  return r.IsEmpty() ? Rect{} : r;
}

// Touching edges count as inside, which suits rectangles with exclusive right and bottom edges.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}

TEST(GroupBox, Defaults) {
  GroupWindow w;
  EXPECT_EQ(w.box.width(), 185);
  EXPECT_EQ(w.box.height(), 105);
  EXPECT_EQ(w.box.Alignment(), gcaTopLeft);
  EXPECT_EQ(w.box.CaptionOffset(), 8);
  EXPECT_TRUE(w.box.ShowAccelChar());
  EXPECT_TRUE(w.box.CaptionParentFont());
  EXPECT_TRUE(w.box.CtlXPCaptionColor());
  EXPECT_TRUE(w.box.ParentColor() || w.box.Color() == clWhite);
  EXPECT_EQ(w.box.Bevel().Mode(), bmWindows);
  EXPECT_FALSE(w.box.Bevel().WindowsZeroWidth());
  EXPECT_EQ(w.box.Bevel().GetTotalWidth(), 2);
  EXPECT_EQ(w.box.ClientRect(), (Rect{0, 0, 185, 105})) << "no window border";
  EXPECT_GT(w.box.CaptionExtent(), 0);
}

// Runs the same checks for each combination of side and position. "W." is used because its two
// ends differ: a tall letter first and a dot on the baseline last, which reveals the direction of
// the text.
TEST(GroupBox, TwelvePlacements) {
  struct Case {
    TOWDGroupCaptionAlign align;
    int side;  // 0 top, 1 left, 2 bottom, 3 right
    int pos;   // 0 start, 1 centre, 2 end
  };
  // Start and end follow the reading direction. Text on the left side runs upwards, so there the
  // start is the bottom; on the right side it runs downwards and starts at the top.
  const Case cases[] = {
      {gcaTopLeft, 0, 0},    {gcaTopCenter, 0, 1},    {gcaTopRight, 0, 2},    {gcaLeftBottom, 1, 0},
      {gcaLeftCenter, 1, 1}, {gcaLeftTop, 1, 2},      {gcaBottomLeft, 2, 0},  {gcaBottomCenter, 2, 1},
      {gcaBottomRight, 2, 2}, {gcaRightTop, 3, 0},    {gcaRightCenter, 3, 1}, {gcaRightBottom, 3, 2},
  };
  for (const Case& k : cases) {
    GroupWindow w;
    w.box.SetCaption("W.");
    w.box.SetAlignment(k.align);
    const QImage img = w.Shot();
    // Setting this environment variable keeps the pictures for inspection; it has no effect on the
    // checks.
    if (qEnvironmentVariableIsSet("TARNEL_GROUPBOX_DUMP")) img.save(QString("/tmp/gb%1.png").arg(int(k.align)));
    // The frame line runs through the middle of the caption band. With an extent of 16, h is 16 /
    // 2 - 1 = 7.
    const int W = 185, H = 105, c = w.box.CaptionExtent(), h = c / 2 - 1;
    // The default caption offset of 8 narrows the band only at the end the caption is aligned to.
    // A centred caption gets no margin at either end.
    const int a = k.pos == 0 ? 8 : 0, b = k.pos == 2 ? 8 : 0;
    // Bands in the order top, left, bottom, right. On the left the start margin comes off the
    // bottom edge and the end margin off the top, matching upward text; the right band begins 2
    // pixels further down.
    const Rect bands[] = {{a, 0, W - b, c}, {0, b, c, H - a}, {a, H - c, W - b, H}, {W - c, a + 2, W, H - b}};
    // Only the edge on the caption's side moves in by h; the other three stay on the edge of the
    // box.
    const Rect frames[] = {{0, h, W, H}, {h, 0, W, H}, {0, 0, W, H - h}, {0, 0, W - h, H}};
    const Rect band = bands[k.side], frame = frames[k.side];
    const Rect ink = Ink(img);
    SCOPED_TRACE(testing::Message() << "alignment " << int(k.align));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(Inside(ink, band)) << ink.Left << "," << ink.Top << "," << ink.Right << "," << ink.Bottom;
    // The frame line on the caption's side: drawn near both ends, broken where the text is.
    const bool horizontal = k.side == 0 || k.side == 2;
    // Samples the frame at distance t along the caption's side. Bottom and Right are exclusive and
    // the bevel is 2 pixels wide, so subtracting 2 lands on the inner of its two lines.
    auto lineAt = [&](int t) {
      if (horizontal) return Px(img, t, k.side == 0 ? frame.Top : frame.Bottom - 2);
      return Px(img, k.side == 1 ? frame.Left : frame.Right - 2, t);
    };
    const int length = horizontal ? W : H;
    // Position 4 lies before the offset of 8 and also before the gap, which reaches 2 pixels
    // further out, so the line must still be there. The same holds mirrored at the far end.
    EXPECT_NE(lineAt(4), clWhite);
    EXPECT_NE(lineAt(length - 5), clWhite);
    // The gap runs 2 pixels past the text: to the left on top and bottom, downwards on the
    // left, upwards on the right.
    const int gap = horizontal ? ink.Left - 1 : k.side == 1 ? ink.Bottom : ink.Top - 1;
    EXPECT_EQ(lineAt(gap), clWhite) << "gap";
    const int middle = horizontal ? (ink.Left + ink.Right) / 2 : (ink.Top + ink.Bottom) / 2;
    // The opposite side is whole.
    if (k.side == 0) {
      EXPECT_NE(Px(img, middle, H - 2), clWhite);
    }
    // Reading direction: the period ends the text at the baseline.
    if (horizontal) {
      EXPECT_GT(ink.Width(), ink.Height());
    } else {
      EXPECT_GT(ink.Height(), ink.Width());
      const int rows = 1;
      const bool atTop = k.side == 1;  // 90 degrees: bottom to top, baseline on the right
      int leftInk = 0, rightInk = 0;
      // Looks at the single row where the text ends, which holds the dot. On the left side that is
      // the top row with the baseline to the right, so ink may appear in the right half only; on
      // the right side it is the bottom row and the left half.
      for (int y = atTop ? ink.Top : ink.Bottom - rows; y < (atTop ? ink.Top + rows : ink.Bottom); ++y)
        for (int x = ink.Left; x < ink.Right; ++x)
          if (Px(img, x, y) == clBlack) (x < (ink.Left + ink.Right) / 2 ? leftInk : rightInk)++;
      if (atTop) {
        EXPECT_GT(rightInk, 0);
        EXPECT_EQ(leftInk, 0);
      } else {
        EXPECT_GT(leftInk, 0);
        EXPECT_EQ(rightInk, 0);
      }
    }
  }
}

// Themed or classic, the outer frame line on the caption's side lies c div 2 - 1 in from
// that edge (c the caption extent), and the caption's gap is cut into that line.
TEST(GroupBox, FrameLineAndCaptionGapThemedAndClassic) {
  OWDLibraryScope scope;
  for (bool themed : {false, true})
    for (int k = gcaTopLeft; k <= gcaRightBottom; ++k) {
      SCOPED_TRACE(testing::Message() << (themed ? "themed" : "classic") << " alignment " << k);
      GroupWindow w;
      w.box.SetCtlXP(themed);
      ASSERT_EQ(w.box.IsThemed(), themed);
      // Yellow separates the background from the black text and from the frame, so a yellow pixel
      // means that neither was drawn there.
      w.box.SetColor(clYellow);
      w.box.SetCaption("W.");
      w.box.SetAlignment(TOWDGroupCaptionAlign(k));
      const QImage img = w.Shot();
      if (qEnvironmentVariableIsSet("TARNEL_GROUPBOX_DUMP"))
        img.save(QString("/tmp/gb_%1_%2.png").arg(themed ? "themed" : "classic").arg(k));
      const int W = 185, H = 105, h = w.box.CaptionExtent() / 2 - 1, side = k / 3;
      const bool horizontal = side == 0 || side == 2;
      // The line's row or column, and one step further out.
      const int line = side == 0 || side == 1 ? h : (horizontal ? H : W) - 1 - h;
      const int out = side == 0 || side == 1 ? line - 1 : line + 1;
      auto at = [&](int across, int t) { return horizontal ? Px(img, t, across) : Px(img, across, t); };
      const Rect ink = Ink(img);
      ASSERT_FALSE(ink.IsEmpty());
      const int inkFrom = horizontal ? ink.Left : ink.Top, inkTo = horizontal ? ink.Right : ink.Bottom;
      const int length = horizontal ? W : H;
      int checked = 0;
      // Three samples spread along the side, for example 12, 92 and 172 on a width of 185. Samples
      // within 4 pixels of the text are skipped because the gap may reach them.
      for (int t : {12, length / 2, length - 13}) {
        if (t >= inkFrom - 4 && t < inkTo + 4) continue;
        EXPECT_NE(at(line, t), clYellow) << "the line at " << t;
        EXPECT_EQ(at(out, t), clYellow) << "outside the line at " << t;
        ++checked;
      }
      // Keeps the loop from passing without having tested anything: the caption may hide one
      // sample at most.
      EXPECT_GE(checked, 2);
      // The gap runs 2 pixels past the text: to the left on top and bottom, downwards on the
      // left, upwards on the right.
      const int gap = horizontal ? ink.Left - 1 : side == 1 ? ink.Bottom : ink.Top - 1;
      EXPECT_EQ(at(line, gap), clYellow) << "the gap";
    }
}

// A parent that paints itself red.
class RedParent : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// A transparent themed box shows its parent, behind the caption too.
TEST(GroupBox, TransparentThemedBoxShowsTheParentBehindItsCaption) {
  OWDLibraryScope scope;
  RedParent window;
  window.resize(200, 120);
  TOWDCustomGroupBox box(&window);
  box.SetColor(clWhite);
  box.SetTransparent(true);
  box.SetCaption("W.");
  window.show();
  // The themed transparent box is pictured as part of its shown window, so the test waits until
  // the window is exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(box.IsThemed());
  // The whole window is grabbed, since the red comes from the parent's own painting. Cropping to
  // the box's geometry turns window coordinates into box coordinates for the checks below.
  const QImage img = window.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(box.geometry());
  if (qEnvironmentVariableIsSet("TARNEL_GROUPBOX_DUMP")) img.save("/tmp/gb_transparent.png");
  const Rect ink = Ink(img);
  ASSERT_FALSE(ink.IsEmpty());
  const int h = box.CaptionExtent() / 2 - 1;
  EXPECT_EQ(Px(img, 150, 1), clRed) << "above the frame";
  EXPECT_EQ(Px(img, ink.Left - 1, h), clRed) << "the caption's gap";
  EXPECT_EQ(Px(img, ink.Right, 2), clRed) << "beside the caption";
}

// The picture of a centred caption must be identical before and after the offset changes from 8 to
// 40. Once aligned to the start, the same stored offset takes effect.
TEST(GroupBox, CentreIgnoresTheOffsetAndStartHonoursIt) {
  GroupWindow w;
  w.box.SetCaption("Test");
  w.box.SetAlignment(gcaTopCenter);
  const QImage centred = w.Shot();
  w.box.SetCaptionOffset(40);
  EXPECT_EQ(w.Shot(), centred);
  w.box.SetAlignment(gcaTopLeft);
  EXPECT_GE(Ink(w.Shot()).Left, 40);
}

TEST(GroupBox, BlankCaptionFramesTheClientRectangle) {
  for (const char* caption : {"", "   ", " \t "}) {
    GroupWindow w;
    w.box.SetCaption(caption);
    const QImage img = w.Shot();
    EXPECT_TRUE(Ink(img).IsEmpty());
    // The samples cover the places where a start, centred or end caption would cut its gap. The
    // frame must also lie on row 0 and not half a caption lower.
    for (int x : {0, 10, 92, 180}) EXPECT_NE(Px(img, x, 0), clWhite) << "x " << x << " caption '" << caption << "'";
    EXPECT_NE(Px(img, 0, 50), clWhite);
  }
}

TEST(GroupBox, DisabledCaptionIsNotDrawnInTheTextColour) {
  GroupWindow w;
  w.box.SetCaption("Test");
  // Proves first that an enabled caption does give black pixels; otherwise the check after
  // disabling would pass for a caption that is never drawn.
  ASSERT_FALSE(Ink(w.Shot()).IsEmpty());
  w.box.SetEnabled(false);
  EXPECT_TRUE(Ink(w.Shot()).IsEmpty());
}

TEST(GroupBox, CaptionFontFollowsFontUntilSetItself) {
  GroupWindow w;
  const int extent = w.box.CaptionExtent();
  w.box.Font().SetHeight(22);
  EXPECT_EQ(w.box.CaptionFont().Height(), 22);
  EXPECT_TRUE(w.box.CaptionParentFont());
  EXPECT_GT(w.box.CaptionExtent(), extent);
  Font f;
  f.SetHeight(9);
  // Setting a caption font ends the link to the box font by itself, so the later height of 30 does
  // not reach it. Restoring the link takes over the current box font at once, without another
  // change to it.
  w.box.SetCaptionFont(f);
  EXPECT_FALSE(w.box.CaptionParentFont());
  w.box.Font().SetHeight(30);
  EXPECT_EQ(w.box.CaptionFont().Height(), 9);
  w.box.SetCaptionParentFont(true);
  EXPECT_EQ(w.box.CaptionFont().Height(), 30);
}

TEST(GroupBox, ChildrenLieInsideTheBandAndBevel) {
  GroupWindow w;
  w.box.SetCaption("Test");
  TOWDCustomGroupBox child(&w.box);
  child.SetAlign(alClient);
  const int c = w.box.CaptionExtent();
  // The child fills what the caption band and the 2-pixel bevel leave. With an extent of 16 that
  // is (2, 18), 181 by 85.
  EXPECT_EQ(child.geometry(), QRect(2, c + 2, 185 - 4, 105 - c - 4));
  w.box.SetAlignment(gcaRightCenter);
  // Moving the caption lays the children out again without a further call. The band is now taken
  // from the width: 185 - 16 - 4 = 165.
  EXPECT_EQ(child.geometry(), QRect(2, 2, 185 - c - 4, 105 - 4));
}

// Makes DialogChar callable from the test.
struct AccelBox : TOWDCustomGroupBox {
  using TOWDCustomGroupBox::TOWDCustomGroupBox;
  using TOWDCustomGroupBox::DialogChar;
};

TEST(GroupBox, AcceleratorFocusesTheFirstChildInTabOrder) {
  QWidget window;
  window.resize(200, 120);
  AccelBox box(&window);
  box.SetCaption("&Group");
  // Creation order is the tab order here, so "second" comes before "first" despite the names. The
  // first two children are passed over: one accepts no focus, the other is disabled.
  QWidget none(&box), disabled(&box), second(&box), first(&box);
  disabled.setFocusPolicy(Qt::StrongFocus);
  disabled.setEnabled(false);
  second.setFocusPolicy(Qt::StrongFocus);
  first.setFocusPolicy(Qt::StrongFocus);
  window.show();
  window.activateWindow();
  // hasFocus is true only within the active window, so the focus checks need the activation to
  // have happened.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  first.setFocus();
  EXPECT_FALSE(box.DialogChar('x'));
  EXPECT_TRUE(first.hasFocus());
  EXPECT_TRUE(box.DialogChar('g'));
  EXPECT_TRUE(second.hasFocus()) << "the first that can take the focus";
  // With the accelerator display off, the ampersand no longer marks a key, and DialogChar must
  // refuse it and leave the focus alone.
  box.SetShowAccelChar(false);
  first.setFocus();
  EXPECT_FALSE(box.DialogChar('g'));
  EXPECT_TRUE(first.hasFocus());
}

}  // namespace
