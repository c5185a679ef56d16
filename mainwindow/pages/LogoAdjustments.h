#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/VersionInfo.h"
#include "mainwindow/pages/LogoModes.h"
#include "windows/RegisterSink.h"

class AdjustmentTrio;
class ILinkTimer;

// The adjustment trios of the logo page.
enum LogoTrio : int {
  kTrioLHPCAP,  // capture window: one trio for the main and the preview bar and edit
  kTrioLVPCAP,
  kTrioLHSCAP,
  kTrioLVSCAP,
  kTrioLHPOS1M,  // logo positions of the main input (ICHM)
  kTrioLVPOS1M,
  kTrioLHPOS2M,
  kTrioLVPOS2M,
  kTrioLHPOS1P,  // ... and of the preview input (ICHP)
  kTrioLVPOS1P,
  kTrioLHPOS2P,
  kTrioLVPOS2P,
  kTrioLLEVEL,
  kTrioLBACKCOLOR,
  kTrioLTRANS1M,
  kTrioLTRANS2M,
  kTrioLTRANS1P,
  kTrioLTRANS2P,
  kTrioLLOGODUR,
  kTrioLFRAMEDUR,
  kLogoTrios
};

// A trio of the page: its register, its bars and edits by name (nullptr past the last), the
// bars' range and large step, and what the edits accept in device units. Paced trios wait for
// the device's echo between writes; a per-input trio adjusts the main or the preview input.
// Transparency bars run in tenths of the device unit; the fade edits read and show seconds.
struct LogoTrioDescription {
  uint16_t row = 0;
  std::array<const char*, 3> bars{};
  std::array<const char*, 3> edits{};
  int32_t barMin = 0;
  int32_t barMax = 255;
  int32_t largeStep = 10;
  int32_t editMin = 0;
  int32_t editMax = 255;
  bool paced = false;
  std::optional<LogoSide> input = std::nullopt;
  int32_t barScale = 1;
  int places = 0;
};

inline constexpr std::array<LogoTrioDescription, kLogoTrios> LogoTrios = {{
    {.row = detail::RowOf("LHPCAP"),
     .bars = {"new_ScrollBar_hpos_logo_1M", "new_ScrollBar_hpos_logo_1P"},
     .edits = {"new_Edit_lhpos_1M", "new_Edit_lhpos_1P"},
     .paced = true},
    {.row = detail::RowOf("LVPCAP"),
     .bars = {"new_ScrollBar_vpos_logo_1M", "new_ScrollBar_vpos_logo_1P"},
     .edits = {"new_Edit_lvpos_1M", "new_Edit_lvpos_1P"},
     .paced = true},
    {.row = detail::RowOf("LHSCAP"),
     .bars = {"new_ScrollBar_hsiz_logo_1M", "new_ScrollBar_hsiz_logo_1P"},
     .edits = {"new_Edit_lhsiz_1M", "new_Edit_lhsiz_1P"},
     .paced = true},
    {.row = detail::RowOf("LVSCAP"),
     .bars = {"new_ScrollBar_vsiz_logo_1M", "new_ScrollBar_vsiz_logo_1P"},
     .edits = {"new_Edit_lvsiz_1M", "new_Edit_lvsiz_1P"},
     .paced = true},
    {.row = detail::RowOf("LHPOS1M"), .bars = {"ScrollBar_hpos_logo_1M"}, .edits = {"Edit_lhpos_1M"}, .paced = true,
     .input = kLogoMain},
    {.row = detail::RowOf("LVPOS1M"), .bars = {"ScrollBar_vpos_logo_1M"}, .edits = {"Edit_lvpos_1M"}, .paced = true,
     .input = kLogoMain},
    {.row = detail::RowOf("LHPOS2M"), .bars = {"ScrollBar_hpos_logo_2M"}, .edits = {"Edit_lhpos_2M"}, .paced = true,
     .input = kLogoMain},
    {.row = detail::RowOf("LVPOS2M"), .bars = {"ScrollBar_vpos_logo_2M"}, .edits = {"Edit_lvpos_2M"}, .paced = true,
     .input = kLogoMain},
    {.row = detail::RowOf("LHPOS1P"), .bars = {"ScrollBar_hpos_logo_1P"}, .edits = {"Edit_lhpos_1P"}, .paced = true,
     .input = kLogoPreview},
    {.row = detail::RowOf("LVPOS1P"), .bars = {"ScrollBar_vpos_logo_1P"}, .edits = {"Edit_lvpos_1P"}, .paced = true,
     .input = kLogoPreview},
    {.row = detail::RowOf("LHPOS2P"), .bars = {"ScrollBar_hpos_logo_2P"}, .edits = {"Edit_lhpos_2P"}, .paced = true,
     .input = kLogoPreview},
    {.row = detail::RowOf("LVPOS2P"), .bars = {"ScrollBar_vpos_logo_2P"}, .edits = {"Edit_lvpos_2P"}, .paced = true,
     .input = kLogoPreview},
    {.row = detail::RowOf("LLEVEL"),
     .bars = {"new_ScrollBar_luma_key_M", "new_ScrollBar_luma_key_P"},
     .edits = {"new_Edit_luma_key_M", "new_Edit_luma_key_P"}},
    // The bars cover the register's range; the edits take 0..255, which the device keeps within it.
    {.row = detail::RowOf("LBACKCOLOR"),
     .bars = {"ScrollBar_black_logo_M", "ScrollBar_black_logo_P"},
     .edits = {"Edit_black_logo_M", "Edit_black_logo_P"},
     .barMax = 7,
     .largeStep = 1},
    {.row = detail::RowOf("LTRANS1M"), .bars = {"OWDScrollBar_Transparence_ltrans1M"},
     .edits = {"Edit_Transparence_ltrans1M"}, .barMax = 150, .editMax = 15, .barScale = 10},
    {.row = detail::RowOf("LTRANS2M"), .bars = {"OWDScrollBar_Transparence_ltrans2M"},
     .edits = {"Edit_Transparence_ltrans2M"}, .barMax = 150, .editMax = 15, .barScale = 10},
    {.row = detail::RowOf("LTRANS1P"), .bars = {"OWDScrollBar_Transparence_ltrans1P"},
     .edits = {"Edit_Transparence_ltrans1P"}, .barMax = 150, .editMax = 15, .barScale = 10},
    {.row = detail::RowOf("LTRANS2P"), .bars = {"OWDScrollBar_Transparence_ltrans2P"},
     .edits = {"Edit_Transparence_ltrans2P"}, .barMax = 150, .editMax = 15, .barScale = 10},
    // Hundredths of a second, typed and shown as seconds.
    {.row = detail::RowOf("LLOGODUR"),
     .bars = {"ScrollBar_Logo_Fade_duration_M", "ScrollBar_Logo_Fade_duration_P"},
     .edits = {"Edit_Logo_Fade_duration_M", "Edit_Logo_Fade_duration_P"},
     .barMin = 15,
     .editMin = 15,
     .places = 2},
    // Tenths of a second, typed and shown as seconds; the third pair is the transitions page's.
    {.row = detail::RowOf("LFRAMEDUR"),
     .bars = {"ScrollBar_Frame_Fade_duration_M", "ScrollBar_Frame_Fade_duration_P", "ScrollBar_frame2_fade_duration"},
     .edits = {"Edit_Frame_Fade_duration_M", "Edit_Frame_Fade_duration_P", "Edit_Frame2_Fade_duration"},
     .barMin = 5,
     .barMax = 50,
     .largeStep = 5,
     .editMin = 5,
     .editMax = 50,
     .places = 1},
}};

// The capture time of an animated logo: ScrollBar_LTIMECAP (0..100, writes on every scroll
// event) and the read-only Edit_LTIMECAP.
struct CaptureTiming {
  int32_t bar = 0;
  std::string text;  // seconds, "s-", pictures per second, "fps"

  bool operator==(const CaptureTiming&) const = default;
};

// Items of OWDRadioGroup_LumaKeyTypeM and _P (LLUMTYPE).
inline constexpr std::array<const char*, 2> LumaKeyTypeItems = {"Black", "White"};

// The logo page's trios and the controls beside them: per-input logo positions through the
// channel pointer, paced capture window and positions, luma key, background colour,
// transparencies, fades and the capture time.
class LogoAdjustments {
 public:
  using TimerFactory = std::function<std::unique_ptr<ILinkTimer>()>;

  // inputWriter is the channel pointer; timers time the paced trios' echoes; the fade edits
  // show the decimal separator given.
  LogoAdjustments(IRegisterSink& sink, IChannelWriter& inputWriter, const TimerFactory& makeTimer,
                  char decimalSeparator);
  ~LogoAdjustments();
  LogoAdjustments(const LogoAdjustments&) = delete;
  LogoAdjustments& operator=(const LogoAdjustments&) = delete;

  AdjustmentTrio& Trio(LogoTrio trio) { return *trios_[size_t(trio)]; }
  static std::optional<LogoTrio> TrioOf(uint16_t row);

  // The input a side adjusts (ICHM, ICHP). Positions of an input outside 1..8 are neither
  // written nor shown; values still pending for the previous input are dropped.
  void SetInput(LogoSide side, uint32_t input);
  uint32_t Input(LogoSide side) const { return inputs_[size_t(side)]; }
  // The value a trio shows: a per-input position is that of the side's input.
  std::optional<uint32_t> ShownValue(LogoTrio trio) const;
  // The register's change event: shown, and the next paced value released.
  void Echo(LogoTrio trio);
  // Shown again without taking it as an echo.
  void Show(LogoTrio trio);
  void LinkDropped();

  // ShowCaptureTiming, from LTIMECAP, LREFRESHCAP and REFFRQM.
  CaptureTiming ShowCaptureTiming() const;
  void CaptureTimeScrolled(int32_t position);

  // OWDRadioGroup_LumaKeyTypeM / _P: a click writes LLUMTYPE; the echo selects an item.
  void LumaKeyTypeClicked(int itemIndex);
  std::optional<int> LumaKeyTypeIndex() const;
  // The loader's luma key level and type.
  void LogoLoadLumaKeyChange(uint32_t level);
  void LogoLoadLumaTypeChange(uint32_t type);

 private:
  class InputWriter;

  IRegisterSink& sink_;
  std::unique_ptr<InputWriter> inputWriter_;
  std::array<std::unique_ptr<ILinkTimer>, kLogoTrios> timers_;
  std::array<std::unique_ptr<AdjustmentTrio>, kLogoTrios> trios_;
  std::array<uint32_t, kLogoSides> inputs_{};
  char decimalSeparator_;
};
