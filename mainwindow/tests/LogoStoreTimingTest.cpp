/*
 * Checks the arithmetic and the file behind the store gauge. A capture's size in bytes and a speed
 * from the file give an estimate in counted seconds, and the measured seconds of a finished store
 * give the speed to save for the next one. Estimate and measure invert each other around the
 * constant 6553600, with one second added in the first and taken off in the second. The file tests
 * cover when the file is created, only read, or rewritten.
 */
#include "mainwindow/pages/LogoStoreTiming.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mainwindow/tests/TempFolder.h"

namespace {

// Three bytes per pixel. Mode 2 rounds the pixels of a picture up to whole blocks of 384 and
// multiplies by the picture count; modes 1 and 3 ignore the count, even when it is 0.
TEST(LogoStoreTiming, StoreBytes) {
  EXPECT_EQ(LogoStoreBytes(1, 65536, 1, 9), 196608);  // fixed logos count one picture
  EXPECT_EQ(LogoStoreBytes(3, 720, 576, 0), 720 * 576 * 3);
  EXPECT_EQ(LogoStoreBytes(2, 100, 100, 1), 27 * 384 * 3);  // 10000 pixels take 27 blocks of 384
  EXPECT_EQ(LogoStoreBytes(2, 100, 100, 4), 27 * 384 * 4 * 3);
  EXPECT_EQ(LogoStoreBytes(2, 384, 1, 1), 384 * 3);
  EXPECT_EQ(LogoStoreBytes(2, 0, 480, 10), 0);
  // The registers' extremes, beyond 32 bits.
  EXPECT_EQ(LogoStoreBytes(1, 65535, 65535, 1), int64_t(65535) * 65535 * 3);
  // 65535 x 65535 leaves a remainder of 129 after division by 384, so the last block is a partly
  // filled one. The cast comes first because the product does not fit in an int.
  EXPECT_EQ(LogoStoreBytes(2, 65535, 65535, 255), int64_t(11184470) * 384 * 255 * 3);
}

TEST(LogoStoreTiming, EstimateAndMeasure) {
  // The estimate is bytes x speed / 6553600 + 1, rounded once at the end. In the last row bytes x
  // speed is about 2.8e19, beyond a signed 64-bit integer, and the result must still clamp.
  const struct {
    int64_t bytes, speed;
    int32_t ticks;
  } estimates[] = {
      {196608, 300, 10},                  // 9 counted seconds, plus one
      {196608, 240, 8},                   // 7.2 + 1
      {0, 240, 1},                        // nothing to store
      {196608, 0, 1},
      {3276800, 1, 2},                    // 0.5 + 1 = 1.5: halves to even
      {9830400, 1, 2},                    // 1.5 + 1 = 2.5: halves to even
      {196608, -300, -8},                 // a negative speed in the file
      {int64_t(65535) * 65535 * 3, 240, 471846},
      {int64_t(11184470) * 384 * 255 * 3, 65535, 2147483647},  // clamped
      {int64_t(65535) * 65535 * 3, 2147483647, 2147483647},
  };
  // The table holds the plain result of the formula, and a negative one is expected back as 0.
  for (const auto& e : estimates)
    EXPECT_EQ(EstimateLogoStoreTicks(e.bytes, e.speed), std::max(e.ticks, 0)) << e.bytes << " " << e.speed;

  // The speed is (ticks - 1) x 6553600 / bytes, rounded. Fewer than 2 ticks or no bytes give 0,
  // and a huge capture can round down to 0 as well.
  const struct {
    int32_t ticks;
    int64_t bytes;
    int32_t tempo;
  } measures[] = {
      {10, 65536 * 3, 300},             // 9 x 6553600 / 196608
      {1, 65536 * 3, 0},                // ended within the first counted second
      {0, 65536 * 3, 0},                // before it: 0, not a negative speed
      {2, 27 * 384 * 3, 211},           // 6553600 / 31104 = 210.7
      {2147483647, 3, 2147483647},      // clamped
      {2, int64_t(65535) * 65535 * 3, 0},
      {5, 0, 0},
  };
  for (const auto& m : measures) EXPECT_EQ(MeasureLogoStoreTempo(m.ticks, m.bytes), m.tempo) << m.ticks;
}

TEST(LogoStoreTiming, KeysAndNumbersOfTheFile) {
  // The lines are set in memory and nothing is loaded or saved, so the path plays no part.
  LogoTimingFile file("unused");
  file.SetLines({"[Logo]", "tempofixedlogo=300", "TempoFixedLogo=1", "TempoAnimatedLogo= 5", "Odd", "=7"});
  EXPECT_EQ(file.Value(kTempoFixedLogo), "300");  // letter case ignored, first line wins
  EXPECT_EQ(file.Number(kTempoFixedLogo), 300);
  EXPECT_EQ(file.Value(kTempoAnimatedLogo), " 5");
  EXPECT_EQ(file.Number(kTempoAnimatedLogo), std::nullopt);  // strict: no blanks
  EXPECT_EQ(file.Value("Missing"), std::nullopt);

  // Only an optional minus and decimal digits within 32 bits are a number. 2147483648 is one too
  // many and gives none instead of clamping.
  const struct {
    const char* value;
    std::optional<int32_t> number;
  } numbers[] = {{"240", 240},      {"-7", -7},        {"0", 0},       {"2147483647", 2147483647},
                 {"2147483648", {}}, {"+5", {}},       {"", {}},       {"12x", {}},
                 {"1.5", {}},        {"0x10", {}},     {"5 ", {}}};
  for (const auto& n : numbers) {
    file.SetValue("K", n.value);
    EXPECT_EQ(file.Number("K"), n.number) << n.value;
  }

  // Replaces the first matching line in place, with the caller's spelling of the key. The
  // duplicate below it stays, hidden by the first.
  file.SetValue("TEMPOFIXEDLOGO", "42");
  EXPECT_EQ(file.Lines()[1], "TEMPOFIXEDLOGO=42");
  EXPECT_EQ(file.Lines()[2], "TempoFixedLogo=1");
}

TEST(LogoStoreTiming, AMissingFileIsCreatedWithTheModesDefault) {
  TempFolder folder;
  const std::string path = folder.File(kLogoTimingFileName);
  // 65536 x 3 bytes at 240: 7.2 + 1 counted seconds.
  EXPECT_EQ(ReadLogoStoreTiming(path, 1, 196608), 8);
  EXPECT_EQ(TempFolder::Read(path), "TempoFixedLogo=240\r\n");

  // Removed so that mode 2 meets a missing file too and writes its own key and default.
  std::filesystem::remove(path);
  EXPECT_EQ(ReadLogoStoreTiming(path, 2, 196608), 1967);  // 65535: 1966.05 + 1
  EXPECT_EQ(TempFolder::Read(path), "TempoAnimatedLogo=65535\r\n");

  // The file exists now: the other mode's key is missing from it, and it is left alone.
  EXPECT_EQ(ReadLogoStoreTiming(path, 3, 196608), 240);
  EXPECT_EQ(TempFolder::Read(path), "TempoAnimatedLogo=65535\r\n");
}

TEST(LogoStoreTiming, UnusableSpeedsGiveTheFallback) {
  TempFolder folder;
  const std::string path = folder.File(kLogoTimingFileName);
  // Speed 0 is usable and gives 0 + 1 = 1. A negative, unreadable or absent speed gives the
  // fallback of 240 seconds. An empty file still exists, so no default is written into it.
  const struct {
    const char* file;
    int32_t ticks;
  } cases[] = {
      {"TempoFixedLogo=300\r\n", 10},
      {"TempoFixedLogo=0\n", 1},
      {"TempoFixedLogo=-300\r\n", 240},  // a negative estimate
      {"TempoFixedLogo=abc\r\n", 240},
      {"TempoFixedLogo=\r\n", 240},
      {"Other=1\r", 240},
      {"", 240},
  };
  for (const auto& c : cases) {
    TempFolder::Write(path, c.file);
    EXPECT_EQ(ReadLogoStoreTiming(path, 1, 196608), c.ticks) << c.file;
    EXPECT_EQ(TempFolder::Read(path), c.file);  // only read
  }
}

// The default speed serves although it could not be stored: 8, not the fallback of 240.
TEST(LogoStoreTiming, AFileThatCannotBeWrittenStillGivesAnEstimate) {
  TempFolder folder;
  TempFolder::Write(folder.File("plain"), "x");
  const std::string path = folder.File("plain") + "/" + kLogoTimingFileName;  // under a file
  EXPECT_EQ(ReadLogoStoreTiming(path, 1, 196608), 8);
}

// Saving loads the file, replaces one key and writes everything back in the same order. Line ends
// become CR LF and the key gets its standard spelling, while comments and the other mode's speed
// survive.
TEST(LogoStoreTiming, SavingALearnedSpeedKeepsTheOtherLines) {
  TempFolder folder;
  const std::string path = folder.File(kLogoTimingFileName);
  TempFolder::Write(path, "; mine\nTempoAnimatedLogo=900\ntempofixedlogo=240\n");
  EXPECT_EQ(SaveLogoStoreTempo(path, 1, 300), std::nullopt);
  EXPECT_EQ(TempFolder::Read(path), "; mine\r\nTempoAnimatedLogo=900\r\nTempoFixedLogo=300\r\n");
  // A learned speed of 0 is stored like any other.
  EXPECT_EQ(SaveLogoStoreTempo(path, 2, 0), std::nullopt);
  EXPECT_EQ(TempFolder::Read(path), "; mine\r\nTempoAnimatedLogo=0\r\nTempoFixedLogo=300\r\n");

  // A file that cannot be loaded is reported, naming it, and not created.
  const std::string missing = folder.File("none") + "/" + kLogoTimingFileName;
  // Unlike reading, saving does not create a missing file, nor the folder above it.
  const std::optional<std::string> error = SaveLogoStoreTempo(missing, 1, 300);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(missing), std::string::npos) << *error;
  EXPECT_NE(error->find("No such file"), std::string::npos) << *error;
  EXPECT_FALSE(std::filesystem::exists(folder.File("none")));
}

}  // namespace
