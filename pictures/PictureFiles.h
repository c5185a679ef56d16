#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "pictures/PictureDecoders.h"

// A picture file as the loader takes it: a still picture or a GIF's images.
struct LoadedPicture {
  int kind = 0;  // 1 still, 2 GIF animation
  QImage still;
  GifPicture gif;
};

// The loader's open filter: the extensions in either case.
extern const char* const kOpenFilter;
// The save dialog's two filters.
extern const char* const kSaveFilterBmp;
extern const char* const kSaveFilterJpeg;

// The picture in the bytes, by the name's extension (in any case). Throws EPictureError with
// the reason.
LoadedPicture LoadPictureBytes(const std::string& fileName, const std::string& bytes);
// The whole file first; a missing or unreadable file throws EPictureError too.
LoadedPicture LoadPictureFile(const std::string& fileName);
// The file read whole; throws EPictureError naming why.
std::string ReadPictureFile(const std::string& fileName);

// "Invalid picture", then the file and the reason on a second line.
std::string InvalidPictureText(const std::string& fileName, const std::string& reason);

// The save dialog's name with the extension its filter forces (compared in any case).
std::string ForcedSaveName(const std::string& fileName, bool jpeg);
// Writes the picture as a 24-bit bitmap or a JPEG of quality 100, atomically. Throws
// EPictureError naming the file and the reason.
void SavePictureFile(const QImage& picture, const std::string& fileName, bool jpeg);

// A thumbnail of at most side x side, proportional (a smaller picture as it is), decoded at a
// reduced size where the format allows; size is the picture's own. A null image when the
// file cannot be read.
QImage LoadThumbnail(const std::string& fileName, int side, QSize& size);
// The displayed size of a thumbnail: its own below side x side, else side x side.
QSize ThumbnailBox(QSize picture, int side);
