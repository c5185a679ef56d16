/*
 * Tests the serial port class against a pseudo-terminal, whose master end acts as the device while
 * the port opens the slave end. The fixture creates the pair for each test, gives the port the
 * slave's path and offers helpers to send, read and inspect the line. The port takes input from
 * the event loop, so receiving tests feed the master and then wait for a condition. Handlers that
 * close or destroy the port in the middle of a callback are covered too. Framing, terminator
 * syntax and errno texts are checked without a terminal.
 */
#include "model/ComPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/simdevice/WaitFor.h"

namespace {

using namespace std::literals;
using Frames = std::vector<std::string>;

// Returns the error text of a failed open, or "opened", so that a test can compare either outcome
// with one string.
std::string OpenError(TComPort& port) {
  try {
    port.Open();
  } catch (const EComError& e) {
    // The reason alone is what follows the port's name.
    const std::string what = e.what();
    // Without a CR, find gives npos and npos + 1 wraps to 0, so the whole text is compared with
    // the reason.
    EXPECT_EQ(what.substr(what.find('\r') + 1), e.Reason());
    return what;
  }
  return "opened";
}

// Returns an empty string when the terminator is accepted, otherwise the text of the error.
std::string TerminatorError(TComPort& port, std::string_view text) {
  try {
    port.SetTerminator(text);
  } catch (const EComError& e) {
    return e.what();
  }
  return "";
}

// A pseudo-terminal: the port opens the slave, the test plays the device on the master.
// The fixture keeps its own slave descriptor so the master never sees EIO between opens.
class ComPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Without O_NONBLOCK a read on the master would hang the test whenever the port has written
    // nothing.
    ASSERT_EQ(fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK), 0);
    path = name;
    port.SetPort(path);
  }
  void TearDown() override {
    // The handlers may refer to a test body that a failed assertion has left.
    port.OnPortOpen = nullptr;
    // The handlers are cleared before Close, because closing an open port fires OnPortClose.
    port.OnPortClose = nullptr;
    port.OnError = nullptr;
    port.ReceiveCallBack = nullptr;
    port.Close();
    // Tests that hang up the device close the master themselves and set it to -1, so it is not
    // closed twice here.
    if (master >= 0) close(master);
    close(slave);
  }

  void DeviceSends(std::string_view data) {
    // A short write fails the check too, so data must fit the terminal's input at once. The
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(write(master, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  }
  // Sends data that the port then reads as one chunk: it is all waiting in the slave's
  // input before the event loop runs, and has all been taken when this returns.
  void DeviceSendsChunk(std::string_view data) {
    DeviceSends(data);
    // This wait sleeps instead of running the event loop. Otherwise the port could take the first
    // bytes before the rest had arrived, and the chunk would be split.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Pending() < data.size() && std::chrono::steady_clock::now() < deadline) QThread::msleep(1);
    ASSERT_EQ(Pending(), data.size());
    ASSERT_TRUE(WaitFor([&] { return Pending() == 0; }));
  }
  // Counts the unread input through the fixture's own slave descriptor. It shares the terminal
  // with the port's descriptor, so the count falls as the port reads.
  size_t Pending() {
    int count = 0;
    EXPECT_EQ(ioctl(slave, TIOCINQ, &count), 0);
    return static_cast<size_t>(count);
  }
  // Whatever the master can read now, at most limit bytes.
  std::string DeviceReads(size_t limit = 65536) {
    std::string data(limit, '\0');
    ssize_t n = read(master, data.data(), data.size());
    // With nothing waiting, the read returns -1 and the result is an empty string, the same as at
    // end of file.
    data.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return data;
  }
  termios LineSettings() {
    // On Linux a query on the master returns the slave's settings, so this shows what the port has
    // set.
    termios tio{};
    EXPECT_EQ(tcgetattr(master, &tio), 0);
    return tio;
  }
  speed_t LineSpeed() {
    termios tio = LineSettings();
    return cfgetospeed(&tio);
  }
  void CollectFrames() {
    port.ReceiveCallBack = [this](std::string_view data) { frames.emplace_back(data); };
  }

  int master = -1;
  int slave = -1;
  std::string path;
  TComPort port;
  Frames frames;
};

// ---------------------------------------------------------------- Open and close

TEST_F(ComPortTest, OpenFailuresNameThePortAndTheReason) {
  TComPort missing;
  missing.SetPort("/dev/no-such-tty");
  EXPECT_EQ(OpenError(missing), "TCOMPORT : cannot open /dev/no-such-tty\rNo such file or directory");
  EXPECT_FALSE(missing.Opened());

  char file[] = "/tmp/comport-test-XXXXXX";
  // A regular file can be opened, so this case gets past the open itself and must fail on the
  // terminal check. mkstemp leaves the file in place after its descriptor is closed.
  int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  close(fd);
  TComPort plain;
  plain.SetPort(file);
  EXPECT_EQ(OpenError(plain), std::string("TCOMPORT : cannot open ") + file +
                                  "\rNot a serial port (the device is not a terminal).");
  EXPECT_FALSE(plain.Opened());
  unlink(file);

  // The first port holds the line while the second tries. The refused one must stay closed and
  // fire no open event, and the first must not fire its own again.
  int opens = 0;
  port.OnPortOpen = [&](TComPort&) { ++opens; };
  port.Open();
  TComPort second;
  second.SetPort(path);
  bool secondOpened = false;
  second.OnPortOpen = [&](TComPort&) { secondOpened = true; };
  EXPECT_EQ(OpenError(second),
            "TCOMPORT : cannot open " + path + "\rThe port is in use by another program.");
  EXPECT_FALSE(second.Opened());
  EXPECT_FALSE(secondOpened);
  EXPECT_EQ(opens, 1);

  // Closing gives the port up: exclusive mode and lock go with it.
  port.Close();
  EXPECT_EQ(OpenError(second), "opened");
  EXPECT_TRUE(second.Opened());
}

// Tests run as root, where permissions never fail an open: the reasons are checked by errno.
TEST(ComPortOpenFailure, ReasonForEachErrno) {
  // The two "in use" rows come from different calls: open gives EBUSY for a terminal in exclusive
  // mode, and a non-blocking flock gives EWOULDBLOCK when the lock is held elsewhere.
  const struct {
    int err;
    const char* reason;
  } cases[] = {
      {ENOENT, "No such file or directory"},
      {EACCES, "Permission denied (the user may need to join the dialout group)"},
      {EBUSY, "The port is in use by another program."},
      {EWOULDBLOCK, "The port is in use by another program."},
      {ENXIO, "No such device or address"},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialOpenFailureReason(c.err), c.reason) << c.err;
}

TEST_F(ComPortTest, OpenAndCloseFireOnceAndRepeatsAreHarmless) {
  std::vector<std::string> events;
  port.OnPortOpen = [&](TComPort& sender) {
    // The state changes before the event fires: a handler sees the port open in OnPortOpen and
    // closed in OnPortClose.
    EXPECT_TRUE(sender.Opened());
    events.push_back("open");
  };
  port.OnPortClose = [&](TComPort& sender) {
    EXPECT_FALSE(sender.Opened());
    events.push_back("close");
  };
  EXPECT_FALSE(port.Opened());
  // Closing a port that was never opened must fire nothing. The event list at the end would show
  // an extra "close".
  port.Close();
  port.Open();
  port.Open();
  EXPECT_TRUE(port.Opened());
  port.Close();
  port.Close();
  EXPECT_FALSE(port.Opened());
  EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));

  // Nothing is written while closed.
  port.SendString("lost");
  port.ResetPort();
  // Leaves time for a late write to reach the master before checking that nothing came.
  RunFor(20);
  EXPECT_EQ(DeviceReads(), "");
}

TEST_F(ComPortTest, DestroyingAnOpenPortReleasesIt) {
  auto first = std::make_unique<TComPort>();
  first->SetPort(path);
  first->Open();
  // Destroyed without a Close, so the destructor has to release the line. If it did not, the
  // second port would get the "in use" error.
  first.reset();
  TComPort second;
  second.SetPort(path);
  EXPECT_EQ(OpenError(second), "opened");
}

// ---------------------------------------------------------------- Line settings

TEST_F(ComPortTest, OpenSetsRawLineWithoutFlowControl) {
  // Leave the line in a cooked, flow-controlled state first.
  termios cooked = LineSettings();
  cooked.c_lflag |= ICANON | ECHO;
  cooked.c_iflag |= IXON | IXOFF | ICRNL;
  cooked.c_cflag |= CRTSCTS | CSTOPB;
  // Set through the fixture's descriptor before the port opens, so the checks below pass only if
  // Open clears these flags itself.
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &cooked), 0);

  port.Open();
  termios tio = LineSettings();
  // No rate was set on the port, so this is its default of 9600 in both directions.
  EXPECT_EQ(cfgetospeed(&tio), B9600);
  EXPECT_EQ(cfgetispeed(&tio), B9600);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

// A pseudo-terminal forces eight bits without parity, so framing is checked on termios alone.
TEST(ComPortLineSettings, FramingMapsOntoControlFlags) {
  struct Case {
    uint8_t dataBits;
    TParity parity;
    TStopBit stopBits;
    tcflag_t size;
    tcflag_t flags;  // of PARENB | PARODD | CMSPAR | CSTOPB
  };
  // Mark and space parity both need CMSPAR, and PARODD tells them apart: set for mark, clear for
  // space. One and a half stop bits share CSTOPB with two, as termios has no flag of its own for
  // them.
  const Case cases[] = {
      {8, ptNONE, sbONE, CS8, 0},
      {7, ptEVEN, sbONE, CS7, PARENB},
      {8, ptODD, snTWO, CS8, PARENB | PARODD | CSTOPB},
      {6, ptMARK, sbONE, CS6, PARENB | PARODD | CMSPAR},
      {5, ptSPACE, sbONE5, CS5, PARENB | CMSPAR | CSTOPB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dataBits) << " bits, parity " << int(c.parity)
                                    << ", stop " << int(c.stopBits));
    // Start from a line with everything the port must turn off.
    termios tio{};
    tio.c_cflag = CS8 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL;
    tio.c_iflag = IXON | IXOFF | IXANY | ICRNL | ISTRIP;
    tio.c_lflag = ICANON | ECHO | ISIG;
    tio.c_oflag = OPOST | ONLCR;
    // The rate is given as a plain number and must come back as the matching termios constant,
    // checked at the end of the loop.
    ASSERT_TRUE(FillLineSettings(tio, 38400, c.dataBits, c.parity, c.stopBits));
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR | CSTOPB), c.flags);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(cfgetospeed(&tio), B38400);
    EXPECT_EQ(cfgetispeed(&tio), B38400);
  }
  termios untouched{};
  // 12345 has no termios constant. The call must return false before it changes anything, so the
  // zeroed flags stay zero.
  EXPECT_FALSE(FillLineSettings(untouched, 12345, 8, ptNONE, sbONE));
  EXPECT_EQ(untouched.c_cflag, 0u);
}

TEST_F(ComPortTest, FramingChangesWhileOpenApplyAtOnce) {
  port.Open();
  EXPECT_EQ(LineSettings().c_cflag & CSTOPB, 0u);
  // No reopening in between: the setter itself has to pass the new framing to the terminal.
  port.SetStopBits(snTWO);
  EXPECT_EQ(port.StopBits(), snTWO);
  EXPECT_EQ(LineSettings().c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));

  // 4 and 9 lie just outside the range of 5 to 8 data bits. Both throw and leave the stored 8 as
  // it was.
  EXPECT_THROW(port.SetDataBits(4), EComError);
  EXPECT_THROW(port.SetDataBits(9), EComError);
  EXPECT_EQ(port.DataBits(), 8);
}

TEST_F(ComPortTest, BaudIsStoredWhileClosedAndAppliedWhileOpen) {
  EXPECT_EQ(port.Baud(), 9600u);
  // While the port is closed the rate is only remembered; the Open below puts it on the line.
  port.SetBaud(115200);
  EXPECT_EQ(port.Baud(), 115200u);
  // Two stop bits serve as a marker. Each rate change below must leave CSTOPB set, which shows
  // that changing the speed does not reset the framing.
  port.SetStopBits(snTWO);
  port.Open();
  EXPECT_EQ(LineSpeed(), B115200);

  const std::pair<uint32_t, speed_t> rates[] = {
      {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
      {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
      {230400, B230400}, {460800, B460800}, {921600, B921600},
  };
  for (auto [rate, speed] : rates) {
    SCOPED_TRACE(rate);
    port.SetBaud(rate);
    EXPECT_EQ(port.Baud(), rate);
    termios tio = LineSettings();
    EXPECT_EQ(cfgetospeed(&tio), speed);
    EXPECT_EQ(cfgetispeed(&tio), speed);
    // The rest of the line stays as it was.
    EXPECT_EQ(tio.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
  }
}

TEST_F(ComPortTest, UnsupportedBaudThrowsAndKeepsTheRate) {
  // The same port is used closed in the first pass and open in the second, as the rate is refused
  // in both states.
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    if (open) port.Open();
    port.SetBaud(19200);
    try {
      port.SetBaud(12345);
      // Reached only if SetBaud returns without throwing.
      ADD_FAILURE() << "no error";
    } catch (const EComError& e) {
      EXPECT_NE(std::string(e.what()).find("12345"), std::string::npos) << e.what();
    }
    // The rejected rate must not replace the stored one; when open, the line itself must still run
    // at 19200 as well.
    EXPECT_EQ(port.Baud(), 19200u);
    if (open) {
      EXPECT_EQ(LineSpeed(), B19200);
    }
  }
}

// ---------------------------------------------------------------- Terminator

TEST(ComPortTerminator, SyntaxAndCodes) {
  // The port is never opened here: the terminator is parsed and stored without a line.
  TComPort port;
  EXPECT_EQ(port.GetTerminator(), "#13#10");

  struct Case {
    std::string_view text;
    std::string_view result;
  };
  const Case cases[] = {
      {"#13#10", "#13#10"},
      {"#65", "#65"},
      {"#0", "#0"},
      {"#255", "#255"},
      {"#300", "#44"},  // only the low eight bits count
      {"x13#10", "#13#10"},  // the first character is not looked at
      {"#1#2#3#4", "#1#2#3#4"},
      {"#13#", "#13"},  // a trailing separator ends the last code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminatorError(port, c.text), "") << c.text;
    // Reading the terminator back writes each stored byte as a decimal code, so the result shows
    // what was kept and not the text passed in.
    EXPECT_EQ(port.GetTerminator(), c.result) << c.text;
  }

  const std::string illegal =
      "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10";
  // Refused are letters, an empty code between two separators, blanks, signs, a hexadecimal prefix
  // and a number too large for 32 bits.
  for (std::string_view text : {"#13#x", "#13##10", "##", "#1 3", "#+5", "#0x0d", "#99999999999"}) {
    // Starting from "#65" shows what a refusal leaves behind. An illegal text does not keep the
    // previous terminator but puts back the default CR LF.
    port.SetTerminator("#65");
    EXPECT_EQ(TerminatorError(port, text), illegal) << text;
    EXPECT_EQ(port.GetTerminator(), "#13#10") << text;
  }

  for (std::string_view text : {"", "#"}) {
    // Unlike an illegal text, one without any code throws and leaves the terminator empty, neither
    // "#65" nor the default.
    port.SetTerminator("#65");
    EXPECT_EQ(TerminatorError(port, text), "Terminator string cannot be empty!") << text;
    EXPECT_EQ(port.GetTerminator(), "") << text;
  }
}

// ---------------------------------------------------------------- Receiving

TEST_F(ComPortTest, RawModePassesEveryByteAsRead) {
  port.SetReceiveMode(rmRAW);
  port.Open();
  // Read while nobody listens: dropped.
  DeviceSendsChunk("lost");

  CollectFrames();
  // The length of 9 is given because the data holds NUL bytes; without it the string would end
  // after "a".
  const std::string data("a\0b\xff\x80\r\nc\0", 9);
  DeviceSends(data);
  std::string received;
  // Raw mode promises no chunk borders, so the pieces are joined anew on each poll and only the
  // total is compared.
  ASSERT_TRUE(WaitFor([&] {
    received.clear();
    for (const auto& f : frames) received += f;
    return received.size() >= data.size();
  }));
  EXPECT_EQ(received, data);
}

TEST_F(ComPortTest, TerminatedModeDeliversEveryCompleteFrame) {
  // No receive mode or terminator is set, so this runs on the defaults: frames ending in CR LF.
  port.Open();
  // Read while nobody listens: not kept for the next frame either.
  DeviceSendsChunk("old");
  CollectFrames();

  DeviceSendsChunk("A1\r\nB2\r\n");
  // One chunk can hold several frames. Each gets its own call and keeps its terminator at the end.
  EXPECT_EQ(frames, (Frames{"A1\r\n", "B2\r\n"}));

  // A frame over several chunks, the terminator itself split, a tail left waiting.
  frames.clear();
  DeviceSendsChunk("pa");
  DeviceSendsChunk("rt\r");
  EXPECT_TRUE(frames.empty());
  // The sv suffix keeps the full length. As a plain C string the chunk would stop at the NUL after
  // "C".
  DeviceSendsChunk("\nC\0\xff\r\nta"sv);
  DeviceSendsChunk("il");
  EXPECT_EQ(frames, (Frames{"part\r\n", std::string("C\0\xff\r\n", 5)}));
  DeviceSendsChunk("\r\n");
  // "ta" and "il" came in separate chunks and were held back until this CR LF completed the frame.
  EXPECT_EQ(frames.back(), "tail\r\n");

  frames.clear();
  // Takes effect while the port is open. CR and LF are now ordinary data, so they open the third
  // frame, "\r\nA".
  port.SetTerminator("#65");
  DeviceSendsChunk("xAyyA\r\nA");
  EXPECT_EQ(frames, (Frames{"xA", "yyA", "\r\nA"}));
}

TEST_F(ComPortTest, HandlerMayCloseOrDestroyThePortMidDelivery) {
  int closes = 0;
  port.OnPortClose = [&](TComPort&) { ++closes; };
  port.ReceiveCallBack = [&](std::string_view data) {
    frames.emplace_back(data);
    // Closing from inside the callback must stop the delivery: "b" and "c" were in the same chunk
    // but are never handed over.
    port.Close();
  };
  port.Open();
  DeviceSendsChunk("a\r\nb\r\nc\r\n");
  EXPECT_FALSE(port.Opened());
  EXPECT_EQ(frames, (Frames{"a\r\n"}));
  EXPECT_EQ(closes, 1);

  // Reopened, the port starts with an empty receive buffer.
  CollectFrames();
  frames.clear();
  port.Open();
  DeviceSends("d\r\n");
  ASSERT_TRUE(WaitFor([&] { return !frames.empty(); }));
  // "d" arrives alone, so the frames left over from the first session were dropped.
  EXPECT_EQ(frames, (Frames{"d\r\n"}));
  // The line must be given up here, or the second port object could not open the same path.
  port.Close();

  auto owned = std::make_unique<TComPort>();
  owned->SetPort(path);
  // The handler destroys itself along with the port, then still uses what it holds.
  owned->ReceiveCallBack = [&, held = std::string("held")](std::string_view data) {
    owned.reset();
    // held lives inside the handler itself, so "held" can be appended only if the callable
    // outlives the port until it returns. "f" must not follow, as no port is left to deliver it.
    frames.emplace_back(std::string(data) + held);
  };
  owned->Open();
  frames.clear();
  DeviceSendsChunk("e\r\nf\r\n");
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(frames, (Frames{"e\r\nheld"}));
}

// ---------------------------------------------------------------- Writing

TEST_F(ComPortTest, WritesArriveInCallOrderEvenWhenTheLineIsFull) {
  port.Open();
  // A quarter of a megabyte is far more than the terminal buffers, so most of it has to wait in
  // the port's own queue.
  std::string burst(256 * 1024, '\0');
  // A period of 251 does not divide the usual power-of-two block sizes, so a lost, repeated or
  // swapped block shows up as wrong content.
  for (size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<char>(i % 251);
  const std::string expected = "first" + burst + "last";

  port.SendString("first");
  port.SendString(burst);
  // An empty write in the middle of the queue must neither add bytes nor hold up what follows.
  port.SendString("");
  port.SendString("last");

  // A slow device: a little at a time.
  std::string received;
  ASSERT_TRUE(WaitFor([&] {
    received += DeviceReads(1024);
    return received.size() >= expected.size();
  }, 5000));
  // Compared with == inside EXPECT_TRUE, so a failure prints the length instead of both long
  // strings.
  EXPECT_TRUE(received == expected) << "got " << received.size() << " bytes, content differs";
  RunFor(20);
  EXPECT_EQ(DeviceReads(), "");
}

TEST_F(ComPortTest, ResetDropsTheUnsentOutput) {
  port.Open();
  const std::string burst(256 * 1024, 'x');
  port.SendString(burst);
  // Only waiting output is dropped. The port stays open, and the text sent next must still arrive.
  port.ResetPort();
  port.SendString("after");
  std::string received;
  ASSERT_TRUE(WaitFor([&] {
    received += DeviceReads();
    return received.ends_with("after");
  }));
  // What the driver had taken may still come, a few KiB at most; the queue behind it may not.
  EXPECT_LT(received.size(), 64u * 1024);
}

// ---------------------------------------------------------------- Device gone

class ComPortGoneTest : public ComPortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ComPortGoneTest, ClosesThePortAfterReportingTheError) {
  // The loss of the device can show up in two ways: true lets a write run into it, false leaves it
  // to the event loop while the port is idle.
  const bool noticedByWrite = GetParam();
  std::vector<std::string> events;
  port.OnError = [&](TComPort& sender) {
    // The error is reported while the port still counts as open; the close event follows it.
    EXPECT_TRUE(sender.Opened());
    events.push_back("error");
  };
  port.OnPortClose = [&](TComPort&) { events.push_back("close"); };
  CollectFrames();
  port.Open();

  // Closing the master hangs up the slave, much as pulling out an adapter would.
  close(master);
  master = -1;
  if (noticedByWrite) {
    port.SendString("hello");
    // A failed write closes the port before SendString returns, without waiting for the event
    // loop.
    EXPECT_FALSE(port.Opened());
  }
  ASSERT_TRUE(WaitFor([&] { return !port.Opened(); }));
  // Nothing keeps firing on the dead descriptor.
  RunFor(200);
  // Exactly one error and one close in this order, whichever way the loss was noticed.
  EXPECT_EQ(events, (std::vector<std::string>{"error", "close"}));
  EXPECT_TRUE(frames.empty());
}

TEST_F(ComPortTest, ErrorHandlerMayDestroyThePort) {
  auto owned = std::make_unique<TComPort>();
  owned->SetPort(path);
  // The handler deletes the port that is calling it, so the port must not touch its own members
  // after the call returns.
  owned->OnError = [&](TComPort&) { owned.reset(); };
  owned->Open();
  close(master);
  master = -1;
  ASSERT_TRUE(WaitFor([&] { return owned == nullptr; }));
}

// Separate instantiations put Read or Write into the test names, so a failure tells which way of
// noticing broke.
INSTANTIATE_TEST_SUITE_P(Read, ComPortGoneTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Write, ComPortGoneTest, ::testing::Values(true));

}  // namespace
