#pragma once

#include <QPoint>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDContainer.h"

// How pictures are stored: their own format, or reduced to a colour count.
enum TOWDSavePixelFormat : uint8_t { spfDefault, spfMono, spf4bit, spf8bit, spf16bit };
inline constexpr std::array<int, 5> kSavePixelFormatColors = {-1, 2, 16, 256, 65536};
// Flag bits 4-7 of an item record by pixel format; read in this order, the first set wins.
inline constexpr std::array<uint8_t, 5> kPixelFormatFlags = {0x00, 0x10, 0x20, 0x40, 0x80};
uint8_t PixelFormatFlag(int pixelFormat);
int PixelFormatFromFlags(uint8_t flags);

// The image-access interface every control uses: list index L selects an item, image
// index I an image inside it.
class TOWDCustomImageList : public TOWDCustomContainer {
 public:
  using TOWDCustomContainer::TOWDCustomContainer;

  TOWDSavePixelFormat DefaultPixelFormat() const { return defaultPixelFormat_; }
  void SetDefaultPixelFormat(TOWDSavePixelFormat value) { defaultPixelFormat_ = value; }

  virtual Canvas* GetCanvas(int L) = 0;
  virtual Rect GetImageRect(int L, int I) const = 0;
  // kind 0 width, 1 height.
  virtual int GetDimension(int L, int kind) const = 0;
  // -1 for a missing item.
  virtual int GetImageCount(int L) const = 0;
  virtual bool IsValidImage(int L, int I) const = 0;
  // Sizes bitmap to the image and copies it; false when there is no such image.
  virtual bool GetBitmap(int L, int I, Bitmap* bitmap) = 0;
  virtual bool IsMasked(int L) const = 0;
  virtual std::optional<Palette> GetPalette(int L) const = 0;
  virtual TColor GetTransparentColor(int L, int I) const = 0;
  virtual TColor GetPixel(QPoint point, int L, int I) const = 0;
  virtual void Draw(Canvas& canvas, int X, int Y, int L, int I, int drawState) = 0;
  // The image placed in r by the bitmap flags; returns the covered rectangle.
  virtual Rect DrawRect(Canvas& canvas, const Rect& r, int L, int I, unsigned flags) = 0;
  virtual Rect DrawExt(Canvas& canvas, const Rect& r, TColor color, int L, int I, QPoint clipOffset,
                       unsigned flags) = 0;

  void Assign(const Persistent* source) override;

 private:
  TOWDSavePixelFormat defaultPixelFormat_ = spfDefault;
};

// One strip of equal-sized images, with an optional mask strip.
class TOWDImageListItem : public TOWDListItem {
 public:
  static constexpr int kMaxStripWidth = 32768;
  struct ImageRecord {
    uint16_t x = 0;
    uint8_t masked = 0;
    uint8_t spare = 0;
  };

  explicit TOWDImageListItem(Component* owner = nullptr);
  // Raises "Invalid image size" for a width or height below 1.
  TOWDImageListItem(Component* owner, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Below 1 or equal: ignored; otherwise every image goes.
  void SetWidth(int value);
  void SetHeight(int value);
  bool Masked() const { return masked_; }
  void SetMasked(bool value);
  int AllocBy() const { return allocBy_; }
  void SetAllocBy(int value) { allocBy_ = value; }
  TOWDSavePixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TOWDSavePixelFormat value) { pixelFormat_ = value; }
  // Runtime drawing values.
  TColor BkColor = clNone;
  TColor BlendColor = clNone;
  uint8_t DrawStyle = 2;

  int Count() const { return int(records_.size()); }
  int UsedWidth() const { return Count() * width_; }
  const std::vector<ImageRecord>& Records() const { return records_; }
  Bitmap& Strip() { return image_; }
  const Bitmap& Strip() const { return image_; }
  Bitmap& MaskStrip() { return mask_; }
  const Bitmap& MaskStrip() const { return mask_; }

  // Both missing: an empty slot. Otherwise the image (and mask) must have Height rows and a
  // width that is a multiple of Width ("Invalid image size"); its first cell is added. A
  // mask without an image gives -1.
  int Add(const Bitmap* image, const Bitmap* mask);
  // The bitmap's first cell with a mask of its transparent colour (when Masked); into slot,
  // or a new one when slot is -1.
  int AddMasked(const Bitmap& bitmap, TColor transparent, int slot = -1);
  // Appends another item's images; the sizes must match ("Invalid image size").
  void AddImages(const TOWDImageListItem& other);
  // Copies an image (and mask: black when none) into slot.
  void StoreImage(int slot, const Bitmap* image, const Bitmap* mask);
  // A new empty slot; "Too many images" when it does not fit a strip of 32768 pixels.
  int AllocEmpty();

  // Draw state 0 dithers the pixels whose x and y parities differ, others the pixels with
  // x or y even; on masked images only opaque pixels.
  void Draw(Canvas& canvas, int X, int Y, int I, int drawState);
  Rect DrawRect(Canvas& canvas, const Rect& r, int I, unsigned flags);
  Rect DrawExt(Canvas& canvas, const Rect& r, TColor color, int I, QPoint clipOffset, unsigned flags);
  // The image's bottom-left pixel.
  TColor TransparentColor(int I) const;
  bool CopyImage(int I, Bitmap& dest) const;

  bool IsEmpty() const override { return records_.empty(); }
  void Clear() override;
  void Assign(const Persistent* source) override;
  uint8_t GetFlags() const override;
  // The data block: u32 count, the strip cut to count x Width, the mask strip when Masked.
  void WriteImageData(QIODevice& s) const;
  // Refuses malformed data with the item unchanged.
  void ReadImageData(QIODevice& s);
  void WriteData(QIODevice& s) const override;
  void ReadData(QIODevice& s) override;

 private:
  void ResetStrips();
  void Grow(int64_t needed);
  void ReadRecord(QIODevice& s);
  Rect Cell(int I) const { return {I * width_, 0, I * width_ + width_, height_}; }

 protected:
  // The strips' device pixel ratio: 1 for data, the painted ratio for pictures made to be drawn.
  double stripRatio_ = 1;

 private:

  int allocBy_ = 4;
  int height_ = 16;
  int width_ = 16;
  TOWDSavePixelFormat pixelFormat_ = spfDefault;
  Bitmap image_;
  Bitmap mask_;
  std::vector<ImageRecord> records_;
  bool masked_ = false;
};

// Strips of images: list index selects the strip.
class TOWDImageList : public TOWDCustomImageList {
 public:
  static constexpr int kListFileKind = 0;
  explicit TOWDImageList(Component* owner = nullptr);
  bool SameKind(const TOWDCustomContainer& source) const override { return SourceDescendsFrom<TOWDImageList>(source); }

  TOWDImageListItem* Item(int L) const;

  Canvas* GetCanvas(int L) override;
  Rect GetImageRect(int L, int I) const override;
  int GetDimension(int L, int kind) const override;
  int GetImageCount(int L) const override;
  bool IsValidImage(int L, int I) const override;
  bool GetBitmap(int L, int I, Bitmap* bitmap) override;
  bool IsMasked(int L) const override;
  std::optional<Palette> GetPalette(int L) const override;
  TColor GetTransparentColor(int L, int I) const override;
  TColor GetPixel(QPoint point, int L, int I) const override;
  void Draw(Canvas& canvas, int X, int Y, int L, int I, int drawState) override;
  Rect DrawRect(Canvas& canvas, const Rect& r, int L, int I, unsigned flags) override;
  Rect DrawExt(Canvas& canvas, const Rect& r, TColor color, int L, int I, QPoint clipOffset, unsigned flags) override;
};

// Moves a control's link from the list it holds to another one (or to none): change notices
// and the free notification go with it.
void OWDRelinkImageList(TOWDCustomImageList*& held, TOWDCustomImageList* list, TOWDChangeLink& link,
                        Component* owner);
