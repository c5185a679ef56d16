#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads a number the operator typed: blanks around it, an optional sign, digits and at most
// one decimal separator, "." or "," whatever the locale. The result is the exact value scaled
// by 10^places (places 0..9); a text with more decimals than places, anything else in it, or a
// result beyond 32 bits is refused, never rounded.
std::optional<int32_t> ReadDecimal(std::string_view text, int places);

// The refusal shown for a text ReadDecimal refused: "'4x' is not a valid integer value" for
// whole numbers, "'4x' is not a valid number" for fields with decimals.
std::string DecimalRefusal(std::string_view text, int places);
