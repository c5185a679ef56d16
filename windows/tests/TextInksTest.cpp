/*
 * Renders the program's windows to images and checks that each text stands out from the face
 * behind it, in a light and a dark palette. Places builds and fills the windows, Show lays them
 * out, and CheckPlaces grabs each widget and compares its pixels with the colours the current
 * palette gives. The palette must therefore be set, and its events processed, before CheckPlaces
 * runs. ReadsOn is asked in both palettes; exact inks are pinned mainly in the light one.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <memory>

#include "widgets/core/tests/TestPalettes.h"
#include "windows/CustomizeWindow.h"
#include "windows/PiPFramingWindows.h"
#include "windows/SmallCombo.h"
#include "windows/StatusControl.h"
#include "windows/tests/FakeCustomizeHost.h"
#include "windows/tests/TextPixels.h"

namespace {

// Looked up on each call, not stored: a system colour such as clBtnFace changes with the palette,
// and the checks need the one now in force.
QColor Resolved(TColor color) { return ToQColor(ColorToRGB(color)); }

// The program's own windows with a text of every kind: selectors on each face a Part gives
// them and a disabled one, the status grids, the PiP labels and choice list, the
// customization columns.
struct Places {
  QWidget selectors;
  // Not owned here: each selector is a child of the selectors widget, which deletes it.
  std::vector<TSmallCombo*> combos;
  TStatusTqCustomControl_2 status;
  TStatusTqCustomControl_2 infoStatus;
  TForm_ManuelCadrage manual;
  TForm_CadragePIP framing;
  // The names and the host stand before the window built from them, so they are constructed first
  // and destroyed last.
  UserNames names;
  FakeCustomizeHost host;
  TForm_Customize customize{names, host};

  // The selectors' faces; the last one is disabled on the default face.
  static constexpr TColor kFaces[] = {clWhite, clSilver, clInactiveCaptionText, clWindow, clWindow};

  Places() {
    for (size_t i = 0; i < std::size(kFaces); ++i) {
      auto* combo = new TSmallCombo(&selectors);
      combo->AddItem(QStringLiteral("Frame n\u00B01 (Stage)"));
      combo->SetItemIndex(0);
      combo->move(0, int(i) * 24);
      combo->resize(180, 21);
      // The clWindow selectors are left without a set colour, so they test the default face, which
      // follows the palette. The others keep the face fixed here.
      if (kFaces[i] != clWindow) combo->SetColor(kFaces[i]);
      combos.push_back(combo);
    }
    combos.back()->setEnabled(false);
    for (TStatusTqCustomControl_2* control : {&status, &infoStatus}) control->ShowWarning = [](const std::string&) {};
    infoStatus.SetStatusColor(clInfoBk);
    // ReadsOn fails on an area without text, so the cell that CheckPlaces reads in column 1 must
    // hold some.
    customize.StringGrid_Input->item(1, 1)->setText(QStringLiteral("Camera"));
    auto* choice = framing.findChild<QListWidget*>(QStringLiteral("PiPChoiceList"));
    // An empty list would pass unnoticed, since CheckPlaces loops over its rows; two entries give
    // it something to read.
    if (choice->count() == 0) choice->addItems({QStringLiteral("Window"), QStringLiteral("Image")});
    choice->show();
  }
  void Show() {
    for (QWidget* w : std::initializer_list<QWidget*>{&selectors, &status, &infoStatus, &manual, &framing, &customize}) w->show();
    // Lets pending layout and paint events run before anything is grabbed.
    QApplication::processEvents();
  }
};

// The text of a selector, between the edit's frame and the arrow.
QRect SelectorText(const TSmallCombo& combo) { return {4, 4, combo.Arrow()->x() - 8, combo.height() - 8}; }

// Every place's face and the ink its text reads in; exact where the light palette pins it.
void CheckPlaces(Places& places, bool dark) {
  const QColor black(0, 0, 0);
  for (size_t i = 0; i < places.combos.size(); ++i) {
    TSmallCombo& combo = *places.combos[i];
    SCOPED_TRACE(testing::Message() << "selector " << i);
    const QImage image = combo.grab().toImage();
    const QColor face = Resolved(Places::kFaces[i]);
    // One pixel to the right of the text area, which ends at the arrow's x minus 5, so the text
    // cannot be taken for the face.
    const QPoint blank(combo.Arrow()->x() - 4, combo.height() / 2);
    EXPECT_TRUE(ReadsOn(image, SelectorText(combo), face, blank));
    const TextPixels text = ReadText(image, SelectorText(combo), face);
    // Both branches expect a single ink, which holds only while text is drawn without
    // antialiasing, as the test main sets it; blended edges would add more colours. An enabled
    // clWindow selector in the dark palette meets neither branch and is held only to the 3:1
    // contrast of ReadsOn.
    if (!combo.isEnabled()) {
      // The button shadow, kept where it reads; the palette's grey text where it does not.
      EXPECT_EQ(text.inks, std::set<QRgb>{(dark ? QColor(127, 127, 127) : Resolved(clBtnShadow)).rgb()});
    } else if (Places::kFaces[i] != clWindow || !dark) {
      // Plain faces a Part fixes take plain black.
      EXPECT_EQ(text.inks, std::set<QRgb>{black.rgb()});
    }
    // The arrow in the button face's ink: black on a light face.
    const QImage arrow = combo.Arrow()->grab().toImage();
    const QColor arrowInk = arrow.pixelColor(arrow.width() / 2, arrow.height() / 2 - 1);
    EXPECT_EQ(arrowInk, dark ? QColor(255, 255, 255) : black);
    // A second point in the same row, three pixels to the left, must have the same ink, so one
    // stray pixel cannot pass for the arrow.
    EXPECT_EQ(arrow.pixelColor(arrow.width() / 2 - 3, arrow.height() / 2 - 1), arrowInk);
  }

  for (TStatusTqCustomControl_2* control : {&places.status, &places.infoStatus}) {
    const QColor cells = Resolved(control == &places.status ? clWindow : clInfoBk), title = Resolved(clBtnFace);
    for (QWidget* grid : {control->InputGrid(), control->OutputGrid()}) {
      SCOPED_TRACE(control == &places.status ? "status grid" : "status grid on the info face");
      const QImage image = grid->grab().toImage();
      EXPECT_TRUE(ReadsOn(image, QRect(0, 0, 110, 15), title, QPoint(334, 7)));
      // The title strip covers y 0 to 14 and the first cell strip y 16 to 30; row 15 between them
      // is read by neither. The blank points lie at x 334, far right of the 110 pixels searched
      // for text.
      EXPECT_TRUE(ReadsOn(image, QRect(0, 16, 110, 15), cells, QPoint(334, 23)));
      if (!dark) {
        EXPECT_EQ(ReadText(image, QRect(0, 0, 110, 15), title).inks, std::set<QRgb>{black.rgb()});
        EXPECT_EQ(ReadText(image, QRect(0, 16, 110, 15), cells).inks, std::set<QRgb>{black.rgb()});
      }
    }
  }

  const QColor face = Resolved(clBtnFace);
  for (auto [label, ink] : {std::pair{places.manual.Label_PiP, QColor(0, 0, 255)}, std::pair{places.manual.Label_Mask, QColor(255, 0, 0)}}) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QImage image = label->grab().toImage();
    EXPECT_TRUE(ReadsOn(image, image.rect(), face, QPoint(image.width() - 2, image.height() / 2)));
    const TextPixels text = ReadText(image, image.rect(), face);
    if (!dark) {
      EXPECT_EQ(text.inks, std::set<QRgb>{ink.rgb()});
    } else {
      // Lightened, keeping the hue.
      ASSERT_EQ(text.inks.size(), 1u);
      // The assertion above guards this read, since an empty set has no first element. If it
      // fails, it returns from CheckPlaces and the places below go unchecked.
      const QColor drawn(*text.inks.begin());
      EXPECT_EQ(ink == QColor(0, 0, 255) ? drawn.blue() : drawn.red(), 255);
      // The hue is kept when the main channel stays at 255 and the other two rise equally: for the
      // blue label, (128, 128, 255) would pass and (128, 160, 255) would not.
      EXPECT_EQ(drawn.green(), ink == QColor(0, 0, 255) ? drawn.red() : drawn.blue());
    }
  }

  auto* choice = places.framing.findChild<QListWidget*>(QStringLiteral("PiPChoiceList"));
  {
    SCOPED_TRACE("PiP choice list");
    EXPECT_EQ(choice->font().pixelSize(), 9);
    const QImage image = choice->grab().toImage();
    const QColor info = Resolved(clInfoBk);
    for (int row = 0; row < choice->count(); ++row) {
      const QRect item = choice->visualItemRect(choice->item(row));
      const QRect text(item.left() + 20, item.top(), 40, item.height());
      EXPECT_TRUE(ReadsOn(image, text, info, QPoint(item.right() - 1, item.center().y()))) << row;
      if (!dark) {
        EXPECT_EQ(ReadText(image, text, info).inks, std::set<QRgb>{black.rgb()}) << row;
      }
    }
  }

  {
    SCOPED_TRACE("customization grid");
    QTableWidget& grid = *places.customize.StringGrid_Input;
    // The viewport is grabbed, not the whole table, because visualItemRect gives its coordinates
    // within the viewport.
    const QImage image = grid.viewport()->grab().toImage();
    for (int column : {0, 1}) {
      // Trimmed at the edges because ReadText counts every pixel that is not the face as text, and
      // a grid line would add its colour to the inks.
      const QRect cell = grid.visualItemRect(grid.item(1, column)).adjusted(1, 1, -2, -2);
      const QColor cellFace = Resolved(column == 0 ? clBtnFace : clWindow);
      EXPECT_TRUE(ReadsOn(image, cell, cellFace, QPoint(cell.right() - 1, cell.center().y()))) << column;
      if (!dark) {
        EXPECT_EQ(ReadText(image, cell, cellFace).inks, std::set<QRgb>{black.rgb()}) << column;
      }
    }
  }
}

TEST(TextInks, EveryPlaceDrawsThePartsInksInTheLightPalette) {
  const PaletteScope light(LightFacePalette());
  Places places;
  places.Show();
  CheckPlaces(places, false);
}

TEST(TextInks, EveryPlaceReadsInTheDarkPaletteSetBeforeOrSwitchedWhileShown) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "dark before the windows" : "switched while shown");
    const PaletteScope light(LightFacePalette());
    // Declared before the windows so that it outlives them whichever way it is filled. On leaving
    // the loop body the windows go first, then the dark palette, then the light one beneath it.
    std::unique_ptr<PaletteScope> dark;
    if (before) dark = std::make_unique<PaletteScope>(DarkPalette());
    Places places;
    places.Show();
    if (!before) {
      dark = std::make_unique<PaletteScope>(DarkPalette());
      // The windows are already on screen, so they need to handle the palette change before their
      // pixels are read.
      QApplication::processEvents();
    }
    CheckPlaces(places, true);
  }
}

}  // namespace
