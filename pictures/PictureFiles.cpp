/*
 * Reads, decodes and saves picture files and makes thumbnails of them. The name's extension picks
 * the decoder, and ReadPictureFile supplies the bytes to LoadPictureFile and LoadThumbnail alike.
 * Failures travel as EPictureError, which LoadThumbnail turns into a null image while the other
 * functions pass it on.
 */
#include "pictures/PictureFiles.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "pictures/PictureConversion.h"

const char* const kOpenFilter =
    "All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.GIF *.JPG *.JPEG *.BMP *.ICO *.EMF *.WMF)";
const char* const kSaveFilterBmp = "Bitmaps (*.bmp)";
const char* const kSaveFilterJpeg = "JPEG (*.jpg *.jpeg)";

namespace {

// Files beyond this are no pictures the device could take.
constexpr uint64_t kMaxFileBytes = 256ull << 20;

// Returns the extension with its dot: "shots/A.JPG" gives ".jpg". A dot before the last slash
// belongs to a folder, so "v1.2/photo" gives an empty string.
std::string LowerExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

std::string ReadPictureFile(const std::string& fileName) {
  QFile file(QFile::decodeName(fileName.c_str()));
  if (!file.exists()) throw EPictureError("the file does not exist");
  if (!file.open(QIODevice::ReadOnly)) throw EPictureError(file.errorString().toStdString());
  // Checked before readAll, so that an oversized file is not pulled into memory.
  if (uint64_t(file.size()) > kMaxFileBytes) throw EPictureError("the file is too large");
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw EPictureError(file.errorString().toStdString());
  return bytes.toStdString();
}

LoadedPicture LoadPictureBytes(const std::string& fileName, const std::string& bytes) {
  const std::string ext = LowerExtension(fileName);
  LoadedPicture picture;
  if (ext == ".gif") {
    picture.kind = 2;
    picture.gif = DecodeGif(bytes);
  } else if (ext == ".jpg" || ext == ".jpeg") {
    picture.kind = 1;
    picture.still = DecodeJpeg(bytes);
  } else if (ext == ".emf" || ext == ".wmf") {
    throw EPictureError("metafiles cannot be read");
  } else {
    // Bitmaps land here, and so does a name with an unknown extension or none: it is tried as a
    // bitmap.
    picture.kind = 1;
    picture.still = DecodeWithQt(bytes, ext == ".ico" ? "ico" : "bmp");
  }
  return picture;
}

LoadedPicture LoadPictureFile(const std::string& fileName) { return LoadPictureBytes(fileName, ReadPictureFile(fileName)); }

std::string InvalidPictureText(const std::string& fileName, const std::string& reason) {
  return "Invalid picture\n" + fileName + ": " + reason;
}

// Appends and never replaces: "a.png" saved as JPEG becomes "a.png.jpg", while "a.JPEG" stays as
// it is.
std::string ForcedSaveName(const std::string& fileName, bool jpeg) {
  const std::string ext = LowerExtension(fileName);
  if (jpeg) return ext == ".jpg" || ext == ".jpeg" ? fileName : fileName + ".jpg";
  return ext == ".bmp" ? fileName : fileName + ".bmp";
}

void SavePictureFile(const QImage& picture, const std::string& fileName, bool jpeg) {
  // Encoded before the file is opened, so a failing encoder leaves the disk untouched. QSaveFile
  // replaces the old file only at commit(), which is reached after a complete write.
  const std::string bytes = jpeg ? EncodeJpeg(picture) : EncodeBmp24(picture);
  QSaveFile file(QFile::decodeName(fileName.c_str()));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
      !file.commit())
    throw EPictureError("Cannot write " + fileName + ": " + file.errorString().toStdString());
}

QSize ThumbnailBox(QSize picture, int side) {
  if (picture.width() < side && picture.height() < side) return picture;
  return QSize(side, side);
}

QImage LoadThumbnail(const std::string& fileName, int side, QSize& size) {
  try {
    const std::string bytes = ReadPictureFile(fileName);
    const std::string ext = LowerExtension(fileName);
    QImage image;
    if (ext == ".jpg" || ext == ".jpeg") {
      size = JpegSize(bytes);
      // Starts at the strongest reduction and halves it until the longer side still covers the
      // thumbnail: 640 x 480 for side 100 gives 80 at 8, too small, then 160 at 4.
      int denom = 8;
      while (denom > 1 && std::max(size.width(), size.height()) / denom < side) denom /= 2;
      image = DecodeJpeg(bytes, denom);
    } else {
      const LoadedPicture picture = LoadPictureBytes(fileName, bytes);
      if (picture.kind == 2) {
        TransferBitmap bands;
        const Animation a = ConvertAnimation(picture.gif, bands);
        // The bands hold the frames stacked, so the first frameHeight rows are the first frame.
        image = TransferImage(bands, 0, a.frameHeight);
      } else {
        image = picture.still;
      }
      size = image.size();
    }
    if (image.width() >= side || image.height() >= side)
      image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
  } catch (const EPictureError&) {
    return {};
  }
}
