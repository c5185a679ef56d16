// The spin button, the themed scroll bar and a push button's action glyph painted at device
// pixel ratios 1, 2, 1.5 and 1.25 in turn, each compared with a reference: the style's parts
// drawn at that ratio where the style draws them, the icon's own pixmap at that ratio for the
// glyph, and the ratio-1 picture spread through the edge map for the rest. The spin button and
// the scroll bar stay from one ratio to the next, so what they keep must follow.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <functional>
#include <string>

#include "DrawTestUtil.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDSBar.h"
#include "widgets/core/OWDSpinButton.h"

using namespace interactive_test;
using draw_test::Blank;
using draw_test::DeviceEdge;
using draw_test::DeviceRect;
using draw_test::Differences;
using draw_test::DiscIcon;
using draw_test::RenderAt;
using draw_test::Resampled;

namespace {

// Device pixels of `from` laid over `onto` with their top-left at the device point.
void Place(QImage& onto, const QImage& from, QPoint at) {
  for (int y = 0; y < from.height(); ++y)
    for (int x = 0; x < from.width(); ++x)
      if (onto.rect().contains(at.x() + x, at.y() + y)) onto.setPixel(at.x() + x, at.y() + y, from.pixel(x, y));
}

// A paired spin button as the style draws its two halves, each where the control places it at
// the ratio: a half starting at a logical row that is not a whole device pixel is drawn there.
QImage SpinReference(const TOWDSpinButton& spin, double r) {
  const int w = spin.Width(), h = spin.Height(), cell = h / 2;
  const QColor face = ToQColor(ColorToRGB(spin.Color()));
  QImage want = Blank(w, h, r, face);
  for (int arrow = 0; arrow < 2; ++arrow) {
    QPainter p(&want);
    p.setClipRegion(spin.ArrowRegion(arrow));
    p.translate(0, spin.ArrowRegion(arrow).boundingRect().top());
    QStyleOptionSpinBox o;
    o.rect = QRect(0, 0, w, cell);
    o.palette = QApplication::palette();
    o.state = QStyle::State_Enabled;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p);
    QApplication::style()->drawPrimitive(arrow == 0 ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown, &o, &p);
  }
  return want;
}

// A themed scroll bar: its ratio-1 picture (atOne) through the edge map for the bevel, the style's
// track inside it (drawn over the whole bar, as the bar draws it), and the style's arrow buttons
// and slider on their own pictures at the ratio.
QImage ScrollBarReference(const TOWDScrollBar& bar, const QImage& atOne, double r) {
  QImage want = Resampled(atOne, r);
  const TOWDSpinButton &left = *bar.UpButton(), &right = *bar.DownButton();
  const QImage track = [&] {
    QImage img = Blank(bar.Width(), bar.Height(), r, ToQColor(ColorToRGB(bar.Color())));
    Canvas c(img);
    DrawThemeBackground(c, ThemeHandle{"SCROLLBAR"}, 4, 0, {0, 0, bar.Width(), bar.Height()});
    return img;
  }();
  // Inside the bevel, as wide as the arrow buttons are from the bar's edge.
  const int bevel = left.x();
  const QRect inside = DeviceRect({bevel, bevel, bar.Width() - bevel, bar.Height() - bevel}, r);
  Place(want, track.copy(inside), inside.topLeft());
  struct Part {
    const QWidget* widget;
    TColor ground;
    int part, state;
  };
  // The arrows left and right, then the slider, all normal.
  const Part parts[] = {{&left, left.Color(), 1, 2 * 4 + 1}, {&right, right.Color(), 1, 3 * 4 + 1},
                        {bar.Thumb(), bar.ThumbColor(), 2, 1}};
  for (const Part& part : parts) {
    const QWidget& w = *part.widget;
    QImage picture = Blank(w.width(), w.height(), r, ToQColor(ColorToRGB(part.ground)));
    {
      Canvas c(picture);
      DrawThemeBackground(c, ThemeHandle{"SCROLLBAR"}, part.part, part.state, {0, 0, w.width(), w.height()});
    }
    Place(want, picture, {DeviceEdge(w.x(), r), DeviceEdge(w.y(), r)});
  }
  return want;
}

void MakeIconButton(TOWDButton& b, QAction& action) {
  b.SetCtlXP(false);
  b.resize(40, 30);
  b.SetUseCaption(false);
  b.SetAction(&action);
}

}  // namespace

TEST(PartsAtRatio, MatchTheirReferences) {
  ClockScope s;
  QWidget window;
  window.resize(200, 100);
  auto makeSpin = [&window](int left, int height, bool themed) {
    auto* spin = new TOWDSpinButton(&window);
    spin->SetArrows(sbaUp | sbaDown);
    spin->SetDiagonal(false);
    spin->SetBounds(left, 0, 16, height);
    spin->SetCtlXP(themed);
    return spin;
  };
  // The lower cell of a spin button 22 high starts at 11: 13.75 and 16.5 device pixels at 1.25
  // and 1.5.
  TOWDSpinButton *spin = makeSpin(0, 24, true), *oddSpin = makeSpin(20, 22, true), *drawnSpin = makeSpin(40, 22, false);
  ASSERT_TRUE(spin->IsThemed());
  ASSERT_TRUE(oddSpin->IsThemed());
  ASSERT_FALSE(drawnSpin->IsThemed());
  auto makeBar = [&window] {
    auto* bar = new TOWDScrollBar(&window);
    bar->SetBounds(0, 40, 120, 16);
    bar->SetCtlXP(true);
    bar->SetPosition(50);
    return bar;
  };
  // The bar's ratio-1 picture comes from a twin, so that the bar itself goes from ratio to ratio.
  TOWDScrollBar *bar = makeBar(), *twin = makeBar();
  ASSERT_TRUE(bar->IsThemed());
  window.show();
  const QImage barAtOne = RenderAt(*twin, 1), drawnSpinAtOne = RenderAt(*drawnSpin, 1);

  // Where the glyph lies.
  Rect glyph;
  {
    QAction marker(draw_test::MarkerIcon(), "");
    TOWDButton b;
    MakeIconButton(b, marker);
    glyph = draw_test::ColorBox(RenderAt(b, 1), clRed);
    ASSERT_EQ(glyph, (Rect{glyph.Left, glyph.Top, glyph.Left + 16, glyph.Top + 16}));
  }
  const QIcon disc = DiscIcon();
  QAction action(disc, "");

  struct Part {
    const char* name;
    std::function<int(double)> differing;
  };
  const Part parts[] = {
      {"spin button",
       [&](double r) {
         const QImage shot = RenderAt(*spin, r);
         return Differences(shot, SpinReference(*spin, r));
       }},
      {"spin button with its lower cell at 11",
       [&](double r) { return Differences(RenderAt(*oddSpin, r), SpinReference(*oddSpin, r)); }},
      {"drawn spin button with its lower cell at 11",
       [&](double r) { return Differences(RenderAt(*drawnSpin, r), Resampled(drawnSpinAtOne, r)); }},
      {"themed scroll bar",
       [&](double r) {
         const QImage shot = RenderAt(*bar, r);
         return Differences(shot, ScrollBarReference(*bar, barAtOne, r));
       }},
      {"action glyph",
       [&](double r) {
         TOWDButton b;
         MakeIconButton(b, action);
         return Differences(RenderAt(b, r), draw_test::ActionGlyphReference(RenderAt(b, 1), disc, glyph, r, b.Color(),
                                                                             b.isEnabled()));
       }},
      {"disabled action glyph",
       [&](double r) {
         TOWDButton b;
         MakeIconButton(b, action);
         b.setEnabled(false);
         return Differences(RenderAt(b, r), draw_test::ActionGlyphReference(RenderAt(b, 1), disc, glyph, r, b.Color(),
                                                                             b.isEnabled()));
       }},
  };
  for (const Part& part : parts)
    for (double r : {1.0, 2.0, 1.5, 1.25}) EXPECT_EQ(part.differing(r), 0) << part.name << " at " << r;
}

// A button painted at 1, 2, 1 and 1.5 in turn, enabled and not, paints as a new one does.
TEST(TOWDButton, ActionGlyphFollowsTheRatioPainted) {
  ClockScope s;
  QAction action(DiscIcon(), "Act");
  TOWDButton kept;
  MakeIconButton(kept, action);
  for (bool enabled : {true, false})
    for (double r : {1.0, 2.0, 1.0, 1.5}) {
      SCOPED_TRACE(std::to_string(r) + (enabled ? " enabled" : " disabled"));
      kept.setEnabled(enabled);
      TOWDButton fresh;
      MakeIconButton(fresh, action);
      fresh.setEnabled(enabled);
      EXPECT_EQ(RenderAt(kept, r), RenderAt(fresh, r));
    }
}
