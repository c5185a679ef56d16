#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/DisplayCheck.h"
#include "mainwindow/ProgramPaths.h"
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
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", DisplayRefusedText(Environment).c_str());
    std::_Exit(1);
  }
  heldBack.push_back(qFormatLogMessage(type, context, message));
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<std::string> missing = MissingDisplayText(Environment)) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 1;
  }
  defaultHandler = qInstallMessageHandler(StartupMessageHandler);
  QApplication app(argc, argv);
  qInstallMessageHandler(defaultHandler);
  for (const QString& line : heldBack) std::fprintf(stderr, "%s\n", qPrintable(line));
  heldBack.clear();
  const OWDLibraryScope widgetLibrary;

  OWDRegisterVersionInfo(ProgramVersionRecord());

  TForm_Main_Zorvane::Options options;
  options.settingsFile = FileBesideProgram("Tarnel.ini");
  const auto windows = StartProgram(options);
  OWDRegisterMainForm(windows->Form_Main_Zorvane.get());
  windows->Form_Main_Zorvane->show();
  return app.exec();
}
