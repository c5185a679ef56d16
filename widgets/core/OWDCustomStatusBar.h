#pragma once

#include "widgets/core/OWDCustomBevelPanel.h"

// A status bar on the bevel panel; only the offset its labels ask for is present.
class TOWDCustomStatusBar : public TOWDCustomBevelPanel {
 public:
  using TOWDCustomBevelPanel::TOWDCustomBevelPanel;
  // Extra text offset for labels placed on the bar.
  virtual int ExtraTextOffset() const { return 0; }
};
