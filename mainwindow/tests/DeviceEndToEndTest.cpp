// The device menu, the output page, the projector messages and the device's own settings
// dialogs of the real main window, off screen, against the simulated device over TCP.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "mainwindow/DeviceMenu.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/tests/LibraryInput.h"
#include "mainwindow/tests/SimConnection.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/OWDRadioGroup.h"
#include "windows/SmallCombo.h"

namespace {

using Wire = std::vector<std::string>;

// mkdtemp replaces the trailing X's in the string's own writable buffer and creates the directory,
// so each call yields a fresh path and no test sees another's settings files.
std::string TempDir() {
  std::string dir = testing::TempDir() + "tarnel-device-XXXXXX";
  return mkdtemp(dir.data());
}

// Every test follows one path: feed the simulated device its state, call Start, drive the real
// windows, then compare what reached the device with the expected commands. Members are destroyed
// in reverse order, so the windows go before the wire log, the simulator and the lists that their
// callbacks write to.
class DeviceEndToEnd : public testing::Test {
 protected:
  DeviceEndToEnd() : dir(TempDir()) {
    options.settingsFile = dir + "/Tarnel.ini";
    options.logoTimingFile = dir + "/TarnelLogo.ini";
    options.linkTimeScale = 0.25;
    options.sysClassTty = dir + "/no-serial-ports";
    // Warnings and questions are collected instead of shown, so no message box can block a test.
    options.showWarning = [this](const std::string& text) { warnings.push_back(text); };
    // The answer is read at the time of the question, so a test can change confirm after Start.
    options.askConfirmation = [this](const std::string& text) {
      questions.push_back(text);
      return confirm;
    };
    // Logs the commands that begin with a digit, such as 1wt, which are the writes the tests
    // compare. Anything that starts otherwise is left out, and so is 1#.
    sim.device().SetOnCommand([this](std::string_view command, std::string_view) {
      if (!command.empty() && command[0] >= '0' && command[0] <= '9' && command != "1#") wire.emplace_back(command);
    });
  }

  // Call it after feeding the simulator and setting code, since connecting is what brings the
  // device's values into the windows. The log is emptied at the end, so a test sees only the
  // commands its own actions cause.
  void Start() {
    windows = StartProgram(options);
    main = windows->Form_Main_Zorvane.get();
    ASSERT_TRUE(ConnectToSim(*main, sim, code));
    wire.clear();
  }
  // Returns the log and leaves it empty, so each expectation covers just the commands since the
  // previous one.
  Wire Take() { return std::exchange(wire, {}); }
  // Waits for at least n commands and returns all that have come. A timeout is not reported here:
  // the shorter list then fails the caller's comparison and shows which commands did arrive.
  Wire Arrived(size_t n) {
    WaitFor([&] { return wire.size() >= n; });
    return Take();
  }
  // Lets the full time pass before it reads the log. This is the way to prove that nothing, or
  // nothing more, is sent; Arrived(0) would return at once and prove little.
  Wire Settled(int ms = 500) {
    RunFor(ms);
    return Take();
  }
  // Looks the action up by its object name, which is not its caption; findChild gives null for a
  // name that does not exist.
  QAction* Item(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
  // Reads the simulator's register, not the program's copy, so it shows what a write really
  // changed.
  uint32_t DeviceValue(const char* reg) { return sim.device().Value(detail::RowOf(reg)); }

  std::string dir;
  TForm_Main_Zorvane::Options options;
  std::vector<std::string> warnings;
  std::vector<std::string> questions;
  bool confirm = true;
  uint32_t code = 88;
  SimDeviceServer sim;
  Wire wire;
  std::unique_ptr<ProgramWindows> windows;
  TForm_Main_Zorvane* main = nullptr;
};

}  // namespace

// In the feed, na picks the slot the next values belong to: 1 is the local address, 2 the remote
// one and 3 the gateway, and ports use 1 and 2 in the same way. The mask travels as its number of
// zero bits, so 8nk is 255.255.255.0.
TEST_F(DeviceEndToEnd, LanDialogOpensWithTheDevicesValuesAndAppliesInOrder) {
  // A LAN board, the LAN on in TCP, and the device's addresses, ports and mask.
  sim.device().Feed("1yo1ne1nt1na10nw1nx2ny3nz2na10nw1nx2ny9nz3na10nw1nx2ny254nz1na4000np2na5000np8nk0na");
  Start();
  ASSERT_TRUE(main->BRENKLANStatus1->isEnabled());
  TLanDlg& dialog = *windows->LanDlg;
  bool opened = false;
  // trigger() returns only after the dialog has closed, so the checks and edits are queued first
  // and run inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    opened = dialog.isVisible();
    EXPECT_EQ(dialog.Setup().ConnectionMode(), LanSetup::kTcp);
    EXPECT_TRUE(dialog.RBTcp->isChecked());
    EXPECT_EQ(dialog.ELocalAddr->text(), "10.1.2.3");
    EXPECT_EQ(dialog.ERemoteAddr->text(), "10.1.2.9");
    EXPECT_EQ(dialog.EGatewayAddr->text(), "10.1.2.254");
    EXPECT_EQ(dialog.ELocalPort->text(), "4000");
    EXPECT_EQ(dialog.ERemotePort->text(), "5000");
    EXPECT_EQ(dialog.ENetMask->text(), "255.255.255.0");
    dialog.ELocalAddr->setText("10.1.2.4");
    dialog.ELocalPort->setText("4001");
    dialog.ENetMask->setText("255.255.0.0");
    dialog.Apply();
  });
  Item("BRENKLANStatus1")->trigger();
  // Guards against a timer that never ran inside the dialog, in which case none of the checks
  // above would have been made.
  EXPECT_TRUE(opened);
  EXPECT_EQ(Arrived(23), (Wire{"1nt", "1na", "10nw", "1nx", "2ny", "4nz", "2na", "10nw", "1nx", "2ny", "9nz",
                              "3na", "10nw", "1nx", "2ny", "254nz", "1na", "4001np", "2na", "5000np", "16nk", "1ns",
                              "1ne"}));
  // Index 1 is the slot selected by 1na, so 4 is the last number of the new local address
  // 10.1.2.4.
  EXPECT_EQ(sim.device().Value(detail::RowOf("IP1"), 1), 4u);
  EXPECT_EQ(sim.device().Value(detail::RowOf("PORT"), 1), 4001u);

  // Reopened: the echoed values; a bad mask sends nothing and the dialog stays open.
  RunFor(300);
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(dialog.ELocalAddr->text(), "10.1.2.4");
    EXPECT_EQ(dialog.ELocalPort->text(), "4001");
    EXPECT_EQ(dialog.ENetMask->text(), "255.255.0.0");
    dialog.ENetMask->setText("255.0.255.0");
    dialog.Apply();
    EXPECT_TRUE(dialog.isVisible());
    // The refused Apply leaves the dialog open, so it has to be cancelled here or trigger() would
    // not return.
    dialog.Cancel();
  });
  Item("BRENKLANStatus1")->trigger();
  ASSERT_EQ(warnings.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this tests the prefix and
  // leaves the rest of the wording free.
  EXPECT_EQ(warnings[0].rfind("NetMask must", 0), 0u);
  EXPECT_EQ(Settled(), Wire{});

  // Rs232 only turns the LAN off; the echo of TCPIP keeps an open dialog's mode in step.
  QTimer::singleShot(0, [&] {
    dialog.RBRs232->click();
    dialog.Apply();
  });
  Item("BRENKLANStatus1")->trigger();
  // A single command: the addresses, ports and mask are not sent again when the LAN is switched
  // off.
  EXPECT_EQ(Arrived(1), Wire{"0ne"});
}

TEST_F(DeviceEndToEnd, DeviceMenuCommandsAndTheirEchoes) {
  // LOCK starts at 1, which the lock captions below show as the menu locked and the input
  // unlocked.
  sim.device().Feed("1YK");
  Start();
  Item("menuitem_Off")->trigger();
  EXPECT_EQ(Arrived(1), Wire{"0YI"});
  // The mark follows the device's echo, so it needs a wait even after the command has been seen on
  // the wire.
  EXPECT_TRUE(WaitFor([&] { return Item("menuitem_Off")->isChecked(); }));
  // The caption of menuitem_Off reads On although the item sends 0YI, so the items are told apart
  // by object name and command, not by caption.
  EXPECT_EQ(Item("menuitem_Off")->text(), "On");
  Item("menuitem_On")->trigger();
  EXPECT_EQ(Arrived(1), Wire{"1YI"});
  EXPECT_TRUE(WaitFor([&] { return Item("menuitem_On")->isChecked(); }));

  Item("SyncLoss_Frame10")->trigger();
  EXPECT_EQ(Arrived(1), Wire{"10YL"});
  EXPECT_TRUE(WaitFor([&] { return Item("SyncLoss_Frame10")->isChecked(); }));

  // Locking from LOCK 1.
  EXPECT_EQ(Item("All_Unlock")->text(), "All     : Unlock");
  EXPECT_EQ(Item("Menu_Unlock")->text(), "Menu: Locked");
  EXPECT_EQ(Item("Input_Unlock")->text(), "Input: Unlock");
  Item("All_Unlock")->trigger();
  // With only the menu locked, All still reads Unlock, and triggering it moves LOCK from 1 to 3,
  // which locks everything.
  EXPECT_EQ(Arrived(1), Wire{"3YK"});
  EXPECT_TRUE(WaitFor([&] { return Item("All_Unlock")->text() == "All     : Locked"; }));

  // The line speed by the register's own reading; 19200 is not offered.
  EXPECT_FALSE(Item("N19200bauds")->isVisible());
  Item("N1200bauds")->trigger();
  EXPECT_EQ(Arrived(1), Wire{"2wr"});
  EXPECT_TRUE(WaitFor([&] { return Item("N1200bauds")->isChecked(); }));

  Item("On1")->trigger();
  EXPECT_EQ(Arrived(1), Wire{"1ws"});
  EXPECT_TRUE(WaitFor([&] { return Item("On1")->isChecked(); }));

  // Confirmations: only OK sends.
  confirm = false;
  Item("Eraseallmemories1")->trigger();
  Item("Defaultvalues1")->trigger();
  // Both questions were asked and both answers were no, so the log has to stay empty for the whole
  // wait.
  EXPECT_EQ(Settled(), Wire{});
  EXPECT_EQ(questions, (std::vector<std::string>{"Are you sure you want erase all memories ?",
                                                 "Are you sure you want default value ?"}));
  confirm = true;
  Item("Eraseallmemories1")->trigger();
  Item("Defaultvalues1")->trigger();
  // One command for each confirmed action, in the order they were triggered.
  EXPECT_EQ(Arrived(2), (Wire{"1YE", "1YR"}));
  EXPECT_FALSE(Item("AutoSet1")->isVisible());
}

TEST_F(DeviceEndToEnd, StandbyPanelWritesAtTheEndOfTheScroll) {
  library_input::Library library;
  Start();
  main->show();
  QWidget* central = main->centralWidget();
  // A point far outside the window is pulled back until the whole panel fits in the central
  // widget; the negative point further down is pulled to the top left corner.
  main->ShowStandbyPanelAt(QPoint(100000, 100000));
  QFrame* panel = main->Panel_panelstby;
  ASSERT_FALSE(panel->isHidden());
  EXPECT_TRUE(central->rect().contains(panel->geometry()));
  main->ShowStandbyPanelAt(QPoint(-50, -50));
  EXPECT_EQ(panel->pos(), QPoint(0, 0));

  // A drag writes once, when the thumb is let go; the label follows the thumb.
  TOWDScrollBar* bar = main->OWDScrollBar_delay;
  ASSERT_EQ(DeviceValue("STDBYEN"), 0u);
  // Sets the register through the device object, not the bar. The bar reaches 20 once the value
  // has come back, and the Take below drops the command this call sent.
  main->KTR_417_d1().SetSTDBYEN(20);
  ASSERT_TRUE(WaitFor([&] { return bar->Position() == 20; }));
  EXPECT_EQ(main->Label_delay->text(), "0h : 20min");
  Take();
  // The final false leaves the thumb held at 135, so the state in the middle of a drag can be
  // checked. 135 minutes read as 2h : 15min.
  library_input::DragThumb(bar, {60, 135}, false);
  EXPECT_EQ(main->Label_delay->text(), "2h : 15min");
  // The label has already moved, yet nothing is written while the thumb is held.
  EXPECT_EQ(Settled(200), Wire{});
  // The echo of the old value does not take the held thumb.
  main->KTR_417_d1().QueryVar(detail::RowOf("STDBYEN"));
  EXPECT_EQ(Settled(200), Wire{});
  // The device still holds 20 here. If its report moved the held thumb, the release below would
  // write the wrong delay.
  EXPECT_EQ(bar->Position(), 135);
  library_input::Release(bar->Thumb(), bar->Thumb()->rect().center());
  // The whole drag, with its stops at 60 and 135, ends in one write of the last position.
  EXPECT_EQ(Arrived(1), Wire{"135wp"});
  EXPECT_EQ(Settled(200), Wire{});
  EXPECT_EQ(DeviceValue("STDBYEN"), 135u);
  EXPECT_EQ(main->Label_delay->text(), "2h : 15min");
  // Page keys come without an end of scroll: they write too.
  QTest::keyClick(bar, Qt::Key_PageUp);
  // A page is 10 minutes, so 135 becomes 125; an arrow moves by 1, so 125 becomes 126 further
  // down.
  EXPECT_EQ(Arrived(1), Wire{"125wp"});
  EXPECT_EQ(main->Label_delay->text(), "2h : 5min");
  // An arrow writes at the end of its scroll.
  library_input::Click(bar->DownButton());
  EXPECT_EQ(Arrived(1), Wire{"126wp"});
  // Catches a second write for the same click, which could come if both the step and the end of
  // the scroll wrote.
  EXPECT_EQ(Settled(200), Wire{});
  EXPECT_EQ(DeviceValue("STDBYEN"), 126u);
  EXPECT_EQ(main->Label_delay->text(), "2h : 6min");
  // Held at the start, the thumb writes the start.
  library_input::DragThumb(bar, {0});
  // Zero minutes are shown as Off, not as 0h : 0min.
  EXPECT_EQ(main->Label_delay->text(), "Off");
  EXPECT_TRUE(WaitFor([&] { return DeviceValue("STDBYEN") == 0; }));
  // Empties the log before the next step, which counts commands again.
  Settled(200);
  // The device's report moves the bar and the label and writes nothing.
  main->KTR_417_d1().SetSTDBYEN(75);
  // Drops the command of SetSTDBYEN itself, so that the empty log below speaks for the bar alone:
  // moving it from a report must not write the value back.
  Arrived(1);
  ASSERT_TRUE(WaitFor([&] { return bar->Position() == 75; }));
  EXPECT_EQ(main->Label_delay->text(), "1h : 15min");
  EXPECT_EQ(Settled(200), Wire{});
  main->BitBtn3->click();
  EXPECT_TRUE(panel->isHidden());
}

// The delay bar's held thumb loses its window to another one: the drag ends as a release
// would, and the device keeps the delay the label shows.
TEST_F(DeviceEndToEnd, AStandbyDragCutShortByAnotherWindowWritesWhatTheLabelShows) {
  library_input::Library library;
  Start();
  main->show();
  main->ShowStandbyPanelAt(QPoint(0, 0));
  TOWDScrollBar* bar = main->OWDScrollBar_delay;
  ASSERT_EQ(DeviceValue("STDBYEN"), 0u);
  library_input::DragThumb(bar, {135}, false);
  ASSERT_TRUE(bar->Dragging());
  // The text is taken while the thumb is held, as the reference for both the device and the label
  // afterwards.
  const std::string shown = main->Label_delay->text().toStdString();
  EXPECT_NE(shown, "Off");
  EXPECT_EQ(Settled(200), Wire{});
  // Another window comes to the front while the thumb is held.
  QWidget other;
  other.show();
  other.activateWindow();
  // An off-screen platform may not activate the window by itself, so after half a second the
  // activation is forced; without it the drag would not be interrupted.
  if (!QTest::qWaitForWindowActive(&other, 500)) QApplication::setActiveWindow(&other);
  ASSERT_FALSE(main->isActiveWindow());
  EXPECT_FALSE(bar->Dragging());
  EXPECT_TRUE(WaitFor([&] { return DeviceValue("STDBYEN") != 0; }));
  // Turns the device's minutes into text with the label's own formatter, so the test does not
  // depend on the exact position the drag reached.
  EXPECT_EQ(DeviceMenu::StandbyDelayText(DeviceValue("STDBYEN")), shown);
  EXPECT_EQ(main->Label_delay->text().toStdString(), shown);
}

TEST_F(DeviceEndToEnd, ProjectorMessageIsReadBackEditedAndStored) {
  // The message arrives as one character code per wo command and ends with 0: 72 is H and 105 is
  // i.
  sim.device().Feed("1wt72wo105wo0wo");
  Start();
  TForm_MessageProjector& dialog = *windows->Form_MessageProjector;
  Item("MessageOn1")->trigger();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.Label_Message->text(), "Message On");
  // 1wt selects the on message and 3wt asks for its stored text, which then fills the dialog code
  // by code.
  EXPECT_EQ(Arrived(2), (Wire{"1wt", "3wt"}));
  // This field lists the codes joined by plus signs and gives control codes a name, so it shows
  // characters that the plain edit field cannot.
  EXPECT_TRUE(WaitFor([&] { return dialog.Edit_InfoMessage->text() == "H+i"; }));
  EXPECT_EQ(dialog.Edit_Message->text(), "Hi");

  // Return is taken as character 13 of the message and must not close the dialog as a default
  // button would.
  QTest::keyClick(dialog.Edit_Message, Qt::Key_Return);
  QTest::keyClick(dialog.Edit_Message, '!');
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), "H+i+Carriage return+!");
  EXPECT_TRUE(dialog.isVisible());
  dialog.Button_ok->click();
  EXPECT_FALSE(dialog.isVisible());
  // The whole message is written again, not just the added part: the selector, one command per
  // character with 13 for the return and 33 for the exclamation mark, then the closing 0.
  EXPECT_EQ(Arrived(6), (Wire{"1wt", "72wo", "105wo", "13wo", "33wo", "0wo"}));
  EXPECT_EQ(sim.device().StoredMessage(true), "Hi\r!");
  // The device's echoes of those writes are no read-back.
  RunFor(300);
  // If the echoes were taken for a read-back, the closed dialog would gather codes that would show
  // up in the next message.
  EXPECT_TRUE(dialog.Rules().Codes().empty());

  // Message Off on the dialog left open starts empty: the on message's codes do not mix in.
  Item("MessageOn1")->trigger();
  // Waits for the on message to be complete, so the switch below starts from a dialog that has
  // something to clear.
  EXPECT_TRUE(WaitFor([&] { return dialog.Edit_InfoMessage->text() == "H+i+Carriage return+!"; }));
  Take();
  Item("MessageOff1")->trigger();
  EXPECT_EQ(dialog.Label_Message->text(), "Message Off");
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), "");
  EXPECT_EQ(Arrived(2), (Wire{"2wt", "4wt"}));
  // Leaves time for late codes of the on message to arrive; the field must still be empty
  // afterwards.
  RunFor(300);
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), "");
  QTest::keyClicks(dialog.Edit_Message, "ok");
  dialog.Button_ok->click();
  // The off message uses wf where the on message uses wo, with the same ending 0: 111 is o and 107
  // is k.
  EXPECT_EQ(Arrived(4), (Wire{"2wt", "111wf", "107wf", "0wf"}));
  EXPECT_EQ(sim.device().StoredMessage(false), "ok");
  EXPECT_EQ(sim.device().StoredMessage(true), "Hi\r!");

  // Clear erases the stored message and reads it back.
  Item("MessageOff1")->trigger();
  // Drops the 2wt and 4wt of opening the dialog, so the next check sees only what Clear sends.
  Arrived(2);
  dialog.Button_Clear->click();
  // 6wt erases the off message, then 4wt reads it back, so the dialog shows what the device now
  // holds.
  EXPECT_EQ(Arrived(2), (Wire{"6wt", "4wt"}));
  EXPECT_EQ(sim.device().StoredMessage(false), "");
  dialog.Button_cancel->click();
  EXPECT_EQ(Settled(200), Wire{});
}

TEST_F(DeviceEndToEnd, OutputPageSelectorsAndAspectRule) {
  // Lower-case commands address the preview and upper-case ones the main output: 6op is the
  // preview's test pattern, 1OY the main output's sync.
  sim.device().Feed("6op3oa1OY1920OH1080OW");
  Start();
  // The output's size goes to both logo framing windows.
  for (const DoubleLogoHostWindow* host :
       {static_cast<DoubleLogoHostWindow*>(windows->Form_doubleLogo_Main.get()),
        static_cast<DoubleLogoHostWindow*>(windows->Form_doubleLogo_Preview.get())}) {
    EXPECT_EQ(host->FramingControl()->Rules().Get(DoubleLogoProperty::OHSIZx), 1920u);
    EXPECT_EQ(host->FramingControl()->Rules().Get(DoubleLogoProperty::OVSIZx), 1080u);
    EXPECT_EQ(host->FramingControl()->width(), 453);
  }
  OutputPage& page = *main->TabSheet_Output;
  // The device reports 6 but the last item has index 5, so the index is held at the end of the
  // list.
  EXPECT_EQ(page.OWDRadioGroup_test_pattern_Preview->ItemIndex(), 5);
  EXPECT_EQ(page.OWDRadioGroup_osyn_Main->ItemIndex(), 1);
  EXPECT_EQ(page.RadioGroup_OASPP->Text(), "Zoom");
  auto* previewPages = main->TabSheet_Image->findChild<QTabWidget*>("PageControl_image_P");
  ASSERT_NE(previewPages, nullptr);
  EXPECT_TRUE(previewPages->isTabVisible(1));
  // The second tab is shown only for some aspects. Selecting it now makes the later switch to Crop
  // prove that hiding the current tab falls back to the first.
  previewPages->setCurrentIndex(1);

  // OPATP 6 is past the items: the last one shows.
  EXPECT_EQ(page.OWDRadioGroup_test_pattern_Preview->Buttons(5)->Caption(), "Burst");
  EXPECT_TRUE(page.OWDRadioGroup_test_pattern_Preview->Buttons(5)->GetChecked());
  library_input::ClickGlyph(page.OWDRadioGroup_test_pattern_Main->Buttons(4));
  library_input::ClickGlyph(page.OWDRadioGroup_osyn_Preview->Buttons(2));
  library_input::ClickGlyph(page.OWDRadioGroup_typeofscreen->Buttons(1));
  // The groups show the device's echo, not the click.
  EXPECT_EQ(page.OWDRadioGroup_typeofscreen->ItemIndex(), 0);
  EXPECT_EQ(Arrived(3), (Wire{"4OP", "2oy", "1OS"}));
  EXPECT_TRUE(WaitFor([&] { return page.OWDRadioGroup_test_pattern_Main->ItemIndex() == 4; }));
  EXPECT_TRUE(WaitFor([&] { return page.OWDRadioGroup_typeofscreen->ItemIndex() == 1; }));
  // A click on the item shown writes nothing.
  library_input::ClickGlyph(page.OWDRadioGroup_typeofscreen->Buttons(1));
  EXPECT_EQ(Settled(200), Wire{});

  page.RadioGroup_OASPP->DropDown();
  page.PopupMenu_OASPx->actions()[1]->trigger();
  // Triggering an action from code does not close its popup, so it is hidden by hand.
  page.PopupMenu_OASPx->hide();
  EXPECT_EQ(Arrived(1), Wire{"1oa"});
  EXPECT_TRUE(WaitFor([&] { return !previewPages->isTabVisible(1); }));
  EXPECT_EQ(previewPages->currentIndex(), 0);
  EXPECT_EQ(page.RadioGroup_OASPP->Text(), "Crop");
}

TEST_F(DeviceEndToEnd, EdidAndInputFormatWindows) {
  // In 13FM, 13 is binary 1101, so bits 0, 2 and 3 are set; these are the input families enabled
  // at the end of the test.
  sim.device().Feed("9EM1ER13FM");
  Start();
  TForm_EDIDDVI& edid = *windows->Form_EDIDDVI;
  // The list is not in register order: the device's 9 is item 10, and item 0 sends 5 further down.
  EXPECT_EQ(edid.SmallCombo_EDIDFMT->ItemIndex(), 10);
  EXPECT_EQ(edid.SmallCombo_EDIDRATE->ItemIndex(), 1);
  EXPECT_EQ(edid.PopupMenu_EDITDVI_OFMT->actions().size(), 16);
  EXPECT_FALSE(edid.PopupMenu_EDITDVI_OFMT->actions()[15]->isEnabled());
  Item("EDIDDVI")->trigger();
  ASSERT_TRUE(edid.isVisible());
  edid.SmallCombo_EDIDFMT->DropDown();
  edid.PopupMenu_EDITDVI_OFMT->actions()[0]->trigger();
  edid.PopupMenu_EDITDVI_OFMT->hide();
  // 1920x1080 does not run at 75 Hz; 1366x768 does.
  EXPECT_FALSE(edid.PopupMenu_EDIDDVI_ORAT->actions()[3]->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return edid.PopupMenu_EDIDDVI_ORAT->actions()[3]->isEnabled(); }));
  edid.SmallCombo_EDIDRATE->DropDown();
  edid.PopupMenu_EDIDDVI_ORAT->actions()[3]->trigger();
  edid.PopupMenu_EDIDDVI_ORAT->hide();
  // Format and rate are sent as soon as they are chosen, before Apply is clicked.
  EXPECT_EQ(Arrived(2), (Wire{"5EM", "3ER"}));
  edid.Button_Cancel->click();
  EXPECT_FALSE(edid.isVisible());
  // As the choices were already sent, Cancel writes back the format and rate from when the window
  // was opened.
  EXPECT_EQ(Arrived(2), (Wire{"9EM", "1ER"}));
  Item("EDIDDVI")->trigger();
  edid.Button_Apply->click();
  // Apply has only to send 1ES, because the device already has the format and the rate.
  EXPECT_EQ(Arrived(1), Wire{"1ES"});
  EXPECT_FALSE(edid.isVisible());

  TForm_UserFamx& families = *windows->Form_UserFamx;
  Item("SelectedInputFamillyFormat1")->trigger();
  ASSERT_TRUE(families.isVisible());
  const QList<QAction*> items = families.PopupMenu_USERFAMM->actions();
  // The enabled items match the bits of 13, one bit per item counted from 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(items[i]->isEnabled(), i == 0 || i == 2 || i == 3) << i;
  families.SmallCombo_USERFAMM->DropDown();
  items[3]->trigger();
  families.PopupMenu_USERFAMM->hide();
  EXPECT_EQ(Arrived(1), Wire{"3UM"});
  EXPECT_TRUE(WaitFor([&] { return families.SmallCombo_USERFAMM->Text() == "800x600"; }));
}

TEST_F(DeviceEndToEnd, AutoSettingWindowFollowsTheDeviceAndTheLink) {
  // Input 2 is a DVI computer being framed on main, which does not end.
  sim.device().SetRequestsHeld(true);
  // The requests are held before this feed, so the auto-setting stays pending and the window is
  // still up when the test looks at it.
  sim.device().Feed("2PC8PR0PC2CN1yC");
  Start();
  TForm_Panel_MSG& window = *windows->Form_Panel_MSG;
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Panel_MSG->text(), "Computer DVI...");
  // No report of an end can come any more, so the loss of the link alone has to hide the window.
  sim.closeClient();
  EXPECT_TRUE(WaitFor([&] { return !window.isVisible(); }, 5000));
}

TEST_F(DeviceEndToEnd, AutoSettingThatEndsHidesTheWindow) {
  Start();
  TForm_Panel_MSG& window = *windows->Form_Panel_MSG;
  main->AutoSet1->trigger();
  EXPECT_EQ(Arrived(1), Wire{"1az"});
  // The device reports it set, then done.
  EXPECT_TRUE(WaitFor([&] { return window.Panel_MSG->text() == "Auto-setting please wait..."; }));
  EXPECT_FALSE(main->KTR_417_d1().AUTOSET());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(DeviceEndToEnd, NothingIsSentWhileNotConnected) {
  Start();
  main->KTR_417_d1().SetConType(CON_NONE);
  // The simulator may still be getting the last commands, so the log is emptied only after the
  // link is reported down.
  ASSERT_TRUE(WaitFor([&] { return !main->KTR_417_d1().Connected(); }));
  Take();
  TForm_MessageProjector& dialog = *windows->Form_MessageProjector;
  Item("MessageOn1")->trigger();
  QTest::keyClicks(dialog.Edit_Message, "ab");
  dialog.Button_ok->click();
  // The dialog stays open with its text, so what was typed is not lost and can be sent once the
  // device is back.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.Edit_Message->text(), "ab");
  // Exactly one warning: opening the dialog without a device gave none, only the OK did.
  EXPECT_EQ(warnings, std::vector<std::string>{"Device not connected"});
  dialog.Button_cancel->click();
  Item("EDIDDVI")->trigger();
  windows->Form_EDIDDVI->Button_Apply->click();
  EXPECT_TRUE(windows->Form_EDIDDVI->isVisible());
  // The marks keep the device's last report.
  ASSERT_TRUE(Item("SyncLoss_Black")->isChecked());
  // Triggering a checkable action changes its mark by itself, so without a link the menu has to
  // put back the mark of the last report.
  Item("SyncLoss_Frame10")->trigger();
  Item("SyncLoss_Black")->trigger();
  Item("Off1")->trigger();
  EXPECT_TRUE(Item("SyncLoss_Black")->isChecked());
  EXPECT_FALSE(Item("SyncLoss_Frame10")->isChecked());
  EXPECT_TRUE(Item("Off1")->isChecked());
  Item("menuitem_Off")->trigger();
  Item("All_Unlock")->trigger();
  // The caption changes on the device's echo, not on the click, so it stays as it was.
  EXPECT_EQ(Item("All_Unlock")->text(), "All     : Unlock");
  EXPECT_EQ(Settled(200), Wire{});
}

TEST_F(DeviceEndToEnd, FourInputModelHidesTheMissingInputs) {
  // The code expected by the connection and the one the simulator reports have to agree, and both
  // must be set before Start.
  code = 89;
  sim.device().SetDeviceCode(89);
  Start();
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(Item(("SyncLoss_input" + std::to_string(k)).c_str())->isVisible(), k <= 4) << k;
  // Only the inputs are cut to 4; the frames 9 to 12 stay on offer.
  for (int k = 9; k <= 12; ++k) EXPECT_TRUE(Item(("SyncLoss_Frame" + std::to_string(k)).c_str())->isVisible()) << k;
  EXPECT_TRUE(Item("EDIDDVI")->isVisible());
  // A doubled ampersand is how Qt shows a single one instead of marking a shortcut key.
  EXPECT_EQ(main->TabSheet_Output->OWDRadioGroup_typeofscreen->Caption(), "Main && Preview");
  EXPECT_FALSE(main->TabSheet_Output->OWDRadioGroup_osyn_Preview->isHidden());
  EXPECT_FALSE(windows->Form_UserFamx->SmallCombo_USERFAMP->isHidden());
}
