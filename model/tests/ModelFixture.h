#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/KTR417d.h"
#include "common/ManualTimer.h"
#include "model/tests/FakeLinks.h"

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
