/*
 * Measures compression and decompression, first block by block into fixed buffers and then through
 * the block stream functions. All four benchmarks share one generated data set, built on first use
 * and kept for the process, so their figures can be compared. Throughput is counted in
 * uncompressed bytes in both directions.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "widgets/core/Lzrw.h"

namespace {

// A 24-bit picture with flat areas and gradients, text and random bytes (fixed seed).
const std::vector<uint8_t>& MixedData() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> out;
    constexpr int kWidth = 800, kHeight = 600;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Tiles of 200 by 150 pixels alternate like a chessboard: x = 0, y = 0 is flat, while x =
        // 200, y = 0 gives 1 and is a gradient.
        const bool flat = (x / 200 + y / 150) % 2 == 0;
        out.push_back(flat ? 0xC0 : uint8_t(x * 255 / kWidth));
        out.push_back(flat ? 0xC0 : uint8_t(y * 255 / kHeight));
        // The largest sum is 799 + 599, and 1398 / 6 = 233 still fits a byte.
        out.push_back(flat ? 0xC0 : uint8_t((x + y) / 6));
      }
    const std::string words[] = {"remote ", "control ", "picture ", "logo ", "frame ", "input ", "output ", "level\r\n"};
    std::mt19937 rng(1234);
    // Whole words are appended, so the text may pass the million by up to 7 bytes.
    for (size_t n = 0; n < 1'000'000;) {
      const std::string& w = words[rng() % 8];
      out.insert(out.end(), w.begin(), w.end());
      n += w.size();
    }
    for (int i = 0; i < 500'000; ++i) out.push_back(uint8_t(rng()));
    return out;
  }();
  return data;
}

struct Blocks {
  std::vector<std::vector<uint8_t>> compressed;
  size_t sourceBytes = 0;
};

const Blocks& CompressedBlocks() {
  static const Blocks blocks = [] {
    Blocks b;
    const auto& data = MixedData();
    b.sourceBytes = data.size();
    // Sized for the worst case of a full block and reused; each result is copied out before the
    // next block overwrites it.
    std::vector<uint8_t> out(LzrwCompressBound(kLzrwBlockSize));
    for (size_t at = 0; at < data.size(); at += kLzrwBlockSize) {
      // The last block may be shorter than the rest.
      const size_t n = std::min(kLzrwBlockSize, data.size() - at);
      const size_t length = LzrwCompress(std::span(data).subspan(at, n), out);
      b.compressed.emplace_back(out.begin(), out.begin() + long(length));
    }
    return b;
  }();
  return blocks;
}

void BM_LzrwCompress(benchmark::State& state) {
  const auto& data = MixedData();
  std::vector<uint8_t> out(LzrwCompressBound(kLzrwBlockSize));
  size_t compressed = 0;
  for (auto _ : state) {
    // Reset for each pass, so the ratio describes one pass over the data and not the sum of all
    // iterations.
    compressed = 0;
    for (size_t at = 0; at < data.size(); at += kLzrwBlockSize)
      compressed += LzrwCompress(std::span(data).subspan(at, std::min(kLzrwBlockSize, data.size() - at)), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * data.size()));
  state.counters["ratio"] = double(compressed) / double(data.size());
}
BENCHMARK(BM_LzrwCompress)->Unit(benchmark::kMillisecond);

void BM_LzrwDecompress(benchmark::State& state) {
  const auto& blocks = CompressedBlocks();
  std::vector<uint8_t> out(kLzrwBlockSize);
  for (auto _ : state) {
    for (const auto& block : blocks.compressed) benchmark::DoNotOptimize(LzrwDecompress(block, out));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * blocks.sourceBytes));
}
BENCHMARK(BM_LzrwDecompress)->Unit(benchmark::kMillisecond);

void BM_CompressBlockStream(benchmark::State& state) {
  const auto& data = MixedData();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // Clearing keeps the capacity, so later iterations can reuse the memory.
    out.clear();
    CompressBlockStream(data, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * data.size()));
}
BENCHMARK(BM_CompressBlockStream)->Unit(benchmark::kMillisecond);

void BM_DecompressBlockStream(benchmark::State& state) {
  const auto& data = MixedData();
  std::vector<uint8_t> stream;
  // Compressed once before the loop, so only decompression is timed.
  CompressBlockStream(data, stream);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    DecompressBlockStream(stream, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * data.size()));
}
BENCHMARK(BM_DecompressBlockStream)->Unit(benchmark::kMillisecond);

}  // namespace
