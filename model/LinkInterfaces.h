#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/LinkTimer.h"

// The pieces the device model drives to reach the device. The model owns one of each;
// the real ones sit on the serial line and sockets, tests give recording fakes.

// Error of the serial port component. Reason is the failing step's own cause, for a message
// that names the port separately; without one it is the whole text.
class EComError : public std::runtime_error {
 public:
  explicit EComError(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}
  std::string Reason() const { return reason_.empty() ? what() : reason_; }

 private:
  std::string reason_;
};

// The serial port as the model uses it.
class ISerialLink {
 public:
  virtual ~ISerialLink() = default;
  virtual void SetReceiveCallBack(std::function<void(std::string_view)> onReceive) = 0;
  virtual void SetPortName(const std::string& name) = 0;
  virtual const std::string& PortName() const = 0;
  // Throws EComError for a rate the line cannot take.
  virtual void SetBaud(uint32_t rate) = 0;
  // Throws EComError "TCOMPORT : cannot open <port>\r<reason>", with that reason.
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Opened() const = 0;
  // Writes only while open; writes go out in call order.
  virtual void SendString(std::string_view text) = 0;
  virtual void ResetPort() = 0;
};

// The UDP socket: bound to a local port while active, sends to any address.
class IUdpLink {
 public:
  virtual ~IUdpLink() = default;
  // Each datagram received, with the sender's address text and port.
  virtual void SetOnRead(std::function<void(std::string_view data, const std::string& address, int port)> onRead) = 0;
  virtual void SetLocalPort(int port) = 0;
  virtual bool Active() const = 0;
  // False with the reason when the local port cannot be bound.
  virtual bool Activate(std::string& error) = 0;
  virtual void Deactivate() = 0;
  // False with the socket's error text when the datagram could not be sent.
  virtual bool SendTo(std::string_view data, const std::string& address, int port, std::string& error) = 0;
};

// The TCP client: opening starts an asynchronous connect.
class ITcpLink {
 public:
  virtual ~ITcpLink() = default;
  struct Events {
    std::function<void()> onConnect;
    std::function<void(std::string_view data)> onRead;
    // A socket error or the peer closing the connection.
    std::function<void(const std::string& reason)> onError;
  };
  virtual void SetEvents(Events events) = 0;
  virtual void SetAddress(const std::string& address) = 0;
  virtual void SetPort(int port) = 0;
  // Connected and able to send.
  virtual bool Active() const = 0;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual void Send(std::string_view data) = 0;
};
