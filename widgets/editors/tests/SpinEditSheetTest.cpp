/*
 * Paints one sheet of captioned spin edits for a locale and gives the painting function to
 * SaveLocaleSheet. RenderSheet opens the locale scope before it makes any control, fills a local
 * widget with rows from top to bottom, focuses one edit once the window is active and returns the
 * grabbed picture. The local widget owns the labels and edits, so they go away with it on return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "EditLocaleScope.h"
#include "LocaleSheet.h"
#include "widgets/core/OWDClass.h"
#include "widgets/editors/OWDSpinEdit.h"

namespace {

void Caption(QWidget* parent, int x, int y, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(x, y);
  l->adjustSize();
}

// Raises the maximum before setting the value, because SetValue clamps and the default maximum of
// 100 would cut the larger amounts.
TOWDSpinEdit* Spin(QWidget* parent, int y, TOWDValueKind kind, double value, int width = 120) {
  auto* s = new TOWDSpinEdit(parent);
  s->SetCtlXP(false);
  s->SetBounds(190, y, width, 22);
  s->SetMaxValue(1000000);
  s->SetValueKind(kind);
  s->SetValue(value);
  return s;
}

// One locale's spin edits: each kind, then the states and arrow layouts.
QImage RenderSheet(const QLocale& locale) {
  EditLocaleScope scope(locale);
  QWidget sheet;
  sheet.resize(330, 400);
  sheet.setAutoFillBackground(true);
  QPalette pal = sheet.palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  sheet.setPalette(pal);
  Caption(&sheet, 10, 6, locale.name());

  const struct {
    const char* caption;
    TOWDValueKind kind;
    double value;
  } kinds[] = {
      {"integer", vkInteger, 255},
      {"float", vkFloat, 1.5},
      {"fixed, 2 digits", vkFixed, 12.25},
      {"number, 2 digits", vkNumber, 123456.75},
      {"currency", vkCurrency, 1234.5},
  };
  // Twelve rows of 30 pixels put the last one at 358, ending at 380 on a sheet 400 high; more rows
  // need a taller sheet.
  int y = 28;
  for (const auto& k : kinds) {
    Caption(&sheet, 10, y + 3, k.caption);
    TOWDSpinEdit* s = Spin(&sheet, y, k.kind, 0);
    s->SetDigits(2);
    // Set after the digits, so the value is not stored under another precision.
    s->SetValue(k.value);
    y += 30;
  }
  Caption(&sheet, 10, y + 3, "suffix \" mm\"");
  Spin(&sheet, y, vkInteger, 12)->SetSuffix(" mm");
  y += 30;
  Caption(&sheet, 10, y + 3, "focused, text selected");
  TOWDSpinEdit* focused = Spin(&sheet, y, vkInteger, 42);
  y += 30;
  Caption(&sheet, 10, y + 3, "disabled");
  Spin(&sheet, y, vkInteger, 7)->SetEnabled(false);
  y += 30;
  Caption(&sheet, 10, y + 3, "EditorEnabled off");
  Spin(&sheet, y, vkInteger, 8)->SetEditorEnabled(false);
  y += 30;
  Caption(&sheet, 10, y + 3, "paired arrows");
  Spin(&sheet, y, vkInteger, 9)->SetSpinBtnDiag(false);
  y += 30;
  Caption(&sheet, 10, y + 3, "SpinBtnWidth 12 (diagonal)");
  Spin(&sheet, y, vkInteger, 10)->SetSpinBtnWidth(12);
  y += 30;
  Caption(&sheet, 10, y + 3, "SpinBtnWidth 12, paired");
  TOWDSpinEdit* narrow = Spin(&sheet, y, vkInteger, 11);
  narrow->SetSpinBtnWidth(12);
  narrow->SetSpinBtnDiag(false);

  sheet.show();
  QApplication::setActiveWindow(&sheet);
  // An edit gets the focus only in an active window, so this wait has to come before setFocus.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
  focused->setFocus(Qt::OtherFocusReason);
  // Leaves a little real time for the focus change to be handled before the picture is taken.
  QTest::qWait(20);
  return sheet.grab().toImage();
}

// Spin edits of each kind and state in en_US and de_DE. With TARNEL_SPINEDIT_SHEET set to a
// PNG path the sheet is saved there, to be looked at.
TEST(SpinEditSheet, Render) { SaveLocaleSheet("TARNEL_SPINEDIT_SHEET", RenderSheet); }

}  // namespace
