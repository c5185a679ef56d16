/*
 * Steps, formats and range-checks a number held as text in a mask edit with an arrow pair. Arrows,
 * wheel and stepping keys end in StepUp or StepDown, which read the number from the text, add or
 * subtract the step, hold it to the limit in that direction and write it back through StepTo. A
 * step leaves value_ alone: SetValue is what stores and clamps, and FocusLeft calls it with the
 * number then in the text. Until the focus leaves, the text can thus be newer than the stored
 * value.
 */
#include "widgets/editors/OWDCustomExtSpinEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <limits>

#include "common/Rounding.h"
#include "widgets/core/OWDText.h"

namespace {

bool IsStepKey(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// Turns one byte of the edit's text encoding into a character; a byte that converts to nothing
// gives the null QChar.
QChar QC(char c) {
  const QString s = OWDToQString(std::string_view(&c, 1));
  return s.isEmpty() ? QChar() : s[0];
}

// On overflow the sign of b tells which end was passed: the largest value plus 1 stays the
// largest, the smallest plus -1 stays the smallest.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

// The ends are swapped against the addition: taking away a negative number can only overflow
// upwards.
int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

}  // namespace

// The mask type is set before the limits and the text, since FormattedValue asks it whether a
// suffix belongs to the text. Virtual calls made by the base constructors do not reach this class,
// so the text area is laid out once more at the end, when the button exists.
TOWDCustomExtSpinEdit::TOWDCustomExtSpinEdit(QWidget* parent) : TOWDCustomMaskEdit(parent) {
  spinButton_ = new TOWDSpinButton(this);
  spinButton_->SetCtlXP(GetCtlXP());
  spinButton_->SetColor(clBtnFace);
  spinButton_->SetArrows(sbaUp | sbaDown);
  spinButton_->SetCursor(Qt::ArrowCursor);
  spinButton_->OnUpClick = [this](Persistent*) { UpButtonClick(); };
  spinButton_->OnRightClick = [this](Persistent*) { UpButtonClick(); };
  spinButton_->OnDownClick = [this](Persistent*) { DownButtonClick(); };
  spinButton_->OnLeftClick = [this](Persistent*) { DownButtonClick(); };
  spinBtnWidth_ = -1;
  valueKind_ = vkInteger;
  SetMaskType(MaskType::Integer);
  step_ = 1;
  pageSize_ = 10;
  decimalStep_ = 0.1;
  noMaxLimit_ = false;
  noMinLimit_ = false;
  SetMinValue(0);
  SetMaxValue(100);
  value_ = 0;
  editorEnabled_ = true;
  BeginUpdate();
  SetEditText(FormattedValue());
  EndUpdate();
  AdjustTextArea();
}

// The button goes while this object is still whole, because its click handlers hold this. The
// pointer is nulled for the overrides below that test it before use.
TOWDCustomExtSpinEdit::~TOWDCustomExtSpinEdit() {
  AsComponent()->Destroying();
  delete spinButton_;
  spinButton_ = nullptr;
}

// ---- properties ----

void TOWDCustomExtSpinEdit::SetSpinBtnWidth(int width) {
  if (spinBtnWidth_ == width) return;
  spinBtnWidth_ = width;
  AdjustTextArea();
  RedrawFrom(-1);
  UpdateView();
}

TColor TOWDCustomExtSpinEdit::GetSpinBtnColor(int index) const {
  switch (index) {
    case 0: return spinButton_->Color();
    case 1: return spinButton_->HotColor();
    default: return TColor(0x1FFFFFFF);
  }
}

void TOWDCustomExtSpinEdit::SetSpinBtnColor(int index, TColor color) {
  if (index == 0) spinButton_->SetColor(color);
  if (index == 1) spinButton_->SetHotColor(color);
}

// The order matters: changing the mask type puts a zero text into the edit, and the stored value
// is written over it afterwards. A number typed but not yet committed is dropped: with 5 stored
// and 7 typed, the edit shows 5 in the new kind.
void TOWDCustomExtSpinEdit::SetValueKind(TOWDValueKind kind) {
  if (valueKind_ == kind) return;
  valueKind_ = kind;
  ApplyValueKind();
  SetEditText(FormattedValue());
}

void TOWDCustomExtSpinEdit::ApplyValueKind() {
  static constexpr MaskType kTypes[] = {MaskType::Integer, MaskType::Float, MaskType::Fixed, MaskType::Number,
                                        MaskType::Currency};
  SetMaskType(kTypes[valueKind_ <= vkCurrency ? valueKind_ : vkInteger]);
  if (valueKind_ == vkInteger) SetMinValue(std::trunc(MinValue()));
}

void TOWDCustomExtSpinEdit::Loaded() {
  TOWDCustomMaskEdit::Loaded();
  ApplyValueKind();
}

// ---- value ----

MaskChars TOWDCustomExtSpinEdit::ValueChars() const {
  MaskChars chars;
  chars.decimalSeparator = QC(DecimalSeparator());
  chars.thousandsSeparator = QC(ThousandsSeparator());
  return chars;
}

// Writes value_, not the number in the text. Currency amounts are handed over as whole
// ten-thousandths, so 12.5 goes in as 125000. The suffix is part of the result, which lets
// SetValue compare it with the engine's whole text.
std::string TOWDCustomExtSpinEdit::FormattedValue() const {
  std::string text;
  switch (valueKind_) {
    case vkFloat:
      text = OWDFromQString(MaskFloatText(value_, MaskFloatFormat::General, 10, Digits(), ValueChars()));
      break;
    case vkFixed:
      text = OWDFromQString(MaskFloatText(value_, MaskFloatFormat::Fixed, 10, Digits(), ValueChars()));
      break;
    case vkNumber:
      text = OWDFromQString(MaskFloatText(value_, MaskFloatFormat::Number, 10, Digits(), ValueChars()));
      break;
    case vkCurrency:
      text = const_cast<TOWDCustomExtSpinEdit*>(this)->CurrencySettings().FormatCurrency(
          MaskTruncToInt64(std::nearbyint(value_ * 10000.0)), false);
      break;
    default: text = OWDFromQString(MaskIntegerText(MaskTruncToInt64(value_), 10)); break;
  }
  if (TakesSuffix()) text += Suffix();
  return text;
}

void TOWDCustomExtSpinEdit::SetValue(double value) {
  value_ = value;
  if (!noMaxLimit_ && value_ > MaxValue()) value_ = MaxValue();
  if (!noMinLimit_ && value_ < MinValue()) value_ = MinValue();
  // Also for an unchanged value: a text typed or stepped since must not outlive it.
  const std::string text = FormattedValue();
  // By now value_ is already stored, so a change too small for the shown format is kept without
  // any change event.
  if (text == engine_.Text()) return;
  SetEditText(text);
  NotifyTextSet();
}

// The qualified call passes by the mask edit's DoChange, which would reformat the text around the
// caret of an insertion that never took place.
void TOWDCustomExtSpinEdit::NotifyTextSet() {
  // The text setter replaces quietly; a value set or stepped is a change the owner hears of.
  TOWDCustomEdit::DoChange(1);
}

// Leaves value_ as it is. The texts are compared rather than the numbers, so a step that ends in
// the same text, as at a limit, announces nothing.
void TOWDCustomExtSpinEdit::StepTo(double value) {
  const std::string before = engine_.Text();
  SetAsFloat(value);
  if (engine_.Text() != before) NotifyTextSet();
}

int64_t TOWDCustomExtSpinEdit::IntegerReading() const {
  return MaskTextToInteger(OWDToQString(ValueText()), Radix());
}

// Branches by kind instead of calling AsFloat for all of them, since that throws while the mask
// type is Integer.
double TOWDCustomExtSpinEdit::FloatReading() const {
  if (valueKind_ == vkCurrency) return AsCurrency();
  if (valueKind_ == vkInteger) return double(IntegerReading());
  return MaskTextToFloat(OWDToQString(ValueText()), Radix(), ValueChars());
}

// ---- stepping ----

bool TOWDCustomExtSpinEdit::DecimalLeftOfCaret() const {
  // Caret positions count from 1 and find counts from 0. In "12.5" the separator has index 2, so
  // caret 4, just behind it, passes with 3 < 4, while caret 3, just before it, does not. Currency
  // has a separator of its own.
  const char separator = valueKind_ == vkCurrency
                             ? const_cast<TOWDCustomExtSpinEdit*>(this)->CurrencySettings().DecimalSeparator()
                             : DecimalSeparator();
  const size_t at = engine_.Text().find(separator);
  return at != std::string::npos && int(at) + 1 < engine_.Caret();
}

// EmSetSel counts from 0, hence the minus 1; equal ends leave no selection. When the text got
// shorter, as from "100" to "99" with the caret at 4, the position no longer exists and the caret
// stays where the new text put it.
void TOWDCustomExtSpinEdit::PutCaretBack(int position) {
  if (position <= engine_.Length() + 1) engine_.EmSetSel(position - 1, position - 1);
}

void TOWDCustomExtSpinEdit::StepUp(double delta) {
  if (ReadOnly()) return;
  const int remembered = engine_.SelLength() > 0 ? engine_.SelStart() : engine_.Caret();
  if (valueKind_ == vkInteger) {
    // The saturated sum keeps a huge number from wrapping round to a negative one before the limit
    // is tested. With a maximum of 100, 98 stepped by 5 gives 103 and shows 100.
    const int64_t v = SaturatingAdd(IntegerReading(), RoundHalfEven(delta));
    const int64_t top = MaskTruncToInt64(MaxValue());
    StepTo(double(!noMaxLimit_ && top <= v ? top : v));
  } else {
    double reading = FloatReading();
    // A text below the range is first lifted to the minimum, then stepped: with a minimum of 10
    // and a step of 1, "3" becomes 11.
    if (valueKind_ != vkCurrency && !noMinLimit_ && reading < MinValue()) reading = MinValue();
    const double step = DecimalLeftOfCaret() ? decimalStep_ : delta;
    // Reaching the limit writes MaxValue itself rather than the sum, so a rounding error of the
    // addition does not show there.
    StepTo(!noMaxLimit_ && reading + step >= MaxValue() ? MaxValue() : reading + step);
  }
  PutCaretBack(remembered);
}

void TOWDCustomExtSpinEdit::StepDown(double delta) {
  if (ReadOnly()) return;
  const int remembered = engine_.SelLength() > 0 ? engine_.SelStart() : engine_.Caret();
  if (valueKind_ == vkInteger) {
    const int64_t reading = IntegerReading();
    const int64_t bottom = MaskTruncToInt64(MinValue());
    // Compared as doubles, so the test itself cannot overflow an integer. With a minimum of 0, 3
    // stepped down by 5 gives 0.
    if (!noMinLimit_ && double(reading) - delta <= double(bottom))
      StepTo(double(bottom));
    else
      StepTo(double(SaturatingSub(reading, RoundHalfEven(delta))));
  } else {
    double reading = FloatReading();
    if (valueKind_ != vkCurrency && !noMaxLimit_ && reading > MaxValue()) reading = MaxValue();
    const double step = DecimalLeftOfCaret() ? decimalStep_ : delta;
    StepTo(!noMinLimit_ && reading - step <= MinValue() ? MinValue() : reading - step);
  }
  PutCaretBack(remembered);
}

// The click event comes after the step, so its handler finds the new number in the text, while
// StoredValue still gives the old one. It fires for a read-only edit too, where StepUp changes
// nothing.
void TOWDCustomExtSpinEdit::UpButtonClick() {
  if (isVisible()) SetFocus();
  StepUp(step_);
  if (OnSpinBtnUpClick) OnSpinBtnUpClick(this);
}

void TOWDCustomExtSpinEdit::DownButtonClick() {
  if (isVisible()) SetFocus();
  StepDown(step_);
  if (OnSpinBtnDownClick) OnSpinBtnDownClick(this);
}

// A stepping key is used up even when the edit is read-only. For other keys the early return keeps
// whatever the base class made of the key.
void TOWDCustomExtSpinEdit::KeyDown(int& key, TShiftState shift) {
  switch (key) {
    case Qt::Key_PageUp: StepUp(pageSize_); break;
    case Qt::Key_PageDown: StepDown(pageSize_); break;
    case Qt::Key_Up: StepUp(step_); break;
    case Qt::Key_Down: StepDown(step_); break;
    default: TOWDCustomMaskEdit::KeyDown(key, shift); return;
  }
  key = 0;
}

void TOWDCustomExtSpinEdit::keyPressEvent(QKeyEvent* e) {
  TOWDCustomMaskEdit::keyPressEvent(e);
  // The stepping keys stay with the edit.
  if (IsStepKey(e->key())) e->accept();
}

// Accepting the override makes Qt deliver the key as an ordinary key press instead of triggering a
// shortcut bound to it.
bool TOWDCustomExtSpinEdit::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride && IsStepKey(static_cast<QKeyEvent*>(e)->key())) {
    e->accept();
    return true;
  }
  return TOWDCustomMaskEdit::event(e);
}

// The base call gives the wheel event its turn, but its answer is not used: the step follows even
// when a handler reports the turn as handled.
bool TOWDCustomExtSpinEdit::DoMouseWheelDown(TShiftState shift, QPoint pos) {
  TOWDCustomMaskEdit::DoMouseWheelDown(shift, pos);
  StepDown(step_);
  return true;
}

bool TOWDCustomExtSpinEdit::DoMouseWheelUp(TShiftState shift, QPoint pos) {
  TOWDCustomMaskEdit::DoMouseWheelUp(shift, pos);
  StepUp(step_);
  return true;
}

// ---- focus, layout, state ----

void TOWDCustomExtSpinEdit::FocusLeft() {
  // The base class goes first, as it may still replace a lone minus or an out-of-range number;
  // what then stands in the text is stored. SetValue clamps even when the mask edit's own range
  // check is off.
  TOWDCustomMaskEdit::FocusLeft();
  SetValue(valueKind_ == vkInteger ? double(IntegerReading()) : FloatReading());
}

bool TOWDCustomExtSpinEdit::CanModify() { return editorEnabled_ && TOWDCustomMaskEdit::CanModify(); }

void TOWDCustomExtSpinEdit::AdjustForButtons(Rect& r) {
  TOWDCustomMaskEdit::AdjustForButtons(r);
  if (!spinButton_) return;
  // The column comes off what the base class left over. With r.Right at 100, a height of 18 and
  // the width at -1, the text ends at 82 and the button covers 18 pixels from 83 on.
  const int width = spinBtnWidth_ == -1 ? r.Height() : spinBtnWidth_;
  r.Right -= width;
  spinButton_->SetBounds(r.Right + 1, r.Top, width, r.Height());
}

void TOWDCustomExtSpinEdit::ThemeChanged() {
  if (spinButton_) spinButton_->SetCtlXP(GetCtlXP());
  TOWDCustomMaskEdit::ThemeChanged();
}

void TOWDCustomExtSpinEdit::MouseExit() {
  TOWDCustomMaskEdit::MouseExit();
  if (spinButton_) spinButton_->MouseLeaveReset();
}

void TOWDCustomExtSpinEdit::mouseMoveEvent(QMouseEvent* e) {
  TOWDCustomMaskEdit::mouseMoveEvent(e);
  if (spinButton_) spinButton_->MouseLeaveReset();
}

void TOWDCustomExtSpinEdit::EnabledChanged() {
  TOWDCustomMaskEdit::EnabledChanged();
  if (spinButton_) spinButton_->setEnabled(isEnabled());
}
