#include "windows/ProgramStyle.h"

#include <QApplication>
#include <QCache>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

#include "widgets/core/Canvas.h"
#include "widgets/core/TextInk.h"

namespace {

// A frame drawn small by the base style, its flat inside (the colour inside its lines) turned
// into the palette's Window colour, in device pixels. A pane of any size shows its corners, its
// sides stretched from the one-pixel lines next to them, and Window inside.
struct FramePicture {
  QImage picture;  // null: the base style draws the frame itself
  int left = 0, top = 0, right = 0, bottom = 0;  // device pixels kept whole at each side
  int leastHeight = 0;  // when set, no picture: the logical height its sides need to stretch
};

// Logical pixels kept whole inside each of the frame's sides (Fusion's corners take six), and
// the least length of a picture whose sides stretch.
constexpr int kCorner = 8;
constexpr int kLeast = 2 * kCorner + 4;

int picturesMade = 0;

// The fewest logical pixels that span whole device pixels at the ratio: lengths that differ by
// a multiple of it end in the same device pixels. At a ratio no step up to eight fits, 1: a far
// side may then fall a device pixel off where the base style would draw it.
int PhaseStep(qreal ratio) {
  for (int n = 1; n <= 8; ++n)
    if (std::abs(n * ratio - std::round(n * ratio)) < 1e-6) return n;
  return 1;
}

// At least `least` and in the phase of `length`; `length` itself when that is not longer.
int SmallLength(int length, int least, int step) { return length <= least ? length : least + (length - least) % step; }

bool IsFrameOption(const QStyleOption& option) {
  return qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(&option) || qstyleoption_cast<const QStyleOptionFrame*>(&option);
}

// The base style's frame of the option's kind, at the size, at the origin.
template <typename Option>
void DrawFrame(const QStyle& base, QStyle::PrimitiveElement element, const Option& option, QSize size, QPainter& painter,
               const QWidget* widget) {
  Option sized(option);
  sized.rect = QRect(QPoint(0, 0), size);
  base.drawPrimitive(element, &sized, &painter, widget);
}

const QRgb* Line(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }

// Whether the parts that stretch are one line repeated: the sides along their length, the inside
// both ways.
bool Stretches(const QImage& image, const FramePicture& f) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = f.left + 1; x < image.width() - f.right; ++x)
      if (Line(image, y)[x] != Line(image, y)[f.left]) return false;
  for (int y = f.top + 1; y < image.height() - f.bottom; ++y)
    if (!std::equal(Line(image, y), Line(image, y) + image.width(), Line(image, f.top))) return false;
  return true;
}

FramePicture MakeFramePicture(const QStyle& base, QStyle::PrimitiveElement element, const QStyleOption& option,
                              const QWidget* widget, QSize size, bool wide, bool tall, qreal ratio) {
  ++picturesMade;
  FramePicture f;
  QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    if (const auto* tabs = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(&option))
      DrawFrame(base, element, *tabs, size, p, widget);
    else
      DrawFrame(base, element, *qstyleoption_cast<const QStyleOptionFrame*>(&option), size, p, widget);
  }
  // The inside is read between the frame's lines: a group box's frame starts below its title.
  const int middle = image.width() / 2;
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    if (qAlpha(Line(image, y)[middle])) {
      if (first < 0) first = y;
      last = y;
    }
  const int corner = int(std::ceil(kCorner * ratio));
  if (first < 0 || (wide && 2 * corner + 2 > image.width())) return f;
  if (tall && first + 2 * corner + 2 > image.height()) {
    f.leastHeight = int(std::ceil(first / ratio)) + kLeast;
    return f;
  }
  // Compared as stored (premultiplied), as the lines below are read.
  const QRgb inside = Line(image, (first + last) / 2)[middle];
  // A style that leaves the inside empty shows what lies behind; nothing to replace.
  if (qAlpha(inside) == 0) return f;
  const QRgb face = qPremultiply(option.palette.color(QPalette::Window).rgba());
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::replace(line, line + image.width(), inside, face);
  }
  image.setDevicePixelRatio(1);
  f.left = wide ? corner : image.width();
  f.right = wide ? corner : 0;
  f.top = tall ? first + corner : image.height();
  f.bottom = tall ? corner : 0;
  // A frame whose sides or inside change along them is not made of lines: the base style draws it.
  if (Stretches(image, f)) f.picture = std::move(image);
  return f;
}

// Small pictures, few: panes of any size at one ratio share one per size phase.
QCache<QString, FramePicture>& FramePictures() {
  static QCache<QString, FramePicture> pictures(64);
  return pictures;
}

// The base style's frame with its flat inside in the palette's Window colour and its lines left
// as drawn. Made once per base style, element, ratio, size phase, palette, state and title: panes
// and group boxes repaint whenever a transparent child changes.
void DrawWithWindowInside(const QStyle& base, QStyle::PrimitiveElement element, const QStyleOption& option,
                          QPainter& painter, const QWidget* widget) {
  const QRect rect = option.rect;
  if (rect.isEmpty()) return;
  const qreal ratio = PaintRatio(painter);
  const QTransform device = painter.deviceTransform();
  // The picture is copied by device pixels: a painter that turns or scales it gets the base's frame.
  if (device.type() > QTransform::TxScale || !qFuzzyCompare(device.m11(), ratio) ||
      !qFuzzyCompare(device.m22(), ratio) || !IsFrameOption(option)) {
    base.drawPrimitive(element, &option, &painter, widget);
    return;
  }
  // Fusion places a group box's frame after its title, whose presence and font count.
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  const auto* tabs = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(&option);
  const auto* frameOption = qstyleoption_cast<const QStyleOptionFrame*>(&option);
  const QString kind = QStringLiteral("%1%2-%3@%4-%5-%6-%7-%8-%9-%10-%11")
                           .arg(QLatin1String(base.metaObject()->className()))
                           .arg(quintptr(&base))
                           .arg(int(element))
                           .arg(ratio)
                           .arg(option.palette.cacheKey())
                           .arg(option.palette.color(QPalette::Window).rgba())
                           .arg(int(option.state))
                           .arg(option.fontMetrics.height())
                           .arg(box ? int(box->title().isEmpty()) * 2 + int(box->isCheckable()) : -1)
                           .arg(tabs ? int(tabs->shape) : -1)
                           .arg(frameOption ? int(frameOption->features) : -1);
  const int step = PhaseStep(ratio);
  QSize size(SmallLength(rect.width(), kLeast, step), SmallLength(rect.height(), kLeast, step));
  const FramePicture* frame = nullptr;
  for (;;) {
    const bool wide = size.width() < rect.width(), tall = size.height() < rect.height();
    const QString key = kind + QStringLiteral("-%1%2x%3%4").arg(size.width()).arg(QLatin1String(wide ? "+" : "")).arg(size.height()).arg(QLatin1String(tall ? "+" : ""));
    frame = FramePictures().object(key);
    if (!frame) {
      auto* made = new FramePicture(MakeFramePicture(base, element, option, widget, size, wide, tall, ratio));
      FramePictures().insert(key, made);
      frame = made;
    }
    // A title band taller than the picture leaves no room for the sides: taller, up to the pane.
    const int taller = frame->leastHeight ? SmallLength(rect.height(), frame->leastHeight, step) : 0;
    if (taller <= size.height()) break;
    size.setHeight(taller);
  }
  if (frame->leastHeight || frame->picture.isNull()) {
    base.drawPrimitive(element, &option, &painter, widget);
    return;
  }
  // Where QPainter puts a picture: the device pixel nearest the corner.
  const QPointF at = device.map(QPointF(rect.topLeft()));
  const QPoint origin(int(std::floor(at.x() + 0.5)), int(std::floor(at.y() + 0.5)));
  const QSize whole = (QSizeF(rect.size()) * ratio).toSize();
  const QImage& picture = frame->picture;
  // From the picture's start and length to the pane's, in device pixels.
  struct Span {
    int from, length, to, size;
  };
  const Span columns[] = {{0, frame->left, 0, frame->left},
                          {frame->left, 1, frame->left, whole.width() - frame->left - frame->right},
                          {picture.width() - frame->right, frame->right, whole.width() - frame->right, frame->right}};
  const Span rows[] = {{0, frame->top, 0, frame->top},
                       {frame->top, 1, frame->top, whole.height() - frame->top - frame->bottom},
                       {picture.height() - frame->bottom, frame->bottom, whole.height() - frame->bottom, frame->bottom}};
  painter.save();
  // Device pixels for units: what lies beyond the painter's own transform (the ratio, a
  // widget's place on the window) undone.
  painter.setWorldTransform((painter.worldTransform().inverted() * device).inverted());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const Span& r : rows)
    for (const Span& c : columns)
      if (r.size > 0 && c.size > 0)
        painter.drawImage(QRect(origin.x() + c.to, origin.y() + r.to, c.size, r.size), picture,
                          QRect(c.from, r.from, c.length, r.length));
  painter.restore();
}

}  // namespace

int ProgramStylePictures() { return picturesMade; }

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
  // Other styles draw their own lines where the fill would go.
  if (!baseStyle()->inherits("QFusionStyle")) return;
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
