#pragma once

#include <array>
#include <cstdint>

// Position in the output-format list to the device's OFMTM code.
inline constexpr std::array<int, 16> OutputFormatCodeTable = {5, 0, 6, 1, 7, 8, 10, 11, 2, 3, 9, 4, 12, 13, 14, 15};

// Row: output rate (ORATEM 0..3); column: device format code 0..15; 1 = allowed together.
inline constexpr std::array<std::array<uint8_t, 16>, 4> OutputRateAllowedTable = {{
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0},
}};
