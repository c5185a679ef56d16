// Picture transfers against the simulated device over loopback TCP.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <random>

#include "bench/BenchApp.h"
#include "model/QtTransports.h"
#include "pictures/TransferFrame.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"

namespace {

TransferBitmap Noise(int width, int height) {
  std::mt19937 rng(5);
  TransferBitmap bm;
  bm.SetSize(width, height);
  for (auto& p : bm.Pixels) p = rng() & 0xFFFFFF;
  return bm;
}

struct Timing {
  double transfer = 0;  // start to done
  double records = 0;   // first record received to last
};

// Sends one picture; false when the transfer failed.
bool SendPicture(SimDeviceServer& sim, TKTR_417_d& model, TransferBitmap& picture, Timing& timing) {
  TThreadFrameRaw download;
  download.SetDriver(&model);
  download.SetBitmap(&picture);
  download.SetPicKind(1);
  download.SetPicNumber(1);
  const uint64_t before = sim.device().RecordsReceived();
  uint64_t seen = before;
  qint64 first = -1, last = -1;
  QElapsedTimer clock;
  clock.start();
  download.Reset();
  download.Start();
  const bool done = WaitFor(
      [&] {
        if (sim.device().RecordsReceived() != seen) {
          seen = sim.device().RecordsReceived();
          last = clock.nsecsElapsed();
          if (first < 0) first = last;
        }
        return download.IsDone();
      },
      600000);
  if (!done || !download.Message().empty() || first < 0) return false;
  timing.transfer = double(clock.nsecsElapsed()) / 1e9;
  timing.records = double(last - first) / 1e9;
  return true;
}

bool Connect(SimDeviceServer& sim, TKTR_417_d& model) {
  model.SetVarRanges(ConstantVarRanges, false);
  sim.listenTcp(0);
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetIpRemotePort(sim.tcpPort());
  model.SetConType(CON_TCP);
  return WaitFor([&] { return model.Connected() && model.SupervisorState() >= 5; }, 10000);
}

// Records exchanged per second with a device that acknowledges at once.
void BM_RecordsPerSecond(benchmark::State& state) {
  BenchApp();
  SimDeviceServer sim;
  TKTR_417_d model(DeviceLinkParts());
  if (!Connect(sim, model)) return state.SkipWithError("the simulated device was not found");
  TransferBitmap picture = Noise(256, 64);
  double records = 0, exchange = 0, total = 0;
  for (auto _ : state) {
    const uint64_t before = sim.device().RecordsReceived();
    Timing timing;
    if (!SendPicture(sim, model, picture, timing)) return state.SkipWithError("transfer failed");
    records += double(sim.device().RecordsReceived() - before);
    exchange += timing.records;
    total += timing.transfer;
  }
  // The whole transfer also holds the two fixed 100 ms settling pauses around the fast rate.
  state.counters["records_per_s"] = (records - 1) / exchange;
  state.counters["records_per_s_with_pauses"] = records / total;
}
BENCHMARK(BM_RecordsPerSecond)->Iterations(3)->Unit(benchmark::kMillisecond);

// A 256 x 256 picture on a simulated 115200-baud line, against the time its records and
// acknowledgements need on the wire.
void BM_PictureAt115200(benchmark::State& state) {
  BenchApp();
  SimDeviceServer sim;
  TKTR_417_d model(DeviceLinkParts());
  if (!Connect(sim, model)) return state.SkipWithError("the simulated device was not found");
  sim.setLineRate(115200);
  TransferBitmap picture = Noise(256, 256);
  for (auto _ : state) {
    const uint64_t bytes = sim.bytesReceived() + sim.bytesSent();
    const qint64 late = sim.lateNs();
    Timing timing;
    if (!SendPicture(sim, model, picture, timing)) return state.SkipWithError("transfer failed");
    const double wire = double(sim.bytesReceived() + sim.bytesSent() - bytes) * 10.0 / 115200.0;
    state.counters["seconds"] = timing.transfer;
    state.counters["wire_seconds"] = wire;
    state.counters["ratio"] = timing.transfer / wire;
    // Of the rest, what the simulated device lost waking up late (a busy machine), not the program.
    state.counters["sim_late_seconds"] = double(sim.lateNs() - late) / 1e9;
  }
}
BENCHMARK(BM_PictureAt115200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
