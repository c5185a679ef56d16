// One drag step on each framing control: a mouse move that changes a value, the host's handler
// writing it into a recording sink, the device's echo pushed back into the control, and the
// repaint it causes, forced into an image. Each benchmark prints the median step in milliseconds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ManualTimer.h"
#include "mainwindow/EffectSlots.h"
#include "mainwindow/pages/PiPFramingHandlers.h"
#include "mainwindow/pages/TransitionPage.h"
#include "model/TamponVar.h"
#include "model/VarTable.h"
#include "windows/CadrageDoubleLogo.h"
#include "windows/CadragePIP.h"
#include "windows/DoubleLogoHandlers.h"
#include "windows/RegisterSink.h"
#include "widgets/editors/OWDTrackBar.h"

namespace {

// Writes as wire text, and the mirror the handlers read.
class RecordingSink : public IRegisterSink, public IChannelWriter {
 public:
  bool Write(uint16_t row, uint32_t value) override {
    wire.push_back(std::to_string(value) + std::string(VarTable[row].mnemonic));
    return true;
  }
  bool Write(uint32_t, uint16_t row, uint32_t value) override { return Write(row, value); }
  bool Query(uint16_t) override { return true; }
  uint32_t Value(uint16_t row) const override {
    const auto it = values.find(row);
    return it == values.end() ? 0 : it->second;
  }
  uint32_t ChannelValue(uint16_t row, uint32_t) const override { return Value(row); }

  std::vector<std::string> wire;
  std::map<uint16_t, uint32_t> values;
};

class Main : public IDoubleLogoMainWindow {
 public:
  void PointChannelAtInput(int) override {}
  std::string LogoSelectorText(int, uint32_t) const override { return "Logo"; }
  void SetStatusText(const std::string&) override {}
};

class FramingHost : public IEffectFramingHost {
 public:
  bool CanSendEffectParameter(uint32_t, uint32_t, bool) const override { return true; }
  bool IsOtherUserEffectRunning() const override { return false; }
  void UpdatePipFraming() override {}
  void RestoreEffectWindows() override {}
  int SelectedEffectSlot() const override { return 9; }
  EffectSlotTables& EffectSlots() override { return tables; }
  bool FramingSyncEnabled() const override { return true; }
  bool TamponActive() const override { return false; }
  void SetTamponActive(bool) override {}
  TTamponVar& TamponVar(EffectWindowRegister reg) override { return (*buffers)[size_t(reg)]; }

  EffectSlotTables tables;
  std::unique_ptr<std::array<TTamponVar, kEffectWindowRegisters>> buffers =
      std::make_unique<std::array<TTamponVar, kEffectWindowRegisters>>();
};

double Median(std::vector<double> ms) {
  if (ms.empty()) return 0;
  std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
  return ms[ms.size() / 2];
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

void BM_DoubleLogoDragStep(benchmark::State& state) {
  using P = DoubleLogoProperty;
  RecordingSink sink;
  for (const auto& rec : VarTable)
    if (rec.property == std::string_view("ICHM")) sink.values[rec.index] = 3;
  Main main;
  TCadrageDoubleLogo control;
  DoubleLogoFramingRules& rules = control.Rules();
  DoubleLogoHandlers handlers(0, rules, sink, sink, main);
  control.show();
  for (auto [p, v] : {std::pair{P::OHSIZx, 720u}, {P::OVSIZx, 576u}, {P::LHSIZ1x, 51u}, {P::LVSIZ1x, 51u},
                      {P::Logo1, 1u}})
    rules.Set(p, v);
  rules.Move(0, 10, 10);
  rules.Press(fsLeft, 10, 10);
  // The paint event runs into an image of the screen's format, so that every step paints.
  QImage canvas(control.size(), QImage::Format_RGB32);
  std::vector<double> steps;
  int i = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    rules.Move(fsLeft, 60 + 80 * (i++ % 2), 60);
    // The device echoes each write until the queue has drained.
    while (rules.Pending()) {
      rules.Set(P::LHPOS1x, rules.Get(P::LHPOS1x));
      rules.Set(P::LVPOS1x, rules.Get(P::LVPOS1x));
    }
    control.PaintBox()->render(&canvas);
    steps.push_back(Ms(start));
    sink.wire.clear();
  }
  rules.Release();
  state.counters["median_ms"] = Median(steps);
}
BENCHMARK(BM_DoubleLogoDragStep)->Unit(benchmark::kMicrosecond);

void BM_PiPDragStep(benchmark::State& state) {
  RecordingSink sink;
  FramingHost host;
  std::array<ManualTimer, 4> timers;
  PiPFramingHandlers handlers(host, sink, {&timers[0], &timers[1], &timers[2], &timers[3]});
  QWidget window;
  TCadragePIP control(&window, &window);
  control.setGeometry(0, 25, 340, 255);
  window.resize(340, 280);
  window.show();
  PiPFramingRules& rules = control.Rules();
  rules.SetPiPCoeffSize(2.0);
  rules.OnValueChange = [&](PiPValue which, int32_t v) { handlers.ControlValueChanged(which, v); };
  rules.Set(PiPValue::MaskHSIZ, 128);
  rules.Set(PiPValue::MaskVSIZ, 128);
  const int cx = int(rules.Geometry().cx), cy = int(rules.Geometry().cy);
  rules.Move(0, cx, cy);
  rules.Press(fsLeft, cx, cy);
  rules.Move(fsLeft, cx, cy);
  QWidget* image = control.findChild<QWidget*>("PiPImage");
  QImage canvas(control.size(), QImage::Format_RGB32);
  std::vector<double> steps;
  int i = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    rules.Move(fsLeft, cx + 20 * (i++ % 2), cy);
    rules.Set(PiPValue::MaskHPOS, rules.Get(PiPValue::MaskHPOS));  // the echo, as the main window pushes it
    image->render(&canvas);
    steps.push_back(Ms(start));
    sink.wire.clear();
  }
  rules.Release();
  state.counters["median_ms"] = Median(steps);
}
BENCHMARK(BM_PiPDragStep)->Unit(benchmark::kMicrosecond);

// One step of a T-bar drag: the mouse move the bar turns into a value, the write it queues,
// and the repaint of the bar, forced into an image.
void BM_TbarDragStep(benchmark::State& state) {
  RecordingSink sink;
  FramingHost host;
  TransitionRules rules(sink, host);
  QWidget window;
  window.resize(200, 400);
  TransitionPage page(rules, &window, &window);
  page.PlaceBesideKeys(QRect(0, 10, 100, 300), QRect(0, 340, 100, 40));
  window.show();
  TOWDTrackBar* bar = page.ScrollBar_Tbar;
  auto send = [bar](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), bar->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  };
  const QPoint thumb = bar->ThumbRect().ToQRect().center();
  send(QEvent::MouseButtonPress, thumb, Qt::LeftButton, Qt::LeftButton);
  QImage canvas(bar->size(), QImage::Format_RGB32);
  std::vector<double> steps;
  size_t writes = 0;
  int i = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    // Up and down the track, a new value every step.
    const int y = 10 + (i++ % (bar->height() - 20));
    send(QEvent::MouseMove, QPoint(thumb.x(), y), Qt::NoButton, Qt::LeftButton);
    bar->render(&canvas);
    steps.push_back(Ms(start));
    writes += sink.wire.size();
    sink.wire.clear();
  }
  send(QEvent::MouseButtonRelease, QPoint(thumb.x(), 10), Qt::LeftButton, Qt::NoButton);
  state.counters["median_ms"] = Median(steps);
  state.counters["writes_per_step"] = steps.empty() ? 0 : double(writes) / double(steps.size());
}
BENCHMARK(BM_TbarDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
