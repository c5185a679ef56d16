// Start-up against a bare Qt window: the time from the start of the process to its main window
// shown (painted once) and the peak memory until then, of the program and of a bare window of
// the same size, both started off screen the same way, side by side, and their ratios.
//
//   tarnel_startup_bench [rounds]         runs both, alternating, and prints the medians
//   tarnel_startup_bench --program DIR    (a child) the program's start-up, settings in DIR
//   tarnel_startup_bench --save DIR       (a child) the same, then closes the window: the
//                                          program saves its settings, as at any close
//   tarnel_startup_bench --bare W H       (a child) a bare QWidget of W x H shown
//
// Both children are this executable, so both load and relocate the same libraries and differ
// only in what they build. A child prints one line once its window was painted: the monotonic
// clock in nanoseconds, its peak resident size in KiB and the window's size; then it ends at
// once.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/StartupReport.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/VersionInfo.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDGraph.h"

extern char** environ;

namespace {

// The program's own start-up, as its main does it, with its files in one folder.
int RunProgram(int argc, char** argv, const std::string& dir, bool save) {
  QApplication app(argc, argv);
  const OWDLibraryScope widgetLibrary;
  OWDRegisterVersionInfo(ProgramVersionRecord());
  TForm_Main_Zorvane::Options options;
  options.settingsFile = dir + "/Tarnel.ini";
  options.historyFile = dir + "/ImagesFile.ini";
  options.logoTimingFile = dir + "/TarnelLogo.ini";
  const auto windows = StartProgram(options);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  OWDRegisterMainForm(&main);
  StartupReport report(main, save ? std::function<void()>([&main] { main.close(); }) : nullptr);
  main.show();
  return app.exec();
}

int RunBare(int argc, char** argv, int width, int height) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(width, height);
  StartupReport report(window, nullptr);
  window.show();
  return app.exec();
}

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Run {
  double ms = 0;       // start to shown
  double cpuMs = 0;    // the child's processor time, all of it
  double peakMb = 0;   // resident, at its highest until shown
  int width = 0, height = 0;
};

// Starts a child off screen and reads its line.
std::optional<Run> Start(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Qt's notes on the off-screen platform, once per child, would bury the figures.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int64_t start = NowNs();
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    std::fprintf(stderr, "tarnel_startup_bench: cannot start %s: %s\n", argv[0], std::strerror(failed));
    return std::nullopt;
  }
  std::string line;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    line.append(buf, size_t(n));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  long long shownNs = 0, peakKb = 0;
  Run run;
  if (std::sscanf(line.c_str(), "%lld %lld %d %d", &shownNs, &peakKb, &run.width, &run.height) != 4) {
    std::fprintf(stderr, "tarnel_startup_bench: %s reported nothing (status %d)\n", argv[0], status);
    return std::nullopt;
  }
  run.ms = double(shownNs - start) / 1e6;
  run.peakMb = double(peakKb) / 1024.0;
  run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int Compare(int rounds) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  self[n] = 0;
  const std::string program = self;
  const QTemporaryDir temp;
  const QString folder = temp.path();
  const std::string dir = folder.toStdString();
  // The program starts with its own saved settings, as it does after its first run.
  const std::optional<Run> first = Start({program, "--save", dir});
  if (!first || !QFile::exists(folder + "/Tarnel.ini")) {
    std::fprintf(stderr, "tarnel_startup_bench: the program saved no settings\n");
    return 1;
  }
  const std::string width = std::to_string(first->width), height = std::to_string(first->height);
  std::vector<Run> programs, bares;
  for (int i = 0; i < rounds; ++i) {
    const std::optional<Run> b = Start({program, "--bare", width, height});
    const std::optional<Run> p = Start({program, "--program", dir});
    if (!b || !p) return 1;
    bares.push_back(*b);
    programs.push_back(*p);
  }
  auto median = [](const std::vector<Run>& runs, double Run::*field) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*field);
    return Median(v);
  };
  const double pm = median(programs, &Run::ms), bm = median(bares, &Run::ms);
  const double pc = median(programs, &Run::cpuMs), bc = median(bares, &Run::cpuMs);
  const double pp = median(programs, &Run::peakMb), bp = median(bares, &Run::peakMb);
  std::printf("Start-up to a shown main window of %dx%d, off screen, median of %d rounds:\n", first->width,
              first->height, rounds);
  std::printf("  %-12s %8s %14s %10s\n", "", "wall ms", "processor ms", "peak MB");
  std::printf("  %-12s %8.1f %14.1f %10.1f\n", "program", pm, pc, pp);
  std::printf("  %-12s %8.1f %14.1f %10.1f\n", "bare window", bm, bc, bp);
  std::printf("  %-12s %8.2f %14.2f %10.2f\n", "ratio", pm / bm, pc / bc, pp / bp);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && (std::strcmp(argv[1], "--program") == 0 || std::strcmp(argv[1], "--save") == 0)) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    return RunProgram(qtArgc, argv, argv[2], std::strcmp(argv[1], "--save") == 0);
  }
  if (argc >= 4 && std::strcmp(argv[1], "--bare") == 0) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    return RunBare(qtArgc, argv, std::atoi(argv[2]), std::atoi(argv[3]));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 10;
  return Compare(rounds);
}
