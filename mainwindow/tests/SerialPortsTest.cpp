#include "mainwindow/SerialPorts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// A private directory removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tarnel-ports-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file).put('\n');
}

// A fake /sys/class/tty and /dev. Hardware ttys get device/driver as sysfs has it: the
// class entry links to the device directory, whose driver is a link too.
class FakeTtyTree {
 public:
  FakeTtyTree() {
    fs::create_directories(sys());
    fs::create_directories(dev());
    fs::create_directories(root_.path() / "drivers" / "serial");
  }
  fs::path sys() const { return root_.path() / "sys" / "class" / "tty"; }
  fs::path dev() const { return root_.path() / "dev"; }
  std::string devPath(const std::string& name) const { return (dev() / name).string(); }

  void AddHardware(const std::string& name, bool withNode = true) {
    const fs::path device = root_.path() / "devices" / name / "device";
    fs::create_directories(device);
    fs::create_directory_symlink(root_.path() / "drivers" / "serial", device / "driver");
    fs::create_directory_symlink(device.parent_path(), sys() / name);
    if (withNode) Touch(dev() / name);
  }
  // Consoles, ptys and the like: no driver behind them.
  void AddVirtual(const std::string& name, bool withDeviceDir = false) {
    fs::create_directories(sys() / name);
    if (withDeviceDir) fs::create_directories(sys() / name / "device");
    Touch(dev() / name);
  }

 private:
  TempDir root_;
};

TEST(EnumerateComPorts, ListsHardwareTtysThatCanBeOpenedInKindAndNumberOrder) {
  FakeTtyTree tree;
  for (const char* name : {"ttyUSB10", "ttyS10", "ttyS2", "ttyUSB2", "ttyACM0", "ttyS0", "ttyS1",
                           "ttyUSB0", "ttyS3", "ttyAMA0"})
    tree.AddHardware(name);
  tree.AddVirtual("tty0");
  tree.AddVirtual("tty1");
  tree.AddVirtual("ptmx");
  tree.AddVirtual("console");
  tree.AddVirtual("ttyprintk", /*withDeviceDir=*/true);  // a device but no driver
  tree.AddHardware("ttyUSB5", /*withNode=*/false);        // no /dev node

  // ttyS1 and ttyS3 stand for placeholders without a UART, ttyUSB2 for a port in use.
  const std::set<std::string> refused = {tree.devPath("ttyS1"), tree.devPath("ttyS3"),
                                         tree.devPath("ttyUSB2")};
  Paths asked;
  const Paths ports = EnumerateComPorts(tree.sys().string(), tree.dev().string(),
                                        [&](const std::string& path) {
                                          asked.push_back(path);
                                          return !refused.contains(path);
                                        });

  EXPECT_EQ(ports, (Paths{tree.devPath("ttyACM0"), tree.devPath("ttyAMA0"),
                          tree.devPath("ttyS0"), tree.devPath("ttyS2"),
                          tree.devPath("ttyS10"), tree.devPath("ttyUSB0"),
                          tree.devPath("ttyUSB10")}));
  // Only hardware with a node is ever opened, each port once.
  EXPECT_EQ(asked.size(), 10u);
  for (const char* name : {"tty0", "tty1", "ptmx", "console", "ttyprintk", "ttyUSB5"})
    EXPECT_EQ(std::count(asked.begin(), asked.end(), tree.devPath(name)), 0) << name;
}

TEST(EnumerateComPorts, NothingWithoutTtyClassOrHardware) {
  FakeTtyTree tree;
  auto always = [](const std::string&) { return true; };
  EXPECT_TRUE(EnumerateComPorts(tree.sys().string(), tree.dev().string(), always).empty());
  EXPECT_TRUE(EnumerateComPorts((tree.sys() / "missing").string(), tree.dev().string(), always)
                  .empty());
  tree.AddVirtual("tty0");
  EXPECT_TRUE(EnumerateComPorts(tree.sys().string(), tree.dev().string(), always).empty());
}

// ---- The real check, on files and a pseudo-terminal: never on a serial port.

TEST(CanOpenComPort, RefusesWhatCannotBeOpenedOrIsLockedByAnother) {
  TempDir dir;
  const fs::path plain = dir.path() / "ttyUSB0";
  Touch(plain);
  EXPECT_TRUE(CanOpenComPort(plain.string()));
  EXPECT_FALSE(CanOpenComPort((dir.path() / "ttyUSB9").string()));

  const int holder = ::open(plain.c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  // Free to lock: the check above kept neither its descriptor nor its lock.
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(CanOpenComPort(plain.string()));
  ::close(holder);
  EXPECT_TRUE(CanOpenComPort(plain.string()));

  // A path that cannot be opened for writing, whoever runs the test.
  EXPECT_FALSE(CanOpenComPort(dir.path().string()));
  // Without write permission (root opens it anyway).
  fs::permissions(plain, fs::perms::owner_read);
  if (geteuid() != 0) {
    EXPECT_FALSE(CanOpenComPort(plain.string()));
  }
}

TEST(CanOpenComPort, TtySMustReportAUart) {
  // A ttyS that is no tty at all has no serial information: treated like a placeholder.
  TempDir dir;
  const fs::path fake = dir.path() / "ttyS0";
  Touch(fake);
  EXPECT_FALSE(CanOpenComPort(fake.string()));
}

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = ptsname(master_);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
  }
  int master_ = -1;
  std::string slave_;
};

TEST_F(PseudoTerminal, FreeTerminalIsOfferedUntilAnotherProgramHoldsIt) {
  EXPECT_TRUE(CanOpenComPort(slave_));

  const int holder = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  EXPECT_TRUE(CanOpenComPort(slave_)) << "merely open elsewhere is not in use";
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(CanOpenComPort(slave_));
  ASSERT_EQ(flock(holder, LOCK_UN), 0);
  EXPECT_TRUE(CanOpenComPort(slave_));
  ::close(holder);
}

TEST_F(PseudoTerminal, ExclusiveTerminalIsInUse) {
  const int holder = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
  // TIOCEXCL does not stop a process with CAP_SYS_ADMIN.
  const int probe = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (probe >= 0) {
    ::close(probe);
    ::close(holder);
    GTEST_SKIP() << "exclusive mode does not apply to this process";
  }
  EXPECT_FALSE(CanOpenComPort(slave_));
  ::close(holder);
}

}  // namespace
