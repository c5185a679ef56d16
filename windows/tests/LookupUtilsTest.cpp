/*
 * Checks a search for a value's position in a table, the reverse lookup from a position to its
 * entry, and a test of one bit in a 64-bit mask. The table tests share a fixture that replaces the
 * installed warning handler with one that fills a list, so a lookup outside the table shows up as
 * one recorded text and a result of 0. Its destructor puts the former handler back, so one test's
 * handler does not reach the next.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "windows/LookupUtils.h"

namespace {

// Collects the warnings instead of showing a box.
class LookupUtilsTest : public testing::Test {
 protected:
  LookupUtilsTest() {
    // The lambda holds this, so it must not stay installed once the fixture is gone.
    previous_ = SetTableWarningHandler([this](const std::string& text) { warnings.push_back(text); });
  }
  ~LookupUtilsTest() override { SetTableWarningHandler(previous_); }

  std::vector<std::string> warnings;

 private:
  TableWarningHandler previous_;
};

// The output-format list position to device code table of the main window.
constexpr std::array<int, 16> kOutputFormatCodes = {5, 0, 6, 1, 7, 8, 10, 11, 2, 3, 9, 4, 12, 13, 14, 15};

}  // namespace

TEST_F(LookupUtilsTest, IndexInTableFindsTheFirstMatch) {
  struct Case {
    int value;
    std::vector<int> table;
    int expected;
  };
  // Duplicates give the lowest index: 7 in {5, 7, 7} is at 1. A stored -1 is found like other
  // values, at 1 in {3, -1, -1}, while -1 as a result means not found.
  const Case cases[] = {
      {7, {5, 7, 7}, 1}, {5, {5, 7, 7}, 0}, {9, {5, 7, 7}, -1}, {0, {}, -1}, {-1, {3, -1, -1}, 1}, {4, {1, 2, 4}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(IndexInTable(c.value, c.table), c.expected) << c.value;
  EXPECT_TRUE(warnings.empty());
}

TEST_F(LookupUtilsTest, TableEntryAtInsideTheTable) {
  const std::vector<int> table = {5, 0, 6};
  EXPECT_EQ(TableEntryAt(0, table), 5);
  EXPECT_EQ(TableEntryAt(1, table), 0);  // a stored 0 is not a warning
  EXPECT_EQ(TableEntryAt(2, table), 6);
  EXPECT_TRUE(warnings.empty());
  // Every code of the format table goes back to its position.
  for (int p = 0; p < int(kOutputFormatCodes.size()); ++p)
    EXPECT_EQ(IndexInTable(TableEntryAt(p, kOutputFormatCodes), kOutputFormatCodes), p);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(LookupUtilsTest, TableEntryAtOutsideTheTableWarnsAndGivesZero) {
  const std::vector<int> table = {5, 0, 6};
  const std::vector<int> empty;
  const std::pair<int, const std::vector<int>*> cases[] = {
      {3, &table}, {-1, &table}, {INT_MAX, &table}, {INT_MIN, &table}, {0, &empty}, {-1, &empty}};
  for (auto [index, t] : cases) {
    warnings.clear();
    EXPECT_EQ(TableEntryAt(index, *t), 0) << index;
    // Stops here on a wrong count, since reading warnings[0] from an empty list would be
    // undefined.
    ASSERT_EQ(warnings.size(), 1u) << index;
    EXPECT_EQ(warnings[0], "ItemIndex out about Tab: 0 will be send");
  }
  warnings.clear();
  // 16 is the first position past the sixteen codes, whose last is at 15.
  EXPECT_EQ(TableEntryAt(16, kOutputFormatCodes), 0);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(LookupUtilsTest, WarningHandlerIsReplaceable) {
  std::vector<std::string> other;
  // The setter returns the handler it replaces, so mine now holds the fixture's own.
  TableWarningHandler mine = SetTableWarningHandler([&](const std::string& text) { other.push_back(text); });
  ASSERT_TRUE(mine);
  TableEntryAt(5, kOutputFormatCodes);  // in range: nothing shown
  TableEntryAt(-2, kOutputFormatCodes);
  EXPECT_EQ(other.size(), 1u);
  EXPECT_TRUE(warnings.empty());
  // An empty handler puts the default box back rather than leaving nothing to call.
  SetTableWarningHandler({});
  // The call does two jobs: its result shows that the default handler was not empty, and it
  // installs the fixture's handler again for the lookup below.
  EXPECT_TRUE(SetTableWarningHandler(mine));
  TableEntryAt(99, kOutputFormatCodes);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(LookupUtils, IsBitSetCoversAllSixtyFourBits) {
  struct Case {
    int n;
    std::int64_t mask;
    bool expected;
  };
  // The pairs around 31 and 32 catch a mask cut to 32 bits: 0xFFFFFFFF fills bits 0 to 31, so bit
  // 32 is clear. With mask -1 each bit is set, so false for 64 or a negative n comes from the
  // range alone.
  const Case cases[] = {
      {0, 1, true},
      {3, 7, false},
      {2, 7, true},
      {1, 5, false},
      {30, std::int64_t(1) << 30, true},
      {31, std::int64_t(1) << 31, true},
      {31, 0x7FFFFFFF, false},
      {32, 0xFFFFFFFF, false},
      {32, std::int64_t(1) << 32, true},
      {47, std::int64_t(1) << 47, true},
      {62, INT64_MAX, true},
      {63, INT64_MAX, false},
      {63, INT64_MIN, true},
      {63, -1, true},
      {64, -1, false},
      {-1, -1, false},
      {INT_MAX, -1, false},
      {INT_MIN, -1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBitSet(c.n, c.mask), c.expected) << c.n << " " << c.mask;
  // Each bit alone answers for itself only.
  for (int bit = 0; bit < 64; ++bit) {
    // Shifted as unsigned, so that bit 63 is reached without shifting a signed 1 into its sign.
    const std::int64_t mask = std::int64_t(std::uint64_t(1) << bit);
    for (int n = 0; n < 64; ++n) EXPECT_EQ(IsBitSet(n, mask), n == bit) << bit << " " << n;
  }
}
