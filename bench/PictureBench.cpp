// A 1920 x 1080 JPEG as the loader takes it: decoded from memory, keyed (Black, level 16) into
// the transfer bitmap and the full-size display picture, and checked against a frame memory.
// Prints the time and the peak memory taken beyond what the process held before.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pictures/PictureConversion.h"
#include "pictures/PictureFiles.h"

namespace {

// A picture with detail everywhere, so the decoder has work to do.
QImage Scene(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = qRgb((x * 3 + y) & 0xFF, (x ^ y) & 0xFF, (x * y >> 4) & 0xFF);
  }
  return image;
}

// kB from /proc/self/status.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return -1;
}

// The peak resident size starts again from the current one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void LoadKeyAndCheck(const std::string& jpeg) {
  const LoadedPicture picture = LoadPictureBytes("scene.jpg", jpeg);
  TransferBitmap transfer;
  QImage display;
  ConvertPicture(picture.still, 16, 0, qRgb(255, 255, 255), transfer, display);
  const SizeVerdict verdict = CheckPictureSize(PictureCheck::Frame, transfer.Width, transfer.Height);
  if (!verdict.fits) throw std::runtime_error("a 1920 x 1080 frame must fit");
  benchmark::DoNotOptimize(transfer.Pixels.data());
  benchmark::DoNotOptimize(display.constBits());
}

void BM_LoadKeyAndCheckFullHdJpeg(benchmark::State& state) {
  const std::string jpeg = EncodeJpeg(Scene(1920, 1080));
  // One run for the memory figure.
  ResetPeak();
  const long before = StatusKb("VmRSS:");
  LoadKeyAndCheck(jpeg);
  const long peak = StatusKb("VmHWM:");
  for (auto _ : state) LoadKeyAndCheck(jpeg);
  state.counters["peak_extra_MB"] = double(peak - before) / 1024.0;
  state.counters["jpeg_kB"] = double(jpeg.size()) / 1024.0;
}
BENCHMARK(BM_LoadKeyAndCheckFullHdJpeg)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
