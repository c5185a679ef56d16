#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/VarTable.h"
#include "widgets/core/OWDProcs.h"

// Decimal, with a leading "0" below 10.
std::string PadTwoDigits(unsigned n);

// The program's own version, as the build provides it.
struct ProgramVersion {
  unsigned major = 0, minor = 0, release = 0, build = 0;
  bool known = false;
};

// The record the program registers at start-up: the build's version, the product name and
// the file description that the update notices quote.
OWDVersionRecord ProgramVersionRecord();

// "Version : 2.10.00.00"; "Version : ..." when the build gave no version.
std::string VersionText(const ProgramVersion& version);
// Status bar panel 2: "Software Version : ...".
std::string SoftwareVersionPanelText(const ProgramVersion& version);

// The register-set version each device code speaks.
struct DeviceCodeRow {
  uint32_t version;
  uint32_t code;
};

inline constexpr int kDeviceCodeRows = 14;

inline constexpr std::array<DeviceCodeRow, kDeviceCodeRows> DeviceCodeTable = {{
    {0, 0},   {13, 41}, {13, 42}, {13, 43}, {13, 44}, {13, 45}, {13, 46},
    {13, 47}, {13, 48}, {13, 49}, {13, 50}, {13, 70}, {13, 88}, {13, 89},
}};

// First row holding this code, kDeviceCodeRows when none does.
int FindDeviceCodeIndex(uint32_t code);
// A real device's code: row 0 stands for "no device" and is not searched.
bool IsKnownDevice(uint32_t dev);

// The notice shown when the device's register-set version VERV differs from the one this
// program knows for device code DEV; nothing when they agree or DEV is not in the table.
// The names come from the registered version record.
std::optional<std::string> UpdateNotice(uint32_t VERV, uint32_t DEV);

// prefix + the low 16 bits as four upper-case hexadecimal digits: "I1 = 00AB".
std::string HexIdText(std::string_view prefix, uint32_t value);
// prefix + the value in decimal: "Ex = 12".
std::string DecimalIdText(std::string_view prefix, uint32_t value);

// An identification register and the label of the main window that shows it.
struct IdField {
  uint16_t row;  // register row in VarTable
  std::string_view label;
  std::string_view prefix;
};

namespace detail {
constexpr uint16_t RowOf(std::string_view property) {
  for (const auto& rec : VarTable)
    if (rec.property == property) return rec.index;
  throw "no such register";  // a compile error in a constant expression
}
}  // namespace detail

// Shown through HexIdText.
inline constexpr std::array<IdField, 11> HexIdFields = {{
    {detail::RowOf("VERI1"), "label_I1", "I1 = "},
    {detail::RowOf("VERI2"), "label_I2", "I2 = "},
    {detail::RowOf("VERI3"), "label_I3", "I3 = "},
    {detail::RowOf("VERI4"), "label_I4", "I4 = "},
    {detail::RowOf("VERK"), "label_k", "K  = "},
    {detail::RowOf("VERA"), "Label_A", "A  = "},
    {detail::RowOf("VERB"), "Label_B", "B  = "},
    {detail::RowOf("VERC"), "Label_C", "C  = "},
    {detail::RowOf("VERD"), "Label_D", "D  = "},
    {detail::RowOf("OPT"), "Label_O", "O  = "},
    {detail::RowOf("REV"), "Label_R", "R  = "},
}};

// Shown through DecimalIdText.
inline constexpr std::array<IdField, 3> DecimalIdFields = {{
    {detail::RowOf("MUXIN"), "Label_MuxIN", "MuxIN = "},
    {detail::RowOf("ERROR"), "Label_Error", "Ex = "},
    {detail::RowOf("DOLLARS"), "Label_test_code", ""},
}};

// The device's upgrade version: "Version : 3.07" from the high and low byte of VERUPD.
std::string UpgradeVersionText(uint32_t VERUPD);
// Status bar panel 3: "Device Version : 3.07".
std::string DeviceVersionPanelText(uint32_t VERUPD);

// Bit 0 of OPT: a LAN board is fitted.
bool LanBoardPresent(uint32_t OPT);
