#include "widgets/core/SoundOutput.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// What ALSA needs to know of a wave image.
struct PcmLayout {
  snd_pcm_format_t format;
  unsigned channels, rate, frameBytes;
  qsizetype dataStart, dataSize;
};

uint32_t U32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return le32toh(v);
}
uint16_t U16(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return le16toh(v);
}

// Uncompressed integer samples of 8 to 32 bits, or 32-bit float.
std::optional<PcmLayout> ReadLayout(const QByteArray& wave) {
  const char* b = wave.constData();
  const qsizetype n = wave.size();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return std::nullopt;
  std::optional<PcmLayout> layout;
  bool haveFormat = false;
  for (qsizetype p = 12; p + 8 <= n;) {
    const uint32_t size = U32(b + p + 4);
    const qsizetype body = p + 8;
    const qsizetype length = std::min<qsizetype>(size, n - body);
    if (std::memcmp(b + p, "fmt ", 4) == 0 && length >= 16) {
      uint16_t tag = U16(b + body);
      const unsigned channels = U16(b + body + 2), rate = U32(b + body + 4), bits = U16(b + body + 14);
      if (tag == 0xFFFE && length >= 26) tag = U16(b + body + 24);
      snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
      if (tag == 1 && bits == 8) format = SND_PCM_FORMAT_U8;
      if (tag == 1 && bits == 16) format = SND_PCM_FORMAT_S16_LE;
      if (tag == 1 && bits == 24) format = SND_PCM_FORMAT_S24_3LE;
      if (tag == 1 && bits == 32) format = SND_PCM_FORMAT_S32_LE;
      if (tag == 3 && bits == 32) format = SND_PCM_FORMAT_FLOAT_LE;
      if (format == SND_PCM_FORMAT_UNKNOWN || channels == 0 || rate == 0) return std::nullopt;
      layout = PcmLayout{format, channels, rate, channels * bits / 8, 0, 0};
      haveFormat = true;
    } else if (std::memcmp(b + p, "data", 4) == 0 && haveFormat) {
      layout->dataStart = body;
      layout->dataSize = length - length % layout->frameBytes;
      return layout;
    }
    p = body + qsizetype(size) + (size & 1);
  }
  return std::nullopt;
}

class AlsaSoundOutput : public SoundOutput {
 public:
  ~AlsaSoundOutput() override { Stop(); }

  bool Available() const override {
    int card = -1;
    return snd_card_next(&card) == 0 && card >= 0;
  }

  bool Play(std::shared_ptr<const QByteArray> wave) override {
    Stop();
    if (!wave) return false;
    const auto layout = ReadLayout(*wave);
    if (!layout) return false;
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
    // About 50 ms of latency: Stop waits at most one write.
    if (snd_pcm_set_params(pcm, layout->format, SND_PCM_ACCESS_RW_INTERLEAVED, layout->channels, layout->rate, 1,
                           50000) < 0) {
      snd_pcm_close(pcm);
      return false;
    }
    stop_ = false;
    player_ = std::thread([this, pcm, wave = std::move(wave), layout = *layout] {
      const char* data = wave->constData() + layout.dataStart;
      const snd_pcm_uframes_t total = snd_pcm_uframes_t(layout.dataSize / layout.frameBytes);
      snd_pcm_uframes_t done = 0;
      while (!stop_ && done < total) {
        const snd_pcm_uframes_t chunk = std::min<snd_pcm_uframes_t>(total - done, 1024);
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, data + done * layout.frameBytes, chunk);
        if (written < 0) written = snd_pcm_recover(pcm, int(written), 1);
        if (written < 0) break;
        done += snd_pcm_uframes_t(written);
      }
      // Let the device play out what it holds, unless stopped meanwhile (drain would block Stop).
      snd_pcm_sframes_t delay = 0;
      while (!stop_ && snd_pcm_delay(pcm, &delay) == 0 && delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      snd_pcm_drop(pcm);
      snd_pcm_close(pcm);
    });
    return true;
  }

  void Stop() override {
    stop_ = true;
    if (player_.joinable()) player_.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::thread player_;
};

SoundOutput*& Override() {
  static SoundOutput* output = nullptr;
  return output;
}

}  // namespace

SoundOutput& OWDSoundOutput() {
  if (Override()) return *Override();
  static AlsaSoundOutput alsa;
  return alsa;
}

void OWDSetSoundOutput(SoundOutput* output) {
  Override() = output;
}

bool OWDWaveOutAvailable() {
  return OWDSoundOutput().Available();
}
