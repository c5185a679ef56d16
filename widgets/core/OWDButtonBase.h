#pragma once

#include <cstdint>
#include <string_view>

class Bitmap;

// Button styles; the value is what is stored.
enum TOWDUserButtonStyle : uint8_t {
  ubsWin31,
  ubsWin40,
  ubsMorvel,
  ubsMorvelFlat,
  ubsFlat,
  ubsFlatUnColored,
  ubsNavigator,
  ubsExplorer,
  ubsExplorerColored,
  ubsIntegrated,
  ubsCombo,
  ubsOffice,
  ubsOfficeTransp,
  ubsWin40Ext,
};

enum TOWDArrowPosition { apRightText, apLeftText, apRightGlyph, apLeftGlyph };

// Reads a stored style identifier. The retired XP identifiers give their replacement and
// set xp; any other is looked up by name and leaves xp alone. An unknown identifier raises
// EOWDError and changes nothing.
void OWDReadButtonStyle(std::string_view identifier, TOWDUserButtonStyle& style, bool& xp);

// The styles that react to the mouse passing over them.
bool OWDIsHotButtonStyle(TOWDUserButtonStyle style);
// ubsMorvelFlat .. ubsExplorerColored.
bool OWDIsFlatButtonStyle(TOWDUserButtonStyle style);
// Frame width in pixels; the value is taken modulo 128.
int OWDButtonStyleFrameWidth(int style);

// The library's glyph strip: eight 13 x 14 cells, cell 1 an ellipsis.
inline constexpr int kGlyphCellWidth = 13;
inline constexpr int kGlyphCellHeight = 14;
// Loads cell n (modulo 128) of the strip into bitmap, 13 pixels wide; a cell outside 1..8
// leaves the ellipsis. A missing bitmap does nothing.
void OWDGetButtonGlyph(Bitmap* bitmap, int n);
