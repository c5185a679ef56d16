// The program's style over Fusion and over Qt's "Windows" style, at ratios 1, 1.25, 1.5 and 2,
// in a light and a dark palette: tab panes and group boxes of odd and even sizes at odd and even
// places, with and without a title, checkable or not.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <memory>
#include <ostream>
#include <string>

#include "widgets/core/Canvas.h"
#include "widgets/core/tests/DrawTestUtil.h"
#include "widgets/core/tests/TestPalettes.h"
#include "windows/ProgramStyle.h"

namespace {

using draw_test::Differences;
using draw_test::RenderAt;

// The frames as the program drew them at first: the whole frame drawn at the painted ratio, each
// pixel of the colour at its centre turned into Window, the picture put where QPainter puts it.
// The selected tab filled inside Fusion's two lines.
class WholePictureStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameTabWidget && element != PE_FrameGroupBox) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const QRect rect = option->rect;
    const qreal ratio = PaintRatio(*painter);
    QImage image((QSizeF(rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.translate(-rect.topLeft());
      baseStyle()->drawPrimitive(element, option, &p, widget);
    }
    const QRgb inside = reinterpret_cast<const QRgb*>(image.constScanLine(image.height() / 2))[image.width() / 2];
    if (qAlpha(inside) != 0) {
      const QRgb face = qPremultiply(option->palette.color(QPalette::Window).rgba());
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
          if (line[x] == inside) line[x] = face;
      }
    }
    painter->drawPixmap(rect.topLeft(), QPixmap::fromImage(image));
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element != CE_TabBarTabShape || !tab || !(tab->state & State_Selected)) return;
    QRect inside = tab->rect;
    switch (tab->shape) {
      case QTabBar::RoundedNorth: inside.adjust(2, 2, -2, 0); break;
      case QTabBar::RoundedSouth: inside.adjust(2, 0, -2, -2); break;
      default: ADD_FAILURE() << "a tab shape the containers do not use"; break;
    }
    painter->fillRect(inside, tab->palette.color(QPalette::Window));
  }
};

// Tab panes and group boxes on one window.
std::unique_ptr<QWidget> Containers(const QPalette& palette) {
  auto top = std::make_unique<QWidget>();
  top->setPalette(palette);
  top->resize(720, 470);
  const struct {
    QRect geometry;
    QTabWidget::TabPosition position;
  } panes[] = {
      {{3, 1, 121, 87}, QTabWidget::North},   {{127, 1, 120, 86}, QTabWidget::North},
      {{250, 2, 301, 201}, QTabWidget::North}, {{3, 205, 300, 120}, QTabWidget::South},
      {{306, 206, 58, 41}, QTabWidget::North}, {{367, 207, 345, 119}, QTabWidget::North},
  };
  for (const auto& p : panes) {
    auto* tabs = new QTabWidget(top.get());
    tabs->setTabPosition(p.position);
    tabs->addTab(new QWidget, QStringLiteral("One"));
    tabs->addTab(new QWidget, QStringLiteral("Two"));
    tabs->setGeometry(p.geometry);
  }
  const struct {
    QRect geometry;
    const char* title;
    bool checkable;
  } boxes[] = {
      {{5, 330, 101, 61}, "Title", false}, {{108, 331, 100, 60}, "", false}, {{210, 330, 151, 91}, "Check", true},
      {{363, 331, 150, 90}, "Even", false}, {{515, 333, 41, 31}, "", false},  {{558, 330, 151, 135}, "", true},
  };
  for (const auto& b : boxes) {
    auto* box = new QGroupBox(QString::fromLatin1(b.title), top.get());
    box->setCheckable(b.checkable);
    box->setGeometry(b.geometry);
  }
  top->show();
  QApplication::processEvents();
  return top;
}

// The style on every widget, their layouts made again for it.
void SetStyle(QWidget& top, QStyle* style) {
  top.setStyle(style);
  for (QWidget* w : top.findChildren<QWidget*>()) w->setStyle(style);
  QApplication::processEvents();
}

std::unique_ptr<QStyle> Make(const char* name) { return std::unique_ptr<QStyle>(QStyleFactory::create(QLatin1String(name))); }

struct Look {
  const char* base;
  bool dark;
};

std::string Name(const Look& look) { return std::string(look.base) + (look.dark ? "Dark" : "Light"); }
void PrintTo(const Look& look, std::ostream* out) { *out << Name(look); }

class ProgramStyleFrames : public testing::TestWithParam<Look> {};

// Over Fusion, the frames keep every pixel of the whole pictures; over "Windows", which leaves
// the insides empty, the program's style changes no pixel of the base style's.
TEST_P(ProgramStyleFrames, AreTheReferencePictures) {
  const Look look = GetParam();
  const std::unique_ptr<QStyle> plain = Make(look.base);
  ProgramStyle program(Make(look.base).release());
  WholePictureStyle whole(Make(look.base).release());
  QStyle* reference = std::string(look.base) == "Fusion" ? static_cast<QStyle*>(&whole) : plain.get();
  const auto top = Containers(look.dark ? DarkPalette() : plain->standardPalette());
  for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    SetStyle(*top, reference);
    const QImage expected = RenderAt(*top, ratio);
    SetStyle(*top, &program);
    const QImage shot = RenderAt(*top, ratio);
    EXPECT_EQ(Differences(shot, expected), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, ProgramStyleFrames,
                         testing::Values(Look{"Fusion", false}, Look{"Fusion", true}, Look{"Windows", false},
                                         Look{"Windows", true}),
                         [](const testing::TestParamInfo<Look>& info) { return Name(info.param); });

// The pictures kept do not follow the pane's size: panes of many sizes at one ratio make no more
// pictures than the phases of a device pixel.
TEST(ProgramStyle, PanesOfManySizesShareTheirPictures) {
  ProgramStyle program(Make("Fusion").release());
  QTabWidget tabs;
  tabs.setStyle(&program);
  for (double ratio : {2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    const int before = ProgramStylePictures();
    QImage image = draw_test::Blank(1800, 1000, ratio);
    QPainter painter(&image);
    for (int w = 200; w < 1800; w += 97)
      for (int h = 150; h < 1000; h += 71) {
        QStyleOptionTabWidgetFrame option;
        option.initFrom(&tabs);
        option.rect = QRect(1, 1, w, h);
        program.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, &tabs);
      }
    EXPECT_LE(ProgramStylePictures() - before, ratio == 2 ? 1 : 4);
  }
}

}  // namespace
