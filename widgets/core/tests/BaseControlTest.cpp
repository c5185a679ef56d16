/*
 * Checks how a graphic control follows its image lists, its transparency flag and its parent
 * window, and when it repaints. A subclass counts the hooks that the base class calls, so the
 * tests compare counter values before and after an action. The lifetime tests destroy a list and a
 * control in either order, because the two are linked and the survivor must drop its link.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "widgets/core/OWDBaseControl.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDLists.h"

namespace {

// Counts each hook and then forwards to the base, so the behaviour under test stays the same.
// Paint is the exception: it counts and draws nothing. updateCount_ is made public so that a test
// can hold back redraws directly.
class Counting : public TOWDBaseGraphicControl {
 public:
  using TOWDBaseGraphicControl::TOWDBaseGraphicControl;
  int imageChanges = 0, paints = 0, redraws = 0;
  using TOWDBaseGraphicControl::updateCount_;
  void Redraw() override {
    ++redraws;
    TOWDBaseGraphicControl::Redraw();
  }

 protected:
  void ImageChanged() override {
    ++imageChanges;
    TOWDBaseGraphicControl::ImageChanged();
  }
  void Paint(Canvas&) override { ++paints; }
};

TEST(OWDBaseGraphicControl, Defaults) {
  Counting c;
  EXPECT_EQ(c.Width(), 30);
  EXPECT_EQ(c.Height(), 30);
  EXPECT_TRUE(c.Transparent());
  EXPECT_TRUE(c.IsTransparent());
  EXPECT_FALSE(c.ControlStyle() & csOpaque);
  EXPECT_TRUE(c.ControlStyle() & csReplicatable);
  EXPECT_FALSE(c.GetCtlXP());
  EXPECT_FALSE(c.BackFX().IsActive());
  c.SetTransparent(false);
  EXPECT_TRUE(c.ControlStyle() & csOpaque);
  c.SetTransparent(true);
  c.MakeOpaque();
  EXPECT_FALSE(c.Transparent());
  EXPECT_TRUE(c.ControlStyle() & csOpaque);
}

TEST(OWDBaseControl, IndexesAndImageListLink) {
  auto list = std::make_unique<TOWDImageList>();
  Counting c;
  c.SetImageIndex(4);
  EXPECT_EQ(c.imageChanges, 0);
  c.SetImageList(list.get());
  EXPECT_EQ(c.imageChanges, 1);
  c.SetListIndex(-1);
  // Negative indexes are ignored: had -3 been stored, going back to 4 would have raised the count
  // above 1.
  c.SetImageIndex(-3);
  c.SetImageIndex(4);
  EXPECT_EQ(c.imageChanges, 1);
  EXPECT_EQ(c.ImageIndex(), 4);
  c.SetListIndex(2);
  EXPECT_EQ(c.imageChanges, 2);
  EXPECT_TRUE(c.IsImageMissing());
  list.reset();
  EXPECT_EQ(c.ImageList(), nullptr);
  EXPECT_EQ(c.imageChanges, 3);
  TOWDImageList later;
  {
    // Here the control dies first, so the list's own destruction at the end of the test must not
    // reach it.
    Counting gone;
    gone.SetImageList(&later);
  }
}

TEST(OWDBaseControl, AlphaImageListFreedFirstClearsThePicture) {
  auto list = std::make_unique<TOWDBitmapList>();
  list->GetBitmapItem(list->Add())->Bitmap() = Bitmap(4, 4);
  Counting c;
  TOWDAlphaObject& alpha = c.BackFX().AlphaBlend();
  alpha.FillObject().SetStyle(sfBitmapList);
  alpha.SetImageList(list.get());
  ASSERT_EQ(alpha.FillObject().ListBitmap().Width(), 4);
  const int before = c.redraws;
  list.reset();
  EXPECT_EQ(alpha.ImageList(), nullptr);
  EXPECT_TRUE(alpha.FillObject().ListBitmap().Empty()) << "the picture goes with the list";
  EXPECT_EQ(c.redraws, before + 1) << "the control redraws";
  TOWDBitmapList kept;
  {
    Counting gone;
    gone.BackFX().AlphaBlend().SetImageList(&kept);
  }
}

TEST(OWDBaseGraphicControl, RedrawWaitsForUpdatesAndAParentWindow) {
  Counting orphan;
  orphan.Redraw();  // no parent: nothing to do
  QWidget host;
  host.resize(60, 60);
  Counting c(&host);
  c.MakeOpaque();
  c.Redraw();  // the parent has no window yet
  EXPECT_EQ(c.paints, 0);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QApplication::processEvents();
  int before = c.paints;
  c.updateCount_ = 1;
  c.Redraw();
  QApplication::processEvents();
  EXPECT_EQ(c.paints, before);
  c.updateCount_ = 0;
  c.Redraw();  // opaque: paints at once
  EXPECT_EQ(c.paints, before + 1);
}

TEST(OWDBaseControl, ClientRectToScreen) {
  QWidget host;
  host.move(100, 50);
  Counting c(&host);
  c.SetBounds(10, 20, 30, 30);
  Rect r = c.ClientRectToScreen({1, 2, 5, 6});
  // The expected origin comes from Qt, since the window system may place the host elsewhere than
  // 100, 50.
  QPoint origin = c.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(r, (Rect{origin.x() + 1, origin.y() + 2, origin.x() + 5, origin.y() + 6}));
}

}  // namespace
