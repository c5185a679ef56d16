#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include "widgets/core/Canvas.h"

int main(int argc, char** argv) {
  // Windows are drawn off screen: no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The look the pixel tests pin: the classic system colours and an 11-pixel DejaVu Sans
  // drawn without antialiasing, whatever the machine's defaults.
  QApplication::setPalette(ClassicSystemPalette());
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setStyleStrategy(QFont::NoAntialias);
  QApplication::setFont(font);
  FollowApplicationLook();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
