/*
 * Builds a TKTR_417_d on fakes and keeps raw pointers to the parts it hands over, so that a target
 * can play the device's side and fire the timers by hand; ConnectSerial brings the serial link up
 * before the target's own traffic.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/KTR417d.h"
#include "common/ManualTimer.h"
#include "model/tests/FakeLinks.h"

// A model on fake transports and hand-driven timers.
struct FakeLinkModel {
  RecordingSerial* serial;
  FakeUdp* udp;
  FakeTcp* tcp;
  ManualTimer* timer;
  ManualTimer* replayTimer;
  std::unique_ptr<TKTR_417_d> model;

  FakeLinkModel() {
    LinkParts parts;
    auto s = std::make_unique<RecordingSerial>();
    auto u = std::make_unique<FakeUdp>();
    auto c = std::make_unique<FakeTcp>();
    auto t = std::make_unique<ManualTimer>();
    auto r = std::make_unique<ManualTimer>();
    // Taken before the moves below, which leave these local unique_ptrs null.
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
    serial->receive("DEV88\r\n");
    timer->Fire();  // connected
    // What was recorded up to here is dropped, so a target reads only later sends.
    serial->sent.clear();
  }
};
