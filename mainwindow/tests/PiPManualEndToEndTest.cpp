#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/MainForm.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/pages/EffectPage.h"
#include "mainwindow/pages/EffectTables.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/OWDClass.h"
#include "windows/CommitSpinEdit.h"
#include "windows/PiPFramingWindows.h"
#include "mainwindow/tests/QuietOptions.h"
#include "mainwindow/tests/SimConnection.h"

namespace {

// The program with its widget library against the simulated device, user key 9 holding a PiP
// effect that has reached the device, and the manual framing window open.
struct ManualFraming {
  std::string dir = testing::TempDir() + "tarnel-pipmanual-XXXXXX";
  QTemporaryDir lockDir;
  std::unique_ptr<OWDLibraryScope> library;
  SimDeviceServer sim;
  std::unique_ptr<ProgramWindows> windows;
  std::vector<std::string> commands;  // framing writes only
  bool downloaded = false;

  void Start() {
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    TOWDApplication::Options o;
    o.lockFolder = lockDir.path();
    o.programName = "tarnel";
    library = std::make_unique<OWDLibraryScope>(std::move(o));
    const TForm_Main_Zorvane::Options options = QuietOptions(dir);
    sim.device().Feed("0PC1PE");
    sim.device().SetOnCommand([this](std::string_view command, std::string_view) {
      if (command == "0es") downloaded = true;
      // The eight framing writes: a value and "ea" .. "eh".
      const size_t n = command.size();
      if (n > 2 && command[n - 2] == 'e' && command[n - 1] >= 'a' && command[n - 1] <= 'h')
        commands.emplace_back(command);
    });
    windows = StartProgram(options);
    TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
    ASSERT_TRUE(ConnectToSim(main, sim));
    RunPipOnUserKey(main);
    ASSERT_TRUE(WaitFor([&] { return downloaded && main.Effects().CanSendEffectParameter(); }, 8000));
    ASSERT_TRUE(WaitFor([&] { return Manual().isVisible(); }, 5000));
    RunFor(500);
  }
  TForm_ManuelCadrage& Manual() { return *windows->Form_ManuelCadrage; }
  CommitSpinEdit& Spin(char letter) { return *Manual().SpinEdit_EFFP[size_t(letter - 'A')]; }
  uint32_t Device(const char* name) { return sim.device().Value(detail::RowOf(name)); }
  // Typed over the whole text, then Enter.
  void Enter(char letter, const char* typed) {
    CommitSpinEdit& spin = Spin(letter);
    spin.setFocus(Qt::OtherFocusReason);
    spin.SelectAll();
    QTest::keyClicks(&spin, typed);
    QTest::keyClick(&spin, Qt::Key_Return);
  }
  void SetDevice(char letter, const char* value, const char* name) {
    Enter(letter, value);
    // The device holds it and its echo has reached the program's mirror.
    const uint32_t v = uint32_t(std::stoul(value));
    const uint16_t row = detail::RowOf(name);
    TKTR_417_d& model = windows->Form_Main_Zorvane->KTR_417_d1();
    ASSERT_TRUE(WaitFor([&] { return sim.device().Value(row) == v && model.RegisterValue(row) == v; }, 3000))
        << name;
    EXPECT_EQ(Spin(letter).Text(), QString::fromLatin1(value)) << name;
  }
};

// With the image locked at 4/3, 255 typed into the image height would need a width of 340:
// nothing goes to the device and the control shows the device's height again.
TEST(PiPManualEndToEnd, LockedImageRefusesATooLargeHeightAndShowsTheDeviceValue) {
  ManualFraming f;
  f.Start();
  if (testing::Test::HasFatalFailure()) return;
  f.SetDevice('G', "160", "EFFPG");
  f.SetDevice('H', "120", "EFFPH");
  f.Manual().BitBtn_Image->click();
  ASSERT_EQ(f.Manual().BitBtn_Image->property("glyph").toInt(), 1);
  RunFor(300);
  f.commands.clear();
  f.Enter('H', "255");
  RunFor(500);
  EXPECT_EQ(f.commands, std::vector<std::string>{});
  EXPECT_EQ(f.Spin('H').Text(), QStringLiteral("120"));
  EXPECT_EQ(f.Device("EFFPH"), 120u);
  EXPECT_EQ(f.Device("EFFPG"), 160u);
  // Within the ratio the pair goes out.
  f.Enter('H', "90");
  EXPECT_TRUE(WaitFor([&] { return f.Device("EFFPH") == 90u && f.Device("EFFPG") == 120u; }, 3000));
}

// One press on the up arrow of the horizontal position sends the next value, once.
TEST(PiPManualEndToEnd, UpArrowSendsTheNextPosition) {
  ManualFraming f;
  f.Start();
  if (testing::Test::HasFatalFailure()) return;
  f.SetDevice('A', "40", "EFFPA");
  RunFor(300);
  f.commands.clear();
  TOWDSpinButton& arrows = f.Spin('A').SpinButton();
  const QPoint p(1, 1);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(p), QPointF(arrows.mapToGlobal(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&arrows, &e);
  }
  ASSERT_TRUE(WaitFor([&] { return f.Device("EFFPA") == 41u; }, 3000));
  RunFor(500);
  EXPECT_EQ(f.commands, std::vector<std::string>{"41ea"});
  EXPECT_EQ(f.Spin('A').Text(), QStringLiteral("41"));
}

}  // namespace
