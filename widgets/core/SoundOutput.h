#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <string>

// Where the library's sounds go: one sound per process. Play replaces what plays and
// returns at once; the output keeps its own reference to the bytes.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Is there a device to play on?
  virtual bool Available() const = 0;
  // Starts playing a RIFF WAVE image; false when it cannot (no device, the device held by
  // another program, a format it does not play): LastError then says why.
  virtual bool Play(std::shared_ptr<const QByteArray> wave) = 0;
  // Stops whatever plays; returns within a bounded time.
  virtual void Stop() = 0;
  // Why the last Play failed; empty after one that started.
  virtual std::string LastError() const { return {}; }
};

// The process's output: ALSA unless another was set (tests set a fake; nullptr restores).
SoundOutput& OWDSoundOutput();
void OWDSetSoundOutput(SoundOutput* output);

// An output device exists.
bool OWDWaveOutAvailable();

// The PCM device under the ALSA output. Results are ALSA's: frames or 0 on success, a
// negative errno on failure. Every call may be made from the player thread.
class PcmDevice {
 public:
  struct Params {
    int format;  // snd_pcm_format_t
    unsigned channels, rate, latencyUs;
  };
  virtual ~PcmDevice() = default;
  // Opens the default playback device without waiting for it (-EBUSY while another
  // program holds it); later writes do not wait either (-EAGAIN when the buffer is full).
  virtual int Open() = 0;
  virtual int SetParams(const Params& params) = 0;
  virtual long Write(const char* frames, unsigned long count) = 0;
  virtual int Recover(int error) = 0;
  // The stream's state (snd_pcm_state_t).
  virtual int State() = 0;
  // Starts a prepared stream before its start threshold is reached.
  virtual int Start() = 0;
  // Waits up to timeoutMs for room in the buffer.
  virtual int Wait(int timeoutMs) = 0;
  // Frames still to be played.
  virtual int Delay(long& frames) = 0;
  // Drops what is left and closes; only after a successful Open.
  virtual void Close() = 0;
};
using PcmDeviceFactory = std::function<std::unique_ptr<PcmDevice>()>;

// An ALSA output over the devices the factory makes (the real ALSA device by default).
std::unique_ptr<SoundOutput> OWDMakeAlsaSoundOutput(PcmDeviceFactory factory = {});
