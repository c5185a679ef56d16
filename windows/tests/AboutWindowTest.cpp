/*
 * Checks the about window through its public widgets: how it unfolds and folds again, the texts
 * and parents its labels get at construction, and the picture list behind its image. Each test
 * builds its own window, so none relies on state left by another. Only the folding test shows the
 * window, because it compares heights; the others read the widgets without showing them.
 */
#include "windows/AboutWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <vector>

#include "widgets/core/OWDError.h"
#include "widgets/core/OWDLists.h"
#include "windows/StoredBitmapList.h"

namespace {

TEST(AboutWindow, OpensCompactAndTheAdvancedButtonToggles) {
  TAbout_KTR about;
  about.show();
  // Pending show and layout events have to run before the compact height is read, or it could come
  // from an unfinished layout.
  QApplication::processEvents();
  EXPECT_EQ(about.objectName(), "TAbout_KTR");
  EXPECT_EQ(about.windowTitle(), "About Tarnel remote control");
  EXPECT_EQ(about.Button_advanced->cursor().shape(), Qt::WhatsThisCursor);
  EXPECT_EQ(about.Button_advanced->text(), "Advanced >>");
  EXPECT_TRUE(about.GroupBox_checksums->isHidden());
  EXPECT_TRUE(about.GroupBox3->isHidden());
  const int compact = about.height();

  about.Button_advanced->click();
  EXPECT_EQ(about.Button_advanced->text(), "<< Advanced");
  EXPECT_FALSE(about.GroupBox_checksums->isHidden());
  EXPECT_FALSE(about.GroupBox3->isHidden());
  // The window fits what it shows.
  EXPECT_GT(about.height(), compact);
  EXPECT_TRUE(about.rect().contains(QRect(about.GroupBox3->pos(), about.GroupBox3->size())));

  about.Button_advanced->click();
  EXPECT_EQ(about.Button_advanced->text(), "Advanced >>");
  EXPECT_TRUE(about.GroupBox_checksums->isHidden());
  EXPECT_EQ(about.height(), compact);

  about.Button_ok->click();
  EXPECT_TRUE(about.isHidden());
}

TEST(AboutWindow, DesignTextsSettersAndLabelsByName) {
  TAbout_KTR about;
  EXPECT_EQ(about.Label_version->text(), "Version : ?.?.?.?");
  EXPECT_EQ(about.label_verupd->text(), "Version : ?.?");
  EXPECT_EQ(about.label_opt->text(), "OPTIONS:");
  EXPECT_EQ(about.findChild<QLabel*>("Label_Out_DVI")->text(), "- DVI Out");
  EXPECT_TRUE(about.findChild<QLabel*>("Label_installed_Out_DVI")->text().endsWith("installed"));
  EXPECT_TRUE(about.Label_installed_Carte_LAN->text().endsWith("ok"));
  EXPECT_EQ(about.Label_Carte_LAN->objectName(), "Label_Carte_LAN");
  // The pattern is anchored at the start, so adding, removing or renaming a label with this prefix
  // changes the count.
  EXPECT_EQ(about.findChildren<QLabel*>(QRegularExpression("^Label_installed_")).size(), 11);

  about.Setversionmuxoutmtbmax("1.2");
  about.Setversionmuxoutmfx("3.4");
  about.Setversionmuxoutpfx("5.6");
  EXPECT_EQ(about.findChild<QLabel*>("muxout_MTBmax")->text(), "1.2");
  EXPECT_EQ(about.findChild<QLabel*>("muxout_MFX")->text(), "3.4");
  EXPECT_EQ(about.findChild<QLabel*>("muxout_PFX")->text(), "5.6");

  // The identification labels sit in their groups.
  for (const char* name : {"label_k", "Label_MuxIN", "Label_Error", "Label_A", "Label_D", "Label_O", "Label_R",
                           "label_I1", "label_I4"}) {
    // The null check below is an ASSERT because it must end the test before parentWidget() is
    // called on a missing label.
    QLabel* label = about.IdLabel(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->parentWidget(), about.GroupBox_checksums) << name;
  }
  EXPECT_EQ(about.IdLabel("Label_test_code")->parentWidget(), about.GroupBox3);
  EXPECT_EQ(about.IdLabel("Label_test_code")->alignment(), Qt::AlignCenter);
}

TEST(AboutWindow, PicturesOnePerModelAndTwoThatBlink) {
  TAbout_KTR about;
  TOWDBitmapList& list = *about.OWDBitmapList1;
  ASSERT_EQ(list.Count(), TAbout_KTR::kPictures);
  // Pictures are compared as QImage, whose equality looks at the pixels; QPixmap offers no such
  // comparison.
  const auto picture = [&](int i) { return GlyphPixmap(list.GetBitmapItem(i)->Bitmap()).toImage(); };
  for (int i = 0; i < TAbout_KTR::kPictures; ++i) EXPECT_EQ(picture(i).size(), QSize(64, 64)) << i;
  // The last two pictures take turns when blinking, so if they were alike the blink could not be
  // seen.
  EXPECT_NE(picture(12), picture(13));
  EXPECT_NE(picture(0), picture(1));
  about.SetPictureIndex(3);
  EXPECT_EQ(about.PictureIndex(), 3);
  EXPECT_EQ(about.Image1->pixmap().toImage(), picture(3));
  about.SetPictureIndex(13);
  EXPECT_EQ(about.Image1->pixmap().toImage(), picture(13));
  // Indexes count from 0, so 13 is the last one accepted. A refused index must leave the earlier
  // one in force.
  EXPECT_THROW(about.SetPictureIndex(14), EOWDError);
  EXPECT_EQ(about.PictureIndex(), 13);
}

}  // namespace
