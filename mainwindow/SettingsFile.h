#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/EffectSlots.h"
#include "windows/UserNames.h"
#include "model/CheckSum.h"
#include "model/KTR417d.h"

// What reading and writing a settings file touches; the main window wires it to the model,
// the names, the effect slots, the status window and its dialogs.
class SettingsTarget {
 public:
  virtual ~SettingsTarget() = default;

  // The model's link settings.
  virtual std::string Port() const = 0;
  virtual void SetPort(const std::string& port) = 0;
  virtual int32_t IpLocalPort() const = 0;
  virtual void SetIpLocalPort(int32_t port) = 0;
  virtual int32_t IpRemotePort() const = 0;
  virtual void SetIpRemotePort(int32_t port) = 0;
  virtual std::string IpRemoteAddress() const = 0;
  virtual void SetIpRemoteAddress(const std::string& address) = 0;
  virtual tConnectionType ConType() const = 0;
  virtual void SetConType(tConnectionType type) = 0;
  virtual bool HasSerialPorts() const = 0;  // at least one port found at start-up
  virtual std::string FirstSerialPort() const = 0;

  virtual UserNames& Names() = 0;
  virtual void NameLoaded(NameGroup group, int index, const std::string& name) = 0;  // the status window shows it
  virtual EffectSlotTables& EffectSlots() = 0;
  virtual void EffectTypeLoaded(int slot) = 0;  // the key caption follows the type
  virtual int32_t LumaKeyColor() const = 0;
  virtual void SetLumaKeyColor(int32_t color) = 0;
  virtual void NamesApplied() = 0;  // refresh the customization window and apply the names
  virtual void ShowCommunicationStatus() = 0;

  virtual void Warn(const std::string& text) = 0;     // modal, one OK button
  virtual bool Confirm(const std::string& text) = 0;  // OK / Cancel
};

// The window settings file and the customization files: key=value lines closed by a
// checksum line.
class SettingsFile {
 public:
  explicit SettingsFile(SettingsTarget& target);
  // The checksum component's callback points back here.
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Every line but the checksum, in the order written.
  std::vector<std::string> BuildLines() const;
  // Asks first when a check failed earlier in the run; failures are reported through Warn.
  void Save(const std::string& fileName);
  // Never throws: a bad file is reported through Warn and start-up goes on.
  void Load(const std::string& fileName);

  // The window's one checksum component; a failed check is remembered for the run.
  // SettingsFile reports failed checks itself and owns OnInvalideFileNotifyChange.
  TCheckSum_Halvorn& CheckSum() { return checkSum_; }

 private:
  // Applies a file's lines; false when its version is not ours and nothing was applied.
  bool Apply(const std::string& fileName);

  SettingsTarget& target_;
  TCheckSum_Halvorn checkSum_;
  bool checkFailed_ = false;
  // The component keeps a pointer to the last list it was given: keep that list alive.
  std::vector<std::string> lines_;
};
