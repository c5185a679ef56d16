// Qt's containers on the program's windows: tab panes, the selected tab and the insides of
// group boxes show the palette's Window colour, the face the library's classic controls are
// painted in, so that those controls never stand as blocks on them. In a light and a dark
// palette, over Fusion and over Qt's "Windows" style, at ratios 1, 1.5 and 2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/LogoPage.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "mainwindow/tests/QuietOptions.h"
#include "mainwindow/tests/SimConnection.h"
#include "mainwindow/tests/TempFolder.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/tests/DrawTestUtil.h"
#include "widgets/core/tests/TestPalettes.h"
#include "windows/ProgramStyle.h"

namespace {

constexpr double kRatios[] = {1, 1.5, 2};

std::unique_ptr<QStyle> MakeStyle(const char* name) {
  return std::unique_ptr<QStyle>(QStyleFactory::create(QLatin1String(name)));
}

// The device pixels of a logical rectangle in a picture of any ratio.
QRect Device(const QImage& image, const QRect& logical) {
  return draw_test::DeviceRect({logical.left(), logical.top(), logical.right() + 1, logical.bottom() + 1},
                               image.devicePixelRatio());
}

// The colour most pixels of the logical area have: a control's face.
QRgb MostCommon(const QImage& image, const QRect& logical) {
  std::map<QRgb, int> counts;
  const QRect area = Device(image, logical) & image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  QRgb best = 0;
  int most = -1;
  for (const auto& [colour, n] : counts)
    if (n > most) best = colour, most = n;
  return best;
}

std::string Hex(QRgb c) { return QColor(c).name().toStdString(); }

// The colour of a logical pixel; "mixed" when its device pixels differ.
std::string At(const QImage& image, QPoint logical) {
  const QRect d = Device(image, QRect(logical, QSize(1, 1)));
  const QRgb first = image.pixel(d.topLeft());
  for (int y = d.top(); y <= d.bottom(); ++y)
    for (int x = d.left(); x <= d.right(); ++x)
      if (image.pixel(x, y) != first) return "mixed";
  return Hex(first);
}

struct Look {
  const char* palette;
  const char* base;
};

std::string Name(const Look& look) {
  return std::string(look.base) + (std::string(look.palette) == "dark" ? "Dark" : "Light");
}
void PrintTo(const Look& look, std::ostream* out) { *out << Name(look); }

// The program's style over the named style, as the application's.
void UseProgramStyleOver(const char* base) {
  // The library's themed parts draw with the style the old one wraps, which goes with it.
  SetThemeStyle(nullptr);
  QApplication::setStyle(MakeStyle(base).release());
  UseProgramStyle();
}

class ContainerLook : public testing::TestWithParam<Look> {
 protected:
  ContainerLook() {
    UseProgramStyleOver(GetParam().base);
    TOWDApplication::Options o;
    o.lockFolder = QString::fromStdString(folder.File(""));
    o.programName = "tarnel";
    library = std::make_unique<OWDLibraryScope>(std::move(o));
    windows = StartProgram(QuietOptions(folder.File("")));
    main = windows->Form_Main_Zorvane.get();
    EXPECT_TRUE(ConnectToSim(*main, sim, 88));
    QApplication::setPalette(std::string(GetParam().palette) == "dark" ? DarkPalette()
                                                                       : MakeStyle("Fusion")->standardPalette());
  }
  ~ContainerLook() override {
    windows.reset();
    QApplication::setPalette(saved);
    UseProgramStyleOver("Fusion");
  }

  // The settings window on a page, as the operator sees it.
  void Page(QWidget* sheet) {
    TForm_Settings& settings = *windows->Form_Settings;
    settings.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&settings));
    TGestionSlide& slide = *settings.GestionSlide1;
    const int i = slide.SheetIndex(sheet);
    EXPECT_GE(i, 0);
    if (i >= 0) slide.Button(i)->click();
    EXPECT_TRUE(WaitFor([&] { return !slide.Rules().Sliding(); }, 5000));
    RunFor(50);
  }
  QImage Settings(double ratio) const { return draw_test::RenderAt(*windows->Form_Settings, ratio); }
  QRect InSettings(const QWidget* w) const {
    return QRect(w->mapTo(windows->Form_Settings.get(), QPoint(0, 0)), w->size());
  }

  const QPalette saved = QApplication::palette();
  TempFolder folder;
  std::unique_ptr<OWDLibraryScope> library;
  SimDeviceServer sim;
  std::unique_ptr<ProgramWindows> windows;
  TForm_Main_Zorvane* main = nullptr;
};

TEST_P(ContainerLook, TabPanesAndTheSelectedTabShowTheLibraryFace) {
  const QRgb face = QApplication::palette().color(QPalette::Window).rgb();
  LogoPage& page = *main->TabSheet_LogoFrame;
  Page(&page);
  // Recording a logo shows the luma key type.
  page.ModeStrip(kLogoMain)->setCurrentIndex(1);
  ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().LMODE() == 1; }));
  RunFor(50);
  const auto* group = page.findChild<QWidget*>(QStringLiteral("OWDRadioGroup_LumaKeyTypeM"));
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->isVisible());
  const QRect g = InSettings(group);
  for (double ratio : kRatios) {
    SCOPED_TRACE(ratio);
    const QImage shot = Settings(ratio);
    EXPECT_EQ(Hex(MostCommon(shot, g)), Hex(face));
    // The pane on either side of the group.
    for (QPoint beside : {QPoint(g.left() - 3, g.center().y()), QPoint(g.right() + 3, g.center().y())})
      EXPECT_EQ(At(shot, beside), Hex(face)) << beside.x() << "," << beside.y();

    // The selected tab of the panels and of the mode strip, beside its caption, from below its
    // frame lines down to the pane.
    for (QTabBar* bar : {page.Panels()->tabBar(), page.ModeStrip(kLogoMain)}) {
      SCOPED_TRACE(bar->objectName().toStdString());
      const QRect tab = bar->tabRect(bar->currentIndex()).translated(InSettings(bar).topLeft());
      for (int x : {tab.left() + 3, tab.right() - 3})
        for (int y = tab.top() + 3; y <= tab.bottom(); ++y) EXPECT_EQ(At(shot, {x, y}), Hex(face)) << x << "," << y;
    }
  }
}

TEST_P(ContainerLook, GroupBoxesShowTheLibraryFaceInside) {
  const QRgb face = QApplication::palette().color(QPalette::Window).rgb();
  // "Automatic" and an "H. sync load" group, each in its group box.
  struct {
    QWidget* page;
    const char* control;
  } rows[] = {{main->TabSheet_Audio, "OWDRadioButton_AMODEM"}, {main->TabSheet_Setting, "OWDRadioButton_HiZ1"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.control);
    Page(row.page);
    const auto* control = row.page->findChild<QWidget*>(QLatin1String(row.control));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible());
    const auto* box = qobject_cast<const QGroupBox*>(control->parentWidget());
    ASSERT_NE(box, nullptr);
    const QRect c = InSettings(control), b = InSettings(box);
    for (double ratio : kRatios) {
      SCOPED_TRACE(ratio);
      const QImage shot = Settings(ratio);
      EXPECT_EQ(Hex(MostCommon(shot, c)), Hex(face));
      // The box's inside beside the control and along its bottom, inside the frame lines (Fusion
      // scales its frame's picture: past 1 its sides reach into their third logical pixel).
      EXPECT_EQ(At(shot, {c.left() - 2, c.center().y()}), Hex(face));
      const int inset = ratio == 1 ? 3 : 4;
      for (int x = b.left() + inset; x <= b.right() - inset; x += 5)
        EXPECT_EQ(At(shot, {x, b.bottom() - 3}), Hex(face)) << x;
    }
  }
}

// The image page shows two tab widgets whose panes are large at ratio 2: painting them in turn
// finds the pictures of their frames kept, after the first paint.
TEST_P(ContainerLook, ImagePanesRepaintFromKeptPictures) {
  ImagePage& page = *main->TabSheet_Image;
  Page(&page);
  std::vector<QTabWidget*> panes;
  for (QTabWidget* tabs : page.findChildren<QTabWidget*>())
    if (tabs->isVisible()) panes.push_back(tabs);
  ASSERT_EQ(panes.size(), 2u);
  for (QTabWidget* tabs : panes) draw_test::RenderAt(*tabs, 2);
  const int made = ProgramStylePictures();
  for (int round = 0; round < 3; ++round)
    for (QTabWidget* tabs : panes) draw_test::RenderAt(*tabs, 2);
  EXPECT_EQ(ProgramStylePictures() - made, 0);
}

// The library's themed parts look as they did before the program's style came over the
// application's: a scroll arrow longer than the style's own is drawn as the wrapped style
// draws it.
TEST_P(ContainerLook, LibraryThemedPartsAreTheWrappedStyles) {
  auto* program = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(program, nullptr);
  const std::optional<ThemeHandle> theme = OpenThemeData("SCROLLBAR");
  ASSERT_TRUE(theme);
  auto draw = [&] {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    Canvas canvas(image);
    EXPECT_TRUE(DrawThemeBackground(canvas, *theme, 1, 5, {4, 4, 34, 34}));
    return image;
  };
  const QImage drawn = draw();
  const std::unique_ptr<QStyle> base = MakeStyle(GetParam().base);
  SetThemeStyle(base.get());
  const QImage plain = draw();
  SetThemeStyle(program->baseStyle());
  EXPECT_EQ(drawn, plain);
}

INSTANTIATE_TEST_SUITE_P(Looks, ContainerLook,
                         testing::Values(Look{"light", "Fusion"}, Look{"dark", "Fusion"}, Look{"light", "Windows"},
                                         Look{"dark", "Windows"}),
                         [](const testing::TestParamInfo<Look>& info) { return Name(info.param); });

}  // namespace
