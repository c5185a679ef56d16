#include "windows/PiPFramingWindows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <vector>

#include "windows/CadragePIP.h"
#include "windows/CommitSpinEdit.h"
#include "widgets/core/OWDLists.h"
#include "windows/SmallCombo.h"
#include "windows/StoredBitmapList.h"
#include "windows/tests/PictureRatio.h"

namespace {

TEST(PiPFramingWindows, EveryControlCarriesItsName) {
  TForm_CadragePIP host;
  TForm_ManuelCadrage manual;
  for (const char* name : {"CadragePIP1", "BitBtn_Tampon", "PiPImage", "PiPTabStrip", "PiPChoiceList"})
    EXPECT_NE(host.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(host.windowTitle(), "Cadrage PiP");
  EXPECT_EQ(host.BitBtn_Tampon->text(), "Tampon: Off");
  EXPECT_EQ(manual.windowTitle(), "PiP adjustment");
  for (const char* name : {"Label_Mask", "Label_PiP", "Label1", "BitBtn_Window", "BitBtn_Image",
                           "SmallCombo_AspectRatioPiP", "SpeedButton_NoScale", "Button_Ok"})
    EXPECT_NE(manual.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_NE(manual.findChild<QMenu*>("PopupMenu_AspectRatioPiP"), nullptr);
  for (char c = 'A'; c <= 'H'; ++c) {
    EXPECT_NE(manual.findChild<QLabel*>(QString("Label_EFFP") + c), nullptr);
    auto* spin = dynamic_cast<TOWDSpinEdit*>(manual.findChild<QWidget*>(QString("SpinEdit_EFFP") + c));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->MaxValue(), 255);
    EXPECT_EQ(spin->MinValue(), 0);
    EXPECT_EQ(spin->Text(), "0");
    EXPECT_EQ(spin->Bevel().Mode(), bmWindows);
    EXPECT_EQ(spin->Caret().BlinkRate(), 530);
    EXPECT_TRUE(spin->AutoSelect());
    EXPECT_EQ(spin->CustomButtons().Count(), 0);
  }
  EXPECT_EQ(manual.SmallCombo_AspectRatioPiP->ItemIndex(), 0);
}

TEST(PiPFramingWindows, ControlPaintsTheWindowAndKeepsTheStripAboveIt) {
  TForm_CadragePIP host;
  TCadragePIP& control = *host.CadragePIP1;
  EXPECT_EQ(control.size(), QSize(340, 255));
  EXPECT_GE(control.y(), 25);
  auto* strip = host.findChild<QTabBar*>("PiPTabStrip");
  EXPECT_EQ(strip->geometry(), QRect(control.x(), control.y() - 25, 340, 25));
  control.Rules().Set(PiPValue::MaskHSIZ, 128);
  control.Rules().Set(PiPValue::MaskVSIZ, 128);
  const QImage& picture = control.Picture();
  ASSERT_EQ(picture.size(), QSize(340, 255));
  // The image has the window's size: its blue frame is drawn over the window's red outline.
  EXPECT_EQ(QColor(picture.pixel(87, 100)), QColor(Qt::blue));   // the window's left edge
  EXPECT_EQ(QColor(picture.pixel(100, 65)), QColor(Qt::blue));   // its top edge
  int hatched = 0;  // red hatching inside the window
  for (int y = 70; y < 120; ++y)
    for (int x = 92; x < 160; ++x) hatched += QColor(picture.pixel(x, y)) == QColor(Qt::red);
  EXPECT_GT(hatched, 100);
  EXPECT_EQ(QColor(picture.pixel(300, 240)), QColor(Qt::white));  // outside the frame
  EXPECT_EQ(QColor(picture.pixel(252, 80)), QColor(Qt::black));   // the frame's right edge, exclusive
  EXPECT_EQ(QColor(picture.pixel(253, 80)), QColor(Qt::white));
  control.Rules().SetTabTypeOfPiP(TTabTypeOfPiP::top_PiP);
  EXPECT_EQ(strip->currentIndex(), 1);
}

namespace {

// A window and an image larger than it, so that both hatchings show.
void ShowBothHatchings(PiPFramingRules& rules) {
  rules.Set(PiPValue::MaskHSIZ, 128);
  rules.Set(PiPValue::MaskVSIZ, 128);
  rules.Set(PiPValue::PiPHSIZ, 200);
  rules.Set(PiPValue::PiPVSIZ, 200);
}

}  // namespace

// At ratios 2 and 1.5 the miniature is drawn at the device's pixels: everything but the
// hatching is the logical picture by whole pixels, and the hatching steps by device pixels
// rather than by blocks. Asked at ratio 1 again, it is the logical picture again.
TEST(PiPFramingWindows, PictureIsDrawnAtTheDeviceRatio) {
  TForm_CadragePIP host;
  TCadragePIP& control = *host.CadragePIP1;
  ShowBothHatchings(control.Rules());
  for (TTabTypeOfPiP type : {TTabTypeOfPiP::top_Mask, TTabTypeOfPiP::top_PiP}) {
    control.Rules().SetTabTypeOfPiP(type);
    ASSERT_GT(control.Rules().Geometry().image.right, control.Rules().Geometry().window.right);
    const QImage one = control.Picture(1).copy();
    // The hatched insides: the window's, and the image's when the image is hatched too.
    QImage hatched(one.size(), QImage::Format_ARGB32);
    hatched.fill(Qt::black);
    {
      QPainter p(&hatched);
      const PiPGeometry& g = control.Rules().Geometry();
      for (const PixelRect& r : {g.window, g.image}) {
        p.fillRect(QRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2), Qt::white);
        if (type == TTabTypeOfPiP::top_Mask) break;
      }
    }
    for (qreal ratio : {2.0, 1.5}) {
      const QImage device = control.Picture(ratio).convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(device.size(), (QSizeF(340, 255) * ratio).toSize()) << ratio;
      EXPECT_FALSE(IsBlownUp(device, one)) << ratio;
      const QImage blownUp = ByWholePixels(one, device.size(), ratio);
      const QImage inside = ByWholePixels(hatched, device.size(), ratio);
      int outside = 0, differing = 0;
      for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x) {
          if (device.pixel(x, y) == blownUp.pixel(x, y)) continue;
          ++differing;
          outside += inside.pixel(x, y) != qRgb(255, 255, 255);
        }
      EXPECT_GT(differing, 0) << ratio;
      EXPECT_EQ(outside, 0) << ratio;
    }
    EXPECT_EQ(control.Picture(1), one);
  }
}

// The miniature is painted at the ratio of each paint: at 1, 2, 1.5 and 1.25 in turn, both tab
// types, what the control shows is its picture drawn on that ratio's device grid (whose
// hatching steps by device pixels, the test above).
TEST(PiPFramingWindows, PaintsThePictureAtEachRatio) {
  TForm_CadragePIP host;
  TCadragePIP& control = *host.CadragePIP1;
  ShowBothHatchings(control.Rules());
  auto* image = control.findChild<QWidget*>("PiPImage");
  ASSERT_NE(image, nullptr);
  for (TTabTypeOfPiP type : {TTabTypeOfPiP::top_Mask, TTabTypeOfPiP::top_PiP}) {
    control.Rules().SetTabTypeOfPiP(type);
    for (qreal ratio : {1.0, 2.0, 1.5, 1.25}) {
      const QImage shown = RenderAt(*image, ratio);
      EXPECT_EQ(DifferingPixels(shown, control.Picture(ratio)), 0)
          << (type == TTabTypeOfPiP::top_Mask ? "mask" : "PiP") << " at " << ratio;
    }
  }
}

// TabShow shows and hides the strip by itself; TabPos and Tab_RefreshConcept place it again.
TEST(PiPFramingWindows, TabPropertiesMoveTheStripThemselves) {
  TForm_CadragePIP host;
  TCadragePIP& control = *host.CadragePIP1;
  PiPFramingRules& rules = control.Rules();
  auto* strip = host.findChild<QTabBar*>("PiPTabStrip");
  rules.SetTabShow(false);
  EXPECT_TRUE(strip->isHidden());
  rules.SetTabShow(true);
  EXPECT_FALSE(strip->isHidden());
  rules.SetTabPos(TTabPosition::tpBottom);
  EXPECT_EQ(strip->geometry(), QRect(control.x(), control.y() + control.height(), control.width(), 25));
  EXPECT_FALSE(rules.Tab_RefreshConcept());
  // A strip moved by hand comes back with a refresh.
  strip->move(0, 0);
  bool seenTrue = false;
  const auto place = rules.OnPlaceTabStrip;
  rules.OnPlaceTabStrip = [&] {
    seenTrue = rules.Tab_RefreshConcept();
    place();
  };
  rules.SetTab_RefreshConcept(true);
  EXPECT_TRUE(seenTrue);
  EXPECT_FALSE(rules.Tab_RefreshConcept());
  EXPECT_EQ(strip->geometry(), QRect(control.x(), control.y() + control.height(), control.width(), 25));
}

// The strip takes its side's shape with its place: on the left or right its tabs stand one
// above the other and face the control.
TEST(PiPFramingWindows, TheStripsShapeFollowsItsSide) {
  TForm_CadragePIP host;
  TCadragePIP& control = *host.CadragePIP1;
  control.move(60, 40);
  auto* strip = host.findChild<QTabBar*>("PiPTabStrip");
  EXPECT_EQ(strip->shape(), QTabBar::RoundedNorth);
  struct Case {
    TTabPosition pos;
    QTabBar::Shape shape;
    QRect place;
  };
  const QRect c = control.geometry();
  const Case cases[] = {
      {TTabPosition::tpLeft, QTabBar::RoundedWest, QRect(c.left() - 25, c.top(), 25, c.height())},
      {TTabPosition::tpRight, QTabBar::RoundedEast, QRect(c.left() + c.width(), c.top(), 25, c.height())},
      {TTabPosition::tpBottom, QTabBar::RoundedSouth, QRect(c.left(), c.top() + c.height(), c.width(), 25)},
      {TTabPosition::tpTop, QTabBar::RoundedNorth, QRect(c.left(), c.top() - 25, c.width(), 25)},
  };
  for (const Case& k : cases) {
    control.Rules().SetTabPos(k.pos);
    EXPECT_EQ(strip->shape(), k.shape) << int(k.pos);
    EXPECT_EQ(strip->geometry(), k.place) << int(k.pos);
    const bool vertical = k.pos == TTabPosition::tpLeft || k.pos == TTabPosition::tpRight;
    const QRect window = strip->tabRect(0), image = strip->tabRect(1);
    EXPECT_EQ(vertical, image.top() >= window.bottom() && image.left() == window.left()) << int(k.pos);
  }
}

TEST(PiPFramingWindows, ImageControlsHideAndGlyphsShowTheLock) {
  TForm_ManuelCadrage manual;
  manual.show();
  manual.ShowImageControls(false);
  EXPECT_FALSE(manual.SpinEdit_EFFP[6]->isVisible());
  EXPECT_FALSE(manual.BitBtn_Image->isVisible());
  EXPECT_TRUE(manual.SpinEdit_EFFP[5]->isVisible());
  // Glyph 0 unlocked, 1 locked, from the window's bitmap list.
  ASSERT_EQ(manual.LockGlyphs->Count(), 2);
  const QImage open = GlyphPixmap(manual.LockGlyphs->GetBitmapItem(0)->Bitmap()).toImage();
  const QImage locked = GlyphPixmap(manual.LockGlyphs->GetBitmapItem(1)->Bitmap()).toImage();
  EXPECT_NE(open, locked);
  const auto shown = [](QPushButton* b) { return b->icon().pixmap(b->iconSize()).toImage(); };
  EXPECT_EQ(shown(manual.BitBtn_Window), open.convertToFormat(shown(manual.BitBtn_Window).format()));
  manual.SetLockGlyph(manual.BitBtn_Window, true);
  EXPECT_EQ(manual.BitBtn_Window->property("glyph").toInt(), 1);
  EXPECT_EQ(shown(manual.BitBtn_Window), locked.convertToFormat(shown(manual.BitBtn_Window).format()));
}

TEST(PiPFramingWindows, UnboundSelectHandlersAndPartLabelsChooseWhatTheControlEdits) {
  TForm_CadragePIP host;
  PiPFramingRules& rules = host.CadragePIP1->Rules();
  QPushButton sender;
  host.SelectPiP(&sender);
  EXPECT_EQ(rules.TabTypeOfPiP(), TTabTypeOfPiP::top_PiP);
  EXPECT_EQ(sender.text(), "pip");
  host.SelectMask(&sender);
  EXPECT_EQ(rules.TabTypeOfPiP(), TTabTypeOfPiP::top_Mask);
  EXPECT_EQ(sender.text(), "Mask");
  host.SelectPiP();
  EXPECT_EQ(rules.TabTypeOfPiP(), TTabTypeOfPiP::top_PiP);
  host.SelectMask();
  EXPECT_EQ(rules.TabTypeOfPiP(), TTabTypeOfPiP::top_Mask);

  TForm_ManuelCadrage manual;
  std::vector<bool> clicks;
  manual.OnPartClick = [&](bool image) { clicks.push_back(image); };
  manual.show();
  QTest::mouseClick(manual.Label_PiP, Qt::LeftButton);
  QTest::mouseClick(manual.Label_Mask, Qt::LeftButton);
  QTest::mouseClick(manual.Label_PiP, Qt::RightButton);
  QTest::mouseClick(manual.Label_EFFP[0], Qt::LeftButton);
  EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
}

}  // namespace
