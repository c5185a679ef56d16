/*
 * Supplies a panel's background by copying a provider's picture, directly or through a bitmap
 * effect. DrawParentBackground finds the matching part of the picture and, with an active effect,
 * takes the result from the effect's buffer or renders the client region anew. A move refreshes
 * the background and a resize drops the cached result.
 */
#include "widgets/core/OWDCustomPanel.h"

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDControl.h"

TOWDCustomPanel::TOWDCustomPanel(QWidget* parent) : TOWDCustomControl(parent) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csOpaque | csDoubleClicks | csReplicatable);
  SetColor(clBtnFace);
}

Bitmap* TOWDCustomPanel::GetBackgroundBitmap() {
  Bitmap* bitmap = TOWDCustomControl::GetBackgroundBitmap();
  // The effects work on 24-bit pictures.
  if (bitmap && EffectiveBackFX().IsActive() && bitmap->BitDepth() != 24) bitmap->SetBitDepth(24);
  return bitmap;
}

bool TOWDCustomPanel::DrawParentBackground(Canvas& canvas, const Rect& r, unsigned, QPoint offset) {
  // False means nothing was drawn, so the caller has to paint a background itself.
  if (IsLoading() || IsDestroying()) return false;
  Bitmap* bitmap = GetBackgroundBitmap();
  if (!bitmap) return false;
  QPoint origin(0, 0);
  GetBackgroundOffset(origin);
  TOWDBitmapEffectObject& fx = EffectiveBackFX();
  if (!fx.IsActive()) {
    // The source point is the sum of all shifts: origin (10, 20), no offset and a part at (5, 5)
    // read from (15, 25).
    OWDCopyPicture(canvas, r, *bitmap, origin + offset + QPoint(r.Left, r.Top), EffectiveColor());
    return true;
  }
  // With an effect: the client's background region goes through it, then the part asked for
  // is copied in control coordinates.
  Rect client = ClientRect();
  Rect from{r.Left + offset.x(), r.Top + offset.y(), r.Right + offset.x(), r.Bottom + offset.y()};
  // The buffer is read in control coordinates, so origin is not added; it went in when the region
  // was copied from the picture.
  if (fx.Buffered() && fx.CacheValid() && fx.Buffer()) {
    OWDCopyPicture(canvas, r, const_cast<Bitmap&>(*fx.Buffer()), QPoint(from.Left, from.Top), EffectiveColor());
    return true;
  }
  Bitmap region(client.Width() + 2, client.Height() + 2, 24);
  Rect whole{0, 0, region.Width(), region.Height()};
  OWDCopyPicture(region.Canvas(), whole, *bitmap, origin, EffectiveColor());
  Bitmap rendered(region.Width(), region.Height(), 24);
  fx.Render(region, whole, whole, rendered);
  OWDCopyPicture(canvas, r, rendered, QPoint(from.Left, from.Top), EffectiveColor());
  return true;
}

void TOWDCustomPanel::moveEvent(QMoveEvent* e) {
  TOWDCustomControl::moveEvent(e);
  // Moving the panel changes which part of the picture lies under it.
  if (UsesParentBackground()) RefreshBackground();
}

void TOWDCustomPanel::resizeEvent(QResizeEvent* e) {
  TOWDCustomControl::resizeEvent(e);
  EffectiveBackFX().InvalidateCache();
}
