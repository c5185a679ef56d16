/*
 * Works out where settings are kept and runs strings through the chosen cipher. FullIniFileName
 * builds the path from IniFile and IniPrefix, and the in-memory file receives that path when
 * SetTarget creates it and again on each SetIniFile. IniPrefix is a plain field, so a new prefix
 * reaches an existing in-memory file at the next SetIniFile.
 */
#include "widgets/core/OWDIniCtrl.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "widgets/core/OWDStrUtils.h"
#include "widgets/core/OWDText.h"

namespace {

constexpr uint8_t kAlphaEntries = 26;

// A dot counts only when no slash follows it: "conf.d/app" has no extension, so SetIniFile stores
// "conf.d/app.INI".
bool HasExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && (name.find('/', dot) == std::string::npos);
}

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TOWDIniCtrl::TOWDIniCtrl(Component* owner) : TOWDCustomComponent(owner) {}

TOWDIniCtrl::~TOWDIniCtrl() {
  Destroying();
  if (memIniFile_) memIniFile_->Clear();
}

void TOWDIniCtrl::SetNetUser(bool value) {
  if (value == netUser_) return;
  netUser_ = value;
  if (value) User = OWDGetUserName();
}

void TOWDIniCtrl::SetIniFile(const std::string& value) {
  iniFile_ = value.empty() || HasExtension(value) ? value : value + ".INI";
  if (memIniFile_) memIniFile_->Rename(FullIniFileName());
}

void TOWDIniCtrl::SetAlphaCounter(bool value) {
  alphaCounter_ = value;
  if (value && maxEntries_ > kAlphaEntries) maxEntries_ = kAlphaEntries;
}

void TOWDIniCtrl::SetMaxEntries(uint8_t value) {
  if (alphaCounter_ && value > kAlphaEntries) return;
  maxEntries_ = value;
}

void TOWDIniCtrl::SetTarget(TOWDIniTarget value) {
  if (value == target_) return;
  target_ = value;
  effectiveTarget_ = value == itAuto ? itRegistry : value;
  if (effectiveTarget_ != itMemIniFile) {
    if (memIniFile_) memIniFile_->Clear();
    memIniFile_.reset();
  } else if (!memIniFile_) {
    memIniFile_ = std::make_unique<OWDMemIniFile>(FullIniFileName());
  }
}

std::string TOWDIniCtrl::FullIniFileName() const {
  std::string name = iniFile_;
  if (name.empty()) {
    // completeBaseName drops only the last suffix, so a program "/opt/tool.v2.exe" gives
    // "/opt/tool.v2.INI".
    const QFileInfo program(QCoreApplication::applicationFilePath());
    name = OWDFromQString(program.path() + "/" + program.completeBaseName()) + ".INI";
  }
  if (IniPrefix == ppFixed) return name;
  // Any folder in the name is dropped in favour of the prefix's. No separator is inserted, so the
  // prefix folder has to end with one.
  return OWDGetPathPrefixDir(IniPrefix, true) + FileNamePart(name);
}

std::string TOWDIniCtrl::EncodeString(const std::string& S) {
  switch (CryptMode) {
    case icmKey:
      return EncryptString(S, EncKey);
    case icmTextKey:
      return BinToText(EncryptString(S, EncKey));
    case icmCustom:
      break;
  }
  std::string out = S;
  if (OnEncodeString) OnEncodeString(this, out);
  return out;
}

// Undoes EncodeString in reverse order: for icmTextKey the text becomes binary before it is
// decrypted. In custom mode without a handler the string comes back unchanged.
std::string TOWDIniCtrl::DecodeString(const std::string& S) {
  switch (CryptMode) {
    case icmKey:
      return DecryptString(S, EncKey);
    case icmTextKey:
      return DecryptString(TextToBin(S), EncKey);
    case icmCustom:
      break;
  }
  std::string out = S;
  if (OnDecodeString) OnDecodeString(this, out);
  return out;
}
