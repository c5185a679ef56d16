#pragma once

#include "widgets/core/OWDCustomGlyphLabel.h"

// The glyph label with its properties published.
class TOWDGlyphLabel : public TOWDCustomGlyphLabel {
 public:
  using TOWDCustomGlyphLabel::TOWDCustomGlyphLabel;
};
