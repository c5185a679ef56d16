#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <cstdint>
#include <functional>
#include <vector>

// The mask edit's conversions between typed values and texts, its character classes and the
// parts of its key handling that need no widget. Positions are 1-based, as in the edits.
// Nothing here raises: every text reads as some value, and numbers saturate at their type's
// bounds.

// The locale characters the conversions use; the edit fills them from its locale snapshot.
struct MaskChars {
  QChar decimalSeparator = u'.';
  QChar thousandsSeparator = u',';
  QChar timeSeparator = u':';
  QChar dateSeparator = u'/';
};

// The mask edit's value types, by their stored numbers.
enum class MaskType : uint8_t { Integer, Word, Float, Fixed, Number, Currency, Date, Time, Mask, Text };

enum class MaskFloatFormat : uint8_t { General, Fixed, Number };

// Digit alphabet: 0-9 then A-Z (36 symbols); a radix r allows the first r of them. Letters
// count in either case.
inline constexpr char kMaskDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Radix limited to 2..36.
int MaskClampRadix(int radix);
// 0..35, or -1 for a character outside the alphabet.
int MaskDigitValue(QChar c);
// The symbol of 0..35 (upper case); a NUL character outside.
QChar MaskDigitChar(int value);
bool MaskIsRadixDigit(QChar c, int radix);

// Saturating conversions: out of range gives the nearest bound, NaN gives 0.
int64_t MaskTruncToInt64(double value);
int32_t MaskTruncToInt32(double value);
int32_t MaskRoundToInt32(double value);  // nearest, halves to even
int32_t MaskToInt32(int64_t value);
uint16_t MaskToWord(int64_t value);
uint16_t MaskTruncToWord(double value);

// The text less a trailing suffix (unchanged when the text does not end with it).
QStringView MaskWithoutSuffix(QStringView text, QStringView suffix);

// Integer texts. Radix 10 reads an optional "-" and the digits up to the first other
// character. Other radices read every character from the last one back as a digit (one
// that is not a digit of the radix counts 0), and a leading "-" negates. "" and "-" read 0.
int64_t MaskTextToInteger(QStringView text, int radix);
// The same reading within 0..65535.
uint16_t MaskTextToWord(QStringView text, int radix);
// "0", or the digits of the magnitude with a leading "-" when negative.
QString MaskIntegerText(int64_t value, int radix);

// Float texts: thousands separators are removed first. Radix 10 reads an optional "-", the
// digits, the decimal separator and the fraction digits up to the first other character,
// rounded correctly. Other radices read the integer part as integers do and the fraction
// digits in the radix. A value beyond the double range reads as the largest double.
double MaskTextToFloat(QStringView text, int radix, const MaskChars& chars);
// General: at most 15 significant digits in radix 10, never an exponent, no trailing zeros.
// Fixed: rounded to digits decimals (0..18), zeros appended. Number: fixed with the
// thousands separator every three integer digits. In other radices the fraction is written
// by repeated multiplication by the radix: digits places for fixed and number, otherwise
// until nothing is left (at most 15). NaN writes "0", infinities the largest double.
QString MaskFloatText(double value, MaskFloatFormat format, int radix, int digits, const MaskChars& chars);

// Time texts: written HH:mm:ss (24 hours) with the separator; read as H, H:mm or H:mm:ss
// (one or two digits each, blanks around allowed). A text holding no such time, or an
// invalid one, reads as a null time; a null time writes "".
QString MaskTimeText(QTime time, QChar separator);
QTime MaskTextToTime(QStringView text, QChar separator);

// Dates and times as numbers: days since 30 December 1899, the time being the fraction of
// the day (for a negative number its absolute fraction). Invalid values give 0; a number
// outside the years 1..9999, or NaN, gives a null date or time.
double MaskDateToDays(QDate date);
double MaskTimeToDays(QTime time);
QDate MaskDaysToDate(double days);
QTime MaskDaysToTime(double days);

// Character classes of a type-8 mask.
enum class MaskClass : uint8_t {
  Literal,         // an escaped character: exactly itself
  Lower,           // a: a lower-case letter
  Upper,           // A: an upper-case letter
  Letter,          // b: any letter
  Digit,           // 0: 0-9
  NonZeroDigit,    // 9: 1-9
  LetterOrDigit,   // c
  Checked,         // r: what the check callback accepts
  Sign,            // v: "+" or "-"
  Binary,          // 1: "0" or "1"
  DigitOrSpace,    // 8
  DigitOrSign,     // #
  NonZeroOrSign,   // *: 1-9, "+" or "-"
  None,            // any other mask character: accepts nothing but the blank
};

struct MaskPosition {
  MaskClass kind = MaskClass::None;
  QChar literal;          // the character of a literal position
  bool required = false;  // marked by "!"
};
using MaskLayout = std::vector<MaskPosition>;

// Decides the class "r": the 1-based position and the character. Unassigned accepts nothing.
using MaskCharCheck = std::function<bool(int position, QChar c)>;

// One position per mask character; "\" makes the next character a literal, "!" marks the
// next position as required. A "\" or "!" with nothing after it adds no position.
MaskLayout MaskParse(QStringView mask);
// Whether c fits the class of the position (the blank character is not a fit).
bool MaskFits(const MaskPosition& position, int index, QChar c, const MaskCharCheck& check);
// Every literal as itself, the blank character elsewhere.
QString MaskEmptyText(const MaskLayout& layout, QChar blank);
// The text fits position by position, blanks anywhere, and is not longer than the mask.
bool MaskTextFits(QStringView text, const MaskLayout& layout, QChar blank, const MaskCharCheck& check);
// The first required position whose character is missing or does not fit; 0 for none.
int MaskFirstUnfilled(QStringView text, const MaskLayout& layout, const MaskCharCheck& check);
// The text with count positions from start (1-based) set back to the empty display.
QString MaskBlanked(QStringView text, const MaskLayout& layout, QChar blank, int start, int count);

// A typed character against the text, by type. The text is the whole shown text,
// suffixLength characters of which are the suffix; selStart is the caret when nothing is
// selected. Dates only filter the characters: their segment typing is the edit's.
struct MaskKeyInput {
  MaskType type = MaskType::Mask;
  int radix = 10;
  QString text;
  int suffixLength = 0;
  int selStart = 1;
  int selLength = 0;
  MaskChars chars;
  QChar blank = u'_';
  const MaskLayout* layout = nullptr;
  MaskCharCheck check;
};

// What the edit does with the character. insert: it goes on to the edit's character
// handling (replacing the selection). setText: the text becomes text with the caret at
// caret, before any insertion. moveCaret alone: only the caret moves. None set: refused.
struct MaskKeyResult {
  bool insert = false;
  bool setText = false;
  bool moveCaret = false;
  QString text;
  int caret = 0;
};
MaskKeyResult MaskFilterKey(const MaskKeyInput& in, QChar key);

// An inserted text (typed or pasted) against the value text (no suffix), for the types the
// insertion filter covers: integer, word, float and mask; the others take any text. A mask
// edit overwrites: the insertion replaces the selection, or as many characters as it holds.
bool MaskInsertFits(const MaskKeyInput& in, QStringView insert);

// The caret among the digits after a reformatting: before is the text as changed, caret its
// caret; the answer is the caret in after at the same digit (significant integer digits
// and fraction digits counted, thousands separators and leading zeros not).
int MaskCaretAmongDigits(QStringView before, int caret, QStringView after, int radix, QChar decimalSeparator);

struct MaskReformat {
  QString text;
  int caret = 1;
};
// Fixed and number texts rewritten from their float reading after a change, with the caret
// kept at its digit. "" and "-" stay as typed, and a typed leading "-" stays on a value
// written without one (-0.01 with one digit shows "-0.0").
MaskReformat MaskReformatFloat(QStringView text, int caret, MaskFloatFormat format, int radix, int digits,
                               const MaskChars& chars);
