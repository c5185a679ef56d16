// The program's windows in a light and a dark desktop palette: the dark one set before the
// windows are built, or switched while they are shown.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/pages/SwitcherChannels.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "pictures/LogoFrameLoad.h"
#include "widgets/core/tests/TestPalettes.h"
#include "windows/SmallCombo.h"
#include "windows/tests/TextPixels.h"

namespace {

enum class PaletteRun { kLight, kDarkBefore, kDarkSwitched };

const char* Name(PaletteRun run) {
  return run == PaletteRun::kLight ? "light" : run == PaletteRun::kDarkBefore ? "dark before the windows" : "dark switched while shown";
}

// gtest builds a new fixture for each parameter value, so the three runs share no settings file.
class PaletteSwitch : public testing::TestWithParam<PaletteRun> {
 protected:
  PaletteSwitch() {
    dir = testing::TempDir() + "tarnel-palette-XXXXXX";
    // mkdtemp replaces the trailing X characters in the string's own buffer and creates the
    // directory, so the paths below have to be built after it.
    dir = mkdtemp(dir.data());
    options.settingsFile = dir + "/Tarnel.ini";
    options.logoTimingFile = dir + "/TarnelLogo.ini";
    options.sysClassTty = dir + "/no-serial-ports";
    // Warnings are swallowed and questions answered yes, so no dialog waits for an operator.
    options.showWarning = [](const std::string&) {};
    options.askConfirmation = [](const std::string&) { return true; };
  }
  std::string dir;
  TForm_Main_Zorvane::Options options;
};

QColor Rgb(int r, int g, int b) { return {r, g, b}; }

// The faces of the light palette: none of them may stay behind a text on a palette face.
const QColor kOldFaces[] = {Rgb(239, 239, 239), Rgb(255, 255, 225)};

// The text of a selector, between the edit's frame and the arrow.
QRect SelectorText(const TSmallCombo& combo) { return {4, 4, combo.Arrow()->x() - 8, combo.height() - 8}; }

TEST_P(PaletteSwitch, EveryTextReadsOnItsFace) {
  const PaletteRun run = GetParam();
  const bool dark = run != PaletteRun::kLight;
  // The order of these locals matters: windows is declared last and destroyed first, then the dark
  // scope, then the light one, so the palettes unwind in reverse and outlive the windows.
  const PaletteScope light(LightFacePalette());
  std::unique_ptr<PaletteScope> darkPalette;
  if (run == PaletteRun::kDarkBefore) darkPalette = std::make_unique<PaletteScope>(DarkPalette());

  auto windows = StartProgram(options, [](const TForm_PageAccueil&) {});
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  SwitcherPage& inputs = *main.TabSheet_Setting;
  // QTabWidget keeps its pages inside an inner QStackedWidget, so the tab widget is two parents up
  // from the page.
  if (auto* tabs = qobject_cast<QTabWidget*>(inputs.parentWidget()->parentWidget())) tabs->setCurrentWidget(&inputs);
  // Used, not used, without a standard, and a standard on the window face.
  SwitcherRefresh refresh;
  // These rows match the selectors table below: signal type selectors 1 and 2 and standard
  // selectors 3 and 4. Changing a row here changes the face expected there.
  refresh.rows[1].signalTypeColor = SwitcherComboColors[1];
  refresh.rows[2].signalTypeColor = SwitcherComboColors[0];
  refresh.rows[3].standardColor = kInactiveCaptionTextColor;
  refresh.rows[4].standardColor = kWindowColor;
  inputs.ShowRefresh(refresh);
  TSmallCombo* disabled = windows->LogoFrameLoad->CboDestination;
  disabled->setEnabled(false);
  TForm_MessageProjector& projector = *windows->Form_MessageProjector;
  TForm_Customize& customize = *windows->Form_Customize;
  customize.StringGrid_Input->item(1, 1)->setText(QStringLiteral("Stage"));
  main.linkFailurePanel->setText(QStringLiteral("Refused"));
  main.linkFailurePanel->show();
  QLabel* noSignal = main.TabSheet_Output->RefreqM_Label_no_signal_Main_refreq;
  noSignal->setText(QStringLiteral("No signal"));
  noSignal->show();
  for (QWidget* w : std::initializer_list<QWidget*>{&main, windows->Form_Status.get(), &customize, &projector,
                                                    windows->LogoFrameLoad.get()})
    w->show();
  // Showing the message window starts a new message.
  projector.TypeCode('A');
  projector.TypeCode(13);
  // Delivers the pending show and paint events first, so that the switched run changes the palette
  // under windows that are already up.
  QApplication::processEvents();
  if (run == PaletteRun::kDarkSwitched) {
    darkPalette = std::make_unique<PaletteScope>(DarkPalette());
    QApplication::processEvents();
  }
  SCOPED_TRACE(Name(run));
  // Resolved only after a possible switch, so base, face and info belong to the palette now in
  // force. Taken earlier, they would hold light colours in the switched run.
  const QColor black(0, 0, 0), base = ToQColor(ColorToRGB(clWindow)), face = ToQColor(ColorToRGB(clBtnFace));
  const QColor info = ToQColor(ColorToRGB(clInfoBk));
  // Does nothing in the light run, where these colours are the right faces: the info background is
  // expected to be 255, 255, 225 there.
  auto checkOldFaces = [&](const QImage& image, const QRect& area) {
    if (!dark) return;
    for (const QColor& old : kOldFaces) EXPECT_TRUE(Lacks(image, area, old));
  };

  // The selectors: the faces the Part gives them in every palette, black on the plain ones.
  struct Selector {
    const char* name;
    TSmallCombo* combo;
    QColor face;
    // True where the face is a fixed colour that stays the same in the dark palette. Such a
    // selector must have black text and is not searched for old faces; the others follow the
    // palette.
    bool plain;
  } selectors[] = {
      {"used", inputs.ComboBox_signaltype[1], Rgb(255, 255, 255), true},
      {"not used", inputs.ComboBox_signaltype[2], Rgb(192, 192, 192), true},
      {"no standard", inputs.ComboBox_standard[3], Rgb(212, 208, 200), true},
      {"window face", inputs.ComboBox_standard[4], base, false},
      {"disabled", disabled, base, false},
  };
  for (const Selector& s : selectors) {
    SCOPED_TRACE(s.name);
    const QImage image = s.combo->grab().toImage();
    const QRect text = SelectorText(*s.combo);
    // The point lies just right of the text rectangle. With the arrow at x = 100, the rectangle
    // covers x 4 to 95 and the point is at 96.
    EXPECT_TRUE(ReadsOn(image, text, s.face, QPoint(s.combo->Arrow()->x() - 4, s.combo->height() / 2)));
    if (s.plain) {
      EXPECT_EQ(ReadText(image, text, s.face).inks, std::set<QRgb>{black.rgb()});
    }
    if (!s.plain) checkOldFaces(image, text);
    const QImage arrow = s.combo->Arrow()->grab().toImage();
    // The arrow is measured against the button face and not against s.face, using the pixel just
    // above its centre.
    EXPECT_GE(ContrastRatio(FromQColor(arrow.pixelColor(arrow.width() / 2, arrow.height() / 2 - 1)), FromQColor(face)), 3.0);
  }

  // The status cells and title rows.
  TStatusTqCustomControl_2& status = *windows->Form_Status->StatusTqCustomControl1;
  for (QWidget* grid : {status.InputGrid(), status.OutputGrid()}) {
    SCOPED_TRACE("status grid");
    const QImage image = grid->grab().toImage();
    EXPECT_TRUE(ReadsOn(image, QRect(0, 0, 110, 15), face, QPoint(334, 7)));
    for (int row = 1; row < 8; ++row) {
      // Rows are 16 pixels apart and 15 are read, which leaves out the last line of each. Row 3
      // covers y 48 to 62 and its point is at y 55, far right of the 110 pixels searched for text.
      const QRect cell(0, row * 16, 110, 15);
      if (ReadText(image, cell, base).count == 0) continue;  // an empty label
      EXPECT_TRUE(ReadsOn(image, cell, base, QPoint(334, row * 16 + 7))) << row;
    }
    checkOldFaces(image, image.rect());
  }

  // Both customization columns.
  {
    SCOPED_TRACE("customization");
    QTableWidget& grid = *customize.StringGrid_Input;
    // visualItemRect answers in viewport coordinates, so the viewport is grabbed. An image of the
    // whole grid would be offset by its frame and headers.
    const QImage image = grid.viewport()->grab().toImage();
    for (int column : {0, 1}) {
      const QRect cell = grid.visualItemRect(grid.item(1, column)).adjusted(1, 1, -2, -2);
      // Column 0 is expected on the button face like a title, column 1 on the window colour like
      // an editable cell.
      const QColor cellFace = column == 0 ? face : base;
      EXPECT_TRUE(ReadsOn(image, cell, cellFace, QPoint(cell.right() - 1, cell.center().y()))) << column;
      checkOldFaces(image, cell);
    }
  }

  // The projector's code line on the info background.
  {
    SCOPED_TRACE("projector code line");
    QLineEdit& line = *projector.Edit_InfoMessage;
    // Without text there would be nothing to read, so an empty line ends the test here.
    ASSERT_FALSE(line.text().isEmpty());
    const QImage image = line.grab().toImage();
    const QRect text(2, 2, image.width() - 4, image.height() - 4);
    EXPECT_TRUE(ReadsOn(image, text, info, QPoint(image.width() - 3, image.height() / 2)));
    // Pins the info colour to fixed numbers. The check above compares the line with a looked-up
    // colour and would also pass if both had stayed light.
    EXPECT_EQ(info, dark ? Rgb(53, 53, 53) : Rgb(255, 255, 225));
    checkOldFaces(image, image.rect());
  }

  // The warnings in their red on the window face: exact where they read, lightened where not.
  for (auto [label, red] : {std::pair{main.linkFailurePanel, Rgb(176, 0, 0)}, std::pair{noSignal, Rgb(255, 0, 0)}}) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QImage image = label->grab().toImage();
    const TextPixels text = ReadText(image, image.rect(), face);
    EXPECT_TRUE(ReadsOn(image, image.rect(), face, QPoint(image.width() - 1, 1)));
    if (!dark) {
      EXPECT_EQ(text.inks, std::set<QRgb>{red.rgb()});
    } else {
      // Kept, or lightened keeping the hue.
      ASSERT_EQ(text.inks.size(), 1u);
      // Both reds have green and blue at 0, so equal green and blue below red means the hue was
      // kept. A drawn 220, 90, 90 would pass for 176, 0, 0, while a grey would fail.
      const QColor drawn(*text.inks.begin());
      EXPECT_GE(drawn.red(), red.red());
      EXPECT_GT(drawn.red(), drawn.green());
      EXPECT_EQ(drawn.green(), drawn.blue());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteSwitch, testing::Values(PaletteRun::kLight, PaletteRun::kDarkBefore, PaletteRun::kDarkSwitched),
                         [](const testing::TestParamInfo<PaletteRun>& info) {
                           // gtest accepts no spaces in parameter names, so the texts of Name()
                           // serve only for the trace.
                           return info.param == PaletteRun::kLight        ? "Light"
                                  : info.param == PaletteRun::kDarkBefore ? "DarkBefore"
                                                                   : "DarkSwitched";
                         });

}  // namespace
