// GIF bytes to the stacked animation: every accepted file lies within the bound, its bands
// are as high as its largest image and every image is drawn inside its band.
#include "fuzz/PictureFuzz.h"

TARNEL_FUZZ_TARGET {
  FuzzPictureFile("picture.gif", data, size);
  return 0;
}
