/*
 * Draws one sheet of mask edits per locale, so that the same values can be compared side by side.
 * RenderSheet creates the edits under the given locale, fills most of them through setters, then
 * shows the window, types into the mask and ends with the focus in the date. SaveLocaleSheet calls
 * it once for each locale, joins the two images and saves them.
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
#include "widgets/editors/OWDCustomMaskEdit.h"

namespace {

void Caption(QWidget* parent, int x, int y, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(x, y);
  l->adjustSize();
}

TOWDCustomMaskEdit* MaskEdit(QWidget* parent, int x, int y, MaskType type) {
  auto* e = new TOWDCustomMaskEdit(parent);
  e->SetCtlXP(false);
  e->SetBounds(x + 30, y, 170, 21);
  e->SetMaskType(type);
  return e;
}

// One locale's mask edits: each kind with a value, the date focused with its day selected.
QImage RenderSheet(const QLocale& locale) {
  // Comes first so that the locale is in force while the edits are made and until they are
  // destroyed.
  EditLocaleScope scope(locale);
  QWidget sheet;
  sheet.resize(420, 250);
  sheet.setAutoFillBackground(true);
  QPalette pal = sheet.palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  sheet.setPalette(pal);
  Caption(&sheet, 10, 6, locale.name());

  Caption(&sheet, 10, 30, "integer, radix 16");
  TOWDCustomMaskEdit* hex = MaskEdit(&sheet, 200, 28, MaskType::Integer);
  hex->SetRadix(16);
  // The value is minus BEEF in base 16, so the sample shows letter digits together with a sign.
  hex->SetAsFloat(-48879);

  Caption(&sheet, 10, 60, "number, 2 digits, suffix");
  TOWDCustomMaskEdit* number = MaskEdit(&sheet, 200, 58, MaskType::Number);
  number->SetDigits(2);
  number->SetSuffix(" mm");
  number->SetAsFloat(1234567.5);

  Caption(&sheet, 10, 90, "negative amount, parentheses");
  TOWDCustomMaskEdit* money = MaskEdit(&sheet, 200, 88, MaskType::Currency);
  money->CurrencySettings().SetSystemDefaults(cmUser);
  // The literal is split because a hex escape takes in every hex digit that follows, and the 1
  // would otherwise become part of it.
  money->CurrencySettings().SetNegativeFormatStr("(\xA4" "1,1)");
  money->SetAsFloat(-1234.5);

  Caption(&sheet, 10, 120, "date (short format), day selected");
  TOWDCustomMaskEdit* date = MaskEdit(&sheet, 200, 118, MaskType::Date);
  // Date values count days from 30 December 1899, so 5 March 2009 is 39877. Day and month differ,
  // which makes their order visible.
  date->SetAsFloat(double(QDate(1899, 12, 30).daysTo(QDate(2009, 3, 5))));

  Caption(&sheet, 10, 150, "date (long format)");
  TOWDCustomMaskEdit* longDate = MaskEdit(&sheet, 200, 148, MaskType::Date);
  longDate->DateFormat().SetFormat(dfLongSystem);
  longDate->SetAsFloat(double(QDate(1899, 12, 30).daysTo(QDate(2009, 3, 5))));

  Caption(&sheet, 10, 180, "time");
  // Times are fractions of a day: a half is noon and five minutes are added, giving 12:05.
  MaskEdit(&sheet, 200, 178, MaskType::Time)->SetAsFloat(0.5 + 1.0 / 24 / 60 * 5);

  Caption(&sheet, 10, 210, "mask !00\\-00\\-0000, half filled");
  TOWDCustomMaskEdit* mask = MaskEdit(&sheet, 200, 208, MaskType::Mask);
  mask->SetMask("!00\\-00\\-0000");

  sheet.show();
  QApplication::setActiveWindow(&sheet);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
  // The mask is filled before the date takes the focus. The four typed digits fill half of its
  // eight places.
  mask->setFocus();
  mask->SetCaretPos(1);
  QTest::keyClicks(mask, "12");
  QTest::keyClick(mask, Qt::Key_Right);
  QTest::keyClicks(mask, "03");
  date->setFocus();
  // The place of the day differs between locales, so it is looked up in the segments instead of
  // being fixed.
  for (const TOWDDateSegment& s : date->DateFormat().Segments())
    if (s.kind == 1 || s.kind == 2) date->SetCaretPos(s.start);
  // Lets the event loop run briefly, so that pending events are handled before the grab.
  QTest::qWait(20);
  return sheet.grab().toImage();
}

// Mask edits of each kind in en_US and de_DE. With TARNEL_MASKEDIT_SHEET set to a PNG path
// the sheet is saved there, to be looked at.
TEST(MaskEditSheet, Render) { SaveLocaleSheet("TARNEL_MASKEDIT_SHEET", RenderSheet); }

}  // namespace
