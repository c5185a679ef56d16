#include <gtest/gtest.h>

#include <QCoreApplication>

// The server tests drive the application's event loop from the test thread.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
