/*
 * Keeps a panel-sized picture of the background and picks the source from which the panel and its
 * transparent children are painted. The form's provider comes first where the form route applies,
 * then the panel's own cache, then whatever the bevel panel offers. Changes of size, state or
 * system colours end in UpdateBackground(), which builds, keeps or frees the cache. While the
 * panel is loading this work is skipped, and Loaded() makes up for it.
 */
#include "widgets/core/OWDCustomParentPanel.h"

#include <QCoreApplication>

#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDTheme.h"

TOWDCustomParentPanel::TOWDCustomParentPanel(QWidget* parent) : TOWDCustomBevelPanel(parent) {}

TOWDCustomParentPanel::~TOWDCustomParentPanel() { AsComponent()->Destroying(); }

void TOWDCustomParentPanel::SetFDSupport(bool on) {
  if (fdSupport_ == on) return;
  fdSupport_ = on;
  if (!IsLoading()) RefreshBackground();
}

bool TOWDCustomParentPanel::WantsCache() { return !IsImageMissing() && !EffectiveTransparent(); }

// Runs only after WantsCache() agreed in UpdateBackground(), which is why ImageList() is used
// without a null check.
void TOWDCustomParentPanel::BuildBackground(Bitmap& cache) {
  ImageList()->DrawRect(cache.Canvas(), {0, 0, cache.Width(), cache.Height()}, ListIndex(), ImageIndex(), 0x1020);
}

void TOWDCustomParentPanel::FreeCache() {
  cache_.reset();
  repaintOnState_ = true;
}

void TOWDCustomParentPanel::UpdateBackground(bool force) {
  if (!WantsCache()) {
    FreeCache();
    return;
  }
  // Read before drawing: should the colours change meanwhile, the stored number is already old and
  // the next check draws again.
  const unsigned generation = SystemColorGeneration();
  // A new bitmap skips the comparison and is always drawn; an existing one is kept only if size
  // and colour generation both match.
  if (!cache_) cache_ = std::make_unique<Bitmap>();
  else if (!force && cache_->Width() == Width() && cache_->Height() == Height() && cacheGeneration_ == generation)
    return;
  cache_->SetSize(Width(), Height());
  cacheGeneration_ = generation;
  BuildBackground(*cache_);
}

// May return null, and UpdateBackground() may free the cache on the way, so a pointer fetched
// earlier must not be reused after this call.
Bitmap* TOWDCustomParentPanel::CurrentCache() {
  // A picture drawn in system colours is drawn again once they changed.
  if (cache_ && cacheGeneration_ != SystemColorGeneration()) UpdateBackground(false);
  return cache_.get();
}

void TOWDCustomParentPanel::Loaded() {
  TOWDCustomBevelPanel::Loaded();
  UpdateBackground(true);
}

void TOWDCustomParentPanel::SetBounds(int left, int top, int width, int height) {
  // A hidden panel gets no resize event until shown; the cache follows the size at once.
  TOWDCustomBevelPanel::SetBounds(left, top, width, height);
  if (!IsLoading()) UpdateBackground(false);
}

// Does nothing costly when SetBounds() has already brought the cache to the new size.
void TOWDCustomParentPanel::resizeEvent(QResizeEvent* e) {
  if (!IsLoading()) UpdateBackground(false);
  TOWDCustomBevelPanel::resizeEvent(e);
}

// Holds for a panel inside a panel on a form, but not for one placed directly on the form or
// nested deeper.
bool TOWDCustomParentPanel::GrandparentRoute() const {
  QWidget* p = parentWidget();
  return fdSupport_ && Transparent() && p && !p->isWindow() && p->parentWidget() && p->parentWidget()->isWindow();
}

IOWDBackground* TOWDCustomParentPanel::GrandparentProvider() const {
  if (!GrandparentRoute()) return nullptr;
  IOWDBackground* b = OWDBackgroundProvider(parentWidget());
  return b && b->HasBackgroundProvider() ? b : nullptr;
}

// The panel's own cache counts too: FillBackground() reaches DrawParentBackground(), where the
// cache is copied, only when this returns true.
bool TOWDCustomParentPanel::UsesParentBackground() { return cache_ ? true : HasBackgroundProvider(); }

// An opaque panel can offer only its own cache; a transparent one asks the form, then the base
// class.
bool TOWDCustomParentPanel::HasBackgroundProvider() {
  if (!EffectiveTransparent()) return cache_ != nullptr;
  if (GrandparentProvider()) return true;
  return TOWDCustomBevelPanel::HasBackgroundProvider();
}

Bitmap* TOWDCustomParentPanel::GetBackgroundBitmap() {
  if (IOWDBackground* g = GrandparentProvider())
    if (Bitmap* b = g->GetBackgroundBitmap()) return b;
  if (Bitmap* cache = CurrentCache()) return cache;
  return TOWDCustomBevelPanel::GetBackgroundBitmap();
}

bool TOWDCustomParentPanel::GetBackgroundOffset(QPoint& offset) {
  if (GrandparentProvider()) {
    // The place in the form's client area: the parent's position and ring, then our own.
    auto* p = dynamic_cast<Control*>(parentWidget());
    // With the parent at (10, 20) and ring 2, and this panel at (5, 5) with ring 1, the offset
    // grows by (12, 22) + (6, 6) = (18, 28).
    QPoint parentPlace = p ? QPoint(p->Left() + p->RingWidth(), p->Top() + p->RingWidth()) : parentWidget()->pos();
    offset += parentPlace + QPoint(Left() + RingWidth(), Top() + RingWidth());
    return true;
  }
  // The cache starts at the panel's own client origin, so nothing is added.
  if (cache_) return true;
  return TOWDCustomBevelPanel::GetBackgroundOffset(offset);
}

bool TOWDCustomParentPanel::DrawParentBackground(Canvas& canvas, const Rect& r, unsigned flags, QPoint offset) {
  if (IsLoading()) return false;
  if (IOWDBackground* g = GrandparentProvider()) {
    if (Bitmap* b = g->GetBackgroundBitmap()) {
      // GetBackgroundOffset() adds to what it is given, so the caller's offset has to be in place
      // first.
      QPoint origin = offset;
      GetBackgroundOffset(origin);
      OWDCopyPicture(canvas, r, *b, origin + QPoint(r.Left, r.Top), EffectiveColor());
      return true;
    }
  }
  if (CurrentCache()) {
    Rect target = r, source{r.Left + offset.x(), r.Top + offset.y(), r.Right + offset.x(), r.Bottom + offset.y()};
    if (r == ClientRect() && canvas.ClipRgn()) {
      target = Rect::FromQRect(canvas.ClipRgn()->boundingRect());
      source = target;
    }
    std::optional<Palette> palette = cache_->GetPalette();
    if (palette) {
      // The canvas is given the address of a local, so the palette is taken out again before
      // returning.
      canvas.SelectPalette(&*palette, false);
      canvas.RealizePalette();
    }
    OWDCopyPicture(canvas, target, *cache_, {source.Left, source.Top}, EffectiveColor());
    if (palette) canvas.SelectPalette(nullptr, false);
    return true;
  }
  return TOWDCustomBevelPanel::DrawParentBackground(canvas, r, flags, offset);
}

void TOWDCustomParentPanel::FillBackground(Canvas& canvas) {
  if (UsesParentBackground() && DrawParentBackground(canvas, PaintRect(), 0, {0, 0})) return;
  TOWDCustomBevelPanel::FillBackground(canvas);
}

void TOWDCustomParentPanel::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  painting_ = true;
  FillBackground(canvas);
  if (!DrawDesignFrame()) {
    Rect inner;
    Bevel().PaintBevel(canvas, ClientRect(), true, inner);
  }
  painting_ = false;
}

void TOWDCustomParentPanel::ImageListChanged() {
  StateChanged();
  RefreshBackground();
}

void TOWDCustomParentPanel::StateChanged(Persistent* sender) {
  if (IsLoading() || IsReading() || IsDestroying()) return;
  // Forced, because the size and colour checks can't notice a changed picture or setting.
  UpdateBackground(true);
  if (sender == &Bevel()) {
    // Delivered at once, so an event() override has handled the bevel change before the repaint is
    // requested.
    QEvent e(OWDEventType(OWDMessage::CM_OWDBEVELCHANGED));
    QCoreApplication::sendEvent(this, &e);
  }
  Invalidate();
}

void TOWDCustomParentPanel::CtlXPChanged() { StateChanged(&EffectiveBackFX()); }

void TOWDCustomParentPanel::Notification(Component* component, Component::Operation operation) {
  // Compared before the base call, after which ImageList() may no longer name the removed list.
  bool list = operation == Component::Operation::Remove && component == ImageList();
  TOWDCustomBevelPanel::Notification(component, operation);
  if (list) repaintOnState_ = true;
}

bool TOWDCustomParentPanel::event(QEvent* e) {
  if (e->type() == OWDEventType(OWDMessage::CM_OWDBACKCHANGED)) {
    // Panels off the form route don't draw from the form here, so they ignore the message; it
    // counts as handled either way.
    if (!IsLoading() && !IsReading() && !IsDestroying() && GrandparentRoute()) RefreshBackground();
    return true;
  }
  return TOWDCustomBevelPanel::event(e);
}
