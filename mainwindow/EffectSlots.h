#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Slot 0 is "no key", 1..6 the device's effect memories, 7..12 the user effects kept in the
// settings file, 13 the effect running now.
inline constexpr size_t kEffectSlotCount = 14;
inline constexpr int kFirstUserEffectSlot = 7;
inline constexpr int kLastUserEffectSlot = 12;

// One table per effect register, indexed by slot.
struct EffectSlotTables {
  using Table = std::array<int32_t, kEffectSlotCount>;

  Table EFFECT{};
  Table EFFDUR{};
  Table EFFPA{};
  Table EFFPB{};
  Table EFFPC{};
  Table EFFPD{};
  Table EFFPE{};
  Table EFFPF{};
  Table EFFPG{};
  Table EFFPH{};
  Table EFFPI{};
  Table EFFPJ{};
  Table EFFOPT{};
  Table EFFOPEN{};
  Table EFFOPNDUR{};
  Table EFFCLOSE{};
  Table EFFCLSDUR{};
  std::array<bool, kEffectSlotCount> EFFNOSCAL{};
};

struct EffectTableName {
  std::string_view name;
  EffectSlotTables::Table EffectSlotTables::*table;
};

// The integer tables in the order the settings file lists them for each slot.
inline constexpr std::array<EffectTableName, 17> kEffectIntTables = {{
    {"EFFECT", &EffectSlotTables::EFFECT},
    {"EFFDUR", &EffectSlotTables::EFFDUR},
    {"EFFPA", &EffectSlotTables::EFFPA},
    {"EFFPB", &EffectSlotTables::EFFPB},
    {"EFFPC", &EffectSlotTables::EFFPC},
    {"EFFPD", &EffectSlotTables::EFFPD},
    {"EFFPE", &EffectSlotTables::EFFPE},
    {"EFFPF", &EffectSlotTables::EFFPF},
    {"EFFPG", &EffectSlotTables::EFFPG},
    {"EFFPH", &EffectSlotTables::EFFPH},
    {"EFFPI", &EffectSlotTables::EFFPI},
    {"EFFPJ", &EffectSlotTables::EFFPJ},
    {"EFFOPT", &EffectSlotTables::EFFOPT},
    {"EFFOPEN", &EffectSlotTables::EFFOPEN},
    {"EFFOPNDUR", &EffectSlotTables::EFFOPNDUR},
    {"EFFCLOSE", &EffectSlotTables::EFFCLOSE},
    {"EFFCLSDUR", &EffectSlotTables::EFFCLSDUR},
}};
