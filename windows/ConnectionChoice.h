#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the connection dialog holds and checks, without its window: the connection type
// (0 none, 1 RS-232, 2 UDP, 3 TCP), the serial port, the remote address and ports.
class ConnectionChoice {
 public:
  static constexpr const char* kBadSerialPort = "Serial Port not valid";
  static constexpr const char* kBadRemotePort = "Remote Port must be an integer between 0 and 65535.";
  static constexpr const char* kBadLocalPort = "Local Port must be an integer between 0 and 65535.";

  int ConnectionType() const { return type_; }
  const std::string& SerialPort() const { return serialPort_; }
  const std::string& RemoteAddress() const { return remoteAddress_; }
  int RemotePort() const { return remotePort_; }
  int LocalPort() const { return localPort_; }
  const std::vector<std::string>& SerialPorts() const { return ports_; }
  // The entry of the port list that holds the serial port, -1 for none (a typed path).
  int SelectedPort() const { return selectedPort_; }

  // Each setter stores and fires OnChange.
  void SetConnectionType(int type);
  void SetRemoteAddress(const std::string& text);
  void SetRemotePort(int port);
  void SetLocalPort(int port);
  // Any device path is kept as given, listed or not; an empty name takes the first
  // entry of the list, and stays empty when the list is.
  void SetSerialPort(const std::string& name);
  void ClearSerialPorts();
  void AddSerialPort(const std::string& name);

  // The texts of the dialog's fields, as typed.
  struct Fields {
    std::string serialPort;
    std::string udpRemoteAddress, udpRemotePort, udpLocalPort;
    std::string tcpAddress, tcpPort;
  };
  // Takes the fields of the current type; the message of the first field that is not valid.
  std::optional<std::string> ValidateConnection(const Fields& fields);

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  int type_ = 0;
  std::string serialPort_;
  std::string remoteAddress_ = "192.168.0.10";
  int remotePort_ = 10500;
  int localPort_ = 10500;
  std::vector<std::string> ports_;
  int selectedPort_ = -1;
};

// A port number as typed: a whole decimal number from 0 to 65535.
std::optional<int> ParsePortNumber(const std::string& text);

// Why this path cannot be a serial port, naming the path; nothing when it is a terminal
// now. A terminal that another holder keeps exclusive counts as one.
std::optional<std::string> SerialPortPathProblem(const std::string& path);
