// The main window and its pages carry the widget library's own controls: each is found by its
// system name, on both device models, and must be of the library class named for it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <functional>

#include "mainwindow/ProgramWindows.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDDrawEdge.h"
#include "widgets/core/OWDGraphicLabel.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/OWDSBar.h"
#include "widgets/core/OWDTechnicalLine.h"
#include "widgets/editors/OWDTrackBar.h"

namespace {

// mkdtemp overwrites the six X's in place, so it needs the writable buffer of a local string; the
// pointer it returns points into that buffer and is copied into the result before the local goes.
std::string TempDir() {
  std::string dir = testing::TempDir() + "tarnel-library-XXXXXX";
  return mkdtemp(dir.data());
}

// The test is on the object's real type, so a class derived from T passes too, and a null widget
// gives false. Each instantiation is a plain function, which is what lets the table below hold it
// as a pointer.
template <class T>
bool Is(const QWidget* w) {
  return dynamic_cast<const T*>(w) != nullptr;
}

struct Expected {
  const char* name;
  // Only used to word a failure; the verdict comes from the function beside it, so the two must be
  // kept in step by hand when a row is added.
  const char* className;
  bool (*is)(const QWidget*);
};

constexpr const char* kGroup = "TOWDRadioGroup";
// A name listed here has to be unique over all top-level windows and their children, because the
// test asks for exactly one match.
const Expected kControls[] = {
    {"OWDRadioButton_HiZ1", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioButton_HiZ2", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioButton_HiZ3", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioButton_HiZ4", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioButton_HiZ5", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioButton_HiZ6", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioButton_HiZ7", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioButton_HiZ8", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioGroup_osyn_Main", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioGroup_osyn_Preview", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioGroup_test_pattern_Main", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioGroup_test_pattern_Preview", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioGroup_typeofscreen", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioGroup_LumaKeyTypeM", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioGroup_LumaKeyTypeP", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioGroup_SwitchEffects", kGroup, Is<TOWDRadioGroup>},
    {"OWD_RadioGroup_Option_effect_courant", kGroup, Is<TOWDRadioGroup>},
    {"RadioGroup_TitleFade", kGroup, Is<TOWDRadioGroup>},
    {"OWDRadioButton_AMODEM", "TOWDRadioButton", Is<TOWDRadioButton>},
    {"OWDRadioButton_AMODEP", "TOWDRadioButton", Is<TOWDRadioButton>},
    {"CheckBox_EdgeSmooth", "TOWDCheckBox", Is<TOWDCheckBox>},
    {"OWDScrollBar_Transparence_ltrans1M", "TOWDScrollBar", Is<TOWDScrollBar>},
    {"OWDScrollBar_Transparence_ltrans2M", "TOWDScrollBar", Is<TOWDScrollBar>},
    {"OWDScrollBar_Transparence_ltrans1P", "TOWDScrollBar", Is<TOWDScrollBar>},
    {"OWDScrollBar_Transparence_ltrans2P", "TOWDScrollBar", Is<TOWDScrollBar>},
    {"OWDScrollBar_delay", "TOWDScrollBar", Is<TOWDScrollBar>},
    {"ScrollBar_Tbar", "TOWDTrackBar", Is<TOWDTrackBar>},
    {"OWDGraphicLabel_Transition", "TOWDGraphicLabel", Is<TOWDGraphicLabel>},
    {"OWDTechnicalLine_Size", "TOWDTechnicalLine", Is<TOWDTechnicalLine>},
    {"OWDTechnicalLine_1pour1_Horizontal", "TOWDTechnicalLine", Is<TOWDTechnicalLine>},
    {"OWDTechnicalLine_1pour1_Vertical", "TOWDTechnicalLine", Is<TOWDTechnicalLine>},
    {"OWDDrawEdge1", "TOWDDrawEdge", Is<TOWDDrawEdge>},
};

// Every widget of the program's windows that carries the name.
std::vector<QWidget*> Named(const char* name) {
  // findChildren leaves out the widget it is called on, so each top-level window is compared by
  // itself first. Matches are collected rather than stopped at the first one, so that a name used
  // twice shows up as a count of 2.
  std::vector<QWidget*> found;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == QLatin1String(name)) found.push_back(top);
    for (QWidget* w : top->findChildren<QWidget*>(QString::fromLatin1(name))) found.push_back(w);
  }
  return found;
}

class LibraryControls : public testing::TestWithParam<uint32_t> {};

TEST_P(LibraryControls, MainWindowCarriesTheLibrarysControls) {
  const std::string dir = TempDir();
  TForm_Main_Zorvane::Options options;
  options.settingsFile = dir + "/Tarnel.ini";
  options.logoTimingFile = dir + "/TarnelLogo.ini";
  options.linkTimeScale = 0.25;
  // A path inside the new folder that the test never creates, so the machine's own serial ports
  // play no part.
  options.sysClassTty = dir + "/no-serial-ports";
  std::vector<std::string> warnings;
  // The callback holds a reference to the list, which is why the list is declared before the
  // windows: locals go in reverse order, so the windows end first. The same holds for the
  // simulator they talk to.
  options.showWarning = [&](const std::string& text) { warnings.push_back(text); };
  // Every question put through this callback is answered yes, so none waits for an operator.
  options.askConfirmation = [](const std::string&) { return true; };
  SimDeviceServer sim;
  // The code is set before the port opens, so the program cannot meet the simulator under a
  // different one.
  sim.device().SetDeviceCode(GetParam());
  // Port 0 lets the system pick a free port, so parallel runs do not collide; the number it picked
  // is read back below for the model.
  ASSERT_TRUE(sim.listenTcp(0));
  std::unique_ptr<ProgramWindows> windows = StartProgram(options);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TKTR_417_d& model = main.KTR_417_d1();
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetIpRemotePort(sim.tcpPort());
  // Chosen last, when the address and port it needs are already in place.
  model.SetConType(CON_TCP);
  // Adapted to the model: the controls it hides are still there.
  ASSERT_TRUE(WaitFor(
      [&] { return model.Connected() && model.DEV() == GetParam() && main.Panel_initial_please->isHidden(); }, 8000));
  for (const Expected& e : kControls) {
    const std::vector<QWidget*> found = Named(e.name);
    // Fatal, because the next line reads found[0]: with no match there is nothing to read, and
    // with two it would be unclear which one is meant. A wrong class below is not fatal, so one
    // run reports every wrong class it meets.
    ASSERT_EQ(found.size(), 1u) << e.name;
    EXPECT_TRUE(e.is(found[0])) << e.name << " is a " << found[0]->metaObject()->className() << ", not a "
                                << e.className;
  }
  // Starting, connecting and adapting to the model must all have passed without a message to the
  // operator.
  EXPECT_TRUE(warnings.empty());
}

// The whole test runs once for each device code, with fresh windows and a fresh simulator.
INSTANTIATE_TEST_SUITE_P(BothModels, LibraryControls, testing::Values(88u, 89u));

}  // namespace
