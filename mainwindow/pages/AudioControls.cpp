/*
 * Maps the audio buttons of the two buses to register writes, and register values back to button
 * faces. The click methods only write to the sink; the faces come from the Changed methods, which
 * take the register's value and keep no state.
 */
#include "mainwindow/pages/AudioControls.h"

#include "windows/RegisterSink.h"

namespace {

// Rows follow BusIndex, main then preview; columns follow ToggleRow: mute, aux mute, mono.
// Reordering either means changing both places.
constexpr std::array<std::array<uint16_t, kAudioToggles>, kAudioBuses> kToggleRows = {{
    {detail::RowOf("AMUTEM"), detail::RowOf("AAUXMM"), detail::RowOf("AMONOM")},
    {detail::RowOf("AMUTEP"), detail::RowOf("AAUXMP"), detail::RowOf("AMONOP")},
}};
constexpr std::array<uint16_t, kAudioBuses> kModeRows = {detail::RowOf("AMODEM"), detail::RowOf("AMODEP")};
constexpr std::array<uint16_t, kAudioBuses> kChannelRows = {detail::RowOf("ACHANM"), detail::RowOf("ACHANP")};

// AMODE 1: the channel heard is the one ACHAN names.
constexpr uint32_t kChosenByHand = 1;

size_t BusIndex(AudioBus bus) { return bus == kAudioPreview ? 1 : 0; }

}  // namespace

uint16_t AudioControls::ToggleRow(AudioBus bus, AudioToggle toggle) {
  const size_t t = toggle == kAudioAuxMute ? 1 : toggle == kAudioMono ? 2 : 0;
  return kToggleRows[BusIndex(bus)][t];
}

void AudioControls::ToggleClicked(IRegisterSink& sink, AudioBus bus, AudioToggle toggle) {
  const uint16_t row = ToggleRow(bus, toggle);
  // Any nonzero value counts as on and is written back as 0.
  sink.Write(row, sink.Value(row) != 0 ? 0 : 1);
}

AudioControls::ToggleFace AudioControls::ToggleChanged(AudioToggle toggle, bool value) {
  switch (toggle) {
    // Mono is the one toggle whose caption changes with its value.
    case kAudioMono: return {value, value ? 2 : 1, value ? kMonoCaption : kStereoCaption};
    case kAudioAuxMute: return {value, value ? 3 : 2, kAuxMuteCaption};
    default: return {value, value ? 3 : 2, kMuteCaption};
  }
}

void AudioControls::AutomaticClicked(IRegisterSink& sink, AudioBus bus) {
  const uint16_t row = kModeRows[BusIndex(bus)];
  // Every mode but 1 counts as automatic, so a click from 0 or 2 writes 1, and from 1 writes 0.
  sink.Write(row, sink.Value(row) == kChosenByHand ? 0 : kChosenByHand);
}

AudioControls::AutomaticFace AudioControls::AutomaticChanged(uint32_t AMODE) {
  const bool byHand = AMODE == kChosenByHand;
  return {!byHand, byHand};
}

void AudioControls::ChannelClicked(IRegisterSink& sink, AudioBus bus, int tag) {
  // A tag outside the channel range writes nothing.
  if (tag >= 1 && tag <= kAudioChannels) sink.Write(kChannelRows[BusIndex(bus)], uint32_t(tag));
}

std::optional<int> AudioControls::ChannelChanged(uint32_t ACHAN) {
  if (ACHAN >= 1 && ACHAN <= uint32_t(kAudioChannels)) return int(ACHAN);
  return std::nullopt;
}
