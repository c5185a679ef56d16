#pragma once

#include "widgets/core/OWDCustomParentPanel.h"

// A parent panel that shows a background picture from its image list.
class TOWDBackPanel : public TOWDCustomParentPanel {
 public:
  explicit TOWDBackPanel(QWidget* parent = nullptr);

  // Stored only: no behaviour is attached to them.
  bool Locked = false;
  bool NoHandleUpdate = false;
  bool QuickDraw = false;
};
