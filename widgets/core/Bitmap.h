#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <memory>
#include <optional>

#include "widgets/core/Canvas.h"
#include "widgets/core/Component.h"
#include "widgets/core/OWDRect.h"
#include "widgets/core/OWDStream.h"

// A picture of a given size and bit depth (1, 4, 8, 24 or 32, kept from what was loaded),
// held in a QImage: Indexed8 with the colour table for depths up to 8, RGB32 above. Its
// stream format is a BMP file image at its own depth. OnChange fires when it is assigned,
// loaded or resized and when painting on its canvas ends.
class Bitmap : public Persistent, public Streamable {
 public:
  Bitmap();
  // A picture drawn only to be copied onto a control is made at the control's device pixel
  // ratio: it holds floor(size * ratio + 0.5) device pixels, its sizes stay logical.
  Bitmap(int width, int height, int bitDepth = 24, double ratio = 1);
  ~Bitmap() override;
  // Copies take the pixels and the transparent colour, not the handler.
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  void Assign(const Persistent* source) override;

  NotifyEvent OnChange;

  // Painting on the pixels; indexed bitmaps are painted through a 32-bit working copy that
  // goes back to the colour table when painting ends.
  ::Canvas& Canvas();
  // The colour drawn as transparent: the bottom-left pixel unless one is set (clNone
  // returns to that rule); clNone for an empty bitmap.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color) { transparentColor_ = color; }
  // A palette from the colour table; none above 8 bits.
  std::optional<::Palette> GetPalette() const;

  int Width() const { return Logical(image_.width()); }
  int Height() const { return Logical(image_.height()); }
  double Ratio() const { return image_.devicePixelRatio(); }
  bool Empty() const { return image_.isNull(); }
  int BitDepth() const { return depth_; }
  // Converts the pixels: to the nearest colour of the new table when indexed.
  void SetBitDepth(int bitDepth);
  // The colour table of an indexed bitmap (up to 2^depth entries), empty above 8 bits.
  QList<QRgb> ColorTable() const { return image_.colorTable(); }
  // Replaces the table; indexed pixels keep their indexes.
  void SetColorTable(const QList<QRgb>& colors);
  // Monochrome: 1 bit, black and white.
  bool Monochrome() const { return depth_ == 1; }
  void SetMonochrome(bool monochrome);

  // New size; the top-left pixels are kept, new ones are white.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }

  QRgb Pixel(int x, int y) const;
  // Indexed bitmaps take the nearest colour of their table.
  void SetPixel(int x, int y, QRgb color);
  void Fill(QRgb color);
  // Copies source's sourceRect onto dest (stretched to it, by whole pixels), clipped to both
  // bitmaps.
  void CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect);

  // The pixels, for painting through the canvas (convert indexed ones first).
  const QImage& Image() const { return image_; }

  // BMP file image at the own depth; nothing at all for an empty bitmap.
  void SaveToStream(QIODevice& s) const override;
  // A BMP file image from the rest of the stream (empty: an empty bitmap). Raises
  // "Bitmap image is not valid" and keeps the bitmap when the bytes are not one, are cut
  // short or are run-length coded.
  void LoadFromStream(QIODevice& s) override;
  void LoadFromBmp(const QByteArray& bytes);

 private:
  friend class BitmapCanvas;
  int NearestIndex(QRgb color) const;
  // CopyRect on device pixels.
  void CopyDevice(const Rect& dest, const Bitmap& source, const Rect& sourceRect);
  int Logical(int device) const {
    const double r = image_.devicePixelRatio();
    return r == 1 ? device : int(device / r + 0.5);
  }
  void Changed();

  QImage image_;
  int depth_ = 24;
  TColor transparentColor_ = clNone;
  std::unique_ptr<::Canvas> canvas_;
  QImage work_;
};

// The BMP file image of a bitmap for a colour count: 0 its own depth (16 or 32 bits give
// 24), 2 one bit black and white, 16 four bits standard colours, 256 eight bits (its own
// table, else a fixed one), 65536 24 bits. Raises "Bitmap image is not valid" for an
// empty bitmap.
QByteArray BuildBmpImage(const Bitmap& bitmap, int colors);

// Bitmap records: colors -1 stores the bitmap's own format.
void SaveBitmapToStream(QIODevice& s, const Bitmap& bitmap, bool compressed, int colors);
void LoadBitmapFromStream(QIODevice& s, Bitmap& bitmap, bool compressed);
