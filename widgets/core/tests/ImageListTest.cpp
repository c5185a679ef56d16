/*
 * Checks an image list item that keeps its images side by side in one bitmap strip, together with
 * the list that addresses items by index. Images are added from generated pictures, written to a
 * byte record, read back and compared by pixel. The tests also pin down the record's byte layout,
 * how the strip grows and where it stops, and how masks and blending are drawn. Damaged records
 * must raise an error and leave the item as it was.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>

#include "widgets/core/OWDError.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/tests/DrawTestUtil.h"
#include "widgets/core/tests/TestBytes.h"

namespace {

using draw_test::Px;
using draw_test::White;

// Copies the bytes, so the result does not depend on the vector's lifetime.
QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size())); }

QByteArray Record(const TOWDListItem& item) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  item.WriteData(b);
  return b.data();
}

void ReadRecord(TOWDListItem& item, const QByteArray& bytes) {
  QBuffer b;
  // The data has to be set before opening; QBuffer ignores setData while it is open.
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  item.ReadData(b);
}

// A w x h bitmap whose pixel (x, y) is colour(x, y).
Bitmap Picture(int w, int h, const std::function<TColor(int, int)>& colour) {
  Bitmap b(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, ToQRgb(colour(x, y)));
  return b;
}

// Compares only the first "width" columns, because a strip may have spare room behind its images.
// The height comes from a, so b must be at least as large. The mask drops the alpha byte.
bool SamePixels(const Bitmap& a, const Bitmap& b, int width) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < width; ++x)
      if ((a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

TEST(TOWDImageListItem, DefaultRecordAndOneImage) {
  TOWDImageListItem item;
  // The record is a flag byte, height, width, growth step, a second byte and the image count, with
  // integers stored low byte first: 16, 16, 4 and 0 images.
  EXPECT_EQ(Record(item), Bytes(Hex("00 10000000 10000000 04000000 00 00000000")));
  const Bitmap red = Picture(16, 16, [](int, int) { return clRed; });
  EXPECT_EQ(item.Add(&red, nullptr), 0);
  // The strip grows by 4 images at a time, so one image of 16 pixels already makes it 64 wide.
  EXPECT_EQ(item.Strip().Width(), 64);
  TOWDImageListItem back;
  ReadRecord(back, Record(item));
  EXPECT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Strip().Width(), 16) << "the block stores the used strip only";
  EXPECT_TRUE(SamePixels(back.Strip(), red, 16));

  // Each format except the first has its own bit in the upper half of the flag byte. When two are
  // set, as in 0x30, the lower one decides.
  const uint8_t flags[] = {0x00, 0x10, 0x20, 0x40, 0x80};
  for (int pf = 0; pf < 5; ++pf) {
    item.SetPixelFormat(TOWDSavePixelFormat(pf));
    EXPECT_EQ(uint8_t(Record(item)[0]), flags[pf]) << pf;
    ReadRecord(back, Record(item));
    EXPECT_EQ(back.PixelFormat(), pf);
  }
  EXPECT_EQ(PixelFormatFromFlags(0x30), 1) << "the first bit set wins";
}

TEST(TOWDImageListItem, AddChecksSizesAndGrowth) {
  TOWDImageListItem item;
  // Twice the image width is accepted, but only the left 16 columns become an image; the count is
  // 1 afterwards.
  const Bitmap wide = Picture(32, 16, [](int x, int) { return x < 16 ? clRed : clBlue; });
  item.Add(&wide, nullptr);
  EXPECT_EQ(item.Strip().Pixel(15, 0) & 0xFFFFFF, 0xFF0000u) << "the left half";
  // 20 is not a multiple of the image width 16, and 17 is not the image height. Both must be
  // refused without adding a slot.
  const Bitmap odd(20, 16), tall(16, 17);
  for (const Bitmap* b : {&odd, &tall}) {
    EXPECT_THROW(item.Add(b, nullptr), EOWDError);
    EXPECT_EQ(item.Count(), 1);
  }
  const Bitmap mask(16, 16, 1);
  // A mask without an image is refused with -1 and adds nothing, whereas leaving out both reserves
  // a slot and returns its index, 1.
  EXPECT_EQ(item.Add(nullptr, &mask), -1);
  EXPECT_EQ(item.Add(nullptr, nullptr), 1) << "an empty slot";
  EXPECT_EQ(item.Count(), 2);
  EXPECT_THROW(TOWDImageListItem(nullptr, 0, 16), EOWDError);

  // The strip already has room for 4 images, so the fifth and sixth each add one: 64, 80, 96.
  item.SetAllocBy(0);  // still grows one image at a time
  while (item.Count() < 6) item.Add(nullptr, nullptr);
  EXPECT_EQ(item.Strip().Width(), 6 * 16);
  // 2048 images of 16 pixels fill the limit of 32768 exactly; the last growth step has to be cut
  // short to stay within it.
  item.SetAllocBy(100);  // and never past the largest strip
  while (item.Count() < 2048) item.Add(nullptr, nullptr);
  EXPECT_EQ(item.Strip().Width(), 32768);
  try {
    item.Add(&wide, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EOWDError& e) {
    EXPECT_STREQ(e.what(), "Too many images");
  }
  EXPECT_EQ(item.Count(), 2048);

  TOWDImageListItem big;
  // Multiplied by 16, this step would exceed a 32-bit integer, so the limit must be applied before
  // the width is computed.
  big.SetAllocBy(1 << 30);  // growth is capped, not overflowed
  big.Add(&wide, nullptr);
  EXPECT_EQ(big.Strip().Width(), 32768);
}

TEST(TOWDImageListItem, RoundTripsEveryFormatByPixels) {
  // Colours every reduced table holds.
  const Bitmap picture = Picture(32, 8, [](int x, int y) { return (x + y) % 3 ? clBlack : clWhite; });
  for (bool masked : {false, true})
    for (bool compressed : {false, true})
      for (int pf = 0; pf < 5; ++pf) {
        TOWDImageListItem item(nullptr, 16, 8);
        item.SetMasked(masked);
        item.SetCompressed(compressed);
        item.SetPixelFormat(TOWDSavePixelFormat(pf));
        // The same picture goes in once with white as the transparent colour and once without a
        // mask, so both ways of adding pass through each combination.
        item.AddMasked(picture, clWhite);
        item.Add(&picture, nullptr);
        TOWDImageListItem back;
        ReadRecord(back, Record(item));
        SCOPED_TRACE(testing::Message() << masked << compressed << pf);
        ASSERT_EQ(back.Count(), 2);
        EXPECT_EQ(back.Masked(), masked);
        // Two images of 16 pixels use 32 columns; the original strip may be wider than the one
        // read back.
        EXPECT_TRUE(SamePixels(back.Strip(), item.Strip(), 32));
        if (masked) {
          EXPECT_TRUE(SamePixels(back.MaskStrip(), item.MaskStrip(), 32));
        }
        // Each image's transparent colour is its own bottom-left pixel.
        EXPECT_EQ(back.TransparentColor(0), FromQRgb(picture.Pixel(0, 7)));
        EXPECT_EQ(back.TransparentColor(1), FromQRgb(picture.Pixel(0, 7)));
      }
}

TEST(TOWDImageListItem, DrawFillsMasksAndDithers) {
  TOWDImageListItem item(nullptr, 4, 4);
  item.SetMasked(true);
  // Blue with a white (transparent) left column.
  const Bitmap picture = Picture(4, 4, [](int x, int) { return x == 0 ? clWhite : clBlue; });
  item.AddMasked(picture, clWhite);
  QImage img = White(4, 4);
  // Green is absent from the picture, so a green pixel proves that the transparent column left the
  // canvas alone.
  img.fill(QColor(0, 255, 0));
  Canvas c(img);
  item.Draw(c, 0, 0, 0, 0);
  EXPECT_EQ(Px(img, 0, 0), clLime) << "transparent: the canvas shows";
  EXPECT_EQ(Px(img, 1, 0), clBlue);

  item.BkColor = clRed;
  item.Draw(c, 0, 0, 0, 0);
  EXPECT_EQ(Px(img, 0, 0), clRed) << "the background comes first";

  item.BkColor = clNone;
  item.BlendColor = clYellow;
  // State 0 blends in a checkerboard: (1, 0) turns yellow and (1, 1) stays blue. State 1 blends
  // three pixels of four and leaves blue only where both coordinates are odd. Column 0 is
  // transparent and takes no blend colour.
  for (int state : {0, 1}) {
    img.fill(QColor(0, 255, 0));
    item.Draw(c, 0, 0, 0, state);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool dithered = state == 0 ? (x + y) % 2 == 1 : (x % 2 == 0 || y % 2 == 0);
        const TColor expected = x == 0 ? clLime : dithered ? clYellow : clBlue;
        EXPECT_EQ(Px(img, x, y), expected) << state << " " << x << "," << y;
      }
  }
}

TEST(TOWDImageListItem, MalformedRecordsLeaveTheItem) {
  TOWDImageListItem good(nullptr, 4, 2);
  const Bitmap blue = Picture(8, 2, [](int, int) { return clBlue; });
  good.Add(&blue, nullptr);
  const QByteArray valid = Record(good);

  // Writes the fields in record order with chosen height, width and count, so that a case can be
  // wrong in one respect and right in the others.
  auto header = [](uint32_t h, uint32_t w, uint32_t count) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteByte(b, 0);
    WriteInt(b, h);
    WriteInt(b, w);
    WriteInt(b, 4);
    WriteByte(b, 0);
    WriteInt(b, count);
    return b.data();
  };
  auto withStrip = [&](uint32_t h, uint32_t w, uint32_t count, int stripW, int stripH) {
    QBuffer b;
    b.setData(header(h, w, count));
    // Append mode places the strip behind the header; plain write mode would discard the header.
    b.open(QIODevice::Append);
    SaveBitmapToStream(b, Bitmap(stripW, stripH, 24), false, -1);
    return b.data();
  };
  // Each case breaks one rule. 8193 images of 4 pixels need 32772 columns, just past 32768; 3
  // images need 12 columns where the strip has 8.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"width 0", header(2, 0, 0)},
      {"height 0", header(0, 4, 0)},
      {"width beyond 32768", header(2, 40000, 0)},
      {"count beyond the strip limit", header(2, 4, 8193)},
      {"strip of the wrong height", withStrip(2, 4, 1, 4, 3)},
      {"strip narrower than the images", withStrip(2, 4, 3, 8, 2)},
      {"cut off", valid.left(valid.size() - 3)},
  };
  for (const auto& c : cases) {
    TOWDImageListItem item(nullptr, 4, 2);
    // Loads a valid record first, so there is something the failed read could damage.
    ReadRecord(item, valid);
    EXPECT_THROW(ReadRecord(item, c.bytes), EOWDError) << c.name;
    EXPECT_EQ(item.Width(), 4) << c.name;
    EXPECT_EQ(item.Count(), 1) << c.name;
    // Writing the item again must give the same bytes, which also covers pixels and settings not
    // checked separately.
    EXPECT_EQ(Record(item), valid) << c.name;
  }
}

TEST(TOWDImageList, AnswersByListAndImageIndex) {
  TOWDImageList list;
  // An index without an item answers -1, which keeps it apart from an item that holds 0 images.
  EXPECT_EQ(list.GetImageCount(0), -1);
  auto* item = static_cast<TOWDImageListItem*>(list.Items(list.Add()));
  const Bitmap picture = Picture(32, 16, [](int x, int) { return x < 16 ? clRed : clBlue; });
  item->Add(&picture, nullptr);
  EXPECT_EQ(list.GetImageCount(0), 1);
  EXPECT_TRUE(list.IsValidImage(0, 0));
  // The picture was 32 wide but counts as one image, so index 1 is already out of range.
  EXPECT_FALSE(list.IsValidImage(0, 1));
  EXPECT_EQ(list.GetDimension(0, 0), 16);
  EXPECT_EQ(list.GetImageRect(0, 0), (Rect{0, 0, 16, 16}));
  EXPECT_EQ(list.GetPixel({3, 3}, 0, 0), clRed);
  Bitmap copy;
  EXPECT_TRUE(list.GetBitmap(0, 0, &copy));
  EXPECT_EQ(copy.Width(), 16);
  QImage img = White(20, 20);
  Canvas c(img);
  list.DrawRect(c, {2, 2, 18, 18}, 0, 0, 0);
  EXPECT_EQ(Px(img, 2, 2), clRed);
  list.SetDefaultPixelFormat(spf8bit);
  TOWDImageList other;
  // Assigning carries over the items as well as the list's own default pixel format.
  other.Assign(&list);
  EXPECT_EQ(other.DefaultPixelFormat(), spf8bit);
  EXPECT_EQ(other.GetImageCount(0), 1);
}

}  // namespace
