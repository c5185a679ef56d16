// The canvas and the library's controls at device pixel ratios other than 1.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDFormStyler.h"
#include "widgets/core/OWDGraphicLabel.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/OWDSimplePanel.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

constexpr double kRatios[] = {2, 1.5};

using draw_test::Blank;
using draw_test::DeviceEdge;
using draw_test::DeviceRect;
using draw_test::Differences;
using draw_test::Resampled;

QImage Render(QWidget& w, double r) {
  QImage img = Blank(w.width(), w.height(), r);
  w.render(&img);
  return img;
}

// A picture with a key colour and some ink, as loaded bitmaps are.
Bitmap Data() {
  Bitmap b(6, 5);
  b.Fill(ToQRgb(clOlive));
  for (int i = 0; i < 5; ++i) b.SetPixel(i, i, ToQRgb(i % 2 ? clRed : clNavy));
  b.SetPixel(5, 0, ToQRgb(clBlue));
  return b;
}

struct Operation {
  const char* name;
  std::function<void(Canvas&)> draw;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"solid fill", [](Canvas& c) { c.Brush().SetColor(clRed); c.FillRect({3, 2, 17, 11}); }},
      {"hatch fill",
       [](Canvas& c) {
         c.Brush().SetColor(clBlue);
         c.Brush().SetStyle(bsDiagCross);
         c.SetBkColor(clYellow);
         c.FillRect({1, 1, 23, 15});
       }},
      {"pattern fill",
       [](Canvas& c) {
         c.Brush().SetBitmap(&GetPatternBitmap(clGreen));
         c.FillRect({2, 3, 21, 14});
       }},
      {"frame and rectangle",
       [](Canvas& c) {
         c.Brush().SetColor(clNavy);
         c.FrameRect({1, 1, 9, 7});
         c.Pen().SetWidth(2);
         c.Pen().SetColor(clMaroon);
         c.Brush().SetColor(clAqua);
         c.Rectangle({10, 3, 22, 15});
       }},
      {"edges",
       [](Canvas& c) {
         Rect a{1, 1, 11, 9}, b{12, 2, 23, 15};
         c.DrawEdge(a, EDGE_SUNKEN, BF_RECT);
         c.DrawEdge(b, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
       }},
      {"lines",
       [](Canvas& c) {
         c.Pen().SetColor(clRed);
         c.MoveTo(1, 1);
         c.LineTo(20, 13);
         c.Pen().SetWidth(3);
         c.Polyline({{2, 14}, {12, 4}, {22, 9}});
       }},
      {"focus rectangle and pixels",
       [](Canvas& c) {
         c.Brush().SetColor(clSilver);
         c.FillRect({0, 0, 24, 16});
         c.DrawFocusRect({2, 2, 19, 13});
         c.SetPixel(21, 14, clRed);
         c.SetPixel(0, 0, clBlue);
       }},
      {"clip region",
       [](Canvas& c) {
         c.SelectClipRgn(QRegion(2, 1, 7, 9) + QRegion(6, 6, 13, 7));
         c.Brush().SetColor(clPurple);
         c.FillRect({0, 0, 24, 16});
         c.SelectClipRgn(std::nullopt);
       }},
      {"data bitmaps",
       [](Canvas& c) {
         const Bitmap b = Data();
         c.Draw(1, 2, b);
         c.StretchDraw({8, 1, 20, 11}, b);
         c.Brush().SetColor(clYellow);
         c.BrushCopy({14, 10, 20, 15}, b, {0, 0, 6, 5}, clOlive);
       }},
      {"gradient rows",
       [](Canvas& c) {
         c.PaintRows({2, 1, 21, 14}, [](int y, int x0, int x1, QRgb* line) {
           for (int x = x0; x < x1; ++x) line[x] = qRgb(x * 11, y * 17, 90);
         });
       }},
      {"copies at the same ratio",
       [](Canvas& c) {
         c.Brush().SetColor(clTeal);
         c.FillRect({0, 0, 6, 4});
         c.SetPixel(1, 1, clRed);
         c.CopyRect({8, 4, 14, 8}, c, {0, 0, 6, 4});
         ImageCanvas off(6, 4, c.Ratio());
         off.Brush().SetColor(clFuchsia);
         off.FillRect({0, 0, 6, 4});
         // A column: at 1.5 a row keeps its device height only at an even shift.
         off.Brush().SetColor(clBlack);
         off.FillRect({2, 0, 3, 4});
         c.CopyRect({14, 10, 20, 14}, off, {0, 0, 6, 4});
       }},
  };
  return ops;
}

// A canvas over the whole image, or over an area inside it as a control's client area.
void Paint(QImage& img, bool area, const std::function<void(Canvas&)>& draw) {
  Canvas c(img);
  if (area) c.SetArea({2, 1}, {20, 13});
  draw(c);
}

}  // namespace

TEST(CanvasRatio, ShapesAndCopiesAreTheLogicalPictureThroughTheEdgeMap) {
  for (const Operation& op : Operations())
    for (bool area : {false, true}) {
      QImage logical = Blank(24, 16, 1);
      Paint(logical, area, op.draw);
      for (double r : kRatios) {
        SCOPED_TRACE(std::string(op.name) + (area ? " in an area" : "") + " at " + std::to_string(r));
        QImage device = Blank(24, 16, r);
        Paint(device, area, op.draw);
        EXPECT_EQ(Differences(device, Resampled(logical, r)), 0);
      }
    }
}

TEST(CanvasRatio, SizesStayLogical) {
  for (double r : kRatios) {
    QImage img = Blank(23, 15, r);
    Canvas c(img);
    EXPECT_EQ(c.Width(), 23);
    EXPECT_EQ(c.Height(), 15);
    EXPECT_EQ(c.Ratio(), r);
    c.SetArea({3, 2}, {10, 9});
    EXPECT_EQ(c.Width(), 10);
    EXPECT_EQ(c.Height(), 9);
  }
}

TEST(CanvasRatio, FillsCoverWhatQPainterFillRectCovers) {
  const Rect rects[] = {{0, 0, 1, 1}, {1, 1, 2, 3}, {3, 2, 8, 5}, {5, 7, 6, 12}, {7, 3, 20, 4}, {9, 9, 17, 14}};
  for (double r : kRatios)
    for (QPoint origin : {QPoint(0, 0), QPoint(1, 3)}) {
      SCOPED_TRACE(std::to_string(r) + " origin " + std::to_string(origin.x()));
      QImage canvas = Blank(24, 16, r), painter = Blank(24, 16, r);
      {
        Canvas c(canvas);
        c.SetArea(origin, {24 - origin.x(), 16 - origin.y()});
        QPainter p(&painter);
        p.translate(origin);
        int i = 0;
        for (const Rect& rect : rects) {
          // Neighbours in alternating colours: a seam or an overlap shows.
          const TColor color = ++i % 2 ? clRed : clBlue;
          c.Brush().SetColor(color);
          c.FillRect(rect);
          p.fillRect(rect.ToQRect(), ToQColor(color));
        }
      }
      EXPECT_EQ(Differences(canvas, painter), 0);
    }
}

TEST(CanvasRatio, CurvesAreDrawnOnTheDeviceGrid) {
  for (double r : kRatios) {
    SCOPED_TRACE(r);
    // An ellipse: its brush inside the ellipse inset by the pen's device width, the pen between.
    QImage img = Blank(24, 16, r);
    const Rect box{3, 2, 16, 15};
    {
      Canvas c(img);
      c.Pen().SetColor(clRed);
      c.Brush().SetColor(clBlue);
      c.Ellipse(box);
    }
    QImage expected = Blank(24, 16, r);
    const QRect d = DeviceRect(box, r);
    const int w = int(std::floor(r + 0.5));
    const Rect outer{d.left(), d.top(), d.right() + 1, d.bottom() + 1};
    const Rect inner{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
    for (int y = outer.Top; y < outer.Bottom; ++y) {
      int a, b, ia, ib;
      if (!EllipseRowSpan(outer, y, a, b)) continue;
      const bool in = EllipseRowSpan(inner, y, ia, ib);
      for (int x = a; x <= b; ++x) expected.setPixel(x, y, ToQRgb(in && x >= ia && x <= ib ? clBlue : clRed));
    }
    EXPECT_EQ(Differences(img, expected), 0);

    // A polygon whose corners land on whole device pixels.
    const std::vector<QPoint> points = {{2, 2}, {20, 4}, {12, 14}, {4, 10}};
    QImage poly = Blank(24, 16, r), polyExpected = Blank(24, 16, r);
    {
      Canvas c(poly);
      c.Pen().SetStyle(psClear);
      c.Brush().SetColor(clGreen);
      c.Polygon(points);
    }
    std::vector<QPoint> scaled;
    for (const QPoint& p : points) scaled.emplace_back(int(p.x() * r), int(p.y() * r));
    std::vector<std::pair<int, int>> spans;
    for (int y = 0; y < polyExpected.height(); ++y) {
      PolygonRowSpans(scaled, y, spans);
      for (const auto& [a, b] : spans)
        for (int x = a; x <= b; ++x) polyExpected.setPixel(x, y, ToQRgb(clGreen));
    }
    EXPECT_EQ(Differences(poly, polyExpected), 0);
  }
}

namespace {

// text as QPainter draws it in the font and its colour with the cell's top-left at the
// rectangle's, clipped to it, over a ground of that colour (none for clNone).
void AddQtText(QImage& img, const QString& text, const Rect& r, const ::Font& font, TColor ground) {
  QPainter p(&img);
  const QFont f = font.ToQFont(0);
  if (ground != clNone) p.fillRect(r.ToQRect(), ToQColor(ground));
  p.setClipRect(r.ToQRect());
  p.setRenderHint(QPainter::TextAntialiasing, font.Antialiased());
  p.setFont(f);
  p.setPen(ToQColor(font.Color()));
  p.drawText(r.Left, r.Top + QFontMetrics(f).ascent(), text);
}

// The control's caption as QPainter draws it in the control's font and colour over the rendered
// picture.
QImage QtCaption(const QImage& rendered, const Rect& textRect, const ::Font& font, TColor ground) {
  QImage out = rendered.copy();
  out.setDevicePixelRatio(rendered.devicePixelRatio());
  AddQtText(out, QStringLiteral("Caption Wg"), textRect, font, ground);
  return out;
}

}  // namespace

TEST(ControlRatio, CaptionsAreQtTextAtTheDeviceResolution) {
  for (double r : kRatios) {
    SCOPED_TRACE(r);
    QWidget window;
    window.resize(200, 80);
    TOWDCheckBox check(&window);
    TOWDRadioButton radio(&window);
    TOWDCustomGroupBox group(&window);
    check.SetBounds(0, 0, 120, 20);
    radio.SetBounds(0, 0, 120, 20);
    group.SetBounds(0, 0, 150, 60);
    for (TOWDButtonControl* b : {static_cast<TOWDButtonControl*>(&check), static_cast<TOWDButtonControl*>(&radio)}) {
      b->SetCaption("Caption Wg");
      const QImage shot = Render(*b, r);
      ASSERT_FALSE(b->TextRect().IsEmpty());
      const QImage qt = QtCaption(shot, b->TextRect(), b->Font(), b->Color());
      EXPECT_EQ(Differences(shot, qt, DeviceRect(b->TextRect(), r)), 0);
    }
    group.SetCaption("Caption Wg");
    const QImage shot = Render(group, r);
    ASSERT_FALSE(group.CaptionRect().IsEmpty());
    const QImage qt = QtCaption(shot, group.CaptionRect(), group.CaptionFont(), group.Color());
    EXPECT_EQ(Differences(shot, qt, DeviceRect(group.CaptionRect(), r)), 0);
  }
}

TEST(ControlRatio, LayoutIsTheSameAtEveryRatio) {
  QWidget window;
  TOWDCheckBox check(&window);
  TOWDRadioButton radio(&window);
  for (TOWDButtonControl* b : {static_cast<TOWDButtonControl*>(&check), static_cast<TOWDButtonControl*>(&radio)}) {
    b->SetCaption("Several words of caption");
    b->SetAutoSize(true);
    Render(*b, 1);
    const Rect text = b->TextRect(), glyph = b->GlyphRect();
    const QRect bounds = b->geometry();
    for (double r : kRatios) {
      SCOPED_TRACE(r);
      Render(*b, r);
      EXPECT_EQ(b->TextRect(), text);
      EXPECT_EQ(b->GlyphRect(), glyph);
      EXPECT_EQ(b->geometry(), bounds);
    }
  }
}

TEST(ControlRatio, PicturesKeptBetweenPaintsFollowTheRatio) {
  auto make = [](TOWDRadioButton& b) {
    b.resize(90, 20);
    b.SetCaption("Choice");
    b.SetChecked(true);
  };
  TOWDRadioButton kept;
  make(kept);
  for (double r : {1.0, 2.0, 1.0, 1.5}) {
    SCOPED_TRACE(r);
    TOWDRadioButton fresh;
    make(fresh);
    EXPECT_EQ(Differences(Render(kept, r), Render(fresh, r)), 0);
  }
}

namespace {

bool InEllipse(const Rect& d, int x, int y) {
  int a, b;
  return !d.IsEmpty() && EllipseRowSpan(d, y, a, b) && x >= a && x <= b;
}

Rect OnDevice(const Rect& r, double ratio) { return Rect::FromQRect(DeviceRect(r, ratio)); }

Rect Inset(const Rect& r, int k) { return {r.Left + k, r.Top + k, r.Right - k, r.Bottom - k}; }

// Adds to a picture at ratio r what DrawFrameControl draws on the device grid in a square box
// (logical image coordinates). A radio glyph: each ellipse on the device rectangle of its
// logical one, its pen round(r) device pixels wide. A check glyph's tick: over its 7 columns the
// band 3 logical pixels tall under the line y = 4 - |x - 2.5| (logical pixels from the tick's
// corner), taken at device pixel centres, its edges landing as logical edges do.
void AddDeviceGlyph(QImage& img, const Rect& box, unsigned state, double r) {
  const bool inactive = state & DFCS_INACTIVE, checked = state & DFCS_CHECKED, flat = state & DFCS_FLAT;
  const QRgb inside = ToQRgb(inactive ? clBtnFace : clWindow), mark = ToQRgb(inactive ? clGrayText : clWindowText);
  const int size = box.Width();
  if ((state & 0x0F) == DFCS_BUTTONRADIO) {
    const int w = std::max(1, int(std::floor(r + 0.5)));
    const Rect outer = OnDevice(box, r), second = OnDevice(Inset(box, 1), r);
    const int d = std::max(2, size / 3), o = (size - d) / 2;
    const Rect dot = OnDevice({box.Left + o, box.Top + o, box.Left + o + d, box.Top + o + d}, r);
    for (int y = outer.Top; y < outer.Bottom; ++y)
      for (int x = outer.Left; x < outer.Right; ++x) {
        if (!InEllipse(outer, x, y)) continue;
        QRgb c = InEllipse(Inset(outer, w), x, y) ? inside : ToQRgb(clBtnShadow);
        if (!flat && size > 4 && InEllipse(second, x, y) && !InEllipse(Inset(second, w), x, y)) c = ToQRgb(cl3DDkShadow);
        if (checked && size >= 6 && InEllipse(dot, x, y)) c = mark;
        img.setPixel(x, y, c);
      }
    return;
  }
  if (!checked) return;
  const Rect inner = Inset(box, flat ? 1 : 2);
  const int x0 = inner.Left + (inner.Width() - 7) / 2, y0 = inner.Top + (inner.Height() - 7) / 2;
  const Rect clip = OnDevice(inner, r);
  for (int x = std::max(DeviceEdge(x0, r), clip.Left); x < std::min(DeviceEdge(x0 + 7, r), clip.Right); ++x) {
    // The band's top at the column's centre, in device units (exact at these ratios).
    const double top = (y0 + 4) * r - std::abs(x + 0.5 - (x0 + 2.5) * r);
    for (int y = clip.Top; y < clip.Bottom; ++y)
      if (top < y + 0.5 && y + 0.5 <= top + 3 * r) img.setPixel(x, y, mark);
  }
}

// A check box or radio button as the references give it at ratio r: its ratio-1 picture spread
// through the edge map; in the glyph's place the strip's cell as drawn there on the device grid
// (its frame logical, its tick or rings on the device grid), its key colour leaving the face; the
// caption as QPainter draws it. The glyph lies at (1, 1), which at 1.25 and 1.5 is not a whole
// device pixel.
QImage ButtonReference(TOWDButtonControl& b, unsigned state, double r) {
  QImage out = Resampled(Render(b, 1), r);
  const Rect glyph = b.GlyphRect();
  const QColor key = ToQColor(b.GlyphTransparentColor());
  QImage logical = Blank(b.width(), b.height(), 1, key);
  if ((state & 0x0F) != DFCS_BUTTONRADIO) Canvas(logical).DrawFrameControl(glyph, DFC_BUTTON, state & ~DFCS_CHECKED);
  QImage cell = Resampled(logical, r);
  AddDeviceGlyph(cell, glyph, state, r);
  const QRect place = DeviceRect(glyph, r);
  const QRgb face = ToQRgb(b.Color());
  for (int y = place.top(); y <= place.bottom(); ++y)
    for (int x = place.left(); x <= place.right(); ++x) {
      const QRgb p = cell.pixel(x, y);
      out.setPixel(x, y, p == key.rgb() ? face : p);
    }
  AddQtText(out, b.Caption(), b.TextRect(), b.Font(), b.Color());
  return out;
}

// Adds to a picture at ratio r a shape whose outline (logical image coordinates, through pixel
// centres) is drawn on the device grid: the brush over the device pixels whose centres lie in
// the area the outline encloses grown to whole logical pixels, as QPainter fills it; the pen
// along the outline's points taken to their device pixels, joined as the canvas joins a
// polyline's points at 1, its width in device pixels.
void AddDeviceShape(QImage& img, const QPainterPath& outline, bool closed, TColor pen, TColor brush, double r) {
  if (brush != clNone) {
    QPainterPath inside = outline.translated(0.5, 0.5);
    QPainterPathStroker edge;
    edge.setWidth(1);
    inside = inside.united(edge.createStroke(inside));
    QPainter p(&img);
    p.fillPath(inside, ToQColor(brush));
  }
  QImage flat = img.copy();
  flat.setDevicePixelRatio(1);
  {
    Canvas c(flat);
    const int w = std::max(1, int(std::floor(r + 0.5)));
    c.Pen().SetWidth(w);
    c.Pen().SetColor(pen);
    c.Brush().SetColor(pen);
    auto device = [r](double v) { return int(std::floor(v * r + 0.5)); };
    for (const QPolygonF& poly : outline.toSubpathPolygons()) {
      std::vector<QPoint> points;
      for (const QPointF& q : poly) points.emplace_back(device(q.x()), device(q.y()));
      if (closed) points.push_back(points.front());
      c.Polyline(points);
      c.FillRect({points.back().x(), points.back().y(), points.back().x() + w, points.back().y() + w});
    }
  }
  flat.setDevicePixelRatio(r);
  img = flat;
}

struct Reference {
  std::string name;
  // The picture at a ratio, and what it should be.
  std::function<QImage(double)> picture, expected;
};

// Drawn through a canvas whose area starts at an odd logical point, as a ringed control's
// client area is; the expectation is the ratio-1 picture through the edge map with, when given,
// the parts drawn on the device grid added.
Reference CanvasPart(const std::string& name, const std::function<void(Canvas&)>& draw,
                     const std::function<void(Canvas&)>& logicalPart = {},
                     const std::function<void(QImage&, double)>& devicePart = {}) {
  auto paint = [](double r, const std::function<void(Canvas&)>& f) {
    QImage img = Blank(30, 20, r);
    Canvas c(img);
    c.SetArea({3, 1}, {26, 18});
    if (f) f(c);
    return img;
  };
  return {name, [=](double r) { return paint(r, draw); },
          [=](double r) {
            QImage img = Resampled(paint(1, devicePart ? logicalPart : draw), r);
            if (devicePart) devicePart(img, r);
            return img;
          }};
}

// A check box or a radio button, checked, with a caption.
std::unique_ptr<TOWDButtonControl> Button(bool radio, bool useBitmap) {
  std::unique_ptr<TOWDButtonControl> b;
  if (radio) {
    auto r = std::make_unique<TOWDRadioButton>();
    r->SetChecked(true);
    b = std::move(r);
  } else {
    auto c = std::make_unique<TOWDCheckBox>();
    c->SetChecked(true);
    b = std::move(c);
  }
  b->resize(90, 20);
  b->SetCaption("Choice Wg");
  b->SetUseBitmap(useBitmap);
  return b;
}

// A frameless form whose styler owner-draws bars, and a title when asked; the title's
// rectangle is reported.
QImage StyledForm(double r, bool title, Rect* titleRect = nullptr) {
  QWidget form(nullptr, Qt::FramelessWindowHint);
  form.resize(120, 50);
  TOWDFormStyler styler(&form);
  styler.SetPaintMode(pcOwnerDraw);
  styler.OnPaint = [](Persistent*, Canvas& c, const Rect& bar) {
    c.Brush().SetColor(clNavy);
    c.FillRect(bar);
    c.Brush().SetColor(clTeal);
    for (int x = bar.Left + 1; x < bar.Right; x += 3) c.FillRect({x, bar.Top + 2, x + 1, bar.Bottom - 2});
  };
  styler.OnCaptionPaint = [=](Persistent*, Canvas& c, const Rect& text) {
    if (titleRect) *titleRect = text;
    if (!title) return;
    c.Brush().SetStyle(bsClear);
    c.SetTextColor(clYellow);
    c.ExtTextOut(text.Left, text.Top, "Title Wg");
  };
  styler.Hook();
  return Render(form, r);
}

// A graphic label filled through its mask, or its text drawn straight in the fill's colour,
// painted through a canvas whose area starts at an odd logical point.
QImage GraphicLabel(double r, bool filled) {
  TOWDGraphicLabel label;
  label.SetBounds(0, 0, 100, 36);
  ::Font f;
  f.SetName(QStringLiteral("DejaVu Sans"));
  f.SetSize(14);
  f.SetColor(filled ? clBlack : clMaroon);
  label.SetFont(f);
  label.SetCaption("Wave");
  if (filled) {
    label.FillObject().SetStyle(sfBrush);
    label.FillObject().Brush().SetColor(clMaroon);
  }
  QImage img = Blank(106, 40, r);
  Canvas c(img);
  c.SetArea({3, 1}, {100, 36});
  label.Paint(c);
  return img;
}

std::vector<Reference> References() {
  std::vector<Reference> cases;
  const struct {
    const char* name;
    unsigned state;
  } glyphs[] = {
      {"check glyph", DFCS_BUTTONCHECK | DFCS_CHECKED},
      {"flat inactive check glyph", DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT | DFCS_INACTIVE},
      {"radio glyph", DFCS_BUTTONRADIO | DFCS_CHECKED},
      {"flat inactive radio glyph", DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_FLAT | DFCS_INACTIVE},
  };
  for (const auto& g : glyphs) {
    const unsigned state = g.state;
    const bool radio = (state & 0x0F) == DFCS_BUTTONRADIO;
    // The check glyph's frame is logical, its tick and the radio glyph on the device grid.
    cases.push_back(CanvasPart(
        g.name, [=](Canvas& c) { c.DrawFrameControl({2, 1, 15, 14}, DFC_BUTTON, state); },
        [=](Canvas& c) {
          if (!radio) c.DrawFrameControl({2, 1, 15, 14}, DFC_BUTTON, state & ~DFCS_CHECKED);
        },
        [=](QImage& img, double r) { AddDeviceGlyph(img, {5, 2, 18, 15}, state, r); }));
  }
  for (bool radio : {false, true})
    for (bool buffered : {false, true})
      cases.push_back({std::string(radio ? "radio button" : "check box") + (buffered ? " with UseBitmap" : ""),
                       [=](double r) { return Render(*Button(radio, buffered), r); },
                       [=](double r) {
                         return ButtonReference(*Button(radio, buffered), (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | DFCS_CHECKED, r);
                       }});
  cases.push_back({"check box in the style's look",
                   [](double r) {
                     OWDLibraryScope scope;
                     return Render(*Button(false, false), r);
                   },
                   [](double r) {
                     OWDLibraryScope scope;
                     const auto b = Button(false, false);
                     QImage out = Resampled(Render(*b, 1), r);
                     {
                       QPainter p(&out);
                       p.fillRect(b->GlyphRect().ToQRect(), ToQColor(b->Color()));
                       QStyleOptionButton option;
                       option.initFrom(b.get());
                       option.rect = b->GlyphRect().ToQRect();
                       option.state = QStyle::State_On | QStyle::State_Enabled;
                       b->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, b.get());
                     }
                     AddQtText(out, b->Caption(), b->TextRect(), b->Font(), b->Color());
                     return out;
                   }});
  // A ring one pixel wide: the client area, here a size grip's strokes, lies on the window's
  // grid.
  auto ringed = [](double r) {
    TOWDSimplePanel p;
    p.Bevel().SetMode(bmWindows);
    p.SetCtl3D(false);
    p.SetSizeGrip(true);
    p.SetBounds(0, 0, 41, 29);
    return Render(p, r);
  };
  cases.push_back({"panel with a ring", ringed, [=](double r) { return Resampled(ringed(1), r); }});
  cases.push_back({"form styler's strip", [](double r) { return StyledForm(r, true); },
                   [](double r) {
                     Rect title;
                     QImage out = Resampled(StyledForm(1, false, &title), r);
                     ::Font font;
                     font.SetColor(clYellow);
                     AddQtText(out, "Title Wg", title, font, clNone);
                     return out;
                   }});
  cases.push_back({"graphic label with a fill", [](double r) { return GraphicLabel(r, true); },
                   [](double r) { return GraphicLabel(r, false); }});
  cases.push_back(CanvasPart("gradient through its buffer", [](Canvas& c) {
    TOWDFillObject fill;
    fill.SetStyle(sfGradient);
    fill.Gradient().SetStyle(gstElliptic);
    fill.PaintRect(c, {1, 2, 22, 15}, clWhite);
  }));
  cases.push_back(CanvasPart("pixels read back", [](Canvas& c) {
    c.Brush().SetColor(clRed);
    c.FillRect({0, 0, 5, 3});
    c.Brush().SetColor(clBlue);
    c.FillRect({2, 1, 4, 7});
    c.SetPixel(6, 5, clGreen);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) c.SetPixel(24 - x, y + 8, c.Pixel(x, y));
  }));
  // The outlines in image coordinates: the canvas's area starts at (3, 1).
  cases.push_back(CanvasPart(
      "round rectangle",
      [](Canvas& c) {
        c.Pen().SetColor(clRed);
        c.Brush().SetColor(clBlue);
        c.RoundRect({2, 1, 23, 16}, 9, 7);
      },
      {},
      [](QImage& img, double r) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(5, 2, 20, 14), 4.5, 3.5);
        AddDeviceShape(img, outline, true, clRed, clBlue, r);
      }));
  cases.push_back(CanvasPart(
      "arc and chord",
      [](Canvas& c) {
        c.Pen().SetColor(clRed);
        c.Arc({1, 1, 25, 17}, 25, 9, 13, 0);
        c.Pen().SetColor(clGreen);
        c.Brush().SetColor(clYellow);
        c.Chord({1, 1, 25, 17}, 0, 9, 25, 9);
      },
      {},
      [](QImage& img, double r) {
        // Radials through the centre (13, 9): a quarter from the right, a half from the left.
        const QRectF pixels(4, 2, 23, 15);
        QPainterPath arc, chord;
        arc.arcMoveTo(pixels, 0);
        arc.arcTo(pixels, 0, 90);
        chord.arcMoveTo(pixels, 180);
        chord.arcTo(pixels, 180, 180);
        AddDeviceShape(img, arc, false, clRed, clNone, r);
        AddDeviceShape(img, chord, true, clGreen, clYellow, r);
      }));
  return cases;
}

}  // namespace

// Canvas parts and controls at 1.25, 1.5 and 2 against their references: what is logical is the
// ratio-1 picture spread through the edge map, what the canvas draws on the device grid its
// device-grid reference, text QPainter's and the style's part the style's, drawn at the ratio.
TEST(RatioReference, PartsAndControlsMatchTheirReferences) {
  for (const Reference& c : References())
    for (double r : {1.25, 1.5, 2.0}) EXPECT_EQ(Differences(c.picture(r), c.expected(r)), 0) << c.name << " at " << r;
}

// A radio group, a check box and a group box at 1, 1.5 and 2, saved when TARNEL_RATIO_SHEET
// names a file.
TEST(ControlRatio, Sheet) {
  const char* path = std::getenv("TARNEL_RATIO_SHEET");
  if (!path) GTEST_SKIP() << "set TARNEL_RATIO_SHEET to a PNG path to look at the sheet";
  QWidget window;
  window.resize(170, 110);
  TOWDCustomGroupBox group(&window);
  group.SetBounds(4, 4, 160, 100);
  group.SetCaption("Switch effect");
  TOWDRadioButton cut(&group), mix(&group);
  TOWDCheckBox check(&group);
  cut.SetBounds(10, 22, 120, 20);
  mix.SetBounds(10, 44, 120, 20);
  check.SetBounds(10, 68, 120, 20);
  cut.SetCaption("Cut");
  mix.SetCaption("Mix with a fade");
  check.SetCaption("Repeat");
  mix.SetChecked(true);
  check.SetChecked(true);
  QImage sheet(170 * 5 + 8, 220, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  int x = 0;
  for (double r : {1.0, 1.5, 2.0}) {
    QImage shot = Render(window, r);
    shot.setDevicePixelRatio(1);
    p.drawImage(x, 0, shot);
    x += shot.width() + 4;
  }
  p.end();
  EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(path)));
}
