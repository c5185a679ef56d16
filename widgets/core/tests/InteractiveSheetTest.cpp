/*
 * Draws spin buttons, scroll bars and push buttons in many states on one widget and saves the
 * picture for a person to judge; the one thing asserted is that the save succeeds. Controls are
 * created and placed first, while hover, press and focus steps are queued as closures. After the
 * sheet is shown the closures run in order, and then the sheet is grabbed. The mouse helpers share
 * one record of held buttons, so each simulated event replaces what the previous one left there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <cstdlib>
#include <functional>
#include <vector>

#include "InteractiveTestUtil.h"
#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDSBar.h"
#include "widgets/core/OWDSpinButton.h"

using namespace interactive_test;

namespace {

// The parent owns the label. No layout manages the sheet, so the label has to be moved and sized
// to its text by hand.
void Label(QWidget* parent, int x, int y, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(x, y);
  l->adjustSize();
}

// Sends an enter event and then a move with no button held, both at the same point. The move also
// clears the shared held buttons, so a hover after a press makes the button read as up without
// sending any release.
void Hover(QWidget* w, QPoint p) {
  const QPointF local(p);
  QEnterEvent e(local, local, QPointF(w->mapToGlobal(p)));
  QApplication::sendEvent(w, &e);
  Move(w, p, false);
}

// Arrows is a bit set: sbaUp | sbaDown gives one control with two arrows. The parent owns the
// result, and callers use the returned pointer just for further setup.
TOWDSpinButton* Spin(QWidget* parent, int x, int y, uint8_t arrows, int w = 20, int h = 20) {
  auto* s = new TOWDSpinButton(parent);
  s->SetArrows(arrows);
  s->SetBounds(x, y, w, h);
  return s;
}

TOWDScrollBar* Bar(QWidget* parent, int x, int y, int w, int h, bool themed) {
  auto* b = new TOWDScrollBar(parent);
  b->SetCtlXP(themed);
  b->SetBounds(x, y, w, h);
  return b;
}

// The main window's transparency bars.
void TransparencySetup(TOWDScrollBar* b) {
  b->SetMax(150);
  b->LargeChange = 1;
  b->SetThumbLength(14);
  b->SetButtonWidth(21);
  b->SetFlat(true);
  b->Bevel().SetMode(bmStandard);
  b->Bevel().SetEdgeStyle(etSunkenOuter);
  b->SetBackStyle(bsUser);
  b->Back().SetStyle(sfGradient);
  b->Back().Gradient().SetStyle(gstHorizontal);
  b->Back().Gradient().SetColorCount(236);
  b->Back().Gradient().SetEndColor(clWhite);
  b->Back().SetOptions(foGrUseBitmap);
  b->ThumbBevel().SetMode(bmCustom);
  b->ThumbBevel().SetStyleOuter(bvRaised);
  b->ThumbCursor = Qt::PointingHandCursor;
  // The position comes after the maximum has become 150, so 100 does not exceed the range's upper
  // end.
  b->SetPosition(100);
}

}  // namespace

// Spin buttons, scroll bars and push buttons on one sheet. With TARNEL_INTERACTIVE_SHEET set to
// a PNG path the sheet is saved there, to be looked at.
TEST(InteractiveSheet, SpinButtonsBarsAndButtons) {
  const char* path = std::getenv("TARNEL_INTERACTIVE_SHEET");
  if (!path) GTEST_SKIP() << "set TARNEL_INTERACTIVE_SHEET to a PNG path to look at the sheet";
  // Declared before the sheet, so it is destroyed after it: the controls are gone before the
  // library shuts down. Its clock is never advanced in this test.
  ClockScope scope;
  QWidget sheet;
  sheet.resize(1000, 560);
  sheet.setAutoFillBackground(true);
  // What needs the sheet on screen: hover, press and focus.
  std::vector<std::function<void()>> shown;

  // Spin buttons.
  Label(&sheet, 10, 5, "Spin buttons: up, down, left, right, diagonal pair, halves, hot, pressed, disabled");
  int x = 10;
  for (uint8_t a : {sbaUp, sbaDown, sbaLeft, sbaRight}) {
    Spin(&sheet, x, 25, a);
    x += 30;
  }
  Spin(&sheet, x, 25, sbaUp | sbaDown, 20, 24);
  x += 30;
  // The same arrow pair as the one before it, but split into halves instead of along the diagonal.
  Spin(&sheet, x, 25, sbaUp | sbaDown, 20, 24)->SetDiagonal(false);
  x += 30;
  TOWDSpinButton* hot = Spin(&sheet, x, 25, sbaUp);
  shown.push_back([hot] { Hover(hot, {10, 10}); });
  x += 30;
  TOWDSpinButton* pressed = Spin(&sheet, x, 25, sbaUp | sbaDown, 20, 24);
  pressed->SetDiagonal(false);
  // With a height of 24 the middle is at 12, so y = 18 presses the lower half.
  shown.push_back([pressed] { Press(pressed, {10, 18}); });
  x += 30;
  Spin(&sheet, x, 25, sbaRight)->SetEnabled(false);
  x += 30;
  TOWDSpinButton* dis = Spin(&sheet, x, 25, sbaUp | sbaDown, 20, 24);
  dis->SetDiagonal(false);
  dis->SetEnabled(false);
  x += 30;
  Spin(&sheet, x, 25, sbaUp, 40, 40);

  // Scroll bars, unthemed then themed.
  for (int themed = 0; themed < 2; ++themed) {
    // The classic block starts at 80 and the themed one at 230. The lowest bar ends 135 below the
    // top, at 215 and 365, which clears the next block and the push button label at 385.
    const int top = 80 + themed * 150;
    Label(&sheet, 10, top, themed ? "Scroll bars, themed" : "Scroll bars, classic");
    TOWDScrollBar* plain = Bar(&sheet, 10, top + 20, 200, 16, themed);
    plain->SetPosition(30);
    TOWDScrollBar* transparency = Bar(&sheet, 230, top + 20, 200, 16, themed);
    TransparencySetup(transparency);
    TOWDScrollBar* same = Bar(&sheet, 450, top + 20, 120, 16, themed);
    same->SetMax(0);
    Bar(&sheet, 590, top + 20, 30, 10, themed);  // tiny
    TOWDScrollBar* disabled = Bar(&sheet, 640, top + 20, 120, 16, themed);
    disabled->SetEnabled(false);
    TOWDScrollBar* vertical = Bar(&sheet, 10, top + 45, 16, 90, themed);
    vertical->SetKind(skVertical);
    // The bounds are set again after the change of kind, so the bar's place on the sheet does not
    // depend on what SetKind does to its size.
    vertical->SetBounds(10, top + 45, 16, 90);
    vertical->SetPosition(60);
    TOWDScrollBar* autoThumb = Bar(&sheet, 40, top + 45, 16, 90, themed);
    autoThumb->SetKind(skVertical);
    autoThumb->ThumbMode = tmAuto;
    autoThumb->SetBounds(40, top + 45, 16, 90);
    autoThumb->SetMax(20);
    // The stand-by delay bar: the defaults, a longer range.
    TOWDScrollBar* delay = Bar(&sheet, 640, top + 50, 203, 18, themed);
    delay->SetMax(255);
    delay->SetPosition(135);
    Label(&sheet, 850, top + 50, "delay");
    TOWDScrollBar* hotThumb = Bar(&sheet, 230, top + 80, 160, 16, themed);
    hotThumb->SetPosition(40);
    // The pointer is captured by value, because this closure runs after the loop variable has
    // gone. Hover goes to the thumb, a widget of its own, so the point is in the thumb's
    // coordinates.
    shown.push_back([hotThumb] { Hover(hotThumb->Thumb(), {5, 5}); });
    TOWDScrollBar* pressedThumb = Bar(&sheet, 230, top + 105, 160, 16, themed);
    pressedThumb->SetPosition(40);
    shown.push_back([pressedThumb] { Press(pressedThumb->Thumb(), {5, 5}); });
    TOWDScrollBar* pressedArrow = Bar(&sheet, 400, top + 80, 160, 16, themed);
    shown.push_back([pressedArrow] { Press(pressedArrow->DownButton(), {5, 5}); });
    TOWDScrollBar* hotArrow = Bar(&sheet, 400, top + 105, 160, 16, themed);
    shown.push_back([hotArrow] { Hover(hotArrow->UpButton(), {5, 5}); });
    Label(&sheet, 570, top + 80, "hot thumb, pressed thumb,");
    Label(&sheet, 570, top + 100, "pressed arrow, hot arrow");
    // One widget at a time can hold the keyboard focus, so just the classic pass has a focused
    // sample.
    if (!themed) {
      TOWDScrollBar* focused = Bar(&sheet, 230, top + 50, 200, 16, false);
      focused->SetPosition(70);
      Label(&sheet, 440, top + 50, "focused (caret)");
      shown.push_back([&sheet, focused] {
        // Focus takes effect in the active window, so the sheet is activated first. Capturing the
        // sheet by reference is sound because the closure runs before this function returns.
        QApplication::setActiveWindow(&sheet);
        focused->setFocus();
      });
    }
  }

  // Push buttons in each style, classic then themed, normal, hot, pressed, disabled.
  Label(&sheet, 10, 385, "Push buttons: each style (classic row, themed row); hot, pressed, disabled, glyph, combo");
  for (int themed = 0; themed < 2; ++themed) {
    // Walks the styles by number up to and including ubsWin40Ext. Style 3 lands at x = 10 + 3 * 70
    // = 220, with its classic button at y = 405 and its themed one at y = 440.
    for (int s = 0; s <= ubsWin40Ext; ++s) {
      auto* b = new TOWDButton(&sheet);
      b->SetCtlXP(themed);
      b->SetButtonStyle(TOWDUserButtonStyle(s));
      b->SetCaption(QString("S%1").arg(s));
      b->SetBounds(10 + s * 70, 405 + themed * 35, 64, 25);
    }
  }
  struct Look {
    const char* caption;
    // Selects the one change made to the button in the loop below.
    int kind;
  } looks[] = {{"Hot", 0}, {"Pressed", 1}, {"Disabled", 2}, {"Glyph", 3}, {"Default", 4}};
  int bx = 10;
  for (const Look& l : looks) {
    auto* b = new TOWDButton(&sheet);
    b->SetCtlXP(false);
    b->SetCaption(l.caption);
    b->SetBounds(bx, 480, 75, 25);
    if (l.kind == 0) {
      b->SetButtonStyle(ubsFlat);
      shown.push_back([b] { Hover(b, {10, 10}); });
    }
    // Set directly rather than through Press, so it needs no visible window and leaves the held
    // buttons alone.
    if (l.kind == 1) b->setDown(true);
    if (l.kind == 2) b->SetEnabled(false);
    if (l.kind == 3) {
      Bitmap glyph(12, 12);
      glyph.Canvas().Brush().SetColor(clFuchsia);
      glyph.Canvas().FillRect({0, 0, 12, 12});
      glyph.Canvas().Brush().SetColor(clGreen);
      // The ellipse is inset by one pixel, which leaves fuchsia around the green disc.
      glyph.Canvas().Ellipse({1, 1, 11, 11});
      b->SetGlyph(glyph);
    }
    if (l.kind == 4) b->SetDefault(true);
    bx += 85;
  }
  sheet.show();
  // Runs after show() and in the order queued. The last closure is a hover, so no button is
  // recorded as held when the sheet is grabbed.
  for (auto& f : shown) f();
  QImage shot = sheet.grab().toImage();
  // No format is passed, so Qt picks it from the path's suffix.
  ASSERT_TRUE(shot.save(path));
}
