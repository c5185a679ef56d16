/*
 * Checks the connection dialog and the serial path test it relies on. The tests fill in fields or
 * call setters, then Accept, and read the outcome from Confirmed, Choice and the window's
 * visibility. Error texts go to a list and the change and OK callbacks to counters, so a test can
 * tell one report from two. Pseudo-terminals serve as working ports, and a temporary folder
 * supplies paths that must be refused.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "windows/ConTypeCfgForm.h"

class ConTypeCfgFormTest : public testing::Test {
 protected:
  ConTypeCfgFormTest() {
    form.ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
    form.OnChange = [this](TConTypeCfgForm&) { ++changes; };
    form.OnOk = [this](TConTypeCfgForm&) { ++oks; };
    // No test accepts one of these three names, so the devices need not exist on the machine.
    for (const char* port : {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}) form.AddSerialPort(port);
  }
  TConTypeCfgForm form;
  std::vector<std::string> errors;
  int changes = 0;
  int oks = 0;
};

TEST_F(ConTypeCfgFormTest, PortNumbersAreChecked) {
  // 0 and 65535 are the accepted ends of the range and 65536 is one too many. A sign, a trailing
  // letter, an empty field and a leading space are refused too.
  const std::pair<const char*, bool> cases[] = {{"0", true},   {"65535", true}, {"10500", true}, {"65536", false},
                                                {"-1", false}, {"12a", false},  {"", false},     {" 12", false}};
  for (auto [text, ok] : cases) {
    for (int type : {2, 3}) {
      errors.clear();
      form.SetConnectionType(type);
      // A successful Accept hides the form, so each round shows it again.
      form.show();
      (type == 2 ? form.EUdpRemotePort : form.ETcpPort)->setText(text);
      // A valid local port leaves the remote one as the only possible reason for a refusal.
      form.EUdpLocalPort->setText("10000");
      form.Accept();
      EXPECT_EQ(form.Confirmed(), ok) << text;
      EXPECT_EQ(form.isVisible(), !ok) << text;
      if (!ok) {
        // A fatal check, because the next line indexes the list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], ConnectionChoice::kBadRemotePort);
        // What was typed stays.
        EXPECT_EQ((type == 2 ? form.EUdpRemotePort : form.ETcpPort)->text().toStdString(), text);
      } else {
        EXPECT_EQ(form.Choice().RemotePort(), std::stoi(text));
      }
    }
  }
  form.SetConnectionType(2);
  form.show();
  form.EUdpRemotePort->setText("10500");
  // The remote port is now good and only the local one is out of range, so the message must name
  // the local port.
  form.EUdpLocalPort->setText("70000");
  form.Accept();
  EXPECT_FALSE(form.Confirmed());
  EXPECT_EQ(errors.back(), ConnectionChoice::kBadLocalPort);
}

namespace {

// A pseudo-terminal: a serial port for the dialog's checks.
struct Pty {
  // If openpty fails, path stays empty. The tests assert on that, and the destructor uses it to
  // know that there is nothing to close.
  Pty() {
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~Pty() {
    if (!path.empty()) {
      close(master);
      close(slave);
    }
  }
  // Both ends stay open as long as the object lives, because the slave's device name goes away
  // once the master is closed.
  int master = -1, slave = -1;
  std::string path;
};

// A folder with a regular file in it, removed at the end.
struct TempFolder {
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string.
    std::string pattern = testing::TempDir() + "tarnel-ports-XXXXXX";
    path = mkdtemp(pattern.data());
    file = path + "/settings.ini";
    std::ofstream(file) << "not a port\n";
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string path, file;
};

}  // namespace

TEST(SerialPortPathProblem, NamesThePathAndTheReason) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  TempFolder folder;
  const std::string missing = folder.path + "/ttyUSB0";
  // The missing adapter gives the same reason whether or not its by-id folder exists. The last row
  // uses a regular file as if it were a folder, which fails with ENOTDIR, and there the system's
  // own error text is expected.
  const std::pair<std::string, const char*> refused[] = {
      {missing, "no such file"},
      {"/dev/serial/by-id/no-such-adapter", "no such file"},
      {folder.file, "not a serial port or terminal"},
      {folder.path, "not a serial port or terminal"},
      {"/dev/null", "not a serial port or terminal"},  // a device, but not a terminal
      {folder.file + "/tty", std::strerror(ENOTDIR)},
  };
  for (const auto& [path, reason] : refused) {
    const auto problem = SerialPortPathProblem(path);
    ASSERT_TRUE(problem) << path;
    EXPECT_EQ(*problem, "The serial port \"" + path + "\" cannot be used: " + reason + ".");
  }
  EXPECT_EQ(SerialPortPathProblem(pty.path), std::nullopt);
  // The link holds its port in exclusive mode: the port it uses now is still a port.
  ASSERT_EQ(ioctl(pty.slave, TIOCEXCL), 0);
  // In exclusive mode a further open by an ordinary process fails with EBUSY, and the check must
  // not count that as a problem.
  EXPECT_EQ(SerialPortPathProblem(pty.path), std::nullopt);
}

// Follows the chosen port through every way of setting it: by the program, picked from the list,
// typed, and refused. Real pseudo-terminals are needed because Accept tests the path itself.
TEST_F(ConTypeCfgFormTest, SerialPortListAndTypedPaths) {
  Pty listed[2], typed;
  for (const Pty* pty : {&listed[0], &listed[1], &typed}) ASSERT_FALSE(pty->path.empty());
  form.ClearSerialPorts();
  for (const Pty& pty : listed) form.AddSerialPort(pty.path);
  ASSERT_TRUE(form.CBRs232->isEditable());

  form.SetSerialPort(listed[1].path);
  EXPECT_EQ(form.CBRs232->currentIndex(), 1);
  EXPECT_EQ(form.Choice().SerialPort(), listed[1].path);
  // A port not found now is kept and shown as it is.
  changes = 0;
  form.SetSerialPort("/dev/serial/by-id/usb-adapter-port0");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form.CBRs232->currentIndex(), -1);
  EXPECT_EQ(form.CBRs232->currentText().toStdString(), "/dev/serial/by-id/usb-adapter-port0");
  EXPECT_EQ(form.Choice().SerialPort(), "/dev/serial/by-id/usb-adapter-port0");
  form.SetSerialPort("");  // none yet: the first port found
  EXPECT_EQ(form.CBRs232->currentIndex(), 0);
  EXPECT_EQ(form.Choice().SerialPort(), listed[0].path);

  // Picked from the list.
  form.SetConnectionType(1);
  // The list stood at index 0 after the empty path, so this is a real change of choice.
  form.CBRs232->setCurrentIndex(1);
  form.show();
  form.Accept();
  EXPECT_TRUE(form.Confirmed());
  EXPECT_EQ(form.Choice().SerialPort(), listed[1].path);

  // Typed: kept, and the list stays the ports found.
  form.show();
  form.CBRs232->lineEdit()->clear();
  QTest::keyClicks(form.CBRs232->lineEdit(), QString::fromStdString(typed.path));
  form.SetConnectionType(1);  // another setter leaves the typed text alone
  form.Accept();
  EXPECT_TRUE(form.Confirmed());
  EXPECT_EQ(form.Choice().SerialPort(), typed.path);
  // The typed path is used without becoming a third entry in the list.
  EXPECT_EQ(form.CBRs232->count(), 2);
  EXPECT_TRUE(errors.empty());

  // Refused: the dialog stays open with the text, and nothing is taken.
  TempFolder folder;
  const std::pair<std::string, std::string> refused[] = {
      {folder.path + "/ttyUSB7", "The serial port \"" + folder.path + "/ttyUSB7\" cannot be used: no such file."},
      {folder.file, "The serial port \"" + folder.file + "\" cannot be used: not a serial port or terminal."},
      {"", ConnectionChoice::kBadSerialPort},
  };
  for (const auto& [text, message] : refused) {
    errors.clear();
    // Each round starts from a known good port, so the choice read after the refusal shows whether
    // the bad text got through.
    form.SetSerialPort(listed[0].path);
    form.show();
    // Earlier accepts have already raised the counter, so only the difference counts.
    const int oksBefore = oks;
    form.CBRs232->setEditText(QString::fromStdString(text));
    form.Accept();
    EXPECT_FALSE(form.Confirmed()) << text;
    EXPECT_TRUE(form.isVisible()) << text;
    EXPECT_EQ(oks, oksBefore) << text;
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_EQ(errors[0], message);
    EXPECT_EQ(form.Choice().SerialPort(), listed[0].path) << text;
    EXPECT_EQ(form.CBRs232->currentText().toStdString(), text);
    form.Cancel();
  }

  form.ClearSerialPorts();
  // With an empty list there is no first port to fall back on, and the choice stays empty.
  form.SetSerialPort("");
  EXPECT_EQ(form.Choice().SerialPort(), "");
  EXPECT_EQ(form.CBRs232->currentText(), "");
}

TEST_F(ConTypeCfgFormTest, LongPathShowsWhole) {
  form.SetConnectionType(1);
  form.SetSerialPort("/dev/ttyUSB0");
  form.show();
  // Layout changes are carried out by posted events, so sizes are read only after these have run.
  QApplication::processEvents();
  const QSize usual = form.size();
  const QString byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ7-if00-port0";
  form.SetSerialPort(byId.toStdString());
  QApplication::processEvents();
  const QLineEdit* edit = form.CBRs232->lineEdit();
  // Strictly wider than the text, as the edit also needs room for its margins.
  EXPECT_GT(edit->width(), edit->fontMetrics().horizontalAdvance(byId));
  EXPECT_GT(form.width(), usual.width());
  // A short name again: the usual size.
  form.SetSerialPort("/dev/ttyUSB1");
  QApplication::processEvents();
  EXPECT_EQ(form.size(), usual);
}

TEST_F(ConTypeCfgFormTest, PagesAddressAndButtons) {
  // Type 0 has no page of its own; its null pointer equals none of the three panels, so all must
  // be hidden.
  const std::pair<int, QWidget*> pages[] = {{0, nullptr}, {1, form.PRs232}, {2, form.PUdp}, {3, form.PTcp}};
  form.show();
  for (auto [type, page] : pages) {
    changes = 0;
    form.SetConnectionType(type);
    EXPECT_EQ(changes, 1);
    for (QWidget* p : {form.PRs232, form.PUdp, form.PTcp}) EXPECT_EQ(p->isVisible(), p == page) << type;
  }
  // The radio buttons choose the type.
  QTest::mouseClick(form.RBUDP, Qt::LeftButton);
  EXPECT_EQ(form.Choice().ConnectionType(), 2);
  // The TCP address is the UDP address too.
  form.SetConnectionType(3);
  form.ETcpAddress->clear();
  QTest::keyClicks(form.ETcpAddress, "127.0.0.1");
  EXPECT_EQ(form.EUdpRemoteAddress->text(), "127.0.0.1");
  EXPECT_EQ(form.Choice().RemoteAddress(), "127.0.0.1");

  form.SetConnectionType(0);
  form.Accept();
  EXPECT_TRUE(form.Confirmed());
  EXPECT_EQ(oks, 1);
  form.show();
  form.Cancel();
  EXPECT_FALSE(form.Confirmed());
  form.show();
  form.close();  // the window's own close counts as Cancel
  EXPECT_FALSE(form.Confirmed());

  form.HideAmxChoice();
  form.show();
  EXPECT_FALSE(form.RBAMX->isVisible());
}
