#include <QApplication>

#include "mainwindow/ProgramPaths.h"
#include "mainwindow/ProgramWindows.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TForm_Main_Zorvane::Options options;
  QApplication::setApplicationName(QStringLiteral("Tarnel"));
  options.settingsFile = FileBesideProgram(QApplication::applicationName().toStdString() + ".ini");
  const auto windows = StartProgram(options);
  windows->Form_Main_Zorvane->show();
  return app.exec();
}
