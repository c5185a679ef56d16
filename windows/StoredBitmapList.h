#pragma once

#include <QPixmap>
#include <QString>

class Bitmap;
class TOWDBitmapList;

// A window's bitmap list as the window stores it: the list's stream in a resource file. The
// caller owns the list (a window makes itself its parent). Raises the library's error when the
// resource is missing or malformed.
TOWDBitmapList* LoadStoredBitmapList(const QString& resource, const QString& name);

// A list bitmap as shown on a Qt control: its transparent colour left out.
QPixmap GlyphPixmap(const Bitmap& bitmap);
