/*
 * Carries the EDID window's picks to the device and works out which entries it may offer. Format
 * and rate clicks write at once, so SaveEdidSettings has to run before the user picks anything for
 * RestoreEdidSettings to undo it.
 */
#include "windows/EdidSettings.h"

#include "windows/LookupUtils.h"
#include "windows/OutputFormatTables.h"

namespace {

// The highest format code EDIDFMT holds.
constexpr int kLastEdidFormatCode = 13;

}  // namespace

std::array<bool, EdidSettings::kFormats> EdidSettings::FormatEntriesEnabled() {
  std::array<bool, kFormats> enabled{};
  for (int i = 0; i < kFormats; ++i) enabled[size_t(i)] = OutputFormatCodeTable[size_t(i)] <= kLastEdidFormatCode;
  return enabled;
}

void EdidSettings::SaveEdidSettings() {
  savedFormat_ = device_.EDIDFMT();
  savedRate_ = device_.EDIDRATE();
}

// Without an earlier save this writes 0 to both registers, the initial saved values.
void EdidSettings::RestoreEdidSettings() {
  device_.SetEDIDFMT(savedFormat_);
  device_.SetEDIDRATE(savedRate_);
}

void EdidSettings::FormatClicked(int index) { device_.SetEDIDFMT(uint32_t(TableEntryAt(index, OutputFormatCodeTable))); }

void EdidSettings::RateClicked(int index) {
  // A negative index means no entry; cast to unsigned, -1 would become 4294967295.
  if (index >= 0) device_.SetEDIDRATE(uint32_t(index));
}

std::optional<std::string> EdidSettings::Apply() {
  if (!device_.Connected()) return std::string(kNotConnected);
  device_.SetEDIDSTORE(true);
  return std::nullopt;
}

EdidSettings::FormatEcho EdidSettings::FormatEchoed(uint32_t EDIDFMT) {
  FormatEcho echo;
  const int position = IndexInTable(int(EDIDFMT), OutputFormatCodeTable);
  if (position >= 0) echo.position = position;
  for (int k = 0; k < kRates; ++k)
    echo.rateEnabled[size_t(k)] = EDIDFMT < 16 && OutputRateAllowedTable[size_t(k)][EDIDFMT] != 0;
  return echo;
}
