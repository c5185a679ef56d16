/*
 * Drives SwitcherChannels from both sides: device reports go in through Changed, which updates a
 * table per register and returns the row fields to redraw, and user clicks go out through a
 * recording writer as text such as "PENA@1=1". Clicks leave the tables alone; an entry changes
 * once the device echoes the value. Channel 0 addresses all channels, 1 to 8 have a row, and 9 to
 * 12 are stored without one. Refreshes carry only what changed, so unset fields mean "leave the
 * control as it is".
 */
#include "mainwindow/pages/SwitcherChannels.h"

#include <gtest/gtest.h>

#include <string>

#include "windows/UserNames.h"
#include "mainwindow/tests/RecordingSinks.h"

namespace {

// The registers that have a table of their own; TableOf gives a null pointer for an id such as 50.
constexpr SwitcherRegister kAllRegisters[] = {kSwitcherPENA,     kSwitcherPLOAD, kSwitcherPRGBI,
                                              kSwitcherPISTD,    kSwitcherPPROC, kSwitcherLDISPLAY,
                                              kSwitcherALEV,     kSwitcherABAL,  kSwitcherPVISC};

bool Empty(const SwitcherRow& row) { return row == SwitcherRow{}; }

// The rows a refresh touches, as a bit per row 1..8.
int TouchedRows(const SwitcherRefresh& r) {
  // Row n sets bit n, so row 3 alone gives 8. Bit 0 stays clear because rows[0] is not looked at.
  int bits = 0;
  for (int n = 1; n <= 8; ++n)
    if (!Empty(r.rows[size_t(n)])) bits |= 1 << n;
  return bits;
}

// Bits 1 to 8 set, 2 + 4 + ... + 256 = 510, which is what TouchedRows gives when no row is left
// out.
constexpr int kAllRows = 0x1FE;

}  // namespace

// Comparing the whole row also proves that a report sets no field belonging to another register. A
// PENA report is the widest: it sets the use flag and three colours, and enables or disables the
// input key.
TEST(SwitcherChannels, OneChannelReportShowsItsOwnRow) {
  struct Case {
    const char* name;
    SwitcherRegister reg;
    uint32_t value;
    SwitcherRow row;
  };
  // Channel 3 is used and of signal type 0 (composite) before each report.
  const Case cases[] = {
      {"used", kSwitcherPENA, 1,
       [] {
         SwitcherRow r;
         r.used = true;
         r.loadFontColor = 0x000000;
         r.signalTypeColor = 0xFFFFFF;
         r.standardColor = 0xFFFFFF;
         return r;
       }()},
      {"not used", kSwitcherPENA, 0,
       [] {
         SwitcherRow r;
         r.used = false;
         r.loadFontColor = 0x808080;
         r.signalTypeColor = 0xC0C0C0;
         r.standardColor = 0xC0C0C0;
         return r;
       }()},
      {"used, any non-zero", kSwitcherPENA, 255,
       [] {
         SwitcherRow r;
         r.used = true;
         r.loadFontColor = 0x000000;
         r.signalTypeColor = 0xFFFFFF;
         r.standardColor = 0xFFFFFF;
         return r;
       }()},
      {"75 ohms", kSwitcherPLOAD, 1, [] { SwitcherRow r; r.loadIndex = 1; return r; }()},
      {"hi-z", kSwitcherPLOAD, 0, [] { SwitcherRow r; r.loadIndex = 0; return r; }()},
      {"type Y/C", kSwitcherPRGBI, 1,
       [] {
         SwitcherRow r;
         r.signalTypeIndex = 1;
         r.standardColor = 0xFFFFFF;
         return r;
       }()},
      {"type YUV has no standard", kSwitcherPRGBI, 2,
       [] {
         SwitcherRow r;
         r.signalTypeIndex = 2;
         // The channel is in use, yet the standard list gets the inactive colour, because this
         // signal type has no standard to choose.
         r.standardColor = kInactiveCaptionTextColor;
         return r;
       }()},
      {"standard", kSwitcherPISTD, 4, [] { SwitcherRow r; r.standardIndex = 4; return r; }()},
      {"vcr", kSwitcherPPROC, 1, [] { SwitcherRow r; r.vcr = true; return r; }()},
      {"logo on", kSwitcherLDISPLAY, 1,
       [] {
         SwitcherRow r;
         r.logoCaption = "ON";
         r.logoColor = kMenuTextColor;
         return r;
       }()},
      {"logo off", kSwitcherLDISPLAY, 0,
       [] {
         SwitcherRow r;
         r.logoCaption = "OFF";
         r.logoColor = 0x0000FF;
         return r;
       }()},
      {"level", kSwitcherALEV, 40, [] { SwitcherRow r; r.level = 40; return r; }()},
      {"balance", kSwitcherABAL, 12, [] { SwitcherRow r; r.balance = 12; return r; }()},
      {"synchronized", kSwitcherPVISC, 1, [] { SwitcherRow r; r.synchronized = true; return r; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitcherChannels channels;
    // The use flag has to be reported first, since colours depend on the combination of use and
    // signal type and a new object starts with zeros.
    channels.Changed(kSwitcherPENA, 3, 1);
    const SwitcherRefresh r = channels.Changed(c.reg, 3, c.value);
    EXPECT_EQ(r.rows[3], c.row);
    EXPECT_EQ(TouchedRows(r), 1 << 3);
    // Only PENA decides whether the input key can be pressed. For the other registers the entry
    // must stay empty, or a level report would switch a key.
    EXPECT_EQ(r.inputKeyEnabled[3], c.reg == kSwitcherPENA ? std::optional<bool>(c.value != 0) : std::nullopt);
    for (int key = 1; key <= 12; ++key) {
      if (key != 3) {
        EXPECT_EQ(r.inputKeyEnabled[size_t(key)], std::nullopt) << key;
      }
    }
    // PENA is stored as 0 or 1, so a reported 255 reads back as 1. The other registers keep the
    // reported number, such as 40 for the level.
    EXPECT_EQ(channels.TableOf(c.reg)->at(3), c.reg == kSwitcherPENA ? uint32_t(c.value != 0) : c.value);
    EXPECT_EQ(channels.TableOf(c.reg)->at(4), 0u);
  }
}

TEST(SwitcherChannels, ChannelsWithoutARowAndOtherIdsShowNothing) {
  for (SwitcherRegister reg : kAllRegisters) {
    SCOPED_TRACE(reg);
    SwitcherChannels channels;
    // A frame channel is kept but has no row.
    EXPECT_EQ(channels.Changed(reg, 9, 1), SwitcherRefresh{});
    EXPECT_EQ(channels.Changed(reg, 12, 1), SwitcherRefresh{});
    EXPECT_EQ(channels.TableOf(reg)->at(9), 1u);
    EXPECT_EQ(channels.TableOf(reg)->at(12), 1u);
    // Beyond the tables nothing is stored.
    const SwitcherChannels::Table before = *channels.TableOf(reg);
    EXPECT_EQ(channels.Changed(reg, 13, 1), SwitcherRefresh{});
    EXPECT_EQ(*channels.TableOf(reg), before);
  }
  SwitcherChannels channels;
  channels.Changed(kSwitcherPENA, 2, 1);
  // None of these ids is a channel register, so neither a single channel nor channel 0 gives
  // anything to redraw, even with channel 2 in use.
  for (int id : {44, 50, 52, 55, 58, 60, 63, 0, -1}) {
    EXPECT_EQ(channels.RefreshSwitcherChannel(id, 2), SwitcherRefresh{}) << id;
    EXPECT_EQ(channels.RefreshSwitcherChannel(id, 0), SwitcherRefresh{}) << id;
  }
  EXPECT_EQ(channels.TableOf(50), nullptr);
}

// A report for channel 0 redraws all eight rows for every register, but only some registers copy
// the value into the channel entries. LDISPLAY, ALEV and ABAL leave those entries alone, so the
// rows can show something other than the table holds.
TEST(SwitcherChannels, AllChannelReportShowsEveryRowAndCopiesWhatTheDeviceApplied) {
  struct Case {
    SwitcherRegister reg;
    bool copied;
  };
  const Case cases[] = {
      {kSwitcherPENA, true},      {kSwitcherPLOAD, true}, {kSwitcherPRGBI, true},
      {kSwitcherPISTD, true},     {kSwitcherPPROC, true}, {kSwitcherPVISC, true},
      {kSwitcherLDISPLAY, false}, {kSwitcherALEV, false}, {kSwitcherABAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reg);
    SwitcherChannels channels;
    // Entries start at 1 so that the 0 reported next is visible: copied registers end at 0 and the
    // others stay at 1.
    for (uint32_t ch = 1; ch <= 8; ++ch) channels.Changed(c.reg, ch, 1);
    const SwitcherRefresh r = channels.Changed(c.reg, 0, 0);
    EXPECT_EQ(TouchedRows(r), kAllRows);
    for (int n = 2; n <= 8; ++n) EXPECT_EQ(r.rows[size_t(n)], r.rows[1]) << n;
    const SwitcherChannels::Table& table = *channels.TableOf(c.reg);
    for (size_t ch = 1; ch <= 8; ++ch) EXPECT_EQ(table[ch], c.copied ? 0u : 1u) << ch;
    // Frame channels take the copy too.
    EXPECT_EQ(table[12], 0u);
    // A later refresh of one channel shows that channel's entry.
    const SwitcherRefresh one = channels.RefreshSwitcherChannel(c.reg, 5);
    EXPECT_EQ(TouchedRows(one), 1 << 5);
  }
}

// The all-channel form of PENA leaves the standard colour unset, unlike the report for one
// channel, which sets it.
TEST(SwitcherChannels, NoChannelUsedGreysEveryRow) {
  SwitcherChannels channels;
  for (uint32_t ch = 1; ch <= 12; ++ch) channels.Changed(kSwitcherPENA, ch, 1);
  const SwitcherRefresh r = channels.Changed(kSwitcherPENA, 0, 0);
  for (int n = 1; n <= 8; ++n) {
    SwitcherRow row;
    row.used = false;
    row.loadFontColor = 0x808080;
    row.signalTypeColor = 0xC0C0C0;  // no standard-colour rule here
    EXPECT_EQ(r.rows[size_t(n)], row) << n;
  }
  // Keys 9 to 12 are disabled here as well, although those channels have no row and a PENA report
  // for channel 9 or 12 alone returns an empty refresh. Index 0 is no key and stays unset.
  for (int key = 1; key <= 12; ++key) EXPECT_EQ(r.inputKeyEnabled[size_t(key)], false) << key;
  EXPECT_EQ(r.inputKeyEnabled[0], std::nullopt);
  for (uint32_t ch = 0; ch <= 12; ++ch) EXPECT_EQ(channels.ChannelPENA()[ch], 0u) << ch;
}

// The common level goes to entry 0 and is shown in all rows, while channels 2 and 7 keep 20 and
// 55. A later refresh of channel 7 therefore brings back 55, not 40.
TEST(SwitcherChannels, AllChannelLevelLeavesEachChannelsOwnLevel) {
  SwitcherChannels channels;
  channels.Changed(kSwitcherALEV, 2, 20);
  channels.Changed(kSwitcherALEV, 7, 55);
  const SwitcherRefresh all = channels.Changed(kSwitcherALEV, 0, 40);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(all.rows[size_t(n)].level, 40u) << n;
  EXPECT_EQ(channels.ChannelALEV()[0], 40u);
  EXPECT_EQ(channels.ChannelALEV()[2], 20u);
  EXPECT_EQ(channels.ChannelALEV()[7], 55u);
  EXPECT_EQ(channels.ChannelALEV()[1], 0u);
  EXPECT_EQ(channels.RefreshSwitcherChannel(kSwitcherALEV, 7).rows[7].level, 55u);
}

// The signal type decides first: types 2, 7 and 9 have no standard and give the inactive colour.
// Only for a type with a standard does the use flag choose between 0xFFFFFF and 0xC0C0C0.
TEST(SwitcherChannels, StandardColourFollowsTypeAndUse) {
  SwitcherChannels channels;
  channels.Changed(kSwitcherPENA, 3, 1);
  EXPECT_EQ(channels.Changed(kSwitcherPRGBI, 3, 2).rows[3].standardColor, kInactiveCaptionTextColor);
  EXPECT_EQ(channels.Changed(kSwitcherPRGBI, 3, 0).rows[3].standardColor, 0xFFFFFFu);
  // Used, then not used: the colour follows PENA while the type has a standard.
  EXPECT_EQ(channels.Changed(kSwitcherPENA, 3, 0).rows[3].standardColor, 0xC0C0C0u);
  // With type 9 set, ticking the channel as used does not bring back the active colour, because
  // the type outranks the use flag.
  channels.Changed(kSwitcherPRGBI, 3, 9);
  EXPECT_EQ(channels.Changed(kSwitcherPENA, 3, 1).rows[3].standardColor, kInactiveCaptionTextColor);

  // Every channel: the window colour, whatever each channel's use.
  const SwitcherRefresh all = channels.Changed(kSwitcherPRGBI, 0, 1);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(all.rows[size_t(n)].standardColor, kWindowColor) << n;
    EXPECT_EQ(all.rows[size_t(n)].signalTypeIndex, 1) << n;
  }
  EXPECT_EQ(channels.Changed(kSwitcherPRGBI, 0, 7).rows[4].standardColor, kInactiveCaptionTextColor);
}

TEST(SwitcherChannels, TablesChangeOnlyWithTheEchoOfTheChannelPointedAt) {
  SwitcherChannels channels;
  RecordingChannelWriter writer;
  // The click receives only the writer, no SwitcherChannels object, so it cannot touch the tables.
  // Entry 6 stays 0 until the report for channel 6 arrives below.
  SwitcherChannels::SignalTypeClicked(writer, 6, 9);  // "HDTV YUV"
  EXPECT_EQ(writer.writes, "PRGBI@6=9");
  EXPECT_EQ(channels.ChannelPRGBI()[6], 0u);
  // The echo arrives while PCHAN still names another channel: that channel's entry changes.
  channels.Changed(kSwitcherPRGBI, 2, 9);
  EXPECT_EQ(channels.ChannelPRGBI()[6], 0u);
  EXPECT_EQ(channels.ChannelPRGBI()[2], 9u);
  channels.Changed(kSwitcherPRGBI, 6, 9);
  EXPECT_EQ(channels.ChannelPRGBI()[6], 9u);
  EXPECT_EQ(channels.SignalTypeOf(6), 9u);
  // Channel 13 lies beyond the table and reads as type 0 instead of running past its end.
  EXPECT_EQ(channels.SignalTypeOf(13), 0u);
}

// A list index of -1 means no item is selected. The load handler sends that as 0, while signal
// type and standard send nothing. Rows 0 and 9 are refused, so a click can never address all
// channels by accident.
TEST(SwitcherChannels, WriteHandlersNameTheirChannel) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, which lets them convert to this plain function pointer; the
    // writer is therefore handed in as an argument.
    void (*click)(IChannelWriter&);
    std::string writes;
  };
  const Case cases[] = {
      {"used ticked", [](IChannelWriter& w) { SwitcherChannels::UsedClicked(w, 1, true); }, "PENA@1=1"},
      {"used cleared", [](IChannelWriter& w) { SwitcherChannels::UsedClicked(w, 8, false); }, "PENA@8=0"},
      {"75 ohms", [](IChannelWriter& w) { SwitcherChannels::LoadChanged(w, 2, 1); }, "PLOAD@2=1"},
      {"hi-z", [](IChannelWriter& w) { SwitcherChannels::LoadChanged(w, 2, 0); }, "PLOAD@2=0"},
      {"load, no item", [](IChannelWriter& w) { SwitcherChannels::LoadChanged(w, 2, -1); }, "PLOAD@2=0"},
      {"signal type", [](IChannelWriter& w) { SwitcherChannels::SignalTypeClicked(w, 4, 10); }, "PRGBI@4=10"},
      {"signal type, no item", [](IChannelWriter& w) { SwitcherChannels::SignalTypeClicked(w, 4, -1); }, ""},
      {"standard", [](IChannelWriter& w) { SwitcherChannels::StandardClicked(w, 5, 3); }, "PISTD@5=3"},
      {"standard, no item", [](IChannelWriter& w) { SwitcherChannels::StandardClicked(w, 5, -1); }, ""},
      {"vcr", [](IChannelWriter& w) { SwitcherChannels::VcrClicked(w, 7, true); }, "PPROC@7=1"},
      {"synchronized", [](IChannelWriter& w) { SwitcherChannels::SynchronizedClicked(w, 3, false); }, "PVISC@3=0"},
      {"row 0", [](IChannelWriter& w) { SwitcherChannels::UsedClicked(w, 0, true); }, ""},
      {"row 9", [](IChannelWriter& w) { SwitcherChannels::VcrClicked(w, 9, true); }, ""},
  };
  for (const Case& c : cases) {
    RecordingChannelWriter writer;
    c.click(writer);
    EXPECT_EQ(writer.writes, c.writes) << c.name;
  }
}

// The button follows the state last shown, which is kept apart from the LDISPLAY table. An
// all-channel report changes the shown state only, so deciding from the table would send the value
// the user already sees.
TEST(SwitcherChannels, LogoButtonSendsTheOppositeOfWhatItShows) {
  SwitcherChannels channels;
  RecordingChannelWriter writer;
  // Before any report the buttons read "ON".
  EXPECT_TRUE(channels.LogoButtonShowsOn(3));
  channels.LogoDisplayClicked(writer, 3);
  EXPECT_EQ(writer.writes, "LDISPLAY@3=0");

  channels.Changed(kSwitcherLDISPLAY, 3, 1);
  // Every channel off: the rows read "OFF" while entry 3 still says on.
  const SwitcherRefresh off = channels.Changed(kSwitcherLDISPLAY, 0, 0);
  EXPECT_EQ(off.rows[3].logoCaption, "OFF");
  EXPECT_EQ(channels.ChannelLDISPLAY()[3], 1u);
  EXPECT_FALSE(channels.LogoButtonShowsOn(3));
  writer.writes.clear();
  // The button reads "OFF", so the click sends 1, although entry 3 is 1 already. Going by the
  // entry would send 0 and the logo would stay off.
  channels.LogoDisplayClicked(writer, 3);
  EXPECT_EQ(writer.writes, "LDISPLAY@3=1");

  // Its own echo turns it on again.
  channels.Changed(kSwitcherLDISPLAY, 3, 1);
  writer.writes.clear();
  // The echo for channel 3 set the shown state back to on, so the same click now sends 0. The
  // click itself changes nothing; without an echo it would send 1 again.
  channels.LogoDisplayClicked(writer, 3);
  EXPECT_EQ(writer.writes, "LDISPLAY@3=0");

  writer.writes.clear();
  // Rows 0 and 9 do not exist, so nothing is written. Row 9 also reads as not on, unlike real
  // rows, which read "ON" before any report.
  channels.LogoDisplayClicked(writer, 0);
  channels.LogoDisplayClicked(writer, 9);
  EXPECT_EQ(writer.writes, "");
  EXPECT_FALSE(channels.LogoButtonShowsOn(9));
}

TEST(SwitcherChannels, ComputerDviOnlyOnChannelOne) {
  EXPECT_TRUE(SwitcherChannels::ComputerDviEnabled(1));
  for (int tag = 2; tag <= 8; ++tag) EXPECT_FALSE(SwitcherChannels::ComputerDviEnabled(tag)) << tag;
}

TEST(SwitcherChannels, OnOffFaces) {
  EXPECT_EQ(SwitcherChannels::OnOffText(1), "ON");
  EXPECT_EQ(SwitcherChannels::OnOffText(0), "OFF");
  EXPECT_EQ(SwitcherChannels::OnOffColor(1), kMenuTextColor);
  EXPECT_EQ(SwitcherChannels::OnOffColor(0), 0x0000FFu);
}

TEST(SwitcherChannels, HintsAndFadeFrameCaptions) {
  // Nine elements let the index equal the channel number; element 0 is unused and its hints stay
  // empty.
  std::array<std::string, 9> logo1{}, logo2{};
  logo1[2] = "Station";
  logo2[2] = "None";
  UserNames names;
  names.SetName(NameGroup::Frames, 3, "Border");
  const InputButtonHints hints = SwitcherChannels::UpdateInputButtonHints(logo1, logo2, names);
  EXPECT_EQ(hints.inputKey[2], "1: LOGO : Station\r\n2: LOGO : None");
  // Channel 5 has no logo names, but both labels remain, so the hint keeps its two lines with
  // nothing after the colon.
  EXPECT_EQ(hints.inputKey[5], "1: LOGO : \r\n2: LOGO : ");
  EXPECT_EQ(hints.logo1[2], "Station");
  EXPECT_EQ(hints.logo2[2], "None");
  EXPECT_EQ(hints.fadeFrame[3], "Fade Frame 3 -> (Border)");
  // Frame 1 was not renamed here, so its caption must carry whatever name UserNames gives by
  // itself; asking for it keeps the test independent of that text.
  EXPECT_EQ(hints.fadeFrame[1], "Fade Frame 1 -> (" + names.Name(NameGroup::Frames, 1) + ")");
  EXPECT_EQ(hints.inputKey[0], "");
  EXPECT_EQ(hints.fadeFrame[0], "");
}
