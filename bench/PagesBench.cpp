// A full register dump applied to the main window's pages: from the model's receive entry
// through every change event to the controls, with the events they post (the painting of the
// page shown among them). Two dumps alternate, so every control changes each time. Beside it,
// a full repaint of the transitions page's library controls at device pixel ratios 1, 1.5 and 2.
// With TARNEL_PAGES_TABLE naming a file, each run of a page's dumps adds a line to it,
// "ratio page ms_per_dump frame_pictures_per_dump dumps", for a table over the screen ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <string>

#include "bench/BenchApplication.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/EffectPage.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/pages/PageWidgets.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "tools/simdevice/SimDevice.h"
#include "widgets/core/Control.h"
#include "windows/ProgramStyle.h"
#include "windows/SmallCombo.h"

namespace {

// CPU time of the calling thread.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A value of the register's range: a quarter of the way in for one dump, three quarters for the other.
uint32_t Pick(uint16_t row, int variant, uint32_t offset = 0) {
  const tVarRecord& r = VarTable[row];
  const uint64_t span = uint64_t(std::min(r.max, r.min + 3000u)) - r.min;
  return uint32_t(r.min + (span * (variant == 0 ? 1 : 3) / 4 + offset) % (span + 1));
}

std::string Write(uint16_t row, uint32_t value) { return std::to_string(value) + std::string(VarTable[row].mnemonic); }

// The device's answer to "1#" after the pages' registers were set to one of two value sets;
// the signal types differ by input and between the sets, so the adjustments shown change too.
std::string Dump(int variant) {
  SimDevice device;
  std::string commands;
  for (uint16_t row : ImagePage::Rows()) commands += Write(row, Pick(row, variant));
  for (uint16_t row : AudioPage::Rows()) commands += Write(row, Pick(row, variant));
  const uint32_t mainInput = variant == 0 ? 2 : 3, previewInput = variant == 0 ? 4 : 5;
  for (const char* reg : {"ICHM", "ICHNM"}) commands += Write(detail::RowOf(reg), mainInput);
  for (const char* reg : {"ICHP", "ICHNP"}) commands += Write(detail::RowOf(reg), previewInput);
  commands += Write(detail::RowOf("IFAMM"), variant == 0 ? 0 : 2);
  commands += Write(detail::RowOf("IFAMP"), variant == 0 ? 37 : 1);
  commands += Write(detail::RowOf("REFSTAM"), variant == 0 ? 0 : 9);
  for (uint32_t ch = 1; ch <= 8; ++ch) {
    commands += Write(VAR_PCHAN, ch);
    commands += Write(detail::RowOf("PRGBI"), (ch * 3 + uint32_t(variant) * 5) % 11);
    for (const char* reg : {"PENA", "PLOAD", "PPROC", "PVISC", "LDISPLAY"})
      commands += Write(detail::RowOf(reg), (ch + uint32_t(variant)) % 2);
    for (const char* reg : {"PISTD", "ALEV", "ABAL"}) commands += Write(detail::RowOf(reg), Pick(detail::RowOf(reg), variant, ch));
  }
  commands += Write(VAR_PCHAN, 0);
  device.Feed(commands);
  return device.Feed("1#");
}

std::unique_ptr<ProgramWindows> Start() {
  const QString dir = QDir::temp().filePath(QStringLiteral("tarnel-pages-bench"));
  QDir().mkpath(dir);
  TForm_Main_Zorvane::Options options;
  options.settingsFile = (dir + "/none.ini").toStdString();
  options.logoTimingFile = (dir + "/none-logo.ini").toStdString();
  options.sysClassTty = (dir + "/no-serial-ports").toStdString();
  options.showWarning = [](const std::string&) {};
  options.askConfirmation = [](const std::string&) { return false; };
  return StartProgram(options);
}

void BM_RegisterDumpToPages(benchmark::State& state) {
  auto windows = Start();
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  // The last: a page the dumps leave alone, to tell the painting from the rest.
  QWidget* pages[] = {main.TabSheet_Setting, main.TabSheet_Image, main.TabSheet_Audio, main.TabSheet_Output};
  TGestionSlide& slide = *windows->Form_Settings->GestionSlide1;
  slide.SetItemIndex(slide.SheetIndex(pages[state.range(0)]));
  windows->Form_Settings->show();
  while (slide.Rules().Sliding()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  TKTR_417_d& model = main.KTR_417_d1();
  const std::string dumps[] = {Dump(0), Dump(1)};
  // The first dump adapts the window to the model; that happens once per device, not per dump.
  QStringList shown;
  for (const std::string& dump : dumps) {
    model.ReceiveChunk(dump);
    QApplication::processEvents();
    shown << main.TabSheet_Image->Trio(kImageMain, 0).Edit(0)->text() + main.TabSheet_Audio->Level(8).Edit(0)->text() +
                 main.TabSheet_Setting->ComboBox_signaltype[5]->Text();
  }
  if (shown[0] == shown[1]) {
    state.SkipWithError("the two dumps show the same");
    return;
  }
  size_t n = 0;
  double total = 0, handlers = 0, wall = 0;
  const double paintStart = BenchApplication::LibraryPaintMs();
  const int picturesStart = ProgramStylePictures();
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  for (auto _ : state) {
    const auto wallStart = Clock::now();
    const double start = ThreadMs();
    model.ReceiveChunk(dumps[n++ % 2]);
    const double parsed = ThreadMs();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    total += ThreadMs() - start;
    handlers += parsed - start;
    wall += ms(Clock::now() - wallStart);
  }
  // The UI thread's own time; the wall time also waits for the painter's helper threads.
  state.counters["ms_per_dump"] = total / double(n);
  // Of which the change events up to the controls; the rest is posted events and painting.
  state.counters["ms_events"] = handlers / double(n);
  state.counters["wall_ms_per_dump"] = wall / double(n);
  state.counters["bytes_per_dump"] = double(dumps[0].size());
  // Of the wall time, the library's controls in their paint events, at the screen's ratio.
  state.counters["library_paint_ms_per_dump"] = (BenchApplication::LibraryPaintMs() - paintStart) / double(n);
  // The program style's frame pictures made anew: none once the page has been painted.
  const double pictures = double(ProgramStylePictures() - picturesStart) / double(n);
  state.counters["frame_pictures_per_dump"] = pictures;
  const double ratio = windows->Form_Settings->devicePixelRatioF();
  state.counters["ratio"] = ratio;
  const std::string page = pages[state.range(0)]->objectName().toStdString();
  state.SetLabel(state.range(0) == 3 ? "outputs page shown" : page + " shown");
  if (const QByteArray table = qgetenv("TARNEL_PAGES_TABLE"); !table.isEmpty())
    std::ofstream(table.toStdString(), std::ios::app) << ratio << ' ' << page << ' ' << total / double(n) << ' '
                                                      << pictures << ' ' << n << '\n';
}
BENCHMARK(BM_RegisterDumpToPages)->DenseRange(0, 3)->ArgName("page")->Unit(benchmark::kMillisecond)->UseRealTime();

// Every library control of the transitions page rendered into an image of the ratio (tenths),
// as a screen of that ratio repaints them; the outermost only, their shown children with them.
// Hidden ones too: which of them show depends on the effect chosen.
void BM_TransitionsRepaint(benchmark::State& state) {
  static double atRatio1 = 0;
  const qreal ratio = qreal(state.range(0)) / 10;
  auto windows = Start();
  QWidget* page = windows->Form_Main_Zorvane->TabSheet_transition;
  std::vector<std::pair<QWidget*, QImage>> controls;
  double pixels = 0;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!dynamic_cast<Control*>(w) || w->size().isEmpty()) continue;
    bool outermost = true;
    for (QWidget* up = w->parentWidget(); up && up != page; up = up->parentWidget()) outermost &= !dynamic_cast<Control*>(up);
    if (!outermost) continue;
    const auto edge = [ratio](int x) { return int(std::floor(x * ratio + 0.5)); };
    QImage image(edge(w->width()), edge(w->height()), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    pixels += double(image.width()) * image.height();
    controls.emplace_back(w, std::move(image));
  }
  if (controls.empty()) {
    state.SkipWithError("no library control on the transitions page");
    return;
  }
  // Once untimed: the first paint fills the caches of fonts and glyphs.
  for (auto& [control, image] : controls) control->render(&image);
  using Clock = std::chrono::steady_clock;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    for (auto& [control, image] : controls) control->render(&image);
    spent += Clock::now() - start;
  }
  const double ms = std::chrono::duration<double, std::milli>(spent).count() / double(state.iterations());
  if (ratio == 1) atRatio1 = ms;
  state.counters["controls"] = double(controls.size());
  state.counters["device_pixels"] = pixels;
  // The growth over ratio 1 beside the growth of the pixel count, its bound.
  if (atRatio1 > 0) state.counters["time_growth"] = ms / atRatio1;
  state.counters["pixel_growth"] = ratio * ratio;
  state.SetLabel("ratio " + QString::number(ratio).toStdString());
}
BENCHMARK(BM_TransitionsRepaint)->Arg(10)->Arg(15)->Arg(20)->ArgName("ratio_x10")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
