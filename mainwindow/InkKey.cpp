#include "mainwindow/InkKey.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>
#include <map>
#include <tuple>

#include "widgets/core/TextInk.h"

namespace {

// The darkest and the lightest pixel of the face the style draws inside a key's frame: a face
// may be a gradient, and the caption must read on all of it.
struct FaceRange {
  TColor dark, light;
};

FaceRange MeasureFace(const QStyleOptionToolButton& option, const QWidget* widget) {
  QStyleOptionToolButton face = option;
  face.text.clear();
  face.icon = QIcon();
  face.rect = QRect(QPoint(0, 0), option.rect.size());
  QImage image(face.rect.size(), QImage::Format_RGB32);
  image.fill(option.palette.color(QPalette::Window));
  {
    QPainter painter(&image);
    widget->style()->drawComplexControl(QStyle::CC_ToolButton, &face, &painter, widget);
  }
  const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget) + 1;
  const QRect inner = face.rect.adjusted(frame, frame, -frame, -frame);
  FaceRange range{FromQColor(option.palette.color(QPalette::Button)), FromQColor(option.palette.color(QPalette::Button))};
  if (inner.isEmpty()) return range;
  double darkest = 22, lightest = 0;
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = inner.left(); x <= inner.right(); ++x) {
      const TColor pixel = RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
      const double level = ContrastRatio(pixel, clBlack);
      if (level < darkest) darkest = level, range.dark = pixel;
      if (level > lightest) lightest = level, range.light = pixel;
    }
  }
  return range;
}

// Measured once per style, palette, state and size.
FaceRange DrawnFace(const QStyleOptionToolButton& option, const QWidget* widget) {
  using Key = std::tuple<const QStyle*, qint64, int, int, int, int, int>;
  static std::map<Key, FaceRange> faces;
  const Key key{widget->style(),     option.palette.cacheKey(),       int(option.state),
                int(option.features), int(option.activeSubControls), option.rect.width(),
                option.rect.height()};
  if (auto it = faces.find(key); it != faces.end()) return it->second;
  if (faces.size() >= 512) faces.clear();
  return faces.emplace(key, MeasureFace(option, widget)).first->second;
}

}  // namespace

TColor InkOnKeyFace(TColor ink, const QStyleOptionToolButton& option, const QWidget& key) {
  ink = ColorToRGB(ink);
  const FaceRange face = DrawnFace(option, &key);
  // The ink must read on the whole face. Of the inks that read on its darkest and on its
  // lightest pixel: the less changed where both read on all of it, else the one that reads best.
  constexpr double kReads = 3.0;
  const auto least = [&](TColor c) { return std::min(ContrastRatio(c, face.dark), ContrastRatio(c, face.light)); };
  const TColor onDark = TextInk(ink, face.dark), onLight = TextInk(ink, face.light);
  const double dark = least(onDark), light = least(onLight);
  if (dark >= kReads && light >= kReads) return ContrastRatio(onDark, ink) <= ContrastRatio(onLight, ink) ? onDark : onLight;
  return dark >= light ? onDark : onLight;
}

InkKey::InkKey(QWidget* parent) : QToolButton(parent) {}

void InkKey::SetInk(TColor ink) {
  if (ink == ink_) return;
  ink_ = ink;
  update();
}

void InkKey::ApplyInk(QStyleOptionToolButton& option) const {
  const QColor shown = ToQColor(InkOnKeyFace(ink_, option, *this));
  option.palette.setColor(QPalette::Active, QPalette::ButtonText, shown);
  option.palette.setColor(QPalette::Inactive, QPalette::ButtonText, shown);
}

QColor InkKey::DrawnInk() const {
  QStyleOptionToolButton option;
  initStyleOption(&option);
  ApplyInk(option);
  return option.palette.color(QPalette::ButtonText);
}

void InkKey::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  ApplyInk(option);
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
