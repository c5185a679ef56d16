/*
 * Passes register reads, writes and queries on to the device model, sending only rows below
 * kVarCount and only while the model sends writes.
 */
#include "windows/ModelRegisterSink.h"

#include "model/KTR417d.h"

bool ModelRegisterSink::Write(uint16_t row, uint32_t value) {
  if (row >= kVarCount || !model_.SendsWrites()) return false;
  model_.SendVar(row, value);
  return true;
}

uint32_t ModelRegisterSink::Value(uint16_t row) const {
  // The bound comes first, as ChannelSlot is indexed by row.
  if (row < kVarCount && ChannelSlot[row] >= 0) return model_.ChannelRegisterValue(row, model_.PCHAN());
  return model_.RegisterValue(row);
}

uint32_t ModelRegisterSink::ChannelValue(uint16_t row, uint32_t channel) const {
  return model_.ChannelRegisterValue(row, channel);
}

bool ModelRegisterSink::Query(uint16_t row) {
  if (row >= kVarCount || !model_.SendsWrites()) return false;
  model_.QueryVar(row);
  return true;
}
