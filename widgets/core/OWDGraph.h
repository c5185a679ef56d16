#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDButtonBase.h"
#include "widgets/core/OWDButtonLayout.h"
#include "widgets/core/OWDFXCaption.h"
#include "widgets/core/OWDGlyphTextLayout.h"
#include "widgets/core/OWDGradient.h"

class QWidget;

enum TOWDBorderStyle : uint8_t {
  lsNone, lsSingle, lsLowered, lsRaised, lsRaisedspb, lsLoweredspb, lsRaisedExt, lsLoweredExt,
  lsFrameInset, lsFrameOffset, lsWindowBorder, lsSingleRaised, lsSingleLowered, lsDoubleRaised,
  lsDoubleLowered,
};
enum TOWDBevelStyle : uint8_t { bvNone, bvLowered, bvRaised, bvFrameLowered, bvFrameRaised, bvNormal, bvShadow };
enum TOWDDlgPosition : uint8_t {
  bpCustom, bpTopLeft, bpTopCenter, bpTopRight, bpCenterLeft, bpCenter, bpCenterRight,
  bpBottomLeft, bpBottomCenter, bpBottomRight,
};
enum TOWDDlgPosRel : uint8_t { brScreen, brScreenWorkArea, brMainForm, brActiveWindow };

// DrawText format of each TOWDAlignment.
inline constexpr unsigned kAlignmentFormats[9] = {
    DT_LEFT,   DT_CENTER,             DT_RIGHT,             DT_VCENTER,           DT_CENTER | DT_VCENTER,
    DT_RIGHT | DT_VCENTER, DT_BOTTOM, DT_BOTTOM | DT_CENTER, DT_BOTTOM | DT_RIGHT,
};

// Bitmap drawing flags.
inline constexpr unsigned kBmpClip = 0x0001, kBmpOffscreen = 0x0004, kBmpStretch = 0x0008,
                          kBmpScale = 0x0010, kBmpTile = 0x0020, kBmpTransparentColor = 0x0040,
                          kBmpTransparentBrush = 0x0080, kBmpMask = 0x0100, kBmpFitHeight = 0x0200,
                          kBmpFitWidth = 0x0400, kBmpFitAspect = 0x0600, kBmpPalette = 0x1000;

// Frames.
// Draws a border style and shrinks r to its inside; lsNone and values above 14 do nothing.
bool OWDDrawFrameStyle(Canvas& canvas, Rect& r, int style, unsigned extraFlags = 0);
int OWDBorderStyleWidth(int style);
// A band of width w inside r; r becomes the inner rectangle. false (nothing drawn) for
// w = 0, bvNone and bvShadow.
bool OWDDrawBevelFrame(Canvas& canvas, Rect& r, TOWDBevelStyle style, int w, TColor dark, TColor light);
// A drop shadow of depth d and `lines` frame rings; r becomes the inside of the rings.
void OWDDrawShadowFrame(Canvas& canvas, Rect& r, TColor frameColor, bool transparent, int lines, int depth,
                        TColor background, TColor shadow);
// A filled triangle of size 2..15 with its top-left at (x, y).
void OWDDrawArrow(Canvas& canvas, int x, int y, int size, TColor color, bool down, bool enabled);

// Pictures.
void OWDInitBitmap(Bitmap* bitmap, const Rect& r, TColor color);
// What OWDDrawBitmap draws from: an area of a canvas, the bitmap behind it (for the brush
// copy) and an optional mask (white transparent) aligned with the area.
struct OWDBitmapSource {
  Canvas* canvas = nullptr;
  Rect rect;
  const Bitmap* bitmap = nullptr;
  Bitmap* mask = nullptr;
};
// Places the source into dest by the flags; color is the transparent colour (0x0040) or
// the background colour (0x0080). Returns the rectangle covered (dest when empty).
Rect OWDDrawBitmap(Canvas& canvas, const Rect& dest, const OWDBitmapSource& source, unsigned flags, TColor color,
                   QPoint clipOffset = {});
Rect OWDDrawWholeBitmap(Canvas& canvas, const Rect& dest, Bitmap& bitmap, unsigned flags, TColor color,
                        Bitmap* mask = nullptr, QPoint clipOffset = {});
Rect OWDDrawBitmapClipped(Canvas& canvas, const Rect& dest, Bitmap& bitmap, unsigned flags, TColor color,
                          Bitmap* mask = nullptr, QPoint clipOffset = {});
// A monochrome mask of an area: white where the pixel is the transparent colour.
void OWDMakeMask(Canvas& source, const Rect& area, TColor transparent, Bitmap& mask);
// The classic disabled image of a glyph.
void OWDDrawDisabledBitmap(Bitmap& dest, const Bitmap& glyph);
// Four shades by brightness.
void OWDEmbossBitmap(Bitmap& dest, const Bitmap& source);
void OWDDrawBitmapMaskColor(Canvas& canvas, const Rect& dest, Bitmap& bitmap, TColor maskColor);
// Sizes dest to the graphic, fills it with color and draws the graphic over it.
void OWDGraphicToBitmap(Bitmap& dest, const QImage& graphic, TColor color);
// 1 -> 0x0040, 2 -> 0x0080, 3 -> 0x0100, else 0.
unsigned OWDTransparentModeFlags(int mode);
// Whether flag 0x1000 selects palettes: not when the palette option is set on a screen below
// 9 bits of colour.
bool OWDPaletteRuleAllows();
// The application's palette option; clear until the application object sets it.
bool OWDPaletteOption();
void OWDSetPaletteOption(bool on);

// Colours and gradients.
TColor OWDBlendColor(TColor a, TColor b, int k, int n);
void BuildGradientColors(TColor from, TColor to, int count, bool clear, std::vector<TColor>* list);
std::optional<Palette> OWDCreateRampPalette(const std::vector<TColor>* list);
void PaintGradient(Canvas& canvas, const Rect& r, TOWDGradientStyle style, QPoint clipOffset, unsigned flags,
                   const Palette* palette, const std::vector<TColor>& ramp);
void FillGradient(Canvas& canvas, const Rect& r, TColor from, TColor to, int count, TOWDGradientStyle style,
                  unsigned flags);

// Text and layout.
Rect OWDAlignRect(const Rect& content, const Rect& box, TOWDAlignment alignment);
Rect OWDAlignTextRect(Canvas& canvas, const QString& caption, TOWD3DCaption* effect, TOWDAlignment alignment,
                      const Rect& box, bool wordWrap);
// flags: 2 enabled, 4 raise the effect when disabled, 8 clip (to clip, or r without one).
void OWDDraw3DText(Canvas& canvas, const QString& caption, TOWD3DCaption* effect, const Rect* clip, unsigned flags,
                   unsigned format, Rect r);
// The rectangle the caption needs, 3D effect, rotation and a margin of e included.
void OWDDrawTextFx(Canvas& canvas, const QString& caption, TOWD3DCaption* effect, bool wordWrap, bool prefix, int e,
                   unsigned format, Rect& r);
void OWDMeasureText(const Font& font, const QString& caption, TOWD3DCaption* effect, bool wordWrap, bool prefix, int e,
                    unsigned format, Rect& r);
// The glyph: a bitmap, or with flag 0x400 an area of a canvas.
struct OWDGlyph {
  const Bitmap* bitmap = nullptr;
  Canvas* canvas = nullptr;
  Rect rect;
};
void OWDDrawGlyphText(Canvas& canvas, const QString& caption, unsigned format, unsigned flags, const Rect& box,
                      const OWDGlyph& glyph, bool transparent, TColor transparentColor, Bitmap* mask,
                      TOWDGlyphTextLayout* layout, bool wordWrap, TOWD3DCaption* effect, Rect& textRect,
                      Rect& glyphRect);
void OWDDrawBitmapGlyphText(Canvas& canvas, const QString& caption, unsigned format, unsigned flags, const Rect& box,
                            Bitmap* glyph, TColor transparentColor, TOWDGlyphTextLayout* layout, bool wordWrap,
                            TOWD3DCaption* effect, Rect& textRect, Rect& glyphRect);
bool OWDIsTrueTypeFont(Canvas& canvas);
bool OWDIsTrueTypeFontObj(const Font& font);
int OWDGetFontHeight(const Font& font);
int OWDGetCaptionHeight(const Font& font, const TOWD3DCaption* effect);

// Button faces. r: in the face, out the content rectangle.
void OWDDrawButtonFace(Canvas& canvas, Rect& r, bool mouseOver, const ThemeHandle* theme, TColor faceColor,
                       unsigned flags, int state, TOWDUserButtonStyle style);

// Window placement: the new top-left of a window of the given frame in the reference,
// kept inside the virtual screen.
QPoint OWDPlaceWindowPos(const Rect& window, const Rect& reference, TOWDDlgPosition position, const Rect& virtualScreen);
// Moves the window by its frame, without resizing, raising or activating it.
void OWDPlaceWindow(QWidget* window, const Rect& reference, TOWDDlgPosition position);
Rect OWDGetReferenceRect(TOWDDlgPosRel relation);
// The main window brMainForm refers to (nullptr: none).
void OWDRegisterMainForm(QWidget* window);

// Strings: positions count from 1.
const char* OWDPChar(const std::string& s);
std::string OWDCopyStr(const std::string& s, int index, int count);
std::string OWDInsertStr(const std::string& source, const std::string& s, int index);
