/*
 * Paints one sheet of edits in their different looks and saves it as a picture for a person to
 * judge; without a path in the environment variable the test is skipped. It starts the library,
 * fills a widget with edits, shows it and then types and moves the focus before grabbing the
 * image. Only one edit can have the focus at a time, so the order of those last steps decides what
 * the picture shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDLists.h"
#include "widgets/editors/OWDCustomEdit.h"

namespace {

void Caption(QWidget* parent, int x, int y, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(x, y);
  l->adjustSize();
}

// The parent owns the edit; the returned pointer lets a caller chain one more setter or keep the
// edit for later steps.
TOWDCustomEdit* Edit(QWidget* parent, int x, int y, const QString& text, int width = 150) {
  auto* e = new TOWDCustomEdit(parent);
  e->SetCtlXP(false);
  e->SetBounds(x, y, width, 21);
  e->SetEditText(text);
  return e;
}

// The custom edits in their looks. With TARNEL_EDIT_SHEET set to a PNG path the sheet is saved
// there, to be looked at.
TEST(EditSheet, Render) {
  const QByteArray path = qgetenv("TARNEL_EDIT_SHEET");
  // The skip returns from the test at once, so neither the library nor a window is started.
  if (path.isEmpty()) GTEST_SKIP() << "set TARNEL_EDIT_SHEET to a PNG path to look at the sheet";
  // Declared before the library scope, so the folder is still there when the scope ends. The sheet
  // comes after both and is destroyed first.
  QTemporaryDir lockDir;
  TOWDApplication::Options o;
  o.lockFolder = lockDir.path();
  o.programName = "tarnel";
  OWDLibraryScope scope(std::move(o));
  QWidget sheet;
  sheet.resize(560, 400);
  sheet.setAutoFillBackground(true);
  QPalette pal = sheet.palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  sheet.setPalette(pal);

  Caption(&sheet, 10, 8, "empty / left / centred / right");
  Edit(&sheet, 10, 28, "");
  Edit(&sheet, 170, 28, "Left text");
  Edit(&sheet, 330, 28, "Centred")->SetAlignment(taCenter);
  Edit(&sheet, 10, 58, "Right text")->SetAlignment(taRightJustify);

  Caption(&sheet, 10, 90, "focused with selection / read-only / disabled / flat / themed");
  TOWDCustomEdit* focused = Edit(&sheet, 10, 110, "Selected part");
  Edit(&sheet, 170, 110, "Read only")->SetReadOnly(true);
  TOWDCustomEdit* disabled = Edit(&sheet, 330, 110, "Disabled");
  disabled->SetEnabled(false);
  Edit(&sheet, 10, 140, "Flat")->SetFlat(true);
  Edit(&sheet, 170, 140, "Themed")->SetCtlXP(true);

  Caption(&sheet, 10, 172, "password / 3D font / two user buttons / scrolled");
  Edit(&sheet, 10, 192, "secret")->SetPasswordChar('*');
  TOWDCustomEdit* fx = Edit(&sheet, 170, 192, "Shadowed 3D");
  fx->Font3D().SetStyle(tdShadow);
  TOWDCustomEdit* buttons = Edit(&sheet, 330, 192, "Buttons");
  buttons->CustomButtons().Add()->SetCaption("a");
  buttons->CustomButtons().Add()->SetCaption("b");
  // Starts empty because the text is typed in later, which is what makes it scroll.
  TOWDCustomEdit* scrolled = Edit(&sheet, 10, 222, "", 120);

  Caption(&sheet, 10, 254, "completion list open");
  TOWDStringList strings;
  auto* item = new TOWDStringListItem;
  strings.Add(item);
  item->Items().Add("Abc");
  item->Items().Add("abd");
  TOWDEditCompletionList completion;
  // The completion keeps only a pointer, so the string list is declared first and outlives it.
  completion.strings = &strings;
  completion.active = true;
  completion.listOption = true;
  completion.completionOptions = TOWDEditCompletionList::coCompleteInPlace | TOWDEditCompletionList::coShowDropDown;
  completion.dropDown = 1;
  completion.maxRows = 4;
  TOWDCustomEdit* completed = Edit(&sheet, 10, 274, "");
  completed->SetLinkedObject(&completion);

  sheet.show();
  QApplication::setActiveWindow(&sheet);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  // Typing needs a shown and active window, which is why this waits until after the assertion
  // above.
  scrolled->setFocus();
  QTest::keyClicks(scrolled, "A long text typed past the right edge");
  // The open list is photographed first: it closes when its edit loses the focus.
  completed->setFocus();
  QTest::keyClicks(completed, "a");
  QPixmap list;
  QPoint listAt;
  // If the list is missing or hidden, the pixmap stays null: the expectation below fails, but the
  // sheet is still saved without it.
  if (QListWidget* l = completion.ListWindow(); l && l->isVisible()) {
    list = l->grab();
    // The list's corner goes through global coordinates to find the place on the sheet where it is
    // painted in later.
    listAt = sheet.mapFromGlobal(l->mapToGlobal(QPoint(0, 0)));
  }
  EXPECT_FALSE(list.isNull());
  focused->setFocus();
  // The range from 0 to 8 covers the word "Selected". This edit takes the focus last, so that it
  // is the one grabbed with its selection showing.
  focused->EmSetSel(0, 8);
  ASSERT_TRUE(focused->hasFocus());

  QImage image = sheet.grab().toImage();
  if (!list.isNull()) {
    QPainter p(&image);
    p.drawPixmap(listAt, list);
  }
  ASSERT_TRUE(image.save(QString::fromLocal8Bit(path)));
}

}  // namespace
