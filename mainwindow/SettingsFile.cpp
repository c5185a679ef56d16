/*
 * Writes the program's settings as key=value lines and reads them back through SettingsTarget.
 * Save builds the lines, passes them through the checksum component and writes them out. Load
 * reads the lines and has Apply check the version and set the values in a fixed order, where a
 * missing or malformed required value stops it midway. Names and effect slots take their keys from
 * shared tables in both directions, whereas the link keys are spelled out in BuildLines and again
 * in Apply, so those must be changed together.
 */
#include "mainwindow/SettingsFile.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "model/TextFile.h"

namespace {

constexpr std::string_view kVersionKey = "VERSION_INI_FILE";
constexpr std::string_view kVersion = "V0004";
constexpr std::string_view kNotValidQuestion = "ini File is not valide, do you want to save it?";

struct ConTypeName {
  tConnectionType type;
  std::string_view name;
};
// CON_AMX has no line: a file never selects it.
constexpr ConTypeName kConTypeNames[] = {
    {CON_NONE, "CON_NONE"}, {CON_RS232, "CON_RS232"}, {CON_UDP, "CON_UDP"}, {CON_TCP, "CON_TCP"}};

const char* NameKey(NameGroup group) {
  switch (group) {
    case NameGroup::Inputs:
      return "SAVE_NAME_INPUT";
    case NameGroup::Frames:
      return "SAVE_NAME_FRAME";
    case NameGroup::Logos:
      return "SAVE_NAME_LOGO";
    case NameGroup::Audio:
      return "SAVE_NAME_AUDIO";
    case NameGroup::Outputs:
      return "SAVE_NAME_OUTPUT";
  }
  throw std::out_of_range("unknown name group");
}

// ASCII only: Latin-1 letters are not folded, and no locale takes part.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

// A load that cannot go on; the message is for the operator.
struct LoadStopped {
  std::string message;
};

// The values of a file by key, letter case ignored; the first line with a key wins.
class Values {
 public:
  Values(const std::string& fileName, const std::vector<std::string>& lines) : fileName_(fileName) {
    for (const std::string& line : lines) {
      // Splits at the first equals sign, so a value may hold more of them: Port=a=b gives the
      // value a=b. Lines without one are passed over, and emplace leaves an earlier entry for the
      // same key in place.
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      byKey_.emplace(LowerAscii(std::string_view(line).substr(0, equals)), line.substr(equals + 1));
    }
  }

  std::optional<std::string> Text(std::string_view key) const {
    const auto found = byKey_.find(LowerAscii(key));
    if (found == byKey_.end()) return std::nullopt;
    return found->second;
  }

  // The whole value must be a decimal int32_t: an empty text, 12a, +5, a leading space and
  // 3000000000 are refused alike. On failure number is left unset, but Stop throws before it could
  // be returned.
  int32_t Number(std::string_view key) const {
    const std::string value = Required(key);
    int32_t number;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size()) Stop(key, value, "is not a number");
    return number;
  }

  bool Boolean(std::string_view key) const {
    const std::string value = Required(key);
    // Save writes True and False; files with -1, 1 or 0 are read as well, while 2 or an empty
    // value stops the load.
    const std::string lower = LowerAscii(value);
    if (lower == "true" || lower == "-1" || lower == "1") return true;
    if (lower == "false" || lower == "0") return false;
    Stop(key, value, "is not True or False");
  }

 private:
  std::string Required(std::string_view key) const {
    std::optional<std::string> value = Text(key);
    if (!value)
      throw LoadStopped{"Settings file " + fileName_ + ": the key " + std::string(key) +
                        " is missing. The settings after it were not loaded."};
    return std::move(*value);
  }

  [[noreturn]] void Stop(std::string_view key, const std::string& value, const char* problem) const {
    throw LoadStopped{"Settings file " + fileName_ + ": the value of " + std::string(key) + " " + problem + ": \"" +
                      value + "\". The settings after it were not loaded."};
  }

  // A reference, so the name passed in must outlive this object.
  const std::string& fileName_;
  std::unordered_map<std::string, std::string> byKey_;
};

}  // namespace

SettingsFile::SettingsFile(SettingsTarget& target) : target_(target) {
  // The callback just raises a flag; Apply lowers it before its check and reads it right after, to
  // give the warning itself.
  checkSum_.OnInvalideFileNotifyChange = [this](TCheckSum_Halvorn&) { checkFailed_ = true; };
}

std::vector<std::string> SettingsFile::BuildLines() const {
  std::vector<std::string> lines;
  lines.push_back(std::string(kVersionKey) + "=" + std::string(kVersion));
  lines.push_back("Port=" + target_.Port());
  lines.push_back("IpLocalPort=" + std::to_string(target_.IpLocalPort()));
  lines.push_back("IpRemotePort=" + std::to_string(target_.IpRemotePort()));
  lines.push_back("IpRemoteAddress=" + target_.IpRemoteAddress());
  // A type missing from the table, such as CON_AMX, writes no ConType line, and a later load then
  // leaves the connection type as it is.
  for (const ConTypeName& con : kConTypeNames)
    if (con.type == target_.ConType()) lines.push_back("ConType=" + std::string(con.name));

  const UserNames& names = target_.Names();
  for (NameGroup group : kNameGroups)
    for (int i = 1; i <= NameCount(group); ++i)
      lines.push_back(NameKey(group) + std::to_string(i) + "=" + names.Name(group, i));

  const EffectSlotTables& slots = target_.EffectSlots();
  for (int slot = kFirstUserEffectSlot; slot <= kLastUserEffectSlot; ++slot) {
    const std::string suffix = std::to_string(slot);
    for (const EffectTableName& table : kEffectIntTables)
      lines.push_back(std::string(table.name) + suffix + "=" + std::to_string((slots.*table.table)[size_t(slot)]));
    lines.push_back("EFFNOSCAL" + suffix + "=" + (slots.EFFNOSCAL[size_t(slot)] ? "True" : "False"));
  }

  lines.push_back("LumaKeyColor=" + std::to_string(target_.LumaKeyColor()));
  return lines;
}

void SettingsFile::Save(const std::string& fileName) {
  lines_ = BuildLines();
  checkSum_.SetRead_or_Write(TTypeReadWrite::_Write);
  try {
    checkSum_.SetStringlist_With_CheckSum(lines_);
  } catch (const std::overflow_error& e) {
    target_.Warn("Settings file " + fileName + " was not saved: " + e.what());
    return;
  }
  if (checkSum_.InvalideFile() && !target_.Confirm(std::string(kNotValidQuestion))) return;
  try {
    // The write comes after the checksum step, since BuildLines leaves the checksum line out.
    WriteTextLines(fileName, lines_);
  } catch (const EFileError& e) {
    target_.Warn(e.what());
  }
}

// A missing file selects RS232 on the first serial port, if there is one. An unreadable file or
// one of another version changes no link setting. In these cases the names go back to their
// defaults, while a file of the right version is applied, perhaps in part, and keeps its names.
void SettingsFile::Load(const std::string& fileName) {
  bool applied = false;
  std::error_code error;
  if (std::filesystem::status(fileName, error).type() == std::filesystem::file_type::not_found) {
    if (target_.HasSerialPorts()) {
      target_.SetConType(CON_RS232);
      target_.SetPort(target_.FirstSerialPort());
    }
  } else {
    bool readable = true;
    try {
      lines_ = ReadTextLines(fileName);
    } catch (const EFileError& e) {
      target_.Warn(e.what());
      readable = false;
    }
    if (readable) applied = Apply(fileName);
  }
  if (!applied) {
    target_.Names().SetDefaultNamesInBothCopies();
    target_.NamesApplied();
  }
  target_.ShowCommunicationStatus();
}

// A failed checksum warns but does not stop the load, whereas a missing or different version
// returns before a setting is touched.
bool SettingsFile::Apply(const std::string& fileName) {
  checkFailed_ = false;
  checkSum_.SetRead_or_Write(TTypeReadWrite::_Read);
  checkSum_.SetStringlist_With_CheckSum(lines_);
  if (checkFailed_) target_.Warn(std::string(TCheckSum_Halvorn::kInvalidFileMessage));

  const Values values(fileName, lines_);
  if (values.Text(kVersionKey) != kVersion) return false;

  try {
    // The port is any device path the operator chose, found at start-up or not.
    const std::optional<std::string> port = values.Text("Port");
    if (port) target_.SetPort(*port);
    // Values are set as they are read, without rollback: a bad IpRemotePort keeps the new Port and
    // IpLocalPort, while the address, names, slots and key colour stay as they were.
    target_.SetIpLocalPort(values.Number("IpLocalPort"));
    target_.SetIpRemotePort(values.Number("IpRemotePort"));
    if (auto address = values.Text("IpRemoteAddress")) target_.SetIpRemoteAddress(*address);
    // RS232 needs a port to open: with none found at start-up and no Port value, CON_RS232 is
    // passed over and the type stays unchanged.
    const bool serialUsable = target_.HasSerialPorts() || (port && !port->empty());
    if (auto conType = values.Text("ConType")) {
      for (const ConTypeName& con : kConTypeNames)
        if (*conType == con.name && (con.type != CON_RS232 || serialUsable)) target_.SetConType(con.type);
    }

    UserNames& names = target_.Names();
    for (NameGroup group : kNameGroups)
      for (int i = 1; i <= NameCount(group); ++i)
        if (auto name = values.Text(NameKey(group) + std::to_string(i))) {
          names.SetBoth(group, i, *name);
          target_.NameLoaded(group, i, *name);
        }

    EffectSlotTables& slots = target_.EffectSlots();
    for (int slot = kFirstUserEffectSlot; slot <= kLastUserEffectSlot; ++slot) {
      const std::string suffix = std::to_string(slot);
      for (const EffectTableName& table : kEffectIntTables) {
        (slots.*table.table)[size_t(slot)] = values.Number(std::string(table.name) + suffix);
        // Reported as soon as EFFECT is stored, so the caption follows even if a later key of the
        // slot stops the load.
        if (table.table == &EffectSlotTables::EFFECT) target_.EffectTypeLoaded(slot);
      }
      slots.EFFNOSCAL[size_t(slot)] = values.Boolean("EFFNOSCAL" + suffix);
    }

    target_.SetLumaKeyColor(values.Number("LumaKeyColor"));
  } catch (const LoadStopped& stopped) {
    target_.Warn(stopped.message);
  }
  // Whatever was applied, names included, must show even when the load stopped early.
  target_.NamesApplied();
  // Also true after an early stop, so that Load does not replace the names already read with the
  // defaults.
  return true;
}
