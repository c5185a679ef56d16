#pragma once

#include <QColor>
#include <QPalette>
#include <QPainterPath>
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "widgets/core/Component.h"
#include "widgets/core/OWDRect.h"

class Bitmap;
class QPainter;
#include <QStyle>
#include <cmath>

// A colour as 0x00BBGGRR; 0xFF000000 + index is a system colour, 0x02BBGGRR a
// palette-relative one, clNone a colour that is not set.
using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                        clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                        clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
                        clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                        clWhite = 0xFFFFFF, clNone = 0x1FFFFFFF;

inline constexpr TColor kSystemColor = 0xFF000000;
inline constexpr TColor clScrollBar = kSystemColor + 0, clBackground = kSystemColor + 1,
                        clActiveCaption = kSystemColor + 2, clInactiveCaption = kSystemColor + 3,
                        clMenu = kSystemColor + 4, clWindow = kSystemColor + 5,
                        clWindowFrame = kSystemColor + 6, clMenuText = kSystemColor + 7,
                        clWindowText = kSystemColor + 8, clCaptionText = kSystemColor + 9,
                        clActiveBorder = kSystemColor + 10, clInactiveBorder = kSystemColor + 11,
                        clAppWorkSpace = kSystemColor + 12, clHighlight = kSystemColor + 13,
                        clHighlightText = kSystemColor + 14, clBtnFace = kSystemColor + 15,
                        clBtnShadow = kSystemColor + 16, clGrayText = kSystemColor + 17,
                        clBtnText = kSystemColor + 18, clInactiveCaptionText = kSystemColor + 19,
                        clBtnHighlight = kSystemColor + 20, cl3DDkShadow = kSystemColor + 21,
                        cl3DLight = kSystemColor + 22, clInfoText = kSystemColor + 23,
                        clInfoBk = kSystemColor + 24;

constexpr TColor RGB(int r, int g, int b) {
  return TColor(r & 0xFF) | TColor(g & 0xFF) << 8 | TColor(b & 0xFF) << 16;
}
constexpr int GetRValue(TColor c) { return int(c & 0xFF); }
constexpr int GetGValue(TColor c) { return int(c >> 8 & 0xFF); }
constexpr int GetBValue(TColor c) { return int(c >> 16 & 0xFF); }
// A palette-relative colour.
constexpr TColor PaletteRGB(int r, int g, int b) { return 0x02000000 | RGB(r, g, b); }

// The system colours: the running application's palette, read when the application starts
// and again at each application palette change; the classic light grey scheme where no
// application runs. 0 for an index it lacks.
TColor SystemColorRGB(int index);
// System colours through the scheme, any other value its low 24 bits.
TColor ColorToRGB(TColor color);
// Changes each time the system colours change: pictures drawn in them keep it in their keys.
unsigned SystemColorGeneration();
// Reads the application's palette and font now, and follows their changes from here on. The
// library does this on its own when first asked for a colour or a font on the application's
// thread.
void FollowApplicationLook();
// The palette that gives the classic scheme back through the mapping.
QPalette ClassicSystemPalette();
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// As QRgb (opaque) for pixel work.
QRgb ToQRgb(TColor color);
TColor FromQRgb(QRgb rgb);

// A drawing tool with a change event.
class GraphicsObject : public Persistent {
 public:
  NotifyEvent OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
};

enum TPenStyle { psSolid, psClear };

class Pen : public GraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor c) { Set(color_, c); }
  int Width() const { return width_; }
  void SetWidth(int w) { Set(width_, w < 1 ? 1 : w); }
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle s) { Set(style_, s); }
  void Assign(const Persistent* source) override;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class Brush : public GraphicsObject {
 public:
  Brush();
  ~Brush() override;
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle s) { Set(style_, s); }
  // A pattern bitmap (copied; an empty bitmap removes it). It paints its own pixels.
  const Bitmap* PatternBitmap() const { return pattern_.get(); }
  void SetBitmap(const Bitmap* bitmap);
  void Assign(const Persistent* source) override;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  std::unique_ptr<Bitmap> pattern_;
};

// The font's rendering quality: the default renders as the application's text does.
enum TFontQuality { fqDefault, fqAntialiased };

class Font : public GraphicsObject {
 public:
  // The application's font, family and pixel size ("DejaVu Sans" 11 px without one).
  Font();
  QString Name() const { return name_; }
  void SetName(const QString& n) { Set(name_, n); }
  // Points become round(size * 96 / 72) pixels.
  int Size() const;
  void SetSize(int points);
  // Character height in pixels.
  int Height() const { return height_; }
  void SetHeight(int pixels) { Set(height_, pixels); }
  bool Bold() const { return bold_; }
  void SetBold(bool b) { Set(bold_, b); }
  bool Italic() const { return italic_; }
  void SetItalic(bool b) { Set(italic_, b); }
  bool Underline() const { return underline_; }
  void SetUnderline(bool b) { Set(underline_, b); }
  bool StrikeOut() const { return strikeOut_; }
  void SetStrikeOut(bool b) { Set(strikeOut_, b); }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { Set(color_, c); }
  // Tenths of a degree, counter-clockwise.
  int Escapement() const { return escapement_; }
  void SetEscapement(int e) { Set(escapement_, e); }
  TFontQuality Quality() const { return quality_; }
  void SetQuality(TFontQuality q) { Set(quality_, q); }
  void Assign(const Persistent* source) override;

  // The Qt font, with extra spacing after each character.
  QFont ToQFont(int charExtra = 0) const;
  // Whether text in this font is antialiased: always with fqAntialiased, as the application's
  // font is with fqDefault.
  bool Antialiased() const;

 private:
  QString name_;
  int height_;
  bool bold_ = false, italic_ = false, underline_ = false, strikeOut_ = false;
  TColor color_ = clWindowText;
  int escapement_ = 0;
  TFontQuality quality_ = fqDefault;
};

struct PaletteEntry {
  uint8_t r = 0, g = 0, b = 0, flags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
inline constexpr uint8_t PC_NOCOLLAPSE = 4;

// A logical palette.
struct Palette {
  uint16_t version = 0x300;
  std::vector<PaletteEntry> entries;
};

// DrawTextEx format.
inline constexpr unsigned DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4,
                          DT_BOTTOM = 8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20,
                          DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
                          DT_NOPREFIX = 0x800;

// SetTextAlign: the point given to text output is the cell's top or the baseline.
inline constexpr unsigned TA_TOP = 0, TA_BASELINE = 24;

// DrawEdge edges and flags.
inline constexpr unsigned BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4,
                          BDR_SUNKENINNER = 8, EDGE_RAISED = 5, EDGE_ETCHED = 6, EDGE_BUMP = 9,
                          EDGE_SUNKEN = 10;
inline constexpr unsigned BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_TOPLEFT = 3,
                          BF_BOTTOMRIGHT = 0x0C, BF_RECT = 0x0F, BF_DIAGONAL = 0x10,
                          BF_MIDDLE = 0x800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000;

// DrawFrameControl kinds and states.
inline constexpr unsigned DFC_SCROLL = 3, DFC_BUTTON = 4;
inline constexpr unsigned DFCS_BUTTONCHECK = 0, DFCS_BUTTONRADIO = 4, DFCS_BUTTON3STATE = 8,
                          DFCS_SCROLLSIZEGRIP = 8, DFCS_INACTIVE = 0x100, DFCS_CHECKED = 0x400,
                          DFCS_FLAT = 0x4000;

// Raster codes.
inline constexpr uint32_t SRCCOPY = 0xCC0020, SRCPAINT = 0xEE0086, SRCAND = 0x8800C6,
                          ROP_PSDPxax = 0xE20746;

struct TextMetric {
  int height = 0, ascent = 0, descent = 0, aveCharWidth = 0;
  bool trueType = false;
};

// The area of recorded shapes: each outline widened by the pen, each filled shape's inside,
// united. Points are pixel positions (a pixel is inside when its centre is).
class ShapeRegion {
 public:
  void AddFill(const QPainterPath& path);
  void AddStroke(const QPainterPath& path, int penWidth);
  bool Contains(int x, int y) const;
  bool IsEmpty() const { return path_.isEmpty(); }
  const QPainterPath& Path() const { return path_; }
  void Clear() { path_ = {}; }

 private:
  QPainterPath path_;
};

// A device context over a 32-bit image: pen, brush and font state, clipping and the drawing
// operations. Rectangles leave Right and Bottom outside. Nothing is antialiased.
// Coordinates are logical pixels; the image is painted at its device pixel ratio r, a logical
// edge x landing on the device edge floor(x * r + 0.5) as QPainter places aliased fills. At a
// ratio other than 1 curves and the check glyph's tick are drawn on the device grid.
class Canvas {
 public:
  // Paints image (converted to RGB32 when it is not); the image must outlive the canvas.
  explicit Canvas(QImage& image);
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  ::Pen& Pen() { return pen_; }
  ::Brush& Brush() { return brush_; }
  ::Font& Font() { return font_; }
  void SetFont(const ::Font& f) { font_.Assign(&f); }

  // Painting begins with the first Lock and ends with the last Unlock; each operation locks.
  void Lock();
  void Unlock();
  int Width();
  int Height();
  // The image's device pixel ratio.
  double Ratio();
  // Whether every logical edge lands on a whole device pixel: a picture made at the ratio on
  // its own grid then copies on device pixel for device pixel wherever it goes. At another
  // ratio a picture made for one place is drawn on the target's grid (ImageCanvas(target, area)).
  bool WholeRatio();
  // Paints only the area of size at origin (logical image coordinates), which becomes the
  // canvas's (0, 0); Width and Height give its size.
  void SetArea(QPoint origin, QSize size);
  // The device edge of a logical canvas coordinate.
  int DeviceX(int x) const { return DeviceEdge(x + origin_.x()) - shift_.x(); }
  int DeviceY(int y) const { return DeviceEdge(y + origin_.y()) - shift_.y(); }
  // A painter begun on the image: logical canvas coordinates, clipped as the canvas is.
  void PreparePainter(QPainter& p);
  // A monochrome target (a 1-bit bitmap): colour copies into it go to black and white.
  virtual bool Monochrome() const { return false; }

  // Device context state. Changing the brush sets the background colour to its colour.
  TColor TextColor() const { return textColor_; }
  TColor SetTextColor(TColor c);
  TColor BkColor() const { return bkColor_; }
  TColor SetBkColor(TColor c);
  int CharExtra() const { return charExtra_; }
  void SetTextCharacterExtra(int extra) { charExtra_ = extra; }
  // TA_TOP or TA_BASELINE for ExtTextOut and TextOut; returns the previous one.
  unsigned TextAlign() const { return textAlign_; }
  unsigned SetTextAlign(unsigned align);
  // Clip region in canvas coordinates; nullopt: no clipping.
  const std::optional<QRegion>& ClipRgn() const { return clip_; }
  void SelectClipRgn(const std::optional<QRegion>& region) { clip_ = region; }
  void SelectClipRect(const Rect& r) { clip_ = QRegion(r.ToQRect()); }
  // Keeps the part of the clip inside r (r alone without a clip).
  void IntersectClipRect(const Rect& r);
  // outer minus inner.
  static QRegion FrameRegion(const Rect& outer, const Rect& inner);

  // Palettes: recorded only, colours stay true colour.
  const Palette* SelectPalette(const Palette* palette, bool background);
  const Palette* SelectedPalette() const { return palette_; }
  int RealizePalette();
  int RealizeCount() const { return realized_; }

  // Shapes.
  void FillRect(const Rect& r);
  void FrameRect(const Rect& r);
  void Rectangle(const Rect& r);
  void Ellipse(const Rect& r);
  void Polygon(const std::vector<QPoint>& points);
  void Polyline(const std::vector<QPoint>& points);
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y);
  QPoint PenPos() const { return penPos_; }
  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor c);
  void DrawFocusRect(const Rect& r);
  // Rounded rectangle with corner ellipses of cornerW x cornerH.
  void RoundRect(const Rect& r, int cornerW, int cornerH);
  // Arc and chord of the ellipse in r (normalised), counter-clockwise on screen from where
  // the radial through (x1, y1) crosses it to where the radial through (x2, y2) does; equal
  // crossings give the whole ellipse. A box without width or height draws nothing.
  void Arc(const Rect& r, int x1, int y1, int x2, int y2);
  void Chord(const Rect& r, int x1, int y1, int x2, int y2);
  // While a region is set, every shape drawn is also added to it (nullptr stops).
  void SetRecorder(ShapeRegion* region) { recorder_ = region; }
  ShapeRegion* Recorder() const { return recorder_; }
  // Draws the edges and returns true; with BF_ADJUST r shrinks by the drawn sides.
  bool DrawEdge(Rect& r, unsigned edge, unsigned flags);
  bool DrawFrameControl(const Rect& r, unsigned kind, unsigned state);

  // Text. DrawTextEx returns the text height; with DT_CALCRECT it sets r and draws nothing.
  int DrawTextEx(const QString& text, Rect& r, unsigned format);
  int DrawTextEx(const std::string& text, Rect& r, unsigned format) { return DrawTextEx(QString::fromStdString(text), r, format); }
  // The text with its cell's top-left (TA_BASELINE: its baseline's start) at (x, y), turned
  // by the font's escapement.
  void ExtTextOut(int x, int y, const QString& text);
  void TextOut(int x, int y, const QString& text) { ExtTextOut(x, y, text); }
  QSize TextExtent(const QString& text);
  int TextWidth(const QString& text) { return TextExtent(text).width(); }
  int TextHeight(const QString& text) { return TextExtent(text).height(); }
  TextMetric GetTextMetrics();
  // The text as an outline at (x, y), stroked with the pen.
  void StrokeTextPath(int x, int y, const QString& text);

  // Pictures; every scaled copy is nearest-neighbour.
  void Draw(int x, int y, const Bitmap& bitmap);
  void StretchDraw(const Rect& r, const Bitmap& bitmap);
  void CopyRect(const Rect& dest, Canvas& source, const Rect& sourceRect);
  void BitBlt(int x, int y, int w, int h, Canvas& source, int sx, int sy, uint32_t rop);
  void StretchBlt(const Rect& dest, Canvas& source, const Rect& sourceRect, uint32_t rop);
  // Copies source, its pixels of colour transparent replaced by the brush.
  void BrushCopy(const Rect& dest, const Bitmap& source, const Rect& sourceRect, TColor transparent);
  void BrushCopy(const Rect& dest, Canvas& source, const Rect& sourceRect, TColor transparent);
  // Copies source where the mask (same area) is black, keeps the destination where white.
  void MaskedCopy(const Rect& dest, Canvas& source, const Rect& sourceRect, Canvas& mask, const Rect& maskRect);
  // Calls fn for each row part of area inside the clip, with the row's pixels.
  void PaintRows(const Rect& area, const std::function<void(int y, int x0, int x1, QRgb* line)>& fn);

  // The image being painted: valid between Lock and Unlock.
  QImage& Image() { return *target_; }

 protected:
  Canvas();
  // Paints only the logical area of target, on target's device grid: the same drawing lands on
  // the same device pixels as on target. Returns the device size the image needs: the area's
  // device pixels and up to a few before it (see gridStart_).
  QSize PlaceOnGrid(Canvas& target, const Rect& area);
  // The image to paint between the first Lock and the last Unlock.
  virtual QImage* BeginPaint() { return target_; }
  virtual void EndPaint() {}

 private:
  friend struct PaintScope;
  friend struct CopySampler;
  template <class F>
  void ForEachClipped(const Rect& area, F&& fn);
  // Each device pixel of area inside the clip: fn(device x, y, logical x, y, pixel).
  template <class F>
  void ForEachDevicePixel(const Rect& area, F&& fn);
  int DeviceEdge(int x) const { return ratio_ == 1 ? x : int(std::floor(x * ratio_ + 0.5)); }
  // The logical canvas coordinate of a device pixel.
  int LogicalX(int d) const { return LogicalOf(d + shift_.x()) - origin_.x(); }
  int LogicalY(int d) const { return LogicalOf(d + shift_.y()) - origin_.y(); }
  int LogicalOf(int d) const;
  QRect DeviceRect(const Rect& r) const;
  // The device rectangles of the clip and the area, for shapes drawn on the device grid.
  std::vector<QRect> DeviceClip() const;
  void FillDeviceRow(const std::vector<QRect>& clip, int y, int x0, int x1, bool pen);
  void PlotDevicePen(const std::vector<QRect>& clip, int x, int y);
  void DevicePenLine(const std::vector<QRect>& clip, QPoint a, QPoint b, bool last);
  int DevicePenWidth() const;
  void EllipseOnDevice(const Rect& r);
  void PolygonOnDevice(const std::vector<QPoint>& points);
  void FillPathOnDevice(const QPainterPath& outline);
  void StrokePathOnDevice(const QPainterPath& outline, bool closed);
  int LogicalExtent(int deviceSize) const;
  void FillSpanRect(const Rect& r, TColor color);
  void FillBrushRect(const Rect& r);
  QRgb BrushPixel(int x, int y) const;
  void PlotPenPixel(int x, int y);
  void PenLine(QPoint a, QPoint b, bool last);
  void FillScanlines(const std::vector<std::pair<int, std::pair<int, int>>>& spans, bool usePen);
  void PaintText(int x, int y, const QString& text, int escapement, const QString& prefixUnderline = {});
  QRegion EffectiveClip() const;
  // The logical area the canvas may paint, in its coordinates.
  QRect Bounds() const;
  QImage ScaledSource(Canvas& source, const Rect& sourceRect, int w, int h);
  void FillPath(const QPainterPath& path);
  void StrokePath(const QPainterPath& path, bool closed);
  void Record(const QPainterPath& path, bool filled, bool closed);
  // GDI's arc as a path starting at the first crossing; empty for a flat box.
  static QPainterPath ArcPath(const Rect& r, int x1, int y1, int x2, int y2);

  QImage* target_ = nullptr;
  int locks_ = 0;
  double ratio_ = 1;
  QPoint origin_;
  // The logical point of the grid the image starts at, and its device edge: a whole number,
  // so that a painter's logical translation stays whole and places text as on the grid's
  // own image.
  QPoint gridStart_, shift_;
  std::optional<QSize> area_;
  ::Pen pen_;
  ::Brush brush_;
  ::Font font_;
  TColor textColor_ = clBlack;
  TColor bkColor_ = clWhite;
  int charExtra_ = 0;
  unsigned textAlign_ = TA_TOP;
  ShapeRegion* recorder_ = nullptr;
  std::optional<QRegion> clip_;
  QPoint penPos_;
  const Palette* palette_ = nullptr;
  int realized_ = 0;
};

// The device pixel ratio of what a painter paints on.
double PaintRatio(QPainter& p);
// An image of w x h logical pixels at the ratio: floor(w * ratio + 0.5) device pixels wide.
QImage DeviceImage(int w, int h, double ratio, QImage::Format format);

// Locks a canvas for the scope.
struct PaintScope {
  explicit PaintScope(Canvas& c) : canvas(c) { c.Lock(); }
  ~PaintScope() { canvas.Unlock(); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  Canvas& canvas;
};

// The pixels a filled ellipse covers on row y (first..last, inclusive); false when none.
bool EllipseRowSpan(const Rect& bounds, int y, int& first, int& last);
// The pixels a filled polygon covers on row y, as [first, last] spans.
void PolygonRowSpans(const std::vector<QPoint>& points, int y, std::vector<std::pair<int, int>>& spans);

// A canvas on its own scratch image (for measuring, or as an off-screen buffer).
class ImageCanvas : public Canvas {
 public:
  // width x height logical pixels at the ratio.
  ImageCanvas(int width = 1, int height = 1, double ratio = 1);
  // The logical area of target, on target's device grid at its ratio: a buffer whose drawing
  // copies back onto target device pixel for device pixel.
  ImageCanvas(Canvas& target, const Rect& area);
  QImage& Buffer() { return image_; }

 protected:
  QImage* BeginPaint() override;

 private:
  QImage image_;
};

// The 8 x 8 pattern of a colour: pixels with x + y odd in the colour, the rest white.
// Cached; redrawn when the colour differs from the last one.
const Bitmap& GetPatternBitmap(TColor color);

// Themes: a handle names a window class; the drawing goes through the application's style.
struct ThemeHandle {
  std::string className;
};
// A handle for a class the mapping knows ("BUTTON", "TOOLBAR", "COMBOBOX", "PROGRESS", "TRACKBAR", "SCROLLBAR",
// ...); nullopt else.
std::optional<ThemeHandle> OpenThemeData(const std::string& classList);
// false when the class, part or state has no mapping.
bool DrawThemeBackground(Canvas& canvas, const ThemeHandle& theme, int part, int state, const Rect& r);
// The part's content area inside r (a progress bar's room for its chunks, a track's fill); nullopt without a mapping.
std::optional<Rect> GetThemeBackgroundContentRect(const ThemeHandle& theme, int part, const Rect& r);
// The style's line-edit panel ("EDIT" part 1) with the given state, for tests and drawing.
void OWDStyleLineEditPanel(QPainter& painter, const QRect& r, QStyle::State state, QStyle* style = nullptr);
// The style themed drawing uses: the application's unless one is set (nullptr resets).
void SetThemeStyle(QStyle* style);
