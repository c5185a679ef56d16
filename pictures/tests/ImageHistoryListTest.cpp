/*
 * Pins down how ImageHistoryList reads and writes a text file of numbered picture paths, and how
 * it limits its names and keeps out repeats. The fixture supplies a temporary directory for the
 * list files and a set of names that count as existing. Tests write raw bytes, read them into a
 * list, and compare the names or the bytes that Write gives back. The helpers open files in
 * binary, so line ends and non-ASCII names are compared exactly.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <set>
#include <sstream>

#include "model/TextFile.h"
#include "pictures/ImageHistoryList.h"

namespace {

class HistoryList : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  std::string FileBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // Read asks this callback about a name instead of the disk, so listed paths need not exist. It
  // looks in present at call time and captures the fixture, which it must not outlive.
  std::function<bool(const std::string&)> Exists() {
    return [this](const std::string& name) { return present.count(name) > 0; };
  }
  QTemporaryDir dir;
  std::set<std::string> present;
};

TEST_F(HistoryList, AFileThatWentIsReportedAndLeftOut) {
  present = {"/p/a.bmp", "/p/c.jpg"};
  WriteFile(Path("h.ini"), "Nbr=3\r\n1=/p/a.bmp\r\n2=/p/b.gif\r\n3=/p/c.jpg\r\n");
  ImageHistoryList list;
  std::vector<std::string> missing;
  list.Read(Path("h.ini"), Exists(), [&](const std::string& text) { missing.push_back(text); });
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"/p/a.bmp", "/p/c.jpg"}));
  EXPECT_EQ(missing, (std::vector<std::string>{"File \"/p/b.gif\" no found"}));
  list.Write(Path("h.ini"));
  EXPECT_EQ(FileBytes(Path("h.ini")), "Nbr=2\r\n1=/p/a.bmp\r\n2=/p/c.jpg\r\n");
  // Deleting the first renumbers the rest.
  list.Remove(0);
  list.Write(Path("h.ini"));
  EXPECT_EQ(FileBytes(Path("h.ini")), "Nbr=1\r\n1=/p/c.jpg\r\n");
}

TEST_F(HistoryList, AddingKeepsOneOfEachAndTheNewest256) {
  ImageHistoryList list;
  EXPECT_EQ(list.Add("/a"), ImageHistoryList::AddResult::Added);
  EXPECT_EQ(list.Add("/a"), ImageHistoryList::AddResult::AlreadyPresent);
  EXPECT_EQ(list.Add("/A"), ImageHistoryList::AddResult::Added);
  EXPECT_EQ(list.Add("/line\nbreak"), ImageHistoryList::AddResult::NotStorable);
  EXPECT_EQ(list.Count(), 2u);
  // With /a and /A already in, 254 more names reach 256 exactly. The next one pushes out /a, the
  // oldest, and leaves /A in front.
  for (int i = 0; i < 254; ++i) list.Add("/f" + std::to_string(i));
  EXPECT_EQ(list.Count(), 256u);
  EXPECT_FALSE(list.DroppedOldest());
  EXPECT_EQ(list.Add("/newest"), ImageHistoryList::AddResult::Added);
  EXPECT_TRUE(list.DroppedOldest());
  EXPECT_EQ(list.Count(), 256u);
  EXPECT_EQ(list.Names().front(), "/A");
  EXPECT_EQ(list.Names().back(), "/newest");
}

TEST_F(HistoryList, CountLineReadStrictly) {
  auto all = [](const std::string&) { return true; };
  struct Case {
    std::string text;
    size_t count;
  };
  // A count is made of digits alone: a space, a sign, a trailing letter or a number too large to
  // hold gives an empty list. CR, LF and CRLF end a line alike, a missing entry is skipped, and a
  // repeated name counts once.
  const Case cases[] = {
      {"1=/a\r\n", 0},
      {"Nbr=x\r\n1=/a\r\n", 0},
      {"Nbr=-1\r\n1=/a\r\n", 0},
      {"Nbr= 1\r\n1=/a\r\n", 0},
      {"Nbr=1x\r\n1=/a\r\n", 0},
      {"Nbr=99999999999999999999999\r\n1=/a\r\n", 0},
      {"Nbr=0\r\n1=/a\r\n", 0},
      {"Nbr=2\n1=/a\n2=/b\n", 2},
      {"Nbr=2\r1=/a\r2=/b", 2},
      {"Nbr=3\r\n1=/a\r\n3=/c\r\n", 2},
      {"Nbr=2\r\n1=/a\r\n2=/a\r\n", 1},
  };
  for (const Case& c : cases) {
    WriteFile(Path("h.ini"), c.text);
    ImageHistoryList list;
    list.Read(Path("h.ini"), all);
    EXPECT_EQ(list.Count(), c.count) << c.text;
  }
  // More than 256: the newest 256.
  std::string text = "Nbr=300\r\n";
  for (int i = 1; i <= 300; ++i) text += std::to_string(i) + "=/f" + std::to_string(i) + "\r\n";
  WriteFile(Path("h.ini"), text);
  ImageHistoryList list;
  list.Read(Path("h.ini"), all);
  ASSERT_EQ(list.Count(), 256u);
  // 300 - 256 = 44 entries go, so the first one kept is number 45.
  EXPECT_EQ(list.Names().front(), "/f45");
  EXPECT_EQ(list.Names().back(), "/f300");
  // No file: empty.
  list.Read(Path("none.ini"), all);
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(HistoryList, NamesAreTheFileSystemsBytes) {
  const std::string utf8 = "/p/\xC3\xA9t\xC3\xA9 \xE6\x97\xA5.jpg";
  const std::string latin1 = "/p/caf\xE9.bmp";
  // This name holds an equals sign, so its line must be split at the first one for the name to
  // come back whole.
  const std::string invalid = "/p/\xFF\xFE=x.gif";
  ImageHistoryList list;
  for (const auto& name : {utf8, latin1, invalid}) list.Add(name);
  list.Write(Path("h.ini"));
  EXPECT_EQ(FileBytes(Path("h.ini")), "Nbr=3\r\n1=" + utf8 + "\r\n2=" + latin1 + "\r\n3=" + invalid + "\r\n");
  ImageHistoryList again;
  again.Read(Path("h.ini"), [](const std::string&) { return true; });
  EXPECT_EQ(again.Names(), list.Names());
  // A write that cannot be done says where and why.
  WriteFile(Path("plain"), "x");
  EXPECT_THROW(list.Write(Path("plain") + "/h.ini"), EFileError);
}

}  // namespace
