#pragma once

#include <QImage>
#include <QWidget>

#include "windows/PiPFramingRules.h"

class QTabBar;
class QListWidget;
class QTimer;

// The picture-in-picture framing control: a miniature of the output on which the operator
// moves and sizes the window and its image. Its rules hold the geometry and the drags; this
// class paints them and feeds them the mouse.
class TCadragePIP : public QWidget {
 public:
  // host: the window the tab strip lies on, beside the control.
  TCadragePIP(QWidget* host, QWidget* parent);

  PiPFramingRules& Rules() { return rules_; }
  // The image the control shows, drawn from the rules at a device pixel ratio.
  const QImage& Picture(qreal ratio = 1) const;
  // The rules changed: the strip and the choice list follow now, the picture when next
  // shown or read.
  void DrawPiP();
  void PlaceTabStrip();
  // Takes the control's size now, shown or not.
  void Layout();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  class Image;
  void StripTick();
  void PaintPicture(qreal ratio);

  PiPFramingRules rules_;
  Image* image_;
  QTabBar* strip_;
  QListWidget* choice_;
  QTimer* timer_;
  QImage picture_;
  bool pictureStale_ = true;
};
