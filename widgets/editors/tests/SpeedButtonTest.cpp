/*
 * Drives the speed button with hand-made Qt events and checks its state, clicks, width, menu place
 * and painted pixels. Fixture holds the library scope, a form, a clock that moves when a test
 * advances it, and a pointer position that the library reads through the cursor source. Sending a
 * mouse event does not move that pointer, so tests where the hover state matters after a press
 * call PointAt as well as Enter, Press or Release. Buttons made by Fixture::Button append to
 * clicks and log, from which the tests read how often and when a click came. The paint tests
 * compare images, or boxes of one colour, instead of states.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/TestClock.h"
#include "DrawTestUtil.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/editors/OWDActiveSource.h"
#include "widgets/editors/OWDCursorSource.h"
#include "widgets/editors/OWDSpeedButton.h"

namespace {

using B = TOWDBaseGraphicButton;

// The library on a test clock, and the pointer where the test puts it.
struct Fixture {
  // Members are destroyed in reverse order, so the library scope goes before the lock folder and
  // the clock that its options refer to. Keep clock and lockDir declared above scope.
  TestClock clock;
  QTemporaryDir lockDir;
  std::unique_ptr<OWDLibraryScope> scope;
  // Starts far outside the form's 300 by 200 area, so no button lies under the pointer until a
  // test places it.
  QPoint cursor{-1000, -1000};
  std::unique_ptr<QWidget> form;
  std::vector<int64_t> clicks;
  std::vector<std::string> log;

  // The library scope is opened before the form exists, so widgets made later get their timers
  // from the test clock.
  Fixture() {
    TOWDApplication::Options o;
    o.timers = clock.Factory();
    o.lockFolder = lockDir.path();
    o.programName = "tarnel";
    scope = std::make_unique<OWDLibraryScope>(std::move(o));
    // The lambda holds this, so the fixture must stay at one address for its whole life and take
    // the source back before it dies.
    OWDSetCursorSource([this] { return cursor; });
    form = std::make_unique<QWidget>();
    form->setGeometry(0, 0, 300, 200);
  }
  // The form goes first and deletes its child buttons while the scope, the clock and the cursor
  // source still exist. The source is cleared next, because its lambda reads a member of this
  // object.
  ~Fixture() {
    form.reset();
    OWDSetCursorSource(nullptr);
  }
  // The form owns the button, and the returned pointer must not be deleted by the test. At 25 by
  // 25 pixels the helpers' default point (5, 5) is inside and (40, 5) is outside.
  TOWDSpeedButton* Button(int left = 10, int top = 10) {
    auto* b = new TOWDSpeedButton(form.get());
    b->SetBounds(left, top, 25, 25);
    b->SetCaption("Go");
    b->OnClick = [this, b](Persistent*) {
      clicks.push_back(clock.Now());
      // The object name is read when the click happens, so a test may name the button after
      // creating it.
      log.push_back("click " + b->objectName().toStdString());
    };
    return b;
  }
  void Show() {
    form->show();
    // Handles the pending show events first, so a test's own events meet a form that is already
    // shown.
    QApplication::processEvents();
  }
  // Puts the pointer at a point of w.
  void PointAt(QWidget* w, QPoint p) { cursor = w->mapToGlobal(p); }
};

// Qt keeps the button that changed apart from the buttons that are down after the event. A move
// changes none, a press reports the left button in both places, and a release names it as changed
// with nothing held. sendEvent returns after delivery, so the caller can check the state on its
// next line.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void Press(QWidget* w, QPoint p = {5, 5}) { Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton); }
// With held true this is a drag during a press; with false it is plain hovering.
void Move(QWidget* w, QPoint p, bool held = true) {
  Mouse(w, QEvent::MouseMove, p, held ? Qt::LeftButton : Qt::NoButton);
}
void Release(QWidget* w, QPoint p = {5, 5}) { Mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton); }
// Sends the double-click event alone, without the press and release that come before it in real
// use. A caller that wants the whole gesture adds those calls itself.
void DoubleClick(QWidget* w, QPoint p = {5, 5}) { Mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton); }
void Enter(QWidget* w) {
  QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))));
  QApplication::sendEvent(w, &e);
}
void Leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}
// A full click inside: enter, press, release.
void ClickOn(QWidget* w) {
  Enter(w);
  Press(w);
  Release(w);
}

}  // namespace

TEST(TOWDSpeedButton, DefaultsAndSizes) {
  Fixture f;
  // A button on the stack is declared after the fixture, here and in the other tests, so it is
  // destroyed while the library scope is still open.
  TOWDBaseGraphicButton base;
  EXPECT_EQ(base.Width(), 25);
  EXPECT_EQ(base.Height(), 25);
  EXPECT_FALSE(base.HotTracking());
  TOWDSpeedButton b;
  // The derived button changes the base's 25 by 25 to 23 by 22 and turns hot tracking on. Other
  // tests build on the values below: the 500 and 100 ms repeat times and the 12 pixel arrow part.
  EXPECT_EQ(b.Width(), 23);
  EXPECT_EQ(b.Height(), 22);
  EXPECT_TRUE(b.HotTracking());
  EXPECT_EQ(b.State(), B::kUp);
  EXPECT_EQ(b.NumGlyphs(), 1);
  EXPECT_TRUE(b.UseCaption());
  EXPECT_FALSE(b.MultiLine());
  EXPECT_EQ(b.EnterColor(), clCaptionText);
  EXPECT_FALSE(b.EnterColorChange());
  EXPECT_FALSE(b.RepeatedClick());
  EXPECT_EQ(b.RepeatingDelay, 500);
  EXPECT_EQ(b.RepeatingInterval, 100);
  EXPECT_FALSE(b.UseGlobalTimer());
  EXPECT_TRUE(b.HideHint);
  EXPECT_EQ(b.GroupIndex(), 0);
  EXPECT_FALSE(b.AllowAllUp());
  EXPECT_FALSE(b.Pressed());
  EXPECT_EQ(b.ButtonStyle(), ubsWin40);
  EXPECT_EQ(b.DropDownMenu(), nullptr);
  EXPECT_FALSE(b.DropDownCombo());
  EXPECT_EQ(b.DropDownComboWidth(), 12);
  EXPECT_EQ(b.DropDownIndent, 0);
  EXPECT_FALSE(b.DropDownRight);
  EXPECT_TRUE(b.ControlStyle() & csReplicatable);
  EXPECT_TRUE(b.ControlStyle() & csOpaque);
  EXPECT_FALSE(b.ControlStyle() & csSetCaption);
}

TEST(TOWDSpeedButton, ThemeClassAndLooksPerStyle) {
  Fixture f;
  TOWDSpeedButton b;
  // The theme switch is off, yet ThemeClassName must still answer: the class follows from the
  // style alone.
  b.SetCtlXP(false);
  struct Row {
    TOWDUserButtonStyle style;
    const char* themeClass;
    bool flat, transparent;
  };
  const Row rows[] = {
      {ubsWin31, "BUTTON", false, false},         {ubsWin40, "BUTTON", false, false},
      {ubsMorvel, "BUTTON", false, false},        {ubsMorvelFlat, "TOOLBAR", true, false},
      {ubsFlat, "TOOLBAR", true, false},          {ubsFlatUnColored, "TOOLBAR", true, false},
      {ubsNavigator, "TOOLBAR", true, false},     {ubsExplorer, "TOOLBAR", true, true},
      {ubsExplorerColored, "TOOLBAR", true, true}, {ubsIntegrated, "BUTTON", false, false},
      {ubsCombo, "COMBOBOX", false, false},       {ubsOffice, "TOOLBAR", true, false},
      {ubsOfficeTransp, "TOOLBAR", true, true},   {ubsWin40Ext, "BUTTON", true, false},
  };
  // One button goes through the whole table, so flags must also be put back. Going from
  // ubsExplorerColored to ubsIntegrated, for example, has to set csOpaque again.
  for (const Row& r : rows) {
    b.SetButtonStyle(r.style);
    SCOPED_TRACE(int(r.style));
    EXPECT_STREQ(b.ThemeClassName(), r.themeClass);
    EXPECT_EQ(b.HasFlatLook(), r.flat);
    EXPECT_EQ(b.TransparentFace(), r.transparent);
    // Being opaque and repainting on a state change both go with a face that is not transparent. A
    // flat look does not decide it: ubsFlat is flat and still opaque.
    EXPECT_EQ(bool(b.ControlStyle() & csOpaque), !r.transparent);
    EXPECT_EQ(b.RepaintsOnState(), !r.transparent);
  }
}

TEST(TOWDSpeedButton, StateSequenceOfAPlainClick) {
  Fixture f;
  auto* b = f.Button();
  f.Show();
  // The pointer is placed inside as well as the events, since the button is expected to be hot
  // again after the release.
  f.PointAt(b, {5, 5});
  Enter(b);
  EXPECT_EQ(b->State(), B::kHot);
  Press(b);
  EXPECT_EQ(b->State(), B::kPushed);
  // x 40 lies beyond the 25 pixel width while the left button is still held. The button shows up
  // but keeps the press, so moving back in makes it pushed again.
  Move(b, {40, 5});
  EXPECT_EQ(b->State(), B::kUp);
  Move(b, {5, 5});
  EXPECT_EQ(b->State(), B::kPushed);
  // Pressing and dragging have not clicked: a plain click comes with the release inside.
  EXPECT_TRUE(f.clicks.empty());
  Release(b);
  EXPECT_EQ(b->State(), B::kHot);
  EXPECT_EQ(f.clicks.size(), 1u);
  // Released outside: no click, up.
  Press(b);
  Release(b, {40, 5});
  EXPECT_EQ(b->State(), B::kUp);
  EXPECT_EQ(f.clicks.size(), 1u);
  Enter(b);
  Leave(b);
  EXPECT_EQ(b->State(), B::kUp);
}

// Covers a pointer that goes away without a Leave event, which only the timed hover check can
// notice.
TEST(TOWDSpeedButton, HotButtonLeftWithoutLeaveEventReturnsUpAtHoverCheck) {
  Fixture f;
  auto* b = f.Button();
  f.Show();
  f.PointAt(b, {5, 5});
  Enter(b);
  ASSERT_EQ(b->State(), B::kHot);
  // The first check, at 100 ms, finds the pointer inside and leaves the button hot.
  f.clock.Advance(100);
  EXPECT_EQ(b->State(), B::kHot);
  f.cursor = b->mapToGlobal(QPoint(100, 100));
  // The next check is due at 200 ms. At 199 the button is still hot although the pointer has gone,
  // and the last millisecond brings the change.
  f.clock.Advance(99);
  EXPECT_EQ(b->State(), B::kHot);
  f.clock.Advance(1);
  EXPECT_EQ(b->State(), B::kUp);
}

TEST(TOWDSpeedButton, PressedOutsideAGroupStaysFalse) {
  Fixture f;
  TOWDSpeedButton b;
  // The group index is 0 here, meaning no group, so there is nothing to latch and the call has no
  // effect.
  b.SetPressed(true);
  EXPECT_FALSE(b.Pressed());
  EXPECT_EQ(b.State(), B::kUp);
}

TEST(TOWDSpeedButton, GroupLatchesOneButton) {
  Fixture f;
  auto* a = f.Button(10);
  auto* c = f.Button(40);
  a->setObjectName("a");
  c->setObjectName("c");
  // Both buttons share the form as parent and the index 1, and together these make them one group.
  a->SetGroupIndex(1);
  c->SetGroupIndex(1);
  f.Show();
  f.PointAt(a, {5, 5});
  ClickOn(a);
  EXPECT_TRUE(a->Pressed());
  // kDown is the latched state, kPushed the one while the mouse button is held. A latched button
  // does not turn hot after the release, and leaving it does not lift it.
  EXPECT_EQ(a->State(), B::kDown);
  Leave(a);
  EXPECT_EQ(a->State(), B::kDown);
  f.PointAt(c, {5, 5});
  ClickOn(c);
  EXPECT_TRUE(c->Pressed());
  EXPECT_FALSE(a->Pressed());
  EXPECT_EQ(a->State(), B::kUp);
  EXPECT_EQ(c->State(), B::kDown);
  // Clicking the pressed one keeps it down, without a click.
  f.log.clear();
  // With AllowAllUp off a group that has a latched button must keep one, so this click has nothing
  // to change and is not reported.
  ClickOn(c);
  EXPECT_TRUE(c->Pressed());
  EXPECT_EQ(c->State(), B::kDown);
  EXPECT_TRUE(f.log.empty());
  // Releasing by code is refused too.
  c->SetPressed(false);
  EXPECT_TRUE(c->Pressed());
  // AllowAllUp reaches the whole group, and the pressed one may then be released.
  a->SetAllowAllUp(true);
  EXPECT_TRUE(c->AllowAllUp());
  ClickOn(c);
  EXPECT_FALSE(c->Pressed());
  // Letting the latched button up with the mouse does count as a click, unlike the refused click
  // before it.
  EXPECT_EQ(f.log, std::vector<std::string>{"click c"});
  EXPECT_FALSE(a->Pressed());
}

TEST(TOWDSpeedButton, OtherGroupsAndOtherParentsAreLeftAlone) {
  Fixture f;
  auto* a = f.Button(10);
  auto* c = f.Button(40);
  // A stack child of the form: it is destroyed before the fixture, takes itself off the form's
  // child list and deletes d, so nothing is deleted twice.
  QWidget other(f.form.get());
  auto* d = new TOWDSpeedButton(&other);
  // a and d have the same index but different parents, a and c the same parent but different
  // indexes. Neither pair may unlatch the other.
  a->SetGroupIndex(1);
  c->SetGroupIndex(2);
  d->SetGroupIndex(1);
  a->SetPressed(true);
  c->SetPressed(true);
  d->SetPressed(true);
  EXPECT_TRUE(a->Pressed());
  EXPECT_TRUE(c->Pressed());
  EXPECT_TRUE(d->Pressed());
}

TEST(TOWDSpeedButton, EnabledChangeGivesStates) {
  Fixture f;
  auto* b = f.Button();
  b->SetGroupIndex(1);
  f.Show();
  b->SetEnabled(false);
  EXPECT_EQ(b->State(), B::kDisabled);
  b->SetEnabled(true);
  EXPECT_EQ(b->State(), B::kUp);
  // The latch survives being disabled: kUp goes to kDisabled and back, kDown to kDisabledDown and
  // back.
  b->SetPressed(true);
  b->SetEnabled(false);
  EXPECT_EQ(b->State(), B::kDisabledDown);
  b->SetEnabled(true);
  EXPECT_EQ(b->State(), B::kDown);
}

TEST(TOWDSpeedButton, DoubleClickOnPressedButtonClicksAgain) {
  Fixture f;
  auto* b = f.Button();
  b->SetGroupIndex(1);
  f.Show();
  f.PointAt(b, {5, 5});
  ClickOn(b);
  ASSERT_TRUE(b->Pressed());
  ASSERT_EQ(f.clicks.size(), 1u);
  int doubles = 0;
  b->OnDblClick = [&](Persistent*) { ++doubles; };
  // A further plain click on this latched button would not be reported, as GroupLatchesOneButton
  // shows. The second click therefore has to come from the double click.
  DoubleClick(b);
  Release(b);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(f.clicks.size(), 2u);
  EXPECT_TRUE(b->Pressed());
  // Not pressed: the double click alone does not click.
  auto* c = f.Button(40);
  c->OnDblClick = [&](Persistent*) { ++doubles; };
  f.PointAt(c, {5, 5});
  // c belongs to no group, so the double-click event acts as an ordinary press and the click waits
  // for the release: the count stays at 2, then becomes 3.
  DoubleClick(c);
  EXPECT_EQ(f.clicks.size(), 2u);
  Release(c);
  EXPECT_EQ(f.clicks.size(), 3u);
}

TEST(TOWDSpeedButton, RepeatedClickTiming) {
  Fixture f;
  auto* b = f.Button();
  b->SetRepeatedClick(true);
  f.Show();
  f.PointAt(b, {5, 5});
  Enter(b);
  // Moves the press off the moment of entering, so the expected times show that the delay is
  // counted from the press.
  f.clock.Advance(7);
  const int64_t t0 = f.clock.Now();
  Press(b);
  f.clock.Advance(800);
  // One click at the press, one after the 500 ms delay, then one per 100 ms: with t0 at 7 the
  // times are 7, 507, 607, 707 and 807.
  EXPECT_EQ(f.clicks, (std::vector<int64_t>{t0, t0 + 500, t0 + 600, t0 + 700, t0 + 800}));
  // Outside: no clicks; back inside: they go on.
  Move(b, {40, 5});
  f.clock.Advance(300);
  EXPECT_EQ(f.clicks.size(), 5u);
  Move(b, {5, 5});
  // The repeat keeps its beat while the pointer is outside and just skips the clicks. The button
  // is entered again at t0 + 1100, so the tick at t0 + 1200 gives exactly one.
  f.clock.Advance(100);
  EXPECT_EQ(f.clicks.size(), 6u);
  Release(b);
  // The press already gave the first click, so with RepeatedClick on the release adds none.
  EXPECT_EQ(f.clicks.size(), 6u);
  f.clock.Advance(1000);
  EXPECT_EQ(f.clicks.size(), 6u);
}

TEST(TOWDSpeedButton, ZeroRepeatTimesRepeatNoFasterThanTenMilliseconds) {
  Fixture f;
  auto* b = f.Button();
  b->SetRepeatedClick(true);
  b->RepeatingDelay = 0;
  b->RepeatingInterval = 0;
  f.Show();
  // The pointer stays off the form in this test: the repeats do not need the cursor source to
  // report a place over the button.
  Enter(b);
  Press(b);
  f.clock.Advance(30);
  // Both zero times are raised to 10 ms: the press clicks at 0, then 30 ms hold three more.
  EXPECT_EQ(f.clicks, (std::vector<int64_t>{0, 10, 20, 30}));
  Release(b);
}

TEST(TOWDSpeedButton, LostReleaseEndsAsReleaseOutside) {
  Fixture f;
  auto* b = f.Button();
  b->SetRepeatedClick(true);
  f.Show();
  Enter(b);
  Press(b);
  ASSERT_EQ(f.clicks.size(), 1u);
  QEvent deactivate(QEvent::WindowDeactivate);
  // Losing the window's activation in the middle of a press must end it, since the release may go
  // to another window.
  QApplication::sendEvent(b, &deactivate);
  EXPECT_EQ(b->State(), B::kUp);
  // Had the repeat gone on, this second would have added clicks at 500 ms and at each 100 ms after
  // that.
  f.clock.Advance(1000);
  EXPECT_EQ(f.clicks.size(), 1u);
  // The release that may still come changes nothing.
  Release(b);
  EXPECT_EQ(f.clicks.size(), 1u);
}

TEST(TOWDSpeedButton, DropDownMenuPlaceStatesAndPressWhileOpen) {
  Fixture f;
  auto* b = f.Button(30, 20);
  // The menu dies before the fixture does, so the button outlives the menu it was given.
  QMenu menu;
  menu.addAction("One");
  b->SetDropDownMenu(&menu);
  b->DropDownIndent = 4;
  std::vector<std::string> order;
  b->OnDropDown = [&](Persistent*) {
    order.push_back(std::string("drop ") + (menu.isVisible() ? "shown" : "hidden"));
  };
  f.Show();
  f.PointAt(b, {5, 5});
  Enter(b);
  Press(b);
  // OnDropDown runs before the menu is shown, which lets a handler still change its entries.
  EXPECT_EQ(order, std::vector<std::string>{"drop hidden"});
  EXPECT_TRUE(menu.isVisible());
  EXPECT_TRUE(b->MenuOpen());
  EXPECT_EQ(b->State(), B::kDroppedDown);
  // The menu opens below the bottom-left corner: 25 is the button's height, and the indent of 4
  // moves it to the right.
  EXPECT_EQ(menu.pos(), b->mapToGlobal(QPoint(4, 25)));
  // The press was used up by opening the menu, so its release gives no click.
  Release(b);
  EXPECT_TRUE(f.clicks.empty());
  // A press on the button closes the menu and does not open it again.
  Press(b);
  Release(b);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(b->MenuOpen());
  // Hot and not up, because PointAt left the pointer over the button.
  EXPECT_EQ(b->State(), B::kHot);
  EXPECT_EQ(order.size(), 1u);
  QApplication::processEvents();
  // Closed from the menu's side: hot after; DropDownRight opens at the top-right corner.
  b->DropDownRight = true;
  Press(b);
  // With DropDownRight the menu starts at x 25, the button's width, and the same indent of 4 now
  // moves it down.
  EXPECT_EQ(menu.pos(), b->mapToGlobal(QPoint(25, 4)));
  menu.close();
  EXPECT_EQ(b->State(), B::kHot);
  EXPECT_TRUE(f.clicks.empty());
}

TEST(TOWDSpeedButton, DropDownComboWidthAndParts) {
  Fixture f;
  auto* b = f.Button();
  QMenu menu;
  menu.addAction("One");
  b->SetDropDownMenu(&menu);
  b->SetDropDownCombo(true);
  // The arrow part is added to the button: 25 + 12 = 37. A width of 15 makes it 40, and switching
  // the combo off gives the 25 back.
  EXPECT_EQ(b->Width(), 37);
  EXPECT_TRUE(b->HasArrowPart());
  b->SetDropDownComboWidth(15);
  EXPECT_EQ(b->Width(), 40);
  b->SetDropDownComboWidth(12);
  f.Show();
  // The first 25 pixels are still the button itself, so a click at x 5 clicks and leaves the menu
  // closed.
  f.PointAt(b, {5, 5});
  ClickOn(b);
  EXPECT_EQ(f.clicks.size(), 1u);
  EXPECT_FALSE(menu.isVisible());
  // The arrow part covers x 25 to 36. A press at 30 opens the menu, and its release gives no
  // click.
  f.PointAt(b, {30, 5});
  Press(b, {30, 5});
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(b->State(), B::kDroppedDown);
  menu.close();
  Release(b, {30, 5});
  EXPECT_EQ(f.clicks.size(), 1u);
  b->SetDropDownCombo(false);
  EXPECT_EQ(b->Width(), 25);
}

TEST(TOWDSpeedButton, Accelerator) {
  Fixture f;
  auto* plain = f.Button(10);
  plain->SetCaption("&Go");
  auto* grouped = f.Button(40);
  grouped->setObjectName("g");
  grouped->SetCaption("&Hold");
  grouped->SetGroupIndex(3);
  f.Show();
  // Sends Alt and a key to one button and returns whether the event was accepted, which tells
  // whether a button on the form took the key.
  auto alt = [&](QWidget* target, Qt::Key key, const char* text) {
    QKeyEvent e(QEvent::ShortcutOverride, key, Qt::AltModifier, text);
    QApplication::sendEvent(target, &e);
    return e.isAccepted();
  };
  EXPECT_TRUE(alt(plain, Qt::Key_G, "g"));
  EXPECT_EQ(f.clicks.size(), 1u);
  // The event goes to plain, but grouped carries the H: a button answers for its neighbours on the
  // form, not just for itself.
  EXPECT_TRUE(alt(plain, Qt::Key_H, "h"));
  EXPECT_TRUE(grouped->Pressed());
  EXPECT_EQ(grouped->State(), B::kDown);
  EXPECT_EQ(f.clicks.size(), 2u);
  // Latched without AllowAllUp: answered, nothing happens.
  EXPECT_TRUE(alt(plain, Qt::Key_H, "h"));
  EXPECT_TRUE(grouped->Pressed());
  EXPECT_EQ(f.clicks.size(), 2u);
  grouped->SetAllowAllUp(true);
  // Letting the latched button up by its key is silent: the count stays at 2, although the same
  // release with the mouse counts as a click.
  alt(plain, Qt::Key_H, "h");
  EXPECT_FALSE(grouped->Pressed());
  EXPECT_EQ(grouped->State(), B::kUp);
  EXPECT_EQ(f.clicks.size(), 2u);
  // Disabled: not taken.
  plain->SetEnabled(false);
  // Sent through grouped because plain is disabled. A disabled button's letter must be left free
  // for others.
  EXPECT_FALSE(alt(grouped, Qt::Key_G, "g"));
  EXPECT_EQ(f.clicks.size(), 2u);
  // With a menu: the menu opens.
  QMenu menu;
  menu.addAction("One");
  grouped->SetDropDownMenu(&menu);
  alt(grouped, Qt::Key_H, "h");
  EXPECT_TRUE(menu.isVisible());
  menu.close();
}

TEST(TOWDSpeedButton, ContentMovesOnePixelWhenPushed) {
  Fixture f;
  auto* b = f.Button();
  b->SetCtlXP(false);
  b->SetBounds(10, 10, 40, 25);
  b->SetCaption("");
  // The bottom-left pixel is the glyph's transparent colour.
  Bitmap glyph(10, 10);
  glyph.Canvas().Brush().SetColor(clWhite);
  glyph.Canvas().FillRect({0, 0, 10, 10});
  glyph.Canvas().Brush().SetColor(clRed);
  glyph.Canvas().FillRect({2, 2, 8, 8});
  b->SetGlyph(glyph);
  f.Show();
  // Returns the smallest rectangle around the pure red pixels, empty if there are none. The image
  // is brought to RGB32 first, so a pixel can be compared with qRgb directly.
  auto redBox = [&] {
    QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == qRgb(255, 0, 0)) box |= QRect(x, y, 1, 1);
    return box;
  };
  const QRect up = redBox();
  // The red square runs from 2 to 8 in the glyph, so 6 by 6 pixels must show. This also makes sure
  // the white border was dropped and nothing was scaled.
  ASSERT_EQ(up.size(), QSize(6, 6));
  Enter(b);
  Press(b);
  ASSERT_EQ(b->State(), B::kPushed);
  EXPECT_EQ(redBox(), up.translated(1, 1));
  Release(b);
  b->SetGroupIndex(1);
  b->SetPressed(true);
  // A latched button draws its content moved in the same way as one that is held.
  EXPECT_EQ(redBox(), up.translated(1, 1));
  b->SetAllowAllUp(true);
  b->SetEnabled(false);
  ASSERT_EQ(b->State(), B::kDisabledDown);
  const QRect disabled = redBox();
  // A disabled glyph may be drawn without pure red, which leaves the box empty. If red is still
  // there, it has to be at the place it has when up, even though the button is latched.
  EXPECT_TRUE(disabled.isEmpty() || disabled.topLeft() == up.topLeft());
}

// With the themes on, the face is the theme table's part for the button's class and state,
// drawn over the parent's background in the style the table draws with.
TEST(TOWDSpeedButton, ThemedFaceComesFromTheThemeTable) {
  Fixture f;
  // The theme functions go on using this style after SetThemeStyle, so it has to live until the
  // style is set back to null at the end.
  std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
  ASSERT_TRUE(windows);
  SetThemeStyle(windows.get());
  // An unusual ground colour shows up wherever the themed part does not cover the parent's
  // background.
  const QColor ground(200, 220, 180);
  QPalette palette = f.form->palette();
  palette.setColor(QPalette::Window, ground);
  f.form->setPalette(palette);
  f.form->setAutoFillBackground(true);
  struct Case {
    TOWDUserButtonStyle style;
    bool down;
    const char* themeClass;
    int state;
    // How many pixels the part is drawn beyond the button on each side. With 1 the 40 by 24 face
    // is drawn from -1, -1 to 41, 25, so its outermost line is cut off.
    int grow;
  };
  const Case cases[] = {
      {ubsWin40, false, "BUTTON", 1, 1}, {ubsWin40, true, "BUTTON", 3, 1},     {ubsFlat, false, "TOOLBAR", 1, 0},
      {ubsFlat, true, "TOOLBAR", 5, 0},  {ubsCombo, false, "COMBOBOX", 1, 0}, {ubsCombo, true, "COMBOBOX", 3, 0},
  };
  auto* b = f.Button(10, 10);
  b->SetBounds(10, 10, 40, 24);
  b->SetCaption("");
  b->SetCtlXP(true);
  // A group with AllowAllUp lets SetPressed both latch and release this single button, as the
  // table needs.
  b->SetGroupIndex(1);
  b->SetAllowAllUp(true);
  f.Show();
  for (const Case& k : cases) {
    const std::string what = std::string(k.themeClass) + " state " + std::to_string(k.state);
    b->SetButtonStyle(k.style);
    b->SetPressed(k.down);
    ASSERT_TRUE(b->IsThemed());
    ASSERT_STREQ(b->ThemeClassName(), k.themeClass);
    // Grabbed from the form and not from the button, so that the picture includes the parent's
    // background.
    const QImage shot = f.form->grab(QRect(10, 10, 40, 24)).toImage().convertToFormat(QImage::Format_RGB32);
    QImage want(40, 24, QImage::Format_RGB32);
    want.fill(ground);
    {
      // The inner block ends the canvas before the finished picture is compared.
      Canvas c(want);
      const auto theme = OpenThemeData(k.themeClass);
      ASSERT_TRUE(theme) << what;
      ASSERT_TRUE(DrawThemeBackground(c, *theme, 1, k.state, {-k.grow, -k.grow, 40 + k.grow, 24 + k.grow})) << what;
    }
    EXPECT_EQ(shot, want) << what;
  }
  SetThemeStyle(nullptr);
}

using draw_test::RenderAt;

// The action's icon is taken at the ratio painted: at 1, 1.25, 1.5 and 2, enabled and not, the
// glyph is the icon's pixmap at that ratio and the rest the ratio-1 picture through the edge
// map; and 1, 2, 1, 1.5 in turn paint as a new button does.
TEST(TOWDSpeedButton, ActionGlyphAtTheRatioPainted) {
  Fixture f;
  auto make = [&](TOWDSpeedButton& b, QAction& action) {
    b.SetBounds(0, 0, 40, 30);
    b.SetAction(&action);
  };
  // Where the glyph lies on the button, found once with an icon that paints pure red. The disc
  // icon is expected in the same 16 by 16 place, at which the reference picture puts it.
  Rect glyph;
  {
    QAction marker(draw_test::MarkerIcon(), "");
    TOWDSpeedButton b(f.form.get());
    make(b, marker);
    glyph = draw_test::ColorBox(RenderAt(b, 1), clRed);
    ASSERT_EQ(glyph, (Rect{glyph.Left, glyph.Top, glyph.Left + 16, glyph.Top + 16}));
  }
  const QIcon disc = draw_test::DiscIcon();
  QAction action(disc, "");
  for (bool enabled : {true, false})
    for (double r : {1.0, 1.25, 1.5, 2.0}) {
      // A new button for each ratio, so nothing kept from an earlier painting can hide a wrong
      // size.
      TOWDSpeedButton b(f.form.get());
      make(b, action);
      b.SetEnabled(enabled);
      // The reference starts from the button's own picture at ratio 1, so this test covers scaling
      // and the glyph, not the look of the face.
      const QImage want = draw_test::ActionGlyphReference(RenderAt(b, 1), disc, glyph, r, b.Color(), enabled);
      EXPECT_EQ(draw_test::Differences(RenderAt(b, r), want), 0) << (enabled ? "enabled" : "disabled") << " at " << r;
    }
  // This button is painted at changing ratios and must match an unused one every time. A glyph
  // kept from ratio 2 and used again at 1 or 1.5 would show up here.
  TOWDSpeedButton kept(f.form.get());
  make(kept, action);
  for (double r : {1.0, 2.0, 1.0, 1.5}) {
    SCOPED_TRACE(r);
    TOWDSpeedButton fresh(f.form.get());
    make(fresh, action);
    EXPECT_EQ(RenderAt(kept, r), RenderAt(fresh, r));
  }
}

TEST(TOWDSpeedButton, ActionGivesCaptionEnabledHintClickAndGlyph) {
  Fixture f;
  TOWDSpeedButton b(f.form.get());
  QAction action("Save");
  action.setToolTip("Save it");
  int triggered = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
  // From here on the button follows the action: later changes of its enabled state and icon reach
  // the button without another call.
  b.SetAction(&action);
  EXPECT_EQ(b.Caption(), "Save");
  EXPECT_EQ(b.Hint(), "Save it");
  EXPECT_TRUE(b.Glyph().Empty());
  b.Click();
  EXPECT_EQ(triggered, 1);
  action.setEnabled(false);
  EXPECT_FALSE(b.Enabled());
  QPixmap icon(16, 16);
  icon.fill(Qt::blue);
  action.setIcon(QIcon(icon));
  ASSERT_FALSE(b.Glyph().Empty());
  EXPECT_EQ(b.Glyph().Width(), 16);
  action.setIcon(QIcon());
  EXPECT_TRUE(b.Glyph().Empty());
  // Its own click handler wins over the action.
  int own = 0;
  b.OnClick = [&](Persistent*) { ++own; };
  // The button is still disabled through its action, yet Click called from code runs the handler.
  b.Click();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(triggered, 1);
}

TEST(TOWDSpeedButton, GlyphFromImageList) {
  Fixture f;
  TOWDImageList list;
  auto* item = static_cast<TOWDImageListItem*>(list.Items(list.Add()));
  item->SetWidth(12);
  item->SetHeight(10);
  // Index 0 is the red picture and index 1 the blue one, so one pixel tells which was taken.
  for (TColor c : {clRed, clBlue}) {
    Bitmap picture(12, 10);
    picture.Canvas().Brush().SetColor(c);
    picture.Canvas().FillRect({0, 0, 12, 10});
    item->Add(&picture, nullptr);
  }
  TOWDSpeedButton b(f.form.get());
  b.SetImageList(&list);
  // Linking the list is enough to get a glyph. The index has not been set yet, and the red pixel
  // shows that it starts at 0.
  ASSERT_FALSE(b.Glyph().Empty());
  EXPECT_EQ(b.Glyph().Width(), 12);
  EXPECT_EQ(b.Glyph().Canvas().Pixel(5, 5), clRed);
  b.SetImageIndex(1);
  EXPECT_EQ(b.Glyph().Canvas().Pixel(5, 5), clBlue);
  // An index the list does not hold clears the glyph.
  b.SetImageIndex(7);
  EXPECT_TRUE(b.Glyph().Empty());
  // The index the list did not hold cleared the picture but not the link, so a valid index brings
  // the glyph back.
  b.SetImageIndex(0);
  EXPECT_FALSE(b.Glyph().Empty());
  // A glyph of its own unlinks the list.
  Bitmap own(8, 8);
  b.SetGlyph(own);
  EXPECT_EQ(b.ImageList(), nullptr);
  EXPECT_EQ(b.Glyph().Width(), 8);
}

TEST(TOWDSpeedButton, InactiveMdiSubWindowTakesNoHover) {
  Fixture f;
  bool active = true;
  // The source reads a local variable, so it has to be taken back before the test returns, as the
  // last line does.
  OWDSetApplicationActiveSource([&] { return active; });
  QMdiArea area(f.form.get());
  area.setGeometry(0, 0, 300, 200);
  auto* inner = new QWidget;
  auto* sub = area.addSubWindow(inner);
  sub->resize(150, 120);
  auto* b = new TOWDSpeedButton(inner);
  b->SetBounds(5, 5, 25, 25);
  b->OnClick = [&](Persistent*) { f.clicks.push_back(f.clock.Now()); };
  // Three glyph cells: a click ends with the re-check of the pointer.
  auto* cells = new TOWDSpeedButton(inner);
  cells->SetBounds(40, 5, 25, 25);
  // The 36 by 12 strip holds three cells of 12 by 12, matching the glyph count set below.
  Bitmap strip(36, 12);
  cells->SetGlyph(strip);
  cells->SetNumGlyphs(3);
  auto* outside = f.Button(200, 10);
  f.Show();
  // While the program is active the sub-window's button hovers as any other.
  Enter(b);
  EXPECT_EQ(b->State(), B::kHot);
  Leave(b);
  EXPECT_EQ(b->State(), B::kUp);
  Enter(cells);
  // Made hot while the program is active, so that the Leave sent later has a state it could
  // change.
  ASSERT_EQ(cells->State(), B::kHot);

  // In the background the sub-window's buttons keep their state; a click still clicks.
  active = false;
  Enter(b);
  EXPECT_EQ(b->State(), B::kUp) << "a background sub-window takes no hover";
  // The press is tracked but not shown: the button stays up, and the release still counts as a
  // click.
  Press(b);
  EXPECT_EQ(b->State(), B::kUp);
  Release(b);
  EXPECT_EQ(b->State(), B::kUp);
  EXPECT_EQ(f.clicks.size(), 1u);
  Leave(cells);
  EXPECT_EQ(cells->State(), B::kHot) << "no change in the background";
  // The re-check after a click may change it: hot asked for there becomes up.
  f.PointAt(cells, {5, 5});
  Press(cells);
  Release(cells);
  EXPECT_EQ(cells->State(), B::kUp);
  // The same button outside a sub-window does.
  Enter(outside);
  EXPECT_EQ(outside->State(), B::kHot);
  OWDSetApplicationActiveSource(nullptr);
}

// A one-glyph bitmap face: not scalable, so not a TrueType font.
const char kBitmapFace[] =
    "STARTFONT 2.1\nFONT -misc-tarnelbitmap-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n"
    "FONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\n"
    "ENDCHAR\nENDFONT\n";

TEST(TOWDSpeedButton, RotatedCaptionNeedsAScalableFace) {
  Fixture f;
  TOWDSpeedButton b(f.form.get());
  b.Font().SetName("DejaVu Sans");
  b.FontFX().SetAngle(90);
  EXPECT_EQ(b.FontFX().Angle(), 90) << "a scalable face keeps its rotation";
  EXPECT_EQ(b.Font().Name(), "DejaVu Sans");

  // The registration holds for the whole program and gives a negative id on failure. The matching
  // removal is at the end of the test.
  const int id = QFontDatabase::addApplicationFontFromData(QByteArray(kBitmapFace));
  if (id < 0) GTEST_SKIP() << "no bitmap face could be registered";
  const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
  Font probe;
  probe.SetName(family);
  // Whether this face counts as scalable depends on the platform's font support. If it does, the
  // replacement checked below cannot happen.
  if (OWDIsTrueTypeFontObj(probe)) GTEST_SKIP() << "the bitmap face counts as scalable here";

  // Rotating a bitmap face replaces the face.
  b.FontFX().SetAngle(0);
  b.Font().SetName(family);
  // The setting made last wins: turning the caption gives up the face, and in the opposite order
  // further down the new face gives up the angle.
  b.FontFX().SetAngle(45);
  EXPECT_EQ(b.FontFX().Angle(), 45);
  EXPECT_EQ(b.Font().Name(), "Arial");
  // Choosing a bitmap face for a rotated caption keeps the face and drops the rotation.
  b.Font().SetName(family);
  EXPECT_EQ(b.Font().Name(), family);
  EXPECT_EQ(b.FontFX().Angle(), 0);
  QFontDatabase::removeApplicationFont(id);
}

// Renders a sheet of speed buttons to the folder in TARNEL_EDITORS_SHEET, for looking at.
TEST(TOWDSpeedButton, SampleSheet) {
  const QByteArray folder = qgetenv("TARNEL_EDITORS_SHEET");
  if (folder.isEmpty()) GTEST_SKIP() << "TARNEL_EDITORS_SHEET not set";
  Fixture f;
  f.form->setGeometry(0, 0, 420, 150);
  const TOWDUserButtonStyle styles[] = {ubsWin31, ubsWin40, ubsMorvel, ubsFlat, ubsNavigator,
                                        ubsExplorer, ubsOffice, ubsWin40Ext, ubsCombo};
  // The rows of the sheet, one state each; the styles make the columns.
  const uint8_t states[] = {B::kUp, B::kHot, B::kDown, B::kPushed};
  int x = 5;
  for (TOWDUserButtonStyle style : styles) {
    int y = 5;
    for (uint8_t state : states) {
      auto* b = f.Button(x, y);
      // Button placed it at 25 by 25; here it gets the cell size. Steps of 45 and 26 pixels leave
      // gaps of 5 and 4, and nine columns end at 405 within the 420 wide form.
      b->SetBounds(x, y, 40, 22);
      b->SetCtlXP(false);
      b->SetButtonStyle(style);
      b->SetCaption("&Go");
      // The state is set directly, so the sheet shows the looks without a pointer or a press.
      b->SetState(state);
      y += 26;
    }
    x += 45;
  }
  QMenu menu;
  menu.addAction("One");
  auto* combo = f.Button(5, 112);
  combo->SetCtlXP(false);
  combo->SetCaption("Pick");
  combo->SetDropDownMenu(&menu);
  // The bounds come before the combo switch, which adds its 12 pixels: the button ends at x 57,
  // clear of the next one at 70.
  combo->SetBounds(5, 112, 40, 22);
  combo->SetDropDownCombo(true);
  auto* off = f.Button(70, 112);
  off->SetCtlXP(false);
  off->SetCaption("Off");
  off->SetBounds(70, 112, 40, 22);
  off->SetEnabled(false);
  f.Show();
  EXPECT_TRUE(f.form->grab().save(QString::fromLocal8Bit(folder) + "/speedbuttons.png"));
}
