/*
 * Keeps a label's size and picture in line with its text, font and flags, and makes it blink.
 * Redraw calls the AdjustSize hook before painting, so a derived class only has to measure there.
 * The blink timer exists only while blinking is on, and each tick flips the visible phase and sets
 * the length of the next one.
 */
#include "widgets/core/OWDBaseLabel.h"

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomGroupBox.h"

TOWDBaseLabel::TOWDBaseLabel(QWidget* parent) : TOWDBaseGraphicControl(parent) {}

TOWDBaseLabel::~TOWDBaseLabel() {
  AsComponent()->Destroying();
  // The timer's callback uses this label, so it goes before the other members.
  blinkTimer_.reset();
}

bool TOWDBaseLabel::GetBool(int index) const {
  switch (index) {
    case 0: return autoSize_;
    case 1: return multiLine_;
    case 2: return showAccelChar_;
    default: return blinking_;
  }
}

void TOWDBaseLabel::SetBool(int index, bool value) {
  if (GetBool(index) == value) return;
  switch (index) {
    case 0:
      autoSize_ = value;
      AdjustSize();
      break;
    case 1:
      multiLine_ = value;
      Redraw();
      break;
    case 2:
      showAccelChar_ = value;
      Invalidate();
      break;
    default:
      blinking_ = value;
      if (value) {
        // The on time comes first because blinkVisible_ is true here: it starts so and is reset
        // whenever blinking is switched off. The timer choice is read only now, so a later change
        // waits until blinking is next switched on.
        blinkTimer_ = std::make_unique<TOWDTimer>(TOWDTimerInterval(blinkOnTime_), useGlobalTimer_, Enabled(),
                                                  [this](Persistent*) { BlinkTick(); }, timerApp_);
      } else {
        blinkTimer_.reset();
        // Without this, switching off during the hidden phase would leave the label hidden.
        blinkVisible_ = true;
        Invalidate();
      }
      break;
  }
}

void TOWDBaseLabel::BlinkTick() {
  blinkVisible_ = !blinkVisible_;
  // With 700 on and 300 off, the tick that hides the text sets 300 and the next sets 700. A
  // changed time therefore takes hold at the next flip into its phase.
  if (blinkTimer_) blinkTimer_->SetInterval(TOWDTimerInterval(blinkVisible_ ? blinkOnTime_ : blinkOffTime_));
  if (isVisible()) Invalidate();
}

void TOWDBaseLabel::EnabledChanged() {
  if (blinkTimer_) blinkTimer_->SetEnabled(Enabled());
  TOWDBaseGraphicControl::EnabledChanged();
}

void TOWDBaseLabel::SetFontQuality(bool on) {
  if (fontQuality_ == on) return;
  fontQuality_ = on;
  ApplyFontQuality();
  Redraw();
}

void TOWDBaseLabel::ApplyFontQuality() {
  const TFontQuality q = fontQuality_ ? fqAntialiased : fqDefault;
  if (Font().Quality() == q) return;
  ::Font f;
  f.Assign(&Font());
  f.SetQuality(q);
  // Keeps ParentFont: only the drawing quality changes.
  const bool parent = ParentFont();
  SetFont(f);
  if (parent) SetParentFont(true);
}

void TOWDBaseLabel::Redraw() {
  AdjustSize();
  TOWDBaseGraphicControl::Redraw();
}

void TOWDBaseLabel::Loaded() {
  TOWDBaseGraphicControl::Loaded();
  AdjustSize();
}

void TOWDBaseLabel::FontChanged() {
  TOWDBaseGraphicControl::FontChanged();
  // Loaded does the sizing once at the end, so changes during loading need none.
  if (IsLoading()) return;
  Redraw();
}

void TOWDBaseLabel::TextChanged() {
  ApplyFontQuality();
  TOWDBaseGraphicControl::TextChanged();
  if (!IsLoading()) Redraw();
}

bool TOWDBaseLabel::DialogChar(QChar c) {
  // Returning false leaves the character unhandled. The focus control may have been deleted, in
  // which case its QPointer reads null.
  if (!showAccelChar_ || !focusControl_ || !Enabled() || !IsAccel(c, Caption())) return false;
  QWidget* target = focusControl_;
  auto* control = dynamic_cast<Control*>(target);
  // A plain QWidget has no CanFocus, so its enabled state, visibility and focus policy answer
  // instead.
  const bool canFocus = control ? control->CanFocus() && control->isVisible()
                                : target->isEnabled() && target->isVisible() && target->focusPolicy() != Qt::NoFocus;
  if (!canFocus) return false;
  target->setFocus(Qt::ShortcutFocusReason);
  return true;
}
