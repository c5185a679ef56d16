// Reply text through the parser and register processing.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "model/KTR417d.h"

namespace {

#define TKTR_ATTACH_C(event) m.event = noop;
#define TKTR_ATTACH_B TKTR_ATTACH_C
#define TKTR_ATTACH_C8 TKTR_ATTACH_C
#define TKTR_ATTACH_B8 TKTR_ATTACH_C
#define TKTR_ATTACH_TEXT TKTR_ATTACH_C
#define TKTR_ATTACH_OCTET(event)
#define TKTR_ATTACH_PORT(event)

// Every event of the model gets a handler that does nothing.
void AttachHandlers(TKTR_417_d& m) {
  const TKTR417NotifyEvent noop = [](TKTR_417_d&, int) {};
#define TKTR_REG(row, cmd, reply, prop, event, type, save, mn, mx, w) TKTR_ATTACH_##type(event)
#include "model/Registers.def"
#undef TKTR_REG
  for (auto* e : {&m.OnLOCAL_IPchange, &m.OnREMOTE_IPchange, &m.OnGATEWAY_IPchange, &m.OnLOCAL_PORTchange,
                  &m.OnREMOTE_PORTchange, &m.OnRecString, &m.ONRS232busy})
    *e = noop;
}

// A reply stream like the device's register dump: every register with values in range.
std::string ReplyStream(size_t bytes) {
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < bytes) {
    for (const auto& r : VarTable) {
      const uint64_t span = uint64_t(r.max) - r.min + 1;
      text += r.replyName;
      text += std::to_string(r.min + rng() % span);
      text += "\r\n";
    }
  }
  return text;
}

void BM_ReplyText(benchmark::State& state) {
  const size_t chunk = size_t(state.range(0));
  const std::string text = ReplyStream(4 << 20);
  TKTR_417_d m;
  m.SetVarRanges(ConstantVarRanges, false);
  AttachHandlers(m);
  for (auto _ : state) {
    for (size_t i = 0; i < text.size(); i += chunk) m.ReceiveChunk(std::string_view(text).substr(i, chunk));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReplyText)->Arg(64)->Arg(1460)->Arg(8192)->Unit(benchmark::kMillisecond);

// A megabyte without any CR LF, in one chunk and in small ones.
void BM_NoLineEnd(benchmark::State& state) {
  const size_t chunk = size_t(state.range(0));
  std::mt19937 rng(3);
  std::string noise(1 << 20, '\0');
  for (auto& c : noise) c = char(rng() % 256 == '\n' ? 'x' : rng() % 256);
  TKTR_417_d m;
  for (auto _ : state) {
    for (size_t i = 0; i < noise.size(); i += chunk) m.ReceiveChunk(std::string_view(noise).substr(i, chunk));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(noise.size()));
}
BENCHMARK(BM_NoLineEnd)->Arg(1 << 20)->Arg(8192)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
