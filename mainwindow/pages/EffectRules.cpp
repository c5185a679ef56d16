/*
 * Keeps the effect parameters of each slot and turns clicks, typed values and register echoes into
 * slot changes, device writes and a panel view. The editors store a value in slots_ under
 * selected_, update panel_ and write the register when CanSend() allows it. Echoes run the other
 * way: RegisterChanged reads the new value from the sink, stores it in a slot and copies the
 * device's current effect to slot kRunningSlot. EFFINDEX has to be written before any parameter,
 * because parameters land in the memory the device addresses. The user keys share memory 7, so
 * sentUserSlot_ remembers whose values the device holds there. While a dump runs, dumpGuard_ keeps
 * its answers out of the selected user slot.
 */
#include "mainwindow/pages/EffectRules.h"

#include <algorithm>
#include <cstdlib>

#include "common/LinkTimer.h"
#include "model/DecimalReader.h"
#include "model/TamponVar.h"
#include "windows/RegisterSink.h"

namespace {

// The row numbers are worked out from the register names at compile time, so RegisterChanged can
// compare plain integers.
constexpr uint16_t kRowEFFECT = detail::RowOf("EFFECT");
constexpr uint16_t kRowEFFDUR = detail::RowOf("EFFDUR");
constexpr uint16_t kRowEFFOPEN = detail::RowOf("EFFOPEN");
constexpr uint16_t kRowEFFOPNDUR = detail::RowOf("EFFOPNDUR");
constexpr uint16_t kRowEFFCLOSE = detail::RowOf("EFFCLOSE");
constexpr uint16_t kRowEFFCLSDUR = detail::RowOf("EFFCLSDUR");
constexpr uint16_t kRowEFFPI = detail::RowOf("EFFPI");
constexpr uint16_t kRowEFFPJ = detail::RowOf("EFFPJ");
constexpr uint16_t kRowEFFOPT = detail::RowOf("EFFOPT");
constexpr uint16_t kRowEFFNOSCAL = detail::RowOf("EFFNOSCAL");
constexpr uint16_t kRowEFFINDEX = detail::RowOf("EFFINDEX");
constexpr uint16_t kRowEFFBTN = detail::RowOf("EFFBTN");
constexpr uint16_t kRowEFFON = detail::RowOf("EFFON");
constexpr uint16_t kRowTAKE = detail::RowOf("TAKE");
constexpr uint16_t kRowEFFENABLE = detail::RowOf("EFFENABLE");
constexpr uint16_t kRowQueryAll = detail::RowOf("queryall");
constexpr uint16_t kRowTBARPO = detail::RowOf("TBARPO");
constexpr uint16_t kRowREFSTAM = detail::RowOf("REFSTAM");
constexpr uint16_t kRowICHM = detail::RowOf("ICHM");
constexpr uint16_t kRowICHP = detail::RowOf("ICHP");
constexpr uint16_t kRowPIPIMGHSIZ = detail::RowOf("PIPIMGHSIZ");
constexpr uint16_t kRowPIPIMGVSIZ = detail::RowOf("PIPIMGVSIZ");
constexpr uint16_t kRowOHSIZM = detail::RowOf("OHSIZM");
constexpr uint16_t kRowOVSIZM = detail::RowOf("OVSIZM");

// The rows of the integer slot tables, EFFECT first, then in the order a slot is sent.
constexpr std::array<uint16_t, kEffectIntTables.size()> kIntRows = [] {
  // Entry i must be the row of kEffectIntTables[i]: sending, capturing, matching and storing
  // echoes all use one index for both arrays.
  std::array<uint16_t, kEffectIntTables.size()> rows{};
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = detail::RowOf(kEffectIntTables[i].name);
  return rows;
}();

// These are the rows RegisterChanged has a branch for. TBARPO, REFSTAM, ICHM and ICHP are read on
// the way but have no branch, so they are not listed. A new branch needs its row here and a new
// count; a count set too high would compile and fill the rest with row 0.
constexpr std::array<uint16_t, 28> kHandledRows = {
    kRowEFFECT,    kRowTAKE,     kRowEFFON,       kRowEFFBTN,     kRowEFFINDEX,       kRowEFFENABLE, kRowQueryAll,
    kRowEFFDUR,    kRowEFFOPEN,  kRowEFFOPNDUR,   kRowEFFCLOSE,   kRowEFFCLSDUR,      kRowEFFPI,     kRowEFFPJ,
    kRowEFFOPT,    kRowEFFNOSCAL, kRowPIPIMGHSIZ, kRowPIPIMGVSIZ, kRowOHSIZM,         kRowOVSIZM,
    EffectWindowRows[kEFFPA], EffectWindowRows[kEFFPB], EffectWindowRows[kEFFPC], EffectWindowRows[kEFFPD],
    EffectWindowRows[kEFFPE], EffectWindowRows[kEFFPF], EffectWindowRows[kEFFPG], EffectWindowRows[kEFFPH],
};

constexpr int kUserMemory = 7;  // EFFINDEX and EFFBTN of the user effect
// CaptureCurrentEffect fills this slot from the device registers, so it mirrors what the device
// holds at the moment and is not a preset.
constexpr int kRunningSlot = 13;

// Slot 0 passes here but not in IsKey: it is a valid table index without a key.
bool IsSlot(int slot) { return slot >= 0 && slot < int(kEffectSlotCount); }
bool IsKey(int slot) { return slot >= 1 && slot <= kEffectKeys; }
bool IsUserSlot(int slot) { return slot >= kFirstUserEffectSlot && slot <= kLastUserEffectSlot; }
bool IsChoice(int32_t value) { return value >= 0 && value < kAnimationChoices; }
// The type is tested before it is used as an index, so an unknown type, including -1, has no
// capability. The column is not tested; callers pass a kCap constant or a loop index below
// kEffectCapabilityColumns.
bool HasCapability(int32_t type, int column) { return IsEffectType(type) && EffectCapabilities[size_t(type)][size_t(column)]; }

// The framing control shows picture positions from the other side.
struct FramingMap {
  FramingProperty property;
  bool mirrored;
};
// Indexed by EffectWindowRegister, so the entries must stay in the order kEFFPA to kEFFPH.
constexpr std::array<FramingMap, kEffectWindowRegisters> kFramingMap = {{
    {FramingProperty::MaskHPOS, false},
    {FramingProperty::MaskVPOS, false},
    {FramingProperty::MaskHSIZ, false},
    {FramingProperty::MaskVSIZ, false},
    {FramingProperty::PiPHPOS, true},
    {FramingProperty::PiPVPOS, true},
    {FramingProperty::PiPHSIZ, false},
    {FramingProperty::PiPVSIZ, false},
}};

// A slot value from a file may lie outside the register's range.
int32_t FramingValue(EffectWindowRegister reg, int32_t value) {
  // For a mirrored register 40 becomes 215, and 300 is first clamped to 255 and becomes 0.
  // Registers that are not mirrored pass through unclamped.
  return kFramingMap[reg].mirrored ? 255 - std::clamp(value, 0, 255) : value;
}

// Strips spaces but not tabs. The result points into the caller's text and lives no longer than
// it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

// SelectEffectSlot ends in RefreshEffectPanel, which reads registers through the sink and calls
// framing_ and transitions_. All of them must therefore be usable while the object is still being
// built.
EffectRules::EffectRules(IRegisterSink& sink)
    : sink_(sink), buffers_(std::make_unique<std::array<TTamponVar, kEffectWindowRegisters>>()) {
  for (int key = 1; key <= kEffectKeys; ++key) {
    captions_[size_t(key)] = EffectTypeNames[kEffectCut];
    hints_[size_t(key)] = key < kFirstUserEffectSlot ? effect_text::kDeviceKeyHint : effect_text::kUserKeyHint;
    // The arrows of the user keys are on from the start. Those of the device keys are switched on
    // one at a time, when their key is clicked or the device reports it.
    arrowEnabled_[size_t(key)] = key >= kFirstUserEffectSlot;
  }
  glyphs_.Reset();
  SelectEffectSlot();
}

EffectRules::~EffectRules() {
  // The tick handler holds this, so it is taken off before the members go.
  if (requeryTimer_) requeryTimer_->SetOnTick(nullptr);
}

void EffectRules::SetRequeryTimer(std::unique_ptr<ILinkTimer> timer) {
  requeryTimer_ = std::move(timer);
  if (!requeryTimer_) return;
  // The timer stays off until a dump has ended with a re-query under way. It then limits how long
  // the guard waits for answers: its tick runs EndDumpGuard, which also switches it off again.
  requeryTimer_->SetEnabled(false);
  requeryTimer_->SetInterval(kEchoTimeoutMs);
  requeryTimer_->SetOnTick([this] { EndDumpGuard(); });
}

// Ends the guard whichever event comes first: the last answer, the timer or the start of a new
// dump. Calling it with no guard up does no harm.
void EffectRules::EndDumpGuard() {
  dumpGuard_ = false;
  requeryAnswersDue_ = false;
  if (requeryTimer_) requeryTimer_->SetEnabled(false);
}

// A null pointer selects noFraming_, so framing_ can be called everywhere without a test.
// SetTransitions does the same.
void EffectRules::SetFraming(IEffectFraming* framing) { framing_ = framing ? framing : &noFraming_; }

void EffectRules::SetTransitions(IEffectTransitions* transitions) {
  transitions_ = transitions ? transitions : &noTransitions_;
}

std::span<const uint16_t> EffectRules::HandledRows() { return kHandledRows; }

uint32_t EffectRules::Device(uint16_t row) const { return sink_.Value(row); }

EffectKeysView EffectRules::Keys() const {
  // The view is built afresh from the current state on each call. Entry 0 of keys keeps its
  // defaults, because keys count from 1.
  EffectKeysView view;
  for (int key = 1; key <= kEffectKeys; ++key) {
    EffectKeyFace& face = view.keys[size_t(key)];
    face.caption = captions_[size_t(key)];
    face.down = keyDown_ == key;
    face.glyph = glyphs_.Glyph(key);
    face.hint = hints_[size_t(key)];
  }
  view.arrowEnabled = arrowEnabled_;
  view.selectorIndex = selectorIndex_;
  view.selectorEnabled = selectorEnabled_;
  view.statusCaption = statusCaption_;
  view.take = take_;
  view.inputPanelEnabled = inputPanelEnabled_;
  view.switchButtonsEnabled = switchButtonsEnabled_;
  view.durationChoiceChecked = durationChoice_;
  return view;
}

// ---- Slots and selection

// Start-up: the tables only. The link is not open yet, and writes would land in whatever
// effect memory the device addresses.
void EffectRules::SelectEffectSlot() {
  // Slot 0 is left out of both loops, as it belongs to no key.
  selected_ = 1;
  for (size_t slot = 1; slot <= size_t(kLastUserEffectSlot); ++slot) {
    slots_.EFFECT[slot] = kEffectCut;
    // Durations are in tenths of a second: 20 is shown as "2s". The backups get usable values too,
    // so that leaving holding or 1:1 before anything was saved still gives a duration and a size.
    slots_.EFFDUR[slot] = 20;
    durationBackup_[slot] = slots_.EFFDUR[slot];
    sizeBackupH_[slot] = 128;
    sizeBackupV_[slot] = 128;
  }
  for (size_t slot = 1; slot <= size_t(kRunningSlot); ++slot) {
    for (auto table : {&EffectSlotTables::EFFPA, &EffectSlotTables::EFFPB, &EffectSlotTables::EFFPC,
                       &EffectSlotTables::EFFPD, &EffectSlotTables::EFFPE, &EffectSlotTables::EFFPF})
      (slots_.*table)[slot] = 128;
    slots_.EFFPG[slot] = 255;
    slots_.EFFPH[slot] = 255;
    slots_.EFFPI[slot] = 0;
    slots_.EFFPJ[slot] = 0;
    slots_.EFFOPT[slot] = 0;
    slots_.EFFOPEN[slot] = 0;
    slots_.EFFOPNDUR[slot] = 10;
    slots_.EFFCLOSE[slot] = 0;
    slots_.EFFCLSDUR[slot] = 10;
    slots_.EFFNOSCAL[slot] = false;
  }
  RefreshEffectPanel();
}

int32_t EffectRules::DurationBackup(int slot) const { return IsSlot(slot) ? durationBackup_[size_t(slot)] : 0; }
int32_t EffectRules::SizeBackupH(int slot) const { return IsSlot(slot) ? sizeBackupH_[size_t(slot)] : 0; }
int32_t EffectRules::SizeBackupV(int slot) const { return IsSlot(slot) ? sizeBackupV_[size_t(slot)] : 0; }

void EffectRules::ShowSelectedEffect() {
  // A type outside the known ones leaves the selector without a choice (-1) rather than on an old
  // one.
  const int32_t type = IsSlot(selected_) ? slots_.EFFECT[size_t(selected_)] : -1;
  selectorIndex_ = IsEffectType(type) ? type : -1;
  RefreshEffectPanel();
}

// The device's echoes show the key of the running effect for one refresh.
void EffectRules::ShowSelectedEffectAs(int slot) {
  if (!IsSlot(slot)) return;
  // CurrentEffectType and CurrentEffectIndex fall back on selected_ while EFFINDEX is 7, so
  // changing it for one call is enough to show another slot. It must be put back, since the
  // editors store their values under selected_.
  const int kept = selected_;
  selected_ = slot;
  ShowSelectedEffect();
  selected_ = kept;
}

// Changes the slot only; EffectChosen sends it afterwards with SendEffectSlot. Types other than
// Title and PiP keep the window values the slot had.
void EffectRules::ResetEffectParameters(int slot, int type) {
  if (!IsSlot(slot)) return;
  const size_t s = size_t(slot);
  if (type == kEffectTitle) {
    slots_.EFFPE[s] = 128;
  } else if (type == kEffectPip) {
    slots_.EFFPE[s] = slots_.EFFPF[s] = slots_.EFFPG[s] = slots_.EFFPH[s] = 0;
  }
}

void EffectRules::EffectTypeLoaded(int slot) {
  if (!IsKey(slot)) return;
  const int32_t type = slots_.EFFECT[size_t(slot)];
  if (IsEffectType(type)) captions_[size_t(slot)] = KeyCaption(EffectTypeNames[size_t(type)]);
}

std::string EffectRules::KeyCaption(std::string_view caption) {
  std::string text(caption);
  // Up to 15 characters stay on one line. A longer caption breaks before the first blank at index
  // 12 or later: with blanks at 9 and 14 the break goes in front of the one at 14, and that blank
  // then starts the second line. With no blank from 12 on, the caption stays unbroken.
  if (text.size() <= 15) return text;
  const size_t blank = text.find(' ', 12);
  if (blank != std::string::npos) text.insert(blank, "\r\n");
  return text;
}

// ---- The effect column

EffectOutcome EffectRules::KeyClicked(int slot, bool downAfterClick) {
  // A press goes through four steps: the key becomes the pressed, current and selected one, its
  // memory is addressed, the panel and framing windows show its slot, and a user key is
  // downloaded. A device key needs no download, because the device keeps a memory for each of
  // them.
  EffectOutcome outcome;
  if (!IsKey(slot)) return outcome;
  if (glyphs_.Glyph(slot) == kGlyphUnavailable) {
    // The device cannot run this type: the key pressed before stays pressed.
    keyDown_ = currentKey_;
    return outcome;
  }
  keyChosenByUser_ = true;
  // A click that releases the key ends here: the selection and the device's memory stay as they
  // are.
  if (!downAfterClick) {
    if (keyDown_ == slot) keyDown_ = 0;
    return outcome;
  }
  keyDown_ = slot;
  currentKey_ = slot;
  selected_ = slot;
  // Slots above 7 address memory 7 as well, so slot 9 writes EFFINDEX 7. This comes before the
  // download, whose values would otherwise land in the memory addressed until then.
  sink_.Write(kRowEFFINDEX, uint32_t(std::min(slot, kUserMemory)));
  ShowSelectedEffect();
  RestoreEffectWindows();
  // All the arrows of the device keys go off first, so that at most the clicked key gets its arrow
  // back below.
  DisableEffectMemoryButtons();
  if (slot < kFirstUserEffectSlot) {
    arrowEnabled_[size_t(slot)] = true;
    return outcome;
  }
  // While an effect runs a user key is only selected for editing. A link that drops the
  // download leaves the device's user effect what it was.
  if (Device(kRowEFFON) == 0 && sink_.Write(kRowEFFECT, uint32_t(slots_.EFFECT[size_t(slot)]))) {
    sentUserSlot_ = slot;
    SendEffectSlot(slot);
  }
  return outcome;
}

void EffectRules::PressKey(int slot) {
  if (!IsKey(slot)) return;
  // KeyClicked does not set the key down when its type is unavailable; it then puts keyDown_ back
  // to the key pressed before.
  keyDown_ = slot;
  KeyClicked(slot, true);
}

EffectOutcome EffectRules::KeyRightReleased(int slot) {
  EffectOutcome outcome;
  if (!IsKey(slot)) return outcome;
  popupSlot_ = slot;
  const auto* choice = std::find(DurationChoiceValues.begin(), DurationChoiceValues.end(), slots_.EFFDUR[size_t(slot)]);
  // A duration that is not among the choices leaves the item checked last. The popup opens only
  // for types that have a duration, but popupSlot_ is set in either case.
  if (choice != DurationChoiceValues.end()) durationChoice_ = int(choice - DurationChoiceValues.begin());
  if (HasCapability(slots_.EFFECT[size_t(slot)], kCapDuration))
    outcome.durationPopup = DurationPopup{effect_text::kKeyNumber + std::to_string(slot), durationChoice_};
  return outcome;
}

void EffectRules::DurationChoicePicked(int item) {
  if (item >= 0 && item < kDurationChoices) durationChoice_ = item;
}

void EffectRules::KeyMouseMove(int slot) {
  if (IsKey(slot)) UpdateEffectHintAndPreview(slot, true);
}

EffectOutcome EffectRules::ArrowClicked(int slot) {
  EffectOutcome outcome;
  if (!IsKey(slot)) return outcome;
  popupSlot_ = slot;
  outcome.popupEffectMenu = true;
  return outcome;
}

EffectOutcome EffectRules::SelectorChosen(int itemIndex) {
  if (!IsEffectType(itemIndex)) return {};
  // EffectChosen works on popupSlot_, the slot whose menu is open. The selector has no menu, so it
  // names the selected slot itself.
  popupSlot_ = selected_;
  return EffectChosen(itemIndex);
}

// The slot takes the new type at once, but the device is told only if the slot is the selected one
// or the memory it addresses. Any other key just changes its table entry and caption.
EffectOutcome EffectRules::EffectChosen(int type) {
  EffectOutcome outcome;
  const int target = popupSlot_;
  if (!IsEffectType(type) || !IsSlot(target)) return outcome;
  slots_.EFFECT[size_t(target)] = type;
  const bool selected = target == selected_;
  // A user key is the device's memory 7 only while it is the selected one.
  const bool addressed = target >= 1 && target < kFirstUserEffectSlot && uint32_t(target) == Device(kRowEFFINDEX);
  if (selected || addressed) {
    ShowSelectedEffect();
    // The order matters: the memory is addressed first, then gets the type, then the parameters
    // that go with it. For a user key only the memory is addressed here; its download is left to
    // KeyClicked below.
    sink_.Write(kRowEFFINDEX, uint32_t(std::min(target, kUserMemory)));
    if (target < kFirstUserEffectSlot) {
      sink_.Write(kRowEFFECT, uint32_t(type));
      ResetEffectParameters(target, type);
      SendEffectSlot(target);
    }
  }
  if (IsKey(target)) {
    captions_[size_t(target)] = KeyCaption(EffectTypeNames[size_t(type)]);
    // The key's own state is passed on. A pressed key is selected again, which downloads a user
    // effect if nothing runs; a key that is up stays up and sends nothing.
    if (selected) outcome = KeyClicked(target, keyDown_ == target);
  }
  if (selected) UpdateEffectHintAndPreview(target, false);
  ResetEffectButtonGlyphs();
  BlinkEffectButton();
  return outcome;
}

// ---- The panel

int EffectRules::CurrentEffectType() const {
  // In memory 7 the selected slot decides, because several user keys share that memory. In the
  // other memories the EFFECT register is returned as it stands and may be no known type, so
  // callers test it before indexing a table.
  if (Device(kRowEFFINDEX) == uint32_t(kUserMemory)) return IsSlot(selected_) ? slots_.EFFECT[size_t(selected_)] : -1;
  return int(Device(kRowEFFECT));
}

int EffectRules::CurrentEffectIndex() const {
  const uint32_t index = Device(kRowEFFINDEX);
  if (index == uint32_t(kUserMemory)) return selected_;
  // An index beyond the tables gives 0, so the result can be used as an index without a further
  // test.
  return index < kEffectSlotCount ? int(index) : 0;
}

void EffectRules::ShowBar(EffectTrio trio, int32_t value) {
  const EffectTrioDescription& d = EffectTrios[size_t(trio)];
  EffectBarFace& face = panel_.trios[size_t(trio)];
  // Only the display is clamped. With a bar from 0 to 255, a slot value of 300 shows as 255 while
  // the slot keeps 300.
  face.position = std::clamp(value, d.min, d.max);
  face.text = std::to_string(face.position);
}

void EffectRules::ShowDuration(int32_t value) {
  panel_.duration.position = std::clamp(value, kDurationMin, kDurationMax);
  panel_.duration.text = DurationText(panel_.duration.position, separator_);
}

std::string EffectRules::DurationText(int32_t tenths, char separator) {
  // 25 tenths with '.' as separator give "2.5s", and 20 give "2s" because a zero decimal is
  // dropped.
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += separator + std::to_string(std::abs(tenths % 10));
  return text + "s";
}

const EffectPanelView& EffectRules::RefreshEffectPanel() {
  // No key: nothing of slot 0 is shown, nor given to the framing windows.
  if (!IsSlot(selected_) || selected_ == 0) return panel_;
  // The slot shown is the one the device addresses, not selected_, unless EFFINDEX is 7. The type
  // comes from the same source, so the capabilities and the values belong together.
  const int type = CurrentEffectType();
  const int index = CurrentEffectIndex();
  const size_t s = size_t(index);
  const bool known = IsEffectType(type);

  for (int c = 0; c < kEffectCapabilityColumns; ++c) panel_.shown[size_t(c)] = HasCapability(type, c);
  panel_.maskShown = panel_.shown[kCapWindowWidth] || panel_.shown[kCapWindowHeight] ||
                     panel_.shown[kCapWindowHPosition] || panel_.shown[kCapWindowVPosition];
  framing_->SetHostVisible(panel_.shown[kCapPictureWidth]);
  transitions_->ShowManualFraming(panel_.shown[kCapPictureWidth]);

  for (size_t n = 0; n < size_t(kAnimationChoices); ++n) {
    panel_.openEnabled[n] = known && OpeningChoices[size_t(type)][n];
    panel_.closeEnabled[n] = known && ClosingChoices[size_t(type)][n];
  }
  const bool openEditors = known && OpeningChoices[size_t(type)][kAnimationDurationColumn];
  const bool closeEditors = known && ClosingChoices[size_t(type)][kAnimationDurationColumn];
  panel_.closeGroupShown = closeEditors;
  transitions_->ShowAnimationDurationEditors(openEditors, closeEditors);

  ShowDuration(slots_.EFFDUR[s]);
  for (int t = 0; t < kEffectTrios; ++t) {
    const auto table = EffectTrios[size_t(t)].table;
    // A trio without a table has no slot value and is shown from 0.
    ShowBar(EffectTrio(t), table ? (slots_.*table)[s] : 0);
  }
  panel_.titleFadeIndex = slots_.EFFOPT[s] >= 5 ? 1 : 0;

  // Checking buttons from the slot writes nothing.
  openChoiceWrites_ = false;
  if (IsChoice(slots_.EFFOPEN[s])) {
    panel_.openChecked = slots_.EFFOPEN[s];
    // The stored choice may come from a type with other animations. The default replaces it in the
    // slot and the view, but the lowered flag keeps this repair from being sent to the device.
    if (!panel_.openEnabled[size_t(panel_.openChecked)]) SelectOpenAnimation(index, type);
  }
  closeChoiceWrites_ = false;
  if (IsChoice(slots_.EFFCLOSE[s])) {
    panel_.closeChecked = CloseChoiceButton(slots_.EFFCLOSE[s]);
    if (!panel_.closeEnabled[size_t(panel_.closeChecked)]) SelectCloseAnimation(index, type);
  }
  openChoiceWrites_ = true;
  closeChoiceWrites_ = true;

  framingSync_ = false;
  transitions_->ShowAnimationDurations(slots_.EFFOPNDUR[s], slots_.EFFCLSDUR[s]);
  framingSync_ = true;

  panel_.holdingDown = slots_.EFFDUR[s] == kDurationHolding;
  panel_.duration.enabled = !panel_.holdingDown || type == kEffectFade;

  EffectBarFace& width = panel_.trios[kTrioHorizontalSize];
  // A stored size of 0 stands for 1:1. The bar is then disabled and its text shows the saved size,
  // such as 128, which comes back when 1:1 is released.
  panel_.oneToOneHorizontalDown = slots_.EFFPC[s] == 0;
  width.enabled = !panel_.oneToOneHorizontalDown;
  if (panel_.oneToOneHorizontalDown) width.text = std::to_string(sizeBackupH_[s]);
  EffectBarFace& height = panel_.trios[kTrioVerticalSize];
  panel_.oneToOneVerticalDown = slots_.EFFPD[s] == 0;
  height.enabled = !panel_.oneToOneVerticalDown;
  if (panel_.oneToOneVerticalDown) height.text = std::to_string(sizeBackupV_[s]);

  framing_->SetNoScaleDown(slots_.EFFNOSCAL[s]);
  framing_->ShowImageControls(!slots_.EFFNOSCAL[s]);
  return panel_;
}

// A stored choice the type does not offer: the type's default, stored in the slot shown.
void EffectRules::SelectOpenAnimation(int slot, int type) {
  const int32_t value = IsEffectType(type) ? DefaultAnimation[size_t(type)] : 0;
  panel_.openChecked = value;
  slots_.EFFOPEN[size_t(slot)] = value;
  if (openChoiceWrites_ && CanSend()) sink_.Write(kRowEFFOPEN, uint32_t(value));
  UpdateEffectHintAndPreview(slot, false);
}

void EffectRules::SelectCloseAnimation(int slot, int type) {
  const int32_t value = IsEffectType(type) ? DefaultAnimation[size_t(type)] : 0;
  // Buttons and stored values are numbered differently for closing: CloseChoiceButton turns a
  // value into a button, CloseChoiceTag a button into a value. The slot and the register hold the
  // value, closeChecked the button.
  panel_.closeChecked = CloseChoiceButton(value);
  slots_.EFFCLOSE[size_t(slot)] = value;
  if (closeChoiceWrites_ && CanSend()) sink_.Write(kRowEFFCLOSE, uint32_t(value));
  UpdateEffectHintAndPreview(slot, false);
}

void EffectRules::OpenChoiceClicked(int button) {
  if (!IsChoice(button) || !IsSlot(selected_)) return;
  panel_.openChecked = button;
  // The slot takes the choice even when the write is held back, so it goes out when SendEffectSlot
  // next sends this slot.
  slots_.EFFOPEN[size_t(selected_)] = button;
  if (openChoiceWrites_ && CanSend()) sink_.Write(kRowEFFOPEN, uint32_t(button));
  UpdateEffectHintAndPreview(selected_, false);
}

void EffectRules::CloseChoiceClicked(int button) {
  if (!IsChoice(button) || !IsSlot(selected_)) return;
  const int tag = CloseChoiceTag(button);
  panel_.closeChecked = button;
  slots_.EFFCLOSE[size_t(selected_)] = tag;
  if (closeChoiceWrites_ && CanSend()) sink_.Write(kRowEFFCLOSE, uint32_t(tag));
  UpdateEffectHintAndPreview(selected_, false);
}

// Decides whether the preview gets the closing animation, and renews a user key's hint. With keep
// set, as on a mouse move over a key, only the hint changes: the decision is undone and the
// preview is left alone.
void EffectRules::UpdateEffectHintAndPreview(int slot, bool keep) {
  if (!IsSlot(slot)) return;
  const size_t s = size_t(slot);
  const bool remembered = animCloseShown_;
  const int32_t type = slots_.EFFECT[s];
  if (type == kEffectCut) animCloseShown_ = false;
  if (type == kEffectFade) animCloseShown_ = true;
  // For a type with an opening duration the slot decides: EFFCLOSE 4 is passed to the preview as
  // 4, while 0 turns the closing part off. Types that meet none of these tests keep the previous
  // decision.
  if (IsEffectType(type) && OpeningChoices[size_t(type)][kAnimationDurationColumn]) {
    if (slots_.EFFCLOSE[s] == 0) animCloseShown_ = false;
    if (slots_.EFFCLOSE[s] >= 1 && slots_.EFFCLOSE[s] <= 15) animCloseShown_ = true;
  }
  if (IsUserSlot(slot)) hints_[s] = keyDown_ == slot ? effect_text::kUserKeyDownHint : effect_text::kUserKeyUpHint;
  if (keep) {
    animCloseShown_ = remembered;
    return;
  }
  transitions_->SetAnimation(uint8_t(type), uint8_t(slots_.EFFOPEN[s]),
                             animCloseShown_ ? uint8_t(slots_.EFFCLOSE[s]) : uint8_t(0));
}

void EffectRules::ShowEffectOption(uint32_t EFFOPT) {
  // Options 5 and 6 are variants of 3 and 1 with the edge box checked, so they show the border
  // items 3 and 1. Any other value beyond the list shows item 0.
  panel_.borderIndex = EFFOPT < BorderOptionItems.size() ? int(EFFOPT) : EFFOPT == 5 ? 3 : EFFOPT == 6 ? 1 : 0;
  const bool opacity = IsSlot(selected_) && HasCapability(slots_.EFFECT[size_t(selected_)], kCapOpacity);
  auto label = [this](EffectTrio trio, bool enabled, const char* caption) {
    panel_.trios[size_t(trio)].enabled = enabled;
    // The captions are indexed by distance from kTrioEFFPI, so the three option trios must follow
    // one another in the enum.
    panel_.optionCaptions[size_t(trio - kTrioEFFPI)] = caption;
  };
  // For a type with opacity the EFFPJ row is the opacity, whatever the option would call it. That
  // is also why options 0 and 2 still enable the row for such a type.
  auto parameter = [&](const char* caption) { return opacity ? effect_text::kOpacity : caption; };
  auto edge = [this](bool checked, bool enabled) {
    panel_.edgeSmoothChecked = checked;
    panel_.edgeSmoothEnabled = enabled;
  };
  using namespace effect_text;
  switch (EFFOPT) {
    case 0:
      label(kTrioEFFPI, false, kNoOption);
      label(kTrioEFFPJ, opacity, parameter(kNoOption));
      label(kTrioEFFPS, false, kNoOption);
      edge(false, false);
      panel_.optionBevelEnabled = false;
      panel_.titleFadeIndex = 0;
      break;
    case 1:
    case 6:
      label(kTrioEFFPI, true, kShadowSize);
      label(kTrioEFFPJ, true, parameter(kShadowIntensity));
      label(kTrioEFFPS, true, kShadowColor);
      edge(EFFOPT == 6, EFFOPT == 6);
      panel_.optionBevelEnabled = true;
      break;
    case 2:
      label(kTrioEFFPI, true, kSmoothSize);
      label(kTrioEFFPJ, opacity, parameter(kNoOption));
      label(kTrioEFFPS, false, kNoOption);
      edge(false, false);
      panel_.optionBevelEnabled = true;
      break;
    case 3:
    case 5:
      label(kTrioEFFPI, true, kEdgeSize);
      label(kTrioEFFPJ, true, parameter(kEdgeColor));
      label(kTrioEFFPS, false, kNoOption);
      edge(EFFOPT == 5, true);
      panel_.optionBevelEnabled = true;
      if (EFFOPT == 5) panel_.titleFadeIndex = 1;
      break;
    // Option 4 changes only the edge box; the rows, captions and bevel keep the state of the
    // option before.
    case 4: edge(false, false); break;
    default: break;
  }
}

// ---- The editors

void EffectRules::GatedWrite(uint16_t row, int32_t value) {
  // A value an editor has stored in the slot is not lost when the write is held back:
  // SendEffectSlot sends it the next time that slot is downloaded.
  if (CanSend()) sink_.Write(row, uint32_t(value));
}

void EffectRules::DurationScrolled(int32_t position) {
  if (!IsSlot(selected_)) return;
  // Clamped before it is stored, so the slot, the view and the device get the same number.
  position = std::clamp(position, kDurationMin, kDurationMax);
  slots_.EFFDUR[size_t(selected_)] = position;
  ShowDuration(position);
  GatedWrite(kRowEFFDUR, position);
}

EffectOutcome EffectRules::DurationEntered(std::string_view text) {
  EffectOutcome outcome;
  // Spaces are trimmed on both sides of the unit: " 2.5 s" becomes "2.5" and is read with one
  // decimal as 25 tenths. Text that is no number gives a warning and changes nothing, so the edit
  // keeps what was typed.
  std::string_view number = Trimmed(text);
  if (!number.empty() && (number.back() == 's' || number.back() == 'S')) number = Trimmed(number.substr(0, number.size() - 1));
  const std::optional<int32_t> tenths = ReadDecimal(number, 1);
  if (!tenths) {
    outcome.warning = "'" + std::string(text) + "' is not a duration: type seconds with at most one decimal, such as 2.5";
    return outcome;
  }
  outcome.rewriteEdits = true;
  if (*tenths < kDurationTypedMin || *tenths > kDurationTypedMax || !IsSlot(selected_)) {
    // The echo of the rewrite does not reach the edit: the bar's value goes back at once.
    panel_.duration.text = DurationText(panel_.duration.position, separator_);
    // A duration outside the typed range leaves the slot alone and sends the device its own value
    // again.
    GatedWrite(kRowEFFDUR, int32_t(Device(kRowEFFDUR)));
    return outcome;
  }
  slots_.EFFDUR[size_t(selected_)] = *tenths;
  ShowDuration(*tenths);
  GatedWrite(kRowEFFDUR, *tenths);
  return outcome;
}

void EffectRules::DurationPresetClicked(int32_t tenths) {
  if (!IsSlot(selected_)) return;
  // The slot and the device get tenths as given, as only the display is clamped; the caller has to
  // pass a duration in range. 30 shows "3s".
  slots_.EFFDUR[size_t(selected_)] = tenths;
  ShowDuration(tenths);
  GatedWrite(kRowEFFDUR, tenths);
}

void EffectRules::HoldingClicked(bool down) {
  if (!IsSlot(selected_)) return;
  const size_t s = size_t(selected_);
  panel_.holdingDown = down;
  if (down) {
    // The duration has to be saved before the holding value replaces it. A slot at 25 goes back to
    // 25 and shows "2.5s" on release. While holding is down, the bar and its text are not changed
    // here, only disabled.
    durationBackup_[s] = slots_.EFFDUR[s];
    slots_.EFFDUR[s] = kDurationHolding;
    GatedWrite(kRowEFFDUR, kDurationHolding);
    panel_.duration.enabled = false;
  } else {
    slots_.EFFDUR[s] = durationBackup_[s];
    GatedWrite(kRowEFFDUR, slots_.EFFDUR[s]);
    ShowDuration(slots_.EFFDUR[s]);
    panel_.duration.enabled = true;
  }
}

void EffectRules::TrioScrolled(EffectTrio trio, int32_t position) {
  if (trio < 0 || trio >= kEffectTrios || !IsSlot(selected_)) return;
  const EffectTrioDescription& d = EffectTrios[size_t(trio)];
  // Trios that are not edited stop here, before their table is used.
  if (!d.edited) return;
  position = std::clamp(position, d.min, d.max);
  (slots_.*d.table)[size_t(selected_)] = position;
  ShowBar(trio, position);
  GatedWrite(d.row, position);
  const bool size = trio == kTrioHorizontalSize || trio == kTrioVerticalSize;
  // With the link down the other size takes the same position. Each size goes to its own table and
  // register, so both can be sent and echoed separately.
  if (size && panel_.sizeLinkDown) {
    const EffectTrio other = trio == kTrioHorizontalSize ? kTrioVerticalSize : kTrioHorizontalSize;
    const EffectTrioDescription& o = EffectTrios[size_t(other)];
    (slots_.*o.table)[size_t(selected_)] = position;
    GatedWrite(o.row, position);
    ShowBar(other, position);
  }
}

// Typed numbers are brought into the bar's range: the bar, the slot and the device agree.
EffectOutcome EffectRules::TrioEntered(EffectTrio trio, std::string_view text) {
  EffectOutcome outcome;
  if (trio < 0 || trio >= kEffectTrios || !EffectTrios[size_t(trio)].edited) return outcome;
  const std::optional<int32_t> number = ReadDecimal(text, 0);
  if (!number) {
    outcome.warning = DecimalRefusal(text, 0);
    return outcome;
  }
  // TrioScrolled does the clamping, storing and sending, so a typed value and a moved bar take the
  // same path. rewriteEdits then replaces the typed text with the number really in use.
  TrioScrolled(trio, *number);
  outcome.rewriteEdits = true;
  return outcome;
}

void EffectRules::SizeLinkClicked(bool down) {
  panel_.sizeLinkDown = down;
  if (!down) {
    panel_.oneToOneEnabled = true;
    return;
  }
  if (IsSlot(selected_)) {
    // A size at 1:1 keeps the backup it had: leaving 1:1 below brings that size back.
    const size_t s = size_t(selected_);
    // Example: with EFFPC 90 and EFFPD 0 over a saved 128, the two calls below leave 90 and 128.
    // The sizes become equal only at the next scroll of either bar.
    if (slots_.EFFPC[s] != 0) sizeBackupH_[s] = slots_.EFFPC[s];
    if (slots_.EFFPD[s] != 0) sizeBackupV_[s] = slots_.EFFPD[s];
  }
  OneToOneClicked(SizeAxis::Horizontal, false);
  OneToOneClicked(SizeAxis::Vertical, false);
  // While the sizes are linked, 1:1 cannot be switched for one of them alone.
  panel_.oneToOneEnabled = false;
}

void EffectRules::OneToOneClicked(SizeAxis axis, bool down) {
  if (!IsSlot(selected_)) return;
  const size_t s = size_t(selected_);
  const bool horizontal = axis == SizeAxis::Horizontal;
  const EffectTrio trio = horizontal ? kTrioHorizontalSize : kTrioVerticalSize;
  const EffectTrioDescription& d = EffectTrios[size_t(trio)];
  // value and backup refer straight to the table entries of the selected slot, so assigning them
  // changes the slot.
  int32_t& value = (slots_.*d.table)[s];
  int32_t& backup = horizontal ? sizeBackupH_[s] : sizeBackupV_[s];
  (horizontal ? panel_.oneToOneHorizontalDown : panel_.oneToOneVerticalDown) = down;
  if (down) {
    // The backup is taken before value becomes 0; the other way round the size would be lost.
    // Releasing the button puts the backup in the slot, on the device and on the bar.
    backup = value;
    value = 0;
    GatedWrite(d.row, 0);
  } else {
    value = backup;
    GatedWrite(d.row, value);
    ShowBar(trio, value);
  }
  panel_.trios[size_t(trio)].enabled = !down;
}

void EffectRules::TakeClicked() { sink_.Write(kRowTAKE, Device(kRowTAKE) != 0 ? 0 : 1); }

// ---- The device

bool EffectRules::CanSendEffectParameter(uint32_t EFFBTN, uint32_t EFFINDEX, bool EFFON) const {
  // Writes are refused in one case: a user effect runs, memory 7 is addressed and the selected key
  // is not the one downloaded. They would change the running effect with another key's values.
  // With sentUserSlot_ 8 and selected_ 9 the answer is no; with both at 9 it is yes.
  return !(EFFBTN == uint32_t(kUserMemory) && EFFINDEX == uint32_t(kUserMemory) && EFFON &&
           selected_ != sentUserSlot_);
}

bool EffectRules::CanSendEffectParameter() const {
  return CanSendEffectParameter(Device(kRowEFFBTN), Device(kRowEFFINDEX), Device(kRowEFFON) != 0);
}

bool EffectRules::IsOtherUserEffectRunning() const {
  // EFFINDEX plays no part here, unlike in CanSendEffectParameter. With EFFINDEX at 3 this can be
  // true while writes are still allowed.
  return Device(kRowEFFON) != 0 && Device(kRowEFFBTN) == uint32_t(kUserMemory) && selected_ != sentUserSlot_;
}

void EffectRules::SendEffectSlot(int slot) {
  if (!IsSlot(slot)) return;
  const size_t s = size_t(slot);
  // Starts at 1 because entry 0 is EFFECT, which the callers have already written. Nothing is
  // gated here, so callers must have addressed the right memory first.
  for (size_t i = 1; i < kEffectIntTables.size(); ++i)
    sink_.Write(kIntRows[i], uint32_t((slots_.*kEffectIntTables[i].table)[s]));
  sink_.Write(kRowEFFNOSCAL, slots_.EFFNOSCAL[s] ? 1 : 0);
}

void EffectRules::CaptureCurrentEffect() {
  const uint32_t effect = Device(kRowEFFECT);
  // The status caption keeps its last name while the type or the opening animation is out of
  // range. The registers are copied to the running slot in any case.
  if (effect < uint32_t(kEffectTypes) && Device(kRowEFFOPEN) < uint32_t(kAnimationChoices))
    statusCaption_ = EffectTypeNames[effect];
  for (size_t i = 0; i < kEffectIntTables.size(); ++i)
    (slots_.*kEffectIntTables[i].table)[kRunningSlot] = int32_t(Device(kIntRows[i]));
  slots_.EFFNOSCAL[kRunningSlot] = Device(kRowEFFNOSCAL) != 0;
}

void EffectRules::UpdateSwitchButtons() {
  const uint32_t effect = Device(kRowEFFECT);
  switchButtonsEnabled_ = (effect == uint32_t(kEffectTitle) || effect == uint32_t(kEffectPip)) && Device(kRowTAKE) != 0;
}

void EffectRules::EnableInputPanel() {
  const uint32_t effect = Device(kRowEFFECT);
  // The panel is off only while an effect other than Title or PiP is on.
  inputPanelEnabled_ = !(Device(kRowEFFON) != 0 && effect != uint32_t(kEffectTitle) && effect != uint32_t(kEffectPip));
}

void EffectRules::EnableEffectDurationControls(bool EFFON) {
  // The running effect is the selected key's own: its duration, holding and type are locked until
  // it ends. Another key can still be edited meanwhile.
  if (EFFON && sentUserSlot_ == selected_) {
    panel_.holdingEnabled = false;
    panel_.duration.enabled = false;
    selectorEnabled_ = false;
  } else {
    panel_.holdingEnabled = true;
    selectorEnabled_ = true;
    // A Fade's duration stays editable whatever holding shows.
    panel_.duration.enabled = !panel_.holdingDown || CurrentEffectType() == kEffectFade;
  }
}

void EffectRules::DisableEffectMemoryButtons() {
  for (size_t key = 1; key < size_t(kFirstUserEffectSlot); ++key) arrowEnabled_[key] = false;
}

void EffectRules::RestoreEffectWindows() {
  framingSync_ = false;
  if (IsSlot(selected_)) {
    constexpr std::array<EffectWindowRegister, kEffectWindowRegisters> kOrder = {kEFFPE, kEFFPF, kEFFPG, kEFFPH,
                                                                                kEFFPA, kEFFPB, kEFFPC, kEFFPD};
    // In the second pass each property is set again with all the others already at this slot's
    // values.
    for (int pass = 0; pass < 2; ++pass)
      for (EffectWindowRegister reg : kOrder) {
        const int32_t value = (slots_.*EffectWindowTables[reg])[size_t(selected_)];
        framing_->SetFramingProperty(kFramingMap[reg].property, FramingValue(reg, value));
        framing_->ShowManualValue(reg, value);
      }
  }
  framingSync_ = true;
}

bool EffectRules::RequeryUserEffect() {
  if (Device(kRowEFFBTN) != uint32_t(kUserMemory)) return false;
  // Memory 7 is addressed first, so that the answers describe the user effect.
  sink_.Write(kRowEFFINDEX, uint32_t(kUserMemory));
  for (uint16_t row : kIntRows) sink_.Query(row);
  // EFFNOSCAL must stay the last query, because its answer ends the dump guard in RegisterChanged.
  // The result also tells the caller whether to wait for answers at all.
  return sink_.Query(kRowEFFNOSCAL);
}

// Takes its values from the device registers, where RestoreEffectWindows takes them from the
// selected slot.
void EffectRules::UpdatePipFraming() {
  framing_->SetFramingProperty(FramingProperty::EFFNOSCAL, Device(kRowEFFNOSCAL) != 0 ? 1 : 0);
  framing_->SetFramingProperty(FramingProperty::OHSIZ, int32_t(Device(kRowOHSIZM)));
  framing_->SetFramingProperty(FramingProperty::OVSIZ, int32_t(Device(kRowOVSIZM)));
  framing_->SetFramingProperty(FramingProperty::PIPIMGHSIZ, int32_t(Device(kRowPIPIMGHSIZ)));
  framing_->SetFramingProperty(FramingProperty::PIPIMGVSIZ, int32_t(Device(kRowPIPIMGVSIZ)));
  for (int reg = kEFFPA; reg < kEffectWindowRegisters; ++reg) {
    const auto r = EffectWindowRegister(reg);
    framing_->SetFramingProperty(kFramingMap[r].property, FramingValue(r, int32_t(Device(EffectWindowRows[r]))));
  }
}

// Only a running user effect is compared: any other memory's values are not a user preset.
EffectOutcome EffectRules::MatchUserEffectPreset() {
  EffectOutcome outcome;
  // Cleared before any test, so one dump leads to one comparison, whether or not a preset matches.
  presetMatchPending_ = false;
  if (Device(kRowEFFBTN) != uint32_t(kUserMemory)) return outcome;
  for (int slot = kFirstUserEffectSlot; slot <= kLastUserEffectSlot; ++slot) {
    const size_t s = size_t(slot);
    bool same = slots_.EFFNOSCAL[s] == (Device(kRowEFFNOSCAL) != 0);
    for (size_t i = 0; same && i < kEffectIntTables.size(); ++i) {
      const int32_t value = (slots_.*kEffectIntTables[i].table)[s];
      // A negative slot value cannot match; without the test, -1 would be compared as 4294967295.
      // The loop stops at the first difference, and of two equal presets the lower slot wins.
      same = value >= 0 && uint32_t(value) == Device(kIntRows[i]);
    }
    if (!same) continue;
    // KeyClicked sets sentUserSlot_ only when it downloads, which it does not do while an effect
    // runs. The device already holds these values, so the slot is recorded here.
    sentUserSlot_ = slot;
    PressKey(slot);
    return outcome;
  }
  return outcome;
}

std::optional<int> EffectRules::EchoSlot() const {
  const uint32_t index = Device(kRowEFFINDEX);
  // An echo for memories 0 to 6 belongs to the slot of that number. For memory 7 it belongs to the
  // selected slot, except during a dump, when the values may be those of another user key and are
  // stored nowhere.
  if (index < uint32_t(kUserMemory)) return int(index);
  if (dumpGuard_ || !IsSlot(selected_)) return std::nullopt;
  return selected_;
}

void EffectRules::EffectChanged(EffectOutcome&) {
  UpdateSwitchButtons();
  CaptureCurrentEffect();
  const uint32_t effect = Device(kRowEFFECT);
  const uint32_t button = Device(kRowEFFBTN);
  const uint32_t index = Device(kRowEFFINDEX);
  // The type is filed under EFFBTN, while the keys below follow EFFINDEX; the two registers may
  // differ.
  if (button < uint32_t(kUserMemory)) slots_.EFFECT[button] = int32_t(effect);
  if (!userKeyShown_) {
    if (keyDown_ >= 1 && keyDown_ < kFirstUserEffectSlot) keyDown_ = 0;
    DisableEffectMemoryButtons();
  }
  const char* name = effect < uint32_t(kEffectTypes) ? EffectTypeNames[effect] : nullptr;
  if (index == 0) {
    if (name)
      for (size_t key = 1; key < size_t(kFirstUserEffectSlot); ++key) captions_[key] = name;
  } else if (index < uint32_t(kUserMemory)) {
    DisableEffectMemoryButtons();
    keyDown_ = currentKey_ = int(index);
    arrowEnabled_[index] = true;
    if (name) captions_[index] = name;
    ShowSelectedEffectAs(int(button));
  } else if (index == uint32_t(kUserMemory) && !userKeyShown_ && !keyChosenByUser_) {
    keyDown_ = currentKey_ = kFirstUserEffectSlot;
    userKeyShown_ = true;
    ShowSelectedEffectAs(int(button));
  }
  if (effect != uint32_t(kEffectPip) && framing_->ManualFramingVisible()) framing_->CloseManualFraming();
  EnableInputPanel();
  transitions_->UpdateDownTransitionButton(button, Device(kRowREFSTAM), sentUserSlot_, Device(kRowICHM),
                                           Device(kRowICHP));
}

// Switching on only locks controls. Switching off also unlocks the animation panels and asks for
// the input buttons. If a user effect has ended, PressKey goes back to its key, even when another
// was selected meanwhile, and finds EFFON at 0, so the download takes place.
void EffectRules::EffonChanged(EffectOutcome& outcome) {
  const bool on = Device(kRowEFFON) != 0;
  if (!on && Device(kRowTBARPO) == 255) sink_.Write(kRowTBARPO, 0);
  EnableInputPanel();
  EnableEffectDurationControls(on);
  panel_.presetEnabled = !on;
  if (on) return;
  panel_.animationPanelsEnabled = true;
  transitions_->FollowTbarHalf();
  // The user effect ended: its key is pressed again, which downloads it afresh.
  if (sentUserSlot_ >= kFirstUserEffectSlot && Device(kRowEFFBTN) == uint32_t(kUserMemory)) PressKey(sentUserSlot_);
  outcome.showMainInputButtons = true;
}

void EffectRules::WindowRegisterChanged(EffectWindowRegister reg) {
  const uint16_t row = EffectWindowRows[reg];
  const uint32_t value = Device(row);
  // The slot is updated first and the views after it, so later refreshes agree with the echo.
  if (const std::optional<int> slot = EchoSlot()) (slots_.*EffectWindowTables[reg])[size_t(*slot)] = int32_t(value);
  CaptureCurrentEffect();
  UpdatePipFraming();
  framing_->ShowManualValue(reg, int32_t(value));
  // Adding reg to kTrioHorizontalPosition finds the bar only as long as the trios stand in the
  // same order as the window registers. EFFPE has a second bar, the intensity, which must follow
  // too.
  ShowBar(EffectTrio(int(kTrioHorizontalPosition) + int(reg)), int32_t(value));
  if (reg == kEFFPE) ShowBar(kTrioIntensity, int32_t(value));
  TTamponVar& buffer = (*buffers_)[size_t(reg)];
  // Each echo sends at most one buffered value, which paces a fast drag to the speed of the
  // device. WindowEcho is told whether a further write went out.
  const bool wrote = tamponActive_ && !buffer.Vide() && sink_.Write(row, uint32_t(buffer.ExtraitReadOnly()));
  framing_->WindowEcho(reg, wrote);
}

EffectOutcome EffectRules::RegisterChanged(uint16_t row) {
  EffectOutcome outcome;
  // The sink must already hold the new value when this is called, since the row alone is passed
  // in.
  const uint32_t value = Device(row);
  const uint32_t index = Device(kRowEFFINDEX);
  auto store = [&](EffectSlotTables::Table& table) {
    if (const std::optional<int> slot = EchoSlot()) table[size_t(*slot)] = int32_t(value);
  };
  if (row == kRowEFFECT) {
    EffectChanged(outcome);
  } else if (row == kRowTAKE) {
    UpdateSwitchButtons();
  } else if (row == kRowEFFON) {
    EffonChanged(outcome);
  } else if (row == kRowEFFBTN) {
    EnableEffectDurationControls(Device(kRowEFFON) != 0);
  } else if (row == kRowEFFINDEX) {
    ResetEffectButtonGlyphs();
    BlinkEffectButton();
    if (index >= uint32_t(kUserMemory)) ShowSelectedEffect();
    EnableEffectDurationControls(Device(kRowEFFON) != 0);
  } else if (row == kRowEFFENABLE) {
    // The keys are reset with the old flags; the next blink marks the types the device cannot run.
    ResetEffectButtonGlyphs();
    enabledFlags_ = EffectKeyGlyphs::EnabledFlags(value);
  } else if (row == kRowQueryAll) {
    if (value != 0) {
      // Ends a guard left from an earlier dump and stops its timer, which could otherwise cut the
      // new guard short.
      EndDumpGuard();
      dumpGuard_ = true;
    } else {
      // The guard lasts until the re-query's answers are in; without a re-query it ends now.
      requeryAnswersDue_ = RequeryUserEffect();
      if (!requeryAnswersDue_)
        EndDumpGuard();
      else if (requeryTimer_)
        requeryTimer_->SetEnabled(true);
      // The comparison itself is left to a later Tick.
      presetMatchPending_ = true;
    }
  } else if (row == kRowEFFDUR || row == kRowEFFOPT) {
    // The user memory's duration and option are the selected key's own business.
    if (index < uint32_t(kUserMemory)) (row == kRowEFFDUR ? slots_.EFFDUR : slots_.EFFOPT)[index] = int32_t(value);
    if (row == kRowEFFOPT) ShowEffectOption(value);
    CaptureCurrentEffect();
  } else if (row == kRowEFFOPEN || row == kRowEFFOPNDUR || row == kRowEFFCLOSE || row == kRowEFFCLSDUR ||
             row == kRowEFFPI || row == kRowEFFPJ) {
    // Finds the table that belongs to the row; kIntRows and kEffectIntTables share the index.
    for (size_t i = 0; i < kEffectIntTables.size(); ++i)
      if (kIntRows[i] == row) store(slots_.*kEffectIntTables[i].table);
    CaptureCurrentEffect();
  } else if (row == kRowEFFNOSCAL) {
    // Stored before the guard is ended below: during the re-query EchoSlot gives no slot for
    // memory 7, so this last answer does not overwrite the selected key's setting either.
    if (const std::optional<int> slot = EchoSlot()) slots_.EFFNOSCAL[size_t(*slot)] = value != 0;
    // The re-query's last answer: the user memory has been read.
    if (requeryAnswersDue_) EndDumpGuard();
    CaptureCurrentEffect();
    ShowSelectedEffect();
    UpdatePipFraming();
  } else if (row == kRowPIPIMGHSIZ || row == kRowPIPIMGVSIZ || row == kRowOHSIZM || row == kRowOVSIZM) {
    UpdatePipFraming();
  } else {
    for (int reg = kEFFPA; reg < kEffectWindowRegisters; ++reg)
      if (EffectWindowRows[size_t(reg)] == row) WindowRegisterChanged(EffectWindowRegister(reg));
  }
  return outcome;
}

// ---- Timer1

EffectOutcome EffectRules::Tick(bool onceASecond) {
  EffectOutcome outcome;
  // The keys blink on every call, while the take button and the preset comparison wait for the
  // once-a-second call.
  BlinkEffectButton();
  if (!onceASecond) return outcome;
  // While an effect is on, the face alternates between bold in the blink colour and italic. The
  // first second after the start gives bold, and the end of the effect restores the plain face.
  if (Device(kRowEFFON) == 0) {
    take_ = ButtonFace{};
  } else if (take_.bold && take_.color == kBlinkColor) {
    take_ = ButtonFace{.italic = true};
  } else {
    take_ = ButtonFace{.bold = true, .color = kBlinkColor};
  }
  if (presetMatchPending_) outcome = MatchUserEffectPreset();
  return outcome;
}

void EffectRules::ResetEffectButtonGlyphs() { glyphs_.Reset(); }

void EffectRules::BlinkEffectButton() {
  EffectKeyGlyphs::State state;
  state.EFFBTN = Device(kRowEFFBTN);
  state.sentUserEffectSlot = sentUserSlot_;
  // The state points at the live type table instead of copying it, so the glyphs are worked out
  // from the types as they are now.
  state.EFFECT = &slots_.EFFECT;
  state.enabled = enabledFlags_;
  state.modelIndex = modelIndex_;
  glyphs_.Blink(state);
}

TTamponVar& EffectRules::TamponVar(EffectWindowRegister reg) {
  // A register outside kEFFPA to kEFFPH gives the first or the last buffer, so the reference is
  // valid for any argument. It refers to the rules' own buffer and must not outlive them.
  return (*buffers_)[size_t(std::clamp<int>(reg, kEFFPA, kEFFPH))];
}
