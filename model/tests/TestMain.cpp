#include <gtest/gtest.h>

#include <QCoreApplication>

// Socket notifiers and timers need an application object on the test thread.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
