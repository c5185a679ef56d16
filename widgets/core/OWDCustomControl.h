#pragma once

#include <memory>

#include "widgets/core/Control.h"
#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDEffects.h"
#include "widgets/core/OWDFaceController.h"
#include "widgets/core/OWDObject.h"
#include "widgets/core/OWDRect.h"
#include "widgets/core/OWDShapeFill.h"

// A control that can draw with the system's visual styles.
class IOWDThemedControl {
 public:
  virtual ~IOWDThemedControl() = default;
  virtual bool GetCtlXP() const = 0;
  virtual void SetCtlXP(bool on) = 0;
  virtual bool HasThemedLook() const = 0;
};

// A control that can be moved and sized with the mouse.
class IOWDMovableControl {
 public:
  virtual ~IOWDMovableControl() = default;
  virtual bool GetAllowMoving() const = 0;
  virtual void SetAllowMoving(bool on) = 0;
  virtual bool GetAllowSizing() const = 0;
  virtual void SetAllowSizing(bool on) = 0;
  virtual bool GetControlLocked() const = 0;
  virtual void SetControlLocked(bool on) = 0;
  virtual Rect GetMoveRect() const = 0;
  virtual void SetOnMove(NotifyEvent event) = 0;
  virtual NotifyEvent GetOnMove() const = 0;
};

// The theme class, part and state a control draws with.
struct TOWDThemePartState {
  QString className;
  int part = 0;
  int state = 0;
};

// Base of the library's windowed controls: background filling or borrowing, the flat look,
// focus and pointer events, the update counter and the background provider protocol.
class TOWDCustomControl : public WinControl,
                          public IOWDThemedControl,
                          public IOWDControlState,
                          public IOWDBackground,
                          public IOWDMovableControl {
 public:
  explicit TOWDCustomControl(QWidget* parent = nullptr);
  ~TOWDCustomControl() override;

  TOWDAboutVar About;
  NotifyEvent OnAfterEnter, OnAfterExit, OnMouseEnter, OnMouseExit;

  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  TOWDCustomImageList* ImageList() const { return imageList_; }
  void SetImageList(TOWDCustomImageList* list);
  // True when no list is linked or it has no image at (ListIndex, ImageIndex).
  bool IsImageMissing() const;
  void Loaded() override;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int index);
  TOWDBitmapEffectObject& BackFX() { return *backFX_; }
  void SetBackFX(const TOWDBitmapEffectObject* fx) { backFX_->Assign(fx); }
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool on);
  int SizingBorder() const { return sizingBorder_; }
  bool BringToFront() const { return bringToFront_; }

  // IOWDThemedControl.
  bool GetCtlXP() const override { return ctlXP_; }
  void SetCtlXP(bool on) override;
  bool HasThemedLook() const override { return false; }

  // IOWDMovableControl.
  bool GetAllowMoving() const override { return allowMoving_; }
  void SetAllowMoving(bool on) override { allowMoving_ = on; }
  bool GetAllowSizing() const override { return allowSizing_; }
  void SetAllowSizing(bool on) override { allowSizing_ = on; }
  bool GetControlLocked() const override { return controlLocked_; }
  void SetControlLocked(bool on) override { controlLocked_ = on; }
  Rect GetMoveRect() const override { return ClientRect(); }
  void SetOnMove(NotifyEvent event) override { onMove_ = std::move(event); }
  NotifyEvent GetOnMove() const override { return onMove_; }

  // IOWDControlState.
  bool IsFocused() const override { return hasFocus(); }
  bool IsMouseAbove() const override { return mouseAbove_; }
  bool GetTransparent() const override { return transparent_; }
  bool GetCtlXPBackground() const override { return ctlXP_; }
  bool GetCtl3D() const override { return Ctl3D(); }
  bool GetEnabledState() const override { return isEnabled(); }
  TColor GetColor() const override { return Color(); }

  void SetFocusedState(bool on);
  bool FocusedState() const { return focused_; }
  void BeginUpdate() { ++updateCount_; }
  virtual void EndUpdate(bool repaint);
  bool IsUpdating() const { return updateCount_ > 0; }
  bool IsThemed() const;
  virtual TOWDThemePartState GetThemePartState() const;

  virtual void ThemeChanged();
  virtual bool ThemeParentBackgroundAllowed() const { return true; }
  virtual bool UseThemeParentBackground();
  virtual QString ThemeClassName() const { return "EDIT"; }
  virtual void StateChanged();
  virtual bool IsReadOnlyState() const { return false; }
  virtual void ImageListChanged() { StateChanged(); }
  virtual bool UsesParentBackground() { return transparent_ && HasBackgroundProvider(); }

  // IOWDBackground.
  Bitmap* GetBackgroundBitmap() override;
  bool HasBackgroundProvider() override;
  bool DrawParentBackground(Canvas&, const Rect&, unsigned, QPoint) override { return false; }
  bool IsTransparent() override { return transparent_; }
  // Turns a point of this control's client area into a point of the provider's picture.
  bool GetBackgroundOffset(QPoint& offset) override;
  const Palette* GetBackgroundPalette() override { return nullptr; }
  void RefreshBackground() override;
  QWidget* GetControl(int index) override;
  int GetControlCount() override;

 protected:
  virtual void DoMove() {
    if (onMove_) onMove_(this);
  }
  virtual void CtlXPChanged() {}
  virtual void FlatChanged() {}
  virtual void MouseEnter();
  virtual void MouseExit();
  virtual void FillBackground(Canvas& canvas);
  // Record the look to draw at the end of every paint.
  virtual void PaintFlatBorder();
  virtual void PaintHotBorder();

  void DoEnter() override;
  void DoExit() override;
  void Notification(Component* component, Component::Operation operation) override;
  void Paint(Canvas& canvas) override;

  bool event(QEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

  enum class Look { None, Flat, Hot };
  Look look_ = Look::None;
  int updateCount_ = 0;
  bool themeBackgroundDrawn_ = false;
  bool faceHover_ = false;
  bool repaintOnState_ = true;

 private:
  bool bringToFront_ = true;
  bool mouseAbove_ = false;
  bool focused_ = false;
  bool flat_ = false;
  bool transparent_ = false;
  TOWDCustomImageList* imageList_ = nullptr;
  TOWDChangeLink imageLink_;
  int imageIndex_ = 0, listIndex_ = 0;
  bool allowMoving_ = false, allowSizing_ = false, sizeGrip_ = false, controlLocked_ = false;
  int sizingBorder_ = 4;
  NotifyEvent onMove_;
  std::unique_ptr<TOWDBitmapEffectObject> backFX_;
  bool ctlXP_ = true;
};
