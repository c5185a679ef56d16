/*
 * Checks Intel HEX records in both directions, and the hex and colour helpers they are used with.
 * A line is a colon, then count, address, type, data and checksum in hex. The builder takes type,
 * address and data and works out the other two; the parser fills a record and returns false for a
 * bad line.
 */
#include <gtest/gtest.h>

#include "pictures/HexUtils.h"
#include "pictures/IntelHex.h"

TEST(IntelHex, BuildLines) {
  // 02+00+01+02+02+03 = 0A, and the checksum is its two's complement, F6.
  EXPECT_EQ(IntelHexBuildLine(2, 1, "0203"), ":020001020203F6");
  EXPECT_EQ(IntelHexBuildLine(0x14, 0, ""), ":00000014EC");
  EXPECT_EQ(IntelHexBuildLine(1, 0, ""), ":00000001FF");
  const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
  EXPECT_EQ(IntelHexBuildLine(0, 0x23, BytesToHex(bytes, 3)), ":03002300" "00ABFF" "30");
}

TEST(IntelHex, ParseLines) {
  TIntelHexRecord rec;
  ASSERT_TRUE(IntelHexParseLine(":020001020203f6", rec));
  EXPECT_EQ(rec.Count, 2);
  EXPECT_EQ(rec.Address, 1);
  EXPECT_EQ(rec.RecType, 2);
  EXPECT_EQ(rec.Data[0], 2);
  EXPECT_EQ(rec.Data[1], 3);
  // Whatever follows the checksum is the line end.
  ASSERT_TRUE(IntelHexParseLine(":00000001FF\r\n", rec));
  EXPECT_EQ(rec.RecType, 1);

  // A wrong checksum changes only the count.
  ASSERT_TRUE(IntelHexParseLine(":020001020203F6", rec));
  // The bytes before the checksum add up to 0E, so F2 would match and F0 is refused. Address, type
  // and data keep the values of the line parsed before.
  EXPECT_FALSE(IntelHexParseLine(":03000500010203F0", rec));
  EXPECT_EQ(rec.Count, 3);
  EXPECT_EQ(rec.Address, 1);
  EXPECT_EQ(rec.RecType, 2);
  EXPECT_EQ(rec.Data[0], 2);

  for (const char* line : {":0000001", "", "x00000001FF", ":020001020203", ":02000102020", ":FF000100FF",
                           ":0200010202G3F6", ":020001020203F5"}) {
    TIntelHexRecord r;
    EXPECT_FALSE(IntelHexParseLine(line, r)) << line;
  }
  // The longest record.
  std::string data;
  for (int i = 0; i < kMaxRecordData; ++i) data += "7F";
  const std::string longest = IntelHexBuildLine(0, 1, data);
  ASSERT_TRUE(IntelHexParseLine(longest, rec));
  EXPECT_EQ(rec.Count, kMaxRecordData);
  EXPECT_EQ(rec.Data[250], 0x7F);
}

TEST(HexUtils, Conversions) {
  EXPECT_EQ(HexToInt("G"), 0u);
  EXPECT_EQ(HexToInt("f"), 15u);
  EXPECT_EQ(HexToInt("00FF"), 255u);
  EXPECT_EQ(HexToInt(""), 0u);
  EXPECT_EQ(MakeColor(200, 128, 200), 0xC880C8u);
  uint8_t r, g, b;
  // Red is the low byte: 0x123456 gives red 0x56 and blue 0x12.
  SplitColor(0x123456, r, g, b);
  EXPECT_EQ(r, 0x56);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x12);
  EXPECT_EQ(BytesToHex(nullptr, 0), "");
  EXPECT_EQ(HexDigits(0x2A, 4), "002A");
}
