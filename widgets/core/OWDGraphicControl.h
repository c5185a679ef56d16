#pragma once

#include "widgets/core/OWDBaseControl.h"
#include "widgets/core/OWDBevel.h"

// Windowless base with a bevel around its client area.
class TOWDGraphicControl : public TOWDBaseGraphicControl {
 public:
  explicit TOWDGraphicControl(QWidget* parent = nullptr);
  ~TOWDGraphicControl() override;

  TOWDBevel& Bevel() { return bevel_; }
  // Takes the settings and tells the control that its bevel changed.
  void SetBevel(const TOWDBevel* bevel);
  int BevelExt() const { return bevel_.GetTotalWidth(); }
  int BevelExtBoth() const { return 2 * BevelExt(); }

  void Paint(Canvas& canvas) override;

 private:
  TOWDBevel bevel_;
};
