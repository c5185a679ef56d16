/*
 * Keeps a picture as a QImage plus a bit depth and turns it into BMP file bytes and back. Up to 8
 * bits the pixels are indexes into a colour table, above that 32-bit colours; drawing and filling
 * on indexed pixels go through Nearest, which picks the closest table entry. Saving lays out the
 * BMP by hand in BmpImage, while loading checks the header itself before Qt decodes the pixels,
 * and replaces the picture only after the checks have passed. BitmapCanvas lends the pixels to the
 * painting code, as a 32-bit copy for indexed pictures, and folds the result back when the
 * outermost lock ends.
 */
#include "widgets/core/Bitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "widgets/core/OWDError.h"

namespace {

constexpr char kInvalidBitmap[] = "Bitmap image is not valid";

// The order is part of what gets saved, because 4-bit pixels store positions in this table. Black
// is entry 0 and white entry 15.
constexpr std::array<QRgb, 16> kStandard16 = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFF808080,
    0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// Black is index 0 and white index 1, so a set bit in a 1-bit image means white.
QList<QRgb> BlackAndWhite() {
  return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

QList<QRgb> Standard16() {
  return QList<QRgb>(kStandard16.begin(), kStandard16.end());
}

// 6 x 6 x 6 colour cube and 40 greys.
QList<QRgb> Fixed256() {
  // The cube's 216 entries come first and the greys fill the table up to exactly 256. Black is
  // index 0 and white 5 * 36 + 5 * 6 + 5 = 215.
  QList<QRgb> table;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) table.push_back(qRgb(r * 51, g * 51, b * 51));
  for (int k = 0; k < 40; ++k) {
    // Runs from 3 at k = 0 over 9 at k = 1 to 255 at k = 39. The last grey repeats the cube's
    // white; lookups still give 215, since Nearest keeps the earlier of equal entries.
    const int v = 3 + k * 252 / 39;
    table.push_back(qRgb(v, v, v));
  }
  return table;
}

// Compares squared RGB distances and ignores alpha. The strict comparison lets the lowest index
// win a tie, and an empty table gives 0. The largest distance, 3 * 255 * 255 = 195075, fits easily
// in an int.
int Nearest(const QList<QRgb>& table, QRgb color) {
  int best = 0;
  int bestDistance = INT32_MAX;
  for (int i = 0; i < table.size(); ++i) {
    const int dr = qRed(table[i]) - qRed(color), dg = qGreen(table[i]) - qGreen(color),
              db = qBlue(table[i]) - qBlue(color);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// Pixels of image as indexes into table: the own indexes when the tables agree.
QImage Indexed(const QImage& image, const QList<QRgb>& table) {
  // Keeping the indexes also keeps apart two entries of the same colour, which a search by colour
  // would merge into the first.
  if (image.format() == QImage::Format_Indexed8 && image.colorTable() == table) return image;
  QImage out(image.size(), QImage::Format_Indexed8);
  out.setColorTable(table);
  // The table is searched once per distinct colour instead of once per pixel.
  std::unordered_map<QRgb, int> cache;
  for (int y = 0; y < image.height(); ++y) {
    uchar* line = out.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      // With alpha forced to opaque, colours that differ in alpha alone share one cache entry.
      const QRgb c = image.pixel(x, y) | 0xFF000000;
      auto it = cache.find(c);
      if (it == cache.end()) it = cache.emplace(c, Nearest(table, c)).first;
      line[x] = uchar(it->second);
    }
  }
  return out;
}

// Low byte first, as BMP fields are stored: 24 becomes the bytes 24, 0. The bytes from at onwards
// must already exist.
void Put16(QByteArray& b, int at, uint16_t v) {
  b[at] = char(v);
  b[at + 1] = char(v >> 8);
}

void Put32(QByteArray& b, int at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = char(v >> (8 * k));
}

// The cast to uchar matters: a plain char of 0x80 or more could be negative and would spread its
// sign over the higher bytes.
uint32_t Get32(const QByteArray& b, int at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | uchar(b[at + k]);
  return v;
}

// Qt's BMP reader stops at the first row it cannot read whole and keeps the picture, the
// missing rows uninitialised: a read that comes up short marks the image cut short.
class WholeReads : public QBuffer {
 public:
  explicit WholeReads(const QByteArray& bytes) {
    setData(bytes);
    // Unbuffered, because a buffering device reads ahead in larger blocks. Near the end such a
    // block would come up short even though the reader got all it had asked for.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool CutShort() const { return cutShort_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    // An error result of -1 is below maxSize too, so it also marks the image as cut short.
    const qint64 read = QBuffer::readData(data, maxSize);
    if (read < maxSize) cutShort_ = true;
    return read;
  }

 private:
  bool cutShort_ = false;
};

// The BMP file image at an explicit bit count, with table for the indexed counts.
QByteArray BmpImage(const QImage& image, int bits, const QList<QRgb>& table) {
  const int width = image.width(), height = image.height();
  // 2, 16 or 256 entries of four bytes; none above 8 bits.
  const int tableEntries = bits <= 8 ? 1 << bits : 0;
  const int infoSize = 40 + 4 * tableEntries;
  // Rows are padded to whole groups of four bytes: 5 pixels at 24 bits need 15 bytes and take (120
  // + 31) / 32 * 4 = 16.
  const int stride = (width * bits + 31) / 32 * 4;
  const int imageSize = stride * height;
  // The zero fill is relied on below: packed pixels are ORed into their bytes, and the compression
  // field, row padding, unused table entries and the fourth byte of 32-bit pixels are never
  // written.
  QByteArray b(14 + infoSize + imageSize, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(14 + infoSize + imageSize));
  // Where the pixels begin, after the 14-byte file header, the 40-byte info header and the table:
  // 14 + 40 + 64 = 118 at 4 bits.
  Put32(b, 10, uint32_t(14 + infoSize));
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(width));
  Put32(b, 22, uint32_t(height));
  Put16(b, 26, 1);
  Put16(b, 28, uint16_t(bits));
  Put32(b, 34, uint32_t(imageSize));
  // Table entries are stored blue, green, red and a zero byte. Colours beyond what the bit count
  // can index are dropped.
  for (int i = 0; i < table.size() && i < tableEntries; ++i) {
    b[54 + 4 * i] = char(qBlue(table[i]));
    b[55 + 4 * i] = char(qGreen(table[i]));
    b[56 + 4 * i] = char(qRed(table[i]));
  }
  const QImage indexed = bits <= 8 ? Indexed(image, table) : QImage();
  char* bits0 = b.data() + 14 + infoSize;
  for (int y = 0; y < height; ++y) {
    // A positive height in the header means bottom row first, so picture row 0 lands last.
    auto* row = reinterpret_cast<uchar*>(bits0 + (height - 1 - y) * stride);
    if (bits <= 8) {
      const uchar* src = indexed.constScanLine(y);
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel takes the highest bits. At 4 bits, x = 2 gives bit 8, thus byte 1
        // shifted by 4, and x = 3 gives bit 12, thus byte 1 shifted by 0. The mask stops an index
        // that is too large from spilling into its neighbour.
        const int bit = x * bits;
        row[bit / 8] |= uchar((src[x] & ((1 << bits) - 1)) << (8 - bits - bit % 8));
      }
    } else {
      const int bytes = bits / 8;
      for (int x = 0; x < width; ++x) {
        const QRgb c = image.pixel(x, y);
        row[x * bytes] = uchar(qBlue(c));
        row[x * bytes + 1] = uchar(qGreen(c));
        row[x * bytes + 2] = uchar(qRed(c));
      }
    }
  }
  return b;
}

QList<QRgb> OwnTable(const Bitmap& bitmap) {
  return bitmap.BitDepth() <= 8 ? bitmap.ColorTable() : QList<QRgb>();
}

}  // namespace

// Paints a bitmap: true-colour pixels directly, indexed ones through a 32-bit copy.
class BitmapCanvas : public Canvas {
 public:
  explicit BitmapCanvas(Bitmap& bitmap) : bitmap_(bitmap) {}
  bool Monochrome() const override { return bitmap_.Monochrome(); }

 protected:
  // The canvas writes rows as 32-bit pixels, so whatever is returned here is RGB32 or null. A null
  // image makes the drawing calls do nothing.
  QImage* BeginPaint() override {
    if (bitmap_.depth_ > 8) {
      if (!bitmap_.image_.isNull() && bitmap_.image_.format() != QImage::Format_RGB32)
        bitmap_.image_ = bitmap_.image_.convertToFormat(QImage::Format_RGB32);
      return &bitmap_.image_;
    }
    bitmap_.work_ = bitmap_.image_.isNull() ? QImage() : bitmap_.image_.convertToFormat(QImage::Format_RGB32);
    workKey_ = bitmap_.work_.cacheKey();
    return &bitmap_.work_;
  }
  void EndPaint() override {
    if (bitmap_.depth_ <= 8 && !bitmap_.image_.isNull()) {
      // Every write to the copy goes through a detaching call, which changes its key: a copy
      // that was only read leaves the indexed pixels as they are.
      if (bitmap_.work_.cacheKey() != workKey_) {
        // Colours painted onto the copy return to the nearest entries of the table the picture
        // already had; painting never adds colours. The new image starts at ratio 1, so the ratio
        // is carried over by hand.
        bitmap_.image_ = Indexed(bitmap_.work_, bitmap_.image_.colorTable());
        bitmap_.image_.setDevicePixelRatio(bitmap_.work_.devicePixelRatio());
      }
      bitmap_.work_ = QImage();
    }
    // Fires whenever the outermost lock is released, even if nothing was drawn in between.
    bitmap_.Changed();
  }

 private:
  Bitmap& bitmap_;
  qint64 workKey_ = 0;
};

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;

// The canvas is left out because it refers to the bitmap it was made for; the copy makes its own
// when first asked.
Bitmap::Bitmap(const Bitmap& other)
    : Persistent(), Streamable(), image_(other.image_), depth_(other.depth_), transparentColor_(other.transparentColor_) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    image_ = other.image_;
    depth_ = other.depth_;
    transparentColor_ = other.transparentColor_;
    Changed();
  }
  return *this;
}

// A null source empties the picture but leaves depth and transparent colour as they are. A source
// of another type goes to the base class.
void Bitmap::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const Bitmap*>(source)) {
    *this = *other;
    return;
  }
  if (!source) {
    image_ = QImage();
    Changed();
    return;
  }
  Persistent::Assign(source);
}

void Bitmap::Changed() {
  if (OnChange) OnChange(this);
}

// Made at the first call and kept for the bitmap's lifetime. It holds a reference to this bitmap.
Canvas& Bitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(*this);
  return *canvas_;
}

TColor Bitmap::TransparentColor() const {
  if (transparentColor_ != clNone) return transparentColor_;
  if (image_.isNull()) return clNone;
  return FromQRgb(Pixel(0, image_.height() - 1));
}

std::optional<Palette> Bitmap::GetPalette() const {
  if (depth_ > 8 || image_.isNull()) return std::nullopt;
  Palette p;
  for (QRgb c : image_.colorTable()) p.entries.push_back({uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), 0});
  return p;
}

// Sizes are rounded half up to device pixels: width 5 at ratio 1.5 becomes 8.
Bitmap::Bitmap(int width, int height, int bitDepth, double ratio) {
  depth_ = bitDepth;
  const int logicalWidth = width, logicalHeight = height;
  if (ratio != 1) {
    width = int(std::floor(width * ratio + 0.5));
    height = int(std::floor(height * ratio + 0.5));
  }
  if (depth_ <= 8) {
    image_ = QImage(width, height, QImage::Format_Indexed8);
    image_.setColorTable(depth_ == 1 ? BlackAndWhite() : depth_ == 4 ? Standard16() : Fixed256());
    // The table must be set before this line, since the white index is looked up in it: 1 at 1
    // bit, 15 at 4 bits, 215 at 8 bits.
    image_.fill(uint(NearestIndex(qRgb(255, 255, 255))));
  } else {
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::white);
  }
  image_.setDevicePixelRatio(ratio);
  if (logicalWidth <= 0 || logicalHeight <= 0) image_ = QImage();
}

void Bitmap::SetBitDepth(int bitDepth) {
  // Going through RGB32 makes a change between two indexed depths match colours; the old indexes
  // would mean something else in the new table. OnChange is not raised here.
  if (bitDepth == depth_) return;
  QImage rgb = image_.isNull() ? QImage() : image_.convertToFormat(QImage::Format_RGB32);
  if (bitDepth <= 8) {
    const QList<QRgb> table = bitDepth == 1 ? BlackAndWhite() : bitDepth == 4 ? Standard16() : Fixed256();
    image_ = rgb.isNull() ? QImage() : Indexed(rgb, table);
  } else {
    image_ = rgb;
  }
  depth_ = bitDepth;
}

void Bitmap::SetColorTable(const QList<QRgb>& colors) {
  if (depth_ <= 8 && !image_.isNull()) image_.setColorTable(colors);
}

void Bitmap::SetMonochrome(bool monochrome) {
  if (monochrome == Monochrome()) return;
  SetBitDepth(monochrome ? 1 : 24);
}

// Builds a white picture of the new size at the same depth and ratio, then copies the overlap in
// device pixels. Negative sizes count as 0, and a zero width or height leaves the bitmap empty.
void Bitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == Width() && height == Height()) return;
  Bitmap fresh(width, height, depth_, Ratio());
  if (depth_ <= 8 && !image_.isNull() && !fresh.image_.isNull()) {
    fresh.image_.setColorTable(image_.colorTable());
    // The constructor filled with white's index in a standard table. In the picture's own table
    // that index may be another colour, so white is looked up and filled again.
    fresh.image_.fill(uint(NearestIndex(qRgb(255, 255, 255))));
  }
  for (int y = 0; y < std::min(fresh.image_.height(), image_.height()); ++y)
    for (int x = 0; x < std::min(fresh.image_.width(), image_.width()); ++x) {
      if (depth_ <= 8)
        fresh.image_.setPixel(x, y, image_.pixelIndex(x, y));
      else
        fresh.image_.setPixel(x, y, image_.pixel(x, y));
    }
  image_ = fresh.image_;
  Changed();
}

// Takes device pixel coordinates, unlike the logical Width and Height; the two agree at ratio 1.
QRgb Bitmap::Pixel(int x, int y) const {
  return image_.pixel(x, y) | 0xFF000000;
}

int Bitmap::NearestIndex(QRgb color) const {
  return Nearest(image_.colorTable(), color);
}

// Positions outside the picture are ignored. On an indexed picture each call searches the colour
// table.
void Bitmap::SetPixel(int x, int y, QRgb color) {
  if (!image_.valid(x, y)) return;
  if (depth_ <= 8)
    image_.setPixel(x, y, uint(NearestIndex(color)));
  else
    image_.setPixel(x, y, color | 0xFF000000);
}

void Bitmap::Fill(QRgb color) {
  if (image_.isNull()) return;
  if (depth_ <= 8)
    image_.fill(uint(NearestIndex(color)));
  else
    image_.fill(color | 0xFF000000);
}

void Bitmap::CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect) {
  if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
  if (Ratio() != 1 || source.Ratio() != 1) {
    // Through each one's device edges; device pixels one to one where the sizes agree.
    auto device = [](const Rect& r, double ratio) {
      // Edges are rounded, not widths, so that neighbouring rectangles still meet: at ratio 1.5
      // the edges 0, 1, 2 become 0, 2, 3.
      auto edge = [ratio](int v) { return int(std::floor(v * ratio + 0.5)); };
      return Rect{edge(r.Left), edge(r.Top), edge(r.Right), edge(r.Bottom)};
    };
    const Rect d = device(dest, Ratio()), from = device(sourceRect, source.Ratio());
    if (!d.IsEmpty() && !from.IsEmpty()) CopyDevice(d, source, from);
    return;
  }
  CopyDevice(dest, source, sourceRect);
}

void Bitmap::CopyDevice(const Rect& dest, const Bitmap& source, const Rect& sourceRect) {
  // With equal tables the indexes are copied as they are, which skips the colour search and keeps
  // duplicate entries distinct.
  const bool sameTable = depth_ <= 8 && source.depth_ <= 8 && image_.colorTable() == source.image_.colorTable();
  for (int y = dest.Top; y < dest.Bottom; ++y)
    for (int x = dest.Left; x < dest.Right; ++x) {
      if (!image_.valid(x, y)) continue;
      // Integer division repeats or skips whole source pixels: 2 columns stretched over 4 are read
      // as 0, 0, 1, 1.
      const int sx = sourceRect.Left + (x - dest.Left) * sourceRect.Width() / dest.Width();
      const int sy = sourceRect.Top + (y - dest.Top) * sourceRect.Height() / dest.Height();
      if (!source.image_.valid(sx, sy)) continue;
      if (sameTable)
        image_.setPixel(x, y, source.image_.pixelIndex(sx, sy));
      else
        SetPixel(x, y, source.Pixel(sx, sy));
    }
}

void Bitmap::SaveToStream(QIODevice& s) const {
  if (Empty()) return;
  WriteExact(s, BmpImage(image_, depth_, OwnTable(*this)));
}

// Takes everything left in the stream, so a bitmap read this way has to be the last thing in it.
void Bitmap::LoadFromStream(QIODevice& s) {
  const qint64 n = Remaining(s);
  QByteArray bytes(qsizetype(n), Qt::Uninitialized);
  ReadExact(s, bytes.data(), n);
  LoadFromBmp(bytes);
}

// Throws before any member changes, so a failed load keeps the old picture and raises no OnChange.
void Bitmap::LoadFromBmp(const QByteArray& bytes) {
  if (bytes.isEmpty()) {
    image_ = QImage();
    Changed();
    return;
  }
  // 54 bytes are the file header plus a 40-byte info header. Shorter input gives size 0 and is
  // refused on the next line without reading past its end.
  const uint32_t infoSize = bytes.size() < 54 ? 0 : Get32(bytes, 14);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || infoSize < 12) throw EOWDError(kInvalidBitmap);
  // Qt reads a header of any other size as the old 12-byte one, without compression.
  const bool fullHeader = infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124;
  // The bit count sits at byte 28 in the larger headers and at byte 24 in the 12-byte one, whose
  // width and height take two bytes each.
  const int headerBits = fullHeader ? uchar(bytes[28]) | uchar(bytes[29]) << 8 : uchar(bytes[24]) | uchar(bytes[25]) << 8;
  // Run-length coded images are refused: Qt's reader leaves the pixels the runs skip
  // uninitialised.
  const uint32_t compression = fullHeader ? Get32(bytes, 30) : 0;
  if (compression == 1 || compression == 2) throw EOWDError(kInvalidBitmap);
  // Uncompressed pixels must all be in the bytes: a header alone never sizes the picture.
  if (compression == 0 || compression == 3) {
    // The 12-byte header packs both sizes into one 32-bit field, width in the low half. In the
    // others the sizes are signed, and a negative height means top row first, hence the absolute
    // values.
    const bool core = !fullHeader;
    const int64_t width = core ? int64_t(Get32(bytes, 18) & 0xFFFF) : int64_t(int32_t(Get32(bytes, 18)));
    const int64_t height = core ? int64_t(Get32(bytes, 18) >> 16) : int64_t(int32_t(Get32(bytes, 22)));
    // For 2 x 2 pixels at 24 bits a row takes 8 bytes, so with the pixels at offset 54 at least 70
    // bytes are needed.
    const int64_t rowBytes = (std::abs(width) * headerBits + 31) / 32 * 4;
    const int64_t offset = Get32(bytes, 10);
    // Divided, not multiplied: any header fits in 64 bits this way.
    if (offset > bytes.size() || (height != 0 && rowBytes > (bytes.size() - offset) / std::abs(height)))
      throw EOWDError(kInvalidBitmap);
  }
  WholeReads device(bytes);
  QImageReader reader(&device, "BMP");
  QImage loaded;
  if (!reader.read(&loaded) || loaded.isNull() || device.CutShort()) throw EOWDError(kInvalidBitmap);
  int depth = headerBits;
  // Other bit counts, such as 16, are kept as 24-bit pictures.
  if (depth != 1 && depth != 4 && depth != 8 && depth != 32) depth = 24;
  if (depth <= 8) {
    // Qt can deliver a 1-bit picture with eight pixels to the byte; the rest of the class expects
    // one byte per pixel.
    loaded = loaded.convertToFormat(QImage::Format_Indexed8);
    if (loaded.format() != QImage::Format_Indexed8) throw EOWDError(kInvalidBitmap);
    // A table may list more colours than the depth can index.
    if (loaded.colorCount() > 1 << depth) loaded.setColorCount(1 << depth);
    // Qt's reader puts the lighter of exactly two colours first. A table it read with
    // another count (cut or filled to two here) is put the same way, so that reading what
    // is saved gives this picture back with the same table.
    if (depth == 1 && loaded.colorCount() == 2 && qGray(loaded.color(0)) < qGray(loaded.color(1))) {
      // Swapping the two colours and flipping all indexes together leaves the visible picture
      // unchanged.
      const QRgb first = loaded.color(0);
      loaded.setColor(0, loaded.color(1));
      loaded.setColor(1, first);
      for (int y = 0; y < loaded.height(); ++y) {
        uchar* line = loaded.scanLine(y);
        for (int x = 0; x < loaded.width(); ++x) line[x] = line[x] == 0 ? 1 : 0;
      }
    }
  } else {
    loaded = loaded.convertToFormat(QImage::Format_RGB32);
  }
  image_ = loaded;
  depth_ = depth;
  Changed();
}

// Colour counts other than 0, 2, 16 and 256 give 24 bits, where the table stays empty. For 256 an
// indexed bitmap brings its own table, which may be shorter than 256 entries.
QByteArray BuildBmpImage(const Bitmap& bitmap, int colors) {
  if (bitmap.Empty()) throw EOWDError(kInvalidBitmap);
  int bits;
  QList<QRgb> table;
  switch (colors) {
    case 2:
      bits = 1;
      table = BlackAndWhite();
      break;
    case 16:
      bits = 4;
      table = Standard16();
      break;
    case 256:
      bits = 8;
      table = bitmap.BitDepth() <= 8 ? bitmap.ColorTable() : Fixed256();
      break;
    case 0:
      bits = bitmap.BitDepth() >= 16 ? 24 : bitmap.BitDepth();
      table = OwnTable(bitmap);
      break;
    default:
      bits = 24;
      break;
  }
  return BmpImage(bitmap.Image(), bits, table);
}

void SaveBitmapToStream(QIODevice& s, const Bitmap& bitmap, bool compressed, int colors) {
  if (compressed) {
    // The image is gathered in memory first, so that its full size is known when it is compressed.
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    if (colors == -1)
      bitmap.SaveToStream(memory);
    else
      WriteExact(memory, BuildBmpImage(bitmap, bitmap.Monochrome() ? 2 : colors));
    memory.seek(0);
    WriteCompressedStream(memory, s, memory.size());
  } else if (colors == -1) {
    SaveObjectToStream(s, bitmap, false);
  } else {
    // The image's byte count is written ahead of it as a 32-bit number.
    const QByteArray image = BuildBmpImage(bitmap, colors);
    WriteInt(s, uint32_t(image.size()));
    WriteExact(s, image);
  }
}

void LoadBitmapFromStream(QIODevice& s, Bitmap& bitmap, bool compressed) {
  LoadObjectFromStream(s, bitmap, compressed);
}
