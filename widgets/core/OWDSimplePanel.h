#pragma once

#include "widgets/core/OWDCustomBevelPanel.h"

// A bevel panel with a themed one-pixel border; with a size grip its client area stops above
// the grip row.
class TOWDSimplePanel : public TOWDCustomBevelPanel {
 public:
  static constexpr int kGripRow = 16;

  explicit TOWDSimplePanel(QWidget* parent = nullptr);

  bool HasThemedLook() const override { return true; }
  int RingWidth() const override;
  Rect ClientRect() const override;
  Rect PaintRect() const override;
  Rect GetSizeGripRect() const override;

  // Stored only: no behaviour is attached to them.
  bool Locked = false;
  bool NoHandleUpdate = false;
};
