/*
 * Checks the version texts, the device code table, the update notices and the identification
 * fields against fixed expectations. Most of the functions are pure, but the notices and
 * ReadVersionInfoField depend on a version record registered beforehand. That record is shared
 * state, so each test that registers one unregisters it at its end.
 */
#include "mainwindow/VersionInfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

// The leading blanks are part of the text and differ: seven here, eight in the firmware notice.
const std::string kSoftwareNotice =
    "       New Remote Control Software available, download update recommended !";
const std::string kFirmwareNotice =
    "        New Tarnel Firmware available, download update recommended !";

TEST(VersionText, PadsAllButTheMajorNumber) {
  EXPECT_EQ(PadTwoDigits(0), "00");
  EXPECT_EQ(PadTwoDigits(9), "09");
  EXPECT_EQ(PadTwoDigits(10), "10");
  // Two digits is a minimum width, not a limit: 123 is neither cut nor refused.
  EXPECT_EQ(PadTwoDigits(123), "123");

  EXPECT_EQ(VersionText({2, 10, 0, 0, true}), "Version : 2.10.00.00");
  EXPECT_EQ(VersionText({1, 2, 3, 45, true}), "Version : 1.02.03.45");
  EXPECT_EQ(VersionText({12, 0, 100, 7, true}), "Version : 12.00.100.07");
  // The last member tells whether the numbers are known. When it is false they are ignored and
  // dots are shown, as they are for an empty record.
  EXPECT_EQ(VersionText({2, 10, 0, 0, false}), "Version : ...");
  EXPECT_EQ(SoftwareVersionPanelText({2, 10, 0, 0, true}), "Software Version : 2.10.00.00");
  EXPECT_EQ(SoftwareVersionPanelText({}), "Software Version : ...");
}

TEST(DeviceCodeTable, LookupAndKnownDevices) {
  EXPECT_EQ(FindDeviceCodeIndex(0), 0);
  EXPECT_EQ(FindDeviceCodeIndex(41), 1);
  EXPECT_EQ(FindDeviceCodeIndex(50), 10);
  EXPECT_EQ(FindDeviceCodeIndex(70), 11);
  EXPECT_EQ(FindDeviceCodeIndex(88), 12);
  EXPECT_EQ(FindDeviceCodeIndex(89), 13);
  // A code that is not found gives the row count, one past the last row, so a caller must test for
  // it before indexing the table.
  for (uint32_t missing : {40u, 51u, 66u, 69u, 71u, 87u, 90u, 0xFFFFFFFFu})
    EXPECT_EQ(FindDeviceCodeIndex(missing), kDeviceCodeRows) << missing;

  // Starts at 1 because row 0 holds code 0, which the lookup finds although it stands for no
  // device.
  for (int i = 1; i < kDeviceCodeRows; ++i) {
    EXPECT_TRUE(IsKnownDevice(DeviceCodeTable[i].code)) << i;
    EXPECT_EQ(DeviceCodeTable[i].version, 13u) << i;
  }
  EXPECT_FALSE(IsKnownDevice(0)) << "row 0 is no device";
  EXPECT_FALSE(IsKnownDevice(66));
  EXPECT_FALSE(IsKnownDevice(51));
}

TEST(VersionRecord, TheBuildsNumbersAndTheProgramsNames) {
  const OWDVersionRecord record = ProgramVersionRecord();
  EXPECT_EQ(record.productName, "Tarnel");
  EXPECT_EQ(record.fileDescription, "Remote Control");
  OWDRegisterVersionInfo(record);
  // This field joins the numbers without padding, so minor 5 reads "5" here where VersionText
  // would give "05".
  EXPECT_EQ(ReadVersionInfoField(8), std::to_string(record.major) + "." + std::to_string(record.minor) + "." +
                                         std::to_string(record.release) + "." + std::to_string(record.build));
  OWDUnregisterVersionInfo();
}

TEST(UpdateNotice, ComparesTheDevicesVersionWithTheTable) {
  OWDRegisterVersionInfo(ProgramVersionRecord());
  struct Case {
    uint32_t verv, dev;
    std::optional<std::string> notice;
  };
  // The table holds 13 for real devices: a higher VERV asks for new software and a lower one for
  // new firmware. Row 0 is compared too, against 0, which is why version 1 with device 0 gives a
  // notice. A code outside the table gives none, whatever its version.
  const Case cases[] = {
      {13, 88, std::nullopt},      // agreed
      {14, 88, kSoftwareNotice},   // the device is newer than this program
      {200, 41, kSoftwareNotice},
      {12, 89, kFirmwareNotice},   // the device is older
      {0, 70, kFirmwareNotice},
      {0, 0, std::nullopt},        // no device yet
      {1, 0, kSoftwareNotice},
      {13, 66, std::nullopt},      // accepted by the model but not in the table
      {0, 66, std::nullopt},
      {14, 0xFFFFFFFFu, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UpdateNotice(c.verv, c.dev), c.notice) << "VERV " << c.verv << " DEV " << c.dev;
  OWDUnregisterVersionInfo();
}

TEST(UpdateNotice, TakesTheNamesFromTheRegisteredRecord) {
  // Made-up names show that the notice is composed from the record: the software text takes
  // fileDescription and the firmware text productName.
  OWDVersionRecord record;
  record.productName = "P";
  record.fileDescription = "D";
  OWDRegisterVersionInfo(record);
  EXPECT_EQ(UpdateNotice(14, 88), "       New D Software available, download update recommended !");
  EXPECT_EQ(UpdateNotice(12, 88), "        New P Firmware available, download update recommended !");
  OWDUnregisterVersionInfo();
}

TEST(IdentificationTexts, HexShowsTheLowSixteenBitsInFourUpperCaseDigits) {
  EXPECT_EQ(HexIdText("I1 = ", 0xAB), "I1 = 00AB");
  EXPECT_EQ(HexIdText("K  = ", 0), "K  = 0000");
  EXPECT_EQ(HexIdText("A  = ", 0xBEEF), "A  = BEEF");
  // Only the low 16 bits are printed, so 0x12345 loses its leading 1.
  EXPECT_EQ(HexIdText("R  = ", 0x12345), "R  = 2345");
  EXPECT_EQ(HexIdText("", 0xFFFFFFFFu), "FFFF");
  EXPECT_EQ(DecimalIdText("Ex = ", 65535), "Ex = 65535");
  EXPECT_EQ(DecimalIdText("", 7), "7");
}

TEST(IdentificationTexts, FieldsNameTheirRegisters) {
  struct Expected {
    std::string_view property, label, prefix;
  };
  const Expected hex[] = {
      {"VERI1", "label_I1", "I1 = "}, {"VERI2", "label_I2", "I2 = "},
      {"VERI3", "label_I3", "I3 = "}, {"VERI4", "label_I4", "I4 = "},
      {"VERK", "label_k", "K  = "},   {"VERA", "Label_A", "A  = "},
      {"VERB", "Label_B", "B  = "},   {"VERC", "Label_C", "C  = "},
      {"VERD", "Label_D", "D  = "},   {"OPT", "Label_O", "O  = "},
      {"REV", "Label_R", "R  = "},
  };
  const Expected decimal[] = {
      {"MUXIN", "Label_MuxIN", "MuxIN = "},
      {"ERROR", "Label_Error", "Ex = "},
      {"DOLLARS", "Label_test_code", ""},
  };
  auto check = [](const auto& fields, const auto& expected) {
    // A fatal assertion leaves only this lambda, but that is enough to keep the loop from indexing
    // past the end of the shorter table.
    ASSERT_EQ(std::size(fields), std::size(expected));
    for (size_t i = 0; i < std::size(fields); ++i) {
      // A field stores a row of VarTable, not a name. Resolving it here catches a row that points
      // at the wrong register.
      EXPECT_EQ(VarTable[fields[i].row].property, expected[i].property) << i;
      EXPECT_EQ(fields[i].label, expected[i].label) << i;
      EXPECT_EQ(fields[i].prefix, expected[i].prefix) << i;
    }
  };
  check(HexIdFields, hex);
  check(DecimalIdFields, decimal);
}

TEST(DeviceVersion, HighByteDotLowByteWithTwoDigits) {
  EXPECT_EQ(UpgradeVersionText(0x0307), "Version : 3.07");
  // Each byte is printed in decimal, so 0x0A0A reads 10.10; only the low byte is padded.
  EXPECT_EQ(UpgradeVersionText(0x0A0A), "Version : 10.10");
  EXPECT_EQ(UpgradeVersionText(0x0009), "Version : 0.09");
  EXPECT_EQ(UpgradeVersionText(0xFFFF), "Version : 255.255");
  EXPECT_EQ(UpgradeVersionText(0x12010203), "Version : 2.03") << "only the low 16 bits count";
  EXPECT_EQ(DeviceVersionPanelText(0x0307), "Device Version : 3.07");
}

TEST(LanBoard, BitZeroOfOptions) {
  EXPECT_TRUE(LanBoardPresent(1));
  EXPECT_TRUE(LanBoardPresent(0xFFFF));
  EXPECT_FALSE(LanBoardPresent(0));
  // All the other bits are set here, so the answer rests on bit 0 alone.
  EXPECT_FALSE(LanBoardPresent(0xFFFE));
}

}  // namespace
