/*
 * Runs a TKTR_417_d entirely in memory. The constructor moves three fake links and two manual
 * timers into the model and keeps raw pointers to them, through which a target injects input,
 * fires timers and inspects state. Only the serial fake records what is sent; the UDP and TCP
 * fakes discard it. ConnectSerial comes first where a target needs the serial link up.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/KTR417d.h"
#include "model/ManualTimer.h"

// The model's transports without a line or socket: the target hands received bytes to the
// model through the same callbacks the real adapters call, and reads what the model sent.
class FakeSerial : public ISerialLink {
 public:
  void SetReceiveCallBack(std::function<void(std::string_view)> onReceive) override { receive = std::move(onReceive); }
  void SetPortName(const std::string& name) override { name_ = name; }
  const std::string& PortName() const override { return name_; }
  void SetBaud(uint32_t rate) override { baud = rate; }
  void Open() override { opened = true; }
  void Close() override { opened = false; }
  bool Opened() const override { return opened; }
  void SendString(std::string_view text) override {
    // Text sent while the port is closed is dropped, so sent holds only what went out on an open
    // line.
    if (opened) sent.emplace_back(text);
  }
  void ResetPort() override {}

  // Empty until SetReceiveCallBack stores a handler; calling it before then throws
  // std::bad_function_call.
  std::function<void(std::string_view)> receive;
  std::vector<std::string> sent;
  uint32_t baud = 9600;
  bool opened = false;

 private:
  std::string name_;
};

class FakeUdp : public IUdpLink {
 public:
  void SetOnRead(std::function<void(std::string_view, const std::string&, int)> onRead) override {
    read = std::move(onRead);
  }
  void SetLocalPort(int) override {}
  bool Active() const override { return active; }
  // Assigns and returns true in one step; the error string stays untouched.
  bool Activate(std::string&) override { return active = true; }
  void Deactivate() override { active = false; }
  bool SendTo(std::string_view, const std::string&, int, std::string&) override { return true; }

  std::function<void(std::string_view, const std::string&, int)> read;
  bool active = false;
};

class FakeTcp : public ITcpLink {
 public:
  void SetEvents(Events e) override { events = std::move(e); }
  void SetAddress(const std::string&) override {}
  void SetPort(int) override {}
  bool Active() const override { return connected; }
  // Reports success but leaves connected as it is, so Active turns true only once the target sets
  // connected itself.
  bool Open() override { return true; }
  void Close() override { connected = false; }
  void Send(std::string_view) override {}

  Events events;
  bool connected = false;
};

// A model on fake transports and hand-driven timers.
struct FakeLinkModel {
  FakeSerial* serial;
  FakeUdp* udp;
  FakeTcp* tcp;
  ManualTimer* timer;
  ManualTimer* replayTimer;
  std::unique_ptr<TKTR_417_d> model;

  FakeLinkModel() {
    LinkParts parts;
    auto s = std::make_unique<FakeSerial>();
    auto u = std::make_unique<FakeUdp>();
    auto c = std::make_unique<FakeTcp>();
    auto t = std::make_unique<ManualTimer>();
    auto r = std::make_unique<ManualTimer>();
    // Non-owning, and read before the moves below empty the local unique_ptrs.
    serial = s.get();
    udp = u.get();
    tcp = c.get();
    timer = t.get();
    replayTimer = r.get();
    parts.serial = std::move(s);
    parts.udp = std::move(u);
    parts.tcp = std::move(c);
    parts.timer = std::move(t);
    parts.replayTimer = std::move(r);
    model = std::make_unique<TKTR_417_d>(std::move(parts));
  }

  // The serial line open and the link up after the device-code handshake.
  void ConnectSerial() {
    model->SetPort("/dev/fuzz");
    model->SetConType(CON_RS232);
    timer->Fire();  // state 0 -> 1
    timer->Fire();  // probe
    // The reply has to arrive between the probe and the next Fire, which acts on it.
    serial->receive("DEV88\r\n");
    timer->Fire();  // connected
    serial->sent.clear();
  }
};
