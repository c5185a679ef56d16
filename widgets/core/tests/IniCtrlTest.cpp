/*
 * Checks TOWDIniCtrl through its setters and getters: the defaults, the choice of target, how file
 * names are completed, the entry limit, and string encoding. Every test builds its own control, so
 * no state passes between them. Within a test the order of calls matters, because later checks
 * build on the name, limit or mode left by earlier ones.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "widgets/core/OWDIniCtrl.h"
#include "widgets/core/OWDText.h"

namespace {

TEST(TOWDIniCtrl, Defaults) {
  TOWDIniCtrl ini;
  EXPECT_TRUE(ini.Common);
  EXPECT_FALSE(ini.NetUser());
  EXPECT_EQ(ini.IniFile(), "");
  EXPECT_EQ(ini.User, "");
  EXPECT_EQ(ini.IniPrefix, ppWindows);
  EXPECT_EQ(ini.RegRoot, rpCurrentUser);
  EXPECT_EQ(ini.RegPath, "");
  EXPECT_FALSE(ini.AlphaCounter());
  EXPECT_EQ(ini.MaxEntries(), 16);
  EXPECT_EQ(ini.Target(), itAuto);
  EXPECT_EQ(ini.EffectiveTarget(), itRegistry);
  EXPECT_EQ(ini.EncKey, 31846);
  EXPECT_FALSE(ini.Encoded);
  EXPECT_EQ(ini.CryptMode, icmKey);
  EXPECT_EQ(ini.MemIniFile(), nullptr);
  EXPECT_EQ(ini.About, "");
}

TEST(TOWDIniCtrl, TargetsAndTheInMemoryFile) {
  TOWDIniCtrl ini;
  ini.SetTarget(itIniFile);
  EXPECT_EQ(ini.EffectiveTarget(), itIniFile);
  ini.SetTarget(itAuto);
  EXPECT_EQ(ini.EffectiveTarget(), itRegistry);
  ini.IniPrefix = ppFixed;
  ini.SetIniFile("/tmp/a.cfg");
  ini.SetTarget(itMemIniFile);
  ASSERT_NE(ini.MemIniFile(), nullptr);
  EXPECT_EQ(ini.MemIniFile()->FileName(), "/tmp/a.cfg");
  ini.SetIniFile("/tmp/b");
  EXPECT_EQ(ini.MemIniFile()->FileName(), "/tmp/b.INI") << "renamed, not reloaded";
  ini.SetTarget(itRegistry);
  // Leaving itMemIniFile drops the in-memory file, so a pointer taken from MemIniFile() must not
  // be kept across SetTarget.
  EXPECT_EQ(ini.MemIniFile(), nullptr);
}

TEST(TOWDIniCtrl, FileNames) {
  TOWDIniCtrl ini;
  ini.SetIniFile("settings");
  EXPECT_EQ(ini.IniFile(), "settings.INI");
  ini.SetIniFile("settings.cfg");
  EXPECT_EQ(ini.IniFile(), "settings.cfg");
  ini.SetIniFile("some.dir/settings");
  EXPECT_EQ(ini.IniFile(), "some.dir/settings.INI");

  // The stored name is still "some.dir/settings.INI" here. The system prefix replaces its
  // directory, while ppFixed uses the name as given.
  ini.IniPrefix = ppSystem;
  EXPECT_EQ(ini.FullIniFileName(), "/usr/lib/settings.INI");
  ini.IniPrefix = ppFixed;
  EXPECT_EQ(ini.FullIniFileName(), "some.dir/settings.INI");
  ini.SetIniFile("");
  ini.IniPrefix = ppProgram;
  const std::string program = OWDFromQString(QCoreApplication::applicationFilePath());
  EXPECT_EQ(ini.FullIniFileName(), program + ".INI") << "the program's name has no extension";
}

TEST(TOWDIniCtrl, EntriesAndUser) {
  TOWDIniCtrl ini;
  ini.SetMaxEntries(30);
  EXPECT_EQ(ini.MaxEntries(), 30);
  // Switching to letters clamps a limit that is already too high, so 30 becomes 26. SetMaxEntries
  // behaves differently: it ignores 30 and keeps the earlier 20.
  ini.SetAlphaCounter(true);
  EXPECT_EQ(ini.MaxEntries(), 26);
  ini.SetMaxEntries(20);
  ini.SetMaxEntries(30);
  EXPECT_EQ(ini.MaxEntries(), 20) << "refused while counting with letters";
  ini.SetNetUser(true);
  EXPECT_EQ(ini.User, OWDGetUserName());
}

TEST(TOWDIniCtrl, EncodingRoundTripsInEveryMode) {
  TOWDIniCtrl ini;
  ini.OnEncodeString = [](Persistent*, std::string& s) { s = "<" + s + ">"; };
  // Strips the one character the encoder put at each end. The empty sample arrives as "<>", so the
  // call is substr(1, 0) and gives "" back.
  ini.OnDecodeString = [](Persistent*, std::string& s) { s = s.substr(1, s.size() - 2); };
  // The last sample passes its length explicitly, because it starts with a zero byte that would
  // otherwise end the string.
  const std::string samples[] = {"", "abc", "pass word", std::string("\0\xff\x80", 3)};
  for (auto mode : {icmKey, icmTextKey, icmCustom})
    for (uint16_t key : {31846, 0, 65535}) {
      ini.CryptMode = mode;
      ini.EncKey = key;
      for (const auto& s : samples) EXPECT_EQ(ini.DecodeString(ini.EncodeString(s)), s) << mode << " " << key;
    }
  ini.EncKey = 31846;
  ini.CryptMode = icmKey;
  // Pins the exact bytes. A changed algorithm could still pass the round trips above, yet fail to
  // read values stored earlier.
  EXPECT_EQ(ini.EncodeString("abc"), "\x1d\x24\x28");
  ini.CryptMode = icmTextKey;
  EXPECT_EQ(ini.EncodeString("abc").substr(0, 2), "3:");
  ini.CryptMode = icmCustom;
  EXPECT_EQ(ini.EncodeString("abc"), "<abc>");
  // Without a handler, custom mode returns the text unchanged.
  ini.OnEncodeString = nullptr;
  EXPECT_EQ(ini.EncodeString("abc"), "abc");
}

}  // namespace
