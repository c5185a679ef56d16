// A bare Qt window of the given size, shown: the start-up that tarnel_startup_bench compares
// the program with. tarnel_startup_bare WIDTH HEIGHT
#include <QApplication>
#include <QWidget>
#include <cstdlib>

#include "bench/StartupReport.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int width = argc >= 3 ? std::atoi(argv[1]) : 800, height = argc >= 3 ? std::atoi(argv[2]) : 600;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QWidget window;
  window.resize(width, height);
  StartupReport report(window, nullptr);
  window.show();
  return app.exec();
}
