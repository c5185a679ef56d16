/*
 * Checks the custom control base through small subclasses that open its protected parts and count
 * the state notices it sends. A test sets properties, then compares that count, the stored values
 * and sometimes drawn pixels, so both a missing and a surplus notice show up. Later tests drive
 * real focus and pointer events through a shown window and compare the order of the logged
 * handlers. The last group frees image lists and controls in either order, to show that the links
 * between them are cleared from both sides.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDCustomControl.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDLists.h"

namespace {

// Counts each state notice before passing it to the base, so the base still does its own work. The
// overrides read ring and readOnly at call time, which lets a test change them on a finished
// control.
class Probe : public TOWDCustomControl {
 public:
  using TOWDCustomControl::TOWDCustomControl;
  int ring = 0;
  int stateChanges = 0;
  bool readOnly = false;
  int RingWidth() const override { return ring; }
  void StateChanged(Persistent* sender) override {
    ++stateChanges;
    TOWDCustomControl::StateChanged(sender);
  }
  bool IsReadOnlyState() const override { return readOnly; }
  using TOWDCustomControl::updateCount_;
};

// A provider whose picture pixel (x, y) is RGB(x, y, 7).
class Picture : public Probe {
 public:
  // Coordinates stay below 100 and so fit a colour byte. A drawn pixel therefore tells which
  // picture position it came from.
  explicit Picture(QWidget* parent) : Probe(parent), picture(100, 100) {
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) picture.Canvas().SetPixel(x, y, RGB(x, y, 7));
  }
  Bitmap picture;
  Bitmap* GetBackgroundBitmap() override { return &picture; }
  bool HasBackgroundProvider() override { return true; }
};

// Reports itself transparent from the start, unlike Probe, which is opaque until
// SetTransparent(true).
class Windowless : public TOWDControl {
 public:
  using TOWDControl::TOWDControl;
  bool IsTransparent() override { return true; }
};

TEST(OWDCustomControl, Defaults) {
  Probe c;
  EXPECT_EQ(c.Width(), 100);
  EXPECT_EQ(c.Height(), 40);
  EXPECT_FALSE(c.TabStop());
  EXPECT_TRUE(c.GetCtlXP());
  EXPECT_EQ(c.SizingBorder(), 4);
  EXPECT_TRUE(c.BringToFront());
  EXPECT_FALSE(c.BackFX().IsActive());
  EXPECT_FALSE(c.Flat());
  EXPECT_FALSE(c.Transparent());
  EXPECT_TRUE(c.ControlStyle() & csOpaque);
  EXPECT_EQ(c.ThemeClassName(), "EDIT");
}

TEST(OWDCustomControl, SettersCompareFirst) {
  Probe c;
  // Transparency must reach both the style flag and the Qt attribute; with the attribute left on,
  // Qt would not clear what lies behind the control.
  c.SetTransparent(true);
  EXPECT_FALSE(c.ControlStyle() & csOpaque);
  EXPECT_FALSE(c.testAttribute(Qt::WA_OpaquePaintEvent));
  c.SetTransparent(false);
  EXPECT_TRUE(c.testAttribute(Qt::WA_OpaquePaintEvent));
  c.SetImageIndex(3);
  // A negative index is ignored, so the 3 set before it stays.
  c.SetImageIndex(-1);
  EXPECT_EQ(c.ImageIndex(), 3);
  c.SetListIndex(2);
  c.SetListIndex(-1);
  EXPECT_EQ(c.ListIndex(), 2);
  EXPECT_EQ(c.stateChanges, 0);
}

TEST(OWDCustomControl, EndUpdate) {
  // Columns are the counter before, the repaint argument, the counter after and the notices. A
  // count of 2 with repaint drops to 1 and stays silent, as an outer update is still open. A count
  // of 0 does not go negative, yet still gives its notice when repaint is true.
  struct Case {
    int count;
    bool repaint;
    int after, stateChanges;
  } cases[] = {{0, false, 0, 0}, {0, true, 0, 1}, {1, true, 0, 1}, {1, false, 0, 0}, {2, true, 1, 0}};
  for (const Case& k : cases) {
    Probe c;
    // Writing the counter directly allows a start value without matching BeginUpdate calls.
    c.updateCount_ = k.count;
    c.EndUpdate(k.repaint);
    EXPECT_EQ(c.updateCount_, k.after) << k.count << k.repaint;
    EXPECT_EQ(c.stateChanges, k.stateChanges) << k.count << k.repaint;
  }
  Probe c;
  c.BeginUpdate();
  EXPECT_TRUE(c.IsUpdating());
}

TEST(OWDCustomControl, GetControlAnswersNilOutsideTheRange) {
  Probe p;
  // Children on the stack come after their parent so that they are destroyed first; otherwise the
  // parent would try to delete them. The count takes in the windowed and the windowless child
  // alike.
  Probe a(&p);
  Windowless b(&p);
  EXPECT_EQ(p.GetControlCount(), 2);
  EXPECT_NE(p.GetControl(0), nullptr);
  EXPECT_NE(p.GetControl(1), nullptr);
  EXPECT_EQ(p.GetControl(2), nullptr);
  EXPECT_EQ(p.GetControl(-1), nullptr);
}

TEST(OWDCustomControl, ThemePartStateLastConditionWins) {
  Probe c;
  EXPECT_EQ(c.GetThemePartState().className, "EDIT");
  EXPECT_EQ(c.GetThemePartState().part, 1);
  EXPECT_EQ(c.GetThemePartState().state, 1);
  c.readOnly = true;
  EXPECT_EQ(c.GetThemePartState().state, 6);
  // readOnly is still true here, so the state moving from 6 to 4 shows that disabled outranks
  // read-only.
  c.SetEnabled(false);
  EXPECT_EQ(c.GetThemePartState().state, 4);
}

TEST(OWDCustomControl, BackgroundOffsetsFollowPositionsAndRings) {
  QWidget window;
  Picture back(&window);
  back.SetBounds(0, 0, 100, 100);
  Probe c(&back);
  c.ring = 2;
  c.SetBounds(10, 20, 50, 50);
  // The offset is added to the point passed in, so each measurement starts again from (0, 0).
  QPoint p(0, 0);
  c.GetBackgroundOffset(p);
  EXPECT_EQ(p, QPoint(2, 2));  // opaque: no provider, only the ring
  c.SetTransparent(true);
  ASSERT_TRUE(c.HasBackgroundProvider());
  p = {0, 0};
  c.GetBackgroundOffset(p);
  // Position (10, 20) plus the ring of 2 on both axes gives (12, 22).
  EXPECT_EQ(p, QPoint(12, 22));
  Windowless w(&c);
  w.SetBounds(5, 5, 10, 10);
  p = {0, 0};
  w.GetBackgroundOffset(p);
  // The windowless child adds its own (5, 5) to the (12, 22) of its parent, so the offset runs up
  // the whole chain to the picture.
  EXPECT_EQ(p, QPoint(17, 27));
  QImage image(10, 10, QImage::Format_RGB32);
  Canvas canvas(image);
  w.DrawParentBackground(canvas, {0, 0, 10, 10}, 0, {0, 0});
  // The first pixel drawn is picture pixel (17, 27), and its red and green values repeat the
  // offset.
  EXPECT_EQ(FromQRgb(image.pixel(0, 0)), RGB(17, 27, 7));
}

// The colour table of the provider's picture, as a copy; none without a table or a provider.
TEST(OWDCustomControl, BackgroundPaletteIsTheProvidersColourTable) {
  QWidget window;
  Picture back(&window);
  Probe c(&back);
  Windowless w(&back);
  // The seed fills the green channel, so tables made with different seeds cannot be taken for each
  // other.
  auto table = [](int size, int seed) {
    QList<QRgb> colors;
    for (int i = 0; i < size; ++i) colors.append(qRgb(i, seed, 255 - i));
    return colors;
  };
  auto entries = [](const QList<QRgb>& colors) {
    std::vector<PaletteEntry> e;
    for (QRgb c : colors) e.push_back({uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), 0});
    return e;
  };
  Bitmap four(4, 4, 4);
  four.SetColorTable(table(16, 9));
  back.picture.Assign(&four);
  EXPECT_FALSE(c.GetBackgroundPalette()) << "opaque: no provider";
  c.SetTransparent(true);
  ASSERT_TRUE(c.HasBackgroundProvider());
  const std::optional<Palette> first = c.GetBackgroundPalette();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->entries, entries(table(16, 9)));
  ASSERT_TRUE(w.HasBackgroundProvider());
  EXPECT_FALSE(w.GetBackgroundPalette()) << "the windowless base hands none on";

  // The provider's picture changes: asked again, the new table; the copy taken keeps the old.
  Bitmap eight(4, 4, 8);
  eight.SetColorTable(table(256, 40));
  back.picture.Assign(&eight);
  const std::optional<Palette> second = c.GetBackgroundPalette();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->entries, entries(table(256, 40)));
  EXPECT_EQ(first->entries, entries(table(16, 9)));
  back.picture.SetBitDepth(24);
  EXPECT_FALSE(c.GetBackgroundPalette()) << "a 24-bit picture has no table";

  Probe alone;
  alone.SetTransparent(true);
  EXPECT_FALSE(alone.GetBackgroundPalette()) << "no parent: no provider";
}

// Loading tells the control once about a shared default list, which changes apart from it.
TEST(OWDCustomControl, LoadedTellsAboutASharedDefaultListOnly) {
  OWDLibraryScope scope;
  TOWDBitmapList own;
  // The casts give both addresses one type, without which the braced list could not be looped
  // over.
  for (TOWDCustomImageList* list : {static_cast<TOWDCustomImageList*>(&OWDDefaultContainer()->BitmapList()),
                                    static_cast<TOWDCustomImageList*>(&own)}) {
    Probe c;
    c.SetImageList(list);
    // Linking may raise the count by itself, so it is noted here and only what Loaded adds is
    // compared.
    const int linked = c.stateChanges;
    c.Loaded();
    EXPECT_EQ(c.stateChanges - linked, list == &own ? 0 : 1);
  }
}

// Records the focus events of the controls of a window in order.
struct FocusFixture {
  QWidget window;
  // The window is declared before its controls, so it is built first and outlives them.
  Probe a{&window}, b{&window}, c{&window};
  std::vector<std::string> log;
  FocusFixture() {
    window.resize(400, 200);
    int x = 0;
    for (auto [p, n] : {std::pair{&a, "A"}, {&b, "B"}, {&c, "C"}}) {
      p->SetTabStop(true);
      p->SetBounds(x, 0, 100, 40);
      x += 110;
      // The handlers run after the loop has ended, so each keeps its own copy of the name.
      std::string name = n;
      p->OnEnter = [this, name](Persistent*) { log.push_back(name + ".OnEnter"); };
      p->OnExit = [this, name](Persistent*) { log.push_back(name + ".OnExit"); };
      p->OnAfterEnter = [this, name](Persistent*) { log.push_back(name + ".OnAfterEnter"); };
      p->OnAfterExit = [this, name](Persistent*) { log.push_back(name + ".OnAfterExit"); };
    }
    window.show();
    // Qt delivers focus to widgets of the active window only, so the fixture waits for activation
    // before it moves the focus.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    a.setFocus(Qt::OtherFocusReason);
    // Runs the after events queued by giving A the focus. The log is then cleared, and a test
    // starts with A focused and nothing pending.
    QApplication::processEvents();
    log.clear();
  }
};

TEST(OWDCustomControl, FocusEventsThenQueuedAfterEvents) {
  FocusFixture f;
  QTest::keyClick(&f.a, Qt::Key_Tab);
  // The exit and enter handlers have run during the key click; the after events wait in the queue
  // until this call.
  QApplication::processEvents();
  EXPECT_EQ(f.log, (std::vector<std::string>{"A.OnExit", "B.OnEnter", "A.OnAfterExit", "B.OnAfterEnter"}));
}

TEST(OWDCustomControl, FocusMovedOnInsideOnEnter) {
  FocusFixture f;
  f.b.OnEnter = [&](Persistent*) {
    f.log.push_back("B.OnEnter");
    f.c.SetFocus();
  };
  f.b.SetFlat(true);
  QTest::keyClick(&f.a, Qt::Key_Tab);
  QApplication::processEvents();
  // C takes the focus while B is still inside OnEnter, so B.OnExit and C.OnEnter come nested.
  // B.OnAfterEnter is last because B's enter handling finishes only once the nested change is
  // over.
  EXPECT_EQ(f.log, (std::vector<std::string>{"A.OnExit", "B.OnEnter", "B.OnExit", "C.OnEnter", "A.OnAfterExit",
                                             "B.OnAfterExit", "C.OnAfterEnter", "B.OnAfterEnter"}));
  // The rest of B's enter handling must not mark it focused again after the focus has gone to C.
  EXPECT_FALSE(f.b.FocusedState());
  EXPECT_TRUE(f.c.FocusedState());
}

TEST(OWDCustomControl, DestroyedControlNeverFiresItsQueuedAfterEvent) {
  FocusFixture f;
  auto* d = new Probe(&f.window);
  d->SetTabStop(true);
  bool fired = false;
  d->OnAfterEnter = [&](Persistent*) { fired = true; };
  // A child added to a window already on screen stays hidden until shown, and a hidden widget
  // cannot take the focus.
  d->show();
  d->SetFocus();
  // Deleting before the event loop runs leaves the queued after event without its control.
  delete d;
  QApplication::processEvents();
  EXPECT_FALSE(fired);
}

}  // namespace

namespace {

// Runs one pointer path for a windowed or a windowless child and returns the handlers in the order
// they ran.
template <class Child>
std::vector<std::string> PointerSequence(bool& parentAboveOnChild) {
  std::vector<std::string> log;
  QWidget window;
  window.resize(300, 200);
  Probe p(&window);
  p.SetBounds(50, 50, 150, 100);
  Child c(&p);
  c.SetBounds(20, 20, 40, 30);
  p.OnMouseEnter = [&](Persistent*) { log.push_back("P.OnMouseEnter"); };
  p.OnMouseExit = [&](Persistent*) { log.push_back("P.OnMouseExit"); };
  c.OnMouseEnter = [&](Persistent*) { log.push_back("C.OnMouseEnter"); };
  c.OnMouseExit = [&](Persistent*) { log.push_back("C.OnMouseExit"); };
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  // In window coordinates the parent covers 50 to 200 across and 50 to 150 down, the child 70 to
  // 110 and 70 to 100. So 10 is outside both, 55 is in the parent alone and 75 is in the child;
  // the path goes in and back out.
  QTest::mouseMove(&window, QPoint(10, 10));
  QTest::mouseMove(&window, QPoint(55, 55));
  QTest::mouseMove(&window, QPoint(75, 75));
  parentAboveOnChild = p.IsMouseAbove();
  QTest::mouseMove(&window, QPoint(55, 55));
  QTest::mouseMove(&window, QPoint(10, 10));
  EXPECT_FALSE(p.IsMouseAbove());
  return log;
}

TEST(OWDCustomControl, PointerEnterAndExitAcrossAChild) {
  // Moving into the child gives the parent no exit, and coming back gives it no second enter.
  const std::vector<std::string> expected{"P.OnMouseEnter", "C.OnMouseEnter", "C.OnMouseExit", "P.OnMouseExit"};
  bool above = false;
  EXPECT_EQ(PointerSequence<Probe>(above), expected);
  EXPECT_TRUE(above);
  above = false;
  EXPECT_EQ(PointerSequence<Windowless>(above), expected);
  EXPECT_TRUE(above);
}

}  // namespace

namespace {

TEST(OWDCustomControl, ImageListLinkAndIndexes) {
  auto list = std::make_unique<TOWDImageList>();
  Probe c;
  c.SetImageIndex(-1);
  EXPECT_EQ(c.stateChanges, 0);
  c.SetImageIndex(2);  // no list linked: nothing to tell
  EXPECT_EQ(c.stateChanges, 0);
  EXPECT_TRUE(c.IsImageMissing());
  c.SetImageList(list.get());
  EXPECT_EQ(c.stateChanges, 1);
  EXPECT_TRUE(c.IsImageMissing());  // the list is empty
  c.SetListIndex(1);
  EXPECT_EQ(c.stateChanges, 2);
  // Had -1 been stored, setting 1 again would count as a change; the count staying at 2 shows it
  // was dropped.
  c.SetListIndex(-1);
  c.SetListIndex(1);
  EXPECT_EQ(c.ListIndex(), 1);
  EXPECT_EQ(c.stateChanges, 2);
  // Freeing the list clears the control's pointer and sends one more notice.
  list.reset();
  EXPECT_EQ(c.ImageList(), nullptr);
  EXPECT_EQ(c.stateChanges, 3);
}

TEST(OWDCustomControl, AlphaImageListFreedFirstClearsThePicture) {
  auto list = std::make_unique<TOWDBitmapList>();
  list->GetBitmapItem(list->Add())->Bitmap() = Bitmap(4, 4);
  Probe c;
  TOWDAlphaObject& alpha = c.BackFX().AlphaBlend();
  alpha.FillObject().SetStyle(sfBitmapList);
  alpha.SetImageList(list.get());
  ASSERT_EQ(alpha.FillObject().ListBitmap().Width(), 4);
  // The setup sends notices of its own, so only the one caused by freeing the list is measured.
  const int before = c.stateChanges;
  list.reset();
  EXPECT_EQ(alpha.ImageList(), nullptr);
  EXPECT_TRUE(alpha.FillObject().ListBitmap().Empty()) << "the picture goes with the list";
  EXPECT_EQ(c.stateChanges, before + 1) << "the control repaints";
  // A control freed before the list leaves no notice behind.
  TOWDBitmapList kept;
  {
    Probe gone;
    gone.BackFX().AlphaBlend().SetImageList(&kept);
  }
}

// One list linked twice, as the image list and as the alpha list: letting go of either link
// keeps the other's free notice, so freeing the list clears both.
TEST(OWDCustomControl, OneListLinkedTwiceIsForgottenWhicheverLinkGoesFirst) {
  for (const bool dropAlphaFirst : {false, true}) {
    auto list = std::make_unique<TOWDBitmapList>();
    list->GetBitmapItem(list->Add())->Bitmap() = Bitmap(4, 4);
    Probe c;
    TOWDAlphaObject& alpha = c.BackFX().AlphaBlend();
    alpha.FillObject().SetStyle(sfBitmapList);
    alpha.SetStrength(0.5f);
    c.SetImageList(list.get());
    alpha.SetImageList(list.get());
    ASSERT_FALSE(c.IsImageMissing());
    ASSERT_EQ(alpha.FillObject().ListBitmap().Width(), 4);
    if (dropAlphaFirst) {
      // The alpha link is dropped, made and dropped again while the control's own link to the same
      // list stays in place.
      alpha.SetImageList(nullptr);
      alpha.SetImageList(list.get());  // and back again
      alpha.SetImageList(nullptr);
    } else {
      c.SetImageList(nullptr);
    }
    list.reset();
    // Painting after the list is gone would touch it if either link still pointed there.
    c.grab();
    EXPECT_TRUE(c.IsImageMissing()) << dropAlphaFirst;
    EXPECT_EQ(c.ImageList(), nullptr) << dropAlphaFirst;
    EXPECT_EQ(alpha.ImageList(), nullptr) << dropAlphaFirst;
    EXPECT_TRUE(alpha.FillObject().ListBitmap().Empty()) << dropAlphaFirst << ": the picture goes with the list";
  }
}

TEST(OWDCustomControl, ControlDestroyedBeforeItsImageList) {
  // Nothing is compared here: the list outlives both controls, and its own destruction must not
  // reach either. The first control dies still linked, the second lets go beforehand.
  TOWDImageList list;
  {
    Probe c;
    c.SetImageList(&list);
  }
  auto other = std::make_unique<Probe>();
  other->SetImageList(&list);
  other->SetImageList(nullptr);
  other.reset();
}

}  // namespace
