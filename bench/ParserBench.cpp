// Reply text through the parser and register processing.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "model/KTR417d.h"

namespace {

// Every event of the model gets a handler that does nothing.
void AttachHandlers(TKTR_417_d& m) {
  const TKTR417NotifyEvent noop = [](TKTR_417_d&, int) {};
  for (uint16_t row = 0; row < kVarCount; ++row)
    if (TKTR417NotifyEvent* event = m.ChangeEventOf(row)) *event = noop;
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
  for (auto& c : noise) {
    const char r = char(rng());
    c = r == '\n' ? 'x' : r;
  }
  TKTR_417_d m;
  for (auto _ : state) {
    for (size_t i = 0; i < noise.size(); i += chunk) m.ReceiveChunk(std::string_view(noise).substr(i, chunk));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(noise.size()));
}
BENCHMARK(BM_NoLineEnd)->Arg(1 << 20)->Arg(8192)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
