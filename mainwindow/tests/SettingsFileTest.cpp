/*
 * Checks that SettingsFile writes the settings as text lines with a checksum and reads them back,
 * and that UserNames handles the names in effect and the kept ones. FakeTarget takes the window's
 * place: a save reads its fields, while a load calls its setters, which log the order of the
 * calls. The tests of damaged or unusual files start from the lines of one known state, change
 * what they are about, write the file again and load it into a new FakeTarget. What the load
 * applied, warned of and logged then shows how far it got.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "mainwindow/SettingsFile.h"
#include "windows/UserNames.h"
#include "model/CheckSum.h"
#include "model/TextFile.h"

namespace {

namespace fs = std::filesystem;

// Records what a load or save does to the window.
class FakeTarget : public SettingsTarget {
 public:
  std::string Port() const override { return port; }
  void SetPort(const std::string& value) override {
    port = value;
    log.push_back("SetPort " + value);
  }
  int32_t IpLocalPort() const override { return ipLocalPort; }
  void SetIpLocalPort(int32_t value) override {
    ipLocalPort = value;
    log.push_back("SetIpLocalPort " + std::to_string(value));
  }
  int32_t IpRemotePort() const override { return ipRemotePort; }
  void SetIpRemotePort(int32_t value) override {
    ipRemotePort = value;
    log.push_back("SetIpRemotePort " + std::to_string(value));
  }
  std::string IpRemoteAddress() const override { return ipRemoteAddress; }
  void SetIpRemoteAddress(const std::string& value) override {
    ipRemoteAddress = value;
    log.push_back("SetIpRemoteAddress " + value);
  }
  tConnectionType ConType() const override { return conType; }
  void SetConType(tConnectionType value) override {
    conType = value;
    log.push_back("SetConType " + std::to_string(int(value)));
  }
  // FirstSerialPort throws std::out_of_range on an empty list, so this has to be asked before it.
  bool HasSerialPorts() const override { return !serialPorts.empty(); }
  std::string FirstSerialPort() const override { return serialPorts.at(0); }
  UserNames& Names() override { return names; }
  // Counts without logging, so that the tests comparing the whole log are not filled with name
  // entries.
  void NameLoaded(NameGroup, int, const std::string&) override { ++namesLoaded; }
  EffectSlotTables& EffectSlots() override { return slots; }
  void EffectTypeLoaded(int slot) override {
    // The type must already be in its table when the caption follows it.
    log.push_back("EffectTypeLoaded " + std::to_string(slot) + " " + std::to_string(slots.EFFECT[size_t(slot)]));
  }
  int32_t LumaKeyColor() const override { return lumaKeyColor; }
  void SetLumaKeyColor(int32_t value) override {
    lumaKeyColor = value;
    log.push_back("SetLumaKeyColor " + std::to_string(value));
  }
  void NamesApplied() override { log.push_back("NamesApplied"); }
  void ShowCommunicationStatus() override { log.push_back("ShowCommunicationStatus"); }
  // Warnings and questions stay out of log, which lets a test check the order of the setters apart
  // from the messages.
  void Warn(const std::string& text) override { warnings.push_back(text); }
  // The answer is set in advance through confirmAnswer; by default the question is declined.
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    return confirmAnswer;
  }

  bool Logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
  size_t Count(const std::string& entry) const { return size_t(std::count(log.begin(), log.end(), entry)); }

  // These starting values all differ from the link settings in FillKnownState, so a setting that a
  // load skipped can be told from one it applied.
  std::string port = "/dev/ttyS0";
  int32_t ipLocalPort = 10000;
  int32_t ipRemotePort = 10500;
  std::string ipRemoteAddress = "192.168.0.10";
  tConnectionType conType = CON_NONE;
  std::vector<std::string> serialPorts = {"/dev/ttyS0", "/dev/ttyUSB0"};
  UserNames names;
  EffectSlotTables slots;
  int32_t lumaKeyColor = 0;
  int namesLoaded = 0;
  bool confirmAnswer = false;
  std::vector<std::string> log, warnings, questions;
};

// Binary mode keeps the CR LF pairs as they are in the file. A file that cannot be opened gives an
// empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the test goes on to load it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Distinct values for every user slot and table, negative ones included.
int32_t SlotValue(int slot, size_t table) { return (slot % 2 ? -1 : 1) * (slot * 100 + int32_t(table)); }

// A state in which every saved item differs from the defaults.
void FillKnownState(FakeTarget& target) {
  target.port = "/dev/ttyUSB0";
  target.ipLocalPort = 10001;
  target.ipRemotePort = -7;
  target.ipRemoteAddress = "10.1.2.3";
  target.conType = CON_TCP;
  // Names are single-byte Latin-1 text: 0xE9 is an e with an acute accent and must come back as
  // that one byte.
  target.names.SetName(NameGroup::Inputs, 1, "Caf\xE9");
  // The name holds the separator itself, so a load that split the line anywhere but at the first
  // "=" would lose part of it.
  target.names.SetName(NameGroup::Inputs, 12, "Input=12");
  // An empty name in place of the default "Frame 4": it has to be saved and loaded as empty, not
  // turned back into the default.
  target.names.SetName(NameGroup::Frames, 4, "");
  target.names.SetName(NameGroup::Logos, 9, "Spin");
  target.names.SetName(NameGroup::Audio, 10, "Mic");
  target.names.SetName(NameGroup::Outputs, 2, "Monitor \xB0");
  // Only slots 7 to 12 are kept in the file. With fewer than 100 tables the values cannot collide:
  // slot 7, table 0 gives -700 and slot 12, table 16 gives 1216.
  for (int slot = 7; slot <= 12; ++slot) {
    for (size_t t = 0; t < kEffectIntTables.size(); ++t)
      (target.slots.*kEffectIntTables[t].table)[size_t(slot)] = SlotValue(slot, t);
    // True for slots 9 and 12, False for the other four, so both spellings are written.
    target.slots.EFFNOSCAL[size_t(slot)] = slot % 3 == 0;
  }
  // As a signed 32-bit number this is 0xFF000000, which makes the colour a negative value in the
  // file.
  target.lumaKeyColor = -16777216;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarnel-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "Tarnel.ini").string();
  }
  // Gives the folder its owner rights back before removing it. The error code overloads keep a
  // failed clean-up from throwing out of the fixture.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  // A valid file of the known state, as saved.
  std::vector<std::string> SavedLines() {
    // Leaves the file at path_ as well as returning its lines, the checksum last; a test may use
    // either.
    FakeTarget source;
    FillKnownState(source);
    SettingsFile file(source);
    file.Save(path_);
    return ReadTextLines(path_);
  }

  // Lines written out with a fresh checksum, so that only the change under test is wrong.
  void WriteStamped(std::vector<std::string> lines) {
    // The old checksum line is taken out before stamping. erase returns the iterator after the
    // removed line, so the loop steps forward only past a line it keeps.
    for (auto it = lines.begin(); it != lines.end();)
      it = it->starts_with("CheckSum=") ? lines.erase(it) : it + 1;
    // In _Write mode the call below stamps the list itself, which is why the lines are written to
    // the file only after it.
    TCheckSum_Halvorn stamp;
    stamp.SetRead_or_Write(TTypeReadWrite::_Write);
    stamp.SetStringlist_With_CheckSum(lines);
    WriteTextLines(path_, lines);
  }

  // The "=" is part of the match, so "Port" does not hit "IpLocalPort=..." and "SAVE_NAME_INPUT1"
  // does not hit "SAVE_NAME_INPUT12=...". The new line is given whole, key included, which also
  // allows a changed key.
  static void Replace(std::vector<std::string>& lines, const std::string& key, const std::string& line) {
    for (auto& l : lines)
      if (l.starts_with(key + "=")) {
        l = line;
        return;
      }
    // FAIL returns from this function only: the test is marked as failed, but its body runs on
    // with the lines unchanged.
    FAIL() << "no line " << key;
  }

  fs::path dir_;
  std::string path_;
};

// ---------------------------------------------------------------- Writing

TEST_F(SettingsFileTest, WritesEveryLineInOrderWithCrLfAndAChecksumThatVerifies) {
  FakeTarget target;
  FillKnownState(target);
  SettingsFile file(target);
  file.Save(path_);
  ASSERT_TRUE(target.warnings.empty());

  std::vector<std::string> expected = {
      "VERSION_INI_FILE=V0004", "Port=/dev/ttyUSB0", "IpLocalPort=10001",
      "IpRemotePort=-7",        "IpRemoteAddress=10.1.2.3", "ConType=CON_TCP",
      "SAVE_NAME_INPUT1=Caf\xE9",
  };
  // Inputs 2 to 8 still have their default names, and 9 to 11 below have an empty default but get
  // a line all the same.
  for (int i = 2; i <= 8; ++i) expected.push_back("SAVE_NAME_INPUT" + std::to_string(i) + "=Input " + std::to_string(i));
  for (const char* line : {"SAVE_NAME_INPUT9=", "SAVE_NAME_INPUT10=", "SAVE_NAME_INPUT11=", "SAVE_NAME_INPUT12=Input=12",
                           "SAVE_NAME_FRAME1=Frame 1", "SAVE_NAME_FRAME2=Frame 2", "SAVE_NAME_FRAME3=Frame 3",
                           "SAVE_NAME_FRAME4="})
    expected.push_back(line);
  for (int i = 1; i <= 8; ++i) expected.push_back("SAVE_NAME_LOGO" + std::to_string(i) + "=Logo " + std::to_string(i));
  expected.push_back("SAVE_NAME_LOGO9=Spin");
  for (int i = 1; i <= 8; ++i) expected.push_back("SAVE_NAME_AUDIO" + std::to_string(i) + "=Audio " + std::to_string(i));
  for (const char* line : {"SAVE_NAME_AUDIO9=", "SAVE_NAME_AUDIO10=Mic", "SAVE_NAME_AUDIO11=", "SAVE_NAME_AUDIO12=",
                           "SAVE_NAME_OUTPUT1=Output 1", "SAVE_NAME_OUTPUT2=Monitor \xB0"})
    expected.push_back(line);
  // The names are spelled out here and not read from kEffectIntTables, so a renamed or moved table
  // makes the comparison fail. The position in this list is also the table number given to
  // SlotValue, so both orders have to agree.
  const char* registers[] = {"EFFECT", "EFFDUR", "EFFPA",  "EFFPB",   "EFFPC",     "EFFPD",    "EFFPE",    "EFFPF",  "EFFPG",
                             "EFFPH",  "EFFPI",  "EFFPJ", "EFFOPT", "EFFOPEN", "EFFOPNDUR", "EFFCLOSE", "EFFCLSDUR"};
  for (int slot = 7; slot <= 12; ++slot) {
    for (size_t t = 0; t < std::size(registers); ++t)
      expected.push_back(registers[t] + std::to_string(slot) + "=" + std::to_string(SlotValue(slot, t)));
    expected.push_back("EFFNOSCAL" + std::to_string(slot) + (slot % 3 == 0 ? "=True" : "=False"));
  }
  expected.push_back("LumaKeyColor=-16777216");
  // BuildLines leaves the checksum out and Save adds it, so this comparison must come before
  // expected gets its CheckSum line.
  EXPECT_EQ(file.BuildLines(), expected);

  std::string bytes;
  for (const auto& line : expected) bytes += line + "\r\n";
  // The checksum covers the text up to the "C" of its own line.
  expected.push_back("CheckSum=Null");
  // Sum is given the list with a CheckSum line already in it. As that line's value is not covered,
  // "Null" gives the same sum as the final number.
  bytes += "CheckSum=" + std::to_string(TCheckSum_Halvorn::Sum(expected)) + "\r\n";
  EXPECT_EQ(ReadBytes(path_), bytes);

  // Spot checks that do not depend on the loops above.
  EXPECT_NE(bytes.find("\r\nEFFCLSDUR12=1216\r\nEFFNOSCAL12=True\r\nLumaKeyColor=-16777216\r\nCheckSum="),
            std::string::npos);
  // Slot 7 is odd and so negative: -(7 * 100 + 0) and -(7 * 100 + 1).
  EXPECT_NE(bytes.find("\r\nEFFECT7=-700\r\nEFFDUR7=-701\r\n"), std::string::npos);

  std::vector<std::string> written = ReadTextLines(path_);
  // Used as created, without _Write mode, the object verifies the lines instead of stamping them.
  TCheckSum_Halvorn check;
  check.SetStringlist_With_CheckSum(written);
  EXPECT_FALSE(check.InvalideFile());
}

TEST_F(SettingsFileTest, ConnectionTypeLine) {
  // CON_AMX is the one type here without a line of its own; on load, a file without the line
  // leaves the type alone.
  const struct {
    tConnectionType type;
    const char* line;  // nullptr: none
  } cases[] = {{CON_NONE, "ConType=CON_NONE"},
               {CON_RS232, "ConType=CON_RS232"},
               {CON_UDP, "ConType=CON_UDP"},
               {CON_TCP, "ConType=CON_TCP"},
               {CON_AMX, nullptr}};
  for (const auto& c : cases) {
    FakeTarget target;
    target.conType = c.type;
    const std::vector<std::string> lines = SettingsFile(target).BuildLines();
    std::vector<std::string> found;
    for (const auto& line : lines)
      if (line.starts_with("ConType")) found.push_back(line);
    if (c.line) {
      EXPECT_EQ(found, std::vector<std::string>{c.line}) << int(c.type);
      // Version, port, local port, remote port and address take indexes 0 to 4, so the type is at
      // 5.
      EXPECT_EQ(lines.at(5), c.line);  // straight after the address
    } else {
      EXPECT_TRUE(found.empty());
      // Without a type line the first name moves up into its place; no blank line is left behind.
      EXPECT_EQ(lines.at(5), "SAVE_NAME_INPUT1=Input 1");
    }
  }
}

TEST_F(SettingsFileTest, SaveIntoAMissingFolderWarns) {
  FakeTarget target;
  SettingsFile file(target);
  const std::string path = (dir_ / "missing" / "Tarnel.ini").string();
  // A failed write reaches the user through Warn and not as an exception, and Save does not create
  // the missing folder.
  EXPECT_NO_THROW(file.Save(path));
  ASSERT_EQ(target.warnings.size(), 1u);
  EXPECT_NE(target.warnings[0].find(path), std::string::npos) << target.warnings[0];
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(SettingsFileTest, AfterAFailedCheckSaveAsksAndCancelKeepsTheOldFile) {
  // The number is changed without stamping, so the checksum still belongs to the old text and the
  // load must find it wrong.
  std::vector<std::string> lines = SavedLines();
  Replace(lines, "IpLocalPort", "IpLocalPort=10002");  // checksum left stale
  WriteTextLines(path_, lines);
  const std::string before = ReadBytes(path_);

  // One SettingsFile serves the whole test because the failed check is remembered in the object; a
  // new one would save without asking.
  FakeTarget target;
  SettingsFile file(target);
  file.Save((dir_ / "first.ini").string());  // nothing failed yet: no question
  EXPECT_TRUE(target.questions.empty());
  EXPECT_TRUE(fs::exists(dir_ / "first.ini"));

  file.Load(path_);
  ASSERT_EQ(target.warnings, std::vector<std::string>{"Invalid ini file"});
  // The load took 10002 from the file in spite of the failed check. A value that is in neither
  // file makes any write show up in the byte comparison below.
  target.ipLocalPort = 4242;
  target.confirmAnswer = false;
  file.Save(path_);
  EXPECT_EQ(target.questions, std::vector<std::string>{"ini File is not valide, do you want to save it?"});
  EXPECT_EQ(ReadBytes(path_), before);

  // The failure lasts for the run: a good load later does not clear it.
  file.Load((dir_ / "first.ini").string());
  EXPECT_EQ(target.warnings.size(), 1u);
  // Set again because loading first.ini put the port back to 10000, the value it was saved with.
  target.ipLocalPort = 4242;
  target.confirmAnswer = true;
  file.Save(path_);
  // The question comes back at each save after the failure; an earlier answer is not remembered.
  EXPECT_EQ(target.questions.size(), 2u);
  EXPECT_NE(ReadBytes(path_).find("\r\nIpLocalPort=4242\r\n"), std::string::npos);
}

// ---------------------------------------------------------------- Reading

TEST_F(SettingsFileTest, RoundTripRestoresTheSameState) {
  // Source and target are separate objects, so a value can reach the target only through the file.
  FakeTarget source;
  FillKnownState(source);
  SettingsFile(source).Save(path_);

  FakeTarget target;
  target.slots.EFFECT[3] = 33;  // device slots are not in the file
  SettingsFile(target).Load(path_);
  EXPECT_TRUE(target.warnings.empty());
  EXPECT_EQ(target.port, source.port);
  EXPECT_EQ(target.ipLocalPort, source.ipLocalPort);
  EXPECT_EQ(target.ipRemotePort, source.ipRemotePort);
  EXPECT_EQ(target.ipRemoteAddress, source.ipRemoteAddress);
  EXPECT_EQ(target.conType, source.conType);
  EXPECT_EQ(target.lumaKeyColor, source.lumaKeyColor);
  // The kept copy is compared with the source's name in effect, not with its kept name:
  // FillKnownState used SetName, which left the source's kept names at their defaults, while a
  // load fills both copies.
  for (NameGroup group : kNameGroups)
    for (int i = 1; i <= NameCount(group); ++i) {
      EXPECT_EQ(target.names.Name(group, i), source.names.Name(group, i)) << int(group) << " " << i;
      EXPECT_EQ(target.names.KeptName(group, i), source.names.Name(group, i)) << int(group) << " " << i;
    }
  EXPECT_EQ(target.names.Name(NameGroup::Inputs, 1), "Caf\xE9");
  // 12 inputs, 4 frames, 9 logos, 12 audio and 2 outputs make 39, so each name is reported once,
  // empty ones too.
  EXPECT_EQ(target.namesLoaded, 39);
  // Goes through all slots, not just 7 to 12, to show that a load leaves the others as they were:
  // 0, or 33 for EFFECT in slot 3.
  for (size_t slot = 0; slot < kEffectSlotCount; ++slot) {
    const bool user = slot >= 7 && slot <= 12;
    for (const auto& table : kEffectIntTables)
      EXPECT_EQ((target.slots.*table.table)[slot], user ? (source.slots.*table.table)[slot] : slot == 3 && table.table == &EffectSlotTables::EFFECT ? 33 : 0)
          << table.name << slot;
    EXPECT_EQ(target.slots.EFFNOSCAL[slot], user && slot % 3 == 0) << slot;
  }
  // The logged number is read from the table during the callback, so "EffectTypeLoaded 7 -700"
  // proves that the value was stored before the window was told.
  for (int slot = 7; slot <= 12; ++slot)
    EXPECT_TRUE(target.Logged("EffectTypeLoaded " + std::to_string(slot) + " " + std::to_string(SlotValue(slot, 0))));
  EXPECT_EQ(target.Count("NamesApplied"), 1u);
  ASSERT_FALSE(target.log.empty());
  // The status is shown last, once all the settings it might depend on are in place.
  EXPECT_EQ(target.log.back(), "ShowCommunicationStatus");
}

TEST_F(SettingsFileTest, KeysAreFoundWhateverTheirCaseAndTheFirstLineWins) {
  // There is no checksum line, so no checksum warning mixes with the one expected below.
  // IpLocalPort appears twice, and the first value, 11, must win over 99.
  WriteTextLines(path_, {"version_ini_file=V0004", "ipLOCALport=11", "IpLocalPort=99", "IPREMOTEPORT=12",
                         "save_name_logo9=Turning", "lumakeycolor=255", "CONTYPE=CON_UDP"});
  FakeTarget target;
  SettingsFile(target).Load(path_);
  EXPECT_EQ(target.ipLocalPort, 11);
  EXPECT_EQ(target.ipRemotePort, 12);
  EXPECT_EQ(target.conType, CON_UDP);
  EXPECT_EQ(target.names.Name(NameGroup::Logos, 9), "Turning");
  // The load stops at the first missing slot value, after the names.
  ASSERT_EQ(target.warnings.size(), 1u);
  // The missing port, address and names did not stop the load; EFFECT7 is the first key whose
  // absence does. The lumakeycolor line is therefore never applied.
  EXPECT_NE(target.warnings[0].find("EFFECT7"), std::string::npos) << target.warnings[0];
}

TEST_F(SettingsFileTest, FileWithoutChecksumLoadsWithoutWarning) {
  std::vector<std::string> lines = SavedLines();
  // Save puts the checksum last, so dropping the last line removes it; the assertion below makes
  // sure that nothing else went.
  lines.pop_back();
  ASSERT_TRUE(lines.back().starts_with("LumaKeyColor="));
  WriteTextLines(path_, lines);
  FakeTarget target;
  SettingsFile file(target);
  file.Load(path_);
  EXPECT_TRUE(target.warnings.empty());
  // A missing checksum does not count as a failed one, so a later save with this object would not
  // ask.
  EXPECT_FALSE(file.CheckSum().InvalideFile());
  EXPECT_EQ(target.lumaKeyColor, -16777216);
}

TEST_F(SettingsFileTest, TamperedFileWarnsOnceAndStillApplies) {
  std::vector<std::string> lines = SavedLines();
  Replace(lines, "SAVE_NAME_OUTPUT1", "SAVE_NAME_OUTPUT1=Projector");
  WriteTextLines(path_, lines);
  FakeTarget target;
  SettingsFile(target).Load(path_);
  EXPECT_EQ(target.warnings, std::vector<std::string>{"Invalid ini file"});
  EXPECT_EQ(target.names.Name(NameGroup::Outputs, 1), "Projector");
  // The colour is the last setting read, so finding it applied shows that the failed checksum did
  // not cut the load short.
  EXPECT_EQ(target.lumaKeyColor, -16777216);
}

TEST_F(SettingsFileTest, ConnectionTypeAndPortOnLoad) {
  // CON_RS232 is taken when the port line names a path or when ports were found at start-up; with
  // neither, the type stays. The type's value is compared exactly, so "con_tcp" is not recognised,
  // although a key may be in any case. An unknown type gives no warning, and the port is loaded
  // whatever the type.
  const struct {
    const char* line;  // nullptr: no ConType line
    bool ports;        // ports found at start-up
    const char* portLine;
    tConnectionType expected;
    const char* port;  // loaded over "/dev/ttyS0"
  } cases[] = {
      {"ConType=CON_NONE", true, "Port=/dev/ttyUSB0", CON_NONE, "/dev/ttyUSB0"},
      {"ConType=CON_RS232", true, "Port=/dev/ttyUSB0", CON_RS232, "/dev/ttyUSB0"},
      {"ConType=CON_UDP", false, "Port=/dev/ttyUSB0", CON_UDP, "/dev/ttyUSB0"},
      {"ConType=CON_TCP", true, "Port=/dev/ttyUSB0", CON_TCP, "/dev/ttyUSB0"},
      // A path the operator typed is kept, found at start-up or not.
      {"ConType=CON_RS232", false, "Port=/dev/pts/3", CON_RS232, "/dev/pts/3"},
      {"ConType=CON_RS232", true, "Port=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ7-if00-port0", CON_RS232,
       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ7-if00-port0"},
      {"ConType=CON_RS232", true, "Port=/dev/my port \xE9", CON_RS232, "/dev/my port \xE9"},
      // No port at all: the type stays.
      {"ConType=CON_RS232", false, "Port=", CON_AMX, ""},
      {"ConType=CON_RS232", true, "Port=", CON_RS232, ""},
      {"ConType=CON_AMX", true, "Port=/dev/ttyUSB0", CON_AMX, "/dev/ttyUSB0"},
      {"ConType=con_tcp", true, "Port=/dev/ttyUSB0", CON_AMX, "/dev/ttyUSB0"},
      {"ConType=", true, "Port=/dev/ttyUSB0", CON_AMX, "/dev/ttyUSB0"},
      {nullptr, true, "Port=/dev/ttyUSB0", CON_AMX, "/dev/ttyUSB0"},  // as saved for CON_AMX
  };
  const std::vector<std::string> saved = SavedLines();
  for (const auto& c : cases) {
    std::vector<std::string> lines = saved;
    Replace(lines, "Port", c.portLine);
    if (c.line)
      Replace(lines, "ConType", c.line);
    else
      std::erase_if(lines, [](const std::string& l) { return l.starts_with("ConType="); });
    WriteStamped(lines);
    FakeTarget target;
    // The target starts with a type that no line can set, so CON_AMX in the expected column means
    // that the load left the type alone.
    target.conType = CON_AMX;
    if (!c.ports) target.serialPorts.clear();
    SettingsFile(target).Load(path_);
    const std::string label = std::string(c.line ? c.line : "(none)") + " " + c.portLine;
    EXPECT_EQ(target.conType, c.expected) << label;
    EXPECT_EQ(target.port, c.port) << label;
    EXPECT_TRUE(target.warnings.empty()) << label;
    EXPECT_EQ(target.ipRemotePort, -7) << label;
    // Saved again, the port line is the same bytes.
    SettingsFile(target).Save(path_);
    EXPECT_EQ(ReadTextLines(path_).at(1), c.portLine) << label;
  }
}

TEST_F(SettingsFileTest, OtherVersionAppliesNothingAndSetsDefaultNames) {
  // The version value must match exactly: another number, a small "v", a trailing blank, an empty
  // value or a missing key all turn the file down.
  const char* versions[] = {"VERSION_INI_FILE=V0003", "VERSION_INI_FILE=v0004", "VERSION_INI_FILE=V0004 ",
                            "VERSION_INI_FILE=", "VERSION=V0004"};
  const std::vector<std::string> saved = SavedLines();
  for (const char* version : versions) {
    std::vector<std::string> lines = saved;
    lines[0] = version;
    WriteStamped(lines);
    FakeTarget target;
    // Two kinds of name: frame 2 has a default and goes back to it in both copies, while input 10
    // has none and keeps "Spare".
    target.names.SetBoth(NameGroup::Frames, 2, "Old");
    target.names.SetBoth(NameGroup::Inputs, 10, "Spare");
    SettingsFile(target).Load(path_);
    // Just the two refreshes and no setter: nothing of the file was applied, although its checksum
    // is right and the other lines are good.
    EXPECT_EQ(target.log, (std::vector<std::string>{"NamesApplied", "ShowCommunicationStatus"})) << version;
    EXPECT_EQ(target.names.Name(NameGroup::Frames, 2), "Frame 2") << version;
    EXPECT_EQ(target.names.KeptName(NameGroup::Frames, 2), "Frame 2") << version;
    EXPECT_EQ(target.names.Name(NameGroup::Inputs, 10), "Spare") << version;
    EXPECT_EQ(target.namesLoaded, 0) << version;
    EXPECT_TRUE(target.warnings.empty()) << version;
  }
}

TEST_F(SettingsFileTest, BadValueStopsTheLoadAtItsKey) {
  // The flags tell how far the load came, in the order link settings, names, slots, colour. A
  // fault in EFFOPT7 stops it inside slot 7, so slot 8 is not applied; one in EFFNOSCAL8 comes
  // after slot 8's numbers, so its EFFECT is. Numbers must be plain decimal: a leading blank, a
  // plus sign and hexadecimal are refused, and 2147483648 is one more than a signed 32-bit value
  // can hold.
  const struct {
    const char* key;     // line replaced, or removed when line is nullptr
    const char* line;
    const char* message;
    bool ipRemotePortApplied, namesApplied, slot8Applied, lumaApplied;
  } cases[] = {
      {"IpLocalPort", "IpLocalPort=abc", "the value of IpLocalPort is not a number: \"abc\"", false, false, false, false},
      {"IpRemotePort", "IpRemotePort= 5", "the value of IpRemotePort is not a number: \" 5\"", false, false, false,
       false},
      {"IpRemotePort", nullptr, "the key IpRemotePort is missing", false, false, false, false},
      {"EFFPC9", "EFFPC9=2147483648", "the value of EFFPC9 is not a number: \"2147483648\"", true, true, true, false},
      {"EFFOPT7", "EFFOPT7=+3", "the value of EFFOPT7 is not a number: \"+3\"", true, true, false, false},
      {"EFFNOSCAL8", "EFFNOSCAL8=yes", "the value of EFFNOSCAL8 is not True or False: \"yes\"", true, true, true,
       false},
      {"LumaKeyColor", "LumaKeyColor=0x10", "the value of LumaKeyColor is not a number: \"0x10\"", true, true, true,
       false},
  };
  const std::vector<std::string> saved = SavedLines();
  for (const auto& c : cases) {
    std::vector<std::string> lines = saved;
    if (c.line)
      Replace(lines, c.key, c.line);
    else
      std::erase_if(lines, [&](const std::string& l) { return l.starts_with(std::string(c.key) + "="); });
    // The fresh checksum keeps "Invalid ini file" out of warnings, so the single entry is the one
    // about the bad value.
    WriteStamped(lines);
    FakeTarget target;
    target.serialPorts.clear();  // "Port" ignored: the stop leaves the rest to tell
    SettingsFile(target).Load(path_);
    ASSERT_EQ(target.warnings.size(), 1u) << c.key;
    EXPECT_EQ(target.warnings[0],
              "Settings file " + path_ + ": " + c.message + ". The settings after it were not loaded.");
    EXPECT_EQ(target.ipRemotePort == -7, c.ipRemotePortApplied) << c.key;
    // The name differs from the default "Input 1", so equality can come only from the file.
    EXPECT_EQ(target.names.Name(NameGroup::Inputs, 1) == "Caf\xE9", c.namesApplied) << c.key;
    EXPECT_EQ(target.slots.EFFECT[8] == SlotValue(8, 0), c.slot8Applied) << c.key;
    EXPECT_EQ(target.lumaKeyColor == -16777216, c.lumaApplied) << c.key;
    // Keys before the stop stay applied; the one that stopped it is not.
    if (std::string(c.key) == "EFFPC9") {
      // EFFPB is table 3 and comes just before EFFPC, so it is the last value taken: -(9 * 100 +
      // 3) = -903.
      EXPECT_EQ(target.slots.EFFPB[9], SlotValue(9, 3));
      EXPECT_EQ(target.slots.EFFPC[9], 0);
      // Slots are read one after the other, so nothing of slot 10 was reached.
      EXPECT_EQ(target.slots.EFFECT[10], 0);
    }
    if (std::string(c.key) == "EFFNOSCAL8") {
      // EFFCLSDUR is table 16, the last number of a slot, and EFFNOSCAL follows it: 816 is stored,
      // then the load stops before slot 9.
      EXPECT_EQ(target.slots.EFFCLSDUR[8], SlotValue(8, 16));
      EXPECT_EQ(target.slots.EFFECT[9], 0);
    }
    if (std::string(c.key) == "IpLocalPort") {
      // The bad text does not turn into 0; the setting keeps the value it had before the load.
      EXPECT_EQ(target.ipLocalPort, 10000);
    }
    // The windows are still refreshed and start-up goes on.
    EXPECT_EQ(target.Count("NamesApplied"), 1u) << c.key;
    EXPECT_EQ(target.log.back(), "ShowCommunicationStatus") << c.key;
  }
}

TEST_F(SettingsFileTest, TruncatedFileAppliesItsShortenedLastValue) {
  SavedLines();
  // find gives the start of the key, so the lines before it stay whole and the cut number is put
  // in place of the rest.
  const std::string bytes = ReadBytes(path_);
  // Cut inside "IpRemotePort=-7": what is left is a valid number.
  WriteBytes(path_, bytes.substr(0, bytes.find("IpRemotePort=")) + "IpRemotePort=105");
  FakeTarget target;
  SettingsFile(target).Load(path_);
  EXPECT_EQ(target.ipRemotePort, 105);
  // The address line is gone with the cut. Its absence does not stop the load, and the address
  // keeps its earlier value.
  EXPECT_EQ(target.ipRemoteAddress, "192.168.0.10");
  // The checksum line was cut off too, so no checksum warning is given; the only message is about
  // the first slot key that cannot be found.
  ASSERT_EQ(target.warnings.size(), 1u);
  EXPECT_NE(target.warnings[0].find("the key EFFECT7 is missing"), std::string::npos) << target.warnings[0];
}

TEST_F(SettingsFileTest, EffNoScalReadsEveryBooleanForm) {
  // The words count in any mix of cases, and both -1 and 1 mean true. Other text, such as "yes",
  // stops the load.
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"True", true}, {"tRUE", true}, {"-1", true}, {"1", true},
               {"False", false}, {"FALSE", false}, {"0", false}};
  const std::vector<std::string> saved = SavedLines();
  for (const auto& c : cases) {
    std::vector<std::string> lines = saved;
    Replace(lines, "EFFNOSCAL11", std::string("EFFNOSCAL11=") + c.value);
    Replace(lines, "EFFNOSCAL12", std::string("EFFNOSCAL12=") + c.value);
    WriteStamped(lines);
    FakeTarget target;
    // Set to the opposite first, so a load that skipped the key would fail the check for true and
    // false alike.
    target.slots.EFFNOSCAL[11] = !c.expected;
    target.slots.EFFNOSCAL[12] = !c.expected;
    SettingsFile(target).Load(path_);
    EXPECT_TRUE(target.warnings.empty()) << c.value;
    EXPECT_EQ(target.slots.EFFNOSCAL[11], c.expected) << c.value;
    EXPECT_EQ(target.slots.EFFNOSCAL[12], c.expected) << c.value;
  }
}

TEST_F(SettingsFileTest, NoFileWithPortsSelectsTheFirstPort) {
  FakeTarget target;
  target.conType = CON_UDP;
  target.names.SetBoth(NameGroup::Audio, 3, "Old");
  SettingsFile(target).Load((dir_ / "absent.ini").string());
  // The log is compared whole, which fixes the order: type before port, then the names, then the
  // status. The 1 is the number of the type that was set in place of CON_UDP.
  EXPECT_EQ(target.log, (std::vector<std::string>{"SetConType 1", "SetPort /dev/ttyS0", "NamesApplied",
                                                  "ShowCommunicationStatus"}));
  EXPECT_EQ(target.names.Name(NameGroup::Audio, 3), "Audio 3");
  EXPECT_EQ(target.names.KeptName(NameGroup::Audio, 3), "Audio 3");
  // A file that does not exist is a normal start and gives no warning, unlike one that exists but
  // cannot be read.
  EXPECT_TRUE(target.warnings.empty());
}

TEST_F(SettingsFileTest, NoFileWithoutPortsChangesNoLinkSetting) {
  FakeTarget target;
  // With no port to select, neither SetConType nor SetPort may be called, so the type and port
  // from before the load remain.
  target.serialPorts.clear();
  target.conType = CON_UDP;
  SettingsFile(target).Load((dir_ / "absent.ini").string());
  EXPECT_EQ(target.log, (std::vector<std::string>{"NamesApplied", "ShowCommunicationStatus"}));
  EXPECT_EQ(target.conType, CON_UDP);
  EXPECT_EQ(target.port, "/dev/ttyS0");
  EXPECT_TRUE(target.warnings.empty());
}

TEST_F(SettingsFileTest, UnreadableFileWarnsAndAppliesNothing) {
  // A directory passes a test for existence but fails on reading, also for root, whom file
  // permissions would not stop.
  fs::create_directory(path_);  // exists, but cannot be read as a file
  FakeTarget target;
  target.names.SetBoth(NameGroup::Logos, 1, "Old");
  EXPECT_NO_THROW(SettingsFile(target).Load(path_));
  ASSERT_EQ(target.warnings.size(), 1u);
  EXPECT_NE(target.warnings[0].find(path_), std::string::npos) << target.warnings[0];
  EXPECT_EQ(target.log, (std::vector<std::string>{"NamesApplied", "ShowCommunicationStatus"}));
  // The default names are set here as well, in both copies, so "Old" does not outlive the failed
  // load.
  EXPECT_EQ(target.names.KeptName(NameGroup::Logos, 1), "Logo 1");
}

// ---------------------------------------------------------------- UserNames

TEST(UserNames, DefaultsInBothCopies) {
  // Names are numbered from 1. Inputs and audio have defaults for 1 to 8 only, the rest being
  // empty, and logo 9 has a text of its own.
  UserNames names;
  const struct {
    NameGroup group;
    int i;
    const char* name;
  } cases[] = {{NameGroup::Inputs, 1, "Input 1"},   {NameGroup::Inputs, 8, "Input 8"},  {NameGroup::Inputs, 9, ""},
               {NameGroup::Inputs, 12, ""},         {NameGroup::Frames, 4, "Frame 4"},  {NameGroup::Logos, 8, "Logo 8"},
               {NameGroup::Logos, 9, "Animated Logo"}, {NameGroup::Audio, 8, "Audio 8"}, {NameGroup::Audio, 12, ""},
               {NameGroup::Outputs, 1, "Output 1"}, {NameGroup::Outputs, 2, "Output 2"}};
  for (const auto& c : cases) {
    EXPECT_EQ(names.Name(c.group, c.i), c.name) << int(c.group) << " " << c.i;
    EXPECT_EQ(names.KeptName(c.group, c.i), c.name) << int(c.group) << " " << c.i;
  }
  // Each group has its own upper limit, and 0 is outside it too; a wrong number throws instead of
  // reaching a neighbour's name.
  EXPECT_THROW(names.Name(NameGroup::Frames, 5), std::out_of_range);
  EXPECT_THROW(names.Name(NameGroup::Outputs, 0), std::out_of_range);
}

TEST(UserNames, KeepRestoreAndResets) {
  UserNames names;
  // SetName changes only the name in effect. Restore copies the kept names back over it, so an
  // edit can be dropped until Keep has been called.
  names.SetName(NameGroup::Inputs, 2, "Camera");
  names.SetName(NameGroup::Inputs, 11, "Spare");
  EXPECT_EQ(names.KeptName(NameGroup::Inputs, 2), "Input 2");
  names.Restore();
  EXPECT_EQ(names.Name(NameGroup::Inputs, 2), "Input 2");

  names.SetName(NameGroup::Inputs, 2, "Camera");
  names.SetName(NameGroup::Inputs, 11, "Spare");
  names.SetName(NameGroup::Frames, 1, "Border");
  names.SetName(NameGroup::Outputs, 2, "Monitor");
  // Keep goes the other way and makes the names in effect the ones that a later Restore brings
  // back.
  names.Keep();
  EXPECT_EQ(names.KeptName(NameGroup::Inputs, 2), "Camera");

  // Only the flagged groups' names in effect; inputs 9..12 have no default.
  names.ResetUserNames(true, false, false, false, true);
  EXPECT_EQ(names.Name(NameGroup::Inputs, 2), "Input 2");
  EXPECT_EQ(names.Name(NameGroup::Inputs, 11), "Spare");
  EXPECT_EQ(names.Name(NameGroup::Frames, 1), "Border");
  EXPECT_EQ(names.Name(NameGroup::Outputs, 2), "Output 2");
  // The reset left the kept copies alone, which is why the Restore below can undo it.
  EXPECT_EQ(names.KeptName(NameGroup::Inputs, 2), "Camera");
  EXPECT_EQ(names.KeptName(NameGroup::Outputs, 2), "Monitor");
  names.Restore();
  EXPECT_EQ(names.Name(NameGroup::Outputs, 2), "Monitor");

  names.SetBoth(NameGroup::Audio, 12, "Line");
  names.SetBoth(NameGroup::Audio, 1, "Mic");
  // Unlike ResetUserNames, this takes no flags and overwrites the kept names as well, so Restore
  // cannot bring "Mic" back. Audio 12 has no default and keeps "Line".
  names.SetDefaultNamesInBothCopies();
  EXPECT_EQ(names.Name(NameGroup::Audio, 1), "Audio 1");
  EXPECT_EQ(names.KeptName(NameGroup::Audio, 1), "Audio 1");
  EXPECT_EQ(names.Name(NameGroup::Audio, 12), "Line");
  EXPECT_EQ(names.KeptName(NameGroup::Audio, 12), "Line");
  // Keep had stored "Border" here, so the default shows that the kept copy was reset too.
  EXPECT_EQ(names.KeptName(NameGroup::Frames, 1), "Frame 1");
}

TEST(UserNames, CaptionsFollowTheEmptyFlags) {
  UserNames names;
  names.SetName(NameGroup::Logos, 3, "Caf\xE9");
  names.SetName(NameGroup::Logos, 9, "Spin");
  names.SetName(NameGroup::Frames, 2, "Border");
  names.SetName(NameGroup::Frames, 3, "Key");
  std::array<bool, 9> logoEmpty{};
  std::array<bool, 4> frameEmpty{};
  // The flags are counted from 0 and the names from 1: index 8 is logo 9, and index 1 below is
  // frame 2.
  logoEmpty[8] = true;
  frameEmpty[1] = true;

  EXPECT_EQ(LogoMenuCaption(names, logoEmpty, 3), "Caf\xE9");
  EXPECT_EQ(LogoMenuCaption(names, logoEmpty, 9), "Empty");
  // The literal is split after \xB0 because a hex escape takes in all hex digits that follow, and
  // the 3 would become part of it.
  EXPECT_EQ(LogoEraseCaption(names, logoEmpty, 3), "Erase logo n\xB0" "3 (Caf\xE9)");
  // Logo 9 is the animated one and is named so, without a number.
  EXPECT_EQ(LogoEraseCaption(names, logoEmpty, 9), "Erase animated logo (Empty)");
  logoEmpty[8] = false;
  EXPECT_EQ(LogoEraseCaption(names, logoEmpty, 9), "Erase animated logo (Spin)");
  EXPECT_EQ(FrameMenuCaption(names, frameEmpty, 2), "Empty");
  EXPECT_EQ(FrameMenuCaption(names, frameEmpty, 1), "Frame 1");
  EXPECT_EQ(FrameEraseCaption(names, frameEmpty, 2), "Erase frame n\xB0" "2 (Empty)");
  // On the input key an empty frame shows its default name, neither "Empty" nor the user's
  // "Border", which returns once the flag is cleared.
  EXPECT_EQ(FrameInputKeyCaption(names, frameEmpty, 2), "Frame 2");
  EXPECT_EQ(FrameInputKeyCaption(names, frameEmpty, 3), "Key");
  frameEmpty[1] = false;
  EXPECT_EQ(FrameInputKeyCaption(names, frameEmpty, 2), "Border");
  EXPECT_EQ(FrameEraseCaption(names, frameEmpty, 2), "Erase frame n\xB0" "2 (Border)");
  frameEmpty[1] = true;
  // This caption takes no flags, so it shows "Border" even while frame 2 is marked empty.
  EXPECT_EQ(FadeFrameCaption(names, 2), "Fade frame n\xB0" "2 (Border)");

  // One Latin-1 byte for the degree sign.
  const std::string caption = FadeFrameCaption(names, 1);
  // The underscore holds the place of the degree sign as one byte; in UTF-8 the sign takes two and
  // the caption would be one longer.
  EXPECT_EQ(caption.size(), std::string("Fade frame n_1 (Frame 1)").size());
  // "Fade frame n" is 12 characters long, so the sign is at index 12. The cast is needed where
  // char is signed, as 0xB0 would then compare as -80.
  EXPECT_EQ(static_cast<unsigned char>(caption[12]), 0xB0);
}

}  // namespace
