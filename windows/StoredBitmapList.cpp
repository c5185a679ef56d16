/*
 * Reads a named bitmap list from its stream in a file and turns a bitmap into a masked pixmap.
 */
#include "windows/StoredBitmapList.h"

#include <QBitmap>
#include <QFile>
#include <QImage>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDLists.h"

TOWDBitmapList* LoadStoredBitmapList(const QString& resource, const QString& name) {
  auto* list = new TOWDBitmapList;
  list->SetName(name);
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) throw EOWDError("Cannot open file " + resource.toStdString());
  list->LoadFromStream(file, true);
  return list;
}

QPixmap GlyphPixmap(const Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  // RGB32 pixels read back with alpha 255, as qRgb gives, so the exact colour match below can
  // succeed.
  const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
  QPixmap pixmap = QPixmap::fromImage(image);
  const TColor key = bitmap.TransparentColor();
  if (key != clNone) {
    // The low byte is red: 0x0000FF becomes qRgb(255, 0, 0).
    const QRgb rgb = qRgb(int(key & 0xFF), int(key >> 8 & 0xFF), int(key >> 16 & 0xFF));
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(rgb, Qt::MaskInColor)));
  }
  return pixmap;
}
