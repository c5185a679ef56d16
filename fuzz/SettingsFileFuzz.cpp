// The window settings file and the customization files: any file loads without an
// exception; the effect keys and panel take whatever user effects it holds; and what it left
// in the program is saved and loaded back unchanged, without a warning.
#include <array>
#include <map>

#include "fuzz/FuzzFiles.h"
#include "mainwindow/SettingsFile.h"
#include "mainwindow/pages/EffectRules.h"
#include "windows/RegisterSink.h"

namespace {

// Everything a settings file reaches.
struct Values {
  std::string port;
  int32_t ipLocalPort = 0;
  int32_t ipRemotePort = 0;
  std::string ipRemoteAddress;
  tConnectionType conType = CON_NONE;
  std::array<std::vector<std::string>, kNameGroups.size()> names, keptNames;
  EffectSlotTables effectSlots;
  int32_t lumaKeyColor = 0;

  // The files hold the user effect slots only.
  bool operator==(const Values& o) const {
    bool same = port == o.port && ipLocalPort == o.ipLocalPort && ipRemotePort == o.ipRemotePort &&
                ipRemoteAddress == o.ipRemoteAddress && conType == o.conType && names == o.names &&
                keptNames == o.keptNames && lumaKeyColor == o.lumaKeyColor;
    for (size_t slot = kFirstUserEffectSlot; slot <= kLastUserEffectSlot; ++slot) {
      same = same && effectSlots.EFFNOSCAL[slot] == o.effectSlots.EFFNOSCAL[slot];
      for (const EffectTableName& table : kEffectIntTables)
        same = same && (effectSlots.*table.table)[slot] == (o.effectSlots.*table.table)[slot];
    }
    return same;
  }
};

// A device that takes every write and reports what the test sets.
class Device : public IRegisterSink {
 public:
  bool Write(uint16_t, uint32_t) override { return true; }
  bool Query(uint16_t) override { return true; }
  uint32_t Value(uint16_t row) const override {
    const auto it = values.find(row);
    return it == values.end() ? 0 : it->second;
  }
  uint32_t ChannelValue(uint16_t row, uint32_t) const override { return Value(row); }

  std::map<uint16_t, uint32_t> values;
};

class Program : public SettingsTarget {
 public:
  std::string Port() const override { return port; }
  void SetPort(const std::string& value) override { port = value; }
  int32_t IpLocalPort() const override { return ipLocalPort; }
  void SetIpLocalPort(int32_t value) override { ipLocalPort = value; }
  int32_t IpRemotePort() const override { return ipRemotePort; }
  void SetIpRemotePort(int32_t value) override { ipRemotePort = value; }
  std::string IpRemoteAddress() const override { return ipRemoteAddress; }
  void SetIpRemoteAddress(const std::string& value) override { ipRemoteAddress = value; }
  tConnectionType ConType() const override { return conType; }
  void SetConType(tConnectionType value) override { conType = value; }
  bool HasSerialPorts() const override { return true; }
  std::string FirstSerialPort() const override { return "/dev/ttyS0"; }
  UserNames& Names() override { return names; }
  void NameLoaded(NameGroup, int, const std::string&) override {}
  EffectSlotTables& EffectSlots() override { return effects.EffectSlots(); }
  void EffectTypeLoaded(int slot) override { effects.EffectTypeLoaded(slot); }
  int32_t LumaKeyColor() const override { return lumaKeyColor; }
  void SetLumaKeyColor(int32_t value) override { lumaKeyColor = value; }
  void NamesApplied() override {}
  void ShowCommunicationStatus() override {}
  void Warn(const std::string&) override { ++warnings; }
  bool Confirm(const std::string&) override { return true; }

  // Every value set to `text` or derived from `number`.
  void Fill(const std::string& text, int32_t number, tConnectionType type) {
    port = ipRemoteAddress = text;
    ipLocalPort = ipRemotePort = lumaKeyColor = number;
    conType = type;
    for (NameGroup group : kNameGroups)
      for (int i = 1; i <= NameCount(group); ++i) names.SetBoth(group, i, text);
    EffectSlotTables& effectSlots = effects.EffectSlots();
    for (const EffectTableName& table : kEffectIntTables) (effectSlots.*table.table).fill(number);
    effectSlots.EFFNOSCAL.fill(number % 2 != 0);
    warnings = 0;
  }

  Values Snapshot() const {
    Values v{port, ipLocalPort, ipRemotePort, ipRemoteAddress, conType, {}, {}, effects.Slots(), lumaKeyColor};
    for (NameGroup group : kNameGroups)
      for (int i = 1; i <= NameCount(group); ++i) {
        v.names[size_t(group)].push_back(names.Name(group, i));
        v.keptNames[size_t(group)].push_back(names.KeptName(group, i));
      }
    return v;
  }

  std::string port, ipRemoteAddress;
  int32_t ipLocalPort = 0, ipRemotePort = 0, lumaKeyColor = 0;
  tConnectionType conType = CON_NONE;
  UserNames names;
  Device device;
  EffectRules effects{device};
  int warnings = 0;
};

}  // namespace

TARNEL_FUZZ_TARGET {
  static FuzzTempDir dir;
  static const std::string loaded = dir.File("loaded.ini");
  static const std::string saved = dir.File("saved.ini");
  static Program program;
  static SettingsFile settings(program);

  program.Fill("127.0.0.1", 10000, CON_NONE);
  program.names = UserNames();
  WriteBytes(loaded, AsText(data, size));
  settings.Load(loaded);
  // Every user key selected, shown and sent as the device's user memory: no slot value a file
  // holds reaches past a table.
  program.device.values[detail::RowOf("EFFINDEX")] = 7;
  for (int slot = kFirstUserEffectSlot; slot <= kLastUserEffectSlot; ++slot) {
    program.effects.KeyClicked(slot);
    program.effects.KeyRightReleased(slot);
    program.effects.KeyMouseMove(slot);
    program.effects.UpdateEffectHintAndPreview(slot, false);
    // The panel's size buttons on the loaded sizes, down and up again.
    for (SizeAxis axis : {SizeAxis::Horizontal, SizeAxis::Vertical}) {
      program.effects.OneToOneClicked(axis, true);
      program.effects.OneToOneClicked(axis, false);
    }
    program.effects.SizeLinkClicked(true);
    program.effects.SizeLinkClicked(false);
    program.effects.Tick(true);
  }
  const Values before = program.Snapshot();

  program.warnings = 0;
  settings.Save(saved);
  FUZZ_CHECK(program.warnings == 0);
  program.Fill("changed", -7, CON_AMX);
  settings.Load(saved);
  FUZZ_CHECK(program.warnings == 0);
  FUZZ_CHECK(program.Snapshot() == before);
  return 0;
}
