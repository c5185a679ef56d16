#pragma once

#include <QPixmap>

// The main window's image list, which other windows borrow pictures from by index. Only the
// pictures in use are drawn; any other index gives a null pixmap.
inline constexpr int kImageDelete = 16;
inline constexpr int kImageRefresh = 17;
inline constexpr int kImageLoad = 18;

QPixmap ProgramImage(int index);

// The pictures beside the connection text: a green plug, or a red one with its cord cut.
QPixmap ConnectionPicture(bool connected);
