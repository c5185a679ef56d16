// The library's captions on their faces: drawn as given in a light palette, readable in a dark
// one whether it is set before the controls are built or while they are shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/OWDGraphicLabel.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/OWDTechnicalLine.h"
#include "widgets/core/tests/TestPalettes.h"
#include "widgets/core/tests/TextPixels.h"

namespace {

using text_pixels::ReadCaption;

TColor Grey(int level) { return RGB(level, level, level); }

// A used and an unused load group, a check box, a group box and a technical line, each with
// the colour its owner gives it.
struct Captions {
  QWidget window;
  TOWDRadioGroup used{&window}, unused{&window};
  TOWDCheckBox check{&window};
  TOWDCustomGroupBox box{&window};
  TOWDTechnicalLine line{&window};

  Captions() {
    window.resize(320, 200);
    int top = 5;
    for (TOWDRadioGroup* group : {&used, &unused}) {
      group->SetCtlXP(false);
      group->Items().SetLines({"Hi-Z", "75 Ohm"});
      group->SetColumns(2);
      group->SetBounds(5, top, 180, 24);
      top += 30;
    }
    used.Font().SetColor(clBlack);
    unused.Font().SetColor(clGray);
    check.SetCtlXP(false);
    check.SetCaption("Synchronized");
    check.SetBounds(5, 70, 140, 17);
    check.Font().SetColor(clBlack);
    box.SetCtlXP(false);
    box.SetCaption("Automatic");
    box.SetBounds(5, 95, 180, 60);
    box.Font().SetColor(clBlack);
    line.SetSignPlaces(spNoWhere);
    line.SetBounds(200, 5, 100, 21);
  }

  QImage Shot() { return window.grab().toImage(); }
  // Where a button's caption lies in the window.
  QRect Text(TOWDButtonControl& button) const {
    return button.TextRect().ToQRect().translated(button.mapTo(&window, QPoint(0, 0)));
  }
  QRect BoxCaption() const { return QRect(box.x() + 10, box.y(), 40, box.CaptionExtent()); }
  TColor LinePixel(const QImage& shot) const { return FromQRgb(shot.pixel(line.x() + 50, line.y() + 10)); }
  TColor LineFace(const QImage& shot) const { return FromQRgb(shot.pixel(line.x() + 50, line.y() + 2)); }
};

TEST(CaptionInk, LightPaletteDrawsEachInkAsGiven) {
  PaletteScope scope;
  QApplication::setPalette(LightFacePalette());
  Captions w;
  const QImage shot = w.Shot();
  struct Case {
    const char* name;
    QRect rect;
    TColor ink;
  } cases[] = {
      {"used load", w.Text(*w.used.Buttons(0)), clBlack},
      {"unused load", w.Text(*w.unused.Buttons(1)), Grey(128)},
      {"check box", w.Text(w.check), clBlack},
      {"group box", w.BoxCaption(), clBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto caption = ReadCaption(shot, c.rect);
    EXPECT_GT(caption.textPixels, 20);
    EXPECT_EQ(caption.ink, c.ink);
    EXPECT_EQ(caption.otherInks, 0);
    EXPECT_EQ(caption.face, Grey(239));
  }
  EXPECT_EQ(w.LinePixel(shot), clBlack);
}

TEST(CaptionInk, DarkPaletteCaptionsReadOnTheirFaceInBothOrders) {
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "switched while shown" : "set before");
    PaletteScope scope;
    if (!late) QApplication::setPalette(DarkPalette());
    Captions w;
    if (late) {
      w.window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
      QApplication::setPalette(DarkPalette());
      QApplication::processEvents();
    }
    const QImage shot = w.Shot();
    const auto used = ReadCaption(shot, w.Text(*w.used.Buttons(0)));
    const auto unused = ReadCaption(shot, w.Text(*w.unused.Buttons(1)));
    const auto check = ReadCaption(shot, w.Text(w.check));
    const auto box = ReadCaption(shot, w.BoxCaption());
    for (const auto* caption : {&used, &unused, &check, &box}) {
      EXPECT_GT(caption->textPixels, 20);
      EXPECT_EQ(caption->face, Grey(53)) << "the palette's face";
      EXPECT_GE(caption->contrast, 3.0);
    }
    // A black caption takes the face's ink; the unused grey still tells from it.
    EXPECT_EQ(used.ink, Grey(255));
    EXPECT_EQ(check.ink, Grey(255));
    EXPECT_EQ(box.ink, Grey(255));
    EXPECT_NE(unused.ink, used.ink);
    EXPECT_EQ(w.LineFace(shot), Grey(53));
    EXPECT_GE(ContrastRatio(w.LinePixel(shot), Grey(53)), 3.0);
  }
}

// A message box's default push button, its caption black on the style's own face.
TEST(CaptionInk, APushButtonsBlackCaptionReadsOnADarkFace) {
  PaletteScope scope;
  QApplication::setPalette(DarkPalette());
  QWidget window;
  window.resize(120, 40);
  TOWDButton button(&window);
  button.SetCaption("Logos");
  button.SetBounds(10, 8, 90, 25);
  button.Font().SetColor(clBlack);
  button.SetDefault(true);
  const QImage shot = window.grab().toImage();
  const auto caption = ReadCaption(shot, QRect(30, 12, 50, 17));
  EXPECT_GT(caption.textPixels, 20);
  EXPECT_GE(caption.contrast, 3.0);
}

// The fade colour figure shows the operator's value, whatever the palette.
TEST(CaptionInk, TheGraphicLabelsFigureKeepsItsColour) {
  PaletteScope scope;
  QApplication::setPalette(DarkPalette());
  TOWDGraphicLabel label;
  label.SetBounds(0, 0, 200, 40);
  label.SetTransform(TOWDTransLabelTypes::tmNone);
  label.SetCaption("Fade Color");
  const TColor fade = RGB(60, 60, 64);
  label.Font().SetColor(fade);
  const QImage shot = label.grab().toImage();
  int inked = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) inked += FromQRgb(shot.pixel(x, y)) == fade;
  EXPECT_GT(inked, 20);
}

}  // namespace
