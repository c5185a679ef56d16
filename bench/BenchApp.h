#pragma once

#include <QCoreApplication>

// The event loop the link benchmarks run on, made once.
inline QCoreApplication& BenchApp() {
  static int argc = 1;
  static char name[] = "tarnel_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}
