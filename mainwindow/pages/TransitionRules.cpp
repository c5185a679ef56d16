/*
 * Turns the operator's moves on the T-bar, auto-take, switch effect, fade colour and effect
 * durations into register writes, and register values back into what the controls should show.
 * Clicks go out through sink_.Write and return nothing to the caller; the view comes later from
 * methods that read sink_.Value again. Two pieces of T-bar state live between calls: the value
 * sent but not yet reported, and the direction, which FollowTbarHalf sets and TbarTrack applies.
 * The effect tables belong to the framing host, and DurationChanged writes into them.
 */
#include "mainwindow/pages/TransitionRules.h"

#include <algorithm>

#include "mainwindow/VersionInfo.h"
#include "model/DecimalReader.h"

namespace {

// The rows are found at compile time, so the handlers below do no search by name.
constexpr uint16_t kRowTBARPO = detail::RowOf("TBARPO");
constexpr uint16_t kRowTAKEAUTO = detail::RowOf("TAKEAUTO");
constexpr uint16_t kRowEFFSW = detail::RowOf("EFFSW");
constexpr uint16_t kRowEFFON = detail::RowOf("EFFON");
constexpr uint16_t kRowEFFBTN = detail::RowOf("EFFBTN");
constexpr uint16_t kRowEFFINDEX = detail::RowOf("EFFINDEX");
constexpr uint16_t kRowEFFOPNDUR = detail::RowOf("EFFOPNDUR");
constexpr uint16_t kRowEFFCLSDUR = detail::RowOf("EFFCLSDUR");
constexpr uint16_t kRowBCFRED = detail::RowOf("BCFRED");
constexpr uint16_t kRowBCFGREEN = detail::RowOf("BCFGREEN");
constexpr uint16_t kRowBCFBLUE = detail::RowOf("BCFBLUE");

constexpr int kCutEffect = 0;
// The EFFSW values whose menu leaf is a fade frame; EffswChanged enables the fade timing controls
// for this range alone.
constexpr uint32_t kFirstFadeFrame = 2, kLastFadeFrame = 5;

using Item = TransitionRules::SwitchMenuItem;
// The items each EFFSW value checks: the submenu's head, then the leaf (or the head alone).
constexpr std::array<std::array<Item, 2>, TransitionRules::kSwitchEffects> kCheckedItems = {{
    {TransitionRules::kColorSwitchMain, TransitionRules::kColorSwitchMain},
    {TransitionRules::kCleanCutMain, TransitionRules::kCleancutfromall},
    {TransitionRules::kFadeFrameMain, TransitionRules::kFadeframe1},
    {TransitionRules::kFadeFrameMain, TransitionRules::kFadeframe2},
    {TransitionRules::kFadeFrameMain, TransitionRules::kFadeframe3},
    {TransitionRules::kFadeFrameMain, TransitionRules::kFadeframe4},
    {TransitionRules::kCleanCutMain, TransitionRules::kCleancutfromvideo},
    {TransitionRules::kCleanCutMain, TransitionRules::kCleancutfromcomputer},
    {TransitionRules::kCleanFadeMain, TransitionRules::kCleanFadeMain},
}};

}  // namespace

// Indexed by radio group item, not by EFFSW. The literals are split after \xB0 because a hex
// escape takes in the hex digits that follow it, so the frame number would become part of the
// escape.
const std::array<const char*, TransitionRules::kSwitchEffectItems> TransitionRules::SwitchEffectCaptions = {
    "Color Switch", "", "", "", "Clean cut from all", "Clean cut from video", "Clean cut from computer", "",
    "Clean Fade ", "", "", "", "Fade frame n\xB0" "1", "Fade frame n\xB0" "2", "Fade frame n\xB0" "3",
    "Fade frame n\xB0" "4"};

// The order must match the SwitchMenuItem enumerators, which index this table.
const std::array<const char*, TransitionRules::kSwitchMenuItems> TransitionRules::SwitchMenuItemNames = {
    "MenuItem_ColorSwitchMain", "MenuItem_CleanCutMain",         "MenuItem_FadeFrameMain",
    "MenuItem_Cleancutfromall", "MenuItem_Cleancutfromvideo",    "MenuItem_Cleancutfromcomputer",
    "MenuItem_CleanFadeMain",   "MenuItem_Fadeframe1",           "MenuItem_Fadeframe2",
    "MenuItem_Fadeframe3",      "MenuItem_Fadeframe4"};

// The three members bound here are references, so the sink and the framing host must outlive this
// object.
TransitionRules::TransitionRules(IRegisterSink& sink, IEffectFramingHost& effects)
    : sink_(sink), effects_(effects), slots_(effects.EffectSlots()) {}

uint32_t TransitionRules::Value(const char* property) const { return sink_.Value(detail::RowOf(property)); }

// With the bar reversed, position 200 goes out as 255 - 200 = 55. A position outside 0..255 is
// dropped before the subtraction, which could otherwise wrap in the unsigned value.
void TransitionRules::TbarTrack(int position) {
  if (position < 0 || position > kTbarMax) return;
  const uint32_t value = uint32_t(tbarReversed_ ? kTbarMax - position : position);
  // The device's report lags behind unanswered writes: compare with what was sent last.
  if (value == tbarSent_.value_or(sink_.Value(kRowTBARPO))) return;
  // A write that returns false is not remembered, so the same position can be tried again at the
  // next track event.
  if (sink_.Write(kRowTBARPO, value)) tbarSent_ = value;
}

// After writes of 10, 20 and 30 the reports of 10 and 20 leave tbarSent_ at 30; the report of 30
// clears it, and TbarTrack compares with the register again.
void TransitionRules::TbarEchoed() {
  if (tbarSent_ && *tbarSent_ == sink_.Value(kRowTBARPO)) tbarSent_.reset();
}

// The awaited report may not come after a drop; a value kept here would make TbarTrack skip a
// position the device does not hold.
void TransitionRules::LinkDropped() { tbarSent_.reset(); }

// Positions 0..127 read forwards and 128..255 reversed, so a bar resting at either end counts as 0
// and its next travel starts from there: 255 becomes 255 - 255 = 0.
void TransitionRules::FollowTbarHalf(int position) { tbarReversed_ = position >= 128; }

void TransitionRules::AutotakeClicked(int tag) { sink_.Write(kRowTAKEAUTO, tag != 0 ? 1 : 0); }

bool TransitionRules::AutotakeOn() const { return sink_.Value(kRowTAKEAUTO) != 0; }

// Searches the EFFSW-to-item table in the other direction: item 5 stands at k = 6, so EFFSW
// becomes 6.
void TransitionRules::SwitchEffectChosen(int item) {
  for (int k = 0; k < kSwitchEffects; ++k)
    if (kSwitchEffectItemOf[size_t(k)] == item) {
      sink_.Write(kRowEFFSW, uint32_t(k));
      return;
    }
}

// Unlike a radio item, the tag is the EFFSW value itself and needs no table.
void TransitionRules::SwitchEffectMenuClicked(int tag) {
  if (tag >= 0 && tag < kSwitchEffects) sink_.Write(kRowEFFSW, uint32_t(tag));
}

TransitionRules::SwitchEffectView TransitionRules::EffswChanged() const {
  SwitchEffectView view;
  const uint32_t effsw = sink_.Value(kRowEFFSW);
  // A value past 8 would index beyond both tables; the default view selects no item and checks
  // nothing.
  if (effsw >= uint32_t(kSwitchEffects)) return view;
  view.itemIndex = kSwitchEffectItemOf[effsw];
  for (Item item : kCheckedItems[effsw]) view.checked[item] = true;
  view.fadeTimingEnabled = effsw >= kFirstFadeFrame && effsw <= kLastFadeFrame;
  return view;
}

// Red 0x12, green 0x34 and blue 0x56 give 0x563412. The masks keep a larger register value from
// spilling into the next colour.
uint32_t TransitionRules::FadeColor() const {
  return (sink_.Value(kRowBCFRED) & 0xFF) | (sink_.Value(kRowBCFGREEN) & 0xFF) << 8 |
         (sink_.Value(kRowBCFBLUE) & 0xFF) << 16;
}

// The inverse of FadeColor; bits above the low 24 are dropped.
void TransitionRules::ColorPicked(uint32_t color) {
  sink_.Write(kRowBCFBLUE, color >> 16 & 0xFF);
  sink_.Write(kRowBCFGREEN, color >> 8 & 0xFF);
  sink_.Write(kRowBCFRED, color & 0xFF);
}

std::optional<bool> TransitionRules::DownTransitionEnabled(uint32_t EFFBTN, uint32_t REFSTAM, int sentUserEffectSlot,
                                                           uint32_t ICHM, uint32_t ICHP) const {
  if (sink_.Value(kRowEFFON) != 0) return std::nullopt;
  int key = 0;
  // A key reported in EFFBTN takes precedence; the slot sent last counts only when EFFBTN is
  // outside 1..6.
  if (EFFBTN >= 1 && EFFBTN <= 6)
    key = int(EFFBTN);
  else if (sentUserEffectSlot >= kFirstUserEffectSlot && sentUserEffectSlot <= kLastUserEffectSlot)
    key = sentUserEffectSlot;
  else
    return std::nullopt;
  // Other REFSTAM values leave this true. With REFSTAM 9, a 1 in either ICHM or ICHP is enough to
  // disable the key; with 10 it is an 8.
  bool reference = true;
  if (REFSTAM == 9)
    reference = ICHM != 1 && ICHP != 1;
  else if (REFSTAM == 10)
    reference = ICHM != 8 && ICHP != 8;
  else if (REFSTAM == 11)
    reference = false;
  return slots_.EFFECT[size_t(key)] == kCutEffect && reference;
}

TransitionRules::FadeFrameCache TransitionRules::UpdateFadeFrameCache(const std::array<bool, 4>& frameKeyShown,
                                                                      const std::array<bool, 4>& frameKeyEnabled,
                                                                      const std::array<bool, 4>& coverShown) {
  FadeFrameCache cache;
  bool allCovered = true, anyEmpty = false;
  for (size_t k = 0; k < 4; ++k) {
    // A key that is not shown gives no label, so four hidden keys under four covers hide the
    // heading.
    cache.emptyLabels[k] = frameKeyShown[k] && !frameKeyEnabled[k];
    allCovered = allCovered && coverShown[k];
    anyEmpty = anyEmpty || cache.emptyLabels[k];
  }
  cache.heading = !(allCovered && !anyEmpty);
  return cache;
}

std::string TransitionRules::DurationText(int tenths) const {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10) text += separator_ + std::to_string(tenths % 10);
  return text + "s";
}

std::string TransitionRules::RestoredDurationText(int tenths) const {
  return std::to_string(tenths / 10) + separator_ + std::to_string(tenths % 10) + "s";
}

// The result is in tenths: "25.5s" gives 255 and is accepted, "25.6s" gives 256 and is refused.
std::optional<int> TransitionRules::ReadDuration(std::string_view text) {
  std::string number(text);
  number.erase(std::remove(number.begin(), number.end(), 's'), number.end());
  const std::optional<int32_t> tenths = ReadDecimal(number, 1);
  if (!tenths || *tenths < 0 || *tenths > kDurationMax) return std::nullopt;
  return int(*tenths);
}

void TransitionRules::DurationChanged(bool closing, int tenths) {
  const uint16_t row = closing ? kRowEFFCLSDUR : kRowEFFOPNDUR;
  // A spin edit set to the register's own value stops here, so showing an echo does not send it
  // back.
  if (uint32_t(tenths) == sink_.Value(row)) return;
  const int slot = effects_.SelectedEffectSlot();
  // The slot takes the value before the sending conditions are tested, so it is kept even when the
  // device gets nothing.
  if (slot >= 0 && slot < int(kEffectSlotCount))
    (closing ? effects_.EffectSlots().EFFCLSDUR : effects_.EffectSlots().EFFOPNDUR)[size_t(slot)] = tenths;
  if (effects_.CanSendEffectParameter(sink_.Value(kRowEFFBTN), sink_.Value(kRowEFFINDEX), sink_.Value(kRowEFFON) != 0) &&
      effects_.FramingSyncEnabled())
    sink_.Write(row, uint32_t(tenths));
}

TransitionRules::ManualFraming TransitionRules::ShowManualFraming(bool show, bool manualVisible) const {
  if (show) return ManualFraming::kOpen;
  const int slot = effects_.SelectedEffectSlot();
  // A slot outside the table counts as not a PiP, so a visible manual window then closes.
  const bool pip = slot >= 0 && slot < int(slots_.EFFECT.size()) && slots_.EFFECT[size_t(slot)] == kEffectPip;
  return !pip && manualVisible ? ManualFraming::kClose : ManualFraming::kLeave;
}
