#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "widgets/core/OWDButtonControl.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/tests/CommonSheetButtons.h"

namespace {

// The button samples on their part of the common-controls sheet. With TARNEL_BUTTON_SHEET set
// to a PNG path the sheet is saved there, to be looked at.
TEST(ButtonSheet, EverySample) {
  const char* path = std::getenv("TARNEL_BUTTON_SHEET");
  if (!path) GTEST_SKIP() << "set TARNEL_BUTTON_SHEET to a PNG path to look at the sheet";
  OWDLibraryScope scope;
  QWidget sheet;
  sheet.resize(900, 768);
  sheet.setAutoFillBackground(true);
  AddButtonSamples(&sheet, QRect(0, 0, 900, 768));
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  const QImage shot = sheet.grab().toImage();
  ASSERT_TRUE(shot.save(QString::fromLocal8Bit(path)));
  // No caption leaves its button.
  for (QWidget* w : sheet.findChildren<QWidget*>()) {
    auto* b = dynamic_cast<TOWDButtonControl*>(w);
    if (!b || b->Caption().isEmpty()) continue;
    const Rect t = b->TextRect();
    EXPECT_GE(t.Left, 0) << b->Caption().toStdString();
    EXPECT_LE(t.Right, b->Width()) << b->Caption().toStdString();
    EXPECT_LE(t.Bottom, b->Height()) << b->Caption().toStdString();
  }
}

}  // namespace
