#include "widgets/core/OWDCustomControl.h"

#include <QCoreApplication>
#include <QFocusEvent>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDTheme.h"

TOWDCustomControl::TOWDCustomControl(QWidget* parent)
    : WinControl(parent), backFX_(std::make_unique<TOWDBitmapEffectObject>()) {
  backFX_->OnChange = [this](Persistent*) { StateChanged(); };
  imageLink_.OnChange = [this](Persistent*) { ImageListChanged(); };
  SetControlStyle(ControlStyle() | csOpaque);
  SetBounds(Left(), Top(), 100, 40);
}

TOWDCustomControl::~TOWDCustomControl() {
  AsComponent()->Destroying();
  backFX_->OnChange = nullptr;
  OWDRelinkImageList(imageList_, nullptr, imageLink_, AsComponent());
}

void TOWDCustomControl::SetImageList(TOWDCustomImageList* list) {
  if (imageList_ == list) return;
  OWDRelinkImageList(imageList_, list, imageLink_, AsComponent());
  ImageListChanged();
}

bool TOWDCustomControl::IsImageMissing() const {
  return !imageList_ || !imageList_->IsValidImage(listIndex_, imageIndex_);
}

void TOWDCustomControl::Loaded() {
  WinControl::Loaded();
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
}

void TOWDCustomControl::SetFlat(bool on) {
  if (flat_ == on) return;
  flat_ = on;
  FlatChanged();
  if (on)
    PaintFlatBorder();
  else
    PaintHotBorder();
}

void TOWDCustomControl::SetTransparent(bool on) {
  if (transparent_ == on) return;
  transparent_ = on;
  SetControlStyle(on ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  QEvent e(OWDEventType(OWDMessage::CM_OWDTRANSPARENTCHANGED));
  QCoreApplication::sendEvent(this, &e);
}

void TOWDCustomControl::SetCtlXP(bool on) {
  if (ctlXP_ == on) return;
  ctlXP_ = on;
  ThemeChanged();
}

void TOWDCustomControl::SetImageIndex(int index) {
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
  if (!IsLoading()) RecreateWnd();
}

void TOWDCustomControl::SetFocusedState(bool on) {
  if (focused_ == on) return;
  focused_ = on;
  if (!on && flat_) PaintFlatBorder();
}

void TOWDCustomControl::EndUpdate(bool repaint) {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && repaint) StateChanged();
}

bool TOWDCustomControl::IsThemed() const {
  TOWDApplication* app = OWDApplication();
  return HasThemedLook() && app && app->UseXPThemes() && ctlXP_;
}

TOWDThemePartState TOWDCustomControl::GetThemePartState() const {
  TOWDThemePartState s{"EDIT", 1, 1};
  if (focused_) s.state = 5;
  if (mouseAbove_) s.state = 2;
  if (IsReadOnlyState()) s.state = 6;
  if (!isEnabled()) s.state = 4;
  return s;
}

void TOWDCustomControl::ThemeChanged() {
  Invalidate();
  for (QObject* o : children()) {
    if (!o->isWidgetType()) continue;
    QEvent e(OWDEventType(OWDMessage::CM_OWDTHEMECHANGED));
    QCoreApplication::sendEvent(o, &e);
  }
}

bool TOWDCustomControl::UseThemeParentBackground() {
  TOWDApplication* app = OWDApplication();
  return transparent_ && app && app->UseXPThemes() && ctlXP_ && !HasBackgroundProvider();
}

void TOWDCustomControl::StateChanged() {
  if (repaintOnState_) Invalidate();
}

Bitmap* TOWDCustomControl::GetBackgroundBitmap() {
  if (!HasBackgroundProvider()) return nullptr;
  return OWDBackgroundProvider(this)->GetBackgroundBitmap();
}

bool TOWDCustomControl::HasBackgroundProvider() {
  IOWDBackground* provider = OWDBackgroundProvider(this);
  return provider && IsTransparent() && provider->HasBackgroundProvider();
}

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
  backFX_->InvalidateCache();
  Repaint();
  for (QObject* o : children())
    if (auto* b = dynamic_cast<IOWDBackground*>(o)) b->RefreshBackground();
}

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

void TOWDCustomControl::MouseEnter() {
  // The flag first, so that whatever the event does sees the pointer above.
  mouseAbove_ = true;
  if (OnMouseEnter) OnMouseEnter(this);
}

void TOWDCustomControl::MouseExit() {
  mouseAbove_ = false;
  if (!hasFocus() && flat_ && !faceHover_) PaintFlatBorder();
  if (OnMouseExit) OnMouseExit(this);
}

void TOWDCustomControl::FillBackground(Canvas& canvas) {
  if (themeBackgroundDrawn_ || (UseThemeParentBackground() && ThemeParentBackgroundAllowed())) return;
  if (UsesParentBackground() && DrawParentBackground(canvas, ClientRect(), 0, {0, 0})) return;
  canvas.Brush().SetColor(Color());
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(ClientRect());
}

void TOWDCustomControl::PaintFlatBorder() {
  if (focused_ || !flat_ || mouseAbove_) return;
  look_ = Look::Flat;
  Invalidate();
}

void TOWDCustomControl::PaintHotBorder() {
  look_ = Look::Hot;
  Invalidate();
}

void TOWDCustomControl::DoEnter() {
  // The flag and the look first: OnEnter may move the focus on.
  focused_ = true;
  if (flat_) PaintHotBorder();
  WinControl::DoEnter();
}

void TOWDCustomControl::DoExit() {
  focused_ = false;
  PaintFlatBorder();
  WinControl::DoExit();
}

void TOWDCustomControl::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  FillBackground(canvas);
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
  if (OWDIsThemeEvent(*e)) ThemeChanged();
  return WinControl::event(e);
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
  if (e->reason() == Qt::PopupFocusReason) return;
  QCoreApplication::postEvent(this, new QEvent(OWDEventType(OWDMessage::CM_OWDAFTERENTER)));
}

void TOWDCustomControl::focusOutEvent(QFocusEvent* e) {
  WinControl::focusOutEvent(e);
  if (e->reason() == Qt::PopupFocusReason) return;
  QCoreApplication::postEvent(this, new QEvent(OWDEventType(OWDMessage::CM_OWDAFTEREXIT)));
}
