#pragma once

#include <QIcon>
#include <QPixmap>

#include "windows/DrawnPicture.h"

// The main window's image list, which other windows borrow pictures from by index. Only the
// pictures in use are drawn; any other index gives a null picture.
inline constexpr int kImageDelete = 16;
inline constexpr int kImageRefresh = 17;
inline constexpr int kImageLoad = 18;

DrawnPicture ProgramPicture(int index);
QPixmap ProgramImage(int index);
QIcon ProgramIcon(int index);

// The pictures beside the connection text: a green plug, or a red one with its cord cut.
DrawnPicture ConnectionPicture(bool connected);
