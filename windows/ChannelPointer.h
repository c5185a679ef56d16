#pragma once

#include <cstdint>
#include <optional>

#include "windows/RegisterSink.h"

class ILinkTimer;

// The one way every per-channel write addresses its channel: PCHAN is written only when the
// device's pointer, as far as this knows, names another channel.
class ChannelPointer : public IChannelWriter {
 public:
  // How long a PCHAN write waits for its echo before the pointer is taken as unknown.
  static constexpr int kEchoTimeoutMs = ::kEchoTimeoutMs;

  ChannelPointer(IRegisterSink& sink, ILinkTimer& timer);
  ~ChannelPointer() override;
  ChannelPointer(const ChannelPointer&) = delete;
  ChannelPointer& operator=(const ChannelPointer&) = delete;

  // Points the device at the channel (PCHAN written when needed); false when a needed PCHAN
  // write was dropped by the link.
  bool PointAt(uint32_t channel);
  // PointAt, then the register; false when either write was dropped.
  bool Write(uint32_t channel, uint16_t row, uint32_t value) override;

  // A PCHAN report; inDump while the device sends its register dump (its PCHAN lines only
  // label the values after them).
  void PCHANReported(uint32_t value, bool inDump);
  // The link dropped: nothing is known until the next PCHAN report.
  void LinkDropped();

  // The channel the device is taken to point at; empty while unknown.
  std::optional<uint32_t> Known() const { return known_; }
  // A PCHAN write waits for its echo.
  bool EchoPending() const { return echoPending_; }

 private:
  void Forget();

  IRegisterSink& sink_;
  ILinkTimer& timer_;
  // While echoPending_, the value last written; otherwise the last PCHAN report.
  std::optional<uint32_t> known_;
  bool echoPending_ = false;
  // PCHAN writes whose echo has not come: the device answers them in order, so only the report
  // that answers the last one can confirm it.
  int echoesAwaited_ = 0;
};
