/*
 * Turns scrolls and Enter presses into register writes, and device values into what the view
 * shows. Scroll and Enter end in Write, which calls WriteNow directly or offers the value to the
 * pacer, which was given WriteNow as its output. Echo updates the view before telling the pacer. A
 * rule, when set, takes the operator's input instead, while echoes are still shown.
 */
#include "windows/AdjustmentTrio.h"

#include <algorithm>

#include "model/Conversion.h"
#include "model/DecimalReader.h"
#include "windows/PacedWriter.h"
#include "windows/StatusTexts.h"

AdjustmentTrio::AdjustmentTrio(IRegisterSink& sink, const AdjustmentTrioSpec& spec)
    : sink_(sink), spec_(spec), dragging_(spec.bars, false) {}

// Defined here because the header only declares PacedWriter, and unique_ptr needs the complete
// type to delete it.
AdjustmentTrio::~AdjustmentTrio() = default;

void AdjustmentTrio::SetChannel(IChannelWriter& writer, uint32_t channel) {
  writer_ = &writer;
  channel_ = channel;
}

void AdjustmentTrio::SetPacing(ILinkTimer& timer) {
  pacer_ = std::make_unique<PacedWriter>([this](uint32_t value) { return WriteNow(value); }, timer);
}

void AdjustmentTrio::Rechannel(uint32_t channel) {
  if (channel == channel_) return;
  if (pacer_) pacer_->LinkDropped();
  channel_ = channel;
}

void AdjustmentTrio::Scroll(size_t bar, int32_t position, bool endOfScroll) {
  // A negative position would become a huge value in the unsigned cast below.
  if (bar >= dragging_.size() || position < 0) return;
  if (rule_) {
    if (!endOfScroll) rule_->Scrolled(bar, position);
    return;
  }
  // Integer division drops the fraction: with barScale 10, position 57 writes 5.
  Write(uint32_t(position / std::max(spec_.barScale, 1)));
  dragging_[bar] = !endOfScroll;
}

void AdjustmentTrio::Hold(size_t bar) {
  if (bar < dragging_.size() && !rule_) dragging_[bar] = true;
}

void AdjustmentTrio::Enter(size_t edit, std::string_view text) {
  if (edit >= spec_.edits) return;
  if (rule_) {
    rule_->Entered(edit, text);
    return;
  }
  const std::optional<int32_t> number = ReadDecimal(text, spec_.places);
  if (!number) {
    if (spec_.rewriteRefused)
      Write(CurrentValue());
    else if (OnRefusal)
      OnRefusal(DecimalRefusal(text, spec_.places));
    return;
  }
  if (*number < spec_.editMin || *number > spec_.editMax) {
    // The echo of the unchanged value puts the text back.
    Write(CurrentValue());
    return;
  }
  // The range check above is in display units, so conversion comes after it. A negative result
  // writes nothing.
  const int32_t device = spec_.conversion ? spec_.conversion->PositionAffichage(*number) : *number;
  if (device >= 0) Write(uint32_t(device));
}

void AdjustmentTrio::Echo(uint32_t value) {
  Show(value);
  if (pacer_) pacer_->EchoReceived();
}

void AdjustmentTrio::Show(uint32_t value) {
  if (!view_) return;
  const std::string text = DisplayText(value);
  for (size_t i = 0; i < spec_.edits; ++i) view_->SetEditText(i, text);
  // The product is formed in 64 bits, so scaling does not overflow midway.
  for (size_t i = 0; i < dragging_.size(); ++i)
    if (!dragging_[i]) view_->SetBarPosition(i, int32_t(int64_t(value) * std::max(spec_.barScale, 1)));
}

void AdjustmentTrio::LinkDropped() {
  if (pacer_) pacer_->LinkDropped();
}

std::string AdjustmentTrio::DisplayText(uint32_t value) const {
  if (spec_.conversion) return spec_.conversion->PositionDriver(int32_t(value));
  if (spec_.places > 0) {
    // With 2 places the unit is 100, so 150 is formatted as 1.5.
    double unit = 1;
    for (int i = 0; i < spec_.places; ++i) unit *= 10;
    return FormatGeneral(value / unit, spec_.displayDigits, spec_.decimalSeparator);
  }
  return std::to_string(value);
}

void AdjustmentTrio::Write(uint32_t value) {
  if (pacer_)
    pacer_->Offer(value);
  else
    WriteNow(value);
}

bool AdjustmentTrio::WriteNow(uint32_t value) {
  return writer_ ? writer_->Write(channel_, spec_.row, value) : sink_.Write(spec_.row, value);
}

uint32_t AdjustmentTrio::CurrentValue() const {
  return writer_ ? sink_.ChannelValue(spec_.row, channel_) : sink_.Value(spec_.row);
}
