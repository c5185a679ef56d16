/*
 * Tests the wave object and the ALSA output without a sound card. The first half installs a
 * recording output, so that loading, playing and destroying a wave show up as a list of calls. The
 * second half runs the ALSA output on a fake PCM device; the test and the device share one state
 * object, through which the test steers the player and counts its opens, writes, waits and closes.
 */
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "widgets/core/OWDWave.h"
#include "widgets/core/SoundOutput.h"

namespace {

// Records what the wave asks of the sound output.
class RecordingOutput : public SoundOutput {
 public:
  bool available = true;
  std::vector<std::string> calls;
  // Shares ownership of the bytes last played, so they can still be read after the wave is
  // reloaded or destroyed.
  std::shared_ptr<const QByteArray> playing;

  bool Available() const override { return available; }
  bool Play(std::shared_ptr<const QByteArray> wave) override {
    calls.push_back("play " + std::to_string(wave->size()));
    playing = std::move(wave);
    return true;
  }
  void Stop() override { calls.push_back("stop"); }
};

struct WaveFixture : testing::Test {
  WaveFixture() { OWDSetSoundOutput(&output); }
  // Runs before the member output is destroyed, so the global pointer never outlives the recorder.
  ~WaveFixture() override { OWDSetSoundOutput(nullptr); }
  RecordingOutput output;
};

// A 16-bit mono PCM image at 8000 Hz with a few samples (4 unless told), then any extra bytes.
QByteArray WaveImage(uint16_t formatTag = 1, const QByteArray& extra = {}, int frames = 4) {
  QByteArray b;
  QBuffer s(&b);
  s.open(QIODevice::WriteOnly);
  s.write("RIFF");
  // The RIFF size leaves out its own 8-byte header and the extra bytes: 36 + 2 * 4 = 44 for the
  // default image of 52 bytes.
  WriteInt(s, uint32_t(36 + 2 * frames));
  s.write("WAVEfmt ");
  WriteInt(s, 16);
  // Little-endian fields: the format tag, 1 channel, 0x1F40 = 8000 frames a second, 0x3E80 = 16000
  // bytes a second, 2 bytes a frame, 16 bits a sample.
  const uint8_t fmt[] = {uint8_t(formatTag), uint8_t(formatTag >> 8), 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
  s.write(reinterpret_cast<const char*>(fmt), sizeof fmt);
  s.write("data");
  WriteInt(s, uint32_t(2 * frames));
  s.write(QByteArray(2 * frames, '\x10'));
  s.write(extra);
  return b;
}

void Load(TOWDWave& wave, const QByteArray& bytes) {
  QBuffer s;
  s.setData(bytes);
  s.open(QIODevice::ReadOnly);
  wave.LoadFromStream(s);
}

TEST_F(WaveFixture, LoadsHeaderAndPlays) {
  TOWDWave wave;
  int changes = 0;
  wave.OnChange = [&](Persistent*) { ++changes; };
  Load(wave, WaveImage(1, "tail"));
  EXPECT_EQ(wave.Size(), WaveImage().size() + 4) << "extra bytes are kept whole";
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(wave.WaveHeader().riffSize, 44u);
  EXPECT_EQ(wave.WaveHeader().samplesPerSecond, 8000u);
  EXPECT_EQ(wave.WaveHeader().channels, 1);
  EXPECT_TRUE(wave.WaveHeader().pcm);
  EXPECT_EQ(wave.WaveHeader().blockAlign, 2);

  // Loading can call the output too, so the list is emptied to leave just what Play adds.
  output.calls.clear();
  EXPECT_TRUE(wave.Play());
  // 52 bytes of image and 4 of "tail": the output is given the extra bytes as well.
  EXPECT_EQ(output.calls, (std::vector<std::string>{"play 56"}));
  // This image has 52 bytes, so a size of 56 in the output afterwards can only come from the first
  // one.
  Load(wave, WaveImage(2));
  EXPECT_EQ(output.calls.back(), "stop") << "replacing the data stops the sound first";
  EXPECT_FALSE(wave.WaveHeader().pcm) << "other formats load";
  EXPECT_EQ(output.playing->size(), 56) << "the output keeps its own bytes";
}

TEST_F(WaveFixture, EmptyWaveAndMissingDevice) {
  TOWDWave wave;
  Load(wave, WaveImage());
  // An empty stream is a valid load that empties the wave, unlike the malformed bytes tested
  // further down, which throw.
  Load(wave, {});
  EXPECT_TRUE(wave.IsEmpty());
  EXPECT_FALSE(wave.HasData());
  output.calls.clear();
  EXPECT_FALSE(wave.Play());
  EXPECT_TRUE(output.calls.empty()) << "no call to the sound output";

  Load(wave, WaveImage());
  // The wave has data again, so the refusal below comes from the device alone.
  output.available = false;
  EXPECT_FALSE(OWDWaveOutAvailable());
  EXPECT_FALSE(wave.Play());
}

TEST_F(WaveFixture, DestroyingStops) {
  auto wave = std::make_unique<TOWDWave>();
  Load(*wave, WaveImage());
  wave->Play();
  wave.reset();
  EXPECT_EQ(output.calls.back(), "stop");
  EXPECT_EQ(output.playing->size(), 52) << "a wave freed while playing leaves the bytes alive";
}

TEST_F(WaveFixture, MalformedDataKeepsThePreviousData) {
  QByteArray notWave = WaveImage();
  // Offset 8 holds the form type "WAVE" and offset 12 the chunk name "fmt "; each of the two
  // images spoils one of them.
  notWave.replace(8, 4, "AVI ");
  QByteArray noFmt = WaveImage();
  noFmt.replace(12, 4, "junk");
  // The cut at 33 bytes falls inside the format fields, which take bytes 20 to 35.
  const QByteArray cases[] = {notWave, noFmt, WaveImage().left(33), QByteArray("RIFF"), QByteArray("x")};
  for (const auto& bytes : cases) {
    TOWDWave wave;
    Load(wave, WaveImage(1, "kept"));
    try {
      Load(wave, bytes);
      FAIL() << "accepted";
    } catch (const EInvalidWave& e) {
      // A stream has no file name, so the message ends after the space; LoadFromFile puts the name
      // there.
      EXPECT_STREQ(e.what(), "TOWDWave: Cannot open file ");
    }
    EXPECT_EQ(*wave.Data(), WaveImage(1, "kept"));
  }
  // The "Data" record: a size beyond the stream is refused.
  TOWDWave wave;
  QBuffer s;
  // The record starts with a little-endian length: 255 is announced and 4 bytes follow.
  s.setData(QByteArray("\xff\x00\x00\x00RIFF", 8));
  s.open(QIODevice::ReadOnly);
  EXPECT_THROW(wave.ReadData(s), EOWDError);
  EXPECT_FALSE(wave.HasData());
}

TEST_F(WaveFixture, RecordsFilesAndAssign) {
  TOWDWave wave;
  Load(wave, WaveImage());
  QBuffer s;
  s.open(QIODevice::ReadWrite);
  wave.WriteData(s);
  // 0x34 = 52, the length of the image, goes before its bytes.
  EXPECT_EQ(s.data(), QByteArray("\x34\x00\x00\x00", 4) + WaveImage());
  s.seek(0);
  TOWDWave back;
  back.ReadData(s);
  EXPECT_EQ(*back.Data(), WaveImage());

  QTemporaryDir dir;
  const QString name = dir.filePath("ding.wav");
  wave.SaveToFile(name);
  EXPECT_EQ(*TOWDWave::CreateFromFile(name)->Data(), WaveImage());
  QFile bad(dir.filePath("bad.wav"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("RIFF....AVI ");
  // Closing writes out the buffered bytes before the wave opens the file by name.
  bad.close();
  try {
    back.LoadFromFile(bad.fileName());
    FAIL();
  } catch (const EInvalidWave& e) {
    EXPECT_EQ(std::string(e.what()), "TOWDWave: Cannot open file " + bad.fileName().toStdString());
  }

  TOWDWave copy;
  copy.Assign(&wave);
  EXPECT_EQ(*copy.Data(), WaveImage());
  // Equal contents in separate objects: the copy does not point at the data of its source.
  EXPECT_NE(copy.Data(), wave.Data());
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_FALSE(copy.HasData());
}

}  // namespace

namespace {

// A PCM device under the ALSA output: open refused or granted, writes that block until
// released, or a buffer that stays full. Otherwise it plays as an ALSA stream set up by
// snd_pcm_set_params does: prepared, it queues what is written and plays nothing until the
// queue reaches the start threshold (the buffer size) or it is started; running, it plays a
// tick's worth of frames at each wait or delay query, and runs under when the queue is empty.
struct FakePcm {
  // A full buffer of 400 frames takes five ticks to play out.
  static constexpr long kFramesPerTick = 80;

  // Used by the test and by the player's thread at once, hence the atomic counters and the mutex
  // around released. The plain fields openResult and writes are set before a Play or while the
  // player is held inside a write.
  struct State {
    int openResult = 0;
    enum { Accept, Block, Full } writes = Accept;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::atomic<int> opened = 0, writeCalls = 0, waits = 0, closed = 0;
    std::atomic<bool> inWrite = false;
    std::atomic<long> played = 0;
    std::atomic<int> startsRefused = 0;
  };

  class Device : public PcmDevice {
   public:
    explicit Device(std::shared_ptr<FakePcm::State> state) : state_(std::move(state)) {}
    int Open() override {
      ++state_->opened;
      return state_->openResult;
    }
    int SetParams(const Params& params) override {
      // Buffer size in frames: 8000 * 50000 / 1000000 = 400. The product is taken in 64 bits,
      // since 96000 * 50000 would no longer fit in 32.
      buffer_ = long(uint64_t(params.rate) * params.latencyUs / 1000000);
      stream_ = SND_PCM_STATE_PREPARED;
      return 0;
    }
    long Write(const char*, unsigned long count) override {
      ++state_->writeCalls;
      if (state_->writes == FakePcm::State::Full) return -EAGAIN;
      if (state_->writes == FakePcm::State::Block) {
        // Set before the wait, so a test that sees it knows the player has entered the write.
        state_->inWrite = true;
        std::unique_lock lock(state_->mutex);
        // The predicate covers a Release that came before the wait, and since released stays true,
        // later writes pass straight through.
        state_->changed.wait(lock, [this] { return state_->released; });
      }
      // After an underrun nothing is accepted until Recover has prepared the stream again.
      if (stream_ == SND_PCM_STATE_XRUN) return -EPIPE;
      const long room = buffer_ - queued_;
      if (room <= 0) return -EAGAIN;
      // A write may be short: of 1000 frames offered to an empty buffer of 400, 400 are taken and
      // the caller must offer the rest again.
      const long n = std::min(long(count), room);
      queued_ += n;
      // 400 queued frames start the stream here; with 399 it stays prepared until Start is called.
      if (stream_ == SND_PCM_STATE_PREPARED && queued_ >= buffer_) stream_ = SND_PCM_STATE_RUNNING;
      return n;
    }
    int Recover(int error) override {
      // Only an underrun can be recovered from; another error is handed back unchanged.
      if (error != -EPIPE) return error;
      stream_ = SND_PCM_STATE_PREPARED;
      queued_ = 0;
      return 0;
    }
    int State() override { return stream_; }
    int Start() override {
      // Just a prepared stream can be started. Refusals are counted so a test can tell that the
      // player did not start a running one.
      if (stream_ != SND_PCM_STATE_PREPARED) {
        ++state_->startsRefused;
        return -EBADFD;
      }
      stream_ = SND_PCM_STATE_RUNNING;
      return 0;
    }
    int Wait(int timeoutMs) override {
      ++state_->waits;
      // The sleep is capped at 5 ms, which keeps tests short whatever timeout the player asks for.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 5)));
      Tick();
      return 0;
    }
    int Delay(long& frames) override {
      // The tick comes first, so the query that drains the last frames already reports the
      // underrun: with 80 queued it returns -EPIPE, not a delay of 0.
      Tick();
      if (stream_ == SND_PCM_STATE_XRUN) return -EPIPE;
      frames = queued_;
      return 0;
    }
    void Close() override { ++state_->closed; }

   private:
    void Tick() {
      // Frames left in a prepared stream are never played, so a player that forgets Start would
      // wait for ever on a short sound.
      if (stream_ != SND_PCM_STATE_RUNNING) return;
      const long n = std::min(queued_, kFramesPerTick);
      queued_ -= n;
      state_->played += n;
      if (queued_ == 0) stream_ = SND_PCM_STATE_XRUN;
    }

    std::shared_ptr<FakePcm::State> state_;
    snd_pcm_state_t stream_ = SND_PCM_STATE_OPEN;
    long buffer_ = 0, queued_ = 0;
  };

  // Declared before output, whose initializer copies it. The copy in the lambda and in each device
  // keeps the state alive for a player that outlives this object.
  std::shared_ptr<State> state = std::make_shared<State>();
  std::unique_ptr<SoundOutput> output =
      OWDMakeAlsaSoundOutput([s = state] { return std::make_unique<Device>(s); });

  void Release() {
    // The flag changes under the mutex, so a write between its check and its wait cannot miss the
    // notification.
    std::lock_guard lock(state->mutex);
    state->released = true;
    state->changed.notify_all();
  }
};

int64_t MillisecondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so one that has become true counts even after the
  // limit.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

TEST(AlsaSoundOutput, ABusyDeviceIsRefusedAtOnceAndSaysWhy) {
  FakePcm pcm;
  pcm.state->openResult = -EBUSY;
  bool played = true;
  EXPECT_LT(MillisecondsOf([&] { played = pcm.output->Play(std::make_shared<QByteArray>(WaveImage())); }), 100);
  EXPECT_FALSE(played);
  EXPECT_EQ(pcm.state->opened, 1);
  EXPECT_EQ(pcm.state->writeCalls, 0);
  EXPECT_EQ(pcm.state->closed, 0) << "nothing was opened";
  EXPECT_NE(pcm.output->LastError().find("busy"), std::string::npos) << pcm.output->LastError();
  // The next try, with the device free, plays and clears the error.
  pcm.state->openResult = 0;
  EXPECT_TRUE(pcm.output->Play(std::make_shared<QByteArray>(WaveImage())));
  EXPECT_EQ(pcm.output->LastError(), "");
  pcm.output->Stop();
  EXPECT_EQ(pcm.state->closed, 1);
}

TEST(AlsaSoundOutput, StopReturnsSoonWhateverTheDeviceDoes) {
  {
    SCOPED_TRACE("the buffer stays full");
    FakePcm pcm;
    pcm.state->writes = FakePcm::State::Full;
    ASSERT_TRUE(pcm.output->Play(std::make_shared<QByteArray>(WaveImage())));
    // Two waits show that the player came back for room after a full buffer, so Stop meets it in
    // that loop.
    ASSERT_TRUE(WaitFor([&] { return pcm.state->waits >= 2; })) << "the player waits for room, bounded";
    EXPECT_LT(MillisecondsOf([&] { pcm.output->Stop(); }), 200);
    EXPECT_EQ(pcm.state->closed, 1) << "the player has finished";
  }
  {
    SCOPED_TRACE("a write blocks in the driver");
    FakePcm pcm;
    pcm.state->writes = FakePcm::State::Block;
    ASSERT_TRUE(pcm.output->Play(std::make_shared<QByteArray>(WaveImage())));
    // Without this Stop might run before the player reaches the write, and the blocked case would
    // go untested.
    ASSERT_TRUE(WaitFor([&] { return pcm.state->inWrite.load(); }));
    EXPECT_LT(MillisecondsOf([&] { pcm.output->Stop(); }), 1000);
    EXPECT_EQ(pcm.state->closed, 0) << "still in the write";
    // A new sound does not wait for the stuck one either.
    pcm.state->writes = FakePcm::State::Accept;
    EXPECT_LT(MillisecondsOf([&] { EXPECT_TRUE(pcm.output->Play(std::make_shared<QByteArray>(WaveImage()))); }),
              1000);
    pcm.output->Stop();
    pcm.Release();
    // Two closes, one for each player: the second ended on Stop, the first can end only after
    // Release.
    EXPECT_TRUE(WaitFor([&] { return pcm.state->closed == 2; })) << "the stuck player ends once the write returns";
  }
}

// A sound plays out whole and the player ends by itself, whether the sound fills the
// device's buffer (the stream starts on its own) or not (the player starts it).
TEST(AlsaSoundOutput, PlaysOutWhateverItsLength) {
  // 400 frames fill the fake's buffer at 8000 Hz and 50 ms.
  for (const int frames : {4, 399, 400, 1000}) {
    // 4 and 399 stay below the start threshold, 400 just reaches it, and 1000 must be written in
    // several parts.
    SCOPED_TRACE(frames);
    FakePcm pcm;
    ASSERT_TRUE(pcm.output->Play(std::make_shared<QByteArray>(WaveImage(1, {}, frames))));
    EXPECT_TRUE(WaitFor([&] { return pcm.state->closed == 1; }, std::chrono::seconds(3)))
        << "the player still waits for the device to play out";
    // Read after the close, when the player no longer changes the count.
    EXPECT_EQ(pcm.state->played, frames);
    EXPECT_EQ(pcm.state->startsRefused, 0) << "a running stream is not started again";
    pcm.output->Stop();
  }
}
