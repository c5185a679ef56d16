/*
 * Keeps a table of each channel's logos and two global flags, filled from the device's reports,
 * and turns picks in the selector menus into register writes. A pick first points the channel
 * pointer at the selector's input, then writes the per-input or the global row, depending on the
 * item and the global flag. The table changes only through reports, while a global flag is also
 * cleared by a successful switch to normal.
 */
#include "mainwindow/pages/LogoAssignment.h"

#include "mainwindow/VersionInfo.h"
#include "windows/ChannelPointer.h"
#include "windows/RegisterSink.h"

namespace {

constexpr std::array<uint16_t, 2> kRowLPLOGO = {detail::RowOf("LPLOGO1"), detail::RowOf("LPLOGO2")};
constexpr std::array<uint16_t, 2> kRowLGLOGO = {detail::RowOf("LGLOGO1"), detail::RowOf("LGLOGO2")};

bool IsLogo(int logo) { return logo == 1 || logo == 2; }
bool IsInput(int input) { return input >= 1 && input <= LogoAssignment::kInputs; }
bool IsSeparator(int itemIndex) {
  return itemIndex >= 0 && itemIndex < int(LogoMenuItems.size()) &&
         std::string_view(LogoMenuItems[size_t(itemIndex)].caption) == "-";
}

// Lets Entry return a reference for a channel outside the table; its logos all read as 0.
const LogoEntry kNoEntry{};

}  // namespace

const LogoEntry& LogoAssignment::Entry(uint32_t channel) const {
  return channel < uint32_t(kChannels) ? table_[channel] : kNoEntry;
}

uint32_t LogoAssignment::Logo(LogoSide side, int logo, uint32_t channel) const {
  const LogoEntry& e = Entry(channel);
  if (logo == 1) return side == kLogoPreview ? e.logo1Preview : e.logo1Main;
  if (logo == 2) return side == kLogoPreview ? e.logo2Preview : e.logo2Main;
  return 0;
}

void LogoAssignment::LPLOGOReported(int logo, uint32_t PCHAN, uint32_t value) {
  if (!IsLogo(logo) || PCHAN >= uint32_t(kChannels)) return;
  auto store = [&](LogoEntry& e) {
    (logo == 1 ? e.logo1Main : e.logo2Main) = value;
    (logo == 1 ? e.logo1Preview : e.logo2Preview) = value;
  };
  // Channel 0 stands for all inputs: a report there overwrites 0 to 8, and channels 9 to 12 keep
  // their logos.
  if (PCHAN == 0)
    for (size_t channel = 0; channel <= size_t(kInputs); ++channel) store(table_[channel]);
  else
    store(table_[PCHAN]);
}

void LogoAssignment::LGLOGOReported(int logo, uint32_t value) {
  if (IsLogo(logo)) global_[size_t(logo - 1)] = value != 0;
}

std::array<int, LogoAssignment::kInputs + 1> LogoAssignment::SelectorIndexes(int logo) const {
  std::array<int, kInputs + 1> indexes{};
  for (size_t input = 1; input <= size_t(kInputs); ++input) {
    const uint32_t value = Logo(kLogoMain, logo, uint32_t(input));
    // The bound is checked before the lookup because the value comes from the device as it is.
    indexes[input] = value < LogoMenuMap.size() ? LogoMenuMap[value] : -1;
  }
  return indexes;
}

void LogoAssignment::SelectorClicked(IRegisterSink& sink, ChannelPointer& pointer, int logo, int input,
                                     int itemIndex) {
  if (!IsLogo(logo) || !IsInput(input) || itemIndex < 0 || itemIndex >= int(LogoMenuItems.size())) return;
  // The item for logo 0 is exempt from the separator test, so it can be picked whatever its
  // caption.
  if (itemIndex != LogoMenuMap[0] && IsSeparator(itemIndex)) return;
  const uint16_t perInput = kRowLPLOGO[size_t(logo - 1)];
  const uint16_t global = kRowLGLOGO[size_t(logo - 1)];
  const bool globalSet = Global(logo);
  // The per-input row applies to the channel pointed at, so without the pointer in place nothing
  // is written.
  if (!pointer.PointAt(uint32_t(input))) return;

  if (itemIndex == LogoMenuMap[0]) {
    sink.Write(perInput, 0);
  } else if (itemIndex < kNormalGlobalSeparator) {
    // A logo item: its memory, for this input or for all of them.
    sink.Write(globalSet ? global : perInput, uint32_t(LogoMenuItems[size_t(itemIndex)].tag));
  } else if (itemIndex == kGlobalItem) {
    // Takes over this input's main logo for all: if input 3 shows logo 5, the global row gets 5.
    sink.Write(global, Logo(kLogoMain, logo, uint32_t(input)));
  } else if (itemIndex == kNormalItem) {
    // The flag drops at once, without waiting for the report, so the next pick already goes to the
    // per-input row; a failed write leaves it set.
    if (sink.Write(global, 0)) global_[size_t(logo - 1)] = false;
  }
}

LogoSelectorMenu LogoAssignment::SelectorDropDown(int logo, int input) const {
  LogoSelectorMenu menu;
  const bool globalSet = Global(logo);
  menu.normalChecked = !globalSet;
  menu.globalChecked = globalSet;
  menu.noneEnabled = !globalSet;
  // Going global needs a logo to hand over, since a global value of 0 means off; once global is
  // set the item stays enabled.
  menu.globalEnabled = globalSet || HasLogo(kLogoMain, logo, uint32_t(input));
  return menu;
}
