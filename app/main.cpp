#include <QApplication>

#include "mainwindow/ProgramPaths.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/VersionInfo.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  OWDRegisterVersionInfo(ProgramVersionRecord());
  TForm_Main_Zorvane::Options options;
  options.settingsFile = FileBesideProgram("Tarnel.ini");
  const auto windows = StartProgram(options);
  windows->Form_Main_Zorvane->show();
  return app.exec();
}
