/*
 * Turns picks from drop-down lists and erase keys into register writes, then follows the device's
 * reports to drive the storing gauge and learn the store speed. FillStoreList has to run before a
 * pick: it keeps, per side, the list and the kind of mode it was built for, and
 * ComboBox_lstore_Click checks the position against both. Writing LSTORE only requests a store;
 * the running state begins and ends in LSTOREChanged, with OnceASecond counting seconds in
 * between. EndStore turns that count into a saved speed, while LinkDropped drops the running state
 * without learning from it.
 */
#include "mainwindow/pages/LogoStore.h"

#include <limits>

#include "windows/UserNames.h"
#include "mainwindow/VersionInfo.h"
#include "mainwindow/pages/LogoStoreTiming.h"
#include "windows/RegisterSink.h"
#include "windows/StoringGauge.h"

namespace {

constexpr uint16_t kRowLMODE = detail::RowOf("LMODE");
constexpr uint16_t kRowLCURRENT = detail::RowOf("LCURRENT");
constexpr uint16_t kRowLSTORE = detail::RowOf("LSTORE");
constexpr uint16_t kRowLABORT = detail::RowOf("LABORT");
constexpr uint16_t kRowLPIXELSIZCAP = detail::RowOf("LPIXELSIZCAP");
constexpr uint16_t kRowLLINESIZCAP = detail::RowOf("LLINESIZCAP");
constexpr uint16_t kRowLNFRAMESCAP = detail::RowOf("LNFRAMESCAP");
constexpr uint16_t kRowQueryAll = detail::RowOf("queryall");

// The program's texts are Latin-1: "\xB0" is the degree sign of "n°".
constexpr const char* kRecordLogo = "Record logo n\xB0";
constexpr const char* kRecordAnimatedLogo = "Record animated logo";
constexpr const char* kRecordFrame = "Record frame n\xB0";
constexpr const char* kEraseAll = "Erase all logos or frames";
constexpr const char* kEmptyInCaption = "(Empty)";

// Erase list positions.
constexpr int kEraseLogo1 = 2;
// These positions must match the push order in the Erase case of FillStoreList: 0 erase all, 1
// separator, 2 to 9 logos, 10 separator, 11 animated logo, 12 separator, 13 to 16 frames, 17
// entries in all.
constexpr int kEraseAnimatedLogo = 11;
constexpr int kEraseFrame1 = 13;
constexpr int kEraseListSize = 17;

bool Erasing(uint32_t LMODE) { return LMODE == kModeEraseLogos || LMODE == kModeEraseFrames; }
// The range test relies on the record modes having consecutive values.
bool Recording(uint32_t LMODE) { return LMODE >= kModeRecordLogo && LMODE <= kModeRecordFrame; }

// A record list from a menu's captions: from item 2 on an entry reads prefix + caption + ")".
// Separators stay separators.
StoreList RecordList(const std::vector<std::string>& captions, std::string (*prefix)(int item)) {
  StoreList list;
  for (size_t i = 0; i < captions.size(); ++i) {
    // The first two items keep their captions. The prefix gets the item index, and the numbered
    // prefixes subtract 1, so item 2 reads "n°1 (".
    const bool plain = i < 2 || captions[i] == "-";
    list.entries.push_back(plain ? captions[i] : prefix(int(i)) + captions[i] + ")");
  }
  list.hidden.assign(list.entries.size(), false);
  return list;
}

}  // namespace

LogoStore::LogoStore(IRegisterSink& sink, StoringGauge& gauge, std::string timingFile)
    : sink_(sink), gauge_(gauge), timingFile_(std::move(timingFile)) {
  // Abort only writes the register; the store stays running here until LSTORE is reported as 0.
  // The callback holds this, so the destructor has to clear it because the gauge is only
  // referenced, not owned.
  gauge_.OnAbort = [this] { sink_.Write(kRowLABORT, 1); };
}

LogoStore::~LogoStore() { gauge_.OnAbort = nullptr; }

// Both erase modes give the same kind, so a switch between them does not make a filled list stale.
LogoStore::ListKind LogoStore::KindOf(uint32_t LMODE) {
  switch (LMODE) {
    case kModeRecordLogo: return ListKind::RecordLogo;
    case kModeRecordAnimatedLogo: return ListKind::RecordAnimatedLogo;
    case kModeRecordFrame: return ListKind::RecordFrame;
    case kModeEraseLogos:
    case kModeEraseFrames: return ListKind::Erase;
    default: return ListKind::None;
  }
}

StoreList LogoStore::FillStoreList(LogoSide side, const UserNames& names, const std::array<bool, 9>& logoEmpty,
                                   const std::array<bool, 4>& frameEmpty) {
  // The side indexes lists_ and filledFor_ below, so other values stop here.
  if (side != kLogoMain && side != kLogoPreview) return {};
  const ListKind kind = KindOf(sink_.Value(kRowLMODE));
  StoreList list;
  switch (kind) {
    case ListKind::RecordLogo:
    case ListKind::RecordAnimatedLogo: {
      // The menu up to the animated logo, with the memories' names.
      std::vector<std::string> captions;
      for (int i = 0; i <= kAnimatedLogoItem; ++i) captions.push_back(LogoMenuItems[size_t(i)].caption);
      for (int k = 1; k <= 9; ++k) captions[size_t(LogoMenuMap[size_t(k)])] = LogoMenuCaption(names, logoEmpty, k);
      if (kind == ListKind::RecordLogo) {
        list = RecordList(captions, [](int item) { return kRecordLogo + std::to_string(item - 1) + " ("; });
        // Entries are hidden rather than removed, because PickAt compares positions with
        // LogoMenuMap and a removal would shift them.
        list.hidden[size_t(kAnimatedLogoItem) - 1] = list.hidden[size_t(kAnimatedLogoItem)] = true;
      } else {
        list = RecordList(captions, [](int) { return std::string(kRecordAnimatedLogo) + " ("; });
        for (size_t i = 2; i < size_t(kAnimatedLogoItem); ++i) list.hidden[i] = true;
      }
      break;
    }
    case ListKind::RecordFrame: {
      std::vector<std::string> captions;
      for (const LogoMenuItem& item : FrameMenuItems) captions.push_back(item.caption);
      for (int k = 1; k <= 4; ++k) captions[size_t(FrameMenuMap[size_t(k)])] = FrameMenuCaption(names, frameEmpty, k);
      list = RecordList(captions, [](int item) { return kRecordFrame + std::to_string(item - 1) + " ("; });
      break;
    }
    case ListKind::Erase:
      list.entries.push_back(kEraseAll);
      list.entries.push_back("-");
      for (int k = 1; k <= 8; ++k) list.entries.push_back(LogoEraseCaption(names, logoEmpty, k));
      list.entries.push_back("-");
      list.entries.push_back(LogoEraseCaption(names, logoEmpty, 9));
      list.entries.push_back("-");
      for (int k = 1; k <= 4; ++k) list.entries.push_back(FrameEraseCaption(names, frameEmpty, k));
      list.hidden.assign(list.entries.size(), false);
      break;
    case ListKind::None:
      break;
  }
  // The copy kept here is what a later click is checked against, and its entry text becomes the
  // operation name.
  lists_[side] = list;
  filledFor_[side] = kind;
  return list;
}

std::optional<LogoStore::Pick> LogoStore::PickAt(ListKind kind, int position) {
  switch (kind) {
    case ListKind::RecordLogo:
      // Stops at 8: memory 9 is the animated logo, which is hidden in this list.
      for (uint32_t k = 0; k <= 8; ++k)
        if (LogoMenuMap[k] == position) return Pick{{}, k};
      return std::nullopt;
    case ListKind::RecordAnimatedLogo:
      // "None" stores into memory 0, as it does in the other record lists.
      if (position == LogoMenuMap[9]) return Pick{{}, 9};
      if (position == LogoMenuMap[0]) return Pick{{}, 0};
      return std::nullopt;
    case ListKind::RecordFrame:
      for (uint32_t k = 0; k <= 4; ++k)
        if (FrameMenuMap[k] == position) return Pick{{}, k};
      return std::nullopt;
    case ListKind::Erase:
      if (position == 0) {
        // With no handler set the question counts as closed, so nothing is erased. Closed is
        // passed on as kModeNormal, which the click handler takes as a cancel.
        const EraseAllChoice choice = AskEraseAll ? AskEraseAll() : EraseAllChoice::Closed;
        if (choice == EraseAllChoice::Closed) return Pick{kModeNormal, 0};
        return Pick{choice == EraseAllChoice::Logos ? kModeEraseLogos : kModeEraseFrames, 0};
      }
      // Position 2 gives memory 1 and position 9 gives memory 8.
      if (position >= kEraseLogo1 && position < kEraseLogo1 + 8)
        return Pick{kModeEraseLogos, uint32_t(position - kEraseLogo1 + 1)};
      if (position == kEraseAnimatedLogo) return Pick{kModeEraseLogos, 9};
      // Position 13 gives frame memory 1 and position 16 gives memory 4.
      if (position >= kEraseFrame1 && position < kEraseListSize)
        return Pick{kModeEraseFrames, uint32_t(position - kEraseFrame1 + 1)};
      return std::nullopt;
    case ListKind::None:
      return std::nullopt;
  }
  return std::nullopt;
}

void LogoStore::ComboBox_lstore_Click(LogoSide side, int position) {
  if (side != kLogoMain && side != kLogoPreview) return;
  const StoreList& list = lists_[side];
  if (position < 0 || size_t(position) >= list.entries.size() || list.hidden[size_t(position)]) return;
  // The mode changed since the list was filled: its entries mean something else now.
  if (filledFor_[side] != KindOf(sink_.Value(kRowLMODE))) return;
  const std::optional<Pick> pick = PickAt(filledFor_[side], position);
  if (!pick) return;
  // Record picks carry no LMODE, and an empty optional never equals a value, so they pass this
  // test.
  if (pick->LMODE == kModeNormal) {
    // "ERASE ALL" closed without a choice: the operator cancelled.
    sink_.Write(kRowLMODE, kModeNormal);
    return;
  }

  storeCaptionText_ = list.entries[size_t(position)];
  if (const size_t at = storeCaptionText_.find(kEmptyInCaption); at != std::string::npos)
    storeCaptionText_.erase(at, std::string(kEmptyInCaption).size());
  gauge_.SetOperationName(storeCaptionText_);

  // The mode goes out before the memory, and the memory before the start; a failed write ends the
  // sequence, so no store starts with a wrong mode or memory.
  if (pick->LMODE && !sink_.Write(kRowLMODE, *pick->LMODE)) return;
  if (sink_.Write(kRowLCURRENT, pick->memory)) StartStore();
}

void LogoStore::StartStore() {
  // Set only when the write succeeded; LSTOREChanged uses it to recognise a store started from
  // here, even during a register dump.
  if (sink_.Write(kRowLSTORE, 1)) startWritten_ = true;
}

void LogoStore::EraseButtonClicked(int tag) {
  // A tag of 0x0403 splits into mode 4 and memory 3.
  const uint32_t LMODE = uint32_t(tag) >> 8;
  const uint32_t memory = uint32_t(tag) & 0xFF;
  if (!Erasing(LMODE) || memory > 9) return;
  lastEraseMode_ = LMODE;
  lastEraseMemory_ = memory;
  if (sink_.Write(kRowLMODE, LMODE) && sink_.Write(kRowLCURRENT, memory)) StartStore();
}

StoreButtonFace LogoStore::LSTOREChanged() {
  const uint32_t LSTORE = sink_.Value(kRowLSTORE);
  const uint32_t LMODE = sink_.Value(kRowLMODE);
  if (LSTORE != 0) {
    // A repeated report (an echo again, a dump) starts nothing.
    if (lastLStore_ == 0) {
      // Inside the register dump the device may have been storing for a while already.
      timedFromStart_ = startWritten_ || sink_.Value(kRowQueryAll) == 0;
      // Used up by this store, so a later one first seen in a dump is not taken for a start from
      // here.
      startWritten_ = false;
      ticks_ = 0;
      gauge_.SetStoreAborted(false);
      RefreshGaugeMax();
      gauge_.SetProgress(0);
      storing_ = true;
      // Erasing also counts as storing, but without showing the gauge.
      if (!Erasing(LMODE)) gauge_.Show();
    }
    lastLStore_ = 1;
    return {kStoring, true};
  }
  // Only a change from nonzero to 0 ends a store; a repeated 0 does nothing. The mode is passed by
  // value because EndStore may write LMODE itself.
  if (lastLStore_ != 0) EndStore(LMODE);
  lastLStore_ = 0;
  return {kStore, false};
}

void LogoStore::EndStore(uint32_t LMODE) {
  if (OnLogoStoreDone) OnLogoStoreDone();
  storing_ = false;
  const bool abortedByDevice = sink_.Value(kRowLABORT) != 0;
  if (gauge_.Shown()) {
    // A stopped store closes at once; a finished one runs its gauge up first.
    if (abortedByDevice)
      gauge_.Dismiss();
    else
      gauge_.Close();
  }
  if (Erasing(LMODE)) sink_.Write(kRowLMODE, kModeNormal);
  const int64_t bytes = StoreBytes(LMODE);
  // A speed is saved only for a recording timed from its start, with known sizes and no abort from
  // either the device or the gauge. Otherwise the tick count would not match the bytes.
  if (timedFromStart_ && Recording(LMODE) && sink_.Value(kRowLPIXELSIZCAP) > 0 && sink_.Value(kRowLLINESIZCAP) > 0 && bytes > 0 &&
      !abortedByDevice && !gauge_.StoreAborted()) {
    const std::optional<std::string> error =
        SaveLogoStoreTempo(timingFile_, LMODE, MeasureLogoStoreTempo(ticks_, bytes));
    if (error && OnTimingFileError) OnTimingFileError(*error);
  }
  // Cleared after the test above has read it, so an abort does not carry over to the next store.
  gauge_.SetStoreAborted(false);
}

void LogoStore::OnceASecond() {
  if (!storing_ || Erasing(sink_.Value(kRowLMODE))) return;
  // Stops at the maximum, since overflowing a signed integer is undefined.
  if (ticks_ < std::numeric_limits<int32_t>::max()) ++ticks_;
  gauge_.Step();
}

StoreButtonFace LogoStore::LinkDropped() {
  if (storing_) gauge_.Dismiss();
  storing_ = false;
  timedFromStart_ = false;
  startWritten_ = false;
  // With this at 0, a store still reported after the link returns counts as a new start, and its
  // ticks begin again from 0.
  lastLStore_ = 0;
  gauge_.SetStoreAborted(false);
  return {kStore, false};
}

void LogoStore::RefreshGaugeMax() {
  const uint32_t LMODE = sink_.Value(kRowLMODE);
  // The maximum depends on the current mode and capture sizes, so it is worked out again rather
  // than kept.
  gauge_.SetMaxValue(ReadLogoStoreTiming(timingFile_, LMODE, StoreBytes(LMODE)));
}

int64_t LogoStore::StoreBytes(uint32_t LMODE) const {
  return LogoStoreBytes(LMODE, sink_.Value(kRowLPIXELSIZCAP), sink_.Value(kRowLLINESIZCAP),
                        sink_.Value(kRowLNFRAMESCAP));
}
