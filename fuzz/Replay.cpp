// Runs every file of a target's corpus through the target as an ordinary test, so that a
// fixed finding stays fixed in the g++ builds too. Tests are named <target>.<file>.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"

TARNEL_FUZZ_TARGET;

namespace {

namespace fs = std::filesystem;

#define TARNEL_STRING(x) #x
#define TARNEL_EXPANDED_STRING(x) TARNEL_STRING(x)

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(TARNEL_FUZZ_CORPUS))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// A failed check aborts the program, which fails the test.
class ReplayFile : public testing::Test {
 public:
  explicit ReplayFile(fs::path file) : file_(std::move(file)) {}
  void TestBody() override {
    std::ifstream in(file_, std::ios::binary);
    ASSERT_TRUE(in) << file_;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  }

 private:
  fs::path file_;
};

const bool registered = [] {
  for (const fs::path& file : CorpusFiles()) {
    std::string name = file.filename().string();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    testing::RegisterTest(TARNEL_EXPANDED_STRING(TARNEL_FUZZ_NAME), name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [file]() -> testing::Test* { return new ReplayFile(file); });
  }
  return true;
}();

}  // namespace

TEST(TARNEL_FUZZ_NAME, CorpusHasFiles) { EXPECT_FALSE(CorpusFiles().empty()); }
