#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/tests/ModelFixture.h"
#include "pictures/HexUtils.h"
#include "pictures/TransferFrame.h"

using Lines = std::vector<std::string>;

namespace {

std::string Rec(uint8_t type, uint16_t address, const std::string& data = "") {
  return IntelHexBuildLine(type, address, data) + "\r\n";
}

TransferBitmap Picture(int width, int height, const std::function<uint32_t(int, int)>& color) {
  TransferBitmap bm;
  bm.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bm.SetPixel(x, y, color(x, y));
  return bm;
}

// Line noise without a record end: never a CR, but colons, points, hex digits and LFs.
std::string Noise(size_t size) {
  static constexpr char kChars[] = {':', '.', '0', '1', '9', 'A', 'f', 'x', '\n', ' ', '\0', char(0xFF)};
  std::mt19937 rng(17);
  std::string noise(size, ' ');
  for (char& c : noise) c = kChars[rng() % sizeof kChars];
  return noise;
}

// A transfer that shows how much received text it holds.
template <typename Frame>
class Watched : public Frame {
 public:
  using Frame::Frame;
  size_t Held() const { return this->rxBuffer_.size(); }
};

}  // namespace

// A transfer on a model connected over a recording serial line, with a hand-driven clock.
template <typename Frame>
class TransferTest : public ModelTest {
 protected:
  TransferTest() {
    auto t = std::make_unique<ManualTimer>();
    frameTimer = t.get();
    frame = std::make_unique<Watched<Frame>>(std::move(t), [this] { return now; });
  }
  void SetUp() override {
    Connect();
    previousHandlerCalls = 0;
    model.OnRecString = [this](TKTR_417_d&, int) { ++previousHandlerCalls; };
    frame->SetDriver(&model);
    frame->SetBitmap(&bitmap);
  }
  // Runs what is due now.
  void Settle() {
    for (int i = 0; i < 1000 && frameTimer->Enabled() && frameTimer->Interval() == 0; ++i) frameTimer->Fire();
  }
  void Advance(int ms) {
    now += ms;
    frameTimer->Fire();
    Settle();
  }
  void Device(const std::string& text) {
    Receive(text);
    Settle();
  }
  // Lines sent since the last call.
  Lines TakeSent() {
    Lines sent = serial->sent;
    serial->sent.clear();
    return sent;
  }
  void StartTransfer() {
    frame->Reset();
    frame->Start();
    Settle();
  }
  // The switch command answered and the fast line settled.
  void Switch() {
    StartTransfer();
    ASSERT_EQ(TakeSent(), Lines{"6LM"});
    Device(".1\r");
    EXPECT_EQ(serial->baud, 115200u);
    Advance(100);
  }
  // Nothing comes back: after 3000 ms and the settling pause the transfer aborts and fails.
  void ExpectReplyTimeOut() {
    Advance(2999);
    EXPECT_TRUE(TakeSent().empty());
    Advance(1);
    Advance(100);
    EXPECT_EQ(TakeSent(), Lines{Rec(4, 0)});
    EXPECT_EQ(frame->Message(), TThreadFrame::kFailure);
    ExpectLinkBack();
  }
  // Feeds 64 MiB of noise in chunks of several sizes, the clock running 1 ms a chunk; false
  // as soon as the transfer holds more received text than a few record lines.
  bool Flood() {
    static const std::string noise = Noise(70000);
    constexpr size_t kChunks[] = {65536, 1, 700, 40000};
    for (size_t fed = 0, i = 0; fed < (64u << 20); fed += kChunks[i % 4], ++i) {
      now += 1;
      Receive(std::string_view(noise).substr(i % 1000, kChunks[i % 4]));
      Settle();
      if (frame->Held() > 2048) return false;
    }
    return true;
  }
  void ExpectLinkBack() {
    EXPECT_TRUE(frame->IsBusy());  // until the last record has left the line
    Advance(100);
    EXPECT_TRUE(frame->IsDone());
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_EQ(serial->baud, 9600u);
    EXPECT_EQ(model.ConMode(), MODE_VAR);
    Receive("HP3\r\n");
    EXPECT_EQ(model.HPOSM(), 3u);
    EXPECT_EQ(previousHandlerCalls, 1);  // the window's handler is back
  }

  int64_t now = 1000;
  ManualTimer* frameTimer = nullptr;
  std::unique_ptr<Watched<Frame>> frame;
  TransferBitmap bitmap;
  int previousHandlerCalls = 0;
};

using DownloadTest = TransferTest<TThreadFrameRaw>;
using UploadTest = TransferTest<TThreadFrameReceive>;

TEST(RunLength, Encode) {
  uint8_t same[32], different[32], coded[66];
  for (int i = 0; i < 32; ++i) {
    same[i] = 0x7F;
    different[i] = uint8_t(i);
  }
  ASSERT_EQ(RunLengthEncode(same, 32, coded), 2);
  EXPECT_EQ(coded[0], 32);
  EXPECT_EQ(coded[1], 0x7F);
  EXPECT_EQ(RunLengthEncode(different, 32, coded), -1);
  EXPECT_EQ(RunLengthEncode(same, 1, coded), -1);
  EXPECT_EQ(RunLengthEncode(same, 0, coded), -1);
  const uint8_t mixed[] = {1, 1, 1, 1, 2, 2, 2, 2};
  ASSERT_EQ(RunLengthEncode(mixed, 8, coded), 4);
  uint8_t decoded[32];
  EXPECT_EQ(RunLengthDecode(coded, 4, decoded, 32), 8);
  EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 8), std::vector<uint8_t>(mixed, mixed + 8));
  const uint8_t tooLong[] = {30, 1, 3, 2};
  EXPECT_EQ(RunLengthDecode(tooLong, 4, decoded, 32), -1);
}

TEST_F(DownloadTest, StillPictureOfDifferentPixels) {
  bitmap = Picture(32, 1, [](int x, int) { return MakeColor(uint8_t(x), uint8_t(x + 64), uint8_t(x + 128)); });
  frame->SetPicKind(2);
  frame->SetPicNumber(3);
  frame->SetDelay(40);
  Switch();
  uint8_t r[32], g[32], b[32];
  for (int i = 0; i < 32; ++i) r[i] = uint8_t(i), g[i] = uint8_t(i + 64), b[i] = uint8_t(i + 128);
  const Lines expected = {Rec(2, 1, "0203"),         Rec(2, 2, "00200001"),       Rec(2, 5, "010028"),
                          Rec(2, 3),                 Rec(0, 1, BytesToHex(r, 32)), Rec(0, 2, BytesToHex(g, 32)),
                          Rec(0, 0x23, BytesToHex(b, 32)), Rec(1, 0)};
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(TakeSent(), Lines{expected[i]}) << "record " << i;
    if (i + 1 == expected.size()) break;
    EXPECT_TRUE(frame->IsBusy());
    Device(".1\r");
  }
  ExpectLinkBack();
  EXPECT_EQ(frame->Message(), "");
  EXPECT_DOUBLE_EQ(frame->Progress(), 100.0);
}

TEST_F(DownloadTest, UniformPictureIsOneBlockAndRepeats) {
  bitmap = Picture(64, 4, [](int, int) { return 0x00112233u; });
  Switch();
  for (int i = 0; i < 4; ++i) {
    TakeSent();
    Device(".1\r");
  }
  // One block of 32 equal pixels: one run-length pair per channel.
  EXPECT_EQ(TakeSent(), Lines{Rec(0, 17, "2033")});
  Device(".1\r");
  EXPECT_EQ(TakeSent(), Lines{Rec(0, 18, "2022")});
  Device(".1\r");
  EXPECT_EQ(TakeSent(), Lines{Rec(0, 51, "2011")});
  Device(".1\r");
  EXPECT_EQ(TakeSent(), Lines{Rec(3, 7)});  // the 7 other blocks
  Device(".1\r");
  EXPECT_EQ(TakeSent(), Lines{Rec(1, 0)});
  ExpectLinkBack();
}

TEST_F(DownloadTest, RefusedRecordsAreSentAgain) {
  bitmap = Picture(2, 2, [](int x, int y) { return uint32_t(x + 2 * y); });
  Switch();
  const std::string header = Rec(2, 1, "0000");
  EXPECT_EQ(TakeSent(), Lines{header});
  Device(".0\r");  // a refused header goes out again at once
  EXPECT_EQ(TakeSent(), Lines{header});
  Device(".1\r");
  const std::string size = Rec(2, 2, "00020002");
  EXPECT_EQ(TakeSent(), Lines{size});
  Device(".0\r");  // a refused size record waits for the next acceptance
  EXPECT_TRUE(TakeSent().empty());
  Device(".1\r");
  EXPECT_EQ(TakeSent(), Lines{size});
  // Garbage and a damaged line are no reply.
  Device(":0200\r:02000102020300\r");
  EXPECT_TRUE(TakeSent().empty());
  Device(".1\r");
  EXPECT_EQ(TakeSent(), Lines{Rec(2, 5, "010000")});
}

TEST_F(DownloadTest, NoAnswerToTheSwitchAbortsAtTheSlowRate) {
  bitmap = Picture(4, 4, [](int, int) { return 0u; });
  StartTransfer();
  EXPECT_EQ(TakeSent(), Lines{"6LM"});
  ExpectReplyTimeOut();
}

TEST_F(DownloadTest, SilentDeviceTimesOutAndTheFirstPixelsMayTakeLong) {
  bitmap = Picture(4, 4, [](int x, int) { return uint32_t(x); });
  Switch();
  for (int i = 0; i < 3; ++i) {
    TakeSent();
    Device(".1\r");
  }
  EXPECT_EQ(TakeSent(), Lines{Rec(2, 3)});  // the start of pixels
  Advance(200000);
  EXPECT_TRUE(frame->IsBusy());
  Device(".1\r");
  EXPECT_EQ(TakeSent().size(), 1u);  // red
  ExpectReplyTimeOut();
}

// A line flooded with noise neither grows the receive buffer nor holds off the time-out.
TEST_F(DownloadTest, NoiseWithoutRecordEndsIsBoundedAndTimesOut) {
  bitmap = Picture(4, 4, [](int x, int) { return uint32_t(x); });
  Switch();
  EXPECT_EQ(TakeSent(), Lines{Rec(2, 1, "0000")});
  const int64_t sentAt = now;
  ASSERT_TRUE(Flood());
  ASSERT_LT(now - sentAt, 2999);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_TRUE(frame->IsBusy());
  Advance(int(sentAt + 2999 - now));
  ExpectReplyTimeOut();
}

TEST_F(DownloadTest, AbortInEveryState) {
  bitmap = Picture(40, 2, [](int x, int) { return uint32_t(x * 3); });
  // Abort after n replies, for every point of the transfer.
  for (int replies = 0; replies <= 9; ++replies) {
    previousHandlerCalls = 0;
    model.OnRecString = [this](TKTR_417_d&, int) { ++previousHandlerCalls; };
    StartTransfer();
    Device(".1\r");
    Advance(100);
    for (int i = 0; i < replies; ++i) Device(".1\r");
    TakeSent();
    frame->Abort();
    Settle();
    Advance(100);
    EXPECT_EQ(TakeSent(), Lines{Rec(4, 0)}) << replies;
    EXPECT_EQ(frame->Message(), TThreadFrame::kAbortedByUser);
    ExpectLinkBack();
  }
  // While idle an abort changes nothing.
  frame->Abort();
  Settle();
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(frame->State(), 0);
}

TEST_F(DownloadTest, AnimationBlocksStopAtFrameBoundariesAndDelayIsClamped) {
  bitmap = Picture(10, 4, [](int x, int y) { return uint32_t(x + 10 * y); });
  frame->SetSegments(2);
  frame->SetDelay(70000);
  Switch();
  Lines sent;
  for (int i = 0; i < 12; ++i) {
    for (auto& line : TakeSent()) sent.push_back(line);
    Device(".1\r");
  }
  for (auto& line : TakeSent()) sent.push_back(line);
  EXPECT_EQ(sent[1], Rec(2, 2, "000A0002"));
  EXPECT_EQ(sent[2], Rec(2, 5, "02FFFF"));
  // 20 pixels, then 20: a block never crosses into the next frame.
  EXPECT_EQ(HexToInt(sent[4].substr(1, 2)), 20u);
  EXPECT_EQ(HexToInt(sent[7].substr(1, 2)), 20u);
  EXPECT_EQ(sent.back(), Rec(1, 0));
}

TEST_F(DownloadTest, NoDriverFailsAtOnce) {
  TThreadFrameRaw lonely(std::make_unique<ManualTimer>(), [] { return int64_t(0); });
  lonely.Start();
  EXPECT_TRUE(lonely.IsDone());
  EXPECT_EQ(lonely.Message(), TThreadFrame::kFailure);
  EXPECT_EQ(lonely.Progress(), 0.0);
}

TEST_F(UploadTest, ReadsAStoredPicture) {
  bitmap = Picture(3, 3, [](int, int) { return 0x00ABCDEFu; });
  frame->SetPicKind(1);
  frame->SetPicNumber(2);
  Switch();
  EXPECT_EQ(TakeSent(), Lines{Rec(2, 1, "0102")});
  Device(".1\r");
  EXPECT_EQ(TakeSent(), Lines{Rec(2, 4)});
  const std::string accept = ".1\r\r\n";
  Device(IntelHexBuildLine(2, 2, "00400001") + "\r");  // 64 x 1 per frame
  EXPECT_EQ(TakeSent(), Lines{accept});
  Device(IntelHexBuildLine(2, 5, "020064") + "\r");  // 2 frames, 100 ms
  EXPECT_EQ(TakeSent(), Lines{accept});
  EXPECT_EQ(frame->Segments(), 2);
  EXPECT_EQ(frame->Delay(), 100u);
  // Blocks of 32: raw, then run-length coded; a damaged line is refused and comes again.
  uint8_t ramp[32];
  for (int i = 0; i < 32; ++i) ramp[i] = uint8_t(i);
  const std::string rampHex = BytesToHex(ramp, 32);
  for (int block = 0; block < 4; ++block) {
    if (block % 2 == 0) {
      Device(IntelHexBuildLine(0, 1, rampHex) + "\r");
      Device(IntelHexBuildLine(0, 2, rampHex) + "\r");
      Device(IntelHexBuildLine(0, 0x23, rampHex) + "\r");
    } else {
      Device(IntelHexBuildLine(0, 17, "2010") + "\r");
      std::string damaged = IntelHexBuildLine(0, 18, "2020");
      damaged.back() = damaged.back() == '0' ? '1' : '0';
      TakeSent();
      Device(damaged + "\r");
      EXPECT_EQ(TakeSent(), Lines{".0\r\r\n"});
      Device(IntelHexBuildLine(0, 18, "2020") + "\r");
      Device(IntelHexBuildLine(0, 0x33, "2030") + "\r");
    }
  }
  EXPECT_EQ(bitmap.Width, 3);  // the old picture stays until the end
  Device(IntelHexBuildLine(1, 0, "") + "\r");
  ExpectLinkBack();
  EXPECT_EQ(frame->Message(), "");
  ASSERT_EQ(bitmap.Width, 64);
  ASSERT_EQ(bitmap.Height, 2);
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(bitmap.Pixel(x, 0), x < 32 ? MakeColor(uint8_t(x), uint8_t(x), uint8_t(x)) : 0x00302010u) << x;
    EXPECT_EQ(bitmap.Pixel(x, 1), bitmap.Pixel(x, 0)) << x;
  }
}

TEST_F(UploadTest, ShortLastBlockWritesOnlyWhatItCarries) {
  Switch();
  TakeSent();
  Device(".1\r");
  Device(IntelHexBuildLine(2, 2, "00030002") + "\r");
  Device(IntelHexBuildLine(2, 5, "010000") + "\r");
  // 6 pixels: a block of 4 then one of 2; a record without the last-channel flag only fills.
  Device(IntelHexBuildLine(0, 1, "01020304") + "\r");
  Device(IntelHexBuildLine(0, 2, "01020304") + "\r");
  Device(IntelHexBuildLine(0, 0x23, "01020304") + "\r");
  Device(IntelHexBuildLine(0, 1, "0506") + "\r");
  Device(IntelHexBuildLine(0, 2, "0506") + "\r");
  Device(IntelHexBuildLine(0, 3, "0506") + "\r");
  EXPECT_EQ(frame->PixelsDone(), 4u);
  Device(IntelHexBuildLine(0, 0x23, "0506") + "\r");
  EXPECT_EQ(frame->PixelsDone(), 6u);
  Device(IntelHexBuildLine(1, 0, "") + "\r");
  ASSERT_EQ(bitmap.Width, 3);
  EXPECT_EQ(bitmap.Pixel(2, 1), 0x00060606u);
}

TEST_F(UploadTest, RefusedAndFailedPicturesKeepTheOldOne) {
  struct Case {
    std::string size, animation, message;
  };
  const Case cases[] = {
      {"00000000", "", "No Logo or Frame Stored"},
      {"00000005", "", "0 x 5"},
      {"FFFFFFFF", "", "65535 x 65535"},
      {"00640014", "00", "without any frame"},
      {"04000400", "05", "more than its frame memory"},
      {"00640014", "unexpected", TThreadFrame::kFailure},
  };
  const TransferBitmap old = Picture(2, 2, [](int x, int y) { return uint32_t(x * y + 7); });
  for (const auto& c : cases) {
    bitmap = old;
    previousHandlerCalls = 0;
    Switch();
    TakeSent();
    Device(".1\r");
    TakeSent();
    Device(IntelHexBuildLine(2, 2, c.size) + "\r");
    if (!c.animation.empty()) {
      EXPECT_EQ(TakeSent(), Lines{".1\r\r\n"});
      Device(c.animation == "unexpected" ? IntelHexBuildLine(0, 1, "00") + "\r"
                                         : IntelHexBuildLine(2, 5, c.animation + "0000") + "\r");
    }
    // A device still in the middle of its picture is released by the abort record.
    const Lines refusal = c.size == "00000000" ? Lines{".0\r\r\n"} : Lines{".0\r\r\n", Rec(4, 0)};
    EXPECT_EQ(TakeSent(), refusal) << c.size;
    EXPECT_NE(frame->Message().find(c.message), std::string::npos) << frame->Message();
    EXPECT_EQ(bitmap, old);
    ExpectLinkBack();
  }
}

TEST_F(UploadTest, AnimationSizeAndAbort) {
  Switch();
  TakeSent();
  Device(".1\r");
  Device(IntelHexBuildLine(2, 2, "00640014") + "\r");
  Device(IntelHexBuildLine(2, 5, "050000") + "\r");
  EXPECT_EQ(frame->Progress(), 0.0);
  Device(IntelHexBuildLine(0, 0x23, "0102") + "\r");
  EXPECT_DOUBLE_EQ(frame->Progress(), 200.0 / (100.0 * 100.0));
  TakeSent();
  frame->Abort();
  Settle();
  EXPECT_EQ(TakeSent(), Lines{".0\r\r\n"});
  Advance(100);
  EXPECT_EQ(TakeSent(), Lines{Rec(4, 0)});
  EXPECT_EQ(frame->Message(), TThreadFrame::kAbortedByUser);
  ExpectLinkBack();
}

TEST_F(UploadTest, AbortWhileWaitingForTheSwitch) {
  StartTransfer();
  EXPECT_EQ(TakeSent(), Lines{"6LM"});
  Advance(60000);  // the upload has no time-out
  EXPECT_TRUE(frame->IsBusy());
  frame->Abort();
  Settle();
  EXPECT_EQ(TakeSent(), Lines{".0\r\r\n"});
  Advance(100);
  EXPECT_EQ(TakeSent(), Lines{Rec(4, 0)});
  ExpectLinkBack();
}

// The upload has no time-out: noise that overflows the receive buffer counts as a damaged line
// and is refused, so that the device sends its record again; a whole record is taken.
TEST_F(UploadTest, NoiseWithoutRecordEndsIsBoundedAndRefused) {
  Switch();
  TakeSent();
  Device(".1\r");
  Device(IntelHexBuildLine(2, 2, "00200001") + "\r");
  Device(IntelHexBuildLine(2, 5, "010000") + "\r");
  TakeSent();
  ASSERT_TRUE(Flood());
  const Lines sent = TakeSent();
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(size_t(std::count(sent.begin(), sent.end(), ".0\r\r\n")), sent.size());
  EXPECT_TRUE(frame->IsBusy());
  // Behind more noise than a line holds, in the same chunk.
  Device(Noise(5000) + IntelHexBuildLine(0, 0x11, "2001") + "\r");
  EXPECT_EQ(TakeSent(), Lines{".1\r\r\n"});
  Device(Noise(3) + IntelHexBuildLine(0, 0x12, "2002") + "\r");
  Device(IntelHexBuildLine(0, 0x33, "2003") + "\r");
  EXPECT_EQ(TakeSent(), (Lines{".1\r\r\n", ".1\r\r\n"}));
  Device(IntelHexBuildLine(1, 0, "") + "\r");
  ExpectLinkBack();
  EXPECT_EQ(frame->Message(), "");
  ASSERT_EQ(bitmap.Width, 32);
  EXPECT_EQ(bitmap.Pixel(31, 0), 0x00030201u);
}

// An acknowledgement is taken before a record line that stands in front of it.
TEST_F(UploadTest, AcknowledgementBeforeAnEarlierRecordLine) {
  Switch();
  TakeSent();
  Device(IntelHexBuildLine(2, 2, "00010001") + "\r.1\r");
  EXPECT_EQ(TakeSent(), Lines{Rec(2, 4)});
}

TEST_F(DownloadTest, ResetThenStartBeginsAfresh) {
  bitmap = Picture(1, 1, [](int, int) { return 5u; });
  Switch();
  TakeSent();
  frame->Abort();
  Settle();
  Advance(100);
  ExpectLinkBack();
  EXPECT_EQ(TakeSent(), Lines{Rec(4, 0)});
  previousHandlerCalls = 0;
  StartTransfer();
  EXPECT_EQ(TakeSent(), Lines{"6LM"});
  EXPECT_EQ(frame->Message(), "");
  EXPECT_EQ(frame->PixelsDone(), 0u);
}

// Once the transfer has its result, an abort in the last pause neither undoes nor misreports it.
TEST_F(DownloadTest, AbortAfterTheEndRecordIsTooLate) {
  bitmap = Picture(32, 1, [](int x, int) { return MakeColor(uint8_t(x), 0, 0); });
  Switch();
  for (Lines sent = TakeSent(); sent != Lines{Rec(1, 0)}; sent = TakeSent()) {
    ASSERT_FALSE(sent.empty());
    Device(".1\r");
  }
  frame->Abort();
  EXPECT_EQ(TakeSent(), Lines{});
  ExpectLinkBack();
  EXPECT_EQ(frame->Message(), "");
}

TEST_F(UploadTest, AbortAfterTheEndRecordIsTooLate) {
  bitmap = Picture(3, 3, [](int, int) { return 0x00ABCDEFu; });
  Switch();
  Device(".1\r");
  Device(IntelHexBuildLine(2, 2, "00010001") + "\r");  // 1 x 1
  Device(IntelHexBuildLine(2, 5, "010000") + "\r");
  Device(IntelHexBuildLine(0, 1, "10") + "\r");
  Device(IntelHexBuildLine(0, 2, "20") + "\r");
  Device(IntelHexBuildLine(0, 0x23, "30") + "\r");
  Device(IntelHexBuildLine(1, 0, "") + "\r");
  TakeSent();
  frame->Abort();
  EXPECT_EQ(TakeSent(), Lines{});
  ExpectLinkBack();
  EXPECT_EQ(frame->Message(), "");
  ASSERT_EQ(bitmap.Width, 1);
  EXPECT_EQ(bitmap.Pixel(0, 0), MakeColor(0x10, 0x20, 0x30));
}
