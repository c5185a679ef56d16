#pragma once

#include <array>
#include <cstdint>

// How a trio's edits show the device value.
enum class DisplayConversion : uint8_t {
  Decimal,         // the device value itself
  Conversion1,     // device 0..255 as -128..127
  ConversionZoom,  // device 0..200 as 100..200 (%)
};

// What a page needs to create one adjustment trio: its register, the system names of its bars
// and edits (nullptr past the last one), how the edits show the value, the bars' range,
// initial position and large step in device units, and the range the edits accept in display
// units. A per-channel trio names its channel (1..8) and writes through the channel pointer.
struct TrioDescription {
  uint16_t row = 0;
  std::array<const char*, 2> bars{};
  std::array<const char*, 2> edits{};
  DisplayConversion conversion = DisplayConversion::Decimal;
  int32_t barMin = 0;
  int32_t barMax = 0;
  int32_t initialPosition = 0;
  int32_t largeStep = 0;
  int32_t editMin = 0;
  int32_t editMax = 0;
  uint32_t channel = 0;  // 0: not per channel
  bool paced = false;    // positions go through a pending-value buffer
};
