// The wave's readers: the rest of a stream (first byte even) or the sized "Data" record (odd).
// Bytes that are not a wave image raise EInvalidWave, a record cut short the library's error,
// and either leaves the previous sound; an accepted image is held whole, with its header
// fields, and written out and read back unchanged.
#include <cstring>

#include "fuzz/FuzzWidgets.h"
#include "widgets/core/OWDWave.h"
#include "widgets/core/SoundOutput.h"

namespace {

class SilentOutput : public SoundOutput {
 public:
  bool Available() const override { return false; }
  bool Play(std::shared_ptr<const QByteArray>) override { return false; }
  void Stop() override {}
};

uint32_t U32(const char* p) {
  return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
         uint32_t(uint8_t(p[3])) << 24;
}
uint16_t U16(const char* p) {
  return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}

// A stereo 8-bit image of four samples.
QByteArray PreviousImage() {
  return QByteArray("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x08\0data\x04\0\0\0abcd",
                    48);
}

bool SameHeader(const TOWDWave::Header& a, const TOWDWave::Header& b) {
  return a.riffSize == b.riffSize && a.samplesPerSecond == b.samplesPerSecond && a.channels == b.channels &&
         a.pcm == b.pcm && a.blockAlign == b.blockAlign;
}

void CheckHeld(const TOWDWave& wave, const QByteArray& image) {
  if (image.isEmpty()) {
    FUZZ_CHECK(!wave.HasData());
    return;
  }
  FUZZ_CHECK(wave.HasData() && *wave.Data() == image);
  const char* b = image.constData();
  FUZZ_CHECK(image.size() >= 34 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVEfmt ", 8) == 0);
  const TOWDWave::Header& h = wave.WaveHeader();
  const uint16_t channels = U16(b + 22);
  FUZZ_CHECK(h.riffSize == U32(b + 4) && h.pcm == (U16(b + 20) == 1) && h.samplesPerSecond == U32(b + 24) &&
             h.blockAlign == U16(b + 32) && h.channels == (channels == 1 || channels == 2 ? channels : 0));
}

}  // namespace

TARNEL_FUZZ_TARGET {
  static SilentOutput output;
  static const bool silent = (OWDSetSoundOutput(&output), true);
  (void)silent;
  static const QByteArray previousImage = PreviousImage();
  static TOWDWave wave, back;
  if (size == 0) return 0;
  const bool record = data[0] & 1;
  InputStream s(data + 1, size - 1);

  {
    InputStream previous(reinterpret_cast<const uint8_t*>(previousImage.constData()), size_t(previousImage.size()));
    wave.LoadFromStream(previous);
  }
  const TOWDWave::Header before = wave.WaveHeader();
  try {
    if (record)
      wave.ReadData(s);
    else
      wave.LoadFromStream(s);
  } catch (const EOWDError& e) {
    FUZZ_CHECK(record || dynamic_cast<const EInvalidWave*>(&e));
    FUZZ_CHECK(*wave.Data() == previousImage && SameHeader(wave.WaveHeader(), before));
    return 0;
  }
  const QByteArray image = s.data().mid(record ? 4 : 0, qsizetype(s.pos()) - (record ? 4 : 0));
  FUZZ_CHECK(record || s.atEnd());
  if (record) FUZZ_CHECK(s.pos() >= 4 && U32(s.data().constData()) == uint32_t(image.size()));
  CheckHeld(wave, image);

  MemoryStream saved;
  wave.WriteData(saved);
  FUZZ_CHECK(saved.seek(0));
  back.ReadData(saved);
  FUZZ_CHECK(saved.atEnd() && back.HasData() == !image.isEmpty() && back.Size() == wave.Size());
  if (wave.HasData()) FUZZ_CHECK(*back.Data() == image && SameHeader(back.WaveHeader(), wave.WaveHeader()));
  MemoryStream whole;
  wave.SaveToStream(whole);
  FUZZ_CHECK(whole.data() == image);
  return 0;
}
