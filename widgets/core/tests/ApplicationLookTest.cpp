#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <map>
#include <set>

#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDGlyph.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/OWDCustomPanel.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDGradient.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/OWDSBar.h"
#include "widgets/core/OWDTechnicalLine.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Count;
using draw_test::Px;

// Gives the application a palette and a font for one test, and the pinned ones back after it.
class ApplicationLook : public testing::Test {
 protected:
  void SetUp() override {
    savedPalette_ = QApplication::palette();
    savedFont_ = QApplication::font();
  }
  void TearDown() override {
    QApplication::setPalette(savedPalette_);
    QApplication::setFont(savedFont_);
  }

  // Qt's own default look: a 239 grey face whose Midlight is darker than the face.
  static QPalette QtDefaultPalette() {
    QPalette p(QColor(239, 239, 239), QColor(239, 239, 239));
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Light, QColor(255, 255, 255)},    {QPalette::Midlight, QColor(202, 202, 202)},
        {QPalette::Dark, QColor(159, 159, 159)},     {QPalette::Mid, QColor(184, 184, 184)},
        {QPalette::Shadow, QColor(118, 118, 118)},   {QPalette::Base, QColor(255, 255, 255)},
        {QPalette::Text, QColor(0, 0, 0)},           {QPalette::WindowText, QColor(0, 0, 0)},
        {QPalette::ButtonText, QColor(0, 0, 0)},     {QPalette::Highlight, QColor(48, 140, 198)},
        {QPalette::HighlightedText, Qt::white},      {QPalette::ToolTipBase, QColor(255, 255, 220)},
        {QPalette::ToolTipText, QColor(1, 2, 3)},    {QPalette::Link, QColor(0, 0, 255)},
    };
    for (const auto& [role, color] : roles)
      for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) p.setColor(g, role, color);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(190, 190, 190));
    return p;
  }

  // The classic look with other colours for the roles a control's face and edges are drawn in.
  struct Colours {
    QColor face, base, light, midlight, dark, shadow;
    std::vector<TColor> All() const {
      std::vector<TColor> all;
      for (const QColor& c : {face, base, light, midlight, dark, shadow}) all.push_back(FromQColor(c));
      return all;
    }
  };
  static QPalette With(const Colours& c) {
    QPalette p = ClassicSystemPalette();
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, c.face}, {QPalette::Button, c.face},     {QPalette::Base, c.base},
        {QPalette::Light, c.light}, {QPalette::Midlight, c.midlight}, {QPalette::Dark, c.dark},
        {QPalette::Shadow, c.shadow},
    };
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      for (const auto& [role, color] : roles) p.setColor(g, role, color);
    return p;
  }

 private:
  QPalette savedPalette_;
  QFont savedFont_;
};

int Lightness(TColor c) { return ToQColor(c).lightness(); }

TEST_F(ApplicationLook, SystemColoursAreThePalettesRoles) {
  const unsigned before = SystemColorGeneration();
  QApplication::setPalette(QtDefaultPalette());
  EXPECT_NE(SystemColorGeneration(), before);
  const std::map<TColor, TColor> expected = {
      {clBtnFace, RGB(239, 239, 239)},      {clMenu, RGB(239, 239, 239)},       {clScrollBar, RGB(239, 239, 239)},
      {kSystemColor + 30, RGB(239, 239, 239)}, {clWindow, RGB(255, 255, 255)}, {clWindowText, RGB(0, 0, 0)},
      {clBtnHighlight, RGB(255, 255, 255)}, {clBtnShadow, RGB(159, 159, 159)}, {cl3DDkShadow, RGB(118, 118, 118)},
      {clHighlight, RGB(48, 140, 198)},     {clHighlightText, RGB(255, 255, 255)}, {clGrayText, RGB(190, 190, 190)},
      {clInfoBk, RGB(255, 255, 220)},       {clInfoText, RGB(1, 2, 3)},          {kSystemColor + 26, RGB(0, 0, 255)},
      // No role in Qt: the classic scheme's.
      {clActiveCaption, RGB(10, 36, 106)},  {clBackground, RGB(58, 110, 165)},  {clWindowFrame, RGB(0, 0, 0)},
      {clAppWorkSpace, RGB(128, 128, 128)}, {clInactiveCaptionText, RGB(212, 208, 200)},
  };
  for (const auto& [color, rgb] : expected) EXPECT_EQ(ColorToRGB(color), rgb) << std::hex << color;
  // Plain colours never follow.
  EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), RGB(1, 2, 3));

  // Qt's Midlight lies below the face: the 3D light is taken between face and highlight, so a
  // raised edge keeps its classic order.
  EXPECT_EQ(ColorToRGB(cl3DLight), RGB(247, 247, 247));
  for (const QPalette& p : {QtDefaultPalette(), ClassicSystemPalette()}) {
    QApplication::setPalette(p);
    EXPECT_GE(Lightness(ColorToRGB(clBtnHighlight)), Lightness(ColorToRGB(cl3DLight)));
    EXPECT_GE(Lightness(ColorToRGB(cl3DLight)), Lightness(ColorToRGB(clBtnFace)));
    EXPECT_GT(Lightness(ColorToRGB(clBtnFace)), Lightness(ColorToRGB(clBtnShadow)));
    EXPECT_GT(Lightness(ColorToRGB(clBtnShadow)), Lightness(ColorToRGB(cl3DDkShadow)));
  }
  // The classic palette gives the classic scheme back, Midlight included.
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(cl3DLight), RGB(234, 232, 228));
}

TEST_F(ApplicationLook, TheDefaultFontIsTheApplicationsAndRendersAsItsTextDoes) {
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setPixelSize(15);
  QApplication::setFont(font);
  const ::Font f;
  EXPECT_EQ(f.Name(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(f.Height(), 15);
  EXPECT_TRUE(f.Antialiased());

  // A point-sized font gives its size on the screen in pixels.
  font = QFont(QStringLiteral("DejaVu Sans"));
  font.setPointSize(9);
  QApplication::setFont(font);
  EXPECT_EQ(::Font().Height(), QFontInfo(font).pixelSize());

  // Without antialiasing in the application, the default quality has none either; an
  // explicit quality stays as set.
  font.setStyleStrategy(QFont::NoAntialias);
  QApplication::setFont(font);
  ::Font plain, smooth;
  smooth.SetQuality(fqAntialiased);
  EXPECT_FALSE(plain.Antialiased());
  EXPECT_TRUE(smooth.Antialiased());

  // Drawn: more than two colours only where antialiased.
  auto colours = [](const ::Font& font) {
    QImage img = draw_test::White(60, 20);
    {
      Canvas canvas(img);
      canvas.SetFont(font);
      canvas.Font().SetColor(clBlack);
      canvas.Brush().SetStyle(bsClear);
      canvas.TextOut(2, 2, QStringLiteral("Wq"));
    }
    std::set<QRgb> seen;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) seen.insert(img.pixel(x, y));
    return seen.size();
  };
  EXPECT_EQ(colours(plain), 2u);
  EXPECT_GT(colours(smooth), 2u);
  font.setStyleStrategy(QFont::PreferDefault);
  QApplication::setFont(font);
  EXPECT_GT(colours(::Font()), 2u);
}

// Pictures kept between paints are drawn again in the new colours: the pattern of a system
// colour and a glyph's derived disabled image.
TEST_F(ApplicationLook, PicturesOfSystemColoursFollowTheirChange) {
  const Colours first{{90, 200, 120}, {250, 240, 170}, {252, 230, 250}, {150, 235, 175}, {40, 110, 60}, {20, 50, 30}};
  const Colours second{{200, 90, 160}, {170, 240, 250}, {255, 250, 235}, {230, 150, 205}, {110, 40, 90}, {50, 20, 40}};
  QApplication::setPalette(With(first));
  OWDPatternBitmap pattern;
  TOWDGlyph glyph;
  Bitmap picture(8, 8, 24);
  picture.Fill(qRgb(255, 0, 255));
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) picture.SetPixel(x, y, qRgb(0, 0, 0));
  glyph.SetBitmap(picture);
  auto disabled = [&] {
    const int slot = glyph.GetImageIndex(1);
    EXPECT_GE(slot, 0);
    return glyph.List()->Strip().Image().copy(slot * 8, 0, 8, 8).convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_EQ(pattern.Get(clBtnFace).Pixel(1, 0), ToQRgb(FromQColor(first.face)));
  EXPECT_GT(Count(disabled(), FromQColor(first.dark)), 0);

  QApplication::setPalette(With(second));
  EXPECT_EQ(pattern.Get(clBtnFace).Pixel(1, 0), ToQRgb(FromQColor(second.face)));
  const QImage now = disabled();
  EXPECT_EQ(Count(now, FromQColor(first.dark)), 0);
  EXPECT_GT(Count(now, FromQColor(second.dark)), 0);
}

// A ramp of system colours is read and drawn in today's colours, not in those it was built in.
TEST_F(ApplicationLook, GradientsOfSystemColoursFollowTheirChange) {
  const Colours first{{90, 200, 120}, {250, 240, 170}, {252, 230, 250}, {150, 235, 175}, {40, 110, 60}, {20, 50, 30}};
  const Colours second{{200, 90, 160}, {170, 240, 250}, {255, 250, 235}, {230, 150, 205}, {110, 40, 90}, {50, 20, 40}};
  QApplication::setPalette(With(first));
  TOWDFillObject fill;
  fill.SetStyle(sfGradient);
  TOWDGradient& two = fill.Gradient();
  two.SetColor(clBtnFace);
  two.SetEndColor(clBtnShadow);
  two.SetColorCount(8);
  two.SetPaletteRealize(true);
  TOWDGradient several;
  several.SetTwoColors(false);
  several.SetColorList({clWindow, clBtnFace, clRed});
  EXPECT_EQ(two.Colors().front(), FromQColor(first.face));

  QApplication::setPalette(With(second));
  const TColor face = FromQColor(second.face), dark = FromQColor(second.dark);
  EXPECT_EQ(two.Colors().front(), face);
  EXPECT_EQ(two.Colors().back(), dark);
  ASSERT_TRUE(two.GetPalette());
  const PaletteEntry& entry = two.GetPalette()->entries.front();
  EXPECT_EQ(RGB(entry.r, entry.g, entry.b), face);
  ASSERT_EQ(several.Colors().size(), 9u);
  EXPECT_EQ(several.Colors()[0], FromQColor(second.base));
  EXPECT_EQ(several.Colors()[4], face);

  QImage drawn = draw_test::White(40, 24);
  {
    Canvas canvas(drawn);
    fill.PaintRect(canvas, {0, 0, 40, 24}, clWhite);
  }
  for (const QColor& old : {first.face, first.dark}) EXPECT_EQ(Count(drawn, FromQColor(old)), 0);
  EXPECT_GT(Count(drawn, face), 0);
  EXPECT_GT(Count(drawn, dark), 0);
}

QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A provider whose picture is smaller than its children: beyond it they show their face.
class SmallPicture : public TOWDCustomControl {
 public:
  explicit SmallPicture(QWidget* parent) : TOWDCustomControl(parent), picture(8, 8) { picture.Fill(qRgb(1, 2, 3)); }
  Bitmap picture;
  Bitmap* GetBackgroundBitmap() override { return &picture; }
  bool HasBackgroundProvider() override { return true; }
};

// The buffered picture of a background effect is made again in the new colours.
TEST_F(ApplicationLook, BufferedBackgroundEffectFollowsAPaletteChange) {
  const Colours first{{90, 200, 120}, {250, 240, 170}, {252, 230, 250}, {150, 235, 175}, {40, 110, 60}, {20, 50, 30}};
  const Colours second{{200, 90, 160}, {170, 240, 250}, {255, 250, 235}, {230, 150, 205}, {110, 40, 90}, {50, 20, 40}};
  QApplication::setPalette(With(first));
  QWidget window;
  window.resize(120, 80);
  SmallPicture back(&window);
  back.SetBounds(0, 0, 120, 80);
  TOWDCustomPanel panel(&back);
  panel.SetBounds(4, 4, 60, 40);
  panel.SetTransparent(true);
  // A flip keeps the colours: the face beyond the picture shows as it is.
  panel.BackFX().SetSwitch(TOWDBitmapEffectObject::kFlipVertical, true);
  panel.BackFX().SetSwitch(TOWDBitmapEffectObject::kBuffered, true);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QImage before = Grab(panel);
  ASSERT_GT(Count(before, FromQColor(first.face)), 0);
  ASSERT_TRUE(panel.BackFX().CacheValid());

  QApplication::setPalette(With(second));
  QApplication::processEvents();
  const QImage after = Grab(panel);
  EXPECT_EQ(Count(after, FromQColor(first.face)), 0);
  EXPECT_EQ(Count(after, FromQColor(second.face)), Count(before, FromQColor(first.face)));
  ASSERT_NE(panel.BackFX().Buffer(), nullptr);
  const QImage buffer = panel.BackFX().Buffer()->Image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Count(buffer, FromQColor(first.face)), 0);
}

// The library's controls on one window, each painting its face in clBtnFace.
struct FaceWindow {
  QWidget window;
  TOWDRadioGroup group{&window};
  TOWDCheckBox check{&window};
  TOWDScrollBar bar{&window};
  TOWDCustomGroupBox box{&window};
  // A windowless control and a transparent one.
  TOWDTechnicalLine line{&window};
  TOWDCheckBox clear{&window};
  std::map<QWidget*, int> paints;

  FaceWindow() {
    window.resize(300, 220);
    group.SetBounds(5, 5, 180, 80);
    group.SetCaption("Group");
    group.Items().SetLines({"One", "Two"});
    check.SetBounds(5, 95, 100, 17);
    check.SetCaption("Check");
    check.SetChecked(true);
    bar.SetBounds(5, 120, 200, 17);
    bar.SetPosition(40);
    box.SetBounds(5, 145, 180, 60);
    box.SetCaption("Box");
    line.SetBounds(200, 5, 60, 20);
    clear.SetBounds(200, 40, 80, 17);
    clear.SetCaption("Clear");
    clear.SetTransparent(true);
    for (TOWDCustomControl* c : Controls()) c->SetCtlXP(false);
    for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(&counter);
    counter.paints = &paints;
  }
  std::vector<TOWDCustomControl*> Controls() { return {&group, &check, &bar, &box}; }
  static QImage Shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  struct PaintCounter : QObject {
    std::map<QWidget*, int>* paints = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++(*paints)[static_cast<QWidget*>(o)];
      return false;
    }
  } counter;
};

TEST_F(ApplicationLook, ControlsPaintTheirFaceInThePalettesWindowColourAndFollowItsChanges) {
  const Colours first{{90, 200, 120}, {250, 240, 170}, {252, 230, 250}, {150, 235, 175}, {40, 110, 60}, {20, 50, 30}};
  const Colours second{{200, 90, 160}, {170, 240, 250}, {255, 250, 235}, {230, 150, 205}, {110, 40, 90}, {50, 20, 40}};
  QApplication::setPalette(With(first));
  FaceWindow w;
  w.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));

  auto faceAt = [](QWidget& control, int x, int y) { return Px(FaceWindow::Shot(control), x, y); };
  // A blank place of each control's face: beside the items, beside the caption, in the
  // thumb, inside the box.
  auto checkFaces = [&](const Colours& colours) {
    const TColor rgb = FromQColor(colours.face);
    EXPECT_EQ(faceAt(w.group, 170, 70), rgb);
    EXPECT_EQ(faceAt(w.check, 95, 8), rgb);
    const QRect thumb = w.bar.Thumb()->geometry();
    EXPECT_EQ(faceAt(w.bar, thumb.center().x(), thumb.center().y()), rgb);
    EXPECT_EQ(faceAt(w.box, 90, 40), rgb);
  };
  checkFaces(first);
  // The check box's glyph and the bar's track are drawn from cached pictures in the face colour.
  EXPECT_GT(Count(FaceWindow::Shot(w.bar), FromQColor(first.face)), 0);

  QApplication::processEvents();
  w.paints.clear();
  QApplication::setPalette(With(second));
  // Every control is painted again, windowless and transparent ones too.
  const QList<QWidget*> shown = w.window.findChildren<QWidget*>();
  auto allPainted = [&] {
    for (QWidget* c : shown)
      if (c->isVisible() && w.paints[c] == 0) return false;
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor(allPainted, 2000));
  checkFaces(second);
  // Nothing drawn before the change keeps an old colour: the glyph strips, the bar's checker
  // pattern and its buttons' arrows included.
  for (TOWDCustomControl* c : w.Controls()) {
    const QImage shot = FaceWindow::Shot(*c);
    for (TColor old : first.All()) EXPECT_EQ(Count(shot, old), 0) << typeid(*c).name() << " " << std::hex << old;
    EXPECT_GT(Count(shot, FromQColor(second.face)), 0) << typeid(*c).name();
  }
  // The check box's glyph is drawn anew in the new window and edge colours.
  const QImage check = FaceWindow::Shot(w.check);
  for (const QColor& c : {second.base, second.dark}) EXPECT_GT(Count(check, FromQColor(c)), 0);
}

}  // namespace
