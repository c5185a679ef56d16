/*
 * Works out what each half of the image page offers and which register a click writes. A half's
 * signal type picks a row of the visibility table, its family can add hue, and its input together
 * with the reference decides whether a panel covers it. Main and preview are computed apart from
 * each other, each from its own arguments, and nothing is remembered between calls. The results
 * are plain values with equality, so a caller can compare them with what it already shows. Clicks
 * go straight to the sink as one write to the half's own register.
 */
#include "mainwindow/pages/ImageAdjustments.h"

#include <cstring>

#include "mainwindow/pages/SwitcherChannels.h"
#include "windows/RegisterSink.h"

namespace {

struct HalfRows {
  // The initialisers of kRows fill these by position, and all are uint16_t, so a changed order
  // would compile and write to the wrong register.
  uint16_t IASP, OVER, PROC, AUTOCAD, PRESET;
};
constexpr std::array<HalfRows, kImageHalves> kRows = {{
    {detail::RowOf("IASPM"), detail::RowOf("OVERM"), detail::RowOf("PROCM"), detail::RowOf("AUTOCADM"),
     detail::RowOf("PRESETM")},
    {detail::RowOf("IASPP"), detail::RowOf("OVERP"), detail::RowOf("PROCP"), detail::RowOf("AUTOCADP"),
     detail::RowOf("PRESETP")},
}};

// Families whose pictures take a hue adjustment whatever the signal type says.
constexpr bool HueFamily(uint32_t family) { return family == 2 || family == 37; }

// Inputs that can be the seamless computer reference: REFSTAM 9 is input 1, 10 is input 8.
constexpr bool SeamlessReference(uint32_t input, uint32_t REFSTAM) {
  return (input == 1 && REFSTAM == 9) || (input == 8 && REFSTAM == 10);
}

constexpr uint32_t kAudioOnly = 10;

// Anything but kImagePreview gets the main rows, which keeps the index inside the two entries.
const HalfRows& RowsOf(ImageHalf half) { return kRows[half == kImagePreview ? 1 : 0]; }

// Only the list's length N is used. An index of -1, a selector with nothing chosen, is refused
// here before the callers cast it to unsigned.
template <size_t N>
bool InList(int itemIndex, const std::array<const char*, N>&) {
  return itemIndex >= 0 && itemIndex < int(N);
}

}  // namespace

bool ImageAdjustments::HalfVisibility::Shows(const char* name, ImageHalf half) const {
  // The half indexes the control table below, and kImageHalves itself would be one past its end.
  if (half != kImageMain && half != kImagePreview) return false;
  // A name found in no column stays hidden. Bevel_5_M with signal type 0 first gets true from
  // brightness, then false from red, and ends hidden.
  bool shown = false;
  // In column order: a control of two columns takes the later one's answer.
  for (int c = 0; c < kAdjustmentColumns; ++c)
    for (const char* control : AdjustmentColumnControls[size_t(half)][size_t(c)])
      if (control != nullptr && std::strcmp(control, name) == 0) shown = column[size_t(c)];
  return shown;
}

ImageAdjustments::HalfVisibility ImageAdjustments::HalfFor(uint32_t signalType, uint32_t family) {
  HalfVisibility v;
  if (signalType < uint32_t(kSignalTypes)) {
    const auto& row = AdjustmentVisibilityTable[signalType];
    for (size_t c = 0; c < row.size(); ++c) v.column[c] = row[c] != 0;
    v.alignmentCaption = AlignmentCaptions[signalType];
  }
  // This only adds hue, never removes it. No row of the table sets the hue column, so the family
  // alone brings it, even for a signal type beyond the table.
  if (HueFamily(family)) v.column[kColHue] = true;
  v.sharedBevel = {v.column[kColRed], v.column[kColGreen], v.column[kColBlue]};
  return v;
}

ImageAdjustments::Visibility ImageAdjustments::UpdateAdjustmentVisibility(const SwitcherChannels& channels,
                                                                          uint32_t ICHNM, uint32_t ICHNP,
                                                                          uint32_t IFAMM, uint32_t IFAMP) {
  Visibility v;
  v.half[kImageMain] = HalfFor(channels.SignalTypeOf(ICHNM), IFAMM);
  v.half[kImagePreview] = HalfFor(channels.SignalTypeOf(ICHNP), IFAMP);
  return v;
}

ImageAdjustments::Panel ImageAdjustments::PanelFor(uint32_t signalType, uint32_t input, uint32_t REFSTAM) {
  Panel panel;
  if (SeamlessReference(input, REFSTAM)) {
    panel.shown = true;
    panel.text = kSeamlessText;
  }
  // Tested second so that its text replaces the seamless one when both apply.
  if (signalType == kAudioOnly) {
    panel.shown = true;
    panel.text = kAudioText;
  }
  return panel;
}

ImageAdjustments::Panels ImageAdjustments::UpdateNotAvailablePanels(const SwitcherChannels& channels, uint32_t ICHM,
                                                                    uint32_t ICHP, uint32_t REFSTAM) {
  Panels panels;
  panels.half[kImageMain] = PanelFor(channels.SignalTypeOf(ICHM), ICHM, REFSTAM);
  panels.half[kImagePreview] = PanelFor(channels.SignalTypeOf(ICHP), ICHP, REFSTAM);
  return panels;
}

void ImageAdjustments::AspectClicked(IRegisterSink& sink, ImageHalf half, int itemIndex) {
  if (InList(itemIndex, AspectItems)) sink.Write(RowsOf(half).IASP, uint32_t(itemIndex));
}

void ImageAdjustments::ScanClicked(IRegisterSink& sink, ImageHalf half, int itemIndex) {
  if (InList(itemIndex, ScanItems)) sink.Write(RowsOf(half).OVER, itemIndex == 1 ? 1 : 0);
}

void ImageAdjustments::SharpnessChanged(IRegisterSink& sink, ImageHalf half, int itemIndex) {
  if (InList(itemIndex, SharpnessItems)) sink.Write(RowsOf(half).PROC, uint32_t(itemIndex));
}

void ImageAdjustments::AlignmentClicked(IRegisterSink& sink, ImageHalf half) { sink.Write(RowsOf(half).AUTOCAD, 1); }

void ImageAdjustments::PresetClicked(IRegisterSink& sink, ImageHalf half) { sink.Write(RowsOf(half).PRESET, 1); }
