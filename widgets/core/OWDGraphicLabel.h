#pragma once

#include "widgets/core/OWDCustomGraphicLabel.h"

// The graphic label with its properties published.
class TOWDGraphicLabel : public TOWDCustomGraphicLabel {
 public:
  using TOWDCustomGraphicLabel::TOWDCustomGraphicLabel;
};
