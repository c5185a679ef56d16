#pragma once

#include <QPalette>

#include "widgets/core/Canvas.h"

class QWidget;

// Text colours that read on the face drawn behind them, in any palette. Faces and inks are
// colour values, system colours included; everything is resolved when called, so a caller that
// asks again at each paint follows the palette.

// The contrast of two colours by their relative luminance: 1 (equal) to 21 (black on white).
double ContrastRatio(TColor a, TColor b);

// The palette's ink for a palette face (button face: button text, window: window text, info
// background: info text, highlight: highlight text); on a plain face, plain black, or white
// where black does not read. A system colour the palette does not set (such as the inactive
// caption text) keeps its classic value in every palette and counts as a plain face.
TColor PaletteInk(TColor face);

// The colour to draw text of colour ink on face:
// - a palette ink on a plain face: the plain ink that reads there (black, or white);
// - a plain black on a palette face: the face's palette ink;
// - otherwise ink where it reaches 3:1 against face, else ink mixed with white on a dark face
//   (with black on a light one) by the least step that reaches 3:1, so that it keeps its hue.
// Cached by ink, face and palette generation.
TColor TextInk(TColor ink, TColor face);

// The least mix of color toward `toward` that reaches ratio against face: color itself where it
// reaches it already, toward where no mix does. The rule behind TextInk, which mixes with white
// or black; a mark mixes toward its face's ink.
TColor MixReaching(TColor color, TColor toward, TColor face, double ratio);

// The contrast a mark that carries information (a grid line) keeps against its face.
inline constexpr double kMarkContrast = 1.5;

// Disabled text keeps its colour unless it falls below 1.5:1 against face; then it takes the
// palette's disabled text (grey text).
TColor DisabledInk(TColor ink, TColor face);

// The system colour a palette role stands for, as a face (Window and Button: button face, Base:
// window, ToolTipBase: info background, Highlight: highlight); clBtnFace for any other role.
TColor RoleFace(QPalette::ColorRole role);

// A widget's face and ink as colour values, applied to its palette now and again at every
// palette change, so that it never keeps a colour resolved from an older palette. face clNone
// leaves the face role to the palette and reads the ink against that role's system colour.
struct WidgetColors {
  TColor face = clNone;
  QPalette::ColorRole faceRole = QPalette::Window;
  TColor ink = clNone;  // clNone: the palette's ink for the face
  QPalette::ColorRole inkRole = QPalette::WindowText;
  // The disabled colour group's ink, kept unless below 1.5:1 (DisabledInk); clNone: the ink.
  TColor disabledInk = clNone;
  bool operator==(const WidgetColors&) const = default;
};
void SetWidgetColors(QWidget& widget, const WidgetColors& colors);
// What SetWidgetColors last gave the widget; nullopt when it gave nothing.
std::optional<WidgetColors> GetWidgetColors(const QWidget& widget);
