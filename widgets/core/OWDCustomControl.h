#pragma once

#include <memory>
#include <optional>

#include "widgets/core/Control.h"
#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDEffects.h"
#include "widgets/core/OWDFaceController.h"
#include "widgets/core/OWDObject.h"
#include "widgets/core/OWDRect.h"
#include "widgets/core/OWDShapeFill.h"

class TOWD3DCaption;
class TOWDBevel;
class TOWDFillObject;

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
  TOWDFaceController* FaceController() const { return faceController_; }
  void SetFaceController(TOWDFaceController* controller);
  bool FaceHover() const { return faceHover_; }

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

  // What the face controller says for the present state, else the control's own value.
  const ::Font& EffectiveFont() const;
  TOWD3DCaption* EffectiveFont3D() const;
  bool EffectiveTransparent() const;
  bool EffectiveCtlXP() const;
  TColor EffectiveColor() const;
  virtual TOWDFillObject* EffectiveFill() const;
  TOWDBitmapEffectObject& EffectiveBackFX() const;
  bool EffectiveCtlXPBackground() const;
  bool EffectiveCtl3D() const { return Ctl3D(); }
  virtual TOWDBevel* EffectiveBevel() const;

  void SetFocusedState(bool on);
  bool FocusedState() const { return focused_; }
  void BeginUpdate() { ++updateCount_; }
  virtual void EndUpdate(bool repaint);
  bool IsUpdating() const { return updateCount_ > 0; }
  bool IsThemed() const;
  virtual TOWDThemePartState GetThemePartState() const;
  // The themed part of the present state in r; false when nothing was drawn.
  bool PaintThemeBackground(Canvas& canvas, const Rect& r) const;
  // One part of the control's theme class in r, for controls of several parts; false when
  // nothing was drawn. The content rectangle of such a part (r when the part has no edge).
  bool PaintThemePart(Canvas& canvas, int part, int state, const Rect& r) const;
  Rect ThemePartContentRect(int part, const Rect& r) const;
  // The theme handles: set while the control exists and is themed.
  const std::optional<ThemeHandle>& Theme() const { return theme_; }
  const std::optional<ThemeHandle>& StatusTheme() const { return statusTheme_; }
  void RecreateWnd() override;

  virtual void ThemeChanged();
  virtual bool ThemeParentBackgroundAllowed() const { return true; }
  virtual bool UseThemeParentBackground();
  virtual QString ThemeClassName() const { return "EDIT"; }
  virtual void OpenThemeHandles();
  virtual void CloseThemeHandles();
  // sender: the object whose change this is, or nullptr.
  virtual void StateChanged(Persistent* sender = nullptr);
  virtual bool IsReadOnlyState() const { return false; }
  virtual void ImageListChanged() { StateChanged(); }
  virtual bool UsesParentBackground() { return EffectiveTransparent() && HasBackgroundProvider(); }
  virtual Rect GetSizeGripRect() const { return ClientRect(); }

  // IOWDBackground.
  Bitmap* GetBackgroundBitmap() override;
  bool HasBackgroundProvider() override;
  bool DrawParentBackground(Canvas&, const Rect&, unsigned, QPoint) override { return false; }
  bool IsTransparent() override { return transparent_; }
  // Turns a point of this control's client area into a point of the provider's picture.
  bool GetBackgroundOffset(QPoint& offset) override;
  std::optional<Palette> GetBackgroundPalette() override;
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
  virtual bool DrawDesignFrame() const { return true; }
  virtual void FillBackground(Canvas& canvas);
  // Record the look drawn at the end of every paint, and ask for a paint when it changed.
  virtual void PaintFlatBorder();
  virtual void PaintHotBorder();
  // The recorded looks, drawn over the whole control.
  virtual void DrawFlatLook(Canvas& window);
  virtual void DrawHotLook(Canvas& window);
  // The looks through the window context: frames over the whole control.
  void DrawWindowFlat(Canvas& window);
  void DrawWindowHot(Canvas& window);


 public:
  // Where the pointer may move or size the control (client coordinates).
  enum class Zone { None, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight, Move };
  Zone HitZone(QPoint client) const;

 protected:
  bool Dragging() const { return drag_ != Zone::None; }

  void DoEnter() override;
  void DoExit() override;
  void Notification(Component* component, Component::Operation operation) override;
  void Paint(Canvas& canvas) override;
  void PaintWindow(Canvas& window) override;
  void PaintLook(Canvas& window) override;
  void SysColorChange() override;

  bool event(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

  enum class Look { None, Flat, Hot };
  // Whether focus or hover still asks for the hot look.
  bool HotLookHeld() const;
  // Back to the control's own look.
  void DropLook();
  Look look_ = Look::None;
  int updateCount_ = 0;
  bool themeBackgroundDrawn_ = false;
  bool faceHover_ = false;
  bool repaintOnState_ = true;
  bool painting_ = false;

 private:
  template <class T>
  T* Setting(const char* className) const;
  void FaceHoverChanged();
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
  TOWDFaceController* faceController_ = nullptr;
  std::optional<ThemeHandle> theme_, statusTheme_;
  bool created_ = false;
  Zone drag_ = Zone::None;
  QPoint dragStart_;
  Rect dragBounds_;
};
