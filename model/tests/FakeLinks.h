#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/LinkInterfaces.h"

// The model's transports without a line or socket, for the tests and the fuzz targets: they
// record what the model sends, hand received bytes to it through the callbacks the real
// adapters call, and fail on demand.

// A serial line that records what the model writes.
class RecordingSerial : public ISerialLink {
 public:
  void SetReceiveCallBack(std::function<void(std::string_view)> cb) override { receive = std::move(cb); }
  void SetPortName(const std::string& name) override { name_ = name; }
  const std::string& PortName() const override { return name_; }
  void SetBaud(uint32_t rate) override {
    if (rate == 12345)
      throw EComError("TCOMPORT : baud rate 12345 is not supported", "baud rate 12345 is not supported");
    baud = rate;
  }
  void Open() override {
    if (failOpen)
      throw EComError("TCOMPORT : cannot open " + name_ + "\rNo such file or directory", "No such file or directory");
    opened = true;
  }
  void Close() override { opened = false; }
  bool Opened() const override { return opened; }
  void SendString(std::string_view text) override {
    if (opened) sent.emplace_back(text);
  }
  void ResetPort() override {}

  std::function<void(std::string_view)> receive;
  std::vector<std::string> sent;
  uint32_t baud = 9600;
  bool opened = false;
  bool failOpen = false;

 private:
  std::string name_;
};

// A UDP socket that records datagrams and can be told to fail.
class FakeUdp : public IUdpLink {
 public:
  void SetOnRead(std::function<void(std::string_view, const std::string&, int)> cb) override { read = std::move(cb); }
  void SetLocalPort(int port) override { localPort = port; }
  bool Active() const override { return active; }
  bool Activate(std::string& error) override {
    ++activations;
    if (failBind) error = "address in use";
    return active = !failBind;
  }
  void Deactivate() override { active = false; }
  bool SendTo(std::string_view data, const std::string& address, int port, std::string& error) override {
    if (failSend) {
      error = "network unreachable";
      return false;
    }
    sent.push_back(std::string(data) + " -> " + address + ":" + std::to_string(port));
    return true;
  }

  std::function<void(std::string_view, const std::string&, int)> read;
  std::vector<std::string> sent;
  int localPort = -1;
  int activations = 0;
  bool active = false;
  bool failBind = false;
  bool failSend = false;
};

// A TCP client whose connection the test completes or breaks.
class FakeTcp : public ITcpLink {
 public:
  void SetEvents(Events e) override { events = std::move(e); }
  void SetAddress(const std::string& a) override { address = a; }
  void SetPort(int p) override { port = p; }
  bool Active() const override { return connected; }
  bool Open() override {
    ++opens;
    return true;
  }
  void Close() override { connected = false; }
  void Send(std::string_view data) override { sent.emplace_back(data); }
  void CompleteConnect() {
    connected = true;
    events.onConnect();
  }

  Events events;
  std::vector<std::string> sent;
  std::string address;
  int port = -1;
  int opens = 0;
  bool connected = false;
};
