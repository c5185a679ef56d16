#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Colours are 0x00BBGGRR: red in the low byte.
inline void SplitColor(uint32_t Color, uint8_t& R, uint8_t& G, uint8_t& B) {
  R = uint8_t(Color);
  G = uint8_t(Color >> 8);
  B = uint8_t(Color >> 16);
}

inline uint32_t MakeColor(uint8_t R, uint8_t G, uint8_t B) { return R + G * 256u + B * 65536u; }

// The number the text denotes in hexadecimal (either case); 0 when it is not hexadecimal.
uint32_t HexToInt(std::string_view Text);

// Two upper-case hex digits per byte.
std::string BytesToHex(const uint8_t* Bytes, size_t Count);

// Value as Digits upper-case hex digits, high digit first.
std::string HexDigits(uint32_t Value, int Digits);
