/*
 * Reads and writes exact byte counts, small fixed-format fields and whole objects on QIODevices,
 * turning short transfers into EOWDError. The field functions and object records rest on ReadExact
 * and WriteExact. Objects are stored either behind a byte count or as a compressed block stream,
 * and both forms are loaded through a memory buffer, so the object sees its own bytes and no more.
 */
#include "widgets/core/OWDStream.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <span>
#include <vector>

#include "widgets/core/Lzrw.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDText.h"

qint64 Remaining(const QIODevice& s) {
  // A position beyond the end gives 0 rather than a negative count.
  return std::max<qint64>(0, s.size() - s.pos());
}

void ReadExact(QIODevice& s, void* data, qint64 count) {
  // QIODevice::read returns -1 on error and a smaller count at the end; both differ from count and
  // raise the same error. A count of 0 does not touch the device.
  if (count < 0 || (count > 0 && s.read(static_cast<char*>(data), count) != count))
    throw EOWDError("Stream read error");
}

void WriteExact(QIODevice& s, const void* data, qint64 count) {
  if (count > 0 && s.write(static_cast<const char*>(data), count) != count)
    throw EOWDError("Stream write error");
}

void WriteExact(QIODevice& s, const QByteArray& data) {
  WriteExact(s, data.constData(), data.size());
}

void SeekTo(QIODevice& s, qint64 position) {
  if (!s.seek(position)) throw EOWDError("Stream seek error");
}

void WriteByte(QIODevice& s, uint8_t value) {
  WriteExact(s, &value, 1);
}

void WriteInt(QIODevice& s, uint32_t value) {
  // Shifting fixes the byte order whatever the machine's own: 258 is written as 2, 1, 0, 0.
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  WriteExact(s, bytes, 4);
}

void WriteShortStr(QIODevice& s, std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  WriteByte(s, uint8_t(n));
  WriteExact(s, text.data(), qint64(n));
}

uint8_t ReadByte(QIODevice& s) {
  uint8_t value;
  ReadExact(s, &value, 1);
  return value;
}

uint32_t ReadInt(QIODevice& s) {
  uint8_t b[4];
  ReadExact(s, b, 4);
  // Each byte is widened before its shift, since a high b[3] shifted by 24 as an int would run
  // into the sign bit.
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

std::string ReadShortStr(QIODevice& s) {
  std::string text(ReadByte(s), '\0');
  ReadExact(s, text.data(), qint64(text.size()));
  return text;
}

std::unique_ptr<QFile> OpenFileForReading(const QString& fileName) {
  auto file = std::make_unique<QFile>(fileName);
  if (!file->open(QIODevice::ReadOnly))
    throw EOWDError("Cannot open file \"" + OWDFromQString(fileName) + "\". " + OWDFromQString(file->errorString()));
  return file;
}

void SaveFileAtomically(const QString& fileName, const std::function<void(QIODevice&)>& write) {
  // QSaveFile writes to a temporary file and replaces the target at commit. If write throws, the
  // destructor discards the temporary file.
  QSaveFile file(fileName);
  const auto fail = [&] {
    throw EOWDError("Cannot write file \"" + OWDFromQString(fileName) + "\". " + OWDFromQString(file.errorString()));
  };
  if (!file.open(QIODevice::WriteOnly)) fail();
  write(file);
  if (!file.commit()) fail();
}

QByteArray ReadSizedBytes(QIODevice& s) {
  const uint32_t n = ReadInt(s);
  // Checked before allocating, so a damaged size cannot ask for up to 4 GB.
  if (n > Remaining(s)) throw EOWDError("Stream read error: a size beyond the stream's end");
  QByteArray bytes(qsizetype(n), Qt::Uninitialized);
  ReadExact(s, bytes.data(), n);
  return bytes;
}

void WriteCompressedStream(QIODevice& source, QIODevice& dest, qint64 count) {
  // A sequential device cannot tell in advance how much is still to come, so there a shortage
  // shows up in ReadExact instead.
  if (count < 0 || (!source.isSequential() && count > Remaining(source)))
    throw EOWDError("Stream read error: the source ends before the count");
  QByteArray bytes(qsizetype(count), Qt::Uninitialized);
  ReadExact(source, bytes.data(), count);
  std::vector<uint8_t> out;
  CompressBlockStream(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(count)), out);
  WriteExact(dest, out.data(), qint64(out.size()));
}

void ReadCompressedStream(QIODevice& source, QIODevice& dest) {
  const uint32_t total = ReadInt(source);
  if (total > Remaining(source)) throw EOWDError("Damaged compressed data: the blocks run past the stream's end");
  std::vector<uint8_t> stream(4 + size_t(total));
  // ReadInt has consumed the length, but the decompressor is given the stream with it in front, so
  // the four bytes are rebuilt low byte first.
  for (int k = 0; k < 4; ++k) stream[size_t(k)] = uint8_t(total >> (8 * k));
  ReadExact(source, stream.data() + 4, total);
  std::vector<uint8_t> out;
  DecompressBlockStream(stream, out);
  WriteExact(dest, out.data(), qint64(out.size()));
}

void SaveObjectToStream(QIODevice& s, const Streamable& object, bool compressed) {
  if (compressed) {
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    object.SaveToStream(memory);
    // Writing left the position at the end; without the rewind, nothing would remain to compress.
    memory.seek(0);
    WriteCompressedStream(memory, s, memory.size());
    return;
  }
  const qint64 start = s.pos();
  // A placeholder, filled in once the size is known, so s must be seekable for an uncompressed
  // save.
  WriteInt(s, 0);
  object.SaveToStream(s);
  const qint64 end = s.pos();
  SeekTo(s, start);
  // The count leaves out its own four bytes: a record from 10 to 34 stores 20. The seek after it
  // puts the position behind the record for whatever is written next.
  WriteInt(s, uint32_t(end - start - 4));
  SeekTo(s, end);
}

void LoadObjectFromStream(QIODevice& s, Streamable& object, bool compressed) {
  QBuffer memory;
  memory.open(QIODevice::ReadWrite);
  if (compressed)
    ReadCompressedStream(s, memory);
  else
    WriteExact(memory, ReadSizedBytes(s));
  // Filling the buffer moved its position to the end, and loading starts from the current
  // position.
  memory.seek(0);
  object.LoadFromStream(memory);
}
