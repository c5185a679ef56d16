#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// How a register is held in the model.
enum class RegType : uint8_t {
  C,      // unsigned 32-bit
  B,      // Boolean: the low 8 bits of the accepted value
  C8,     // unsigned, one per channel 1..8, addressed through PCHAN
  B8,     // Boolean, one per channel 1..8, addressed through PCHAN
  OCTET,  // one octet of the address chosen by PADIP
  PORT,   // local or remote port chosen by PADIP
  TEXT,   // subnet mask held as a dotted text
};

// Save kinds of the mini-configuration file.
enum : uint8_t { SAVE_ONCE = 0, SAVE_PER_CHANNEL = 1, SAVE_NONE = 2 };

struct tVarRecord {
  std::string_view replyName;  // what the device puts in front of the value in a reply
  std::string_view mnemonic;   // what follows the value in a write, alone in a query
  uint8_t saveKind;
  uint16_t index;              // always equal to the row
  std::string_view property;
  RegType type;
  uint32_t min;                // constant range loaded at start-up
  uint32_t max;
  bool writable;               // the property has a setter that writes the register
  std::string_view meaning;    // what the register holds on the device; empty when unknown
};

struct VarRange {
  uint32_t Min = 0;
  uint32_t Max = 0xFFFFFFFFu;
};

inline constexpr int kVarCount = 289;

inline constexpr std::array<tVarRecord, kVarCount> VarTable = {{
#define TKTR_REG(row, cmd, reply, prop, event, type, save, mn, mx, w, meaning) \
  {reply, cmd, save, row, #prop, RegType::type, mn, mx, #w[0] == 'W', meaning},
#include "model/Registers.def"
#undef TKTR_REG
}};

// The program's constant range table, loaded into the model at start-up.
inline constexpr std::array<VarRange, kVarCount> ConstantVarRanges = [] {
  std::array<VarRange, kVarCount> ranges{};
  for (int i = 0; i < kVarCount; ++i) ranges[i] = {VarTable[i].min, VarTable[i].max};
  return ranges;
}();

// Rows of the registers the model treats specially.
enum : uint16_t {
  VAR_DEV = 2,
  VAR_OPT = 24,
  VAR_PCHAN = 119,
  VAR_PADIP = 129,
  VAR_IP4 = 130,
  VAR_IP1 = 133,
  VAR_PORT = 134,
  VAR_NETMASK = 135,
  VAR_QUERYALL = 288,
};

inline constexpr int kChannelCount = 8;

// Slot of a per-channel register in the model's channel store, -1 for other rows.
inline constexpr std::array<int8_t, kVarCount> ChannelSlot = [] {
  std::array<int8_t, kVarCount> slotOf{};
  int8_t next = 0;
  for (int i = 0; i < kVarCount; ++i) {
    bool perChannel = VarTable[i].type == RegType::C8 || VarTable[i].type == RegType::B8;
    slotOf[i] = perChannel ? next++ : int8_t(-1);
  }
  return slotOf;
}();

inline constexpr int kChannelRegisterCount = [] {
  int n = 0;
  for (auto s : ChannelSlot) n += s >= 0;
  return n;
}();
