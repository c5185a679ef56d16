// Windows bitmaps (first byte even) and icons (odd) through Qt's readers to the keyed transfer
// bitmap.
#include "fuzz/PictureFuzz.h"

TARNEL_FUZZ_TARGET {
  if (size == 0) return 0;
  FuzzPictureFile(data[0] % 2 ? "picture.ico" : "picture.bmp", data + 1, size - 1);
  return 0;
}
