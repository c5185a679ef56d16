#include "widgets/core/SoundOutput.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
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

// The real device, opened without blocking.
class AlsaPcm : public PcmDevice {
 public:
  int Open() override { return snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK); }
  int SetParams(const Params& p) override {
    return snd_pcm_set_params(pcm_, snd_pcm_format_t(p.format), SND_PCM_ACCESS_RW_INTERLEAVED, p.channels, p.rate, 1,
                              p.latencyUs);
  }
  long Write(const char* frames, unsigned long count) override { return snd_pcm_writei(pcm_, frames, count); }
  int Recover(int error) override { return snd_pcm_recover(pcm_, error, 1); }
  int State() override { return snd_pcm_state(pcm_); }
  int Start() override { return snd_pcm_start(pcm_); }
  int Wait(int timeoutMs) override { return snd_pcm_wait(pcm_, timeoutMs); }
  int Delay(long& frames) override {
    snd_pcm_sframes_t delay = 0;
    const int result = snd_pcm_delay(pcm_, &delay);
    frames = long(delay);
    return result;
  }
  void Close() override {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }

 private:
  snd_pcm_t* pcm_ = nullptr;
};

// How long the player sleeps at most between looks at the stop request, and how long Stop
// waits for it before leaving it to finish on its own.
constexpr int kPollMs = 20;
constexpr auto kStopWait = std::chrono::milliseconds(250);

// One playing sound: shared by the output and its player thread, which may outlive the
// output's interest in it when a driver call hangs.
struct Session {
  std::atomic<bool> stop = false;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

class AlsaSoundOutput : public SoundOutput {
 public:
  explicit AlsaSoundOutput(PcmDeviceFactory factory) : factory_(std::move(factory)) {
    if (!factory_) factory_ = [] { return std::make_unique<AlsaPcm>(); };
  }
  ~AlsaSoundOutput() override { Stop(); }

  bool Available() const override {
    int card = -1;
    return snd_card_next(&card) == 0 && card >= 0;
  }

  std::string LastError() const override { return lastError_; }

  bool Play(std::shared_ptr<const QByteArray> wave) override {
    Stop();
    lastError_.clear();
    if (!wave) return false;
    const auto layout = ReadLayout(*wave);
    if (!layout) {
      lastError_ = "Sound format not supported";
      return false;
    }
    std::unique_ptr<PcmDevice> device = factory_();
    // Never waits: a device that another program holds is refused at once.
    if (const int error = device->Open(); error < 0) {
      lastError_ = std::string("Cannot open the sound device: ") + snd_strerror(error);
      return false;
    }
    // About 50 ms of latency.
    if (const int error = device->SetParams({int(layout->format), layout->channels, layout->rate, 50000}); error < 0) {
      device->Close();
      lastError_ = std::string("Cannot set up the sound device: ") + snd_strerror(error);
      return false;
    }
    session_ = std::make_shared<Session>();
    player_ = std::thread([session = session_, device = std::move(device), wave = std::move(wave), layout = *layout] {
      const char* data = wave->constData() + layout.dataStart;
      const unsigned long total = static_cast<unsigned long>(layout.dataSize / layout.frameBytes);
      unsigned long done = 0;
      while (!session->stop && done < total) {
        const unsigned long chunk = std::min<unsigned long>(total - done, 1024);
        long written = device->Write(data + done * layout.frameBytes, chunk);
        if (written == -EAGAIN) {
          device->Wait(kPollMs);
          continue;
        }
        if (written < 0) written = device->Recover(int(written));
        if (written < 0) break;
        done += static_cast<unsigned long>(written);
      }
      // The stream starts by itself once a buffer's worth is written; a shorter sound (or the
      // tail after a recovered underrun) leaves it prepared, holding its frames.
      bool started = true;
      if (!session->stop && done > 0 && device->State() == SND_PCM_STATE_PREPARED) started = device->Start() == 0;
      // Let the device play out what it holds, unless stopped meanwhile.
      long delay = 0;
      while (started && !session->stop && device->Delay(delay) == 0 && delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      device->Close();
      std::lock_guard lock(session->mutex);
      session->done = true;
      session->finished.notify_all();
    });
    return true;
  }

  void Stop() override {
    if (!session_) return;
    session_->stop = true;
    bool done;
    {
      std::unique_lock lock(session_->mutex);
      done = session_->finished.wait_for(lock, kStopWait, [this] { return session_->done; });
    }
    // A player stuck in the driver finishes on its own; it holds all it uses.
    if (done)
      player_.join();
    else
      player_.detach();
    session_.reset();
  }

 private:
  PcmDeviceFactory factory_;
  std::shared_ptr<Session> session_;
  std::thread player_;
  std::string lastError_;
};

SoundOutput*& Override() {
  static SoundOutput* output = nullptr;
  return output;
}

}  // namespace

SoundOutput& OWDSoundOutput() {
  if (Override()) return *Override();
  static AlsaSoundOutput alsa{PcmDeviceFactory()};
  return alsa;
}

void OWDSetSoundOutput(SoundOutput* output) {
  Override() = output;
}

bool OWDWaveOutAvailable() {
  return OWDSoundOutput().Available();
}

std::unique_ptr<SoundOutput> OWDMakeAlsaSoundOutput(PcmDeviceFactory factory) {
  return std::make_unique<AlsaSoundOutput>(std::move(factory));
}
