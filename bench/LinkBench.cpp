// Register write to echo to change event, against the simulated device over loopback.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/BenchApp.h"
#include "model/KTR417d.h"
#include "model/QtTransports.h"
#include "tools/simdevice/SimDeviceServer.h"

namespace {

// The condition is tested before the clock, so one that already holds succeeds without handling
// any events. Between tests this thread's events are processed, which lets the link make progress
// while the caller waits.
bool Spin(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return true;
}

void BM_WriteEchoRoundTrip(benchmark::State& state) {
  BenchApp();
  const bool tcp = state.range(0) == 0;
  SimDeviceServer sim;
  // Port 0 below lets the system choose a free port, which is why the number is read back only
  // after listening.
  TKTR_417_d model(DeviceLinkParts());
  model.SetVarRanges(ConstantVarRanges, false);
  model.SetIpLocalPort(0);
  model.SetIpRemoteAddress("127.0.0.1");
  if (tcp) {
    sim.listenTcp(0);
    model.SetIpRemotePort(sim.tcpPort());
    model.SetConType(CON_TCP);
  } else {
    sim.listenUdp(0);
    model.SetIpRemotePort(sim.udpPort());
    model.SetConType(CON_UDP);
  }
  // The link comes up through the real handshake; then the register dump is let pass.
  if (!Spin([&] { return model.Connected() && model.SupervisorState() >= 5; }, 10000)) {
    state.SkipWithError("the simulated device was not found");
    return;
  }
  int echoes = 0;
  // Attached only once the link is up, so changes during the handshake are not counted.
  model.OnHPOSMchange = [&](TKTR_417_d&, int) { ++echoes; };
  std::vector<double> micros;
  uint32_t value = 0;
  for (auto _ : state) {
    const int before = echoes;
    const auto start = std::chrono::steady_clock::now();
    // Each value differs from the one before (1, 2, up to 255, then 0), so every write is a
    // change.
    model.SetHPOSM(value = (value + 1) % 256);
    if (!Spin([&] { return echoes != before; }, 1000)) {
      state.SkipWithError("no echo");
      return;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  // After sorting, 5000 samples give the median at index 2500 and the 99th percentile at index
  // 4950.
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_WriteEchoRoundTrip)->Arg(0)->ArgName("tcp0_udp1")->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
