/*
 * Decodes picture bytes, drops input refused with EPictureError, and converts the rest to a
 * transfer bitmap along one of two paths, animation (kind 2) or still picture (kind 1). The
 * converted sizes are compared with the decoded picture before they go to the size check.
 */
#pragma once

// Checks shared by the picture loading targets: bytes to the converted transfer bitmap and
// the size check.
#include "fuzz/FuzzCheck.h"
#include "pictures/PictureConversion.h"
#include "pictures/PictureFiles.h"

inline void FuzzPictureFile(const char* name, const uint8_t* data, size_t size) {
  LoadedPicture picture;
  try {
    picture = LoadPictureBytes(name, std::string(reinterpret_cast<const char*>(data), size));
  } catch (const EPictureError&) {
    return;
  }
  TransferBitmap transfer;
  if (picture.kind == 2) {
    FUZZ_CHECK(!picture.gif.images.empty());
    const Animation a = ConvertAnimation(picture.gif, transfer);
    FUZZ_CHECK(a.frameCount == int(picture.gif.images.size()));
    FUZZ_CHECK(a.frameWidth > 0 && a.frameHeight > 0);
    // Widened before multiplying, so that the product cannot overflow int and slip under the
    // bound.
    FUZZ_CHECK(uint64_t(a.frameWidth) * uint64_t(a.frameHeight) * uint64_t(a.frameCount) <= kMaxDecodedPixels);
    // Frames are stacked downwards: three of 20 by 10 make a bitmap 20 wide and 30 high.
    FUZZ_CHECK(transfer.Width == a.frameWidth && transfer.Height == a.frameCount * a.frameHeight);
    FUZZ_CHECK(transfer.Pixels.size() == size_t(transfer.Width) * size_t(transfer.Height));
    for (uint32_t p : transfer.Pixels) FUZZ_CHECK(p <= 0xFFFFFF);
    const SizeVerdict v = CheckPictureSize(PictureCheck::AnimatedLogo, transfer.Width, transfer.Height, a.frameCount);
    // Holds one way only: 255 frames or fewer may still be refused for size.
    FUZZ_CHECK(!v.fits || a.frameCount <= 255);
  } else {
    FUZZ_CHECK(picture.kind == 1);
    FUZZ_CHECK(!picture.still.isNull());
    FUZZ_CHECK(uint64_t(picture.still.width()) * uint64_t(picture.still.height()) <= kMaxDecodedPixels);
    QImage display;
    ConvertPicture(picture.still, 16, 0, qRgb(255, 255, 255), transfer, display);
    FUZZ_CHECK(transfer.Width == picture.still.width() && transfer.Height == picture.still.height());
    FUZZ_CHECK(display.size() == picture.still.size());
    // Either verdict will do for a still; these calls only have to return.
    CheckPictureSize(PictureCheck::Frame, transfer.Width, transfer.Height);
    CheckPictureSize(PictureCheck::StillLogo, transfer.Width, transfer.Height);
  }
}
