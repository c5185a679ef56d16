/*
 * Turns register values into the texts and enabled states of a status display. The functions work
 * from their arguments and fixed tables and keep no state between calls, so the caller passes in
 * the names, the channels and the text now on the panel. Numbers outside a table become an empty
 * text, an empty optional or a disabled entry.
 */
#include "mainwindow/StatusMirror.h"

#include <limits>

#include "windows/UserNames.h"
#include "common/Rounding.h"
#include "mainwindow/pages/SwitcherChannels.h"
#include "windows/LookupUtils.h"

namespace {

constexpr uint32_t kInputReferences = 8;  // references 1..8 are the inputs
constexpr uint32_t kReferenceTexts = 12;

template <size_t N>
std::string TextAt(const std::array<const char*, N>& table, int index) {
  return index >= 0 && index < int(N) ? std::string(table[size_t(index)]) : std::string();
}

}  // namespace

// Sets two flags from one number: 5 gives false and true, 9 or 10 false and false, 0 or 11 true
// and true.
StatusMirror::ReferenceUsed StatusMirror::ReferenceUsedChanged(uint32_t refstam) {
  return {refstam < 1 || refstam > 10, refstam != 9 && refstam != 10};
}

std::string StatusMirror::ReferenceText(uint32_t n, const UserNames& names) {
  if (n >= kReferenceTexts) return {};
  if (n >= 1 && n <= kInputReferences) return names.Name(NameGroup::Inputs, int(n));
  return ReferenceItems[n];
}

StatusMirror::ReferenceRate StatusMirror::MainReferenceRate(uint32_t refreqm, uint32_t refstam,
                                                            const UserNames& names) {
  ReferenceRate rate{ReferenceText(refstam, names), std::nullopt};
  // The rate text names refstam, while this one names refreqm, the reference that differs from it.
  if (refreqm != refstam) rate.noSignal = std::string(kNoSignal) + " on " + ReferenceText(refreqm, names);
  return rate;
}

std::optional<int> StatusMirror::FormatPosition(uint32_t code) {
  // Codes beyond int hold no table entry either.
  if (code > uint32_t(std::numeric_limits<int>::max())) return std::nullopt;
  const int p = IndexInTable(int(code), OutputFormatCodeTable);
  return p < 0 ? std::nullopt : std::optional<int>(p);
}

StatusMirror::OutputFormat StatusMirror::OutputFormatChanged(uint32_t ofmtm) {
  OutputFormat format{FormatPosition(ofmtm), {}};
  // Here the rate is the row and ofmtm the column; FormatEntriesEnabled reads the same table along
  // one row.
  for (size_t k = 0; k < format.rateEnabled.size(); ++k)
    format.rateEnabled[k] = ofmtm < OutputRateAllowedTable[k].size() && OutputRateAllowedTable[k][ofmtm] != 0;
  return format;
}

std::array<bool, 16> StatusMirror::FormatEntriesEnabled(uint32_t oratem) {
  std::array<bool, 16> enabled{};
  if (oratem >= OutputRateAllowedTable.size()) return enabled;
  for (size_t k = 0; k < enabled.size(); ++k)
    enabled[k] = OutputRateAllowedTable[oratem][size_t(OutputFormatCodeTable[k])] != 0;
  return enabled;
}

std::string StatusMirror::OutputFormatText(int position) { return TextAt(OutputFormatItems, position); }
std::string StatusMirror::OutputRateText(int rate) { return TextAt(OutputRateItems, rate); }

bool StatusMirror::BusOutOfRange(const Bus& bus, uint32_t signalType, uint32_t unit) {
  if (unit == 0 || signalType != kComputerDvi || bus.family < 2) return false;
  // A lineDuration of 100 and a unit of 1000 give 1630, so a bus with 1631 pixels per line is out
  // of range and one with 1630 is not. A zero unit has returned above, before the division.
  const int64_t n = RoundHalfEven(double(bus.lineDuration) * 16300.0 / double(unit));
  return n < int64_t(bus.pixelsPerLine);
}

bool StatusMirror::IsOutOfRange(const Bus& main, const Bus& preview, uint32_t unit, const SwitcherChannels& channels) {
  const bool mainOut = BusOutOfRange(main, channels.SignalTypeOf(main.input), unit);
  const bool previewOut = BusOutOfRange(preview, channels.SignalTypeOf(preview.input), unit);
  return mainOut || previewOut;
}

std::optional<std::string> StatusMirror::OutOfRangeWarning(bool outOfRange, const std::string& panelText) {
  // Asked repeatedly while out of range, with the panel showing the last answer, this alternates
  // between the two texts. Back in range it first gives kNoWarning to replace them; other panel
  // texts are left alone.
  if (outOfRange) return std::string(panelText != kOutOfRange ? kOutOfRange : kOutOfRangeLoud);
  if (panelText == kOutOfRange || panelText == kOutOfRangeLoud) return std::string(kNoWarning);
  return std::nullopt;
}

std::string StatusMirror::FormatListText(const std::string& item) {
  const size_t end = item.find_last_not_of(' ');
  // With trailing spaces left out, the last space splits the item: "1024x768   4:3 " becomes
  // 1024x768, a tab and 4:3. An item of a single word is returned unchanged.
  const size_t aspect = end == std::string::npos ? std::string::npos : item.rfind(' ', end);
  if (aspect == std::string::npos) return item;
  const size_t resolutionEnd = item.find_last_not_of(' ', aspect);
  if (resolutionEnd == std::string::npos) return item;
  return item.substr(0, resolutionEnd + 1) + '\t' + item.substr(aspect + 1, end - aspect);
}
