#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "widgets/core/OWDObject.h"

enum TOWDCurrencyMode : uint8_t { cmSystem, cmUser };

// In a pattern, "1" and the two characters after it stand for the number (written "1,1") and
// the byte 0xA4 for the symbol; every other character is copied.
inline constexpr char kOWDCurrencyNumberMark = '1';
inline constexpr char kOWDCurrencySymbolMark = '\xA4';

// By the locale's negative-currency code 0..15.
inline constexpr std::array<std::string_view, 16> kOWDNegativeCurrencyPatterns = {
    "(\xA4" "1,1)", "-\xA4" "1,1",  "\xA4-1,1",     "\xA4" "1,1-",
    "(1,1\xA4)",    "-1,1\xA4",     "1,1-\xA4",     "1,1\xA4-",
    "-1,1 \xA4",    "-\xA4 1,1",    "1,1 \xA4-",    "\xA4 1,1-",
    "\xA4 -1,1",    "1,1- \xA4",    "(\xA4 1,1)",   "(1,1 \xA4)",
};
// By the locale's positive-currency code 0..3.
inline constexpr std::array<std::string_view, 4> kOWDPositiveCurrencyPatterns = {
    "\xA4" "1,1", "1,1\xA4", "\xA4 1,1", "1,1 \xA4",
};

// Formats and parses amounts held in ten-thousandths, by a positive and a negative pattern,
// taken from the locale (cmSystem) or set by the user (cmUser). Texts are the edits' bytes.
class TOWDCurrencySettings : public TOWDObject {
 public:
  explicit TOWDCurrencySettings(Persistent* owner = nullptr);

  TOWDCurrencyMode SystemDefaults() const { return systemDefaults_; }
  // Becoming cmSystem loads the locale's settings.
  void SetSystemDefaults(TOWDCurrencyMode mode);

  // The three strings by index: 0 positive pattern, 1 negative pattern, 2 symbol. Other
  // indexes read empty and set nothing.
  const std::string& GetStr(int index) const;
  void SetStr(int index, const std::string& value);
  const std::string& PositiveFormatStr() const { return positive_; }
  const std::string& NegativeFormatStr() const { return negative_; }
  const std::string& Symbol() const { return symbol_; }
  void SetPositiveFormatStr(const std::string& value) { SetStr(0, value); }
  void SetNegativeFormatStr(const std::string& value) { SetStr(1, value); }
  void SetSymbol(const std::string& value) { SetStr(2, value); }

  // Digits per thousands group; 0 writes no separator.
  uint8_t GroupSize() const { return groupSize_; }
  void SetGroupSize(uint8_t value) { SetValue(groupSize_, value); }
  uint8_t Decimals() const { return decimals_; }
  void SetDecimals(uint8_t value) { SetValue(decimals_, value); }
  char ThousandsSeparator() const { return thousandsSeparator_; }
  void SetThousandsSeparator(char value) { SetValue(thousandsSeparator_, value); }
  char DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(char value) { SetValue(decimalSeparator_, value); }

  // Everything from the editors' locale snapshot; one notification when anything changed.
  void LoadSystemDefaults();
  // From another currency settings object: the mode, and with cmUser the strings, the
  // decimals, the group size and both separators.
  void Assign(const Persistent* source) override;

  // value in ten-thousandths. The positive pattern for values above 0 and for 0 unless
  // negativeZero, the negative pattern otherwise. The fraction is cut to Decimals, not
  // rounded.
  std::string FormatCurrency(int64_t value, bool negativeZero) const;
  // Never fails: the first occurrence of the symbol goes, digits stay, the first decimal
  // separator marks the fraction, and "-" and "(" count as minus signs (negative when odd);
  // everything else is dropped. Rounded to ten-thousandths (halves to even) and saturated.
  int64_t ParseCurrency(std::string_view text) const;
  // Whether ParseCurrency reads the text's sign as negative (also for a zero amount).
  bool IsNegativeText(std::string_view text) const;
  // The 1-based position in FormatCurrency's text where the number starts; 0 when the
  // pattern has no number.
  int NumberPosition(int64_t value, bool negativeZero = false) const;

 private:
  bool LoadDefaults();
  const std::string& PatternFor(int64_t value, bool negativeZero) const;
  std::string NumberText(uint64_t magnitude) const;
  std::string Walk(int64_t value, bool negativeZero, int* numberPosition) const;
  struct Reading {
    int64_t value;
    bool negative;
  };
  Reading Read(std::string_view text) const;

  TOWDCurrencyMode systemDefaults_ = cmSystem;
  std::string positive_, negative_, symbol_;
  uint8_t groupSize_ = 3;
  uint8_t decimals_ = 2;
  char thousandsSeparator_ = ',';
  char decimalSeparator_ = '.';
};
