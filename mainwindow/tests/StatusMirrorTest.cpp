/*
 * Feeds raw status values to StatusMirror and compares the texts, list positions and enable flags
 * that come back. The StatusMirror functions are called without an object, so the result depends
 * on the arguments alone. The out-of-range test is the exception in setup: it first reports signal
 * types to a SwitcherChannels object, and the order of those reports decides what later checks
 * see. An empty optional means there is nothing to select or to show, which differs from position
 * 0 or an empty text.
 */
#include "mainwindow/StatusMirror.h"

#include <gtest/gtest.h>

#include "windows/UserNames.h"
#include "mainwindow/pages/SwitcherChannels.h"

namespace {

// Values 1 and 8 lock only the rate selector, while 9 and 10 lock the format selector too. From 11
// on both are free again, so a plain "non-zero locks" test would be wrong.
TEST(StatusMirrorTest, ReferenceUsedEnablesTheSelectors) {
  struct Case {
    uint32_t refstam;
    bool rate;
    bool format;
  };
  const Case cases[] = {
      {0, true, true},   {1, false, true},  {8, false, true},    {9, false, false},
      {10, false, false}, {11, true, true}, {4000, true, true},
  };
  for (const Case& c : cases) {
    const auto used = StatusMirror::ReferenceUsedChanged(c.refstam);
    EXPECT_EQ(used.rateSelector, c.rate) << c.refstam;
    EXPECT_EQ(used.formatSelector, c.format) << c.refstam;
  }
}

// The used text comes from the second value and the warning names the first, the requested one.
// With 3 requested and 0 in use, "Internal Rate" is used and "Camera left" is reported missing;
// equal values give no warning.
TEST(StatusMirrorTest, MainReferenceRateNamesTheMissingReference) {
  UserNames names;
  names.SetName(NameGroup::Inputs, 3, "Camera left");
  names.SetName(NameGroup::Inputs, 8, "Laptop");
  struct Case {
    uint32_t refreqm;
    uint32_t refstam;
    std::string used;
    std::optional<std::string> noSignal;
  };
  const Case cases[] = {
      {3, 0, "Internal Rate", "No signal or incompatible signal on Camera left"},
      {3, 3, "Camera left", std::nullopt},
      {0, 8, "Laptop", "No signal or incompatible signal on Internal Rate"},
      {9, 9, "Seamless Computer 1", std::nullopt},
      {10, 11, "Error", "No signal or incompatible signal on Seamless Computer 8"},
      // Beyond the texts: empty, never a read past the table.
      {40, 12, "", "No signal or incompatible signal on "},
  };
  for (const Case& c : cases) {
    const auto rate = StatusMirror::MainReferenceRate(c.refreqm, c.refstam, names);
    EXPECT_EQ(rate.used, c.used) << c.refreqm << " " << c.refstam;
    EXPECT_EQ(rate.noSignal, c.noSignal) << c.refreqm << " " << c.refstam;
  }
}

// The device code isn't the list position: code 5 sits at position 0 and code 0 at position 1.
// Code 16 has no entry, so the position is empty rather than 0, and no rate is allowed.
TEST(StatusMirrorTest, OutputFormatGivesPositionAndAllowedRates) {
  struct Case {
    uint32_t ofmtm;
    std::optional<int> position;
    std::array<bool, 4> rates;
  };
  const Case cases[] = {
      {5, 0, {true, true, true, true}},
      {0, 1, {true, true, true, true}},
      {4, 11, {true, true, false, false}},  // 1600x1200: no 72 or 75 Hz
      {9, 10, {true, true, false, false}},
      {15, 15, {true, true, false, false}},
      {16, std::nullopt, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    const auto format = StatusMirror::OutputFormatChanged(c.ofmtm);
    EXPECT_EQ(format.position, c.position) << c.ofmtm;
    EXPECT_EQ(format.rateEnabled, c.rates) << c.ofmtm;
  }
}

// The argument is a rate index, where 2 is "72 Hz", and the result is indexed by list position, so
// each entry must be translated to its code first. Index 4 is past the last rate and disables
// everything.
TEST(StatusMirrorTest, OutputRateEnablesFormatEntriesByTheirCode) {
  std::array<bool, 16> all{};
  all.fill(true);
  // At 72 and 75 Hz: entry 10 (code 9), 11 (code 4) and the last four are out.
  std::array<bool, 16> fast = all;
  for (int k : {10, 11, 12, 13, 14, 15}) fast[size_t(k)] = false;
  EXPECT_EQ(StatusMirror::FormatEntriesEnabled(0), all);
  EXPECT_EQ(StatusMirror::FormatEntriesEnabled(1), all);
  EXPECT_EQ(StatusMirror::FormatEntriesEnabled(2), fast);
  EXPECT_EQ(StatusMirror::FormatEntriesEnabled(3), fast);
  EXPECT_TRUE(StatusMirror::FormatEntriesEnabled(2)[3]);  // 1024x768 (code 1)
  EXPECT_EQ(StatusMirror::FormatEntriesEnabled(4), (std::array<bool, 16>{}));
}

// Only the last gap becomes a tab, so the "B" stays with its resolution. Trailing blanks go, but
// an item with nothing before the aspect, or only blanks, comes back unchanged.
TEST(StatusMirrorTest, FormatListPutsTheAspectInItsOwnColumn) {
  const std::pair<std::string, std::string> cases[] = {
      {"852x480       16/9", "852x480\t16/9"},
      {"1920x1080 16/9", "1920x1080\t16/9"},
      {"1920x1080 B   16/9", "1920x1080 B\t16/9"},
      {"1280x800      16/10 ", "1280x800\t16/10"},
      {"Crop", "Crop"},
      {"", ""},
      {"   ", "   "},
      {" 4/3", " 4/3"},
  };
  for (const auto& [item, shown] : cases) EXPECT_EQ(StatusMirror::FormatListText(item), shown) << item;
}

TEST(StatusMirrorTest, ListTextsAreBounded) {
  EXPECT_EQ(StatusMirror::OutputFormatText(10), "1920x1080 16/9");
  EXPECT_EQ(StatusMirror::OutputFormatText(16), "");
  EXPECT_EQ(StatusMirror::OutputFormatText(-1), "");
  EXPECT_EQ(StatusMirror::OutputRateText(2), "72 Hz");
  EXPECT_EQ(StatusMirror::OutputRateText(4), "");
  EXPECT_EQ(ReferenceItems[8], std::string("Input 8 Rate"));
  EXPECT_EQ(ReferenceItems[11], std::string("Error"));
}

TEST(StatusMirrorTest, OutOfRangeComparesTheLineWithThePixels) {
  // The signal types come from the switcher's ChannelPRGBI.
  SwitcherChannels channels;
  auto report = [&](uint32_t channel, uint32_t type) { channels.Changed(kSwitcherPRGBI, channel, type); };
  auto outOfRange = [&](const StatusMirror::Bus& main, const StatusMirror::Bus& preview, uint32_t unit) {
    return StatusMirror::IsOutOfRange(main, preview, unit, channels);
  };
  report(2, StatusMirror::kComputerDvi);
  report(5, 7);
  report(13, StatusMirror::kComputerDvi);  // ignored
  // Its 99999 pixels would exceed the limit, but input 5 has type 7 here, so this bus stays in
  // range and the other one decides the result.
  const StatusMirror::Bus quiet{5, 2, 10, 99999};
  struct Case {
    StatusMirror::Bus main;
    StatusMirror::Bus preview;
    uint32_t unit;
    bool out;
  };
  // The limit grows with the third bus field and shrinks with the unit: 10 at unit 100 gives 1630,
  // and 3 at unit 32600 gives 1.5. Halves round to the even number, so 2.5 becomes 2 and 3 pixels
  // are already out; rounding up would accept them.
  const Case cases[] = {
      {{2, 2, 10, 1630}, quiet, 100, false},  // exactly equal
      {{2, 2, 10, 1631}, quiet, 100, true},
      {quiet, {2, 3, 10, 1631}, 100, true},   // preview alone
      {{2, 1, 10, 1631}, quiet, 100, false},  // family below 2
      {{5, 2, 10, 1631}, quiet, 100, false},  // not DVI
      {{13, 2, 10, 1631}, quiet, 100, false}, // no such input
      {{2, 2, 10, 1631}, quiet, 0, false},    // unit not measured
      {{2, 2, 3, 2}, quiet, 32600, false},    // 1.5 rounds to 2
      {{2, 2, 5, 3}, quiet, 32600, true},     // 2.5 rounds to 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(outOfRange(c.main, c.preview, c.unit), c.out)
        << c.main.input << " " << c.main.pixelsPerLine << " " << c.preview.input << " " << c.unit;

  // A type reported for channel 0 holds for every input until one is reported alone.
  report(0, StatusMirror::kComputerDvi);
  report(3, 7);
  EXPECT_TRUE(outOfRange({5, 2, 10, 1631}, quiet, 100));
  EXPECT_TRUE(outOfRange({12, 2, 10, 1631}, quiet, 100));
  // Both buses name input 3 because quiet's input 5 counts as DVI since the report for channel 0
  // and would be out of range by itself.
  EXPECT_FALSE(outOfRange({3, 2, 10, 1631}, {3, 2, 10, 1631}, 100));
}

// The current panel text is the only memory of the blinking: soft leads to loud and loud to soft.
// When the range is good again, only a warning is replaced by "..."; another text such as
// "Storing" gives an empty result and stays.
TEST(StatusMirrorTest, OutOfRangeWarningAlternatesAndClears) {
  const std::string soft = StatusMirror::kOutOfRange;
  const std::string loud = StatusMirror::kOutOfRangeLoud;
  struct Case {
    bool out;
    std::string panel;
    std::optional<std::string> next;
  };
  const Case cases[] = {
      {true, "", soft},         {true, soft, loud},       {true, loud, soft},
      {true, "Storing", soft},  {false, soft, "..."},     {false, loud, "..."},
      {false, "Storing", std::nullopt}, {false, "...", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatusMirror::OutOfRangeWarning(c.out, c.panel), c.next) << c.out << " " << c.panel;
}

}  // namespace
