// The program's windows, off screen, against the simulated device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <fstream>
#include <sstream>

#include "mainwindow/ProgramWindows.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"

namespace {

std::string TempDir() {
  std::string dir = testing::TempDir() + "tarnel-main-XXXXXX";
  return mkdtemp(dir.data());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MainWindowEndToEnd : public testing::Test {
 protected:
  MainWindowEndToEnd() : dir(TempDir()) {
    options.settingsFile = dir + "/Tarnel.ini";
    options.linkTimeScale = 0.05;
    options.sysClassTty = dir + "/no-serial-ports";  // a machine without serial ports
    options.showWarning = [this](const std::string& text) { warnings.push_back(text); };
    options.askConfirmation = [](const std::string&) { return true; };
  }
  std::unique_ptr<ProgramWindows> Start(std::vector<int>* steps = nullptr) {
    return StartProgram(options, [steps](const TForm_PageAccueil& splash) {
      if (steps) steps->push_back(splash.Position());
    });
  }
  bool ShowsConnected(TForm_Main_Zorvane& main) {
    return main.KTR_417_d1().Connected() && main.StatusPanelText(0) == "Device connected" &&
           main.connection->text() == "Device connected";
  }

  std::string dir;
  TForm_Main_Zorvane::Options options;
  std::vector<std::string> warnings;
  SimDeviceServer sim;
};

TEST_F(MainWindowEndToEnd, StartsConnectsAndKeepsItsSettings) {
  ASSERT_TRUE(sim.listenTcp(0));
  sim.device().Feed("171xi1yo");  // version word 1 and a LAN board
  std::vector<int> steps;
  auto windows = Start(&steps);
  // One splash step before each window, one before and one after the initialisation.
  EXPECT_EQ(steps.size(), 23u);
  EXPECT_EQ(steps.back(), TForm_PageAccueil::kSteps);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  // No settings file and no serial port: no link, nothing sent anywhere.
  EXPECT_EQ(main.KTR_417_d1().ConType(), CON_NONE);
  EXPECT_EQ(main.StatusPanelText(1), "Communication : NONE");
  EXPECT_EQ(main.Names().Name(NameGroup::Inputs, 1), "Input 1");
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(windows->ConTypeCfgForm->RBAMX->isVisibleTo(windows->ConTypeCfgForm.get()));
  EXPECT_FALSE(windows->ConTypeCfgForm->RBRS232->isEnabled());

  // The operator's choice, as the connection dialog hands it over.
  TKTR_417_d& model = main.KTR_417_d1();
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetIpRemotePort(sim.tcpPort());
  model.SetConType(CON_TCP);
  main.ShowCommunicationStatus();
  EXPECT_EQ(main.StatusPanelText(1), "Communication : TCP-IP");
  main.Names().SetName(NameGroup::Inputs, 1, "Camera \xE9");
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main); }, 5000));
  main.close();
  const std::string saved = ReadFile(options.settingsFile);
  EXPECT_NE(saved.find("ConType=CON_TCP\r\n"), std::string::npos);
  EXPECT_NE(saved.find("IpRemotePort=" + std::to_string(sim.tcpPort()) + "\r\n"), std::string::npos);
  EXPECT_NE(saved.find("SAVE_NAME_INPUT1=Camera \xE9\r\n"), std::string::npos);
  windows.reset();

  // Started again, the program finds the device on its own, with the same names.
  auto again = Start();
  TForm_Main_Zorvane& second = *again->Form_Main_Zorvane;
  EXPECT_EQ(second.Names().Name(NameGroup::Inputs, 1), "Camera \xE9");
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(second); }, 5000));
  EXPECT_TRUE(warnings.empty());
  // The register dump fills the about window; the LAN board opens the LAN menu.
  QLabel* i1 = again->About_KTR->IdLabel("label_I1");
  ASSERT_TRUE(WaitFor([&] { return i1->text() == "I1 = 00AB" && second.BRENKLANStatus1->isEnabled(); }, 5000));
  EXPECT_EQ(again->About_KTR->IdLabel("Label_test_code")->text(), "0");
  // The device going silent shows as not connected.
  sim.device().SetSilent(true);
  ASSERT_TRUE(WaitFor([&] { return second.StatusPanelText(0).compare("device not connected", Qt::CaseInsensitive) == 0; },
                      5000));
}

TEST_F(MainWindowEndToEnd, DamagedSettingsFileIsReportedAndNotOverwrittenUnasked) {
  {
    std::ofstream out(options.settingsFile, std::ios::binary);
    out << "VERSION_INI_FILE=V0004\r\nPort=\r\nIpLocalPort=10000\r\nCheckSum=1\r\n";
  }
  int questions = 0;
  options.askConfirmation = [&](const std::string& text) {
    ++questions;
    EXPECT_EQ(text, "ini File is not valide, do you want to save it?");
    return false;
  };
  auto windows = Start();
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.front(), "Invalid ini file");
  const std::string before = ReadFile(options.settingsFile);
  windows->Form_Main_Zorvane->close();
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(ReadFile(options.settingsFile), before);
}

}  // namespace
