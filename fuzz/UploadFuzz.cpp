// Reading a picture back, the device's side from the input: whatever the device sends, the
// transfer ends (called off when the device falls silent), gives the link back and replaces
// the picture only with a whole one that fits the device's memories.
#include <string>

#include "fuzz/TransferRig.h"
#include "pictures/HexUtils.h"

TARNEL_FUZZ_TARGET {
  static TransferRig<TThreadFrameReceive> rig;
  static TransferBitmap picture;
  if (size < 1) return 0;
  TThreadFrameReceive& frame = rig.frame();

  TransferBitmap before;
  before.SetSize(1, 1);
  before.SetPixel(0, 0, 0x123456);
  picture = before;
  frame.SetBitmap(&picture);
  frame.SetPicKind(data[0] & 3);
  frame.SetPicNumber(data[0] >> 2);

  rig.Start();
  rig.Play(AsText(data + 1, size - 1));
  // Pauses run out; a transfer still waiting for the device is called off.
  rig.Advance(1000);
  const bool calledOff = frame.IsBusy();
  if (calledOff) frame.Abort();
  rig.RunToEnd();
  rig.CheckLinkBack();

  size_t acceptances, refusals;
  rig.SentRecords(acceptances, refusals);
  if (frame.Message().empty()) {
    FUZZ_CHECK(!calledOff);
    FUZZ_CHECK(picture.Width > 0 && picture.Height > 0);
    FUZZ_CHECK(uint64_t(picture.Width) * uint64_t(picture.Height) <= kMaxPicturePixels);
    FUZZ_CHECK(picture.Pixels.size() == size_t(picture.Width) * size_t(picture.Height));
    FUZZ_CHECK(frame.Segments() >= 1 && picture.Height % frame.Segments() == 0);
    FUZZ_CHECK(frame.PixelsDone() <= picture.Pixels.size());
  } else {
    FUZZ_CHECK(picture == before);
    if (calledOff) FUZZ_CHECK(frame.Message() == TThreadFrame::kAbortedByUser);
  }
  rig.CheckNextStartsClean();
  return 0;
}
