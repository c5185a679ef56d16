#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "widgets/core/OWDError.h"
#include "widgets/core/OWDObject.h"
#include "widgets/core/OWDStream.h"

// Raised for data that is not a RIFF WAVE image.
class EInvalidWave : public EOWDError {
 public:
  using EOWDError::EOWDError;
};

// One sound: the complete image of a RIFF WAVE file, played through the process's sound
// output.
class TOWDWave : public TOWDObject, public Streamable {
 public:
  struct Header {
    uint32_t riffSize = 0;
    uint32_t samplesPerSecond = 0;
    uint8_t channels = 0;  // 1 mono, 2 stereo, 0 other
    bool pcm = false;
    uint16_t blockAlign = 0;
  };

  explicit TOWDWave(Persistent* owner = nullptr) : TOWDObject(owner) {}
  ~TOWDWave() override;  // stops the sound first
  static std::unique_ptr<TOWDWave> CreateFromFile(const QString& fileName);

  int64_t Size() const { return data_ ? data_->size() : 0; }
  bool IsEmpty() const { return Size() == 0; }
  // Whether a data stream is held at all (of any size): the "Data" record is stored then.
  bool HasData() const { return data_ != nullptr; }
  const QByteArray* Data() const { return data_.get(); }
  const Header& WaveHeader() const { return header_; }

  // From another wave (or nullptr: the data is dropped).
  void Assign(const Persistent* source) override;

  // The "Data" record: u32 size, then the bytes.
  void ReadData(QIODevice& s);
  void WriteData(QIODevice& s) const;
  void LoadFromFile(const QString& fileName);
  // The rest of the stream: nothing drops the data; otherwise the bytes must be a wave
  // image (EInvalidWave, the data kept otherwise).
  void LoadFromStream(QIODevice& s) override;
  // Written atomically.
  void SaveToFile(const QString& fileName) const;
  // The bytes, without a size.
  void SaveToStream(QIODevice& s) const override;

  // Starts playing; false when empty, without an output device, or a format the output
  // does not play.
  bool Play();
  // Stops whatever the process plays.
  void Stop();

 private:
  void Load(QByteArray bytes, const std::string& fileName);
  void SetData(std::shared_ptr<const QByteArray> data, const Header& header);

  std::shared_ptr<const QByteArray> data_;
  Header header_;
};
