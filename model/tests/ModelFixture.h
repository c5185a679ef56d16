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
  void SetBaud(uint32_t rate) override { baud = rate; }
  void Open() override { opened = true; }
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

 private:
  std::string name_;
};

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
    auto t = std::make_unique<ManualTimer>();
    serial = s.get();
    timer = t.get();
    parts.serial = std::move(s);
    parts.timer = std::move(t);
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
  ManualTimer* timer = nullptr;
  TKTR_417_d model;
};
