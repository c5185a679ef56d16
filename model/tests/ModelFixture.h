#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/KTR417d.h"
#include "model/ManualTimer.h"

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

inline void PrintTo(const TransportFailure& f, std::ostream* os) {
  *os << "{kind " << int(f.kind) << ", " << f.where << ", " << f.reason << "}";
}

// Names the events a model fires, in order.
class EventLog {
 public:
  TKTR417NotifyEvent Record(std::string name) {
    return [this, name](TKTR_417_d&, int nroBrenk) {
      events.push_back(name);
      tags.push_back(nroBrenk);
    };
  }
  std::vector<std::string> events;
  std::vector<int> tags;
};

// A model on a recording serial line and a hand-driven timer.
class ModelTest : public ::testing::Test {
 protected:
  ModelTest() : model(MakeParts()) {}

  LinkParts MakeParts() {
    LinkParts parts;
    auto s = std::make_unique<RecordingSerial>();
    auto u = std::make_unique<FakeUdp>();
    auto c = std::make_unique<FakeTcp>();
    auto t = std::make_unique<ManualTimer>();
    auto rt = std::make_unique<ManualTimer>();
    serial = s.get();
    replayTimer = rt.get();
    udp = u.get();
    tcp = c.get();
    timer = t.get();
    parts.serial = std::move(s);
    parts.udp = std::move(u);
    parts.tcp = std::move(c);
    parts.timer = std::move(t);
    parts.replayTimer = std::move(rt);
    return parts;
  }

  // Opens the line and runs the device-code handshake until the link is up.
  void Connect() {
    model.SetPort("/dev/fake");
    model.SetConType(CON_RS232);
    timer->Fire();  // state 0 -> 1
    timer->Fire();  // probe
    Receive("DEV88\r\n");
    timer->Fire();  // state 2: connected
    ASSERT_TRUE(model.Connected());
    serial->sent.clear();
  }

  // The receive entry every transport ends in.
  void Receive(std::string_view text) { model.ReceiveChunk(text); }

  std::string Sent() const {
    std::string all;
    for (const auto& s : serial->sent) all += s;
    return all;
  }

  RecordingSerial* serial = nullptr;
  FakeUdp* udp = nullptr;
  FakeTcp* tcp = nullptr;
  ManualTimer* timer = nullptr;
  ManualTimer* replayTimer = nullptr;
  TKTR_417_d model;
};
