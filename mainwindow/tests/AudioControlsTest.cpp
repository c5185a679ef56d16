/*
 * Checks the audio controls' rules without widgets: which register a click writes, what face an
 * echoed value gives a button, and how the volume and balance trios are described. The click tests
 * seed a RecordingSink's values where the outcome depends on them, call one static AudioControls
 * method and compare the recorded "NAME=value" text. The echo tests pass a value straight in and
 * compare the returned face or channel.
 */
#include "mainwindow/pages/AudioControls.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "mainwindow/tests/RecordingSinks.h"

// The cases take both starting values and both buses, since a click must read the register of its
// own bus before inverting it.
TEST(AudioControls, ToggleClickWritesTheOppositeOfTheRegister) {
  struct Case {
    AudioBus bus;
    AudioToggle toggle;
    uint32_t value;
    std::string writes;
  };
  const Case cases[] = {
      {kAudioPreview, kAudioMute, 0, "AMUTEP=1"},  {kAudioPreview, kAudioMute, 1, "AMUTEP=0"},
      {kAudioMain, kAudioMute, 0, "AMUTEM=1"},     {kAudioMain, kAudioAuxMute, 1, "AAUXMM=0"},
      {kAudioPreview, kAudioAuxMute, 0, "AAUXMP=1"}, {kAudioMain, kAudioMono, 0, "AMONOM=1"},
      {kAudioPreview, kAudioMono, 1, "AMONOP=0"},
  };
  for (const Case& c : cases) {
    // A fresh sink per case keeps the earlier writes out of the compared text.
    RecordingSink sink;
    sink.values[AudioControls::ToggleRow(c.bus, c.toggle)] = c.value;
    AudioControls::ToggleClicked(sink, c.bus, c.toggle);
    EXPECT_EQ(sink.writes, c.writes);
  }
}

TEST(AudioControls, ToggleFacesFollowTheEcho) {
  using F = AudioControls::ToggleFace;
  EXPECT_EQ(AudioControls::ToggleChanged(kAudioMute, true), (F{true, 3, "Audio mute     "}));
  EXPECT_EQ(AudioControls::ToggleChanged(kAudioMute, false), (F{false, 2, "Audio mute     "}));
  EXPECT_EQ(AudioControls::ToggleChanged(kAudioAuxMute, true), (F{true, 3, "Auxiliary mute"}));
  EXPECT_EQ(AudioControls::ToggleChanged(kAudioAuxMute, false), (F{false, 2, "Auxiliary mute"}));
  // Both captions come to 13 characters, 4 + 9 for Mono and 6 + 7 for Stereo. The number in the
  // face is 2 or 1 here, against 3 or 2 for the mutes.
  EXPECT_EQ(AudioControls::ToggleChanged(kAudioMono, true), (F{true, 2, "Mono" + std::string(9, ' ')}));
  EXPECT_EQ(AudioControls::ToggleChanged(kAudioMono, false), (F{false, 1, "Stereo" + std::string(7, ' ')}));
}

TEST(AudioControls, AutomaticChoiceOfTheChannel) {
  using F = AudioControls::AutomaticFace;
  EXPECT_EQ(AudioControls::AutomaticChanged(1), (F{false, true}));
  EXPECT_EQ(AudioControls::AutomaticChanged(0), (F{true, false}));
  // Only mode 1 counts as automatic; 2 gives the same face as 0.
  EXPECT_EQ(AudioControls::AutomaticChanged(2), (F{true, false}));

  struct Case {
    AudioBus bus;
    uint32_t mode;
    std::string writes;
  };
  // The click follows the same rule as the face: from mode 2 it writes 1, not 0, so the test is
  // for equality with 1 rather than for nonzero.
  const Case cases[] = {{kAudioMain, 0, "AMODEM=1"}, {kAudioMain, 1, "AMODEM=0"}, {kAudioPreview, 1, "AMODEP=0"},
                        {kAudioPreview, 2, "AMODEP=1"}};
  for (const Case& c : cases) {
    RecordingSink sink;
    sink.values[c.bus == kAudioMain ? detail::RowOf("AMODEM") : detail::RowOf("AMODEP")] = c.mode;
    AudioControls::AutomaticClicked(sink, c.bus);
    EXPECT_EQ(sink.writes, c.writes) << c.mode;
  }
}

TEST(AudioControls, ChannelButtons) {
  RecordingSink sink;
  AudioControls::ChannelClicked(sink, kAudioMain, 3);
  AudioControls::ChannelClicked(sink, kAudioPreview, 8);
  AudioControls::ChannelClicked(sink, kAudioMain, 0);
  AudioControls::ChannelClicked(sink, kAudioMain, 9);
  // Channels 0 and 9 lie just outside 1..8 and leave no trace; the two accepted writes appear in
  // call order, separated by a space.
  EXPECT_EQ(sink.writes, "ACHANM=3 ACHANP=8");

  for (uint32_t achan = 1; achan <= 8; ++achan) EXPECT_EQ(AudioControls::ChannelChanged(achan), int(achan));
  // Values outside 1..8 select no button, which the result reports as nullopt rather than as a
  // number.
  for (uint32_t achan : {0u, 9u, 10u, 12u}) EXPECT_EQ(AudioControls::ChannelChanged(achan), std::nullopt) << achan;
}

TEST(AudioControls, TrioDescriptions) {
  for (const TrioDescription& master : MasterVolumeTrios) {
    EXPECT_EQ(master.conversion, DisplayConversion::Decimal);
    // The tuple follows the order bar minimum, bar maximum, initial position, large step, edit
    // minimum, edit maximum.
    EXPECT_EQ(std::tie(master.barMin, master.barMax, master.initialPosition, master.largeStep, master.editMin,
                       master.editMax),
              std::make_tuple(0, 255, 191, 10, 0, 255));
    EXPECT_EQ(master.channel, 0u);
  }
  EXPECT_EQ(VarTable[MasterVolumeTrios[kAudioPreview].row].property, "AMASTP");
  EXPECT_STREQ(MasterVolumeTrios[kAudioPreview].edits[0], "Edit_AMASTP");

  for (int k = 1; k <= kAudioChannels; ++k) {
    const TrioDescription level = AudioLevelTrio(k);
    const TrioDescription balance = AudioBalanceTrio(k);
    const std::string n = std::to_string(k);
    EXPECT_EQ(VarTable[level.row].property, "ALEV");
    EXPECT_EQ(VarTable[balance.row].property, "ABAL");
    // The right side is a std::string, so this compares the characters and not the pointers.
    EXPECT_EQ(level.bars[0], "ScrollBar_ALEV_PCHAN" + n);
    EXPECT_EQ(level.edits[0], "Edit_ALEV_PCHAN" + n);
    EXPECT_EQ(balance.bars[0], "ScrollBar_ABAL_PCHAN" + n);
    EXPECT_EQ(balance.edits[0], "Edit_ABAL_PCHAN" + n);
    // A null second bar marks the end of the names: these trios have one bar.
    EXPECT_EQ(level.bars[1], nullptr);
    EXPECT_EQ(level.channel, uint32_t(k));
    EXPECT_EQ(balance.channel, uint32_t(k));
    EXPECT_FALSE(level.paced);
    // Level and balance share their ranges but differ here: balance positions go through the
    // pending-value buffer.
    EXPECT_TRUE(balance.paced);
    for (const TrioDescription* t : {&level, &balance})
      EXPECT_EQ(std::tie(t->barMin, t->barMax, t->initialPosition, t->largeStep, t->editMin, t->editMax),
                std::make_tuple(0, 64, 32, 6, 0, 64));
  }
  EXPECT_STREQ(AudioToggleNames[kAudioPreview][kAudioMute], "SpeedButton_AMUTEP");
  // The button names are indexed from 0, so index 7 holds channel 8.
  EXPECT_STREQ(AudioChannelButtonNames[kAudioPreview][7], "Radiobutton_audio_ACHANP_8");
}
