// The canvas and the library's controls at device pixel ratios other than 1.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

constexpr double kRatios[] = {2, 1.5};

using draw_test::Blank;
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
      {"check glyph", [](Canvas& c) { c.DrawFrameControl({3, 1, 16, 14}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED); }},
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

TEST(CanvasRatio, RadioGlyphIsNotMadeOfDoubledPixels) {
  QImage img = Blank(13, 13, 2);
  {
    Canvas c(img);
    c.DrawFrameControl({0, 0, 13, 13}, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  }
  int mixed = 0;
  for (int y = 0; y + 1 < img.height(); y += 2)
    for (int x = 0; x + 1 < img.width(); x += 2) {
      const QRgb p = img.pixel(x, y);
      mixed += img.pixel(x + 1, y) != p || img.pixel(x, y + 1) != p || img.pixel(x + 1, y + 1) != p;
    }
  EXPECT_GT(mixed, 0);
}

namespace {

// The control's caption as QPainter draws it in the control's font and colour at the text
// rectangle's top-left, clipped to it, over the rendered picture.
QImage QtCaption(const QImage& rendered, const Rect& textRect, const ::Font& font, TColor ground) {
  QImage out = rendered.copy();
  out.setDevicePixelRatio(rendered.devicePixelRatio());
  QPainter p(&out);
  const QFont f = font.ToQFont(0);
  p.fillRect(textRect.ToQRect(), ToQColor(ground));
  p.setClipRect(textRect.ToQRect());
  p.setRenderHint(QPainter::TextAntialiasing, font.Antialiased());
  p.setFont(f);
  p.setPen(ToQColor(font.Color()));
  return (p.drawText(textRect.Left, textRect.Top + QFontMetrics(f).ascent(), QStringLiteral("Caption Wg")), p.end(), out);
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

TEST(ControlRatio, RadioButtonAtTwoIsDrawnAtTheDeviceResolution) {
  TOWDRadioButton radio;
  radio.resize(90, 20);
  radio.SetCaption("Choice");
  radio.SetChecked(true);
  const QImage shot = Render(radio, 2);
  const QRect glyph = DeviceRect(radio.GlyphRect(), 2);
  ASSERT_FALSE(glyph.isEmpty());
  int mixed = 0;
  for (int y = glyph.top() & ~1; y + 1 <= glyph.bottom(); y += 2)
    for (int x = glyph.left() & ~1; x + 1 <= glyph.right(); x += 2) {
      const QRgb p = shot.pixel(x, y);
      mixed += shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p || shot.pixel(x + 1, y + 1) != p;
    }
  EXPECT_GT(mixed, 0);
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
