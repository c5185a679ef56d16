#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class IRegisterSink;

// The output page's selectors: sync, test pattern, screen shape and aspect.
enum OutputSelector : int {
  kOutputSyncMain,         // OWDRadioGroup_osyn_Main, OSYNCM
  kOutputSyncPreview,      // OWDRadioGroup_osyn_Preview, OSYNCP
  kTestPatternMain,        // OWDRadioGroup_test_pattern_Main, OPATM
  kTestPatternPreview,     // OWDRadioGroup_test_pattern_Preview, OPATP
  kScreenType,             // OWDRadioGroup_typeofscreen, OSCREENM
  kAspectMain,             // RadioGroup_OASPM, OASPM
  kAspectPreview,          // RadioGroup_OASPP, OASPP
  kOutputSelectors
};

// What the output page does, without its widgets: a pick writes the selector's register; the
// echo selects the item again.
class OutputSettings {
 public:
  static constexpr std::array<const char*, 3> kSyncItems = {"H && V", "Comp", "SOG"};
  static constexpr std::array<const char*, 6> kTestPatternItems = {"OFF",  "Centering",
                                                                   "Vertical color bar", "Vertical grey scale",
                                                                   "Grid", "Burst"};
  static constexpr std::array<const char*, 2> kScreenItems = {"4/3", "16/9"};
  // PopupMenu_OASPx, shared by both aspect selectors.
  static constexpr std::array<const char*, 4> kAspectItems = {"4/3  Standard", "Crop", "Full screen", "Zoom"};
  static constexpr uint32_t kZoomAspect = 3;

  static uint16_t RowOf(OutputSelector selector);
  static int ItemCount(OutputSelector selector);
  // The rows whose echoes the page shows.
  static const std::vector<uint16_t>& Rows();

  static void Clicked(IRegisterSink& sink, OutputSelector selector, int index);

  // One echo: the selector to set and its index (none leaves it alone), and for an aspect the
  // image page's zoom tab of that bus.
  struct Echo {
    std::optional<OutputSelector> selector;
    std::optional<int> index;
    struct Zoom {
      bool main = true;       // the main bus's image page, else the preview's
      bool tabShown = false;  // TabSheet_image_zoom_x shown as a tab
      bool firstPage = false; // PageControl_image_x back to its first page
    };
    std::optional<Zoom> zoom;
  };
  static Echo Echoed(uint16_t row, uint32_t value);
};
