#include "model/Conversion.h"

#include <algorithm>
#include <limits>

#include "common/Rounding.h"


std::string TConversion::PositionDriver(int32_t V) const {
  if (valMinDriver_ == valMaxDriver_) return "0";
  // The offset is folded into the numerator so the sum is rounded as a whole: rounding
  // halves away from zero does not commute with adding an integer.
  const __int128 den = __int128(valMaxDriver_) - valMinDriver_;
  const __int128 num =
      __int128(valMinAffichage_) * den + (__int128(V) - valMinDriver_) * (__int128(valMaxAffichage_) - valMinAffichage_);
  // Can pass the int64 range (about 2^64 at most), hence the digits by hand.
  auto [q, negative] = rounding_detail::RoundDivExact(num, den);
  char digits[48];
  char* p = digits + sizeof digits;
  do {
    *--p = char('0' + int(q % 10));
    q /= 10;
  } while (q != 0);
  if (negative) *--p = '-';
  return std::string(p, digits + sizeof digits);
}

int32_t TConversion::PositionAffichage(int32_t V) const {
  if (V < valMinAffichage_ || V > valMaxAffichage_)
    V = int32_t(RoundDiv(__int128(valMinAffichage_) + valMaxAffichage_, 2));
  if (valMinAffichage_ == valMaxAffichage_) return 0;
  const __int128 den = __int128(valMaxAffichage_) - valMinAffichage_;
  const __int128 num =
      __int128(valMinDriver_) * den + (__int128(V) - valMinAffichage_) * (__int128(valMaxDriver_) - valMinDriver_);
  const int64_t d = RoundDiv(num, den);
  return int32_t(std::clamp<int64_t>(d, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

TConversion MakeConversion1() { return TConversion(0, 255, -128, 127); }

TConversion MakeConversionZoom() { return TConversion(0, 200, 100, 200); }
