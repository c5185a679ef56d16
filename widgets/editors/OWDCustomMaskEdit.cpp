/*
 * Keeps the text of a single-line edit to one type, such as a number, an amount, a date, a time or
 * a mask, and converts it to and from typed values. Typed characters are filtered in KeyPress, and
 * insertions pass FilterInsert; DoChange then brings the text into its format and AfterChange sets
 * the caret. The edit's own rewrites run through ReplaceValue, whose internalEdit_ flag and forced
 * caret steer those hooks. The text may end in a suffix, so values are read through ValueText.
 * Leaving the focus validates, range-checks or reformats the text.
 */
#include "widgets/editors/OWDCustomMaskEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "widgets/core/OWDText.h"
#include "widgets/editors/OWDEditLocale.h"

namespace {

// Qt reports wheel turns in eighths of a degree; a usual notch of 15 degrees gives 120.
constexpr int kWheelNotch = 120;

QString Q(std::string_view bytes) { return OWDToQString(bytes); }
QChar QC(char c) {
  const QString s = OWDToQString(std::string_view(&c, 1));
  return s.isEmpty() ? QChar() : s[0];
}
std::string B(const QString& text) { return OWDFromQString(text); }

// The posted focus return of a mask with an unfilled required position.
QEvent::Type ReturnFocusEvent() {
  // Each call of registerEventType hands out a new number, so the static keeps the one that
  // posting and receiving must share.
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

// The leaving handling of a window that went inactive.
QEvent::Type LeaveLaterEvent() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

// The one edit taking the focus back, so that two edits cannot bounce it between them.
QPointer<TOWDCustomMaskEdit>& Returning() {
  static QPointer<TOWDCustomMaskEdit> edit;
  return edit;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The pair rule of day and month segments: the first digit at most maxFirst, and after it
// only digits up to lastAfterMax.
bool PairFits(int first, int second, int maxFirst, int lastAfterMax) {
  // For days the limits are 3 and 1: 2 then 9 fits, 3 then 1 fits, 3 then 2 does not. For months
  // they are 1 and 2, so 12 fits and 13 does not. A first of -1, meaning no digit yet, never fits.
  return first >= 0 && first <= maxFirst && (first < maxFirst || second <= lastAfterMax);
}

}  // namespace

TOWDCustomMaskEdit::TOWDCustomMaskEdit(QWidget* parent)
    : TOWDCustomEdit(parent), currency_(this), dateFormat_(this) {
  maskType_ = MaskType::Mask;
  radix_ = 10;
  blankChar_ = '_';
  digits_ = 1;
  const OWDEditLocale& l = OWDEditLocaleSnapshot();
  thousandsSeparator_ = l.ThousandsChar();
  decimalSeparator_ = l.DecimalChar();
  currency_.OnChange = [this](Persistent* s) { StateChanged(s); };
  dateFormat_.OnChange = [this](Persistent* s) { StateChanged(s); };
  // The date is read while the old format still holds; once the format has changed, the text on
  // show could be read differently or not at all. StateChanged picks the date up.
  dateFormat_.OnChanging = [this](Persistent*) { dateBeforeFormat_ = ReadDate(); };
  minValue_ = -1;
  maxValue_ = -1;
  checkRange_ = false;
}

// The settings objects are members and outlive this body, so their handlers are taken off before a
// late change can call into an edit that is half gone.
TOWDCustomMaskEdit::~TOWDCustomMaskEdit() {
  dateFormat_.OnChanging = nullptr;
  dateFormat_.OnChange = nullptr;
  currency_.OnChange = nullptr;
  if (Returning() == this) Returning() = nullptr;
}

// ---- helpers ----

MaskChars TOWDCustomMaskEdit::Chars() const {
  // The number separators depend on the mask type, so a caller that changes maskType_ has to do it
  // before asking for them. Date and time separators come from the locale snapshot.
  const OWDEditLocale& l = OWDEditLocaleSnapshot();
  MaskChars c;
  c.decimalSeparator = QC(decimalSeparator_);
  c.thousandsSeparator = QC(thousandsSeparator_);
  if (maskType_ == MaskType::Currency) {
    c.decimalSeparator = QC(currency_.DecimalSeparator());
    c.thousandsSeparator = QC(currency_.ThousandsSeparator());
  }
  c.timeSeparator = QC(l.TimeSeparatorChar());
  c.dateSeparator = QC(l.DateSeparatorChar());
  return c;
}

MaskLayout TOWDCustomMaskEdit::Layout() const { return MaskParse(Q(mask_)); }

// Without a handler the character is refused, and a handler has to set accept to let it in. A
// character that does not convert to exactly one byte reaches the handler as '\0'. The function
// holds this, so it must not outlive the edit.
MaskCharCheck TOWDCustomMaskEdit::Check() {
  return [this](int position, QChar c) {
    if (!OnCheckChar) return false;
    const std::string b = B(QString(c));
    bool accept = false;
    OnCheckChar(this, accept, position, b.size() == 1 ? b[0] : '\0');
    return accept;
  };
}

bool TOWDCustomMaskEdit::TakesSuffix() const {
  switch (maskType_) {
    case MaskType::Integer:
    case MaskType::Word:
    case MaskType::Float:
    case MaskType::Fixed:
    case MaskType::Number:
    case MaskType::Text: return true;
    default: return false;
  }
}

// The suffix counts only when the text really ends in it: with " kg" set, "12 kg" gives 3 and "12"
// gives 0.
int TOWDCustomMaskEdit::ShownSuffixLength() const {
  if (!TakesSuffix() || suffix_.empty()) return 0;
  const std::string& t = engine_.Text();
  if (t.size() < suffix_.size() || t.compare(t.size() - suffix_.size(), suffix_.size(), suffix_) != 0) return 0;
  return int(suffix_.size());
}

std::string TOWDCustomMaskEdit::ValueText() const {
  const std::string& t = engine_.Text();
  return t.substr(0, t.size() - size_t(ShownSuffixLength()));
}

// Replaces the whole value but leaves the suffix, as one insertion over a selection, so that the
// change hooks run as for typing. internalEdit_ makes FilterInsert skip its fit test and
// CaretMoved leave the date typing counts alone; the earlier setting is put back, so calls may
// nest. A caret of 0 asks for no special position. The result is false when the value was already
// the same and at most the caret moved.
bool TOWDCustomMaskEdit::ReplaceValue(const std::string& value, int caret) {
  const int valueLength = int(ValueText().size());
  const bool wasInternal = internalEdit_;
  internalEdit_ = true;
  bool done = false;
  if (value != ValueText()) {
    engine_.EmSetSel(0, valueLength);
    forcedCaret_ = caret;
    done = engine_.InsertText(value);
    forcedCaret_ = 0;
  } else if (caret > 0) {
    engine_.SetCaret(caret);
  }
  internalEdit_ = wasInternal;
  return done;
}

// The same date has two texts, the editing form with the focus and the display form without it.
// FocusGained and FocusLeft write the text anew to switch between them.
std::string TOWDCustomMaskEdit::DateText(QDate date) const {
  return hasFocus() ? dateFormat_.DateToEditText(date) : dateFormat_.DateToText(date);
}

// A text that is no date gives an invalid QDate instead of an exception, so callers have to test
// isValid.
QDate TOWDCustomMaskEdit::ReadDate() const {
  try {
    return dateFormat_.TextToDate(ValueText());
  } catch (const EOWDError&) {
    return {};
  }
}

// Gives the value without a suffix; callers add it. A word drops the sign, so -5 is written as 5,
// and currency passes ten-thousandths, 12.5 as 125000. Mask and Text have no number and give an
// empty text.
std::string TOWDCustomMaskEdit::FloatText(double value) const {
  const MaskChars chars = Chars();
  switch (maskType_) {
    case MaskType::Integer: return B(MaskIntegerText(MaskTruncToInt64(value), radix_));
    case MaskType::Word: return B(MaskIntegerText(MaskTruncToInt64(std::fabs(value)), radix_));
    case MaskType::Float: return B(MaskFloatText(value, MaskFloatFormat::General, radix_, digits_, chars));
    case MaskType::Fixed: return B(MaskFloatText(value, MaskFloatFormat::Fixed, radix_, digits_, chars));
    case MaskType::Number: return B(MaskFloatText(value, MaskFloatFormat::Number, radix_, digits_, chars));
    case MaskType::Currency: return currency_.FormatCurrency(MaskTruncToInt64(std::nearbyint(value * 10000.0)), false);
    case MaskType::Date: return DateText(MaskDaysToDate(value));
    case MaskType::Time: return B(MaskTimeText(MaskDaysToTime(value), chars.timeSeparator));
    default: return {};
  }
}

// ---- properties ----

void TOWDCustomMaskEdit::SetMaskType(MaskType type) {
  if (maskType_ == type) return;
  // Read before the type changes: whether a suffix is cut off depends on the type, and the old
  // text was written under the old one.
  const std::string oldValue = ValueText();
  maskType_ = type;
  // The selection in a date marks the segment being edited and is set by SelectDateSegment, so
  // free selecting and dragging are switched off.
  SetSelectionAllowed(type != MaskType::Date);
  SetDragDropSelection(type != MaskType::Date);
  const std::string suffix = TakesSuffix() ? suffix_ : std::string();
  const MaskChars chars = Chars();
  switch (type) {
    case MaskType::Integer:
    case MaskType::Word:
    case MaskType::Float: SetEditText("0" + suffix); break;
    case MaskType::Fixed:
    case MaskType::Number:
      radix_ = 10;
      SetEditText(FloatText(0) + suffix);
      break;
    case MaskType::Currency:
      radix_ = 10;
      SetEditText(currency_.FormatCurrency(0, false));
      break;
    case MaskType::Date: {
      // The old text is tried as a date first, and today's date stands in when it cannot be read.
      // The time type does the same with the current time.
      QDate date;
      try {
        date = dateFormat_.TextToDate(oldValue);
      } catch (const EOWDError&) {
      }
      if (!date.isValid()) date = OWDEditClock::Today();
      SetEditText(DateText(date));
      break;
    }
    case MaskType::Time: {
      QTime time = MaskTextToTime(Q(oldValue), chars.timeSeparator);
      if (!time.isValid()) time = OWDEditClock::CurrentTime();
      SetEditText(B(MaskTimeText(time, chars.timeSeparator)));
      break;
    }
    case MaskType::Mask: SetEditText(B(MaskEmptyText(Layout(), QC(blankChar_)))); break;
    case MaskType::Text: break;
  }
}

void TOWDCustomMaskEdit::SetRadix(int radix) { radix_ = MaskClampRadix(radix); }

void TOWDCustomMaskEdit::SetDigits(int digits) { digits_ = digits; }

void TOWDCustomMaskEdit::SetMask(const std::string& mask) {
  if (mask_ == mask) return;
  mask_ = mask;
  // A new mask gives the positions new meanings, so the text typed so far is dropped for an empty
  // form. Under other types the mask is only remembered.
  if (maskType_ == MaskType::Mask) SetEditText(B(MaskEmptyText(Layout(), QC(blankChar_))));
}

void TOWDCustomMaskEdit::SetBlankChar(char blank) {
  if (blankChar_ == blank) return;
  if (maskType_ == MaskType::Mask) {
    // Old blanks are exchanged, but a literal of the mask that happens to be the same character
    // stays. blankChar_ changes after the loop because the loop still compares with the old one.
    const MaskLayout layout = Layout();
    std::string text = engine_.Text();
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == blankChar_ && !(i < layout.size() && layout[i].kind == MaskClass::Literal)) text[i] = blank;
    blankChar_ = blank;
    SetEditText(text);
    return;
  }
  blankChar_ = blank;
}

void TOWDCustomMaskEdit::SetSuffix(const std::string& suffix) {
  if (suffix_ == suffix) return;
  if (!TakesSuffix()) {
    suffix_ = suffix;
    return;
  }
  // Taken before suffix_ changes, since ValueText cuts off the suffix now set. With "12 kg" and a
  // new suffix " g" the value is "12" and the text becomes "12 g"; the other order would give "12
  // kg g".
  const std::string value = ValueText();
  suffix_ = suffix;
  SetEditText(value + suffix_);
}

double TOWDCustomMaskEdit::GetRangeValue(int index) const {
  switch (index) {
    case 1: return minValue_;
    case 2: return maxValue_;
    default: return 0;
  }
}

// The limits never cross: setting one past the other takes the other along. With a range of 0 to
// 100, a new minimum of 150 makes the maximum 150 as well. To move a range upwards without this,
// set the maximum first.
void TOWDCustomMaskEdit::SetRangeValue(int index, double value) {
  if (index == 1 && value != minValue_) {
    minValue_ = value;
    if (minValue_ > maxValue_) maxValue_ = value;
  } else if (index == 2 && value != maxValue_) {
    maxValue_ = value;
    if (minValue_ > maxValue_) minValue_ = value;
  }
}

// ---- typed values ----

int64_t TOWDCustomMaskEdit::AsInteger() const {
  if (maskType_ != MaskType::Integer) throw EOWDWrongDataType("No integer entered");
  return MaskTextToInteger(Q(ValueText()), radix_);
}

uint16_t TOWDCustomMaskEdit::AsWord() const {
  if (maskType_ != MaskType::Word) throw EOWDWrongDataType("No word entered");
  return MaskTextToWord(Q(ValueText()), radix_);
}

double TOWDCustomMaskEdit::AsFloat() const {
  // Relies on the order of MaskType: whatever is declared from Float to Currency counts as a float
  // type here, so a new enumerator placed between them would be let through.
  if (maskType_ < MaskType::Float || maskType_ > MaskType::Currency) throw EOWDWrongDataType("No float entered");
  // A currency text holds its symbol and pattern: the currency settings read it.
  if (maskType_ == MaskType::Currency) return AsCurrency();
  return MaskTextToFloat(Q(ValueText()), radix_, Chars());
}

QDate TOWDCustomMaskEdit::AsDate() const {
  if (maskType_ != MaskType::Date) throw EOWDWrongDataType("No date entered");
  return ReadDate();
}

QTime TOWDCustomMaskEdit::AsTime() const {
  if (maskType_ != MaskType::Time) throw EOWDWrongDataType("No time entered");
  return MaskTextToTime(Q(ValueText()), Chars().timeSeparator);
}

// Unlike its neighbours it does not test the mask type. The currency settings read whole
// ten-thousandths, so 125000 becomes 12.5.
double TOWDCustomMaskEdit::AsCurrency() const { return double(currency_.ParseCurrency(ValueText())) / 10000.0; }

void TOWDCustomMaskEdit::SetAsFloat(double value) {
  if (maskType_ == MaskType::Mask || maskType_ == MaskType::Text) return;
  SetEditText(FloatText(value) + (TakesSuffix() ? suffix_ : std::string()));
}

// Types with no date, time or float value answer 0 instead of throwing, which cannot be told from
// a real 0.
double TOWDCustomMaskEdit::GetDateTime() const {
  switch (maskType_) {
    case MaskType::Float:
    case MaskType::Fixed:
    case MaskType::Number: return MaskTextToFloat(Q(ValueText()), radix_, Chars());
    case MaskType::Currency: return AsCurrency();
    case MaskType::Date: return MaskDateToDays(ReadDate());
    case MaskType::Time: return MaskTimeToDays(MaskTextToTime(Q(ValueText()), Chars().timeSeparator));
    default: return 0;
  }
}

void TOWDCustomMaskEdit::SetDateTime(double value) {
  switch (maskType_) {
    case MaskType::Float:
    case MaskType::Fixed:
    case MaskType::Number:
      SetEditText(B(MaskFloatText(value, MaskFloatFormat::General, radix_, digits_, Chars())) + suffix_);
      break;
    case MaskType::Currency:
    case MaskType::Date:
    case MaskType::Time: SetEditText(FloatText(value)); break;
    default: break;
  }
}

// ---- engine hooks ----

bool TOWDCustomMaskEdit::CanModify() { return TOWDCustomEdit::CanModify(); }

bool TOWDCustomMaskEdit::Overwrite() const {
  // A mask overwrites its own positions; the shared insert bit stays as it is.
  return maskType_ == MaskType::Mask || TOWDCustomEdit::Overwrite();
}

bool TOWDCustomMaskEdit::OverwriteOnDrop() const { return maskType_ == MaskType::Mask; }

// Positions count from 1, and length is the number of characters to be replaced. With a suffix on
// show the insertion must stay inside the value: in "12 kg" position 3 is allowed and position 4
// refused. Text from outside has to fit the type; the edit's own rewrites skip that test.
bool TOWDCustomMaskEdit::FilterInsert(int position, int length, std::string& text) {
  const int valueLength = int(ValueText().size());
  if (ShownSuffixLength() > 0 && (position > valueLength + 1 || position + length - 1 > valueLength)) return false;
  if (!internalEdit_) {
    const MaskLayout layout = Layout();
    MaskKeyInput in;
    in.type = maskType_;
    in.radix = radix_;
    in.text = Q(ValueText());
    in.selStart = position;
    in.selLength = length;
    in.chars = Chars();
    in.blank = QC(blankChar_);
    in.layout = &layout;
    in.check = Check();
    if (!MaskInsertFits(in, Q(text))) return false;
  }
  // Remembers where the caret belongs after the insertion, for DoChange to start from: "34" put in
  // at position 2 leads to 4, unless ReplaceValue forced another place.
  pendingCaret_ = forcedCaret_ > 0 ? forcedCaret_ : position + int(text.size());
  return true;
}

void TOWDCustomMaskEdit::DoChange(int at) {
  caretAfterChange_ = 0;
  // An undo does not come through FilterInsert, so pendingCaret_ says nothing about it and the
  // engine's caret counts.
  const int caret = engine_.Undoing() ? engine_.Caret() : pendingCaret_;
  if (!noReformat_) {
    const std::string suffix = engine_.Text().substr(ValueText().size());
    const QString value = Q(ValueText());
    const int c = std::clamp(caret, 1, int(value.size()) + 1);
    switch (maskType_) {
      case MaskType::Fixed:
      case MaskType::Number: {
        const MaskReformat r = MaskReformatFloat(
            value, c, maskType_ == MaskType::Fixed ? MaskFloatFormat::Fixed : MaskFloatFormat::Number, radix_,
            digits_, Chars());
        if (r.text != value) engine_.RewriteText(B(r.text) + suffix);
        caretAfterChange_ = r.caret;
        break;
      }
      case MaskType::Currency: {
        const std::string bytes = B(value);
        const int64_t amount = currency_.ParseCurrency(bytes);
        // The sign is read apart from the amount, because an integer 0 cannot carry the minus of a
        // negative amount just begun.
        const bool negative = currency_.IsNegativeText(bytes);
        const std::string out = currency_.FormatCurrency(amount, negative);
        if (out != bytes) {
          engine_.RewriteText(out);
          // The caret keeps its place among the digits while separators and symbol shift around
          // it, but it never lands before the start of the number.
          int newCaret = MaskCaretAmongDigits(value, c, Q(out), 10, Chars().decimalSeparator);
          newCaret = std::max(newCaret, currency_.NumberPosition(amount, negative));
          caretAfterChange_ = std::clamp(newCaret, 1, int(out.size()) + 1);
        }
        break;
      }
      case MaskType::Date: {
        // A year being entered stays as it stands: read now, "20" would be 2020 before the
        // next digit comes. The change's position is where the caret stood.
        if (InYearSegment(at)) break;
        const QDate date = ReadDate();
        if (date.isValid()) {
          const std::string edit = dateFormat_.DateToEditText(date);
          if (edit != engine_.Text()) engine_.RewriteText(edit);
        }
        break;
      }
      default: break;
    }
  }
  // The caret found by a reformat goes first; the forced one counts only when the reformat gave
  // none.
  if (caretAfterChange_ == 0 && forcedCaret_ > 0) caretAfterChange_ = forcedCaret_;
  // Called last, so that the base class and the change events see the text already reformatted.
  TOWDCustomEdit::DoChange(at);
}

void TOWDCustomMaskEdit::AfterChange() {
  if (caretAfterChange_ > 0) {
    // Copied and cleared before the caret moves, so the position is used once even if the move
    // leads back here.
    const int c = caretAfterChange_;
    caretAfterChange_ = 0;
    engine_.SetCaret(c);
    engine_.SetSelStart(engine_.Caret());
    engine_.SetSelLength(0);
  }
  pendingCaret_ = 0;
  TOWDCustomEdit::AfterChange();
}

void TOWDCustomMaskEdit::CaretMoved() {
  TOWDCustomEdit::CaretMoved();
  // During the edit's own rewrites the counts must survive; otherwise the second digit of a day
  // would start the segment over.
  if (maskType_ != MaskType::Date || internalEdit_) return;
  // The first keystroke after entering a segment starts it anew.
  dateTyped_ = 0;
  monthTyped_ = 0;
  dateSegment_ = dateFormat_.SegmentAt(engine_.Caret(), engine_.Text());
  SelectDateSegment();
}

int TOWDCustomMaskEdit::CharPosFromX(int x) {
  const int position = TOWDCustomEdit::CharPosFromX(x);
  if (maskType_ != MaskType::Date) return position;
  const int segment = dateFormat_.SegmentAt(position, engine_.Text());
  // A click anywhere in a date segment goes to the segment's start, which is where editing it
  // begins.
  return segment > 0 ? dateFormat_.SegmentStart(segment) : position;
}

// ---- keys ----

void TOWDCustomMaskEdit::KeyPress(char& key) {
  const auto code = static_cast<unsigned char>(key);
  // In a mask a typed character replaces one position, so a longer selection shrinks to its first
  // character rather than losing the rest.
  if (maskType_ == MaskType::Mask && engine_.SelLength() > 1) engine_.SetSelLength(1);
  // Enter commits by running the leaving and entering steps in turn while the focus stays where it
  // is.
  if (enterCommits_ && key == '\r') {
    FocusLeft();
    FocusGained();
    key = 0;
    return;
  }
  if (code < 32 || code == 127) {
    TOWDCustomEdit::KeyPress(key);
    return;
  }

  // A key with the caret in the suffix goes nowhere; a selection reaching into it is cut
  // back to the value.
  const int suffixLength = ShownSuffixLength();
  const int valueLength = engine_.Length() - suffixLength;
  int selLength = engine_.SelLength();
  const int start = selLength > 0 ? engine_.SelStart() : engine_.Caret();
  // In "12 kg" the value has 2 characters. A bare caret may stand at 3, right behind the value,
  // but a selection has to start at 2 or before to hold any of it.
  if (start > valueLength + (selLength > 0 ? 0 : 1)) {
    key = 0;
    return;
  }
  if (selLength > 0 && start + selLength - 1 > valueLength) {
    selLength = valueLength - start + 1;
    engine_.SetSelLength(selLength);
  }

  if (maskType_ == MaskType::Date) {
    // The base class sees the key first and can cancel it by clearing it. The key is then cleared
    // in any case, because TypeDateChar writes the digit itself and the engine must not insert it
    // again.
    TOWDCustomEdit::KeyPress(key);
    const char typed = key;
    key = 0;
    if (typed == 0 || ReadOnly()) return;
    if (IsDigit(typed) || typed == OWDEditLocaleSnapshot().DateSeparatorChar()) TypeDateChar(typed);
    return;
  }

  const MaskLayout layout = Layout();
  MaskKeyInput in;
  in.type = maskType_;
  in.radix = radix_;
  in.text = Q(engine_.Text());
  in.suffixLength = suffixLength;
  in.selStart = start;
  in.selLength = selLength;
  in.chars = Chars();
  in.blank = QC(blankChar_);
  in.layout = &layout;
  in.check = Check();
  // The filter answers in one of four ways: a new text in place of the key, a caret move alone, a
  // plain insertion, which leaves the key to the engine, or a refusal, which clears it.
  const MaskKeyResult r = MaskFilterKey(in, QC(key));
  const auto valueOf = [suffixLength](const QString& text) { return B(text.left(text.size() - suffixLength)); };

  if (r.setText && !r.insert) {
    ReplaceValue(valueOf(r.text), r.caret);
    TOWDCustomEdit::KeyPress(key);
    key = 0;
    return;
  }
  if (r.moveCaret) {
    engine_.SetCaret(r.caret);
    TOWDCustomEdit::KeyPress(key);
    key = 0;
    return;
  }
  TOWDCustomEdit::KeyPress(key);
  if (key == 0) return;
  if (!r.insert) {
    key = 0;
    return;
  }
  if (r.setText) {
    // The old separator goes and the new one comes in one step.
    std::string value = valueOf(r.text);
    // r.caret counts from 1 and the string from 0. With "1234", caret 3 and a comma typed, at is
    // 2, the value becomes "12,34" and the caret goes to 4, just behind the comma.
    const size_t at = std::min(value.size(), size_t(std::max(r.caret, 1) - 1));
    value.insert(at, 1, key);
    ReplaceValue(value, int(at) + 2);
    key = 0;
  }
}

// Handles the keys that move or delete before the engine sees them, and clears key for those it
// has used up. What reaches the last line gets the base class's handling, with any selection
// already cut back to the value.
void TOWDCustomMaskEdit::KeyDown(int& key, TShiftState shift) {
  const bool shiftHeld = shift & ssShift;
  if (maskType_ == MaskType::Date) {
    switch (key) {
      case Qt::Key_Left: MoveDateSegment(-1); key = 0; return;
      case Qt::Key_Right: MoveDateSegment(1); key = 0; return;
      case Qt::Key_Up:
        if (!ReadOnly()) StepDate(1);
        key = 0;
        return;
      case Qt::Key_Down:
        if (!ReadOnly()) StepDate(-1);
        key = 0;
        return;
      case Qt::Key_Backspace:
      case Qt::Key_Delete:
        // A date loses no characters to these keys; Shift+Delete cuts.
        if (key == Qt::Key_Backspace || !shiftHeld) {
          key = 0;
          return;
        }
        break;
      default: break;
    }
  }
  // When the edit may not be changed the whole block is skipped and the key goes on to the base
  // class.
  if ((key == Qt::Key_Backspace || (key == Qt::Key_Delete && !shiftHeld)) && engine_.InputEnabled() &&
      engine_.CanModify()) {
    const int valueLength = int(ValueText().size());
    const int selStart = engine_.SelStart();
    int selLength = engine_.SelLength();
    const int caret = engine_.Caret();
    if (selLength > 0) {
      // The suffix stays: a selection reaching into it is cut back to the value.
      if (selStart > valueLength) {
        key = 0;
        return;
      }
      // With "12 kg" and 4 characters selected from position 2, the smaller of 4 and 2 - 2 + 1
      // leaves 1, the "2". Right behind the value, Backspace still works, as it takes the last
      // value character, but Delete is dropped because it would take the first one of the suffix.
      selLength = std::min(selLength, valueLength - selStart + 1);
      engine_.SetSelLength(selLength);
    } else if ((key == Qt::Key_Backspace && caret > valueLength + 1) || (key == Qt::Key_Delete && caret > valueLength)) {
      key = 0;
      return;
    }
    if (maskType_ == MaskType::Mask) {
      // Blanks go back; the text keeps its length.
      if (selLength > 0)
        BlankRange(selStart, selLength, selStart);
      else if (key == Qt::Key_Backspace && caret > 1)
        BlankRange(caret - 1, 1, caret - 1);
      else if (key == Qt::Key_Delete && caret <= valueLength)
        BlankRange(caret, 1, caret);
      key = 0;
      return;
    }
  }
  TOWDCustomEdit::KeyDown(key, shift);
}

void TOWDCustomMaskEdit::keyPressEvent(QKeyEvent* e) {
  TOWDCustomEdit::keyPressEvent(e);
  // Up and Down step a date: they stay with the edit.
  if (maskType_ == MaskType::Date && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) e->accept();
}

// Writes through ReplaceValue, so the blanks are not put to the test for typed characters and the
// length of the text does not change.
void TOWDCustomMaskEdit::BlankRange(int start, int count, int caret) {
  const QString blanked = MaskBlanked(Q(ValueText()), Layout(), QC(blankChar_), start, count);
  ReplaceValue(B(blanked), caret);
}

void TOWDCustomMaskEdit::CutToClipboard() {
  const int valueLength = int(ValueText().size());
  // A selection reaching into the suffix is not cut back here, as it is for Delete; the whole cut
  // is refused.
  if (engine_.SelLength() == 0 || engine_.SelStart() + engine_.SelLength() - 1 > valueLength) return;
  if (maskType_ == MaskType::Mask) {
    // The mask branch does not go through the base class's cut, so it tests for itself whether the
    // text may be changed and copied. The copy has to come before the blanks overwrite the
    // selection.
    if (!engine_.CanModify() || !CanCopy()) return;
    CopyToClipboard();
    BlankRange(engine_.SelStart(), engine_.SelLength(), engine_.SelStart());
    return;
  }
  TOWDCustomEdit::CutToClipboard();
}

void TOWDCustomMaskEdit::PasteFromClipboard() {
  const int valueLength = int(ValueText().size());
  const int selLength = engine_.SelLength();
  if (selLength > 0 && engine_.SelStart() + selLength - 1 > valueLength) return;
  if (selLength == 0 && engine_.Caret() > valueLength + 1) return;
  // With the caret at 3 in a mask of 10 positions, 4 pasted bytes select positions 3 to 6. The
  // count is capped at the positions left, so the selection does not run past the end.
  if (maskType_ == MaskType::Mask && selLength == 0) {
    // The pasted text overwrites as many positions as it holds.
    const int n = std::min(int(ClipboardText().size()), valueLength - engine_.Caret() + 1);
    if (n > 1) {
      engine_.SetSelStart(engine_.Caret());
      engine_.SetSelLength(n);
    }
  }
  TOWDCustomEdit::PasteFromClipboard();
}

// ---- dates ----

bool TOWDCustomMaskEdit::InYearSegment(int position) const {
  // Kinds 21 to 24 are the year segments. TypeDateChar and StepDate use the same numbers, so a new
  // year kind has to be added in all three places.
  const int kind = dateFormat_.SegmentKind(dateFormat_.SegmentAt(position, engine_.Text()));
  return kind >= 21 && kind <= 24;
}

void TOWDCustomMaskEdit::SelectDateSegment() {
  const int segment = dateFormat_.SegmentAt(engine_.Caret(), engine_.Text());
  if (segment == 0) return;
  engine_.SetSelStart(dateFormat_.SegmentStart(segment));
  engine_.SetSelLength(dateFormat_.SegmentLength(segment));
  RedrawFrom(-1);
}

// Outside any segment, movement starts from the first one. When the target is where the caret
// already stands, CaretMoved is called directly, so that the typing counts are still reset and the
// segment is selected again.
void TOWDCustomMaskEdit::MoveDateSegment(int direction) {
  int segment = dateFormat_.SegmentAt(engine_.Caret(), engine_.Text());
  if (segment == 0) segment = 1;
  const int start = direction > 0 ? dateFormat_.NextSegmentStart(segment) : dateFormat_.PrevSegmentStart(segment);
  if (start == engine_.Caret()) {
    CaretMoved();
    return;
  }
  engine_.SetCaret(start);
}

void TOWDCustomMaskEdit::StepDate(int step) {
  const QDate date = ReadDate();
  const int segment = dateFormat_.SegmentAt(engine_.Caret(), engine_.Text());
  if (!date.isValid() || segment == 0) return;
  const int kind = dateFormat_.SegmentKind(segment);
  QDate stepped;
  if (kind == 1 || kind == 2) {
    // A day runs on into the next month: January 31 steps to February 1.
    stepped = date.addDays(step);
  } else if (kind >= 11 && kind <= 14) {
    // A month wraps inside its year, so December steps up to January of the same year. When the
    // new month lacks the day, as from January 31 to February, stepped stays invalid and the date
    // does not change.
    int month = date.month() + step;
    if (month > 12) month = 1;
    if (month < 1) month = 12;
    if (QDate::isValid(date.year(), month, date.day())) stepped = QDate(date.year(), month, date.day());
  } else if (kind >= 21 && kind <= 24) {
    // The day is cut to the length of the month: February 29, 2024 steps up to February 28, 2025.
    const int year = date.year() + step;
    if (year >= 1 && year <= 9999)
      stepped = QDate(year, date.month(), std::min(date.day(), QDate(year, date.month(), 1).daysInMonth()));
  }
  if (!stepped.isValid() || stepped.year() < 1 || stepped.year() > 9999 || stepped == date) return;
  const int caret = engine_.Caret();
  ReplaceValue(DateText(stepped), caret);
  // Reset by hand, because CaretMoved leaves the counts alone while ReplaceValue is at work.
  dateTyped_ = 0;
  monthTyped_ = 0;
  SelectDateSegment();
}

// Puts one typed digit into the segment at the caret and moves on once the segment can take no
// more. dateTyped_ counts the keys typed in the segment since it was entered, and monthTyped_
// holds the month number typed so far for segments that show names.
void TOWDCustomMaskEdit::TypeDateChar(char key) {
  const std::vector<TOWDDateSegment> segments = dateFormat_.Segments();
  std::string text = engine_.Text();
  const int segment = dateFormat_.SegmentAt(engine_.Caret(), text);
  if (segments.empty() || segment == 0) return;
  if (key == OWDEditLocaleSnapshot().DateSeparatorChar() && !IsDigit(key)) {
    MoveDateSegment(1);
    return;
  }
  const TOWDDateSegment& s = segments[size_t(segment - 1)];
  const int width = s.end - s.start;
  // A text shorter than the segment's end is filled with blanks first, or cutting the segment out
  // of it would fail.
  if (int(text.size()) < s.end - 1) text.resize(size_t(s.end - 1), ' ');
  const std::string current = text.substr(size_t(s.start - 1), size_t(width));
  const int digit = key - '0';
  std::string next;
  bool complete = false;
  bool year = false;

  if (s.kind == 1 || s.kind == 2 || s.kind == 11 || s.kind == 12) {
    const bool day = s.kind <= 2;
    const int maxFirst = day ? 3 : 1, lastAfterMax = day ? 1 : 2;
    // A single digit extends to two; a full pair shifts left; otherwise the digit starts anew.
    int first = -1;
    // Day example: 1 gives "1 " and waits, as 1 to 3 can start a pair; 5 then makes "15" and
    // completes the segment. If the reformat has meanwhile made "01" of it, the 1 is found in
    // second place and 5 still gives "15". A 4 typed first completes at once, since no day starts
    // with it.
    if (dateTyped_ > 0 && width >= 2) {
      if (IsDigit(current[0]) && current[1] == ' ') first = current[0] - '0';
      else if (IsDigit(current[1])) first = current[1] - '0';
    }
    if (first >= 0 && PairFits(first, digit, maxFirst, lastAfterMax)) {
      next = {char('0' + first), key};
      complete = true;
    } else {
      next = std::string(1, key) + std::string(size_t(std::max(width - 1, 0)), ' ');
      complete = digit > maxFirst;
    }
  } else if (s.kind == 13 || s.kind == 14) {
    // A month name takes its number by the pair rule.
    if (dateTyped_ > 0 && monthTyped_ < 10 && PairFits(monthTyped_, digit, 1, 2)) {
      // Typing 1 shows January and waits; a 2 after it makes 12, December. A 5 typed first is
      // complete at once. A 0 keeps the name on show until the next digit, so 0 and 3 give March.
      monthTyped_ = monthTyped_ * 10 + digit;
      complete = true;
    } else {
      monthTyped_ = digit;
      complete = digit > 1;
    }
    const OWDEditLocale& l = OWDEditLocaleSnapshot();
    const auto& names = s.kind == 13 ? l.shortMonthNames : l.longMonthNames;
    if (monthTyped_ >= 1 && monthTyped_ <= 12) {
      next = names[size_t(monthTyped_ - 1)];
      next.resize(size_t(width), ' ');
    } else {
      next = current;
    }
  } else if (s.kind >= 21 && s.kind <= 24) {
    year = true;
    // The first digit clears the year and the following ones fill it from the left: in a segment 4
    // wide, 2 and 0 give "20  ". Once all places have been typed, the next digit starts the year
    // anew.
    if (dateTyped_ == 0 || dateTyped_ >= width) {
      next = std::string(1, key) + std::string(size_t(std::max(width - 1, 0)), ' ');
      dateTyped_ = 0;
    } else {
      next = current;
      next[size_t(dateTyped_)] = key;
    }
    complete = dateTyped_ + 1 >= width;
  } else {
    return;  // a day name does not take digits
  }

  text.replace(size_t(s.start - 1), size_t(width), next);
  // Both counts are kept in locals over the rewrite and put back after it, so nothing that runs
  // during the change can disturb the next keystroke.
  const int typed = dateTyped_ + 1;
  const int month = monthTyped_;
  // The whole value is replaced, so the change's position does not show the year.
  noReformat_ = year;
  ReplaceValue(text, s.start);
  noReformat_ = false;
  dateSegment_ = segment;
  dateTyped_ = typed;
  monthTyped_ = month;
  // A finished segment passes the caret on. The last one has no successor, so its counts are reset
  // and the next digit starts it afresh.
  if (complete && segment < int(segments.size())) {
    MoveDateSegment(1);
  } else {
    if (complete) {
      dateTyped_ = 0;
      monthTyped_ = 0;
    }
    SelectDateSegment();
  }
}

// ---- focus ----

void TOWDCustomMaskEdit::FocusLeft() {
  // Runs when the focus leaves and also for Enter, when the edit still has it; the hasFocus tests
  // tell the two apart. A date that cannot be read raises the validation event and its text stays
  // as typed.
  switch (maskType_) {
    case MaskType::Date: {
      const QDate date = ReadDate();
      if (!date.isValid()) {
        DoValidationError();
        return;
      }
      SetEditText(DateText(date));
      if (hasFocus()) CaretMoved();
      return;
    }
    case MaskType::Time:
      if (MaskTextToTime(Q(ValueText()), Chars().timeSeparator).isNull()) DoValidationError();
      return;
    case MaskType::Mask: {
      // Gives the first unfilled position, counted from 1, or 0 when nothing is missing. With the
      // focus still here the position is selected at once; otherwise the return is posted, so that
      // the running focus change can finish first.
      const int position = MaskFirstUnfilled(Q(engine_.Text()), Layout(), Check());
      if (position == 0) return;
      returnPosition_ = position;
      if (hasFocus()) {
        engine_.EmSetSel(position - 1, position);
      } else if (!Returning()) {
        Returning() = this;
        QCoreApplication::postEvent(this, new QEvent(ReturnFocusEvent()));
      }
      return;
    }
    case MaskType::Text: return;
    default: break;
  }
  // A minus alone is no number yet, so it is taken out before the value is read.
  if (ValueText() == "-") SetEditText(TakesSuffix() ? suffix_ : std::string());
  if (!checkRange_) return;
  double value = 0;
  switch (maskType_) {
    case MaskType::Integer: value = double(AsInteger()); break;
    case MaskType::Word: value = AsWord(); break;
    case MaskType::Currency: value = AsCurrency(); break;
    default: value = AsFloat(); break;
  }
  // The value is tested again after the event, so a handler that has already brought it into range
  // keeps its result, and otherwise the limit is used. The lower limit is tested next, on whatever
  // came out of this.
  if (value > maxValue_) {
    if (OnRangeError) OnRangeError(this, value, maxValue_, minValue_);
    if (value > maxValue_) value = maxValue_;
    SetAsFloat(value);
  }
  if (value < minValue_) {
    if (OnRangeError) OnRangeError(this, value, maxValue_, minValue_);
    if (value < minValue_) value = minValue_;
    SetAsFloat(value);
  }
}

void TOWDCustomMaskEdit::FocusGained() {
  if (maskType_ != MaskType::Date) return;
  const QDate date = ReadDate();
  if (date.isValid()) SetEditText(DateText(date));
  CaretMoved();
}

void TOWDCustomMaskEdit::ReturnFocus() {
  if (Returning() != this) return;
  // Returning() is cleared only after the focus has moved: another unfilled mask edit that loses
  // the focus through this call finds it set and does not ask for the focus back.
  setFocus(Qt::OtherFocusReason);
  Returning() = nullptr;
  const int position = returnPosition_;
  // The text may have changed since the event was posted, so the position is checked against the
  // present length.
  if (position > 0 && position <= engine_.Length()) engine_.EmSetSel(position - 1, position);
}

void TOWDCustomMaskEdit::focusInEvent(QFocusEvent* e) {
  TOWDCustomEdit::focusInEvent(e);
  // Closing a popup such as a context menu is not a new entry; focusOutEvent ignores the same
  // reason, so the two stay paired.
  if (e->reason() != Qt::PopupFocusReason) FocusGained();
}

void TOWDCustomMaskEdit::focusOutEvent(QFocusEvent* e) {
  TOWDCustomEdit::focusOutEvent(e);
  if (e->reason() == Qt::PopupFocusReason) return;
  // A window that goes inactive may be going away: the handling waits for the event loop,
  // which forgets it with the edit.
  if (e->reason() == Qt::ActiveWindowFocusReason) {
    QCoreApplication::postEvent(this, new QEvent(LeaveLaterEvent()));
    return;
  }
  FocusLeft();
}

bool TOWDCustomMaskEdit::event(QEvent* e) {
  if (e->type() == ReturnFocusEvent()) {
    ReturnFocus();
    return true;
  }
  if (e->type() == LeaveLaterEvent()) {
    // If the window has become active again before the event arrives and the edit has the focus,
    // nothing was left and nothing is committed.
    if (!hasFocus()) FocusLeft();
    return true;
  }
  return TOWDCustomEdit::event(e);
}

void TOWDCustomMaskEdit::DoValidationError() {
  if (OnValidationError) OnValidationError(this);
}

// ---- wheel ----

bool TOWDCustomMaskEdit::WheelNotch(bool up, TShiftState shift, QPoint pos) {
  // The wheel events come first, and a handler that reports the turn as handled keeps a date from
  // stepping. A date counts the turn as handled even when it is read-only.
  bool handled = false;
  if (up && OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
  if (!up && OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
  if (!handled && maskType_ == MaskType::Date) {
    if (!ReadOnly()) StepDate(up ? 1 : -1);
    handled = true;
  }
  return handled;
}

bool TOWDCustomMaskEdit::DoMouseWheelDown(TShiftState shift, QPoint pos) { return WheelNotch(false, shift, pos); }

bool TOWDCustomMaskEdit::DoMouseWheelUp(TShiftState shift, QPoint pos) { return WheelNotch(true, shift, pos); }

// Collects small turns until they make a notch: three turns of 50 give 150, which is one step with
// 30 left over for the next event.
void TOWDCustomMaskEdit::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  // A turn the other way starts a new notch.
  if ((delta > 0 && wheelDelta_ < 0) || (delta < 0 && wheelDelta_ > 0)) wheelDelta_ = 0;
  wheelDelta_ += delta;
  const TShiftState shift = ShiftOf(e->modifiers());
  const QPoint pos = e->position().toPoint();
  bool notch = false, handled = false;
  while (wheelDelta_ >= kWheelNotch) {
    wheelDelta_ -= kWheelNotch;
    notch = true;
    handled = DoMouseWheelUp(shift, pos) || handled;
  }
  while (wheelDelta_ <= -kWheelNotch) {
    wheelDelta_ += kWheelNotch;
    notch = true;
    handled = DoMouseWheelDown(shift, pos) || handled;
  }
  // A turn too small for a notch is accepted as well, so that the parent does not scroll while the
  // edit is still collecting.
  e->setAccepted(handled || (!notch && delta != 0));
}

// ---- state ----

void TOWDCustomMaskEdit::ReformatCurrency() {
  const std::string value = ValueText();
  SetEditText(currency_.FormatCurrency(currency_.ParseCurrency(value), currency_.IsNegativeText(value)));
}

void TOWDCustomMaskEdit::StateChanged(Persistent* sender) {
  if (sender == &currency_) {
    if (maskType_ == MaskType::Currency) ReformatCurrency();
    Invalidate();
    return;
  }
  if (sender == &dateFormat_) {
    if (maskType_ == MaskType::Date) {
      // The date read under the old format is preferred over reading the old text with the new
      // format. It is cleared afterwards, so a later change cannot pick up a stale date.
      const QDate date = dateBeforeFormat_.isValid() ? dateBeforeFormat_ : ReadDate();
      if (date.isValid()) SetEditText(DateText(date));
    }
    dateBeforeFormat_ = QDate();
    Invalidate();
    return;
  }
  TOWDCustomEdit::StateChanged(sender);
}

void TOWDCustomMaskEdit::Loaded() {
  TOWDCustomEdit::Loaded();
  // The empty form is written only into an empty text, so a text that was loaded stays.
  if (maskType_ == MaskType::Mask && engine_.Text().empty()) SetEditText(B(MaskEmptyText(Layout(), QC(blankChar_))));
  if (maskType_ == MaskType::Date) SetSelectionAllowed(false);
  // The system defaults have to be in place before the reformat below, which writes the amount
  // with the symbol and separators then set.
  if (currency_.SystemDefaults() == cmSystem) currency_.LoadSystemDefaults();
  if (maskType_ == MaskType::Currency) ReformatCurrency();
}
