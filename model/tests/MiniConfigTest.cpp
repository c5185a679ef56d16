/*
 * Checks how the model saves its registers to a configuration file and replays such a file to the
 * device. The file holds a number and a mnemonic per line, with a channel line before each
 * per-channel value. Device replies are fed in with Receive, sent lines are read from the
 * recording serial link, and the reply timeout is fired by hand. Replay sends one line, waits for
 * the reply to that register and then sends the next, so the tests must feed replies in file
 * order.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ModelFixture.h"
#include "model/TextFile.h"

using Lines = std::vector<std::string>;

namespace {

// Files written by this process may not grow past the limit while it lives; writes past it
// fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. A process without privileges may raise it again up to the
    // hard limit, which the destructor relies on.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the signal handler returns; in the other order a write in between
    // could end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_{};
};

std::string TempDir() {
  // Created once and shared by the tests of this process, so file names must differ wherever a
  // test depends on what the folder holds. mkdtemp replaces the X characters in place and needs a
  // writable buffer.
  static const std::string dir = [] {
    std::string d = testing::TempDir() + "tarnel-miniconfig-XXXXXX";
    return std::string(mkdtemp(d.data()));
  }();
  return dir;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = TempDir() + "/" + name;
  // Binary mode keeps CR and LF exactly as given. The temporary stream is closed at the end of the
  // statement, so the file is complete when the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

class MiniConfigTest : public ModelTest {
 protected:
  void SetUp() override {
    model.OnVarNroLigneMiniConfigOfFile = [this](TKTR_417_d& m, int) {
      progress.push_back(m.PropertyVarNroLigneMiniConfigOfFile());
    };
    model.OnMiniConfigFailed = [this](TKTR_417_d&, const std::string& m) { failures.push_back(m); };
  }
  std::vector<uint32_t> progress;
  Lines failures;
};

// Every saved register with a value of its own: the file is known line by line.
TEST_F(MiniConfigTest, SavesTheKnownStateLineByLine) {
  // Replies put the mnemonic first, "CN3", while the file puts the number first, "3CN".
  Receive(
      "CN3\r\ncn4\r\nOF5\r\nOY2\r\nOS1\r\nOP4\r\nXR7\r\nof9\r\noy1\r\nos0\r\nLf25\r\nAC11\r\nac12\r\n"
      "AO1\r\nao0\r\nAV200\r\nav100\r\nAT1\r\nat0\r\nAS1\r\nas0\r\nEO1\r\nEo30\r\nEC0\r\nEc40\r\n"
      "SR255\r\nSG128\r\nSB1\r\nTA1\r\nAE0\r\nUM6\r\nUP7\r\nFM65535\r\nFP1234\r\nes1\r\nph1920\r\npv1080\r\n");
  for (int c = 1; c <= 8; ++c) {
    const std::string ch = std::to_string(c);
    // The PC line selects the channel for the replies after it. Channel 3 gets PE 1, PL 0, PR 3,
    // LB 6, LD 0, AL 24 and AB 40.
    Receive("PC" + ch + "\r\nPE" + std::to_string(c % 2) + "\r\nPL" + std::to_string((c + 1) % 2) + "\r\nPR" + ch +
            "\r\nPI" + std::to_string(c % 7) + "\r\nPP1\r\nPV0\r\nLA" + ch + "\r\nLB" + std::to_string(9 - c) +
            "\r\nLD" + std::to_string(c > 4) + "\r\nAL" + std::to_string(c * 8) + "\r\nAB" +
            std::to_string(64 - c * 8) + "\r\n");
  }
  Receive("PC5\r\n");

  Lines expected = {"3CN", "4cn", "5OF", "2OY", "1OS", "4OP", "7XR", "9of", "1oy", "0os"};
  // The file goes register by register, not channel by channel as received above: PE gives "1PC",
  // "-1PE", "2PC", "0PE" and so on up to channel 8.
  auto block = [&](const std::string& mnemonic, auto value) {
    for (int c = 1; c <= 8; ++c) {
      expected.push_back(std::to_string(c) + "PC");
      expected.push_back(value(c) + mnemonic);
    }
  };
  // Flags are saved as -1 when on. Registers such as AO, EO and SB are saved as plain numbers, so
  // their 1 stays "1".
  auto flag = [](bool on) { return std::string(on ? "-1" : "0"); };
  block("PE", [&](int c) { return flag(c % 2); });
  block("PL", [&](int c) { return flag((c + 1) % 2); });
  block("PR", [](int c) { return std::to_string(c); });
  block("PI", [](int c) { return std::to_string(c % 7); });
  block("PP", [&](int) { return flag(true); });
  block("PV", [&](int) { return flag(false); });
  block("LA", [](int c) { return std::to_string(c); });
  block("LB", [](int c) { return std::to_string(9 - c); });
  block("LD", [&](int c) { return flag(c > 4); });
  for (const char* line : {"25Lf", "11AC", "12ac", "1AO", "0ao", "200AV", "100av", "-1AT", "0at", "-1AS", "0as"})
    expected.push_back(line);
  block("AL", [](int c) { return std::to_string(c * 8); });
  block("AB", [](int c) { return std::to_string(64 - c * 8); });
  for (const char* line : {"1EO", "30Eo", "0EC", "40Ec", "255SR", "128SG", "1SB", "-1TA", "0AE", "6UM", "7UP",
                           "65535FM", "1234FP", "-1es", "1920ph", "1080pv"})
    expected.push_back(line);
  // 37 single lines plus 11 per-channel registers of 8 x 2 lines: 37 + 176 = 213.
  ASSERT_EQ(expected.size(), 213u);

  const std::string path = TempDir() + "/known.USR.KTR";
  model.SetPropertyVarSaveMiniConfigToFile(path);
  std::string file;
  for (const auto& line : expected) file += line + "\r\n";
  EXPECT_EQ(ReadFile(path), file);
  // The mirror still points where the device points.
  EXPECT_EQ(model.PCHAN(), 5u);
  // Saving walks through the channels, so this shows that the pointer is back: the value lands in
  // channel 5, and channel 4 still holds 4 x 8 = 32.
  Receive("AL1\r\n");
  EXPECT_EQ(model.ALEV(), 1u);
  Receive("PC4\r\n");
  EXPECT_EQ(model.ALEV(), 32u);
}

TEST_F(MiniConfigTest, SaveFailureIsReported) {
  EXPECT_THROW(model.SetPropertyVarSaveMiniConfigToFile(TempDir() + "/no-such-folder/a.USR.KTR"), EFileError);
  // A folder that is a file: refused whoever runs the test.
  const std::string plain = WriteFile("plain", "");
  EXPECT_THROW(model.SetPropertyVarSaveMiniConfigToFile(plain + "/a.USR.KTR"), EFileError);

  // A write that fails half way (a full disk, here a file size limit, which binds root too)
  // leaves the file it would have replaced as it was.
  const std::string path = WriteFile("kept.USR.KTR", "1CN\r\n");
  {
    // 64 bytes are far less than the 213 lines of a save. The inner scope lifts the limit before
    // the file is read back.
    FileSizeLimit limit(64);
    EXPECT_THROW(model.SetPropertyVarSaveMiniConfigToFile(path), EFileError);
  }
  EXPECT_EQ(ReadFile(path), "1CN\r\n");
  // Nothing left behind but the file itself.
  int files = 0;
  // Matching by prefix also counts a temporary file whose name starts with that of the target.
  for (const auto& entry : std::filesystem::directory_iterator(TempDir()))
    if (entry.path().filename().string().rfind("kept.USR.KTR", 0) == 0) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(MiniConfigTest, ReplayIsPacedByTheDevicesReplies) {
  Connect();
  // The three lines end in CR LF, LF and CR, and all three endings are accepted. Progress is
  // reported as a line is sent, rounded down: 1 of 3 is 33, 2 of 3 is 66.
  const std::string path = WriteFile("three.USR.KTR", "1CN\r\n2PC\n0PE\r");
  model.SetPropertyVarLoadMiniConfigToFile(path);
  EXPECT_EQ(serial->sent, (Lines{"1CN"}));
  EXPECT_EQ(progress, (std::vector<uint32_t>{33}));
  Receive("HP1\r\n");  // another register releases nothing
  EXPECT_EQ(serial->sent.size(), 1u);
  Receive("CN1\r\n");
  EXPECT_EQ(serial->sent, (Lines{"1CN", "2PC"}));
  model.SetVarRanges(ConstantVarRanges, false);
  Receive("PC99\r\n");  // refused by its range, still the awaited reply
  EXPECT_EQ(serial->sent, (Lines{"1CN", "2PC", "0PE"}));
  EXPECT_EQ(progress, (std::vector<uint32_t>{33, 66, 100}));
  // The replay is over once the last line has been sent, without waiting for its reply.
  EXPECT_FALSE(model.MiniConfigSending());
  EXPECT_FALSE(replayTimer->Enabled());
  Receive("PE0\r\n");
  EXPECT_EQ(serial->sent.size(), 3u);
  EXPECT_TRUE(failures.empty());
}

TEST_F(MiniConfigTest, FilesThatAreNotConfigurationsAreRefusedWholeBeforeSending) {
  Connect();
  struct Case {
    const char* content;
    const char* message;
  };
  const Case cases[] = {
      {"", "holds no configuration line"},
      {"\r\n\r\n", "holds no configuration line"},
      {"1CN\r\n2XX\r\n", "Line 2 of "},
      {"1CN\r\nabc\r\n", "Line 2 of "},
      {"1 CN\r\n", "Line 1 of "},
      {"+1CN\r\n", "Line 1 of "},
      {"CN\r\n", "Line 1 of "},
      {"-CN\r\n", "Line 1 of "},
      {"12HP\r\n", "Line 1 of "},  // a register the file does not save
      {"1CN\r\n\r\n99999999999cn\r\n", "Line 3 of "},
      {"1CN \r\n", "Line 1 of "},
      {"1cn\r\n3PC\r\n1PE\r\n-1AT\r\n1?\r\n", "Line 5 of "},
  };
  for (const auto& c : cases) {
    const std::string path = WriteFile("bad.USR.KTR", c.content);
    try {
      model.SetPropertyVarLoadMiniConfigToFile(path);
      ADD_FAILURE() << "accepted: " << c.content;
    } catch (const EMiniConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_TRUE(serial->sent.empty()) << c.content;
    EXPECT_FALSE(model.MiniConfigSending());
  }
  EXPECT_THROW(model.SetPropertyVarLoadMiniConfigToFile(TempDir() + "/missing.USR.KTR"), EFileError);
  EXPECT_TRUE(progress.empty());
  // Every file the program writes passes.
  const std::string path = TempDir() + "/saved.USR.KTR";
  model.SetPropertyVarSaveMiniConfigToFile(path);
  model.SetPropertyVarLoadMiniConfigToFile(path);
  // Without a reply only the first line goes out, with the 0 that CN holds in a fresh model.
  EXPECT_EQ(serial->sent, (Lines{"0CN"}));
}

TEST_F(MiniConfigTest, UnansweredLineStopsTheReplay) {
  Connect();
  const std::string path = WriteFile("two.USR.KTR", "1CN\r\n2cn\r\n");
  model.SetPropertyVarLoadMiniConfigToFile(path);
  EXPECT_TRUE(replayTimer->Enabled());
  EXPECT_EQ(replayTimer->Interval(), TKTR_417_d::kMiniConfigReplyTimeoutMs);
  replayTimer->Fire();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("line 1 of " + path + " (1CN)"), std::string::npos) << failures[0];
  EXPECT_FALSE(model.MiniConfigSending());
  EXPECT_FALSE(replayTimer->Enabled());
  // A reply that comes after the timeout releases nothing, and loading the same file again starts
  // from its first line.
  Receive("CN1\r\n");
  EXPECT_EQ(serial->sent, (Lines{"1CN"}));
  // A new file starts over.
  model.SetPropertyVarLoadMiniConfigToFile(path);
  Receive("CN1\r\n");
  EXPECT_EQ(serial->sent, (Lines{"1CN", "1CN", "2cn"}));
  EXPECT_EQ(failures.size(), 1u);
}
