/*
 * Splits the control into a hit area for each arrow in arrows_, turns mouse input into arrow
 * states, and clicks and repeats while an arrow is held. BuildRegions has to run before painting
 * or hit testing, because an empty region is how the other methods know an arrow is absent. The
 * mouse handlers pass the pointer to UpdateStates, which writes states_, and Paint shows the cell
 * that matches each state. captured_ marks a held left button: MouseDown sets it and starts
 * timer_, Tick fires while it holds, and MouseUp, CancelPress or a throwing handler clears it.
 */
#include "widgets/core/OWDSpinButton.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "common/Rounding.h"
#include "widgets/core/OWDClass.h"

namespace {

// The position in this table is the arrow index used by states_ and regions_; the value is the bit
// used in arrows_ and in the result of UpdateStates.
constexpr uint8_t kArrowBits[4] = {sbaUp, sbaDown, sbaLeft, sbaRight};

int Round(double v) { return int(RoundHalfEven(v)); }

// The upper-left triangle of the pair: pixels whose centre lies above the diagonal from
// (0, h) to (w, 0). The rest belongs to the lower-right one.
QRegion UpperTriangle(int w, int h) {
  QRegion r;
  for (int y = 0; y < h; ++y) {
    // Count of x with (2x + 1) h + (2y + 1) w < 2 w h.
    const int64_t limit = 2LL * w * h - int64_t(2 * y + 1) * w;
    int n = 0;
    // The count is (limit - h) / 2h rounded up. For w = h = 4, row 0 has limit 28, so (28 - 4 + 7)
    // / 8 = 3 pixels, and the next rows get 2, 1 and 0. Pixels centred exactly on the diagonal are
    // left out here and so fall to the other triangle.
    if (limit > h) n = int(std::min<int64_t>(w, (limit - h + 2LL * h - 1) / (2LL * h)));
    if (n > 0) r += QRect(0, y, n, 1);
  }
  return r;
}

}  // namespace

TOWDSpinButton::TOWDSpinButton(QWidget* parent) : TOWDGraphicControl(parent) {
  SetBounds(Left(), Top(), 20, 20);
  // The hot state follows the pointer with no button held.
  setMouseTracking(true);
  // Built here directly, since Qt holds back the resize event of a widget that has not been shown
  // yet.
  BuildRegions();
}

TOWDSpinButton::~TOWDSpinButton() {
  AsComponent()->Destroying();
  // The timer's callback holds a plain this, so the timer goes while the members that Tick uses
  // still exist.
  timer_.reset();
}

void TOWDSpinButton::SetArrows(uint8_t arrows) {
  // Masking comes before the comparison, so a value that differs only in higher bits changes
  // nothing. A combination BuildRegions has no case for, such as left with right, is stored but
  // leaves every region empty: nothing is drawn or clicked.
  arrows &= 0x0F;
  if (arrows_ == arrows) return;
  arrows_ = arrows;
  BuildRegions();
  Invalidate();
}

void TOWDSpinButton::SetDiagonal(bool on) {
  if (diagonal_ == on) return;
  diagonal_ = on;
  BuildRegions();
  if (!IsLoading()) Invalidate();
}

void TOWDSpinButton::SetScrollBarLook(bool on) {
  if (scrollBarLook_ == on) return;
  scrollBarLook_ = on;
  // The hit areas do not depend on this look, so a repaint is enough, unlike in SetDiagonal.
  Invalidate();
}

void TOWDSpinButton::SetFrameStyle(TOWDBorderStyle style) {
  if (frameStyle_ == style) return;
  frameStyle_ = style;
  Invalidate();
}

void TOWDSpinButton::SetHotColor(TColor color) {
  if (hotColor_ == color) return;
  hotColor_ = color;
  Invalidate();
}

// Tells whether up and down are painted as two stacked cells. Under a theme the pair is stacked
// whatever the other options say; without one, either scrollBarLook_ or diagonal_ sends both
// arrows to DrawCell as cells of the control's full size.
bool TOWDSpinButton::Paired() const {
  return arrows_ == (sbaUp | sbaDown) && (IsThemed() || (!scrollBarLook_ && !diagonal_));
}

void TOWDSpinButton::BuildRegions() {
  const int w = Width(), h = Height();
  for (QRegion& r : regions_) r = QRegion();
  // Remembered so that resizeEvent and Paint can tell whether the regions still fit the control.
  lastSize_ = {w, h};
  switch (arrows_) {
    case sbaUp:
    case sbaDown:
    case sbaLeft:
    case sbaRight:
      for (int i = 0; i < 4; ++i)
        if (arrows_ == kArrowBits[i]) regions_[i] = QRegion(0, 0, w, h);
      break;
    case sbaUp | sbaDown:
      if (!diagonal_ || IsThemed()) {
        // An odd height gives its extra row to the upper arrow: h = 21 splits into 11 and 10.
        const int half = (h + 1) / 2;
        regions_[0] = QRegion(0, 0, w, half);
        regions_[1] = QRegion(0, half, w, h - half);
      } else {
        regions_[0] = UpperTriangle(w, h);
        // Taking the remainder keeps the two areas disjoint and without a gap, so a point inside
        // the control hits exactly one of them.
        regions_[1] = QRegion(0, 0, w, h) - regions_[0];
      }
      break;
    default:
      break;
  }
}

void TOWDSpinButton::resizeEvent(QResizeEvent* e) {
  TOWDGraphicControl::resizeEvent(e);
  if (lastSize_ != QSize(Width(), Height())) BuildRegions();
}

void TOWDSpinButton::DrawCell(Canvas& c, int arrow, int state, int w, int h) {
  c.Brush().SetColor(Color());
  c.FillRect({0, 0, w, h});
  Rect r{0, 0, w - 1, h - 1};
  if (scrollBarLook_) r = {0, 0, w, h - 1};
  OWDDrawFrameStyle(c, r, state == sbsPressed ? lsLowered : frameStyle_);
  const int l = r.Left, t = r.Top, iw = r.Width(), ih = r.Height();
  const TColor color = state == sbsHot ? hotColor_ : state == sbsDisabled ? clGray : clBlack;
  // dir is the side on which the base lies: 1 puts it to the right, so the arrow points left, and
  // -1 the reverse. A tip at (9, 9) with dir 1 has its base at x = 11, from y = 7 to 11.
  auto triangle = [&](int tipX, int tipY, int dir) {
    c.Pen().SetColor(color);
    c.Brush().SetColor(color);
    c.Polygon({{tipX, tipY}, {tipX + 2 * dir, tipY - 2}, {tipX + 2 * dir, tipY + 2}});
  };
  // Both arrows are laid out in the coordinates of the whole control, near one third and two
  // thirds of it, and Paint's clipping keeps each to its own region. The return below leaves the
  // switch to single-arrow buttons.
  if (arrows_ == (sbaUp | sbaDown)) {
    // The diagonal pair: a small arrow in each triangle and the separating line.
    if (arrow == 0)
      OWDDrawArrow(c, l + Round(iw / 3.0 - 2), t + Round(ih / 3.0 - 1.5), 3, color, false, true);
    else
      OWDDrawArrow(c, l + Round(2 * iw / 3.0 - 2.5), t + Round(2 * ih / 3.0 - 1.5), 3, color, true, true);
    // Two parallel lines one pixel apart form the divider, grey on the upper left and white on the
    // lower right; pressing swaps the colours.
    const bool pressed = state == sbsPressed;
    c.Pen().SetColor(pressed ? clWhite : clGray);
    c.MoveTo(0, h - 1);
    c.LineTo(w, -1);
    c.Pen().SetColor(pressed ? clGray : clWhite);
    c.MoveTo(1, h - 1);
    c.LineTo(w, 0);
    return;
  }
  switch (arrow) {
    case 0: OWDDrawArrow(c, l + Round(iw / 2.0 - 2), t + Round(ih / 2.0 - 2), 3, color, false, true); break;
    case 1: OWDDrawArrow(c, l + Round(iw / 2.0 - 3), t + Round(ih / 2.0 - 2), 3, color, true, true); break;
    case 2: triangle(l + Round(iw / 2.0 - 2), t + Round(ih / 2.0 - 1), 1); break;
    case 3: triangle(l + Round(iw / 2.0), t + Round(ih / 2.0 - 1), -1); break;
  }
}

void TOWDSpinButton::DrawImage(Canvas& c, int arrow, int state) {
  const int w = Width(), h = Height();
  const bool paired = Paired();
  // Stacked cells are half the height, except for the themed scroll bar look, whose cells keep the
  // full height. BuildImages repeats this formula to size its bitmaps, so the two must change
  // together.
  const int cellH = paired && !(IsThemed() && scrollBarLook_) ? h / 2 : h;
  PaintScope scope(c);
  if (paired && IsThemed()) {
    c.Brush().SetColor(Color());
    c.FillRect({0, 0, w, cellH});
    QPainter p(&c.Image());
    c.PreparePainter(p);
    QStyleOptionSpinBox o;
    o.rect = QRect(0, 0, w, cellH);
    o.palette = QApplication::palette();
    o.state = state == sbsDisabled ? QStyle::State_None : QStyle::State_Enabled;
    if (state == sbsHot) o.state |= QStyle::State_MouseOver;
    if (state == sbsPressed) o.state |= QStyle::State_Sunken;
    QStyle* style = QApplication::style();
    style->drawPrimitive(state == sbsPressed ? QStyle::PE_PanelButtonBevel : QStyle::PE_PanelButtonCommand, &o, &p);
    style->drawPrimitive(scrollBarLook_ ? (arrow == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown)
                                        : (arrow == 0 ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown),
                         &o, &p);
  } else if (paired) {
    c.Brush().SetColor(Color());
    c.FillRect({0, 0, w, cellH});
    Rect r{0, 0, w, cellH};
    if (state == sbsPressed) {
      c.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT);
      c.DrawEdge(r, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
    } else {
      c.DrawEdge(r, BDR_RAISEDOUTER, BF_RECT | BF_SOFT | BF_ADJUST);
      c.DrawEdge(r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
    }
    const TColor color = state == sbsHot ? hotColor_ : clBlack;
    // Centres an arrow 5 wide and 3 high, with the up arrow one pixel further right. For w = 20
    // and cellH = 10, y is 3 and x is 8 for up, 7 for down.
    const int x = (w - 5) / 2 + (arrow == 0 ? 1 : 0), y = (cellH - 3) / 2;
    OWDDrawArrow(c, x, y, 3, color, arrow == 1, state != sbsDisabled);
  } else if (scrollBarLook_ && IsThemed()) {
    // A scroll bar's own arrow button: up, down, left, right, four states each.
    c.Brush().SetColor(Color());
    c.FillRect({0, 0, w, h});
    // State numbers run from 1 to 16 in groups of four per arrow: down (1) and hot (1) give 1 * 4
    // + 1 + 1 = 6. A themed up/down pair has already been handled by the first branch.
    DrawThemeBackground(c, ThemeHandle{"SCROLLBAR"}, 1, arrow * 4 + state + 1, {0, 0, w, h});
  } else {
    DrawCell(c, arrow, state, w, h);
  }
}

// Lays the cells out in one row, four states for each arrow present. Absent arrows take no room,
// so slot counts the present ones, and Paint has to count them the same way to find a cell.
void TOWDSpinButton::BuildImages(double ratio) {
  const int w = Width(), h = Height();
  int count = 0;
  for (int i = 0; i < 4; ++i) count += !regions_[i].isEmpty();
  if (count == 0 || w <= 0 || h <= 0) {
    strip_ = Bitmap();
    return;
  }
  strip_ = Bitmap(count * 4 * w, h, 24, ratio);
  const int cellH = Paired() && !(IsThemed() && scrollBarLook_) ? h / 2 : h;
  int slot = 0;
  for (int arrow = 0; arrow < 4; ++arrow) {
    if (regions_[arrow].isEmpty()) continue;
    for (int state = 0; state < 4; ++state) {
      // A control one pixel high would give h / 2 = 0, so the cell is kept at least one row high.
      Bitmap cell(w, std::max(cellH, 1), 24, ratio);
      DrawImage(cell.Canvas(), arrow, state);
      // With w = 20, the pressed cell (2) of the second slot starts at (1 * 4 + 2) * 20 = 120.
      strip_.Canvas().Draw((slot * 4 + state) * w, 0, cell);
    }
    ++slot;
  }
}

void TOWDSpinButton::Paint(Canvas& canvas) {
  QWidget* p = parentWidget();
  if (!p || !p->isVisible() || IsLoading() || IsReading() || IsDestroying()) return;
  if (lastSize_ != QSize(Width(), Height())) BuildRegions();
  const double ratio = canvas.Ratio();
  // The strip is redrawn at each paint that gets this far, so setters need no cache handling
  // beyond Invalidate.
  BuildImages(ratio);
  if (strip_.Empty()) return;
  const int w = Width(), h = Height();
  const bool paired = Paired();
  int slot = 0;
  for (int arrow = 0; arrow < 4; ++arrow) {
    if (regions_[arrow].isEmpty()) continue;
    const QRect box = regions_[arrow].boundingRect();
    const auto saved = canvas.ClipRgn();
    // Two diagonal cells cover overlapping boxes; the clip stops the second from painting over the
    // first.
    canvas.SelectClipRgn(regions_[arrow]);
    if (paired && !canvas.WholeRatio()) {
      // The lower cell starts half way down: drawn there, on the canvas's grid.
      const Rect place{box.left(), box.top(), box.left() + w, box.top() + h};
      ImageCanvas cell(canvas, place);
      DrawImage(cell, arrow, states_[arrow]);
      canvas.CopyRect(place, cell, {0, 0, w, h});
    } else {
      const int cellX = (slot * 4 + states_[arrow]) * w;
      Bitmap cell(w, h, 24, ratio);
      // Drawing the strip shifted left by cellX brings the wanted cell to x = 0, and the bitmap's
      // edges cut off its neighbours.
      cell.Canvas().Draw(-cellX, 0, strip_);
      if (paired)
        canvas.Draw(box.left(), box.top(), cell);
      else
        canvas.StretchDraw(Rect::FromQRect(box), cell);
    }
    canvas.SelectClipRgn(saved);
    ++slot;
  }
}

// A point outside the control, such as (-1, -1), lies in no region and so clears hot and pressed.
// The disabled state wins over the pointer, and then the returned bits can include arrows that are
// not shown.
uint8_t TOWDSpinButton::UpdateStates(int x, int y, bool leftDown) {
  uint8_t changed = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t s = !isEnabled()                         ? sbsDisabled
                : regions_[i].contains(QPoint(x, y)) ? (leftDown ? sbsPressed : sbsHot)
                                                     : sbsNormal;
    if (s != states_[i]) {
      states_[i] = s;
      changed |= kArrowBits[i];
    }
  }
  return changed;
}

void TOWDSpinButton::Fire(int arrow) {
  const NotifyEvent* events[4] = {&OnUpClick, &OnDownClick, &OnLeftClick, &OnRightClick};
  if (*events[arrow]) {
    // Called through a copy, so a handler that reassigns its own event does not replace the
    // callable while it runs.
    const NotifyEvent e = *events[arrow];
    e(this);
  }
}

void TOWDSpinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TOWDGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !isEnabled()) return;
  captured_ = true;
  lastPoint_ = {x, y};
  const uint8_t changed = UpdateStates(x, y, true);
  if (!timer_) {
    bool global = false;
    if (auto* owner = dynamic_cast<IOWDTimerOwner*>(parentWidget())) global = owner->GetUseGlobalTimer();
    timer_ = std::make_unique<TOWDTimer>(TOWDTimerInterval(repeatInterval_ + 200), global, true,
                                         [this](Persistent*) { Tick(); });
  }
  timer_->SetEnabled(true);
  // A timer kept from an earlier press still has the short interval set by Tick, so the longer
  // first delay is restored: 300 ms with the default of 100.
  timer_->SetInterval(TOWDTimerInterval(repeatInterval_ + 200));
  Repaint();
  // Only arrows that became pressed click: one leaving its hot state does not.
  for (int i = 0; i < 4; ++i)
    if ((changed & kArrowBits[i]) && states_[i] == sbsPressed && captured_) Fire(i);
}

void TOWDSpinButton::Tick() {
  if (!timer_) return;
  timer_->SetInterval(repeatInterval_);
  // A tick can still arrive after the press has ended; it must not click.
  if (!captured_) return;
  // A release that never reached the button (a popup took it) ends the repeat.
  if (!(OWDMouseButtonsDown() & Qt::LeftButton)) {
    CancelPress();
    return;
  }
  try {
    for (int i : {0, 1, 3, 2})
      if (captured_ && states_[i] == sbsPressed) Fire(i);
  } catch (...) {
    // The timer goes; the error is the timer layer's to report.
    captured_ = false;
    // timer_ is already null while the timer is torn down, and the next MouseDown then creates a
    // new one.
    std::unique_ptr<TOWDTimer> doomed = std::move(timer_);
    doomed.reset();
    throw;
  }
}

void TOWDSpinButton::MouseMove(TShiftState shift, int x, int y) {
  TOWDGraphicControl::MouseMove(shift, x, y);
  lastPoint_ = {x, y};
  // Passing captured_ lets a held press follow the pointer: sliding off the arrow pauses the
  // clicks while the timer keeps running, and sliding onto an arrow makes Tick repeat that one.
  // MouseDown's immediate click is not repeated here.
  if (UpdateStates(x, y, captured_)) Repaint();
}

void TOWDSpinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && captured_) {
    captured_ = false;
    if (timer_) timer_->SetEnabled(false);
    lastPoint_ = {x, y};
    // With leftDown false, an arrow still under the pointer goes from pressed to hot rather than
    // to normal.
    if (UpdateStates(x, y, false)) Repaint();
  }
  TOWDGraphicControl::MouseUp(button, shift, x, y);
}

void TOWDSpinButton::CancelPress() {
  // Returning when nothing is held lets callers use this without checking first.
  if (!captured_) return;
  captured_ = false;
  if (timer_) timer_->SetEnabled(false);
  if (UpdateStates(-1, -1, false)) Invalidate();
}

void TOWDSpinButton::EnabledChanged() {
  CancelPress();
  // Set directly because CancelPress updates states only when a press was held. After enabling, an
  // arrow under the pointer stays normal until the next mouse event.
  for (uint8_t& s : states_) s = isEnabled() ? sbsNormal : sbsDisabled;
  Invalidate();
}

void TOWDSpinButton::ThemeChanged() {
  // A theme change can switch an up/down pair between halves and triangles, so the hit areas are
  // rebuilt too.
  BuildRegions();
  Invalidate();
}

namespace {

std::function<Qt::MouseButtons()>& MouseButtonsSource() {
  // A local static is created on first use, so the source can be set during static initialisation
  // as well.
  static std::function<Qt::MouseButtons()> source;
  return source;
}

}  // namespace

Qt::MouseButtons OWDMouseButtonsDown() {
  const auto& source = MouseButtonsSource();
  return source ? source() : QGuiApplication::mouseButtons();
}

void OWDSetMouseButtonsSource(std::function<Qt::MouseButtons()> source) { MouseButtonsSource() = std::move(source); }

bool OWDEndsHeldPress(const QEvent* e, const QWidget* control) {
  switch (e->type()) {
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
      return true;
    case QEvent::ActivationChange:
      // Qt sends this event on gaining activation as well as on losing it; only the loss ends a
      // press.
      return !control->isActiveWindow();
    default:
      return false;
  }
}

bool TOWDSpinButton::event(QEvent* e) {
  if (OWDEndsHeldPress(e, this)) CancelPress();
  return TOWDGraphicControl::event(e);
}
