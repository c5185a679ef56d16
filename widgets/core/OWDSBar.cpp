/*
 * Builds a scroll bar from two arrow buttons, a thumb and a painted track, all placed from range_.
 * Arrows, track presses, thumb drags and keys change the position first and then report it through
 * Notify, whose handler may correct it. SetIndex ends in Layout, which moves the parts and does
 * nothing before construction is complete, during an update or during destruction. A press is held
 * in leftDown_, dragging_ and pageTimer_, and CancelPress clears them when no release will come.
 */
#include "widgets/core/OWDSBar.h"

#include <QKeyEvent>
#include <QPainter>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDProcs.h"

namespace {

constexpr int kSM_CXVSCROLL = 2, kSM_CYHSCROLL = 3;

}  // namespace

// ---- thumb ----

TOWDScrollBarThumb::TOWDScrollBarThumb(TOWDScrollBar* bar) : TOWDCustomPanelFill(bar), bar_(bar) {
  SetControlStyle(ControlStyle() & ~csAcceptsControls);
  Bevel().SetMode(bmStandard);
  Bevel().SetStandardStyle(lsRaised);
  SetTabStop(false);
  FillObject().SetStyle(sfBitmap);
  // The thumb takes no focus of its own: the bar is its proxy, so the keys keep going to the bar.
  setFocusPolicy(Qt::NoFocus);
  setFocusProxy(bar);
}

void TOWDScrollBarThumb::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!bar_->hasFocus()) bar_->SetFocus();
  // Set before the repaint, so that a themed thumb shows its pressed state at once.
  pressed_ = true;
  Repaint();
  TOWDCustomPanelFill::MouseDown(button, shift, x, y);
}

void TOWDScrollBarThumb::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TOWDCustomPanelFill::MouseUp(button, shift, x, y);
  pressed_ = false;
  Repaint();
  // Sent last, when the thumb is no longer pressed and the base class has handled the release.
  bar_->DoScroll(scPosition);
}

void TOWDScrollBarThumb::MouseEnter() {
  TOWDCustomPanelFill::MouseEnter();
  Repaint();
}

void TOWDScrollBarThumb::MouseExit() {
  TOWDCustomPanelFill::MouseExit();
  Repaint();
}

void TOWDScrollBarThumb::Paint(Canvas& canvas) {
  if (!bar_->IsThemed()) {
    TOWDCustomPanelFill::Paint(canvas);
    return;
  }
  FillBackground(canvas);
  // Normal 1, hot 2, pressed 3, disabled 4, each later rule winning. The style's slider
  // carries its own gripper.
  int state = 1;
  if (IsMouseAbove()) state = 2;
  if (pressed_) state = 3;
  if (!isEnabled()) state = 4;
  PaintThemePart(canvas, bar_->Kind() == skVertical ? 3 : 2, state, {0, 0, Width(), Height()});
}

void TOWDScrollBarThumb::paintEvent(QPaintEvent* e) {
  TOWDCustomPanelFill::paintEvent(e);
  // The caret goes on top of the finished thumb, so this painter opens only after the base class
  // has painted.
  QPainter p(this);
  OWDPaintCaret(this, p);
}

void TOWDScrollBarThumb::focusInEvent(QFocusEvent* e) {
  TOWDCustomPanelFill::focusInEvent(e);
  if (!bar_->hasFocus()) bar_->SetFocus();
}

// ---- bar ----

TOWDScrollBar::TOWDScrollBar(QWidget* parent) : TOWDCustomBevelPanel(parent) {
  SetControlStyle(ControlStyle() & ~csAcceptsControls);
  SetTabStop(true);
  setFocusPolicy(Qt::StrongFocus);
  back_.SetStyle(sfBrushBitmap);
  back_.OnChange = [this](Persistent*) { StateChanged(&back_); };
  // Must be set before DrawPattern, which uses it for the dark squares.
  patternColor_ = Color();
  DrawPattern();
  for (int i = 0; i < 2; ++i) {
    auto* b = new TOWDSpinButton(this);
    b->SetCtlXP(GetCtlXP());
    b->SetScrollBarLook(true);
    // An arrow reports the bar as the sender; the thumb's presses and releases report the thumb
    // instead.
    b->OnMouseDown = [this](Persistent*, TMouseButton button, TShiftState shift, int x, int y) {
      CheckEnds();
      if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    };
    b->OnMouseUp = [this](Persistent*, TMouseButton button, TShiftState shift, int x, int y) {
      CheckEnds();
      if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    };
    buttons_[i] = b;
  }
  // The first button serves both directions, since Layout turns its arrow up or left by kind. The
  // second does the same for down and right.
  buttons_[0]->OnUpClick = buttons_[0]->OnLeftClick = [this](Persistent*) { LineUp(); };
  buttons_[1]->OnDownClick = buttons_[1]->OnRightClick = [this](Persistent*) { LineDown(); };
  thumb_ = new TOWDScrollBarThumb(this);
  thumb_->OnMouseDown = [this](Persistent*, TMouseButton b, TShiftState s, int x, int y) { ThumbMouseDown(b, s, x, y); };
  thumb_->OnMouseUp = [this](Persistent*, TMouseButton b, TShiftState s, int x, int y) { ThumbMouseUp(b, s, x, y); };
  thumb_->OnMouseMove = [this](Persistent*, TShiftState s, int x, int y) {
    // Shifted to bar coordinates, in which the drag is measured.
    MouseMove(s, x + thumb_->Left(), y + thumb_->Top());
  };
  caret_ = std::make_unique<TOWDCaret>(thumb_);
  caret_->SetWidth(Width());
  caret_->SetHeight(Height());
  // DrawPattern ran before the caret existed, so the pattern is handed over here.
  caret_->SetBitmap(pattern_);
  caret_->SetStyle(csBitmap);
  caret_->SetCaretBmpMode(cbTile);
  Bevel().SetMode(bmStandard);
  Bevel().SetStandardStyle(lsSingleLowered);
  SetHeight(16);
  thumbBevel_.SetStyleOuter(bvRaised);
  thumbBevel_.OnChange = [this](Persistent*) { Layout(); };
  // Until this point Layout returns at once, so the setters above cannot make it use parts that
  // are not there yet.
  constructed_ = true;
  Layout();
}

TOWDScrollBar::~TOWDScrollBar() {
  AsComponent()->Destroying();
  // The timer and the change handlers capture this, so they are stopped before the members they
  // use go away.
  pageTimer_.reset();
  back_.OnChange = nullptr;
  thumbBevel_.OnChange = nullptr;
  caret_.reset();
  OnScroll = nullptr;
}

// The index numbers are the same as in SetIndex; an unknown one gives 0.
int TOWDScrollBar::GetIndex(int index) const {
  switch (index) {
    case 0: return range_.Max;
    case 1: return range_.Min;
    case 2: return range_.Position;
    case 3: return buttonWidth_;
    case 4: return thumbLength_;
    case 5: return barWidth_;
    default: return 0;
  }
}

void TOWDScrollBar::SetIndex(int index, int value) {
  switch (index) {
    case 0:
      if (value == range_.Max) return;
      range_.SetMax(value);
      break;
    case 1:
      if (value == range_.Min) return;
      range_.SetMin(value);
      break;
    case 2:
      if (value == range_.Position) return;
      range_.SetPosition(value);
      break;
    case 3:
      if (value == buttonWidth_) return;
      buttonWidth_ = value;
      break;
    case 4:
      // With an automatic thumb the length is a result of Layout, so setting it is ignored.
      if (ThumbMode != tmFixed || value == thumbLength_) return;
      thumbLength_ = value;
      break;
    case 5:
      if (value == barWidth_) return;
      // Keeps the value as given, so GetIndex returns it, while a value below 1 sizes the bar by
      // the system metric, 17. The thickness is the height of a horizontal bar and the width of a
      // vertical one.
      barWidth_ = value;
      if (kind_ == skHorizontal)
        SetHeight(value < 1 ? OWDGetSystemMetrics(kSM_CYHSCROLL) : value);
      else
        SetWidth(value < 1 ? OWDGetSystemMetrics(kSM_CXVSCROLL) : value);
      break;
    default:
      return;
  }
  Layout();
}

void TOWDScrollBar::SetKind(TOWDScrollBarKind kind) {
  if (kind_ == kind) return;
  kind_ = kind;
  if (!IsUpdating()) BuildThemedTrack();
  Layout();
}

void TOWDScrollBar::SetBackStyle(TOWDBackStyle style) {
  if (backStyle_ == style) return;
  backStyle_ = style;
  StateChanged();
}

void TOWDScrollBar::SetThumbColor(TColor color) {
  if (thumbColor_ == color) return;
  thumbColor_ = color;
  Layout();
}

void TOWDScrollBar::SetThumbBevel(const TOWDBevel* bevel) {
  thumbBevel_.Assign(bevel);
  Layout();
}

TOWDFillObject* TOWDScrollBar::EffectiveFill() const {
  // A fill supplied by the base class goes before the bar's own back_.
  if (TOWDFillObject* f = TOWDCustomBevelPanel::EffectiveFill()) return f;
  return const_cast<TOWDFillObject*>(&back_);
}

Rect TOWDScrollBar::CurrentTrack() const {
  const int bw = EffectiveBevel()->GetTotalWidth();
  Rect r = ClientRect();
  // A bevel 2 wide on a 100 x 16 bar leaves {2, 2, 98, 14}.
  return {r.Left + bw, r.Top + bw, r.Right - bw, r.Bottom - bw};
}

void TOWDScrollBar::Layout() {
  if (!constructed_ || IsUpdating() || IsDestroying()) return;
  // Marks the bar as updating, so that changes made below which lead back to Layout return at the
  // test above.
  BeginUpdate();
  if (parentWidget() && hasFocus()) caret_->Hide();
  thumb_->BeginUpdate();
  thumb_->SetFlat(ThumbFlat);
  thumb_->SetBevel(&thumbBevel_);
  thumb_->SetColor(thumbColor_);
  thumb_->SetCursor(ThumbCursor);
  thumb_->EndUpdate(false);
  track_ = CurrentTrack();
  const ScrollLayout l = OWDLayoutScrollBar(kind_, track_, buttonWidth_, thumbLength_, ThumbMode, range_);
  const bool vertical = kind_ == skVertical;
  buttons_[0]->SetArrows(vertical ? sbaUp : sbaLeft);
  buttons_[1]->SetArrows(vertical ? sbaDown : sbaRight);
  auto place = [](Control* c, const Rect& r) { c->SetBounds(r.Left, r.Top, r.Width(), r.Height()); };
  place(buttons_[0], l.upButton);
  place(buttons_[1], l.downButton);
  barLength_ = l.barLength;
  // Stored because ThumbMouseDown subtracts it from barLength_ to get the free travel of the
  // thumb.
  if (ThumbMode == tmAuto) thumbLength_ = l.thumbLength;
  place(thumb_, l.thumb);
  // Three pixels less than the thumb and placed at (1, 1): a thumb 16 wide gets a caret 13 wide,
  // and one of 2 or less gets none.
  caret_->SetWidth(thumb_->Width() > 2 ? thumb_->Width() - 3 : 0);
  caret_->SetHeight(thumb_->Height() > 2 ? thumb_->Height() - 3 : 0);
  if (hasFocus() && !IsThemed() && !HideFocus) {
    caret_->CreateSystemCaret();
    caret_->Show();
    owdcaret::SetPos(1, 1);
  }
  EndUpdate(false);
  // Both are repainted explicitly, since the updates were ended without a notice.
  thumb_->Invalidate();
  Invalidate();
}

void TOWDScrollBar::DrawPattern() {
  // White where x + y is even, the colour of construction elsewhere: that colour stays, a system
  // colour is taken again when the system colours change.
  pattern_ = Bitmap(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern_.Canvas().SetPixel(x, y, (x + y) % 2 == 0 ? clWhite : patternColor_);
  // Lets Paint redraw the pattern only after the system colours have changed.
  patternGeneration_ = SystemColorGeneration();
  if (caret_) caret_->SetBitmap(pattern_);
}

void TOWDScrollBar::BuildThemedTrack() {
  // Recorded even when no picture can be made, so Paint does not try again each time. The null
  // image left behind makes Paint use the pattern.
  trackGeneration_ = SystemColorGeneration();
  themedTrack_ = QImage();
  if (!IsThemed() || !parentWidget() || Width() <= 0 || Height() <= 0) return;
  ImageCanvas track(Width(), Height(), trackRatio_);
  // The bar's colour goes below the theme part and shows wherever that part is transparent.
  track.Buffer().fill(ToQColor(Color()));
  // The lower track, horizontal or vertical.
  PaintThemePart(track, kind_ == skVertical ? 6 : 4, 0, {0, 0, Width(), Height()});
  themedTrack_ = track.Buffer();
}

void TOWDScrollBar::Paint(Canvas& canvas) {
  if (IsUpdating()) return;
  if (patternGeneration_ != SystemColorGeneration()) DrawPattern();
  // The cached picture depends on the system colours and on the pixel ratio of the target, for
  // example after a move to another screen.
  if (trackGeneration_ != SystemColorGeneration() || trackRatio_ != canvas.Ratio()) {
    trackRatio_ = canvas.Ratio();
    BuildThemedTrack();
  }
  TOWDCustomBevelPanel::Paint(canvas);
  const Rect track = CurrentTrack();
  TOWDFillObject* fill = EffectiveFill();
  if (!fill || fill->Style() == sfNone || Transparent() || track.IsEmpty()) return;
  if (backStyle_ == bsUser) {
    fill->PaintRect(canvas, track, Color());
    return;
  }
  if (IsThemed() && !themedTrack_.isNull()) {
    Canvas picture(themedTrack_);
    // The picture covers the whole bar, so the same rectangle serves as source and target and
    // nothing is scaled.
    canvas.CopyRect(track, picture, track);
    return;
  }
  // The handler is taken off while back_ borrows the pattern. Otherwise each setter would report a
  // change of state in the middle of painting. The style is put back and the bitmap emptied before
  // the handler returns.
  const NotifyEvent change = back_.OnChange;
  back_.OnChange = nullptr;
  const TOWDFillStyle style = back_.Style();
  back_.SetBitmap(&pattern_);
  back_.SetStyle(sfBrushBitmap);
  back_.PaintRect(canvas, track, Color());
  back_.SetStyle(style);
  Bitmap none;
  back_.SetBitmap(&none);
  back_.OnChange = change;
}

void TOWDScrollBar::Notify(TScrollCode code) {
  if (!OnScroll) return;
  // Called through a copy, so a handler may replace or clear OnScroll while it runs.
  const TScrollEvent handler = OnScroll;
  int pos = range_.Position;
  handler(this, code, pos);
  // pos has the last word: a handler must answer through it, because a Position it sets on the bar
  // itself is replaced by pos.
  if (pos != range_.Position) SetIndex(2, pos);
}

void TOWDScrollBar::DoScroll(TScrollCode code) {
  // Each finished step gives two calls, scEndScroll and then its own code.
  Notify(scEndScroll);
  Notify(code);
}

void TOWDScrollBar::LineUp() {
  if (!hasFocus()) SetFocus();
  // At the end of the range an arrow takes the focus but moves and reports nothing.
  if (range_.Position == range_.Min) return;
  // Widened before the sign changes, because the smallest int has no positive counterpart in int.
  StepPosition(-int64_t(SmallChange));
  DoScroll(scLineUp);
}

void TOWDScrollBar::LineDown() {
  if (!hasFocus()) SetFocus();
  if (range_.Position == range_.Max) return;
  StepPosition(SmallChange);
  DoScroll(scLineDown);
}

// Reports the end whenever the position is there, even without a move. With Min equal to Max,
// scTop and then scBottom are sent.
void TOWDScrollBar::CheckEnds() {
  if (range_.Position == range_.Min) DoScroll(scTop);
  if (range_.Position == range_.Max) DoScroll(scBottom);
}

void TOWDScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!hasFocus()) SetFocus();
  TOWDCustomBevelPanel::MouseDown(button, shift, x, y);
  if (button == mbLeft) {
    leftDown_ = true;
    lastMouse_ = {x, y};
    // PageTick calls this method again, so a timer that is already running is kept.
    if (!pageTimer_)
      pageTimer_ = std::make_unique<TOWDTimer>(100, UseGlobalTimer, true, [this](Persistent*) { PageTick(); });
    const bool vertical = kind_ == skVertical;
    const int pos = vertical ? y : x;
    // These read the thumb anew on each call: the step below can move it, and the last test needs
    // its new place.
    auto thumbStart = [&] { return vertical ? thumb_->Top() : thumb_->Left(); };
    auto thumbLength = [&] { return vertical ? thumb_->Height() : thumb_->Width(); };
    switch (OWDPageDecision(pos, thumbStart(), thumbLength())) {
      case PageStep::Up:
        StepPosition(-int64_t(LargeChange));
        DoScroll(scPageUp);
        break;
      case PageStep::Down:
        StepPosition(LargeChange);
        DoScroll(scPageDown);
        break;
      case PageStep::None:
        break;
    }
    // Repeating ends once the thumb has reached the pointer.
    if (OWDPointerInsideThumb(pos, thumbStart(), thumbLength())) pageTimer_.reset();
  }
  CheckEnds();
}

void TOWDScrollBar::PageTick() {
  // A release that never reached the bar (a popup took it) ends the repeat.
  if (!(OWDMouseButtonsDown() & Qt::LeftButton)) {
    leftDown_ = false;
    pageTimer_.reset();
    return;
  }
  // Repeats the press at the latest pointer position, which MouseMove keeps up to date, so paging
  // follows the pointer.
  MouseDown(mbLeft, 0, lastMouse_.x(), lastMouse_.y());
}

void TOWDScrollBar::MouseMove(TShiftState shift, int x, int y) {
  TOWDCustomBevelPanel::MouseMove(shift, x, y);
  lastMouse_ = {x, y};
  // dragging_ is set only when AllowMousePos permits it, so otherwise a held thumb stays where it
  // is.
  if (!leftDown_ || !dragging_) return;
  int pos = range_.Position;
  if (drag_.Move(kind_ == skVertical ? y : x, range_, pos)) SetIndex(2, pos);
  // Sent for each move of a drag, even when the position stays the same.
  Notify(scTrack);
  CheckEnds();
}

void TOWDScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) leftDown_ = false;
  TOWDCustomBevelPanel::MouseUp(button, shift, x, y);
  pageTimer_.reset();
}

void TOWDScrollBar::ThumbMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) leftDown_ = true;
  if (button == mbLeft && AllowMousePos) {
    dragging_ = true;
    // Taken in bar coordinates, because the thumb moves under the pointer and its own coordinates
    // would shift with it.
    const int anchor = kind_ == skVertical ? thumb_->Top() + y : thumb_->Left() + x;
    // The last argument is the free travel: a bar length of 100 with a thumb of 20 leaves 80
    // pixels for the whole range.
    drag_.Grab(anchor, range_.Position, barLength_ - thumbLength_);
  }
  if (OnMouseDown) OnMouseDown(thumb_, button, shift, x, y);
}

void TOWDScrollBar::ThumbMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // Cleared before the user's handler runs, so the drag is already over for it.
    dragging_ = false;
    leftDown_ = false;
  }
  if (OnMouseUp) OnMouseUp(thumb_, button, shift, x, y);
}

void TOWDScrollBar::CancelPress() {
  pageTimer_.reset();
  dragging_ = false;
  leftDown_ = false;
  // The pointers are tested because an event can bring the call here before the constructor has
  // made the parts.
  for (TOWDSpinButton* b : buttons_)
    if (b) b->CancelPress();
  if (!thumb_ || !thumb_->pressed_) return;
  // A held thumb ends as its release would: the users learn where the scroll ended.
  thumb_->pressed_ = false;
  thumb_->Invalidate();
  if (!IsDestroying()) DoScroll(scPosition);
}

void TOWDScrollBar::MouseExit() {
  TOWDCustomBevelPanel::MouseExit();
  for (TOWDSpinButton* b : buttons_) b->MouseLeaveReset();
}

void TOWDScrollBar::EnabledChanged() {
  TOWDCustomBevelPanel::EnabledChanged();
  // Ends a held press before the thumb is hidden, since its release may no longer arrive.
  if (!isEnabled()) CancelPress();
  thumb_->setVisible(isEnabled());
  for (TOWDSpinButton* b : buttons_) b->SetEnabled(isEnabled());
}

void TOWDScrollBar::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageUp:
      StepPosition(-int64_t(LargeChange));
      // The page keys send their code alone, while the arrow keys go through LineUp and LineDown
      // and send scEndScroll as well.
      Notify(scPageUp);
      break;
    case Qt::Key_PageDown:
      StepPosition(LargeChange);
      Notify(scPageDown);
      break;
    case Qt::Key_Left:
    case Qt::Key_Up:
      LineUp();
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      LineDown();
      break;
    default:
      TOWDCustomBevelPanel::keyPressEvent(e);
      return;
  }
  CheckEnds();
}

void TOWDScrollBar::focusInEvent(QFocusEvent* e) {
  TOWDCustomBevelPanel::focusInEvent(e);
  if (IsLoading()) return;
  // A flat thumb shows its bevel while the bar has the focus.
  thumb_->SetFocusedState(true);
  Layout();
}

void TOWDScrollBar::focusOutEvent(QFocusEvent* e) {
  caret_->DestroySystemCaret();
  thumb_->SetFocusedState(false);
  TOWDCustomBevelPanel::focusOutEvent(e);
}

void TOWDScrollBar::resizeEvent(QResizeEvent* e) {
  TOWDCustomBevelPanel::resizeEvent(e);
  // The picture has the size of the bar, so a new size needs a new one.
  BuildThemedTrack();
  Layout();
}

void TOWDScrollBar::showEvent(QShowEvent* e) {
  TOWDCustomBevelPanel::showEvent(e);
  Layout();
}

void TOWDScrollBar::Loaded() {
  TOWDCustomBevelPanel::Loaded();
  thumb_->SetFlat(ThumbFlat);
  BuildThemedTrack();
  Layout();
}

void TOWDScrollBar::ThemeChanged() {
  for (TOWDSpinButton* b : buttons_) {
    b->SetCtlXP(GetCtlXP());
    b->ThemeChanged();
    b->Invalidate();
  }
  TOWDCustomBevelPanel::ThemeChanged();
  BuildThemedTrack();
  Layout();
}

bool TOWDScrollBar::event(QEvent* e) {
  // Done before the base class handles the event, so its handlers find no press still held.
  if (OWDEndsHeldPress(e, this)) CancelPress();
  return TOWDCustomBevelPanel::event(e);
}
