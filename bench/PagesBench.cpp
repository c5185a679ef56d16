// A full register dump applied to the main window's pages: from the model's receive entry
// through every change event to the controls, with the events they post (the painting of the
// page shown among them). Two dumps alternate, so every control changes each time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <chrono>
#include <ctime>
#include <string>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/pages/PageWidgets.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "tools/simdevice/SimDevice.h"
#include "windows/SmallCombo.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "tarnel_pages_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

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

void BM_RegisterDumpToPages(benchmark::State& state) {
  App();
  const QString dir = QDir::temp().filePath(QStringLiteral("tarnel-pages-bench"));
  QDir().mkpath(dir);
  TForm_Main_Zorvane::Options options;
  options.settingsFile = (dir + "/none.ini").toStdString();
  options.logoTimingFile = (dir + "/none-logo.ini").toStdString();
  options.sysClassTty = (dir + "/no-serial-ports").toStdString();
  options.showWarning = [](const std::string&) {};
  options.askConfirmation = [](const std::string&) { return false; };
  auto windows = StartProgram(options);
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
  state.SetLabel(state.range(0) == 3 ? "outputs page shown" : pages[state.range(0)]->objectName().toStdString() + " shown");
}
BENCHMARK(BM_RegisterDumpToPages)->DenseRange(0, 3)->ArgName("page")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
