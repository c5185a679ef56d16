/*
 * Drives panels with Qt mouse, hover and focus events and checks what they do to bounds, stacking
 * order, cursor and painted colour. The move and size tests share a fixture that turns a press, a
 * move and a release into one drag and counts the events the panel fires, so a test can tell a
 * drag from a plain mouse-down. The face tests link a panel to a controller with a hot state and
 * check the colour or picture before, during and after that state. They also destroy panel and
 * controller in both orders, since each side must forget the other.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QCursor>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "widgets/core/OWDCustomBevelPanel.h"
#include "widgets/core/OWDCustomPanel.h"
#include "widgets/core/OWDEffects.h"
#include "widgets/core/OWDFaceController.h"
#include "widgets/core/OWDSimplePanel.h"

namespace {

// Two 100 x 40 panels with no bevel and no ring; b lies over a's bottom-right corner when moved
// there.
struct MoveFixture {
  // Declared first so that it is destroyed last: the panels are members, not heap objects, and
  // must leave the window's child list before the window deletes its children.
  QWidget window;
  // b is created after a, so it starts above a in the stacking order. Tests that look for a raise
  // depend on this.
  TOWDCustomBevelPanel a{&window}, b{&window};
  int moves = 0, downs = 0, clicks = 0;
  MoveFixture() {
    window.resize(400, 300);
    // The arguments are left, top, width and height, so a covers 10,10 to 110,50 and b starts well
    // clear of it.
    a.SetBounds(10, 10, 100, 40);
    b.SetBounds(200, 150, 100, 40);
    a.SetAllowMoving(true);
    a.SetAllowSizing(true);
    a.SetOnMove([this](Persistent*) { ++moves; });
    a.OnMouseDown = [this](Persistent*, TMouseButton, TShiftState, int, int) { ++downs; };
    a.OnClick = [this](Persistent*) { ++clicks; };
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // A press at p of a's client, a move by d with the button down, and the release there.
  void Drag(QPoint p, QPoint d) {
    // The target is fixed in global coordinates before the press. The panel moves under the
    // pointer during the drag, so a local target would shift along with it.
    QPoint global = a.mapToGlobal(p) + d;
    QTest::mousePress(&a, Qt::LeftButton, {}, p);
    QPointF local = a.mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&a, &move);
    // The local point is worked out anew here, because the move event may have changed the panel's
    // position since the last one.
    QTest::mouseRelease(&a, Qt::LeftButton, {}, a.mapFromGlobal(global));
  }
  // The move is sent to the window at a's position plus p, with no button down, so the cursor read
  // back is the result of hovering alone.
  Qt::CursorShape Hover(QPoint p) {
    QTest::mouseMove(&window, a.pos() + p);
    return a.cursor().shape();
  }
  // Qt keeps sibling widgets in stacking order in the parent's child list, and raising one moves
  // it to the end. A higher index therefore means nearer to the top.
  bool AOnTop() const { return window.children().indexOf(const_cast<TOWDCustomBevelPanel*>(&a)) > window.children().indexOf(const_cast<TOWDCustomBevelPanel*>(&b)); }
};

TEST(OWDMoveSize, ZonesAndCursors) {
  using Z = TOWDCustomControl::Zone;
  // Points are in a's client coordinates on a 100 x 40 panel. For example, 98,20 lies two pixels
  // from the right edge and halfway down, so it is Right, while 98,38 is near two edges and must
  // give the corner.
  struct Case {
    QPoint p;
    Z zone;
    Qt::CursorShape cursor;
  } cases[] = {
      {{2, 20}, Z::Left, Qt::SizeHorCursor},         {{98, 20}, Z::Right, Qt::SizeHorCursor},
      {{50, 2}, Z::Top, Qt::SizeVerCursor},          {{50, 38}, Z::Bottom, Qt::SizeVerCursor},
      {{1, 1}, Z::TopLeft, Qt::SizeFDiagCursor},     {{98, 38}, Z::BottomRight, Qt::SizeFDiagCursor},
      {{98, 1}, Z::TopRight, Qt::SizeBDiagCursor},   {{1, 38}, Z::BottomLeft, Qt::SizeBDiagCursor},
      {{50, 20}, Z::Move, Qt::ArrowCursor},
  };
  MoveFixture f;
  for (const Case& k : cases) {
    EXPECT_EQ(f.a.HitZone(k.p), k.zone) << k.p.x() << "," << k.p.y();
    EXPECT_EQ(f.Hover(k.p), k.cursor) << k.p.x() << "," << k.p.y();
  }
  EXPECT_FALSE(f.AOnTop()) << "hovering raises nothing";
}

TEST(OWDMoveSize, DragMovesRaisesAndFiresOnMoveOnce) {
  MoveFixture f;
  // b now covers 90,45 to 190,85 and overlaps a's corner, with b on top until the drag raises a.
  f.b.SetBounds(90, 45, 100, 40);
  ASSERT_FALSE(f.AOnTop());
  f.Drag({50, 20}, {30, 10});
  // From 10,10,110,50 the drag adds 30 to both x values and 10 to both y values, so the size stays
  // 100 x 40.
  EXPECT_EQ(f.a.BoundsRect(), (Rect{40, 20, 140, 60}));
  EXPECT_TRUE(f.AOnTop());
  EXPECT_EQ(f.moves, 1);
  EXPECT_EQ(f.downs, 0) << "the press of a drag is no mouse-down";
  EXPECT_EQ(f.clicks, 0);
}

TEST(OWDMoveSize, SizingByEdgesKeepsALeastSize) {
  MoveFixture f;
  f.Drag({98, 38}, {20, 10});
  // The press is in the bottom-right corner, so left and top stay while right goes from 110 to 130
  // and bottom from 50 to 60.
  EXPECT_EQ(f.a.BoundsRect(), (Rect{10, 10, 130, 60}));
  EXPECT_EQ(f.moves, 0) << "sized, not moved";
  // The panel is 120 wide by now. Moving its left edge by 200 would take it from 10 to 210, past
  // the right edge at 130, so the least width stops it at 121.
  f.Drag({2, 20}, {200, 0});
  EXPECT_EQ(f.a.Width(), 9) << "twice the border plus one";
  EXPECT_EQ(f.a.Left() + f.a.Width(), 130) << "the right edge stays";
}

TEST(OWDMoveSize, GripAlignAndLock) {
  using Z = TOWDCustomControl::Zone;
  MoveFixture f;
  f.a.SetSizeGrip(true);
  EXPECT_EQ(f.a.HitZone({2, 20}), Z::Move) << "with the grip the edges do not size";
  EXPECT_EQ(f.a.HitZone({90, 30}), Z::BottomRight);
  // Together with the point above, this puts the grip's left edge somewhere after x 82 and no
  // later than x 90.
  EXPECT_EQ(f.a.HitZone({82, 30}), Z::Move);
  f.Drag({95, 35}, {10, 10});
  EXPECT_EQ(f.a.Width(), 110);
  EXPECT_EQ(f.a.Height(), 50);

  f.a.SetSizeGrip(false);
  f.a.SetAlign(alTop);
  EXPECT_EQ(f.a.HitZone({50, 20}), Z::None) << "an aligned panel never moves";
  // The height is read from the panel because the grip drag has already changed it from 40 to 50.
  EXPECT_EQ(f.a.HitZone({50, f.a.Height() - 2}), Z::Bottom);
  f.a.SetAlign(alNone);

  f.a.SetControlLocked(true);
  for (QPoint p : {QPoint(2, 20), QPoint(50, 20), QPoint(98, 38)}) EXPECT_EQ(f.a.HitZone(p), Z::None);
  // Aligning to the top and back may have changed the bounds, so they are read here instead of
  // being written out as numbers.
  Rect before = f.a.BoundsRect();
  f.Drag({50, 20}, {30, 10});
  EXPECT_EQ(f.a.BoundsRect(), before);
  // The count runs over the whole test, so it also shows that the earlier drag by the grip fired
  // no mouse-down.
  EXPECT_EQ(f.downs, 1) << "a locked panel takes the press as a mouse-down";
  // Unlocking is enough to bring the zones back: moving and sizing are not allowed anew, so the
  // lock must leave those settings alone.
  f.a.SetControlLocked(false);
  EXPECT_EQ(f.a.HitZone({50, 20}), Z::Move);
  EXPECT_EQ(f.a.HitZone({2, 20}), Z::Left);
}

// The simple panel's grip lies below its client area: the whole square sizes all the same.
TEST(OWDMoveSize, SimplePanelGripBelowTheClientArea) {
  using Z = TOWDCustomControl::Zone;
  QWidget window;
  window.resize(400, 300);
  TOWDSimplePanel panel(&window);
  panel.SetBounds(10, 10, 100, 40);
  panel.SetAllowSizing(true);
  panel.SetSizeGrip(true);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const Rect grip = panel.GetSizeGripRect();
  // Without this the points below could all lie inside the client area, and the test would pass
  // without trying the case it is meant for.
  ASSERT_GT(grip.Bottom, panel.ClientRect().Bottom) << "the grip reaches below the client area";
  const QPoint middle((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2);
  // Right and Bottom are exclusive, so the last pixels of the grip are at Right - 1 and Bottom -
  // 1.
  for (QPoint p : {middle, QPoint(grip.Left, grip.Bottom - 1), QPoint(grip.Right - 1, grip.Bottom - 1)})
    EXPECT_EQ(panel.HitZone(p), Z::BottomRight) << p.x() << "," << p.y();
  // Moving is not turned on for this panel, so a point beside the grip gives None where the
  // earlier grip test gets Move.
  EXPECT_EQ(panel.HitZone({grip.Left - 1, grip.Bottom - 1}), Z::None) << "left of the grip";
  // The same point in the panel's own coordinates, past its window border.
  const QPoint at = middle + QPoint(panel.RingWidth(), panel.RingWidth());
  QTest::mouseMove(&window, panel.pos() + at);
  EXPECT_EQ(panel.cursor().shape(), Qt::SizeFDiagCursor);
  const QPoint global = panel.mapToGlobal(at) + QPoint(10, 10);
  QTest::mousePress(&panel, Qt::LeftButton, {}, at);
  QMouseEvent move(QEvent::MouseMove, panel.mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&panel, &move);
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, panel.mapFromGlobal(global));
  EXPECT_EQ(panel.Width(), 110);
  EXPECT_EQ(panel.Height(), 50);
}

TEST(OWDMoveSize, HoverThenCodeMoveFiresNoOnMove) {
  MoveFixture f;
  f.b.SetBounds(90, 45, 100, 40);
  // Leaves the pointer over a's move zone with no button down. The bounds set by code afterwards
  // must not be taken for a drag, so they neither fire OnMove nor raise a.
  f.Hover({50, 20});
  f.a.SetLeft(40);
  f.a.SetBounds(0, 0, 90, 30);
  EXPECT_EQ(f.moves, 0);
  EXPECT_FALSE(f.AOnTop());
}

// A face controller whose hot state has a colour object.
struct FaceFixture {
  TOWDFaceController controller;
  FaceFixture() {
    auto* colour = static_cast<TOWDColorObject*>(controller.Settings().CreateObject("TOWDColorObject"));
    colour->SetColor(clRed);
    TOWDCFCStateObject* hot = controller.States().Add();
    hot->SetKind(cfsHot);
    // The state refers to its look object by name. The fixture never names the colour object, so
    // this must match the name CreateObject gives it.
    hot->SetSettings({"OWDColorObject1"});
  }
};

// Notes the effective colour at the start of each paint, so a test can see which state a paint was
// made in and not just the state at the end.
class Recording : public TOWDCustomBevelPanel {
 public:
  using TOWDCustomBevelPanel::TOWDCustomBevelPanel;
  std::vector<TColor> painted;

 protected:
  void Paint(Canvas& canvas) override {
    painted.push_back(EffectiveColor());
    TOWDCustomBevelPanel::Paint(canvas);
  }
};

TEST(OWDFaceControl, HoverPaintsTheHotStateAndEventsSeeIt) {
  FaceFixture fc;
  QWidget window;
  window.resize(200, 100);
  Recording p(&window);
  p.SetBounds(50, 30, 100, 40);
  p.SetColor(clWhite);
  p.SetFaceController(&fc.controller);
  EXPECT_EQ(fc.controller.LinkedCount(), 1);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TColor seen = clNone;
  // Reads the colour inside the handler: the hot state must already be in force when the event
  // fires, not set after it.
  p.OnMouseEnter = [&](Persistent*) { seen = p.EffectiveColor(); };
  // The pointer goes outside first.
  QCursor::setPos(window.mapToGlobal(QPoint(5, 5)));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&p, &leave);
  ASSERT_FALSE(p.FaceHover());
  // Drops the paints made while the window was shown, which used the resting colour.
  p.painted.clear();
  QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&p, &e);
  EXPECT_TRUE(p.FaceHover());
  EXPECT_EQ(seen, clRed);
  // sendEvent returns without running the event loop, so a repaint that was only queued would
  // leave this list empty.
  ASSERT_FALSE(p.painted.empty()) << "the hover change repaints at once";
  // The first paint is checked as well as the last, so a stale paint in the resting colour before
  // the hot one would fail.
  EXPECT_EQ(p.painted.front(), clRed);
  EXPECT_EQ(p.painted.back(), clRed);
}

TEST(OWDFaceControl, LifetimesInEitherOrder) {
  {
    auto fc = std::make_unique<FaceFixture>();
    TOWDCustomBevelPanel p;
    p.SetFaceController(&fc->controller);
    // The controller goes first here. The panel must drop its pointer and fall back to its own
    // colour.
    fc.reset();
    EXPECT_EQ(p.FaceController(), nullptr);
    EXPECT_EQ(p.EffectiveColor(), p.Color());
  }
  FaceFixture fc;
  {
    TOWDCustomBevelPanel p;
    p.SetFaceController(&fc.controller);
  }
  EXPECT_EQ(fc.controller.LinkedCount(), 0);
  // Broadcasts after the panel is gone: a link left behind would be called through a dangling
  // pointer.
  fc.controller.Change();
}

}  // namespace

namespace {

// A hot or focused look is drawn only while the state that asked for it lasts.
TEST(OWDFaceControl, RecordedLookEndsWithItsState) {
  FaceFixture fc;
  QWidget window;
  window.resize(200, 100);
  TOWDCustomPanel p(&window);  // no border of its own: the hot look is a frame drawn over it
  p.SetBounds(50, 30, 100, 40);
  p.SetColor(clWhite);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Renders the panel into an image of one fixed format, so that two shots can be compared pixel
  // by pixel.
  auto shot = [&] { return p.grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage rest = shot();
  p.SetFaceController(&fc.controller);
  // Linking a controller must not change the picture while no state is active, or the comparisons
  // with rest below would mean nothing.
  ASSERT_EQ(shot(), rest);
  // The focus events are sent by hand, so the test does not depend on the window system making
  // this window active.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&p, &in);
  EXPECT_NE(shot(), rest) << "the focused look";
  QApplication::sendEvent(&p, &out);
  EXPECT_EQ(shot(), rest) << "the focus gone";
  // Unlinked before the flat checks, so that any difference there comes from the panel itself.
  p.SetFaceController(nullptr);

  p.SetFlat(true);
  EXPECT_NE(shot(), rest) << "the flat look";
  p.SetFlat(false);
  EXPECT_EQ(shot(), rest) << "flat on and off again";
}

}  // namespace
