// Sending a picture, the device's replies from the input: whatever the device answers, the
// transfer ends, gives the link back and tells success from failure truthfully.
#include "fuzz/TransferRig.h"
#include "pictures/HexUtils.h"

// The first four bytes shape the picture (size, frames, colour runs); the rest is what the
// device sends back.
TARNEL_FUZZ_TARGET {
  static TransferRig<TThreadFrameRaw> rig;
  static TransferBitmap picture;
  if (size < 4) return 0;
  TThreadFrameRaw& frame = rig.frame();

  const int width = 1 + data[0] % 40;
  const int frames = 1 + data[1] % 3;
  const int height = (1 + data[1] / 3 % 4) * frames;
  const int run = 1 + data[2] % 40;
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, MakeColor(uint8_t((x / run + y) * 40), uint8_t(y), data[3]));
  frame.SetBitmap(&picture);
  frame.SetPicKind(data[3] & 3);
  frame.SetPicNumber(1);
  frame.SetSegments(uint8_t(frames));
  frame.SetDelay(data[3] * 10u);

  rig.Start();
  rig.Play(AsText(data + 4, size - 4));
  rig.RunToEnd();
  rig.CheckLinkBack();

  size_t acceptances, refusals;
  const std::vector<TIntelHexRecord> records = rig.SentRecords(acceptances, refusals);
  FUZZ_CHECK(acceptances == 0 && refusals == 0 && !records.empty());
  if (frame.Message().empty()) {
    FUZZ_CHECK(records.back().RecType == 1);
    FUZZ_CHECK(frame.PixelsDone() == uint32_t(width * height));
  } else {
    FUZZ_CHECK(frame.Message() == TThreadFrame::kFailure);
    FUZZ_CHECK(records.back().RecType == 4);
  }
  rig.CheckNextStartsClean();
  return 0;
}
