#pragma once

#include <memory>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDCustomBevelPanel.h"

// A bevel panel that keeps its background picture in a cache of its own size, from which its
// transparent children copy their background.
class TOWDCustomParentPanel : public TOWDCustomBevelPanel {
 public:
  explicit TOWDCustomParentPanel(QWidget* parent = nullptr);
  ~TOWDCustomParentPanel() override;

  // Lets a transparent panel take its background from the form's provider.
  bool FDSupport() const { return fdSupport_; }
  void SetFDSupport(bool on);
  const Bitmap* BackgroundCache() const { return cache_.get(); }

  // Rebuilds the cache; unless forced, only when its size differs from the panel's.
  virtual void UpdateBackground(bool force);
  void Loaded() override;
  void SetBounds(int left, int top, int width, int height) override;

  bool UsesParentBackground() override;
  bool HasBackgroundProvider() override;
  Bitmap* GetBackgroundBitmap() override;
  bool GetBackgroundOffset(QPoint& offset) override;
  bool DrawParentBackground(Canvas& canvas, const Rect& r, unsigned flags, QPoint offset) override;
  void ImageListChanged() override;
  void StateChanged(Persistent* sender = nullptr) override;

 protected:
  // Whether a cache is kept, and what draws it.
  virtual bool WantsCache();
  virtual void BuildBackground(Bitmap& cache);
  void FreeCache();
  // The cache, drawn again first when the system colours changed since it was drawn.
  Bitmap* CurrentCache();

  void CtlXPChanged() override;
  void FillBackground(Canvas& canvas) override;
  void Paint(Canvas& canvas) override;
  void Notification(Component* component, Component::Operation operation) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

  // The form route: FDSupport, transparent, and a form as grandparent holding a provider.
  bool GrandparentRoute() const;
  IOWDBackground* GrandparentProvider() const;

 private:
  bool fdSupport_ = false;
  std::unique_ptr<Bitmap> cache_;
  unsigned cacheGeneration_ = 0;
};
