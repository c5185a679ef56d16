/*
 * Builds GIF files in memory with giflib, and Qt images by formula, so the same arguments give the
 * same content without files on disk. A GIF starts as a list of TestGifImage values, filled by
 * hand or by SolidImage; WriteTestGif encodes them in order, and giflib's output reaches the
 * returned string through a write callback. TestPicture works apart from these.
 */
#pragma once

// Small pictures the tests, the fuzz seeds and the screenshots write with the project's own
// encoders and giflib's.
#include <gif_lib.h>

#include <QImage>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// indices must hold width * height entries. Without withControl the disposal, transparent index
// and delay are not written.
struct TestGifImage {
  int left = 0, top = 0, width = 0, height = 0;
  int disposal = 0;
  // -1 is giflib's value for no transparent index.
  int transparent = -1;
  int delay = 0;
  bool interlaced = false;
  std::vector<uint8_t> indices;  // rows in display order
  std::vector<uint32_t> localPalette;  // 0x00BBGGRR; empty: the global one
  bool withControl = true;
};

namespace test_gif_detail {
inline int Write(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(length));
  return length;
}
// GIF colour tables have a power of two entries, so 5 colours become 8 with the rest black. The
// caller frees the map; null stands for no table.
inline ColorMapObject* Map(const std::vector<uint32_t>& palette) {
  if (palette.empty()) return nullptr;
  int size = 2;
  while (size < int(palette.size())) size *= 2;
  std::vector<GifColorType> colors(size_t(size), GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i)
    colors[i] = GifColorType{GifByteType(palette[i] & 0xFF), GifByteType(palette[i] >> 8 & 0xFF),
                             GifByteType(palette[i] >> 16 & 0xFF)};
  return GifMakeMapObject(size, colors.data());
}
}  // namespace test_gif_detail

inline std::string WriteTestGif(int screenWidth, int screenHeight, const std::vector<uint32_t>& globalPalette,
                                int background, const std::vector<TestGifImage>& images) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, test_gif_detail::Write, &error);
  if (!gif) throw std::runtime_error("EGifOpen");
  // Graphics control extensions need GIF89a, and the version must be set before the screen
  // descriptor writes the header.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = test_gif_detail::Map(globalPalette);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, background, global);
  GifFreeMapObject(global);
  for (const TestGifImage& image : images) {
    if (image.withControl) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = image.disposal;
      gcb.UserInputFlag = false;
      gcb.DelayTime = image.delay;
      gcb.TransparentColor = image.transparent;
      GifByteType block[4];
      const size_t length = EGifGCBToExtension(&gcb, block);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block);
    }
    ColorMapObject* local = test_gif_detail::Map(image.localPalette);
    EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, image.interlaced, local);
    GifFreeMapObject(local);
    std::vector<int> order;
    if (image.interlaced) {
      // Rows are stored in four passes: a height of 10 gives 0 8, then 4, then 2 6, then 1 3 5 7
      // 9. giflib leaves this order to the caller.
      static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < image.height; y += kStep[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < image.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      std::vector<GifPixelType> row(image.indices.begin() + y * image.width,
                                    image.indices.begin() + (y + 1) * image.width);
      EGifPutLine(gif, row.data(), image.width);
    }
  }
  // Closing writes the trailer, so out is complete only after this.
  EGifCloseFile(gif, &error);
  return out;
}

// An image of one colour index.
inline TestGifImage SolidImage(int left, int top, int width, int height, uint8_t index) {
  TestGifImage image;
  image.left = left;
  image.top = top;
  image.width = width;
  image.height = height;
  image.indices.assign(size_t(width) * size_t(height), index);
  return image;
}

// A picture whose pixels all differ from their neighbours: an RGB32 gradient.
inline QImage TestPicture(int width, int height, unsigned seed = 1) {
  // With seed 1 pixel (0, 0) is (31, 1, 11) and (1, 0) is (38, 4, 11); the masks let larger values
  // wrap.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(int((x * 7 + seed * 31) & 0xFF), int((y * 5 + x * 3 + seed) & 0xFF),
                                int((x * y + seed * 11) & 0xFF)));
  return image;
}
