/*
 * Turns each LMODE value into what the logo page should show, and keeps track of which logo and
 * frame memories can be offered, without touching a widget. A click on a mode tab goes to
 * TabControl_ModeChange, which writes LMODE through the sink and hands back tabs to restore when
 * the write is dropped. LayoutFor and LogoGroupEnabled then describe the page for a given mode. On
 * the memory side, reported masks and sizes are stored as flags, and the availability and caption
 * methods combine those flags whenever they are asked.
 */
#include "mainwindow/pages/LogoModes.h"

#include "windows/UserNames.h"
#include "mainwindow/VersionInfo.h"
#include "windows/RegisterSink.h"

namespace {

constexpr uint16_t kRowLMODE = detail::RowOf("LMODE");
constexpr uint16_t kRowLINFINDEX = detail::RowOf("LINFINDEX");
constexpr uint16_t kRowLINFPIXELSIZ = detail::RowOf("LINFPIXELSIZ");
constexpr uint16_t kRowLINFLINESIZ = detail::RowOf("LINFLINESIZ");

// In both pairs the list lies 12 below the top of the panel (284 and 296, 40 and 52), so the two
// values of a pair have to change together.
constexpr int kStoreTopNormal = 284;
constexpr int kStoreListTopNormal = 296;
constexpr int kStoreTopErase = 40;
constexpr int kStoreListTopErase = 52;

// Bit k becomes flags[k] and bits from N up are dropped. With N = 9, mask 0x101 sets flags 0 and
// 8, which are memories 1 and 9.
template <size_t N>
std::array<bool, N> DecodeMask(uint32_t mask) {
  std::array<bool, N> flags{};
  for (size_t k = 0; k < N; ++k) flags[k] = (mask >> k) & 1;
  return flags;
}

}  // namespace

// The value cannot be used as the tab directly for frames: LMODE 5 would select "Transfer". So 4
// and 5 both give tab 4, 0 to 3 give themselves, and 6 or more gives -1.
int MainModeTab(uint32_t LMODE) {
  if (LMODE == kModeEraseFrames) return kEraseTab;
  return LMODE <= kModeEraseLogos ? int(LMODE) : -1;
}

int PreviewModeTab(uint32_t LMODE) { return LMODE == kModeNormal ? 0 : -1; }

// Starts from the defaults, everything hidden, and each case adds what its mode shows. An optional
// left unset means the page keeps its present caption or position, so normal use does not restore
// the store caption.
LogoModeLayout LayoutFor(uint32_t LMODE) {
  LogoModeLayout layout;
  auto show = [&](LogoGroup group) {
    layout.groupShown[kLogoMain][group] = true;
    layout.groupShown[kLogoPreview][group] = true;
  };
  auto recording = [&] {
    layout.storeCaptionMain = layout.storeCaptionPreview = "STORE";
    layout.panelStoreTop = kStoreTopNormal;
    layout.storeListMainTop = kStoreListTopNormal;
  };
  switch (LMODE) {
    case kModeNormal:
      show(kGroupLogo1Position);
      show(kGroupLogo2Position);
      show(kGroupLogoFade);
      layout.mainFramingShown = true;
      layout.stateLabelsShown = true;
      layout.panelStoreTop = kStoreTopNormal;
      layout.storeListMainTop = kStoreListTopNormal;
      break;
    case kModeRecordLogo:
    case kModeRecordAnimatedLogo:
      show(kGroupCaptureWindow);
      show(kGroupLumaKey);
      show(kGroupBackgroundColour);
      show(kGroupStoreButton);
      if (LMODE == kModeRecordAnimatedLogo) layout.groupShown[kLogoMain][kGroupRecordingTime] = true;
      layout.mainFramingShown = true;
      layout.positionEditsEnabled = false;
      recording();
      break;
    case kModeRecordFrame:
      show(kGroupPicture);
      show(kGroupStoreButton);
      layout.groupShown[kLogoPreview][kGroupLumaKey] = true;
      layout.groupShown[kLogoPreview][kGroupBackgroundColour] = true;
      layout.closePreviewHost = true;
      recording();
      break;
    case kModeEraseLogos:
    case kModeEraseFrames:
      layout.eraseButtonsShown = true;
      layout.storeCaptionMain = "ERASE";
      layout.panelStoreTop = kStoreTopErase;
      layout.storeListMainTop = kStoreListTopErase;
      layout.closePreviewHost = true;
      break;
    default:
      break;
  }
  return layout;
}

std::optional<bool> LogoGroupEnabled(uint32_t LMODE, bool inputHasLogo, bool globalLogo) {
  if ((inputHasLogo && LMODE == kModeNormal) || globalLogo || LMODE == kModeRecordLogo ||
      LMODE == kModeRecordAnimatedLogo)
    return true;
  // Reached only without a global logo and outside the two logo recording modes. LMODE 4 with a
  // global logo has therefore already returned true, while without one it falls through to "no
  // change".
  if (LMODE == kModeNormal) return false;
  return std::nullopt;
}

ModeTabClick LogoModes::TabControl_ModeChange(IRegisterSink& sink, Strip strip, int tab) const {
  ModeTabClick click;
  const int tabs = strip == Strip::Main ? int(MainModeTabs.size()) : int(PreviewModeTabs.size());
  if (tab < 0 || tab >= tabs) return click;
  if (strip == Strip::Main && tab == kTransferTab) {
    click.openLoader = true;
    return click;
  }
  // The tab number is itself the LMODE value, so "Erase" writes 4, the logo erase mode. After a
  // dropped write the strips are taken back to the value the sink still holds, not to the clicked
  // tab.
  if (!sink.Write(kRowLMODE, uint32_t(tab))) {
    const uint32_t LMODE = sink.Value(kRowLMODE);
    click.mainTab = MainModeTab(LMODE);
    click.previewTab = PreviewModeTab(LMODE);
  }
  return click;
}

std::optional<int> LogoModes::CurrentLogoModeTab(int mainStripTab) const {
  if (mainStripTab != kTransferTab) return std::nullopt;
  return lastLogoModeTab_;
}

void LogoModes::CancelLogoMode(IRegisterSink& sink, bool mainWindowActive) {
  if (mainWindowActive && sink.Value(kRowLMODE) != kModeNormal) sink.Write(kRowLMODE, kModeNormal);
}

std::array<bool, 9> LogoMemories::DecodeLogoEmptyMask(uint32_t mask) { return DecodeMask<9>(mask); }

std::array<bool, 4> LogoMemories::DecodeFrameEmptyMask(uint32_t mask) { return DecodeMask<4>(mask); }

std::array<bool, 10> LogoMemories::LogoItemsEnabled() const {
  std::array<bool, 10> enabled{};
  // Results count from 1 but the empty flags count from 0: logo 9 reads logoEmpty_[8] and
  // tooLarge_[9].
  for (size_t k = 1; k <= 9; ++k) enabled[k] = !logoEmpty_[k - 1] && !tooLarge_[k];
  return enabled;
}

std::array<bool, 5> LogoMemories::FramesAvailable() const {
  std::array<bool, 5> available{};
  for (size_t k = 1; k <= 4; ++k) available[k] = !frameEmpty_[k - 1] && !tooLarge_[kFirstFrameIndex + k];
  return available;
}

LogoMemories::Settled LogoMemories::LINFLINESIZReported(uint32_t LINFINDEX, uint32_t LINFPIXELSIZ,
                                                        uint32_t LINFLINESIZ, uint32_t OHSIZM, uint32_t OVSIZM) {
  if (LINFINDEX == 0 || LINFINDEX >= uint32_t(kTooLargeFlags)) return Settled::Nothing;
  const bool tooLarge = LINFPIXELSIZ > OHSIZM && LINFLINESIZ > OVSIZM;
  // An unchanged flag reports Nothing, so repeated size reports do not make the caller grey the
  // menus again.
  if (tooLarge_[LINFINDEX] == tooLarge) return Settled::Nothing;
  tooLarge_[LINFINDEX] = tooLarge;
  return LINFINDEX < uint32_t(kFirstFrameIndex) ? Settled::Logos : Settled::Frames;
}

void LogoMemories::QueryLogoInfo(IRegisterSink& sink) {
  for (uint32_t index = 1; index <= 9; ++index) {
    // The size queries refer to the index just written, so a dropped write ends the loop rather
    // than asking sizes under the wrong index.
    if (!sink.Write(kRowLINFINDEX, index)) return;
    sink.Query(kRowLINFPIXELSIZ);
    sink.Query(kRowLINFLINESIZ);
  }
}

LogoPageNames LogoMemories::Names(const UserNames& names) const {
  LogoPageNames n;
  for (int k = 1; k <= 9; ++k) {
    n.logoItems[size_t(k - 1)] = LogoMenuCaption(names, logoEmpty_, k);
    n.logoEraseButtons[size_t(k - 1)] = LogoEraseCaption(names, logoEmpty_, k);
  }
  for (int k = 1; k <= 4; ++k) {
    n.frameItems[size_t(k - 1)] = FrameMenuCaption(names, frameEmpty_, k);
    n.frameEraseButtons[size_t(k - 1)] = FrameEraseCaption(names, frameEmpty_, k);
    n.frameInputKeys[size_t(k - 1)] = FrameInputKeyCaption(names, frameEmpty_, k);
    n.fadeFrameChoices[size_t(k - 1)] = FadeFrameCaption(names, k);
  }
  return n;
}
