/*
 * Checks the BMP writer and reader down to single bytes, then the stream records built on them,
 * plain and compressed. The round-trip tests save a small picture at some colour count, load it
 * back and compare pixels, depth or colour table. Others feed hand-built or damaged bytes and
 * expect either a stable second save or an EOWDError that leaves the target bitmap as it was. A
 * plain record is a four-byte little-endian length followed by the BMP image.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/tests/TestBytes.h"

namespace {

QByteArray Q(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Reads a little-endian value by starting at the highest byte: 36 00 00 00 gives 0x36, or 54.
uint32_t U32(const QByteArray& b, int at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | uint8_t(b[at + k]);
  return v;
}
uint16_t U16(const QByteArray& b, int at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// 3 x 2: red green blue / black white grey, all in the standard 16 colours.
Bitmap Small(int depth = 24) {
  // Pixels are set at 24 bits and the depth is lowered afterwards, so the conversion starts from
  // the exact colours.
  Bitmap bmp(3, 2, 24);
  const QRgb pixels[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF000000, 0xFFFFFFFF, 0xFF808080}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bmp.SetPixel(x, y, pixels[y][x]);
  bmp.SetBitDepth(depth);
  return bmp;
}

// A size mismatch ends this helper early, before Pixel could be asked for a position outside b;
// the calling test carries on.
void ExpectSamePixels(const Bitmap& a, const Bitmap& b, const char* what) {
  ASSERT_EQ(a.Width(), b.Width()) << what;
  ASSERT_EQ(a.Height(), b.Height()) << what;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      EXPECT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << what << " at " << x << "," << y;
}

TEST(BmpImage, HeaderFieldsOfATrueColourBitmap) {
  // The size field 4E is 78: 54 header bytes plus two rows of 12. A row is 3 pixels of 3 bytes, 9,
  // padded to 12, which also gives the image size 18 hex, or 24.
  const QByteArray b = BuildBmpImage(Small(), 0);
  EXPECT_EQ(b.left(54), Q(Hex("42 4D 4E 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 03 00 00 00 02 00 00 00"
                              "01 00 18 00 00 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                              "00 00")));
  // Bottom row first, blue green red, rows padded to four bytes.
  EXPECT_EQ(b.mid(54), Q(Hex("00 00 00 FF FF FF 80 80 80 00 00 00  00 00 FF 00 FF 00 FF 00 00 00 00 00")));
  EXPECT_EQ(BuildBmpImage(Small(), 65536), b) << "65536 colours give 24 bits";
  EXPECT_EQ(BuildBmpImage(Small(32), 0), b) << "32 bits give 24";
}

TEST(BmpImage, BitCountsAndTablesByColourCount) {
  struct Case {
    int colors, bits, tableEntries;
  };
  const Case cases[] = {{2, 1, 2}, {16, 4, 16}, {256, 8, 256}, {65536, 24, 0}};
  for (const auto& c : cases) {
    const QByteArray b = BuildBmpImage(Small(), c.colors);
    // With 16 colours the table takes 64 bytes, so info is 104 and the pixels start at 118. A row
    // has 12 bits, (12 + 31) / 32 * 4 = 4 bytes, and the whole image 118 + 8 = 126.
    const int info = 40 + 4 * c.tableEntries;
    const int stride = (3 * c.bits + 31) / 32 * 4;
    EXPECT_EQ(U16(b, 28), c.bits) << c.colors;
    EXPECT_EQ(U32(b, 10), uint32_t(14 + info)) << c.colors;
    EXPECT_EQ(U32(b, 34), uint32_t(stride * 2)) << c.colors;
    EXPECT_EQ(U32(b, 2), uint32_t(b.size())) << c.colors;
    EXPECT_EQ(b.size(), 14 + info + stride * 2) << c.colors;
  }
  const QByteArray mono = BuildBmpImage(Small(), 2);
  // Two table entries of four bytes, black then white, follow the 54 header bytes, so the pixel
  // rows begin at 62.
  EXPECT_EQ(mono.mid(54, 8), Q(Hex("00 00 00 00 FF FF FF 00")));
  // Bottom row black white grey: 0 1 1 (grey is nearer white); top row: pure primaries are
  // nearer black.
  EXPECT_EQ(mono.mid(62), Q(Hex("60 00 00 00 00 00 00 00")));
  EXPECT_THROW(BuildBmpImage(Bitmap(), 0), EOWDError);
}

TEST(BitmapRecords, PlainAndCompressedForEveryColourCount) {
  const Bitmap source = Small();
  for (int colors : {-1, 0, 2, 16, 256, 65536})
    for (bool compressed : {false, true}) {
      QBuffer m;
      m.open(QIODevice::ReadWrite);
      // The marker bytes on both sides show that a record need not start at position 0 and that
      // loading stops exactly at its end.
      WriteByte(m, 0xEE);
      SaveBitmapToStream(m, source, compressed, colors);
      WriteByte(m, 0xDD);
      m.seek(1);
      Bitmap back;
      LoadBitmapFromStream(m, back, compressed);
      EXPECT_EQ(ReadByte(m), 0xDD) << colors << compressed;
      const std::string what = std::to_string(colors) + (compressed ? " compressed" : " plain");
      EXPECT_EQ(back.BitDepth(), colors == 2 ? 1 : colors == 16 ? 4 : colors == 256 ? 8 : 24) << what;
      // Two colours cannot hold this picture, so the pixels are not compared.
      if (colors == 2) {
        EXPECT_TRUE(back.Monochrome());
        continue;
      }
      // Every colour of the picture is in the standard table, and in the fixed one but grey.
      if (colors == 256) {
        EXPECT_EQ(back.Pixel(0, 0), 0xFFFF0000u) << what;
        continue;
      }
      ExpectSamePixels(back, source, what.c_str());
    }
}

TEST(BitmapRecords, OwnDepthAndTableAreKept) {
  const QList<QRgb> table = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF000000};
  Bitmap indexed(3, 2, 8);
  indexed.SetColorTable(table);
  indexed.Fill(table[5]);
  // Five pixels take entries 0 to 4 and the last one, at 2, 1, keeps the fill colour, entry 5, so
  // all six entries are in use.
  for (int i = 0; i < 5; ++i) indexed.SetPixel(i % 3, i / 3, table[i]);
  for (int colors : {-1, 0, 256}) {
    QBuffer m;
    m.open(QIODevice::ReadWrite);
    SaveBitmapToStream(m, indexed, false, colors);
    m.seek(0);
    Bitmap back;
    LoadBitmapFromStream(m, back, false);
    EXPECT_EQ(back.BitDepth(), 8) << colors;
    EXPECT_EQ(back.ColorTable().mid(0, 6), table) << colors;
    ExpectSamePixels(back, indexed, "own table");
  }
  const Bitmap four = Small(4);
  QBuffer m;
  m.open(QIODevice::ReadWrite);
  SaveBitmapToStream(m, four, true, -1);
  m.seek(0);
  Bitmap back;
  LoadBitmapFromStream(m, back, true);
  EXPECT_EQ(back.BitDepth(), 4);
  ExpectSamePixels(back, Small(), "four bits");

  // A monochrome bitmap is stored with two colours when compressed, whatever was asked.
  Bitmap mono = Small();
  mono.SetMonochrome(true);
  QBuffer c;
  c.open(QIODevice::ReadWrite);
  SaveBitmapToStream(c, mono, true, 256);
  c.seek(0);
  QBuffer plain;
  plain.open(QIODevice::ReadWrite);
  ReadCompressedStream(c, plain);
  // The unpacked data begins with the BMP header itself, so offset 28 is the bit count; 256
  // colours would have given 8.
  EXPECT_EQ(U16(plain.data(), 28), 1);
}

// A one-bit 8 x 2 BMP file image whose header announces `announced` colours, with the
// given table and pixel rows (top row first).
QByteArray MonoBmp(uint32_t announced, const std::vector<QRgb>& table, uint8_t top, uint8_t bottom) {
  // Two table entries put the pixels at 54 + 8 = 62, and two padded rows of 4 bytes make 70 bytes
  // in all.
  const int offset = 54 + 4 * int(table.size());
  QByteArray b(offset + 8, '\0');
  b[0] = 'B';
  b[1] = 'M';
  auto put32 = [&](int at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = char(v >> (8 * k));
  };
  put32(2, uint32_t(b.size()));
  put32(10, uint32_t(offset));
  put32(14, 40);
  put32(18, 8);
  put32(22, 2);
  b[26] = 1;
  b[28] = 1;
  // The announced count is written as given and may differ from the table: one case announces 0
  // with two entries present.
  put32(46, announced);
  for (size_t i = 0; i < table.size(); ++i) {
    b[54 + 4 * int(i)] = char(qBlue(table[i]));
    b[55 + 4 * int(i)] = char(qGreen(table[i]));
    b[56 + 4 * int(i)] = char(qRed(table[i]));
  }
  b[offset] = char(bottom);
  b[offset + 4] = char(top);
  return b;
}

TEST(Bitmap, OneBitTablesOfAnyAnnouncedCountSaveTheSameTwice) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      // Found by fuzzing: one colour announced, read from where the pixels start.
      {"fuzz finding", QByteArray::fromBase64("Qk1GAAAAAAAAADYAAAAoAAAAGQAAAAIAAAABAAEAAAAAAAAAGQAAAAIAAAABAAEAAAAAABAAAAATCwAAAAA"
                                               "ALQAAAAAAAA==")},
      {"three colours", MonoBmp(3, {0xFF000000, 0xFFFFFFFF, 0xFFFF0000}, 0xF0, 0x0F)},
      {"one dark colour", MonoBmp(1, {0xFF102030}, 0xAA, 0x55)},
      {"two, dark first", MonoBmp(2, {0xFF000000, 0xFFFFFFFF}, 0xF0, 0x0F)},
      {"two, light first", MonoBmp(0, {0xFFFFFFFF, 0xFF000080}, 0x3C, 0xC3)},
  };
  // The first save need not equal the input bytes. It must be a fixed point: loading it and saving
  // again gives the same bytes, table and pixels.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap first;
    ASSERT_NO_THROW(first.LoadFromBmp(c.bytes));
    EXPECT_EQ(first.BitDepth(), 1);
    QBuffer one;
    one.open(QIODevice::WriteOnly);
    first.SaveToStream(one);
    Bitmap second;
    second.LoadFromBmp(one.data());
    QBuffer two;
    two.open(QIODevice::WriteOnly);
    second.SaveToStream(two);
    EXPECT_EQ(two.data().toHex(' '), one.data().toHex(' '));
    EXPECT_EQ(second.ColorTable(), first.ColorTable());
    ExpectSamePixels(second, first, c.name);
  }
}

TEST(BitmapRecords, DamagedRecordsLeaveTheBitmap) {
  const QByteArray notBmp = Q(Hex("04 00 00 00")) + "ABCD";
  QByteArray truncated = BuildBmpImage(Small(), 0).left(40);
  truncated.prepend(Q({uint8_t(truncated.size()), 0, 0, 0}));
  QByteArray badHeader = BuildBmpImage(Small(), 0);
  badHeader[14] = 5;  // info size
  badHeader.prepend(Q({uint8_t(badHeader.size()), 0, 0, 0}));
  QByteArray rowsCutShort = BuildBmpImage(Small(), 0).chopped(4);
  rowsCutShort.prepend(Q({uint8_t(rowsCutShort.size()), 0, 0, 0}));
  QByteArray runLength = BuildBmpImage(Small(), 256);
  runLength[30] = 1;  // compression: RLE8
  // This image has 1086 bytes, 3E 04 in little-endian order, so its length needs a second byte;
  // the other images built here fit in one.
  runLength.prepend(Q({uint8_t(runLength.size()), uint8_t(runLength.size() >> 8), 0, 0}));
  // A header promising far more rows than the bytes hold.
  QByteArray tall = BuildBmpImage(Small(), 0);
  // The height bytes 02 00 FE FF read as -131070, which in a BMP means that many rows stored top
  // down, while the image holds two.
  tall[22] = 0x02, tall[23] = 0x00, tall[24] = char(0xFE), tall[25] = char(0xFF);
  tall.prepend(Q({uint8_t(tall.size()), 0, 0, 0}));
  const std::pair<QByteArray, bool> cases[] = {
      {tall, false},
      {notBmp, false},
      {truncated, false},
      {badHeader, false},
      {rowsCutShort, false},
      {runLength, false},
      {Q(Hex("FF 00 00 00 42 4D")), false},
      {Q(Hex("05 00 00 00 01 00 00 00 41")), true},
      {Q(Hex("07 00 00 00 03 00 00 00 80 42 4D")), true},
  };
  for (const auto& [bytes, compressed] : cases) {
    QBuffer m;
    m.setData(bytes);
    m.open(QIODevice::ReadOnly);
    // Loading into a bitmap that already has a picture shows that a failed load does not touch it.
    Bitmap kept = Small();
    EXPECT_THROW(LoadBitmapFromStream(m, kept, compressed), EOWDError) << bytes.toHex().constData();
    ExpectSamePixels(kept, Small(), "kept");
  }
  QBuffer m;
  m.setData(notBmp);
  m.open(QIODevice::ReadOnly);
  Bitmap b;
  try {
    LoadBitmapFromStream(m, b, false);
  } catch (const EOWDError& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
}

TEST(Bitmap, SizeEmptyAndCopy) {
  Bitmap b = Small();
  EXPECT_FALSE(b.Empty());
  b.SetSize(2, 3);
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u) << "the top-left pixels stay";
  EXPECT_EQ(b.Pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(b.Pixel(0, 2), 0xFFFFFFFFu) << "new pixels are white";
  b.SetWidth(0);
  EXPECT_TRUE(b.Empty());

  QBuffer m;
  m.open(QIODevice::ReadWrite);
  b.SaveToStream(m);
  EXPECT_EQ(m.size(), 0) << "an empty bitmap writes nothing";

  Bitmap target(4, 4, 4);
  // Source and target rectangles are both 3 x 2, so nothing is scaled: the source pixel 2, 1 lands
  // on 3, 2.
  target.CopyRect({1, 1, 4, 3}, Small(), {0, 0, 3, 2});
  EXPECT_EQ(target.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(target.Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(target.Pixel(3, 2), 0xFF808080u);
}

}  // namespace
