/*
 * Keeps the device's per-channel settings in one table per register and works out what the
 * controls should show for them. An echo enters at Changed, which stores the value and lets
 * RefreshSwitcherChannel build a SwitcherRefresh through ShowRow; the caller applies it. Clicks
 * run the other way: they only write to the device and leave the tables alone until the echo
 * arrives. The one piece of display state is logoShownOn_, which ShowRow records and
 * LogoDisplayClicked inverts.
 */
#include "mainwindow/pages/SwitcherChannels.h"

#include "windows/UserNames.h"
#include "mainwindow/VersionInfo.h"
#include "windows/RegisterSink.h"

namespace {

constexpr uint16_t kRowPENA = detail::RowOf("PENA");
constexpr uint16_t kRowPLOAD = detail::RowOf("PLOAD");
constexpr uint16_t kRowPRGBI = detail::RowOf("PRGBI");
constexpr uint16_t kRowPISTD = detail::RowOf("PISTD");
constexpr uint16_t kRowPPROC = detail::RowOf("PPROC");
constexpr uint16_t kRowPVISC = detail::RowOf("PVISC");
constexpr uint16_t kRowLDISPLAY = detail::RowOf("LDISPLAY");

// Composite and Y/C are the only signals with a standard to decode.
constexpr uint32_t kFirstTypeWithoutStandard = 2;

bool IsRow(int row) { return row >= 1 && row <= SwitcherChannels::kRows; }

// The click handlers all write through here, so a row outside 1..8 never reaches the device; the
// row number doubles as the channel.
void WriteRow(IChannelWriter& writer, int row, uint16_t reg, uint32_t value) {
  if (IsRow(row)) writer.Write(uint32_t(row), reg, value);
}

// ShowRow and StandardColorRule use the PENA entry as an index into two-entry colour arrays, so it
// must be stored as 0 or 1.
uint32_t Flag(uint32_t value) { return value != 0 ? 1 : 0; }

}  // namespace

std::optional<SwitcherChannels::Slot> SwitcherChannels::SlotOf(int reg) {
  switch (reg) {
    case kSwitcherPENA: return kPENA;
    case kSwitcherPLOAD: return kPLOAD;
    case kSwitcherPRGBI: return kPRGBI;
    case kSwitcherPISTD: return kPISTD;
    case kSwitcherPPROC: return kPPROC;
    case kSwitcherLDISPLAY: return kLDISPLAY;
    case kSwitcherALEV: return kALEV;
    case kSwitcherABAL: return kABAL;
    case kSwitcherPVISC: return kPVISC;
    default: return std::nullopt;
  }
}

const SwitcherChannels::Table* SwitcherChannels::TableOf(int reg) const {
  const std::optional<Slot> slot = SlotOf(reg);
  return slot ? &tables_[*slot] : nullptr;
}

uint32_t SwitcherChannels::SignalTypeOf(uint32_t input) const {
  return input < uint32_t(kChannels) ? tables_[kPRGBI][input] : 0;
}

// Channels 9..12 are stored although their refresh comes back empty; above 12 nothing is stored
// either.
SwitcherRefresh SwitcherChannels::Changed(SwitcherRegister reg, uint32_t PCHAN, uint32_t value) {
  const std::optional<Slot> slot = SlotOf(reg);
  if (slot && PCHAN < uint32_t(kChannels)) {
    const bool flag = *slot == kPENA || *slot == kPLOAD || *slot == kPPROC || *slot == kPVISC || *slot == kLDISPLAY;
    tables_[*slot][PCHAN] = flag ? Flag(value) : value;
  }
  return RefreshSwitcherChannel(reg, PCHAN);
}

// Signal types 0 and 1 take the colour of the channel's PENA entry, higher types the inactive
// colour whatever PENA says: type 1 on an unused channel gives 0xC0C0C0, type 3 the inactive
// colour.
void SwitcherChannels::StandardColorRule(SwitcherRow& row, uint32_t channel) const {
  row.standardColor = tables_[kPRGBI][channel] < kFirstTypeWithoutStandard
                          ? SwitcherComboColors[tables_[kPENA][channel]]
                          : kInactiveCaptionTextColor;
}

// Fills only the fields that belong to this slot, so the others stay empty and their controls are
// left as they are.
void SwitcherChannels::ShowRow(SwitcherRefresh& refresh, int n, Slot slot, uint32_t entry) {
  SwitcherRow& row = refresh.rows[size_t(n)];
  switch (slot) {
    case kPENA:
      row.used = entry != 0;
      row.loadFontColor = SwitcherHiZFontColors[entry];
      row.signalTypeColor = SwitcherComboColors[entry];
      break;
    case kPLOAD: row.loadIndex = entry != 0 ? 1 : 0; break;
    case kPRGBI: row.signalTypeIndex = int(entry); break;
    case kPISTD: row.standardIndex = int(entry); break;
    case kPPROC: row.vcr = entry != 0; break;
    case kLDISPLAY:
      row.logoColor = OnOffColor(entry);
      row.logoCaption = OnOffText(entry);
      // Recorded from what is shown, not from the table, because an all-channel report can make
      // the two differ.
      logoShownOn_[size_t(n)] = entry != 0;
      break;
    case kALEV: row.level = entry; break;
    case kABAL: row.balance = entry; break;
    case kPVISC: row.synchronized = entry != 0; break;
    case kSlots: break;
  }
}

SwitcherRefresh SwitcherChannels::RefreshSwitcherChannel(int id, uint32_t PCHAN) {
  SwitcherRefresh refresh;
  const std::optional<Slot> slot = SlotOf(id);
  if (!slot || PCHAN > uint32_t(kRows)) return refresh;
  Table& table = tables_[*slot];

  if (PCHAN != 0) {
    const int n = int(PCHAN);
    ShowRow(refresh, n, *slot, table[PCHAN]);
    if (*slot == kPENA) refresh.inputKeyEnabled[PCHAN] = table[PCHAN] != 0;
    // The standard selector's colour depends on both registers, so a change of either one
    // recomputes it.
    if (*slot == kPENA || *slot == kPRGBI) StandardColorRule(refresh.rows[PCHAN], PCHAN);
    return refresh;
  }

  // Every channel: the rows show entry 0.
  const uint32_t all = table[0];
  for (int n = 1; n <= kRows; ++n) {
    ShowRow(refresh, n, *slot, all);
    // For all channels the colour follows the signal type alone; the PENA entries are not
    // consulted.
    if (*slot == kPRGBI)
      refresh.rows[size_t(n)].standardColor = all < kFirstTypeWithoutStandard ? kWindowColor : kInactiveCaptionTextColor;
  }
  // Covers all 12 input keys, while a single-channel report reaches only keys 1..8.
  if (*slot == kPENA)
    for (int key = 1; key <= SwitcherRefresh::kInputKeys; ++key) refresh.inputKeyEnabled[size_t(key)] = all != 0;
  // The device applied these to every channel; logo display, level and balance are left to
  // each channel's own entry.
  if (*slot != kLDISPLAY && *slot != kALEV && *slot != kABAL) table.fill(all);
  return refresh;
}

void SwitcherChannels::UsedClicked(IChannelWriter& writer, int row, bool checked) {
  WriteRow(writer, row, kRowPENA, checked ? 1 : 0);
}

// Any index but 1, including -1 for no selection, writes 0.
void SwitcherChannels::LoadChanged(IChannelWriter& writer, int row, int itemIndex) {
  WriteRow(writer, row, kRowPLOAD, itemIndex == 1 ? 1 : 0);
}

// A negative index means nothing is selected and writes nothing.
void SwitcherChannels::SignalTypeClicked(IChannelWriter& writer, int row, int itemIndex) {
  if (itemIndex >= 0) WriteRow(writer, row, kRowPRGBI, uint32_t(itemIndex));
}

void SwitcherChannels::StandardClicked(IChannelWriter& writer, int row, int itemIndex) {
  if (itemIndex >= 0) WriteRow(writer, row, kRowPISTD, uint32_t(itemIndex));
}

void SwitcherChannels::VcrClicked(IChannelWriter& writer, int row, bool checked) {
  WriteRow(writer, row, kRowPPROC, checked ? 1 : 0);
}

void SwitcherChannels::SynchronizedClicked(IChannelWriter& writer, int row, bool checked) {
  WriteRow(writer, row, kRowPVISC, checked ? 1 : 0);
}

// Example: channel 3 has entry 1 and an all-channel report of 0 arrives. Its button shows OFF
// while entry 3 stays 1, so a click writes 1.
void SwitcherChannels::LogoDisplayClicked(IChannelWriter& writer, int row) const {
  // After an all-channel report the table may disagree with the button; the operator acts on
  // what the button shows.
  if (IsRow(row)) WriteRow(writer, row, kRowLDISPLAY, logoShownOn_[size_t(row)] ? 0 : 1);
}

bool SwitcherChannels::LogoButtonShowsOn(int row) const { return IsRow(row) && logoShownOn_[size_t(row)]; }

bool SwitcherChannels::ComputerDviEnabled(int tag) { return tag < 2; }

uint32_t SwitcherChannels::OnOffColor(uint32_t flag) { return flag != 0 ? kMenuTextColor : kOffColor; }

std::string SwitcherChannels::OnOffText(uint32_t flag) { return flag != 0 ? "ON" : "OFF"; }

std::string SwitcherChannels::FadeFrameChoiceCaption(const UserNames& names, int frame) {
  return "Fade Frame " + std::to_string(frame) + " -> (" + names.Name(NameGroup::Frames, frame) + ")";
}

InputButtonHints SwitcherChannels::UpdateInputButtonHints(const std::array<std::string, 9>& logo1,
                                                          const std::array<std::string, 9>& logo2,
                                                          const UserNames& names) {
  InputButtonHints hints;
  // Starts at 1 to match the input numbers; entry 0 of the arrays stays empty.
  for (size_t n = 1; n <= size_t(kRows); ++n) {
    hints.inputKey[n] = "1: LOGO : " + logo1[n] + "\r\n" + "2: LOGO : " + logo2[n];
    hints.logo1[n] = logo1[n];
    hints.logo2[n] = logo2[n];
  }
  for (int frame = 1; frame <= 4; ++frame) hints.fadeFrame[size_t(frame)] = FadeFrameChoiceCaption(names, frame);
  return hints;
}
