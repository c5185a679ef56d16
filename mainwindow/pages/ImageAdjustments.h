#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "mainwindow/VersionInfo.h"
#include "mainwindow/pages/TrioDescription.h"

class IRegisterSink;
class SwitcherChannels;

// The columns of AdjustmentVisibilityTable: which adjustments a signal type offers.
enum AdjustmentColumn : int {
  kColOverscan,
  kColAlignment,
  kColBlackLevel,
  kColHue,
  kColClock,
  kColPhase,
  kColBrightness,
  kColContrast,
  kColColor,
  kColRed,
  kColGreen,
  kColBlue,
  kColSharpness,
  kColPreset,
  kAdjustmentColumns
};

inline constexpr int kSignalTypes = 11;

// Row: signal type (PRGBI 0..10); 1 = the column's controls are shown.
inline constexpr std::array<std::array<uint8_t, kAdjustmentColumns>, kSignalTypes> AdjustmentVisibilityTable = {{
    {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1},  // SDTV Composite
    {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1},  // SDTV Y/C
    {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1},  // SDTV YUV
    {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1},  // SDTV RGB/s TTL
    {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1},  // SDTV RGsB,S.O.G.
    {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1},  // SDTV RGB/s ana.
    {0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1},  // Computer,S.O.G.
    {0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1},  // Computer H&V/C,TTL/ana.
    {0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1},  // Computer DVI
    {0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1},  // HDTV YUV
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // Audio Only
}};

// Caption of the alignment button by signal type.
inline constexpr std::array<const char*, kSignalTypes> AlignmentCaptions = {
    "Reset", "Reset", "Reset", "Reset", "Reset", "Reset", "Centering", "Centering", "Centering", "Centering", "No Fct",
};

enum ImageHalf : int { kImageMain, kImagePreview, kImageHalves };

// The controls of each column, main half then preview half (nullptr past the last). The
// bevels Bevel_5, Bevel_6 and Bevel_7 stand in two columns each (6 and 9, 7 and 10, 8 and 11):
// the later column decides whether they show.
inline constexpr std::array<std::array<std::array<const char*, 4>, kAdjustmentColumns>, kImageHalves>
    AdjustmentColumnControls = {{
        {{
            {"Label_undoverscan_M", "RadioGroup_over_under_scan_M"},
            {"BitBtn_alignment_M"},
            {"Bevel_3_M", "Label_blacklevel_M", "ScrollBar_blacklevel_M", "Edit_blacklevel_M"},
            {"Bevel_4_M", "Label_hue_M", "ScrollBar_hue_M", "Edit_hue_M"},
            {"Bevel_clock_M", "Label_clock_M", "ScrollBar_clock_M", "Edit_clock_M"},
            {"Bevel_dphase_M", "Label_dphase_M", "ScrollBar_dphase_M", "Edit_dphase_M"},
            {"Bevel_5_M", "Label_brightness_M", "ScrollBar_brightness_M", "Edit_brightness_M"},
            {"Bevel_6_M", "Label_contrast_M", "ScrollBar_contrast_M", "Edit_contrast_M"},
            {"Bevel_7_M", "Label_color_M", "ScrollBar_color_M", "Edit_color_M"},
            {"Bevel_5_M", "Label_redlevel_M", "ScrollBar_redlevel_M", "Edit_redlevel_M"},
            {"Bevel_6_M", "Label_greenlevel_M", "ScrollBar_greenlevel_M", "Edit_greenlevel_M"},
            {"Bevel_7_M", "Label_bluelevel_M", "ScrollBar_bluelevel_M", "Edit_bluelevel_M"},
            {"Label_Sharpness_M", "ComboBox_Sharpness_M"},
            {"BitBtn_preset_M"},
        }},
        {{
            {"Label_undoverscan_P", "RadioGroup_over_under_scan_P"},
            {"BitBtn_alignment_P"},
            {"Bevel_3_P", "Label_blacklevel_P", "ScrollBar_blacklevel_P", "Edit_blacklevel_P"},
            {"Bevel_4_P", "Label_hue_P", "ScrollBar_hue_P", "Edit_hue_P"},
            {"Bevel_clock_P", "Label_clock_P", "ScrollBar_clock_P", "Edit_clock_P"},
            {"Bevel_dphase_P", "Label_dphase_P", "ScrollBar_dphase_P", "Edit_dphase_P"},
            {"Bevel_5_P", "Label_brightness_P", "ScrollBar_brightness_P", "Edit_brightness_P"},
            {"Bevel_6_P", "Label_contrast_P", "ScrollBar_contrast_P", "Edit_contrast_P"},
            {"Bevel_7_P", "Label_color_P", "ScrollBar_color_P", "Edit_color_P"},
            {"Bevel_5_P", "Label_redlevel_P", "ScrollBar_redlevel_P", "Edit_redlevel_P"},
            {"Bevel_6_P", "Label_greenlevel_P", "ScrollBar_greenlevel_P", "Edit_greenlevel_P"},
            {"Bevel_7_P", "Label_bluelevel_P", "ScrollBar_bluelevel_P", "Edit_bluelevel_P"},
            {"Label_Sharpness_P", "ComboBox_Sharpness_P"},
            {"BitBtn_preset_P"},
        }},
    }};

// Most trios show a byte: signed (-128..127) or as it is. Zoom sizes accept 105..200 %, the
// display of the registers' range 10..200. Bars start in the middle.
constexpr TrioDescription SignedTrio(uint16_t row, std::array<const char*, 2> bars, std::array<const char*, 2> edits) {
  return {row, bars, edits, DisplayConversion::Conversion1, 0, 255, 128, 10, -128, 127};
}
constexpr TrioDescription ByteTrio(uint16_t row, std::array<const char*, 2> bars, std::array<const char*, 2> edits) {
  return {row, bars, edits, DisplayConversion::Decimal, 0, 255, 128, 10, 0, 255};
}
constexpr TrioDescription ZoomSizeTrio(uint16_t row, std::array<const char*, 2> bars, std::array<const char*, 2> edits) {
  return {row, bars, edits, DisplayConversion::ConversionZoom, 0, 200, 100, 10, 105, 200};
}

// The adjustment trios of each half, main then preview.
inline constexpr int kImageTrios = 17;
inline constexpr std::array<std::array<TrioDescription, kImageTrios>, kImageHalves> ImageTrios = {{
    {{
        SignedTrio(detail::RowOf("HPOSM"), {"ScrollBar_hpos_M_video", "new_ScrollBar_hpos_video_M"}, {"Edit_hpos_M", "new_Edit_hpos_M"}),
        SignedTrio(detail::RowOf("VPOSM"), {"ScrollBar_vpos_M_video", "new_ScrollBar_vpos_video_M"}, {"Edit_vpos_M", "new_Edit_vpos_M"}),
        ByteTrio(detail::RowOf("HSIZM"), {"ScrollBar_hsiz_M_video", "new_ScrollBar_hsiz_video_M"}, {"Edit_hsize_M", "new_Edit_hsize_M"}),
        ByteTrio(detail::RowOf("VSIZM"), {"ScrollBar_vsiz_M_video", "new_ScrollBar_vsiz_video_M"}, {"Edit_vsize_M", "new_Edit_vsize_M"}),
        SignedTrio(detail::RowOf("BRGTM"), {"ScrollBar_blacklevel_M", "ScrollBar_brightness_M"}, {"Edit_blacklevel_M", "Edit_brightness_M"}),
        SignedTrio(detail::RowOf("CONTRM"), {"ScrollBar_contrast_M"}, {"Edit_contrast_M"}),
        SignedTrio(detail::RowOf("COLORM"), {"ScrollBar_color_M"}, {"Edit_color_M"}),
        SignedTrio(detail::RowOf("RLVM"), {"ScrollBar_redlevel_M"}, {"Edit_redlevel_M"}),
        SignedTrio(detail::RowOf("GLVM"), {"ScrollBar_greenlevel_M"}, {"Edit_greenlevel_M"}),
        SignedTrio(detail::RowOf("BLVM"), {"ScrollBar_bluelevel_M"}, {"Edit_bluelevel_M"}),
        ByteTrio(detail::RowOf("HUEM"), {"ScrollBar_hue_M"}, {"Edit_hue_M"}),
        {detail::RowOf("DIVM"), {"ScrollBar_clock_M"}, {"Edit_clock_M"}, DisplayConversion::Decimal, 512, 2800, 1656, 10, 512, 2800},
        {detail::RowOf("PHASEM"), {"ScrollBar_dphase_M"}, {"Edit_dphase_M"}, DisplayConversion::Decimal, 0, 31, 16, 4, 0, 31},
        ByteTrio(detail::RowOf("ZMHPM"), {"ScrollBar_hpos_zoom_M"}, {"Edit_hpos_zoom_M"}),
        ByteTrio(detail::RowOf("ZMVPM"), {"ScrollBar_vpos_zoom_M"}, {"Edit_vpos_zoom_M"}),
        ZoomSizeTrio(detail::RowOf("ZMHSZM"), {"ScrollBar_hsiz_zoom_M"}, {"Edit_hsiz_zoom_M"}),
        ZoomSizeTrio(detail::RowOf("ZMVSZM"), {"ScrollBar_vsiz_zoom_M"}, {"Edit_vsiz_zoom_M"}),
    }},
    {{
        SignedTrio(detail::RowOf("HPOSP"), {"ScrollBar_hpos_P_video", "new_ScrollBar_hpos_video_P"}, {"Edit_hpos_P", "new_Edit_hpos_P"}),
        SignedTrio(detail::RowOf("VPOSP"), {"ScrollBar_vpos_P_video", "new_ScrollBar_vpos_video_P"}, {"Edit_vpos_P", "new_Edit_vpos_P"}),
        ByteTrio(detail::RowOf("HSIZP"), {"ScrollBar_hsiz_P_video", "new_ScrollBar_hsiz_video_P"}, {"Edit_hsize_P", "new_Edit_hsize_P"}),
        ByteTrio(detail::RowOf("VSIZP"), {"ScrollBar_vsiz_P_video", "new_ScrollBar_vsiz_video_P"}, {"Edit_vsize_P", "new_Edit_vsize_P"}),
        SignedTrio(detail::RowOf("BRGTP"), {"ScrollBar_blacklevel_P", "ScrollBar_brightness_P"}, {"Edit_blacklevel_P", "Edit_brightness_P"}),
        SignedTrio(detail::RowOf("CONTRP"), {"ScrollBar_contrast_P"}, {"Edit_contrast_P"}),
        SignedTrio(detail::RowOf("COLORP"), {"ScrollBar_color_P"}, {"Edit_color_P"}),
        SignedTrio(detail::RowOf("RLVP"), {"ScrollBar_redlevel_P"}, {"Edit_redlevel_P"}),
        SignedTrio(detail::RowOf("GLVP"), {"ScrollBar_greenlevel_P"}, {"Edit_greenlevel_P"}),
        SignedTrio(detail::RowOf("BLVP"), {"ScrollBar_bluelevel_P"}, {"Edit_bluelevel_P"}),
        ByteTrio(detail::RowOf("HUEP"), {"ScrollBar_hue_P"}, {"Edit_hue_P"}),
        {detail::RowOf("DIVP"), {"ScrollBar_clock_P"}, {"Edit_clock_P"}, DisplayConversion::Decimal, 512, 2800, 1656, 10, 512, 2800},
        {detail::RowOf("PHASEP"), {"ScrollBar_dphase_P"}, {"Edit_dphase_P"}, DisplayConversion::Decimal, 0, 31, 16, 4, 0, 31},
        ByteTrio(detail::RowOf("ZMHPP"), {"ScrollBar_hpos_zoom_P"}, {"Edit_hpos_zoom_P"}),
        ByteTrio(detail::RowOf("ZMVPP"), {"ScrollBar_vpos_zoom_P"}, {"Edit_vpos_zoom_P"}),
        ZoomSizeTrio(detail::RowOf("ZMHSZP"), {"ScrollBar_hsiz_zoom_P"}, {"Edit_hsiz_zoom_P"}),
        ZoomSizeTrio(detail::RowOf("ZMVSZP"), {"ScrollBar_vsiz_zoom_P"}, {"Edit_vsiz_zoom_P"}),
    }},
}};

// Items of PopupMenu_IASPx (IASPM/IASPP), of RadioGroup_over_under_scan_x (OVERM/OVERP) and of
// ComboBox_Sharpness_x (PROCM/PROCP).
inline constexpr std::array<const char*, 3> AspectItems = {"4/3   Standard", "16/9 Letter box", "16/9 WS Anamorphic"};
inline constexpr std::array<const char*, 2> ScanItems = {"Under scan", "Over   scan"};
inline constexpr std::array<const char*, 8> SharpnessItems = {
    "Std picture sharpness",     "Level 1 picture sharpness", "Level 2 picture sharpness",
    "Level 3 picture sharpness", "Level 4 picture sharpness", "Level 5 picture sharpness",
    "Level 6 picture sharpness", "Level 7 picture sharpness",
};

// The rules of the image page: which adjustments each half offers for the signal type of its
// input, the panels that cover a half that cannot be adjusted, and what the selectors and
// buttons write.
class ImageAdjustments {
 public:
  static constexpr const char* kAlignmentCaption = "Auto-centering";  // before the first report
  static constexpr const char* kSeamlessText = "Not available for the referenced input (SEAMLESS mode)";
  static constexpr const char* kAudioText = "     Not available for the audio input (SIGNAL TYPE)";

  // What one half shows.
  struct HalfVisibility {
    // Every control of the column, the shared bevels aside.
    std::array<bool, kAdjustmentColumns> column{};
    // Bevel_5, Bevel_6, Bevel_7: the later of their two columns (red, green, blue) decides.
    std::array<bool, 3> sharedBevel{};
    std::string alignmentCaption;  // BitBtn_alignment_x

    // Whether a control of the half's column table shows.
    bool Shows(const char* name, ImageHalf half) const;

    bool operator==(const HalfVisibility&) const = default;
  };
  struct Visibility {
    std::array<HalfVisibility, kImageHalves> half;

    bool operator==(const Visibility&) const = default;
  };

  // Main from the signal type of ICHNM, preview from that of ICHNP; hue also shows for the
  // family (IFAMM, IFAMP) 2 or 37. A type beyond the table hides everything.
  static Visibility UpdateAdjustmentVisibility(const SwitcherChannels& channels, uint32_t ICHNM, uint32_t ICHNP,
                                               uint32_t IFAMM, uint32_t IFAMP);
  static HalfVisibility HalfFor(uint32_t signalType, uint32_t family);

  // Panel_notavailble_x and its label Label5_x; the text stays as it was while hidden.
  struct Panel {
    bool shown = false;
    std::optional<std::string> text;

    bool operator==(const Panel&) const = default;
  };
  struct Panels {
    std::array<Panel, kImageHalves> half;

    bool operator==(const Panels&) const = default;
  };
  // The inputs on the buses (ICHM, ICHP) with the reference used: a seamless computer
  // reference cannot be adjusted, nor can an audio input (whose text wins).
  static Panels UpdateNotAvailablePanels(const SwitcherChannels& channels, uint32_t ICHM, uint32_t ICHP,
                                         uint32_t REFSTAM);
  static Panel PanelFor(uint32_t signalType, uint32_t input, uint32_t REFSTAM);

  // Selectors and buttons of a half; an item index outside the list writes nothing.
  static void AspectClicked(IRegisterSink& sink, ImageHalf half, int itemIndex);     // IASPx
  static void ScanClicked(IRegisterSink& sink, ImageHalf half, int itemIndex);       // OVERx
  static void SharpnessChanged(IRegisterSink& sink, ImageHalf half, int itemIndex);  // PROCx
  static void AlignmentClicked(IRegisterSink& sink, ImageHalf half);                 // AUTOCADx := 1
  static void PresetClicked(IRegisterSink& sink, ImageHalf half);                    // PRESETx := 1
};
