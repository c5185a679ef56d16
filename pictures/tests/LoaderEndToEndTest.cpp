// The loader window, off screen, against the simulated device over TCP on 127.0.0.1: through its
// buttons, its selector and the luma key's controls, with the dialogs faked.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>

#include "model/QtTransports.h"
#include "pictures/ImageHistory.h"
#include "pictures/LogoFormProgress.h"
#include "pictures/LogoFrameLoad.h"
#include "pictures/PictureFiles.h"
#include "pictures/tests/TestPictures.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/tests/TestPalettes.h"
#include "widgets/editors/OWDCustomProgress.h"
#include "windows/ProgramImages.h"
#include "windows/SmallCombo.h"

namespace {

// The transfers' time-outs and pauses run four times faster than on a real line (a 3000 ms
// time-out takes 750 ms), the link's watchdog twice as fast: a slow (sanitizer) build on a busy
// machine keeps its link and its transfers.
constexpr double kTimeScale = 0.25;
constexpr double kLinkTimeScale = 0.5;

// Takes the place of message boxes and file dialogs, which would block a test until a user
// answered. Texts are collected for comparison, and answers come from the public fields, which a
// test sets before the click that needs them.
class FakeDialogs : public ILoaderDialogs {
 public:
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInformation(const std::string& text) override { informations.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return answer;
  }
  std::string OpenFileName(const std::string&) override {
    if (openNames.empty()) return {};
    std::string name = openNames.front();
    openNames.pop_front();
    return name;
  }
  std::string SaveFileName(bool& jpeg) override {
    jpeg = saveJpeg;
    return saveName;
  }
  std::optional<uint32_t> PickColor(uint32_t) override { return color; }

  std::vector<std::string> errors, informations, questions;
  std::deque<std::string> openNames;
  bool answer = true;
  std::string saveName;
  bool saveJpeg = false;
  std::optional<uint32_t> color;
};

QImage Grey(int width, int height, int level) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(level, level, level));
  return image;
}

// Joins a real device model to a simulated device over TCP and puts the loader window on top. A
// click runs through the window's rules and the model to the simulator, whose command callback
// logs it in wire. The device's reports come back through the model's change events to the window.
// Tests look at both ends: what the window shows and what reached the device.
class LoaderEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.listenTcp(0));
    sim.device().SetOnCommand([this](std::string_view command, std::string_view) {
      // Commands that are a question mark or contain a hash are kept out of wire, so counts and
      // positions taken from it cover the lines a test is about.
      if (command != "?" && command.find('#') == std::string_view::npos) wire.emplace_back(command);
    });
    model = std::make_unique<TKTR_417_d>(DeviceLinkParts(kLinkTimeScale));
    model->SetVarRanges(ConstantVarRanges, false);
    model->SetIpRemoteAddress("127.0.0.1");
    model->SetIpRemotePort(sim.tcpPort());
    model->SetConType(CON_TCP);
    // The window is built once the link is up, since a connected device is what the tests start
    // from. If the wait runs out, the ASSERT ends SetUp and the test body does not run.
    ASSERT_TRUE(WaitFor([&] { return model->Connected() && model->SupervisorState() >= 5; }, 10000));
    loader = std::make_unique<TLogoFrameLoad>(nullptr, kTimeScale);
    loader->SetDialogs(&dialogs);
    // The window gets plain pointers to the model and the dialogs and does not own them, so both
    // must outlive it. That is why TearDown destroys the window before the model.
    loader->SetKTRDriver(model.get());
    loader->CreateImageHistory(Path("ImagesFile.ini"));
    // As the logos page does: the operator's level and type to the device, its echoes back.
    loader->OnLLEVELEvent = [this](uint32_t v) { model->SetLLEVEL(v); };
    loader->OnLLUMTYPEEvent = [this](uint32_t v) { model->SetLLUMTYPE(v); };
    model->OnLLEVELchange = [this](TKTR_417_d& m, int) { loader->SetLLEVEL(m.LLEVEL()); };
    model->OnLLUMTYPEchange = [this](TKTR_417_d& m, int) { loader->SetLLUMTYPE(m.LLUMTYPE()); };
    loader->OpenLoader();
    wire.clear();
  }
  void TearDown() override {
    loader.reset();
    model->OnRecString = nullptr;
    model.reset();
  }

  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // The name is queued before the click, because the click asks the fake dialog for it. The load
  // is finished when this returns: tests look at the picture and the errors straight afterwards.
  void Load(const std::string& file) {
    dialogs.openNames.push_back(file);
    loader->BtnLoad->click();
  }
  // Mouse presses reach the key-type buttons of an active window only.
  void ActivateLoader() {
    QApplication::setActiveWindow(loader.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(loader.get()));
  }
  // Takes a position in the menu with the separators counted: 2 to 9 are logos 1 to 8, 11 is logo
  // 9, and 13 to 16 are frames 1 to 4. Pick(4) therefore chooses logo 3 and Pick(14) frame 2.
  void Pick(int destination) {
    loader->CboDestination->DropDown();
    loader->PopupDestination->actions()[destination]->trigger();
    loader->PopupDestination->close();
  }
  // The device's level and type, reported.
  void DeviceKey(uint32_t type, uint32_t level) {
    // The window may already show the wanted values, so matching values alone prove nothing; the
    // search starts at this index and demands new writes. DeviceKey(0, 16) waits for 0Le and 16LE
    // past it. The value comes before the name, and the case of the last letter tells type from
    // level.
    const size_t before = wire.size();
    model->SetLLUMTYPE(type);
    model->SetLLEVEL(level);
    const std::string typeWrite = std::to_string(type) + "Le", levelWrite = std::to_string(level) + "LE";
    ASSERT_TRUE(WaitFor([&] {
      return loader->LLEVEL() == level && loader->LLUMTYPE() == type &&
             std::find(wire.begin() + ptrdiff_t(before), wire.end(), typeWrite) != wire.end() &&
             std::find(wire.begin() + ptrdiff_t(before), wire.end(), levelWrite) != wire.end();
    }));
    RunFor(20);
  }
  bool TransferEnds(int ms = 20000) {
    return WaitFor([&] { return !loader->Rules().TransferRunning(); }, ms);
  }
  QString Status() const { return loader->StatusPanel_Text->text(); }
  bool Sent(const std::string& line) const { return std::find(wire.begin(), wire.end(), line) != wire.end(); }
  // Gives wire.size() for a line that was not sent, so the result must be checked before it is
  // used as an index.
  size_t IndexOf(const std::string& line) const { return size_t(std::find(wire.begin(), wire.end(), line) - wire.begin()); }
  // A transfer takes the link out of its normal mode. Afterwards both ends must be back: the model
  // in MODE_VAR, the simulator out of picture mode, and an ordinary variable can be set again.
  void ExpectLinkRestored() {
    EXPECT_EQ(model->ConMode(), MODE_VAR);
    EXPECT_FALSE(sim.device().PictureModeActive());
    model->SetHPOSM(7);
    EXPECT_TRUE(WaitFor([&] { return model->HPOSM() == 7; }));
  }

  QTemporaryDir dir;
  SimDeviceServer sim;
  std::unique_ptr<TKTR_417_d> model;
  std::unique_ptr<TLogoFrameLoad> loader;
  FakeDialogs dialogs;
  std::vector<std::string> wire;
};

TEST_F(LoaderEndToEnd, OpensIdle) {
  EXPECT_EQ(loader->windowTitle(), "Logos & Frames Loader");
  EXPECT_EQ(loader->size(), QSize(761, 604));
  EXPECT_EQ(loader->minimumSize(), QSize(600, 400));
  EXPECT_EQ(Status(), "Idle");
  EXPECT_EQ(loader->StatusPanel_Elapsed->text(), "Time elapsed  00:00");
  EXPECT_EQ(loader->CboDestination->Text(), "None");
  // With no picture loaded and no destination chosen there is nothing to save, send or fetch, so
  // these three buttons are off while Load is on.
  EXPECT_FALSE(loader->BtnSave->isEnabled());
  EXPECT_FALSE(loader->BtnDownload->isEnabled());
  EXPECT_FALSE(loader->BtnUpload->isEnabled());
  EXPECT_TRUE(loader->BtnUpload->isVisible());
  EXPECT_EQ(loader->BtnUpload->text(), "Retrieve &from Device");
  EXPECT_TRUE(loader->BtnLoad->isEnabled());
  // Object names are looked up as text, so renaming one in the window breaks this list. findChild
  // searches descendants and not the object itself, hence the separate comparison for the window's
  // own name.
  for (const char* name : {"TLogoFrameLoad", "CboDestination", "PopupDestination", "BtnLoad", "BtnSave", "BtnDownload",
                           "BtnUpload", "LumaKeyScroll", "LumaKeyVal", "Edit_VisuColor", "BitBtn_Color", "TimerUpdate",
                           "TimerSec", "TImageHistory", "RadioButton_Black", "RadioButton_White", "Image_Preview",
                           "StatusBar_Loader"})
    EXPECT_TRUE(loader->objectName() == name || loader->findChild<QObject*>(name)) << name;
  // Names and empty memories in the destination list.
  std::array<std::string, 9> logos = {"A", "B", "Sponsor", "D", "E", "F", "G", "H", "Anim"};
  std::array<bool, 9> logoEmpty{};
  // An empty memory shows (Empty) in place of its name: logo 9 is called Anim here, yet item 11
  // must not say so.
  logoEmpty[8] = true;
  loader->UpdateDestinationCaptions(logos, logoEmpty, {"F1", "F2", "F3", "F4"}, {true, false, false, false});
  const QList<QAction*> items = loader->PopupDestination->actions();
  ASSERT_EQ(items.size(), 17);
  EXPECT_EQ(items[4]->text(), QString::fromUtf8("Logo n°3 (Sponsor)"));
  EXPECT_EQ(items[11]->text(), QString::fromUtf8("Logo n°9 (Empty)"));
  EXPECT_EQ(items[13]->text(), QString::fromUtf8("Frame n°1 (Empty)"));
  EXPECT_EQ(items[14]->text(), QString::fromUtf8("Frame n°2 (F2)"));
  EXPECT_TRUE(items[1]->isSeparator() && items[10]->isSeparator() && items[12]->isSeparator());
  EXPECT_FALSE(items[11]->isEnabled());
}

// Takes one still picture round the whole circle: size check, keying, history, save, download and
// read-back. Type 0 with level 16 keys what is darker than 16, so grey 15 is replaced and grey 16
// stays.
TEST_F(LoaderEndToEnd, KeyedBitmapGoesToLogo3AndComesBack) {
  DeviceKey(0, 16);
  // 640 x 480 is larger than a logo memory.
  Load(WriteFile("vga.bmp", EncodeBmp24(Grey(640, 480, 16))));
  Pick(4);
  loader->BtnDownload->click();
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Picture exceed logo size"});
  dialogs.errors.clear();
  // Grey 16 with a row of grey 15 and a few colours.
  QImage picture = Grey(512, 480, 16);
  for (int x = 0; x < 512; ++x) picture.setPixel(x, 10, qRgb(15, 15, 15));
  // Greys have three equal channels. These pixels do not, so a channel order swapped between
  // window and device would show in the later comparisons. They are too bright to be keyed.
  for (int x = 0; x < 64; ++x) picture.setPixel(x, 200, qRgb(x * 4, 255 - x, 100));
  Load(WriteFile("still.bmp", EncodeBmp24(picture)));
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  // A reference to the bitmap the window keeps, so it follows later loads and transfers. Before
  // the read-back it is copied into sent, as comparing it with itself would prove nothing.
  const TransferBitmap& transfer = loader->Rules().Transfer();
  ASSERT_EQ(transfer.Width, 512);
  EXPECT_EQ(loader->Rules().Display().pixel(5, 10), qRgb(255, 255, 255));  // the key colour
  EXPECT_EQ(loader->Rules().Display().pixel(5, 11), qRgb(16, 16, 16));
  // A keyed pixel goes to the device as 0, while the display paints it in the visible key colour.
  // A pixel that is not keyed is the same in both.
  EXPECT_EQ(transfer.Pixel(5, 10), 0u);
  EXPECT_EQ(transfer.Pixel(5, 11), 0x101010u);
  // The refused 640 x 480 picture is listed too: being too large for a logo does not keep a file
  // out of the history. The 512 x 480 picture becomes 128 x 128, so thumbnails do not keep
  // proportions.
  ASSERT_EQ(loader->ImageHistory()->Thumbnails().size(), 2u);
  EXPECT_EQ(loader->ImageHistory()->Thumbnails()[1]->size(), QSize(128, 128));
  EXPECT_TRUE(loader->BtnSave->isEnabled());
  EXPECT_FALSE(loader->BtnDownload->isEnabled());
  // Save writes what is shown, key colour included, with the extension its filter asks for.
  dialogs.saveName = Path("shown");
  loader->BtnSave->click();
  EXPECT_EQ(LoadPictureFile(Path("shown.bmp")).still, loader->Rules().Display());

  std::array<std::string, 9> logos = {"A", "B", "Sponsor", "D", "E", "F", "G", "H", "I"};
  loader->UpdateDestinationCaptions(logos, {}, {"F1", "F2", "F3", "F4"}, {});
  Pick(4);
  EXPECT_EQ(loader->CboDestination->Text(), QString::fromUtf8("Logo n°3 (Sponsor)"));
  ASSERT_TRUE(loader->BtnDownload->isEnabled());
  loader->BtnDownload->click();
  EXPECT_TRUE(loader->Progress()->isVisible());
  EXPECT_FALSE(loader->BtnLoad->isEnabled());
  ASSERT_TRUE(TransferEnds());
  EXPECT_FALSE(loader->Progress()->isVisible());
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(loader->StatusPanel_Elapsed->text().startsWith("Time elapsed  00:0"));
  EXPECT_EQ(loader->CboDestination->Text(), "None");
  EXPECT_TRUE(loader->BtnLoad->isEnabled());
  // 6LM opens the transfer, and four set-up records must follow it directly. The ASSERT guards the
  // indexing below against a missing line.
  const size_t first = IndexOf("6LM");
  ASSERT_LT(first + 4, wire.size());
  // Two data bytes at address 1, of which the second is the memory's number, 3. The sum
  // 02+00+01+02+12+03 is 1A, and its two's complement E6 closes the record.
  EXPECT_EQ(wire[first + 1], ":020001021203E6");
  // The size as two words, high byte first: 0200 is 512 and 01E0 is 480.
  EXPECT_EQ(wire[first + 2], ":04000202020001E015");
  // The 01 stands where the animated logo's record has its number of frames. The bytes after it
  // are left out of the comparison.
  EXPECT_EQ(wire[first + 3].substr(0, 11), ":0300050201");
  EXPECT_EQ(wire[first + 4], ":00000302FB");
  EXPECT_EQ(wire.back(), ":00000001FF");
  const SimPicture* stored = sim.device().StoredPicture(2, 3);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->pixels, transfer.Pixels);
  ExpectLinkRestored();

  // Read back: the same pixels.
  const TransferBitmap sent = transfer;
  Pick(4);
  loader->BtnUpload->click();
  ASSERT_TRUE(TransferEnds());
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(Sent(":020001020203F6"));
  EXPECT_EQ(loader->Rules().Transfer(), sent);
  EXPECT_EQ(loader->Rules().Kind(), 1);
  ExpectLinkRestored();
}

TEST_F(LoaderEndToEnd, JpegToFrame2WithProgress) {
  Load(WriteFile("IMG_0001.JPG", EncodeJpeg(TestPicture(320, 200))));
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  Pick(14);
  // Each record's answer a millisecond late until the bar has moved: on a quick machine the whole
  // transfer could otherwise pass between two of the 150 ms ticks.
  sim.setReplyDelayMs(1);
  loader->BtnDownload->click();
  std::vector<int> seen;
  // The wait doubles as a sampler: its condition runs repeatedly and notes a bar position that
  // differs from the last one seen. The delay is lifted once the bar has moved, so the rest runs
  // at full speed.
  ASSERT_TRUE(WaitFor(
      [&] {
        const int p = loader->Progress()->ProgressBar->Position();
        if (seen.empty() || seen.back() != p) seen.push_back(p);
        if (p > 0) sim.setReplyDelayMs(0);
        return !loader->Rules().TransferRunning();
      },
      30000));
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(Sent(":020001020102F8"));
  // The last sample is the fall back to 0 at the end, so it is kept out of the ascending check.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end() - 1)) << seen.size();
  // The bar moved with the transfer (the 150 ms ticks catch part of it).
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int p) { return p > 0 && p <= 100; })) << [&] { std::string s; for (int p : seen) s += std::to_string(p) + " "; return s; }();
  EXPECT_EQ(seen.back(), 0);  // back to 0 when the window closes
  const SimPicture* stored = sim.device().StoredPicture(1, 2);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->pixels, loader->Rules().Transfer().Pixels);
  const TransferBitmap sent = loader->Rules().Transfer();
  Pick(14);
  loader->BtnUpload->click();
  ASSERT_TRUE(TransferEnds(30000));
  EXPECT_EQ(loader->Rules().Transfer(), sent);
  ExpectLinkRestored();
}

TEST_F(LoaderEndToEnd, SizesAreCheckedBeforeAnythingGoes) {
  // Here the height fails: a logo of 512 x 480 passes in another test, 512 x 512 does not. The
  // refusal puts the destination back to None and sends nothing.
  Load(WriteFile("big.bmp", EncodeBmp24(Grey(512, 512, 90))));
  Pick(3);
  loader->BtnDownload->click();
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Picture exceed logo size"});
  EXPECT_EQ(loader->CboDestination->Text(), "None");
  EXPECT_EQ(Status(), "Failure.");
  RunFor(50);
  EXPECT_FALSE(Sent("6LM"));

  // A frame of 1920 x 1080 passes; the operator aborts it from the progress window.
  dialogs.errors.clear();
  Load(WriteFile("full.bmp", EncodeBmp24(TestPicture(1920, 1080))));
  Pick(13);
  loader->BtnDownload->click();
  EXPECT_TRUE(dialogs.errors.empty());
  // Waits until records have really arrived, so the abort hits a running transfer and not one
  // still being opened.
  ASSERT_TRUE(WaitFor([&] { return sim.device().RecordsReceived() >= 5; }, 20000));
  loader->Progress()->BtnAbort->click();
  ASSERT_TRUE(TransferEnds());
  // The abort is a record of type 4 without data; its checksum is 0x100 - 0x04 = 0xFC.
  EXPECT_TRUE(Sent(":00000004FC"));
  EXPECT_EQ(Status(), "Transfer aborted by user.");
  EXPECT_TRUE(loader->BtnLoad->isEnabled());
  EXPECT_TRUE(loader->LumaKeyScroll->isEnabled());
  ExpectLinkRestored();

  // A still picture to the animated logo (the item is greyed, the table refuses it anyway).
  Load(WriteFile("small.bmp", EncodeBmp24(Grey(20, 20, 90))));
  loader->Rules().CboDestinationChange(LoaderRules::kAnimatedLogo);
  loader->Rules().BtnDownloadClick();
  EXPECT_EQ(dialogs.errors.back(), "Wrong emplacement for still logo");
  EXPECT_EQ(loader->CboDestination->Text(), "None");
  EXPECT_EQ(Status(), "Failure.");
}

const std::vector<uint32_t> kPalette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808080};

// Four 20 x 12 images on a 40 x 24 canvas, shifted by 5 and 3 from one to the next; the last
// starts at (15, 9) and still ends inside. Their colours are indexes 1, 2, 3 and 1, with one pixel
// of index 0 that moves along. The first delay differs from the others, so the test can tell which
// one is sent.
std::string FourFrameGif(bool transparent) {
  std::vector<TestGifImage> images;
  for (int i = 0; i < 4; ++i) {
    TestGifImage image = SolidImage(i * 5, i * 3, 20, 12, uint8_t(1 + i % 3));
    image.indices[size_t(i)] = 0;
    if (transparent) {
      image.transparent = 5;
      image.indices[30] = 5;
    }
    image.delay = i == 0 ? 10 : 30;
    images.push_back(image);
  }
  return WriteTestGif(40, 24, kPalette, 4, images);
}

// An animation brings its own key level: loading one without transparency writes level 0 to the
// device, and one with transparent pixels writes level 1.
TEST_F(LoaderEndToEnd, TransparentGifToTheAnimatedLogoAndBack) {
  Load(WriteFile("plain.gif", FourFrameGif(false)));
  ASSERT_TRUE(WaitFor([&] { return Sent("0LE"); }));
  Load(WriteFile("keyed.GIF", FourFrameGif(true)));
  ASSERT_TRUE(WaitFor([&] { return Sent("1LE") && loader->LLEVEL() == 1; }));
  EXPECT_EQ(loader->Rules().Kind(), 2);
  EXPECT_EQ(loader->Rules().Destination(), LoaderRules::kAnimatedLogo);
  EXPECT_FALSE(loader->CboDestination->isEnabled());
  // The level belongs to the animation, so the operator's key controls are locked while it is
  // loaded.
  for (QWidget* w : std::initializer_list<QWidget*>{loader->LumaKeyScroll, loader->LumaKeyVal, loader->RadioButton_Black,
                                                    loader->RadioButton_White, loader->Edit_VisuColor,
                                                    loader->BitBtn_Color})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_FALSE(loader->BtnSave->isEnabled());
  ASSERT_TRUE(loader->BtnDownload->isEnabled());
  loader->BtnDownload->click();
  ASSERT_TRUE(TransferEnds());
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(Sent(":020001021309DF"));
  // 04 is the number of frames and 0064 is 100: the first image's delay of 10 hundredths of a
  // second, in milliseconds. The 30 of the later images does not appear here.
  EXPECT_TRUE(Sent(":030005020400648E"));
  const TransferBitmap sent = loader->Rules().Transfer();
  const SimPicture* stored = sim.device().StoredPicture(3, 9);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->pixels, sent.Pixels);
  EXPECT_EQ(stored->segments, 4);

  // No destination is picked again: an animation keeps logo 9 after its download, where a still
  // picture falls back to None.
  loader->BtnUpload->click();
  ASSERT_TRUE(TransferEnds());
  EXPECT_TRUE(Sent(":020001020309EF"));
  EXPECT_EQ(loader->Rules().Transfer(), sent);
  EXPECT_EQ(loader->Rules().Kind(), 2);
  EXPECT_EQ(loader->Rules().CurrentAnimation().frameCount, 4);
  ExpectLinkRestored();
}

TEST_F(LoaderEndToEnd, TooManyFramesAreShownButNeverSent) {
  // The limit lies below 256 frames. The animation is still decoded and shown, so the refusal
  // concerns the transfer alone.
  std::vector<TestGifImage> images(256, SolidImage(0, 0, 100, 100, 1));
  Load(WriteFile("long.gif", WriteTestGif(100, 100, kPalette, 0, images)));
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Animated logo exceed maximum frames number"});
  EXPECT_EQ(loader->Rules().Kind(), 2);
  EXPECT_FALSE(loader->BtnDownload->isEnabled());
  loader->Rules().BtnDownloadClick();
  EXPECT_EQ(dialogs.errors.back(), "Animated logo exceed maximum frames number");
  EXPECT_EQ(Status(), "Failure.");
  RunFor(50);
  EXPECT_FALSE(Sent("6LM"));
}

TEST_F(LoaderEndToEnd, UploadAbortAndEmptyMemory) {
  SimPicture big{1024, 768, 1, 0, std::vector<uint32_t>(1024 * 768)};
  for (size_t i = 0; i < big.pixels.size(); ++i) big.pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  // Put straight into the simulator, so reading can be tested without a download before it. The
  // size makes the transfer last long enough to be interrupted.
  sim.device().SetStoredPicture(1, 1, big);
  Pick(13);
  ASSERT_TRUE(loader->BtnUpload->isEnabled());
  loader->BtnUpload->click();
  ASSERT_TRUE(WaitFor([&] { return loader->Progress()->ProgressBar->Position() >= 1; }, 20000));
  // Closing the loader asks first; No keeps it and the transfer.
  dialogs.answer = false;
  loader->close();
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Transfer is still active.\r\nDo you want to abort ?"});
  EXPECT_TRUE(loader->isVisible());
  EXPECT_TRUE(loader->Rules().TransferRunning());
  // Escape in the progress window counts as Abort.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(loader->Progress(), &escape);
  ASSERT_TRUE(TransferEnds());
  EXPECT_EQ(Status(), "Transfer aborted by user.");
  ExpectLinkRestored();

  // Frame 3 was not filled by this test. An empty memory brings an error message but does not
  // count as a failed transfer: the status goes back to Idle.
  Pick(15);
  loader->BtnUpload->click();
  ASSERT_TRUE(TransferEnds());
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"No Logo or Frame Stored"});
  EXPECT_EQ(Status(), "Idle");
  ExpectLinkRestored();
}

// Picks out the level commands by their last two letters. Case matters, since Le is the key type,
// and the length test demands a value in front.
std::vector<std::string> LevelWrites(const std::vector<std::string>& wire) {
  std::vector<std::string> out;
  for (const auto& line : wire)
    if (line.size() > 2 && line.substr(line.size() - 2) == "LE") out.push_back(line);
  return out;
}

TEST_F(LoaderEndToEnd, LumaKeyFollowsTheDevice) {
  DeviceKey(0, 0);
  Load(WriteFile("grey.bmp", EncodeBmp24(Grey(8, 8, 20))));
  RunFor(100);
  wire.clear();
  QScrollBar* bar = loader->LumaKeyScroll;
  bar->setSliderDown(true);
  // The three moves follow each other without the event loop running in between, like a fast drag,
  // and wire is still empty after them.
  for (int p : {10, 20, 30}) bar->setSliderPosition(p);
  EXPECT_EQ(LevelWrites(wire), std::vector<std::string>{});
  ASSERT_TRUE(WaitFor([&] { return LevelWrites(wire).size() >= 3 && loader->LLEVEL() == 30; }));
  RunFor(100);
  // 10 goes out first, 20 is overtaken by 30 before its turn, and the final value is sent twice.
  // The pause before this line gives a fourth write time to show up.
  EXPECT_EQ(LevelWrites(wire), (std::vector<std::string>{"10LE", "30LE", "30LE"}));
  EXPECT_EQ(bar->value(), 30);  // never moved by an echo while held
  // The picture is keyed at the level the device reports.
  EXPECT_EQ(loader->Rules().Transfer().Pixel(0, 0), 0u);
  bar->setSliderDown(false);
  RunFor(100);

  wire.clear();
  auto enter = [&](const char* text) {
    loader->LumaKeyVal->setText(QString::fromLatin1(text));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(loader->LumaKeyVal, &key);
    RunFor(60);
  };
  // Each Enter writes through the pacing: the typed number, and the current level for one out
  // of range; a text that is not a number writes nothing.
  enter("40");
  ASSERT_TRUE(WaitFor([&] { return loader->LLEVEL() == 40; }));
  EXPECT_EQ(loader->LumaKeyVal->text(), "40");
  const size_t afterForty = LevelWrites(wire).size();
  EXPECT_GE(afterForty, 1u);
  enter("300");
  const size_t afterOutOfRange = LevelWrites(wire).size();
  EXPECT_GT(afterOutOfRange, afterForty);
  // 300 is neither clamped nor sent: what goes out for it is the level in force, 40.
  for (const std::string& w : LevelWrites(wire)) EXPECT_EQ(w, "40LE");
  enter("4x");
  EXPECT_EQ(LevelWrites(wire).size(), afterOutOfRange);
  ASSERT_EQ(dialogs.errors.size(), 1u);

  // The colour dialog keys again with the new colour.
  dialogs.color = 0x0000FF;
  loader->BitBtn_Color->click();
  EXPECT_EQ(loader->LumaKeyColor(), 0x0000FFu);
  EXPECT_EQ(loader->Rules().Display().pixel(0, 0), qRgb(255, 0, 0));

  // White clicked: written once at once, the picture keyed again only when the device reports
  // it; the buttons show the device's type meanwhile, and its report writes nothing back.
  wire.clear();
  // At level 100 the picture's grey 20 is keyed under type 0 and left as it is under type 1, so
  // the display tells which type is in force.
  DeviceKey(0, 100);
  const auto typeWrites = [&] {
    return std::count_if(wire.begin(), wire.end(), [](const std::string& w) { return w.ends_with("Le"); });
  };
  const auto lastTypeWrite = [&] {
    const auto it = std::find_if(wire.rbegin(), wire.rend(), [](const std::string& w) { return w.ends_with("Le"); });
    return it == wire.rend() ? std::string() : *it;
  };
  ASSERT_EQ(typeWrites(), 1);  // DeviceKey's own
  const QImage before = loader->Rules().Display();
  ActivateLoader();
  QTest::mouseClick(loader->RadioButton_White, Qt::LeftButton, {}, QPoint(20, 10));
  // The click has asked the device for a new type. Until the device reports it, the buttons and
  // the picture keep the old one.
  EXPECT_TRUE(loader->RadioButton_Black->Checked());
  EXPECT_FALSE(loader->RadioButton_White->Checked());
  EXPECT_EQ(loader->Rules().Display(), before);
  ASSERT_TRUE(WaitFor([&] { return loader->LLUMTYPE() == 1; }));
  RunFor(200);
  EXPECT_EQ(lastTypeWrite(), "1Le");
  // One write from DeviceKey and one from the click; a third would mean that the device's report
  // had been sent back to it as an order.
  EXPECT_EQ(typeWrites(), 2);
  EXPECT_TRUE(loader->RadioButton_White->Checked());
  EXPECT_FALSE(loader->RadioButton_Black->Checked());
  EXPECT_NE(loader->Rules().Display(), before);
  // Changed on the device's side: shown, keyed, nothing written.
  const QImage white = loader->Rules().Display();
  // Feeds the model as if the text had come over the line, without the simulator. A report has the
  // name before the value, the reverse of a command, and its effect is visible as soon as the call
  // returns.
  model->ReceiveChunk("Le0\r\n");
  EXPECT_TRUE(loader->RadioButton_Black->Checked());
  EXPECT_EQ(loader->Rules().Display(), before);
  model->ReceiveChunk("Le1\r\n");
  EXPECT_TRUE(loader->RadioButton_White->Checked());
  EXPECT_EQ(loader->Rules().Display(), white);
  RunFor(200);
  EXPECT_EQ(typeWrites(), 2);
  // Black by the keyboard: Tab onto it checks and clicks it.
  loader->RadioButton_White->setFocus();
  QTest::keyClick(loader->RadioButton_White, Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor([&] { return loader->LLUMTYPE() == 0; }));
  EXPECT_EQ(lastTypeWrite(), "0Le");
  EXPECT_EQ(typeWrites(), 3);

}

TEST_F(LoaderEndToEnd, NotConnectedSendsNothing) {
  // Loaded while still connected, so that what stops the download later is the missing link and
  // not a missing picture.
  Load(WriteFile("small.bmp", EncodeBmp24(Grey(16, 16, 90))));
  model->SetConType(CON_NONE);
  ASSERT_TRUE(WaitFor([&] { return !model->Connected(); }));
  wire.clear();
  Pick(3);
  loader->BtnDownload->click();
  EXPECT_EQ(Status(), "Device not connected");
  loader->BtnUpload->click();
  EXPECT_EQ(Status(), "Device not connected");
  QScrollBar* bar = loader->LumaKeyScroll;
  bar->setSliderDown(true);
  for (int p : {10, 20}) bar->setSliderPosition(p);
  bar->setSliderDown(false);
  ActivateLoader();
  QTest::mouseClick(loader->RadioButton_White, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_TRUE(loader->RadioButton_Black->Checked());
  // Reconnected: nothing was kept to go out.
  model->SetConType(CON_TCP);
  ASSERT_TRUE(WaitFor([&] { return model->Connected(); }, 10000));
  RunFor(200);
  EXPECT_TRUE(LevelWrites(wire).empty());
  EXPECT_FALSE(Sent("6LM"));
  EXPECT_FALSE(Sent("1Le"));
}

TEST_F(LoaderEndToEnd, LinkLostDuringADownloadFailsAfterTheTimeOut) {
  Load(WriteFile("frame.bmp", EncodeBmp24(TestPicture(200, 200))));
  Pick(13);
  loader->BtnDownload->click();
  ASSERT_TRUE(WaitFor([&] { return sim.device().RecordsReceived() >= 6; }, 20000));
  // The simulator stops answering but is not disconnected, so the transfer has to end by its own
  // time-outs.
  sim.device().SetSilent(true);
  ASSERT_TRUE(TransferEnds());
  EXPECT_EQ(Status(), "Failure.");
  EXPECT_TRUE(loader->BtnLoad->isEnabled());
  sim.device().SetSilent(false);
}

TEST_F(LoaderEndToEnd, HistoryStrip) {
  const std::string a = WriteFile("a.bmp", EncodeBmp24(Grey(40, 30, 100)));
  const std::string b = WriteFile("b.jpg", EncodeJpeg(TestPicture(640, 480)));
  Load(a);
  Load(b);
  TImageHistory& strip = *loader->ImageHistory();
  ASSERT_EQ(strip.Thumbnails().size(), 2u);
  // The thumbnail menu's items carry the main window's images 18, 17 and 16.
  auto* thumbnailMenu = strip.findChild<QMenu*>("PopupMenu_Thumbnail");
  ASSERT_NE(thumbnailMenu, nullptr);
  ASSERT_EQ(thumbnailMenu->actions().size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QIcon icon = thumbnailMenu->actions()[i]->icon();
    ASSERT_FALSE(icon.isNull()) << i;
    EXPECT_EQ(icon.pixmap(16, 16).toImage(), ProgramImage(kImageLoad - i).toImage()) << i;
  }
  EXPECT_EQ(thumbnailMenu->actions()[2]->text(), "Delete");
  EXPECT_EQ(strip.Thumbnails()[0]->size(), QSize(40, 30));
  EXPECT_EQ(strip.Thumbnails()[0]->objectName(), "Thumbnail_1");
  EXPECT_EQ(strip.Thumbnails()[1]->toolTip(), QString::fromStdString("Files : " + b + "\r\nSizes : 640x480"));
  // Loading a listed file again loads it and leaves the strip.
  Load(a);
  EXPECT_EQ(dialogs.informations, std::vector<std::string>{"Already preselected!"});
  EXPECT_EQ(loader->Rules().Transfer().Width, 40);
  EXPECT_EQ(strip.Thumbnails().size(), 2u);
  // A click on a thumbnail loads its file without the dialog.
  QMouseEvent press(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(strip.Thumbnails()[1], &press);
  EXPECT_EQ(loader->Rules().Transfer().Width, 640);
  EXPECT_EQ(dialogs.informations.size(), 1u);

  // Delete asks, then the file is rewritten.
  dialogs.answer = true;
  // The index counts from 0 while the file's entries count from 1, so the remaining b.jpg is
  // written as entry 1. The question names the file without its directory.
  strip.Delete(0);
  EXPECT_EQ(dialogs.questions.back(), "Are you sure that you want to remove \"a.bmp\" from the list");
  ASSERT_EQ(strip.Thumbnails().size(), 1u);
  std::ifstream in(Path("ImagesFile.ini"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "Nbr=1\r\n1=" + b + "\r\n");

  // A full strip: a new file loads and the oldest entry goes.
  {
    // The block closes the stream, and so flushes it, before BuildStrip reads the file.
    std::ofstream out(Path("ImagesFile.ini"), std::ios::binary);
    out << "Nbr=256\r\n";
    for (int i = 1; i <= 256; ++i) {
      // The pictures really exist, since names whose files are gone are left out of the list.
      const std::string name = WriteFile("n" + std::to_string(i) + ".bmp", EncodeBmp24(Grey(2, 2, i % 256)));
      out << i << "=" << name << "\r\n";
    }
  }
  strip.BuildStrip();
  ASSERT_EQ(strip.List().Count(), 256u);
  const std::string c = WriteFile("c.bmp", EncodeBmp24(Grey(3, 3, 7)));
  Load(c);
  EXPECT_EQ(loader->Rules().Transfer().Width, 3);
  // 257 names for 256 places: n1 goes, n2 becomes the oldest and c the newest.
  EXPECT_EQ(strip.List().Count(), 256u);
  EXPECT_EQ(strip.Thumbnails().size(), 256u);
  EXPECT_EQ(strip.List().Names().back(), c);
  EXPECT_EQ(strip.List().Names().front(), Path("n2.bmp"));

  // A thumbnail whose file went: "Invalid picture" naming it.
  QFile::remove(QString::fromStdString(c));
  loader->Rules().LoadFromHistory(c);
  ASSERT_FALSE(dialogs.errors.empty());
  EXPECT_EQ(dialogs.errors.back(), InvalidPictureText(c, "the file does not exist"));
  // A failed load sets Kind to 0 although the earlier bitmap is still held, so the bitmap alone
  // does not tell whether a picture is loaded.
  EXPECT_EQ(loader->Rules().Kind(), 0);
  EXPECT_EQ(loader->Rules().Transfer().Width, 3);  // the previous picture stays
}

// IsAborded hands out the request and clears it in the same call: two clicks before the first
// reading make one abort, and the second reading gives false. A caller that polls must therefore
// act on the first true.
TEST(LogoFormProgress, AbortIsReportedOnce) {
  TLogoFormProgress progress;
  EXPECT_EQ(progress.windowTitle(), "Transfer in progress ...");
  EXPECT_EQ(progress.size(), QSize(559, 99));
  EXPECT_EQ(progress.ProgressBar->BarColor(), 0xC08000u);
  progress.BtnAbort->click();
  progress.BtnAbort->click();
  EXPECT_TRUE(progress.IsAborded());
  EXPECT_FALSE(progress.IsAborded());
  // The window manager's close is an Abort; the window stays.
  progress.ShowProgress();
  progress.close();
  EXPECT_TRUE(progress.isVisible());
  EXPECT_TRUE(progress.IsAborded());
  progress.CloseProgress();
  EXPECT_FALSE(progress.isVisible());
  progress.SetProgress(42);
  EXPECT_EQ(progress.ProgressBar->Position(), 42);
}

// The distance is measured from the value last drawn and not from the previous position: after 10,
// the moves to 13 and 14 wait and 15 draws, although it is one step from 14. 100 draws although 98
// is 2 away, and 97 then waits.
TEST(LogoFormProgress, BarRepaintsInStepsOfFive) {
  // A light desktop's face, where the bar's colour reads as given.
  const PaletteScope light(LightFacePalette());
  TLogoFormProgress progress;
  TOWDProgress& bar = *progress.ProgressBar;
  EXPECT_EQ(bar.Style(), pgBar);
  EXPECT_EQ(bar.OptionsText(), toPercent);
  EXPECT_EQ(bar.Delta(), 5);
  EXPECT_EQ(bar.Step(), 1);
  EXPECT_EQ(bar.geometry(), QRect(12, 14, 535, 26));
  progress.ShowProgress();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
  // The percentage drawn after each step of a transfer: a move below 5 waits, 0 and 100 draw.
  const std::pair<int, int> steps[] = {{10, 10}, {13, 10}, {14, 10}, {15, 15}, {98, 98}, {99, 98}, {100, 100},
                                       {97, 100}, {0, 0}, {2, 0}};
  for (auto [percent, drawn] : steps) {
    progress.SetProgress(percent);
    RunFor(30);
    EXPECT_EQ(bar.Position(), percent);
    EXPECT_EQ(bar.LastDrawn(), drawn) << percent;
  }
  // What shows: the bar in its colour over the drawn share, and the percentage.
  progress.SetProgress(50);
  RunFor(30);
  const QImage shot = bar.grab().toImage();
  // The same colour as 0xC08000 with red in the low byte: red 00, green 80, blue C0.
  const QColor barColor(0x00, 0x80, 0xC0);
  // At 50 percent of a width of 535 the bar ends near 267, so x = 40 lies inside it and x = 500
  // beyond.
  EXPECT_EQ(shot.pixelColor(40, 20), barColor);
  EXPECT_NE(shot.pixelColor(500, 20), barColor);
  // Past the bar's end the text is written in the bar's colour.
  int textPixels = 0;
  // The scan begins at 272, just past the bar's end, so pixels of the bar's colour found here
  // belong to the text. A few are enough, since the font may vary between machines.
  for (int x = 272; x < 320; ++x)
    for (int y = 3; y < 23; ++y) textPixels += shot.pixelColor(x, y) == barColor;
  EXPECT_GT(textPixels, 3) << "no percentage on the bar";
  progress.CloseProgress();
}

TEST(FormGradient, Defaults) {
  TFormGradient gradient;
  EXPECT_EQ(gradient.windowTitle(), "Gradient");
  EXPECT_EQ(gradient.size(), QSize(185, 145));
  EXPECT_EQ(gradient.StartColor(), 0u);
  EXPECT_EQ(gradient.EndColor(), 0xC880C8u);
  ASSERT_EQ(gradient.CmbDirection->count(), 9);
  EXPECT_EQ(gradient.CmbDirection->itemText(8), "Logo 8");
  gradient.PickColor = [](uint32_t) { return std::optional<uint32_t>(0x123456); };
  gradient.PnlEndClick();
  EXPECT_EQ(gradient.EndColor(), 0x123456u);
}

TEST(FormGradient, OkAndCancelGiveTheirResultsAndEscapeCancels) {
  TFormGradient gradient;
  struct Case {
    const char* how;
    std::function<void()> act;
    int result;
  };
  // Sends the key straight to a widget. For Enter that is the direction list, so the key has to
  // travel up to the dialog before it can accept.
  const auto press = [](QWidget* w, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
  };
  const Case cases[] = {
      {"OK", [&] { gradient.findChild<QPushButton*>("BtnOk")->click(); }, QDialog::Accepted},
      {"Cancel", [&] { gradient.findChild<QPushButton*>("BtnCancel")->click(); }, QDialog::Rejected},
      {"Escape", [&] { press(&gradient, Qt::Key_Escape); }, QDialog::Rejected},
      {"Enter", [&] { press(gradient.CmbDirection, Qt::Key_Return); }, QDialog::Accepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Accepted is 1 and Rejected is 0; -1 is neither, so a result left from the previous case
    // cannot pass for this one's.
    gradient.setResult(-1);
    gradient.show();
    c.act();
    EXPECT_EQ(gradient.result(), c.result);
    EXPECT_FALSE(gradient.isVisible());
  }
  EXPECT_EQ(gradient.findChild<QPushButton*>("BtnOk")->text(), "&OK");
  EXPECT_EQ(gradient.findChild<QPushButton*>("BtnCancel")->text(), "&Cancel");
}

}  // namespace

namespace {

// The key-type group is drawn as the main window's radio groups: classic and opaque in the
// button face, which is the application's window colour and follows it.
TEST(LoaderLook, TheKeyTypeGroupIsAClassicGroupInTheButtonFace) {
  // The palette belongs to the whole application, so it is put back at the end. The check made
  // after the change is an EXPECT, which does not leave the test before that.
  const QPalette saved = QApplication::palette();
  TLogoFrameLoad loader(nullptr, kTimeScale);
  TOWDRadioGroup* group = loader.LumaKeyTypeGroup;
  EXPECT_FALSE(group->GetCtlXP());
  EXPECT_FALSE(group->Transparent());
  EXPECT_EQ(group->Color(), clBtnFace);
  for (TOWDRadioButton* b : {loader.RadioButton_Black, loader.RadioButton_White}) {
    EXPECT_FALSE(b->GetCtlXP()) << b->objectName().toStdString();
    EXPECT_FALSE(b->Transparent()) << b->objectName().toStdString();
  }
  QPalette palette = saved;
  // Which colour group a widget draws with depends on whether it is active, inactive or disabled,
  // so the colour is set in all three.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(g, QPalette::Window, QColor(40, 170, 90));
  QApplication::setPalette(palette);
  const QImage shot = group->grab().toImage();
  // Right of the buttons' captions, inside the frame.
  EXPECT_EQ(shot.pixel(group->width() - 12, group->height() - 12), qRgb(40, 170, 90));
  QApplication::setPalette(saved);
}

// The destination list shows plain separator lines in its three gaps, so every destination
// keeps its position as an index, also once the captions carry the memories' names.
TEST(LoaderLook, TheDestinationListHasPlainSeparatorsInTheirPlaces) {
  TLogoFrameLoad loader(nullptr, kTimeScale);
  auto expectSeparators = [&](const char* when) {
    const QList<QAction*> items = loader.PopupDestination->actions();
    ASSERT_EQ(items.size(), 17) << when;
    // Positions 1, 10 and 12 are the gaps. Some styles draw a separator that has a text as a
    // heading, so the text must be empty as well.
    for (int i = 0; i < int(items.size()); ++i) {
      const bool separator = i == 1 || i == 10 || i == 12;
      EXPECT_EQ(items[i]->isSeparator(), separator) << when << ", item " << i;
      if (separator) {
        EXPECT_EQ(items[i]->text(), QString()) << when << ", item " << i;
      }
    }
  };
  expectSeparators("at start");
  loader.UpdateDestinationCaptions({"A", "B", "C", "D", "E", "F", "G", "H", "Anim"}, {}, {"F1", "F2", "F3", "F4"}, {});
  expectSeparators("with names");
  // The small combo reads the same positions.
  loader.CboDestination->SetItemIndex(2);
  EXPECT_EQ(loader.CboDestination->Text(), QString::fromUtf8("Logo n°1 (A)"));
  loader.CboDestination->SetItemIndex(13);
  EXPECT_EQ(loader.CboDestination->Text(), QString::fromUtf8("Frame n°1 (F1)"));
  loader.CboDestination->SetItemIndex(11);
  EXPECT_EQ(loader.CboDestination->Text(), QString::fromUtf8("Logo n°9 (Anim)"));
}

// Only the picture strip is white: its scroll bar is the style's plain bar.
TEST(LoaderLook, ThePictureStripIsWhiteAndItsScrollBarPlain) {
  QTemporaryDir dir;
  const QString list = dir.filePath(QStringLiteral("ImagesFile.ini"));
  {
    std::ofstream out(list.toStdString(), std::ios::binary);
    constexpr int kPictures = 12;
    out << "Nbr=" << kPictures << "\r\n";
    for (int i = 1; i <= kPictures; ++i) {
      const std::string name = dir.filePath(QStringLiteral("p%1.bmp").arg(i)).toStdString();
      std::ofstream(name, std::ios::binary) << EncodeBmp24(Grey(60, 60, 0));
      out << i << "=" << name << "\r\n";
    }
  }
  TLogoFrameLoad loader(nullptr, kTimeScale);
  loader.CreateImageHistory(list.toStdString());
  loader.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&loader));
  auto* area = loader.findChild<QScrollArea*>(QStringLiteral("ScrollBox_History"));
  ASSERT_NE(area, nullptr);
  QScrollBar* bar = area->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // Halfway, so the handle and the track on both sides of it are in the comparison.
  bar->setValue(bar->maximum() / 2);
  // A reference bar with the same range, steps, value and size but outside the strip. If the
  // strip's white reached the real bar, the two pictures would differ.
  QScrollBar plain(Qt::Vertical);
  plain.setRange(bar->minimum(), bar->maximum());
  plain.setPageStep(bar->pageStep());
  plain.setSingleStep(bar->singleStep());
  plain.setValue(bar->value());
  plain.resize(bar->size());
  auto picture = [](QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); };
  EXPECT_EQ(picture(*bar), picture(plain));

  // White beside the thumbnails (black pictures), at the top and the bottom.
  const QImage strip = area->viewport()->grab().toImage();
  // The pictures are black, so white at these points comes from the strip and not from a
  // thumbnail.
  for (QPoint at : {QPoint(strip.width() - 4, 4), QPoint(strip.width() - 4, strip.height() - 4)})
    EXPECT_EQ(strip.pixel(at), qRgb(255, 255, 255)) << at.x() << "," << at.y();
}

}  // namespace
