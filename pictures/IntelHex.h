#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One record of the picture-transfer protocol, as one Intel HEX line:
// ":" count(2) address(4) type(2) data(2 x count) checksum(2), hex digits.
struct TIntelHexRecord {
  uint16_t Address = 0;
  std::array<uint8_t, 255> Data{};
  uint8_t Count = 0;
  uint8_t RecType = 0;
};

// Count + 4 bytes must fit the one-byte checksum sum: at most this many data bytes.
inline constexpr int kMaxRecordData = 251;

// The checksum byte of the line's count, address, type and data fields.
uint8_t IntelHexChecksum(std::string_view Line);

// The checksum field found right after the data matches the line's fields.
bool IntelHexLineValid(std::string_view Line);

// True when the line is a whole record with a right checksum. The count is stored before the
// checksum is tested, so a refused line still changes Rec.Count.
bool IntelHexParseLine(std::string_view Line, TIntelHexRecord& Rec);

// A complete line; DataHex is hex text already, its length giving the count.
std::string IntelHexBuildLine(uint8_t RecType, uint16_t Address, std::string_view DataHex);
