/*
 * Pins down the compressed format byte by byte and checks that damaged input is refused. A block
 * starts with a flag byte, 0x80 for stored and 0x40 for packed, and a packed block continues with
 * 16-bit control words, each followed by its items. A block stream is a four-byte total, least
 * significant byte first, and then blocks that each carry their own four-byte length. Compress and
 * Decompress handle single blocks, StreamOf a whole stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/core/Lzrw.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/tests/TestBytes.h"

namespace {

// Compressed into a buffer of exactly the documented room, so a write past it shows
// under AddressSanitizer; the input is copied to its own exact allocation likewise.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& input) {
  const std::vector<uint8_t> exact(input);
  // The buffer starts at the bound and is cut to the length returned, so the tests compare only
  // bytes that were really produced.
  std::vector<uint8_t> out(LzrwCompressBound(exact.size()));
  out.resize(LzrwCompress(exact, out));
  return out;
}

std::vector<uint8_t> Decompress(const std::vector<uint8_t>& block) {
  std::vector<uint8_t> out(kLzrwBlockSize);
  out.resize(LzrwDecompress(block, out));
  return out;
}

std::vector<uint8_t> StreamOf(const std::vector<uint8_t>& source) {
  std::vector<uint8_t> out;
  CompressBlockStream(source, out);
  return out;
}

TEST(Lzrw, BlockVectors) {
  const uint8_t b = 0x5A;
  // The top control bit is set, so the first item is not a literal. Offset 0 marks a run, whose
  // length is stored less 16: 0x004 + 16 = 20 times 5A.
  EXPECT_EQ(Compress(Repeat(20, b)), Hex("40 80 00 00 00 04 5A"));
  // Control word 0x1000 gives three literals and then a copy. In 00 33 the first three hex digits
  // are the offset, 3, and the last is the length less 3, so 6. The copy overlaps its own output.
  EXPECT_EQ(Compress({'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}), Hex("40 10 00 61 62 63 00 33"));

  const auto noise = RandomBytes(100, 7);
  const auto stored = Compress(noise);
  // Noise does not shrink, so the block is stored: one flag byte and the 100 bytes unchanged.
  ASSERT_EQ(stored.size(), 101u);
  EXPECT_EQ(stored[0], 0x80);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 1, stored.end()), noise);
}

TEST(Lzrw, BlockStreamVectors) {
  EXPECT_EQ(StreamOf({}), Hex("00 00 00 00"));

  // 32782 bytes are one more than a block holds. The first block has eight runs of 0xFEF + 16 =
  // 4095 and one of 5 + 16 = 21, together 32781; the last byte is stored alone. The total is 4 +
  // 39 + 4 + 2 = 49, or 0x31.
  std::vector<uint8_t> expected = Hex("31 00 00 00  27 00 00 00  40 FF 80");
  for (int i = 0; i < 8; ++i) expected.insert(expected.end(), {0x00, 0x0F, 0xEF, 0x77});
  for (auto v : Hex("00 00 05 77  02 00 00 00  80 77")) expected.push_back(v);
  EXPECT_EQ(StreamOf(Repeat(32782, 0x77)), expected);
}

TEST(Lzrw, RoundTrips) {
  std::vector<uint8_t> straddling = MixedBytes(32700, 3);
  const auto phrase = RandomBytes(200, 4);
  straddling.insert(straddling.end(), phrase.begin(), phrase.end());
  straddling.insert(straddling.end(), phrase.begin(), phrase.end());  // repeat across 32768
  struct Case {
    const char* name;
    std::vector<uint8_t> source;
  };
  // The sizes sit at the limits: runs start at 16, a block ends at 32781, and 65563 is two full
  // blocks and one byte.
  const Case cases[] = {
      {"empty", {}},
      {"1", {9}},
      {"2", {9, 9}},
      {"3", {1, 2, 1}},
      {"run 15", Repeat(15, 1)},
      {"run 16", Repeat(16, 1)},
      {"run 4095", Repeat(4095, 2)},
      {"run 4096", Repeat(4096, 2)},
      {"run 4111", Repeat(4111, 2)},
      {"32780", MixedBytes(32780, 1)},
      {"32781", MixedBytes(32781, 1)},
      {"32782", MixedBytes(32782, 1)},
      {"65563", MixedBytes(65563, 2)},
      {"straddling 32768", straddling},
      {"incompressible", RandomBytes(70000, 5)},
      {"full incompressible block", RandomBytes(32781, 6)},
      {"mixed", MixedBytes(200000, 8)},
  };
  for (const auto& c : cases) {
    const auto stream = StreamOf(c.source);
    std::vector<uint8_t> back;
    // The return value is the number of stream bytes used, which must be all of them here.
    EXPECT_EQ(DecompressBlockStream(stream, back), stream.size()) << c.name;
    EXPECT_EQ(back, c.source) << c.name;
  }
  // Block by block too: the stored form of a full block is 32782 bytes.
  const auto full = Compress(RandomBytes(32781, 6));
  EXPECT_EQ(full.size(), kLzrwMaxBlockLength);
  EXPECT_EQ(Decompress(full), RandomBytes(32781, 6));
}

TEST(Lzrw, FindMatch) {
  const std::vector<uint8_t> in = {'x', 'y', 'z', 'x', 'y', 'z', 'x'};
  // Position 3 is compared with candidate 0: x, y, z and x agree, and the input ends there, so the
  // match is 4 long.
  EXPECT_EQ(LzrwFindMatch(in, 3, 0), 4u);
  EXPECT_EQ(LzrwFindMatch(in, 3, 0xFFFF), 0u) << "empty entry";
  EXPECT_EQ(LzrwFindMatch(in, 3, 0x8000), 0u) << "positions from 32768 read as negative";
  EXPECT_EQ(LzrwFindMatch(in, 3, 3), 0u) << "not before i";
  EXPECT_EQ(LzrwFindMatch(in, 7, 0), 0u) << "past the input";
  // An offset has 12 bits, so 4095 is the farthest reach. The length at that distance stops at 18,
  // the largest that a length digit can hold: 15 + 3.
  const auto far = Repeat(5000, 1);
  EXPECT_EQ(LzrwFindMatch(far, 4096, 0), 0u) << "offset 4096 is too far";
  EXPECT_EQ(LzrwFindMatch(far, 4095, 0), 18u);
}

TEST(Lzrw, DamagedBlocksAreRefused) {
  // Ten runs of 4095 make 40950 bytes, more than the 32781 a block may decode to.
  std::vector<uint8_t> tooLong(1, 0x40);
  tooLong.insert(tooLong.end(), {0xFF, 0xC0});
  for (int i = 0; i < 10; ++i) tooLong.insert(tooLong.end(), {0x00, 0x0F, 0xEF, 0x61});
  std::vector<uint8_t> cutControl = Hex("40 00 00");
  // Sixteen literals use up the first control word, and only one byte of the next follows.
  cutControl.insert(cutControl.end(), 16, 0x61);
  cutControl.push_back(0x00);
  std::vector<uint8_t> storedTooLong(kLzrwBlockSize + 2, 0x61);
  storedTooLong[0] = 0x80;
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
  };
  const Case cases[] = {
      {"empty", {}},
      {"unknown flag", Hex("41 00 00 61")},
      {"zero flag", Hex("00")},
      {"stored too long", storedTooLong},
      {"item cut", Hex("40 80 00 00")},
      {"run cut", Hex("40 80 00 00 00 04")},
      {"copy before the start", Hex("40 80 00 00 30")},
      {"copy reaching before the start", Hex("40 40 00 61 00 20")},
      {"decoding too long", tooLong},
      {"control word cut", cutControl},
  };
  for (const auto& c : cases) {
    // The output has room for a full block, so the refusals come from the damage and not from a
    // short buffer.
    std::vector<uint8_t> out(kLzrwBlockSize);
    EXPECT_THROW(LzrwDecompress(c.block, out), EOWDError) << c.name;
  }
  // The documented edges that are not damage.
  EXPECT_TRUE(Decompress(Hex("40 00 00")).empty());
  EXPECT_TRUE(Decompress(Hex("80")).empty());
  // The block ends with its items: one literal is read and the other 15 control bits go unused.
  EXPECT_EQ(Decompress(Hex("40 00 00 61")), Hex("61"));
}

TEST(Lzrw, DamagedStreamsAreRefusedAndLeaveTheDestination) {
  // total 32787, L 32783, a stored block of 32782 bytes.
  std::vector<uint8_t> tooLongBlock = Hex("13 80 00 00  0F 80 00 00  80");
  tooLongBlock.resize(8 + 32783, 0x61);
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
  };
  const Case cases[] = {
      {"cut total", Hex("01 00")},
      {"total beyond the stream", Hex("05 00 00 00 01")},
      {"block header cut by the total", Hex("03 00 00 00 01 00 00")},
      {"zero length", Hex("04 00 00 00 00 00 00 00")},
      {"length above 32782", tooLongBlock},
      {"block beyond the total", Hex("06 00 00 00 05 00 00 00 80 61")},
      {"damaged block", Hex("05 00 00 00 01 00 00 00 41")},
      {"second block damaged", Hex("0C 00 00 00 02 00 00 00 80 61 02 00 00 00 41 00")},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out = {'k', 'e', 'p', 't'};
    EXPECT_THROW(DecompressBlockStream(c.stream, out), EOWDError) << c.name;
    // In the last case the first block decodes well before the second fails, so decoded bytes must
    // not reach the destination until the whole stream has proved sound.
    EXPECT_EQ(out, (std::vector<uint8_t>{'k', 'e', 'p', 't'})) << c.name;
  }
  // Bytes after the stream are not its own.
  std::vector<uint8_t> out;
  // The total of 6 does not count its own four bytes, so 10 are used and the two trailing ones are
  // left to the caller.
  EXPECT_EQ(DecompressBlockStream(Hex("06 00 00 00 02 00 00 00 80 61 FF FF"), out), 10u);
  EXPECT_EQ(out, Hex("61"));
}

}  // namespace
