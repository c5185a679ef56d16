/*
 * Checks the service window's logic without opening a window: key-to-call rules, splitting of
 * replies, calculator, register dictionary, settings file, macro texts, send path and text player.
 * Most tests feed literal input to a function and compare the whole result, so the case tables
 * also serve as the written rules for odd input. The send path runs against the model fixture's
 * serial transport. The text player runs on callbacks that store into the fixture and on a timer
 * fired by hand, so no test waits for real time; a file has to be chosen before it is played or
 * sent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "common/ManualTimer.h"
#include "common/ProgramPaths.h"
#include "model/TextFile.h"
#include "model/tests/ModelFixture.h"
#include "windows/ServiceRules.h"

namespace {

using Wire = std::vector<std::string>;

// The first flag selects sending at each key rather than by line, the second adds the carriage
// return, which numbers the modes 3 - 2 * first - second. So (true, false) gives 1, where Enter
// sends nothing because the characters have already gone.
TEST(ServiceSendModes, KeysGiveTheCallsOfTheirMode) {
  EXPECT_EQ(SendModeFor(false, false), 3);
  EXPECT_EQ(SendModeFor(false, true), 2);
  EXPECT_EQ(SendModeFor(true, false), 1);
  EXPECT_EQ(SendModeFor(true, true), 0);
  const QChar enter(kKeyEnter);
  const QChar backspace(kKeyBackspace);
  // The line is the text as it stands with the key already applied: in mode 0, typing V after x
  // gives the line "xV" but sends just "V". In the line modes, an empty line or one holding a lone
  // backspace sends nothing, not even a carriage return.
  struct Case {
    int mode;
    QChar key;
    QString line;
    QStringList calls;
  } cases[] = {
      {3, enter, "xV", {"xV"}},
      {2, enter, "xV", {QString("xV\r")}},
      {3, QChar('x'), "x", {}},
      {2, QChar('x'), "x", {}},
      {3, enter, "", {}},
      {2, enter, "", {}},
      {3, enter, QString(backspace), {}},
      {2, enter, QString(backspace), {}},
      {1, QChar('x'), "x", {"x"}},
      {1, enter, "x", {}},
      {1, backspace, "", {QString(backspace)}},
      {0, QChar('V'), "xV", {"V"}},
      {0, enter, "xV", {QString("\r")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeySends(c.mode, c.key, c.line), c.calls) << "mode " << c.mode << " key " << int(c.key.unicode());
}

// Digits are gathered into one number and the other printable ASCII characters form the name; the
// control byte, the blank and the byte above ASCII vanish, so "A\x01" "1 \xe9" "2" reads as A and
// 12. Without digits the value is 0. A value above 32 bits leaves the three number cells empty
// while the name stays: 4294967295 is shown, 4294967296 is not.
TEST(ServiceReceived, RowsSplitNameAndValue) {
  struct Case {
    const char* text;
    const char* name;
    const char* decimal;
    std::string binary;
    const char* hex;
  } cases[] = {
      {"DEV88", "DEV", "88", "1011000", "58"},
      {"ICHM3", "ICHM", "3", "011", "3"},
      {"ICHM6", "ICHM", "6", "0110", "6"},
      {"xV", "xV", "0", "0", "0"},
      {"CC007", "CC", "7", "0111", "7"},
      {"A\x01" "1 \xe9" "2", "A", "12", "01100", "C"},
      {"X4294967295", "X", "4294967295", "0" + std::string(32, '1'), "FFFFFFFF"},
      {"X4294967296", "X", "", "", ""},
      {"X99999999999999999999999", "X", "", "", ""},
  };
  for (const Case& c : cases) {
    const ReceivedRow row = SplitReceived(c.text);
    // The text cell keeps the reply unaltered, even where characters were left out of the name and
    // the number.
    EXPECT_EQ(row.text, c.text);
    EXPECT_EQ(row.name, c.name) << c.text;
    EXPECT_EQ(row.decimal, c.decimal) << c.text;
    EXPECT_EQ(row.binary, c.binary) << c.text;
    EXPECT_EQ(row.hex, c.hex) << c.text;
  }
}

// The width is log2 of the value, rounded to nearest, plus one. For 3, log2 is 1.58, rounded to 2,
// hence three digits and a leading zero; for 5 it is 2.32, rounded to 2, hence "101" with none.
// Zero has no logarithm and gives a single "0".
TEST(ServiceReceived, BinaryWidthFollowsTheRoundedLogarithm) {
  EXPECT_EQ(BinaryText(0), "0");
  EXPECT_EQ(BinaryText(1), "1");
  EXPECT_EQ(BinaryText(2), "10");
  EXPECT_EQ(BinaryText(3), "011");
  EXPECT_EQ(BinaryText(5), "101");
  EXPECT_EQ(BinaryText(uint64_t(1) << 32), "1" + std::string(32, '0'));
  // Never past bit 63, so the top value keeps its 64 ones.
  EXPECT_EQ(BinaryText(UINT64_MAX), std::string(64, '1'));
  EXPECT_EQ(HexText(UINT64_MAX), "FFFFFFFFFFFFFFFF");
}

// Add returns how many old rows it dropped, so a caller can remove the same number from its own
// view. The log drops a block when a row arrives at the full size, not one row for each new one.
TEST(ServiceReceived, LogKeepsTheNewestRows) {
  ReceivedLog log;
  for (size_t i = 0; i < ReceivedLog::kMaxRows; ++i) EXPECT_EQ(log.Add(SplitReceived("A" + std::to_string(i))), 0u);
  EXPECT_EQ(log.Add(SplitReceived("LAST1")), ReceivedLog::kDropRows);
  EXPECT_EQ(log.Rows().size(), ReceivedLog::kMaxRows - ReceivedLog::kDropRows + 1);
  // A0 to A999 are gone, which pins the dropped block at 1000 rows, taken from the oldest end.
  EXPECT_EQ(log.Rows().front().text, "A1000");
  EXPECT_EQ(log.Rows().back().text, "LAST1");
}

// The edited row sets the value and the other two are rewritten from it. In the binary row a digit
// other than 1 counts as 0, so "1012" becomes 1010, which is 10. Decimal or hex text that is
// malformed or exceeds 64 bits stays as typed while the value becomes 0. Binary text made from the
// decimal row has the rounded-logarithm width (12 gives "01100"); made from the hex row it has no
// leading zero ("1100").
TEST(ServiceCalculator, RowsFollowOneSixtyFourBitValue) {
  struct Case {
    Calculator::Row row;
    const char* typed;
    const char* decimal;
    const char* binary;
    const char* hex;
  } cases[] = {
      {Calculator::Binary, "1012", "10", "1010", "A"},
      {Calculator::Decimal, "4294967296", "4294967296", "100000000000000000000000000000000", "100000000"},
      {Calculator::Decimal, "012", "12", "01100", "C"},
      {Calculator::Decimal, "12x", "12x", "0", "0"},
      {Calculator::Decimal, "18446744073709551616", "18446744073709551616", "0", "0"},
      {Calculator::Hex, "ff", "255", "11111111", "ff"},
      {Calculator::Hex, "3", "3", "11", "3"},
      {Calculator::Hex, "C", "12", "1100", "C"},
      {Calculator::Hex, "1c", "28", "11100", "1c"},
      {Calculator::Hex, "0", "0", "0", "0"},
      {Calculator::Hex, "FFFFFFFFFFFFFFFF", "18446744073709551615", "1111111111111111111111111111111111111111111111111111111111111111",
       "FFFFFFFFFFFFFFFF"},
      {Calculator::Hex, "1FFFFFFFFFFFFFFFF", "0", "0", "1FFFFFFFFFFFFFFFF"},
      {Calculator::Hex, "G", "0", "0", "G"},
  };
  for (const Case& c : cases) {
    // A new calculator for each case, so that a 0 in the other rows comes from this input and not
    // from an earlier one.
    Calculator calc;
    calc.Edit(c.row, c.typed);
    EXPECT_EQ(calc.Cell(Calculator::Decimal), c.decimal) << c.typed;
    EXPECT_EQ(calc.Cell(Calculator::Binary), c.binary) << c.typed;
    EXPECT_EQ(calc.Cell(Calculator::Hex), c.hex) << c.typed;
  }
}

TEST(ServiceCalculator, KeypadKeysEditAsTyping) {
  // The first two points lie on the same key, its edges included; one pixel further right and down
  // is between keys, and 0 means no key.
  EXPECT_EQ(Calculator::KeyAt(53, 97), 1);
  EXPECT_EQ(Calculator::KeyAt(97, 131), 1);
  EXPECT_EQ(Calculator::KeyAt(98, 132), 0);
  EXPECT_EQ(Calculator::KeyAt(290, 60), 15);
  EXPECT_EQ(Calculator::KeyAt(0, 0), 0);
  // Key 10 types 0, key 11 clears and key 12 removes the last digit, which is why binary allows
  // these three besides key 1. Keys above 12 work in the hex row alone.
  for (int key = 1; key <= 18; ++key) {
    EXPECT_EQ(Calculator::KeyEnabled(Calculator::Decimal, key), key <= 12) << key;
    EXPECT_EQ(Calculator::KeyEnabled(Calculator::Binary, key), key == 1 || key == 10 || key == 11 || key == 12) << key;
    EXPECT_TRUE(Calculator::KeyEnabled(Calculator::Hex, key)) << key;
  }
  Calculator calc;
  calc.PressKey(Calculator::Decimal, 4);  // "0" + "4" loses its leading zero
  calc.PressKey(Calculator::Decimal, 2);
  EXPECT_EQ(calc.Cell(Calculator::Decimal), "42");
  EXPECT_EQ(calc.Cell(Calculator::Hex), "2A");
  calc.PressKey(Calculator::Decimal, 13);  // disabled there
  EXPECT_EQ(calc.Cell(Calculator::Decimal), "42");
  calc.PressKey(Calculator::Decimal, 12);
  EXPECT_EQ(calc.Cell(Calculator::Decimal), "4");
  // Removing the only digit leaves "0", never an empty cell.
  calc.PressKey(Calculator::Decimal, 12);
  EXPECT_EQ(calc.Cell(Calculator::Decimal), "0");
  // The F replaces the lone 0 and the next key appends a 0: 15 * 16 = 240 in the decimal row.
  calc.PressKey(Calculator::Hex, 18);
  calc.PressKey(Calculator::Hex, 10);
  EXPECT_EQ(calc.Cell(Calculator::Hex), "F0");
  EXPECT_EQ(calc.Cell(Calculator::Decimal), "240");
  calc.PressKey(Calculator::Hex, 11);
  EXPECT_EQ(calc.Cell(Calculator::Decimal), "0");
  calc.PressKey(Calculator::Binary, 1);
  calc.PressKey(Calculator::Binary, 10);
  EXPECT_EQ(calc.Cell(Calculator::Binary), "10");
  EXPECT_EQ(calc.Cell(Calculator::Decimal), "2");
}

TEST(ServiceDictionary, LinesComeFromTheRegisterTable) {
  const auto& lines = RegisterDictionary::Lines();
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("?            DEV       masque de mise a 1 des bits du registre de DATADBG"));
  EXPECT_TRUE(has("DDBG         DDBG      donn\xe9" "e point\xe9" "e par ADDRDBG"));
  EXPECT_TRUE(has("$            $         type d'appareil   (KTR417 = 41)"));
  EXPECT_TRUE(has("pv           pv        PIPIMGVSIZ Taille en V de l'image du PiP (en pixels)"));
  // Identical lines are both kept; the test of unchecked lines depends on there being two.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("NULL         NULL      Balise pour controleur AMX")), 2);
  // A generated line: mnemonic padded to 13, reply name to 10, property and meaning.
  EXPECT_TRUE(has("xV           xV        VERV register-set version"));
  // The blank after the letters keeps out longer mnemonics that begin with VP, and the comparison
  // respects case, so "vp" does not match.
  const std::string vp = *std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("VP ", 0) == 0; });
  EXPECT_EQ(RegisterDictionary::FirstWord(vp), "VP");
  EXPECT_EQ(RegisterDictionary::SecondWord(vp), "VP");
  EXPECT_EQ(vp.substr(13, 10), "VP        ");
  // Upper case before lower case of the same letters, whatever the locale.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string a = lines[i - 1], b = lines[i];
    // The cast is needed because toupper is undefined for negative values, which accented bytes
    // have where char is signed.
    for (char& c : a) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : b) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Lines that are equal when folded are ordered by their raw bytes, where V comes before v. The
    // <= lets the identical NULL lines stand side by side.
    EXPECT_TRUE(a < b || (a == b && lines[i - 1] <= lines[i])) << lines[i - 1] << " / " << lines[i];
  }
  const auto vpMain = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("VP ", 0) == 0; });
  const auto vpPreview = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("vp ", 0) == 0; });
  ASSERT_NE(vpPreview, lines.end());
  EXPECT_EQ(vpPreview - vpMain, 1);
  EXPECT_EQ(lines.front().substr(0, 1), "!");
}

// A word ends at a blank or a tab, and a line with one word yields an empty second word.
TEST(ServiceDictionary, ATabInThePaddingSeparatesWords) {
  struct Case {
    const char* line;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"AB\t           AB        text", "AB", "AB"},
      {"AB           CD\t        text", "AB", "CD"},
      {"AB\tCD\ttext", "AB", "CD"},
      {"AB", "AB", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegisterDictionary::FirstWord(c.line), c.first) << c.line;
    EXPECT_EQ(RegisterDictionary::SecondWord(c.line), c.second) << c.line;
  }
  // The look-up: two blanks or tabs before the name.
  EXPECT_TRUE(RegisterDictionary::Names("AB \tCD  text", "CD"));
  EXPECT_TRUE(RegisterDictionary::Names("AB\t\tCD text", "CD"));
  EXPECT_TRUE(RegisterDictionary::Names("AB           CD        text", "CD"));
  // One tab is too little here, although SecondWord accepts it: the look-up wants two padding
  // characters, in whatever mix of blanks and tabs.
  EXPECT_FALSE(RegisterDictionary::Names("AB\tCD text", "CD"));
  EXPECT_FALSE(RegisterDictionary::Names("AB CD text", "CD"));
  EXPECT_TRUE(RegisterDictionary::Names("AB   xCD  CD", "CD"));  // a later match counts
  // A line shorter than the name gives no match.
  EXPECT_FALSE(RegisterDictionary::Names("C", "CD"));
}

TEST(ServiceDictionary, UncheckedLinesHideTheirReplies) {
  RegisterDictionary dict;
  const int dev = dict.LookUp("DEV");
  ASSERT_GE(dev, 0);
  // DEV is found by its reply name, the second word; the mnemonic of that line is "?".
  EXPECT_EQ(RegisterDictionary::FirstWord(dict.Line(size_t(dev))), "?");
  EXPECT_FALSE(dict.Hidden("DEV"));
  dict.SetChecked(size_t(dev), false);
  EXPECT_TRUE(dict.Hidden("DEV"));
  dict.SetAll(true);
  EXPECT_FALSE(dict.Hidden("DEV"));
  EXPECT_EQ(dict.LookUp("NOSUCHNAME"), -1);

  // The two NULL lines: the later one in the list decides.
  const int first = dict.LookUp("NULL");
  ASSERT_GE(first, 0);
  // Sorting puts the identical lines next to each other, and LookUp returns the earlier one, so
  // its index plus one is the line that Hidden goes by.
  ASSERT_EQ(dict.Line(size_t(first)), dict.Line(size_t(first) + 1));
  dict.SetChecked(size_t(first), false);
  EXPECT_FALSE(dict.Hidden("NULL"));
  dict.SetChecked(size_t(first), true);
  dict.SetChecked(size_t(first) + 1, false);
  EXPECT_TRUE(dict.Hidden("NULL"));
}

TEST(ServiceSettingsFile, WritesItsKeysInOrder) {
  ServiceSettings s;
  s.macros[3] = {"Name", "A;B"};
  s.checked = {true, false};
  s.top = 10;
  s.left = -5;
  s.width = 600;
  s.height = 700;
  const auto lines = SettingsLines(s);
  // Thirty macros, two check marks and four window measures.
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[0], "0=;");
  // The first semicolon separates descriptor and text, so later ones belong to the text.
  EXPECT_EQ(lines[3], "3=Name;A;B");
  EXPECT_EQ(lines[30], "Checked0=True");
  EXPECT_EQ(lines[31], "Checked1=False");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 32, lines.end()),
            (std::vector<std::string>{"Top=10", "Left=-5", "SizeW=600", "SizeH=700"}));

  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("Debug2007.ini").toStdString();
  SaveServiceSettings(path, s);
  QFile file(QString::fromStdString(path));
  // Opened without the Text flag, so Qt translates no line ends and the CR LF pairs can be
  // checked.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("0=;\r\n1=;\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n3=Name;A;B\r\n"));
  EXPECT_TRUE(bytes.endsWith("Checked1=False\r\nTop=10\r\nLeft=-5\r\nSizeW=600\r\nSizeH=700\r\n"));

  ServiceSettings back;
  // Both start as true, so the false read back can come only from the file.
  back.checked = {true, true};
  LoadServiceSettings(path, back);
  EXPECT_EQ(back.macros[3].descriptor, "Name");
  EXPECT_EQ(back.macros[3].text, "A;B");
  EXPECT_EQ(back.checked, (std::vector<bool>{true, false}));
  EXPECT_EQ(back.left, -5);
}

TEST(ServiceSettingsFile, ReadingKeepsDefaultsOfWhatIsMissingOrMalformed) {
  ServiceSettings s;
  s.checked = {true, true, true};
  // The first line with a key wins: "1=Later;z" and "SizeH=1" change nothing. Key and value part
  // at the first equals sign, then descriptor and text at the first semicolon, so "1=Nom=x;a=b;c"
  // gives "Nom=x" and "a=b;c". "Top=12x" is refused whole instead of being read as 12, and "false"
  // is understood in lower case too.
  ReadSettingsLines({"1=Nom=x;a=b;c", "1=Later;z", "Checked0=false", "Checked1=yes", "Checked2=", "Top=12x",
                     "Left=", "SizeW=640", "SizeH=480", "SizeH=1", "Unknown=3", "no equals sign", "5=NoSemicolon"},
                    s);
  EXPECT_EQ(s.macros[1].descriptor, "Nom=x");
  EXPECT_EQ(s.macros[1].text, "a=b;c");
  EXPECT_EQ(s.macros[5].descriptor, "NoSemicolon");
  EXPECT_EQ(s.macros[5].text, "");
  EXPECT_EQ(s.macros[0].descriptor, "");
  EXPECT_EQ(s.checked, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(s.top, 150);
  EXPECT_EQ(s.left, 31);
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.height, 480);

  ServiceSettings none;
  // A settings file that cannot be found raises no error and leaves the defaults.
  LoadServiceSettings("/nonexistent-folder/Debug2007.ini", none);
  EXPECT_EQ(none.width, 605);
}

TEST(ServiceSettingsFile, FolderFallsBackWhenTheProgramFolderCannotBeWritten) {
  QTemporaryDir dir;
  // A plain file used as a parent folder makes writing below it fail whatever rights the user
  // running the test has.
  const QString file = QDir(dir.path()).filePath("plain");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Qt takes the configuration folder from this variable on Linux, so the fallback lands in the
  // temporary folder and not in the user's own settings.
  qputenv("XDG_CONFIG_HOME", QDir(dir.path()).filePath("config").toLocal8Bit());
  EXPECT_EQ(FileBesideFolder(dir.path(), "Debug2007.ini"), QDir(dir.path()).filePath("Debug2007.ini").toStdString());
  const std::string fallback = FileBesideFolder(file + "/program", "Debug2007.ini");
  EXPECT_EQ(fallback, QDir(dir.path()).filePath("config/Tarnel/Debug2007.ini").toStdString());
  // The test does not create config/Tarnel itself, so the folders must come into being on the way
  // to this write.
  SaveServiceSettings(fallback, ServiceSettings{});
  EXPECT_TRUE(QFile::exists(QString::fromStdString(fallback)));
  // A failed write names the file.
  try {
    SaveServiceSettings((file + "/Debug2007.ini").toStdString(), ServiceSettings{});
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find("Debug2007.ini"), std::string::npos) << e.what();
  }
}

// A semicolon would end a descriptor early when the settings line is read back, but it is harmless
// in the text that follows.
TEST(ServiceMacros, StoredTextsRefuseWhatCannotReadBack) {
  EXPECT_TRUE(DescriptorRefusal("Status").isEmpty());
  EXPECT_FALSE(DescriptorRefusal("A;B").isEmpty());
  EXPECT_TRUE(MacroTextRefusal(QString::fromLatin1("A;B=\xe9")).isEmpty());
  // A line break would split the settings line in two, and the euro sign has no Latin-1 byte.
  for (const QString& bad : {QString("a\rb"), QString("a\nb"), QString::fromUtf8("\xe2\x82\xac")}) {
    EXPECT_FALSE(DescriptorRefusal(bad).isEmpty());
    EXPECT_FALSE(MacroTextRefusal(bad).isEmpty());
  }
}

class ServiceSendTest : public ModelTest {
 protected:
  // The model belongs to the base class, so it is built before this path and destroyed after it;
  // the pointer stays valid throughout.
  ServiceSendPath path{&model};
};

TEST_F(ServiceSendTest, SendsOnlyWhenTheLinkCanCarryIt) {
  int changes = 0;
  path.OnRefusalChanged = [&] { ++changes; };
  EXPECT_FALSE(path.Send({"?"}));  // no transport open
  EXPECT_FALSE(path.Refusal().isEmpty());
  Connect();
  EXPECT_TRUE(path.Send({"x", "V"}));
  EXPECT_EQ(serial->sent, (Wire{"x", "V"}));
  EXPECT_TRUE(path.Refusal().isEmpty());
  model.SetConMode(MODE_RAW);  // a picture transfer holds the link
  EXPECT_FALSE(path.Send({"?"}));
  model.SetConMode(MODE_VAR);
  // The "a" could be sent, but the whole list is checked before its first call goes out.
  EXPECT_FALSE(path.Send({"a", QString::fromUtf8("\xe2\x82\xac")}));  // nothing of it goes out
  EXPECT_EQ(serial->sent, (Wire{"x", "V"}));
  EXPECT_TRUE(path.Send({QString::fromLatin1("\xe9")}));
  // One Latin-1 byte, not the two bytes of UTF-8.
  EXPECT_EQ(serial->sent.back(), "\xe9");
  // Refused without a transport, cleared, refused during the transfer, refused for the character,
  // cleared: five. The mode changes between the sends do not count.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(CharacterCalls("A\r\nB"), (QStringList{"A", "\n", "B"}));
}

// CR LF counts as one end and a lone CR as another. Text after the last end is still a line, but
// an end that closes the text adds no empty line after it.
TEST(ServicePlayer, SplitsLinesWithTheirEnds) {
  const auto lines = SplitTextLines("a\r\nb\nc\rd");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].end, "\r\n");
  EXPECT_EQ(lines[1].end, "\n");
  EXPECT_EQ(lines[2].end, "\r");
  EXPECT_EQ(lines[3].text, "d");
  EXPECT_EQ(lines[3].end, "");
  EXPECT_TRUE(SplitTextLines("").empty());
  EXPECT_EQ(SplitTextLines("\r\n\n").size(), 2u);
}

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    player.Send = [this](const QStringList& calls) {
      // False tells the player that nothing went out, and nothing is recorded.
      if (refuse) return false;
      for (const QString& c : calls) sent.push_back(c.toStdString());
      return true;
    };
    player.LoadFile = [this] { return file; };
    player.AddMemoLine = [this](const QString& l) { memo.push_back(l.toStdString()); };
    player.Progress = [this](int p, int) { progress = p; };
    player.Closed = [this] { ++closed; };
    player.GetSendMode = [this] { return mode; };
    player.SetSendMode = [this](int m) { mode = m; };
  }
  // The cast holds because the factory given to the player makes nothing but ManualTimer. The
  // pointer is null until playing has begun.
  ManualTimer* timer() { return static_cast<ManualTimer*>(player.Timer()); }

  TextPlayer player{[] { return std::make_unique<ManualTimer>(); }};
  std::string file;
  Wire sent, memo;
  bool refuse = false;
  // Progress starts at -1 so that a final 0 shows it was really reported.
  int progress = -1, closed = 0, mode = 3;
};

TEST_F(PlayerTest, PlaysOneLinePerTickWhateverTheLineEnds) {
  for (const std::string f : {"A1\r\nB2\r\nC3\r\n", "A1\nB2\nC3\n", "A1\rB2\rC3\r", "A1\r\nB2\nC3"}) {
    sent.clear();
    closed = 0;
    file = f;
    player.Choose();
    EXPECT_TRUE(player.State().playEnabled && player.State().directSendEnabled);
    EXPECT_FALSE(player.State().pauseEnabled || player.State().stopEnabled);
    player.Play();
    // Playing switches to mode 1; the mode found before it comes back when the player closes.
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(player.State().playEnabled || player.State().directSendEnabled);
    EXPECT_TRUE(player.State().pauseEnabled && player.State().stopEnabled);
    ASSERT_TRUE(timer()->Enabled());
    EXPECT_EQ(timer()->Interval(), 5500);
    for (int i = 0; i < 3; ++i) timer()->Fire();
    EXPECT_EQ(sent, (Wire{"A1", "B2", "C3"}));
    EXPECT_EQ(closed, 0);
    // The tick that sends the last line leaves the player open; it takes one more to close it,
    // four ticks for three lines.
    timer()->Fire();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(player.Open());
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(progress, 0);
  }
}

TEST_F(PlayerTest, PauseStopAndRefusals) {
  file = "A\r\nB\r\n";
  player.Choose();
  player.SetDialPosition(1);
  EXPECT_EQ(player.Caption(), "0.001 Second");
  player.SetDialPosition(3);
  EXPECT_EQ(player.Caption(), "1 Second");
  player.Play();
  EXPECT_EQ(timer()->Interval(), 1000);
  // Turning the dial acts on the running timer at once, and its shortest setting gives the timer's
  // floor.
  player.SetDialPosition(1);
  EXPECT_EQ(timer()->Interval(), TextPlayer::kTimerFloorMs);
  timer()->Fire();
  player.Pause();
  EXPECT_TRUE(player.State().pauseDown);
  // Fire returns false when the timer is disabled, so this shows that no tick can come through
  // during the pause. The second Pause call releases it, and B follows A with nothing lost.
  EXPECT_FALSE(timer()->Fire());
  player.Pause();
  EXPECT_TRUE(timer()->Fire());
  EXPECT_EQ(sent, (Wire{"A", "B"}));
  player.Stop();
  EXPECT_TRUE(player.State().playEnabled && player.State().stopDown);
  EXPECT_FALSE(timer()->Fire());
  player.Play();  // from the first line again
  refuse = true;
  // A refused line presses Pause by itself and keeps its place, so after the release the next tick
  // sends the same A.
  timer()->Fire();
  EXPECT_TRUE(player.State().pauseDown);  // held, not skipped
  refuse = false;
  player.Pause();
  timer()->Fire();
  EXPECT_EQ(sent, (Wire{"A", "B", "A"}));
  EXPECT_EQ(mode, 1);
  player.Close();  // the player window's title bar
  EXPECT_EQ(mode, 3);
  // One closing in all: stopping did not close the player.
  EXPECT_EQ(closed, 1);
}

TEST_F(PlayerTest, DirectSendSendsEveryCharacterWithLineFeeds) {
  file = "ab\rc\r\n";
  player.Choose();
  player.DirectSend();
  // Each line end goes out as one line feed, whether it was a lone CR or CR LF.
  EXPECT_EQ(sent, (Wire{"a", "b", "\n", "c", "\n"}));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(mode, 3);
  file = "";
  player.Choose();
  player.Play();
  // With no lines to play, no timer is made and the send mode is left alone.
  EXPECT_EQ(player.Timer(), nullptr);
  EXPECT_EQ(mode, 3);
}

}  // namespace
