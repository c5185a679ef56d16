#pragma once

#include "widgets/core/OWDCustomControl.h"

// A container with the face colour that copies its background from a provider, with the
// background effect applied.
class TOWDCustomPanel : public TOWDCustomControl {
 public:
  explicit TOWDCustomPanel(QWidget* parent = nullptr);

  Bitmap* GetBackgroundBitmap() override;
  bool DrawParentBackground(Canvas& canvas, const Rect& r, unsigned flags, QPoint offset) override;

 protected:
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};
