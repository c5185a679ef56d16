/*
 * Builds the version and identification texts of the main window and decides whether program or
 * device is the older side. ProgramVersionRecord supplies the names that UpdateNotice later reads
 * back by field number, so the record must be registered before a notice is built. The other
 * functions depend only on their arguments and the constant device table.
 */
#include "mainwindow/VersionInfo.h"

#include "tarnel_version.h"

namespace {

// Fields of the version record.
constexpr int kProductNameField = 1;
constexpr int kFileDescriptionField = 5;

}  // namespace

OWDVersionRecord ProgramVersionRecord() {
  OWDVersionRecord record;
  record.productName = "Tarnel";
  record.fileDescription = "Remote Control";
  record.major = TARNEL_VERSION_MAJOR;
  record.minor = TARNEL_VERSION_MINOR;
  record.release = TARNEL_VERSION_PATCH;
  record.build = TARNEL_VERSION_TWEAK;
  return record;
}

// Values of 100 and more keep all their digits.
std::string PadTwoDigits(unsigned n) {
  std::string text = std::to_string(n);
  if (n < 10) text.insert(text.begin(), '0');
  return text;
}

std::string VersionText(const ProgramVersion& version) {
  if (!version.known) return "Version : ...";
  return "Version : " + std::to_string(version.major) + "." + PadTwoDigits(version.minor) + "." +
         PadTwoDigits(version.release) + "." + PadTwoDigits(version.build);
}

std::string SoftwareVersionPanelText(const ProgramVersion& version) {
  return "Software " + VersionText(version);
}

int FindDeviceCodeIndex(uint32_t code) {
  for (int i = 0; i < kDeviceCodeRows; ++i)
    if (DeviceCodeTable[i].code == code) return i;
  return kDeviceCodeRows;
}

// Starts at row 1, so code 0 is unknown here although FindDeviceCodeIndex finds it in row 0.
bool IsKnownDevice(uint32_t dev) {
  for (int i = 1; i < kDeviceCodeRows; ++i)
    if (DeviceCodeTable[i].code == dev) return true;
  return false;
}

std::optional<std::string> UpdateNotice(uint32_t VERV, uint32_t DEV) {
  const int row = FindDeviceCodeIndex(DEV);
  // A code the model accepts but the table lacks has no version to compare with.
  if (row == kDeviceCodeRows) return std::nullopt;
  const uint32_t known = DeviceCodeTable[row].version;
  // The higher version is the newer side. Device code 41 is listed with 13: a VERV of 14 asks for
  // new software, 12 for new firmware, and 13 gives no notice.
  if (VERV > known)
    return std::string(7, ' ') + "New " + ReadVersionInfoField(kFileDescriptionField) +
           " Software available, download update recommended !";
  if (VERV < known)
    return std::string(8, ' ') + "New " + ReadVersionInfoField(kProductNameField) +
           " Firmware available, download update recommended !";
  return std::nullopt;
}

std::string HexIdText(std::string_view prefix, uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(prefix);
  // Takes the highest digit first, at shifts 12, 8, 4 and 0, so 0x1200AB appends "00AB".
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

std::string DecimalIdText(std::string_view prefix, uint32_t value) {
  return std::string(prefix) + std::to_string(value);
}

// Each byte is printed in decimal, so 0x030C reads "3.12".
std::string UpgradeVersionText(uint32_t VERUPD) {
  const unsigned high = (VERUPD >> 8) & 0xFF;
  const unsigned low = VERUPD & 0xFF;
  return "Version : " + std::to_string(high) + "." + PadTwoDigits(low);
}

std::string DeviceVersionPanelText(uint32_t VERUPD) {
  return "Device " + UpgradeVersionText(VERUPD);
}

bool LanBoardPresent(uint32_t OPT) {
  return (OPT & 1) != 0;
}
