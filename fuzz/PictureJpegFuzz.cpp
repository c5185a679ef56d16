// JPEG bytes to the keyed transfer bitmap: damaged or truncated data is refused, never fatal.
#include "fuzz/PictureFuzz.h"

TARNEL_FUZZ_TARGET {
  FuzzPictureFile("picture.jpg", data, size);
  return 0;
}
