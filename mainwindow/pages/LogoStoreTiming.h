#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How long a logo or frame store takes, learned from the stores that ran: the logo timing
// file beside the program holds one speed per kind of store. A speed S means that storing B
// bytes takes B x S / 6553600 counted seconds, plus one.

inline constexpr const char* kLogoTimingFileName = "TarnelLogo.ini";  // the application title + "Logo.ini"
inline constexpr const char* kTempoFixedLogo = "TempoFixedLogo";      // LMODE other than 2
inline constexpr const char* kTempoAnimatedLogo = "TempoAnimatedLogo";
inline constexpr int32_t kDefaultTempoFixedLogo = 240;
inline constexpr int32_t kDefaultTempoAnimatedLogo = 65535;
// The gauge maximum when the file gives no usable estimate.
inline constexpr int32_t kFallbackStoreTicks = 240;

// The key and the default speed of a store in this LMODE.
const char* LogoTempoKey(uint32_t LMODE);
int32_t DefaultLogoTempo(uint32_t LMODE);

// Bytes a store moves, from the capture registers: an animated logo (LMODE 2) rounds each
// picture up to a multiple of 384 pixels. 64-bit: the registers' extremes do not fit 32.
int64_t LogoStoreBytes(uint32_t LMODE, uint32_t LPIXELSIZCAP, uint32_t LLINESIZCAP, uint32_t LNFRAMESCAP);
// Round(bytes x speed / 6553600 + 1), halves to even, within 0..2147483647.
int32_t EstimateLogoStoreTicks(int64_t bytes, int64_t speed);
// Round((ticks - 1) x 6553600 / bytes), halves to even, within 0..2147483647; bytes > 0.
int32_t MeasureLogoStoreTempo(int32_t ticks, int64_t bytes);

// The key=value lines of the logo timing file, as bytes; a key is found whatever its letter
// case, the first line with it wins.
class LogoTimingFile {
 public:
  explicit LogoTimingFile(std::string path) : path_(std::move(path)) {}

  // Both throw EFileError naming the file and the system's reason.
  void Load();
  void Save() const;

  std::optional<std::string> Value(std::string_view key) const;
  // The whole value as a 32-bit integer, an optional minus sign and digits; nothing else.
  std::optional<int32_t> Number(std::string_view key) const;
  // Replaces the value of the first line with the key, or appends a line.
  void SetValue(std::string_view key, std::string_view value);

  const std::string& Path() const { return path_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }

 private:
  std::optional<size_t> LineOf(std::string_view key) const;

  std::string path_;
  std::vector<std::string> lines_;
};

// The gauge maximum for a store of `bytes` in this LMODE: the file's speed for the mode. A
// file that cannot be read is replaced by the mode's default (a failure to write it is
// ignored: the default serves and the next read tries again). A missing or non-numeric
// speed, or an estimate below 1, gives kFallbackStoreTicks.
int32_t ReadLogoStoreTiming(const std::string& path, uint32_t LMODE, int64_t bytes);

// Keeps the speed a store measured; the error to report when the file could not be loaded
// or saved.
std::optional<std::string> SaveLogoStoreTempo(const std::string& path, uint32_t LMODE, int32_t tempo);
