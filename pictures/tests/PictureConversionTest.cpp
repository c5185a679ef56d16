/*
 * Follows a picture from file bytes to the bitmap sent to the device: memory checks, keying by
 * luminance, composition of GIF images, then loading, saving and thumbnails. Decoding gives a
 * still or an animation; ConvertPicture and ConvertAnimation turn these into a TransferBitmap with
 * red in the low byte, where keyed or see-through pixels become 0. An animation becomes one tall
 * bitmap with its frames stacked as bands, which is why many tests add a multiple of the frame
 * height to y. Inputs are built in memory, and the file tests write them to a temporary folder
 * first. The last test checks nothing about pictures but writes seed files, and is disabled by
 * default.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "pictures/PictureConversion.h"
#include "pictures/PictureFiles.h"
#include "pictures/tests/TestPictures.h"

namespace {

// The largest 64-bit size, for which a plain width times height would overflow.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(PictureSize, MemoryChecks) {
  struct Case {
    PictureCheck kind;
    int64_t width, height, frames;
    bool fits;
    const char* message;
  };
  // For an animation the height is that of all frames stacked, e.g. 100 * 255 for 255 frames of
  // 100. Sizes or frame counts of zero or less do not fit and give no message. The memory check
  // speaks before the frame limit: 256 frames of 100 x 100 fit the memory and break only the limit
  // of 255, while 270 break both and are reported as too large.
  const Case cases[] = {
      {PictureCheck::StillLogo, 512, 511, 1, true, ""},
      {PictureCheck::StillLogo, 512, 512, 1, false, "Picture exceed logo size"},
      {PictureCheck::Frame, 1920, 1080, 1, true, ""},
      {PictureCheck::Frame, 1920, 1093, 1, false, "Picture exceed frame size"},
      {PictureCheck::AnimatedLogo, 100, 100 * 255, 255, true, ""},
      {PictureCheck::AnimatedLogo, 100, 100 * 256, 256, false, "Animated logo exceed maximum frames number"},
      {PictureCheck::AnimatedLogo, 100, 100 * 270, 270, false, "Picture exceed animated logo size"},
      {PictureCheck::AnimatedLogo, 640, 480 * 30, 30, false, "Picture exceed animated logo size"},
      {PictureCheck::StillLogo, 0, 10, 1, false, ""},
      {PictureCheck::Frame, 10, -1, 1, false, ""},
      {PictureCheck::Frame, kMax, kMax, 1, false, "Picture exceed frame size"},
      {PictureCheck::StillLogo, 1, kMax, 1, false, "Picture exceed logo size"},
      {PictureCheck::AnimatedLogo, kMax, kMax, kMax, false, "Picture exceed animated logo size"},
      {PictureCheck::AnimatedLogo, 1, kMax, 1 << 20, false, "Picture exceed animated logo size"},
      {PictureCheck::AnimatedLogo, 10, 10, 0, false, ""},
  };
  for (const Case& c : cases) {
    const SizeVerdict v = CheckPictureSize(c.kind, c.width, c.height, c.frames);
    EXPECT_EQ(v.fits, c.fits) << c.width << "x" << c.height << "/" << c.frames;
    EXPECT_EQ(v.message, c.message) << c.width << "x" << c.height << "/" << c.frames;
  }
  // This is why 256 and 270 frames get different messages above: 269 is the last count that fits
  // the memory.
  EXPECT_EQ(AnimationCapacity(100, 100), 269);
  EXPECT_EQ(BlocksOf384(384, 1), 1);
  // A started block counts as a whole one: 384 pixels fill one exactly and the 385th opens a
  // second.
  EXPECT_EQ(BlocksOf384(385, 1), 2);
  // An exact multiple of 64 KiB still counts one block more.
  EXPECT_EQ(Blocks64K(65536, 1), 4);
  // The count stops at the largest value instead of wrapping round, as a wrapped result could look
  // small enough to fit.
  EXPECT_EQ(Blocks64K(kMax, kMax), kMax);
}

TEST(Keying, LumaIsExactWithHalvesToEven) {
  // 114 * 250 is 28500, exactly 28.5, which goes down to the even 28. The next line has 587 * 80 +
  // 114 * 110 = 59500, exactly 59.5, which goes up to the even 60.
  EXPECT_EQ(Luma(0, 0, 250), 28);
  EXPECT_EQ(Luma(0, 80, 110), 60);
  EXPECT_EQ(Luma(255, 255, 255), 255);
  EXPECT_EQ(Luma(0, 0, 0), 0);
  // Every half a sum can give, against the rule written out.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 7) {
        // The weights are in thousandths, so the sum is a whole number and a half is exactly 500;
        // floating point could land on either side of it.
        const int sum = 299 * r + 587 * g + 114 * b;
        int expected = sum / 1000;
        // Above 500 rounds up; exactly 500 rounds up only from an odd number, so that the result
        // is even.
        if (sum % 1000 > 500 || (sum % 1000 == 500 && expected % 2 == 1)) ++expected;
        ASSERT_EQ(Luma(uint8_t(r), uint8_t(g), uint8_t(b)), expected) << r << " " << g << " " << b;
      }
}

TEST(Keying, KeyedPixelsBlackInTheTransferAndKeyColourOnShow) {
  // Greys of luminance 15, 16, 240 and 239.
  QImage source(4, 1, QImage::Format_RGB32);
  const int greys[] = {15, 16, 240, 239};
  for (int x = 0; x < 4; ++x) source.setPixel(x, 0, qRgb(greys[x], greys[x], greys[x]));
  struct Case {
    uint8_t type, level;
    std::array<bool, 4> keyed;
  };
  // Type 0 keys luminance below the level, so 16 takes 15 and leaves 16. Type 1 works from the
  // bright end: 16 takes 240 (256 - 16) and leaves 239. Level 0 keys nothing with either type, and
  // 255 with type 0 keys all four, as 240 is still below it.
  const Case cases[] = {
      {0, 16, {true, false, false, false}},
      {1, 16, {false, false, true, false}},
      {0, 0, {false, false, false, false}},
      {1, 0, {false, false, false, false}},
      {0, 255, {true, true, true, true}},
  };
  const QRgb keyColor = qRgb(10, 200, 30);
  for (const Case& c : cases) {
    TransferBitmap transfer;
    QImage display;
    ConvertPicture(source, c.level, c.type, keyColor, transfer, display);
    ASSERT_EQ(transfer.Width, 4);
    ASSERT_EQ(display.size(), QSize(4, 1));
    for (int x = 0; x < 4; ++x) {
      // The multiplication puts the same byte into all three channels, e.g. 15 becomes 0x0F0F0F.
      const uint32_t grey = uint32_t(greys[x]) * 0x010101u;
      EXPECT_EQ(transfer.Pixel(x, 0), c.keyed[size_t(x)] ? 0u : grey) << int(c.type) << "/" << int(c.level) << " " << x;
      EXPECT_EQ(display.pixel(x, 0), c.keyed[size_t(x)] ? (keyColor | 0xFF000000u) : qRgb(greys[x], greys[x], greys[x]))
          << int(c.type) << "/" << int(c.level) << " " << x;
    }
  }
  TransferBitmap transfer;
  QImage display;
  // Greys cannot show swapped channels, so these pixels have three different ones. Level 0 keeps
  // keying out of it, and (1, 2, 3) must arrive as 0x030201, with blue on top.
  QImage colours(2, 1, QImage::Format_RGB32);
  colours.setPixel(0, 0, qRgb(1, 2, 3));
  colours.setPixel(1, 0, qRgb(200, 100, 50));
  ConvertPicture(colours, 0, 0, keyColor, transfer, display);
  EXPECT_EQ(transfer.Pixel(0, 0), 0x030201u);
  EXPECT_EQ(transfer.Pixel(1, 0), 0x3264C8u);
}

// ---------------------------------------------------------------- GIF composition

const std::vector<uint32_t> kPalette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808080};
// Written as in the transfer bitmap, red in the low byte, so they compare directly with its
// pixels.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kGrey = 0x808080;

// The background is an index into the palette, not a colour. With global false the same colours
// move into each image's own table, leaving the background index without a table to look in.
Animation Compose(const std::vector<TestGifImage>& images, TransferBitmap& out, int background = 0,
                  bool global = true) {
  std::vector<TestGifImage> withPalette = images;
  if (!global)
    for (auto& image : withPalette) image.localPalette = kPalette;
  const std::string bytes = WriteTestGif(4, 4, global ? kPalette : std::vector<uint32_t>{}, background, withPalette);
  return ConvertAnimation(DecodeGif(bytes), out);
}

// The band's pixels row by row.
std::vector<uint32_t> Band(const TransferBitmap& bm, int band, int height) {
  // With bands 4 wide and 4 high, band 2 is elements 32 to 47. The band must exist, because
  // nothing checks the range here.
  return std::vector<uint32_t>(bm.Pixels.begin() + band * height * bm.Width,
                               bm.Pixels.begin() + (band + 1) * height * bm.Width);
}

TEST(GifComposition, DisposalSaysWhatFollowsAnImage) {
  struct Case {
    const char* name;
    int disposal;
    std::vector<uint32_t> secondBandTopRow;
  };
  // Image 0 paints the whole 4 x 4 green, image 1 a red 2 x 2 at (0, 0) with the given disposal,
  // image 2 one blue pixel at (3, 0). Band 2's top row shows what image 1's disposal left.
  const Case cases[] = {
      {"unspecified keeps", 0, {kRed, kRed, kGreen, kBlue}},
      {"do not dispose keeps", 1, {kRed, kRed, kGreen, kBlue}},
      {"restore to background", 2, {kGrey, kGrey, kGreen, kBlue}},
      {"restore to previous", 3, {kGreen, kGreen, kGreen, kBlue}},
  };
  for (const Case& c : cases) {
    TestGifImage second = SolidImage(0, 0, 2, 2, 1);
    second.disposal = c.disposal;
    TransferBitmap out;
    // Background index 5 is grey, a colour that none of the three images paints, so grey in band 2
    // can come only from restoring the background.
    const Animation a = Compose({SolidImage(0, 0, 4, 4, 2), second, SolidImage(3, 0, 1, 1, 3)}, out, 5);
    ASSERT_EQ(a.frameCount, 3) << c.name;
    ASSERT_EQ(out.Width, 4);
    // Three bands of four rows each.
    ASSERT_EQ(out.Height, 12);
    const std::vector<uint32_t> band2 = Band(out, 2, 4);
    EXPECT_EQ(std::vector<uint32_t>(band2.begin(), band2.begin() + 4), c.secondBandTopRow) << c.name;
    // Band 1 shows image 1 over image 0 whatever its disposal.
    EXPECT_EQ(out.Pixel(0, 4), kRed) << c.name;
    EXPECT_EQ(out.Pixel(3, 7), kGreen) << c.name;
    EXPECT_FALSE(a.transparent);
  }
}

TEST(GifComposition, BackgroundTransparencyAndOpaqueBlack) {
  // Without transparency band 0 starts as the screen's background colour.
  TransferBitmap out;
  Animation a = Compose({SolidImage(1, 1, 2, 2, 0)}, out, 5);
  // The image starts at (1, 1), so this corner is left as the background.
  EXPECT_EQ(out.Pixel(0, 0), kGrey);
  // Opaque black is not the key colour.
  EXPECT_EQ(out.Pixel(1, 1), 0x010101u);
  EXPECT_FALSE(a.transparent);
  // ... and black without a global table.
  a = Compose({SolidImage(1, 1, 2, 2, 4)}, out, 5, false);
  // The image's own table has grey at index 5 too, but the background is looked up in the global
  // table alone.
  EXPECT_EQ(out.Pixel(0, 0), 0u);

  // A transparent colour: black background, see-through pixels keep what lies below.
  TestGifImage holey = SolidImage(0, 0, 4, 4, 4);
  // In a row of four, index 5 is the pixel at (1, 1). Colour 1 is the transparent one, so this
  // makes a single hole in a white image.
  holey.indices[5] = 1;
  holey.transparent = 1;
  TestGifImage over = SolidImage(0, 0, 4, 4, 1);
  over.transparent = 1;
  // All of the second image is see-through but its first pixel, so band 1 must repeat band 0
  // except for blue at (0, 0).
  over.indices[0] = 3;
  a = Compose({holey, over}, out, 5);
  EXPECT_TRUE(a.transparent);
  EXPECT_EQ(out.Pixel(1, 1), 0u);  // transparent over the background: black
  EXPECT_EQ(out.Pixel(0, 0), kWhite);
  EXPECT_EQ(out.Pixel(0, 4), kBlue);
  EXPECT_EQ(out.Pixel(2, 6), kWhite);
  // Row 5 is row 1 of band 1. Both images have a hole here, so the black background shows through.
  EXPECT_EQ(out.Pixel(1, 5), 0u);
}

TEST(GifComposition, FramesAreClippedToTheirBand) {
  // Declared bands of 2 x 2; the second image sits at (3, 3), beyond its band.
  TestGifImage first = SolidImage(0, 0, 2, 2, 2);
  TestGifImage spill = SolidImage(1, 1, 2, 2, 1);
  TestGifImage far = SolidImage(3, 3, 2, 2, 3);
  TransferBitmap out;
  const Animation a = Compose({first, spill, far}, out, 0);
  // The bands are as large as the images, not as the 4 x 4 screen that Compose declares.
  ASSERT_EQ(a.frameWidth, 2);
  ASSERT_EQ(a.frameHeight, 2);
  ASSERT_EQ(out.Height, 6);
  // Of the red image at (1, 1) only its first pixel lies inside the 2 x 2 band, hence one red
  // pixel in the last corner.
  EXPECT_EQ(Band(out, 1, 2), (std::vector<uint32_t>{kGreen, kGreen, kGreen, kRed}));
  // The far image lies wholly outside: band 2 is band 1 again.
  EXPECT_EQ(Band(out, 2, 2), Band(out, 1, 2));
}

TEST(GifComposition, EmptyInterlacedAndDelay) {
  TestGifImage interlaced;
  interlaced.width = 2;
  // Nine rows give each of the four interlace passes at least one: 0 and 8, then 4, then 2 and 6,
  // then the odd rows.
  interlaced.height = 9;
  interlaced.interlaced = true;
  interlaced.delay = 10;
  // Neighbouring rows differ in colour, so rows left in the order of the passes would show. The
  // remainder keeps the index within the six palette entries.
  for (int y = 0; y < 9; ++y) interlaced.indices.insert(interlaced.indices.end(), {uint8_t(y % 6), uint8_t(y % 6)});
  TestGifImage second = SolidImage(0, 0, 1, 1, 3);
  second.delay = 50;
  std::string bytes = WriteTestGif(2, 9, kPalette, 0, {interlaced, second});
  // An image of no pixels between the two.
  const std::string empty("\x2C\0\0\0\0\0\0\0\0\0\x02\0", 12);
  // A graphic control block applies to the image after it, so the empty image goes in front of the
  // second block; placed behind it, it would take the delay meant for the second image.
  const size_t secondControl = bytes.find("\x21\xF9\x04", bytes.find("\x21\xF9\x04") + 1);
  ASSERT_NE(secondControl, std::string::npos);
  bytes.insert(secondControl, empty);
  TransferBitmap out;
  const Animation a = ConvertAnimation(DecodeGif(bytes), out);
  // The empty image neither counts as a frame nor gets a band.
  EXPECT_EQ(a.frameCount, 2);
  // GIF delays are hundredths of a second: 10 gives 100 ms, and the second image's 50 has no
  // effect.
  EXPECT_EQ(a.delayMs, 100u);
  for (int y = 0; y < 9; ++y) {
    uint32_t expected = kPalette[size_t(y % 6)];
    if (expected == 0) expected = 0x010101;
    EXPECT_EQ(out.Pixel(1, y), expected) << y;
  }
  // Row 9 is the first row of band 1, directly below the nine rows of band 0.
  EXPECT_EQ(out.Pixel(0, 9), kBlue);

  // Nothing but empty images is no picture.
  std::string onlyEmpty = WriteTestGif(2, 2, kPalette, 0, {});
  // The last byte is the file's trailer, so the image has to go in before it to be read at all.
  onlyEmpty.insert(onlyEmpty.size() - 1, empty);
  EXPECT_THROW(DecodeGif(onlyEmpty), EPictureError);
}

// ---------------------------------------------------------------- Loading

class PictureFiles : public testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  std::string Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary and closes here, so a load that follows sees the whole file.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  QTemporaryDir dir;
};

// A GIF header and one image descriptor of the given size, without pixels.
std::string GifHeader(int width, int height, int images = 1) {
  std::string bytes = "GIF89a";
  // GIF numbers are 16 bits with the low byte first: 6000 is 0x1770 and is written as 70 17.
  auto word = [&](int v) {
    bytes.push_back(char(v & 0xFF));
    bytes.push_back(char(v >> 8 & 0xFF));
  };
  word(width);
  word(height);
  // The 0x80 flag announces a global table of two colours, which are the six zero bytes that
  // follow.
  bytes += std::string("\x80\x00\x00", 3);
  bytes += std::string(6, '\0');
  for (int i = 0; i < images; ++i) {
    bytes.push_back(',');
    word(0);
    word(0);
    word(width);
    word(height);
    bytes.push_back('\0');
    // The pixel data is a few bytes whatever size is declared, so a test can claim a huge picture
    // without building one.
    bytes += std::string("\x02\x02\x44\x01\x00", 5);
  }
  return bytes + ";";
}

// A small image, then one that alone fits the bound but not stacked under the first.
std::string StackedGif() {
  std::string bytes = WriteTestGif(10, 10, kPalette, 0, {SolidImage(0, 0, 10, 10, 1)});
  // Takes off the trailer so that another image can follow; the second part brings its own.
  bytes.pop_back();
  const std::string second = GifHeader(6000, 5000);
  // Skips the 6-byte signature, the 7-byte screen descriptor and the 6-byte colour table, leaving
  // the second image and the trailer.
  return bytes + second.substr(13 + 6);
}

TEST_F(PictureFiles, ExtensionsInEitherCase) {
  const QImage picture = TestPicture(20, 10);
  struct Case {
    std::string name, bytes;
    int kind;
  };
  // Kind 1 is a still and 2 an animation; a GIF counts as an animation even with a single image.
  const Case cases[] = {
      {"a.bmp", EncodeBmp24(picture), 1},
      {"b.BMP", EncodeBmp24(picture), 1},
      {"c.jpg", EncodeJpeg(picture), 1},
      {"IMG_0001.JPG", EncodeJpeg(picture), 1},
      {"d.Jpeg", EncodeJpeg(picture), 1},
      {"e.GIF", WriteTestGif(3, 3, kPalette, 0, {SolidImage(0, 0, 3, 3, 1)}), 2},
  };
  for (const Case& c : cases) {
    const LoadedPicture loaded = LoadPictureFile(Write(c.name, c.bytes));
    EXPECT_EQ(loaded.kind, c.kind) << c.name;
    // JPEG changes the pixels slightly, so only the size is compared for all stills; the exact
    // comparison is left to the bitmap below.
    if (c.kind == 1) {
      EXPECT_EQ(loaded.still.size(), picture.size()) << c.name;
    }
  }
  // A bitmap comes back exactly.
  EXPECT_EQ(LoadPictureFile(Path("a.bmp")).still, picture);

  // An icon's transparent pixels are laid over black.
  QImage large(32, 32, QImage::Format_ARGB32);
  large.fill(qRgba(200, 100, 50, 255));
  // The see-through pixel keeps its colour, so merely dropping the alpha would give (200, 100, 50)
  // instead of the expected black.
  large.setPixel(0, 0, qRgba(200, 100, 50, 0));
  QByteArray ico;
  QBuffer buffer(&ico);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(large.save(&buffer, "ICO"));
  const LoadedPicture icon = LoadPictureFile(Write("i.ICO", ico.toStdString()));
  ASSERT_EQ(icon.kind, 1);
  EXPECT_EQ(icon.still.size(), QSize(32, 32));
  EXPECT_EQ(icon.still.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(icon.still.pixel(5, 5), qRgb(200, 100, 50));
}

TEST_F(PictureFiles, FailuresNameTheReason) {
  const std::string jpeg = EncodeJpeg(TestPicture(64, 64));
  struct Case {
    std::string name, bytes, reason;
  };
  // The extension chooses the reader, with no second try: a good JPEG named .bmp is refused. A
  // JPEG cut in half is an error too, not a partly filled picture. The 6000 x 6000 image is too
  // large by itself, while 6000 x 5000 passes alone and fails only when two such bands are
  // stacked.
  const Case cases[] = {
      {"truncated.jpg", jpeg.substr(0, jpeg.size() / 2), "Premature end of JPEG file"},
      {"text.jpg", "not a picture at all", "Not a JPEG file"},
      {"text.gif", "not a picture at all", "Data is not in GIF format"},
      {"drawing.wmf", "\xD7\xCD\xC6\x9A", "metafiles cannot be read"},
      {"drawing.EMF", "x", "metafiles cannot be read"},
      {"huge.gif", GifHeader(6000, 6000), "a picture of 6000 x 6000 pixels is too large"},
      {"stacked.gif", StackedGif(), "an animation of 2 images of 6000 x 5000 pixels is too large"},
      {"jpeg.bmp", jpeg, "not a bitmap file"},
  };
  for (const Case& c : cases) {
    try {
      LoadPictureFile(Write(c.name, c.bytes));
      ADD_FAILURE() << c.name << " loaded";
    } catch (const EPictureError& e) {
      // The reason may stand anywhere in the message, so text around it does not matter.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
  try {
    LoadPictureFile(Path("gone.bmp"));
    ADD_FAILURE() << "a missing file loaded";
  } catch (const EPictureError& e) {
    EXPECT_EQ(InvalidPictureText(Path("gone.bmp"), e.what()),
              "Invalid picture\n" + Path("gone.bmp") + ": the file does not exist");
  }
}

TEST_F(PictureFiles, SavedPicturesReadBack) {
  // 33 pixels of three bytes make rows of 99 bytes, which a bitmap pads to 100, so reading back
  // also tests the padding.
  const QImage picture = TestPicture(33, 7);
  EXPECT_EQ(ForcedSaveName("/x/a", false), "/x/a.bmp");
  EXPECT_EQ(ForcedSaveName("/x/a.BMP", false), "/x/a.BMP");
  // A foreign extension is kept and the right one added, not swapped, so the name the user typed
  // stays recognisable. Case does not matter, and .jpeg counts as well as .jpg.
  EXPECT_EQ(ForcedSaveName("/x/a.jpg", false), "/x/a.jpg.bmp");
  EXPECT_EQ(ForcedSaveName("/x/a.JPEG", true), "/x/a.JPEG");
  // The dot in the folder name must not be taken for the start of an extension.
  EXPECT_EQ(ForcedSaveName("/x.y/a", true), "/x.y/a.jpg");
  SavePictureFile(picture, Path("s.bmp"), false);
  EXPECT_EQ(LoadPictureFile(Path("s.bmp")).still, picture);
  const std::string bmp = ReadPictureFile(Path("s.bmp"));
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // The field starts 14 bytes into the info header, which itself follows a 14-byte file header;
  // its low byte is enough for 24.
  EXPECT_EQ(uint8_t(bmp[28]), 24);  // bits per pixel
  SavePictureFile(picture, Path("s.jpg"), true);
  EXPECT_EQ(LoadPictureFile(Path("s.jpg")).still.size(), picture.size());
  // A folder that is a file: the failure names the file.
  Write("plain", "x");
  try {
    SavePictureFile(picture, Path("plain") + "/s.bmp", false);
    ADD_FAILURE() << "saved under a file";
  } catch (const EPictureError& e) {
    EXPECT_NE(std::string(e.what()).find(Path("plain") + "/s.bmp"), std::string::npos) << e.what();
  }
}

TEST_F(PictureFiles, ThumbnailsAreSmallAndKeepTheirProportions) {
  QSize size;
  // The size argument returns the picture's full size, not the thumbnail's. 640 is reduced by 5 to
  // reach 128, and 480 by the same factor gives 96.
  QImage thumb = LoadThumbnail(Write("big.jpg", EncodeJpeg(TestPicture(640, 480))), 128, size);
  EXPECT_EQ(size, QSize(640, 480));
  EXPECT_EQ(thumb.size(), QSize(128, 96));
  // A picture larger than the limit gets a square box, though its thumbnail is only 96 high; a
  // smaller one gets a box of its own size.
  EXPECT_EQ(ThumbnailBox(size, 128), QSize(128, 128));
  thumb = LoadThumbnail(Write("small.bmp", EncodeBmp24(TestPicture(40, 30))), 128, size);
  EXPECT_EQ(size, QSize(40, 30));
  // A picture that already fits is not enlarged.
  EXPECT_EQ(thumb.size(), QSize(40, 30));
  EXPECT_EQ(ThumbnailBox(size, 128), QSize(40, 30));
  // A missing file gives a null image here, whereas LoadPictureFile throws.
  EXPECT_TRUE(LoadThumbnail(Path("none.bmp"), 128, size).isNull());
}

}  // namespace

namespace {

// Writes the picture fuzz targets' seeds into $TARNEL_SEED_DIR/<target>/ (run by hand with
// --gtest_also_run_disabled_tests).
TEST(FuzzSeeds, DISABLED_Write) {
  const char* root = std::getenv("TARNEL_SEED_DIR");
  ASSERT_NE(root, nullptr);
  auto write = [&](const std::string& target, const std::string& name, const std::string& bytes) {
    // The folder is made first because an output stream creates files but not folders.
    QDir().mkpath(QString::fromStdString(std::string(root) + "/" + target));
    std::ofstream(std::string(root) + "/" + target + "/" + name, std::ios::binary) << bytes;
  };
  TestGifImage interlaced = SolidImage(0, 0, 3, 9, 2);
  interlaced.interlaced = true;
  interlaced.indices[4] = 1;
  TestGifImage keyed = SolidImage(1, 1, 4, 3, 3);
  // The fill colour is also the transparent one, so the whole image is see-through except the
  // pixel changed on the next line.
  keyed.transparent = 3;
  keyed.indices[0] = 0;
  keyed.disposal = 2;
  keyed.delay = 10;
  // Five pixels wide from x = 2, it ends at 7 and passes the edge of the 6-wide screen, which
  // gives the clipping something to do.
  TestGifImage previous = SolidImage(2, 0, 5, 5, 4);
  previous.disposal = 3;
  // Five colours, so the image's index 4 is the last entry of its own table.
  previous.localPalette = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF};
  write("picture_gif", "still", WriteTestGif(4, 4, kPalette, 0, {SolidImage(0, 0, 4, 4, 1)}));
  write("picture_gif", "animation", WriteTestGif(6, 9, kPalette, 5, {interlaced, keyed, previous, SolidImage(5, 8, 3, 3, 0)}));
  write("picture_jpeg", "colour", EncodeJpeg(TestPicture(24, 17)));
  const std::string jpeg = EncodeJpeg(TestPicture(40, 40, 3));
  // Cut at two thirds, so a decoder meets a valid header and then runs out of data.
  write("picture_jpeg", "truncated", jpeg.substr(0, jpeg.size() * 2 / 3));
  QImage grey = TestPicture(16, 16).convertToFormat(QImage::Format_Grayscale8);
  write("picture_jpeg", "grey", EncodeJpeg(grey));
  // Seeds for this target start with one extra byte, 0 before a bitmap and 1 before an icon. It is
  // built by count because a "\0" literal would give an empty string.
  write("picture_bmp_ico", "bitmap", std::string(1, '\0') + EncodeBmp24(TestPicture(5, 3)));
  QByteArray ico;
  QBuffer buffer(&ico);
  buffer.open(QIODevice::WriteOnly);
  QImage alpha(8, 8, QImage::Format_ARGB32);
  alpha.fill(qRgba(200, 100, 50, 128));
  ASSERT_TRUE(alpha.save(&buffer, "ICO"));
  write("picture_bmp_ico", "icon", "\x01" + ico.toStdString());
  // Both list seeds number their entries from 1. This one has CRLF line ends and a UTF-8 name; the
  // next has bare LF and a count of 300 with only three entries present.
  write("images_file", "list", "Nbr=3\r\n1=/p/a.bmp\r\n2=/p/\xC3\xA9.jpg\r\n3=/p/c.gif\r\n");
  write("images_file", "over", "Nbr=300\n1=/a\n299=/b\n300=/c\n");
}

}  // namespace
