/*
 * Turns stored style names into TOWDUserButtonStyle values, sorts styles by look and cuts one cell
 * out of the built-in glyph strip. The functions share no changing state, only constant tables, so
 * they can be called in any order. Name lookup and the flat test both lean on the numeric order of
 * the enum.
 */
#include "widgets/core/OWDButtonBase.h"

#include <QFile>
#include <array>
#include <string>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDError.h"

namespace {

// The position is the enum value: OWDReadButtonStyle casts the index, so "ubsCombo" at 10 gives
// ubsCombo. A new style goes to the same place in both lists.
constexpr std::array<std::string_view, 14> kStyleNames = {
    "ubsWin31",     "ubsWin40",    "ubsMorvel",     "ubsMorvelFlat",   "ubsFlat",
    "ubsFlatUnColored", "ubsNavigator", "ubsExplorer", "ubsExplorerColored", "ubsIntegrated",
    "ubsCombo",     "ubsOffice",   "ubsOfficeTransp", "ubsWin40Ext",
};

struct RetiredStyle {
  std::string_view name;
  TOWDUserButtonStyle style;
};
constexpr std::array<RetiredStyle, 3> kRetiredStyles = {{
    {"ubsWinXP", ubsWin40},
    {"ubsWinXPCombo", ubsCombo},
    {"ubsWinXPTool", ubsExplorer},
}};

constexpr int kGlyphCells = 8;

}  // namespace

void OWDReadButtonStyle(std::string_view identifier, TOWDUserButtonStyle& style, bool& xp) {
  for (const auto& retired : kRetiredStyles)
    if (identifier == retired.name) {
      style = retired.style;
      xp = true;
      return;
    }
  for (size_t i = 0; i < kStyleNames.size(); ++i)
    if (identifier == kStyleNames[i]) {
      style = TOWDUserButtonStyle(i);
      return;
    }
  throw EOWDError("Invalid property value: " + std::string(identifier));
}

bool OWDIsHotButtonStyle(TOWDUserButtonStyle style) {
  switch (style) {
    case ubsMorvel:
    case ubsMorvelFlat:
    case ubsFlat:
    case ubsNavigator:
    case ubsExplorer:
    case ubsExplorerColored:
    case ubsOffice:
    case ubsOfficeTransp:
      return true;
    default:
      return false;
  }
}

bool OWDIsFlatButtonStyle(TOWDUserButtonStyle style) {
  // A range test on the stored values 3 to 8; a style inserted between them would become flat too.
  return style >= ubsMorvelFlat && style <= ubsExplorerColored;
}

int OWDButtonStyleFrameWidth(int style) {
  // Bit 7 and above are dropped, so 129 counts as 1, ubsWin40, and gives 2.
  switch (style & 127) {
    case ubsWin31:
      return 3;
    case ubsWin40:
    case ubsMorvel:
    case ubsMorvelFlat:
    case ubsNavigator:
    case ubsIntegrated:
    case ubsWin40Ext:
      return 2;
    default:
      return 1;
  }
}

void OWDGetButtonGlyph(Bitmap* bitmap, int n) {
  if (!bitmap) return;
  QFile strip(QStringLiteral(":/widgets/core/OWDBMPGLYPH.bmp"));
  if (!strip.open(QIODevice::ReadOnly)) throw EOWDError("Cannot open the glyph strip");
  bitmap->LoadFromBmp(strip.readAll());
  n &= 127;
  if (n >= 2 && n <= kGlyphCells) {
    // Source and target are the same bitmap, hence the copy. For n = 3 the columns 26 to 39 move
    // to 0 to 13.
    const Bitmap source = *bitmap;
    bitmap->CopyRect({0, 0, kGlyphCellWidth, kGlyphCellHeight}, source,
                     {(n - 1) * kGlyphCellWidth, 0, n * kGlyphCellWidth, kGlyphCellHeight});
  }
  bitmap->SetWidth(kGlyphCellWidth);
}
