/*
 * Starts the program in a fixed order: check the environment, construct the Qt application, build
 * the windows, then hook up the ways to close from outside and run the event loop. Nothing of Qt
 * is constructed until a display seems available, because QApplication aborts without one. Signals
 * reach the main window through a socket pair, so that closing it happens in the event loop and
 * not inside a signal handler.
 */
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "app/DisplayCheck.h"
#include "common/ProgramPaths.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/VersionInfo.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDGraph.h"

namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// While the window system starts, its complaints are held back: when it cannot start, one
// line says why instead of Qt's abort.
QtMessageHandler defaultHandler = nullptr;
QStringList heldBack;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Qt aborts once a fatal message's handler returns, so the process ends here. _Exit skips
  // destructors and exit handlers, which would otherwise run with the application half
  // constructed; the held lines are dropped.
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", DisplayRefusedText(Environment).c_str());
    std::_Exit(1);
  }
  heldBack.push_back(qFormatLogMessage(type, context, message));
}

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  // A signal handler may call only async-signal-safe functions; write is one, Qt's are not.
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<std::string> missing = MissingDisplayText(Environment)) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 1;
  }
  defaultHandler = qInstallMessageHandler(StartupMessageHandler);
  QApplication app(argc, argv);
  // Restored before the replay, so a fatal message from here on is no longer reported as a refused
  // display.
  qInstallMessageHandler(defaultHandler);
  for (const QString& line : heldBack) std::fprintf(stderr, "%s\n", qPrintable(line));
  heldBack.clear();
  const OWDLibraryScope widgetLibrary;

  OWDRegisterVersionInfo(ProgramVersionRecord());

  TForm_Main_Zorvane::Options options;
  options.settingsFile = FileBesideProgram("Tarnel.ini");
  options.historyFile = FileBesideProgram("ImagesFile.ini");
  const auto windows = StartProgram(options);
  OWDRegisterMainForm(windows->Form_Main_Zorvane.get());
  windows->Form_Main_Zorvane->show();

  // SIGINT, SIGTERM and the session's end close the main window as the operator would: a
  // transfer ends with its abort record and the settings are saved.
  auto closeMain = [&windows] {
    if (windows->Form_Main_Zorvane) windows->Form_Main_Zorvane->close();
  };
  std::unique_ptr<QSocketNotifier> signalNotifier;
  // The pair must exist before the handlers are installed, since OnSignal writes to it. If it
  // cannot be made, both signals keep their previous action.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
    signalNotifier = std::make_unique<QSocketNotifier>(qintptr(signalPipe[0]), QSocketNotifier::Read);
    QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &app, [closeMain] {
      char c;
      [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
      closeMain();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
  }
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [closeMain](QSessionManager&) { closeMain(); });
  return app.exec();
}
