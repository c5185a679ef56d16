/*
 * Turns register changes and operator actions into a LogoView, which holds what the page has to
 * show afterwards. Changed dispatches on the register's row and reads its value back from the
 * sink, so the new value must be in the sink before the call. Framing values go straight to the
 * double-logo hosts as a side effect, while texts, tabs and enabled states travel in the returned
 * view. Mode and assignment changes both run through UpdateLogoControls, which sets the inputs
 * first, then refreshes framing, names and sizes from them.
 */
#include "mainwindow/pages/LogoRules.h"

#include <algorithm>

#include "windows/UserNames.h"
#include "windows/AdjustmentTrio.h"
#include "windows/ChannelPointer.h"
#include "windows/DoubleLogoHost.h"
#include "windows/RegisterSink.h"

namespace {

constexpr uint16_t Row(const char* property) { return detail::RowOf(property); }

constexpr uint16_t kRowLMODE = Row("LMODE");
constexpr uint16_t kRowPCHAN = Row("PCHAN");
constexpr uint16_t kRowICHM = Row("ICHM");
constexpr uint16_t kRowICHP = Row("ICHP");
constexpr uint16_t kRowOHSIZM = Row("OHSIZM");
constexpr uint16_t kRowOVSIZM = Row("OVSIZM");
constexpr uint16_t kRowLINFINDEX = Row("LINFINDEX");
constexpr uint16_t kRowLINFPIXELSIZ = Row("LINFPIXELSIZ");
constexpr uint16_t kRowLINFLINESIZ = Row("LINFLINESIZ");
constexpr uint16_t kRowLLEVEL = Row("LLEVEL");
constexpr uint16_t kRowLLUMTYPE = Row("LLUMTYPE");

constexpr uint32_t kFramingGreen = 0x008000;  // red 0, green 128, blue 0 as 0x00BBGGRR
// Upper limit for the pixel and line counts passed on: a register value of 70000 is handled as
// 65535.
constexpr uint32_t kMaxLogoSize = 65535;

using P = DoubleLogoProperty;

// Registers passed to the framing control of a side, with the LMODE in which they are.
struct FramingRow {
  uint16_t row;
  LogoSide side;
  DoubleLogoProperty property;
};
constexpr FramingRow kCaptureRows[] = {
    {Row("LHPCAP"), kLogoMain, P::LHPCAP},
    {Row("LVPCAP"), kLogoMain, P::LVPCAP},
    {Row("LHSCAP"), kLogoMain, P::LHSCAP},
    {Row("LVSCAP"), kLogoMain, P::LVSCAP},
};
constexpr FramingRow kPositionRows[] = {
    {Row("LHPOS1M"), kLogoMain, P::LHPOS1x},    {Row("LVPOS1M"), kLogoMain, P::LVPOS1x},
    {Row("LHPOS2M"), kLogoMain, P::LHPOS2x},    {Row("LVPOS2M"), kLogoMain, P::LVPOS2x},
    {Row("LHPOS1P"), kLogoPreview, P::LHPOS1x}, {Row("LVPOS1P"), kLogoPreview, P::LVPOS1x},
    {Row("LHPOS2P"), kLogoPreview, P::LHPOS2x}, {Row("LVPOS2P"), kLogoPreview, P::LVPOS2x},
};
constexpr FramingRow kSizeRows[] = {
    {Row("LHSIZ1M"), kLogoMain, P::LHSIZ1x},    {Row("LVSIZ1M"), kLogoMain, P::LVSIZ1x},
    {Row("LHSIZ2M"), kLogoMain, P::LHSIZ2x},    {Row("LVSIZ2M"), kLogoMain, P::LVSIZ2x},
    {Row("LHSIZ1P"), kLogoPreview, P::LHSIZ1x}, {Row("LVSIZ1P"), kLogoPreview, P::LVSIZ1x},
    {Row("LHSIZ2P"), kLogoPreview, P::LHSIZ2x}, {Row("LVSIZ2P"), kLogoPreview, P::LVSIZ2x},
};
// Logo pixel and line counts: main then preview, logo 1 then 2.
struct SizeRows {
  uint16_t pixels1, lines1, pixels2, lines2;
};
// Indexed by LogoSide, so the order of the two entries must follow the values of that enum.
constexpr std::array<SizeRows, kLogoSides> kLogoSizeRows = {{
    {Row("LPIXELSIZ1M"), Row("LLINESIZ1M"), Row("LPIXELSIZ2M"), Row("LLINESIZ2M")},
    {Row("LPIXELSIZ1P"), Row("LLINESIZ1P"), Row("LPIXELSIZ2P"), Row("LLINESIZ2P")},
}};
// A change in one of these rows redraws the whole capture timing display, so their order doesn't
// matter.
constexpr uint16_t kCaptureTimingRows[] = {Row("LTIMECAP"),    Row("LREFRESHCAP"), Row("LNFRAMESCAP"),
                                           Row("LFMAXCAP"),    Row("LINFREFRESH"), Row("REFFRQM")};

// Null means the row is not in the table, which callers use as their test. The result points into
// the static table, so it stays valid.
template <size_t N>
const FramingRow* Find(const FramingRow (&rows)[N], uint16_t row) {
  for (const FramingRow& r : rows)
    if (r.row == row) return &r;
  return nullptr;
}

// Inputs count from 1, so 0 is rejected as well as anything above kInputs. Callers use this before
// indexing arrays by input.
bool IsInput(uint32_t input) { return input >= 1 && input <= uint32_t(LogoAssignment::kInputs); }
bool Recording(uint32_t LMODE) { return LMODE == kModeRecordLogo || LMODE == kModeRecordAnimatedLogo; }

}  // namespace

LogoRules::LogoRules(const LogoRulesParts& parts)
    : sink_(parts.sink),
      pointer_(parts.pointer),
      names_(parts.names),
      mainHost_(parts.mainHost),
      previewHost_(parts.previewHost),
      adjustments_(parts.sink, parts.pointer, parts.makeTimer, parts.decimalSeparator),
      store_(parts.sink, parts.gauge, parts.timingFile) {
  // The callback captures this, so it stays bound to this very object; a copied or moved LogoRules
  // would still call back into the first one.
  store_.OnLogoStoreDone = [this] { QueryLogoInfo(); };
}

LogoRules::~LogoRules() = default;

// Keeps the bare pointers without owning them; either may be null. Nothing is sent to the new
// hosts here, so they get their framing values with the next refresh or register change.
void LogoRules::SetHosts(IDoubleLogoHost* mainHost, IDoubleLogoHost* previewHost) {
  mainHost_ = mainHost;
  previewHost_ = previewHost;
}

// Without a host for the side the value is dropped. That is harmless to later display because the
// refresh methods read the registers again.
void LogoRules::SetFraming(LogoSide side, int property, uint32_t value) {
  if (IDoubleLogoHost* host = Host(side)) host->SetFraming(DoubleLogoProperty(property), value);
}

uint32_t LogoRules::Input(LogoSide side) const { return sink_.Value(side == kLogoPreview ? kRowICHP : kRowICHM); }

LogoView LogoRules::Changed(uint16_t row) {
  LogoView view;
  const uint32_t LMODE = sink_.Value(kRowLMODE);
  const uint32_t value = sink_.Value(row);

  if (row == kRowLMODE) return LMODEChanged();
  if (row == Row("LSTORE")) {
    view.storeButton = store_.LSTOREChanged();
    return view;
  }
  // LPLOGO1 and LPLOGO2 change the assignment of a single input, LGLOGO1 and LGLOGO2 the global
  // state of a logo. Both can change which groups are enabled, so the controls of both sides are
  // worked out again.
  if (row == Row("LPLOGO1") || row == Row("LPLOGO2") || row == Row("LGLOGO1") || row == Row("LGLOGO2")) {
    const int logo = row == Row("LPLOGO1") || row == Row("LGLOGO1") ? 1 : 2;
    if (row == Row("LPLOGO1") || row == Row("LPLOGO2")) {
      // The reported value is filed under the input PCHAN holds at this moment, so PCHAN must
      // already be up to date in the sink.
      assignment_.LPLOGOReported(logo, sink_.Value(kRowPCHAN), value);
      view.selectors[size_t(logo - 1)] = assignment_.SelectorIndexes(logo);
    } else {
      assignment_.LGLOGOReported(logo, value);
    }
    // UpdateLogoControls starts from a new view, so the selector indexes gathered above have to be
    // copied into it or they would be lost.
    LogoView both = UpdateLogoControls(true, true);
    both.selectors = view.selectors;
    return both;
  }
  if (row == Row("LEMPTYL")) {
    memories_.LEMPTYLChanged(value);
    view.logoItemsEnabled = memories_.LogoItemsEnabled();
    view.applyUserNames = true;
    return view;
  }
  if (row == Row("LEMPTYF")) {
    memories_.LEMPTYFChanged(value);
    view.framesAvailable = memories_.FramesAvailable();
    view.applyUserNames = true;
    view.updateFadeFrameCache = true;
    return view;
  }
  // The line count triggers the evaluation of a memory's size report. Index and pixel count are
  // taken from the sink here, so they must have arrived before it. The result tells whether the
  // logo or the frame availability is now complete, and only that part of the view is filled.
  if (row == kRowLINFLINESIZ) {
    switch (memories_.LINFLINESIZReported(sink_.Value(kRowLINFINDEX), sink_.Value(kRowLINFPIXELSIZ), value,
                                          sink_.Value(kRowOHSIZM), sink_.Value(kRowOVSIZM))) {
      case LogoMemories::Settled::Logos: view.logoItemsEnabled = memories_.LogoItemsEnabled(); break;
      case LogoMemories::Settled::Frames:
        view.framesAvailable = memories_.FramesAvailable();
        view.updateFadeFrameCache = true;
        break;
      case LogoMemories::Settled::Nothing: break;
    }
    return view;
  }
  if (const std::optional<LogoTrio> trio = LogoAdjustments::TrioOf(row)) {
    adjustments_.Echo(*trio);
    // Capture framing takes the raw register value and only in the two record modes. Position
    // framing takes the value the trio shows, only in normal mode, and is skipped when the trio
    // has none.
    if (const FramingRow* r = Find(kCaptureRows, row); r && Recording(LMODE))
      SetFraming(r->side, int(r->property), value);
    if (const FramingRow* r = Find(kPositionRows, row); r && LMODE == kModeNormal)
      if (const std::optional<uint32_t> shown = adjustments_.ShownValue(*trio))
        SetFraming(r->side, int(r->property), *shown);
    if (row == kRowLLEVEL) view.loaderLumaLevel = value;
    return view;
  }
  if (const FramingRow* r = Find(kSizeRows, row)) {
    if (LMODE == kModeNormal) SetFraming(r->side, int(r->property), value);
    return view;
  }
  if (row == kRowLLUMTYPE) {
    view.lumaKeyType = adjustments_.LumaKeyTypeIndex();
    view.loaderLumaType = value;
    return view;
  }
  if (std::find(std::begin(kCaptureTimingRows), std::end(kCaptureTimingRows), row) != std::end(kCaptureTimingRows)) {
    view.captureTiming = adjustments_.ShowCaptureTiming();
    return view;
  }
  // One changed count recomputes the sizes of both sides, since the status shows them together.
  // Only the counts of logo 1, on either side, also move the store gauge's maximum.
  for (const SizeRows& sizes : kLogoSizeRows) {
    if (row == sizes.pixels1 || row == sizes.lines1 || row == sizes.pixels2 || row == sizes.lines2) {
      view.statusSizes = UpdateLogoSizes();
      if (row == sizes.pixels1 || row == sizes.lines1) store_.RefreshGaugeMax();
      return view;
    }
  }
  // The output size has a single pair of registers, so both framing hosts get the same value. The
  // view stays empty, as it does for a row that no branch handles.
  if (row == kRowOHSIZM || row == kRowOVSIZM) {
    const DoubleLogoProperty property = row == kRowOHSIZM ? P::OHSIZx : P::OVSIZx;
    SetFraming(kLogoMain, int(property), value);
    SetFraming(kLogoPreview, int(property), value);
  }
  return view;
}

LogoView LogoRules::LMODEChanged() {
  const uint32_t LMODE = sink_.Value(kRowLMODE);
  const LogoModeLayout layout = LayoutFor(LMODE);
  modes_.Remember(LMODE);
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    SetFraming(side, int(P::LMODE), LMODE);
    if (IDoubleLogoHost* host = Host(side)) host->SetHostWidth(0);
  }
  // The main host's framing is shown or hidden to suit the mode, whereas the preview host is only
  // ever closed here; opening it is left to FramingPreviewClicked.
  if (mainHost_) mainHost_->SetFramingVisible(layout.mainFramingShown);
  if (layout.closePreviewHost && previewHost_) previewHost_->CloseHost();

  // The mode's own fields are added after this call because it returns a new view.
  LogoView view = UpdateLogoControls(true, true);
  view.closeLoader = true;
  view.mainTab = MainModeTab(LMODE);
  view.previewTab = PreviewModeTab(LMODE);
  view.layout = layout;
  return view;
}

LogoView LogoRules::UpdateMainLogoControls() { return UpdateLogoControls(true, false); }

LogoView LogoRules::UpdatePreviewLogoControls() { return UpdateLogoControls(false, true); }

LogoView LogoRules::UpdateLogoControls(bool main, bool preview) {
  LogoView view;
  const uint32_t LMODE = sink_.Value(kRowLMODE);
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    const uint32_t input = Input(side);
    // The input is set for both sides even when only one is asked for, because RefreshLogoFraming
    // below shows the trios of both. With main true and preview false, the preview side stops at
    // the next line and its enabled flags stay unset in the view.
    adjustments_.SetInput(side, input);
    if (side == kLogoMain ? !main : !preview) continue;
    for (int logo : {1, 2}) {
      const bool hasLogo = IsInput(input) && assignment_.HasLogo(side, logo, input);
      (logo == 1 ? view.logo1Enabled : view.logo2Enabled)[side] =
          LogoGroupEnabled(LMODE, hasLogo, assignment_.Global(logo));
    }
  }
  RefreshLogoFraming();
  ShowCurrentLogoNames(view);
  view.statusSizes = UpdateLogoSizes();
  return view;
}

// Brings trios and framing back in line with the registers. The trios are shown in every mode, but
// capture values reach the host only while recording, and positions and sizes only in normal mode.
void LogoRules::RefreshLogoFraming() {
  const uint32_t LMODE = sink_.Value(kRowLMODE);
  for (const FramingRow& r : kCaptureRows) {
    // TrioOf is dereferenced unchecked, so each row in kCaptureRows and kPositionRows must belong
    // to a trio.
    adjustments_.Show(*LogoAdjustments::TrioOf(r.row));
    if (Recording(LMODE)) SetFraming(r.side, int(r.property), sink_.Value(r.row));
  }
  for (const FramingRow& r : kPositionRows) {
    const LogoTrio trio = *LogoAdjustments::TrioOf(r.row);
    adjustments_.Show(trio);
    const std::optional<uint32_t> shown = adjustments_.ShownValue(trio);
    if (shown && LMODE == kModeNormal) SetFraming(r.side, int(r.property), *shown);
  }
  for (const FramingRow& r : kSizeRows)
    if (LMODE == kModeNormal) SetFraming(r.side, int(r.property), sink_.Value(r.row));
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    const uint32_t input = Input(side);
    SetFraming(side, int(P::Logo1), assignment_.HasLogo(side, 1, input) ? 1 : 0);
    SetFraming(side, int(P::Logo2), assignment_.HasLogo(side, 2, input) ? 1 : 0);
  }
}

// The hosts get the clamped counts whether or not a logo is assigned, but the status gets 0 for a
// missing one. With 70000 pixels and no logo 1 on the current input, the host receives 65535 and
// the status 0.
StatusLogoSizes LogoRules::UpdateLogoSizes() {
  std::array<std::array<uint32_t, 4>, kLogoSides> shown{};
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    const SizeRows& rows = kLogoSizeRows[side];
    const uint32_t pixels1 = std::min(sink_.Value(rows.pixels1), kMaxLogoSize);
    const uint32_t lines1 = std::min(sink_.Value(rows.lines1), kMaxLogoSize);
    const uint32_t pixels2 = std::min(sink_.Value(rows.pixels2), kMaxLogoSize);
    const uint32_t lines2 = std::min(sink_.Value(rows.lines2), kMaxLogoSize);
    SetFraming(side, int(P::PIXELSIZ1), pixels1);
    SetFraming(side, int(P::PIXELSIZ2), pixels2);
    SetFraming(side, int(P::LINESIZ1), lines1);
    SetFraming(side, int(P::LINESIZ2), lines2);
    const uint32_t input = Input(side);
    const bool has1 = assignment_.HasLogo(side, 1, input);
    const bool has2 = assignment_.HasLogo(side, 2, input);
    shown[side] = {has1 ? pixels1 : 0, has1 ? lines1 : 0, has2 ? pixels2 : 0, has2 ? lines2 : 0};
  }
  const auto& m = shown[kLogoMain];
  const auto& p = shown[kLogoPreview];
  return {m[0], m[1], m[2], m[3], p[0], p[1], p[2], p[3]};
}

void LogoRules::ShowCurrentLogoNames(LogoView& view) const {
  const auto texts = SelectorTexts();
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    const uint32_t input = Input(side);
    if (!IsInput(input)) continue;  // no input, or a frame: the labels keep their text
    const size_t top = side == kLogoMain ? kStateTopMain : kStateTopPreview;
    // Logo 1 and logo 2 take neighbouring labels. With main input 3, the label at kStateTopMain
    // gets texts[0][3] and the one after it texts[1][3].
    view.stateLabels[top] = texts[0][input];
    view.stateLabels[top + 1] = texts[1][input];
  }
}

LogoView LogoRules::LinkDropped() {
  LogoView view;
  view.storeButton = store_.LinkDropped();
  adjustments_.LinkDropped();
  return view;
}

LogoView LogoRules::TabControl_ModeChange(LogoModes::Strip strip, int tab) {
  const ModeTabClick click = modes_.TabControl_ModeChange(sink_, strip, tab);
  LogoView view;
  view.openLoader = click.openLoader;
  view.mainTab = click.mainTab;
  view.previewTab = click.previewTab;
  return view;
}

// Leaving or entering a settings page acts like a click on tab 0 of both strips. Where both clicks
// return a tab, the preview strip's answer wins.
LogoView LogoRules::PageChanged(bool logoPageShown, bool previewPanelShown, bool mainWindowFocused) {
  LogoView view = TabControl_ModeChange(LogoModes::Strip::Main, 0);
  const LogoView preview = TabControl_ModeChange(LogoModes::Strip::Preview, 0);
  if (preview.mainTab) view.mainTab = preview.mainTab;
  if (preview.previewTab) view.previewTab = preview.previewTab;
  // The preview host stays open only if the logo page is shown and the main window lacks the
  // focus.
  if (previewHost_ && !(logoPageShown && !mainWindowFocused)) previewHost_->CloseHost();
  // Read after the two tab changes so that it includes whatever they wrote.
  const uint32_t LMODE = sink_.Value(kRowLMODE);
  if (previewPanelShown && LMODE != kModeNormal)
    sink_.Write(kRowLMODE, kModeNormal);
  else if (LMODE == kModeNormal)
    PointChannelAtInput(0);
  // LMODE is still the value read above, so this runs only if the mode was normal before any write
  // here. In that case the main input was pointed at first and the preview input follows, so the
  // later call decides; with no valid preview input the main one stands.
  if (logoPageShown && previewPanelShown && LMODE == kModeNormal) PointChannelAtInput(1);
  return view;
}

LogoView LogoRules::CurrentLogoModeTab(int mainStripTab) {
  LogoView view;
  view.mainTab = modes_.CurrentLogoModeTab(mainStripTab);
  return view;
}

StoreList LogoRules::StoreButtonClicked(LogoSide side) {
  return store_.FillStoreList(side, names_, memories_.LogoEmptyFlags(), memories_.FrameEmptyFlags());
}

LogoView LogoRules::SelectorClicked(int logo, int input, int itemIndex) {
  assignment_.SelectorClicked(sink_, pointer_, logo, input, itemIndex);
  LogoView view;
  // The index is read back from the assignment, so the selector shows what is held there and not
  // simply the item clicked. The check keeps other logo numbers from indexing outside the array.
  if (logo == 1 || logo == 2) view.selectors[size_t(logo - 1)] = assignment_.SelectorIndexes(logo);
  return view;
}

void LogoRules::FramingMainClicked() {
  if (mainHost_) mainHost_->ShowHost();
  RefreshLogoFraming();
}

// The colour is sent before the host is shown. In the record modes a click closes the host instead
// of opening it.
void LogoRules::FramingPreviewClicked() {
  if (previewHost_) {
    previewHost_->SetFraming(P::Color, kFramingGreen);
    if (Recording(sink_.Value(kRowLMODE)))
      previewHost_->CloseHost();
    else
      previewHost_->ShowHost();
  }
  RefreshLogoFraming();
}

// Bus 1 means the preview side, any other number the main side. If that side's input is not a
// valid one, the pointer is left alone and the result is false.
bool LogoRules::PointChannelAtInput(int bus) {
  const uint32_t input = Input(bus == 1 ? kLogoPreview : kLogoMain);
  return IsInput(input) && pointer_.PointAt(input);
}

LogoView LogoRules::ApplyUserNames() const {
  LogoView view;
  view.names = memories_.Names(names_);
  view.selectors[0] = assignment_.SelectorIndexes(1);
  view.selectors[1] = assignment_.SelectorIndexes(2);
  ShowCurrentLogoNames(view);
  return view;
}

// Searches LogoMenuMap backwards, from menu item to memory number. If LogoMenuMap[4] equals
// itemIndex, the caption is built for memory 4 with its user name and empty flag; items outside
// the map keep their fixed caption. An index such as -1 gives an empty text.
std::string LogoRules::LogoItemCaption(int itemIndex) const {
  if (itemIndex < 0 || itemIndex >= int(LogoMenuItems.size())) return {};
  for (int k = 1; k <= 9; ++k)
    if (LogoMenuMap[size_t(k)] == itemIndex) return LogoMenuCaption(names_, memories_.LogoEmptyFlags(), k);
  return LogoMenuItems[size_t(itemIndex)].caption;
}

// Element 0 of each row stays empty, so the texts can be indexed directly by input number.
std::array<std::array<std::string, LogoAssignment::kInputs + 1>, 2> LogoRules::SelectorTexts() const {
  std::array<std::array<std::string, LogoAssignment::kInputs + 1>, 2> texts;
  for (int logo : {1, 2}) {
    const auto indexes = assignment_.SelectorIndexes(logo);
    for (size_t input = 1; input < indexes.size(); ++input)
      texts[size_t(logo - 1)][input] = LogoItemCaption(indexes[input]);
  }
  return texts;
}
