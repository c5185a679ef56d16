// The program's drawn pictures at device pixel ratios 2 and 1.5: drawn at the device's pixels
// rather than blown up, and at ratio 1 the pixels they always had.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPainter>
#include <QString>

#include "windows/DrawnPicture.h"
#include "windows/GestionSlide.h"
#include "windows/ProgramImages.h"
#include "windows/tests/PictureRatio.h"

namespace {

struct IconCase {
  const char* name;
  QIcon icon;
  QSize size;
  quint64 atRatio1;
};

TEST(DrawnPicture, IconsAreDrawnAtTheRatioAskedAndUnchangedAtRatio1) {
  const IconCase cases[] = {
      {"delete", ProgramIcon(kImageDelete), {16, 16}, 0x3f55655fe030a425},
      {"refresh", ProgramIcon(kImageRefresh), {16, 16}, 0xef89488a3fce883d},
      {"load", ProgramIcon(kImageLoad), {16, 16}, 0x735eeb531fac091b},
      {"connected", ConnectionPicture(true).Icon(), {20, 20}, 0xa1c642550b3e90ad},
      {"not connected", ConnectionPicture(false).Icon(), {20, 20}, 0x48c2f60dc951c029},
      {"inputs", SettingsPageGlyph("TabSheet_Setting"), {32, 32}, 0x696ba23643c7c3a5},
      {"output", SettingsPageGlyph("TabSheet_Output"), {32, 32}, 0x8f8fd5a842596915},
      {"image", SettingsPageGlyph("TabSheet_Image"), {32, 32}, 0xba58aa477bfdec83},
      {"logo", SettingsPageGlyph("TabSheet_LogoFrame"), {32, 32}, 0xdc0136709499c09},
      {"audio", SettingsPageGlyph("TabSheet_Audio"), {32, 32}, 0x3bf9d8ae8d14d8a7},
      {"transition", SettingsPageGlyph("TabSheet_transition"), {32, 32}, 0x659446954389881a},
  };
  for (const IconCase& c : cases) {
    const QImage one = c.icon.pixmap(c.size, 1.0).toImage();
    EXPECT_EQ(one.size(), c.size) << c.name;
    EXPECT_EQ(PixelHash(one), c.atRatio1) << c.name;
    for (qreal ratio : {2.0, 1.5}) {
      const QPixmap device = c.icon.pixmap(c.size, ratio);
      EXPECT_EQ(device.size(), c.size * ratio) << c.name << " " << ratio;
      EXPECT_EQ(device.devicePixelRatio(), ratio) << c.name;
      EXPECT_FALSE(IsBlownUp(device.toImage(), one)) << c.name << " " << ratio;
    }
  }
  // A disabled face keeps the ratio, so that it is not shown at twice its size.
  const QPixmap disabled = ProgramIcon(kImageLoad).pixmap(QSize(16, 16), 2.0, QIcon::Disabled);
  EXPECT_EQ(disabled.size(), QSize(32, 32));
  EXPECT_EQ(disabled.devicePixelRatio(), 2.0);
}

// The label paints the drawing at the ratio of each paint: moved between screens, it follows.
TEST(DrawnPicture, LabelPaintsAtTheRatioOfEachPaint) {
  DrawnPictureLabel label;
  label.SetPicture(ConnectionPicture(true));
  label.resize(20, 20);
  const QImage one = ConnectionPicture(true).Pixmap(1).toImage();
  EXPECT_EQ(label.pixmap().toImage(), one);
  for (qreal ratio : {2.0, 1.5, 1.0, 2.0}) {
    const QImage shown = RenderAt(label, ratio).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, ConnectionPicture(true).Pixmap(ratio).toImage().convertToFormat(QImage::Format_ARGB32)) << ratio;
    if (ratio != 1) {
      EXPECT_FALSE(IsBlownUp(shown, one)) << ratio;
    }
  }
  // A pixmap set as data is the label's own, blown up by whole pixels like any label's.
  QPixmap data(20, 20);
  data.fill(Qt::red);
  label.setPixmap(data);
  EXPECT_TRUE(IsBlownUp(RenderAt(label, 2), data.toImage()));
}

}  // namespace
