/*
 * Checks the stream helpers at byte level, from single values through compressed blocks and object
 * records to whole files in a temporary folder. Most tests write through a QBuffer, compare the
 * raw bytes, then seek back and read with the matching reader, so the position each call leaves
 * behind is part of what is checked. Failure cases feed short or damaged input and expect
 * EOWDError, mostly with the destination, object or file left as it was.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "widgets/core/Lzrw.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDStream.h"
#include "widgets/core/tests/TestBytes.h"

namespace {

QByteArray Q(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// A memory stream holding bytes, positioned at the start.
struct Memory {
  // The buffer works on data through a pointer, so a test can read data right after a write.
  // ReadWrite keeps the given bytes and starts at 0: without a seek, a write overwrites them.
  explicit Memory(const QByteArray& bytes = {}) : data(bytes), buffer(&data) {
    buffer.open(QIODevice::ReadWrite);
  }
  QByteArray data;
  QBuffer buffer;
};

// An object whose own format is its bytes; loading refuses "bad".
struct Blob : Streamable {
  QByteArray bytes;
  void SaveToStream(QIODevice& s) const override { WriteExact(s, bytes); }
  void LoadFromStream(QIODevice& s) override {
    // Reads into a local and assigns only after the check, so a refused load keeps the old bytes.
    QByteArray in = s.readAll();
    if (in == "bad") throw EOWDError("bad blob");
    bytes = in;
  }
};

TEST(StreamPrimitives, BytesAndShortReads) {
  Memory m;
  WriteByte(m.buffer, 0xAB);
  WriteInt(m.buffer, 0x12345678);
  WriteShortStr(m.buffer, "abc");
  WriteShortStr(m.buffer, std::string(300, 'x'));
  // One byte, a four-byte integer, a length byte with 3 characters, and a length byte with 255:
  // 265 in all.
  ASSERT_EQ(m.data.size(), 1 + 4 + 4 + 256);
  // Integers are stored low byte first, so 0x12345678 becomes 78 56 34 12.
  EXPECT_EQ(m.data.left(9), Q(Hex("AB 78 56 34 12 03 61 62 63")));
  EXPECT_EQ(uint8_t(m.data[9]), 255) << "a longer text is cut to 255";

  m.buffer.seek(0);
  EXPECT_EQ(ReadByte(m.buffer), 0xAB);
  EXPECT_EQ(ReadInt(m.buffer), 0x12345678u);
  EXPECT_EQ(ReadShortStr(m.buffer), "abc");
  EXPECT_EQ(ReadShortStr(m.buffer), std::string(255, 'x'));
  EXPECT_THROW(ReadByte(m.buffer), EOWDError);

  Memory cut(Q(Hex("01 02 03")));
  EXPECT_THROW(ReadInt(cut.buffer), EOWDError);
  Memory cutText(Q(Hex("05 61 62")));
  EXPECT_THROW(ReadShortStr(cutText.buffer), EOWDError);
  Memory sizeTooLarge(Q(Hex("09 00 00 00 61")));
  EXPECT_THROW(ReadSizedBytes(sizeTooLarge.buffer), EOWDError);
}

TEST(CompressedStream, ReadsFromThePositionAndAppends) {
  Memory source("xx" + QByteArray(40, 'q'));
  source.buffer.seek(2);
  Memory dest("head");
  dest.buffer.seek(4);
  WriteCompressedStream(source.buffer, dest.buffer, 40);
  // CompressBlockStream appends to its vector, so starting with "head" gives the whole
  // destination.
  std::vector<uint8_t> expected = {'h', 'e', 'a', 'd'};
  CompressBlockStream(Repeat(40, 'q'), expected);
  EXPECT_EQ(dest.data, Q(expected));
  EXPECT_EQ(dest.buffer.pos(), dest.data.size());

  dest.buffer.seek(4);
  Memory back("A");
  back.buffer.seek(1);
  ReadCompressedStream(dest.buffer, back.buffer);
  EXPECT_EQ(back.data, "A" + QByteArray(40, 'q'));
}

TEST(CompressedStream, SourceShorterThanCountIsAnError) {
  Memory source("abc");
  Memory dest;
  EXPECT_THROW(WriteCompressedStream(source.buffer, dest.buffer, 4), EOWDError);
  EXPECT_TRUE(dest.data.isEmpty());
  source.buffer.seek(1);  // the count is read from the position
  // From position 1 only two bytes remain, so a count of 3 fails although the source holds three.
  EXPECT_THROW(WriteCompressedStream(source.buffer, dest.buffer, 3), EOWDError);
  EXPECT_TRUE(dest.data.isEmpty());
}

TEST(CompressedStream, DamagedStreamLeavesTheDestination) {
  const QByteArray cases[] = {
      Q(Hex("01 00")),
      Q(Hex("05 00 00 00 01")),
      Q(Hex("05 00 00 00 01 00 00 00 41")),
      Q(Hex("06 00 00 00 00 00 00 00 80 61")),
  };
  for (const auto& bytes : cases) {
    Memory source(bytes);
    Memory dest("keep");
    dest.buffer.seek(4);
    EXPECT_THROW(ReadCompressedStream(source.buffer, dest.buffer), EOWDError) << bytes.toHex().constData();
    // The exception alone is not enough: nothing may have been written before the damage was
    // noticed.
    EXPECT_EQ(dest.data, "keep");
  }
}

TEST(ObjectRecord, SizedAndCompressed) {
  Blob blob;
  blob.bytes = "hello";
  Memory m("!");
  m.buffer.seek(1);
  SaveObjectToStream(m.buffer, blob, false);
  EXPECT_EQ(m.data, "!" + Q(Hex("05 00 00 00")) + "hello");
  EXPECT_EQ(m.buffer.pos(), m.data.size());
  SaveObjectToStream(m.buffer, blob, true);

  m.buffer.seek(1);
  Blob a, b;
  // Blob reads to the end of the stream it is given, so this yields "hello" only if the load hands
  // it its own record and not the compressed one behind it.
  LoadObjectFromStream(m.buffer, a, false);
  LoadObjectFromStream(m.buffer, b, true);
  EXPECT_EQ(a.bytes, "hello");
  EXPECT_EQ(b.bytes, "hello");
  EXPECT_TRUE(m.buffer.atEnd());

  // Damaged records leave the object as it was.
  const std::pair<QByteArray, bool> damaged[] = {
      {Q(Hex("09 00 00 00 61")), false},
      {Q(Hex("03 00 00 00")) + "bad", false},
      {Q(Hex("02 00")), false},
      {Q(Hex("05 00 00 00 01 00 00 00 41")), true},
  };
  for (const auto& [bytes, compressed] : damaged) {
    Memory d(bytes);
    Blob kept;
    kept.bytes = "kept";
    // The "bad" record has a correct size; there the refusal comes from Blob itself.
    EXPECT_THROW(LoadObjectFromStream(d.buffer, kept, compressed), EOWDError) << bytes.toHex().constData();
    EXPECT_EQ(kept.bytes, "kept");
  }
}

TEST(Files, OpenAndAtomicWriteNameTheFileAndReason) {
  // Declared first and so destroyed last: the folder is removed after file is gone.
  QTemporaryDir dir;
  const QString name = dir.filePath("list.dat");
  SaveFileAtomically(name, [](QIODevice& s) { WriteShortStr(s, "OWDIML30"); });
  auto file = OpenFileForReading(name);
  EXPECT_EQ(ReadShortStr(*file), "OWDIML30");

  try {
    OpenFileForReading(dir.filePath("missing.dat"));
    // FAIL returns from the test instead of throwing, so the catch below cannot hide it.
    FAIL();
  } catch (const EOWDError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.dat"), std::string::npos) << e.what();
  }
  // A parent path that is a file: the write fails whoever runs the test.
  const QString blocked = name + "/inner.dat";
  try {
    SaveFileAtomically(blocked, [](QIODevice& s) { WriteByte(s, 1); });
    FAIL();
  } catch (const EOWDError& e) {
    EXPECT_NE(std::string(e.what()).find("inner.dat"), std::string::npos) << e.what();
  }
  // A writer that fails leaves the old file.
  EXPECT_THROW(SaveFileAtomically(name, [](QIODevice&) { throw EOWDError("writer failed"); }), EOWDError);
  EXPECT_EQ(ReadShortStr(*OpenFileForReading(name)), "OWDIML30");
}

}  // namespace
