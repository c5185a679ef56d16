#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class SwitcherChannels;

// The rules of the device menu, the stand-by panel and the auto-setting window, without
// their widgets.
namespace DeviceMenu {

// A menu item: its system name, its caption and the value it writes.
struct Item {
  const char* name;
  const char* caption;
  int tag;
};

// "No input signal autolock": the item captioned "On" writes EIPSIGP False.
inline constexpr std::array<Item, 2> kAutolockItems = {{{"menuitem_Off", "On", 0}, {"menuitem_On", "Off", 1}}};
// The item the EIPSIGP echo checks.
inline constexpr int AutolockCheckedItem(bool EIPSIGP) { return EIPSIGP ? 1 : 0; }

// "Input Sync-Loss": SYNCLOSS := the item's tag; the echo checks the item of its value.
inline constexpr std::array<Item, 13> kSyncLossItems = {{
    {"SyncLoss_Black", "Black", 0},     {"SyncLoss_input1", "Input 1", 1}, {"SyncLoss_input2", "Input 2", 2},
    {"SyncLoss_input3", "Input 3", 3},  {"SyncLoss_input4", "Input 4", 4}, {"SyncLoss_input5", "Input 5", 5},
    {"SyncLoss_input6", "Input 6", 6},  {"SyncLoss_input7", "Input 7", 7}, {"SyncLoss_input8", "Input 8", 8},
    {"SyncLoss_Frame9", "Frame 1", 9},  {"SyncLoss_Frame10", "Frame 2", 10}, {"SyncLoss_Frame11", "Frame 3", 11},
    {"SyncLoss_Frame12", "Frame 4", 12},
}};

// "Stand by": STDBY := the item's tag.
inline constexpr std::array<Item, 2> kStandbyItems = {{{"On1", "On", 1}, {"Off1", "Off", 0}}};

// "Baud Rate": the device's MESSRATE reads 0 as 9600, 1 as 2400 and 2 as 1200 baud, and holds
// nothing else, so 19200 stays hidden.
inline constexpr std::array<Item, 4> kBaudItems = {{{"N1200bauds", "1200   bauds", 2},
                                                   {"N2400bauds", "2400   bauds", 1},
                                                   {"N9600bauds", "9600   bauds", 0},
                                                   {"N19200bauds", "19200 bauds", 3}}};
inline constexpr int kHiddenBaudItem = 3;
// The item the MESSRATE echo checks; none for a value no item writes.
std::optional<int> BaudCheckedItem(uint32_t MESSRATE);

// Key locking: LOCK bit 0 the menu keys, bit 1 the input keys.
struct LockState {
  bool input;
  bool menu;
};
inline constexpr std::array<LockState, 4> LockStates = {{{false, false}, {false, true}, {true, false}, {true, true}}};
inline constexpr std::array<const char*, 2> LockTexts = {"Unlock", "Locked"};
// Captions of All_Unlock, Menu_Unlock and Input_Unlock for a LOCK value (0..3).
std::array<std::string, 3> LockCaptions(uint32_t LOCK);
// What each item writes.
uint32_t AllUnlockClick(uint32_t LOCK);
inline uint32_t MenuUnlockClick(uint32_t LOCK) { return LOCK ^ 1; }
inline uint32_t InputUnlockClick(uint32_t LOCK) { return LOCK ^ 2; }

// The stand-by delay label: "Off" for 0, otherwise hours and minutes ("2h : 15min").
std::string StandbyDelayText(uint32_t minutes);
// Whether a scroll code of the stand-by bar writes STDBYEN: the end of a scroll, and the page
// keys' codes, which come without one.
bool StandbyScrollWrites(int scrollCode);

// Test pattern echo: the index to select, none when the value is beyond the items.
std::optional<int> TestPatternIndex(uint32_t value, int itemCount);

inline constexpr const char* kEraseQuestion = "Are you sure you want erase all memories ?";
inline constexpr const char* kDefaultQuestion = "Are you sure you want default value ?";

// The auto-setting window: shown while any request runs; its text, none to keep the old one.
struct AutoSetProgress {
  bool shown = false;
  std::optional<std::string> text;

  bool operator==(const AutoSetProgress&) const = default;
};
inline constexpr const char* kAutoSetting = "Auto-setting please wait...";
AutoSetProgress ShowAutoSetProgress(bool AUTOSET, bool AUTOCADM, bool AUTOCADP, uint32_t ICHNM, uint32_t ICHNP,
                                    const SwitcherChannels& channels);

}  // namespace DeviceMenu
