/*
 * Translates register values into menu checks, captions and progress text, and clicks back into
 * the values to write. The functions keep no state and work only from their arguments and the
 * constant tables, so the caller does the register writes and widget updates.
 */
#include "mainwindow/DeviceMenu.h"

#include "mainwindow/StatusMirror.h"
#include "mainwindow/pages/SwitcherChannels.h"
#include "widgets/core/OWDScrollMath.h"

namespace DeviceMenu {

std::optional<int> BaudCheckedItem(uint32_t MESSRATE) {
  // Returns the position in the menu, not the tag: MESSRATE 2 gives item 0. The hidden item is
  // skipped, so 3 gives none.
  for (size_t i = 0; i < kBaudItems.size(); ++i)
    if (int(i) != kHiddenBaudItem && uint32_t(kBaudItems[i].tag) == MESSRATE) return int(i);
  return std::nullopt;
}

std::array<std::string, 3> LockCaptions(uint32_t LOCK) {
  // Masking keeps the index within the four states. LOCK 1 gives All "Unlock", Menu "Locked",
  // Input "Unlock".
  const LockState s = LockStates[LOCK & 3];
  return {std::string("All     : ") + LockTexts[s.input && s.menu], std::string("Menu: ") + LockTexts[s.menu],
          std::string("Input: ") + LockTexts[s.input]};
}

// A partial lock is completed first: 1 and 2 go to 3, and only 3 goes to 0.
uint32_t AllUnlockClick(uint32_t LOCK) { return LOCK == 3 ? 0 : 3; }

std::string StandbyDelayText(uint32_t minutes) {
  if (minutes == 0) return "Off";
  return std::to_string(minutes / 60) + "h : " + std::to_string(minutes % 60) + "min";
}

bool StandbyScrollWrites(int scrollCode) {
  return scrollCode == scEndScroll || scrollCode == scPageUp || scrollCode == scPageDown;
}

std::optional<int> TestPatternIndex(uint32_t value, int itemCount) {
  // With 10 items, 9 and 10 both select index 9, while 11 selects none.
  if (value > uint32_t(itemCount)) return std::nullopt;
  // The group itself clamps one past its last item to the last.
  return std::min(int(value), itemCount - 1);
}

AutoSetProgress ShowAutoSetProgress(bool AUTOSET, bool AUTOCADM, bool AUTOCADP, uint32_t ICHNM, uint32_t ICHNP,
                                    const SwitcherChannels& channels) {
  AutoSetProgress progress;
  progress.shown = AUTOSET || AUTOCADM || AUTOCADP;
  const auto typeName = [&](uint32_t input) {
    const uint32_t type = channels.SignalTypeOf(input);
    return std::string(type < SignalTypeNames.size() ? SignalTypeNames[type] : "") + "...";
  };
  // The main request wins over the preview one, and both over the general text.
  if (AUTOCADM)
    progress.text = typeName(ICHNM);
  else if (AUTOCADP)
    progress.text = typeName(ICHNP);
  else if (AUTOSET)
    progress.text = kAutoSetting;
  return progress;
}

}  // namespace DeviceMenu
