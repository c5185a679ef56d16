#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mainwindow/pages/LogoModes.h"

class ChannelPointer;
class IRegisterSink;

// The two logos of one channel as the main and the preview output use them (0 none, 1..8,
// 9 the animated logo). LPLOGO1 sets both logo 1 fields, LPLOGO2 both logo 2 fields.
struct LogoEntry {
  uint32_t logo1Main = 0;
  uint32_t logo2Main = 0;
  uint32_t logo1Preview = 0;
  uint32_t logo2Preview = 0;

  bool operator==(const LogoEntry&) const = default;
};

// The logo selectors' menu state when one drops down.
struct LogoSelectorMenu {
  bool normalChecked = false;  // Normal_LGLOGO
  bool globalChecked = false;  // Global_LGLOGO
  bool noneEnabled = true;     // the "None" item
  bool globalEnabled = true;

  bool operator==(const LogoSelectorMenu&) const = default;
};

// The window's copy of the per-input logo assignment and of the global logos, as the device
// echoed them, and what the logo selectors LINDEX1_Combologo1..8 (logo 1) and
// LINDEX2_Combologo1..8 (logo 2) write. Logo numbers 1 and 2 pick the row.
class LogoAssignment {
 public:
  static constexpr int kChannels = 13;
  static constexpr int kInputs = 8;

  const LogoEntry& Entry(uint32_t channel) const;
  // The logo of a channel as a side uses it; 0 for a channel outside 0..12.
  uint32_t Logo(LogoSide side, int logo, uint32_t channel) const;
  bool HasLogo(LogoSide side, int logo, uint32_t channel) const { return Logo(side, logo, channel) != 0; }
  // LGLOGO1 / LGLOGO2 not 0.
  bool Global(int logo) const { return logo == 1 || logo == 2 ? global_[size_t(logo - 1)] : false; }

  // LPLOGO1 / LPLOGO2 reported while PCHAN pointed at a channel: PCHAN 0 sets channels 0..8.
  void LPLOGOReported(int logo, uint32_t PCHAN, uint32_t value);
  void LGLOGOReported(int logo, uint32_t value);

  // The item of PopupMenu_Logos each selector of the row shows (inputs 1..8; index 0 unused):
  // that of its input's logo, -1 for a value beyond the menu.
  std::array<int, kInputs + 1> SelectorIndexes(int logo) const;

  // LINDEX1_Combologo1a8Click / LINDEX2_...: the item picked on input `input`'s selector.
  // Writes nothing for an input outside 1..8 or a separator; the selectors follow only the
  // device's echo.
  void SelectorClicked(IRegisterSink& sink, ChannelPointer& pointer, int logo, int input, int itemIndex);
  // LINDEX1_Combologo1DropDown / LINDEX2_...
  LogoSelectorMenu SelectorDropDown(int logo, int input) const;

 private:
  std::array<LogoEntry, kChannels> table_{};
  std::array<bool, 2> global_{};
};
