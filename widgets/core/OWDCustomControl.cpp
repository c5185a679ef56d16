/*
 * Paints a windowed control in layers: PaintWindow draws the resting border, Paint fills the
 * background, and PaintLook puts the recorded flat or hot look on top. Focus, pointer and property
 * changes record a look in look_ or ask for a repaint, and the drawing follows later. Colors,
 * fonts and effects are read through the Effective getters, which prefer the face controller's
 * answer to the control's own value. Theme handles are opened at the first show and reopened by
 * ThemeChanged and RecreateWnd. A left press in a zone found by HitZone starts a drag that mouse
 * moves turn into SetBounds calls.
 */
#include "widgets/core/OWDCustomControl.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QMouseEvent>

#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDBevel.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDTheme.h"

TOWDCustomControl::TOWDCustomControl(QWidget* parent)
    : WinControl(parent), backFX_(std::make_unique<TOWDBitmapEffectObject>()) {
  backFX_->OnChange = [this](Persistent*) { StateChanged(); };
  backFX_->AlphaBlend().SetNotified(AsComponent());
  imageLink_.OnChange = [this](Persistent*) { ImageListChanged(); };
  // Matches the initial transparent_ of false; SetTransparent keeps the style and the flag in step
  // from here on.
  SetControlStyle(ControlStyle() | csOpaque);
  SetBounds(Left(), Top(), 100, 40);
  // Hovering shows the moving and sizing zones.
  setMouseTracking(true);
}

TOWDCustomControl::~TOWDCustomControl() {
  // Comes first so that the steps below see a control under destruction; SetFaceController then
  // skips its Invalidate.
  AsComponent()->Destroying();
  CloseThemeHandles();
  SetFaceController(nullptr);
  // The callback captures this, so it is cleared before the members go and a late change cannot
  // reach a half-destroyed control.
  backFX_->OnChange = nullptr;
  OWDRelinkImageList(imageList_, nullptr, imageLink_, AsComponent());
}

void TOWDCustomControl::SetImageList(TOWDCustomImageList* list) {
  if (imageList_ == list) return;
  // The helper also stores the new list in imageList_, so it has to run before ImageListChanged
  // looks at that list.
  OWDRelinkImageList(imageList_, list, imageLink_, AsComponent());
  ImageListChanged();
}

bool TOWDCustomControl::IsImageMissing() const {
  return !imageList_ || !imageList_->IsValidImage(listIndex_, imageIndex_);
}

void TOWDCustomControl::Loaded() {
  WinControl::Loaded();
  // A shared default list was filled apart from this control and tells it nothing more. Every
  // other list is of a class built into the library, linked by code and heard through the
  // link, so no other list is told again here.
  if (imageList_ && OWDIsDefaultList(imageList_)) ImageListChanged();
}

void TOWDCustomControl::Notification(Component* component, Component::Operation operation) {
  WinControl::Notification(component, operation);
  if (operation != Component::Operation::Remove) return;
  if (component == imageList_) {
    // The list is going: drop it without calling into it.
    imageList_ = nullptr;
    ImageListChanged();
  }
  if (component == faceController_) {
    faceController_ = nullptr;
    faceHover_ = false;
    if (!IsDestroying()) Invalidate();
  }
  // Through the setter: the picture goes and the control repaints.
  if (!IsDestroying() && backFX_->AlphaBlend().IsImageList(component)) backFX_->AlphaBlend().SetImageList(nullptr);
}

// Leaves the old controller completely before joining the new one. The free notification lets
// Notification clear the pointer when the controller dies first. Passing nullptr just unlinks, as
// the destructor does.
void TOWDCustomControl::SetFaceController(TOWDFaceController* controller) {
  if (faceController_ == controller) return;
  if (faceController_) {
    faceController_->UnlinkControl(this);
    faceController_->RemoveFreeNotification(AsComponent());
  }
  faceController_ = controller;
  if (controller) {
    controller->FreeNotification(AsComponent());
    controller->LinkControl(this);
  }
  if (!IsLoading() && !IsReading() && !IsDestroying()) Invalidate();
}

// Asks the face controller for this control's settings object of the named class. The result is
// null without a controller, and also when the object is absent or of another type, so callers
// must fall back to their own value or pass the null on.
template <class T>
T* TOWDCustomControl::Setting(const char* className) const {
  if (!faceController_) return nullptr;
  return dynamic_cast<T*>(faceController_->GetSettingObject(*this, className));
}

const ::Font& TOWDCustomControl::EffectiveFont() const {
  if (auto* f = Setting<::Font>("TFont")) return *f;
  return Font();
}

TOWD3DCaption* TOWDCustomControl::EffectiveFont3D() const { return Setting<TOWD3DCaption>("TOWD3DCaption"); }

bool TOWDCustomControl::EffectiveTransparent() const {
  if (auto* s = Setting<TOWDCtlSettings>("TOWDCtlSettings")) return s->Transparent();
  return transparent_;
}

bool TOWDCustomControl::EffectiveCtlXP() const {
  if (auto* s = Setting<TOWDCtlSettings>("TOWDCtlSettings")) return s->CtlXP();
  return ctlXP_;
}

bool TOWDCustomControl::EffectiveCtlXPBackground() const { return EffectiveCtlXP(); }

TColor TOWDCustomControl::EffectiveColor() const {
  if (auto* c = Setting<TOWDColorObject>("TOWDColorObject")) return c->Color();
  return Color();
}

TOWDFillObject* TOWDCustomControl::EffectiveFill() const { return Setting<TOWDFillObject>("TOWDFillObject"); }

TOWDBitmapEffectObject& TOWDCustomControl::EffectiveBackFX() const {
  if (auto* fx = Setting<TOWDBitmapEffectObject>("TOWDBitmapEffectObject")) return *fx;
  return *backFX_;
}

TOWDBevel* TOWDCustomControl::EffectiveBevel() const { return Setting<TOWDBevel>("TOWDBevel"); }

void TOWDCustomControl::SetFlat(bool on) {
  if (flat_ == on) return;
  // Stored before the look is chosen, since PaintFlatBorder and HotLookHeld both read it. Turning
  // flat off under focus keeps the hot look when a face controller is linked; otherwise the
  // control returns to its own border.
  flat_ = on;
  FlatChanged();
  if (on)
    PaintFlatBorder();
  else if (HotLookHeld())
    PaintHotBorder();
  else
    DropLook();
}

void TOWDCustomControl::SetTransparent(bool on) {
  if (transparent_ == on) return;
  transparent_ = on;
  SetControlStyle(on ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  // Sent, not posted, so event() has handled the change, and recreated a visible window, before
  // this setter returns.
  QEvent e(OWDEventType(OWDMessage::CM_OWDTRANSPARENTCHANGED));
  QCoreApplication::sendEvent(this, &e);
}

void TOWDCustomControl::SetCtlXP(bool on) {
  if (ctlXP_ == on) return;
  ctlXP_ = on;
  ThemeChanged();
  CtlXPChanged();
}

void TOWDCustomControl::SetImageIndex(int index) {
  // A negative index is ignored and the old one stays. A valid index is stored even without a list
  // and takes effect once one is linked.
  if (index < 0 || index == imageIndex_) return;
  imageIndex_ = index;
  if (imageList_) ImageListChanged();
}

void TOWDCustomControl::SetListIndex(int index) {
  if (index < 0 || index == listIndex_) return;
  listIndex_ = index;
  if (imageList_) ImageListChanged();
}

void TOWDCustomControl::SetSizeGrip(bool on) {
  if (sizeGrip_ == on) return;
  sizeGrip_ = on;
  // Recreating also reopens the theme handles, and the status handle exists only while sizeGrip_
  // is set.
  if (!IsLoading()) RecreateWnd();
}

void TOWDCustomControl::SetFocusedState(bool on) {
  if (focused_ == on) return;
  // Must change before the calls below: PaintFlatBorder does nothing while the control counts as
  // focused.
  focused_ = on;
  if (!on && flat_) PaintFlatBorder();
  // The flat look is a resting control's: a focused one shows its own frame.
  if (on && look_ == Look::Flat) DropLook();
}

void TOWDCustomControl::EndUpdate(bool repaint) {
  // Calls nest: after two BeginUpdate calls the first EndUpdate leaves the count at 1 and signals
  // nothing, and the second reaches 0 and may signal. The count does not go below zero, so a
  // surplus call is harmless to later pairs.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && repaint) StateChanged();
}

bool TOWDCustomControl::IsThemed() const {
  TOWDApplication* app = OWDApplication();
  return HasThemedLook() && app && app->UseXPThemes() && EffectiveCtlXPBackground();
}

bool TOWDCustomControl::PaintThemeBackground(Canvas& canvas, const Rect& r) const {
  TOWDThemePartState s = GetThemePartState();
  return DrawThemeBackground(canvas, ThemeHandle{s.className.toStdString()}, s.part, s.state, r);
}

bool TOWDCustomControl::PaintThemePart(Canvas& canvas, int part, int state, const Rect& r) const {
  // Uses the open handle when there is one. Otherwise a temporary handle is made from the class
  // name, so a part can be drawn before the first show.
  return DrawThemeBackground(canvas, theme_.value_or(ThemeHandle{ThemeClassName().toStdString()}), part, state, r);
}

Rect TOWDCustomControl::ThemePartContentRect(int part, const Rect& r) const {
  return GetThemeBackgroundContentRect(theme_.value_or(ThemeHandle{ThemeClassName().toStdString()}), part, r)
      .value_or(r);
}

void TOWDCustomControl::OpenThemeHandles() {
  // Both handles are dropped first, so a control that has stopped being themed ends up with none.
  theme_.reset();
  statusTheme_.reset();
  if (!IsThemed()) return;
  theme_ = ThemeHandle{ThemeClassName().toStdString()};
  if (sizeGrip_) statusTheme_ = ThemeHandle{"STATUS"};
}

void TOWDCustomControl::CloseThemeHandles() {
  theme_.reset();
  statusTheme_.reset();
}

void TOWDCustomControl::RecreateWnd() {
  CloseThemeHandles();
  // Before the first show there is nothing to reopen; event() opens the handles then.
  if (created_) OpenThemeHandles();
  WinControl::RecreateWnd();
}

TOWDThemePartState TOWDCustomControl::GetThemePartState() const {
  // Later tests override earlier ones, so their order is the priority: disabled, read-only,
  // pointer above, focused. A focused control under the pointer gets state 2, and the same control
  // disabled gets state 4.
  TOWDThemePartState s{"EDIT", 1, 1};
  if (focused_) s.state = 5;
  if (mouseAbove_) s.state = 2;
  if (IsReadOnlyState()) s.state = 6;
  if (!isEnabled()) s.state = 4;
  return s;
}

void TOWDCustomControl::ThemeChanged() {
  CloseThemeHandles();
  if (created_) OpenThemeHandles();
  Invalidate();
  // Each child widget gets the event in turn. A child of this class answers it with its own
  // ThemeChanged, which carries the change down the tree.
  for (QObject* o : children()) {
    if (!o->isWidgetType()) continue;
    QEvent e(OWDEventType(OWDMessage::CM_OWDTHEMECHANGED));
    QCoreApplication::sendEvent(o, &e);
  }
}

bool TOWDCustomControl::UseThemeParentBackground() {
  TOWDApplication* app = OWDApplication();
  // A background provider takes precedence: when one is available, its picture is used instead of
  // the themed parent background.
  return EffectiveTransparent() && app && app->UseXPThemes() && EffectiveCtlXP() && !HasBackgroundProvider();
}

void TOWDCustomControl::StateChanged(Persistent*) {
  if (repaintOnState_) Invalidate();
}

Bitmap* TOWDCustomControl::GetBackgroundBitmap() {
  if (!HasBackgroundProvider()) return nullptr;
  return OWDBackgroundProvider(this)->GetBackgroundBitmap();
}

std::optional<Palette> TOWDCustomControl::GetBackgroundPalette() {
  if (!HasBackgroundProvider()) return std::nullopt;
  // The provider's own picture: a panel's override of GetBackgroundBitmap may convert it.
  const Bitmap* bitmap = OWDBackgroundProvider(this)->GetBackgroundBitmap();
  return bitmap ? bitmap->GetPalette() : std::nullopt;
}

bool TOWDCustomControl::HasBackgroundProvider() {
  IOWDBackground* provider = OWDBackgroundProvider(this);
  // The null test must stay first. The last test asks the provider itself, so a chain of
  // transparent panels counts only if it leads to a real background.
  return provider && IsTransparent() && provider->HasBackgroundProvider();
}

// Adds to the offset passed in. A control at (10, 20) with ring 2, directly in a window, adds (12,
// 22). If its parent is a control of this class at (5, 5) in the window with ring 1, the parent
// turns (10, 20) into (16, 26), and the ring makes it (18, 28).
bool TOWDCustomControl::GetBackgroundOffset(QPoint& offset) {
  // As the windowless base: the parent's offset of our own position, then our ring.
  if (HasBackgroundProvider()) {
    if (parentWidget()->isWindow()) {
      offset += QPoint(Left(), Top());
    } else {
      QPoint own(Left(), Top());
      OWDBackgroundProvider(this)->GetBackgroundOffset(own);
      offset += own;
    }
  }
  offset += QPoint(RingWidth(), RingWidth());
  return true;
}

void TOWDCustomControl::RefreshBackground() {
  if (IsLoading() || IsDestroying()) return;
  // The cached effect was made from the old background, so it is dropped before the repaint.
  // Children that take part in the background protocol then refresh themselves the same way.
  EffectiveBackFX().InvalidateCache();
  Repaint();
  for (QObject* o : children())
    if (auto* b = dynamic_cast<IOWDBackground*>(o)) b->RefreshBackground();
}

// Counts child widgets that are not windows, by the same rule as GetControlCount, so valid indexes
// run from 0 to that count less one. Any other index gives nullptr.
QWidget* TOWDCustomControl::GetControl(int index) {
  int i = 0;
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    if (i++ == index) return w;
  }
  return nullptr;
}

int TOWDCustomControl::GetControlCount() {
  int n = 0;
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) ++n;
  return n;
}

// Callers set faceHover_ first, because the controller may give different settings for the hover
// state and the steps here read them again. The window is recreated only after it has been shown
// once.
void TOWDCustomControl::FaceHoverChanged() {
  if (created_) RecreateWnd();
  Realign();
  StateChanged();
  RefreshBackground();
}

void TOWDCustomControl::MouseEnter() {
  // Flags and look first, so that whatever the event or a repaint does sees the pointer above.
  mouseAbove_ = true;
  if (faceController_ && !faceHover_) {
    faceHover_ = true;
    FaceHoverChanged();
  }
  if (OnMouseEnter) OnMouseEnter(this);
}

void TOWDCustomControl::MouseExit() {
  mouseAbove_ = false;
  // Relies on mouseAbove_ being cleared already, since PaintFlatBorder refuses while the pointer
  // is above. A focused control keeps its look.
  if (!hasFocus() && flat_ && !faceHover_) PaintFlatBorder();
  if (faceController_) {
    // A leave towards a child keeps the hover look.
    QPoint p = mapFromGlobal(QCursor::pos()) - QPoint(RingWidth(), RingWidth());
    if (!ClientRect().ToQRect().contains(p) && faceHover_) {
      faceHover_ = false;
      FaceHoverChanged();
    }
  }
  if (OnMouseExit) OnMouseExit(this);
}

void TOWDCustomControl::FillBackground(Canvas& canvas) {
  // Tries three sources in order: a parent background already composed under the control, the
  // provider's picture, and a plain fill. DrawParentBackground returns false in this class, so the
  // plain fill applies unless a derived class overrides it.
  if (themeBackgroundDrawn_ || (UseThemeParentBackground() && ThemeParentBackgroundAllowed())) return;
  Rect area = PaintRect();
  if (UsesParentBackground() && DrawParentBackground(canvas, area, 0, {0, 0})) return;
  canvas.Brush().SetColor(EffectiveColor());
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(area);
}

void TOWDCustomControl::PaintFlatBorder() {
  // A focused or hovered control does not take the flat look, so callers clear those flags before
  // calling.
  if (focused_ || !flat_ || mouseAbove_) return;
  if (look_ == Look::Flat) return;
  look_ = Look::Flat;
  // Paint itself calls this, and an Invalidate from inside a paint would ask for another one.
  // PaintLook still draws the new look.
  if (!painting_) Invalidate();
}

void TOWDCustomControl::PaintHotBorder() {
  if (look_ == Look::Hot) return;
  look_ = Look::Hot;
  if (!painting_) Invalidate();
}

// A face controller holds the hot look through focus alone; the pointer holds it only on a flat
// control.
bool TOWDCustomControl::HotLookHeld() const { return (focused_ && (flat_ || faceController_)) || (flat_ && mouseAbove_); }

void TOWDCustomControl::DropLook() {
  if (look_ == Look::None) return;
  look_ = Look::None;
  if (!painting_) Invalidate();
}

void TOWDCustomControl::DrawWindowFlat(Canvas& window) {
  Rect r{0, 0, Width(), Height()};
  window.Brush().SetStyle(bsSolid);
  window.Brush().SetColor(clBtnFace);
  window.FrameRect(r);
  // The second frame lies one pixel further in: for a 100 by 40 control the frames are {0, 0, 100,
  // 40} and {1, 1, 99, 39}.
  if (EffectiveCtl3D()) window.FrameRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
}

void TOWDCustomControl::DrawWindowHot(Canvas& window) {
  Rect r{0, 0, Width(), Height()};
  window.Brush().SetStyle(bsSolid);
  if (!EffectiveCtl3D()) {
    window.Brush().SetColor(clWindowFrame);
    window.FrameRect(r);
    return;
  }
  // The drawing order matters because the frames overlap. At width 100 the dark frame takes
  // columns 1 and 99 and the face frame columns 0 and 98. The edge then covers 0 and 99, which
  // leaves a dark line inside the left edge and a face-colored one inside the right.
  window.Brush().SetColor(clWindowFrame);
  window.FrameRect({r.Left + 1, r.Top + 1, r.Right, r.Bottom});
  window.Brush().SetColor(clBtnFace);
  window.FrameRect({r.Left, r.Top, r.Right - 1, r.Bottom - 1});
  window.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

// Themed looks go over the ring, or over the client area of a control without one.
static void PaintThemedLook(const TOWDCustomControl& c, Canvas& window) {
  int ring = c.RingWidth();
  Rect client = c.ClientRect();
  if (ring == 0) {
    c.PaintThemeBackground(window, client);
    return;
  }
  Rect whole{0, 0, c.Width(), c.Height()};
  auto saved = window.ClipRgn();
  // Limits the drawing to the ring so that the client area keeps its pixels. For 100 by 40 and
  // ring 2, the rectangle {2, 2, 98, 38} is left out. The saved clip is put back for whatever
  // draws on this canvas next.
  window.SelectClipRgn(Canvas::FrameRegion(whole, {ring, ring, c.Width() - ring, c.Height() - ring}));
  c.PaintThemeBackground(window, whole);
  window.SelectClipRgn(saved);
}

void TOWDCustomControl::DrawFlatLook(Canvas& window) {
  if (IsThemed())
    PaintThemedLook(*this, window);
  else
    DrawWindowFlat(window);
}

void TOWDCustomControl::DrawHotLook(Canvas& window) {
  if (IsThemed())
    PaintThemedLook(*this, window);
  else
    DrawWindowHot(window);
}

// Has to run before Paint, because FillBackground reads the themeBackgroundDrawn_ flag set here.
// The flag is worked out anew for each paint. A control without a ring has no border to draw at
// this stage.
void TOWDCustomControl::PaintWindow(Canvas& window) {
  // Qt composes the parent's pixels under a transparent control: that is the themed parent
  // background of this paint.
  themeBackgroundDrawn_ = transparent_ && UseThemeParentBackground() && ThemeParentBackgroundAllowed();
  // The window's own border: the client edge or the single frame.
  if (RingWidth() > 0 && look_ == Look::None) DrawHotLook(window);
}

// Look::None draws nothing here, since PaintWindow has already drawn the resting border.
void TOWDCustomControl::PaintLook(Canvas& window) {
  if (look_ == Look::Flat)
    DrawFlatLook(window);
  else if (look_ == Look::Hot)
    DrawHotLook(window);
}

void TOWDCustomControl::DoEnter() {
  // The flag and the look first: OnEnter may move the focus on.
  focused_ = true;
  if (flat_ || faceController_) PaintHotBorder();
  WinControl::DoEnter();
}

void TOWDCustomControl::DoExit() {
  // Cleared first, otherwise PaintFlatBorder would return at once. With the pointer still above a
  // flat control both steps below leave the hot look in place.
  focused_ = false;
  PaintFlatBorder();
  // The hot look of a focused control that is not flat goes with the focus.
  if (look_ == Look::Hot && !HotLookHeld()) DropLook();
  WinControl::DoExit();
}

void TOWDCustomControl::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  // While this is set, the look functions record a change without calling Invalidate. That lets a
  // flat control take its flat look during its first paint.
  painting_ = true;
  FillBackground(canvas);
  PaintFlatBorder();
  painting_ = false;
}

void TOWDCustomControl::SysColorChange() {
  if (!transparent_) Invalidate();
}

bool TOWDCustomControl::event(QEvent* e) {
  QEvent::Type t = e->type();
  if (t == OWDEventType(OWDMessage::CM_OWDAFTERENTER)) {
    if (OnAfterEnter) OnAfterEnter(this);
    return true;
  }
  if (t == OWDEventType(OWDMessage::CM_OWDAFTEREXIT)) {
    if (OnAfterExit) OnAfterExit(this);
    return true;
  }
  if (t == OWDEventType(OWDMessage::CM_OWDTRANSPARENTCHANGED)) {
    // Recreating makes sense only for a window that exists and is visible; a hidden control picks
    // up the new setting when it is next shown.
    if (isVisible() && testAttribute(Qt::WA_WState_Created)) RecreateWnd();
    return true;
  }
  if (t == OWDEventType(OWDMessage::CM_OWDTHEMECHANGED)) {
    ThemeChanged();
    return true;
  }
  if (t == OWDEventType(OWDMessage::CM_OWDPARENTBACKCHANGED)) {
    if (UsesParentBackground())
      for (QObject* o : children()) {
        if (!o->isWidgetType()) continue;
        QEvent back(OWDEventType(OWDMessage::CM_OWDBACKCHANGED));
        QCoreApplication::sendEvent(o, &back);
      }
    return true;
  }
  // Only the first show opens the handles here; later shows find created_ set. The event still
  // goes on to the base class.
  if (t == QEvent::Show && !created_) {
    created_ = true;
    OpenThemeHandles();
  }
  if (OWDIsThemeEvent(*e)) ThemeChanged();
  return WinControl::event(e);
}

void TOWDCustomControl::moveEvent(QMoveEvent* e) {
  WinControl::moveEvent(e);
  if (!UsesParentBackground()) return;
  // A move puts a different part of the parent's picture behind the control, so the cached effect
  // no longer fits. Child widgets are repainted too, as they may show that picture through this
  // control.
  EffectiveBackFX().InvalidateCache();
  Repaint();
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) w->repaint();
}

void TOWDCustomControl::resizeEvent(QResizeEvent* e) {
  WinControl::resizeEvent(e);
  // Dropped in both cases, because RefreshBackground returns early while loading and would leave
  // the cache for the old size.
  EffectiveBackFX().InvalidateCache();
  if (UsesParentBackground())
    RefreshBackground();
  else
    Invalidate();
}

TOWDCustomControl::Zone TOWDCustomControl::HitZone(QPoint p) const {
  if (controlLocked_) return Zone::None;
  // The window's whole client area answers: a size grip may lie below a shortened client
  // rectangle.
  if (!PaintRect().ToQRect().contains(p)) return Zone::None;
  Rect client = ClientRect();
  // Sizing is tested before moving, so the border wins where it overlaps the move rectangle. With
  // a size grip, only the area from the grip's top left corner onward sizes the control, and the
  // four edges do not.
  if (allowSizing_) {
    if (sizeGrip_) {
      Rect grip = GetSizeGripRect();
      if (p.x() >= grip.Left && p.y() >= grip.Top) return Zone::BottomRight;
    } else {
      int b = sizingBorder_;
      Rect inner{client.Left + b, client.Top + b, client.Right - b, client.Bottom - b};
      bool left = p.x() < inner.Left, right = p.x() >= inner.Right;
      // The bottom and top rows are tested first so that corners are found before plain sides.
      // With a 100 by 40 client area and a border of 4, (2, 38) is BottomLeft, (50, 38) is Bottom
      // and (2, 20) is Left.
      if (p.y() >= inner.Bottom) return left ? Zone::BottomLeft : right ? Zone::BottomRight : Zone::Bottom;
      if (p.y() < inner.Top) return left ? Zone::TopLeft : right ? Zone::TopRight : Zone::Top;
      if (left) return Zone::Left;
      if (right) return Zone::Right;
    }
  }
  // An aligned control is not moved by the mouse, since its position belongs to the layout.
  if (Align() == alNone && allowMoving_ && GetMoveRect().ToQRect().contains(p)) return Zone::Move;
  return Zone::None;
}

static Qt::CursorShape ZoneCursor(TOWDCustomControl::Zone z, Qt::CursorShape rest) {
  using Z = TOWDCustomControl::Zone;
  // Opposite corners share a diagonal cursor. The move zone and no zone both keep the resting
  // cursor.
  switch (z) {
    case Z::Left:
    case Z::Right:
      return Qt::SizeHorCursor;
    case Z::Top:
    case Z::Bottom:
      return Qt::SizeVerCursor;
    case Z::TopLeft:
    case Z::BottomRight:
      return Qt::SizeFDiagCursor;
    case Z::TopRight:
    case Z::BottomLeft:
      return Qt::SizeBDiagCursor;
    default:
      return rest;
  }
}

void TOWDCustomControl::mousePressEvent(QMouseEvent* e) {
  // The event position counts from the widget's corner, while HitZone expects client coordinates,
  // which start inside the ring.
  QPoint p = e->position().toPoint() - QPoint(RingWidth(), RingWidth());
  Zone z = e->button() == Qt::LeftButton ? HitZone(p) : Zone::None;
  if (z == Zone::None) {
    WinControl::mousePressEvent(e);
    return;
  }
  // A press in a zone starts the move or size loop and is no click.
  drag_ = z;
  // Kept in screen coordinates, because the control moves under the pointer and local positions
  // would shift with it.
  dragStart_ = e->globalPosition().toPoint();
  dragBounds_ = BoundsRect();
  if (bringToFront_) raise();
}

void TOWDCustomControl::mouseMoveEvent(QMouseEvent* e) {
  if (drag_ == Zone::None) {
    QPoint p = e->position().toPoint() - QPoint(RingWidth(), RingWidth());
    // The cursor stays as it is while the left button is held, so a press begun outside the zones
    // does not change it on the way.
    if (!(e->buttons() & Qt::LeftButton)) QWidget::setCursor(ZoneCursor(HitZone(p), Cursor()));
    WinControl::mouseMoveEvent(e);
    return;
  }
  // Measured from the press, not from the last move, so limiting the size in one step leaves no
  // error in the next.
  QPoint d = e->globalPosition().toPoint() - dragStart_;
  const Rect& b = dragBounds_;
  // Leaves at least one pixel between the two sizing borders: a border of 4 gives 9. Dragging the
  // left edge of a control spanning 10 to 110 by 200 yields min(210, 101), so the edge stops at
  // 101 and the right edge stays put.
  const int least = 2 * sizingBorder_ + 1;
  if (drag_ == Zone::Move) {
    SetBounds(b.Left + d.x(), b.Top + d.y(), b.Width(), b.Height());
    return;
  }
  int left = b.Left, top = b.Top, right = b.Right, bottom = b.Bottom;
  if (drag_ == Zone::Left || drag_ == Zone::TopLeft || drag_ == Zone::BottomLeft)
    left = std::min(b.Left + d.x(), right - least);
  if (drag_ == Zone::Right || drag_ == Zone::TopRight || drag_ == Zone::BottomRight)
    right = std::max(b.Right + d.x(), left + least);
  if (drag_ == Zone::Top || drag_ == Zone::TopLeft || drag_ == Zone::TopRight)
    top = std::min(b.Top + d.y(), bottom - least);
  if (drag_ == Zone::Bottom || drag_ == Zone::BottomLeft || drag_ == Zone::BottomRight)
    bottom = std::max(b.Bottom + d.y(), top + least);
  SetBounds(left, top, right - left, bottom - top);
}

void TOWDCustomControl::mouseReleaseEvent(QMouseEvent* e) {
  if (drag_ == Zone::None) {
    WinControl::mouseReleaseEvent(e);
    return;
  }
  // Compares the top left corner only, so sizing by the left or top edge also counts as a move,
  // while sizing by the right or bottom edge does not.
  bool moved = Left() != dragBounds_.Left || Top() != dragBounds_.Top;
  // Ended before DoMove, so that a move handler finds Dragging false.
  drag_ = Zone::None;
  if (moved) DoMove();
}

void TOWDCustomControl::enterEvent(QEnterEvent* e) {
  WinControl::enterEvent(e);
  MouseEnter();
}

void TOWDCustomControl::leaveEvent(QEvent* e) {
  WinControl::leaveEvent(e);
  MouseExit();
}

void TOWDCustomControl::focusInEvent(QFocusEvent* e) {
  WinControl::focusInEvent(e);
  // Focus passing to or from a popup is not treated as entering or leaving, so no after-event
  // follows.
  if (e->reason() == Qt::PopupFocusReason) return;
  if (faceController_) StateChanged();
  // Posted so that OnAfterEnter runs from the event loop, once the focus change is complete. Qt
  // takes ownership of the event and discards it if the control is destroyed first.
  QCoreApplication::postEvent(this, new QEvent(OWDEventType(OWDMessage::CM_OWDAFTERENTER)));
}

void TOWDCustomControl::focusOutEvent(QFocusEvent* e) {
  WinControl::focusOutEvent(e);
  if (e->reason() == Qt::PopupFocusReason) return;
  // The controller's settings may depend on focus, so the control is repainted with those for the
  // new state.
  if (faceController_) StateChanged();
  QCoreApplication::postEvent(this, new QEvent(OWDEventType(OWDMessage::CM_OWDAFTEREXIT)));
}
