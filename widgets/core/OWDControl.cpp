/*
 * Gives windowless controls their bounds, hover and theme notifications and lets a transparent one
 * show the picture behind it. Background calls first look up a provider through the parent, then
 * ask it for a bitmap and for the control's position in that bitmap, and finally copy the matching
 * part. With the defaults here, IsTransparent and HasThemedLook are false, so a derived class has
 * to override them before the background or theme paths have an effect.
 */
#include "widgets/core/OWDControl.h"

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDTheme.h"

IOWDBackground* OWDBackgroundProvider(const QWidget* control) {
  QWidget* parent = control->parentWidget();
  if (!parent) return nullptr;
  if (!parent->isWindow()) return dynamic_cast<IOWDBackground*>(parent);
  for (QObject* o : parent->children()) {
    if (o->isWidgetType()) continue;
    if (auto* b = dynamic_cast<IOWDBackground*>(o)) return b;
  }
  return nullptr;
}

void OWDCopyPicture(Canvas& canvas, const Rect& dest, Bitmap& picture, QPoint source, TColor fill) {
  // Example: dest {10,10,30,30}, source (-5,0) and a 100x100 picture give from {-5,0,15,20} and
  // inside {0,0,15,20}. The copy then lands on {15,10,30,30}, and the five columns left of it keep
  // the fill.
  Rect from{source.x(), source.y(), source.x() + dest.Width(), source.y() + dest.Height()};
  Rect inside{std::max(from.Left, 0), std::max(from.Top, 0), std::min(from.Right, picture.Width()),
              std::min(from.Bottom, picture.Height())};
  bool any = inside.Left < inside.Right && inside.Top < inside.Bottom;
  Rect to{dest.Left + inside.Left - from.Left, dest.Top + inside.Top - from.Top, 0, 0};
  to.Right = to.Left + inside.Width();
  to.Bottom = to.Top + inside.Height();
  // The fill covers all of dest, so it must come before the copy; it is skipped when the picture
  // covers dest completely.
  if (!any || to.Left > dest.Left || to.Top > dest.Top || to.Right < dest.Right || to.Bottom < dest.Bottom) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(fill);
    canvas.FillRect(dest);
  }
  if (any) canvas.CopyRect(to, picture.Canvas(), inside);
}

TOWDControl::TOWDControl(QWidget* parent) : GraphicControl(parent) {}

void TOWDControl::SetBounds(int left, int top, int width, int height) {
  // The old values are compared with what the base really set, not with the arguments, so a
  // request that changes nothing raises no event.
  int oldLeft = Left(), oldTop = Top(), oldWidth = Width(), oldHeight = Height();
  GraphicControl::SetBounds(left, top, width, height);
  int flags = 0;
  if (Left() != oldLeft || Top() != oldTop) flags |= bcPosition;
  if (Width() != oldWidth || Height() != oldHeight) flags |= bcSize;
  if (flags && !IsLoading()) BoundsChanged(flags);
}

void TOWDControl::BoundsChanged(int flags) {
  if (OnBoundsChanged) OnBoundsChanged(this, flags);
}

void TOWDControl::SetCtlXP(bool on) {
  if (ctlXP_ == on) return;
  ctlXP_ = on;
  ThemeChanged();
}

bool TOWDControl::IsThemed() const {
  TOWDApplication* app = OWDApplication();
  return HasThemedLook() && app && app->UseXPThemes() && ctlXP_;
}

void TOWDControl::ThemeChanged() {
  if (HasThemedLook()) Invalidate();
}

void TOWDControl::Redraw() {
  // Unlike a direct Invalidate, this is dropped during an update, loading, reading or destruction;
  // a dropped request is not remembered here.
  if (updateCount_ >= 1 || IsLoading() || IsReading() || IsDestroying()) return;
  Invalidate();
}

void TOWDControl::DoMouseEnter() {
  if (isEnabled() && OnMouseEnter) OnMouseEnter(this);
}

void TOWDControl::DoMouseExit() {
  if (isEnabled() && OnMouseExit) OnMouseExit(this);
}

bool TOWDControl::event(QEvent* e) {
  // The theme reaction runs first, and the base class still receives the event.
  if (e->type() == OWDEventType(OWDMessage::CM_OWDTHEMECHANGED) || OWDIsThemeEvent(*e)) ThemeChanged();
  return GraphicControl::event(e);
}

void TOWDControl::enterEvent(QEnterEvent* e) {
  GraphicControl::enterEvent(e);
  DoMouseEnter();
}

void TOWDControl::leaveEvent(QEvent* e) {
  GraphicControl::leaveEvent(e);
  DoMouseExit();
}

Bitmap* TOWDControl::GetBackgroundBitmap() {
  // This test also guarantees that the provider looked up on the next line is not null.
  if (!HasBackgroundProvider()) return nullptr;
  return OWDBackgroundProvider(this)->GetBackgroundBitmap();
}

bool TOWDControl::HasBackgroundProvider() {
  IOWDBackground* provider = OWDBackgroundProvider(this);
  return provider && IsTransparent() && provider->HasBackgroundProvider();
}

bool TOWDControl::GetBackgroundOffset(QPoint& offset) {
  if (!HasBackgroundProvider()) return true;
  QWidget* parent = parentWidget();
  if (parent->isWindow()) {
    offset += QPoint(Left(), Top());
    return true;
  }
  QPoint own(Left(), Top());
  // The provider adds its own position to own, so nested providers accumulate: a control at (5,5)
  // in a provider that adds (10,20) ends at (15,25).
  OWDBackgroundProvider(this)->GetBackgroundOffset(own);
  offset += own;
  return true;
}

bool TOWDControl::DrawParentBackground(Canvas& canvas, const Rect& r, unsigned, QPoint offset) {
  Bitmap* bitmap = GetBackgroundBitmap();
  // Having no bitmap counts as success: nothing is drawn and the result is still true.
  if (!bitmap) return true;
  QPoint origin = offset;
  GetBackgroundOffset(origin);
  OWDCopyPicture(canvas, r, *bitmap, origin, Color());
  return true;
}

void TOWDControl::FillPlain(Canvas& canvas) {
  canvas.Brush().SetColor(Color());
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(ClientRect());
}
