/*
 * Paints the widgets' frames, arrows, pictures, gradients, captions and button faces on a Canvas,
 * and adds helpers for window placement and strings. The frame and button functions take their
 * rectangle by reference and leave it as the area inside, so calls can be nested. OWDDrawGlyphText
 * measures the caption through OWDMeasureText and OWDDrawTextFx, arranges caption and glyph, then
 * paints with OWDDraw3DText, OWDDrawBitmap and OWDDrawArrow. Gradients go from
 * BuildGradientColors, which makes the ramp, to PaintGradient, which paints it. Two globals are
 * shared: the palette option and the main form.
 */
#include "widgets/core/OWDGraph.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "common/Rounding.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDProcs.h"

namespace {

int MulDiv(int a, int b, int c) {
  return int(MulDivRound(a, b, c));
}

Rect Inflated(const Rect& r, int d) {
  return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d};
}

Rect Offset(const Rect& r, int dx, int dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Restores a canvas's clip region when it goes.
struct ClipKeeper {
  // Copies the clip region that is set now; make the keeper before narrowing the clip, or the
  // narrowed region is what comes back.
  explicit ClipKeeper(Canvas& c) : canvas(c), saved(c.ClipRgn()) {}
  ~ClipKeeper() { canvas.SelectClipRgn(saved); }
  ClipKeeper(const ClipKeeper&) = delete;
  ClipKeeper& operator=(const ClipKeeper&) = delete;
  Canvas& canvas;
  std::optional<QRegion> saved;
};

bool paletteOption = false;
QPointer<QWidget> mainForm;

}  // namespace

// ---- frames ----

bool OWDDrawFrameStyle(Canvas& canvas, Rect& r, int style, unsigned extra) {
  // DrawEdge gets r itself: with the adjust bit, 0x2000, it moves the sides it draws inwards, so
  // the next edge nests in the last. Edges marked noExtra don't get the caller's extra flags.
  auto edge = [&](unsigned e, unsigned flags, bool noExtra = false) { canvas.DrawEdge(r, e, noExtra ? flags : flags | extra); };
  PaintScope scope(canvas);
  switch (style) {
    case lsSingle:
      edge(2, 0x3003);
      edge(1, 0x000C, true);
      break;
    case lsLowered: edge(10, 0x300F); break;
    case lsRaised: edge(5, 0x300F); break;
    case lsRaisedspb:
    case lsRaisedExt:
      edge(1, 0x300F);
      edge(4, 0x200C, true);
      if (style == lsRaisedExt) {
        // The second edge moved just the right and bottom sides; these steps make the inset two
        // pixels on the left and top as well.
        ++r.Left;
        ++r.Top;
      }
      break;
    case lsLoweredspb:
      edge(2, 0x200F);
      edge(8, 0x2003);
      break;
    case lsLoweredExt:
      edge(2, 0x200F);
      edge(8, 0x2003, true);
      --r.Right;
      --r.Bottom;
      break;
    case lsFrameInset: edge(6, 0x200F); break;
    case lsFrameOffset:
      edge(4, 0x200F);
      edge(2, 0x200F);
      break;
    case lsWindowBorder:
      edge(1, 0x200C);
      ++r.Left;
      ++r.Top;
      edge(4, 0x200F);
      break;
    case lsSingleRaised: edge(4, 0x200F); break;
    case lsSingleLowered: edge(2, 0x200F); break;
    case lsDoubleRaised:
      edge(4, 0x200F);
      edge(4, 0x200F);
      break;
    case lsDoubleLowered:
      edge(2, 0x200F);
      edge(2, 0x200F);
      break;
    default: break;
  }
  return true;
}

int OWDBorderStyleWidth(int style) {
  if (style == lsNone) return 0;
  if (style == lsSingle || style == lsSingleRaised || style == lsSingleLowered) return 1;
  return 2;
}

bool OWDDrawBevelFrame(Canvas& canvas, Rect& r, TOWDBevelStyle style, int w, TColor dark, TColor light) {
  if (w <= 0 || style == bvNone || style == bvShadow || style > bvShadow) return false;
  PaintScope scope(canvas);
  TColor topLeft = dark, bottomRight = light;
  if (style == bvRaised || style == bvFrameRaised) std::swap(topLeft, bottomRight);
  if (style == bvNormal) topLeft = bottomRight = clBlack;
  canvas.Brush().SetStyle(bsSolid);
  if (style == bvFrameLowered || style == bvFrameRaised) {
    // Two overlapping outlines one pixel apart; the top-left colour is painted second and wins
    // where they cross. With w = 1 and r {0,0,20,20} they are {1,1,20,20} and {0,0,19,19}, which
    // uses w + 1 = 2 pixels a side.
    for (int i = 0; i < w; ++i) {
      canvas.Brush().SetColor(bottomRight);
      canvas.FrameRect({r.Left + i + 1, r.Top + i + 1, r.Right, r.Bottom});
      canvas.Brush().SetColor(topLeft);
      canvas.FrameRect({r.Left, r.Top, r.Right - i - 1, r.Bottom - i - 1});
    }
    r = Inflated(r, -(w + 1));
    return true;
  }
  // Each side w pixels inside r; the bottom-right band owns the diagonal corner pixels.
  canvas.Pen().SetStyle(psClear);
  canvas.Brush().SetColor(topLeft);
  canvas.Polygon({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right - w, r.Top + w}, {r.Left + w, r.Top + w},
                  {r.Left + w, r.Bottom - w}, {r.Left, r.Bottom}});
  canvas.Brush().SetColor(bottomRight);
  canvas.Polygon({{r.Left, r.Bottom}, {r.Left + w, r.Bottom - w}, {r.Right - w, r.Bottom - w},
                  {r.Right - w, r.Top + w}, {r.Right, r.Top}, {r.Right, r.Bottom}});
  canvas.Pen().SetStyle(psSolid);
  r = Inflated(r, -w);
  return true;
}

void OWDDrawShadowFrame(Canvas& canvas, Rect& r, TColor frameColor, bool transparent, int lines, int depth,
                        TColor background, TColor shadow) {
  PaintScope scope(canvas);
  const int d = std::max(0, depth);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(shadow);
  // Two strips start depth pixels down and in, which makes the shadow look offset. With r
  // {0,0,100,50} and depth 4 they are {96,4,100,50} and {4,46,100,50}; the squares at the top
  // right and bottom left take the background unless transparent, and the frame goes in
  // {0,0,96,46}.
  canvas.FillRect({r.Right - d, r.Top + d, r.Right, r.Bottom});
  canvas.FillRect({r.Left + d, r.Bottom - d, r.Right, r.Bottom});
  if (!transparent) {
    canvas.Brush().SetColor(background);
    canvas.FillRect({r.Right - d, r.Top, r.Right, r.Top + d});
    canvas.FillRect({r.Left, r.Bottom - d, r.Left + d, r.Bottom});
  }
  r = {r.Left, r.Top, r.Right - d, r.Bottom - d};
  canvas.Brush().SetColor(frameColor);
  for (int i = 0; i < lines; ++i) {
    canvas.FrameRect(r);
    r = Inflated(r, -1);
  }
  canvas.Pen().SetWidth(1);
}

void OWDDrawArrow(Canvas& canvas, int x, int y, int size, TColor color, bool down, bool enabled) {
  if (size < 2 || size > 15) return;
  PaintScope scope(canvas);
  // A disabled arrow is two enabled ones: the highlight a pixel down and right, then the grey one
  // over it. Passing true ends the recursion.
  if (!enabled) {
    OWDDrawArrow(canvas, x + 1, y + 1, size, clHighlightText, down, true);
    OWDDrawArrow(canvas, x, y, size, clGrayText, down, true);
    return;
  }
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(color);
  auto span = [&](int x0, int x1, int row) {
    canvas.MoveTo(x0, row);
    canvas.LineTo(x1 + 1, row);
  };
  if (down) {
    // Size 4 gives rows of 7, 5 and 3 pixels and then the single pixel of the tip, so the arrow is
    // 2 * size - 1 wide, the width OWDDrawGlyphText reserves.
    for (int i = 0; i <= size - 2; ++i) span(x + i, x + 2 * size - i - 2, y + i);
    canvas.SetPixel(x + size - 1, y + size - 1, color);
  } else {
    const int c = x + size / 2;
    for (int i = 0; i < size; ++i) span(c - i, c + i, y + i);
  }
}

// ---- pictures ----

void OWDInitBitmap(Bitmap* bitmap, const Rect& r, TColor color) {
  if (!bitmap || r.IsEmpty()) return;
  bitmap->SetSize(r.Width(), r.Height());
  Canvas& c = bitmap->Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(color);
  c.FillRect({0, 0, r.Width(), r.Height()});
}

bool OWDPaletteOption() {
  if (TOWDApplication* app = OWDApplication()) return app->OptionsByte() & TOWDApplication::kOptionPalette;
  return paletteOption;
}

void OWDSetPaletteOption(bool on) {
  if (TOWDApplication* app = OWDApplication()) {
    const uint8_t rest = app->OptionsByte() & uint8_t(~TOWDApplication::kOptionPalette);
    app->SetOptionsByte(uint8_t(rest | (on ? TOWDApplication::kOptionPalette : 0)));
    return;
  }
  paletteOption = on;
}

// The option restricts palettes: the answer is false when it is on and the screen has 8 bits or
// fewer.
bool OWDPaletteRuleAllows() {
  return !(OWDPaletteOption() && GetScreenColorDepth() < 9);
}

void OWDMakeMask(Canvas& source, const Rect& area, TColor transparent, Bitmap& mask) {
  // At the source's ratio, so that a picture made at the device's resolution keeps its edges.
  const double ratio = source.Ratio();
  mask = Bitmap(std::max(0, area.Width()), std::max(0, area.Height()), 1, ratio);
  if (area.IsEmpty()) return;
  Bitmap copy(area.Width(), area.Height(), 24, ratio);
  copy.Canvas().CopyRect({0, 0, area.Width(), area.Height()}, source, area);
  // Copying to a 1-bit bitmap turns pixels of the source's background colour white and the others
  // black, so the colour must be set before the BitBlt. The mask starts at (0, 0) wherever area
  // lies.
  copy.Canvas().SetBkColor(transparent);
  mask.Canvas().BitBlt(0, 0, area.Width(), area.Height(), copy.Canvas(), 0, 0, SRCCOPY);
}

// Works out the places first, then paints the source once per place. Scale goes before stretch and
// stretch before tile; with none of them the source keeps its size at dest's top-left corner. The
// result is the area the places take, or dest when there is nothing to draw, and it can be larger
// than dest.
Rect OWDDrawBitmap(Canvas& canvas, const Rect& dest, const OWDBitmapSource& source, unsigned flags, TColor color,
                   QPoint clipOffset) {
  const int sw = source.rect.Width(), sh = source.rect.Height();
  if (sw <= 0 || sh <= 0 || !source.canvas) return dest;
  const int dw = dest.Width(), dh = dest.Height();
  std::vector<Rect> places;
  Rect placed{dest.Left, dest.Top, dest.Left + sw, dest.Top + sh};
  if (flags & kBmpScale) {
    // Aspect fitting needs all its bits, so it is tested before the single fits. A 20 x 10 source
    // in a 50 x 50 dest has scale min(2.5, 5) = 2.5 and becomes 50 x 25.
    if ((flags & kBmpFitAspect) == kBmpFitAspect) {
      const double scale = std::min(double(dw) / sw, double(dh) / sh);
      placed = {dest.Left, dest.Top, dest.Left + int(sw * scale), dest.Top + int(sh * scale)};
    } else if (flags & kBmpFitWidth) {
      placed = {dest.Left, dest.Top, dest.Right, dest.Top + int(RoundHalfEven(double(dw) / sw * sh))};
    } else if (flags & kBmpFitHeight) {
      placed = {dest.Left, dest.Top, dest.Left + int(RoundHalfEven(double(dh) / sh * sw)), dest.Bottom};
    } else {
      placed = dest;
    }
    places.push_back(placed);
  } else if (flags & kBmpStretch) {
    placed = dest;
    places.push_back(placed);
  } else if (flags & kBmpTile) {
    // The extra column and row cover the remainder. A 20 wide source in a 50 wide dest gets 3
    // columns, 60 pixels, and at 40 it also gets 3, so tiles run past dest; kBmpClip trims them.
    const int cols = dw / sw + 1, rows = dh / sh + 1;
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i)
        places.push_back({dest.Left + i * sw, dest.Top + j * sh, dest.Left + (i + 1) * sw, dest.Top + (j + 1) * sh});
    placed = {dest.Left, dest.Top, dest.Left + cols * sw, dest.Top + rows * sh};
  } else {
    places.push_back(placed);
  }

  PaintScope scope(canvas);
  ClipKeeper keep(canvas);
  if (flags & kBmpClip) canvas.IntersectClipRect(Offset(dest, clipOffset.x(), clipOffset.y()));
  Bitmap madeMask;
  // Made once for all the places, and just when the colour itself decides what is transparent.
  if (!(flags & kBmpTransparentBrush) && !((flags & kBmpMask) && source.mask) && (flags & kBmpTransparentColor))
    OWDMakeMask(*source.canvas, source.rect, color, madeMask);
  for (const Rect& p : places) {
    if (p.IsEmpty()) continue;
    // The first match wins: transparent brush, given mask, colour mask, plain copy. BrushCopy puts
    // the brush colour where the bitmap has its transparent colour.
    if ((flags & kBmpTransparentBrush) && source.bitmap) {
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(color);
      canvas.BrushCopy(p, *source.bitmap, source.rect, source.bitmap->TransparentColor());
    } else if ((flags & kBmpMask) && source.mask) {
      canvas.MaskedCopy(p, *source.canvas, source.rect, source.mask->Canvas(), source.rect);
    } else if (flags & kBmpTransparentColor) {
      canvas.MaskedCopy(p, *source.canvas, source.rect, madeMask.Canvas(), {0, 0, sw, sh});
    } else {
      canvas.CopyRect(p, *source.canvas, source.rect);
    }
  }
  return placed.IsEmpty() ? dest : placed;
}

Rect OWDDrawWholeBitmap(Canvas& canvas, const Rect& dest, Bitmap& bitmap, unsigned flags, TColor color, Bitmap* mask,
                        QPoint clipOffset) {
  if (bitmap.Empty()) return dest;
  const std::optional<Palette> palette = bitmap.GetPalette();
  const Palette* old = nullptr;
  // The old palette is put back after the drawing; the selected one is a local copy and must not
  // stay on the canvas.
  const bool selectPalette = (flags & kBmpPalette) && palette && OWDPaletteRuleAllows();
  if (selectPalette) {
    old = canvas.SelectPalette(&*palette, false);
    canvas.RealizePalette();
  }
  const Rect out = OWDDrawBitmap(canvas, dest, {&bitmap.Canvas(), {0, 0, bitmap.Width(), bitmap.Height()}, &bitmap, mask},
                                 flags, color, clipOffset);
  if (selectPalette) canvas.SelectPalette(old, false);
  return out;
}

Rect OWDDrawBitmapClipped(Canvas& canvas, const Rect& dest, Bitmap& bitmap, unsigned flags, TColor color, Bitmap* mask,
                          QPoint clipOffset) {
  ClipKeeper keep(canvas);
  canvas.IntersectClipRect(Offset(dest, clipOffset.x(), clipOffset.y()));
  // The clip is already set here with its offset. kBmpClip is taken out because the inner call
  // gets no offset and would clip again to the unshifted dest.
  return OWDDrawWholeBitmap(canvas, dest, bitmap, flags & ~kBmpClip, color, mask);
}

void OWDDrawDisabledBitmap(Bitmap& dest, const Bitmap& glyph) {
  if (glyph.Empty()) {
    dest.Assign(nullptr);
    return;
  }
  const int w = glyph.Width(), h = glyph.Height();
  const QRgb transparent = ToQRgb(glyph.TransparentColor());
  // The shape: white where the glyph differs from its transparent colour, on the glyph's
  // device pixels.
  Bitmap shape(w, h, 1, glyph.Ratio());
  for (int y = 0; y < glyph.Image().height(); ++y)
    for (int x = 0; x < glyph.Image().width(); ++x)
      shape.SetPixel(x, y, glyph.Pixel(x, y) == transparent ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  dest = Bitmap(w, h, 24, glyph.Ratio());
  Canvas& c = dest.Canvas();
  PaintScope s(c);
  c.Brush().SetStyle(bsSolid);
  // The ground is the glyph's transparent colour, so a caller can mask it out again.
  c.Brush().SetColor(FromQRgb(transparent));
  c.FillRect({0, 0, w, h});
  c.SetTextColor(clBlack);
  c.SetBkColor(clWhite);
  c.Brush().SetColor(clBtnHighlight);
  c.SetTextColor(clBlack);
  c.SetBkColor(clWhite);
  // The highlight goes first, one pixel down and right; the shadow follows at (0, 0) and wins
  // where both paint.
  c.BitBlt(1, 1, w, h, shape.Canvas(), 0, 0, ROP_PSDPxax);
  c.Brush().SetColor(clBtnShadow);
  c.SetTextColor(clBlack);
  c.SetBkColor(clWhite);
  c.BitBlt(0, 0, w, h, shape.Canvas(), 0, 0, ROP_PSDPxax);
}

void OWDEmbossBitmap(Bitmap& dest, const Bitmap& source) {
  if (source.Empty()) {
    dest.Assign(nullptr);
    return;
  }
  dest = source;
  dest.SetBitDepth(24);
  // The top-left pixel decides what counts as transparent. Such pixels keep their colour from the
  // copy above and stay out of the mean.
  const QRgb transparent = source.Pixel(0, 0);
  auto brightness = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); };
  // On the device pixels.
  const int w = source.Image().width(), h = source.Image().height();
  int64_t sum = 0, count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (const QRgb c = source.Pixel(x, y); c != transparent) {
        sum += brightness(c);
        ++count;
      }
  if (count == 0) return;  // one colour: the plain copy
  // The limits follow the picture's mean brightness, a channel sum of 0 to 765. A mean of 300
  // gives offset 100: above 650 white, above 350 highlight, above 150 shadow, otherwise black.
  const int offset = int(RoundHalfEven(double(sum) / double(count))) - 200;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb c = source.Pixel(x, y);
      if (c == transparent) continue;
      const int b = brightness(c);
      const TColor shade = b > offset + 550 ? clWhite : b > offset + 250 ? clBtnHighlight : b > offset + 50 ? clBtnShadow : clBlack;
      dest.SetPixel(x, y, ToQRgb(shade));
    }
}

void OWDDrawBitmapMaskColor(Canvas& canvas, const Rect& dest, Bitmap& bitmap, TColor maskColor) {
  OWDDrawWholeBitmap(canvas, dest, bitmap, kBmpPalette | kBmpTransparentColor, maskColor);
}

void OWDGraphicToBitmap(Bitmap& dest, const QImage& graphic, TColor color) {
  if (graphic.isNull()) return;
  dest.SetSize(graphic.width(), graphic.height());
  Canvas& c = dest.Canvas();
  PaintScope s(c);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(color);
  c.FillRect({0, 0, graphic.width(), graphic.height()});
  QPainter p(&c.Image());
  p.drawImage(0, 0, graphic);
}

unsigned OWDTransparentModeFlags(int mode) {
  switch (mode) {
    case 1: return kBmpTransparentColor;
    case 2: return kBmpTransparentBrush;
    case 3: return kBmpMask;
    default: return 0;
  }
}

// ---- colours and gradients ----

TColor OWDBlendColor(TColor a, TColor b, int k, int n) {
  if (n <= 0) return a;
  const TColor ca = ColorToRGB(a), cb = ColorToRGB(b);
  // Integer steps that drop the fraction: 0 to 255 at k = 1, n = 4 gives 63. k isn't clamped, so
  // keep it in 0..n to stay between the two colours.
  auto ch = [&](int va, int vb) { return va + (vb - va) * k / n; };
  return RGB(ch(GetRValue(ca), GetRValue(cb)), ch(GetGValue(ca), GetGValue(cb)), ch(GetBValue(ca), GetBValue(cb)));
}

// Makes count colours with both ends included; without clear the first is left out, as it would
// repeat the end of the ramp before. From 0 to 255 in 4 steps gives 0, 85, 170, 255. count is cut
// to its low byte, so 256 counts as 0 and leaves the list untouched, even with clear set.
void BuildGradientColors(TColor from, TColor to, int count, bool clear, std::vector<TColor>* list) {
  count &= 0xFF;
  if (count == 0 || !list) return;
  if (clear) list->clear();
  const TColor a = ColorToRGB(from), b = ColorToRGB(to);
  for (int i = clear ? 0 : 1; i <= count - 1; ++i) {
    // A one-step ramp is its start colour.
    auto ch = [&](int va, int vb) { return count == 1 ? va : (va + MulDiv(i, vb - va, count - 1)) & 0xFF; };
    list->push_back(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b))));
  }
}

std::optional<Palette> OWDCreateRampPalette(const std::vector<TColor>* list) {
  if (!list || list->empty()) return std::nullopt;
  Palette p;
  for (TColor c : *list) {
    const TColor v = ColorToRGB(c);
    p.entries.push_back({uint8_t(GetRValue(v)), uint8_t(GetGValue(v)), uint8_t(GetBValue(v)), PC_NOCOLLAPSE});
  }
  return p;
}

namespace {

// The shape band i of a nested gradient style covers, in coordinates of the gradient's
// rectangle at (0, 0): a rectangle, an ellipse's box or a polygon.
struct Band {
  enum Kind { Box, Oval, Poly } kind = Box;
  Rect box;
  std::vector<QPoint> poly;
};

// Horizontal and vertical bands lie side by side; the other styles grow from a corner or the
// middle until the last band covers the rectangle. With w = 100 and n = 4, horizontal band 1 is
// 25..50. Neighbours compute their shared edge with the same expression, so rounding leaves no
// gap.
Band GradientBand(TOWDGradientStyle style, int i, int w, int h, int n) {
  const int dx = MulDiv(i + 1, w, n), dy = MulDiv(i + 1, h, n);
  const int cx = w / 2, cy = h / 2;
  auto norm = [](Rect r) {
    // Some styles give their corners in reverse order, such as top right with Top = 1 + dy and
    // Bottom = 0; sorted, they make a valid box.
    return Rect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
  };
  switch (style) {
    case gstHorizontal: return {Band::Box, {MulDiv(i, w, n), 0, MulDiv(i + 1, w, n), h}, {}};
    case gstVertical: return {Band::Box, {0, MulDiv(i, h, n), w, MulDiv(i + 1, h, n)}, {}};
    // The 2 makes up for the halving: with w = 5 the last band is 0..6, and without it the right
    // column would stay bare.
    case gstSquare: return {Band::Box, norm({cx - dx / 2, cy - dy / 2, cx + dx / 2 + 2, cy + dy / 2 + 2}), {}};
    case gstElliptic: {
      // Dividing by 1.4 makes the last ellipse reach the corners: they lie at 0.7 of each radius,
      // and 0.49 + 0.49 = 0.98 is inside.
      const int rx = int(RoundHalfEven(dx / 1.4)), ry = int(RoundHalfEven(dy / 1.4));
      return {Band::Oval, norm({cx - rx, cy - ry, cx + rx, cy + ry}), {}};
    }
    case gstTopLeft: return {Band::Box, norm({0, 0, 1 + dx, 1 + dy}), {}};
    case gstTopRight: return {Band::Box, norm({w - dx, 1 + dy, w + 1, 0}), {}};
    case gstBottomLeft: return {Band::Box, norm({1 + dx, h - dy, 0, h + 1}), {}};
    case gstBottomRight: return {Band::Box, norm({w - dx, h - dy, w + 1, h + 1}), {}};
    case gstTopLeftDiagonal: return {Band::Poly, {}, {{0, 0}, {2 * dx, 0}, {0, 1 + 2 * dy}, {-2 * dx, 1 + 2 * dy}}};
    case gstTopRightDiagonal:
    default: return {Band::Poly, {}, {{w + 1, 0}, {w + 1 - 2 * dx, 0}, {w + 1, 2 * dy}, {w + 1 + 2 * dx, 2 * dy}}};
  }
}

// Spans of a band on row y, inclusive.
void BandRowSpans(const Band& b, int y, std::vector<std::pair<int, int>>& spans) {
  spans.clear();
  switch (b.kind) {
    case Band::Box:
      if (!b.box.IsEmpty() && y >= b.box.Top && y < b.box.Bottom) spans.push_back({b.box.Left, b.box.Right - 1});
      break;
    case Band::Oval: {
      int x0, x1;
      if (EllipseRowSpan(b.box, y, x0, x1)) spans.push_back({x0, x1});
      break;
    }
    case Band::Poly: PolygonRowSpans(b.poly, y, spans); break;
  }
}

}  // namespace

// Paints row by row: the bands are tried in ramp order and fill just what is still bare. An empty
// ramp, an empty r or an unknown style paints nothing. With kBmpOffscreen the whole gradient is
// made in a buffer and copied through the clip; otherwise the rows go straight to the canvas.
void PaintGradient(Canvas& canvas, const Rect& r, TOWDGradientStyle style, QPoint clipOffset, unsigned flags,
                   const Palette* palette, const std::vector<TColor>& ramp) {
  const int n = int(ramp.size());
  if (n == 0 || r.IsEmpty() || style > gstTopRightDiagonal) return;
  const int w = r.Width(), h = r.Height();
  PaintScope scope(canvas);
  const Palette* old = nullptr;
  const bool selectPalette = (flags & kBmpPalette) && palette && OWDPaletteRuleAllows();
  if (selectPalette) {
    old = canvas.SelectPalette(palette, false);
    canvas.RealizePalette();
  }
  std::vector<QRgb> colors(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) colors[size_t(i)] = ToQRgb(ramp[size_t(i)]);
  std::vector<Band> bands;
  bands.reserve(size_t(n));
  for (int i = 0; i < n; ++i) bands.push_back(GradientBand(style, i, w, h, n));

  // Each pixel takes the smallest band that covers it (what painting the largest band first
  // leaves), confined to r.
  Rect area = r;
  if (flags & kBmpClip) {
    const Rect shifted = Offset(r, clipOffset.x(), clipOffset.y());
    area = {std::max(r.Left, shifted.Left), std::max(r.Top, shifted.Top), std::min(r.Right, shifted.Right),
            std::min(r.Bottom, shifted.Bottom)};
  }
  ImageCanvas* buffer = nullptr;
  std::unique_ptr<ImageCanvas> offscreen;
  if (flags & kBmpOffscreen) {
    offscreen = std::make_unique<ImageCanvas>(canvas, r);
    buffer = offscreen.get();
  }
  // Rows whose bands are all boxes repeat the row above unless a box starts or ends there.
  const bool boxes = style != gstElliptic && style != gstTopLeftDiagonal && style != gstTopRightDiagonal;
  std::vector<char> rowChanges;
  if (boxes) {
    rowChanges.assign(size_t(h + 1), 0);
    for (const Band& b : bands) {
      if (b.box.Top >= 0 && b.box.Top <= h) rowChanges[size_t(b.box.Top)] = 1;
      if (b.box.Bottom >= 0 && b.box.Bottom <= h) rowChanges[size_t(b.box.Bottom)] = 1;
    }
  }
  // Starts at -2, because -1 would make row 0 look like the follower of an earlier row.
  int lastRow = -2, lastX0 = 0, lastX1 = 0;
  const QRgb* lastLine = nullptr;

  std::vector<std::pair<int, int>> spans, painted, fresh, merged;
  auto fill = [&](QRgb* line, int a, int b, QRgb color) {
    if (a <= b) std::fill(line + a, line + b + 1, color);
  };
  // The general case: any spans, the painted part kept as sorted intervals.
  auto addGeneral = [&](QRgb* line, int a, int b, QRgb color) {
    // Collects the bare parts of [a, b] first; the walk needs painted sorted and disjoint. With
    // [10, 19] painted, adding [5, 25] fills [5, 9] and [20, 25], and merging leaves [5, 25].
    // Touching intervals are joined too, which lets the caller see a full row as one interval.
    int x = a;
    fresh.clear();
    for (const auto& [pa, pb] : painted) {
      if (pb < x || pa > b) continue;
      if (pa > x) fresh.push_back({x, pa - 1});
      x = std::max(x, pb + 1);
    }
    if (x <= b) fresh.push_back({x, b});
    for (const auto& [fa, fb] : fresh) fill(line, fa, fb, color);
    painted.insert(painted.end(), fresh.begin(), fresh.end());
    std::sort(painted.begin(), painted.end());
    merged.clear();
    for (const auto& iv : painted) {
      if (!merged.empty() && iv.first <= merged.back().second + 1)
        merged.back().second = std::max(merged.back().second, iv.second);
      else
        merged.push_back(iv);
    }
    painted.swap(merged);
  };
  auto paintRow = [&](int row, int x0, int x1, QRgb* line, int shift) {
    // row, x0..x1 in the gradient's coordinates; line indexed by x + shift.
    if (boxes && row == lastRow + 1 && x0 == lastX0 && x1 == lastX1 && lastLine && !rowChanges[size_t(row)]) {
      // Reads the line of the previous call, so that memory must still hold the row. The same
      // shift applies to both lines.
      std::copy(lastLine + x0 + shift, lastLine + x1 + shift, line + x0 + shift);
    } else {
      QRgb* at = line + shift;
      bool single = true;  // the painted part is one interval [ua, ub]
      int ua = 1, ub = 0;
      painted.clear();
      for (int i = 0; i < n; ++i) {
        BandRowSpans(bands[size_t(i)], row, spans);
        const QRgb color = colors[size_t(i)];
        for (auto [a, b] : spans) {
          a = std::max(a, x0);
          b = std::min(b, x1 - 1);
          if (a > b) continue;
          if (single && ua > ub) {
            fill(at, a, b, color);
            ua = a, ub = b;
          } else if (single && a <= ub + 1 && b >= ua - 1) {
            // A span that touches or overlaps the painted interval adds just its outer parts, so
            // the interval stays whole.
            if (a < ua) fill(at, a, ua - 1, color);
            if (b > ub) fill(at, ub + 1, b, color);
            ua = std::min(ua, a), ub = std::max(ub, b);
          } else {
            if (single) {
              // A span apart from the interval: from here on this row uses the sorted list,
              // starting with what is painted so far.
              single = false;
              painted.push_back({ua, ub});
            }
            addGeneral(at, a, b, color);
          }
        }
        // The row is full; later bands would lie under what is there.
        if (single && ua <= x0 && ub >= x1 - 1) break;
        if (!single && painted.size() == 1 && painted[0].first <= x0 && painted[0].second >= x1 - 1) break;
      }
    }
    lastRow = row, lastX0 = x0, lastX1 = x1, lastLine = line;
  };
  if (buffer) {
    // The buffer's origin is the gradient's, so the shift is 0. On the canvas the rows come in
    // canvas coordinates: r's corner is taken off, and the shift r.Left leads back to the right
    // pixel of the line.
    buffer->PaintRows({0, 0, w, h}, [&](int y, int x0, int x1, QRgb* line) { paintRow(y, x0, x1, line, 0); });
    ClipKeeper keep(canvas);
    canvas.IntersectClipRect(area);
    canvas.CopyRect(r, *buffer, {0, 0, w, h});
  } else {
    canvas.PaintRows(area, [&](int y, int x0, int x1, QRgb* line) { paintRow(y - r.Top, x0 - r.Left, x1 - r.Left, line, r.Left); });
  }
  if (selectPalette) canvas.SelectPalette(old, false);
}

void FillGradient(Canvas& canvas, const Rect& r, TColor from, TColor to, int count, TOWDGradientStyle style,
                  unsigned flags) {
  std::vector<TColor> ramp;
  BuildGradientColors(from, to, count, true, &ramp);
  const std::optional<Palette> palette = (flags & kBmpPalette) ? OWDCreateRampPalette(&ramp) : std::nullopt;
  PaintGradient(canvas, r, style, {}, flags, palette ? &*palette : nullptr, ramp);
}

// ---- text ----

Rect OWDAlignRect(const Rect& content, const Rect& box, TOWDAlignment alignment) {
  const int w = content.Width(), h = content.Height();
  // agCenterRight is 5: row 1, column 2. Content of 20 x 10 in a box {0,0,100,50} goes to
  // {80,20,100,30}. Content larger than the box sticks out, on both sides when centred.
  const int row = alignment / 3, col = alignment % 3;
  const int dy = row == 0 ? 0 : row == 1 ? (box.Height() - h) / 2 : box.Height() - h;
  const int dx = col == 0 ? 0 : col == 1 ? (box.Width() - w) / 2 : box.Width() - w;
  return {box.Left + dx, box.Top + dy, box.Left + dx + w, box.Top + dy + h};
}

namespace {

// The extra size a 3D style adds.
int StyleDepth(TOWDThreeDStyle style, int l, int s) {
  // The ranges rely on the order of the style values. With l = 1 and s = 2, tdSunken adds 1,
  // tdSunkenShadow to tdPColorRaised add 3, and tdShadow to tdExtrudeEnh add 2.
  if (style == tdSunken || style == tdRaised) return l;
  if (style >= tdSunkenShadow && style <= tdPColorRaised) return l + s;
  if (style >= tdShadow && style <= tdExtrudeEnh) return s;
  return 0;
}

}  // namespace

Rect OWDAlignTextRect(Canvas& canvas, const QString& caption, TOWD3DCaption* effect, TOWDAlignment alignment,
                      const Rect& box, bool wordWrap) {
  // The height starts at 0 and the width limits wrapping; OWDDrawTextFx replaces r with the
  // measured size, from which OWDAlignRect takes width and height.
  Rect r{box.Left, box.Top, box.Right - 1, box.Top};
  OWDDrawTextFx(canvas, caption, effect, wordWrap, true, 0, kAlignmentFormats[alignment], r);
  return OWDAlignRect(r, box, alignment);
}

// Draws the caption in its 3D style, mainly as shifted copies in light and shadow colours with the
// text colour last. In flags, 2 means enabled, 4 lets dsAuto sink disabled text and 8 clips to
// clip or, without one, to r. For a TOWDFxCaption, OWDDrawTextFx must have run before, since it
// stores the position added here.
void OWDDraw3DText(Canvas& canvas, const QString& caption, TOWD3DCaption* effect, const Rect* clip, unsigned flags,
                   unsigned format, Rect r) {
  if (caption.isEmpty() || r.IsEmpty()) return;
  PaintScope scope(canvas);
  if (!effect) {
    canvas.DrawTextEx(caption, r, format);
    return;
  }
  auto* fx = dynamic_cast<TOWDFxCaption*>(effect);
  const int mode = fx ? (fx->Angle() ? 2 : 1) : 0;
  ClipKeeper keep(canvas);
  if (flags & 8) canvas.IntersectClipRect(clip ? *clip : r);

  TOWDThreeDStyle style = effect->Style();
  TColor text;
  if ((flags & 2) || effect->DisabledStyle() == dsNone) {
    // The tdPColor styles draw the face in the brush's colour, so just light and shadow show on a
    // ground of that colour.
    text = (style == tdPColorSunken || style == tdPColorRaised) ? canvas.Brush().Color() : canvas.Font().Color();
  } else {
    text = clGrayText;
    if (effect->DisabledStyle() == ds3d || (effect->DisabledStyle() == dsAuto && (flags & 4))) style = tdSunken;
  }
  // Saved because colour and escapement change below; the brush is read before bsClear replaces
  // its style.
  Font saved;
  saved.Assign(&canvas.Font());
  const TBrushStyle brushStyle = canvas.Brush().Style();
  const TColor brushColor = canvas.Brush().Color();
  if (mode == 2) canvas.Font().SetEscapement(fx->Angle() * 10);
  if (mode >= 1) {
    r.Left += fx->PosX();
    r.Top += fx->PosY();
  }
  if (effect->Tracing()) canvas.SetTextCharacterExtra(effect->Tracing());
  // A clear brush keeps the text background from erasing the copies drawn before.
  canvas.Brush().SetStyle(bsClear);

  const int l = effect->LightDepth(), s = effect->ShadowDepth();
  // r moves with every copy, so dx and dy count from the last copy, not from the start. With l = 1
  // and s = 2, tdSunkenShadow draws the shadow at 0, the light at 3 and the text at 2.
  auto draw = [&](int dx, int dy, TColor color) {
    r = Offset(r, dx, dy);
    canvas.Font().SetColor(color);
    if (mode == 2)
      canvas.ExtTextOut(r.Left, r.Top, caption);
    else
      canvas.DrawTextEx(caption, r, format);
  };
  switch (style) {
    case tdSunken:
      // The right edge gives up the depth, so that right-aligned or centred text has room for the
      // shifted copies.
      r.Right -= l;
      draw(l, l, effect->LightColor());
      draw(-l, -l, text);
      break;
    case tdRaised:
      r.Right -= l;
      draw(0, 0, effect->LightColor());
      draw(l, l, text);
      break;
    case tdSunkenShadow:
    case tdPColorSunken:
      r.Right -= l + s;
      draw(0, 0, effect->ShadowColor());
      draw(l + s, l + s, effect->LightColor());
      draw(-l, -l, text);
      break;
    case tdRaisedShadow:
    case tdPColorRaised:
      r.Right -= l + s;
      draw(l + s, l + s, effect->ShadowColor());
      draw(-l - s, -l - s, effect->LightColor());
      draw(l, l, text);
      break;
    case tdShadow:
      r.Right -= s;
      draw(s, s, effect->ShadowColor());
      draw(-s, -s, text);
      break;
    case tdOutline: {
      // The outline where the text would stand, moved by half the pen.
      canvas.Pen().SetStyle(psSolid);
      canvas.Pen().SetColor(text);
      canvas.Pen().SetWidth(std::max(1, s));
      int x = r.Left, y = r.Top;
      // The path is stroked from a point, so the alignment DrawTextEx would do is done here from a
      // measured copy. Turned text starts at r's corner.
      if (mode != 2) {
        Rect m = r;
        canvas.DrawTextEx(caption, m, format | DT_CALCRECT);
        if (format & DT_CENTER) x = r.Left + (r.Width() - m.Width()) / 2;
        else if (format & DT_RIGHT) x = r.Right - m.Width();
        if (format & DT_SINGLELINE) {
          if (format & DT_VCENTER) y = r.Top + (r.Height() - m.Height()) / 2;
          else if (format & DT_BOTTOM) y = r.Bottom - m.Height();
        }
      }
      QString plain = caption;
      // Pairs of & are parked as \x01 while the single prefix marks go: "A&&B &C" becomes "A&B C".
      if (!(format & DT_NOPREFIX)) plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
      canvas.StrokeTextPath(x + s / 2, y + s / 2, plain);
      canvas.Pen().SetWidth(1);
      break;
    }
    case tdExtrude:
    case tdExtrudeEnh: {
      // The text at (tx, ty), copy j at j pixels towards the orientation's corner.
      int tx = 0, ty = 0, sx = 0, sy = 0;
      // tx, ty is where the text stands and sx, sy the direction of the copies. toTopLeft with s =
      // 3 puts the text at (3, 3) and the copies at (0, 0), (1, 1) and (2, 2).
      switch (effect->Orientation()) {
        case toTopLeft: tx = s, ty = s, sx = -1, sy = -1; break;
        case toBottomRight: sx = 1, sy = 1; break;
        case toBottomLeft: tx = s, sx = -1, sy = 1; break;
        case toTopRight: ty = s, sx = 1, sy = -1; break;
      }
      const Rect start = r;
      r.Right -= s;
      int x = 0, y = 0;
      // The farthest copy goes first, so nearer ones cover it. x and y hold the last offset
      // because draw moves relative to it. tdExtrudeEnh fades from the shadow colour at j = 1
      // towards the light colour.
      for (int j = s; j >= 1; --j) {
        const int nx = tx + sx * j, ny = ty + sy * j;
        const TColor c = style == tdExtrude ? effect->ShadowColor() : OWDBlendColor(effect->ShadowColor(), effect->LightColor(), j - 1, s);
        draw(nx - x, ny - y, c);
        x = nx;
        y = ny;
      }
      draw(tx - x, ty - y, text);
      (void)start;
      break;
    }
    default: draw(0, 0, text); break;
  }
  canvas.Font().Assign(&saved);
  canvas.Brush().SetStyle(brushStyle);
  if (brushStyle != bsClear) canvas.Brush().SetColor(brushColor);
  canvas.SetTextCharacterExtra(0);
}

// Measures and draws nothing, despite its name. On entry r's width limits wrapping; on return r
// holds the text's size with the effect's depth and a margin of (e + 1) * 2 added to the right and
// bottom.
void OWDDrawTextFx(Canvas& canvas, const QString& caption, TOWD3DCaption* effect, bool wordWrap, bool prefix, int e,
                   unsigned format, Rect& r) {
  auto* fx = dynamic_cast<TOWDFxCaption*>(effect);
  const int mode = fx ? (fx->Angle() ? 2 : 1) : 0;
  const int depth = effect ? StyleDepth(effect->Style(), effect->LightDepth(), effect->ShadowDepth()) : 0;
  // Empty text and a lone prefix mark are measured as a space, so that they still have a line's
  // height.
  QString text = caption.isEmpty() || (prefix && caption == "&") ? QStringLiteral(" ") : caption;
  if (effect && effect->Tracing()) canvas.SetTextCharacterExtra(effect->Tracing());
  if (mode < 2) {
    if (mode == 1) fx->SetPos(0, 0);
    format |= DT_CALCRECT | DT_EXPANDTABS;
    if (wordWrap) format |= DT_WORDBREAK;
    if (!prefix) format |= DT_NOPREFIX;
    canvas.DrawTextEx(text, r, format);
    r.Right += depth;
    r.Bottom += depth;
  } else {
    // The text box turned about its top-left; its bounds, with the depth and one pixel of
    // rasterising slack on each side.
    const QSize size = canvas.TextExtent(text);
    const double a = fx->Angle() * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The fourth corner is the origin, covered by starting the bounds at 0. A 100 x 20 text at 90
    // degrees spans x 0..20 and y -100..0, so SetPos gets (1, 101), which brings it back below and
    // right of r's corner.
    for (const auto& [px, py] : {std::pair{size.width(), 0}, std::pair{0, size.height()}, std::pair{size.width(), size.height()}}) {
      const double x = px * c + py * s, y = -px * s + py * c;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
    const int left = int(std::floor(minX)) - 1, top = int(std::floor(minY)) - 1;
    const int right = int(std::ceil(maxX)) + 1, bottom = int(std::ceil(maxY)) + 1;
    fx->SetPos(-left, -top);
    r.Right = r.Left + right - left + depth;
    r.Bottom = r.Top + bottom - top + depth;
  }
  if (effect && effect->Tracing()) canvas.SetTextCharacterExtra(0);
  r.Right += (e + 1) * 2;
  r.Bottom += (e + 1) * 2;
}

void OWDMeasureText(const Font& font, const QString& caption, TOWD3DCaption* effect, bool wordWrap, bool prefix, int e,
                    unsigned format, Rect& r) {
  ImageCanvas scratch;
  scratch.SetFont(font);
  OWDDrawTextFx(scratch, caption, effect, wordWrap, prefix, e, format, r);
}

bool OWDIsTrueTypeFont(Canvas& canvas) {
  return canvas.GetTextMetrics().trueType;
}

bool OWDIsTrueTypeFontObj(const Font& font) {
  ImageCanvas scratch;
  scratch.SetFont(font);
  return OWDIsTrueTypeFont(scratch);
}

int OWDGetFontHeight(const Font& font) {
  ImageCanvas scratch;
  scratch.SetFont(font);
  return scratch.TextHeight("Wq");
}

int OWDGetCaptionHeight(const Font& font, const TOWD3DCaption* effect) {
  ImageCanvas scratch;
  scratch.SetFont(font);
  int h = scratch.TextHeight("W");
  if (!effect) return h;
  const TOWDThreeDStyle s = effect->Style();
  if (s == tdSunken || s == tdRaised)
    h += effect->LightDepth();
  else if (s >= tdSunkenShadow && s <= tdPColorRaised)
    h += effect->LightDepth() + effect->ShadowDepth();
  else if (s == tdShadow)
    h += effect->ShadowDepth();
  return h;
}

// Works in three steps: measure the caption, arrange both parts in a union rectangle, paint.
// textRect and glyphRect are set even when flag 0x200 stops before painting, so a caller can ask
// for the layout alone. Without a layout the defaults apply: caption on the right, spacing 2, top
// left.
void OWDDrawGlyphText(Canvas& canvas, const QString& caption, unsigned format, unsigned flags, const Rect& box,
                      const OWDGlyph& glyph, bool transparent, TColor transparentColor, Bitmap* mask,
                      TOWDGlyphTextLayout* layout, bool wordWrap, TOWD3DCaption* effect, Rect& textRect,
                      Rect& glyphRect) {
  TOWDGlyphTextLayout fallback;
  TOWDGlyphTextLayout& lay = layout ? *layout : fallback;
  const bool fromCanvas = flags & 0x400;
  int gw = 0, gh = 0;
  if (fromCanvas && glyph.canvas) {
    gw = glyph.rect.Width();
    gh = glyph.rect.Height();
  } else if (!fromCanvas && glyph.bitmap && !glyph.bitmap->Empty()) {
    gw = glyph.bitmap->Width();
    gh = glyph.bitmap->Height();
  }
  const bool hasGlyph = gw > 0 && gh > 0;
  int tw = 0, th = 0;
  const bool hasText = !caption.isEmpty();
  if (hasText) {
    // Beside a glyph the caption wraps in the width the glyph leaves.
    const bool beside = gw > 0 && gh > 0 && lay.AlignText2Glyph() <= taRightTop;
    // A box 100 wide with a 16 wide glyph and spacing 2 leaves 82; at least 1 is kept, so a narrow
    // box can't give a negative width.
    Rect m{0, 0, beside ? std::max(box.Width() - gw - lay.Spacing(), 1) : box.Width(), 0};
    OWDMeasureText(canvas.Font(), caption, effect, wordWrap, !(format & DT_NOPREFIX), 0, format, m);
    tw = m.Width();
    th = m.Height();
    if (flags & 0x800) {
      tw = std::min(tw, box.Width());
      th = std::min(th, box.Height());
    }
  }
  if (!hasGlyph) gw = gh = 0;
  // No gap when one of the two is absent.
  const int sp = hasGlyph && hasText ? lay.Spacing() : 0;
  auto* buttons = dynamic_cast<TOWDButtonLayout*>(&lay);
  const bool arrow = buttons && buttons->Arrow();
  // The arrow widens the part it stands at, before the arrangement, so the union makes room for
  // it: size 4 and indent 3 add 7 + 3 = 10.
  const int arrowExtra = arrow ? buttons->ArrowSize() * 2 - 1 + buttons->ArrowIndent() : 0;
  const bool arrowOnText = arrow && (buttons->ArrowPosition() == apRightText || buttons->ArrowPosition() == apLeftText);
  if (arrow) (arrowOnText ? tw : gw) += arrowExtra;

  int tx = 0, ty = 0, gx = 0, gy = 0, uw, uh;
  const TOWDTextArrange arrange = lay.AlignText2Glyph();
  if (arrange <= taRightTop) {
    // A 40 x 13 caption to the right of a 16 x 16 glyph with spacing 2 makes a union of 58 x 16,
    // with the caption at (18, 1).
    uh = std::max(th, gh);
    uw = tw + sp + gw;
    const int ct = (uh - th) / 2, cg = (uh - gh) / 2;
    switch (arrange) {
      case taLeft: gx = tw + sp, gy = cg, tx = 0, ty = ct; break;
      case taLeftTop: gx = tw + sp, gy = 0, tx = 0, ty = ct; break;
      case taRight: tx = gw + sp, ty = ct, gx = 0, gy = cg; break;
      default: tx = gw + sp, ty = ct, gx = 0, gy = 1; break;
    }
  } else {
    // Stacked, the same parts make 40 x 31; with taTop the glyph is at (12, 15).
    uw = std::max(tw, gw);
    uh = th + sp + gh;
    const int ct = (uw - tw) / 2, cg = (uw - gw) / 2;
    switch (arrange) {
      case taTop: gx = cg, gy = th + sp, tx = ct, ty = 0; break;
      case taTopLeft: gx = 0, gy = th + sp, tx = ct, ty = 0; break;
      case taBottom: tx = ct, ty = gh + sp, gx = cg, gy = 0; break;
      default: tx = ct, ty = gh + sp, gx = 0, gy = 0; break;
    }
  }
  Rect unionRect{box.Left, box.Top, box.Left + uw, box.Top + uh};
  // Flag 0x020 keeps the union at the box's top-left corner; the offsets are added either way.
  if (!(flags & 0x020)) unionRect = OWDAlignRect(unionRect, box, lay.Alignment());
  unionRect = Offset(unionRect, lay.OffsetX(), lay.OffsetY());
  textRect = hasText ? Rect{unionRect.Left + tx, unionRect.Top + ty, unionRect.Left + tx + tw, unionRect.Top + ty + th} : Rect{};
  glyphRect = hasGlyph || (arrow && !arrowOnText)
                  ? Rect{unionRect.Left + gx, unionRect.Top + gy, unionRect.Left + gx + gw, unionRect.Top + gy + gh}
                  : Rect{};
  if (flags & 0x200) return;

  PaintScope scope(canvas);
  unsigned textFormat = format | DT_EXPANDTABS;
  if (wordWrap) textFormat |= DT_WORDBREAK | kAlignmentFormats[lay.Alignment()];
  // The arrow's part: the added width at the named side, the arrow after the indent.
  Rect textPart = textRect, glyphPart = glyphRect;
  int arrowX = 0, arrowY = 0;
  if (arrow) {
    // Copies of the rectangles are narrowed for painting; textRect and glyphRect go back to the
    // caller with the arrow's width included.
    Rect& part = arrowOnText ? textPart : glyphPart;
    const bool right = buttons->ArrowPosition() == apRightText || buttons->ArrowPosition() == apRightGlyph;
    const int size = buttons->ArrowSize();
    arrowY = part.Top + (part.Height() - size) / 2;
    if (right) {
      arrowX = part.Right - arrowExtra + buttons->ArrowIndent();
      part.Right -= arrowExtra;
    } else {
      arrowX = part.Left + buttons->ArrowIndent();
      part.Left += arrowExtra;
    }
  }
  if (hasText) OWDDraw3DText(canvas, caption, effect, nullptr, (flags & 2) | 4, textFormat, textPart);
  if (hasGlyph) {
    unsigned bmpFlags = 0;
    Bitmap* useMask = nullptr;
    if (transparent) {
      if (mask) {
        bmpFlags = kBmpMask;
        useMask = mask;
      } else {
        bmpFlags = kBmpTransparentColor;
      }
    }
    if (fromCanvas) {
      OWDDrawBitmap(canvas, glyphPart, {glyph.canvas, glyph.rect, nullptr, useMask}, bmpFlags, transparentColor);
    } else {
      Bitmap copy(*glyph.bitmap);
      // gw may include the arrow's width, which isn't part of the bitmap.
      OWDDrawBitmap(canvas, glyphPart, {&copy.Canvas(), {0, 0, gw - (arrow && !arrowOnText ? arrowExtra : 0), gh}, &copy, useMask},
                    bmpFlags, transparentColor);
    }
  }
  if (arrow) OWDDrawArrow(canvas, arrowX, arrowY, buttons->ArrowSize(), buttons->ArrowColor(), true, flags & 2);
  auto focus = [&](const Rect& f) {
    if (!f.IsEmpty()) canvas.DrawFocusRect(Inflated(f, 1));
  };
  if (flags & 0x100) {
    // An absent part is an empty rectangle at (0, 0), which would drag the corner there; the other
    // part's corner is used in its place.
    const Rect both{std::min(textRect.IsEmpty() ? glyphRect.Left : textRect.Left, glyphRect.IsEmpty() ? textRect.Left : glyphRect.Left),
                    std::min(textRect.IsEmpty() ? glyphRect.Top : textRect.Top, glyphRect.IsEmpty() ? textRect.Top : glyphRect.Top),
                    std::max(textRect.Right, glyphRect.Right), std::max(textRect.Bottom, glyphRect.Bottom)};
    focus(both);
  } else if (flags & 0x040) {
    focus(textRect);
  } else if (flags & 0x080) {
    focus(glyphRect);
  }
}

void OWDDrawBitmapGlyphText(Canvas& canvas, const QString& caption, unsigned format, unsigned flags, const Rect& box,
                            Bitmap* glyph, TColor transparentColor, TOWDGlyphTextLayout* layout, bool wordWrap,
                            TOWD3DCaption* effect, Rect& textRect, Rect& glyphRect) {
  OWDDrawGlyphText(canvas, caption, format, flags & ~0x400u, box, {glyph, nullptr, {}}, transparentColor != clNone,
                   transparentColor, nullptr, layout, wordWrap, effect, textRect, glyphRect);
}

// ---- button faces ----

void OWDDrawButtonFace(Canvas& canvas, Rect& r, bool mouseOver, const ThemeHandle* theme, TColor faceColor,
                       unsigned flags, int state, TOWDUserButtonStyle style) {
  // There are three ways to paint: a theme when flag 0x200 and a handle are given, flat fills for
  // the office styles, and drawn edges for the rest. Each of the three ends with content(), which
  // sets r.
  PaintScope scope(canvas);
  const Rect face = r;
  const bool hot = mouseOver || (flags & 0x040);
  const bool pressed = state == 3 || state == 4 || state == 6 || state == 7;
  const bool focused = flags & 0x002;
  // Leaves r as the area for the content. States 3, 4, 6 and 7 count as pressed and shift it: a
  // face {0,0,75,25} gives {3,3,72,22}, or {4,4,73,23} when pressed.
  auto content = [&] { r = Offset(Inflated(face, -3), pressed ? 1 : 0, pressed ? 1 : 0); };
  auto focusRect = [&](int inset) {
    canvas.SetTextColor(clBlack);
    canvas.SetBkColor(clWhite);
    canvas.DrawFocusRect(Inflated(face, -inset));
  };
  canvas.Brush().SetStyle(bsSolid);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);

  if ((flags & 0x200) && theme) {
    const bool disabled = state == 1 || state == 7;
    int part = 1, s = 1;
    Rect area = face;
    if (style == ubsWin31 || style == ubsWin40 || style == ubsMorvel || style == ubsIntegrated || style == ubsWin40Ext) {
      // Later tests override earlier ones: disabled over pressed over hot over flag 0x020.
      if (flags & 0x020) s = 5;
      if (hot) s = 2;
      if (pressed) s = 3;
      if (disabled) s = 4;
      area = Inflated(face, 1);
    } else if (style == ubsCombo) {
      if (hot) s = 2;
      if (pressed) s = 3;
      if (disabled) s = 4;
    } else {
      part = (flags & 0x080) ? ((flags & 0x100) ? 4 : 3) : 1;
      // State 3 keeps a value of its own here, 6 when hot and 5 otherwise, where the styles above
      // treat it as pressed.
      if (hot)
        s = state == 3 ? 6 : 2;
      else if (state == 3)
        s = 5;
      if (state == 4 || state == 6 || state == 7) s = 3;
      if (disabled) s = 4;
    }
    DrawThemeBackground(canvas, *theme, part, s, area);
    if (focused) focusRect(3);
    content();
    return;
  }

  if (style == ubsOffice || style == ubsOfficeTransp) {
    TColor fill = faceColor;
    bool replaced = false;
    if (pressed) fill = RGB(214, 222, 247), replaced = true;
    // Hot wins over pressed. With neither, ubsOfficeTransp paints no face and the ground shows.
    if (hot) fill = state == 3 ? RGB(141, 167, 224) : RGB(198, 211, 239), replaced = true;
    if (replaced) {
      canvas.Pen().SetColor(RGB(49, 105, 198));
      canvas.Brush().SetColor(fill);
      canvas.Rectangle(face);
    } else if (style == ubsOffice) {
      canvas.Pen().SetColor(faceColor);
      canvas.Brush().SetColor(faceColor);
      canvas.Rectangle(face);
    }
    if (focused) focusRect(3);
    content();
    return;
  }

  // Styles are folded into the kinds of edge drawn in the switch below; a kind without a case gets
  // no edge of its own.
  int kind = style + 1;
  if (style == ubsMorvel) kind = 5;
  else if (style == ubsWin40 && !(flags & 0x004)) kind = 3;
  else if (style >= ubsMorvelFlat && style <= ubsExplorerColored) kind = 4;
  else if (style == ubsIntegrated || style == ubsCombo) kind = 10;
  else if (style == ubsWin40Ext) kind = 14;
  const bool explorer = style == ubsExplorer || style == ubsExplorerColored;

  Rect q = face;
  // Explorer styles keep the ground. State 3 gets a pattern brush, except for a hot button of kind
  // 4.
  if (!explorer) {
    if (state == 3 && !(kind == 4 && hot)) {
      canvas.Brush().SetBitmap(&GetPatternBitmap(faceColor));
      canvas.FillRect(q);
      canvas.Brush().SetBitmap(nullptr);
    } else {
      canvas.Brush().SetColor(faceColor);
      canvas.FillRect(q);
    }
  }
  auto corners = [&](const Rect& c) {
    canvas.SetPixel(c.Left, c.Top, clBtnFace);
    canvas.SetPixel(c.Right - 1, c.Top, clBtnFace);
    canvas.SetPixel(c.Left, c.Bottom - 1, clBtnFace);
    canvas.SetPixel(c.Right - 1, c.Bottom - 1, clBtnFace);
  };
  if (!pressed && (focused || (flags & 0x020))) {
    canvas.Brush().SetColor(clWindowFrame);
    canvas.FrameRect(q);
    if ((flags & 0x001) && style == ubsWin31) corners(q);
    q = Inflated(q, -1);
  }
  auto frame = [&](TColor c, const Rect& f) {
    canvas.Brush().SetColor(c);
    canvas.FrameRect(f);
  };
  auto line = [&](TColor c, int x0, int y0, int x1, int y1) {
    canvas.Pen().SetColor(c);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
  };
  switch (kind) {
    case 1: {
      // Both half edges belong on the same outline, so each starts from a fresh copy of q.
      Rect e = q;
      canvas.DrawEdge(e, BDR_SUNKENOUTER, BF_SOFT | BF_TOPLEFT);
      e = q;
      canvas.DrawEdge(e, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
      if (flags & 0x001) corners(q);
      q = Inflated(q, -1);
      if (!pressed) {
        canvas.DrawEdge(q, BDR_RAISEDINNER, 0x200F);
        canvas.DrawEdge(q, BDR_RAISEDINNER, 0x200F);
      } else {
        canvas.DrawEdge(q, BDR_SUNKENINNER, BF_TOPLEFT);
      }
      break;
    }
    case 2:
      if (!pressed)
        OWDDrawFrameStyle(canvas, q, lsRaisedspb, BF_RECT);
      else if (flags & 0x008)
        canvas.DrawEdge(q, EDGE_SUNKEN, BF_RECT);
      else
        OWDDrawFrameStyle(canvas, q, lsLowered);
      break;
    case 3:
      if (pressed) {
        frame(clBlack, q);
        frame(RGB(128, 128, 128), Inflated(q, -1));
      } else if (focused) {
        canvas.DrawEdge(q, BDR_RAISEDOUTER, 0x300F);
        canvas.DrawEdge(q, BDR_RAISEDINNER, 0x200C);
      } else {
        OWDDrawFrameStyle(canvas, q, lsRaisedspb);
      }
      break;
    case 4:
      if ((style == ubsMorvelFlat || style == ubsNavigator) && (pressed || hot)) {
        canvas.Pen().SetColor(clBtnShadow);
        canvas.Brush().SetColor(faceColor);
        canvas.Rectangle(q);
        q = Inflated(q, -1);
      }
      if (pressed)
        canvas.DrawEdge(q, BDR_SUNKENOUTER, 0x200F);
      else if (hot)
        canvas.DrawEdge(q, BDR_RAISEDINNER, 0x200F);
      else if (!explorer) {
        canvas.Brush().SetColor(faceColor);
        canvas.FillRect(q);
      }
      break;
    case 5:
      frame(clBlack, q);
      if (pressed) {
        line(RGB(128, 128, 128), q.Left + 1, q.Bottom - 2, q.Left + 1, q.Top + 1);
        line(RGB(128, 128, 128), q.Left + 1, q.Top + 1, q.Right - 1, q.Top + 1);
      } else {
        Rect in = Inflated(q, -1);
        canvas.DrawEdge(in, BDR_RAISEDINNER, 0x200F);
      }
      break;
    case 10:
      if (pressed) {
        frame(RGB(128, 128, 128), q);
      } else {
        frame(clBlack, q);
        line(clBtnFace, q.Left + 1, q.Bottom - 2, q.Left + 1, q.Top + 1);
        line(clBtnFace, q.Left + 1, q.Top + 1, q.Right - 1, q.Top + 1);
        frame(clWhite, Inflated(q, -2));
        // Drawn after the light lines, so grey wins at the two corners they share.
        line(RGB(128, 128, 128), q.Right - 2, q.Top + 1, q.Right - 2, q.Bottom - 2);
        line(RGB(128, 128, 128), q.Right - 2, q.Bottom - 2, q.Left, q.Bottom - 2);
      }
      break;
    case 14:
      if (pressed)
        canvas.DrawEdge(q, EDGE_SUNKEN, BF_RECT);
      else if (hot)
        OWDDrawFrameStyle(canvas, q, lsRaisedspb);
      else
        canvas.DrawEdge(q, BDR_RAISEDINNER, 0x200F);
      break;
    default: break;
  }
  if (focused) focusRect(pressed ? 4 : 3);
  content();
}

// ---- windows ----

QPoint OWDPlaceWindowPos(const Rect& window, const Rect& ref, TOWDDlgPosition position, const Rect& virt) {
  const int w = window.Width(), h = window.Height();
  int x = ref.Left, y = ref.Top;
  if (position != bpCustom) {
    // Positions count from 1 by rows of three, so 5 is column 1, row 1, the centre; bpCustom keeps
    // ref's top-left corner.
    const int col = (position - 1) % 3, row = (position - 1) / 3;
    x = col == 0 ? ref.Left : col == 1 ? ref.Left + (ref.Width() - w) / 2 : ref.Right - w;
    y = row == 0 ? ref.Top : row == 1 ? ref.Top + (ref.Height() - h) / 2 : ref.Bottom - h;
  }
  // Left and top are corrected last, so a window larger than the screens keeps its top-left corner
  // in view: 300 wide on 0..200 gives x = -100, then 0.
  if (y + h > virt.Bottom) y = virt.Bottom - h;
  if (x + w > virt.Right) x = virt.Right - w;
  if (x < virt.Left) x = virt.Left;
  if (y < virt.Top) y = virt.Top;
  return {x, y};
}

void OWDPlaceWindow(QWidget* window, const Rect& reference, TOWDDlgPosition position) {
  if (!window) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  // The virtual geometry spans the screens joined in one desktop, so a window may stay on a second
  // one. Without a screen the window's own frame is the limit.
  const Rect virt = screen ? Rect::FromQRect(screen->virtualGeometry()) : Rect::FromQRect(window->frameGeometry());
  // frameGeometry includes the title bar and borders, and move places that same outer corner.
  window->move(OWDPlaceWindowPos(Rect::FromQRect(window->frameGeometry()), reference, position, virt));
}

void OWDRegisterMainForm(QWidget* window) {
  mainForm = window;
}

Rect OWDGetReferenceRect(TOWDDlgPosRel relation) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const Rect whole = screen ? Rect::FromQRect(screen->geometry()) : Rect{};
  switch (relation) {
    case brScreenWorkArea: return screen ? Rect::FromQRect(screen->availableGeometry()) : whole;
    case brMainForm: return mainForm ? Rect::FromQRect(mainForm->frameGeometry()) : whole;
    case brActiveWindow:
      if (QWidget* active = QApplication::activeWindow()) return Rect::FromQRect(active->frameGeometry());
      return whole;
    default: return whole;
  }
}

// ---- strings ----

const char* OWDPChar(const std::string& s) {
  return s.empty() ? nullptr : s.c_str();
}

std::string OWDCopyStr(const std::string& s, int index, int count) {
  // index counts from 1, and lower values count as 1: ("abcdef", 3, 2) gives "cd". substr stops at
  // the end by itself, but a start past the end would throw, so it is caught first.
  const size_t start = size_t(std::max(index, 1) - 1);
  if (start >= s.size() || count <= 0) return {};
  return s.substr(start, size_t(count));
}

std::string OWDInsertStr(const std::string& source, const std::string& s, int index) {
  // source goes into s before the index, counted from 1; an index past the end appends. ("XY",
  // "abc", 2) gives "aXYbc".
  const size_t at = std::min(size_t(std::max(index, 1) - 1), s.size());
  std::string out = s;
  out.insert(at, source);
  return out;
}
