#pragma once

#include <QImage>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// No decoded picture, and no stacked animation, may hold more pixels than this: the sizes a
// file declares are checked against it before any memory is taken.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t(1) << 25;

// A picture file that cannot be decoded; the text is the decoder's reason.
class EPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One image of a GIF file, its rows in display order (de-interlaced).
struct GifImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int disposal = 0;             // graphic control extension: 0..3 (other values as 0)
  int transparentIndex = -1;    // -1: none
  int delay = 0;                // hundredths of a second
  std::vector<uint32_t> palette;  // 0x00BBGGRR, the local table or the global one
  std::vector<uint8_t> indices;   // width x height
};

struct GifPicture {
  int screenWidth = 0;
  int screenHeight = 0;
  bool hasGlobalPalette = false;
  uint32_t backgroundColor = 0;  // the global table's background entry, black without one
  std::vector<GifImage> images;  // images of zero width or height are left out
};

// The decoders take the whole file's bytes.
GifPicture DecodeGif(const std::string& bytes);
// An RGB32 picture; scaleDenom 1, 2, 4 or 8 decodes at that fraction of the size.
QImage DecodeJpeg(const std::string& bytes, int scaleDenom = 1);
// The JPEG's declared size, without decoding.
QSize JpegSize(const std::string& bytes);
// Windows bitmaps and icons through Qt's readers ("bmp", "ico"); alpha is laid over black, and
// an icon gives its largest image. An RGB32 picture.
QImage DecodeWithQt(const std::string& bytes, const char* format);

// JPEG of quality 100.
std::string EncodeJpeg(const QImage& picture);
// 24-bit Windows bitmap, rows bottom-up.
std::string EncodeBmp24(const QImage& picture);
