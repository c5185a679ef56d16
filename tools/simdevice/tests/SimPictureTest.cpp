/*
 * Checks the simulated device's picture downloads and uploads, its fault settings and the reply
 * timing of its TCP server. The picture tests hand text straight to SimDevice and compare the
 * string Feed returns, so no socket is involved. "6LM" enters picture mode and a header record
 * names the picture; then size, start, data and end records store one, or a request makes the
 * device send one, record by record, as each is answered. Small builders assemble the records,
 * while the expected pixels are worked out separately. The line rate tests use a local TCP
 * connection and compare measured times with wire time.
 */
#include <gtest/gtest.h>

#include "pictures/HexUtils.h"
#include "pictures/IntelHex.h"
#include "tools/simdevice/SimDevice.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The device ends its answers with a lone CR, whereas the program's answers below end in CR CR LF,
// so the two sets cannot stand in for each other.
const std::string kOk = ".1\r";
const std::string kNo = ".0\r";
// The program's answers to a record, as it sends them.
const std::string kAnswerOk = ".1\r\r\n";
const std::string kAnswerNo = ".0\r\r\n";

using Bytes = std::vector<uint8_t>;

// One record as the program sends it.
std::string Rec(uint8_t type, uint16_t address, const Bytes& data = {}) {
  // The built line has no ending of its own. A start record, type 2 at address 3 without data,
  // becomes ":00000302FB" plus CR LF; the checksum FB brings the sum of the bytes to zero modulo
  // 256.
  return IntelHexBuildLine(type, address, BytesToHex(data.data(), data.size())) + "\r\n";
}
std::string Header(uint8_t kind, uint8_t number) { return Rec(2, 1, {kind, number}); }
std::string Size(int width, int segmentHeight) {
  // Both numbers go high byte first: Size(40, 2) carries 00 28 00 02.
  return Rec(2, 2, {uint8_t(width >> 8), uint8_t(width), uint8_t(segmentHeight >> 8), uint8_t(segmentHeight)});
}
// The segment count has a single byte, so a value above 255 would wrap; the delay has two, and
// Animation(3, 500) carries 03 01 F4.
std::string Animation(int segments, int delay) { return Rec(2, 5, {uint8_t(segments), uint8_t(delay >> 8), uint8_t(delay)}); }
const std::string kStart = Rec(2, 3);
const std::string kEnd = Rec(1, 0);
const std::string kAbort = Rec(4, 0);
// The count travels in the address field and the record has no data. It counts additional copies:
// after Repeat(2) the block is in the picture three times.
std::string Repeat(uint16_t times) { return Rec(3, times); }
// Data records: channel 1 red, 2 green, 3 blue (with the last-channel flag).
std::string Raw(int channel, const Bytes& bytes) { return Rec(0, uint16_t(channel + (channel == 3 ? 32 : 0)), bytes); }
// The data are pairs of count and value. Adding 16 to the address marks run-length coding and
// adding 32 marks the last channel, so blue goes to 0x33 here and to 0x23 when raw.
std::string Rle(int channel, const Bytes& pairs) {
  return Rec(0, uint16_t(channel + 16 + (channel == 3 ? 32 : 0)), pairs);
}

// Written out rather than through MakeColor, so a swapped channel shows.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(b) << 16 | uint32_t(g) << 8 | r; }

Bytes Ramp(size_t n, uint8_t first) {
  Bytes bytes(n);
  // The cast wraps after 0xFF, so a long ramp with a high first value would go on from 0.
  for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(first + i);
  return bytes;
}

// A failed ASSERT returns from this helper only: the failure is reported, but the calling test
// carries on.
void Switch(SimDevice& device) {
  ASSERT_EQ(device.Feed("6LM"), kOk);
  ASSERT_TRUE(device.PictureModeActive());
}

// Feeds the lines one by one, each expected to be accepted.
void FeedAccepted(SimDevice& device, const std::vector<std::string>& lines) {
  // EXPECT rather than ASSERT, so after a refused record the rest are still fed, and each refusal
  // is reported with its own text.
  for (const auto& line : lines) EXPECT_EQ(device.Feed(line), kOk) << line;
}

void ExpectPicture(const SimPicture* got, int width, int segmentHeight, int segments, uint16_t delay,
                   const std::vector<uint32_t>& pixels) {
  // Leaves the helper on a null picture, before the lines below would dereference it.
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->width, width);
  EXPECT_EQ(got->segmentHeight, segmentHeight);
  EXPECT_EQ(got->segments, segments);
  EXPECT_EQ(got->delay, delay);
  EXPECT_EQ(got->pixels, pixels);
}

}  // namespace

// ---------------------------------------------------------------- Download

TEST(SimPictureDownload, StillPictureRawRunLengthAndRepeat) {
  SimDevice device;
  Switch(device);

  // 40 x 2 = 80 pixels: 32 raw, 8 run-length coded, that block twice more, 24 mixed.
  const Bytes r1 = Ramp(32, 0x00), g1 = Ramp(32, 0x40), b1 = Ramp(32, 0x80);
  const Bytes r3 = Ramp(24, 0xA0), b3 = Ramp(24, 0x10);
  // The blocks must fill the picture exactly: 32 + 8 + 2 * 8 + 24 = 80. Channels of one block may
  // be coded differently as long as they give the same number of pixels; the green pairs 3 x 0x01
  // and 5 x 0x02 match the 8 of red and blue.
  FeedAccepted(device, {Header(1, 2), Size(40, 2), kStart,
                        Raw(1, r1), Raw(2, g1), Raw(3, b1),
                        Rle(1, {0x08, 0x7F}), Rle(2, {0x03, 0x01, 0x05, 0x02}), Rle(3, {0x08, 0xEE}),
                        Repeat(2),
                        Raw(1, r3), Rle(2, {0x18, 0x55}), Raw(3, b3)});
  EXPECT_TRUE(device.StoredPicture(1, 2) == nullptr) << "stored before the end record";
  // The end record gets no answer. It stores the picture and leaves picture mode, which is why the
  // "?" below is taken as an ordinary command again.
  EXPECT_EQ(device.Feed(kEnd), "");
  EXPECT_FALSE(device.PictureModeActive());
  EXPECT_EQ(device.Feed("?"), "DEV88\r\n");

  std::vector<uint32_t> expected;
  for (int i = 0; i < 32; ++i) expected.push_back(Rgb(r1[i], g1[i], b1[i]));
  for (int copy = 0; copy < 3; ++copy)
    for (int i = 0; i < 8; ++i) expected.push_back(Rgb(0x7F, i < 3 ? 0x01 : 0x02, 0xEE));
  for (int i = 0; i < 24; ++i) expected.push_back(Rgb(r3[i], 0x55, b3[i]));
  ExpectPicture(device.StoredPicture(1, 2), 40, 2, 1, 0, expected);
  // Kind and number swapped must not find the picture.
  EXPECT_TRUE(device.StoredPicture(2, 1) == nullptr);

  // Three records before the data, three raw, three run-length coded, one repeat, three mixed and
  // the end record make 14.
  EXPECT_EQ(device.RecordsReceived(), 14u);
  EXPECT_EQ(device.RepeatRecordsReceived(), 1u);
  EXPECT_EQ(device.RunLengthRecordsReceived(), 4u);
}

TEST(SimPictureDownload, AnimationInOneChunkReplacesTheStoredPicture) {
  SimDevice device;
  device.SetStoredPicture(0, 3, SimPicture{2, 1, 1, 0, {1, 2}});
  // A neighbour of the same kind, to show that the download replaces number 3 alone.
  device.SetStoredPicture(0, 4, SimPicture{2, 1, 1, 0, {3, 4}});

  // 3 frames of 10 x 3, a block of 30 pixels each; the whole exchange in one piece, with a
  // register command after the end record.
  std::string input = "6LM" + Header(0, 3) + Size(10, 3) + Animation(3, 500) + kStart;
  std::vector<uint32_t> expected;
  for (int frame = 0; frame < 3; ++frame) {
    // Each frame gets its own values, so exchanged frames would show: red starts at 0, 60 and 120,
    // green is constantly 0, 1 or 2, and blue starts at 200, 199 and 198.
    const Bytes r = Ramp(30, uint8_t(frame * 60)), g(30, uint8_t(frame)), b = Ramp(30, uint8_t(200 - frame));
    input += Raw(1, r) + Raw(2, g) + Raw(3, b);
    for (int i = 0; i < 30; ++i) expected.push_back(Rgb(r[i], g[i], b[i]));
  }
  input += kEnd + "12HP";

  std::string answers = kOk;  // the switch
  // Header, size, animation and start, then three channels for each of three frames: 13 answers.
  // The end record adds none, so the register reply follows directly.
  for (int i = 0; i < 4 + 3 * 3; ++i) answers += kOk;
  EXPECT_EQ(device.Feed(input), answers + "HP12\r\n");
  ExpectPicture(device.StoredPicture(0, 3), 10, 3, 3, 500, expected);
  ExpectPicture(device.StoredPicture(0, 4), 2, 1, 1, 0, {3, 4});

  // The same again, byte by byte.
  SimDevice bytewise;
  std::string out;
  // How the input is cut up must not matter: the joined answers have to equal those to the single
  // chunk.
  for (char c : input) out += bytewise.Feed(std::string(1, c));
  EXPECT_EQ(out, answers + "HP12\r\n");
  ExpectPicture(bytewise.StoredPicture(0, 3), 10, 3, 3, 500, expected);
}

// In each case the lines before and after the bad one add up to a complete download. If the
// refused line had moved the device's state in any way, a later answer or the final pixels would
// differ.
TEST(SimPictureDownload, RefusedRecordsChangeNothing) {
  // A 4 x 2 picture in two blocks of 4; each case puts one bad line somewhere in its download.
  const Bytes r1 = Ramp(4, 1), g1 = Ramp(4, 0x10), b1 = Ramp(4, 0x20);
  const Bytes r2 = Ramp(4, 0x31), g2 = Ramp(4, 0x41), b2 = Ramp(4, 0x51);
  const std::string H = Header(5, 6), S = Size(4, 2), St = kStart;
  const std::string R1 = Raw(1, r1), G1 = Raw(2, g1), B1 = Raw(3, b1);
  const std::string R2 = Raw(1, r2), G2 = Raw(2, g2), B2 = Raw(3, b2);
  std::string badChecksum = St;
  // Counted from the end, past LF and CR, this is the last checksum digit. Flipping its lowest bit
  // turns FB into FC, which is still valid hex, so only the sum is wrong.
  badChecksum[badChecksum.size() - 3] ^= 1;

  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::string bad;
    std::vector<std::string> after;
  };
  // The picture has 8 pixels and the first block fills 4. Five more would make 9 and Repeat(2)
  // would make 12; such records are refused whole, not cut to fit. Header and size may come in
  // either order, as long as both precede the start.
  const Case cases[] = {
      {"bad checksum", {H, S}, badChecksum, {St, R1, G1, B1, R2, G2, B2}},
      {"not a record", {H, S, St}, "LM\r\n", {R1, G1, B1, R2, G2, B2}},
      {"record cut short", {H, S, St}, R1.substr(0, 12) + "\r\n", {R1, G1, B1, R2, G2, B2}},
      {"unknown type", {H, S, St, R1, G1, B1}, Rec(5, 0), {R2, G2, B2}},
      {"unknown information address", {H, S}, Rec(2, 6), {St, R1, G1, B1, R2, G2, B2}},
      {"header of the wrong length", {}, Rec(2, 1, {5}), {H, S, St, R1, G1, B1, R2, G2, B2}},
      {"no animation frames", {H, S}, Animation(0, 0), {St, R1, G1, B1, R2, G2, B2}},
      {"start before the size", {H}, St, {S, St, R1, G1, B1, R2, G2, B2}},
      {"start before the header", {S}, St, {H, St, R1, G1, B1, R2, G2, B2}},
      {"data before the start", {H, S}, R1, {St, R1, G1, B1, R2, G2, B2}},
      {"size after the start", {H, S, St}, Size(8, 8), {R1, G1, B1, R2, G2, B2}},
      {"upload request in a download", {H, S}, Rec(2, 4), {St, R1, G1, B1, R2, G2, B2}},
      {"repeat before any block", {H, S, St}, Repeat(1), {R1, G1, B1, R2, G2, B2}},
      {"repeat inside a block", {H, S, St, R1, G1, B1, R2}, Repeat(1), {G2, B2}},
      {"green first", {H, S, St}, G1, {R1, G1, B1, R2, G2, B2}},
      {"red twice", {H, S, St, R1}, R1, {G1, B1, R2, G2, B2}},
      {"red with the last-channel flag", {H, S, St}, Rec(0, 0x21, r1), {R1, G1, B1, R2, G2, B2}},
      {"blue without the last-channel flag", {H, S, St, R1, G1}, Rec(0, 0x03, b1), {B1, R2, G2, B2}},
      {"channel 4", {H, S, St, R1, G1}, Rec(0, 0x24, b1), {B1, R2, G2, B2}},
      {"green shorter than red", {H, S, St, R1}, Raw(2, Ramp(3, 0)), {G1, B1, R2, G2, B2}},
      {"blue longer than red", {H, S, St, R1, G1}, Raw(3, Ramp(5, 0)), {B1, R2, G2, B2}},
      {"empty red", {H, S, St}, Raw(1, {}), {R1, G1, B1, R2, G2, B2}},
      {"odd run-length data", {H, S, St}, Rle(1, {4, 1, 2}), {R1, G1, B1, R2, G2, B2}},
      {"pixels beyond the picture", {H, S, St, R1, G1, B1}, Raw(1, Ramp(5, 0)), {R2, G2, B2}},
      {"run-length pixels beyond the picture", {H, S, St, R1, G1, B1}, Rle(1, {5, 0}), {R2, G2, B2}},
      {"repeat beyond the picture", {H, S, St, R1, G1, B1}, Repeat(2), {R2, G2, B2}},
      {"block after the last", {H, S, St, R1, G1, B1, R2, G2, B2}, R1, {}},
  };
  std::vector<uint32_t> expected;
  for (int i = 0; i < 4; ++i) expected.push_back(Rgb(r1[i], g1[i], b1[i]));
  for (int i = 0; i < 4; ++i) expected.push_back(Rgb(r2[i], g2[i], b2[i]));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimDevice device;
    Switch(device);
    FeedAccepted(device, c.before);
    EXPECT_EQ(device.Feed(c.bad), kNo);
    EXPECT_TRUE(device.PictureModeActive());
    FeedAccepted(device, c.after);
    EXPECT_EQ(device.Feed(kEnd), "");
    ExpectPicture(device.StoredPicture(5, 6), 4, 2, 1, 0, expected);
    // Some cases send a repeat or run-length record as the bad line, so these zeros also show that
    // refused records are not counted.
    EXPECT_EQ(device.RepeatRecordsReceived(), 0u);
    EXPECT_EQ(device.RunLengthRecordsReceived(), 0u);
  }
}

TEST(SimPictureDownload, BlocksHoldAtMost32Pixels) {
  SimDevice device;
  Switch(device);
  // With room for 80 pixels, the refusals below come from the block limit and not from the
  // picture's size.
  FeedAccepted(device, {Header(1, 1), Size(40, 2), kStart});
  EXPECT_EQ(device.Feed(Raw(1, Ramp(33, 0))), kNo);
  EXPECT_EQ(device.Feed(Rle(1, {0x21, 0x05})), kNo);
  // The limit holds for the sum of the counts, here 32 + 1, although each pair alone would pass.
  EXPECT_EQ(device.Feed(Rle(1, {0x20, 0x05, 0x01, 0x05})), kNo);
  EXPECT_EQ(device.Feed(Rle(1, {0x10, 0x05, 0x10, 0x06})), kOk);
  EXPECT_EQ(device.RunLengthRecordsReceived(), 1u);
}

TEST(SimPictureDownload, AbortAndDroppedLinkDiscard) {
  const SimPicture old{1, 1, 1, 0, {0x123456}};
  for (bool dropLink : {false, true}) {
    SCOPED_TRACE(dropLink ? "dropped link" : "abort record");
    SimDevice device;
    device.SetStoredPicture(1, 2, old);
    Switch(device);
    // All of the picture's single pixel has arrived; just the end record is missing, and without
    // it the stored picture must stay as it was.
    FeedAccepted(device, {Header(1, 2), Size(1, 1), kStart, Raw(1, {9}), Raw(2, {9}), Raw(3, {9})});
    if (dropLink)
      device.DropPending();
    else
      EXPECT_EQ(device.Feed(kAbort), "");
    EXPECT_FALSE(device.PictureModeActive());
    ExpectPicture(device.StoredPicture(1, 2), 1, 1, 1, 0, old.pixels);
    EXPECT_EQ(device.Feed("?"), "DEV88\r\n");
  }
}

TEST(SimPictureDownload, SwitchIsNoRegisterWrite) {
  SimDevice device;
  // Sets the register to 3 first, so that a 6 written by the switch would show when it is read
  // back after the abort.
  EXPECT_EQ(device.Feed("3LM"), "LM3\r\n");
  Switch(device);
  EXPECT_EQ(device.Feed(kAbort + "LM"), "LM3\r\n");
  EXPECT_EQ(device.Feed("7LM"), "LM3\r\n") << "7 is out of range";
}

// ---------------------------------------------------------------- Upload

namespace {

// Records from the device end in CR alone, unlike those Rec builds for the other direction.
std::string Line(uint8_t type, uint16_t address, const Bytes& data = {}) {
  return IntelHexBuildLine(type, address, BytesToHex(data.data(), data.size())) + "\r";
}

// The records a picture uploads as, each with its CR, built from the pixels.
std::vector<std::string> UploadLines(const SimPicture& p, bool runLength) {
  std::vector<std::string> lines;
  lines.push_back(Line(2, 2, {uint8_t(p.width >> 8), uint8_t(p.width), uint8_t(p.segmentHeight >> 8),
                              uint8_t(p.segmentHeight)}));
  // Sent for a still picture too, with a segment count of 1.
  lines.push_back(Line(2, 5, {uint8_t(p.segments), uint8_t(p.delay >> 8), uint8_t(p.delay)}));
  const size_t frame = size_t(p.width) * size_t(p.segmentHeight);
  for (int f = 0; f < p.segments; ++f) {
    for (size_t at = 0; at < frame; at += 32) {
      // Blocks start afresh with each frame and never span two: a frame of 36 pixels gives 32 and
      // 4.
      const size_t n = std::min<size_t>(32, frame - at);
      for (int c = 0; c < 3; ++c) {
        Bytes bytes;
        // Red is the lowest byte of a pixel, so shifting by 0, 8 and 16 yields the channels in
        // sending order.
        for (size_t i = 0; i < n; ++i) bytes.push_back(uint8_t(p.pixels[f * frame + at + i] >> (8 * c)));
        const uint16_t address = uint16_t(c + 1 + (c == 2 ? 32 : 0));
        // Run-length coding is expected just where a channel has one value throughout the block. A
        // single pixel stays raw, since a pair would take two bytes instead of one.
        const bool same = n > 1 && std::all_of(bytes.begin(), bytes.end(), [&](uint8_t x) { return x == bytes[0]; });
        lines.push_back(runLength && same ? Line(0, address + 16, {uint8_t(n), bytes[0]}) : Line(0, address, bytes));
      }
    }
  }
  lines.push_back(Line(1, 0));
  return lines;
}

// Asks for the picture and answers every record with ".1"; returns the records sent.
std::vector<std::string> Upload(SimDevice& device, uint8_t kind, uint8_t number, size_t maxRecords = 10000) {
  std::vector<std::string> got;
  // A refused switch or header gives an empty result, which the caller's comparison then reports.
  if (device.Feed("6LM") != kOk || device.Feed(Header(kind, number)) != kOk) return got;
  std::string record = device.Feed(Rec(2, 4));
  // The end record is answered like the others, and the empty reply to that answer ends the loop.
  // maxRecords stops a device that would go on sending.
  while (!record.empty() && got.size() < maxRecords) {
    got.push_back(record);
    record = device.Feed(kAnswerOk);
  }
  return got;
}

SimPicture TwoFramesOf6x6() {
  SimPicture p{6, 6, 2, 100, {}};
  // The channels follow different formulas, so a swapped channel or shifted pixel shows: pixel 1
  // is red 1, green 3, blue 254.
  for (uint32_t i = 0; i < 72; ++i) p.pixels.push_back(Rgb(uint8_t(i), uint8_t(3 * i), uint8_t(255 - i)));
  return p;
}

}  // namespace

TEST(SimPictureUpload, RecordSequence) {
  SimDevice device;
  const SimPicture picture = TwoFramesOf6x6();
  device.SetStoredPicture(3, 7, picture);

  const std::vector<std::string> got = Upload(device, 3, 7);
  EXPECT_FALSE(device.PictureModeActive());
  EXPECT_EQ(device.Feed("?"), "DEV88\r\n");

  // Frames of 36 pixels: blocks of 32 and 4 each.
  ASSERT_EQ(got.size(), 2u + 4 * 3 + 1);
  // Written out because UploadLines relies on the same hex builder as the rest. This is 6 by 6;
  // the next is two segments with delay 100, hex 64.
  EXPECT_EQ(got.front(), ":0400020200060006EC\r");
  EXPECT_EQ(got[1], ":0300050202006490\r");
  EXPECT_EQ(got.back(), ":00000001FF\r");
  const char* addresses[] = {"0001", "0002", "0023"};
  const size_t counts[] = {32, 4, 32, 4};
  // Skips the two leading records and the end record. Of the 12 between, the remainder by 3 gives
  // the channel and the quotient gives the block.
  for (size_t i = 2; i + 1 < got.size(); ++i) {
    SCOPED_TRACE(got[i]);
    TIntelHexRecord rec;
    EXPECT_TRUE(IntelHexParseLine(got[i], rec));
    EXPECT_EQ(got[i].substr(3, 6), std::string(addresses[(i - 2) % 3]) + "00");
    EXPECT_EQ(rec.Count, counts[(i - 2) / 3]);
  }
  EXPECT_EQ(got, UploadLines(picture, false));
  ExpectPicture(device.StoredPicture(3, 7), 6, 6, 2, 100, picture.pixels);
}

TEST(SimPictureUpload, RunLengthOption) {
  // 33 x 1: a block of 32 with equal red and blue, then a block of one pixel.
  SimPicture picture{33, 1, 1, 0, {}};
  for (int i = 0; i < 33; ++i) picture.pixels.push_back(Rgb(0x11, uint8_t(i), 0x33));
  SimDevice device;
  device.SetUploadRunLength(true);
  device.SetStoredPicture(0, 0, picture);

  const std::vector<std::string> got = Upload(device, 0, 0);
  // Size, animation, two blocks of three channels and the end record.
  ASSERT_EQ(got.size(), 9u);
  EXPECT_EQ(got[2], Line(0, 0x11, {32, 0x11}));
  // Green counts up, so it stays raw even with the option on: 32 bytes, address 2, type 0.
  EXPECT_EQ(got[3].substr(0, 9), ":20000200");
  EXPECT_EQ(got[4], Line(0, 0x33, {32, 0x33}));
  EXPECT_EQ(got[5], Line(0, 0x01, {0x11})) << "a single byte stays raw";
  EXPECT_EQ(got, UploadLines(picture, true));
}

TEST(SimPictureUpload, RefusalResendsAndAbortEnds) {
  SimDevice device;
  const SimPicture picture = TwoFramesOf6x6();
  device.SetStoredPicture(3, 7, picture);
  const std::vector<std::string> expected = UploadLines(picture, false);

  Switch(device);
  EXPECT_EQ(device.Feed(Header(3, 7)), kOk);
  EXPECT_EQ(device.Feed(Rec(2, 4)), expected[0]);
  // A refusal brings the same record again and does not advance the upload, even twice running as
  // further down.
  EXPECT_EQ(device.Feed(kAnswerNo), expected[0]);
  EXPECT_EQ(device.Feed(kAnswerOk), expected[1]);
  EXPECT_EQ(device.Feed(kAnswerOk), expected[2]);
  EXPECT_EQ(device.Feed(kAnswerNo), expected[2]);
  EXPECT_EQ(device.Feed(kAnswerNo), expected[2]);
  // The answer in pieces, and a stray empty line.
  EXPECT_EQ(device.Feed(".1\r"), "");
  // The answer counts once its line is finished by the LF. The empty line after it is no answer,
  // or a further record would follow expected[3].
  EXPECT_EQ(device.Feed("\r\n\r\n"), expected[3]);
  EXPECT_EQ(device.Feed(kAbort), "");
  EXPECT_FALSE(device.PictureModeActive());
  // Outside picture mode a late answer produces no reply, and the command behind it works
  // normally.
  EXPECT_EQ(device.Feed(kAnswerOk + "?"), "DEV88\r\n");
}

TEST(SimPictureUpload, NothingStored) {
  SimDevice device;
  // Same kind but another number, so a lookup that ignored the number would send this picture.
  device.SetStoredPicture(1, 1, SimPicture{4, 4, 1, 0, std::vector<uint32_t>(16, 7)});
  Switch(device);
  EXPECT_EQ(device.Feed(Header(1, 2)), kOk);
  // A missing picture is reported as a size record with width and height 0, not as a refusal.
  EXPECT_EQ(device.Feed(Rec(2, 4)), ":0400020200000000F8\r");
  // Here even ".0" ends the upload: nothing is sent again and no animation record follows.
  EXPECT_EQ(device.Feed(kAnswerNo + "?"), "DEV88\r\n");
  EXPECT_FALSE(device.PictureModeActive());
  EXPECT_TRUE(device.StoredPicture(1, 2) == nullptr);
}

TEST(SimPictureUpload, RequestNeedsAHeader) {
  SimDevice device;
  Switch(device);
  EXPECT_EQ(device.Feed(Rec(2, 4)), kNo);
  EXPECT_EQ(device.Feed(Header(1, 2)), kOk);
  EXPECT_EQ(device.Feed(Rec(2, 4)), ":0400020200000000F8\r");
}

// ---------------------------------------------------------------- Faults

TEST(SimPictureFaults, SilentSwitch) {
  SimDevice device;
  device.SetSilentSwitch(true);
  EXPECT_EQ(device.Feed("6LM"), "");
  EXPECT_FALSE(device.PictureModeActive());
  // LM still reads 0, so the ignored switch was not taken as a register write either.
  EXPECT_EQ(device.Feed("?LM"), "DEV88\r\nLM0\r\n");
  device.SetSilentSwitch(false);
  EXPECT_EQ(device.Feed("6LM"), kOk);
}

TEST(SimPictureFaults, RefuseRecordOnce) {
  // The 7th record, a repeat, is refused and sent again: the block is repeated once.
  SimDevice device;
  device.RefuseRecordOnce(7);
  Switch(device);
  FeedAccepted(device, {Header(1, 1), Size(2, 1), kStart, Raw(1, {1}), Raw(2, {2}), Raw(3, {3})});
  EXPECT_EQ(device.Feed(Repeat(1)), kNo);
  // The picture holds two pixels. Had the refused repeat been carried out, this one would run past
  // the end and be refused as well.
  EXPECT_EQ(device.Feed(Repeat(1)), kOk);
  EXPECT_EQ(device.Feed(kEnd), "");
  ExpectPicture(device.StoredPicture(1, 1), 2, 1, 1, 0, {Rgb(1, 2, 3), Rgb(1, 2, 3)});
  EXPECT_EQ(device.RepeatRecordsReceived(), 1u);

  // Once only.
  Switch(device);
  FeedAccepted(device, {Header(1, 1), Size(2, 1), kStart, Raw(1, {1}), Raw(2, {2}), Raw(3, {3}), Repeat(1)});
}

TEST(SimPictureFaults, StallAfterRecords) {
  SimDevice device;
  device.StallAfterRecords(2);
  // The second pass shows that the count starts again with each transfer and that the stall,
  // unlike the faults that occur once, stays set.
  for (int transfer = 0; transfer < 2; ++transfer) {
    SCOPED_TRACE(transfer);
    Switch(device);
    FeedAccepted(device, {Header(1, 1), Size(1, 1)});
    EXPECT_EQ(device.Feed(kStart), "");
    EXPECT_EQ(device.Feed(Raw(1, {1})), "");
    EXPECT_EQ(device.Feed("junk\r\n"), "");
    EXPECT_TRUE(device.PictureModeActive());
    // A stalled device still obeys the abort record, which is the way back to normal commands.
    EXPECT_EQ(device.Feed(kAbort + "?"), "DEV88\r\n");
  }
  // Zero turns the stall off, so the third record is answered again.
  device.StallAfterRecords(0);
  Switch(device);
  FeedAccepted(device, {Header(1, 1), Size(1, 1), kStart});
}

TEST(SimPictureFaults, CorruptUploadRecordOnce) {
  SimDevice device;
  const SimPicture picture = TwoFramesOf6x6();
  device.SetStoredPicture(3, 7, picture);
  const std::vector<std::string> expected = UploadLines(picture, false);
  // Counting starts at 1 with the size record, so the third is expected[2], the first red block.
  device.CorruptUploadRecordOnce(3);

  Switch(device);
  EXPECT_EQ(device.Feed(Header(3, 7)), kOk);
  EXPECT_EQ(device.Feed(Rec(2, 4)), expected[0]);
  EXPECT_EQ(device.Feed(kAnswerOk), expected[1]);
  const std::string corrupt = device.Feed(kAnswerOk);
  TIntelHexRecord rec;
  EXPECT_FALSE(IntelHexParseLine(corrupt, rec)) << corrupt;
  // Leaves out the two checksum digits and the CR. The rest must be unchanged, so the damage lies
  // in the checksum alone.
  EXPECT_EQ(corrupt.substr(0, corrupt.size() - 3), expected[2].substr(0, expected[2].size() - 3));
  EXPECT_EQ(device.Feed(kAnswerNo), expected[2]);
  std::vector<std::string> rest;
  for (std::string record = device.Feed(kAnswerOk); !record.empty(); record = device.Feed(kAnswerOk))
    rest.push_back(record);
  EXPECT_EQ(rest, std::vector<std::string>(expected.begin() + 3, expected.end()));

  EXPECT_EQ(Upload(device, 3, 7), expected) << "once only";
}

// ---------------------------------------------------------------- Line rate

namespace {

// Wire time of n bytes at 9600 baud, ms.
double WireMs(int bytes) { return bytes * 10.0 * 1000.0 / 9600.0; }

}  // namespace

TEST(SimDeviceServerLineRate, RepliesPacedAt9600) {
  SimDeviceServer server;
  server.setLineRate(9600);
  ASSERT_TRUE(server.listenTcp(0));
  QTcpSocket socket;
  socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  QByteArray received;
  QElapsedTimer timer;
  double firstByteMs = -1;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    // Stamps the time only while nothing has been received, so clearing the buffer before each
    // case arms it again.
    if (received.isEmpty()) firstByteMs = double(timer.nsecsElapsed()) / 1e6;
    received += socket.readAll();
  });
  socket.connectToHost(QHostAddress::LocalHost, server.tcpPort());
  ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));

  struct Case {
    const char* name;
    std::vector<QByteArray> writes;  // 2 ms apart
    QByteArray reply;
    double minMs;
    double maxMs;
  };
  // A byte takes about 1.04 ms, so the minimum times are 8.3, 57.3 and 15.6 ms. In the last case
  // the second query is in after about 3 ms, while the first reply occupies the line until 8.3;
  // its own arrival therefore adds nothing to the total. The maximum times are loose, to allow for
  // a busy machine.
  const Case cases[] = {
      // "?" takes 1 byte time to arrive, the reply 7 more to leave.
      {"one query", {"?"}, "DEV88\r\n", WireMs(1 + 7), 50},
      // The reply waits for the input before it, blanks included.
      {"long input", {QByteArray(47, ' ') + "?"}, "DEV88\r\n", WireMs(48 + 7), 100},
      // The second reply waits for the first to leave the line.
      {"two replies", {"?", "?"}, "DEV88\r\nDEV88\r\n", WireMs(1 + 7 + 7), 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    received.clear();
    timer.start();
    for (size_t i = 0; i < c.writes.size(); ++i) {
      // Waits on the same clock that times the reply, so write i goes out no earlier than 2 * i ms
      // after the start.
      if (i > 0) WaitFor([&] { return timer.elapsed() >= 2 * qint64(i); });
      socket.write(c.writes[i]);
      socket.flush();
    }
    ASSERT_TRUE(WaitFor([&] { return received.size() >= c.reply.size(); }));
    const double lastByteMs = double(timer.nsecsElapsed()) / 1e6;
    EXPECT_EQ(received, c.reply);
    EXPECT_GE(lastByteMs, c.minMs);
    EXPECT_LT(lastByteMs, c.maxMs);
    // A reply goes out whole, when its last byte would have left.
    EXPECT_GE(firstByteMs, WireMs(int(c.writes[0].size()) + 7));
    RunFor(20);  // both lines idle again
  }
}

// At 76800 baud a query and its reply take 1.04 ms on the line: the reply never comes
// earlier, and not only at the next whole millisecond, 2 ms (on a busy machine not every
// time, so the fastest of many counts).
TEST(SimDeviceServerLineRate, RepliesPacedFinerThanMilliseconds) {
  SimDeviceServer server;
  server.setLineRate(76800);
  ASSERT_TRUE(server.listenTcp(0));
  QTcpSocket socket;
  socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  socket.connectToHost(QHostAddress::LocalHost, server.tcpPort());
  ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  // One byte of query and seven of reply at 10 bits each: about 1042 microseconds.
  const double wireUs = 8 * 10 * 1e6 / 76800;
  double fastestUs = 1e9;
  QElapsedTimer timer;
  // Stops at the first exchange under 1900 microseconds, which a reply held until the 2 ms tick
  // could not reach. Up to 200 tries are allowed before the test fails.
  for (int i = 0; i < 200 && fastestUs >= 1900; ++i) {
    QByteArray received;
    timer.start();
    socket.write("?");
    socket.flush();
    ASSERT_TRUE(WaitFor([&] {
      // The condition does the reading itself, so no readyRead handler is needed here.
      received += socket.readAll();
      return received.size() >= 7;
    }));
    const double us = double(timer.nsecsElapsed()) / 1e3;
    ASSERT_EQ(received, "DEV88\r\n");
    // The lower bound holds for each exchange, while the upper one below is asked of the fastest
    // alone.
    ASSERT_GE(us, wireUs);
    fastestUs = std::min(fastestUs, us);
  }
  EXPECT_LT(fastestUs, 1900.0);
}
