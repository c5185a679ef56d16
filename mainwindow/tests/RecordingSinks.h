/*
 * Test doubles that turn register calls into one space-separated text, so a test can compare a
 * whole run of writes, in order, with a single string.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "model/VarTable.h"
#include "windows/RegisterSink.h"

// Register writes as "IASPM=2 AUTOCADM=1" and queries as "EFFECT?", with the mirror the rules
// read.
class RecordingSink : public IRegisterSink {
 public:
  // Only logs: the write does not reach values, so Value(row) goes on giving what the test put
  // there.
  bool Write(uint16_t row, uint32_t value) override {
    Append(std::string(VarTable.at(row).property) + "=" + std::to_string(value));
    return true;
  }
  bool Query(uint16_t row) override {
    Append(std::string(VarTable.at(row).property) + "?");
    return true;
  }
  // A row the test has not filled in reads as 0, and find keeps the lookup from adding an entry.
  uint32_t Value(uint16_t row) const override {
    const auto it = values.find(row);
    return it == values.end() ? 0 : it->second;
  }
  // The channel is ignored, so all channels read the same mirror value.
  uint32_t ChannelValue(uint16_t row, uint32_t) const override { return Value(row); }

  std::map<uint16_t, uint32_t> values;
  std::string writes;

 private:
  void Append(const std::string& text) { writes += (writes.empty() ? "" : " ") + text; }
};

// Per-channel writes as "PRGBI@6=9".
class RecordingChannelWriter : public IChannelWriter {
 public:
  bool Write(uint32_t channel, uint16_t row, uint32_t value) override {
    if (!writes.empty()) writes += ' ';
    writes += std::string(VarTable.at(row).property) + "@" + std::to_string(channel) + "=" + std::to_string(value);
    return true;
  }

  std::string writes;
};
