/*
 * Times one gradient fill for each of ten styles, with the setup kept outside the timed loop. The
 * benchmark argument is both cast to the style and used as the index into the label table, so the
 * labels must follow the style values 0 to 9 in order.
 */
#include <benchmark/benchmark.h>

#include <QImage>

#include "widgets/core/OWDFillObject.h"

namespace {

// A 1366 x 768 rectangle filled with a 236-colour gradient through the off-screen bitmap.
void BM_FillObjectGradient(benchmark::State& state) {
  const auto style = TOWDGradientStyle(state.range(0));
  TOWDFillObject fill;
  fill.SetStyle(sfGradient);
  fill.Gradient().SetColorCount(236);
  fill.Gradient().SetEndColor(clWhite);
  fill.Gradient().SetStyle(style);
  QImage image(1366, 768, QImage::Format_RGB32);
  Canvas canvas(image);
  for (auto _ : state) {
    fill.PaintRect(canvas, {0, 0, 1366, 768}, clBtnFace);
    benchmark::DoNotOptimize(image.constBits());
  }
  static const char* const kNames[] = {"horizontal", "vertical", "square", "elliptic", "top left",
                                       "top right", "bottom left", "bottom right", "top left diag", "top right diag"};
  state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_FillObjectGradient)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
