#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "mainwindow/pages/AudioControls.h"
#include "mainwindow/pages/PageWidgets.h"

class GlyphSpeedButton;
class IChannelWriter;
class IRegisterSink;
class QGroupBox;
class QLabel;
class QRadioButton;
class TOWDRadioButton;
struct ModelLayout;
struct SwitcherRefresh;
struct UserNames;

// "Audio" (TabSheet_Audio): master volume, mutes, mono/stereo and the channel heard, for the
// main and the preview output; level and balance of each audio channel, written through the
// channel pointer, the balance paced by the device's echo.
class AudioPage : public QWidget {
 public:
  AudioPage(IRegisterSink& sink, IChannelWriter& writer, const PageTimerFactory& timers, QWidget* parent = nullptr);
  ~AudioPage() override;

  // The registers this page shows besides the per-channel level and balance.
  static const std::vector<uint16_t>& Rows();
  void RegisterChanged(uint16_t row, uint32_t value);
  // The level and balance rows of a per-channel refresh; PCHAN is the channel of the echo, so
  // only that channel's report releases its next pending balance.
  void ShowRefresh(const SwitcherRefresh& refresh, uint32_t PCHAN);
  // The link dropped: pending balances are forgotten.
  void LinkDropped();
  // Label_Audio_1..8 show the audio channels' names.
  void ShowNames(const UserNames& names);
  void ApplyLayout(const ModelLayout& layout);

  PageTrio& Master(AudioBus bus) const { return *master_[size_t(bus)]; }
  PageTrio& Level(int k) const { return *levels_.at(size_t(k)); }
  PageTrio& Balance(int k) const { return *balances_.at(size_t(k)); }
  GlyphSpeedButton* Toggle(AudioBus bus, AudioToggle toggle) const { return toggles_[size_t(bus)][size_t(toggle)]; }
  TOWDRadioButton* Automatic(AudioBus bus) const { return automatic_[size_t(bus)]; }
  QRadioButton* ChannelButton(AudioBus bus, int k) const { return channelButtons_[size_t(bus)].at(size_t(k)); }
  QLabel* Label_Audio(int k) const { return labels_.at(size_t(k)); }

 private:
  void CreateBus(AudioBus bus, QGroupBox* box);
  void ShowToggle(AudioBus bus, AudioToggle toggle, bool value);
  void LayOut();

  IRegisterSink& sink_;
  std::array<QGroupBox*, kAudioBuses> boxes_{};
  QGroupBox* channels_ = nullptr;
  std::array<QLabel*, kAudioBuses> masterLabels_{};
  std::array<std::unique_ptr<PageTrio>, kAudioBuses> master_;
  std::array<std::array<GlyphSpeedButton*, kAudioToggles>, kAudioBuses> toggles_{};
  std::array<TOWDRadioButton*, kAudioBuses> automatic_{};
  std::array<bool, kAudioBuses> automaticShown_{};
  std::array<std::array<QRadioButton*, kAudioChannels + 1>, kAudioBuses> channelButtons_{};  // 1..8
  std::array<QLabel*, kAudioChannels + 1> labels_{};                                           // 1..8
  std::array<std::unique_ptr<PageTrio>, kAudioChannels + 1> levels_;                           // 1..8
  std::array<std::unique_ptr<PageTrio>, kAudioChannels + 1> balances_;                         // 1..8
  // The "Level" and "Balance" captions over each column of channels.
  std::array<std::array<QLabel*, 2>, 2> headers_{};
};
