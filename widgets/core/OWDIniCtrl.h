#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "widgets/core/OWDCustomComponent.h"
#include "widgets/core/OWDProcs.h"

enum TOWDRegRootKey { rpClassesRoot, rpCurrentUser, rpLocalMachine, rpUsers, rpCurrentConfig, rpDynData };
enum TOWDIniTarget { itIniFile, itRegistry, itAuto, itMemIniFile };
enum TOWDIniCryptMode { icmKey, icmTextKey, icmCustom };
// A custom cipher: changes the string in place.
using TOWDIniCryptEvent = std::function<void(Persistent* Sender, std::string& S)>;

// An ini file held in memory: its name and its sections. It never touches the disk.
class OWDMemIniFile {
 public:
  explicit OWDMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  const std::string& FileName() const { return fileName_; }
  void Rename(std::string fileName) { fileName_ = std::move(fileName); }
  void Clear() { sections_.clear(); }
  bool IsEmpty() const { return sections_.empty(); }

 private:
  std::string fileName_;
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

// Where the library's settings would be kept and how stored strings are enciphered.
class TOWDIniCtrl : public TOWDCustomComponent {
 public:
  explicit TOWDIniCtrl(Component* owner = nullptr);
  ~TOWDIniCtrl() override;

  // Plain settings.
  bool Common = true;
  std::string User;
  TOWDPathPrefix IniPrefix = ppWindows;
  TOWDRegRootKey RegRoot = rpCurrentUser;
  std::string RegPath;
  uint16_t EncKey = 31846;
  bool Encoded = false;
  TOWDIniCryptMode CryptMode = icmKey;
  TOWDIniCryptEvent OnEncodeString, OnDecodeString;

  bool NetUser() const { return netUser_; }
  // Switching on fills User with the login name.
  void SetNetUser(bool value);
  const std::string& IniFile() const { return iniFile_; }
  // ".INI" is added to a name without extension; an in-memory file takes the new name.
  void SetIniFile(const std::string& value);
  bool AlphaCounter() const { return alphaCounter_; }
  // Switching on lowers MaxEntries to 26.
  void SetAlphaCounter(bool value);
  uint8_t MaxEntries() const { return maxEntries_; }
  // Above 26 is refused while AlphaCounter is on.
  void SetMaxEntries(uint8_t value);
  TOWDIniTarget Target() const { return target_; }
  // itAuto acts as itRegistry; itMemIniFile creates the in-memory file, leaving it frees it.
  void SetTarget(TOWDIniTarget value);

  TOWDIniTarget EffectiveTarget() const { return effectiveTarget_; }
  OWDMemIniFile* MemIniFile() const { return memIniFile_.get(); }
  // IniFile (or the program's name with ".INI"), in the prefix's folder unless ppFixed.
  std::string FullIniFileName() const;

  std::string EncodeString(const std::string& S);
  std::string DecodeString(const std::string& S);

 private:
  bool netUser_ = false;
  std::string iniFile_;
  bool alphaCounter_ = false;
  uint8_t maxEntries_ = 16;
  TOWDIniTarget target_ = itAuto;
  TOWDIniTarget effectiveTarget_ = itRegistry;
  std::unique_ptr<OWDMemIniFile> memIniFile_;
};
