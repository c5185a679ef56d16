#include "windows/ProgramStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>

#include "widgets/core/Canvas.h"
#include "widgets/core/TextInk.h"

namespace {

// The base style's frame drawn alone, with its flat inside (the colour at its centre) turned
// into the palette's Window colour and its lines left as drawn. Cached per size, palette and
// state: panes and group boxes repaint whenever a transparent child changes.
void DrawWithWindowInside(const QStyle& base, QStyle::PrimitiveElement element, const QStyleOption& option,
                          QPainter& painter, const QWidget* widget) {
  const QRect rect = option.rect;
  if (rect.isEmpty()) return;
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QColor window = option.palette.color(QPalette::Window);
  // Fusion places a group box's frame after its title, whose presence and font count.
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  const QString key = QStringLiteral("tarnel-inside-%1-%2x%3@%4-%5-%6-%7-%8-%9")
                          .arg(int(element))
                          .arg(rect.width())
                          .arg(rect.height())
                          .arg(ratio)
                          .arg(option.palette.cacheKey())
                          .arg(window.rgba())
                          .arg(int(option.state))
                          .arg(option.fontMetrics.height())
                          .arg(box ? int(box->title().isEmpty()) * 2 + int(box->isCheckable()) : -1);
  QPixmap drawn;
  if (!QPixmapCache::find(key, &drawn)) {
    QImage image((QSizeF(rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.translate(-rect.topLeft());
      base.drawPrimitive(element, &option, &p, widget);
    }
    // Compared as stored (premultiplied), as the lines below are read.
    const QRgb inside = reinterpret_cast<const QRgb*>(image.constScanLine(image.height() / 2))[image.width() / 2];
    // A style that leaves the inside empty shows what lies behind; nothing to replace.
    if (qAlpha(inside) != 0) {
      const QRgb face = qPremultiply(window.rgba());
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
          if (line[x] == inside) line[x] = face;
      }
    }
    drawn = QPixmap::fromImage(image);
    QPixmapCache::insert(key, drawn);
  }
  painter.drawPixmap(rect.topLeft(), drawn);
}

}  // namespace

ProgramStyle::ProgramStyle(QStyle* base) : QProxyStyle(base) {}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  if ((element == PE_FrameTabWidget || element == PE_FrameGroupBox) && option && painter)
    DrawWithWindowInside(*baseStyle(), element, *option, *painter, widget);
  else
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  // The selected tab's fill (Fusion: a gradient lightened from Button) inside its outline and
  // its inner highlight line, which are one pixel each.
  const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
  if (element != CE_TabBarTabShape || !tab || !(tab->state & State_Selected)) return;
  constexpr int kLines = 2;
  QRect inside = tab->rect;
  switch (tab->shape) {
    case QTabBar::RoundedNorth:
    case QTabBar::TriangularNorth: inside.adjust(kLines, kLines, -kLines, 0); break;
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth: inside.adjust(kLines, 0, -kLines, -kLines); break;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest: inside.adjust(kLines, kLines, 0, -kLines); break;
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast: inside.adjust(0, kLines, -kLines, -kLines); break;
  }
  if (!inside.isEmpty()) painter->fillRect(inside, tab->palette.color(QPalette::Window));
}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
  const int base = QProxyStyle::styleHint(hint, option, widget, returnData);
  if (hint != SH_Table_GridLineColor || !option) return base;
  // The least mix toward the cells' text that tells the line from the cells.
  const QPalette& palette = option->palette;
  const QRgb given = QRgb(base);
  const TColor line = MixReaching(FromQRgb(given), FromQColor(palette.color(QPalette::Text)),
                                  FromQColor(palette.color(QPalette::Base)), kMarkContrast);
  return int((ToQRgb(line) & RGB_MASK) | (given & ~RGB_MASK));
}

void UseProgramStyle() {
  QStyle* current = QApplication::style();
  if (!current || dynamic_cast<ProgramStyle*>(current)) return;
  // The proxy takes the current style over, so the application does not delete it.
  QApplication::setStyle(new ProgramStyle(current));
  // The library's themed parts are drawn by the style itself: a proxy cannot be made again by
  // name, which the library's scroll-bar parts need to lay out their own lengths.
  SetThemeStyle(current);
}
