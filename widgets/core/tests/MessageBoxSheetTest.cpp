/*
 * Opens several message boxes one after another, grabs each while it shows and paints the pictures
 * side by side into one PNG. It checks only that the sheet could be saved; judging the look is
 * left to a person. Each box closes itself, so the run needs no input.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <cstdlib>
#include <vector>

#include "InteractiveTestUtil.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDForm.h"
#include "widgets/core/OWDMsg.h"

using namespace interactive_test;

// A few boxes side by side, grabbed while they show. Skipped unless TARNEL_MSGBOX_SHEET names
// a PNG path the sheet is saved to, to be looked at.
TEST(MessageBoxSheet, Boxes) {
  const char* path = std::getenv("TARNEL_MSGBOX_SHEET");
  if (!path) GTEST_SKIP() << "set TARNEL_MSGBOX_SHEET to a PNG path to look at the sheet";
  ClockScope s;
  std::vector<QImage> shots;
  auto grabBox = [&](TOWDMessageBoxDlg& box, auto run) {
    // Execute blocks until its box closes, so the grab has to be queued beforehand. The timer
    // fires once the box's event loop runs, and closing the form then lets Execute return.
    box.OnCustomize = [&](Persistent* sender) {
      auto* form = dynamic_cast<TOWDForm*>(sender);
      QTimer::singleShot(0, form, [&shots, form] {
        shots.push_back(form->grab().toImage());
        form->close();
      });
    };
    run();
  };
  for (bool themed : {false, true}) {
    if (themed && OWDApplication()) OWDApplication()->SetXPSwitch(true);
    TOWDMessageBoxDlg eraseAll;
    eraseAll.CtlXP = themed;
    eraseAll.ButtonTitles = {"Logos", "Frames"};
    grabBox(eraseAll, [&] { eraseAll.Execute("ERASE ALL", mtConfirmation, {mbYes, mbNo}, 0); });
    TOWDMessageBoxDlg again;
    again.CtlXP = themed;
    again.ShowAgainBox = true;
    again.ShowAgain = false;
    grabBox(again, [&] {
      again.Execute("The file could not be written.\nTry another folder.", mtWarning, {mbOK, mbCancel}, 0);
    });
  }
  TOWDMessageBoxDlg many;
  many.CtlXP = false;
  grabBox(many, [&] { many.Execute("Error", mtError, {mbAbort, mbRetry, mbIgnore, mbHelp}, 0); });
  TOWDMessageBoxDlg custom;
  custom.CtlXP = false;
  grabBox(custom, [&] { custom.Execute("No icon here", mtCustom, {mbOK}, 0); });

  int width = 10, height = 10;
  // A gap of 10 pixels goes before, between and after the pictures, and above and below the
  // tallest.
  for (const QImage& i : shots) {
    width += i.width() + 10;
    height = std::max(height, i.height() + 20);
  }
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(Qt::darkGray);
  QPainter p(&sheet);
  int x = 10;
  for (const QImage& i : shots) {
    p.drawImage(x, 10, i);
    x += i.width() + 10;
  }
  // The painter has to finish with the image before it is saved.
  p.end();
  ASSERT_TRUE(sheet.save(path));
}
