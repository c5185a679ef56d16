#pragma once

#include <QPainter>
#include <QRect>
#include <QStyle>

// The style's own scroll-bar parts drawn at any size: an arrow button, the slider and the
// groove, each as the style paints it inside a scroll bar of that layout.
enum class ScrollPartLook { Normal, Hot, Pressed, Disabled };

// The arrow button pointing `arrow` (up, down, left or right) filling r, over its groove.
void DrawStyledScrollArrow(QPainter& p, QStyle* style, const QRect& r, Qt::ArrowType arrow, ScrollPartLook look);
// The slider, its gripper included where the style has one, whose painted outline is r.
void DrawStyledScrollSlider(QPainter& p, QStyle* style, const QRect& r, Qt::Orientation o, ScrollPartLook look);
// The groove over the whole of r.
void DrawStyledScrollGroove(QPainter& p, QStyle* style, const QRect& r, Qt::Orientation o, ScrollPartLook look);
