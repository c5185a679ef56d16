#pragma once

#include <QByteArray>
#include <memory>

// Where the library's sounds go: one sound per process. Play replaces what plays and
// returns at once; the output keeps its own reference to the bytes.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Is there a device to play on?
  virtual bool Available() const = 0;
  // Starts playing a RIFF WAVE image; false when it cannot (no device, a format it does
  // not play).
  virtual bool Play(std::shared_ptr<const QByteArray> wave) = 0;
  // Stops whatever plays.
  virtual void Stop() = 0;
};

// The process's output: ALSA unless another was set (tests set a fake; nullptr restores).
SoundOutput& OWDSoundOutput();
void OWDSetSoundOutput(SoundOutput* output);

// An output device exists.
bool OWDWaveOutAvailable();
