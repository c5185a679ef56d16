/*
 * Draws lines, shapes, text and pictures straight into the rows of a 32-bit QImage, in logical
 * coordinates that are mapped to device pixels at the image's ratio. Public drawing calls take a
 * PaintScope, so nested calls share one BeginPaint and EndPaint, and the image and ratio are valid
 * while it lasts. Fills and copies split their area along the clip and write pixels themselves;
 * text and themed parts use a QPainter set up by PreparePainter. System colours and the default
 * font come from the application's palette and font, read again when these change.
 */
#include "widgets/core/Canvas.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QThread>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionProgressBar>
#include <QStyleOptionSlider>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "common/Rounding.h"
#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/ScrollBarTheme.h"

namespace {

// Light grey scheme: highlight > 3D light > face > shadow > dark shadow.
constexpr std::array<TColor, 31> kSystemColors = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3D dark shadow
    RGB(234, 232, 228),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(181, 181, 181),  // (unused index 25)
    RGB(0, 0, 128),      // hot light
    RGB(166, 202, 240),  // gradient active caption
    RGB(192, 192, 192),  // gradient inactive caption
    RGB(49, 106, 197),   // menu highlight
    RGB(212, 208, 200),  // menu bar
};

// 8 x 8 hatch patterns: bit x of row y set where the hatch line lies.
bool HatchBit(TBrushStyle style, int x, int y) {
  // The mask also wraps negative coordinates, so the pattern runs on evenly left of and above the
  // origin: -1 & 7 is 7. Styles not listed count as fully set.
  x &= 7;
  y &= 7;
  switch (style) {
    case bsHorizontal: return y == 7;
    case bsVertical: return x == 7;
    case bsFDiagonal: return x == y;
    case bsBDiagonal: return x + y == 7;
    case bsCross: return x == 7 || y == 7;
    case bsDiagCross: return x == y || x + y == 7;
    default: return true;
  }
}

// An image already in RGB32 is returned as a shared copy, with no pixels touched until one side
// writes.
QImage ToRgb32(const QImage& image) {
  return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Bresenham's walk from a to b, calling plot at each point; b itself only when last.
template <class Plot>
void WalkLine(QPoint a, QPoint b, bool last, Plot&& plot) {
  // From (0, 0) to (4, 2), dx = 4, dy = -2 and err starts at 2. The walk plots (0, 0), (1, 1), (2,
  // 1), (3, 2), and (4, 2) if last is set. Leaving the end out lets joined segments plot a shared
  // corner once. Equal end points plot one pixel with last and nothing without it.
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  int err = dx + dy;
  while (true) {
    if (x == b.x() && y == b.y()) {
      if (last) plot(x, y);
      break;
    }
    plot(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

// ---- the application's look ----

namespace {

// What the library reads of the application: its palette as the system colours, and its font.
struct ApplicationLook {
  // These values hold until an application is being followed, so colours and fonts can be asked
  // for without one.
  std::array<TColor, 31> colors = kSystemColors;
  // Goes up when the system colours change, so a holder of something drawn with them can compare
  // numbers to see whether it is stale. A font change leaves it alone.
  unsigned generation = 0;
  QString fontName = QStringLiteral("DejaVu Sans");
  int fontHeight = 11;
  bool antialiased = false;
  // True while a watcher is installed on the application.
  bool following = false;
};

// Created at the first call, so it also works from the initialisers of other static objects.
ApplicationLook& Look() {
  static ApplicationLook look;
  return look;
}

// The system colours from a palette; those Qt has no role for keep the classic scheme.
std::array<TColor, 31> ColorsOf(const QPalette& palette) {
  std::array<TColor, 31> colors = kSystemColors;
  // The low byte of a system colour is its index in the table, which is what the mask extracts.
  auto role = [&](TColor color, QPalette::ColorRole r, QPalette::ColorGroup group = QPalette::Active) {
    colors[color & 0xFF] = FromQColor(palette.color(group, r));
  };
  for (TColor face : {clBtnFace, clMenu, clScrollBar, TColor(kSystemColor + 30)}) role(face, QPalette::Window);
  role(clWindow, QPalette::Base);
  role(clWindowText, QPalette::Text);
  role(clMenuText, QPalette::WindowText);
  role(clBtnText, QPalette::ButtonText);
  role(clBtnHighlight, QPalette::Light);
  role(cl3DLight, QPalette::Midlight);
  role(clBtnShadow, QPalette::Dark);
  role(cl3DDkShadow, QPalette::Shadow);
  role(clHighlight, QPalette::Highlight);
  role(clHighlightText, QPalette::HighlightedText);
  // Grey text has no role of its own, so it is the normal text colour of the disabled group.
  role(clGrayText, QPalette::Text, QPalette::Disabled);
  role(clInfoBk, QPalette::ToolTipBase);
  role(clInfoText, QPalette::ToolTipText);
  role(kSystemColor + 26, QPalette::Link);  // hot light
  // A raised edge runs highlight, 3D light, face: a 3D light outside them lies halfway.
  auto lightness = [&](TColor color) { return ToQColor(colors[color & 0xFF]).lightness(); };
  const int face = lightness(clBtnFace), light = lightness(cl3DLight), highlight = lightness(clBtnHighlight);
  if (light < face || light > highlight) {
    const TColor f = colors[clBtnFace & 0xFF], h = colors[clBtnHighlight & 0xFF];
    // With face (212, 208, 200) and a white highlight this gives (233, 231, 227).
    colors[cl3DLight & 0xFF] = RGB((GetRValue(f) + GetRValue(h)) / 2, (GetGValue(f) + GetGValue(h)) / 2,
                                   (GetBValue(f) + GetBValue(h)) / 2);
  }
  return colors;
}

void ReadPalette() {
  ApplicationLook& look = Look();
  const std::array<TColor, 31> colors = ColorsOf(QGuiApplication::palette());
  // An equal result returns early, so the generation stays put when the palette changes in a role
  // not used here.
  if (colors == look.colors) return;
  look.colors = colors;
  ++look.generation;
}

void ReadFont() {
  ApplicationLook& look = Look();
  const QFont font = QGuiApplication::font();
  look.fontName = font.family();
  // QFontInfo gives a pixel size even for a font that was set in points. At least 1 is kept,
  // because the value becomes the default font height.
  look.fontHeight = std::max(1, QFontInfo(font).pixelSize());
  look.antialiased = !(font.styleStrategy() & QFont::NoAntialias);
}

// Reads the palette and the font again when the application's change.
class ApplicationLookWatcher : public QObject {
 public:
  using QObject::QObject;
  // The watcher is a child of the application and goes with it. Clearing the flag lets the next
  // read attach to a new application object.
  ~ApplicationLookWatcher() override { Look().following = false; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the application still handle the event; the filter just listens.
    if (watched == QCoreApplication::instance()) {
      if (event->type() == QEvent::ApplicationPaletteChange) ReadPalette();
      if (event->type() == QEvent::ApplicationFontChange) ReadFont();
    }
    return false;
  }
};

// Called on every read: cheap once following.
void EnsureFollowing() {
  if (!Look().following) FollowApplicationLook();
}

}  // namespace

// Without a GUI application, or on another thread, this returns without marking anything, so the
// values last read stay in use and a later read tries again. Calling it while already following
// reads palette and font anew but installs no second watcher.
void FollowApplicationLook() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return;
  ApplicationLook& look = Look();
  if (!look.following) {
    look.following = true;
    // The application is passed as parent and thereby owns the watcher.
    app->installEventFilter(new ApplicationLookWatcher(app));
  }
  ReadPalette();
  ReadFont();
}

QPalette ClassicSystemPalette() {
  // Reads the fixed scheme and not the followed colours, so the result does not depend on the
  // palette in force.
  auto color = [](TColor c) { return ToQColor(kSystemColors[c & 0xFF]); };
  QPalette palette(color(clBtnFace), color(clBtnFace));
  const std::pair<QPalette::ColorRole, TColor> roles[] = {
      {QPalette::Window, clBtnFace},        {QPalette::Button, clBtnFace},
      {QPalette::Base, clWindow},           {QPalette::Text, clWindowText},
      {QPalette::WindowText, clMenuText},   {QPalette::ButtonText, clBtnText},
      {QPalette::Light, clBtnHighlight},    {QPalette::Midlight, cl3DLight},
      {QPalette::Dark, clBtnShadow},        {QPalette::Shadow, cl3DDkShadow},
      {QPalette::Highlight, clHighlight},   {QPalette::HighlightedText, clHighlightText},
      {QPalette::ToolTipBase, clInfoBk},    {QPalette::ToolTipText, clInfoText},
      {QPalette::Link, kSystemColor + 26},
  };
  // Active and inactive groups get the same colours, so that a window losing focus does not change
  // its look. The disabled group differs in the greyed text roles below.
  for (const auto& [role, c] : roles)
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, role, color(c));
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, color(clGrayText));
  return palette;
}

unsigned SystemColorGeneration() {
  EnsureFollowing();
  return Look().generation;
}

// An index outside the table gives 0, which is black.
TColor SystemColorRGB(int index) {
  EnsureFollowing();
  const std::array<TColor, 31>& colors = Look().colors;
  return index >= 0 && index < int(colors.size()) ? colors[size_t(index)] : 0;
}

// Values marked as system colours are looked up by their low byte; for others the top byte is
// dropped, leaving the three channels.
TColor ColorToRGB(TColor color) {
  if ((color & 0xFF000000) == kSystemColor) return SystemColorRGB(int(color & 0xFF));
  return color & 0xFFFFFF;
}

// A system colour is resolved first. The channels are then put together one by one, because the
// two types order them differently. The result is opaque.
QRgb ToQRgb(TColor color) {
  const TColor c = ColorToRGB(color);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQRgb(QRgb rgb) {
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QColor ToQColor(TColor color) {
  return QColor(ToQRgb(color));
}

TColor FromQColor(const QColor& color) {
  return RGB(color.red(), color.green(), color.blue());
}

// Equal pens return early, so assigning the same values raises no change notice.
void Pen::Assign(const Persistent* source) {
  if (auto* p = dynamic_cast<const Pen*>(source)) {
    if (color_ == p->color_ && width_ == p->width_ && style_ == p->style_) return;
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    Changed();
    return;
  }
  Persistent::Assign(source);
}

Brush::Brush() = default;
Brush::~Brush() = default;

// Giving a clear brush a colour makes it solid, even if the colour is the one it already had. Code
// that restores a brush must therefore set the colour first and the style after it.
void Brush::SetColor(TColor c) {
  if (color_ == c && style_ != bsClear) return;
  color_ = c;
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}

// Keeps its own copy, so later changes to the caller's bitmap do not show in the brush. Null or an
// empty bitmap removes the pattern, and says nothing if there was none.
void Brush::SetBitmap(const Bitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) {
    if (!pattern_) return;
    pattern_.reset();
  } else {
    pattern_ = std::make_unique<Bitmap>(*bitmap);
  }
  Changed();
}

// The pattern is copied as well, so the two brushes share nothing. Unlike the pen and the font, it
// reports a change even when the values are equal.
void Brush::Assign(const Persistent* source) {
  if (auto* b = dynamic_cast<const Brush*>(source)) {
    color_ = b->color_;
    style_ = b->style_;
    pattern_ = b->pattern_ ? std::make_unique<Bitmap>(*b->pattern_) : nullptr;
    Changed();
    return;
  }
  Persistent::Assign(source);
}

// Pixel height to points at 96 dots per inch: 11 pixels are 8.25 and give 8 points. SetSize goes
// the other way, 8 points being 10.67 and giving 11 pixels.
int Font::Size() const {
  return int(RoundHalfEven(height_ * 72.0 / 96.0));
}

void Font::SetSize(int points) {
  SetHeight(int(RoundHalfEven(points * 96.0 / 72.0)));
}

void Font::Assign(const Persistent* source) {
  if (auto* f = dynamic_cast<const Font*>(source)) {
    // With equal fonts no change is reported, which on a canvas also means that a text colour set
    // on its own survives the assignment.
    if (name_ == f->name_ && height_ == f->height_ && bold_ == f->bold_ && italic_ == f->italic_ &&
        underline_ == f->underline_ && strikeOut_ == f->strikeOut_ && color_ == f->color_ &&
        escapement_ == f->escapement_ && quality_ == f->quality_)
      return;
    name_ = f->name_;
    height_ = f->height_;
    bold_ = f->bold_;
    italic_ = f->italic_;
    underline_ = f->underline_;
    strikeOut_ = f->strikeOut_;
    color_ = f->color_;
    escapement_ = f->escapement_;
    quality_ = f->quality_;
    Changed();
    return;
  }
  Persistent::Assign(source);
}

Font::Font() {
  // The look has to be read before its font name and height are taken over as defaults.
  EnsureFollowing();
  name_ = Look().fontName;
  height_ = Look().fontHeight;
}

// An explicit antialiased quality wins; otherwise the application font's setting decides, read
// anew at each call.
bool Font::Antialiased() const {
  if (quality_ == fqAntialiased) return true;
  EnsureFollowing();
  return Look().antialiased;
}

QFont Font::ToQFont(int charExtra) const {
  QFont f(name_);
  // Qt wants a pixel size above zero, so smaller heights are drawn as 1.
  f.setPixelSize(std::max(1, height_));
  f.setBold(bold_);
  f.setItalic(italic_);
  f.setUnderline(underline_);
  f.setStrikeOut(strikeOut_);
  f.setStyleStrategy(Antialiased() ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias)
                                   : QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  f.setHintingPreference(QFont::PreferFullHinting);
  // Without kerning the space between two characters does not depend on which two they are.
  f.setKerning(false);
  if (charExtra) f.setLetterSpacing(QFont::AbsoluteSpacing, charExtra);
  return f;
}

// ---- canvas ----

Canvas::Canvas() {
  // A change to the brush or the font overwrites the background or text colour. A colour set
  // through SetBkColor or SetTextColor thus lasts until the next such change, which code that
  // switches brushes for a moment has to save and restore.
  brush_.OnChange = [this](Persistent*) { bkColor_ = brush_.Color(); };
  font_.OnChange = [this](Persistent*) { textColor_ = font_.Color(); };
  // The handlers have not run yet, so the starting colours are copied here.
  textColor_ = font_.Color();
  bkColor_ = brush_.Color();
}

Canvas::Canvas(QImage& image) : Canvas() {
  // Rows are written as 32-bit pixels, so an image in another format is converted in place, in the
  // caller's own variable. The canvas keeps its address, so the image must outlive the canvas.
  if (!image.isNull() && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  target_ = &image;
}

Canvas::~Canvas() = default;

// Just the outermost lock asks for the image and reads its ratio; inner ones count up. The ratio
// falls back to 1 when there is nothing to draw on.
void Canvas::Lock() {
  if (locks_++ == 0) {
    target_ = BeginPaint();
    ratio_ = target_ && !target_->isNull() ? target_->devicePixelRatio() : 1;
  }
}

// Has to be paired with Lock. The last one ends painting, which is when a bitmap takes its working
// copy back.
void Canvas::Unlock() {
  if (--locks_ == 0) EndPaint();
}

int Canvas::Width() {
  PaintScope s(*this);
  // A set area overrides the image's own size, which may be larger because it starts earlier on
  // the grid.
  if (area_) return area_->width();
  return target_ ? LogicalExtent(target_->width()) : 0;
}

int Canvas::Height() {
  PaintScope s(*this);
  if (area_) return area_->height();
  return target_ ? LogicalExtent(target_->height()) : 0;
}

double Canvas::Ratio() {
  PaintScope s(*this);
  return ratio_;
}

bool Canvas::WholeRatio() {
  const double r = Ratio();
  return r == std::floor(r);
}

// From here on coordinate 0, 0 is the given origin, and drawing is limited to the given size as
// well as to the image.
void Canvas::SetArea(QPoint origin, QSize size) {
  origin_ = origin;
  area_ = size;
}

// Places this canvas over an area of target so that its logical pixels cover the same numbers of
// device pixels as they do there. At a fractional ratio these numbers alternate, so an image
// simply starting at the area's corner could be out of step. Returns the device size the image
// needs.
QSize Canvas::PlaceOnGrid(Canvas& target, const Rect& area) {
  PaintScope s(target);
  const double r = target.ratio_;
  // The nearest point at or before o that lands on a whole device pixel (o * r whole); the
  // grid's start where the ratio has none near.
  auto start = [r](int o) {
    // At ratio 1.5 and o = 5, q = 1 gives 1.5, which is not whole, and q = 2 gives 3, so the
    // result is 5 - 1 = 4, at device pixel 6. The doubled remainder also rounds negative positions
    // down: -3 becomes -4.
    for (int q = 1; q <= 16; ++q)
      if (q * r == std::floor(q * r)) return o - ((o % q) + q) % q;
    return std::min(o, 0);
  };
  origin_ = target.origin_ + QPoint(area.Left, area.Top);
  gridStart_ = {start(origin_.x()), start(origin_.y())};
  shift_ = {target.DeviceEdge(gridStart_.x()), target.DeviceEdge(gridStart_.y())};
  area_ = QSize(area.Width(), area.Height());
  // Measured from the grid start and not from the area's corner, so the image includes the few
  // pixels before the area.
  return {target.DeviceEdge(origin_.x() + area.Width()) - shift_.x(), target.DeviceEdge(origin_.y() + area.Height()) - shift_.y()};
}

int Canvas::LogicalExtent(int deviceSize) const {
  if (ratio_ == 1) return deviceSize;
  // Edges are rounded, so the division gives just a first guess. The loops move it to the largest
  // size whose device edge still fits.
  int x = int(std::floor((deviceSize + 0.5) / ratio_));
  while (x > 0 && DeviceEdge(x) > deviceSize) --x;
  while (DeviceEdge(x + 1) <= deviceSize) ++x;
  return x;
}

int Canvas::LogicalOf(int d) const {
  if (ratio_ == 1) return d;
  // The same search for a position, which may be negative. The answer is the logical pixel whose
  // device block contains d.
  int x = int(std::floor((d + 0.5) / ratio_));
  while (DeviceEdge(x) > d) --x;
  while (DeviceEdge(x + 1) <= d) ++x;
  return x;
}

// Each edge is converted on its own, so rectangles that touch logically touch on the device too.
// The price is that equal widths can differ by a device pixel.
QRect Canvas::DeviceRect(const Rect& r) const {
  const int left = DeviceX(r.Left), top = DeviceY(r.Top);
  return {left, top, DeviceX(r.Right) - left, DeviceY(r.Bottom) - top};
}

std::vector<QRect> Canvas::DeviceClip() const {
  std::vector<QRect> rects;
  for (const QRect& c : EffectiveClip()) rects.push_back(DeviceRect(Rect::FromQRect(c)));
  return rects;
}

void Canvas::PreparePainter(QPainter& p) {
  PaintScope s(*this);
  // The shift is in logical units, since the painter scales by the image's own ratio. It comes
  // before the clip because the clip is given in canvas coordinates.
  p.translate(origin_ - gridStart_);
  if (clip_ || area_) p.setClipRegion(EffectiveClip());
}

// Returns the previous colour so that the caller can put it back.
TColor Canvas::SetTextColor(TColor c) {
  return std::exchange(textColor_, c);
}

TColor Canvas::SetBkColor(TColor c) {
  return std::exchange(bkColor_, c);
}

void Canvas::IntersectClipRect(const Rect& r) {
  // An unset clip means no limit and differs from an empty region, which blocks all drawing. This
  // call can only narrow the clip.
  const QRegion region(r.ToQRect());
  clip_ = clip_ ? clip_->intersected(region) : region;
}

QRegion Canvas::FrameRegion(const Rect& outer, const Rect& inner) {
  return QRegion(outer.ToQRect()).subtracted(QRegion(inner.ToQRect()));
}

const Palette* Canvas::SelectPalette(const Palette* palette, bool) {
  // Keeps the pointer and not a copy, so the palette must live as long as it is selected. The
  // previous one is returned for restoring.
  return std::exchange(palette_, palette);
}

int Canvas::RealizePalette() {
  ++realized_;
  return palette_ ? int(palette_->entries.size()) : 0;
}

QRect Canvas::Bounds() const {
  if (!target_ || target_->isNull()) return {};
  // The logical pixels the image holds, from the grid's start.
  const QPoint first(LogicalExtent(shift_.x()), LogicalExtent(shift_.y()));
  // The end is exclusive, while a QRect built from two points includes the second one, hence the
  // (1, 1) taken off below. A logical pixel that fits the image just in part is left out.
  const QPoint end(LogicalExtent(shift_.x() + target_->width()), LogicalExtent(shift_.y() + target_->height()));
  const QRect image(first - origin_, end - origin_ - QPoint(1, 1));
  return area_ ? image.intersected(QRect(QPoint(0, 0), *area_)) : image;
}

QRegion Canvas::EffectiveClip() const {
  // Without an image the region is empty, so a caller that walks its rectangles does nothing.
  if (!target_ || target_->isNull()) return {};
  const QRegion bounds(Bounds());
  return clip_ ? clip_->intersected(bounds) : bounds;
}

// Calls fn with the parts of area that may be drawn. The rectangles of a region do not overlap, so
// a pixel is visited once, which raster operations that read the target depend on. Without a clip
// the region work is skipped.
template <class F>
void Canvas::ForEachClipped(const Rect& area, F&& fn) {
  if (area.IsEmpty() || !target_ || target_->isNull()) return;
  const QRect a = area.ToQRect();
  if (!clip_) {
    const QRect r = a.intersected(Bounds());
    if (!r.isEmpty()) fn(Rect::FromQRect(r));
    return;
  }
  for (const QRect& c : EffectiveClip().intersected(a)) fn(Rect::FromQRect(c));
}

// Hands fn a reference to the pixel, its logical position and its device position. A logical pixel
// can cover several device pixels, and then fn sees the same x and y for all of them.
template <class F>
void Canvas::ForEachDevicePixel(const Rect& area, F&& fn) {
  ForEachClipped(area, [&](const Rect& p) {
    for (int y = p.Top; y < p.Bottom; ++y) {
      const int y1 = DeviceY(y + 1);
      for (int dy = DeviceY(y); dy < y1; ++dy) {
        auto* line = reinterpret_cast<QRgb*>(target_->scanLine(dy));
        // dx is not reset per logical pixel: a block begins where the one before it ended.
        int dx = DeviceX(p.Left);
        for (int x = p.Left; x < p.Right; ++x) {
          const int x1 = DeviceX(x + 1);
          for (; dx < x1; ++dx) fn(line[dx], x, y, dx, dy);
        }
      }
    }
  });
}

void Canvas::FillSpanRect(const Rect& r, TColor color) {
  // clNone means draw nothing. Other colours are resolved once, outside the loops.
  if (color == clNone) return;
  const QRgb c = ToQRgb(color);
  ForEachClipped(r, [&](const Rect& p) {
    const QRect d = DeviceRect(p);
    for (int y = d.top(); y <= d.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(target_->scanLine(y));
      std::fill(line + d.left(), line + d.left() + d.width(), c);
    }
  });
}

// Patterns are anchored at the canvas origin and not at the shape, so neighbouring fills join
// without a seam. The doubled remainder keeps negative positions in range: with width 8, x = -1
// reads column 7.
QRgb Canvas::BrushPixel(int x, int y) const {
  if (const Bitmap* pattern = brush_.PatternBitmap()) {
    const int w = pattern->Width(), h = pattern->Height();
    return pattern->Pixel(((x % w) + w) % w, ((y % h) + h) % h);
  }
  if (brush_.Style() == bsSolid || HatchBit(brush_.Style(), x, y)) return ToQRgb(brush_.Color());
  // The gaps of a hatch take the background colour, which can have been set apart from the brush.
  return ToQRgb(bkColor_);
}

void Canvas::FillBrushRect(const Rect& r) {
  // A pattern counts before style and colour: with one set, even a clear brush paints.
  if (brush_.Style() == bsClear && !brush_.PatternBitmap()) return;
  if (brush_.Color() == clNone && !brush_.PatternBitmap()) return;
  if (brush_.Style() == bsSolid && !brush_.PatternBitmap()) {
    FillSpanRect(r, brush_.Color());
    return;
  }
  ForEachDevicePixel(r, [&](QRgb& pixel, int x, int y, int, int) { pixel = BrushPixel(x, y); });
}

void Canvas::FillRect(const Rect& r) {
  PaintScope s(*this);
  FillBrushRect(r);
}

void Canvas::FrameRect(const Rect& r) {
  if (r.IsEmpty()) return;
  PaintScope s(*this);
  // The sides leave out the top and bottom rows, and the size checks skip an edge that would fall
  // on the one already drawn.
  FillBrushRect({r.Left, r.Top, r.Right, r.Top + 1});
  if (r.Height() > 1) FillBrushRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  FillBrushRect({r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
  if (r.Width() > 1) FillBrushRect({r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1});
}

namespace {
Rect Normalised(const Rect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}
}  // namespace

void Canvas::Rectangle(const Rect& rect) {
  const Rect r = Normalised(rect);
  if (r.IsEmpty()) return;
  PaintScope s(*this);
  // Without a pen the brush covers the whole rectangle, edges included; with one it gets what lies
  // inside the pen's border.
  if (pen_.Style() == psClear) {
    if (recorder_ && (brush_.Style() != bsClear || brush_.PatternBitmap())) {
      QPainterPath inside;
      inside.addRect(r.ToQRect());
      recorder_->AddFill(inside);
    }
    FillBrushRect(r);
    return;
  }
  const int w = pen_.Width();
  if (recorder_) {
    QPainterPath outline;
    // Recorded outlines run through pixel positions, so the far edges lie one pixel in. Record
    // then moves the path by half a pixel onto the centres.
    outline.addRect(QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    Record(outline, true, true);
  }
  FillBrushRect({r.Left + w, r.Top + w, r.Right - w, r.Bottom - w});
  const TColor c = pen_.Color();
  // The limits keep each border strip inside the rectangle when the pen is wider than it: a width
  // of 5 on a rectangle 3 high draws 3 rows.
  FillSpanRect({r.Left, r.Top, r.Right, std::min(r.Bottom, r.Top + w)}, c);
  FillSpanRect({r.Left, std::max(r.Top, r.Bottom - w), r.Right, r.Bottom}, c);
  FillSpanRect({r.Left, r.Top, std::min(r.Right, r.Left + w), r.Bottom}, c);
  FillSpanRect({std::max(r.Left, r.Right - w), r.Top, r.Right, r.Bottom}, c);
}

void Canvas::FillScanlines(const std::vector<std::pair<int, std::pair<int, int>>>& spans, bool usePen) {
  // spans: row, [first, last] inclusive.
  for (const auto& [y, span] : spans) FillBrushRect({span.first, y, span.second + 1, y + 1});
  // Spans are filled first and the pen drawn over their border pixels afterwards.
  if (!usePen || pen_.Style() == psClear) return;
  // Grouped by row, since a shape can have several spans in one row and the neighbours above and
  // below are looked up for every pixel.
  std::map<int, std::vector<std::pair<int, int>>> byRow;
  for (const auto& [y, span] : spans) byRow[y].push_back(span);
  auto covered = [&](int row, int x) {
    const auto it = byRow.find(row);
    if (it == byRow.end()) return false;
    for (const auto& span : it->second)
      if (x >= span.first && x <= span.second) return true;
    return false;
  };
  // A pixel is on the border when it begins or ends its span, or when the pixel above or below it
  // is outside the shape. Testing the ends alone would leave gaps where the outline runs nearly
  // flat.
  for (const auto& [y, span] : spans)
    for (int x = span.first; x <= span.second; ++x)
      if (x == span.first || x == span.second || !covered(y - 1, x) || !covered(y + 1, x)) PlotPenPixel(x, y);
}

// A pixel belongs to the row if its centre lies in the ellipse. For bounds 0, 0, 4, 4, row 0 has
// dy = -0.75 and half = 1.32, giving columns 1 to 2; row 1 has half = 1.94, giving 0 to 3. The two
// results mean something only when true is returned.
bool EllipseRowSpan(const Rect& bounds, int y, int& first, int& last) {
  const Rect r = Normalised(bounds);
  if (r.IsEmpty() || y < r.Top || y >= r.Bottom) return false;
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const double a = r.Width() / 2.0, b = r.Height() / 2.0;
  const double dy = (y + 0.5 - cy) / b;
  if (dy * dy > 1) return false;
  const double half = a * std::sqrt(1 - dy * dy);
  first = int(std::ceil(cx - half - 0.5));
  last = int(std::floor(cx + half - 0.5));
  return last >= first;
}

// Finds the inside of a row by the even-odd rule: crossings with the line through the pixel
// centres are sorted and taken in pairs. At most 64 crossings are used per row.
void PolygonRowSpans(const std::vector<QPoint>& points, int y, std::vector<std::pair<int, int>>& spans) {
  spans.clear();
  double xs[64];
  size_t n = 0;
  const double yc = y + 0.5;
  for (size_t i = 0; i < points.size() && n < 64; ++i) {
    const QPoint a = points[i], b = points[(i + 1) % points.size()];
    // Each edge counts one of its ends and not the other, so a shared vertex is not counted twice.
    // Horizontal edges never cross.
    if ((a.y() <= yc && b.y() > yc) || (b.y() <= yc && a.y() > yc))
      xs[n++] = a.x() + (yc - a.y()) * (b.x() - a.x()) / double(b.y() - a.y());
  }
  std::sort(xs, xs + n);
  for (size_t i = 0; i + 1 < n; i += 2) {
    // The right crossing is exclusive, so shapes sharing an edge do not overlap: crossings at 0
    // and 4 give columns 0 to 3.
    const int x0 = int(std::ceil(xs[i] - 0.5)), x1 = int(std::ceil(xs[i + 1] - 0.5)) - 1;
    if (x1 >= x0) spans.push_back({x0, x1});
  }
}

void Canvas::Ellipse(const Rect& rect) {
  const Rect r = Normalised(rect);
  if (r.IsEmpty()) return;
  PaintScope s(*this);
  // At other ratios the ellipse is worked out in device pixels, which gives a finer edge than
  // enlarged logical pixels would.
  if (ratio_ != 1) {
    if (recorder_) {
      QPainterPath outline;
      outline.addEllipse(QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
      Record(outline, true, true);
    }
    EllipseOnDevice(r);
    return;
  }
  std::vector<std::pair<int, std::pair<int, int>>> spans;
  // Collects the covered columns row by row; FillScanlines then derives the pen's outline from the
  // same spans.
  for (int y = r.Top; y < r.Bottom; ++y) {
    int x0, x1;
    if (EllipseRowSpan(r, y, x0, x1)) spans.push_back({y, {x0, x1}});
  }
  if (recorder_) {
    QPainterPath outline;
    outline.addEllipse(QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    Record(outline, true, true);
  }
  FillScanlines(spans, true);
}

void Canvas::Polygon(const std::vector<QPoint>& points) {
  if (points.size() < 2) return;
  PaintScope s(*this);
  const auto record = [&] {
    if (!recorder_) return;
    QPolygonF polygon;
    for (const QPoint& p : points) polygon << QPointF(p);
    QPainterPath outline;
    outline.addPolygon(polygon);
    outline.closeSubpath();
    Record(outline, true, true);
  };
  if (ratio_ != 1) {
    PolygonOnDevice(points);
    record();
    return;
  }
  // The fill runs from the top vertex row to the one before the lowest; the bottom edge itself
  // comes from the pen.
  int minY = points[0].y(), maxY = points[0].y();
  for (const QPoint& p : points) {
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  std::vector<std::pair<int, std::pair<int, int>>> spans;
  std::vector<std::pair<int, int>> row;
  for (int y = minY; y < maxY; ++y) {
    PolygonRowSpans(points, y, row);
    for (const auto& span : row) spans.push_back({y, span});
  }
  // The pen is kept out of the filling because the polygon's outline follows its vertices, drawn
  // below as lines that close back to the first point.
  FillScanlines(spans, false);
  record();
  if (pen_.Style() != psClear)
    for (size_t i = 0; i < points.size(); ++i) PenLine(points[i], points[(i + 1) % points.size()], false);
}

void Canvas::PlotPenPixel(int x, int y) {
  if (pen_.Style() == psClear) return;
  const int w = pen_.Width();
  // Centres the pen's square, with the odd pixel going right and down: width 3 covers x - 1 to x +
  // 1, width 2 covers x and x + 1.
  const int x0 = x - (w - 1) / 2, y0 = y - (w - 1) / 2;
  FillSpanRect({x0, y0, x0 + w, y0 + w}, pen_.Color());
}

void Canvas::PenLine(QPoint a, QPoint b, bool last) {
  WalkLine(a, b, last, [this](int x, int y) { PlotPenPixel(x, y); });
}

void Canvas::Polyline(const std::vector<QPoint>& points) {
  if (points.empty()) return;
  PaintScope s(*this);
  // The final point is not drawn. The pen position moves there, so a following LineTo starts with
  // that pixel.
  for (size_t i = 0; i + 1 < points.size(); ++i) PenLine(points[i], points[i + 1], false);
  if (recorder_) {
    QPolygonF polygon;
    for (const QPoint& p : points) polygon << QPointF(p);
    QPainterPath outline;
    outline.addPolygon(polygon);
    Record(outline, false, false);
  }
  penPos_ = points.back();
}

// Draws from the pen position up to, but not including, the new point, then moves there. Chained
// calls therefore plot each corner once.
void Canvas::LineTo(int x, int y) {
  PaintScope s(*this);
  PenLine(penPos_, {x, y}, false);
  if (recorder_) {
    QPainterPath outline{QPointF(penPos_)};
    outline.lineTo(x, y);
    Record(outline, false, false);
  }
  penPos_ = {x, y};
}

// ---- rounded shapes and the shape region ----

void ShapeRegion::AddFill(const QPainterPath& path) {
  // The first path is simplified and later ones are merged in, so overlapping parts form one area
  // and do not cancel out.
  path_ = path_.isEmpty() ? path.simplified() : path_.united(path);
}

void ShapeRegion::AddStroke(const QPainterPath& path, int penWidth) {
  // A pixel line steps up to half a pixel off the ideal one on each side.
  QPainterPathStroker stroker;
  // A pen of width 1 becomes a stroke 2 wide. With square caps it also reaches past its two ends.
  stroker.setWidth(std::max(1, penWidth) + 1);
  stroker.setCapStyle(Qt::SquareCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  AddFill(stroker.createStroke(path));
}

bool ShapeRegion::Contains(int x, int y) const {
  // A pixel is inside when its centre is.
  return path_.contains(QPointF(x + 0.5, y + 0.5));
}

namespace {

// Rows of a path's inside (even-odd, pixel centres), as the scanline filler wants them.
std::vector<std::pair<int, std::pair<int, int>>> PathSpans(const QPainterPath& path) {
  std::vector<std::pair<int, std::pair<int, int>>> spans;
  // Curves come back as straight pieces. The crossings of all polygons in a row are pooled before
  // pairing, which gives the even-odd result.
  const QList<QPolygonF> polygons = path.toFillPolygons();
  const QRectF bounds = path.boundingRect();
  const int top = int(std::floor(bounds.top())), bottom = int(std::ceil(bounds.bottom()));
  std::vector<double> xs;
  for (int y = top; y < bottom; ++y) {
    xs.clear();
    const double yc = y + 0.5;
    for (const QPolygonF& poly : polygons)
      for (qsizetype i = 0; i < poly.size(); ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
        if ((a.y() <= yc && b.y() > yc) || (b.y() <= yc && a.y() > yc))
          xs.push_back(a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
      }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      const int x0 = int(std::ceil(xs[i] - 0.5)), x1 = int(std::ceil(xs[i + 1] - 0.5)) - 1;
      if (x1 >= x0) spans.push_back({y, {x0, x1}});
    }
  }
  return spans;
}

// The parametric angle (degrees, counter-clockwise on screen) of the radial through (x, y).
double RadialAngle(const QRectF& box, int x, int y) {
  // Distances are divided by the half axes, because Qt measures arc angles as if the ellipse were
  // a circle. In a box 20 wide and 10 high, the point (20, 5) gives 0 and (10, 0) gives 90; y is
  // negated since it grows downwards.
  const QPointF c = box.center();
  return std::atan2(-(y - c.y()) / (box.height() / 2), (x - c.x()) / (box.width() / 2)) * 180 / M_PI;
}

}  // namespace

QPainterPath Canvas::ArcPath(const Rect& rect, int x1, int y1, int x2, int y2) {
  const Rect r = Normalised(rect);
  QPainterPath path;
  if (r.IsEmpty()) return path;
  const QRectF logical(r.Left, r.Top, r.Width(), r.Height());
  const double start = RadialAngle(logical, x1, y1);
  // The arc runs counter-clockwise from the first radial to the second. From 90 to 0 the
  // difference is -90 and becomes 270. Equal radials give 360, a whole ellipse.
  double sweep = RadialAngle(logical, x2, y2) - start;
  while (sweep <= 0) sweep += 360;
  // Pixel positions: the box's last column and row are Right - 1 and Bottom - 1.
  const QRectF pixels(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  // Without this move the path would begin with a line from the origin to the start of the arc.
  path.arcMoveTo(pixels, start);
  path.arcTo(pixels, start, sweep);
  return path;
}

void Canvas::FillPath(const QPainterPath& outline) {
  if (brush_.Style() == bsClear && !brush_.PatternBitmap()) return;
  // The outline runs through pixel centres; the inside is what it encloses, edges included.
  QPainterPath inside = outline.translated(0.5, 0.5);
  QPainterPathStroker edge;
  // The stroke reaches half a pixel to each side, which brings in the pixels the outline itself
  // runs through.
  edge.setWidth(1);
  inside = inside.united(edge.createStroke(inside));
  for (const auto& [y, span] : PathSpans(inside)) FillBrushRect({span.first, y, span.second + 1, y + 1});
}

void Canvas::StrokePath(const QPainterPath& outline, bool closed) {
  if (pen_.Style() == psClear) return;
  for (const QPolygonF& poly : outline.toSubpathPolygons()) {
    if (poly.isEmpty()) continue;
    QPoint previous = poly[0].toPoint();
    // Plots the starting pixel by itself, so a path that shrinks to a single point still leaves a
    // dot.
    PlotPenPixel(previous.x(), previous.y());
    for (qsizetype i = 1; i < poly.size(); ++i) {
      const QPoint next = poly[i].toPoint();
      // Flattened curves can have several points in one pixel; repeats are skipped.
      if (next != previous) PenLine(previous, next, true);
      previous = next;
    }
    if (closed && previous != poly[0].toPoint()) PenLine(previous, poly[0].toPoint(), true);
  }
}

// Adds a drawn shape to the recorder, if one is set, under the brush and pen in force at the call.
// It must therefore run before either is changed.
void Canvas::Record(const QPainterPath& outline, bool filled, bool closed) {
  if (!recorder_) return;
  // Moves pixel positions to pixel centres, where ShapeRegion::Contains tests.
  const QPainterPath centred = outline.translated(0.5, 0.5);
  if (filled && (brush_.Style() != bsClear || brush_.PatternBitmap())) {
    QPainterPath inside = centred;
    if (closed) inside.closeSubpath();
    recorder_->AddFill(inside);
  }
  if (pen_.Style() != psClear) {
    QPainterPath line = centred;
    if (closed) line.closeSubpath();
    recorder_->AddStroke(line, pen_.Width());
  }
}

void Canvas::RoundRect(const Rect& rect, int cornerW, int cornerH) {
  const Rect r = Normalised(rect);
  if (r.IsEmpty()) return;
  PaintScope s(*this);
  QPainterPath outline;
  // The corner sizes are the full width and height of the corner ellipse, so half of each is the
  // radius: 10 gives 5. They are limited to the rectangle's own size.
  const double rx = std::min(std::abs(cornerW), r.Width()) / 2.0, ry = std::min(std::abs(cornerH), r.Height()) / 2.0;
  outline.addRoundedRect(QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1), rx, ry);
  if (ratio_ != 1) {
    FillPathOnDevice(outline);
    StrokePathOnDevice(outline, true);
  } else {
    FillPath(outline);
    StrokePath(outline, true);
  }
  Record(outline, true, true);
}

void Canvas::Arc(const Rect& r, int x1, int y1, int x2, int y2) {
  const QPainterPath outline = ArcPath(r, x1, y1, x2, y2);
  // An empty rectangle yields an empty path and nothing is drawn. An arc stays open and uses the
  // pen alone.
  if (outline.isEmpty()) return;
  PaintScope s(*this);
  if (ratio_ != 1) StrokePathOnDevice(outline, false);
  else StrokePath(outline, false);
  Record(outline, false, false);
}

void Canvas::Chord(const Rect& r, int x1, int y1, int x2, int y2) {
  QPainterPath outline = ArcPath(r, x1, y1, x2, y2);
  if (outline.isEmpty()) return;
  // Adds the straight line from the arc's end back to its start.
  outline.closeSubpath();
  PaintScope s(*this);
  if (ratio_ != 1) {
    FillPathOnDevice(outline);
    StrokePathOnDevice(outline, true);
  } else {
    FillPath(outline);
    StrokePath(outline, true);
  }
  Record(outline, true, true);
}

// ---- shapes on the device grid ----

int Canvas::DevicePenWidth() const {
  // Rounded half up and never below one device pixel: a width of 1 at ratio 1.5 gives 2.
  return std::max(1, int(std::floor(pen_.Width() * ratio_ + 0.5)));
}

// Fills device columns x0 up to but not including x1 in row y, with the pen's or the brush's
// colour. Callers pass in the clip, so that it is worked out once per shape and not once per row.
void Canvas::FillDeviceRow(const std::vector<QRect>& clip, int y, int x0, int x1, bool pen) {
  if (x1 <= x0) return;
  bool solid = true;
  QRgb color = 0;
  if (pen) {
    if (pen_.Style() == psClear || pen_.Color() == clNone) return;
    color = ToQRgb(pen_.Color());
  } else {
    if (brush_.Style() == bsClear && !brush_.PatternBitmap()) return;
    if (brush_.Color() == clNone && !brush_.PatternBitmap()) return;
    solid = brush_.Style() == bsSolid && !brush_.PatternBitmap();
    if (solid) color = ToQRgb(brush_.Color());
  }
  for (const QRect& c : clip) {
    if (y < c.top() || y > c.bottom()) continue;
    const int a = std::max(x0, c.left()), b = std::min(x1, c.left() + c.width());
    if (b <= a) continue;
    auto* line = reinterpret_cast<QRgb*>(target_->scanLine(y));
    if (solid) {
      std::fill(line + a, line + b, color);
    } else {
      // Hatches and patterns are looked up by logical position, so their dots grow with the ratio
      // and line up with those of FillBrushRect.
      const int ly = LogicalY(y);
      for (int x = a; x < b; ++x) line[x] = BrushPixel(LogicalX(x), ly);
    }
  }
}

void Canvas::PlotDevicePen(const std::vector<QRect>& clip, int x, int y) {
  if (pen_.Style() == psClear) return;
  // The logical offset is halved first and scaled afterwards. A pen of 3 at ratio 1.5 is 5 device
  // pixels wide with back = 2, so it covers x - 2 to x + 2.
  const int w = DevicePenWidth(), back = int(std::floor((pen_.Width() - 1) / 2 * ratio_ + 0.5));
  for (int row = y - back; row < y - back + w; ++row) FillDeviceRow(clip, row, x - back, x - back + w, true);
}

void Canvas::DevicePenLine(const std::vector<QRect>& clip, QPoint a, QPoint b, bool last) {
  WalkLine(a, b, last, [&](int x, int y) { PlotDevicePen(clip, x, y); });
}

// The ellipse on the device rectangle of r; the pen is the ring between it and the ellipse
// inset by the pen's device width.
void Canvas::EllipseOnDevice(const Rect& r) {
  const std::vector<QRect> clip = DeviceClip();
  const QRect d = DeviceRect(r);
  const Rect outer{d.left(), d.top(), d.left() + d.width(), d.top() + d.height()};
  const bool pen = pen_.Style() != psClear;
  const int w = pen ? DevicePenWidth() : 0;
  const Rect inner{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
  for (int y = outer.Top; y < outer.Bottom; ++y) {
    // The outer ellipse gives columns a to b, the inner one ia to ib. The pen takes a to ia - 1
    // and ib + 1 to b, and the brush what lies between.
    int a, b, ia = 0, ib = -1;
    if (!EllipseRowSpan(outer, y, a, b)) continue;
    bool hasInner = true;
    if (!pen) {
      ia = a;
      ib = b;
    } else {
      // Rows through the pen's top and bottom have no inner span, so the pen takes them whole.
      hasInner = !inner.IsEmpty() && EllipseRowSpan(inner, y, ia, ib);
    }
    if (hasInner) FillDeviceRow(clip, y, ia, ib + 1, false);
    if (!pen) continue;
    if (hasInner) {
      FillDeviceRow(clip, y, a, ia, true);
      FillDeviceRow(clip, y, ib + 1, b + 1, true);
    } else {
      FillDeviceRow(clip, y, a, b + 1, true);
    }
  }
}

void Canvas::PolygonOnDevice(const std::vector<QPoint>& points) {
  const std::vector<QRect> clip = DeviceClip();
  std::vector<QPointF> device;
  double top = 1e9, bottom = -1e9;
  for (const QPoint& p : points) {
    // Vertices are scaled without rounding, which keeps the slope of the edges exact; rounding
    // waits until the columns are chosen.
    device.emplace_back((p.x() + origin_.x()) * ratio_ - shift_.x(), (p.y() + origin_.y()) * ratio_ - shift_.y());
    top = std::min(top, device.back().y());
    bottom = std::max(bottom, device.back().y());
  }
  std::vector<double> xs;
  for (int y = int(std::floor(top)); y < int(std::ceil(bottom)); ++y) {
    xs.clear();
    const double yc = y + 0.5;
    for (size_t i = 0; i < device.size(); ++i) {
      const QPointF a = device[i], b = device[(i + 1) % device.size()];
      if ((a.y() <= yc && b.y() > yc) || (b.y() <= yc && a.y() > yc))
        xs.push_back(a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
    }
    std::sort(xs.begin(), xs.end());
    // The same rule as in PolygonRowSpans, but the right column stays exclusive, as FillDeviceRow
    // expects, so nothing is taken off it.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      FillDeviceRow(clip, y, int(std::ceil(xs[i] - 0.5)), int(std::ceil(xs[i + 1] - 0.5)), false);
  }
  if (pen_.Style() == psClear) return;
  // The outline joins the vertices' logical pixels, each drawn as its device block.
  for (size_t i = 0; i < points.size(); ++i) {
    const QPoint a = points[i], b = points[(i + 1) % points.size()];
    DevicePenLine(clip, {DeviceX(a.x()), DeviceY(a.y())}, {DeviceX(b.x()), DeviceY(b.y())}, false);
  }
}

void Canvas::FillPathOnDevice(const QPainterPath& outline) {
  if (brush_.Style() == bsClear && !brush_.PatternBitmap()) return;
  QPainterPath inside = outline.translated(0.5, 0.5);
  QPainterPathStroker edge;
  edge.setWidth(1);
  inside = inside.united(edge.createStroke(inside));
  // The device pixels QPainter's aliased fill covers: where its edges meet pixel centres it
  // places them as it places logical edges.
  const QTransform toDevice(ratio_, 0, 0, ratio_, origin_.x() * ratio_ - shift_.x(), origin_.y() * ratio_ - shift_.y());
  // One pixel of margin on each side leaves room for rounding at the edges of the mask.
  const QRect bounds = toDevice.mapRect(inside.boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
  QImage cover(bounds.size(), QImage::Format_Alpha8);
  cover.fill(0);
  {
    // The painter draws into a mask instead of the target, because the brush may be a hatch or a
    // pattern that BrushPixel has to supply. It ends with this block, before the mask is read.
    QPainter p(&cover);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setTransform(toDevice * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
    p.fillPath(inside, Qt::black);
  }
  const std::vector<QRect> clip = DeviceClip();
  for (int y = 0; y < cover.height(); ++y) {
    const uchar* row = cover.constScanLine(y);
    for (int x = 0; x < cover.width();) {
      if (!row[x]) {
        ++x;
        continue;
      }
      // Covered pixels are gathered into runs and filled one run at a time.
      const int start = x;
      while (x < cover.width() && row[x]) ++x;
      FillDeviceRow(clip, bounds.top() + y, bounds.left() + start, bounds.left() + x, false);
    }
  }
}

void Canvas::StrokePathOnDevice(const QPainterPath& outline, bool closed) {
  if (pen_.Style() == psClear) return;
  const std::vector<QRect> clip = DeviceClip();
  // Gives the first device column and row of the logical pixel a point stands for, the corner from
  // which PlotDevicePen draws its block.
  auto device = [&](const QPointF& p) {
    return QPoint(int(std::floor((p.x() + origin_.x()) * ratio_ + 0.5)) - shift_.x(),
                  int(std::floor((p.y() + origin_.y()) * ratio_ + 0.5)) - shift_.y());
  };
  for (const QPolygonF& poly : outline.toSubpathPolygons()) {
    if (poly.isEmpty()) continue;
    QPoint previous = device(poly[0]);
    PlotDevicePen(clip, previous.x(), previous.y());
    for (qsizetype i = 1; i < poly.size(); ++i) {
      const QPoint next = device(poly[i]);
      if (next != previous) DevicePenLine(clip, previous, next, true);
      previous = next;
    }
    if (closed && previous != device(poly[0])) DevicePenLine(clip, previous, device(poly[0]), true);
  }
}

// Gives clNone outside the image or the area. The clip does not matter for reading. When a logical
// pixel covers several device pixels, the first one answers.
TColor Canvas::Pixel(int x, int y) {
  PaintScope s(*this);
  if (!target_ || !Bounds().contains(x, y)) return clNone;
  return FromQRgb(target_->pixel(DeviceX(x), DeviceY(y)));
}

void Canvas::SetPixel(int x, int y, TColor c) {
  PaintScope s(*this);
  FillSpanRect({x, y, x + 1, y + 1}, c);
}

void Canvas::DrawFocusRect(const Rect& r) {
  if (r.IsEmpty()) return;
  PaintScope s(*this);
  const QRegion clip = EffectiveClip();
  // Inverts every other pixel in a chequered pattern fixed to the canvas origin, so drawing the
  // same rectangle again restores what was there. The mask leaves alpha alone.
  auto invert = [&](int x, int y) {
    if ((x + y) % 2 != 0 || !clip.contains(QPoint(x, y))) return;
    const int x0 = DeviceX(x), x1 = DeviceX(x + 1), y1 = DeviceY(y + 1);
    for (int dy = DeviceY(y); dy < y1; ++dy) {
      auto* line = reinterpret_cast<QRgb*>(target_->scanLine(dy));
      for (int dx = x0; dx < x1; ++dx) line[dx] ^= 0x00FFFFFF;
    }
  };
  for (int x = r.Left; x < r.Right; ++x) invert(x, r.Top);
  // A pixel inverted twice would look untouched. A rectangle one row high or one column wide
  // therefore skips its second edge, and the side loop leaves out the corners.
  if (r.Bottom - 1 > r.Top)
    for (int x = r.Left; x < r.Right; ++x) invert(x, r.Bottom - 1);
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    invert(r.Left, y);
    if (r.Right - 1 > r.Left) invert(r.Right - 1, y);
  }
}

namespace {

struct BorderColors {
  TColor topLeft, bottomRight;
};

}  // namespace

bool Canvas::DrawEdge(Rect& r, unsigned edge, unsigned flags) {
  PaintScope s(*this);
  // Bits 1 and 2 choose the outer band, bits 4 and 8 the inner one. Either may be missing, and a
  // missing band takes up no room.
  const bool hasOuter = edge & 3, hasInner = edge & 12;
  BorderColors outer = edge & BDR_RAISEDOUTER ? BorderColors{cl3DLight, cl3DDkShadow} : BorderColors{clBtnShadow, clBtnHighlight};
  BorderColors inner = edge & BDR_RAISEDINNER ? BorderColors{clBtnHighlight, clBtnShadow} : BorderColors{cl3DDkShadow, cl3DLight};
  // Soft: each band's top-left takes the colour the other band of its kind would have, so a
  // raised outer band is lit by the highlight whether or not an inner band is drawn.
  if (flags & BF_SOFT) {
    outer.topLeft = edge & BDR_RAISEDOUTER ? clBtnHighlight : cl3DDkShadow;
    inner.topLeft = edge & BDR_RAISEDINNER ? cl3DLight : clBtnShadow;
  }

  if (flags & BF_DIAGONAL) {
    // A line from the opposite corner to the end corner given by the side flags.
    const bool endTop = flags & BF_TOP, endRight = flags & BF_RIGHT;
    const QPoint end(endRight ? r.Right - 1 : r.Left, endTop ? r.Top : r.Bottom - 1);
    const QPoint start(endRight ? r.Left : r.Right - 1, endTop ? r.Bottom - 1 : r.Top);
    // The pen is borrowed for the lines and given back below. This branch returns early, so
    // filling the middle and adjusting the rectangle do not apply to diagonals.
    const ::Pen saved = pen_;
    pen_.SetStyle(psSolid);
    pen_.SetWidth(1);
    int shift = 0;
    for (const auto& [present, colors] : {std::pair{hasOuter, outer}, std::pair{hasInner, inner}}) {
      if (!present) continue;
      // Lines rising to the right take the top-left colour and falling ones the bottom-right
      // colour. The inner line lies one pixel beside the outer one, towards the end corner's side.
      pen_.SetColor(endTop == endRight ? colors.topLeft : colors.bottomRight);
      PenLine(start + QPoint(endRight ? shift : -shift, 0), end + QPoint(endRight ? shift : -shift, 0), true);
      ++shift;
    }
    pen_.Assign(&saved);
    return true;
  }

  const bool left = flags & BF_LEFT, top = flags & BF_TOP, right = flags & BF_RIGHT, bottom = flags & BF_BOTTOM;
  Rect q = r;
  auto band = [&](const BorderColors& c) {
    if (q.IsEmpty()) return;
    // The top and left strips stop short of a side that is also drawn, so the shared corners
    // belong to the bottom-right colour.
    if (top) FillSpanRect({q.Left, q.Top, right ? q.Right - 1 : q.Right, q.Top + 1}, c.topLeft);
    if (left) FillSpanRect({q.Left, q.Top, q.Left + 1, bottom ? q.Bottom - 1 : q.Bottom}, c.topLeft);
    if (right) FillSpanRect({q.Right - 1, q.Top, q.Right, q.Bottom}, c.bottomRight);
    if (bottom) FillSpanRect({q.Left, q.Bottom - 1, q.Right, q.Bottom}, c.bottomRight);
    // Shrinks just at the sides that were drawn, so the inner band and the middle reach the edge
    // where a side is absent.
    if (left) ++q.Left;
    if (top) ++q.Top;
    if (right) --q.Right;
    if (bottom) --q.Bottom;
  };
  if (hasOuter) band(outer);
  if (hasInner) band(inner);
  if (flags & BF_MIDDLE) FillSpanRect(q, clBtnFace);
  if (flags & BF_ADJUST) r = q;
  return true;
}

// Returns false, with nothing drawn, for an empty rectangle and for kinds it does not draw. Scroll
// kinds other than the size grip are among these.
bool Canvas::DrawFrameControl(const Rect& r, unsigned kind, unsigned state) {
  if (r.IsEmpty()) return false;
  PaintScope s(*this);
  const bool inactive = state & DFCS_INACTIVE, checked = state & DFCS_CHECKED, flat = state & DFCS_FLAT;
  if (kind == DFC_SCROLL) {
    if (!(state & DFCS_SCROLLSIZEGRIP)) return false;
    FillSpanRect(r, clBtnFace);
    // Three pairs of diagonal strokes in the bottom-right corner.
    const int size = std::min(r.Width(), r.Height());
    const int x1 = r.Right - 1, y1 = r.Bottom - 1;
    const ::Pen saved = pen_;
    pen_.SetStyle(psSolid);
    pen_.SetWidth(1);
    for (int k = 0; k < 3; ++k) {
      // Groups are four pixels apart: one light line, two dark ones and a gap. At size 13, d is
      // 12, 8 and 4; a small grip stops when d reaches 0.
      const int d = size - 1 - 4 * k;
      if (d <= 0) break;
      pen_.SetColor(clBtnHighlight);
      PenLine({x1 - d + 1, y1}, {x1, y1 - d + 1}, true);
      pen_.SetColor(clBtnShadow);
      PenLine({x1 - d + 2, y1}, {x1, y1 - d + 2}, true);
      PenLine({x1 - d + 3, y1}, {x1, y1 - d + 3}, true);
    }
    pen_.Assign(&saved);
    return true;
  }
  if (kind != DFC_BUTTON) return false;
  // The mark is a centred square with the shorter side's length. In 16 x 13 it is 13 wide and
  // starts 1 pixel in.
  const int size = std::min(r.Width(), r.Height());
  const Rect box{r.Left + (r.Width() - size) / 2, r.Top + (r.Height() - size) / 2,
                 r.Left + (r.Width() - size) / 2 + size, r.Top + (r.Height() - size) / 2 + size};
  // The low four bits hold the kind of button, so they are compared as a number and not tested as
  // flags.
  const bool threeState = (state & 0x0F) == DFCS_BUTTON3STATE;
  const TColor inside = inactive || threeState ? clBtnFace : clWindow;
  const TColor mark = inactive ? clGrayText : threeState ? clBtnShadow : clWindowText;
  if ((state & 0x0F) == DFCS_BUTTONRADIO) {
    const ::Pen savedPen = pen_;
    // The background colour is saved too, because each brush change below overwrites it.
    const TColor savedBk = bkColor_;
    const TBrushStyle style = brush_.Style();
    const TColor brushColor = brush_.Color();
    pen_.SetStyle(psSolid);
    pen_.SetWidth(1);
    pen_.SetColor(clBtnShadow);
    brush_.SetColor(inside);
    Ellipse(box);
    if (!flat && size > 4) {
      pen_.SetColor(cl3DDkShadow);
      brush_.SetStyle(bsClear);
      Ellipse({box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1});
    }
    if (checked && size >= 6) {
      // At size 13 the dot is 4 wide and begins 4 pixels in. It needs no pen, so the brush covers
      // its full shape.
      const int d = std::max(2, size / 3), o = (size - d) / 2;
      pen_.SetStyle(psClear);
      brush_.SetColor(mark);
      Ellipse({box.Left + o, box.Top + o, box.Left + o + d, box.Top + o + d});
    }
    pen_.Assign(&savedPen);
    // The order counts: setting the colour turns a clear brush solid, so the style comes after it,
    // and the background colour comes last because both calls reset it.
    brush_.SetColor(brushColor);
    brush_.SetStyle(style);
    bkColor_ = savedBk;
    return true;
  }
  Rect inner = box;
  if (flat) {
    FillSpanRect(inner, clBtnShadow);
    inner = {inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Bottom - 1};
  } else {
    // BF_ADJUST shrinks inner to what the sunken border leaves free.
    DrawEdge(inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  FillSpanRect(inner, inside);
  if (checked) {
    // The classic tick, centred: over 7 columns a band 3 pixels tall under the line
    // y = 4 - |x - 2.5| from its corner, taken at each device column's centre, so that at 1 the
    // columns start at rows 2, 3, 4, 3, 2, 1, 0 and at other ratios it steps by device pixels.
    // Device units keep the sums exact at ratios of few binary digits.
    const int x0 = inner.Left + (inner.Width() - 7) / 2, y0 = inner.Top + (inner.Height() - 7) / 2;
    const QRect area = DeviceRect(inner);
    const double apex = (x0 + origin_.x() + 2.5) * ratio_ - shift_.x(), line = (y0 + origin_.y() + 4) * ratio_ - shift_.y();
    auto edge = [](double device) { return int(std::floor(device + 0.5)); };
    const std::vector<QRect> clip = DeviceClip();
    const TBrushStyle style = brush_.Style();
    const TColor brushColor = brush_.Color(), savedBk = bkColor_;
    brush_.SetStyle(bsSolid);
    brush_.SetColor(mark);
    // Limited to the box's inside, so that a tick in a box smaller than 7 pixels is cut off at the
    // border.
    for (int x = std::max(DeviceX(x0), area.left()); x < std::min(DeviceX(x0 + 7), area.left() + area.width()); ++x) {
      const double top = line - std::abs(x + 0.5 - apex);
      const int y1 = std::min(edge(top + 3 * ratio_), area.top() + area.height());
      for (int y = std::max(edge(top), area.top()); y < y1; ++y) FillDeviceRow(clip, y, x, x + 1, false);
    }
    brush_.SetColor(brushColor);
    brush_.SetStyle(style);
    bkColor_ = savedBk;
  }
  return true;
}

// ---- text ----

namespace {

struct TextLine {
  QString text;
  int underline = -1;  // index of the character the prefix marks
};

// Removes the prefix characters of a line.
TextLine StripPrefix(const QString& s) {
  // "Save &As" becomes "Save As" with index 5 marked. A doubled & stands for one plain &, and a
  // single one at the end of the line is dropped. With several marks the last one counts.
  TextLine out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&') out.underline = int(out.text.size());
    } else if (s[i] == '&') {
      continue;
    }
    out.text += s[i];
  }
  return out;
}

}  // namespace

namespace {

// The advance of a text in a font, kept: controls measure and lay out the same captions at
// every paint, and shaping them is the costly part of drawing them.
class AdvanceCache {
 public:
  // The prefix keeps fonts apart in the shared table, and its closing zero character separates it
  // from the text. The metrics are held by reference and must outlive this object.
  AdvanceCache(const QFont& font, const QFontMetrics& metrics)
      : metrics_(metrics),
        prefix_(font.key() + QChar(int(font.hintingPreference()) + 1) + QChar(font.kerning() ? 2 : 1) + QChar(0)) {}
  int operator()(const QString& text) const {
    Table& table = Shared();
    const QString key = prefix_ + text;
    if (const auto it = table.constFind(key); it != table.constEnd()) return *it;
    // A full table is emptied as a whole, which bounds its memory without tracking what was used
    // last.
    if (table.size() >= 4096) table.clear();
    const int advance = metrics_.horizontalAdvance(text);
    table.insert(key, advance);
    return advance;
  }

 private:
  using Table = QHash<QString, int>;
  static Table& Shared() {
    // One table per thread, so no lock is needed.
    thread_local Table table;
    return table;
  }
  const QFontMetrics& metrics_;
  const QString prefix_;
};

}  // namespace

// Lays the text out in lines first, then either reports the size or paints. Measuring and painting
// go through the same width function, so a rectangle sized with DT_CALCRECT fits the text drawn in
// it. Returns the total height of the lines.
int Canvas::DrawTextEx(const QString& text, Rect& r, unsigned format) {
  PaintScope s(*this);
  const QFont f = font_.ToQFont(charExtra_);
  const QFontMetrics fm(f);
  const AdvanceCache advance(f, fm);
  const int lineHeight = fm.height();
  const int tabWidth = 8 * fm.averageCharWidth();
  const bool expandTabs = format & DT_EXPANDTABS;
  auto width = [&](const QString& t) {
    if (!expandTabs) return advance(t);
    int x = 0;
    const QStringList parts = t.split('\t');
    for (int i = 0; i < parts.size(); ++i) {
      x += advance(parts[i]);
      // Moves on to the next tab stop. With stops every 48 pixels, x = 50 goes to 96, and x = 48
      // also goes to 96, since a tab takes up some room.
      if (i + 1 < parts.size() && tabWidth > 0) x = (x / tabWidth + 1) * tabWidth;
    }
    return x;
  };

  // Lines, then words wrapped at the rectangle's width.
  QStringList raw;
  if (format & DT_SINGLELINE) {
    raw << text;
  } else {
    QString t = text;
    // Pairs are replaced first; otherwise a carriage return with a line feed would count as two
    // line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    raw = t.split('\n');
  }
  std::vector<TextLine> lines;
  for (const QString& line : raw) {
    // Prefixes go before measuring, so an & that is not shown takes no width.
    const TextLine stripped = (format & DT_NOPREFIX) ? TextLine{line, -1} : StripPrefix(line);
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || width(stripped.text) <= r.Width()) {
      lines.push_back(stripped);
      continue;
    }
    // Break at spaces; a word wider than the rectangle keeps its own line.
    const QString& t = stripped.text;
    int start = 0;
    while (start < t.size()) {
      // lastFit is the end of the last word that fits. With 10 pixels per character and 50 to
      // fill, "aa bb cc" gets lastFit = 5, so the first line is "aa bb" and the next starts at
      // "cc". The first word is taken whatever its width, so the loop always moves on.
      int end = start, lastFit = -1;
      while (end < t.size()) {
        int next = int(t.indexOf(' ', end));
        if (next < 0) next = int(t.size());
        if (width(t.mid(start, next - start)) > r.Width() && lastFit >= 0) break;
        lastFit = next;
        end = next + 1;
        if (next >= t.size()) break;
      }
      if (lastFit < 0) lastFit = int(t.size());
      TextLine part{t.mid(start, lastFit - start), -1};
      // The marked character keeps its underline in the piece that contains it, counted from that
      // piece's start.
      if (stripped.underline >= start && stripped.underline < lastFit) part.underline = stripped.underline - start;
      lines.push_back(part);
      start = lastFit;
      while (start < t.size() && t[start] == ' ') ++start;
    }
    if (t.isEmpty()) lines.push_back(stripped);
  }
  const int total = lineHeight * int(lines.size());

  // Only the right and bottom edges change; nothing is painted.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, width(l.text));
    r.Right = r.Left + widest;
    r.Bottom = r.Top + total;
    return total;
  }

  int y = r.Top;
  // Vertical placement applies to single lines; otherwise the text starts at the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = r.Top + (r.Height() - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = r.Bottom - lineHeight;
  }
  // The clip is narrowed to the rectangle for this text and restored at the end.
  const std::optional<QRegion> saved = clip_;
  if (!(format & DT_NOCLIP)) IntersectClipRect(r);
  for (const TextLine& l : lines) {
    const int w = width(l.text);
    int x = r.Left;
    if (format & DT_CENTER)
      x = r.Left + (r.Width() - w) / 2;
    else if (format & DT_RIGHT)
      x = r.Right - w;
    if (expandTabs && l.text.contains('\t')) {
      const QStringList parts = l.text.split('\t');
      int px = 0, index = 0;
      for (int i = 0; i < parts.size(); ++i) {
        // index is where the piece starts in the line, with one added per tab, so the underline
        // can be turned into a position within its piece.
        TextLine piece{parts[i], l.underline >= index && l.underline < index + parts[i].size() ? l.underline - index : -1};
        // The text before the marked character is passed on, from which PaintText measures where
        // the underline begins.
        PaintText(x + px, y, piece.text, 0, piece.underline >= 0 ? piece.text.left(piece.underline) : QString());
        px += advance(parts[i]);
        index += int(parts[i].size()) + 1;
        if (i + 1 < parts.size() && tabWidth > 0) px = (px / tabWidth + 1) * tabWidth;
      }
    } else {
      PaintText(x, y, l.text, 0, l.underline >= 0 ? l.text.left(l.underline) : QString());
      if (l.underline >= 0 && l.text.isEmpty()) {
      }
    }
    y += lineHeight;
  }
  clip_ = saved;
  return total;
}

void Canvas::PaintText(int x, int y, const QString& text, int escapement, const QString& prefixUnderline) {
  if (!target_ || target_->isNull() || text.isEmpty()) return;
  const QFont f = font_.ToQFont(charExtra_);
  const QFontMetrics fm(f);
  QPainter p(target_);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, font_.Antialiased());
  PreparePainter(p);
  // The order matters: move to the point, turn about it, then shift up by the ascent for baseline
  // alignment, which thereby follows the turned text. Escapement is in tenths of a degree
  // counter-clockwise, while QPainter turns clockwise, hence the minus sign.
  p.translate(x, y);
  if (escapement % 3600 != 0) p.rotate(-escapement / 10.0);
  if (textAlign_ == TA_BASELINE) p.translate(0, -fm.ascent());
  // A clear brush leaves the ground behind the text as it is; any other style fills the text's box
  // with the background colour.
  if (brush_.Style() != bsClear && bkColor_ != clNone)
    p.fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), ToQColor(bkColor_));
  // Checked after the box, so text in clNone still paints its background.
  if (textColor_ == clNone) return;
  p.setFont(f);
  p.setPen(ToQColor(textColor_));
  p.drawText(0, fm.ascent(), text);
  // The prefix-marked character: the caller passes the text before it.
  if (!prefixUnderline.isNull()) {
    // A null string means no mark, while an empty one marks the first character.
    const int index = int(prefixUnderline.size());
    if (index < text.size()) {
      const int x0 = fm.horizontalAdvance(prefixUnderline);
      // Measured as the difference of two widths. The extra spacing after the character is taken
      // off, so the line ends with the character.
      const int w = fm.horizontalAdvance(text.left(index + 1)) - x0;
      p.fillRect(QRect(x0, fm.ascent() + std::max(1, fm.underlinePos()), std::max(1, w - charExtra_), std::max(1, fm.lineWidth())),
                 ToQColor(textColor_));
    }
  }
}

unsigned Canvas::SetTextAlign(unsigned align) {
  // Just the two alignments are kept; any other value becomes TA_TOP.
  return std::exchange(textAlign_, align == TA_BASELINE ? TA_BASELINE : TA_TOP);
}

void Canvas::ExtTextOut(int x, int y, const QString& text) {
  PaintScope s(*this);
  // Turned by the font's escapement, while DrawTextEx paints its lines level.
  PaintText(x, y, text, font_.Escapement());
}

QSize Canvas::TextExtent(const QString& text) {
  // Measures the text lying flat, with the extra character spacing but without the escapement. The
  // image is not needed, so no lock is taken.
  const QFontMetrics fm(font_.ToQFont(charExtra_));
  return {fm.horizontalAdvance(text), fm.height()};
}

TextMetric Canvas::GetTextMetrics() {
  const QFont f = font_.ToQFont(charExtra_);
  const QFontMetrics fm(f);
  const QFontInfo info(f);
  return {fm.height(), fm.ascent(), fm.descent(), fm.averageCharWidth(),
          QFontDatabase::isSmoothlyScalable(info.family(), info.styleName())};
}

void Canvas::StrokeTextPath(int x, int y, const QString& text) {
  PaintScope s(*this);
  if (!target_ || target_->isNull() || text.isEmpty() || pen_.Style() == psClear) return;
  const QFont f = font_.ToQFont(charExtra_);
  const QFontMetrics fm(f);
  QPainterPath path;
  // The path is placed with its top at y, like text aligned to the top. Its outline is drawn with
  // the pen's colour and width, and the inside stays as it is.
  path.addText(0, fm.ascent(), f, text);
  QPainter p(target_);
  p.setRenderHint(QPainter::Antialiasing, false);
  PreparePainter(p);
  p.translate(x, y);
  if (font_.Escapement() % 3600 != 0) p.rotate(-font_.Escapement() / 10.0);
  p.strokePath(path, QPen(ToQColor(pen_.Color()), pen_.Width()));
}

// ---- pictures ----

// Where each device pixel of a copy's destination takes its source's device pixel. Between
// canvases of one ratio device pixels are copied one to one (scaled ones by nearest device
// pixel); where the grids start at different phases a rectangle can be a device column or row
// wider at the destination, which repeats the source rectangle's last one rather than reach
// past it (into a strip's next cell). Otherwise each logical pixel takes the source's logical
// pixel, by whole pixels.
struct CopySampler {
  CopySampler(Canvas& dest, const Rect& destRect, Canvas& source, const Rect& sourceRect, const QImage& image)
      : dest_(dest), source_(source), destRect_(destRect), sourceRect_(sourceRect), image_(image),
        device_(dest.ratio_ == source.ratio_) {
    if (device_) {
      const QRect d = dest.DeviceRect(destRect), s = source.DeviceRect(sourceRect);
      // Both width and height have to agree; if one is scaled, both axes use the scaled mapping.
      const bool same = destRect.Width() == sourceRect.Width() && destRect.Height() == sourceRect.Height();
      x_ = {d.left(), d.width(), s.left(), s.width(), same};
      y_ = {d.top(), d.height(), s.top(), s.height(), same};
    }
  }

  // The source's device column for a destination device column; -1 outside the image.
  int X(int dx) const {
    // At differing ratios the way is device to logical here, logical to logical by scale, and
    // logical to device in the source.
    const int sx = device_ ? x_.Map(dx) : source_.DeviceX(Scale(dest_.LogicalX(dx), destRect_.Left, destRect_.Width(), sourceRect_.Left, sourceRect_.Width()));
    return sx >= 0 && sx < image_.width() ? sx : -1;
  }
  int Y(int dy) const {
    const int sy = device_ ? y_.Map(dy) : source_.DeviceY(Scale(dest_.LogicalY(dy), destRect_.Top, destRect_.Height(), sourceRect_.Top, sourceRect_.Height()));
    return sy >= 0 && sy < image_.height() ? sy : -1;
  }
  QRgb At(int sx, int sy) const { return reinterpret_cast<const QRgb*>(image_.constScanLine(sy))[sx] | 0xFF000000; }
  // Whether a destination column dx takes the source's column dx + Shift(), up to End() (and
  // the column before End() from there).
  bool Shifted() const { return device_ && x_.same; }
  int Shift() const { return x_.source - x_.dest; }
  int End() const { return x_.dest + x_.sourceSize; }

 private:
  struct Axis {
    int dest, destSize, source, sourceSize;
    bool same;
    int Map(int d) const {
      // Scaling 4 source columns to 6 reads 0, 0, 1, 2, 2, 3. At equal sizes, a destination block
      // 5 wide over a source block of 4 reads 0, 1, 2, 3, 3. The 64-bit product keeps wide images
      // from overflowing.
      return same ? source + std::min(d - dest, sourceSize - 1) : source + int(int64_t(d - dest) * sourceSize / destSize);
    }
  };
  static int Scale(int x, int from, int fromSize, int to, int toSize) {
    return to + int(int64_t(x - from) * toSize / fromSize);
  }
  Canvas& dest_;
  Canvas& source_;
  Rect destRect_, sourceRect_;
  const QImage& image_;
  bool device_;
  Axis x_{}, y_{};
};

namespace {

QRgb ApplyRop(uint32_t rop, QRgb s, QRgb d, QRgb p) {
  switch (rop) {
    case SRCAND: return (s & d) | 0xFF000000;
    case SRCPAINT: return (s | d) | 0xFF000000;
    // Picks by source bit: where s is set the result is the brush pixel p, where it is clear the
    // target d stays. A black and white source thus acts as a stencil for the brush.
    case ROP_PSDPxax: return (((d ^ p) & s) ^ d) | 0xFF000000;
    default: return s | 0xFF000000;
  }
}

}  // namespace

void Canvas::StretchBlt(const Rect& dest, Canvas& source, const Rect& sourceRect, uint32_t rop) {
  if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
  PaintScope s(*this);
  PaintScope t(source);
  if (!target_ || !source.target_ || source.target_->isNull()) return;
  // When a canvas copies onto itself, the source is copied first, so that pixels already written
  // are not read again. Otherwise the images just share their data.
  const QImage src = &source == this ? source.target_->copy() : *source.target_;
  const CopySampler map(*this, dest, source, sourceRect, src);
  // From monochrome to colour, white becomes this canvas's background colour and other pixels its
  // text colour. The other way round, the source's background colour becomes white and all else
  // black.
  const bool fromMono = source.Monochrome() && !Monochrome();
  const bool toMono = Monochrome() && !source.Monochrome();
  const QRgb srcBk = ToQRgb(source.bkColor_), text = ToQRgb(textColor_), bk = ToQRgb(bkColor_);
  // A plain copy without colour translation can skip the per-pixel work at the end.
  const bool copy = rop == SRCCOPY && !fromMono && !toMono;
  std::vector<int> columns;
  ForEachClipped(dest, [&](const Rect& p) {
    const QRect d = DeviceRect(p);
    if (copy && map.Shifted()) {
      // Whole rows.
      const int shift = map.Shift(), x0 = std::max(d.left(), -shift), x1 = std::min(d.left() + d.width(), src.width() - shift);
      if (x1 <= x0) return;
      const int end = std::min(x1, map.End());
      for (int y = d.top(); y <= d.bottom(); ++y) {
        const int sy = map.Y(y);
        if (sy < 0) continue;
        auto* line = reinterpret_cast<QRgb*>(target_->scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(src.constScanLine(sy)) + shift;
        for (int x = x0; x < end; ++x) line[x] = from[x] | 0xFF000000;
        // A destination one device column wider than its source repeats the last source column.
        for (int x = std::max(end, x0); x < x1; ++x) line[x] = from[map.End() - 1] | 0xFF000000;
      }
      return;
    }
    columns.resize(size_t(d.width()));
    // The column mapping is the same for all rows of this rectangle, so it is computed once.
    for (int i = 0; i < d.width(); ++i) columns[size_t(i)] = map.X(d.left() + i);
    for (int y = d.top(); y <= d.bottom(); ++y) {
      const int sy = map.Y(y);
      if (sy < 0) continue;
      // The pointer starts at the rectangle's left edge, so i counts from 0 for the line and the
      // columns alike.
      auto* line = reinterpret_cast<QRgb*>(target_->scanLine(y)) + d.left();
      const auto* from = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
      if (copy) {
        for (int i = 0; i < d.width(); ++i)
          if (const int sx = columns[size_t(i)]; sx >= 0) line[i] = from[sx] | 0xFF000000;
        continue;
      }
      for (int i = 0; i < d.width(); ++i) {
        const int sx = columns[size_t(i)];
        if (sx < 0) continue;
        QRgb sp = from[sx] | 0xFF000000;
        if (fromMono) sp = (sp & 0xFFFFFF) == 0xFFFFFF ? bk : text;
        if (toMono) sp = sp == srcBk ? kWhite : kBlack;
        line[i] = ApplyRop(rop, sp, line[i] | 0xFF000000,
                           rop == ROP_PSDPxax ? BrushPixel(LogicalX(d.left() + i), LogicalY(y)) : 0);
      }
    }
  });
}

void Canvas::BitBlt(int x, int y, int w, int h, Canvas& source, int sx, int sy, uint32_t rop) {
  StretchBlt({x, y, x + w, y + h}, source, {sx, sy, sx + w, sy + h}, rop);
}

void Canvas::CopyRect(const Rect& dest, Canvas& source, const Rect& sourceRect) {
  StretchBlt(dest, source, sourceRect, SRCCOPY);
}

// Uses the bitmap's logical size, so a picture made at a higher ratio is drawn no larger.
void Canvas::Draw(int x, int y, const Bitmap& bitmap) {
  StretchDraw({x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap);
}

void Canvas::StretchDraw(const Rect& r, const Bitmap& bitmap) {
  if (bitmap.Empty() || r.IsEmpty()) return;
  // The temporary canvas needs 32-bit pixels and must not outlive this copy, which it refers to.
  QImage copy = ToRgb32(bitmap.Image());
  Canvas source(copy);
  StretchBlt(r, source, {0, 0, bitmap.Width(), bitmap.Height()}, SRCCOPY);
}

void Canvas::BrushCopy(const Rect& dest, const Bitmap& source, const Rect& sourceRect, TColor transparent) {
  if (source.Empty()) return;
  QImage src = ToRgb32(source.Image());
  Canvas sourceCanvas(src);
  BrushCopy(dest, sourceCanvas, sourceRect, transparent);
}

void Canvas::BrushCopy(const Rect& dest, Canvas& source, const Rect& sourceRect, TColor transparent) {
  if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
  PaintScope s(*this);
  PaintScope t(source);
  if (!target_ || !source.target_) return;
  const QImage src = &source == this ? source.target_->copy() : *source.target_;
  const CopySampler map(*this, dest, source, sourceRect, src);
  // The key is compared with the source's exact colour, both opaque. A pixel off by one in a
  // channel counts as picture.
  const QRgb key = ToQRgb(transparent);
  const bool brush = brush_.Style() != bsClear || brush_.PatternBitmap();
  ForEachClipped(dest, [&](const Rect& p) {
    const QRect d = DeviceRect(p);
    for (int y = d.top(); y <= d.bottom(); ++y) {
      const int sy = map.Y(y);
      if (sy < 0) continue;
      auto* line = reinterpret_cast<QRgb*>(target_->scanLine(y));
      for (int x = d.left(); x <= d.right(); ++x) {
        const int sx = map.X(x);
        if (sx < 0) continue;
        const QRgb sp = map.At(sx, sy);
        if (sp == key) {
          // Transparent pixels take the brush, or leave the target alone if the brush is clear.
          if (brush) line[x] = BrushPixel(LogicalX(x), LogicalY(y));
        } else {
          line[x] = sp;
        }
      }
    }
  });
}

void Canvas::MaskedCopy(const Rect& dest, Canvas& source, const Rect& sourceRect, Canvas& mask, const Rect& maskRect) {
  if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
  PaintScope s(*this);
  PaintScope t(source);
  PaintScope m(mask);
  if (!target_ || !source.target_ || !mask.target_) return;
  // Source and mask are each copied if they are this very canvas, so writing cannot change what is
  // still to be read.
  const QImage src = &source == this ? source.target_->copy() : *source.target_;
  const QImage msk = &mask == this ? mask.target_->copy() : *mask.target_;
  const CopySampler map(*this, dest, source, sourceRect, src);
  const CopySampler maskMap(*this, dest, mask, maskRect, msk);
  ForEachClipped(dest, [&](const Rect& p) {
    const QRect d = DeviceRect(p);
    for (int y = d.top(); y <= d.bottom(); ++y) {
      const int sy = map.Y(y), my = maskMap.Y(y);
      if (sy < 0) continue;
      auto* line = reinterpret_cast<QRgb*>(target_->scanLine(y));
      for (int x = d.left(); x <= d.right(); ++x) {
        const int sx = map.X(x);
        if (sx < 0) continue;
        // White in the mask keeps the target and any other colour copies the source. Where the
        // mask's image has no pixel, the source is copied as well.
        if (const int mx = maskMap.X(x); my >= 0 && mx >= 0 && (maskMap.At(mx, my) & 0xFFFFFF) == 0xFFFFFF) continue;
        line[x] = map.At(sx, sy);
      }
    }
  });
}

void Canvas::PaintRows(const Rect& area, const std::function<void(int, int, int, QRgb*)>& fn) {
  PaintScope s(*this);
  // At ratio 1 fn works directly on the image. The pointer is offset so that index x is the
  // canvas's column x, and fn may touch columns from the first up to but not including the second.
  if (ratio_ == 1) {
    ForEachClipped(area, [&](const Rect& p) {
      for (int y = p.Top; y < p.Bottom; ++y)
        fn(y, p.Left, p.Right, reinterpret_cast<QRgb*>(target_->scanLine(y + origin_.y() - shift_.y())) + origin_.x() - shift_.x());
    });
    return;
  }
  // Each row at logical x, then each logical pixel spread over its device pixels. Two rows
  // alternate, so that the row before stays readable as it is in an image.
  std::vector<QRgb> rows[2];
  int next = 0;
  ForEachClipped(area, [&](const Rect& p) {
    for (int y = p.Top; y < p.Bottom; ++y) {
      const int y0 = DeviceY(y), y1 = DeviceY(y + 1);
      // A logical row can round to no device rows at all; fn is not called for it.
      if (y1 <= y0) continue;
      std::vector<QRgb>& row = rows[next];
      next ^= 1;
      // The area's width stays the same throughout, so after the first use of each buffer a
      // pointer to the row before stays valid.
      row.resize(size_t(area.Width()));
      QRgb* at = row.data() - area.Left;
      const auto* first = reinterpret_cast<const QRgb*>(target_->constScanLine(y0));
      // Loads the present colours first, so that fn can blend with what is there, or leave columns
      // alone.
      for (int x = p.Left; x < p.Right; ++x) at[x] = first[DeviceX(x)];
      fn(y, p.Left, p.Right, at);
      for (int dy = y0; dy < y1; ++dy) {
        auto* line = reinterpret_cast<QRgb*>(target_->scanLine(dy));
        for (int x = p.Left; x < p.Right; ++x) std::fill(line + DeviceX(x), line + DeviceX(x + 1), at[x]);
      }
    }
  });
}

double PaintRatio(QPainter& p) {
  // A painter can be redirected, as when a widget is drawn into a window's buffer. The engine's
  // device is then the one that is really painted on, so it is asked first.
  if (QPaintEngine* engine = p.paintEngine())
    if (QPaintDevice* device = engine->paintDevice()) return device->devicePixelRatioF();
  return p.device() ? p.device()->devicePixelRatioF() : 1;
}

QImage DeviceImage(int w, int h, double ratio, QImage::Format format) {
  // The pixels are not initialised; the caller has to fill or overwrite them all.
  QImage image(int(std::floor(w * ratio + 0.5)), int(std::floor(h * ratio + 0.5)), format);
  image.setDevicePixelRatio(ratio);
  return image;
}

// ---- scratch canvas ----

ImageCanvas::ImageCanvas(int width, int height, double ratio)
    : image_(std::max(1, int(std::floor(std::max(1, width) * ratio + 0.5))),
             std::max(1, int(std::floor(std::max(1, height) * ratio + 0.5))), QImage::Format_RGB32) {
  image_.setDevicePixelRatio(ratio);
  // Starts white, so areas left undrawn have a defined colour. The size is kept to at least one
  // pixel, since an image of zero size would be null.
  image_.fill(Qt::white);
}

ImageCanvas::ImageCanvas(Canvas& target, const Rect& area) {
  // Comes first, because the image's size follows from the place on the target's grid.
  const QSize size = PlaceOnGrid(target, area);
  image_ = QImage(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
  image_.setDevicePixelRatio(target.Ratio());
  image_.fill(Qt::white);
}

QImage* ImageCanvas::BeginPaint() {
  return &image_;
}

// ---- pattern bitmap ----

const Bitmap& GetPatternBitmap(TColor color) {
  // The application's own store is used when there is one; otherwise one that lasts for the whole
  // run. Either way a reference is returned and the caller owns nothing.
  if (TOWDApplication* app = OWDApplication()) return app->GetPatternBitmap(color);
  static OWDPatternBitmap pattern;
  return pattern.Get(color);
}

// ---- themes ----

namespace {

// Becomes null by itself when the style is deleted, after which CurrentStyle falls back to the
// application's style.
QPointer<QStyle> themeStyle;

QStyle* CurrentStyle() {
  if (themeStyle) return themeStyle;
  return QApplication::style();
}

// Several class and part pairs share an element; the part is then used again to tell directions
// apart.
enum class ThemeElement {
  PushButton,
  ToolButton,
  ComboButton,
  LineEdit,
  SizeGrip,
  ProgressGroove,
  ProgressChunk,
  SliderTrack,
  SliderThumb,
  ScrollArrow,
  ScrollThumb,
  ScrollTrack
};

struct ThemeMapping {
  const char* className;
  int part;
  ThemeElement element;
};

// Window classes and parts the themed drawing knows.
constexpr ThemeMapping kThemeMap[] = {
    {"BUTTON", 1, ThemeElement::PushButton},   {"TOOLBAR", 1, ThemeElement::ToolButton},
    {"TOOLBAR", 3, ThemeElement::ToolButton},  {"TOOLBAR", 4, ThemeElement::ToolButton},
    {"COMBOBOX", 1, ThemeElement::ComboButton}, {"EDIT", 1, ThemeElement::LineEdit},
    {"STATUS", 3, ThemeElement::SizeGrip},
    // Bar, vertical bar, chunk, vertical chunk.
    {"PROGRESS", 1, ThemeElement::ProgressGroove}, {"PROGRESS", 2, ThemeElement::ProgressGroove},
    {"PROGRESS", 3, ThemeElement::ProgressChunk},  {"PROGRESS", 4, ThemeElement::ProgressChunk},
    // Track, vertical track; thumbs: both sides, pointing down, up, vertical both sides, left, right.
    {"TRACKBAR", 1, ThemeElement::SliderTrack},    {"TRACKBAR", 2, ThemeElement::SliderTrack},
    {"TRACKBAR", 3, ThemeElement::SliderThumb},    {"TRACKBAR", 4, ThemeElement::SliderThumb},
    {"TRACKBAR", 5, ThemeElement::SliderThumb},    {"TRACKBAR", 6, ThemeElement::SliderThumb},
    {"TRACKBAR", 7, ThemeElement::SliderThumb},    {"TRACKBAR", 8, ThemeElement::SliderThumb},
    // Arrow button; thumb, vertical thumb; lower and upper track, then the same vertical.
    {"SCROLLBAR", 1, ThemeElement::ScrollArrow},   {"SCROLLBAR", 2, ThemeElement::ScrollThumb},
    {"SCROLLBAR", 3, ThemeElement::ScrollThumb},   {"SCROLLBAR", 4, ThemeElement::ScrollTrack},
    {"SCROLLBAR", 5, ThemeElement::ScrollTrack},   {"SCROLLBAR", 6, ThemeElement::ScrollTrack},
    {"SCROLLBAR", 7, ThemeElement::ScrollTrack},
};

struct SliderPart {
  bool vertical;
  QSlider::TickPosition ticks;
};

// The track bar's parts 1 to 8 as the style's slider sees them.
constexpr SliderPart kSliderParts[] = {
    {false, QSlider::NoTicks},       {true, QSlider::NoTicks},     {false, QSlider::TicksBothSides},
    {false, QSlider::TicksBelow},    {false, QSlider::TicksAbove}, {true, QSlider::TicksBothSides},
    {true, QSlider::TicksLeft},      {true, QSlider::TicksRight},
};

// Null for a class and part that are not in the table. Callers treat that as nothing to draw.
const ThemeMapping* FindMapping(const ThemeHandle& theme, int part) {
  for (const ThemeMapping& m : kThemeMap)
    if (theme.className == m.className && part == m.part) return &m;
  return nullptr;
}

QStyleOptionProgressBar ProgressOption(const QRect& r, bool vertical, int progress) {
  QStyleOptionProgressBar o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.state = QStyle::State_Enabled;
  if (!vertical) o.state |= QStyle::State_Horizontal;
  // The range is 0 to 1, so a progress of 1 is a full bar and 0 an empty one.
  o.minimum = 0;
  o.maximum = 1;
  o.progress = progress;
  o.textVisible = false;
  return o;
}

void DrawProgressChunk(QPainter& p, QStyle* style, const QRect& r, bool vertical) {
  if (!vertical) {
    const QStyleOptionProgressBar o = ProgressOption(r, false, 1);
    style->drawControl(QStyle::CE_ProgressBarContents, &o, &p);
    return;
  }
  // Styles place vertical contents by their own rotation; draw the chunk lying down and stand it up.
  // At the target's resolution.
  const qreal ratio = p.device() ? p.device()->devicePixelRatio() : 1;
  // Width and height are swapped, since the bar is drawn lying down.
  QImage lying(int(std::floor(r.height() * ratio + 0.5)), int(std::floor(r.width() * ratio + 0.5)),
               QImage::Format_ARGB32_Premultiplied);
  lying.setDevicePixelRatio(ratio);
  lying.fill(Qt::transparent);
  {
    // The painter must end before the image is turned, hence the block around it.
    QPainter lp(&lying);
    const QStyleOptionProgressBar o = ProgressOption(QRect(0, 0, r.height(), r.width()), false, 1);
    style->drawControl(QStyle::CE_ProgressBarContents, &o, &lp);
  }
  // A quarter turn counter-clockwise puts the left end, where the bar begins, at the bottom.
  QImage standing = lying.transformed(QTransform().rotate(-90));
  standing.setDevicePixelRatio(ratio);
  p.drawImage(r.topLeft(), standing);
}

QStyleOptionSlider SliderOption(const QRect& r, int part) {
  // Parts count from 1 and the table from 0. A part outside 1 to 8 must not come here;
  // DrawThemeBackground ensures that by looking up the mapping first.
  const SliderPart& sp = kSliderParts[part - 1];
  QStyleOptionSlider o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.orientation = sp.vertical ? Qt::Vertical : Qt::Horizontal;
  o.state = QStyle::State_Enabled | (sp.vertical ? QStyle::State_None : QStyle::State_Horizontal);
  o.tickPosition = sp.ticks;
  o.minimum = o.maximum = o.sliderPosition = o.sliderValue = 0;
  return o;
}

// The style's groove over the track rectangle. A track shows no value: a horizontal groove
// is drawn with its handle's place at the far end of a reversed range, so that styles which
// light the groove up to the handle light none of it.
void DrawSliderTrack(QPainter& p, QStyle* style, const QRect& r, int part) {
  QStyleOptionSlider o = SliderOption(r, part);
  o.subControls = QStyle::SC_SliderGroove;
  if (o.orientation == Qt::Horizontal) {
    o.maximum = 1;
    o.upsideDown = true;
  }
  style->drawComplexControl(QStyle::CC_Slider, &o, &p);
}

// The style's handle at its own size, stretched over r. Thumb states: normal 1, hot 2,
// pressed 3, focused 4, disabled 5. Half-covered edge pixels become the handle's or stay the
// ground's, never a blend of both, so that a thumb composed over a key colour keeps it clean.
void DrawSliderThumb(QPainter& p, QStyle* style, const QRect& r, int part, int state) {
  // The slider is given far more room than the thumb, at least 64 each way, so that the style can
  // show its handle at full size.
  QStyleOptionSlider o = SliderOption(QRect(0, 0, std::max(64, 4 * r.width()), std::max(64, 4 * r.height())), part);
  o.subControls = QStyle::SC_SliderHandle;
  if (state == 2 || state == 3) o.activeSubControls = QStyle::SC_SliderHandle;
  if (state == 2) o.state |= QStyle::State_MouseOver;
  if (state == 3) o.state |= QStyle::State_Sunken;
  if (state == 4) o.state |= QStyle::State_HasFocus;
  if (state == 5) o.state &= ~QStyle::State_Enabled;
  QRect handle = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle);
  // For a style that names no handle rectangle, the requested size is used.
  if (handle.isEmpty()) handle = QRect(QPoint(0, 0), r.size());
  QImage natural(handle.size(), QImage::Format_ARGB32_Premultiplied);
  natural.fill(Qt::transparent);
  {
    QPainter hp(&natural);
    // Moves the handle from its place on the slider to the image's corner.
    hp.translate(-handle.topLeft());
    style->drawComplexControl(QStyle::CC_Slider, &o, &hp);
  }
  // At the target's resolution.
  const qreal ratio = p.device() ? p.device()->devicePixelRatio() : 1;
  const QSize size(int(std::floor(r.width() * ratio + 0.5)), int(std::floor(r.height() * ratio + 0.5)));
  QImage scaled = natural.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_ARGB32);
  scaled.setDevicePixelRatio(ratio);
  for (int y = 0; y < scaled.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(scaled.scanLine(y));
    // Half coverage is the limit: alpha of 128 or more becomes opaque, anything less vanishes.
    for (int x = 0; x < scaled.width(); ++x) row[x] = qAlpha(row[x]) >= 128 ? row[x] | 0xFF000000 : 0;
  }
  p.drawImage(r.topLeft(), scaled);
}

}  // namespace

void OWDStyleLineEditPanel(QPainter& painter, const QRect& r, QStyle::State state, QStyle* style) {
  if (!style) style = CurrentStyle();
  QStyleOptionFrame o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.state = state | QStyle::State_Sunken;
  // Asked after the palette and state are set, since the style may look at the option.
  o.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &o);
  o.midLineWidth = 0;
  style->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &painter);
}

void SetThemeStyle(QStyle* style) {
  // Ownership stays with the caller. Null returns to the application's style.
  themeStyle = style;
}

std::optional<ThemeHandle> OpenThemeData(const std::string& classList) {
  // The whole text is compared, with case, so a list of several classes does not match.
  for (const ThemeMapping& m : kThemeMap)
    if (classList == m.className) return ThemeHandle{classList};
  return std::nullopt;
}

// Picks the element for the class and part, checks the state, and lets the style draw it. Returns
// false without drawing if the combination is unknown, the state is out of range, the rectangle is
// empty or there is no image. Sliders, scroll bars and progress bars have their own state
// numbering and are handled before the common part.
bool DrawThemeBackground(Canvas& canvas, const ThemeHandle& theme, int part, int state, const Rect& r) {
  const ThemeMapping* mapping = FindMapping(theme, part);
  QStyle* style = CurrentStyle();
  if (!mapping || !style || r.IsEmpty()) return false;
  if (mapping->element == ThemeElement::SliderTrack || mapping->element == ThemeElement::SliderThumb) {
    if (state < 1 || state > (mapping->element == ThemeElement::SliderTrack ? 1 : 5)) return false;
    PaintScope s(canvas);
    if (canvas.Image().isNull()) return false;
    QPainter p(&canvas.Image());
    canvas.PreparePainter(p);
    if (mapping->element == ThemeElement::SliderTrack) DrawSliderTrack(p, style, r.ToQRect(), part);
    else DrawSliderThumb(p, style, r.ToQRect(), part, state);
    return true;
  }
  if (mapping->element == ThemeElement::ScrollArrow || mapping->element == ThemeElement::ScrollThumb ||
      mapping->element == ThemeElement::ScrollTrack) {
    // Arrow buttons: up 1-4, down 5-8, left 9-12, right 13-16, each normal, hot, pressed and
    // disabled. Thumbs and tracks: normal 1, hot 2, pressed 3, disabled 4; a track takes 0 too.
    const bool arrow = mapping->element == ThemeElement::ScrollArrow;
    const int first = mapping->element == ThemeElement::ScrollTrack ? 0 : 1;
    if (state < first || state > (arrow ? 16 : 4)) return false;
    PaintScope s(canvas);
    if (canvas.Image().isNull()) return false;
    QPainter p(&canvas.Image());
    canvas.PreparePainter(p);
    // State 7 on an arrow button gives (7 - 1) % 4 = 2, pressed, and further down 6 / 4 = 1, the
    // down arrow. Taking at least 1 maps a track's state 0 to normal.
    const auto look = ScrollPartLook((std::max(state, 1) - 1) % 4);
    const Qt::Orientation o = part == 3 || part == 6 || part == 7 ? Qt::Vertical : Qt::Horizontal;
    constexpr Qt::ArrowType kArrows[] = {Qt::UpArrow, Qt::DownArrow, Qt::LeftArrow, Qt::RightArrow};
    if (arrow)
      DrawStyledScrollArrow(p, style, r.ToQRect(), kArrows[(state - 1) / 4], look);
    else if (mapping->element == ThemeElement::ScrollThumb)
      DrawStyledScrollSlider(p, style, r.ToQRect(), o, look);
    else
      DrawStyledScrollGroove(p, style, r.ToQRect(), o, look);
    return true;
  }
  if (mapping->element == ThemeElement::ProgressGroove || mapping->element == ThemeElement::ProgressChunk) {
    // The progress parts have one look.
    PaintScope s(canvas);
    // A null image would leave the painter without a device to draw on.
    if (canvas.Image().isNull()) return false;
    QPainter p(&canvas.Image());
    canvas.PreparePainter(p);
    const bool vertical = part == 2 || part == 4;
    if (mapping->element == ThemeElement::ProgressChunk) {
      DrawProgressChunk(p, style, r.ToQRect(), vertical);
    } else {
      const QStyleOptionProgressBar o = ProgressOption(r.ToQRect(), vertical, 0);
      style->drawControl(QStyle::CE_ProgressBarGroove, &o, &p);
    }
    return true;
  }
  // The highest state per element. The line edit also has a gap at 3, refused below.
  const int maxState = mapping->element == ThemeElement::ToolButton || mapping->element == ThemeElement::LineEdit ? 6
                       : mapping->element == ThemeElement::PushButton                                      ? 5
                                                                                                           : 4;
  if (state < 1 || state > maxState) return false;

  QStyle::State flags = QStyle::State_Enabled;
  if (mapping->element == ThemeElement::LineEdit) {
    // Normal 1, hot 2, disabled 4, focused 5, read-only 6.
    if (state == 3) return false;
    if (state == 2) flags |= QStyle::State_MouseOver;
    if (state == 4) flags &= ~QStyle::State_Enabled;
    if (state == 5) flags |= QStyle::State_HasFocus;
    if (state == 6) flags |= QStyle::State_ReadOnly;
  } else if (state == 2 || state == 6)
    flags |= QStyle::State_MouseOver;
  if (mapping->element != ThemeElement::LineEdit && state == 3) flags |= QStyle::State_Sunken;
  if (mapping->element != ThemeElement::LineEdit && state == 4) flags &= ~QStyle::State_Enabled;
  if (mapping->element == ThemeElement::ToolButton && (state == 5 || state == 6)) flags |= QStyle::State_On;
  if (mapping->element == ThemeElement::ToolButton) flags |= QStyle::State_AutoRaise;

  // The image is asked for after the arguments are checked, so a refused call does not start
  // painting.
  PaintScope s(canvas);
  QImage& image = canvas.Image();
  if (image.isNull()) return false;
  QPainter p(&image);
  canvas.PreparePainter(p);
  const QPalette palette = QApplication::palette();
  switch (mapping->element) {
    case ThemeElement::PushButton: {
      // Faces come grown by a pixel for the platform's push-button images, whose edge lies a
      // pixel in; the style's frame lies on its rectangle's edge.
      QStyleOptionButton o;
      o.rect = r.ToQRect().adjusted(1, 1, -1, -1);
      o.palette = palette;
      o.state = flags | QStyle::State_Raised;
      // State 5 marks the default button of a dialog.
      if (state == 5) o.features |= QStyleOptionButton::DefaultButton;
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p);
      break;
    }
    case ThemeElement::ToolButton: {
      QStyleOptionToolButton o;
      o.rect = r.ToQRect();
      o.palette = palette;
      o.state = flags;
      if (part == 4) o.features |= QStyleOptionToolButton::HasMenu;
      // A tool button at rest or disabled is flat, as a raised-on-hover tool button.
      if (state != 1 && state != 4) style->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p);
      // Part 4 is the button with a menu. Its arrow is drawn in all states, even where the panel
      // is left out.
      if (part == 4) {
        QStyleOption arrow;
        arrow.rect = r.ToQRect();
        arrow.palette = palette;
        arrow.state = flags;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p);
      }
      break;
    }
    case ThemeElement::ComboButton: {
      QStyleOptionComboBox o;
      o.rect = r.ToQRect();
      o.palette = palette;
      o.state = flags;
      o.subControls = QStyle::SC_ComboBoxArrow;
      o.activeSubControls = (state == 2 || state == 3) ? QStyle::SC_ComboBoxArrow : QStyle::SC_None;
      o.editable = false;
      style->drawComplexControl(QStyle::CC_ComboBox, &o, &p);
      break;
    }
    case ThemeElement::LineEdit:
      OWDStyleLineEditPanel(p, r.ToQRect(), flags, style);
      break;
    // These returned earlier; they are listed so that the switch names every element.
    case ThemeElement::ProgressGroove:
    case ThemeElement::ProgressChunk:
    case ThemeElement::SliderTrack:
    case ThemeElement::SliderThumb:
    case ThemeElement::ScrollArrow:
    case ThemeElement::ScrollThumb:
    case ThemeElement::ScrollTrack:
      break;  // drawn above
    case ThemeElement::SizeGrip: {
      QStyleOptionSizeGrip o;
      o.rect = r.ToQRect();
      o.palette = palette;
      o.state = flags;
      o.corner = Qt::BottomRightCorner;
      style->drawControl(QStyle::CE_SizeGrip, &o, &p);
      break;
    }
  }
  return true;
}

// Gives the rectangle left for the contents once the background is drawn, or nothing for an
// unknown part. Elements without a border of their own here return the rectangle unchanged.
std::optional<Rect> GetThemeBackgroundContentRect(const ThemeHandle& theme, int part, const Rect& r) {
  const ThemeMapping* mapping = FindMapping(theme, part);
  QStyle* style = CurrentStyle();
  if (!mapping || !style) return std::nullopt;
  // The track's fill goes inside its one-pixel edge.
  if (mapping->element == ThemeElement::SliderTrack) return Rect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  if (mapping->element != ThemeElement::ProgressGroove || r.IsEmpty()) return r;
  const QStyleOptionProgressBar o = ProgressOption(r.ToQRect(), part == 2, 0);
  // The intersection keeps the contents inside the bar even if the style answers with a larger
  // rectangle.
  const QRect c = style->subElementRect(QStyle::SE_ProgressBarContents, &o).intersected(o.rect);
  // QRect's right and bottom are the last pixel, while Rect's are one past it.
  return Rect{c.left(), c.top(), c.right() + 1, c.bottom() + 1};
}
