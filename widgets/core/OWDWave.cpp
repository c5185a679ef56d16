/*
 * Holds one sound as an immutable byte image that is checked once when loaded and then handed to
 * the process's single sound output. File, stream and record input all go through Load, which
 * parses the header and passes the bytes to SetData, the one place that replaces data and header
 * together.
 */
#include "widgets/core/OWDWave.h"

#include <QFile>
#include <cstring>

#include "widgets/core/OWDText.h"
#include "widgets/core/SoundOutput.h"

namespace {

// RIFF tag, size, WAVE, "fmt ", chunk length, tag, channels, rate, bytes per second, block
// alignment.
constexpr qsizetype kHeaderBytes = 34;

// Going through uint8_t prevents sign extension where char is signed: 44 AC 00 00 gives 0xAC44, or
// 44100.
uint32_t U32(const char* p) {
  return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
         uint32_t(uint8_t(p[3])) << 24;
}
uint16_t U16(const char* p) {
  return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}

}  // namespace

TOWDWave::~TOWDWave() {
  Stop();
}

std::unique_ptr<TOWDWave> TOWDWave::CreateFromFile(const QString& fileName) {
  auto wave = std::make_unique<TOWDWave>();
  wave->LoadFromFile(fileName);
  return wave;
}

void TOWDWave::Assign(const Persistent* source) {
  if (!source) {
    SetData(nullptr, {});
    return;
  }
  if (auto* other = dynamic_cast<const TOWDWave*>(source)) {
    // Self-assignment changes nothing, so a playing sound is not cut off.
    if (other != this)
      SetData(other->data_ ? std::make_shared<const QByteArray>(*other->data_) : nullptr, other->header_);
    return;
  }
  TOWDObject::Assign(source);
}

void TOWDWave::ReadData(QIODevice& s) {
  Load(ReadSizedBytes(s), {});
}

void TOWDWave::WriteData(QIODevice& s) const {
  // With no data a zero size is still written, so ReadData finds an empty record and drops its
  // data.
  WriteInt(s, uint32_t(Size()));
  if (data_) WriteExact(s, *data_);
}

void TOWDWave::LoadFromFile(const QString& fileName) {
  const auto file = OpenFileForReading(fileName);
  Load(file->readAll(), OWDFromQString(fileName));
}

void TOWDWave::LoadFromStream(QIODevice& s) {
  const qint64 n = Remaining(s);
  QByteArray bytes(qsizetype(n), Qt::Uninitialized);
  ReadExact(s, bytes.data(), n);
  Load(std::move(bytes), {});
}

void TOWDWave::Load(QByteArray bytes, const std::string& fileName) {
  if (bytes.isEmpty()) {
    SetData(nullptr, {});
    return;
  }
  // All checks come before SetData, so a throw leaves the previous sound in place. The fixed
  // offsets hold only because "fmt " must be the first chunk.
  const char* b = bytes.constData();
  if (bytes.size() < kHeaderBytes || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0 ||
      std::memcmp(b + 12, "fmt ", 4) != 0)
    throw EInvalidWave("TOWDWave: Cannot open file " + fileName);
  Header header;
  header.riffSize = U32(b + 4);
  header.pcm = U16(b + 20) == 1;
  const uint16_t channels = U16(b + 22);
  // Other counts become 0 here: 6 channels is stored as 0, not cut down to a byte.
  header.channels = channels == 1 || channels == 2 ? uint8_t(channels) : 0;
  header.samplesPerSecond = U32(b + 24);
  header.blockAlign = U16(b + 32);
  // The header must be read before this move, since b points into bytes.
  SetData(std::make_shared<const QByteArray>(std::move(bytes)), header);
}

void TOWDWave::SetData(std::shared_ptr<const QByteArray> data, const Header& header) {
  Stop();
  data_ = std::move(data);
  header_ = header;
  Change();
}

void TOWDWave::SaveToFile(const QString& fileName) const {
  SaveFileAtomically(fileName, [this](QIODevice& s) { SaveToStream(s); });
}

void TOWDWave::SaveToStream(QIODevice& s) const {
  if (data_) WriteExact(s, *data_);
}

bool TOWDWave::Play() {
  if (IsEmpty() || !OWDWaveOutAvailable()) return false;
  // The output shares ownership of the bytes, so they outlive a later SetData here.
  return OWDSoundOutput().Play(data_);
}

void TOWDWave::Stop() {
  OWDSoundOutput().Stop();
}
