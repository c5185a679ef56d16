/*
 * Turns mouse, accelerator, timer and menu events into one state byte, which glyph and font
 * drawing read to pick the look. SetState is the common path for state changes: it remembers the
 * state before, asks for a repaint and switches the hover timer. A press runs from MouseDown
 * through MouseMove to Release, which clicks and then lets Recheck settle the look from where the
 * pointer is by then. The latch of a grouped button is kept in pressed_, apart from the state
 * byte, and Broadcast carries it to the siblings under the same parent. A menu press takes another
 * path, from DropDown to MenuClosed.
 */
#include "widgets/editors/OWDBaseGraphicButton.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/editors/OWDActiveSource.h"
#include "widgets/editors/OWDCursorSource.h"

namespace {

// A 0 ms timer would fire on every pass of the event loop.
TOWDTimerInterval RepeatPeriod(uint16_t ms) { return std::max<TOWDTimerInterval>(ms, 10); }

// Inside a sub-window of a multi-document area while the application is in the background.
bool InInactiveMdiWindow(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QMdiSubWindow*>(p)) return !OWDApplicationActive();
  return false;
}

}  // namespace

TOWDBaseGraphicButton::TOWDBaseGraphicButton(QWidget* parent) : TOWDBaseControl(parent) {
  SetControlStyle(csCaptureMouse | csDoubleClicks | csOpaque);
  SetBounds(0, 0, 25, 25);
  layout_.OnChange = [this](Persistent*) { update(); };
  fontFX_.OnChange = [this](Persistent*) {
    // A rotated caption needs a scalable face.
    if (fontFX_.Angle() > 0 && !OWDIsTrueTypeFontObj(Font())) {
      // Arial is tried before the rotation is given up. If the font still isn't TrueType, the
      // angle drops to 0, and a further change notice then fails the Angle() > 0 test.
      Font().SetName("Arial");
      if (!OWDIsTrueTypeFontObj(Font())) fontFX_.SetAngle(0);
    }
    update();
  };
  glyph_.OnChange = [this](Persistent*) { update(); };
}

// The timers go first, because their callbacks capture this and must not run while the button is
// being taken apart. The connections and change handlers capture it too and are cut before the
// members they use are destroyed.
TOWDBaseGraphicButton::~TOWDBaseGraphicButton() {
  repeat_.reset();
  hover_.reset();
  disconnect(menuHide_);
  disconnect(actionChange_);
  layout_.OnChange = nullptr;
  fontFX_.OnChange = nullptr;
  glyph_.OnChange = nullptr;
}

void TOWDBaseGraphicButton::SetState(uint8_t state, bool force, bool recheck) {
  // In an inactive MDI window only the re-check after a click gets through, and it turns kHot into
  // kUp. force does not get past this gate.
  if (InInactiveMdiWindow(this)) {
    if (!recheck) return;
    if (state == kHot) state = kUp;
  }
  if (state == state_ && !force) return;
  const uint8_t old = state_;
  // Entering kHot records kUp unless the button was kDown, so leaving the hover can't bring back a
  // passing look: kPushed to kHot stores kUp, and DoMouseExit then goes to kUp. From kDown it
  // stores kDown, which MouseDown reads to recognise a latched button under the pointer.
  previousState_ = state == kHot && old != kDown ? kUp : old;
  state_ = state;
  // Every state change repaints.
  if (isVisible()) update();
  if (hotTrack_) {
    // The hover timer is needed only while the button is hot, so leaving kHot stops it. A latched
    // button does not start it.
    if (old == kHot && state != kHot) StartHover(false);
    else if (state == kHot && !pressed_) StartHover(true);
  }
}

// The timer is created on first use and afterwards only switched on and off. Stopping must not
// destroy it, because CheckHover runs inside its callback and comes back here through SetState.
void TOWDBaseGraphicButton::StartHover(bool on) {
  if (!on) {
    if (hover_) hover_->SetEnabled(false);
    return;
  }
  if (!hover_)
    hover_ = std::make_unique<TOWDTimer>(kHoverInterval, useGlobalTimer_, true, [this](Persistent*) { CheckHover(); });
  else
    hover_->SetEnabled(true);
}

// Polls the pointer while the button is hot, so the highlight also goes out when no exit event
// arrives. SetState(kUp) then stops the timer that called this.
void TOWDBaseGraphicButton::CheckHover() {
  const QPoint p = mapFromGlobal(OWDCursorPos());
  if (isEnabled() && !pressed_ && !Inside(p.x(), p.y())) SetState(kUp);
}

bool TOWDBaseGraphicButton::HitTest(int x, int y) const { return x >= 0 && x <= Width() && y >= 0 && y <= Height(); }

// With shapedHit_ the virtual HitTest decides, so a derived class can give the button another
// outline. Without it the bounding rectangle does.
bool TOWDBaseGraphicButton::Inside(int x, int y) const {
  return shapedHit_ ? HitTest(x, y) : PtInRect(Rect{0, 0, Width(), Height()}, x, y);
}

Rect TOWDBaseGraphicButton::CalcContentRect() const { return {0, 0, Width(), Height()}; }

bool TOWDBaseGraphicButton::IsGlyphFromList() const { return ImageList() != nullptr; }

void TOWDBaseGraphicButton::SetGlyph(const ::Bitmap& bitmap) {
  // The list is unlinked before the bitmap is stored, since a later ImageChanged would replace the
  // bitmap with the list's image. During loading the link stays, and Loaded then takes the image
  // from the list.
  if (!IsLoading() && ImageList()) SetImageList(nullptr);
  glyph_.SetBitmap(bitmap);
  update();
}

void TOWDBaseGraphicButton::SetNumGlyphs(int n) {
  if (n == glyph_.NumGlyphs()) return;
  glyph_.SetNumGlyphs(n);
  update();
}

void TOWDBaseGraphicButton::ImageChanged() {
  if (ImageList()) {
    ::Bitmap image;
    // A failed lookup clears the glyph, so the image of an earlier index doesn't stay on the
    // button.
    if (ImageList()->GetBitmap(ListIndex(), ImageIndex(), &image))
      glyph_.SetBitmap(image);
    else
      glyph_.SetBitmap(::Bitmap());
  }
  update();
}

void TOWDBaseGraphicButton::Loaded() {
  TOWDBaseControl::Loaded();
  if (ImageList()) ImageChanged();
}

void TOWDBaseGraphicButton::SetUseCaption(bool on) {
  if (useCaption_ == on) return;
  useCaption_ = on;
  update();
}

void TOWDBaseGraphicButton::SetMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  update();
}

void TOWDBaseGraphicButton::SetEnterColor(TColor color) {
  if (enterColor_ == color) return;
  enterColor_ = color;
  update();
}

void TOWDBaseGraphicButton::SetEnterColorChange(bool on) {
  if (enterColorChange_ == on) return;
  enterColorChange_ = on;
  update();
}

void TOWDBaseGraphicButton::SetRepeatedClick(bool on) {
  if (repeatedClick_ == on) return;
  repeatedClick_ = on;
  if (!on) StopRepeat();
}

void TOWDBaseGraphicButton::SetUseGlobalTimer(bool on) {
  if (useGlobalTimer_ == on) return;
  useGlobalTimer_ = on;
  // Timers that exist are switched over here; those created later read useGlobalTimer_ themselves.
  if (repeat_) repeat_->SetUseGlobal(on);
  if (hover_) hover_->SetUseGlobal(on);
}

void TOWDBaseGraphicButton::SetAction(QAction* action) {
  if (action_ == action) return;
  // The old action is disconnected first, or its changes would still run apply, which reads from
  // action_. A null action leaves the caption, hint, enabled state and glyph as they were last
  // set.
  disconnect(actionChange_);
  action_ = action;
  if (!action) return;
  auto apply = [this] {
    if (!action_) return;
    SetCaption(action_->text());
    SetEnabled(action_->isEnabled());
    SetHint(action_->toolTip());
    glyph_.SetIcon(action_->icon());
    update();
  };
  actionChange_ = connect(action, &QAction::changed, this, apply);
  apply();
}

void TOWDBaseGraphicButton::Click() {
  // An assigned OnClick takes precedence over the action. When the action is triggered, the base
  // Click is skipped.
  if (!OnClick && action_) {
    action_->trigger();
    return;
  }
  TOWDBaseControl::Click();
}

void TOWDBaseGraphicButton::RepeatClick() {
  // From the first repeat on, the short interval replaces the initial delay. With the defaults a
  // held button clicks on the press, again after 500 ms and then about every 100 ms.
  if (repeat_) repeat_->SetInterval(RepeatPeriod(RepeatingInterval));
  Click();
}

void TOWDBaseGraphicButton::RepeatTick() {
  // Dragging out of the button changes kPushed to kUp, so ticks pass without a click while the
  // timer keeps running. Dragging back in restores kPushed and the clicks resume.
  if (state_ == kPushed)
    RepeatClick();
  else if (repeat_)
    repeat_->SetInterval(RepeatPeriod(RepeatingInterval));
}

void TOWDBaseGraphicButton::StopRepeat() {
  if (repeat_) repeat_->SetEnabled(false);
}

::Font TOWDBaseGraphicButton::ContentFont() const {
  ::Font font;
  font.Assign(&Font());
  // The colour goes on a copy, so the control's own font stays unchanged. The range 2 to 6 covers
  // hot, down, pushed and dropped down; up (0), disabled (1) and disabled down (7) keep the normal
  // colour.
  if (enterColorChange_ && hotTrack_ && state_ >= kHot && state_ <= kDroppedDown) font.SetColor(enterColor_);
  return font;
}

void TOWDBaseGraphicButton::DrawContent(Canvas& canvas, Rect r) {
  canvas.SetFont(ContentFont());
  const unsigned format = DT_CENTER | DT_VCENTER | (multiLine_ ? DT_WORDBREAK : DT_SINGLELINE);
  Rect textRect, glyphRect;
  glyph_.Draw(canvas, useCaption_ ? Caption() : QString(), r, state_, format, isEnabled() ? 2 : 0, &layout_,
              multiLine_, &fontFX_, textRect, glyphRect);
}

void TOWDBaseGraphicButton::DoMouseEnter() {
  TOWDBaseControl::DoMouseEnter();
  if (!hotTrack_ || !isEnabled()) return;
  // Only an up button becomes hot; a latched one stays down. The forced kDown leaves the state as
  // it is and serves to repaint a button with a pressed look.
  if (state_ == kUp)
    SetState(kHot);
  else if (state_ == kDown && HasPressedLook())
    SetState(kDown, true);
}

void TOWDBaseGraphicButton::DoMouseExit() {
  TOWDBaseControl::DoMouseExit();
  if (state_ == kHot) SetState(previousState_ == kDown ? kDown : previousState_);
  if (HideHint) QToolTip::hideText();
}

void TOWDBaseGraphicButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TOWDBaseControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !isEnabled()) return;
  if (shapedHit_ && !HitTest(x, y)) return;
  if (menu_) {
    // menuClosing_ covers the case where the menu has already closed itself by the time this press
    // arrives.
    if (menuOpen_ || menuClosing_) {
      // The press that closes the menu must not open it again.
      if (menuOpen_) menu_->close();
      SetState(kHot);
      return;
    }
    // Without an arrow part the whole face opens the menu. With one, only the rightmost strip
    // does: at width 37 and arrow width 12 that is x >= 25, and a press further left goes on as an
    // ordinary click.
    if (!HasArrowPart() || OnArrowPart(x)) {
      DropDown();
      return;
    }
  }
  mouseDown_ = true;
  uint8_t next = state_;
  // A hot button that was down before stays down, an unlatched one becomes pushed, and a latched
  // one keeps the state it has.
  if (previousState_ == kDown && state_ == kHot && groupIndex_ != 0)
    next = kDown;
  else if (!pressed_)
    next = kPushed;
  SetState(next);
  if (repeatedClick_ && !pressed_) {
    RepeatClick();
    if (!repeat_) {
      repeat_ = std::make_unique<TOWDTimer>(RepeatPeriod(RepeatingDelay), useGlobalTimer_, true,
                                            [this](Persistent*) { RepeatTick(); });
    } else {
      // RepeatClick has just set the short interval on the existing timer. Putting the delay back
      // between off and on makes each new press begin with the long wait.
      repeat_->SetEnabled(false);
      repeat_->SetInterval(RepeatPeriod(RepeatingDelay));
      repeat_->SetEnabled(true);
    }
  }
}

void TOWDBaseGraphicButton::MouseMove(TShiftState shift, int x, int y) {
  TOWDBaseControl::MouseMove(shift, x, y);
  const bool inside = Inside(x, y);
  // mouseDown_ stays set while the pointer is outside, so returning shows the pressed look again.
  // Whether the press counts as a click is decided in Release.
  if (mouseDown_) {
    if (inside)
      SetState(pressed_ ? kDown : kPushed);
    else
      SetState(groupIndex_ == 0 || state_ == kPushed ? kUp : previousState_);
  } else if (inside && state_ == kUp && hotTrack_ && isEnabled()) {
    // Covers a button that went up while the pointer stayed over it, when no new enter event
    // comes.
    SetState(kHot);
  }
}

void TOWDBaseGraphicButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TOWDBaseControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && mouseDown_ && !menuOpen_) Release(x, y);
}

// Ends a press, whether by a real release or by the outside point that event() passes in. The
// press flag and the repeat timer are cleared before the click, so a handler that runs its own
// event loop finds no press in progress.
void TOWDBaseGraphicButton::Release(int x, int y) {
  mouseDown_ = false;
  StopRepeat();
  const bool inside = PtInRect(Rect{0, 0, Width(), Height()}, x, y);
  uint8_t target = state_ == kDisabled || state_ == kDisabledDown ? state_ : kUp;
  bool handled = false;
  if (groupIndex_ != 0) {
    if (inside) {
      // In a group that must keep one button down, releasing over the latched button changes
      // nothing and does not click.
      if (state_ == kDown && !allowAllUp_) return;
      // SetPressed sets the state itself. Without hot tracking that result is final, and handled
      // keeps the later steps from overwriting it.
      SetPressed(!pressed_);
      if (hotTrack_)
        target = pressed_ ? state_ : kUp;
      else
        handled = true;
    } else if (pressed_) {
      target = kDown;
    }
  } else if (inside && isEnabled() && hotTrack_) {
    target = kHot;
  }
  if (!inside) {
    if (!handled) SetState(target);
    return;
  }
  // With fewer than three glyphs and no cell glyph the state is set before the click, and Recheck
  // does nothing. Otherwise the state waits until after the click.
  if (glyph_.NumGlyphs() < 3 && !IsCellGlyph() && !handled) SetState(target);
  // A click handler may delete the button, so it is watched through a QPointer before members are
  // used again. With repeated clicks the press has clicked already and the release adds none.
  QPointer<TOWDBaseGraphicButton> alive(this);
  if (!repeatedClick_) Click();
  if (alive) Recheck(target, handled);
}

void TOWDBaseGraphicButton::Recheck(uint8_t target, bool handled) {
  if (glyph_.NumGlyphs() < 3 && !IsCellGlyph()) return;
  if (handled) return;
  // The handler may have taken long or opened a window, so the pointer is read anew instead of
  // using the release point.
  const QPoint p = mapFromGlobal(OWDCursorPos());
  if (PtInRect(Rect{0, 0, Width(), Height()}, p.x(), p.y())) {
    if (isEnabled()) SetState(target == kUp ? kHot : target, false, true);
  } else {
    SetState(target);
  }
}

void TOWDBaseGraphicButton::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    TOWDBaseControl::mouseDoubleClickEvent(e);
    return;
  }
  DblClick();
  // Qt sends the second press of a quick pair as a double click instead of a press. Passing it on
  // keeps fast clicking from losing every other press.
  mousePressEvent(e);
  if (pressed_) Click();
}

void TOWDBaseGraphicButton::EnabledChanged() {
  if (isEnabled()) {
    SetState(pressed_ ? kDown : kUp);
  } else {
    // Clearing the press keeps a later release from clicking. pressed_ survives, so a latched
    // button shows kDown again once it is enabled.
    StopRepeat();
    mouseDown_ = false;
    SetState(pressed_ ? kDisabledDown : kDisabled);
  }
  update();
}

void TOWDBaseGraphicButton::TextChanged() { update(); }

void TOWDBaseGraphicButton::FontChanged() {
  TOWDBaseControl::FontChanged();
  // The control's own font stays; the rotation goes.
  if (fontFX_.Angle() > 0 && !OWDIsTrueTypeFontObj(Font())) fontFX_.SetAngle(0);
  update();
}

bool TOWDBaseGraphicButton::DialogChar(QChar c) {
  // False means the character is not for this button. True claims it, even where a latched button
  // stays down and nothing happens.
  if (!IsAccel(c, Caption()) || !isEnabled() || !isVisible()) return false;
  if (QWidget* parent = parentWidget(); parent && (!parent->isVisible() || !parent->isEnabled())) return false;
  if (menu_) {
    if (menuOpen_)
      SetState(kHot);
    else
      DropDown();
  } else if (groupIndex_ == 0) {
    Click();
  } else if (pressed_ && !allowAllUp_) {
    // A latched button that may not be released.
  } else {
    SetPressed(!pressed_);
    if (hotTrack_) {
      if (pressed_) {
        SetState(kDown);
        Click();
      } else {
        SetState(kUp);
      }
    }
  }
  return true;
}

bool TOWDBaseGraphicButton::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
      // A press that will see no release ends as a release outside.
      if (mouseDown_) Release(-1, -1);
      break;
    default:
      break;
  }
  return TOWDBaseControl::event(e);
}

void TOWDBaseGraphicButton::SetPressed(bool on) {
  if (groupIndex_ == 0) {
    pressed_ = false;
    return;
  }
  if (on == pressed_) return;
  // The last button down can't release itself. It comes up when another one is pressed, because
  // ButtonPressed clears pressed_ directly and bypasses this test.
  if (!on && !allowAllUp_) return;
  // Must precede SetState, which reads pressed_ before starting the hover timer, and Broadcast,
  // whose receivers read it from the sender.
  pressed_ = on;
  if (on) {
    SetState(isEnabled() ? kDown : kDisabledDown, true);
    StartHover(false);
    Broadcast();
  } else {
    const QPoint p = mapFromGlobal(OWDCursorPos());
    SetState(!isEnabled() ? kDisabled : hotTrack_ && Inside(p.x(), p.y()) ? kHot : kUp);
  }
}

void TOWDBaseGraphicButton::SetGroupIndex(int index) {
  if (groupIndex_ == index) return;
  groupIndex_ = index;
  // Group 0 has no latch, so a latched button comes up on leaving its group. The broadcast below
  // then does nothing; for another index it makes the new group agree with this button.
  if (index == 0 && pressed_) {
    pressed_ = false;
    SetState(isEnabled() ? kUp : kDisabled);
  }
  Broadcast();
}

void TOWDBaseGraphicButton::SetAllowAllUp(bool on) {
  if (allowAllUp_ == on) return;
  allowAllUp_ = on;
  Broadcast();
}

void TOWDBaseGraphicButton::Broadcast() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  // dynamic_cast: the class has no meta-object of its own, so qobject_cast would take any widget.
  const QObjectList siblings = parent->children();
  // Walks a copy of the child list, so a change of the parent's children doesn't disturb the loop.
  // The sender is in the list too and drops its own notice in ButtonPressed.
  for (QObject* child : siblings)
    if (auto* other = dynamic_cast<TOWDBaseGraphicButton*>(child)) other->ButtonPressed(groupIndex_, this);
}

void TOWDBaseGraphicButton::ButtonPressed(int groupIndex, TOWDBaseGraphicButton* sender) {
  if (sender == this || groupIndex == 0 || groupIndex != groupIndex_) return;
  // Two latched buttons can't share a group, and the sender wins. If A is down in group 1 and B is
  // pressed, B's broadcast reaches A, which comes up.
  if (sender->pressed_ && pressed_) {
    pressed_ = false;
    const QPoint p = mapFromGlobal(OWDCursorPos());
    SetState(!isEnabled() ? kDisabled : hotTrack_ && Inside(p.x(), p.y()) ? kHot : kUp);
  }
  // The sender's setting is copied, so the whole group follows one rule about having no button
  // down.
  allowAllUp_ = sender->allowAllUp_;
}

void TOWDBaseGraphicButton::SetDropDownMenu(QMenu* menu) {
  if (menu_ == menu) return;
  menu_ = menu;
  update();
}

void TOWDBaseGraphicButton::SetDropDownCombo(bool on) {
  if (dropDownCombo_ == on) return;
  dropDownCombo_ = on;
  // The arrow strip is added outside the old face: width 25 becomes 37 with the default 12, and
  // switching off returns it to 25. During loading the width is left alone.
  if (!IsLoading()) SetWidth(Width() + (on ? dropDownComboWidth_ : -dropDownComboWidth_));
  update();
}

void TOWDBaseGraphicButton::SetDropDownComboWidth(int width) {
  if (dropDownComboWidth_ == width) return;
  // Only the difference is applied, so the face keeps its size: going from 12 to 16 turns width 37
  // into 41.
  const int difference = width - dropDownComboWidth_;
  dropDownComboWidth_ = width;
  if (HasArrowPart() && !IsLoading()) SetWidth(Width() + difference);
  update();
}

QPoint TOWDBaseGraphicButton::DropDownPoint() const {
  return DropDownRight ? QPoint(Width(), DropDownIndent) : QPoint(DropDownIndent, Height());
}

void TOWDBaseGraphicButton::DropDown() {
  if (!menu_ || menuOpen_) return;
  // Set before OnDropDown runs, so a nested DropDown call returns at once.
  menuOpen_ = true;
  SetState(kDroppedDown);
  // OnDropDown may fill or replace the menu, clear it or delete the button. Both are therefore
  // tested again before the popup.
  QPointer<TOWDBaseGraphicButton> alive(this);
  if (OnDropDown) OnDropDown(this);
  if (!alive) return;
  if (!menu_) {
    menuOpen_ = false;
    SetState(kHot);
    return;
  }
  disconnect(menuHide_);
  // popup() returns at once, so the closing is learnt from aboutToHide. The earlier connection was
  // dropped, so MenuClosed runs once per popup.
  menuHide_ = connect(menu_, &QMenu::aboutToHide, this, [this] { MenuClosed(); });
  menu_->popup(mapToGlobal(DropDownPoint()));
}

void TOWDBaseGraphicButton::MenuClosed() {
  disconnect(menuHide_);
  menuOpen_ = false;
  // Stays set until the queued call runs in the event loop. The press that closed the menu can
  // reach MouseDown before that and is then kept from reopening it.
  menuClosing_ = true;
  QMetaObject::invokeMethod(this, [this] { menuClosing_ = false; }, Qt::QueuedConnection);
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  mouseDown_ = false;
  // With hot tracking this also starts the hover timer, which puts the button up if the pointer is
  // elsewhere.
  SetState(kHot);
}
