#pragma once

#include "widgets/core/OWDBevel.h"
#include "widgets/core/OWDCustomPanel.h"

// A panel framed by an owned bevel, with a size grip and the flat look drawn through the bevel.
class TOWDCustomBevelPanel : public TOWDCustomPanel {
 public:
  explicit TOWDCustomBevelPanel(QWidget* parent = nullptr);
  ~TOWDCustomBevelPanel() override;

  TOWDBevel& Bevel() { return bevel_; }
  const TOWDBevel& Bevel() const { return bevel_; }
  void SetBevel(const TOWDBevel* bevel) { bevel_.Assign(bevel); }
  int BevelWidth() const { return bevel_.GetTotalWidth(); }
  int BevelWidthBoth() const { return 2 * BevelWidth(); }

  // In bmWindows mode the window border: the client edge with Ctl3D, else a single frame;
  // none when themed.
  int RingWidth() const override;
  TOWDBevel* EffectiveBevel() const override;
  Rect GetSizeGripRect() const override;
  bool HasThemedLook() const override { return false; }
  void StateChanged(Persistent* sender = nullptr) override;
  void ThemeChanged() override;
  void AlignControls(Rect r) override;

 protected:
  bool DrawDesignFrame() const override { return bevel_.GetTotalWidth() == 0 && bevel_.Mode() != bmWindows; }
  void Ctl3DChanged() override;
  void DoEnter() override;
  void MouseEnter() override;
  void DrawFlatLook(Canvas& window) override;
  void DrawHotLook(Canvas& window) override;
  void Paint(Canvas& canvas) override;
  // The grip in the grip rectangle: the style's when themed, the classic one otherwise.
  void PaintSizeGrip(Canvas& canvas);
  bool event(QEvent* e) override;

  // True when the face controller supplies the bevel.
  bool FaceBevel() const { return EffectiveBevel() != &bevel_; }

 private:
  TOWDBevel bevel_;
};
