#include "windows/ConnectionChoice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

std::optional<int> ParsePortNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > 65535) return std::nullopt;
  return value;
}

std::optional<std::string> SerialPortPathProblem(const std::string& path) {
  const auto refuse = [&path](const std::string& reason) {
    return "The serial port \"" + path + "\" cannot be used: " + reason + ".";
  };
  const auto systemReason = [](int err) -> std::string {
    if (err == ENOENT) return "no such file";
    if (err == EACCES) return std::string(std::strerror(err)) + " (the user may need to be in the dialout group)";
    return std::strerror(err);
  };
  constexpr const char* kNotATerminal = "not a serial port or terminal";

  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return refuse(systemReason(errno));
  if (!S_ISCHR(info.st_mode)) return refuse(kNotATerminal);
  // Non-blocking: a line without carrier must not hold the dialog.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Only a terminal in exclusive mode (TIOCEXCL) turns an open away as busy: the link
    // itself may be holding it.
    if (errno == EBUSY) return std::nullopt;
    return refuse(systemReason(errno));
  }
  const bool terminal = isatty(fd) == 1;
  ::close(fd);
  if (!terminal) return refuse(kNotATerminal);
  return std::nullopt;
}

void ConnectionChoice::SetConnectionType(int type) {
  type_ = type;
  Changed();
}

void ConnectionChoice::SetRemoteAddress(const std::string& text) {
  remoteAddress_ = text;
  Changed();
}

void ConnectionChoice::SetRemotePort(int port) {
  remotePort_ = port;
  Changed();
}

void ConnectionChoice::SetLocalPort(int port) {
  localPort_ = port;
  Changed();
}

void ConnectionChoice::SetSerialPort(const std::string& name) {
  if (name.empty() && !ports_.empty()) {
    selectedPort_ = 0;
    serialPort_ = ports_.front();
  } else {
    const auto found = std::find(ports_.begin(), ports_.end(), name);
    selectedPort_ = found != ports_.end() ? int(found - ports_.begin()) : -1;
    serialPort_ = name;
  }
  Changed();
}

void ConnectionChoice::ClearSerialPorts() {
  ports_.clear();
  selectedPort_ = -1;
}

void ConnectionChoice::AddSerialPort(const std::string& name) { ports_.push_back(name); }

std::optional<std::string> ConnectionChoice::ValidateConnection(const Fields& fields) {
  switch (type_) {
    case 1:
      if (fields.serialPort.empty()) return std::string(kBadSerialPort);
      if (auto problem = SerialPortPathProblem(fields.serialPort)) return problem;
      SetSerialPort(fields.serialPort);
      return std::nullopt;
    case 2: {
      SetRemoteAddress(fields.udpRemoteAddress);
      const auto remote = ParsePortNumber(fields.udpRemotePort);
      if (!remote) return std::string(kBadRemotePort);
      SetRemotePort(*remote);
      const auto local = ParsePortNumber(fields.udpLocalPort);
      if (!local) return std::string(kBadLocalPort);
      SetLocalPort(*local);
      return std::nullopt;
    }
    case 3: {
      SetRemoteAddress(fields.tcpAddress);
      const auto remote = ParsePortNumber(fields.tcpPort);
      if (!remote) return std::string(kBadRemotePort);
      SetRemotePort(*remote);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}
