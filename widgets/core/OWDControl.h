#pragma once

#include <functional>

#include "widgets/core/Control.h"
#include "widgets/core/OWDCustomComponent.h"
#include "widgets/core/OWDCustomControl.h"
#include "widgets/core/OWDShapeFill.h"

// Bits of the bounds-changed flags.
enum : int { bcSize = 1, bcPosition = 2 };
using BoundsChangedEvent = std::function<void(Persistent* Sender, int flags)>;

// The provider of a control's background: its parent when that is not a window; on a
// window, the first of its components that is not a widget and answers IOWDBackground.
IOWDBackground* OWDBackgroundProvider(const QWidget* control);

// Copies the picture's area whose top-left is source into dest of the canvas. Nothing is read
// outside the picture: where the area leaves it, dest is filled with fill.
void OWDCopyPicture(Canvas& canvas, const Rect& dest, Bitmap& picture, QPoint source, TColor fill);

// Base of the library's windowless controls: mouse enter and exit, bounds changes, an
// update counter that holds back repaints, and the background provider protocol.
class TOWDControl : public GraphicControl, public IOWDBackground, public IOWDThemedControl {
 public:
  explicit TOWDControl(QWidget* parent = nullptr);

  TOWDAboutVar About;
  NotifyEvent OnMouseEnter, OnMouseExit;
  BoundsChangedEvent OnBoundsChanged;

  void SetBounds(int left, int top, int width, int height) override;

  bool GetCtlXP() const override { return ctlXP_; }
  void SetCtlXP(bool on) override;
  bool HasThemedLook() const override { return false; }
  bool IsThemed() const;
  bool IsUpdating() const { return updateCount_ > 0; }

  virtual void ThemeChanged();
  virtual void Redraw();

  // IOWDBackground.
  Bitmap* GetBackgroundBitmap() override;
  bool HasBackgroundProvider() override;
  bool DrawParentBackground(Canvas& canvas, const Rect& r, unsigned flags, QPoint offset) override;
  bool IsTransparent() override { return false; }
  // Turns a point of this control into a point of the provider's picture.
  bool GetBackgroundOffset(QPoint& offset) override;
  std::optional<Palette> GetBackgroundPalette() override { return std::nullopt; }
  void RefreshBackground() override {}
  QWidget* GetControl(int) override { return nullptr; }
  int GetControlCount() override { return 0; }

 protected:
  virtual void BoundsChanged(int flags);
  virtual void DoMouseEnter();
  virtual void DoMouseExit();
  virtual bool DrawDesignFrame() const { return true; }
  // The plain fill: the client rectangle in Color.
  void FillPlain(Canvas& canvas);

  int updateCount_ = 0;

  bool event(QEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  bool ctlXP_ = false;
};
