#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/pages/LogoModes.h"

class IRegisterSink;
class StoringGauge;
struct UserNames;

// The answer of the "ERASE ALL" box.
enum class EraseAllChoice { Logos, Frames, Closed };

// The entries of a store list (ComboBox_lstore_main, ComboBox_lstore_preview); "-" is a
// separator line. Hidden entries keep their positions.
struct StoreList {
  std::vector<std::string> entries;
  std::vector<bool> hidden;

  bool operator==(const StoreList&) const = default;
};

// new_SpeedButton_store_M: held down (group 51, not releasable) while a store runs, a plain
// button (group 0, releasable, up) otherwise.
struct StoreButtonFace {
  std::string caption;
  bool down = false;

  bool operator==(const StoreButtonFace&) const = default;
};

// Recording a logo, an animated logo or a frame into the device's memories, or erasing them:
// the store lists and erase keys that start it (LMODE, then LCURRENT, then LSTORE := 1), the
// store that the LSTORE reports show on the button and on the storing bar, and the store
// speed learned into the logo timing file. A store exists on screen only from an LSTORE
// change 0 -> 1 to the change 1 -> 0 that ends it, or to a link drop. The speed is learned
// only from a store whose start was seen live (this program's LSTORE write or a live report),
// never from one first seen in a register dump: its start time is unknown.
class LogoStore {
 public:
  static constexpr const char* kStore = "STORE";
  static constexpr const char* kStoring = "STORING";

  // The gauge is the storing bar's; its Abort writes LABORT := 1 through this.
  LogoStore(IRegisterSink& sink, StoringGauge& gauge, std::string timingFile);
  ~LogoStore();
  LogoStore(const LogoStore&) = delete;
  LogoStore& operator=(const LogoStore&) = delete;

  // The "ERASE ALL" message box with its buttons "Logos" and "Frames".
  std::function<EraseAllChoice()> AskEraseAll;
  // A store ended (QueryLogoInfo in the program).
  std::function<void()> OnLogoStoreDone;
  // The timing file could not be loaded or saved at the end of a store.
  std::function<void(const std::string& message)> OnTimingFileError;

  // new_SpeedButton_store_M / _P: the list for the current LMODE (empty outside 1..5), to
  // drop down. Captions come from the user names and the empty memories.
  StoreList FillStoreList(LogoSide side, const UserNames& names, const std::array<bool, 9>& logoEmpty,
                          const std::array<bool, 4>& frameEmpty);
  // ComboBox_lstore_Click: an entry picked at this position. A list filled for another mode
  // than the current one writes nothing (both erase modes share one list).
  void ComboBox_lstore_Click(LogoSide side, int position);
  // An erase key: its tag holds LMODE x 256 + memory.
  void EraseButtonClicked(int tag);

  // The LSTORE change event; the face of new_SpeedButton_store_M.
  StoreButtonFace LSTOREChanged();
  // The clock's once-a-second pass: a running record counts and steps the gauge.
  void OnceASecond();
  // The link dropped: a running store ends on screen, nothing is learned.
  StoreButtonFace LinkDropped();
  // The gauge maximum for the next store, from the timing file (logo 1 sizes changed, and at
  // every store start).
  void RefreshGaugeMax();

  bool Storing() const { return storing_; }
  int32_t LogoStoreTicks() const { return ticks_; }
  uint32_t LastLStore() const { return lastLStore_; }
  const std::string& StoreCaptionText() const { return storeCaptionText_; }
  const std::string& TimingFile() const { return timingFile_; }
  // What the last erase key asked for.
  uint32_t LastEraseMode() const { return lastEraseMode_; }
  uint32_t LastEraseMemory() const { return lastEraseMemory_; }

 private:
  enum class ListKind { None, RecordLogo, RecordAnimatedLogo, RecordFrame, Erase };
  static ListKind KindOf(uint32_t LMODE);
  // The memory an entry picks and the LMODE to write first (erase lists); nullopt for none.
  struct Pick {
    std::optional<uint32_t> LMODE;
    uint32_t memory = 0;
  };
  std::optional<Pick> PickAt(ListKind kind, int position);
  void EndStore(uint32_t LMODE);
  // LSTORE := 1.
  void StartStore();
  int64_t StoreBytes(uint32_t LMODE) const;

  IRegisterSink& sink_;
  StoringGauge& gauge_;
  std::string timingFile_;
  std::array<StoreList, kLogoSides> lists_;
  std::array<ListKind, kLogoSides> filledFor_{};
  std::string storeCaptionText_;
  uint32_t lastLStore_ = 0;
  bool storing_ = false;
  // The running store's start was seen live, so its counted time is the store's time.
  bool timedFromStart_ = false;
  // LSTORE := 1 went out and its echo has not come back yet.
  bool startWritten_ = false;
  int32_t ticks_ = 0;
  uint32_t lastEraseMode_ = 0;
  uint32_t lastEraseMemory_ = 0;
};
