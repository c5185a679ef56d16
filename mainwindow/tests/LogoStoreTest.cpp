/*
 * Drives a LogoStore through whole stores without a device or a clock: the tests put register
 * values into a fake sink, call the store's handlers by hand and compare the commands it wrote. A
 * pick or an erase key leads to writes, a report of LSTORE 1 opens a store, OnceASecond counts it,
 * and LSTORE 0 ends it and may save a learned speed in the timing file. The store reads its
 * registers from the sink, so a value must be in place before the handler that uses it runs.
 */
#include "mainwindow/pages/LogoStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/UserNames.h"
#include "mainwindow/pages/LogoStoreTiming.h"
#include "mainwindow/tests/TempFolder.h"
#include "windows/StoringGauge.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

using Wire = std::vector<std::string>;

// Register rows looked up by name. They index sink.values, where a test puts what the device is
// supposed to have reported last.
const uint16_t kLMODE = RowOf("LMODE");
const uint16_t kLSTORE = RowOf("LSTORE");
const uint16_t kLABORT = RowOf("LABORT");
const uint16_t kLPIXELSIZCAP = RowOf("LPIXELSIZCAP");
const uint16_t kLLINESIZCAP = RowOf("LLINESIZCAP");
// The degree sign as one Latin-1 byte, not UTF-8. It needs a literal of its own, because a hex
// escape swallows the hex digits that follow it, such as the 1 of "1 (Logo 1)".
const std::string kDeg = "\xB0";

class LogoStoreTest : public ::testing::Test {
 protected:
  // Names count from 1, so logo 3 is "Sky" and frame 2 is "Stage", while the rest keep their
  // defaults. The callbacks only record, which lets a test check how often the store called them.
  LogoStoreTest() : file(folder.File(kLogoTimingFileName)), store(sink, gauge, file) {
    names.SetName(NameGroup::Logos, 3, "Sky");
    names.SetName(NameGroup::Frames, 2, "Stage");
    store.OnLogoStoreDone = [this] { ++done; };
    store.OnTimingFileError = [this](const std::string& message) { errors.push_back(message); };
    // A capture of 65536 pixels: 196608 bytes.
    sink.values[kLPIXELSIZCAP] = 256;
    sink.values[kLLINESIZCAP] = 256;
  }

  // LMODE goes in first because the list is built for the mode the register holds. The store also
  // remembers, per side, which list it filled, and a later click is judged against that.
  StoreList Fill(uint32_t LMODE, LogoSide side = kLogoMain) {
    sink.values[kLMODE] = LMODE;
    return store.FillStoreList(side, names, logoEmpty, frameEmpty);
  }
  // Fills before clicking, as the operator's list would be, then returns the writes. Take also
  // empties the sink, so the next comparison starts from nothing.
  Wire Pick(uint32_t LMODE, int position, LogoSide side = kLogoMain) {
    Fill(LMODE, side);
    store.ComboBox_lstore_Click(side, position);
    return sink.Take();
  }
  // Plays the device's report: the value reaches the register before the handler reads it. The
  // same value twice is a repeated report, not a new store.
  StoreButtonFace ReportLSTORE(uint32_t value) {
    sink.values[kLSTORE] = value;
    return store.LSTOREChanged();
  }
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) store.OnceASecond();
  }
  // Runs the closing animation by hand. The limit of 100 ticks turns a gauge that never finishes
  // into a failed check instead of an endless loop.
  void FinishGauge() {
    for (int i = 0; gauge.Finishing() && i < 100; ++i) gauge.FinishingTick();
  }

  // Declaration order matters: the file path needs the folder, and the store is built from the
  // sink, the gauge and the path, so it has to come after them and is destroyed before them.
  TempFolder folder;
  std::string file;
  FakeRegisterSink sink;
  StoringGauge gauge;
  LogoStore store;
  UserNames names;
  // These flags count from 0 while names count from 1: logoEmpty[4] is logo 5 and frameEmpty[3] is
  // frame 4.
  std::array<bool, 9> logoEmpty{};
  std::array<bool, 4> frameEmpty{};
  int done = 0;
  std::vector<std::string> errors;
};

// Modes 1 and 2 share one 12-entry layout and differ only in what is hidden, so a position means
// the same in both: logo n stands at n + 1, the animated logo at 11.
TEST_F(LogoStoreTest, ListsOfEachMode) {
  logoEmpty[4] = true;  // logo 5
  const StoreList record = Fill(1);
  ASSERT_EQ(record.entries.size(), 12u);
  EXPECT_EQ(record.entries[0], "None");
  EXPECT_EQ(record.entries[1], "-");
  EXPECT_EQ(record.entries[2], "Record logo n" + kDeg + "1 (Logo 1)");
  EXPECT_EQ(record.entries[4], "Record logo n" + kDeg + "3 (Sky)");
  EXPECT_EQ(record.entries[6], "Record logo n" + kDeg + "5 (Empty)");
  EXPECT_EQ(record.entries[9], "Record logo n" + kDeg + "8 (Logo 8)");
  EXPECT_EQ(record.entries[10], "-");
  EXPECT_EQ(record.hidden, (std::vector<bool>{false, false, false, false, false, false, false, false, false, false,
                                              true, true}));

  const StoreList animated = Fill(2);
  ASSERT_EQ(animated.entries.size(), 12u);
  EXPECT_EQ(animated.entries[11], "Record animated logo (Animated Logo)");
  EXPECT_EQ(animated.hidden, (std::vector<bool>{false, false, true, true, true, true, true, true, true, true, true,
                                                false}));

  const StoreList frames = Fill(3);
  EXPECT_EQ(frames.entries, (std::vector<std::string>{"None", "-", "Record frame n" + kDeg + "1 (Frame 1)",
                                                      "Record frame n" + kDeg + "2 (Stage)",
                                                      "Record frame n" + kDeg + "3 (Frame 3)",
                                                      "Record frame n" + kDeg + "4 (Frame 4)"}));
  EXPECT_EQ(frames.hidden, std::vector<bool>(6, false));

  frameEmpty[3] = true;
  // Both erase modes get the same 17 entries: logo n at n + 1, the animated logo at 11, frame n at
  // n + 12. Logo 5 is still marked empty from the start of the test.
  for (uint32_t mode : {4u, 5u}) {
    const StoreList erase = Fill(mode);
    ASSERT_EQ(erase.entries.size(), 17u) << mode;
    EXPECT_EQ(erase.entries[0], "Erase all logos or frames");
    for (size_t separator : {1u, 10u, 12u}) EXPECT_EQ(erase.entries[separator], "-");
    EXPECT_EQ(erase.entries[4], "Erase logo n" + kDeg + "3 (Sky)");
    EXPECT_EQ(erase.entries[6], "Erase logo n" + kDeg + "5 (Empty)");
    EXPECT_EQ(erase.entries[11], "Erase animated logo (Animated Logo)");
    EXPECT_EQ(erase.entries[14], "Erase frame n" + kDeg + "2 (Stage)");
    EXPECT_EQ(erase.entries[16], "Erase frame n" + kDeg + "4 (Empty)");
    EXPECT_EQ(erase.hidden, std::vector<bool>(17, false));
  }

  // Values just outside modes 1 to 5 give a list with no entries at all.
  EXPECT_EQ(Fill(0), StoreList{});
  EXPECT_EQ(Fill(6), StoreList{});
}

// Covers the way from a list position to the writes. Logos use memory position - 1, so position 4
// sends 3LC; frames in an erase list use position - 12, so 14 sends 2LC. In the erase lists the
// position also decides the mode, which is written first, and 1LR comes last because it starts the
// store with what was set before it.
TEST_F(LogoStoreTest, PicksWriteTheModeTheMemoryAndTheStart) {
  std::optional<EraseAllChoice> answer;
  int asked = 0;
  // Dereferences the row's answer, so only rows that carry one may lead to the question.
  store.AskEraseAll = [&] {
    ++asked;
    return *answer;
  };
  const struct {
    uint32_t LMODE;
    int position;
    std::optional<EraseAllChoice> answer;
    Wire wire;
  } picks[] = {
      {1, 4, {}, {"3LC", "1LR"}},
      {1, 0, {}, {"0LC", "1LR"}},
      {1, 9, {}, {"8LC", "1LR"}},
      {1, 1, {}, {}},                    // a separator
      {1, 11, {}, {}},                   // hidden
      {1, 12, {}, {}},                   // past the end
      {2, 11, {}, {"9LC", "1LR"}},
      {2, 0, {}, {"0LC", "1LR"}},        // "None": memory 0, as in the other lists
      {2, 4, {}, {}},                    // hidden
      {3, 3, {}, {"2LC", "1LR"}},
      {3, 5, {}, {"4LC", "1LR"}},
      {4, 4, {}, {"4LM", "3LC", "1LR"}},
      {5, 4, {}, {"4LM", "3LC", "1LR"}},
      {4, 11, {}, {"4LM", "9LC", "1LR"}},
      {4, 14, {}, {"5LM", "2LC", "1LR"}},
      {4, 10, {}, {}},
      {4, 0, EraseAllChoice::Logos, {"4LM", "0LC", "1LR"}},
      {5, 0, EraseAllChoice::Frames, {"5LM", "0LC", "1LR"}},
      {4, 0, EraseAllChoice::Closed, {"0LM"}},  // cancelled: nothing starts
  };
  for (const auto& p : picks) {
    answer = p.answer;
    EXPECT_EQ(Pick(p.LMODE, p.position), p.wire) << p.LMODE << " " << p.position;
  }
  // Just the three rows at position 0 of an erase list ask; "None" at position 0 of a record list
  // does not.
  EXPECT_EQ(asked, 3);
  // The preview side's list works the same.
  EXPECT_EQ(Pick(1, 3, kLogoPreview), (Wire{"2LC", "1LR"}));
}

TEST_F(LogoStoreTest, TheStoreCaptionLeavesEmptyOut) {
  Pick(1, 4);
  EXPECT_EQ(store.StoreCaptionText(), "Record logo n" + kDeg + "3 (Sky)");
  EXPECT_EQ(gauge.OperationName(), store.StoreCaptionText());
  // Logo 3 becomes empty. Its entry ends in "(Empty)", and the caption drops that word but keeps
  // the space before it.
  logoEmpty[2] = true;
  Pick(1, 4);
  EXPECT_EQ(store.StoreCaptionText(), "Record logo n" + kDeg + "3 ");
}

// Guards against a click meant for one list acting under another mode: position 2 is logo 1 in
// both the record and the erase list, so without the check a record would turn into an erase.
TEST_F(LogoStoreTest, AListFilledForAnotherModeWritesNothing) {
  Fill(1);
  sink.values[kLMODE] = 4;  // the list became an erase list under the operator's eyes
  store.ComboBox_lstore_Click(kLogoMain, 2);
  EXPECT_EQ(sink.Take(), Wire{});
  // Each side keeps its own list.
  Fill(1, kLogoPreview);
  // The main list is now for frames and the preview list for logos. With LMODE back at 1 only the
  // preview click fits its list, which is why a single pair of writes comes out.
  Fill(3, kLogoMain);
  sink.values[kLMODE] = 1;
  store.ComboBox_lstore_Click(kLogoMain, 2);
  store.ComboBox_lstore_Click(kLogoPreview, 2);
  EXPECT_EQ(sink.Take(), (Wire{"1LC", "1LR"}));
  // Both erase modes share one list.
  Fill(4);
  // Filled for mode 4 and clicked in mode 5, the list still counts as current. Position 13 is
  // frame 1, so the write selects mode 5.
  sink.values[kLMODE] = 5;
  store.ComboBox_lstore_Click(kLogoMain, 13);
  EXPECT_EQ(sink.Take(), (Wire{"5LM", "1LC", "1LR"}));
}

// Of the four tags two are accepted. A record mode and logo memory 10 are refused without a write
// and leave the last erase mode and memory as they were. Memory 0 goes out directly, with no
// AskEraseAll set here.
TEST_F(LogoStoreTest, EraseKeys) {
  store.EraseButtonClicked(EraseTag(kModeEraseLogos, 3));
  store.EraseButtonClicked(EraseTag(kModeEraseFrames, 0));
  store.EraseButtonClicked(EraseTag(kModeRecordLogo, 3));
  store.EraseButtonClicked(EraseTag(kModeEraseLogos, 10));
  EXPECT_EQ(sink.Take(), (Wire{"4LM", "3LC", "1LR", "5LM", "0LC", "1LR"}));
  EXPECT_EQ(store.LastEraseMode(), 5u);
  EXPECT_EQ(store.LastEraseMemory(), 0u);
}

TEST_F(LogoStoreTest, NotConnectedEverythingIsDropped) {
  sink.linkUp = false;
  // An answer is supplied so that the silence at position 0 can only come from the dead link.
  store.AskEraseAll = [] { return EraseAllChoice::Logos; };
  EXPECT_EQ(Pick(1, 4), Wire{});
  EXPECT_EQ(Pick(4, 0), Wire{});
  store.EraseButtonClicked(EraseTag(kModeEraseLogos, 3));
  EXPECT_EQ(sink.Take(), Wire{});
  EXPECT_FALSE(gauge.Shown());
}

TEST_F(LogoStoreTest, ARecordShowsTheBarCountsAndLearnsItsSpeed) {
  EXPECT_EQ(Pick(1, 4), (Wire{"3LC", "1LR"}));
  EXPECT_EQ(ReportLSTORE(1), (StoreButtonFace{"STORING", true}));
  // The first store writes the default speed: 196608 bytes at 240 take 8 counted seconds.
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=240\r\n");
  EXPECT_EQ(gauge.MaxValue(), 8);
  EXPECT_TRUE(gauge.Shown());
  EXPECT_EQ(gauge.Caption(), "Please Wait ..... Record logo n" + kDeg + "3 (Sky)");
  EXPECT_TRUE(store.Storing());

  // The estimate is 8, so the first five seconds stay below the maximum and the next five pass it.
  Seconds(5);
  EXPECT_EQ(gauge.Progress(), 5);
  Seconds(5);
  EXPECT_EQ(gauge.Progress(), 8);  // stops at the maximum ...
  EXPECT_EQ(store.LogoStoreTicks(), 10);  // ... while the count goes on

  // The gauge already stands at its maximum, so it closes at once with no run-up. A finished
  // record writes no command, unlike an erase.
  EXPECT_EQ(ReportLSTORE(0), (StoreButtonFace{"STORE", false}));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(gauge.Shown());
  EXPECT_FALSE(store.Storing());
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=300\r\n");  // 9 x 6553600 / 196608
  EXPECT_EQ(sink.Take(), Wire{});
  EXPECT_TRUE(errors.empty());

  // The next store reads the learned speed.
  ReportLSTORE(1);
  // 196608 x 300 / 6553600 = 9, plus one. The count and the bar start again from 0.
  EXPECT_EQ(gauge.MaxValue(), 10);
  EXPECT_EQ(gauge.Progress(), 0);
  EXPECT_EQ(store.LogoStoreTicks(), 0);
}

// Ending after 3 of 8 estimated seconds leaves the bar short, so it stays on screen until the
// finishing ticks have filled it. Mode 3 learns under the same TempoFixedLogo key as mode 1.
TEST_F(LogoStoreTest, AStoreThatEndsEarlyRunsTheGaugeUp) {
  sink.values[kLMODE] = 3;
  ReportLSTORE(1);
  Seconds(3);
  ReportLSTORE(0);
  EXPECT_TRUE(gauge.Shown());
  EXPECT_TRUE(gauge.Finishing());
  FinishGauge();
  EXPECT_FALSE(gauge.Shown());
  EXPECT_EQ(gauge.Progress(), gauge.MaxValue());
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=67\r\n");  // 2 x 6553600 / 196608 = 66.7
}

TEST_F(LogoStoreTest, AbortClosesAtTheEndAndLearnsNothing) {
  TempFolder::Write(file, "TempoFixedLogo=300\r\n");
  sink.values[kLMODE] = 1;
  ReportLSTORE(1);
  Seconds(2);
  // Abort only sends the request; the store goes on until LSTORE 0 arrives. The bar then closes
  // where it stood, at 2, without a run-up.
  gauge.Abort();
  EXPECT_EQ(sink.Take(), (Wire{"1Lr"}));
  EXPECT_TRUE(gauge.Shown());  // until the device ends the store
  sink.values[kLABORT] = 1;    // its echo
  ReportLSTORE(0);
  EXPECT_FALSE(gauge.Shown());
  EXPECT_FALSE(gauge.Finishing());
  EXPECT_EQ(gauge.Progress(), 2);
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=300\r\n");
  EXPECT_FALSE(gauge.StoreAborted());

  // The echo of LABORT lost: the flag alone keeps the speed.
  sink.values[kLABORT] = 0;
  ReportLSTORE(1);
  Seconds(2);
  // LABORT reads 0 here, so the gauge's own abort flag has to stop the learning. Otherwise the 2
  // counted seconds would be saved as a speed of 33.
  gauge.Abort();
  ReportLSTORE(0);
  EXPECT_FALSE(gauge.Shown());
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=300\r\n");

  // The next complete store is learned again and finishes its gauge.
  ReportLSTORE(1);
  // Proves that the abort flag does not outlive its store: (4 - 1) x 6553600 / 196608 = 100 is
  // saved.
  Seconds(4);
  ReportLSTORE(0);
  EXPECT_TRUE(gauge.Finishing());
  FinishGauge();
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=100\r\n");
}

TEST_F(LogoStoreTest, StoresTheDeviceStoppedOrThatCapturedNothingTeachNothing) {
  TempFolder::Write(file, "TempoFixedLogo=300\r\n");
  sink.values[kLMODE] = 1;
  sink.values[kLABORT] = 1;  // stopped by the device or another program
  ReportLSTORE(1);
  Seconds(3);
  ReportLSTORE(0);
  EXPECT_FALSE(gauge.Shown());  // at once: it did not finish
  EXPECT_FALSE(gauge.Finishing());

  sink.values[kLABORT] = 0;
  // A capture of 0 pixels has no bytes to divide by, so no speed can be measured. The store itself
  // still counts as done, as does the stopped one, which makes two.
  sink.values[kLPIXELSIZCAP] = 0;
  ReportLSTORE(1);
  Seconds(3);
  ReportLSTORE(0);
  FinishGauge();
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=300\r\n");
  EXPECT_EQ(done, 2);
}

// Only a change of LSTORE acts: 0 to 1 starts a store and 1 to 0 ends it. A register dump or an
// echo may repeat a value at any moment.
TEST_F(LogoStoreTest, RepeatedReportsNeitherRestartNorEndAStore) {
  TempFolder::Write(file, "TempoFixedLogo=300\r\n");
  sink.values[kLMODE] = 1;
  ReportLSTORE(0);  // a dump while idle
  EXPECT_EQ(done, 0);
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=300\r\n");

  ReportLSTORE(1);
  Seconds(4);
  EXPECT_EQ(ReportLSTORE(1), (StoreButtonFace{"STORING", true}));  // the echo again
  EXPECT_EQ(store.LogoStoreTicks(), 4);
  EXPECT_EQ(gauge.Progress(), 4);
  Seconds(6);
  ReportLSTORE(0);
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=300\r\n");  // 10 seconds, as learned
  // A marker value: if the second LSTORE 0 learned again, it would overwrite the 1.
  TempFolder::Write(file, "TempoFixedLogo=1\r\n");
  ReportLSTORE(0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=1\r\n");
}

// The drop closes the bar without a run-up, stops the count at 3 and sets the remembered LSTORE to
// 0. That is why the 0 in the next dump is no change and calls no OnLogoStoreDone.
TEST_F(LogoStoreTest, ALinkDroppedMidStoreEndsItOnScreen) {
  TempFolder::Write(file, "TempoFixedLogo=300\r\n");
  sink.values[kLMODE] = 1;
  ReportLSTORE(1);
  Seconds(3);
  EXPECT_EQ(store.LinkDropped(), (StoreButtonFace{"STORE", false}));
  EXPECT_FALSE(gauge.Shown());
  EXPECT_FALSE(gauge.Finishing());
  EXPECT_FALSE(store.Storing());
  EXPECT_EQ(store.LastLStore(), 0u);
  Seconds(3);
  EXPECT_EQ(gauge.Progress(), 3);
  // The dump after the reconnection ends nothing and learns nothing.
  ReportLSTORE(0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=300\r\n");
}

// Reconnected to a device already storing: the dump's LSTORE 1 shows the store, but its
// counted time is only a part of it and teaches nothing.
TEST_F(LogoStoreTest, OnlyAStoreWhoseStartWasSeenLiveTeachesTheSpeed) {
  struct Case {
    const char* start;
    bool ownWrite;
    uint32_t queryall;  // at the LSTORE 1 report
    const char* learned;
  };
  // A learned store gives (4 - 1) x 6553600 / 196608 = 100, otherwise the 300 stays. A start
  // written by this program counts as seen even when its echo arrives during a dump.
  const Case cases[] = {
      {"live report", false, 0, "TempoFixedLogo=100\r\n"},
      {"in the dump", false, 1, "TempoFixedLogo=300\r\n"},
      {"own write, echo inside a dump", true, 1, "TempoFixedLogo=100\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TempFolder::Write(file, "TempoFixedLogo=300\r\n");
    sink.values[kLMODE] = 1;
    if (c.ownWrite) {
      Pick(1, 2);
      sink.values[kLMODE] = 1;
    }
    sink.values[RowOf("queryall")] = c.queryall;
    ReportLSTORE(1);
    EXPECT_TRUE(gauge.Shown());
    // Cleared before the end report, so the result depends on how the start was seen, not on the
    // end.
    sink.values[RowOf("queryall")] = 0;
    Seconds(4);
    ReportLSTORE(0);
    FinishGauge();
    EXPECT_EQ(TempFolder::Read(file), c.learned);
  }

  // Timed live, dropped, then found again in the dump: the partial count teaches nothing.
  TempFolder::Write(file, "TempoFixedLogo=300\r\n");
  // The drop must also forget that this start was the program's own. If anything were learned, the
  // file would show 500 for the 16 seconds, 100 for the 4, or 633 for both together.
  Pick(1, 2);
  ReportLSTORE(1);
  Seconds(16);
  store.LinkDropped();
  sink.values[RowOf("queryall")] = 1;
  ReportLSTORE(1);
  sink.values[RowOf("queryall")] = 0;
  Seconds(4);
  ReportLSTORE(0);
  FinishGauge();
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=300\r\n");
  // The next store's gauge still runs on the speed learned before.
  ReportLSTORE(1);
  EXPECT_EQ(gauge.MaxValue(), 10);
}

// An erase is a store without a gauge: the button face changes, but no seconds are counted and no
// speed is learned. At its end the store writes 0LM.
TEST_F(LogoStoreTest, AnEraseShowsNoBarAndReturnsToNormalUse) {
  store.EraseButtonClicked(EraseTag(kModeEraseLogos, 3));
  sink.Take();
  sink.values[kLMODE] = 4;
  EXPECT_EQ(ReportLSTORE(1), (StoreButtonFace{"STORING", true}));
  EXPECT_FALSE(gauge.Shown());
  Seconds(3);
  EXPECT_EQ(store.LogoStoreTicks(), 0);
  ReportLSTORE(0);
  EXPECT_EQ(sink.Take(), (Wire{"0LM"}));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(TempFolder::Read(file), "TempoFixedLogo=240\r\n");  // only the gauge's default
}

TEST_F(LogoStoreTest, ATimingFileThatCannotBeSavedIsReportedOnce) {
  TempFolder::Write(folder.File("plain"), "x");
  // A path below a plain file can neither be created nor saved. This second store shares the sink
  // and the gauge, but ReportLSTORE drives the fixture's own store, so the registers are set by
  // hand below.
  LogoStore other(sink, gauge, folder.File("plain") + "/" + kLogoTimingFileName);
  std::vector<std::string> reported;
  other.OnTimingFileError = [&](const std::string& message) { reported.push_back(message); };
  sink.values[kLMODE] = 1;
  sink.values[kLSTORE] = 1;
  other.LSTOREChanged();
  EXPECT_EQ(gauge.MaxValue(), 8);  // the default serves
  for (int i = 0; i < 10; ++i) other.OnceASecond();
  sink.values[kLSTORE] = 0;
  EXPECT_EQ(other.LSTOREChanged(), (StoreButtonFace{"STORE", false}));
  // One message for the whole store, although neither its start nor its end can write the file.
  // The failure does not keep the store from ending normally.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find(kLogoTimingFileName), std::string::npos) << reported[0];
  EXPECT_FALSE(gauge.Shown());
  EXPECT_FALSE(other.Storing());
}

}  // namespace
