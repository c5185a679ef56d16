#include "windows/ChannelPointer.h"

#include "model/LinkInterfaces.h"
#include "model/VarTable.h"

ChannelPointer::ChannelPointer(IRegisterSink& sink, ILinkTimer& timer) : sink_(sink), timer_(timer) {
  timer_.SetEnabled(false);
  timer_.SetInterval(kEchoTimeoutMs);
  // The echo did not come: the write may or may not have reached the device.
  timer_.SetOnTick([this] { Forget(); });
}

ChannelPointer::~ChannelPointer() {
  timer_.SetEnabled(false);
  timer_.SetOnTick(nullptr);
}

bool ChannelPointer::PointAt(uint32_t channel) {
  if (known_ == channel) return true;
  if (!sink_.Write(VAR_PCHAN, channel)) return false;
  known_ = channel;
  echoPending_ = true;
  ++echoesAwaited_;
  timer_.SetEnabled(false);
  timer_.SetEnabled(true);
  return true;
}

bool ChannelPointer::Write(uint32_t channel, uint16_t row, uint32_t value) {
  return PointAt(channel) && sink_.Write(row, value);
}

void ChannelPointer::PCHANReported(uint32_t value, bool inDump) {
  if (inDump) return;
  if (echoPending_) {
    // A report before the echo answers an earlier write: the device takes ours after it.
    if (echoesAwaited_ > 0) --echoesAwaited_;
    if (echoesAwaited_ > 0 || value != known_) return;
    echoPending_ = false;
    timer_.SetEnabled(false);
    return;
  }
  known_ = value;
}

void ChannelPointer::LinkDropped() { Forget(); }

void ChannelPointer::Forget() {
  timer_.SetEnabled(false);
  known_.reset();
  echoPending_ = false;
  echoesAwaited_ = 0;
}
