/*
 * Maps each output selector to its register row and translates between list indexes and register
 * values. Clicked handles the way out to the sink, and Echoed the way back, returning what to
 * select instead of touching a widget. Both rely on kRows.
 */
#include "mainwindow/pages/OutputSettings.h"

#include "mainwindow/DeviceMenu.h"
#include "mainwindow/VersionInfo.h"
#include "windows/RegisterSink.h"

namespace {

using detail::RowOf;
// Indexed by OutputSelector, so the order must follow the enum exactly; a swapped pair would write
// and show the wrong register.
constexpr std::array<uint16_t, kOutputSelectors> kRows = {RowOf("OSYNCM"),   RowOf("OSYNCP"), RowOf("OPATM"), RowOf("OPATP"),
                                                         RowOf("OSCREENM"), RowOf("OASPM"),  RowOf("OASPP")};

}  // namespace

uint16_t OutputSettings::RowOf(OutputSelector selector) { return kRows[size_t(selector)]; }

int OutputSettings::ItemCount(OutputSelector selector) {
  switch (selector) {
    case kOutputSyncMain:
    case kOutputSyncPreview: return int(kSyncItems.size());
    case kTestPatternMain:
    case kTestPatternPreview: return int(kTestPatternItems.size());
    case kScreenType: return int(kScreenItems.size());
    case kAspectMain:
    case kAspectPreview:
    case kOutputSelectors: break;
  }
  return int(kAspectItems.size());
}

const std::vector<uint16_t>& OutputSettings::Rows() {
  static const std::vector<uint16_t> rows(kRows.begin(), kRows.end());
  return rows;
}

void OutputSettings::Clicked(IRegisterSink& sink, OutputSelector selector, int index) {
  if (index >= 0) sink.Write(RowOf(selector), uint32_t(index));
}

// An unlisted row returns an empty echo. Test patterns are translated by DeviceMenu, other values
// serve as the index directly. Aspect 3 gives tabShown true and firstPage false; aspect 1 gives
// the reverse.
OutputSettings::Echo OutputSettings::Echoed(uint16_t row, uint32_t value) {
  Echo echo;
  for (int s = 0; s < kOutputSelectors; ++s)
    if (kRows[size_t(s)] == row) echo.selector = OutputSelector(s);
  if (!echo.selector) return echo;
  const OutputSelector selector = *echo.selector;
  if (selector == kTestPatternMain || selector == kTestPatternPreview) {
    echo.index = DeviceMenu::TestPatternIndex(value, ItemCount(selector));
  } else {
    echo.index = int(value);
  }
  if (selector == kAspectMain || selector == kAspectPreview) {
    const bool zoom = value == kZoomAspect;
    echo.zoom = Echo::Zoom{selector == kAspectMain, zoom, !zoom};
  }
  return echo;
}
