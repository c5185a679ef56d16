// The program's windows, off screen, against the simulated device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <set>
#include <fstream>
#include <sstream>

#include "mainwindow/InputPanel.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/RegisterEvents.h"
#include "mainwindow/StatusMirror.h"
#include "mainwindow/VersionInfo.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/pages/EffectPage.h"
#include "mainwindow/pages/LogoPage.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/OWDProcs.h"
#include "windows/DrawnPicture.h"
#include "windows/ProgramImages.h"
#include "windows/SmallCombo.h"
#include "windows/tests/PictureRatio.h"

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
    options.logoTimingFile = dir + "/TarnelLogo.ini";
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
  // The operator's choice of the simulated device over TCP, as the connection dialog hands it over.
  void ConnectTcp(TKTR_417_d& model) {
    model.SetIpRemoteAddress("127.0.0.1");
    model.SetIpRemotePort(sim.tcpPort());
    model.SetConType(CON_TCP);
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

  TKTR_417_d& model = main.KTR_417_d1();
  ConnectTcp(model);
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

TEST_F(MainWindowEndToEnd, RefusedLinkShowsItsReasonOnceUntilTheDeviceAnswers) {
  // Slow enough that a slow build's connect attempts are refused, not timed out.
  options.linkTimeScale = 0.25;
  // A port where nothing listens: the simulated device's, before it starts.
  ASSERT_TRUE(sim.listenTcp(0));
  const QString endpoint = "127.0.0.1:" + QString::number(sim.tcpPort());
  sim.stop();
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  const auto boxesAboutIt = [&] {
    std::vector<QMessageBox*> boxes;
    for (QMessageBox* box : main.findChildren<QMessageBox*>())
      if (box->isVisible() && box->text().contains(endpoint)) boxes.push_back(box);
    return boxes;
  };
  ConnectTcp(main.KTR_417_d1());
  QLabel* reason = main.linkFailurePanel;
  ASSERT_TRUE(WaitFor(
      [&] { return !reason->isHidden() && reason->text().contains(endpoint) && reason->text().contains("refused"); },
      10000))
      << reason->text().toStdString();
  const QString shown = reason->text();
  EXPECT_EQ(main.StatusPanelHint(0), shown);

  // Told once in a box; once the operator has closed it, the retries bring no other.
  ASSERT_EQ(boxesAboutIt().size(), 1u);
  EXPECT_EQ(boxesAboutIt().front()->text(), shown);
  boxesAboutIt().front()->button(QMessageBox::Ok)->click();
  RunFor(3000);  // twelve seconds of the supervisor's time, an attempt every two seconds
  EXPECT_TRUE(boxesAboutIt().empty());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(reason->text(), shown);
  EXPECT_EQ(main.StatusPanelText(0).compare("device not connected", Qt::CaseInsensitive), 0);

  // The device appears but says nothing yet: the connection is made, the wait goes on.
  sim.device().SetSilent(true);
  ASSERT_TRUE(sim.start());
  ASSERT_TRUE(WaitFor([&] { return reason->isHidden(); }, 5000));
  EXPECT_EQ(main.StatusPanelHint(0), "Waiting for a reply on " + endpoint + " (TCP).");
  EXPECT_EQ(main.StatusPanelText(0).compare("device not connected", Qt::CaseInsensitive), 0);

  sim.device().SetSilent(false);
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main); }, 5000));
  EXPECT_EQ(main.StatusPanelHint(0), "");
  EXPECT_TRUE(reason->isHidden());
  EXPECT_TRUE(boxesAboutIt().empty());
  EXPECT_TRUE(warnings.empty());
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

TEST_F(MainWindowEndToEnd, TypedSerialPathConnectsAndIsKeptAfterARestart) {
  ASSERT_TRUE(sim.openPty()) << sim.errorString().toStdString();
  const std::string path = sim.ptyPath().toStdString();
  std::vector<std::string> refusals;
  // The connection dialog, run as the menu runs it; the operator's part happens inside.
  const auto runDialog = [&](ProgramWindows& windows, const std::function<void(TConTypeCfgForm&)>& operatorPart) {
    TConTypeCfgForm& dialog = *windows.ConTypeCfgForm;
    dialog.ShowError = [&](const QString& text) { refusals.push_back(text.toStdString()); };
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
      ran = dialog.isVisible();
      operatorPart(dialog);
      if (dialog.isVisible()) dialog.Cancel();
    });
    windows.Form_Main_Zorvane->Serialport1Click();
    EXPECT_TRUE(ran);
  };

  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  // No port found, yet RS-232 can be chosen: the port is typed.
  EXPECT_TRUE(windows->ConTypeCfgForm->RBRS232->isEnabled());
  runDialog(*windows, [&](TConTypeCfgForm& dialog) {
    dialog.RBRS232->click();
    EXPECT_EQ(dialog.CBRs232->count(), 0);
    dialog.CBRs232->lineEdit()->setText(QString::fromStdString(path + "9"));
    dialog.Accept();
    EXPECT_TRUE(dialog.isVisible());  // refused, the operator corrects it
    dialog.CBRs232->lineEdit()->setText(QString::fromStdString(path));
    dialog.Accept();
  });
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0], "The serial port \"" + path + "9\" cannot be used: no such file.");
  TKTR_417_d& model = main.KTR_417_d1();
  EXPECT_EQ(model.ConType(), CON_RS232);
  EXPECT_EQ(model.Port(), path);
  EXPECT_EQ(main.StatusPanelText(1).toStdString(), "Communication : RS-232 (" + path + ")");
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main); }, 5000));
  main.close();
  const std::string saved = ReadFile(options.settingsFile);
  EXPECT_NE(saved.find("\r\nPort=" + path + "\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\nConType=CON_RS232\r\n"), std::string::npos);
  windows.reset();

  // Started again, still without a port found: the typed path is back, and so is the link.
  auto again = Start();
  TForm_Main_Zorvane& second = *again->Form_Main_Zorvane;
  EXPECT_EQ(second.KTR_417_d1().Port(), path);
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(second); }, 5000));
  runDialog(*again, [&](TConTypeCfgForm& dialog) {
    EXPECT_TRUE(dialog.RBRS232->isChecked());
    EXPECT_EQ(dialog.CBRs232->currentText().toStdString(), path);
    EXPECT_TRUE(dialog.PRs232->isVisible());
  });
  EXPECT_TRUE(second.KTR_417_d1().Connected());
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(refusals.size(), 1u);
}

TEST_F(MainWindowEndToEnd, InputKeySendsAndFollowsTheEcho) {
  ASSERT_TRUE(sim.listenTcp(0));
  sim.device().Feed("1PC8PR0PC1PE");  // input 1 carries a DVI signal; every input is used
  std::vector<std::string> commands;
  sim.device().SetOnCommand(
      [&](std::string_view command, std::string_view) { commands.emplace_back(command); });
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TKTR_417_d& model = main.KTR_417_d1();
  ConnectTcp(model);
  InputPanel& panel = *main.Panel_inputs;
  // The register dump puts input 1 on main: its key is pressed, and the status window has it.
  TStatusTqCustomControl_2& status = *windows->Form_Status->StatusTqCustomControl1;
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main) && model.ICHM() == 1 && model.ICHNP() == 1; }, 5000));
  ASSERT_TRUE(WaitFor([&] { return status.ICHM() == 1 && panel.SpeedButton_input[1]->isChecked(); }, 5000));
  EXPECT_EQ(status.Texts().input[2][0], "Computer DVI");
  InkKey* key3 = panel.SpeedButton_input[3];
  ASSERT_FALSE(key3->isChecked());
  const QColor windowText = panel.palette().color(QPalette::WindowText);

  commands.clear();
  key3->click();
  // Nothing has come back yet: the key shows what it showed.
  EXPECT_EQ(model.ICHNP(), 1u);
  EXPECT_FALSE(key3->isChecked());
  EXPECT_EQ(key3->DrawnInk(), windowText);
  EXPECT_TRUE(panel.SpeedButton_input[1]->isChecked());

  // A click prepares the input for preview: ICHNP := 3. Its key blinks blue once the echo is in.
  bool blinkedBeforeEcho = false;
  ASSERT_TRUE(WaitFor(
      [&] {
        const bool blue = key3->Ink() == kBlinkColor;
        if (blue && model.ICHNP() != 3) blinkedBeforeEcho = true;
        return blue;
      },
      5000));
  EXPECT_FALSE(blinkedBeforeEcho);
  EXPECT_EQ(panel.Face(3).color, kBlinkColor);
  EXPECT_EQ(model.ICHNP(), 3u);
  EXPECT_EQ(sim.device().Value(detail::RowOf("ICHNP")), 3u);
  EXPECT_NE(std::find(commands.begin(), commands.end(), "3cn"), commands.end());
  // The main input has not changed: input 1 stays the pressed key.
  EXPECT_FALSE(key3->isChecked());
  EXPECT_TRUE(panel.SpeedButton_input[1]->isChecked());
  EXPECT_EQ(status.ICHM(), 1u);
  main.Button_status->click();
  EXPECT_TRUE(windows->Form_Status->isVisible());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(MainWindowEndToEnd, AUserKeySendsItsWholeEffectAndTakeRunsIt) {
  // A link that a slow build sees as silent would be dumped again, and the preset match after
  // that dump would press another key of the same preset.
  options.linkTimeScale = 0.25;
  ASSERT_TRUE(sim.listenTcp(0));
  std::vector<std::string> commands;
  sim.device().SetOnCommand(
      [&](std::string_view command, std::string_view) { commands.emplace_back(command); });
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TKTR_417_d& model = main.KTR_417_d1();
  // Before the device has reported an effect or a take, the Switch keys stay usable, however
  // often the effect rules are shown.
  QToolButton* switchMain = main.Panel_inputs->SpeedButton_pippop_main;
  RunFor(1100);
  EXPECT_TRUE(switchMain->isEnabled());
  EXPECT_TRUE(main.Panel_inputs->SpeedButton_pippop_preview->isEnabled());
  ConnectTcp(model);
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main) && main.Panel_initial_please->isHidden(); }, 5000));
  ASSERT_TRUE(WaitFor([&] { return model.EFFENABLE() == 15u; }, 5000));
  // A Cut without a take: the device's report disables them.
  EXPECT_FALSE(switchMain->isEnabled());
  EXPECT_FALSE(main.Panel_inputs->SpeedButton_pippop_preview->isEnabled());
  // and they look it: their caption keeps the style's disabled colour.
  EXPECT_NE(switchMain->palette().color(QPalette::Disabled, QPalette::ButtonText),
            switchMain->palette().color(QPalette::Active, QPalette::ButtonText));
  // The preset match after the dump has run (nothing runs, so it presses no key): once the
  // test's own TAKE has the device report user effect 7, a match still to come would press the
  // lowest user key of the same preset, key 7.
  ASSERT_TRUE(WaitFor([&] { return !main.Effects().PresetMatchPending(); }, 5000));

  commands.clear();
  QToolButton* key9 = main.Panel_Effect_keys->SpeedButton_Effet[9];
  key9->click();
  const std::vector<std::string> expected = {"7EI",   "0EF",   "20ED",  "128ea", "128eb", "128ec", "128ed",
                                             "128ee", "128ef", "255eg", "255eh", "0ei",   "0ej",   "0eO",
                                             "0EO",   "10Eo",  "0EC",   "10Ec",  "0es"};
  // The link's own probes may come in between.
  auto writes = [&] {
    std::vector<std::string> found;
    for (const std::string& c : commands)
      if (c.find('?') == std::string::npos) found.push_back(c);
    return found;
  };
  ASSERT_TRUE(WaitFor([&] { return writes().size() >= expected.size(); }, 5000)) << commands.size();
  EXPECT_EQ(writes(), expected);
  EXPECT_TRUE(key9->isChecked());

  // TAKE: once the device reports user effect 7 running, key 9 blinks and its duration can no
  // longer be edited.
  commands.clear();
  main.Panel_Effect_keys->BitBtn_Take->click();
  ASSERT_TRUE(WaitFor([&] { return model.EFFON() == 1u && model.EFFBTN() == 7u; }, 5000));
  EXPECT_EQ(writes().front(), "1TK");
  auto blinks = [&](int key) {
    std::set<int> glyphs;
    return WaitFor(
        [&] {
          glyphs.insert(main.Panel_Effect_keys->Glyph(key));
          return glyphs.count(kGlyphNormal) && glyphs.count(kGlyphMarked);
        },
        5000);
  };
  ASSERT_TRUE(blinks(9));
  EffectPage& page = *main.TabSheet_transition;
  EXPECT_FALSE(page.ScrollBar_duree->isEnabled());
  EXPECT_FALSE(page.Edit_duree->isEnabled());
  EXPECT_FALSE(page.SpeedButton_holding->isEnabled());

  // TAKE again: the effect ends, and key 9 is pressed and sent again.
  int scalingEchoes = 0;  // EFFNOSCAL's echo is the last of a slot's
  AlsoOnChange(*model.ChangeEventOf(detail::RowOf("EFFNOSCAL")), [&](TKTR_417_d&, int) { ++scalingEchoes; });
  commands.clear();
  main.Panel_Effect_keys->BitBtn_Take->click();
  std::vector<std::string> again = {"0TK"};
  again.insert(again.end(), expected.begin(), expected.end());
  ASSERT_TRUE(WaitFor([&] { return model.EFFON() == 0u && writes().size() >= again.size(); }, 5000))
      << writes().size();
  EXPECT_EQ(writes(), again);
  ASSERT_TRUE(WaitFor([&] { return scalingEchoes == 1; }, 5000));
  EXPECT_TRUE(key9->isChecked());
  EXPECT_TRUE(page.ScrollBar_duree->isEnabled());

  // Device key 3: no blink while the device still reports user effect 7 as its key, then
  // TAKE, and it blinks once the device reports key 3.
  QToolButton* key3 = main.Panel_Effect_keys->SpeedButton_Effet[3];
  commands.clear();
  key3->click();
  ASSERT_TRUE(WaitFor([&] { return model.EFFINDEX() == 3u; }, 5000));
  EXPECT_EQ(writes(), std::vector<std::string>{"3EI"});
  bool blinkedEarly = false;
  WaitFor(
      [&] {
        blinkedEarly = blinkedEarly || main.Panel_Effect_keys->Glyph(3) == kGlyphMarked;
        return false;
      },
      1200);
  EXPECT_FALSE(blinkedEarly);
  EXPECT_EQ(model.EFFBTN(), 7u);
  EXPECT_TRUE(key3->isChecked());
  main.Panel_Effect_keys->BitBtn_Take->click();
  bool blinkedBeforeReport = false;
  ASSERT_TRUE(WaitFor(
      [&] {
        const bool marked = main.Panel_Effect_keys->Glyph(3) == kGlyphMarked;
        blinkedBeforeReport = blinkedBeforeReport || (marked && model.EFFBTN() != 3u);
        return marked;
      },
      5000));
  EXPECT_FALSE(blinkedBeforeReport);
  EXPECT_TRUE(key3->isChecked());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(MainWindowEndToEnd, MissingReferenceBlinksAndFormatGatesTheRates) {
  ASSERT_TRUE(sim.listenTcp(0));
  sim.device().Feed("3XR");  // input 3 wanted as reference; the device keeps its own
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TKTR_417_d& model = main.KTR_417_d1();
  ConnectTcp(model);
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main) && model.REFREQM() == 3; }, 5000));
  QLabel* label = main.TabSheet_Output->RefreqM_Label_no_signal_Main_refreq;
  ASSERT_TRUE(WaitFor([&] { return !label->isHidden(); }, 3000));
  EXPECT_TRUE(label->text().startsWith("No signal or incompatible signal")) << label->text().toStdString();
  EXPECT_TRUE(label->text().endsWith("Input 3")) << label->text().toStdString();
  EXPECT_TRUE(WaitFor([&] { return label->isHidden(); }, 3000));  // it blinks

  // Each output format allows its own rates; a rate gates the formats.
  const QList<QAction*> rates = main.PopupMenu_ORATx->actions();
  const auto enabledRates = [&] {
    std::string on;
    for (QAction* rate : rates) on += rate->isEnabled() ? '1' : '0';
    return on;
  };
  model.SetOFMTM(15);
  ASSERT_TRUE(WaitFor([&] { return model.OFMTM() == 15; }, 3000));
  EXPECT_EQ(enabledRates(), "1100");
  model.SetORATEM(3);
  ASSERT_TRUE(WaitFor([&] { return model.ORATEM() == 3; }, 3000));
  int formatsOff = 0;
  for (QAction* format : main.PopupMenu_OFMTx->actions()) formatsOff += !format->isEnabled();
  EXPECT_EQ(formatsOff, 6);
  EXPECT_EQ(main.TabSheet_Output->ComboBox_OFTMTM_Main->ItemIndex(), StatusMirror::FormatPosition(15).value_or(-2));
}

}  // namespace

namespace {

// The window adapted to the model the simulated device reports.
class ModelAdaptation : public MainWindowEndToEnd, public testing::WithParamInterface<uint32_t> {};

TEST_P(ModelAdaptation, InputKeysFollowTheReportedModel) {
  const uint32_t code = GetParam();
  sim.device().SetDeviceCode(code);
  ASSERT_TRUE(sim.listenTcp(0));
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  main.show();
  TKTR_417_d& model = main.KTR_417_d1();
  ConnectTcp(model);
  ASSERT_TRUE(WaitFor([&] { return model.DEV() == code && model.SupervisorState() >= 3; }, 5000));
  InputPanel& panel = *main.Panel_inputs;
  if (code == 88 || code == 89) {
    ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main); }, 5000));
    // The "connecting" notice goes once the device has sent all its registers.
    EXPECT_TRUE(WaitFor([&] { return !main.Panel_initial_please->isVisible(); }, 5000));
    for (int input = 1; input <= 8; ++input)
      EXPECT_EQ(panel.SpeedButton_input[size_t(input)]->isVisible(), code == 88 || input <= 4) << input;
    const QRect key2 = panel.SpeedButton_input[2]->geometry();
    EXPECT_EQ(key2.left(), code == 88 ? 72 : 141);
    EXPECT_EQ(key2.width(), code == 88 ? 69 : 138);
    const std::string name = code == 88 ? "KTE417" : "DLE318";
    EXPECT_EQ(main.windowTitle().toStdString(), "Tarnel (" + name + ")");
    EXPECT_EQ(main.AboutBRENKLOGO->text().toStdString(), "About " + name + "...");
    // The reference list offers only the inputs the model has.
    const QList<QAction*> references = main.PopupMenu_REFREQx->actions();
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(references[k]->isVisible(), code == 88 || k <= 4) << k;
    EXPECT_TRUE(references[9]->isVisible());
    EXPECT_EQ(references[10]->isVisible(), code == 88);
  } else {
    // A code the window does not serve: the link is up, the window says not connected.
    RunFor(300);
    EXPECT_TRUE(model.Connected());
    EXPECT_EQ(main.connection->text(), "Device not connected");
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, ModelAdaptation, testing::Values(88u, 89u, 41u));

}  // namespace

TEST_F(MainWindowEndToEnd, LoadedNamesReachTheStatusWindow) {
  ASSERT_TRUE(sim.listenTcp(0));
  sim.device().Feed("2CC");  // input 2 on main
  {
    auto first = Start();
    TForm_Main_Zorvane& main = *first->Form_Main_Zorvane;
    ConnectTcp(main.KTR_417_d1());
    main.Names().SetName(NameGroup::Inputs, 2, "Camera Left");
    main.Names().SetName(NameGroup::Outputs, 1, "Wall");
    main.Names().SetName(NameGroup::Frames, 2, "Logo Loop");
    main.close();
  }
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  // What the status window shows, the values reported so far included.
  auto status = [&]() -> const StatusTexts::Grids& { return windows->Form_Status->StatusTqCustomControl1->Texts(); };
  auto nameCell = [&] { return status().input[1][1]; };
  // The names come from the settings file; the name row follows the device's main input.
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main) && main.KTR_417_d1().ICHM() == 2; }, 5000));
  EXPECT_EQ(nameCell(), "Camera Left");
  EXPECT_EQ(status().output[1][1], "WALL");
  EXPECT_EQ(main.Panel_inputs->SpeedButton_input[10]->text(), "Logo Loop");
  // "New" puts the defaults back everywhere.
  main.NewClick();
  EXPECT_EQ(nameCell(), "Input 2");
  EXPECT_EQ(status().output[1][1], "OUTPUT 1");
  EXPECT_EQ(main.Panel_inputs->SpeedButton_input[10]->text(), "Frame 2");
  // A name edited and applied shows at once.
  main.Names().SetName(NameGroup::Inputs, 2, "Stage");
  main.ApplyUserNames();
  EXPECT_EQ(nameCell(), "Stage");
}

// The connection pictures are painted at the ratio of each paint: at 1, 2, 1.5 and 1.25 in turn
// each is QPainter's drawing at that ratio.
TEST_F(MainWindowEndToEnd, ConnectionPicturesAreDrawnAtEachRatio) {
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  for (bool connected : {true, false}) {
    QLabel& label = *(connected ? main.Image_connected : main.Image_not_connected);
    const DrawnPicture picture = ConnectionPicture(connected);
    ASSERT_EQ(label.size(), picture.size);
    for (qreal ratio : {1.0, 2.0, 1.5, 1.25}) {
      const QImage shown = RenderAt(label, ratio);
      QImage want(shown.size(), QImage::Format_ARGB32_Premultiplied);
      want.setDevicePixelRatio(ratio);
      want.fill(Qt::transparent);
      {
        QPainter p(&want);
        picture.draw(p);
      }
      EXPECT_EQ(DifferingPixels(shown, want), 0) << (connected ? "connected" : "not connected") << " at " << ratio;
    }
  }
}

// The connection pictures follow the device's identity, "Input selection" stands over the input
// keys, and each logo selector shows its own text as hint.
TEST_F(MainWindowEndToEnd, ConnectionPicturesInputSelectionTitleAndLogoSelectorHints) {
  ASSERT_TRUE(sim.listenTcp(0));
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  ASSERT_NE(main.Image_connected, nullptr);
  ASSERT_NE(main.Image_not_connected, nullptr);
  EXPECT_EQ(main.Image_connected->objectName(), "Image_connected");
  EXPECT_EQ(main.Image_not_connected->objectName(), "Image_not_connected");
  EXPECT_TRUE(main.Image_connected->isHidden());
  EXPECT_FALSE(main.Image_not_connected->isHidden());
  EXPECT_FALSE(main.Image_connected->pixmap().isNull());
  EXPECT_FALSE(main.Image_not_connected->pixmap().isNull());

  QLabel* title = main.findChild<QLabel*>("Label_input_selection");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title, main.Label_input_selection);
  EXPECT_EQ(title->text(), "Input selection");
  EXPECT_FALSE(title->isHidden());
  QWidget* central = main.centralWidget();
  const QRect titleRect(title->mapTo(central, QPoint(0, 0)), title->size());
  const QToolButton* input1 = main.Panel_inputs->SpeedButton_input[1];
  const QRect keyRect(input1->mapTo(central, QPoint(0, 0)), input1->size());
  EXPECT_LE(titleRect.bottom(), keyRect.top());
  EXPECT_GE(titleRect.top(), main.connection->geometry().bottom());
  EXPECT_GE(titleRect.left(), keyRect.left() - 8);
  EXPECT_GE(titleRect.width(), title->sizeHint().width());

  ConnectTcp(main.KTR_417_d1());
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main) && main.Panel_initial_please->isHidden(); }, 5000));
  EXPECT_FALSE(main.Image_connected->isHidden());
  EXPECT_TRUE(main.Image_not_connected->isHidden());
  int named = 0;
  for (int logo = 1; logo <= 2; ++logo)
    for (int input = 1; input <= 8; ++input) {
      TSmallCombo* selector = main.TabSheet_LogoFrame->Selector(logo, input);
      ASSERT_NE(selector, nullptr);
      EXPECT_EQ(selector->Hint(), selector->Text()) << logo << " " << input;
      named += !selector->Text().isEmpty();
    }
  EXPECT_GT(named, 0);

  sim.device().SetSilent(true);
  ASSERT_TRUE(WaitFor([&] { return main.Image_connected->isHidden(); }, 5000));
  EXPECT_FALSE(main.Image_not_connected->isHidden());
}

// The device's register-set version against the one this program serves for its model (13):
// a newer one asks for a new program, an older one for new firmware.
TEST_F(MainWindowEndToEnd, DeviceVersionShowsTheUpdateNotice) {
  struct Case {
    const char* VERV;
    const char* notice;  // empty: none
  };
  const Case cases[] = {
      {"13xV", ""},
      {"14xV", "       New Remote Control Software available, download update recommended !"},
      {"12xV", "        New Tarnel Firmware available, download update recommended !"},
  };
  // The program's names, as its start registers them.
  struct VersionRecord {
    VersionRecord() { OWDRegisterVersionInfo(ProgramVersionRecord()); }
    ~VersionRecord() { OWDUnregisterVersionInfo(); }
  } record;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.VERV);
    SimDeviceServer device;
    device.device().Feed(c.VERV);
    ASSERT_TRUE(device.listenTcp(0));
    auto windows = Start();
    TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
    main.show();
    EXPECT_TRUE(main.Panel_updater->isHidden());
    main.KTR_417_d1().SetIpRemoteAddress("127.0.0.1");
    main.KTR_417_d1().SetIpRemotePort(device.tcpPort());
    main.KTR_417_d1().SetConType(CON_TCP);
    ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main) && main.Panel_initial_please->isHidden(); }, 5000));
    if (*c.notice) {
      ASSERT_TRUE(WaitFor([&] { return main.Panel_updater->isVisible(); }, 5000));
      EXPECT_EQ(main.Label_updater->text().toStdString(), c.notice);
    } else {
      RunFor(300);
      EXPECT_TRUE(main.Panel_updater->isHidden());
    }
    main.KTR_417_d1().SetConType(CON_NONE);
  }
}

TEST_F(MainWindowEndToEnd, LongPanelTextsAreShortenedAndShownWholeInTheTooltip) {
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  const std::string port = "/dev/serial/by-id/usb-Example_Serial_Adapter_0123456789ABCDEF-if00-port0";
  main.KTR_417_d1().SetPort(port);
  main.KTR_417_d1().SetConType(CON_RS232);
  main.ShowCommunicationStatus();
  const QString full = QString::fromStdString("Communication : RS-232 (" + port + ")");
  EXPECT_EQ(main.StatusPanelText(1), full);
  QLabel* panel = nullptr;
  for (QLabel* label : main.statusBar()->findChildren<QLabel*>())
    if (label->toolTip() == full) panel = label;
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->text(), full);
  EXPECT_TRUE(panel->text().startsWith("Communication"));
  EXPECT_TRUE(panel->text().endsWith("port0)"));
  EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
  main.KTR_417_d1().SetConType(CON_NONE);
}

TEST_F(MainWindowEndToEnd, SettingsPagesSlideIntoViewBesideTheStrip) {
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TForm_Settings& settings = *windows->Form_Settings;
  TGestionSlide& slide = *settings.GestionSlide1;
  settings.show();
  ASSERT_TRUE(WaitFor([&] { return !slide.Rules().Sliding(); }, 5000));
  EXPECT_EQ(slide.ItemIndex(), 0);
  auto* first = settings.findChild<QToolButton*>("SpeedButtonOf_TabSheet_Setting");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isChecked());
  EXPECT_TRUE(first->font().bold());
  EXPECT_EQ(settings.findChildren<QToolButton*>(QRegularExpression("^SpeedButtonOf_TabSheet_")).size(), 6);
  auto placeOf = [&](QWidget* page) { return QRect(page->mapTo(&settings, QPoint(0, 0)), page->size()); };
  EXPECT_EQ(placeOf(main.TabSheet_Setting).left(), 156);
  EXPECT_TRUE(settings.rect().contains(placeOf(main.TabSheet_Setting)));

  int changes = 0;
  const auto leaveLogoMode = settings.OnChange;
  settings.OnChange = [&](QWidget& sender) {
    ++changes;
    if (leaveLogoMode) leaveLogoMode(sender);
  };
  settings.findChild<QToolButton*>("SpeedButtonOf_TabSheet_Output")->click();
  ASSERT_TRUE(WaitFor([&] { return !slide.Rules().Sliding(); }, 5000));
  EXPECT_EQ(slide.ItemIndex(), slide.SheetIndex(main.TabSheet_Output));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(placeOf(main.TabSheet_Output).left(), 156);
  EXPECT_TRUE(settings.rect().contains(placeOf(main.TabSheet_Output)));
  // The page that left rests behind the strip.
  EXPECT_LE(placeOf(main.TabSheet_Setting).right(), 1);
  // Every page comes to rest inside the window.
  for (int i = 0; i < slide.SheetCount(); ++i) {
    slide.SetItemIndex(i);
    ASSERT_TRUE(WaitFor([&] { return !slide.Rules().Sliding(); }, 5000));
    EXPECT_TRUE(settings.rect().contains(placeOf(slide.Sheet(i)))) << slide.Sheet(i)->objectName().toStdString();
  }
}

TEST_F(MainWindowEndToEnd, RenamedInputShowsInTheStatusWindowAfterOk) {
  ASSERT_TRUE(sim.listenTcp(0));
  sim.device().Feed("2CC");  // input 2 on main
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  ConnectTcp(main.KTR_417_d1());
  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(main) && main.KTR_417_d1().ICHM() == 2; }, 5000));
  const StatusTexts::Grids& status = windows->Form_Status->StatusTqCustomControl1->Texts();
  TForm_Customize& customize = *windows->Form_Customize;
  int asked = 0;
  customize.Rules().Ask = [&](const std::string&) {
    ++asked;
    return CloseAnswer::No;
  };
  main.Button_Customize->click();
  ASSERT_TRUE(customize.isVisible());
  EXPECT_EQ(customize.BitBtn_ok->y(), 611);
  customize.StringGrid_Input->item(1, 1)->setText("Stage Left");
  customize.BitBtn_ok->click();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(customize.isHidden());
  EXPECT_EQ(status.input[1][1], "Stage Left");
  EXPECT_EQ(main.Names().KeptName(NameGroup::Inputs, 2), "Stage Left");

  // "Rename" on input 3's key opens the window on that input alone.
  QWidget* key3 = main.Panel_inputs->SpeedButton_input[3];
  emit key3->customContextMenuRequested(QPoint(2, 2));
  QAction* rename = main.PopupMenu_Rename->actions().value(0);
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->text(), "Rename");
  rename->trigger();
  main.PopupMenu_Rename->hide();
  EXPECT_TRUE(customize.isVisible());
  EXPECT_EQ(customize.Rules().Framed(), (FramedRow{NameGroup::Inputs, 2}));
  EXPECT_EQ(customize.height(), 208);
  customize.close();
  EXPECT_EQ(asked, 1);

  // The grid follows the connected model: eight inputs, eight rows.
  EXPECT_EQ(customize.StringGrid_Input->height(), 139);
}
