#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

// Nearest integer, halves to even. nearbyint follows the current rounding mode: the program
// never leaves the default (to nearest), which is what gives the halves-to-even rule.
// Out of range saturates; NaN has no integer and gives 0 so the cast stays defined.
inline int64_t RoundHalfEven(double x) {
  const double r = std::nearbyint(x);
  if (r >= 0x1p63) return std::numeric_limits<int64_t>::max();
  if (r < -0x1p63) return std::numeric_limits<int64_t>::min();
  if (r != r) return 0;
  return static_cast<int64_t>(r);
}

namespace rounding_detail {

using u128 = unsigned __int128;

// A quotient rounded to nearest with halves away from zero, as sign and magnitude: the
// magnitude of any __int128 quotient fits unsigned __int128, so nothing overflows here.
struct RoundedQuotient {
  u128 magnitude;
  bool negative;
};

inline u128 Magnitude(__int128 v) {
  // Negating in unsigned arithmetic keeps the most negative value defined.
  return v < 0 ? u128(0) - u128(v) : u128(v);
}

inline RoundedQuotient RoundDivExact(__int128 numerator, __int128 denominator) {
  assert(denominator != 0);
  const u128 n = Magnitude(numerator);
  const u128 d = Magnitude(denominator);
  u128 q = n / d;
  const u128 r = n % d;
  if (r >= d - r) ++q;  // 2r >= d without forming 2r
  return {q, q != 0 && ((numerator < 0) != (denominator < 0))};
}

}  // namespace rounding_detail

// numerator / denominator rounded to nearest, halves away from zero, any signs; saturates
// to the int64 range. The denominator must not be 0.
inline int64_t RoundDiv(__int128 numerator, __int128 denominator) {
  const auto [q, negative] = rounding_detail::RoundDivExact(numerator, denominator);
  using rounding_detail::u128;
  constexpr u128 kMax = u128(std::numeric_limits<int64_t>::max());
  if (negative) {
    if (q > kMax + 1) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(u128(0) - q);  // q == 2^63 wraps to INT64_MIN
  }
  return q > kMax ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(q);
}

// a * b / c with the product held exactly, rounded as RoundDiv.
inline int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  return RoundDiv(static_cast<__int128>(a) * b, c);
}
