/*
 * Ties a control to an image list and a background effect, and turns a change in either into a
 * redraw. The list is only referenced: the change link follows it when it is replaced, and
 * Notification drops the pointer when the list is removed. The graphic variant adds transparency,
 * which chooses between a deferred and an immediate repaint and decides whether the parent's
 * background matters.
 */
#include "widgets/core/OWDBaseControl.h"

#include <QCoreApplication>

#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDTheme.h"

TOWDBaseControl::TOWDBaseControl(QWidget* parent)
    : TOWDControl(parent), backFX_(std::make_unique<TOWDBitmapEffectObject>()) {
  imageLink_.OnChange = [this](Persistent*) { ImageChanged(); };
  backFX_->OnChange = [this](Persistent*) { Redraw(); };
  backFX_->AlphaBlend().SetNotified(AsComponent());
}

TOWDBaseControl::~TOWDBaseControl() {
  AsComponent()->Destroying();
  // From here on a change reported by the effect can no longer call Redraw on a control that is
  // being destroyed.
  backFX_->OnChange = nullptr;
  OWDRelinkImageList(imageList_, nullptr, imageLink_, AsComponent());
}

void TOWDBaseControl::SetImageList(TOWDCustomImageList* list) {
  if (imageList_ == list) return;
  OWDRelinkImageList(imageList_, list, imageLink_, AsComponent());
  ImageChanged();
}

void TOWDBaseControl::SetIndex(int which, int value) {
  // The slot number is not checked and must be 0 or 1. An index set while there is no list is kept
  // for the list that comes later.
  if (value < 0 || indexes_[which] == value) return;
  indexes_[which] = value;
  if (imageList_) ImageChanged();
}

bool TOWDBaseControl::IsImageMissing() const {
  return !imageList_ || !imageList_->IsValidImage(ListIndex(), ImageIndex());
}

Rect TOWDBaseControl::ClientRectToScreen(const Rect& r) const {
  // The corners are mapped separately: with the control's origin at screen (100, 50), {0, 0, 30,
  // 20} becomes {100, 50, 130, 70}.
  QPoint a = mapToGlobal(QPoint(r.Left, r.Top)), b = mapToGlobal(QPoint(r.Right, r.Bottom));
  return {a.x(), a.y(), b.x(), b.y()};
}

void TOWDBaseControl::Loaded() {
  TOWDControl::Loaded();
  if (imageList_ && OWDIsDefaultList(imageList_)) ImageChanged();
}

void TOWDBaseControl::RefreshBackground() {
  if (isVisible() && !IsLoading() && HasParentBackground()) Redraw();
  backFX_->InvalidateCache();
}

void TOWDBaseControl::Notification(Component* component, Component::Operation operation) {
  TOWDControl::Notification(component, operation);
  if (operation != Component::Operation::Remove) return;
  if (component == imageList_) {
    // Cleared before ImageChanged, so the redraw it causes cannot reach the removed list.
    imageList_ = nullptr;
    ImageChanged();
  }
  // Through the setter: the picture goes and the control redraws.
  if (!IsDestroying() && backFX_->AlphaBlend().IsImageList(component)) backFX_->AlphaBlend().SetImageList(nullptr);
}

TOWDBaseGraphicControl::TOWDBaseGraphicControl(QWidget* parent) : TOWDBaseControl(parent) {
  SetControlStyle((ControlStyle() & ~csOpaque) | csReplicatable);
  SetBounds(Left(), Top(), 30, 30);
}

void TOWDBaseGraphicControl::SetTransparent(bool on) {
  if (transparent_ == on) return;
  SetControlStyle(on ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  transparent_ = on;
  // Sent synchronously, so the style and the flag must both be set by now: the handler redraws
  // according to them.
  QEvent e(OWDEventType(OWDMessage::CM_OWDTRANSPARENTCHANGED));
  QCoreApplication::sendEvent(this, &e);
}

// Leaves the same flag and style as SetTransparent(false) but sends no event, so it causes no
// redraw itself.
void TOWDBaseGraphicControl::MakeOpaque() {
  transparent_ = false;
  SetControlStyle(ControlStyle() | csOpaque);
}

void TOWDBaseGraphicControl::Redraw() {
  if (updateCount_ > 0 || !parentWidget()) return;
  // Until the parent's window has been created there is nothing to paint on.
  if (!parentWidget()->testAttribute(Qt::WA_WState_Created)) return;
  if (transparent_)
    Invalidate();
  else
    Repaint();
}

bool TOWDBaseGraphicControl::HasParentBackground() {
  IOWDBackground* provider = OWDBackgroundProvider(this);
  return transparent_ && provider && provider->HasBackgroundProvider();
}

bool TOWDBaseGraphicControl::event(QEvent* e) {
  if (e->type() == OWDEventType(OWDMessage::CM_OWDTRANSPARENTCHANGED)) {
    if (isVisible()) Redraw();
    return true;
  }
  return TOWDBaseControl::event(e);
}
