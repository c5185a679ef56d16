#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QFile;

// The library's byte streams are QIODevices: QBuffer in memory, QFile for reading files,
// QSaveFile for writing them. Every reader here raises EOWDError on a short read.

// Bytes between the position and the end.
qint64 Remaining(const QIODevice& s);
void ReadExact(QIODevice& s, void* data, qint64 count);
void WriteExact(QIODevice& s, const void* data, qint64 count);
void WriteExact(QIODevice& s, const QByteArray& data);
void SeekTo(QIODevice& s, qint64 position);

// Primitive fields: u8, u32 little-endian, short string (u8 length, cut to 255, then bytes).
void WriteByte(QIODevice& s, uint8_t value);
void WriteInt(QIODevice& s, uint32_t value);
void WriteShortStr(QIODevice& s, std::string_view text);
uint8_t ReadByte(QIODevice& s);
uint32_t ReadInt(QIODevice& s);
std::string ReadShortStr(QIODevice& s);

// Opens a file for reading; raises EOWDError naming the file and the system's reason.
std::unique_ptr<QFile> OpenFileForReading(const QString& fileName);
// Writes a file atomically through write; a failure names the file and the reason, and
// leaves any previous file as it was.
void SaveFileAtomically(const QString& fileName, const std::function<void(QIODevice&)>& write);

// An object with a stream format of its own. LoadFromStream takes the rest of the stream
// and leaves the object as it was when the bytes are not valid.
class Streamable {
 public:
  virtual ~Streamable() = default;
  virtual void SaveToStream(QIODevice& s) const = 0;
  virtual void LoadFromStream(QIODevice& s) = 0;
};

// The compressed block stream: count bytes from the source's position (the source must
// hold them), appended to dest; and read back, appended to dest.
void WriteCompressedStream(QIODevice& source, QIODevice& dest, qint64 count);
void ReadCompressedStream(QIODevice& source, QIODevice& dest);

// The sized object record (u32 n, n bytes of the object's own format) or, compressed, the
// block stream of the object's own format.
void SaveObjectToStream(QIODevice& s, const Streamable& object, bool compressed);
void LoadObjectFromStream(QIODevice& s, Streamable& object, bool compressed);

// u32 n and n bytes, n bounded by what the stream holds.
QByteArray ReadSizedBytes(QIODevice& s);
