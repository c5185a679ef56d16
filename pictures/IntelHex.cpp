/*
 * Builds, checks and parses Intel HEX lines. IntelHexParseLine accepts a line only after its
 * length and digits, and then its checksum, have been checked; IntelHexBuildLine computes the
 * checksum with the same function.
 */
#include "pictures/IntelHex.h"

#include "pictures/HexUtils.h"

// Returns 0 for empty text, more than 8 digits or a character that is no hex digit, so a caller
// cannot tell these from a real zero. HoldsRecord therefore tests the digits itself.
uint32_t HexToInt(std::string_view Text) {
  if (Text.empty() || Text.size() > 8) return 0;
  uint32_t value = 0;
  for (char c : Text) {
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = uint32_t(c - 'A' + 10);
    else
      return 0;
    value = value * 16 + d;
  }
  return value;
}

std::string BytesToHex(const uint8_t* Bytes, size_t Count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(2 * Count, '0');
  for (size_t i = 0; i < Count; ++i) {
    text[2 * i] = kDigits[Bytes[i] >> 4];
    text[2 * i + 1] = kDigits[Bytes[i] & 15];
  }
  return text;
}

std::string HexDigits(uint32_t Value, int Digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(size_t(Digits), '0');
  // Fills from the right and keeps the lowest digits: 0x1234 with 2 digits gives "34".
  for (int i = Digits - 1; i >= 0; --i, Value >>= 4) text[size_t(i)] = kDigits[Value & 15];
  return text;
}

namespace {

uint8_t Field(std::string_view line, size_t pos) { return uint8_t(HexToInt(line.substr(pos, 2))); }

// Whether the line holds, in hex digits, all the fields its count announces.
bool HoldsRecord(std::string_view line) {
  if (line.size() < 11 || line[0] != ':') return false;
  const unsigned count = Field(line, 1);
  if (count > unsigned(kMaxRecordData) || line.size() < 11 + 2 * size_t(count)) return false;
  // Covers everything from the count to the checksum; text after the checksum is not examined.
  return line.substr(1, 10 + 2 * size_t(count)).find_first_not_of("0123456789abcdefABCDEF") ==
         std::string_view::npos;
}

}  // namespace

uint8_t IntelHexChecksum(std::string_view Line) {
  const unsigned count = Line.size() >= 3 ? Field(Line, 1) : 0;
  unsigned sum = 0;
  // Adds the count, two address bytes, the type and the data, stopping early where the line ends,
  // so it also works before the checksum is appended. For ":0100000005" the sum is 6 and the
  // result 0xFA, which brings the total to 0 modulo 256.
  for (size_t i = 0; i < count + 4u && 1 + 2 * i + 2 <= Line.size(); ++i) sum += Field(Line, 1 + 2 * i);
  return uint8_t(0u - sum);
}

bool IntelHexLineValid(std::string_view Line) {
  if (!HoldsRecord(Line)) return false;
  // The data starts at 9, so with one data byte the checksum is at 11.
  const size_t at = 9 + 2 * size_t(Field(Line, 1));
  return Field(Line, at) == IntelHexChecksum(Line);
}

bool IntelHexParseLine(std::string_view Line, TIntelHexRecord& Rec) {
  if (Line.size() < 11) return false;
  Rec.Count = Field(Line, 1);
  if (!IntelHexLineValid(Line)) return false;
  Rec.Address = uint16_t(HexToInt(Line.substr(3, 4)));
  Rec.RecType = Field(Line, 7);
  for (size_t i = 0; i < Rec.Count; ++i) Rec.Data[i] = Field(Line, 9 + 2 * i);
  return true;
}

std::string IntelHexBuildLine(uint8_t RecType, uint16_t Address, std::string_view DataHex) {
  std::string line(1, ':');
  line += HexDigits(uint32_t(DataHex.size() / 2), 2);
  line += HexDigits(Address, 4);
  line += HexDigits(RecType, 2);
  line += DataHex;
  line += HexDigits(IntelHexChecksum(line), 2);
  return line;
}
