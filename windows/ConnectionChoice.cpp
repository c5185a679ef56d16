#include "windows/ConnectionChoice.h"

#include <algorithm>
#include <charconv>

std::optional<int> ParsePortNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > 65535) return std::nullopt;
  return value;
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
  const auto found = std::find(ports_.begin(), ports_.end(), name);
  if (found != ports_.end())
    selectedPort_ = int(found - ports_.begin());
  else
    selectedPort_ = ports_.empty() ? -1 : 0;
  serialPort_ = selectedPort_ < 0 ? std::string() : ports_[size_t(selectedPort_)];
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
      if (selectedPort_ < 0) return std::string(kBadSerialPort);
      SetSerialPort(ports_[size_t(selectedPort_)]);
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
