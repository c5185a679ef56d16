/*
 * Turns property changes, layout and Qt events into the virtual hooks and handlers of a control. A
 * change of bounds, alignment or visibility leads to Realign, which hands the client rectangle to
 * AlignControls, and that places children through their own SetBounds; the aligning_ flag stops
 * the requests they send back. Colour and font changes travel down to children that still follow
 * their parent. Painting builds one image in three passes, ring, client area and overlay, and
 * mouse positions are shifted by the ring before a handler sees them.
 */
#include "widgets/core/Control.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

void ControlComponent::Notification(Component* component, Operation operation) {
  Component::Notification(component, operation);
  control_.Notification(component, operation);
}

// The parent's colour, 3D state and font are copied before OnChange is hooked up, so this first
// copy cannot clear parentFont_ or call FontChanged. The colour is copied once only, since
// parentColor_ starts false, while the font and 3D state go on following the parent.
Control::Control(QWidget* parent) : QWidget(parent), component_(*this) {
  if (auto* p = dynamic_cast<Control*>(parent)) {
    color_ = p->Color();
    ctl3D_ = p->Ctl3D();
    font_.Assign(&p->Font());
  }
  font_.OnChange = [this](Persistent*) {
    if (!fontFromParent_) parentFont_ = false;
    FontChanged();
  };
}

// parentFont_ is not touched here: the OnChange handler set in the constructor clears it.
void Control::SetFont(const ::Font& font) { font_.Assign(&font); }

void Control::SetParentFont(bool on) {
  if (parentFont_ == on) return;
  parentFont_ = on;
  if (on) ParentFontChanged();
}

void Control::ParentFontChanged() {
  if (!parentFont_) return;
  if (auto* p = dynamic_cast<Control*>(parentWidget())) {
    // The flag tells the OnChange handler that this change comes from the parent; without it,
    // following the parent once would end the following.
    fontFromParent_ = true;
    font_.Assign(&p->Font());
    fontFromParent_ = false;
  }
}

void Control::FontChanged() {
  // Children that follow this font take it, then this control repaints: asked in this order,
  // Qt paints a transparent child and the control under it once, not the control twice.
  for (QObject* o : children())
    if (auto* c = dynamic_cast<Control*>(o)) c->ParentFontChanged();
  update();
}

// Set before the members go, so that a Realign from here on returns at once.
Control::~Control() { component_.Destroying(); }

void Control::Loaded() { component_.Component::Loaded(); }

void Control::Notification(Component*, Component::Operation) {}

int Control::ParentRing() const {
  auto* p = dynamic_cast<const Control*>(parentWidget());
  return p ? p->RingWidth() : 0;
}

// The stored position counts from the parent's client origin, Qt's from the parent widget's
// corner: with a parent ring of 2, a left_ of 10 becomes x = 12.
void Control::ApplyGeometry() {
  int ring = ParentRing();
  setGeometry(left_ + ring, top_ + ring, width_, height_);
}

void Control::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Unchanged bounds stop here, so repeated layout passes settle without more work.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyGeometry();
  // A hidden widget gets its resize event only when shown.
  if (resized) Realign();
  // An aligned child that changes affects its siblings, so the parent lays out again. If the
  // change came from the parent's own pass, aligning_ makes this call return.
  if (align_ != alNone)
    if (auto* p = dynamic_cast<Control*>(parentWidget())) p->Realign();
}

void Control::SetAlign(TAlign align) {
  if (align_ == align) return;
  align_ = align;
  // Also needed on a change to alNone, because the siblings may now take the space.
  if (auto* p = dynamic_cast<Control*>(parentWidget())) p->Realign();
}

// A ring of 2 leaves 96 of a width of 100; a width of 3 gives 0, not -1.
Rect Control::ClientRect() const {
  int ring = RingWidth();
  return {0, 0, std::max(width_ - 2 * ring, 0), std::max(height_ - 2 * ring, 0)};
}

void Control::Realign() {
  if (aligning_ || IsDestroying()) return;
  aligning_ = true;
  AlignControls(ClientRect());
  aligning_ = false;
}

// Each placed child cuts its strip off r, which is a copy. In a client of 200 by 100, an alTop
// child 20 high gets (0, 0, 200, 20), an alLeft child 50 wide then gets (0, 20, 50, 80), and the
// alClient child gets (50, 20, 150, 80).
void Control::AlignControls(Rect r) {
  // Top and bottom first, then left and right, then the client, in child order.
  auto place = [&](TAlign which) {
    for (QObject* o : children()) {
      auto* c = dynamic_cast<Control*>(o);
      if (!c || c->Align() != which || !c->Visible()) continue;
      // Clamped because a SetBounds override may keep more than it was given and leave r inverted.
      int w = std::max(r.Width(), 0), h = std::max(r.Height(), 0);
      switch (which) {
        case alTop:
          c->SetBounds(r.Left, r.Top, w, std::min(c->Height(), h));
          // The height is read again after SetBounds, since an override may have settled on
          // another size.
          r.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - std::min(c->Height(), h), w, std::min(c->Height(), h));
          r.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, std::min(c->Width(), w), h);
          r.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(r.Right - std::min(c->Width(), w), r.Top, std::min(c->Width(), w), h);
          r.Right -= c->Width();
          break;
        case alClient:
          // r is not reduced, so several alClient children share the same rectangle.
          c->SetBounds(r.Left, r.Top, w, h);
          break;
        case alNone:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

void Control::SetControlStyle(unsigned style) {
  controlStyle_ = style;
  // Tells Qt that the control covers all its pixels, so nothing needs to be painted beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent, (style & csOpaque) != 0);
}

void Control::SetColor(TColor color) {
  // Setting the colour it already has still detaches a control that follows its parent; only an
  // already detached one returns here.
  if (color_ == color && !parentColor_) return;
  bool changed = color_ != color;
  color_ = color;
  parentColor_ = false;
  if (changed) ColorChanged();
}

void Control::SetParentColor(bool on) {
  if (parentColor_ == on) return;
  parentColor_ = on;
  if (on) ParentColorChanged();
}

void Control::ColorChanged() {
  update();
  for (QObject* o : children())
    if (auto* c = dynamic_cast<Control*>(o)) c->ParentColorChanged();
}

void Control::ParentColorChanged() {
  if (!parentColor_) return;
  auto* p = dynamic_cast<Control*>(parentWidget());
  if (p && p->Color() != color_) {
    // Written directly and not through SetColor, which would clear parentColor_. ColorChanged then
    // carries the colour on to the next level of followers.
    color_ = p->Color();
    ColorChanged();
  }
}

void Control::SetCtl3D(bool on) {
  if (ctl3D_ == on && !parentCtl3D_) return;
  bool changed = ctl3D_ != on;
  ctl3D_ = on;
  parentCtl3D_ = false;
  if (changed) Ctl3DChanged();
}

void Control::SetParentCtl3D(bool on) {
  if (parentCtl3D_ == on) return;
  parentCtl3D_ = on;
  if (on) ParentCtl3DChanged();
}

void Control::ParentCtl3DChanged() {
  if (!parentCtl3D_) return;
  auto* p = dynamic_cast<Control*>(parentWidget());
  if (p && p->Ctl3D() != ctl3D_) {
    ctl3D_ = p->Ctl3D();
    Ctl3DChanged();
  }
}

// EnabledChanged is called from the EnabledChange event, so it also runs when Qt disables the
// control along with its parent.
void Control::SetEnabled(bool on) {
  if (isEnabled() == on) return;
  setEnabled(on);
}

// visible_ holds the control's own setting, whereas isVisible() is false while an ancestor is
// hidden. Layout goes by visible_ and so works before the window is shown.
void Control::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  setVisible(on);
  if (auto* p = dynamic_cast<Control*>(parentWidget())) p->Realign();
}

void Control::SetTabStop(bool on) {
  if (tabStop_ == on) return;
  tabStop_ = on;
  // A windowless control only stores the value; its focus policy stays as it was.
  if (Windowed()) setFocusPolicy(FocusPolicyFor(on));
}

void Control::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  TextChanged();
}

void Control::SetHint(const QString& hint) {
  if (hint_ == hint) return;
  hint_ = hint;
  setToolTip(showHint_ ? hint_ : QString());
}

void Control::SetShowHint(bool on) {
  // Cleared even when the value is unchanged: setting it explicitly ends the following.
  parentShowHint_ = false;
  if (showHint_ == on) return;
  showHint_ = on;
  setToolTip(showHint_ ? hint_ : QString());
}

void Control::SetParentShowHint(bool on) { parentShowHint_ = on; }

void Control::SetCursor(Qt::CursorShape shape) {
  if (cursor_ == shape) return;
  cursor_ = shape;
  setCursor(shape);
}

// Children are moved first because Realign alone is not enough: SetBounds returns early for a
// child whose stored bounds are unchanged, even though a new ring shifts its place in the widget.
void Control::RecreateWnd() {
  // The ring may have changed: children's places follow it.
  for (QObject* o : children())
    if (auto* c = dynamic_cast<Control*>(o)) c->ApplyGeometry();
  Realign();
  update();
  for (QObject* o : children())
    if (auto* c = dynamic_cast<Control*>(o); c && c->Windowed()) c->RecreateWnd();
}

bool Control::CanFocus() const { return Windowed() && isEnabled() && isVisible(); }

void Control::Click() {
  if (OnClick) OnClick(this);
}

void Control::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void Control::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void Control::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void Control::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void Control::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void Control::DoExit() {
  if (OnExit) OnExit(this);
}

void Control::Paint(Canvas&) {}

void Control::PaintWindow(Canvas&) {}

bool Control::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::EnabledChange:
      EnabledChanged();
      break;
    // A new parent may have another ring, so the position is applied again before the followed
    // properties are taken over.
    case QEvent::ParentChange:
      ApplyGeometry();
      ParentColorChanged();
      ParentCtl3DChanged();
      ParentFontChanged();
      break;
    case QEvent::ApplicationPaletteChange:
      // The system colours are the palette's: everything drawn in them is drawn again.
      SysColorChange();
      update();
      break;
    // Qt sends this before it tries its shortcuts. Accepting it once a control has taken the
    // letter keeps the same key from also triggering a shortcut.
    case QEvent::ShortcutOverride: {
      auto* k = static_cast<QKeyEvent*>(e);
      if ((k->modifiers() & Qt::AltModifier) && !k->text().isEmpty() && SendDialogChar(window(), k->text().at(0))) {
        e->accept();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::event(e);
}

bool Control::SendDialogChar(QWidget* window, QChar c) {
  for (auto* w : window->findChildren<Control*>())
    if (w->isEnabled() && w->isVisible() && w->DialogChar(c)) return true;
  return false;
}

// Each canvas lives in its own block, so it is gone before the next one opens on the same image.
// The passes run from back to front.
void Control::paintEvent(QPaintEvent*) {
  // An opaque control starts from its colour; any other from nothing, so that what it
  // leaves unpainted shows its parent.
  // At the ratio of the device painted now: a window moved to another screen, or a
  // rendering into an image, paints at its own.
  QPainter p(this);
  bool opaque = controlStyle_ & csOpaque;
  QImage image = DeviceImage(width(), height(), PaintRatio(p), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  image.fill(opaque ? ToQColor(color_) : QColor(Qt::transparent));
  {
    Canvas window(image);
    PaintWindow(window);
  }
  {
    // The client area is painted in place: at a fractional ratio its edges stay where the
    // window's are.
    const Rect client = PaintRect();
    const int ring = RingWidth();
    Canvas canvas(image);
    canvas.SetArea({ring, ring}, {client.Width(), client.Height()});
    Paint(canvas);
  }
  {
    Canvas window(image);
    PaintLook(window);
  }
  p.drawImage(0, 0, image);
}

void Control::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Realign();
}

void Control::childEvent(QChildEvent* e) {
  QWidget::childEvent(e);
  // A child added from its own constructor is not a Control yet, so this pass skips it; its later
  // SetAlign asks for another.
  if ((e->added() || e->removed()) && !IsDestroying()) Realign();
}

TShiftState Control::ShiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? ssShift : 0) | (m & Qt::AltModifier ? ssAlt : 0) |
         (m & Qt::ControlModifier ? ssCtrl : 0);
}

// Buttons other than right and middle, side buttons included, are reported as mbLeft. Click
// detection tests the Qt button itself, so they never cause a Click.
static TMouseButton ToButton(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

void Control::mousePressEvent(QMouseEvent* e) {
  // Client coordinates, which are negative on the left or top ring: with a ring of 2, widget x = 1
  // gives -1.
  QPoint pt = e->position().toPoint() - QPoint(RingWidth(), RingWidth());
  // Pressing another button while the left one is held clears the flag and so cancels the click.
  pressed_ = e->button() == Qt::LeftButton;
  MouseDown(ToButton(e->button()), ShiftOf(e->modifiers()), pt.x(), pt.y());
}

void Control::mouseMoveEvent(QMouseEvent* e) {
  QPoint pt = e->position().toPoint() - QPoint(RingWidth(), RingWidth());
  MouseMove(ShiftOf(e->modifiers()), pt.x(), pt.y());
}

void Control::mouseReleaseEvent(QMouseEvent* e) {
  QPoint pt = e->position().toPoint() - QPoint(RingWidth(), RingWidth());
  // Decided, and pressed_ cleared, before any handler runs, so a handler that starts its own event
  // loop finds no press pending. The whole widget counts, ring included; releasing outside it
  // gives MouseUp without Click.
  bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  pressed_ = false;
  MouseUp(ToButton(e->button()), ShiftOf(e->modifiers()), pt.x(), pt.y());
  if (click && (controlStyle_ & csClickEvents)) Click();
}

// Qt sends this in place of the second press. With csDoubleClicks, pressed_ stays false, so the
// second release adds no Click and the handlers see Click, then DblClick; without it, they see two
// Clicks.
void Control::mouseDoubleClickEvent(QMouseEvent* e) {
  if (controlStyle_ & csDoubleClicks) {
    DblClick();
    return;
  }
  mousePressEvent(e);
}

void Control::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // Switching windows or opening a popup moves Qt's focus but does not count as entering or
  // leaving the control.
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) DoEnter();
}

void Control::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) DoExit();
}

WinControl::WinControl(QWidget* parent) : Control(parent) { setFocusPolicy(Qt::NoFocus); }

GraphicControl::GraphicControl(QWidget* parent) : Control(parent) {
  setFocusPolicy(Qt::NoFocus);
  // The base constructors cannot reach this class's event override, so the first stacking is done
  // here.
  StackBelowWindowed();
}

bool GraphicControl::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) StackBelowWindowed();
  return Control::event(e);
}

// children() runs from the bottom of the stack to the top, so going under the first windowed
// sibling puts this control below all of them. Plain Qt widgets count as windowed and separate
// windows are skipped. stackUnder reorders the list being walked, hence the immediate return.
void GraphicControl::StackBelowWindowed() {
  QWidget* p = parentWidget();
  if (!p) return;
  for (QObject* o : p->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == this || w->isWindow()) continue;
    auto* c = dynamic_cast<Control*>(w);
    if (!c || c->Windowed()) {
      stackUnder(w);
      return;
    }
  }
}
