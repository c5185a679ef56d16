/*
 * Checks the rules behind the projector message, the device menu and the output settings as plain
 * calls, with no window or device. Functions that write registers are given a fake sink, and the
 * commands it collected are compared in order as text. Taking them empties the sink, so each
 * expectation covers what was written since the last take. The message tests keep state in a rules
 * or read-back object, while the menu and output checks map a register value or a click straight
 * to a caption, index or write.
 */
#include <gtest/gtest.h>

#include "mainwindow/DeviceMenu.h"
#include "mainwindow/ProjectorMessage.h"
#include "mainwindow/pages/OutputSettings.h"
#include "mainwindow/pages/SwitcherChannels.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

// A space goes in front of every command but the first, so a whole write sequence compares as one
// string and its order is tested too.
std::string Joined(const std::vector<std::string>& wire) {
  std::string text;
  for (const std::string& w : wire) text += (text.empty() ? "" : " ") + w;
  return text;
}

}  // namespace

TEST(ProjectorMessage, TypingNamesControlCodes) {
  ProjectorMessageRules rules;
  for (int code : {int('A'), 13, int('B')}) EXPECT_TRUE(rules.Type(code));
  EXPECT_EQ(rules.InfoText(), "A+Carriage return+B");
  // Code 13 is stored and named but puts no character in the edit, so the edit can be shorter than
  // the code list.
  EXPECT_EQ(rules.MessageText(), "AB");
  EXPECT_EQ(rules.Codes(), (std::vector<int>{65, 13, 66}));
  // Space and the control codes by name; Backspace takes a character off the edit only.
  rules.Refresh();
  // The edit goes " ", " x", then back to " " at code 8; 27 and 26 add nothing and 0xE9 ends it as
  // " \xE9".
  for (int code : {0, 32, int('x'), 8, 27, 26, 0xE9}) rules.Type(code);
  EXPECT_EQ(rules.InfoText(), "Null+Space+x+Backspace+Escape+Substitute+\xE9");
  EXPECT_EQ(rules.MessageText(), " \xE9");
  // Backspace is itself a code to send and does not remove the x before it, so all seven stay in
  // the list.
  EXPECT_EQ(rules.Codes().size(), 7u);
  rules.Refresh();
  EXPECT_TRUE(rules.InfoText().empty());
  EXPECT_TRUE(rules.MessageText().empty());
  EXPECT_TRUE(rules.Codes().empty());
  EXPECT_EQ(ProjectorMessageRules::kCodeNames[3], std::string("End of test"));
  EXPECT_EQ(ProjectorMessageRules::kCodeNames[16], std::string("Data link espace"));
}

TEST(ProjectorMessage, AtMostFiftyCodes) {
  ProjectorMessageRules rules;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(rules.Type('a'));
  const std::string info = rules.InfoText();
  const std::string edit = rules.MessageText();
  EXPECT_FALSE(rules.Type('b'));
  // A control code counts towards the limit as well, although it would add nothing to the edit.
  EXPECT_FALSE(rules.Type(13));
  EXPECT_EQ(rules.InfoText(), info);
  EXPECT_EQ(rules.MessageText(), edit);
  EXPECT_EQ(rules.Codes().size(), 50u);
  // A longer read-back is cut at the same length.
  rules.Refresh();
  for (int i = 0; i < 60; ++i) rules.ReadBack('c');
  EXPECT_EQ(rules.Codes().size(), 50u);
  EXPECT_EQ(rules.MessageText(), std::string(50, 'c'));
}

TEST(ProjectorMessage, WriteSequences) {
  FakeRegisterSink sink;
  ProjectorMessageRules::SendProjectorMessage(sink, TOnOFF::_ON, {65, 13, 66});
  // The first write selects the message, 1 for on and 2 for off. Each code follows in its own
  // write, and a zero ends the message.
  EXPECT_EQ(Joined(sink.Take()), "1wt 65wo 13wo 66wo 0wo");
  ProjectorMessageRules::SendProjectorMessage(sink, TOnOFF::_OFF, {});
  // An empty message still sends its selection and terminator. The off message goes out with wf
  // where the on message uses wo.
  EXPECT_EQ(Joined(sink.Take()), "2wt 0wf");
  ProjectorMessageRules::ClearStored(sink, TOnOFF::_OFF);
  EXPECT_EQ(Joined(sink.Take()), "6wt 4wt");
  ProjectorMessageRules::ClearStored(sink, TOnOFF::_ON);
  EXPECT_EQ(Joined(sink.Take()), "5wt 3wt");
  ProjectorMessageRules::ReadStored(sink, TOnOFF::_ON);
  EXPECT_EQ(Joined(sink.Take()), "1wt 3wt");
  ProjectorMessageRules::ReadStored(sink, TOnOFF::_OFF);
  EXPECT_EQ(Joined(sink.Take()), "2wt 4wt");
  // Never more than the device holds.
  ProjectorMessageRules::SendProjectorMessage(sink, TOnOFF::_ON, std::vector<int>(60, 'a'));
  // One selection, the first 50 of the 60 codes and one terminator make 52 writes.
  EXPECT_EQ(sink.Take().size(), 52u);
}

TEST(ProjectorMessage, ReadBackEndsAtTheTerminator) {
  MessageReadBack readBack;
  // Echoes of a message being written are no read-back.
  EXPECT_FALSE(readBack.Reported(0, 'x'));
  EXPECT_FALSE(readBack.Reported(1, 0));
  // Expect opens one read-back: reports before it are ignored, and the codes are handed over only
  // when a zero arrives.
  readBack.Expect();
  EXPECT_FALSE(readBack.Reported(0, 'H'));
  EXPECT_FALSE(readBack.Reported(1, 'i'));
  EXPECT_FALSE(readBack.Reported(2, 13));
  EXPECT_EQ(readBack.Reported(3, 0), (std::vector<int>{'H', 'i', 13}));
  // Cleared after the terminator: an empty message shows nothing.
  readBack.Expect();
  // The result is an empty list, not nullopt: the read-back did finish, and the caller must be
  // able to tell that from one still running.
  EXPECT_EQ(readBack.Reported(0, 0), std::vector<int>{});
  // A pointer beyond the buffer stays inside it.
  readBack.Expect();
  EXPECT_FALSE(readBack.Reported(1000, 'z'));
  // Position 1000 yields a single code, not a list padded out to that position.
  EXPECT_EQ(readBack.Reported(1000, 0), (std::vector<int>{'z'}));
}

TEST(DeviceMenu, LockTable) {
  struct Case {
    // Bit 0 locks the menu and bit 1 the input. A menu or input click flips its own bit and keeps
    // the other, so from 2 a menu click gives 3 and an input click gives 0. The click on all gives
    // 3 unless both are locked already, and then 0; its caption reads Locked only at 3.
    uint32_t LOCK;
    std::array<std::string, 3> captions;
    uint32_t all, menu, input;
  };
  const Case cases[] = {
      {0, {"All     : Unlock", "Menu: Unlock", "Input: Unlock"}, 3, 1, 2},
      {1, {"All     : Unlock", "Menu: Locked", "Input: Unlock"}, 3, 0, 3},
      {2, {"All     : Unlock", "Menu: Unlock", "Input: Locked"}, 3, 3, 0},
      {3, {"All     : Locked", "Menu: Locked", "Input: Locked"}, 0, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceMenu::LockCaptions(c.LOCK), c.captions) << c.LOCK;
    EXPECT_EQ(DeviceMenu::AllUnlockClick(c.LOCK), c.all) << c.LOCK;
    EXPECT_EQ(DeviceMenu::MenuUnlockClick(c.LOCK), c.menu) << c.LOCK;
    EXPECT_EQ(DeviceMenu::InputUnlockClick(c.LOCK), c.input) << c.LOCK;
  }
}

TEST(DeviceMenu, StandbyBaudAutolockAndPattern) {
  EXPECT_EQ(DeviceMenu::StandbyDelayText(0), "Off");
  // The value is in minutes: 135 is 2 x 60 + 15. Minutes are not padded, so 60 ends in "0min", and
  // zero reads as Off instead of a time.
  EXPECT_EQ(DeviceMenu::StandbyDelayText(135), "2h : 15min");
  EXPECT_EQ(DeviceMenu::StandbyDelayText(60), "1h : 0min");
  EXPECT_EQ(DeviceMenu::StandbyDelayText(255), "4h : 15min");
  // The register's own reading: 0 9600, 1 2400, 2 1200 baud.
  EXPECT_EQ(DeviceMenu::kBaudItems[size_t(*DeviceMenu::BaudCheckedItem(0))].name, std::string("N9600bauds"));
  EXPECT_EQ(DeviceMenu::kBaudItems[size_t(*DeviceMenu::BaudCheckedItem(1))].name, std::string("N2400bauds"));
  EXPECT_EQ(DeviceMenu::kBaudItems[size_t(*DeviceMenu::BaudCheckedItem(2))].name, std::string("N1200bauds"));
  EXPECT_EQ(DeviceMenu::BaudCheckedItem(3), std::nullopt);
  // The flag runs opposite to the caption: false checks the item that reads On.
  EXPECT_EQ(DeviceMenu::kAutolockItems[size_t(DeviceMenu::AutolockCheckedItem(false))].caption, std::string("On"));
  EXPECT_EQ(DeviceMenu::kAutolockItems[0].tag, 0);
  // The second argument is the number of patterns. Value 6 of 6 is the last index, 5; 7 has no
  // item, and 0 stays at index 0 instead of going below it.
  EXPECT_EQ(DeviceMenu::TestPatternIndex(6, 6), 5);
  EXPECT_EQ(DeviceMenu::TestPatternIndex(7, 6), std::nullopt);
  EXPECT_EQ(DeviceMenu::TestPatternIndex(0, 6), 0);
  for (size_t i = 0; i < DeviceMenu::kSyncLossItems.size(); ++i) EXPECT_EQ(DeviceMenu::kSyncLossItems[i].tag, int(i));
  EXPECT_EQ(DeviceMenu::kSyncLossItems[10].name, std::string("SyncLoss_Frame10"));
}

TEST(DeviceMenu, AutoSetProgressTexts) {
  SwitcherChannels channels;
  channels.Changed(kSwitcherPRGBI, 2, 8);  // input 2 is Computer DVI
  channels.Changed(kSwitcherPRGBI, 3, 1);
  using P = DeviceMenu::AutoSetProgress;
  // The second flag names the channel of the first input and the third flag that of the second
  // input. The first flag alone gives the general text, but a channel name wins over it when both
  // are set. With no flag set the progress is hidden and has no text.
  EXPECT_EQ(DeviceMenu::ShowAutoSetProgress(false, true, false, 2, 3, channels), (P{true, "Computer DVI..."}));
  EXPECT_EQ(DeviceMenu::ShowAutoSetProgress(false, false, true, 2, 3, channels), (P{true, "SDTV Y/C..."}));
  EXPECT_EQ(DeviceMenu::ShowAutoSetProgress(true, true, false, 2, 3, channels), (P{true, "Computer DVI..."}));
  EXPECT_EQ(DeviceMenu::ShowAutoSetProgress(true, false, false, 2, 3, channels), (P{true, DeviceMenu::kAutoSetting}));
  EXPECT_EQ(DeviceMenu::ShowAutoSetProgress(false, false, false, 2, 3, channels), (P{false, std::nullopt}));
}

TEST(OutputSettings, ClicksAndEchoes) {
  FakeRegisterSink sink;
  OutputSettings::Clicked(sink, kOutputSyncMain, 2);
  OutputSettings::Clicked(sink, kTestPatternPreview, 5);
  OutputSettings::Clicked(sink, kScreenType, 1);
  OutputSettings::Clicked(sink, kAspectMain, 3);
  OutputSettings::Clicked(sink, kAspectPreview, -1);
  // Five clicks give four writes: the index -1, meaning no choice, sends nothing. The others send
  // the index as it is, followed by the selector's command.
  EXPECT_EQ(Joined(sink.Take()), "2OY 5op 1OS 3OA");

  const auto pattern = OutputSettings::Echoed(OutputSettings::RowOf(kTestPatternPreview), 6);
  EXPECT_EQ(pattern.selector, kTestPatternPreview);
  EXPECT_EQ(pattern.index, 5);  // "Burst", the last
  EXPECT_FALSE(pattern.zoom);
  // The selector is still found for an unlisted pattern value; only its index is missing.
  EXPECT_EQ(OutputSettings::Echoed(OutputSettings::RowOf(kTestPatternMain), 7).index, std::nullopt);
  EXPECT_EQ(OutputSettings::Echoed(OutputSettings::RowOf(kOutputSyncPreview), 1).index, 1);

  for (uint32_t value : {0u, 1u, 2u, 3u}) {
    for (OutputSelector aspect : {kAspectMain, kAspectPreview}) {
      const auto echo = OutputSettings::Echoed(OutputSettings::RowOf(aspect), value);
      // Only the aspect selectors carry a zoom part. The assertion stops the test before the
      // pointer accesses below would read an empty optional.
      ASSERT_TRUE(echo.zoom);
      EXPECT_EQ(echo.index, int(value));
      EXPECT_EQ(echo.zoom->main, aspect == kAspectMain);
      // Aspect 3 alone shows the zoom tab; with 0, 1 or 2 the first page is asked for instead, so
      // the two flags are never equal.
      EXPECT_EQ(echo.zoom->tabShown, value == 3);
      EXPECT_EQ(echo.zoom->firstPage, value != 3);
    }
  }
  // Row 0 belongs to no output selector, so an echo from it selects nothing.
  EXPECT_FALSE(OutputSettings::Echoed(0, 1).selector);
}
