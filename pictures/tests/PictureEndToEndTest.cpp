// Pictures to the simulated device and back, over a real link and the real event loop.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "model/QtTransports.h"
#include "pictures/TransferFrame.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"

namespace {

// Everything runs twenty times faster than on a real line: time-outs of 3000 ms take 150 ms.
constexpr double kTimeScale = 0.25;

// The cast to whole milliseconds comes before the multiplication, so the value moves in steps of
// 20. The steady clock never runs backwards, which keeps intervals measured with it valid.
int64_t FastClock() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 20;
}

enum class Link { Tcp, Pty };

// The same seed gives the same picture. The top byte stays zero because a transfer carries three
// colour channels, and a bit there would break the comparison with what comes back.
TransferBitmap RandomPicture(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  TransferBitmap bm;
  bm.SetSize(width, height);
  for (auto& p : bm.Pixels) p = rng() & 0xFFFFFF;
  return bm;
}

class PictureEndToEnd : public testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    model = std::make_unique<TKTR_417_d>(DeviceLinkParts(kTimeScale));
    model->SetVarRanges(ConstantVarRanges, false);
    if (GetParam() == Link::Tcp) {
      // Port 0 lets the system choose a free port, which the simulator then reports to the model.
      ASSERT_TRUE(sim.listenTcp(0));
      model->SetIpRemoteAddress("127.0.0.1");
      model->SetIpRemotePort(sim.tcpPort());
      model->SetConType(CON_TCP);
    } else {
      ASSERT_TRUE(sim.openPty());
      model->SetPort(sim.ptyPath().toStdString());
      model->SetConType(CON_RS232);
    }
    ASSERT_TRUE(WaitFor([&] { return model->Connected() && model->SupervisorState() >= 5; }));
    for (auto* f : std::initializer_list<TThreadFrame*>{&download, &upload}) f->SetDriver(model.get());
    // The frames keep the address, so a test changes the picture by assigning to sent or received,
    // with no further SetBitmap.
    download.SetBitmap(&sent);
    upload.SetBitmap(&received);
  }
  // A transfer puts its own handler in OnRecString, so it is cleared before the model goes. The
  // model goes before the simulator it talks to; the frames must not be used after this.
  void TearDown() override {
    model->OnRecString = nullptr;
    model.reset();
  }

  // True means only that the transfer ended, even if it failed or was aborted; the outcome is in
  // Message(), which is empty on success. Reset comes first because a frame serves several
  // transfers in one test.
  bool Run(TThreadFrame& frame) {
    frame.Reset();
    frame.Start();
    return WaitFor([&] { return frame.IsDone(); }, 10000);
  }
  // Sets every parameter on each call, so the segments and delay of an earlier animation do not
  // carry over into the next picture.
  bool Send(uint8_t kind, uint8_t number, uint8_t segments = 1, uint32_t delay = 0) {
    download.SetPicKind(kind);
    download.SetPicNumber(number);
    download.SetSegments(segments);
    download.SetDelay(delay);
    return Run(download);
  }
  bool Fetch(uint8_t kind, uint8_t number) {
    upload.SetPicKind(kind);
    upload.SetPicNumber(number);
    return Run(upload);
  }

  // Register mode at 9600 baud, and the supervisor talking to the device again.
  void ExpectLinkRestored() {
    EXPECT_EQ(model->ConMode(), MODE_VAR);
    if (GetParam() == Link::Pty) {
      EXPECT_EQ(sim.ptyBaud(), 9600);
    }
    EXPECT_FALSE(sim.device().PictureModeActive());
    const uint64_t probes = sim.device().ProbeCount();
    // Cleared so that 88 can only come from a new answer of the device.
    model->SetDEV(0);
    EXPECT_TRUE(WaitFor([&] { return sim.device().ProbeCount() > probes + 1 && model->DEV() == 88; }));
    EXPECT_TRUE(model->Connected());
    model->SetHPOSM(9);
    EXPECT_TRUE(WaitFor([&] { return model->HPOSM() == 9; }));
  }

  SimDeviceServer sim;
  std::unique_ptr<TKTR_417_d> model;
  TThreadFrameRaw download{std::make_unique<QtLinkTimer>(kTimeScale), FastClock};
  TThreadFrameReceive upload{std::make_unique<QtLinkTimer>(kTimeScale), FastClock};
  TransferBitmap sent;
  TransferBitmap received;
};

TEST_P(PictureEndToEnd, PicturesGoToTheDeviceAndComeBackPixelForPixel) {
  struct Case {
    const char* name;
    uint8_t kind, number;
    int width, frameHeight, segments;
    uint32_t delay;
  };
  // With blocks of at most 32 pixels the sizes end differently: 40 x 3 is 120 pixels, three full
  // blocks and one of 24; 64 x 16 is exactly 32 blocks; 30 pixels a frame make each block of the
  // animation stop short at a frame boundary.
  const Case cases[] = {
      {"still logo", 2, 1, 40, 3, 1, 0},
      {"frame", 1, 3, 64, 16, 1, 0},
      {"animation of 3 frames of 30 pixels", 3, 9, 10, 3, 3, 120},
  };
  unsigned seed = 1;
  for (const auto& c : cases) {
    // The frames of an animation stand below each other in one bitmap: 3 frames of 10 x 3 make 10
    // x 9.
    sent = RandomPicture(c.width, c.frameHeight * c.segments, seed++);
    ASSERT_TRUE(Send(c.kind, c.number, uint8_t(c.segments), c.delay)) << c.name;
    EXPECT_EQ(download.Message(), "") << c.name;
    EXPECT_DOUBLE_EQ(download.Progress(), 100.0) << c.name;
    const SimPicture* stored = sim.device().StoredPicture(c.kind, c.number);
    ASSERT_NE(stored, nullptr) << c.name;
    EXPECT_EQ(stored->width, c.width) << c.name;
    EXPECT_EQ(stored->segmentHeight, c.frameHeight) << c.name;
    EXPECT_EQ(stored->segments, c.segments) << c.name;
    EXPECT_EQ(stored->delay, c.delay) << c.name;
    EXPECT_EQ(stored->pixels, sent.Pixels) << c.name;

    // A small unrelated picture, so that equality below proves that both size and pixels were
    // replaced.
    received = RandomPicture(2, 2, 99);
    ASSERT_TRUE(Fetch(c.kind, c.number)) << c.name;
    EXPECT_EQ(upload.Message(), "") << c.name;
    EXPECT_EQ(received, sent) << c.name;
    EXPECT_EQ(upload.Segments(), c.segments) << c.name;
    EXPECT_EQ(upload.Delay(), c.delay) << c.name;
  }
  ExpectLinkRestored();
}

TEST_P(PictureEndToEnd, UniformPictureIsOneBlockAndRepeatRecords) {
  // 4096 equal pixels are 128 blocks: the first goes out as one run-length record per channel, and
  // a single repeat record stands for the other 127.
  sent.SetSize(64, 64);
  std::fill(sent.Pixels.begin(), sent.Pixels.end(), 0x00336699u);
  ASSERT_TRUE(Send(2, 4));
  EXPECT_EQ(sim.device().RepeatRecordsReceived(), 1u);
  EXPECT_EQ(sim.device().RunLengthRecordsReceived(), 3u);
  // Header, size, animation, start, one block of three records, one repeat: 8 records.
  EXPECT_EQ(sim.device().RecordsReceived(), 9u);  // and the end record
  sim.device().SetUploadRunLength(true);
  sim.device().CorruptUploadRecordOnce(5);
  ASSERT_TRUE(Fetch(2, 4));
  EXPECT_EQ(received, sent);
  ExpectLinkRestored();
}

// A record sent by a state that does not wait (the header, a block's red record) goes out
// again at once; one sent after a wait is sent again only on the next acceptance, which a
// device that refused does not send: the transfer then times out.
TEST_P(PictureEndToEnd, RefusedRecordIsHandledByTheStateThatSentIt) {
  sent = RandomPicture(50, 5, 7);
  // Records count from 1: header, size, animation, start, then the first block's red record as
  // number 5.
  const std::pair<int, const char*> cases[] = {{1, ""}, {5, ""}, {2, TThreadFrame::kFailure}};
  uint8_t number = 1;
  for (auto [record, message] : cases) {
    sim.device().RefuseRecordOnce(record);
    ASSERT_TRUE(Send(1, number)) << record;
    EXPECT_EQ(download.Message(), message) << record;
    const SimPicture* stored = sim.device().StoredPicture(1, number);
    if (*message == 0) {
      ASSERT_NE(stored, nullptr) << record;
      EXPECT_EQ(stored->pixels, sent.Pixels) << record;
    } else {
      EXPECT_EQ(stored, nullptr) << record;
    }
    ExpectLinkRestored();
    // A fresh number, so that a picture stored by an earlier case cannot pass for this one.
    ++number;
  }
}

TEST_P(PictureEndToEnd, FailuresEndAtTheSlowRateAndKeepThePicture) {
  sent = RandomPicture(40, 4, 3);
  sim.device().SetSilentSwitch(true);
  ASSERT_TRUE(Send(2, 2));
  EXPECT_EQ(download.Message(), TThreadFrame::kFailure);
  EXPECT_EQ(sim.device().StoredPicture(2, 2), nullptr);
  ExpectLinkRestored();

  sim.device().SetSilentSwitch(false);
  sim.device().StallAfterRecords(8);
  ASSERT_TRUE(Send(2, 2));
  EXPECT_EQ(download.Message(), TThreadFrame::kFailure);
  sim.device().StallAfterRecords(0);
  ExpectLinkRestored();

  received = RandomPicture(3, 3, 5);
  const TransferBitmap before = received;
  // This test stores nothing under 7, 7, so the upload has no picture to read and must leave its
  // bitmap alone.
  ASSERT_TRUE(Fetch(7, 7));
  EXPECT_EQ(upload.Message(), "No Logo or Frame Stored");
  EXPECT_EQ(received, before);
  ExpectLinkRestored();
}

TEST_P(PictureEndToEnd, OperatorAbortsAtAnyPoint) {
  sent = RandomPicture(64, 8, 11);
  // The 512 random pixels need 16 blocks of three records after the four opening ones, so 20
  // records is still well inside the transfer. With 0 the wait ends at once and the abort directly
  // follows the start.
  for (uint64_t after : {0, 1, 3, 5, 9, 20}) {
    const uint64_t before = sim.device().RecordsReceived();
    download.SetPicKind(1);
    download.SetPicNumber(2);
    download.Reset();
    download.Start();
    ASSERT_TRUE(WaitFor([&] { return sim.device().RecordsReceived() >= before + after || download.IsDone(); }));
    download.Abort();
    ASSERT_TRUE(WaitFor([&] { return download.IsDone(); })) << after;
    EXPECT_EQ(download.Message(), TThreadFrame::kAbortedByUser) << after;
    ExpectLinkRestored();
  }
  // Put into the simulator directly, since each download above was aborted. The abort below then
  // comes after at least 64 of its 512 pixels.
  sim.device().SetStoredPicture(1, 5, SimPicture{64, 8, 1, 0, sent.Pixels});
  upload.SetPicKind(1);
  upload.SetPicNumber(5);
  upload.Reset();
  upload.Start();
  ASSERT_TRUE(WaitFor([&] { return upload.PixelsDone() >= 64; }));
  upload.Abort();
  ASSERT_TRUE(WaitFor([&] { return upload.IsDone(); }));
  EXPECT_EQ(upload.Message(), TThreadFrame::kAbortedByUser);
  ExpectLinkRestored();
}

INSTANTIATE_TEST_SUITE_P(Links, PictureEndToEnd, testing::Values(Link::Tcp, Link::Pty),
                         [](const testing::TestParamInfo<Link>& info) {
                           return info.param == Link::Tcp ? "Tcp" : "Pty";
                         });

}  // namespace
