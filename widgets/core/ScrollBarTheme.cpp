#include "widgets/core/ScrollBarTheme.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace {

// The style again, with scroll-bar arrow buttons as long as asked: styles size them by their
// scroll-bar extent, which would cap them at the style's own width.
class ExtentStyle : public QProxyStyle {
 public:
  explicit ExtentStyle(QStyle* base) : QProxyStyle(base) {}
  int extent = 0;

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    return metric == PM_ScrollBarExtent ? extent : QProxyStyle::pixelMetric(metric, option, widget);
  }
  // The arrow buttons are always there.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    return hint == SH_ScrollBar_Transient ? 0 : QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// A second instance of `style` that lays scroll-bar buttons out `extent` long; null when the
// style cannot be made again by its name.
QStyle* WithExtent(QStyle* style, int extent) {
  static QPointer<QStyle> source;
  static QPointer<ExtentStyle> copy;
  if (source != style) {
    delete copy.data();
    source = style;
    if (QStyle* base = style->name().isEmpty() ? nullptr : QStyleFactory::create(style->name())) {
      copy = new ExtentStyle(base);
      copy->setParent(QCoreApplication::instance());
    }
  }
  if (!copy) return nullptr;
  copy->extent = extent;
  return copy;
}

QRect Laid(Qt::Orientation o, int along, int across) {
  return o == Qt::Horizontal ? QRect(0, 0, along, across) : QRect(0, 0, across, along);
}

QStyleOptionSlider Option(const QRect& rect, Qt::Orientation o, ScrollPartLook look, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.rect = rect;
  opt.palette = QApplication::palette();
  // The parts stay where the bar lays them out.
  opt.direction = Qt::LeftToRight;
  opt.orientation = o;
  opt.state = o == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
  if (look == ScrollPartLook::Disabled)
    opt.palette.setCurrentColorGroup(QPalette::Disabled);
  else
    opt.state |= QStyle::State_Enabled;
  if (look == ScrollPartLook::Hot || look == ScrollPartLook::Pressed) {
    opt.state |= QStyle::State_MouseOver;
    opt.activeSubControls = part;
  }
  if (look == ScrollPartLook::Pressed) opt.state |= QStyle::State_Sunken;
  // An empty range: the slider fills the room between the buttons.
  opt.minimum = opt.maximum = opt.sliderPosition = opt.sliderValue = 0;
  opt.singleStep = opt.pageStep = 1;
  return opt;
}

// Draws the scroll bar of `opt` so that its rectangle `at` lands on `target`, clipped to `clip`;
// stretched when the style laid the part out at another size.
void DrawPlaced(QPainter& p, QStyle* style, const QStyleOptionSlider& opt, const QRect& at, const QRect& target,
                const QRect& clip) {
  if (at.isEmpty() || target.isEmpty()) return;
  p.save();
  p.setClipRect(clip, Qt::IntersectClip);
  if (at.size() == target.size()) {
    p.translate(target.topLeft() - at.topLeft());
    style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p);
  } else {
    QImage part(at.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    {
      QPainter pp(&part);
      pp.translate(-at.topLeft());
      style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &pp);
    }
    p.drawImage(target, part);
  }
  p.restore();
}

// Where the style paints the scroll bar of `opt`, outside its rectangle too; empty when nowhere.
QRect PaintedArea(QStyle* style, const QStyleOptionSlider& opt) {
  constexpr int kMargin = 8;
  QImage probe(opt.rect.size() + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32_Premultiplied);
  probe.fill(Qt::transparent);
  {
    QPainter pp(&probe);
    pp.translate(kMargin - opt.rect.left(), kMargin - opt.rect.top());
    style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &pp);
  }
  QRect area;
  for (int y = 0; y < probe.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
    for (int x = 0; x < probe.width(); ++x)
      if (qAlpha(line[x]) != 0) area |= QRect(x, y, 1, 1);
  }
  return area.translated(opt.rect.left() - kMargin, opt.rect.top() - kMargin);
}

}  // namespace

void DrawStyledScrollArrow(QPainter& p, QStyle* style, const QRect& r, Qt::ArrowType arrow, ScrollPartLook look) {
  if (!style || r.isEmpty()) return;
  const Qt::Orientation o = arrow == Qt::UpArrow || arrow == Qt::DownArrow ? Qt::Vertical : Qt::Horizontal;
  const QStyle::SubControl line =
      arrow == Qt::UpArrow || arrow == Qt::LeftArrow ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine;
  const int along = o == Qt::Horizontal ? r.width() : r.height();
  const int across = o == Qt::Horizontal ? r.height() : r.width();
  QStyle* laying = WithExtent(style, along);
  QStyle* drawing = laying ? laying : style;
  const int extent = laying ? along : style->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Both buttons with a little groove between them; the button is drawn over its groove.
  QStyleOptionSlider opt = Option(Laid(o, 2 * extent + 2, across), o, look, line);
  opt.subControls = QStyle::SC_ScrollBarGroove | line;
  DrawPlaced(p, drawing, opt, drawing->subControlRect(QStyle::CC_ScrollBar, &opt, line), r, r);
}

void DrawStyledScrollSlider(QPainter& p, QStyle* style, const QRect& r, Qt::Orientation o, ScrollPartLook look) {
  if (!style || r.isEmpty()) return;
  QStyle* laying = WithExtent(style, 0);
  QStyle* drawing = laying ? laying : style;
  const int extent = laying ? 0 : style->pixelMetric(QStyle::PM_ScrollBarExtent);
  auto option = [&](const QSize& slider) {
    const int along = o == Qt::Horizontal ? slider.width() : slider.height();
    const int across = o == Qt::Horizontal ? slider.height() : slider.width();
    QStyleOptionSlider opt = Option(Laid(o, along + 2 * extent, across), o, look, QStyle::SC_ScrollBarSlider);
    opt.subControls = QStyle::SC_ScrollBarSlider;
    return opt;
  };
  auto sliderOf = [&](const QStyleOptionSlider& opt) {
    return drawing->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider);
  };
  // Styles may draw the slider's outline past its rectangle: lay it out that much smaller. The
  // overhang is measured once per style, size, orientation and look: a drag repaints the thumb
  // at every step.
  QStyleOptionSlider opt = option(r.size());
  QRect slider = sliderOf(opt);
  using Key = std::tuple<int, int, int, int>;
  static QPointer<QStyle> measuredFor;
  static std::map<Key, std::optional<QMargins>> overhangs;
  if (measuredFor != drawing || overhangs.size() >= 256) {
    overhangs.clear();
    measuredFor = drawing;
  }
  const Key key{r.width(), r.height(), int(o), int(look)};
  auto found = overhangs.find(key);
  if (found == overhangs.end()) {
    const QRect painted = PaintedArea(drawing, opt);
    std::optional<QMargins> overhang;
    if (!painted.isEmpty())
      overhang = QMargins(std::max(0, slider.left() - painted.left()), std::max(0, slider.top() - painted.top()),
                          std::max(0, painted.right() - slider.right()),
                          std::max(0, painted.bottom() - slider.bottom()));
    found = overhangs.emplace(key, overhang).first;
  }
  if (!found->second) return;
  const QRect inner = r.marginsRemoved(*found->second);
  if (!inner.isEmpty() && inner != r) {
    opt = option(inner.size());
    slider = sliderOf(opt);
  }
  DrawPlaced(p, drawing, opt, slider, inner.isEmpty() ? r : inner, r);
}

void DrawStyledScrollGroove(QPainter& p, QStyle* style, const QRect& r, Qt::Orientation o, ScrollPartLook look) {
  if (!style || r.isEmpty()) return;
  QStyle* laying = WithExtent(style, 0);
  QStyle* drawing = laying ? laying : style;
  QStyleOptionSlider opt = Option(QRect(QPoint(0, 0), r.size()), o, look, QStyle::SC_None);
  opt.subControls = QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddPage | QStyle::SC_ScrollBarSubPage;
  DrawPlaced(p, drawing, opt, opt.rect, r, r);
}
