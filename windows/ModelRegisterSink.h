#pragma once

#include "windows/RegisterSink.h"

class TKTR_417_d;

// The device model as the windows' rules see it.
class ModelRegisterSink : public IRegisterSink {
 public:
  explicit ModelRegisterSink(TKTR_417_d& model) : model_(model) {}

  // False when the model drops the write: not connected, or in raw mode.
  bool Write(uint16_t row, uint32_t value) override;
  uint32_t Value(uint16_t row) const override;
  uint32_t ChannelValue(uint16_t row, uint32_t channel) const override;
  // Dropped as writes are: not connected, or in raw mode.
  bool Query(uint16_t row) override;

 private:
  TKTR_417_d& model_;
};
