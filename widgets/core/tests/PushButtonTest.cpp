/*
 * Drives TOWDButton with synthetic mouse, key and focus events and checks what comes out: click
 * handlers, modal results, menu positions, face flags and painted pixels. Most tests build a
 * ButtonFixture, which holds a shown form, a button on it and a log of click times. Time comes
 * from the scope's clock and moves when a test advances it, so repeat times are exact. Calls that
 * block, ShowModal and a click that opens a menu, run their own event loop; the action meant to
 * end them is therefore queued with a zero timer beforehand.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <string>
#include <vector>

#include "DrawTestUtil.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDForm.h"
#include "widgets/core/OWDLists.h"

using namespace interactive_test;
using draw_test::Count;
using draw_test::Px;

namespace {

// The clock scope is a base class, so it is in place before the form and button are made and
// outlives them. The form is declared before the button because the button's initialiser takes its
// address; as parent, the form also deletes the button. CtlXP is turned off, so tests of the other
// look must turn it on.
struct ButtonFixture : ClockScope {
  TOWDForm form;
  TOWDButton* button = new TOWDButton(&form);
  std::vector<int64_t> clicks;
  ButtonFixture() {
    form.resize(200, 100);
    button->move(20, 20);
    button->SetCaption("Go");
    button->SetCtlXP(false);
    button->OnClick = [this](Persistent*) { clicks.push_back(clock.Now()); };
    form.show();
  }
  // Grabbing paints the button at once, without waiting for a paint event. The fixed pixel format
  // lets two shots be compared as whole images.
  QImage Shot() { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The event is delivered directly and handled before the call returns, so the real cursor's
// position plays no part.
void Enter(QWidget* w) {
  QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))));
  QApplication::sendEvent(w, &e);
}
void Leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}
// Sends the press alone, without a release. That is enough for keys that act on the press, such as
// Enter and Escape.
void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

}  // namespace

TEST(TOWDButton, Defaults) {
  ClockScope s;
  TOWDButton b;
  EXPECT_EQ(b.Width(), 75);
  EXPECT_EQ(b.Height(), 25);
  EXPECT_EQ(b.ButtonStyle(), ubsWin40);
  EXPECT_TRUE(b.HideHint);
  EXPECT_TRUE(b.CtlXP());
  EXPECT_TRUE(b.UseCaption());
  EXPECT_FALSE(b.MultiLine());
  EXPECT_FALSE(b.RepeatedClick);
  EXPECT_EQ(b.RepeatingDelay, 500);
  EXPECT_EQ(b.RepeatingInterval, 100);
  EXPECT_EQ(b.NumGlyphs(), 1);
  EXPECT_EQ(b.DropDownMenu(), nullptr);
  EXPECT_EQ(b.DropDownIndent, 0);
  EXPECT_FALSE(b.DropDownRight);
  // Tab focus is one bit of the policy, so it is masked out; click focus may be set as well.
  EXPECT_EQ(b.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
}

TEST(TOWDButton, RepeatedClickWhileHeldAndOver) {
  for (bool global : {false, true}) {
    ButtonFixture f;
    f.button->RepeatedClick = true;
    f.button->UseGlobalTimer = global;
    Press(f.button, {10, 10});
    f.clock.Advance(750);
    // The first repeat comes after the delay of 500, the next ones every 100, so 750 covers three.
    EXPECT_EQ(f.clicks, (std::vector<int64_t>{500, 600, 700})) << global;
    Move(f.button, {200, 10});  // off: no clicks, the timer keeps running
    f.clock.Advance(200);
    EXPECT_EQ(f.clicks.size(), 3u) << global;
    Move(f.button, {10, 10});
    // The clock goes from 950 to 1050 and the tick at 1000 clicks. Had coming back started a new
    // press, the delay of 500 would have to pass first and no click would come.
    f.clock.Advance(100);
    EXPECT_EQ(f.clicks.size(), 4u) << global;
    Release(f.button, {10, 10});  // one more at the release inside
    EXPECT_EQ(f.clicks.size(), 5u) << global;
    f.clock.Advance(1000);
    EXPECT_EQ(f.clicks.size(), 5u) << global;
  }
}

// Hidden, disabled, or the button found up at a tick (its release went to a popup): the
// repeating stops.
TEST(TOWDButton, RepeatedClickStopsWhenThePressEndsUnheard) {
  for (int how = 0; how < 3; ++how) {
    ButtonFixture f;
    f.button->RepeatedClick = true;
    Press(f.button, {10, 10});
    f.clock.Advance(550);
    if (how == 0) f.button->hide();
    if (how == 1) f.button->SetEnabled(false);
    if (how == 2) LoseRelease();
    f.clock.Advance(1000);
    // The one click is that at 500. A timer still clicking would have added ten more by 1550.
    EXPECT_EQ(f.clicks.size(), 1u) << how;
    if (how == 2) {
      EXPECT_NE(f.button->FaceState(), fsPressedFace) << "the face no longer shows pressed";
      Press(f.button, {10, 10});
      f.clock.Advance(550);
      EXPECT_EQ(f.clicks.size(), 2u) << "a new press repeats again";
      Release(f.button, {10, 10});
    }
  }
}

TEST(TOWDButton, ModalResultEndsItsFormsLoop) {
  ButtonFixture f;
  // The fixture has already shown the form, and ShowModal shows it itself, so it is hidden first.
  f.form.hide();
  f.button->SetModalResult(mrYes);
  QTimer::singleShot(0, f.button, [&] { f.button->click(); });
  // The number 6 is written out to pin the value of mrYes. The click handler runs too, so a modal
  // result does not replace it.
  EXPECT_EQ(f.form.ShowModal(), 6);
  EXPECT_EQ(f.clicks.size(), 1u);
}

TEST(TOWDButton, FormKeysAndCloseBox) {
  ClockScope s;
  TOWDForm form;
  auto* yes = new TOWDButton(&form);
  auto* no = new TOWDButton(&form);
  auto* cancel = new TOWDButton(&form);
  // Each button has its own modal result, so the value ShowModal returns tells which button acted.
  yes->SetModalResult(mrYes);
  yes->SetDefault(true);
  no->SetModalResult(mrNo);
  no->move(80, 0);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  cancel->move(160, 0);
  struct Case {
    const char* what;
    std::function<void()> act;
    int want;
  } cases[] = {
      {"Enter: the default", [&] { Key(&form, Qt::Key_Return); }, mrYes},
      {"Enter on a focused button", [&] { no->setFocus(); Key(no, Qt::Key_Return); }, mrNo},
      {"Escape: the cancel button", [&] { Key(&form, Qt::Key_Escape); }, mrCancel},
      {"close box", [&] { form.close(); }, mrCancel},
      {"Space on a focused button", [&] {
         no->setFocus();
         // A push button goes down on the Space press and clicks on the release, so both events
         // are sent here.
         QKeyEvent p(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
         QKeyEvent r(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
         QApplication::sendEvent(no, &p);
         QApplication::sendEvent(no, &r);
       }, mrNo},
  };
  for (const Case& c : cases) {
    QTimer::singleShot(0, &form, c.act);
    EXPECT_EQ(form.ShowModal(), c.want) << c.what;
  }
  // Key preview sees keys first and may eat them.
  std::vector<int> seen;
  form.KeyPreview = true;
  form.OnKeyDown = [&](Persistent*, uint16_t& key, TShiftState) {
    seen.push_back(key);
    if (key == Qt::Key_Escape) key = 0;
  };
  // All three keys are sent in one callback inside the modal loop. The loop ends after the
  // callback returns, so Enter on the focused button decides the result.
  QTimer::singleShot(0, &form, [&] {
    no->setFocus();
    Key(no, Qt::Key_Escape);
    Key(no, Qt::Key_A);
    Key(no, Qt::Key_Return);
  });
  EXPECT_EQ(form.ShowModal(), mrNo);
  // The handler receives virtual key codes, not Qt's: Escape is 27 and Enter 13. OWDVirtualKey
  // gives 0 for a key that has no such code.
  EXPECT_EQ(seen, (std::vector<int>{27, 'A', 13}));
  EXPECT_EQ(OWDVirtualKey(Qt::Key_F5), 116);
  EXPECT_EQ(OWDVirtualKey(Qt::Key_PageDown), 34);
  EXPECT_EQ(OWDVirtualKey(Qt::Key_Eacute), 0);
}

TEST(TOWDButton, DropDownMenu) {
  struct Case {
    bool right;
    int indent;
    QPoint want;
  } cases[] = {{false, 0, {0, 25}}, {false, 7, {7, 25}}, {true, 5, {75, 5}}};
  // The button is 75 by 25. Normally the menu opens under its lower left corner, with the indent
  // moving it right: {7, 25}. With DropDownRight it opens at the right edge, and the indent moves
  // it down: {75, 5}.
  for (const Case& c : cases) {
    ButtonFixture f;
    QMenu menu;
    menu.addAction("One");
    f.button->SetDropDownMenu(&menu);
    f.button->DropDownRight = c.right;
    f.button->DropDownIndent = c.indent;
    f.button->SetModalResult(mrOk);
    std::vector<std::string> log;
    f.button->OnClick = [&](Persistent*) { log.push_back("click"); };
    f.button->OnDropDown = [&](Persistent*) { log.push_back("dropdown"); };
    QPoint at;
    bool pressedLook = false;
    // click() does not return until the menu is closed, so the position and the pressed look can
    // be read only from inside the menu's loop. This callback also closes the menu; without that
    // the test would hang.
    QTimer::singleShot(0, &menu, [&] {
      log.push_back("menu");
      at = menu.pos();
      pressedLook = f.button->isDown() && f.button->DroppingDown();
      menu.close();
    });
    f.button->click();
    // The click handler runs first, then OnDropDown, and only then does the menu open, so either
    // handler can still prepare the menu.
    EXPECT_EQ(log, (std::vector<std::string>{"click", "dropdown", "menu"}));
    EXPECT_EQ(at, f.button->mapToGlobal(c.want)) << c.right << c.indent;
    EXPECT_TRUE(pressedLook);
    EXPECT_FALSE(f.button->isDown());
    // The form stays open whatever ModalResult.
    EXPECT_EQ(f.form.ModalResult(), mrNone);
    // The press that closed the menu over the button does not open it again.
    log.clear();
    Press(f.button, {10, 10});
    Release(f.button, {10, 10});
    EXPECT_TRUE(log.empty());
  }
}

TEST(TOWDButton, HotStateAndMouseEnter) {
  ButtonFixture f;
  int enters = 0, exits = 0;
  f.button->OnMouseEnter = [&](Persistent*) { ++enters; };
  f.button->OnMouseExit = [&](Persistent*) { ++exits; };
  Enter(f.button);
  EXPECT_TRUE(f.button->Hot());
  EXPECT_EQ(f.button->FaceState(), fsHotFace);
  EXPECT_EQ(f.button->FaceFlags() & 64, 64u);
  QToolTip::showText(f.button->mapToGlobal(QPoint(5, 5)), "tip", f.button);
  // Whether a tooltip appears at all depends on the platform, so its hiding is checked only if it
  // was really shown.
  const bool tipShown = QToolTip::isVisible();
  Leave(f.button);
  EXPECT_FALSE(f.button->Hot());
  EXPECT_EQ(std::pair(enters, exits), std::pair(1, 1));
  // HideHint: leaving hides the tooltip.
  // Qt takes the tip down on its own short timer.
  if (tipShown) {
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
  }
  // Entering while the face shows pressed fires nothing.
  f.button->setDown(true);
  f.Shot();
  EXPECT_EQ(f.button->FaceState(), fsPressedFace);
  Enter(f.button);
  EXPECT_EQ(enters, 1);
  f.button->setDown(false);
}

TEST(TOWDButton, FaceFlags) {
  ButtonFixture f;
  auto* other = new TOWDButton(&f.form);
  other->move(100, 20);
  // Focus is moved away first, so that the button starts with the plain flags.
  other->setFocus();
  EXPECT_EQ(f.button->FaceFlags(), 1u);
  f.button->SetDefault(true);
  // Being the default button adds nothing by itself; the extra flags come once it also has the
  // focus.
  EXPECT_EQ(f.button->FaceFlags(), 1u);
  // hasFocus() is true only in the active window, so the form is activated before the focus is
  // set.
  QApplication::setActiveWindow(&f.form);
  f.button->setFocus();
  ASSERT_TRUE(f.button->hasFocus());
  EXPECT_EQ(f.button->FaceFlags(), 3u | 32u);
  f.button->SetCtlXP(true);
  EXPECT_EQ(f.button->FaceFlags(), 3u | 32u | 0x200u);
}

TEST(TOWDButton, Faces) {
  ButtonFixture f;
  // System colours are symbolic values, while a pixel holds plain RGB. Resolving the colour first
  // makes the two comparable.
  const TColor face = FromQRgb(ToQColor(clBtnFace).rgb());
  QImage normal = f.Shot();
  EXPECT_EQ(Px(normal, 5, 12), face);
  // The last pixel of the default 75 by 25 button, at its lower right corner.
  EXPECT_EQ(Px(normal, 74, 24), FromQRgb(ToQColor(cl3DDkShadow).rgb()));  // the Win40 dark outer edge
  EXPECT_GT(Count(normal, clBlack), 20);  // the caption
  Enter(f.button);
  // The shot must be taken between Enter and Leave, while the button is hot.
  QImage hot = f.Shot();
  Leave(f.button);
  // The Win40 face does not react to the mouse passing over it.
  EXPECT_EQ(f.button->FaceState(), fsNormalFace);
  EXPECT_EQ(hot, normal);
  f.button->setDown(true);
  QImage pressed = f.Shot();
  f.button->setDown(false);
  EXPECT_NE(pressed, normal);
  f.button->SetEnabled(false);
  QImage disabled = f.Shot();
  // The disabled caption uses no pure black, where the normal one has more than 20 such pixels.
  EXPECT_EQ(Count(disabled, clBlack), 0);
  f.button->SetEnabled(true);
  // A glyph of its own is drawn beside the caption.
  Bitmap glyph(8, 8);
  glyph.Canvas().Brush().SetColor(clRed);
  glyph.Canvas().FillRect({0, 0, 8, 8});
  glyph.Canvas().SetPixel(0, 7, clFuchsia);  // the transparent colour
  f.button->SetGlyph(glyph);
  // The glyph has 64 pixels. Its lower left one sets the transparent colour and is not painted,
  // which leaves 63 red.
  EXPECT_EQ(Count(f.Shot(), clRed), 63);
  // The flat style shows a frame only when hot.
  f.button->SetGlyph(Bitmap());
  f.button->SetButtonStyle(ubsFlat);
  QImage flat = f.Shot();
  Enter(f.button);
  QImage flatHot = f.Shot();
  // The copy leaves out a border of two pixels on each side, 75 - 4 by 25 - 4, where the frame is
  // drawn.
  EXPECT_NE(flatHot, flat);
  // Only the frame changes: the inner face stays as it was.
  EXPECT_EQ(flatHot.copy(2, 2, 71, 21), flat.copy(2, 2, 71, 21));
}

// The focused default button: a one-pixel window-frame outline, the face's own frame one pixel
// further in. Without the focus the default button keeps the ordinary frame.
TEST(TOWDButton, DefaultFaceOutline) {
  ButtonFixture f;
  auto resolved = [](TColor c) { return FromQRgb(ToQColor(c).rgb()); };
  // A fill unlike the usual face colour, so a pixel of the face cannot be mistaken for a frame
  // colour.
  const TColor fill = RGB(200, 180, 40);
  f.button->SetColor(fill);
  f.button->SetDefault(true);
  auto* other = new TOWDButton(&f.form);
  other->move(100, 20);
  // A child added to a form already on screen stays hidden until shown, and a hidden widget cannot
  // take the focus.
  other->show();
  QApplication::setActiveWindow(&f.form);
  other->setFocus();
  ASSERT_TRUE(other->hasFocus());
  const QImage unfocused = f.Shot();
  f.button->setFocus();
  ASSERT_TRUE(f.button->hasFocus());
  const QImage face = f.Shot();
  const int right = face.width() - 1, bottom = face.height() - 1;
  int outline = 0, ring = 0;
  for (int x = 0; x <= right; ++x)
    for (int y : {0, bottom}) ++ring, outline += Px(face, x, y) == resolved(clWindowFrame);
  // The columns leave out the first and last row, which the loop above has covered, so no corner
  // counts twice. The ring has 2 * 75 + 2 * 23 = 196 pixels.
  for (int y = 1; y < bottom; ++y)
    for (int x : {0, right}) ++ring, outline += Px(face, x, y) == resolved(clWindowFrame);
  EXPECT_EQ(outline, ring) << "the whole outer ring is the outline";
  EXPECT_EQ(Px(face, right - 1, bottom - 1), resolved(cl3DDkShadow)) << "the dark outer edge, one pixel in";
  EXPECT_EQ(Px(face, right - 1, bottom / 2), resolved(cl3DDkShadow));
  EXPECT_EQ(Px(face, 1, 1), resolved(clBtnHighlight));
  EXPECT_EQ(Px(face, 5, bottom / 2), fill);
  // Without the focus the same frame colours lie on the very edge, not one pixel in.
  EXPECT_EQ(Px(unfocused, right, bottom), resolved(cl3DDkShadow));
  EXPECT_EQ(Px(unfocused, 0, 0), resolved(clBtnHighlight));
  EXPECT_EQ(Px(unfocused, 5, bottom / 2), fill);
}

TEST(TOWDButton, LinkedImageListSuppliesTheGlyphAndMayGoFirst) {
  ButtonFixture f;
  // One pixel is again the transparent colour, so a painted image shows 63 pixels of its colour.
  auto solid = [](TColor colour) {
    Bitmap b(8, 8);
    b.Canvas().Brush().SetColor(colour);
    b.Canvas().FillRect({0, 0, 8, 8});
    b.Canvas().SetPixel(0, 7, clFuchsia);
    return b;
  };
  // The list lives on the heap because the test deletes it while the button is still using it.
  auto* list = new TOWDBitmapList;
  list->GetBitmapItem(list->Add())->Bitmap() = solid(clRed);
  f.button->SetImageList(list);
  EXPECT_EQ(Count(f.Shot(), clRed), 63);
  // A change inside the list reaches the glyph through the link.
  TOWDBitmapList blue;
  blue.GetBitmapItem(blue.Add())->Bitmap() = solid(clBlue);
  // Assign replaces the contents and keeps the list object, so the button must learn of the change
  // without a new SetImageList call.
  list->Assign(&blue);
  QImage face = f.Shot();
  EXPECT_EQ(Count(face, clBlue), 63);
  EXPECT_EQ(Count(face, clRed), 0);
  // The list goes first: the button lets go of it and keeps working.
  delete list;
  EXPECT_EQ(f.button->ImageList(), nullptr);
  // With no list left, changing either index must neither fail nor clear the glyph already taken.
  f.button->SetImageIndex(1);
  f.button->SetListIndex(2);
  EXPECT_EQ(Count(f.Shot(), clBlue), 63) << "the last glyph stays";
  // A button freed before its list leaves no link behind.
  TOWDBitmapList kept;
  kept.Add();
  {
    TOWDButton button;
    button.SetImageList(&kept);
    EXPECT_EQ(kept.Links().size(), 1u);
  }
  EXPECT_TRUE(kept.Links().empty());
}

TEST(TOWDButton, ActionIconIsTheGlyphOnlyWithoutOneOfItsOwn) {
  ButtonFixture f;
  QPixmap red(16, 16);
  red.fill(Qt::red);
  QAction action(QIcon(red), "Act");
  f.button->SetAction(&action);
  EXPECT_FALSE(f.button->Glyph().Empty());
  Bitmap own(4, 4);
  f.button->SetGlyph(own);
  // The same action is set again, now with a glyph of the button's own in place. The width stays
  // 4; the action's icon would have made it 16.
  f.button->SetAction(&action);
  EXPECT_EQ(f.button->Glyph().Width(), 4);
}

TEST(TOWDButton, OldStyleIdentifiers) {
  EXPECT_EQ(OWDReadOldButtonStyle("nbsAutoDetect"), ubsWin40);
  EXPECT_EQ(OWDReadOldButtonStyle("nbsWin31"), ubsWin31);
  EXPECT_EQ(OWDReadOldButtonStyle("nbsWin40"), ubsWin40);
  // An unknown name raises an error and does not fall back to a default style.
  EXPECT_THROW(OWDReadOldButtonStyle("nbsOther"), EOWDError);
  ClockScope s;
  TOWDButton b;
  // This reader takes a current style name and writes it straight into the button; CtlXP keeps its
  // default.
  OWDReadButtonExtStyle(b, "ubsFlat");
  EXPECT_EQ(b.ButtonStyle(), ubsFlat);
  EXPECT_TRUE(b.CtlXP());
}
