/*
 * Runs a tty as a non-blocking serial link driven by the Qt event loop. Open claims the device,
 * applies the line settings and arms the read notifier; then ReadReady collects incoming bytes,
 * and Deliver passes them on raw or cut into frames at the terminator. SendString queues text in
 * output_ and Flush writes what the driver takes, with the write notifier switched on while bytes
 * are left. A hang-up or hard error ends in LinkLost, which reports it and closes the port.
 * Handlers may close or destroy the port, so code that goes on after one tests alive_ first.
 */
#include "model/ComPort.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

namespace {

// The empty result doubles as the validity test: SetBaud uses it to refuse a rate before storing
// it, FillLineSettings to leave its termios untouched.
std::optional<speed_t> SpeedOf(uint32_t rate) {
  switch (rate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 2500000: return B2500000;
    case 3000000: return B3000000;
    case 3500000: return B3500000;
    case 4000000: return B4000000;
    default: return std::nullopt;
  }
}

// The text before the separator, removed from Text together with the separator;
// without a separator the whole rest.
std::string_view ExtractToken(std::string_view& Text, char Separator) {
  // For "13#10" the token is "13" and "10" stays in Text; the next call finds no separator,
  // returns "10" and empties Text, which ends the caller's loop.
  size_t at = Text.find(Separator);
  std::string_view token = Text.substr(0, at);
  Text.remove_prefix(at == std::string_view::npos ? Text.size() : at + 1);
  return token;
}

// Size of one read() on the stack, not a limit on the data: ReadReady repeats until the driver's
// queue is empty.
constexpr size_t kReadBlock = 4096;

}  // namespace

std::string SerialOpenFailureReason(int err) {
  switch (err) {
    case EACCES:
      return std::string(std::strerror(err)) + " (the user may need to join the dialout group)";
    case EBUSY:
    case EWOULDBLOCK:
      // Another TIOCEXCL holder makes open() fail with EBUSY; another flock holder, EWOULDBLOCK.
      return "The port is in use by another program.";
    default:
      return std::strerror(err);
  }
}

// Nothing of the line's previous settings survives but what cfmakeraw leaves.
bool FillLineSettings(termios& Tio, uint32_t Baud, uint8_t DataBits, TParity Parity, TStopBit StopBits) {
  auto speed = SpeedOf(Baud);
  if (!speed) return false;
  cfmakeraw(&Tio);
  // cfmakeraw clears IXON but not the other two flow control flags.
  Tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // CSIZE is a mask of several bits, so the old size must be cleared before a new one is or-ed in;
  // otherwise two sizes would mix.
  Tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  Tio.c_cflag |= CLOCAL | CREAD;
  switch (DataBits) {
    case 5: Tio.c_cflag |= CS5; break;
    case 6: Tio.c_cflag |= CS6; break;
    case 7: Tio.c_cflag |= CS7; break;
    default: Tio.c_cflag |= CS8; break;
  }
  switch (Parity) {
    case ptNONE: break;
    case ptODD: Tio.c_cflag |= PARENB | PARODD; break;
    case ptEVEN: Tio.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit constant: 1 together with PARODD (mark), 0 without it (space).
    case ptMARK: Tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case ptSPACE: Tio.c_cflag |= PARENB | CMSPAR; break;
  }
  if (StopBits != sbONE) Tio.c_cflag |= CSTOPB;
  // With VMIN 1 and a non-blocking descriptor an empty queue gives EAGAIN instead of 0, which lets
  // ReadReady take 0 as a hang-up.
  Tio.c_cc[VMIN] = 1;
  Tio.c_cc[VTIME] = 0;
  cfsetispeed(&Tio, *speed);
  cfsetospeed(&Tio, *speed);
  return true;
}

TComPort::TComPort() = default;

TComPort::~TComPort() {
  if (Opened()) CloseDescriptor();
}

// ---------------------------------------------------------------- Settings

template <typename T>
void TComPort::ChangeLineSetting(T& setting, T value) {
  // The new value is stored first because ApplyLineSettings reads the members, and put back if the
  // driver refuses it. On a closed port it is just stored, and the next Open applies it.
  T previous = setting;
  setting = value;
  if (!Opened()) return;
  if (int err = ApplyLineSettings()) {
    setting = previous;
    throw EComError("TCOMPORT : cannot configure " + port_ + "\r" + std::strerror(err), std::strerror(err));
  }
}

void TComPort::SetBaud(uint32_t Value) {
  // Tested even while closed: ApplyLineSettings does not look at the result of FillLineSettings,
  // so an unknown rate must not get into baud_.
  if (!SpeedOf(Value)) {
    const std::string reason = "baud rate " + std::to_string(Value) + " is not supported";
    throw EComError("TCOMPORT : " + reason, reason);
  }
  ChangeLineSetting(baud_, Value);
}

void TComPort::SetDataBits(uint8_t Value) {
  if (Value < 5 || Value > 8) {
    throw EComError("TCOMPORT : " + std::to_string(Value) + " data bits are not supported");
  }
  ChangeLineSetting(dataBits_, Value);
}

void TComPort::SetParity(TParity Value) { ChangeLineSetting(parity_, Value); }

void TComPort::SetStopBits(TStopBit Value) { ChangeLineSetting(stopBits_, Value); }

std::string TComPort::GetTerminator() const {
  std::string text;
  for (char c : terminator_) {
    text += '#';
    // Through unsigned char, so that byte 0xFF gives "#255" and not "#-1".
    text += std::to_string(static_cast<unsigned char>(c));
  }
  return text;
}

void TComPort::SetTerminator(std::string_view Value) {
  terminator_.clear();
  // Drops the leading '#', so "#13#10" is split as "13#10".
  std::string_view rest = Value.substr(Value.empty() ? 0 : 1);
  while (!rest.empty()) {
    std::string_view token = ExtractToken(rest, '#');
    int code = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), code);
    // from_chars stops at the first character it cannot use, so the end test is what refuses
    // "13x". A refused text puts CR LF back, whatever the terminator was before.
    if (token.empty() || ec != std::errc() || end != token.data() + token.size()) {
      terminator_ = "\r\n";
      throw EComError("Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10");
    }
    terminator_ += static_cast<char>(code & 0xFF);
  }
  if (terminator_.empty()) throw EComError("Terminator string cannot be empty!");
}

// Returns 0 or the errno of the failure.
int TComPort::ApplyLineSettings() {
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return errno;
  FillLineSettings(tio, baud_, dataBits_, parity_, stopBits_);
  // TCSANOW changes the line at once; the draining variants would wait for pending output.
  return tcsetattr(fd_, TCSANOW, &tio) != 0 ? errno : 0;
}

// ---------------------------------------------------------------- Open and close

void TComPort::Open() {
  if (Opened()) return;
  // Does not return: it closes the descriptor, if there is one, and throws. Callers build the
  // reason from errno before the call, so close() cannot overwrite it.
  auto fail = [this](int fd, const std::string& reason) {
    if (fd >= 0) ::close(fd);
    throw EComError("TCOMPORT : cannot open " + port_ + "\r" + reason, reason);
  };

  // O_NONBLOCK also keeps open() from waiting for a carrier, and O_NOCTTY keeps the device from
  // becoming the controlling terminal.
  int fd = ::open(port_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail(-1, SerialOpenFailureReason(errno));
  if (!isatty(fd)) fail(fd, "Not a serial port (the device is not a terminal).");
  // TIOCEXCL turns other opens away but not root's; the flock covers programs that check it.
  if (ioctl(fd, TIOCEXCL) != 0) fail(fd, SerialOpenFailureReason(errno));
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) fail(fd, SerialOpenFailureReason(errno));

  // ApplyLineSettings works on fd_, so it is set before the port is fully open and taken back on
  // failure.
  fd_ = fd;
  int err = ApplyLineSettings();
  // Discards bytes that came in before the line had its new rate and framing.
  if (err == 0 && tcflush(fd, TCIOFLUSH) != 0) err = errno;
  if (err != 0) {
    fd_ = -1;
    fail(fd, std::strerror(err));
  }
  // Pseudo-terminals and some adapters have no modem lines: errors here are expected.
  int lines = TIOCM_DTR | TIOCM_RTS;
  // TIOCMBIC clears the bits named in the mask, so both lines drop.
  ioctl(fd, TIOCMBIC, &lines);

  output_.clear();
  outputSent_ = 0;
  received_.clear();
  // The first sample is a silent baseline; later samples are compared with it.
  modemLinesKnown_ = false;
  SampleModemLines(false);

  if (!readNotifier_) {
    readNotifier_ = std::make_unique<QSocketNotifier>(QSocketNotifier::Read);
    writeNotifier_ = std::make_unique<QSocketNotifier>(QSocketNotifier::Write);
    // A handler run in the same dispatch may have closed the port already.
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, readNotifier_.get(), [this] {
      if (Opened()) ReadReady();
    });
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, writeNotifier_.get(), [this] {
      if (Opened()) Flush();
    });
  }
  readNotifier_->setSocket(fd);
  writeNotifier_->setSocket(fd);
  // setSocket leaves a notifier disabled. Just the reader is enabled, since an idle line is
  // writable and would fire the write notifier continually.
  readNotifier_->setEnabled(true);

  if (OnPortOpen) OnPortOpen(*this);
}

void TComPort::Close() {
  if (!Opened()) return;
  // Closed before the event, so the handler sees Opened() false and may open the port again.
  CloseDescriptor();
  if (OnPortClose) OnPortClose(*this);
}

void TComPort::CloseDescriptor() {
  // The notifiers stop before close(), because the descriptor number may be given to another file
  // right after it.
  readNotifier_->setEnabled(false);
  writeNotifier_->setEnabled(false);
  output_.clear();
  outputSent_ = 0;
  // Otherwise close() may wait for the driver to drain its output at the line's pace.
  tcflush(fd_, TCOFLUSH);
  // The exclusive mark sits on the tty rather than on this descriptor, so it is lifted explicitly;
  // the flock goes with the descriptor.
  ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
}

void TComPort::ResetPort() {
  if (!Opened()) return;
  tcflush(fd_, TCIOFLUSH);
  output_.clear();
  outputSent_ = 0;
  writeNotifier_->setEnabled(false);
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd_, TIOCMBIC, &lines);
}

// The device went away (adapter pulled, hang-up) or the descriptor failed for good.
// Closing stops the notifiers, which would otherwise fire on the dead descriptor forever.
void TComPort::LinkLost() {
  // Expires when the handler destroys the port, after which no member may be touched. If the
  // handler merely closed it, Close() returns at once.
  std::weak_ptr<char> alive = alive_;
  if (OnError) {
    OnError(*this);
    if (alive.expired()) return;
  }
  Close();
}

// ---------------------------------------------------------------- Writing

void TComPort::SendString(std::string_view Text) {
  if (!Opened() || Text.empty()) return;
  // Goes behind bytes still waiting, so texts leave in the order they were sent.
  output_.append(Text);
  Flush();
}

// Writes what the line takes now; the write notifier brings the rest, in order.
void TComPort::Flush() {
  while (outputSent_ < output_.size()) {
    ssize_t n = ::write(fd_, output_.data() + outputSent_, output_.size() - outputSent_);
    if (n > 0) {
      outputSent_ += static_cast<size_t>(n);
    } else if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else if (errno != EINTR) {
      // LinkLost may have destroyed the port, hence the immediate return.
      LinkLost();
      return;
    }
  }
  if (outputSent_ == output_.size()) {
    output_.clear();
    outputSent_ = 0;
    writeNotifier_->setEnabled(false);
    return;
  }
  // Sent bytes are cut off once they pass half the buffer, which saves moving the rest after each
  // short write. With 10 bytes queued and 6 taken, 4 are moved to the front; with 4 taken, the
  // offset just stays at 4.
  if (outputSent_ > output_.size() / 2) {
    output_.erase(0, outputSent_);
    outputSent_ = 0;
  }
  writeNotifier_->setEnabled(true);
}

// ---------------------------------------------------------------- Reading

void TComPort::ReadReady() {
  // Everything is read before a handler runs, so no handler can close the descriptor in the middle
  // of the loop. Data that came ahead of a hang-up is delivered before the loss is reported.
  std::string data;
  bool gone = false;
  char block[kReadBlock];
  for (;;) {
    ssize_t n = ::read(fd_, block, sizeof block);
    if (n > 0) {
      data.append(block, static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else if (n == 0 || errno != EINTR) {
      // 0 only comes after a hang-up: the descriptor is non-blocking with VMIN 1.
      gone = true;
      break;
    }
  }

  std::weak_ptr<char> alive = alive_;
  if (!data.empty()) {
    Deliver(data);
    if (alive.expired() || !Opened()) return;
  }
  if (gone) {
    LinkLost();
    return;
  }
  SampleModemLines(true);
}

void TComPort::Deliver(const std::string& data) {
  if (!ReceiveCallBack) return;
  std::weak_ptr<char> alive = alive_;
  if (receiveMode_ == rmRAW) {
    // A copy: the handler may replace itself.
    auto callback = ReceiveCallBack;
    callback(data);
    return;
  }
  // With CR LF as terminator, "AB\r\nCD" gives the frame "AB\r\n", and "CD" waits here for the
  // next read.
  received_ += data;
  // Every setting is read again after each frame: the handler may change any of them.
  while (Opened() && receiveMode_ == rmTERM && ReceiveCallBack && !terminator_.empty()) {
    // An empty terminator would match at 0 and give empty frames without end, hence the test in
    // the loop condition.
    size_t at = received_.find(terminator_);
    if (at == std::string::npos) break;
    std::string frame = received_.substr(0, at + terminator_.size());
    // Removed before the call, so a handler that closes and reopens the port does not disturb the
    // cut.
    received_.erase(0, frame.size());
    auto callback = ReceiveCallBack;
    callback(frame);
    if (alive.expired()) return;
  }
}

void TComPort::SampleModemLines(bool fireEvents) {
  int lines = 0;
  if (ioctl(fd_, TIOCMGET, &lines) != 0) return;
  int before = modemLines_;
  bool known = modemLinesKnown_;
  modemLines_ = lines;
  modemLinesKnown_ = true;
  if (!fireEvents || !known) return;

  struct Line {
    int bit;
    std::function<void(bool)> TComPort::*event;
  };
  static constexpr Line kLines[] = {{TIOCM_CTS, &TComPort::OnCTSChanged},
                                    {TIOCM_DSR, &TComPort::OnDSRChanged},
                                    {TIOCM_RI, &TComPort::OnRingChanged},
                                    {TIOCM_CD, &TComPort::OnRLSDChanged}};
  std::weak_ptr<char> alive = alive_;
  for (const Line& line : kLines) {
    // The xor leaves the bits that changed. If CTS was set and is now clear, its bit survives and
    // the event gets true.
    if (((before ^ lines) & line.bit) == 0) continue;
    auto event = this->*line.event;
    if (!event) continue;
    event((lines & line.bit) == 0);
    if (alive.expired() || !Opened()) return;
  }
}
