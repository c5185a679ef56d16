/*
 * Drives the picture loader's rules through fake views, dialogs and progress, with manual timers
 * and a clock that stands still, so no window, device or real time takes part. Clicks, selector
 * changes and device reports go into LoaderRules, which answers through the view interface; the
 * fake view keeps the latest value of each kind and the tests read it back. The table tests call
 * the static functions directly and need no fixture. The fixture sets up no link, so the transfer
 * tests here cover refusal only.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <deque>
#include <fstream>

#include "common/ManualTimer.h"
#include "pictures/LoaderRules.h"
#include "pictures/PictureFiles.h"
#include "pictures/tests/TestPictures.h"

namespace {

// Numbers start at -1, a value no test expects, so an expected 0, such as the destination after
// FormShow, proves that the call was really made.
class FakeView : public ILoaderView {
 public:
  void ShowStatus(const std::string& text) override { status = text; }
  void ShowElapsed(const std::string& text) override { elapsed = text; }
  void ShowControls(const LoaderControls& c) override { controls = c; }
  void ShowDestination(int index) override { destination = index; }
  void ShowCaptions(const std::array<std::string, 17>& c) override { captions = c; }
  void ShowPicture(const QImage& picture) override { shown = picture; }
  void ShowAnimation(const TransferBitmap&, int, int delayMs) override { animationDelay = delayMs; }
  void ShowKeyType(int type) override { keyType = type; }
  void ShowKeyColor(uint32_t color) override { keyColor = color; }
  void ShowLevelText(const std::string& text) override { levelText = text; }
  void ShowLevelBar(int level) override { levelBar = level; }

  std::string status, elapsed, levelText;
  LoaderControls controls;
  int destination = -1, animationDelay = -1, keyType = -1, levelBar = -1;
  uint32_t keyColor = 0;
  std::array<std::string, 17> captions;
  QImage shown;
};

class FakeDialogs : public ILoaderDialogs {
 public:
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInformation(const std::string&) override {}
  // Questions are recorded as well as answered, so a test can prove that none was asked.
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return true;
  }
  std::string OpenFileName(const std::string&) override {
    // Names are handed out in the order they were queued; with none left the answer is an empty
    // name.
    if (names.empty()) return {};
    std::string n = names.front();
    names.pop_front();
    return n;
  }
  std::string SaveFileName(bool&) override { return {}; }
  std::optional<uint32_t> PickColor(uint32_t) override { return std::nullopt; }
  std::vector<std::string> errors, questions;
  std::deque<std::string> names;
};

class FakeProgress : public ILoaderProgress {
 public:
  void SetProgress(int percent) override { progress = percent; }
  void ShowProgress() override { shown = true; }
  void CloseProgress() override { shown = false; }
  bool IsAborded() override { return false; }
  int progress = -1;
  bool shown = false;
};

class Rules : public testing::Test {
 protected:
  Rules() {
    // Level writes meant for the device end up in a list, so a test can check both their values
    // and that there were none.
    rules.OnLLEVELEvent = [this](uint32_t v) { levelWrites.push_back(v); };
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void Load(const std::string& path) {
    // The name must be queued before the click, because the click asks for it through the open
    // dialog.
    dialogs.names.push_back(path);
    rules.BtnLoadClick();
  }

  QTemporaryDir dir;
  FakeView view;
  FakeDialogs dialogs;
  FakeProgress progress;
  int64_t now = 0;
  TThreadFrameRaw download{std::make_unique<ManualTimer>(), [this] { return now; }};
  TThreadFrameReceive upload{std::make_unique<ManualTimer>(), [this] { return now; }};
  ManualTimer timerUpdate, timerSec, pacing;
  // Built from the members above, so it has to stay below them: members are constructed in the
  // order of declaration.
  LoaderRules rules{{view, dialogs, progress, download, upload, timerUpdate, timerSec, pacing}};
  std::vector<uint32_t> levelWrites;
};

TEST(LoaderTables, DestinationTable) {
  // Each pair is {kind, number}; an empty one means that the destination cannot be used for that
  // transfer.
  struct Case {
    int destination;
    std::optional<std::pair<int, int>> plain, keyed, upload;
  };
  using P = std::pair<int, int>;
  // Index 2 to 9 are logos 1 to 8, so index 9 gives number 8; index 11 is logo 9 with a kind of
  // its own, and 13 to 16 are frames 1 to 4. Keying adds 16 to a logo's kind (2 to 18, 3 to 19)
  // and leaves frames alone. The separators at 1, 10 and 12, and 17 past the end, have no target.
  const Case cases[] = {
      {0, {}, {}, {}},          {1, {}, {}, {}},          {2, P{2, 1}, P{18, 1}, P{2, 1}},
      {9, P{2, 8}, P{18, 8}, P{2, 8}}, {10, {}, {}, {}},    {11, P{3, 9}, P{19, 9}, P{3, 9}},
      {12, {}, {}, {}},         {13, P{1, 1}, P{1, 1}, P{1, 1}}, {16, P{1, 4}, P{1, 4}, P{1, 4}},
      {17, {}, {}, {}},
  };
  auto pair = [](const std::optional<LoaderRules::Target>& t) -> std::optional<std::pair<int, int>> {
    if (!t) return std::nullopt;
    return std::pair<int, int>{t->kind, t->number};
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pair(LoaderRules::DownloadTarget(c.destination, false)), c.plain) << c.destination;
    EXPECT_EQ(pair(LoaderRules::DownloadTarget(c.destination, true)), c.keyed) << c.destination;
    EXPECT_EQ(pair(LoaderRules::UploadTarget(c.destination)), c.upload) << c.destination;
  }
}

TEST(LoaderTables, ElapsedTexts) {
  // Minutes do not roll over into hours: 6000 seconds are 100:00, so the text may grow wider than
  // two digits.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "Time elapsed  00:00"}, {59, "Time elapsed  00:59"}, {60, "Time elapsed  01:00"}, {6000, "Time elapsed  100:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(LoaderRules::ElapsedText(seconds), text) << seconds;
}

TEST(LoaderTables, CaptionsNameEveryMemory) {
  std::array<std::string, 9> logos;
  for (int i = 0; i < 9; ++i) logos[size_t(i)] = "L" + std::to_string(i + 1);
  std::array<bool, 9> logoEmpty{};
  logoEmpty[0] = logoEmpty[8] = true;
  // The texts are single-byte, with E9 and B0 as one character each. An empty flag wins over a
  // name, so "F2" does not appear in the captions.
  const auto c = LoaderRules::DestinationCaptions(logos, logoEmpty, {"Caf\xE9", "F2", "F3", "F4"},
                                                  {false, true, false, false});
  EXPECT_EQ(c[0], "None");
  EXPECT_EQ(c[1], "-");
  // The literal is split because a hex escape takes all hex digits that follow: "\xB01" would be
  // read as one character too large for a char.
  EXPECT_EQ(c[2], "Logo n\xB0" "1 (Empty)");
  EXPECT_EQ(c[3], "Logo n\xB0" "2 (L2)");
  EXPECT_EQ(c[9], "Logo n\xB0" "8 (L8)");
  EXPECT_EQ(c[10], "-");
  EXPECT_EQ(c[11], "Logo n\xB0" "9 (Empty)");
  EXPECT_EQ(c[12], "-");
  EXPECT_EQ(c[13], "Frame n\xB0" "1 (Caf\xE9)");
  EXPECT_EQ(c[14], "Frame n\xB0" "2 (Empty)");
  EXPECT_EQ(c[16], "Frame n\xB0" "4 (F4)");
}

const std::vector<uint32_t> kPalette = {0x000000, 0x0000FF, 0x00FF00};

TEST_F(Rules, EnablesFollowTheKindAndTheDestination) {
  rules.FormShow();
  EXPECT_EQ(view.status, "Idle");
  EXPECT_EQ(view.elapsed, "Time elapsed  00:00");
  EXPECT_EQ(view.destination, 0);
  struct Expect {
    bool save, download, upload, selector, lumaKey, animatedItem;
  };
  auto check = [&](const char* when, Expect e) {
    const LoaderControls& c = view.controls;
    EXPECT_TRUE(c.load) << when;
    EXPECT_EQ(c.save, e.save) << when;
    EXPECT_EQ(c.download, e.download) << when;
    EXPECT_EQ(c.upload, e.upload) << when;
    EXPECT_EQ(c.selector, e.selector) << when;
    EXPECT_EQ(c.lumaKey, e.lumaKey) << when;
    EXPECT_EQ(c.animatedLogoItem, e.animatedItem) << when;
  };
  check("nothing loaded", {false, false, false, true, true, false});
  // Upload fetches from the device and needs only a destination, while download also needs a
  // loaded picture.
  rules.CboDestinationChange(4);
  check("nothing loaded, logo 3", {false, false, true, true, true, false});
  Load(File("s.bmp", EncodeBmp24(TestPicture(10, 10))));
  // Loading a still drops the earlier choice of logo 3, so download stays off until a destination
  // is chosen again.
  EXPECT_EQ(view.destination, 0);
  check("still", {true, false, false, true, true, false});
  rules.CboDestinationChange(13);
  check("still, frame 1", {true, true, true, true, true, false});
  rules.CboDestinationChange(0);
  check("still, none", {true, false, false, true, true, false});
  Load(File("a.gif", WriteTestGif(4, 4, kPalette, 0, {SolidImage(0, 0, 4, 4, 1), SolidImage(0, 0, 2, 2, 2)})));
  // An animation can go to one place only, so the loader picks it and locks the selector, and the
  // luminance key with it.
  EXPECT_EQ(view.destination, LoaderRules::kAnimatedLogo);
  check("animation", {false, true, true, false, false, true});
  // The one write so far comes from loading the animation, which sets the level to 0; the still
  // before it wrote nothing.
  EXPECT_EQ(levelWrites, std::vector<uint32_t>{0});
  // 256 images are one over the limit of 255 but still fit the memory, which holds 269 of 100 x
  // 100, so the frame count alone turns download off.
  std::vector<TestGifImage> many(256, SolidImage(0, 0, 100, 100, 1));
  Load(File("long.gif", WriteTestGif(100, 100, kPalette, 0, many)));
  check("too many frames", {false, false, true, false, false, true});
  // A failed load leaves the pictures and the kind goes to none.
  Load(File("bad.jpg", "garbage"));
  EXPECT_EQ(rules.Kind(), 0);
  EXPECT_EQ(rules.Transfer().Height, 256 * 100);
  check("failed load", {false, false, false, true, true, false});
}

TEST_F(Rules, WithoutALinkNothingStartsAndNothingIsKept) {
  Load(File("s.bmp", EncodeBmp24(TestPicture(10, 10))));
  // With a picture loaded and logo 2 chosen, the missing link is the only thing left to stop the
  // transfers.
  rules.CboDestinationChange(3);
  rules.BtnDownloadClick();
  EXPECT_EQ(rules.StatusText(), "Device not connected");
  rules.BtnUploadClick();
  EXPECT_EQ(rules.StatusText(), "Device not connected");
  EXPECT_FALSE(rules.TransferRunning());
  EXPECT_FALSE(progress.shown);
  rules.LumaKeyScroll(20, false);
  rules.LumaKeyScroll(30, true);
  rules.LumaKeyEnter("40");
  EXPECT_TRUE(levelWrites.empty());
  // The pacing timer must be idle too, not merely the list empty, as a running one would mean that
  // a level is still waiting.
  EXPECT_FALSE(pacing.Enabled());
  // Closing asks nothing while no transfer runs.
  EXPECT_TRUE(rules.FormCloseQuery());
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(Rules, DeviceReportsKeyTheStillPicture) {
  // A grey's luminance equals its value, since the weights add up to 1000, so these two pixels lie
  // just below and exactly at level 16.
  QImage grey(2, 1, QImage::Format_RGB32);
  grey.setPixel(0, 0, qRgb(15, 15, 15));
  grey.setPixel(1, 0, qRgb(16, 16, 16));
  Load(File("g.bmp", EncodeBmp24(grey)));
  EXPECT_EQ(rules.Transfer().Pixel(0, 0), 0x0F0F0Fu);
  rules.SetLLEVEL(16);
  EXPECT_EQ(view.levelText, "16");
  EXPECT_EQ(view.levelBar, 16);
  EXPECT_EQ(rules.Transfer().Pixel(0, 0), 0u);
  EXPECT_EQ(rules.Transfer().Pixel(1, 0), 0x101010u);
  // The same pixel is black in the transfer but white on show, white being the key colour until
  // another is set.
  EXPECT_EQ(view.shown.pixel(0, 0), qRgb(255, 255, 255));
  rules.SetLLUMTYPE(1);
  EXPECT_EQ(view.keyType, 1);
  // The grey comes back because each report converts the loaded source afresh; keying the already
  // keyed bitmap again would have lost it to black. Type 1 keys bright pixels, which 15 is not.
  EXPECT_EQ(rules.Transfer().Pixel(0, 0), 0x0F0F0Fu);
}

}  // namespace
