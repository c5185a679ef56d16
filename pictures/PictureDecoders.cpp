/*
 * Decodes GIF, JPEG, bitmap and icon files from memory and encodes pictures as JPEG or 24-bit
 * bitmap, reporting failures to decode as EPictureError. Declared sizes pass through CheckBound
 * before pixel memory is taken. The GIF path walks the file's records with giflib and keeps
 * palette indices for later composition; the other decoders return finished RGB32 pictures. The
 * libjpeg paths keep their state in a heap-allocated job, because errors leave the library by
 * longjmp and are turned into exceptions only after the jump has landed.
 */
#include "pictures/PictureDecoders.h"

#include <QBuffer>
#include <QImageReader>
#include <gif_lib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

std::string SizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// The limit itself is allowed: 8192 x 4096 is exactly 2^25 pixels and passes, 8192 x 4097 does
// not. The count multiplies the size of one image.
void CheckBound(uint64_t width, uint64_t height, uint64_t count = 1) {
  if (width * height * count > kMaxDecodedPixels) {
    if (count > 1)
      throw EPictureError("an animation of " + std::to_string(count) + " images of " + SizeText(width, height) +
                          " is too large");
    throw EPictureError("a picture of " + SizeText(width, height) + " is too large");
  }
}

// ---------------------------------------------------------------- GIF

struct GifInput {
  // Only a reference, so the file's bytes must outlive the giflib handle that reads through it.
  const std::string& bytes;
  size_t position = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int length) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  // Near the end of the data fewer bytes are returned than asked for, which giflib takes as a read
  // error; the position never passes the end.
  const size_t n = std::min(size_t(length > 0 ? length : 0), input->bytes.size() - input->position);
  std::memcpy(buffer, input->bytes.data() + input->position, n);
  input->position += n;
  return int(n);
}

// Closes the handle on every way out of DecodeGif, including the exceptions thrown halfway through
// a file.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error;
    if (gif) DGifCloseFile(gif, &error);
  }
};

[[noreturn]] void GifFailed(int error) {
  const char* text = GifErrorString(error);
  throw EPictureError(text ? text : "not a GIF file");
}

// A missing colour map gives an empty palette, which the caller uses to tell whether a table
// exists.
std::vector<uint32_t> Palette(const ColorMapObject* map) {
  std::vector<uint32_t> palette;
  if (!map || !map->Colors) return palette;
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    palette.push_back(uint32_t(c.Red) | uint32_t(c.Green) << 8 | uint32_t(c.Blue) << 16);
  }
  return palette;
}

// Reads the compressed blocks up to their terminator without unpacking them. Otherwise the next
// record type would be read from the middle of the image data.
void SkipImageData(GifFileType* gif) {
  int codeSize;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) GifFailed(gif->Error);
  while (block)
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) GifFailed(gif->Error);
}

// ---------------------------------------------------------------- JPEG

// libjpeg's own error handling ends the process: errors, and warnings of damaged data, jump back
// to the decoding routine instead.
struct JpegError {
  // Must stay the first member: the handlers get a pointer to the manager and cast it back to the
  // whole JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return. The text is formatted before the jump, while
// the library's error details are still at hand.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) JpegErrorExit(cinfo);  // a warning: corrupt or truncated data
}

// Many scans of a progressive file cost time without end; no real picture has this many.
constexpr int kMaxJpegScans = 1000;

// libjpeg calls this during its long loops, so a file with too many scans is stopped while it is
// being read, not afterwards.
void JpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    std::snprintf(error->message, sizeof error->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(error->jump, 1);
  }
}

// Everything the jump may skip lives here, outside the decoding routine's frame.
struct JpegJob {
  const std::string* bytes = nullptr;
  int scaleDenom = 1;
  bool headerOnly = false;
  JpegError error;
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress;
  QImage image;
  std::vector<uint8_t> row;
  std::string failure;
};

// Sets the output's size and takes its memory; false (with a reason) when it is too large.
bool PrepareJpegOutput(JpegJob& job) {
  // These are the sizes after scaling, valid only once jpeg_calc_output_dimensions has run. An
  // 8192 x 8192 file decoded at half size is checked as 4096 x 4096 and passes. A header-only job
  // is checked too, so JpegSize also throws above the limit.
  const uint64_t width = job.cinfo.output_width, height = job.cinfo.output_height;
  try {
    CheckBound(width, height);
    if (job.headerOnly) return true;
    job.image = QImage(int(width), int(height), QImage::Format_RGB32);
    if (job.image.isNull()) throw EPictureError("out of memory for " + SizeText(width, height));
    job.row.assign(size_t(width) * size_t(job.cinfo.output_components), 0);
  } catch (const EPictureError& e) {
    job.failure = e.what();
    return false;
  }
  return true;
}

// Expands the row just read, with one, three or four bytes a pixel depending on the colour space
// RunJpeg selected.
void StoreJpegRow(JpegJob& job, int y) {
  auto* out = reinterpret_cast<QRgb*>(job.image.scanLine(y));
  const uint8_t* in = job.row.data();
  const int width = int(job.cinfo.output_width);
  switch (job.cinfo.out_color_space) {
    case JCS_GRAYSCALE:
      for (int x = 0; x < width; ++x) out[x] = qRgb(in[x], in[x], in[x]);
      break;
    case JCS_CMYK: {
      // Adobe's files store the inks inverted.
      const bool inverted = job.cinfo.saw_Adobe_marker;
      for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], yl = in[2], k = in[3];
        if (!inverted) c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
        // Here each value is the light an ink lets through, so black scales the other three: c 128
        // with k 128 gives red 64.
        out[x] = qRgb(c * k / 255, m * k / 255, yl * k / 255);
      }
      break;
    }
    default:
      for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[0], in[1], in[2]);
      break;
  }
}

// Only plain data in this frame: the jumps land here.
bool RunJpeg(JpegJob* job) {
  // The error manager has to be in place before the decompressor is created, since creation itself
  // can report an error.
  job->cinfo.err = jpeg_std_error(&job->error.manager);
  job->error.manager.error_exit = JpegErrorExit;
  job->error.manager.emit_message = JpegEmitMessage;
  job->error.message[0] = 0;
  // A jump from any libjpeg call below comes back here with a non-zero value. The library's memory
  // is released and the message kept for the caller to throw.
  if (setjmp(job->error.jump)) {
    if (job->failure.empty()) job->failure = job->error.message;
    jpeg_destroy_decompress(&job->cinfo);
    return false;
  }
  jpeg_create_decompress(&job->cinfo);
  // Set after creation, which clears the structure apart from its error manager; the progress hook
  // below depends on the same order.
  job->cinfo.mem->max_memory_to_use = 256L * 1024 * 1024;
  job->progress.progress_monitor = JpegProgress;
  job->cinfo.progress = &job->progress;
  // The source reads straight from the caller's bytes without copying them.
  jpeg_mem_src(&job->cinfo, reinterpret_cast<const unsigned char*>(job->bytes->data()),
               static_cast<unsigned long>(job->bytes->size()));
  jpeg_read_header(&job->cinfo, TRUE);
  // The file's colour space is known only after the header is read. libjpeg turns YCCK into CMYK
  // but not CMYK into RGB, so StoreJpegRow does that last step.
  switch (job->cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
      job->cinfo.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      job->cinfo.out_color_space = JCS_CMYK;
      break;
    default:
      job->cinfo.out_color_space = JCS_RGB;
      break;
  }
  job->cinfo.scale_num = 1;
  job->cinfo.scale_denom = unsigned(job->scaleDenom);
  jpeg_calc_output_dimensions(&job->cinfo);
  if (!PrepareJpegOutput(*job)) {
    jpeg_destroy_decompress(&job->cinfo);
    return false;
  }
  if (job->headerOnly) {
    jpeg_destroy_decompress(&job->cinfo);
    return true;
  }
  jpeg_start_decompress(&job->cinfo);
  while (job->cinfo.output_scanline < job->cinfo.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = int(job->cinfo.output_scanline);
    JSAMPROW rows[1] = {job->row.data()};
    if (jpeg_read_scanlines(&job->cinfo, rows, 1) != 1) break;
    StoreJpegRow(*job, y);
  }
  jpeg_finish_decompress(&job->cinfo);
  jpeg_destroy_decompress(&job->cinfo);
  return true;
}

struct JpegEncodeJob {
  const QImage* picture = nullptr;
  JpegError error;
  jpeg_compress_struct cinfo;
  // Allocated by libjpeg, since it starts out null with size 0; EncodeJpeg frees it whether or not
  // the encoding succeeds.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> row;
};

bool RunJpegEncode(JpegEncodeJob* job) {
  job->cinfo.err = jpeg_std_error(&job->error.manager);
  job->error.manager.error_exit = JpegErrorExit;
  if (setjmp(job->error.jump)) {
    jpeg_destroy_compress(&job->cinfo);
    return false;
  }
  jpeg_create_compress(&job->cinfo);
  jpeg_mem_dest(&job->cinfo, &job->buffer, &job->size);
  job->cinfo.image_width = JDIMENSION(job->picture->width());
  job->cinfo.image_height = JDIMENSION(job->picture->height());
  job->cinfo.input_components = 3;
  job->cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&job->cinfo);
  // Must follow jpeg_set_defaults, which would reset the quality, and that call in turn needs the
  // input colour space set above.
  jpeg_set_quality(&job->cinfo, 100, TRUE);
  jpeg_start_compress(&job->cinfo, TRUE);
  while (job->cinfo.next_scanline < job->cinfo.image_height) {
    const auto* in = reinterpret_cast<const QRgb*>(job->picture->constScanLine(int(job->cinfo.next_scanline)));
    for (int x = 0; x < job->picture->width(); ++x) {
      job->row[size_t(3 * x)] = uint8_t(qRed(in[x]));
      job->row[size_t(3 * x + 1)] = uint8_t(qGreen(in[x]));
      job->row[size_t(3 * x + 2)] = uint8_t(qBlue(in[x]));
    }
    JSAMPROW rows[1] = {job->row.data()};
    jpeg_write_scanlines(&job->cinfo, rows, 1);
  }
  jpeg_finish_compress(&job->cinfo);
  jpeg_destroy_compress(&job->cinfo);
  return true;
}

// Lowest byte first whatever the machine's byte order: 54 in four bytes becomes 36 00 00 00 in
// hexadecimal.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i) & 0xFF));
}

}  // namespace

GifPicture DecodeGif(const std::string& bytes) {
  GifInput input{bytes};
  int error = 0;
  GifCloser closer{DGifOpen(&input, ReadGifBytes, &error)};
  GifFileType* gif = closer.gif;
  if (!gif) GifFailed(error);

  GifPicture picture;
  picture.screenWidth = gif->SWidth;
  picture.screenHeight = gif->SHeight;
  const std::vector<uint32_t> global = Palette(gif->SColorMap);
  picture.hasGlobalPalette = !global.empty();
  // The index comes from the file and may lie beyond the table; the background then stays black.
  if (gif->SBackGroundColor >= 0 && size_t(gif->SBackGroundColor) < global.size())
    picture.backgroundColor = global[size_t(gif->SBackGroundColor)];

  // Holds the graphic control data until the next image arrives.
  GraphicsControlBlock control{};
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  uint64_t maxWidth = 0, maxHeight = 0;
  GifRecordType type;
  do {
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) GifFailed(gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) GifFailed(gif->Error);
      const GifImageDesc& desc = gif->Image;
      GifImage image;
      image.left = desc.Left;
      image.top = desc.Top;
      image.width = desc.Width;
      image.height = desc.Height;
      image.disposal = control.DisposalMode >= 0 && control.DisposalMode <= 3 ? control.DisposalMode : 0;
      image.transparentIndex = control.TransparentColor;
      image.delay = control.DelayTime;
      // A control extension applies to one image only, so its delay, disposal and transparency
      // must not carry over to the next.
      control = GraphicsControlBlock{};
      control.TransparentColor = NO_TRANSPARENT_COLOR;
      if (image.width <= 0 || image.height <= 0) {
        SkipImageData(gif);
        continue;
      }
      // ConvertAnimation gives every image a band of the largest width and height, so the stack is
      // checked at that size. Images of 100 x 10 and 10 x 100 hold 2000 pixels but need two bands
      // of 100 x 100, 20000 in all.
      const uint64_t width = std::max<uint64_t>(maxWidth, uint64_t(image.width));
      const uint64_t height = std::max<uint64_t>(maxHeight, uint64_t(image.height));
      CheckBound(uint64_t(image.width), uint64_t(image.height));
      CheckBound(width, height, picture.images.size() + 1);
      maxWidth = width;
      maxHeight = height;
      image.palette = desc.ColorMap ? Palette(desc.ColorMap) : global;
      if (image.palette.empty()) throw EPictureError("an image has no colour table");
      image.indices.assign(size_t(image.width) * size_t(image.height), 0);
      auto line = [&](int y) {
        if (DGifGetLine(gif, image.indices.data() + size_t(y) * size_t(image.width), image.width) == GIF_ERROR)
          GifFailed(gif->Error);
      };
      if (desc.Interlace) {
        // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9, and each is written to its display row.
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
          for (int y = kStart[pass]; y < image.height; y += kStep[pass]) line(y);
      } else {
        for (int y = 0; y < image.height; ++y) line(y);
      }
      picture.images.push_back(std::move(image));
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) GifFailed(gif->Error);
      // The first byte of a block is its length; a control block needs four bytes of data behind
      // it.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        DGifExtensionToGCB(block[0], block + 1, &control);
      // Every sub-block has to be consumed, for unknown extensions as well, before the next record
      // type can be read.
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) GifFailed(gif->Error);
    }
  } while (type != TERMINATE_RECORD_TYPE);
  if (picture.images.empty()) throw EPictureError("the GIF file holds no image");
  return picture;
}

QImage DecodeJpeg(const std::string& bytes, int scaleDenom) {
  auto job = std::make_unique<JpegJob>();
  job->bytes = &bytes;
  // Any other value decodes at full size.
  job->scaleDenom = scaleDenom == 2 || scaleDenom == 4 || scaleDenom == 8 ? scaleDenom : 1;
  if (!RunJpeg(job.get())) throw EPictureError(job->failure.empty() ? "not a JPEG file" : job->failure);
  return std::move(job->image);
}

QSize JpegSize(const std::string& bytes) {
  auto job = std::make_unique<JpegJob>();
  job->bytes = &bytes;
  job->headerOnly = true;
  if (!RunJpeg(job.get())) throw EPictureError(job->failure.empty() ? "not a JPEG file" : job->failure);
  // Destroying the decompressor frees its memory but leaves these plain fields readable. The scale
  // is 1 here, so they equal the declared size.
  return QSize(int(job->cinfo.output_width), int(job->cinfo.output_height));
}

QImage DecodeWithQt(const std::string& bytes, const char* format) {
  // Wraps the caller's bytes without a copy, so they must stay alive until the reader is done.
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // The caller's format is binding; the content is not used to pick another reader.
  reader.setDecideFormatFromContent(false);
  if (!reader.canRead()) throw EPictureError(std::string("not a ") + (std::strcmp(format, "ico") ? "bitmap" : "icon") + " file");
  // The largest image of an icon; a bitmap has one.
  int best = 0;
  qint64 bestArea = -1;
  const int count = std::max(reader.imageCount(), 1);
  // At most 256 entries are looked at. The comparison is strict, so the first of several equally
  // large images wins.
  for (int i = 0; i < count && i < 256; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QSize size = reader.size();
    if (size.width() < 0 || size.height() < 0) continue;
    CheckBound(uint64_t(size.width()), uint64_t(size.height()));
    if (qint64(size.width()) * size.height() > bestArea) {
      bestArea = qint64(size.width()) * size.height();
      best = i;
    }
  }
  // The scan left the reader on the last image visited, so it is moved back to the chosen one
  // before reading.
  if (count > 1) reader.jumpToImage(best);
  QImage image = reader.read();
  if (image.isNull()) throw EPictureError(reader.errorString().toStdString());
  // Checked again on the real image, because a reader that reports no size was skipped by the
  // check in the loop.
  CheckBound(uint64_t(image.width()), uint64_t(image.height()));
  // Over black: a premultiplied colour is the colour laid over black.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // With alpha forced to opaque, the conversion below keeps the premultiplied values instead of
    // dividing them out again: white at alpha 128 ends as grey 128.
    for (int x = 0; x < image.width(); ++x) row[x] |= 0xFF000000u;
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

std::string EncodeJpeg(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  auto job = std::make_unique<JpegEncodeJob>();
  job->picture = &rgb;
  job->row.assign(size_t(rgb.width()) * 3, 0);
  const bool ok = RunJpegEncode(job.get());
  std::string out;
  if (ok && job->buffer) out.assign(reinterpret_cast<const char*>(job->buffer), job->size);
  // libjpeg's memory destination allocates with malloc. The bytes are already copied, and freeing
  // before the throw keeps a failure from leaking them.
  std::free(job->buffer);
  if (!ok) throw EPictureError(job->error.message);
  return out;
}

std::string EncodeBmp24(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16.
  const uint32_t rowBytes = (uint32_t(rgb.width()) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * uint32_t(rgb.height());
  std::string out;
  out.reserve(54 + pixelBytes);
  out += "BM";
  // The 54 bytes are the 14-byte file header and the 40-byte information header; the pixels follow
  // directly, as the offset written below says.
  PutLe(out, 54 + pixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, uint32_t(rgb.width()), 4);
  // A positive height declares the rows as bottom-up, which is why the loop below starts with the
  // last row.
  PutLe(out, uint32_t(rgb.height()), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, pixelBytes, 4);
  PutLe(out, 2835, 4);  // 72 dpi
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = rgb.height() - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      // Bitmap pixels are stored as blue, green, red.
      out.push_back(char(qBlue(row[x])));
      out.push_back(char(qGreen(row[x])));
      out.push_back(char(qRed(row[x])));
    }
    out.append(rowBytes - uint32_t(rgb.width()) * 3, '\0');
  }
  return out;
}
