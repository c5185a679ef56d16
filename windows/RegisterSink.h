#pragma once

#include <cstdint>

// How long a write waits for the device's echo before the echo is taken as lost.
inline constexpr int kEchoTimeoutMs = 1000;

// Where the windows' rules send register writes and read the device's mirror: the device
// model in the program, a recording fake in tests.
class IRegisterSink {
 public:
  virtual ~IRegisterSink() = default;
  // Sends the write; false when the link dropped it (not connected, picture transfer).
  virtual bool Write(uint16_t row, uint32_t value) = 0;
  // The mirror of a register; per-channel registers read the channel the mirror's PCHAN names.
  virtual uint32_t Value(uint16_t row) const = 0;
  // Channel 1..8 of a per-channel register, whatever PCHAN says.
  virtual uint32_t ChannelValue(uint16_t row, uint32_t channel) const = 0;
  // Asks the device for a register; false when the link dropped the query. A sink that
  // cannot ask sends nothing.
  virtual bool Query(uint16_t /*row*/) { return false; }
};

// Writes of per-channel registers: PCHAN first when the device points elsewhere (the channel
// pointer in the program).
class IChannelWriter {
 public:
  virtual ~IChannelWriter() = default;
  // False when a write was dropped by the link.
  virtual bool Write(uint32_t channel, uint16_t row, uint32_t value) = 0;
};
