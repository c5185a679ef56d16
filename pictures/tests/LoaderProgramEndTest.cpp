// The program ended while a picture goes to the device: the transfer is aborted and the device
// leaves picture mode before the main window closes the link.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "mainwindow/ProgramWindows.h"
#include "pictures/PictureFiles.h"
#include "pictures/tests/TestPictures.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "windows/SmallCombo.h"

namespace {

// Answers the open dialog with one fixed path and yes/no questions with yes, so the test runs
// without a user; errors are collected so that the test can assert there were none.
class OpenOnly : public ILoaderDialogs {
 public:
  explicit OpenOnly(std::string file) : file_(std::move(file)) {}
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInformation(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return true; }
  std::string OpenFileName(const std::string&) override { return file_; }
  std::string SaveFileName(bool&) override { return {}; }
  std::optional<uint32_t> PickColor(uint32_t) override { return std::nullopt; }
  std::vector<std::string> errors;

 private:
  std::string file_;
};

TEST(LoaderProgramEnd, ClosingTheMainWindowAbortsTheTransferFirst) {
  std::string dir = testing::TempDir() + "tarnel-loader-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  SimDeviceServer sim;
  ASSERT_TRUE(sim.listenTcp(0));
  std::vector<std::string> records;
  // The views are copied into strings because the test reads the records long after the callback
  // has returned. Commands without a leading ':' are left out, so the count and the last entry
  // concern records alone.
  sim.device().SetOnCommand([&](std::string_view command, std::string_view) {
    if (!command.empty() && command.front() == ':') records.emplace_back(command);
  });
  TForm_Main_Zorvane::Options options;
  options.settingsFile = dir + "/Tarnel.ini";
  options.logoTimingFile = dir + "/TarnelLogo.ini";
  options.linkTimeScale = 0.5;
  options.sysClassTty = dir + "/no-serial-ports";
  options.showWarning = [](const std::string&) {};
  options.askConfirmation = [](const std::string&) { return true; };
  auto windows = StartProgram(options);
  TKTR_417_d& model = windows->Form_Main_Zorvane->KTR_417_d1();
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetIpRemotePort(sim.tcpPort());
  model.SetConType(CON_TCP);
  // The loader refuses to start a transfer without a link, so the click on download has to wait
  // for this.
  ASSERT_TRUE(WaitFor([&] { return model.Connected() && model.SupervisorState() >= 5; }, 10000));

  const std::string file = dir + "/frame.bmp";
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // the loader opens it. At three bytes a pixel the picture is about 6.2 MB, enough to be still on
  // its way when the window closes.
  std::ofstream(file, std::ios::binary) << EncodeBmp24(TestPicture(1920, 1080));
  OpenOnly dialogs(file);
  TLogoFrameLoad& loader = *windows->LogoFrameLoad;
  loader.SetDialogs(&dialogs);
  loader.OpenLoader();
  loader.BtnLoad->click();
  loader.CboDestination->DropDown();
  // Entry 13 is frame 1; a full HD picture would not fit a still logo.
  loader.PopupDestination->actions()[13]->trigger();
  loader.PopupDestination->close();
  loader.BtnDownload->click();
  ASSERT_TRUE(WaitFor([&] { return records.size() >= 8; }));
  // Without this check the later EXPECT_FALSE would also pass if picture mode had never begun.
  ASSERT_TRUE(sim.device().PictureModeActive());

  windows->Form_Main_Zorvane->close();
  // There is no waiting here: the device must have left picture mode by the time close() returns.
  EXPECT_FALSE(sim.device().PictureModeActive());
  ASSERT_FALSE(records.empty());
  // No picture data may follow the closing record, so it has to be the last one received.
  EXPECT_EQ(records.back(), ":00000004FC");
  EXPECT_TRUE(dialogs.errors.empty());
  // The windows go first because the loader was given the address of dialogs, which is declared
  // later and would otherwise be destroyed before them.
  windows.reset();
  std::filesystem::remove_all(dir);
}

TEST(LoaderProgramEnd, TheSettingsFileKeepsTheKeyColour) {
  std::string dir = testing::TempDir() + "tarnel-loader-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  TForm_Main_Zorvane::Options options;
  options.settingsFile = dir + "/Tarnel.ini";
  options.logoTimingFile = dir + "/TarnelLogo.ini";
  options.sysClassTty = dir + "/no-serial-ports";
  options.showWarning = [](const std::string&) {};
  options.askConfirmation = [](const std::string&) { return true; };
  auto windows = StartProgram(options);
  EXPECT_EQ(windows->LogoFrameLoad->LumaKeyColor(), 0xFFFFFFu);  // white until a file says otherwise
  windows->LogoFrameLoad->SetLumaKeyColor(0xFF00000Fu);          // a system colour
  windows->Form_Main_Zorvane->close();
  windows.reset();
  std::ifstream in(options.settingsFile, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The colour is stored as a signed 32-bit decimal: 0xFF00000F is 4278190095, and less 4294967296
  // that gives -16777201.
  EXPECT_NE(text.find("\r\nLumaKeyColor=-16777201\r\n"), std::string::npos);
  // A second start from the same file must turn the negative number back into the same unsigned
  // colour.
  windows = StartProgram(options);
  EXPECT_EQ(windows->LogoFrameLoad->LumaKeyColor(), 0xFF00000Fu);
  windows.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
