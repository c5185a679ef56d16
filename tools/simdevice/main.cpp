// tarnel-simdevice: a simulated video processor on 127.0.0.1 (TCP or UDP) or on a pty.

#include "tools/simdevice/SimDeviceServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Global because a signal handler gets no other argument than the signal number. The handler
// writes to end 1, and the event loop watches end 0.
int signalPipe[2] = {-1, -1};

// A handler may call just async-signal-safe functions. write() is one and QCoreApplication::quit()
// is not, so the handler passes a byte and the notifier in main() calls quit().
void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Shows control bytes as escapes.
std::string Printable(std::string_view text) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up compare as large values and 0xFF prints as \xFF instead
  // of a sign-extended number.
  for (unsigned char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else if (c < 0x20 || c >= 0x7F) {
      // An escape takes four characters and the terminating NUL.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Takes 0 to 65535, where 0 leaves the choice to the system. The range is checked before the cast,
// which would turn 70000 into 4464. On failure `port` keeps its value.
bool ParsePort(const QString& text, quint16& port) {
  bool ok = false;
  const uint value = text.toUInt(&ok);
  if (!ok || value > 65535) return false;
  port = quint16(value);
  return true;
}

}  // namespace

// Returns 2 when the socket pair, an option or the transport fails, otherwise the event loop's
// exit code. Options are applied to the device and the server before a transport opens, so the
// first client already meets them.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("tarnel-simdevice");

  // SIGINT and SIGTERM end the event loop through a socket pair.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
    std::perror("tarnel-simdevice: socketpair");
    return 2;
  }
  // The socket pair and its notifier exist before the handlers are installed, so a signal that
  // comes early still has somewhere to go.
  QSocketNotifier signalNotifier(qintptr(signalPipe[0]), QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
    char c;
    [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
    QCoreApplication::quit();
  });
  struct sigaction action{};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Lets system calls that a signal interrupts resume where possible instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Simulated video processor for testing Tarnel. Listens on 127.0.0.1 only "
      "(TCP port 10500 when no transport is given).");
  parser.addHelpOption();
  const QCommandLineOption tcpOpt("tcp", "Listen for TCP clients on 127.0.0.1:<port>.", "port");
  const QCommandLineOption udpOpt("udp", "Take UDP datagrams on 127.0.0.1:<port>.", "port");
  const QCommandLineOption ptyOpt("pty", "Open a pseudo-terminal and print its path.");
  const QCommandLineOption codeOpt("code", "Device code answered to \"?\" (default 88).", "n");
  const QCommandLineOption optOpt("opt", "Options reported in OPT: bit 0 the LAN board, bit 1 clean fade (default 0).", "n");
  const QCommandLineOption silentOpt("silent", "Take commands, answer nothing.");
  const QCommandLineOption delayOpt("delay", "Send every reply <ms> milliseconds late.", "ms");
  const QCommandLineOption splitOpt("split", "Send replies in pieces of 1 to 3 bytes.");
  const QCommandLineOption garbageOpt("garbage", "Put a garbage line before every <n>th reply line.", "n");
  const QCommandLineOption rangeOpt("out-of-range", "Replies carry the register's maximum + 1 (the device code excepted).");
  const QCommandLineOption nulOpt("nul", "Put a NUL byte after the reply name.");
  const QCommandLineOption wrongPortOpt("udp-wrong-port", "Send UDP replies from another port.");
  const QCommandLineOption lineRateOpt("line-rate", "Pace input and replies as a serial line at <baud> would (10 bits a byte).", "baud");
  const QCommandLineOption silentSwitchOpt("silent-switch", "Do not answer \"6LM\" and stay in register mode (no picture transfers).");
  const QCommandLineOption uploadRleOpt("upload-rle", "In picture uploads, send a record whose bytes are all equal run-length coded.");
  const QCommandLineOption verboseOpt("verbose", "Print every command and its reply.");
  parser.addOptions({tcpOpt, udpOpt, ptyOpt, codeOpt, optOpt, silentOpt, delayOpt, splitOpt, garbageOpt, rangeOpt,
                     nulOpt, wrongPortOpt, lineRateOpt, silentSwitchOpt, uploadRleOpt, verboseOpt});
  // Prints the help or an error for an unknown option and ends the process itself in those cases.
  parser.process(app);

  auto fail = [](const QString& message) {
    std::fprintf(stderr, "tarnel-simdevice: %s\n", qPrintable(message));
    return 2;
  };

  // Counts the transports given: --tcp with --pty makes 2 and is refused. None at all is allowed
  // and means TCP.
  const int transports = int(parser.isSet(tcpOpt)) + int(parser.isSet(udpOpt)) + int(parser.isSet(ptyOpt));
  if (transports > 1) return fail("give only one of --tcp, --udp, --pty");

  SimDeviceServer server;
  // A reference into the server, so these settings reach the device that answers the clients.
  SimDevice& device = server.device();

  if (parser.isSet(codeOpt)) {
    bool ok = false;
    const uint code = parser.value(codeOpt).toUInt(&ok);
    // toUInt() refuses text, an empty value and negative numbers.
    if (!ok) return fail("bad --code: " + parser.value(codeOpt));
    device.SetDeviceCode(code);
  }
  if (parser.isSet(optOpt)) {
    bool ok = false;
    const uint options = parser.value(optOpt).toUInt(&ok);
    if (!ok || options > 65535) return fail("bad --opt: " + parser.value(optOpt));
    device.SetOptions(options);
  }
  // A whole-number option of at least `minimum`; false when it is given and bad.
  auto intOption = [&](const QCommandLineOption& option, int minimum, const std::function<void(int)>& set) {
    // An absent option counts as good and leaves the default alone, so the callers fail just on a
    // bad value.
    if (!parser.isSet(option)) return true;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < minimum) return false;
    set(value);
    return true;
  };
  // A delay of 0 is valid and means none. The two options below start at 1: zero would switch them
  // off, which leaving them out already does.
  if (!intOption(delayOpt, 0, [&](int ms) { server.setReplyDelayMs(ms); }))
    return fail("bad --delay: " + parser.value(delayOpt));
  if (!intOption(garbageOpt, 1, [&](int n) { device.SetGarbageEvery(n); }))
    return fail("bad --garbage: " + parser.value(garbageOpt));
  if (!intOption(lineRateOpt, 1, [&](int baud) { server.setLineRate(baud); }))
    return fail("bad --line-rate: " + parser.value(lineRateOpt));
  // These switches are set either way; an absent option sets false.
  device.SetSilent(parser.isSet(silentOpt));
  device.SetSilentSwitch(parser.isSet(silentSwitchOpt));
  device.SetUploadRunLength(parser.isSet(uploadRleOpt));
  device.SetOutOfRange(parser.isSet(rangeOpt));
  device.SetNulBytes(parser.isSet(nulOpt));
  server.setSplitReplies(parser.isSet(splitOpt));
  server.setUdpWrongPort(parser.isSet(wrongPortOpt));

  if (parser.isSet(verboseOpt)) {
    device.SetOnCommand([](std::string_view command, std::string_view reply) {
      // The temporary strings from Printable() live until printf() returns, so their c_str()
      // pointers stay valid.
      std::printf("<- %s\n-> %s\n", Printable(command).c_str(), Printable(reply).c_str());
      // Flushed each time, because stdout is block-buffered when it goes to a pipe or a file.
      std::fflush(stdout);
    });
  }

  QString where;
  if (parser.isSet(udpOpt)) {
    quint16 port = 0;
    if (!ParsePort(parser.value(udpOpt), port)) return fail("bad --udp port: " + parser.value(udpOpt));
    if (!server.listenUdp(port)) return fail("cannot bind UDP 127.0.0.1:" + QString::number(port) + ": " +
                                             server.errorString());
    where = "UDP 127.0.0.1:" + QString::number(server.udpPort());
  } else if (parser.isSet(ptyOpt)) {
    if (!server.openPty()) return fail("cannot open a pty: " + server.errorString());
    where = "PTY " + server.ptyPath();
  } else {
    quint16 port = 10500;
    // Without --tcp the parser is not asked and the port stays 10500.
    if (parser.isSet(tcpOpt) && !ParsePort(parser.value(tcpOpt), port))
      return fail("bad --tcp port: " + parser.value(tcpOpt));
    if (!server.listenTcp(port)) return fail("cannot listen on TCP 127.0.0.1:" + QString::number(port) + ": " +
                                             server.errorString());
    where = "TCP 127.0.0.1:" + QString::number(server.tcpPort());
  }

  // Printed after the transport is open, so with port 0 it shows the port really bound. The flush
  // hands it to a waiting script before the event loop starts.
  std::printf("tarnel-simdevice: %s, device code %u\n", qPrintable(where), device.DeviceCode());
  std::fflush(stdout);

  // Returns after the signal notifier has called quit(); stop() then closes the transport while
  // the application object still exists.
  const int rc = app.exec();
  server.stop();
  return rc;
}
