#pragma once

#include "windows/RegisterSink.h"

class TKTR_417_d;

// The device model as the windows' rules see it.
class ModelRegisterSink : public IRegisterSink {
 public:
  explicit ModelRegisterSink(TKTR_417_d& model) : model_(model) {}

  // False when the model drops the write or the query: not connected, or in raw mode.
  bool Write(uint16_t row, uint32_t value) override;
  bool Query(uint16_t row) override;
  uint32_t Value(uint16_t row) const override;
  uint32_t ChannelValue(uint16_t row, uint32_t channel) const override;

 private:
  TKTR_417_d& model_;
};
