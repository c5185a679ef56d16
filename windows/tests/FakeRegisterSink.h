#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/VarTable.h"
#include "windows/RegisterSink.h"

// The row of a register property.
constexpr uint16_t RowOf(std::string_view property) {
  for (const auto& rec : VarTable)
    if (rec.property == property) return rec.index;
  throw "no such register";
}

// Records writes as the device receives them ("108VP"), and queries as the mnemonic alone
// ("EF"); serves a mirror set by the test. While the link is down everything is dropped.
class FakeRegisterSink : public IRegisterSink {
 public:
  bool Write(uint16_t row, uint32_t value) override {
    if (!linkUp) return false;
    wire.push_back(std::to_string(value) + std::string(VarTable[row].mnemonic));
    return true;
  }
  // A query as the device receives it: the mnemonic alone ("Ly").
  bool Query(uint16_t row) override {
    if (!linkUp) return false;
    wire.push_back(std::string(VarTable[row].mnemonic));
    return true;
  }
  uint32_t Value(uint16_t row) const override {
    if (ChannelSlot[row] < 0) return Get(values, row);
    const uint32_t pchan = Get(values, VAR_PCHAN);
    return ChannelValue(row, pchan >= 1 && pchan <= 8 ? pchan : 1);
  }
  uint32_t ChannelValue(uint16_t row, uint32_t channel) const override {
    return Get(channels, {row, channel});
  }

  // The writes since the last call.
  std::vector<std::string> Take() { return std::exchange(wire, {}); }

  std::map<uint16_t, uint32_t> values;
  std::map<std::pair<uint16_t, uint32_t>, uint32_t> channels;
  std::vector<std::string> wire;
  bool linkUp = true;

 private:
  template <class Map>
  static uint32_t Get(const Map& map, const typename Map::key_type& key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
  }
};
