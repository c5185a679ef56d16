// Bitmap records, plain (first byte even) or compressed (odd): bytes that are not a BMP image
// raise the library's error and leave the bitmap; an accepted one has a depth the library
// keeps, and saved at its own depth it loads back to the same pixels.
#include "fuzz/FuzzWidgets.h"
#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDError.h"

namespace {

bool SamePicture(const Bitmap& a, const Bitmap& b) {
  if (a.BitDepth() != b.BitDepth() || a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

Bitmap Previous() {
  Bitmap b(3, 2, 4);
  b.SetPixel(0, 0, 0xFFFF0000);
  b.SetPixel(2, 1, 0xFF0000FF);
  return b;
}

}  // namespace

TARNEL_FUZZ_TARGET {
  static const Bitmap previous = Previous();
  static Bitmap bitmap, back;
  if (size == 0) return 0;
  const bool compressed = data[0] & 1;
  InputStream s(data + 1, size - 1);

  bitmap = previous;
  try {
    LoadBitmapFromStream(s, bitmap, compressed);
  } catch (const EOWDError&) {
    FUZZ_CHECK(SamePicture(bitmap, previous));
    return 0;
  }
  const int depth = bitmap.BitDepth();
  FUZZ_CHECK(depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32);
  if (!bitmap.Empty()) {
    FUZZ_CHECK(bitmap.Image().format() == (depth <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32));
    FUZZ_CHECK(depth > 8 || bitmap.ColorTable().size() <= 1 << depth);
  }

  MemoryStream saved;
  SaveBitmapToStream(saved, bitmap, compressed, -1);
  FUZZ_CHECK(saved.seek(0));
  back = previous;
  LoadBitmapFromStream(saved, back, compressed);
  FUZZ_CHECK(saved.atEnd());
  FUZZ_CHECK(back.Empty() == bitmap.Empty());
  FUZZ_CHECK(bitmap.Empty() || SamePicture(back, bitmap));
  return 0;
}
