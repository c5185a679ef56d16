/*
 * Turns decoded pictures into the transfer bitmap, whose pixels are 0x00BBGGRR with 0 for keyed or
 * transparent ones, and checks sizes against block limits. A still goes through ConvertPicture,
 * which applies the luma key and fills a display copy in the same pass. A GIF goes through
 * ConvertAnimation, which composes each frame on the one before and stacks them from top to
 * bottom; TransferImage turns a range of those rows back into a picture. The size checks stand
 * apart and work from the dimensions alone.
 */
#include "pictures/PictureConversion.h"

#include <algorithm>
#include <limits>

uint8_t Luma(uint8_t r, uint8_t g, uint8_t b) {
  const int sum = 299 * r + 587 * g + 114 * b;
  int y = sum / 1000;
  const int rest = sum % 1000;
  // The weights add up to 1000, so the result stays within 0 to 255. A tie goes to the even value:
  // (0, 0, 250) sums to 28500 and gives 28, (1, 1, 251) sums to 29500 and gives 30.
  if (rest > 500 || (rest == 500 && (y & 1))) ++y;
  return uint8_t(y);
}

void ConvertPicture(const QImage& source, uint8_t level, uint8_t keyType, QRgb keyColor, TransferBitmap& transfer,
                    QImage& display) {
  const QImage rgb = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  const int width = rgb.width(), height = rgb.height();
  transfer.SetSize(width, height);
  display = QImage(width, height, QImage::Format_RGB32);
  const QRgb key = keyColor | 0xFF000000u;
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    auto* shown = reinterpret_cast<QRgb*>(display.scanLine(y));
    uint32_t* out = transfer.Pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) {
      const uint8_t r = uint8_t(qRed(in[x])), g = uint8_t(qGreen(in[x])), b = uint8_t(qBlue(in[x]));
      if (level != 0 && IsKeyed(Luma(r, g, b), keyType, level)) {
        out[x] = 0;
        shown[x] = key;
      } else {
        // QRgb has red in its highest colour byte, the transfer bitmap in its lowest: r 0x12, g
        // 0x34, b 0x56 is stored as 0x563412.
        out[x] = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
        shown[x] = in[x] | 0xFF000000u;
      }
    }
  }
}

Animation ConvertAnimation(const GifPicture& gif, TransferBitmap& transfer) {
  Animation a;
  for (const GifImage& image : gif.images) {
    a.frameWidth = std::max(a.frameWidth, image.width);
    a.frameHeight = std::max(a.frameHeight, image.height);
    if (image.transparentIndex >= 0) a.transparent = true;
  }
  a.frameCount = int(gif.images.size());
  a.delayMs = gif.images.empty() ? 0 : uint32_t(gif.images.front().delay) * 10;
  const int fw = a.frameWidth, fh = a.frameHeight;
  transfer.SetSize(fw, fh * a.frameCount);
  if (transfer.Pixels.empty()) return a;
  const uint32_t background = a.transparent || !gif.hasGlobalPalette ? 0 : gif.backgroundColor;
  // Only the first band needs the background; each later band starts as a copy of its predecessor.
  std::fill(transfer.Pixels.begin(), transfer.Pixels.begin() + ptrdiff_t(size_t(fw) * size_t(fh)), background);

  // An image's rectangle within the band, clipped.
  struct Area {
    int x0, y0, x1, y1;
  };
  // An image wholly outside the band gets equal start and end coordinates, so the loops over it do
  // nothing.
  auto clip = [&](const GifImage& image) {
    return Area{std::min(image.left, fw), std::min(image.top, fh), std::min(image.left + image.width, fw),
                std::min(image.top + image.height, fh)};
  };
  std::vector<uint32_t> saved;  // what the last image's rectangle held before it (disposal 3)
  for (int i = 0; i < a.frameCount; ++i) {
    uint32_t* band = transfer.Pixels.data() + size_t(i) * size_t(fw) * size_t(fh);
    if (i > 0) {
      std::copy(band - size_t(fw) * size_t(fh), band, band);
      const GifImage& before = gif.images[size_t(i - 1)];
      const Area r = clip(before);
      // The previous image's disposal is applied to the copy, so the finished previous band stays
      // as it was shown.
      if (before.disposal == 2) {
        for (int y = r.y0; y < r.y1; ++y) std::fill(band + y * fw + r.x0, band + y * fw + r.x1, background);
      } else if (before.disposal == 3) {
        auto it = saved.begin();
        for (int y = r.y0; y < r.y1; ++y, it += r.x1 - r.x0) std::copy(it, it + (r.x1 - r.x0), band + y * fw + r.x0);
      }
    }
    const GifImage& image = gif.images[size_t(i)];
    const Area r = clip(image);
    // This must come after the previous disposal and before the drawing. The next round clips the
    // same image again, so it restores exactly the pixels saved here.
    if (image.disposal == 3) {
      saved.clear();
      for (int y = r.y0; y < r.y1; ++y) saved.insert(saved.end(), band + y * fw + r.x0, band + y * fw + r.x1);
    }
    for (int y = r.y0; y < r.y1; ++y) {
      // Source rows keep the image's full width as their stride, even where clipping cuts off the
      // right side.
      const uint8_t* in = image.indices.data() + size_t(y - image.top) * size_t(image.width);
      uint32_t* out = band + y * fw;
      for (int x = r.x0; x < r.x1; ++x) {
        const int index = in[x - image.left];
        if (index == image.transparentIndex) continue;
        uint32_t color = size_t(index) < image.palette.size() ? image.palette[size_t(index)] : 0;
        // Opaque black is not the key.
        if (color == 0) color = 0x010101;
        out[x] = color;
      }
    }
  }
  return a;
}

QImage TransferImage(const TransferBitmap& transfer, int top, int height) {
  // A negative height means down to the last row. With top 200 in a bitmap of 180 rows it becomes
  // -20, and the clamps then give an empty range.
  if (height < 0) height = transfer.Height - top;
  top = std::clamp(top, 0, transfer.Height);
  height = std::clamp(height, 0, transfer.Height - top);
  QImage image(transfer.Width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uint32_t* in = transfer.Pixels.data() + size_t(top + y) * size_t(transfer.Width);
    for (int x = 0; x < transfer.Width; ++x) out[x] = qRgb(int(in[x] & 0xFF), int(in[x] >> 8 & 0xFF), int(in[x] >> 16 & 0xFF));
  }
  return image;
}

namespace {
using u128 = unsigned __int128;
// Two positive 64-bit sizes times 3 stay below 2^128, so the product is exact and only the final
// result is capped.
int64_t Saturate(u128 v) {
  return v > u128(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max() : int64_t(v);
}
}  // namespace

int64_t Blocks64K(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return 0;
  // Three bytes a pixel, and always one block more than the full ones: 512 x 511 gives 12, while
  // 512 x 512 fills 12 exactly and gives 13.
  return Saturate(u128(width) * u128(height) * 3 / 65536 + 1);
}

int64_t BlocksOf384(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return 0;
  const u128 pixels = u128(width) * u128(height);
  return Saturate((pixels + 383) / 384);
}

int64_t AnimationCapacity(int64_t width, int64_t height) {
  const int64_t blocks = BlocksOf384(width, height);
  // Whole blocks only: 200 x 200 takes 105 blocks, and 7281 / 105 leaves room for 69 frames.
  return blocks > 0 ? (2796202 / 384) / blocks : 0;
}

SizeVerdict CheckPictureSize(PictureCheck kind, int64_t width, int64_t height, int64_t frameCount) {
  if (width <= 0 || height <= 0) return {};
  switch (kind) {
    case PictureCheck::StillLogo:
      if (Blocks64K(width, height) > 12) return {false, "Picture exceed logo size"};
      return {true, {}};
    case PictureCheck::Frame:
      if (Blocks64K(width, height) > 95) return {false, "Picture exceed frame size"};
      return {true, {}};
    case PictureCheck::AnimatedLogo: {
      if (frameCount <= 0) return {};
      // The frame height to the nearest, halves to even.
      int64_t frameHeight = height / frameCount;
      const int64_t rest = height % frameCount;
      // Height is that of the whole stack: 10 rows in 4 frames give 2, 14 rows give 4.
      if (u128(rest) * 2 > u128(frameCount) || (u128(rest) * 2 == u128(frameCount) && (frameHeight & 1)))
        ++frameHeight;
      if (frameHeight <= 0 || AnimationCapacity(width, frameHeight) < frameCount)
        return {false, "Picture exceed animated logo size"};
      if (frameCount > 255) return {false, "Animated logo exceed maximum frames number"};
      return {true, {}};
    }
  }
  return {};
}
