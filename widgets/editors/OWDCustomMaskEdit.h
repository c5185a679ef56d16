#pragma once

#include <QDate>
#include <QPoint>
#include <QTime>
#include <cstdint>
#include <functional>
#include <string>

#include "widgets/core/OWDError.h"
#include "widgets/editors/OWDCurrency.h"
#include "widgets/editors/OWDCustomEdit.h"
#include "widgets/editors/OWDDateFormats.h"
#include "widgets/editors/OWDMaskText.h"

// A typed accessor read with a mask type it does not serve.
class EOWDWrongDataType : public EOWDError {
 public:
  using EOWDError::EOWDError;
};

// Fired before a value outside the range is clamped; Value may be changed.
using TOWDRangeErrorEvent = std::function<void(Persistent* Sender, double& Value, double MaxValue, double MinValue)>;
// Decides the mask class "r" at a 1-based position.
using TOWDCheckCharEvent = std::function<void(Persistent* Sender, bool& Accept, int Position, char Char)>;
// One wheel notch; Handled set by the handler stops the control's own handling.
using TOWDMouseWheelUpDownEvent = std::function<void(Persistent* Sender, TShiftState Shift, QPoint MousePos, bool& Handled)>;

// The custom edit as a typed editor: the text holds a value of one mask type, typed keys and
// insertions are filtered by type, the value reads and writes as a number, and a range can be
// enforced on leaving. Nothing the operator types makes a reader raise: only a wrong mask type
// raises EOWDWrongDataType.
class TOWDCustomMaskEdit : public TOWDCustomEdit {
 public:
  explicit TOWDCustomMaskEdit(QWidget* parent = nullptr);
  ~TOWDCustomMaskEdit() override;

  // The mask type; a change resets the text to the type's empty value.
  MaskType GetMaskType() const { return maskType_; }
  void SetMaskType(MaskType type);
  // 2..36.
  int Radix() const { return radix_; }
  void SetRadix(int radix);
  // Decimals of the fixed and number formats.
  int Digits() const { return digits_; }
  void SetDigits(int digits);
  // The character-class mask of type 8; setting it shows its empty display.
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& mask);
  char BlankChar() const { return blankChar_; }
  void SetBlankChar(char blank);
  char ThousandsSeparator() const { return thousandsSeparator_; }
  void SetThousandsSeparator(char c) { thousandsSeparator_ = c; }
  char DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(char c) { decimalSeparator_ = c; }
  // Shown after the value for the types 0 to 4 and 9; stored but not shown for the others.
  const std::string& Suffix() const { return suffix_; }
  void SetSuffix(const std::string& suffix);
  // Whether the type shows the suffix.
  bool TakesSuffix() const;

  TOWDCurrencySettings& CurrencySettings() { return currency_; }
  TOWDDateFormat& DateFormat() { return dateFormat_; }

  // The range: index 1 MinValue, 2 MaxValue. A bound that crosses the other pushes it along.
  double MinValue() const { return minValue_; }
  double MaxValue() const { return maxValue_; }
  double GetRangeValue(int index) const;
  virtual void SetRangeValue(int index, double value);
  void SetMinValue(double value) { SetRangeValue(1, value); }
  void SetMaxValue(double value) { SetRangeValue(2, value); }
  bool CheckRange() const { return checkRange_; }
  void SetCheckRange(bool on) { checkRange_ = on; }
  // Enter runs the leaving and the gaining handling in place.
  bool EnterCommits() const { return enterCommits_; }
  void SetEnterCommits(bool on) { enterCommits_ = on; }

  TOWDRangeErrorEvent OnRangeError;
  TOWDCheckCharEvent OnCheckChar;
  // Fired by DoValidationError: a date or time that does not read on leaving. (The base
  // edit's validator event stays reachable as TOWDBaseEdit::OnValidationError.)
  NotifyEvent OnValidationError;
  TOWDMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;

  // Typed readings of the text less the suffix. Wrong mask types raise EOWDWrongDataType
  // ("No integer entered", "No word entered", "No float entered", "No date entered", "No time
  // entered"); no text raises. AsDate and AsTime answer a null value for a text with none.
  int64_t AsInteger() const;
  uint16_t AsWord() const;
  double AsFloat() const;
  QDate AsDate() const;
  QTime AsTime() const;
  // Any type: the currency settings' reading, in units.
  double AsCurrency() const;
  // Writes the value by type (then the suffix) through the text setter; 8 and 9 do nothing.
  void SetAsFloat(double value);
  // The value as a number by type: 2-4 the float, 5 the currency value, 6 and 7 days since
  // 30 December 1899; others 0. Setting it writes the text for the types 2 to 7.
  double GetDateTime() const;
  void SetDateTime(double value);

  // The text less a shown suffix.
  std::string ValueText() const;
  // The length of the suffix at the end of the text; 0 when none is shown.
  int ShownSuffixLength() const;

  void Loaded() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  int CharPosFromX(int x) override;
  void StateChanged(Persistent* sender = nullptr) override;

 protected:
  // The validation-error notification: fires OnValidationError.
  virtual void DoValidationError();
  // One wheel notch each: fire the events; a date steps the segment under the caret. Answer
  // whether the notch was handled.
  virtual bool DoMouseWheelDown(TShiftState shift, QPoint pos);
  virtual bool DoMouseWheelUp(TShiftState shift, QPoint pos);
  // The handling of leaving and gaining the focus (also run in place by EnterCommits).
  virtual void FocusLeft();
  virtual void FocusGained();

  // Engine hooks.
  bool CanModify() override;
  bool FilterInsert(int position, int length, std::string& text) override;
  void DoChange(int at) override;
  void AfterChange() override;
  void CaretMoved() override;
  bool Overwrite() const override;
  bool OverwriteOnDrop() const override;
  void KeyPress(char& key) override;
  void KeyDown(int& key, TShiftState shift) override;

  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  MaskChars Chars() const;
  MaskLayout Layout() const;
  MaskCharCheck Check();
  // Replaces the value part as one edit; the caret goes to caret (1-based) when it is > 0.
  bool ReplaceValue(const std::string& value, int caret = 0);
  // The value text of a number by type, without the suffix.
  std::string FloatText(double value) const;
  std::string DateText(QDate date) const;
  // The date of the text; null when it holds none.
  QDate ReadDate() const;
  void ReformatCurrency();
  bool InYearSegment(int position) const;
  void SelectDateSegment();
  void MoveDateSegment(int direction);
  void StepDate(int step);
  void TypeDateChar(char key);
  void BlankRange(int start, int count, int caret);
  bool WheelNotch(bool up, TShiftState shift, QPoint pos);
  void ReturnFocus();

  MaskType maskType_ = MaskType::Mask;
  int radix_ = 10;
  int digits_ = 1;
  std::string mask_;
  char blankChar_ = '_';
  char thousandsSeparator_ = ',';
  char decimalSeparator_ = '.';
  std::string suffix_;
  TOWDCurrencySettings currency_;
  TOWDDateFormat dateFormat_;
  double minValue_ = -1, maxValue_ = -1;
  bool checkRange_ = false;
  bool enterCommits_ = false;

  // A change in progress: the caret it asks for, and the caret after a reformatting.
  int forcedCaret_ = 0;
  int pendingCaret_ = 0;
  int caretAfterChange_ = 0;
  bool noReformat_ = false;
  // An edit of the control's own making: not filtered, and a date keeps its selection.
  bool internalEdit_ = false;
  // Date typing: the segment being typed, the keystrokes in it, a month number in progress.
  int dateSegment_ = 0;
  int dateTyped_ = 0;
  int monthTyped_ = 0;
  int wheelDelta_ = 0;
  int returnPosition_ = 0;
  QDate dateBeforeFormat_;
};
