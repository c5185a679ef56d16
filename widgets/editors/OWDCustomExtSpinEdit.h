#pragma once

#include <cstdint>

#include "widgets/core/OWDSpinButton.h"
#include "widgets/editors/OWDCustomMaskEdit.h"

// How a spin edit formats and steps its value.
enum TOWDValueKind : uint8_t { vkInteger, vkFloat, vkFixed, vkNumber, vkCurrency };

// The mask edit as a numeric spin edit: an arrow pair at the right of the text area, stepping
// by keys, wheel and arrows, and a range. The value is kept as a double; what the operator
// types counts in the text at once, and the stored value catches up when the focus leaves.
class TOWDCustomExtSpinEdit : public TOWDCustomMaskEdit, public IOWDTimerOwner {
 public:
  explicit TOWDCustomExtSpinEdit(QWidget* parent = nullptr);
  ~TOWDCustomExtSpinEdit() override;

  // The arrow pair.
  TOWDSpinButton& SpinButton() { return *spinButton_; }
  // Width of the arrow column; -1 makes it as wide as the text area is high.
  int SpinBtnWidth() const { return spinBtnWidth_; }
  void SetSpinBtnWidth(int width);
  // The arrows' repeat interval in milliseconds.
  int Interval() const { return spinButton_->RepeatInterval(); }
  void SetInterval(int ms) { spinButton_->SetRepeatInterval(ms); }
  // Index 0 the arrows' colour, 1 their hot colour; other indexes answer 0x1FFFFFFF.
  TColor GetSpinBtnColor(int index) const;
  void SetSpinBtnColor(int index, TColor color);
  TColor SpinBtnColor() const { return GetSpinBtnColor(0); }
  void SetSpinBtnColor(TColor color) { SetSpinBtnColor(0, color); }
  TColor SpinBtnHotColor() const { return GetSpinBtnColor(1); }
  void SetSpinBtnHotColor(TColor color) { SetSpinBtnColor(1, color); }
  bool SpinBtnDiag() const { return spinButton_->Diagonal(); }
  void SetSpinBtnDiag(bool on) { spinButton_->SetDiagonal(on); }

  bool NoMaxLimit() const { return noMaxLimit_; }
  void SetNoMaxLimit(bool on) { noMaxLimit_ = on; }
  bool NoMinLimit() const { return noMinLimit_; }
  void SetNoMinLimit(bool on) { noMinLimit_ = on; }
  // Off: typing is refused; stepping still works.
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool on) { editorEnabled_ = on; }
  // Applies the mask type at once and shows the stored value in the new kind.
  TOWDValueKind ValueKind() const { return valueKind_; }
  void SetValueKind(TOWDValueKind kind);

  // The stored value; the text may hold a newer one until the focus leaves.
  double StoredValue() const { return value_; }
  // Clamps to the range, stores, and shows the formatted value (and suffix) whenever the
  // text differs from it; a new text fires the change events.
  void SetValue(double value);
  double Step() const { return step_; }
  void SetStep(double step) { step_ = step; }
  double PageSize() const { return pageSize_; }
  void SetPageSize(double size) { pageSize_ = size; }
  double DecimalStep() const { return decimalStep_; }
  void SetDecimalStep(double step) { decimalStep_ = step; }

  // Steps the text by delta, or by DecimalStep for a float kind with the caret right of the
  // decimal separator. Nothing while ReadOnly.
  void StepUp(double delta);
  void StepDown(double delta);

  // The text's value by kind, whatever it holds: integer kind the integer in the text (radix
  // reading, saturated), float kinds the float reading, currency the currency reading.
  int64_t IntegerReading() const;
  double FloatReading() const;

  NotifyEvent OnSpinBtnUpClick, OnSpinBtnDownClick;

  void Loaded() override;
  void ThemeChanged() override;
  bool GetUseGlobalTimer() const override { return UseGlobalTimer(); }

 protected:
  // The arrows: take the focus when showing, step by Step, then fire the click event.
  virtual void UpButtonClick();
  virtual void DownButtonClick();

  bool CanModify() override;
  void AdjustForButtons(Rect& r) override;
  void KeyDown(int& key, TShiftState shift) override;
  bool DoMouseWheelDown(TShiftState shift, QPoint pos) override;
  bool DoMouseWheelUp(TShiftState shift, QPoint pos) override;
  // The commit on leaving: the text's value goes through SetValue.
  void FocusLeft() override;
  void MouseExit() override;
  void EnabledChanged() override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;

 private:
  // The value's text by kind, with the suffix where the mask type shows one.
  std::string FormattedValue() const;
  MaskChars ValueChars() const;
  // Whether the decimal separator stands left of the caret.
  bool DecimalLeftOfCaret() const;
  // The value kind's mask type; the integer kind drops MinValue's fraction.
  void ApplyValueKind();
  void PutCaretBack(int position);
  // The stepped value through SetAsFloat; a changed text is announced.
  void StepTo(double value);
  void NotifyTextSet();

  TOWDSpinButton* spinButton_ = nullptr;
  int spinBtnWidth_ = -1;
  bool noMaxLimit_ = false;
  bool noMinLimit_ = false;
  bool editorEnabled_ = true;
  TOWDValueKind valueKind_ = vkInteger;
  double value_ = 0;
  double decimalStep_ = 0.1;
  double pageSize_ = 10;
  double step_ = 1;
};
