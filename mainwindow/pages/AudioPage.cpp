/*
 * Builds the audio page and keeps it in step with the device's registers. A click writes through
 * AudioControls to the register sink and then puts the button back as it was; the visible state
 * changes when RegisterChanged or ShowRefresh brings the echo. One static table maps register rows
 * to a kind, bus and toggle, and serves both the dispatch in RegisterChanged and the list from
 * Rows. The constructor places the widgets, and LayOut then sets what depends on which of them are
 * hidden, so it runs after creation and again at the end of ApplyLayout.
 */
#include "mainwindow/pages/AudioPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include "mainwindow/DeviceIdentity.h"
#include "windows/UserNames.h"
#include "mainwindow/pages/SwitcherChannels.h"
#include "model/VarTable.h"
#include "widgets/core/OWDRadioButton.h"

namespace {

// kNone is zero, so a value-initialised table entry stands for a row this page does not show.
enum Kind : int8_t { kNone, kMaster, kToggle, kMode, kChannel };
struct RowTarget {
  Kind kind = kNone;
  int8_t bus = 0;
  int8_t toggle = 0;
};

// Built once, on first use, with an entry for every register row, so a report finds its widget by
// a single index instead of a search. Entries the lambda does not fill stay kNone.
const std::array<RowTarget, kVarCount>& Targets() {
  static const std::array<RowTarget, kVarCount> targets = [] {
    std::array<RowTarget, kVarCount> t{};
    for (int8_t bus = 0; bus < kAudioBuses; ++bus) {
      t[MasterVolumeTrios[size_t(bus)].row] = {kMaster, bus, 0};
      for (int8_t toggle = 0; toggle < kAudioToggles; ++toggle)
        t[AudioControls::ToggleRow(AudioBus(bus), AudioToggle(toggle))] = {kToggle, bus, toggle};
    }
    t[detail::RowOf("AMODEM")] = {kMode, kAudioMain, 0};
    t[detail::RowOf("AMODEP")] = {kMode, kAudioPreview, 0};
    t[detail::RowOf("ACHANM")] = {kChannel, kAudioMain, 0};
    t[detail::RowOf("ACHANP")] = {kChannel, kAudioPreview, 0};
    return t;
  }();
  return targets;
}

// The two output groups side by side, the channels under them two by two.
constexpr int kBusTop = 2, kBusWidth = 364;
constexpr int kControlHeight = 22;
constexpr int kRadioTop = 106, kRadioPitch = 22;
constexpr int kColumnWidth = 362;
constexpr int kNameWidth = 76, kBarWidth = 90, kEditWidth = 34;
constexpr int kLevelLeft = kNameWidth + 4, kBalanceLeft = kLevelLeft + kBarWidth + kEditWidth + 16;
constexpr int kChannelTop = 40, kChannelPitch = 36;

// Rounds up: 5 channels at 4 a row give (5 + 3) / 4 = 2 rows, and 0 channels give 0.
int RowsOf(int shown, int perRow) { return (shown + perRow - 1) / perRow; }

}  // namespace

AudioPage::AudioPage(IRegisterSink& sink, IChannelWriter& writer, const PageTimerFactory& timers, QWidget* parent)
    : QWidget(parent), sink_(sink) {
  setObjectName(QStringLiteral("TabSheet_Audio"));
  boxes_[kAudioMain] = new QGroupBox(tr("Main"), this);
  boxes_[kAudioMain]->setObjectName(QStringLiteral("GroupBox_audio_main"));
  boxes_[kAudioPreview] = new QGroupBox(tr("Preview"), this);
  boxes_[kAudioPreview]->setObjectName(QStringLiteral("GroupBox11"));
  for (AudioBus bus : {kAudioMain, kAudioPreview}) CreateBus(bus, boxes_[size_t(bus)]);

  channels_ = new QGroupBox(tr("Audio channels"), this);
  channels_->setObjectName(QStringLiteral("GroupBox_audio_channels"));
  for (int column = 0; column < 2; ++column) {
    const int x = 8 + column * kColumnWidth;
    const struct {
      const char* name;
      const char* caption;
      int left;
    } headers[] = {{"Label_ALEV", "Level", x + kLevelLeft}, {"Label_ABAL", "Balance", x + kBalanceLeft}};
    for (size_t h = 0; h < 2; ++h) {
      auto* label = new QLabel(tr(headers[h].caption), channels_);
      label->setObjectName(QString::fromLatin1(headers[h].name) + QString::number(column + 1));
      label->setGeometry(headers[h].left, 20, kBarWidth, 18);
      headers_[size_t(column)][h] = label;
    }
  }
  // Two channels a row, so that a model with fewer channels leaves no column empty.
  for (int k = 1; k <= kAudioChannels; ++k) {
    // Odd channels stand in the left column and even ones in the right: channel 6 lands at x = 8 +
    // 362 = 370, y = 40 + 2 * 36 = 112. ApplyLayout relies on this split for the headers.
    const int x = 8 + ((k - 1) % 2) * kColumnWidth;
    const int y = kChannelTop + ((k - 1) / 2) * kChannelPitch;
    auto* label = new QLabel(channels_);
    label->setObjectName(QStringLiteral("Label_Audio_%1").arg(k));
    label->setGeometry(x, y, kNameWidth, kControlHeight);
    labels_[size_t(k)] = label;
    // Only the balance trio gets the timers, since only its description asks for pacing.
    levels_[size_t(k)] = std::make_unique<PageTrio>(sink, &writer, AudioLevelTrio(k), std::array<QWidget*, 2>{channels_, nullptr});
    balances_[size_t(k)] =
        std::make_unique<PageTrio>(sink, &writer, AudioBalanceTrio(k), std::array<QWidget*, 2>{channels_, nullptr}, timers);
    for (auto [trio, left] : {std::pair{levels_[size_t(k)].get(), kLevelLeft}, std::pair{balances_[size_t(k)].get(), kBalanceLeft}}) {
      trio->Bar(0)->setGeometry(x + left, y + 2, kBarWidth, kControlHeight - 4);
      trio->Edit(0)->setGeometry(x + left + kBarWidth + 4, y, kEditWidth, kControlHeight);
    }
  }
  // LayOut dereferences every toggle button and channel label, so it has to wait until all of them
  // exist.
  LayOut();
  ShowNames(UserNames());
}

AudioPage::~AudioPage() = default;

void AudioPage::CreateBus(AudioBus bus, QGroupBox* box) {
  const size_t b = size_t(bus);
  auto* label = new QLabel(bus == kAudioMain ? tr("Master volume") : tr(AudioControls::kPreviewLabel), box);
  label->setObjectName(bus == kAudioMain ? QStringLiteral("Label_AMASTM") : QStringLiteral("Label6"));
  label->setGeometry(8, 22, 140, kControlHeight);
  masterLabels_[b] = label;
  // The master volume belongs to no channel, so its trio gets no channel writer.
  master_[b] = std::make_unique<PageTrio>(sink_, nullptr, MasterVolumeTrios[b], std::array<QWidget*, 2>{box, nullptr});
  master_[b]->Bar(0)->setGeometry(150, 24, 158, kControlHeight - 4);
  master_[b]->Edit(0)->setGeometry(312, 22, 44, kControlHeight);

  for (int t = 0; t < kAudioToggles; ++t) {
    const AudioToggle toggle = AudioToggle(t);
    auto* button = new GlyphSpeedButton(box);
    button->setObjectName(QString::fromLatin1(AudioToggleNames[b][size_t(t)]));
    toggles_[b][size_t(t)] = button;
    // Wide enough for either face's caption.
    int width = 0;
    // ShowToggle finds the button through toggles_, so the slot is filled before this loop. Ending
    // on false leaves the button with the face it wears until the first report.
    for (bool value : {true, false}) {
      ShowToggle(bus, toggle, value);
      width = std::max(width, button->sizeHint().width());
    }
    button->resize(width, 26);
    // The button goes down with the device's echo, not with the click.
    connect(button, &GlyphSpeedButton::clicked, this, [this, bus, toggle, button](bool checked) {
      AudioControls::ToggleClicked(sink_, bus, toggle);
      // Qt has already flipped the button when clicked arrives, so !checked is its state before
      // the click.
      ShowChecked(button, !checked);
    });
  }

  auto* automatic = new TOWDRadioButton(box);
  automatic->setObjectName(QString::fromLatin1(AutomaticNames[b]));
  automatic->SetCtlXP(false);
  automatic->SetCaption(tr(AudioControls::kAutomaticCaption));
  automatic->Alignment().SetAlignment(agTopLeft);
  automatic->Alignment().SetSpacing(4);
  automatic->SetBounds(8, 84, 120, kControlHeight);
  automatic_[b] = automatic;
  // The mouse release asks for the other mode; the button shows the device's echo.
  automatic->OnMouseUp = [this, bus, automatic, b](Persistent*, TMouseButton, TShiftState, int, int) {
    AudioControls::AutomaticClicked(sink_, bus);
    // The mouse release carries no checked state, so the last echoed one is taken from
    // automaticShown_. Reading it after the write keeps an echo that arrives during
    // AutomaticClicked.
    automatic->SetChecked(automaticShown_[b]);
  };
  for (int k = 1; k <= kAudioChannels; ++k) {
    auto* radio = new QRadioButton(tr("Audio %1").arg(k), box);
    radio->setObjectName(QString::fromLatin1(AudioChannelButtonNames[b][size_t(k - 1)]));
    // With auto-exclusion Qt would uncheck the echoed channel's button on a click, and putting
    // back only the clicked button would leave none checked.
    radio->setAutoExclusive(false);
    radio->setGeometry(8 + ((k - 1) % 4) * 86, kRadioTop + ((k - 1) / 4) * kRadioPitch, 84, kControlHeight);
    channelButtons_[b][size_t(k)] = radio;
    connect(radio, &QRadioButton::clicked, this, [this, bus, k, radio](bool checked) {
      AudioControls::ChannelClicked(sink_, bus, k);
      ShowChecked(radio, !checked);
    });
  }
}

// The buttons shown stand side by side; the groups end under the last row of channels shown.
void AudioPage::LayOut() {
  // isHidden reports an explicit hide, while isVisible would be false for every button as long as
  // the page itself is off screen. A hidden button adds no width, so the next one closes the gap.
  for (const auto& buttons : toggles_) {
    int x = 8;
    for (GlyphSpeedButton* button : buttons) {
      button->move(x, 52);
      if (!button->isHidden()) x += button->width() + 4;
    }
  }
  int channelsShown = 0;
  // A label stands for its whole channel, because ApplyLayout shows and hides it together with the
  // channel's level and balance.
  for (int k = 1; k <= kAudioChannels; ++k) channelsShown += !labels_[size_t(k)]->isHidden();
  // Eight channels give 106 + 2 * 22 + 6 = 156. Both output groups take this height, even when the
  // preview shows fewer channel buttons.
  const int busHeight = kRadioTop + RowsOf(channelsShown, 4) * kRadioPitch + 6;
  for (AudioBus bus : {kAudioMain, kAudioPreview})
    boxes_[size_t(bus)]->setGeometry(2 + int(bus) * (kBusWidth + 3), kBusTop, kBusWidth, busHeight);
  const int rows = RowsOf(channelsShown, 2);
  // The last row needs room for its controls but not for the gap below them: four rows give 40 + 4
  // * 36 - 14 + 8 = 178.
  channels_->setGeometry(2, kBusTop + busHeight + 4, 2 * kBusWidth + 3,
                         kChannelTop + rows * kChannelPitch - (kChannelPitch - kControlHeight) + 8);
}

// Derived from the dispatch table, so a row added to Targets is listed here too, in ascending
// order.
const std::vector<uint16_t>& AudioPage::Rows() {
  static const std::vector<uint16_t> rows = [] {
    std::vector<uint16_t> r;
    for (uint16_t row = 0; row < kVarCount; ++row)
      if (Targets()[row].kind != kNone) r.push_back(row);
    return r;
  }();
  return rows;
}

void AudioPage::ShowToggle(AudioBus bus, AudioToggle toggle, bool value) {
  const AudioControls::ToggleFace face = AudioControls::ToggleChanged(toggle, value);
  GlyphSpeedButton* button = toggles_[size_t(bus)][size_t(toggle)];
  ShowChecked(button, face.down);
  button->SetGlyphCount(face.glyphCount);
  const QString caption = QString::fromLatin1(face.caption);
  // Setting a text makes the button update its size hint and repaint, so an unchanged caption is
  // left alone.
  if (button->text() != caption) button->setText(caption);
}

void AudioPage::RegisterChanged(uint16_t row, uint32_t value) {
  // The row indexes the table directly, so a number beyond it is dropped first.
  if (row >= kVarCount) return;
  const RowTarget target = Targets()[row];
  const AudioBus bus = AudioBus(target.bus);
  const size_t b = size_t(target.bus);
  switch (target.kind) {
    case kMaster: master_[b]->Trio().Echo(value); break;
    case kToggle: ShowToggle(bus, AudioToggle(target.toggle), value != 0); break;
    case kMode: {
      const AudioControls::AutomaticFace face = AudioControls::AutomaticChanged(value);
      // Kept apart from the widget, because the mouse handler restores the button from this value.
      automaticShown_[b] = face.checked;
      automatic_[b]->SetChecked(face.checked);
      for (int k = 1; k <= kAudioChannels; ++k) channelButtons_[b][size_t(k)]->setEnabled(face.channelButtonsEnabled);
      break;
    }
    case kChannel:
      // A value without a button, such as 0, leaves the earlier choice checked.
      if (const std::optional<int> chosen = AudioControls::ChannelChanged(value))
        for (int k = 1; k <= kAudioChannels; ++k) ShowChecked(channelButtons_[b][size_t(k)], k == *chosen);
      break;
    case kNone: break;
  }
}

// The refresh rows count from 1, like the widget arrays. With PCHAN 3, channel 3 goes through Echo
// and the other seven through Show. A row that carries no level or balance leaves that trio as it
// is.
void AudioPage::ShowRefresh(const SwitcherRefresh& refresh, uint32_t PCHAN) {
  for (int k = 1; k <= kAudioChannels; ++k) {
    const SwitcherRow& row = refresh.rows[size_t(k)];
    const bool echo = PCHAN == uint32_t(k);
    if (row.level) {
      AdjustmentTrio& trio = levels_[size_t(k)]->Trio();
      echo ? trio.Echo(*row.level) : trio.Show(*row.level);
    }
    if (row.balance) {
      AdjustmentTrio& trio = balances_[size_t(k)]->Trio();
      echo ? trio.Echo(*row.balance) : trio.Show(*row.balance);
    }
  }
}

void AudioPage::LinkDropped() {
  // The levels are created without pacing, so only the balances are told.
  for (int k = 1; k <= kAudioChannels; ++k) balances_[size_t(k)]->Trio().LinkDropped();
}

void AudioPage::ShowNames(const UserNames& names) {
  for (int k = 1; k <= kAudioChannels; ++k) {
    const QString name = QString::fromLatin1(names.Name(NameGroup::Audio, k));
    if (labels_[size_t(k)]->text() != name) labels_[size_t(k)]->setText(name);
  }
}

void AudioPage::ApplyLayout(const ModelLayout& layout) {
  for (int k = 1; k <= kAudioChannels; ++k) {
    // The widget arrays count channels from 1 and leave slot 0 empty; the layout's arrays count
    // from 0, hence i - 1.
    const size_t i = size_t(k);
    const bool shown = layout.audioChannelShown[i - 1];
    for (QWidget* w : std::initializer_list<QWidget*>{channelButtons_[kAudioMain][i], labels_[i], levels_[i]->Bar(0),
                                                      levels_[i]->Edit(0), balances_[i]->Bar(0), balances_[i]->Edit(0)})
      w->setVisible(shown);
    channelButtons_[kAudioPreview][i]->setVisible(layout.audioPreviewChannelShown[i - 1]);
  }
  for (size_t column = 0; column < 2; ++column) {
    bool any = false;
    // Column 0 looks at channels 1, 3, 5 and 7, column 1 at 2, 4, 6 and 8. One shown channel is
    // enough to keep the column's headers.
    for (size_t k = 1 + column; k <= size_t(kAudioChannels); k += 2) any = any || layout.audioChannelShown[k - 1];
    for (QLabel* header : headers_[column]) header->setVisible(any);
  }
  toggles_[kAudioMain][kAudioAuxMute]->setVisible(layout.auxAudioMainShown);
  toggles_[kAudioPreview][kAudioAuxMute]->setVisible(layout.auxAudioPreviewShown);
  const bool preview = layout.previewAudioShown;
  for (QWidget* w : std::initializer_list<QWidget*>{masterLabels_[kAudioPreview], master_[kAudioPreview]->Bar(0),
                                                    master_[kAudioPreview]->Edit(0), toggles_[kAudioPreview][kAudioMute],
                                                    toggles_[kAudioPreview][kAudioMono], boxes_[kAudioPreview],
                                                    automatic_[kAudioPreview]})
    w->setVisible(preview);
  // Has to come last, as LayOut reads the hidden flags set above.
  LayOut();
}
