#pragma once

#include <memory>

#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDEffects.h"

class TOWDCustomImageList;

// Windowless base with an image-list reference and a background effect.
class TOWDBaseControl : public TOWDControl {
 public:
  explicit TOWDBaseControl(QWidget* parent = nullptr);
  ~TOWDBaseControl() override;

  TOWDCustomImageList* ImageList() const { return imageList_; }
  void SetImageList(TOWDCustomImageList* list);
  // Index 0: ImageIndex, 1: ListIndex; negative values are ignored.
  int GetIndex(int which) const { return indexes_[which]; }
  void SetIndex(int which, int value);
  int ImageIndex() const { return indexes_[0]; }
  void SetImageIndex(int v) { SetIndex(0, v); }
  int ListIndex() const { return indexes_[1]; }
  void SetListIndex(int v) { SetIndex(1, v); }
  TOWDBitmapEffectObject& BackFX() { return *backFX_; }

  virtual bool IsImageMissing() const;
  Rect ClientRectToScreen(const Rect& r) const;
  void Loaded() override;
  // Redraws when the background shows through, then drops the effect's cache.
  void RefreshBackground() override;

 protected:
  // True when the control shows a background supplied by its parent.
  virtual bool HasParentBackground() { return false; }
  virtual void ImageChanged() { Redraw(); }
  void Notification(Component* component, Component::Operation operation) override;

 private:
  TOWDCustomImageList* imageList_ = nullptr;
  TOWDChangeLink imageLink_;
  int indexes_[2] = {0, 0};
  std::unique_ptr<TOWDBitmapEffectObject> backFX_;
};

// Windowless base that is transparent by default and redraws by its transparency.
class TOWDBaseGraphicControl : public TOWDBaseControl {
 public:
  explicit TOWDBaseGraphicControl(QWidget* parent = nullptr);

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  void MakeOpaque();
  bool IsTransparent() override { return transparent_; }
  void Redraw() override;

 protected:
  bool HasParentBackground() override;
  bool event(QEvent* e) override;

 private:
  bool transparent_ = true;
};
