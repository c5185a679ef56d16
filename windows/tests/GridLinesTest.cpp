// Grid lines tell rows and cells apart: drawn as the palette or the style gives them where they
// reach the mark contrast (every light palette), else mixed toward the cells' ink by the least
// step that reaches it, the palette set before the grid is shown or while it is.
#include <gtest/gtest.h>

#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/TextInk.h"
#include "widgets/core/tests/TestPalettes.h"
#include "windows/ProgramStyle.h"
#include "windows/StatusControl.h"

namespace {

struct PaletteCase {
  const char* name;
  QPalette palette;
  bool light;
};

std::vector<PaletteCase> Palettes() {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  return {{"classic", ClassicSystemPalette(), true},
          {"Fusion's light", fusion->standardPalette(), true},
          {"dark", DarkPalette(), false}};
}

// As given in a light palette; in a dark one, at the mark contrast and no more than needed.
void ExpectLine(const QColor& line, const QColor& given, const QColor& face, bool light) {
  if (light) {
    EXPECT_EQ(line.name(), given.name());
    return;
  }
  const double ratio = ContrastRatio(FromQColor(line), FromQColor(face));
  EXPECT_GE(ratio, kMarkContrast) << qPrintable(line.name()) << " on " << qPrintable(face.name());
  EXPECT_LT(ratio, kMarkContrast + 0.05) << "no more than needed";
}

TEST(GridLines, StatusGridRowLinesReachTheMarkContrast) {
  for (const PaletteCase& p : Palettes())
    for (const bool late : {false, true}) {
      SCOPED_TRACE(testing::Message() << p.name << (late ? ", switched while shown" : ", set before"));
      const PaletteScope scope;
      if (!late) PaletteScope::Set(p.palette);
      TStatusTqCustomControl_2 window, info;
      for (TStatusTqCustomControl_2* control : {&window, &info}) {
        control->ShowWarning = [](const std::string&) {};
        control->show();
      }
      info.SetStatusColor(clInfoBk);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
      if (late) PaletteScope::Set(p.palette);
      for (TStatusTqCustomControl_2* control : {&window, &info}) {
        SCOPED_TRACE(control == &window ? "on the window face" : "on the info face");
        const QColor face = ToQColor(ColorToRGB(control == &window ? clWindow : clInfoBk));
        const QImage image = control->InputGrid()->grab().toImage();
        // Under the title row and under the first row, right of the texts.
        for (int y : {15, 31}) ExpectLine(image.pixelColor(336, y), p.palette.color(QPalette::Mid), face, p.light);
      }
    }
}

TEST(GridLines, QtTablesTakeTheProgramStylesGridLine) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  ProgramStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const PaletteCase& p : Palettes())
    for (const bool late : {false, true}) {
      SCOPED_TRACE(testing::Message() << p.name << (late ? ", switched while shown" : ", set before"));
      const PaletteScope scope;
      if (!late) PaletteScope::Set(p.palette);
      QTableWidget table(3, 3);
      table.setStyle(&style);
      table.resize(300, 120);
      table.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
      if (late) PaletteScope::Set(p.palette);
      const QImage image = table.viewport()->grab().toImage();
      QStyleOptionViewItem option;
      option.initFrom(&table);
      const QColor given = QColor::fromRgba(QRgb(fusion->styleHint(QStyle::SH_Table_GridLineColor, &option, &table)));
      // The line right of the first column and the one under the first row.
      const QPoint right(table.columnViewportPosition(1) - 1, table.rowHeight(0) / 2),
          under(table.columnWidth(0) / 2, table.rowViewportPosition(1) - 1);
      for (const QPoint at : {right, under})
        ExpectLine(image.pixelColor(at), given, table.palette().color(QPalette::Base), p.light);
    }
}

}  // namespace
