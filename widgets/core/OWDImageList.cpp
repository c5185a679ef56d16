#include "widgets/core/OWDImageList.h"

#include <algorithm>

#include "widgets/core/OWDError.h"
#include "widgets/core/OWDGraph.h"

namespace {

[[noreturn]] void InvalidSize() { throw EOWDError("Invalid image size"); }
[[noreturn]] void Malformed(const std::string& what) { throw EOWDError("Invalid image list data: " + what); }

// A strip several cells wide passes too: at width 16, 48 fits and 40 does not. Callers store only
// its first cell. width must be at least 1, which the constructor, the setters and ReadRecord see
// to.
bool FitsCells(const Bitmap& b, int width, int height) {
  return !b.Empty() && b.Height() == height && b.Width() % width == 0;
}

}  // namespace

uint8_t PixelFormatFlag(int pixelFormat) {
  return pixelFormat > 0 && pixelFormat < int(kPixelFormatFlags.size()) ? kPixelFormatFlags[size_t(pixelFormat)] : 0;
}

// Entry 0 stands for no flag, so the search starts at 1. With several flags set, the lowest index
// wins.
int PixelFormatFromFlags(uint8_t flags) {
  for (size_t i = 1; i < kPixelFormatFlags.size(); ++i)
    if (flags & kPixelFormatFlags[i]) return int(i);
  return 0;
}

void TOWDCustomImageList::Assign(const Persistent* source) {
  TOWDCustomContainer::Assign(source);
  if (auto* other = dynamic_cast<const TOWDCustomImageList*>(source)) defaultPixelFormat_ = other->defaultPixelFormat_;
}

// ---- item ----

TOWDImageListItem::TOWDImageListItem(Component* owner) : TOWDListItem(owner) {}

TOWDImageListItem::TOWDImageListItem(Component* owner, int width, int height) : TOWDListItem(owner) {
  if (width < 1 || height < 1) InvalidSize();
  width_ = width;
  height_ = height;
}

void TOWDImageListItem::ResetStrips() {
  image_ = Bitmap();
  mask_ = Bitmap();
  records_.clear();
}

// A new size no longer matches the stored cells, so the images are dropped. Values below 1 and the
// present width are ignored and keep them.
void TOWDImageListItem::SetWidth(int value) {
  if (value < 1 || value == width_) return;
  width_ = value;
  ResetStrips();
  Change();
}

void TOWDImageListItem::SetHeight(int value) {
  if (value < 1 || value == height_) return;
  height_ = value;
  ResetStrips();
  Change();
}

void TOWDImageListItem::SetMasked(bool value) {
  if (value == masked_) return;
  masked_ = value;
  if (value && !image_.Empty()) {
    // Black is opaque in a mask, so images stored before masking was turned on still draw whole.
    mask_ = Bitmap(image_.Width(), image_.Height(), 1, stripRatio_);
    mask_.Fill(qRgb(0, 0, 0));
  } else {
    mask_ = Bitmap();
  }
  for (ImageRecord& r : records_) r.masked = value;
  Change();
}

// Makes the strips at least needed pixels wide. With width 16, allocBy_ 4 and a full strip of 64,
// a request for 80 gives max(80, 64 + 64) = 128, so the next three images need no resize.
void TOWDImageListItem::Grow(int64_t needed) {
  if (needed > kMaxStripWidth) throw EOWDError("Too many images");
  if (image_.Width() >= needed) return;
  // At least one image more; computed wide so that no AllocBy overflows.
  const int64_t step = int64_t(std::max(allocBy_, 1)) * width_;
  const int newWidth = int(std::min<int64_t>(std::max<int64_t>(needed, image_.Width() + step), kMaxStripWidth));
  if (image_.Empty()) {
    image_ = Bitmap(newWidth, height_, 24, stripRatio_);
    image_.Fill(qRgb(255, 255, 255));
  } else {
    image_.SetSize(newWidth, height_);
  }
  if (masked_) {
    if (mask_.Empty()) {
      mask_ = Bitmap(newWidth, height_, 1, stripRatio_);
      mask_.Fill(qRgb(0, 0, 0));
    } else {
      mask_.SetSize(newWidth, height_);
    }
  }
}

// The offset is taken before the record is added: with three images of width 16 the strip must
// reach 64, the new record starts at 48 and slot 3 is returned. Grow throws first, so a full strip
// gets no record.
int TOWDImageListItem::AllocEmpty() {
  Grow(int64_t(Count() + 1) * width_);
  records_.push_back({uint16_t(Count() * width_), 0, 0});
  return Count() - 1;
}

// Overwrites one existing slot; a slot out of range is ignored. A masked item given no mask gets a
// black cell, so no former mask cuts holes into the image that replaces it.
void TOWDImageListItem::StoreImage(int slot, const Bitmap* image, const Bitmap* mask) {
  if (slot < 0 || slot >= Count()) return;
  const Rect cell = Cell(slot);
  const Rect first{0, 0, width_, height_};
  if (image) image_.CopyRect(cell, *image, first);
  if (masked_) {
    if (mask)
      mask_.CopyRect(cell, *mask, first);
    else
      for (int y = 0; y < height_; ++y)
        for (int x = cell.Left; x < cell.Right; ++x) mask_.SetPixel(x, y, qRgb(0, 0, 0));
  }
  records_[size_t(slot)].masked = mask != nullptr;
  Change();
}

int TOWDImageListItem::Add(const Bitmap* image, const Bitmap* mask) {
  // With neither bitmap a slot is reserved without pixels being written; a mask alone returns -1.
  if (!image && !mask) {
    const int slot = AllocEmpty();
    Change();
    return slot;
  }
  if (!image) return -1;
  // Sizes are checked before AllocEmpty, so a rejected image leaves no half-filled slot.
  if (!FitsCells(*image, width_, height_)) InvalidSize();
  if (masked_ && mask && !FitsCells(*mask, width_, height_)) InvalidSize();
  const int slot = AllocEmpty();
  StoreImage(slot, image, masked_ ? mask : nullptr);
  return slot;
}

// A negative slot appends, an existing one is overwritten, one past the end returns -1. On a
// masked item, pixels of the transparent colour become white in the mask, which lets the
// background through.
int TOWDImageListItem::AddMasked(const Bitmap& bitmap, TColor transparent, int slot) {
  if (!FitsCells(bitmap, width_, height_)) InvalidSize();
  if (slot >= Count()) return -1;
  if (slot < 0) slot = AllocEmpty();
  if (!masked_) {
    StoreImage(slot, &bitmap, nullptr);
    return slot;
  }
  Bitmap copy(bitmap);
  Bitmap mask;
  OWDMakeMask(copy.Canvas(), {0, 0, width_, height_}, transparent, mask);
  StoreImage(slot, &copy, &mask);
  return slot;
}

void TOWDImageListItem::AddImages(const TOWDImageListItem& other) {
  if (other.width_ != width_ || other.height_ != height_) InvalidSize();
  // The total is checked up front so that a source too long to fit adds nothing instead of a part.
  if (int64_t(Count() + other.Count()) * width_ > kMaxStripWidth) throw EOWDError("Too many images");
  for (int i = 0; i < other.Count(); ++i) {
    Bitmap image(width_, height_, 24);
    image.CopyRect({0, 0, width_, height_}, other.image_, other.Cell(i));
    std::optional<Bitmap> mask;
    if (other.masked_ && other.records_[size_t(i)].masked) {
      mask.emplace(width_, height_, 1);
      mask->CopyRect({0, 0, width_, height_}, other.mask_, other.Cell(i));
    }
    StoreImage(AllocEmpty(), &image, mask ? &*mask : nullptr);
  }
}

// The bottom left pixel of the image gives its transparent colour: image 2 at 16 by 16 reads (32,
// 15).
TColor TOWDImageListItem::TransparentColor(int I) const {
  if (I < 0 || I >= Count()) return clNone;
  return FromQRgb(image_.Pixel(I * width_, height_ - 1));
}

bool TOWDImageListItem::CopyImage(int I, Bitmap& dest) const {
  if (I < 0 || I >= Count()) return false;
  dest = Bitmap(width_, height_, 24);
  dest.CopyRect({0, 0, width_, height_}, image_, Cell(I));
  return true;
}

// Works on a copy of the cell, so the blend never reaches the strip. BkColor shows only through a
// mask, as the unmasked copy covers the whole rectangle.
void TOWDImageListItem::Draw(Canvas& canvas, int X, int Y, int I, int drawState) {
  Bitmap cell;
  if (!CopyImage(I, cell)) return;
  const Rect dest{X, Y, X + width_, Y + height_};
  if (BkColor != clNone) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(BkColor);
    canvas.FillRect(dest);
  }
  if (BlendColor != clNone) {
    const QRgb blend = ToQRgb(BlendColor);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        // State 0 blends a checkerboard, two pixels in each 2 by 2 block. Other states blend three
        // of the four and leave the pixel with odd x and odd y.
        const bool dithered = drawState == 0 ? ((x ^ y) & 1) != 0 : (x % 2 == 0 || y % 2 == 0);
        if (dithered) cell.SetPixel(x, y, blend);
      }
  }
  const Rect all{0, 0, width_, height_};
  if (masked_) {
    Bitmap mask(width_, height_, 1);
    mask.CopyRect(all, mask_, Cell(I));
    canvas.MaskedCopy(dest, cell.Canvas(), all, mask.Canvas(), all);
  } else {
    canvas.CopyRect(dest, cell.Canvas(), all);
  }
}

Rect TOWDImageListItem::DrawRect(Canvas& canvas, const Rect& r, int I, unsigned flags) {
  Bitmap cell;
  if (!CopyImage(I, cell)) return {};
  if (masked_) {
    Bitmap mask(width_, height_, 1);
    mask.CopyRect({0, 0, width_, height_}, mask_, Cell(I));
    return OWDDrawWholeBitmap(canvas, r, cell, flags | kBmpMask, clNone, &mask);
  }
  return OWDDrawWholeBitmap(canvas, r, cell, flags, TransparentColor(I));
}

Rect TOWDImageListItem::DrawExt(Canvas& canvas, const Rect& r, TColor color, int I, QPoint clipOffset,
                                unsigned flags) {
  Bitmap cell;
  if (!CopyImage(I, cell)) return {};
  if (masked_) {
    Bitmap mask(width_, height_, 1);
    mask.CopyRect({0, 0, width_, height_}, mask_, Cell(I));
    return OWDDrawBitmapClipped(canvas, r, cell, flags | kBmpMask, color, &mask, clipOffset);
  }
  return OWDDrawBitmapClipped(canvas, r, cell, flags, color, nullptr, clipOffset);
}

void TOWDImageListItem::Clear() {
  ResetStrips();
  Change();
}

void TOWDImageListItem::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDImageListItem*>(source)) {
    if (other == this) return;
    allocBy_ = other->allocBy_;
    height_ = other->height_;
    width_ = other->width_;
    pixelFormat_ = other->pixelFormat_;
    masked_ = other->masked_;
    image_ = other->image_;
    mask_ = other->mask_;
    records_ = other->records_;
  }
  TOWDListItem::Assign(source);
}

uint8_t TOWDImageListItem::GetFlags() const { return TOWDListItem::GetFlags() | PixelFormatFlag(pixelFormat_); }

// The stream holds the count, the strip cut to the used width, then the mask if the item is
// masked. With no images the count stands alone. ReadImageData relies on the same order.
void TOWDImageListItem::WriteImageData(QIODevice& s) const {
  WriteInt(s, uint32_t(Count()));
  if (Count() == 0) return;
  Bitmap cut(image_);
  cut.SetSize(UsedWidth(), height_);
  SaveBitmapToStream(s, cut, Compressed(), kSavePixelFormatColors[pixelFormat_]);
  if (masked_) {
    Bitmap mask(mask_);
    mask.SetSize(UsedWidth(), height_);
    SaveBitmapToStream(s, mask, Compressed(), 2);
  }
}

void TOWDImageListItem::ReadImageData(QIODevice& s) {
  const uint32_t count = ReadInt(s);
  // Dividing the limit avoids the overflow that multiplying a huge count by the width could cause;
  // after this check the int product below fits.
  if (count > uint32_t(kMaxStripWidth / width_)) Malformed("too many images");
  Bitmap image, mask;
  if (count > 0) {
    const int needed = int(count) * width_;
    LoadBitmapFromStream(s, image, Compressed());
    if (image.Height() != height_ || image.Width() < needed) Malformed("the strip does not hold the images");
    if (masked_) {
      LoadBitmapFromStream(s, mask, Compressed());
      if (mask.Height() != height_ || mask.Width() < needed) Malformed("the mask does not hold the images");
      mask.SetMonochrome(true);
    }
  }
  image_ = std::move(image);
  mask_ = std::move(mask);
  records_.clear();
  // The stream has no per-image mark, so each image takes the item's masked state.
  for (uint32_t i = 0; i < count; ++i) records_.push_back({uint16_t(i * uint32_t(width_)), uint8_t(masked_), 0});
  Change();
}

void TOWDImageListItem::WriteData(QIODevice& s) const {
  WriteCommon(s);
  WriteInt(s, uint32_t(height_));
  WriteInt(s, uint32_t(width_));
  WriteInt(s, uint32_t(allocBy_));
  WriteByte(s, masked_);
  WriteImageData(s);
}

// Size and masked state must be read before ReadImageData, which depends on them. Fields are
// overwritten as they arrive, so ReadData calls this on a scratch item.
void TOWDImageListItem::ReadRecord(QIODevice& s) {
  const uint8_t flags = ReadCommon(s);
  pixelFormat_ = TOWDSavePixelFormat(PixelFormatFromFlags(flags));
  const uint32_t height = ReadInt(s), width = ReadInt(s);
  if (height < 1 || height > uint32_t(kMaxStripWidth) || width < 1 || width > uint32_t(kMaxStripWidth))
    Malformed("an image size outside 1..32768");
  height_ = int(height);
  width_ = int(width);
  // Taken without a range check, as Grow counts a value below 1 as 1.
  allocBy_ = int32_t(ReadInt(s));
  masked_ = ReadByte(s) != 0;
  ReadImageData(s);
}

void TOWDImageListItem::ReadData(QIODevice& s) {
  // Read whole into a scratch item: a malformed record leaves this one as it was.
  TOWDImageListItem read;
  read.ReadRecord(s);
  Assign(&read);
}

// ---- list ----

TOWDImageList::TOWDImageList(Component* owner)
    : TOWDCustomImageList(owner, [](TOWDCustomContainer* o) { return new TOWDImageListItem(o); }) {}

// The cast holds because the factory passed in the constructor makes TOWDImageListItem objects. An
// index out of range gives null, which the callers below turn into their own empty result.
TOWDImageListItem* TOWDImageList::Item(int L) const {
  return L >= 0 && L < Count() ? static_cast<TOWDImageListItem*>(Items(L)) : nullptr;
}

Canvas* TOWDImageList::GetCanvas(int L) {
  TOWDImageListItem* item = Item(L);
  return item && !item->Strip().Empty() ? &item->Strip().Canvas() : nullptr;
}

Rect TOWDImageList::GetImageRect(int L, int I) const {
  const TOWDImageListItem* item = Item(L);
  if (!item || I < 0 || I >= item->Count()) return {};
  return {I * item->Width(), 0, (I + 1) * item->Width(), item->Height()};
}

int TOWDImageList::GetDimension(int L, int kind) const {
  const TOWDImageListItem* item = Item(L);
  if (!item) return 0;
  return kind == 0 ? item->Width() : item->Height();
}

int TOWDImageList::GetImageCount(int L) const {
  const TOWDImageListItem* item = Item(L);
  return item ? item->Count() : -1;
}

bool TOWDImageList::IsValidImage(int L, int I) const {
  const TOWDImageListItem* item = Item(L);
  return item && I >= 0 && I < item->Count();
}

bool TOWDImageList::GetBitmap(int L, int I, Bitmap* bitmap) {
  const TOWDImageListItem* item = Item(L);
  return item && bitmap && item->CopyImage(I, *bitmap);
}

bool TOWDImageList::IsMasked(int L) const {
  const TOWDImageListItem* item = Item(L);
  return item && item->Masked();
}

std::optional<Palette> TOWDImageList::GetPalette(int L) const {
  const TOWDImageListItem* item = Item(L);
  return item ? item->Strip().GetPalette() : std::nullopt;
}

TColor TOWDImageList::GetTransparentColor(int L, int I) const {
  const TOWDImageListItem* item = Item(L);
  return item ? item->TransparentColor(I) : clNone;
}

TColor TOWDImageList::GetPixel(QPoint point, int L, int I) const {
  const TOWDImageListItem* item = Item(L);
  // IsValidImage also proves item non-null before it is used. The bounds keep a point from reading
  // the neighbouring image in the strip.
  if (!IsValidImage(L, I) || point.x() < 0 || point.y() < 0 || point.x() >= item->Width() ||
      point.y() >= item->Height())
    return clNone;
  return FromQRgb(item->Strip().Pixel(I * item->Width() + point.x(), point.y()));
}

void TOWDImageList::Draw(Canvas& canvas, int X, int Y, int L, int I, int drawState) {
  if (TOWDImageListItem* item = Item(L)) item->Draw(canvas, X, Y, I, drawState);
}

Rect TOWDImageList::DrawRect(Canvas& canvas, const Rect& r, int L, int I, unsigned flags) {
  TOWDImageListItem* item = Item(L);
  return item ? item->DrawRect(canvas, r, I, flags) : Rect{};
}

Rect TOWDImageList::DrawExt(Canvas& canvas, const Rect& r, TColor color, int L, int I, QPoint clipOffset,
                            unsigned flags) {
  TOWDImageListItem* item = Item(L);
  return item ? item->DrawExt(canvas, r, color, I, clipOffset, flags) : Rect{};
}

// Moves the change link and the owner's free notification from the held list to the new one; a
// null list only lets go. Releasing comes first, so passing the held list again drops it and
// registers it anew.
void OWDRelinkImageList(TOWDCustomImageList*& held, TOWDCustomImageList* list, TOWDChangeLink& link,
                        Component* owner) {
  // A list being destroyed has let go of its links already; it is not called into then.
  if (held && link.Sender()) {
    held->UnRegisterChanges(&link);
    held->RemoveFreeNotification(owner);
  }
  held = list;
  if (list) {
    list->RegisterChanges(&link);
    list->FreeNotification(owner);
  }
}
