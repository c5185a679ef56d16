#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "widgets/core/Canvas.h"
#include "widgets/core/Component.h"
#include "widgets/core/OWDGlobalHotKey.h"
#include "widgets/core/OWDRect.h"

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

enum TControlStyleFlag : unsigned {
  csAcceptsControls = 1u << 0,
  csCaptureMouse = 1u << 1,
  csClickEvents = 1u << 2,
  csOpaque = 1u << 3,
  csDoubleClicks = 1u << 4,
  csReplicatable = 1u << 5,
  csSetCaption = 1u << 6,
};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
using MouseEvent = std::function<void(Persistent* Sender, TMouseButton button, TShiftState shift, int x, int y)>;
using MouseMoveEvent = std::function<void(Persistent* Sender, TShiftState shift, int x, int y)>;

class Control;

// Keeps a control's loading and destroying states and takes the free notices of the
// components it links; it hands the notices on to the control.
class ControlComponent : public Component {
 public:
  explicit ControlComponent(Control& control) : control_(control) {}

 protected:
  void Notification(Component* component, Operation operation) override;

 private:
  Control& control_;
};

// A control of the library: a widget with the geometry, alignment, properties and events
// the library's controls expect. Left and Top are in the parent's client coordinates; a
// control may paint a ring of its own around its client area.
class Control : public QWidget, public Persistent {
 public:
  explicit Control(QWidget* parent = nullptr);
  ~Control() override;

  // The windowed flavour takes focus and owns a surface; the windowless one does not.
  virtual bool Windowed() const = 0;

  // The component that holds the states and receives free notices for this control.
  Component* AsComponent() { return &component_; }
  bool IsLoading() const { return component_.IsLoading(); }
  bool IsReading() const { return component_.IsReading(); }
  bool IsDestroying() const { return component_.IsDestroying(); }
  void BeginLoading() { component_.BeginLoading(); }
  // Ends loading; descendants finish their set-up in an override and call the base first.
  virtual void Loaded();

  // Geometry: SetBounds is the one path that moves and sizes.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  Rect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  // Places the aligned children inside rect; never gives a negative size.
  virtual void AlignControls(Rect rect);
  void Realign();

  // The ring the control paints around its client area, in pixels on each side.
  virtual int RingWidth() const { return 0; }
  virtual Rect ClientRect() const;
  // The area the client canvas covers, in client coordinates; the client rectangle unless a
  // control paints a strip beside it.
  virtual Rect PaintRect() const { return ClientRect(); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }

  unsigned ControlStyle() const { return controlStyle_; }
  void SetControlStyle(unsigned style);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  // Changes of the font reach FontChanged; setting it clears ParentFont.
  ::Font& Font() { return font_; }
  const ::Font& Font() const { return font_; }
  void SetFont(const ::Font& font);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool on);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool on);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool on);
  Qt::CursorShape Cursor() const { return cursor_; }
  void SetCursor(Qt::CursorShape shape);
  // Stored values only.
  unsigned Anchors = 0;
  QSize ConstraintsMin, ConstraintsMax;
  long Tag = 0;

  void Invalidate() { update(); }
  void Repaint() { repaint(); }
  // Re-applies what the window's creation decides; the base realigns and repaints.
  virtual void RecreateWnd();
  bool Focused() const { return hasFocus(); }
  virtual bool CanFocus() const;
  void SetFocus() { setFocus(Qt::OtherFocusReason); }

  NotifyEvent OnClick, OnDblClick, OnEnter, OnExit;
  MouseEvent OnMouseDown, OnMouseUp;
  MouseMoveEvent OnMouseMove;

 protected:
  friend class ControlComponent;
  virtual void Notification(Component* component, Component::Operation operation);

  // Changes of the properties reach these.
  virtual void EnabledChanged() { update(); }
  virtual void TextChanged() { update(); }
  virtual void ColorChanged();
  virtual void Ctl3DChanged() { update(); }
  virtual void FontChanged();
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  virtual void ParentCtl3DChanged();
  virtual void SysColorChange() {}
  // An Alt+letter accelerator offered to the window's controls; true when taken.
  virtual bool DialogChar(QChar) { return false; }

  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void DoEnter();
  virtual void DoExit();

  // Paints the client area through the canvas; (0, 0) is the client's top-left.
  virtual void Paint(Canvas& canvas);
  // Paints the ring around the client area, over the whole control.
  virtual void PaintWindow(Canvas& canvas);
  // Paints over the whole control after the client area was painted.
  virtual void PaintLook(Canvas&) {}

  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void childEvent(QChildEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

  static TShiftState ShiftOf(Qt::KeyboardModifiers modifiers);
  // The focus policy a windowed control takes for its TabStop.
  virtual Qt::FocusPolicy FocusPolicyFor(bool tabStop) const { return tabStop ? Qt::TabFocus : Qt::NoFocus; }
  // The offset of the parent's client origin inside the parent widget.
  int ParentRing() const;
  void ApplyGeometry();
  // Offers an accelerator to every control of the window.
  static bool SendDialogChar(QWidget* window, QChar c);

 private:
  ControlComponent component_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  unsigned controlStyle_ = csCaptureMouse | csClickEvents | csDoubleClicks;
  TColor color_ = clBtnFace;
  ::Font font_;
  bool parentFont_ = true;
  bool fontFromParent_ = false;
  bool parentColor_ = false;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  bool visible_ = true;
  bool tabStop_ = false;
  QString caption_, hint_;
  bool showHint_ = false, parentShowHint_ = true;
  Qt::CursorShape cursor_ = Qt::ArrowCursor;
  bool aligning_ = false;
  bool pressed_ = false;
};

// A control with a window: it can take the focus.
class WinControl : public Control {
 public:
  explicit WinControl(QWidget* parent = nullptr);
  bool Windowed() const override { return true; }
};

// A control without a window: no focus, stacked below its windowed siblings.
class GraphicControl : public Control {
 public:
  explicit GraphicControl(QWidget* parent = nullptr);
  bool Windowed() const override { return false; }
  bool CanFocus() const override { return false; }

 protected:
  bool event(QEvent* e) override;
  void StackBelowWindowed();
};
