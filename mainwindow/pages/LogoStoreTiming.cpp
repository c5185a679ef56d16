/*
 * Turns the size of a logo store into an expected duration and back, with one learned speed per
 * mode kept in a small key=value text file. ReadLogoStoreTiming loads the file, picks the mode's
 * speed and estimates ticks from the byte count. After a store, MeasureLogoStoreTempo reverses
 * that formula, and SaveLogoStoreTempo writes a speed back under the same key. Both directions
 * share kTempoUnit and DivideHalfEven, so a change to either must keep them inverse.
 */
#include "mainwindow/pages/LogoStoreTiming.h"

#include <charconv>
#include <limits>

#include "model/TextFile.h"

namespace {

constexpr int64_t kTempoUnit = 6553600;  // 100 x 65536
constexpr int64_t kMaxInt32 = std::numeric_limits<int32_t>::max();

using Int128 = __int128;

// numerator / denominator rounded to nearest, halves to even; denominator > 0.
Int128 DivideHalfEven(Int128 numerator, Int128 denominator) {
  // C++ division truncates toward zero, so a negative remainder is first moved into
  // 0..denominator-1 to make the quotient a floor. Thus -7/2 gives -3 remainder -1, then -4
  // remainder 1; that is a tie, and the even -4 stays. Likewise 5/2 stays 2 and 7/2 becomes 4.
  Int128 quotient = numerator / denominator;
  Int128 remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  const Int128 twice = remainder * 2;
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

int32_t ClampToInt32Range(Int128 value) {
  if (value < 0) return 0;
  if (value > kMaxInt32) return int32_t(kMaxInt32);
  return int32_t(value);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

const char* LogoTempoKey(uint32_t LMODE) { return LMODE == 2 ? kTempoAnimatedLogo : kTempoFixedLogo; }

int32_t DefaultLogoTempo(uint32_t LMODE) { return LMODE == 2 ? kDefaultTempoAnimatedLogo : kDefaultTempoFixedLogo; }

int64_t LogoStoreBytes(uint32_t LMODE, uint32_t LPIXELSIZCAP, uint32_t LLINESIZCAP, uint32_t LNFRAMESCAP) {
  const uint64_t pixels = uint64_t(LPIXELSIZCAP) * LLINESIZCAP;
  if (LMODE != 2) return int64_t(pixels * 3);
  // 385 pixels become (385 + 383) / 384 = 2 blocks, so 768; an exact multiple stays unchanged.
  const uint64_t rounded = (pixels + 383) / 384 * 384;
  return int64_t(rounded * LNFRAMESCAP * 3);
}

int32_t EstimateLogoStoreTicks(int64_t bytes, int64_t speed) {
  // Adding kTempoUnit to the numerator is the "plus one" tick, taken before rounding. With 1244160
  // bytes at speed 240 the quotient is 46.5625, so 47. The 128-bit product cannot overflow for any
  // 64-bit inputs.
  return ClampToInt32Range(DivideHalfEven(Int128(bytes) * speed + kTempoUnit, kTempoUnit));
}

int32_t MeasureLogoStoreTempo(int32_t ticks, int64_t bytes) {
  if (bytes <= 0) return 0;
  // The extra tick comes off first: 47 ticks over 1244160 bytes give 46 x 6553600 / 1244160,
  // rounded to 242. Zero ticks make the numerator negative, which the clamp turns into 0.
  return ClampToInt32Range(DivideHalfEven((Int128(ticks) - 1) * kTempoUnit, bytes));
}

void LogoTimingFile::Load() { lines_ = ReadTextLines(path_); }

void LogoTimingFile::Save() const { WriteTextLines(path_, lines_); }

std::optional<size_t> LogoTimingFile::LineOf(std::string_view key) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view line = lines_[i];
    const size_t equals = line.find('=');
    // The text before '=' is compared untrimmed, so a blank before the sign prevents a match.
    // Lines without '=' are skipped but stay in the file.
    if (equals != std::string_view::npos && SameKey(line.substr(0, equals), key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> LogoTimingFile::Value(std::string_view key) const {
  const std::optional<size_t> line = LineOf(key);
  if (!line) return std::nullopt;
  const std::string& text = lines_[*line];
  return text.substr(text.find('=') + 1);
}

std::optional<int32_t> LogoTimingFile::Number(std::string_view key) const {
  const std::optional<std::string> value = Value(key);
  if (!value || value->empty()) return std::nullopt;
  int32_t number = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, number);
  // Requiring the parse to reach the end rejects values such as "240 " or "12x"; a number beyond
  // 32 bits fails through error.
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

void LogoTimingFile::SetValue(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  if (const std::optional<size_t> at = LineOf(key))
    lines_[*at] = std::move(line);
  else
    lines_.push_back(std::move(line));
}

int32_t ReadLogoStoreTiming(const std::string& path, uint32_t LMODE, int64_t bytes) {
  LogoTimingFile file(path);
  try {
    file.Load();
  } catch (const EFileError&) {
    file.SetLines({});
    file.SetValue(LogoTempoKey(LMODE), std::to_string(DefaultLogoTempo(LMODE)));
    try {
      file.Save();
    } catch (const EFileError&) {
    }
  }
  // After a failed load the default is already in memory, so this lookup works even when saving it
  // failed too.
  const std::optional<int32_t> speed = file.Number(LogoTempoKey(LMODE));
  if (!speed) return kFallbackStoreTicks;
  const int32_t ticks = EstimateLogoStoreTicks(bytes, *speed);
  return ticks < 1 ? kFallbackStoreTicks : ticks;
}

std::optional<std::string> SaveLogoStoreTempo(const std::string& path, uint32_t LMODE, int32_t tempo) {
  LogoTimingFile file(path);
  try {
    // Loading first preserves the other mode's speed and unrelated lines. If it throws, nothing is
    // written.
    file.Load();
    file.SetValue(LogoTempoKey(LMODE), std::to_string(tempo));
    file.Save();
  } catch (const EFileError& e) {
    return e.what();
  }
  return std::nullopt;
}
