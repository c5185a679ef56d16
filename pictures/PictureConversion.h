#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "pictures/PictureDecoders.h"
#include "pictures/TransferFrame.h"

// Luminance (299 R + 587 G + 114 B) / 1000, halves to even, in whole numbers.
uint8_t Luma(uint8_t r, uint8_t g, uint8_t b);

// Key type 0 keys the dark pixels (Y < level), 1 the bright ones (255 - Y < level); level 0
// keys nothing.
inline bool IsKeyed(uint8_t y, uint8_t keyType, uint8_t level) {
  return keyType == 0 ? y < level : keyType == 1 ? 255 - y < level : false;
}

// A still picture into the transfer bitmap (keyed pixels black) and the full-size display
// picture (keyed pixels in the key colour, an RGB value).
void ConvertPicture(const QImage& source, uint8_t level, uint8_t keyType, QRgb keyColor, TransferBitmap& transfer,
                    QImage& display);

// The frames of a GIF stacked into the transfer bitmap, one band of the largest image's size
// each.
struct Animation {
  int frameCount = 0;
  int frameWidth = 0;
  int frameHeight = 0;
  bool transparent = false;  // an image has a transparent colour: the level goes to 1
  uint32_t delayMs = 0;      // the first image's delay
};
Animation ConvertAnimation(const GifPicture& gif, TransferBitmap& transfer);

// The transfer bitmap as a picture (band by band for an animation).
QImage TransferImage(const TransferBitmap& transfer, int top = 0, int height = -1);

// Memory sizes.
enum class PictureCheck { Frame = 1, StillLogo = 2, AnimatedLogo = 3 };
int64_t Blocks64K(int64_t width, int64_t height);
int64_t BlocksOf384(int64_t width, int64_t height);
int64_t AnimationCapacity(int64_t width, int64_t height);
// Empty when the picture fits; otherwise the message (empty too for a picture without pixels,
// which fails silently: see the result).
struct SizeVerdict {
  bool fits = false;
  std::string message;
};
SizeVerdict CheckPictureSize(PictureCheck kind, int64_t width, int64_t height, int64_t frameCount = 1);
