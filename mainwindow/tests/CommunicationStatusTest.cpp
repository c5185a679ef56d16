/*
 * Checks the texts of the communication panel and the test for a changed link choice. The notice
 * tests run through Panel, which passes its current text to StoringNotice with each STORE report
 * and keeps the returned text, so one report's result is the next one's input.
 */
#include "mainwindow/CommunicationStatus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(CommunicationText, OneTextPerLinkKind) {
  EXPECT_EQ(CommunicationText(CON_NONE, "/dev/ttyS0"), "Communication : NONE");
  EXPECT_EQ(CommunicationText(CON_RS232, "/dev/ttyUSB0"), "Communication : RS-232 (/dev/ttyUSB0)");
  EXPECT_EQ(CommunicationText(CON_RS232, ""), "Communication : RS-232 ()");
  EXPECT_EQ(CommunicationText(CON_UDP, "/dev/ttyS0"), "Communication : UDP");
  EXPECT_EQ(CommunicationText(CON_TCP, "/dev/ttyS0"), "Communication : TCP-IP");
  // A link kind without a text gives nullopt; of the others, RS-232 alone includes the port.
  EXPECT_EQ(CommunicationText(CON_AMX, "/dev/ttyS0"), std::nullopt);
}

// Feeds STORE reports to the notice the way the window does, keeping the panel's text.
struct Panel {
  StoringNotice notice;
  std::string text;
  const std::string& Report(bool store) { return text = notice.OnStoreChange(store, text); }
};

constexpr const char* kNotice = "WAIT STORING SETTINGS";

// From the second report on, the text passed in is the notice itself; saving it again would lose
// the original.
TEST(StoringNotice, RepeatedSetReportsStillRestoreTheOriginalText) {
  Panel panel{{}, "Communication : TCP-IP"};
  EXPECT_EQ(panel.Report(true), kNotice);
  EXPECT_EQ(panel.Report(true), kNotice);
  EXPECT_EQ(panel.Report(true), kNotice);
  EXPECT_EQ(panel.Report(false), "Communication : TCP-IP");
}

TEST(StoringNotice, EachStoreCoversTheTextOfItsOwnTime) {
  Panel panel{{}, "first"};
  EXPECT_EQ(panel.Report(true), kNotice);
  EXPECT_EQ(panel.Report(false), "first");
  panel.text = "second";
  EXPECT_EQ(panel.Report(true), kNotice);
  EXPECT_EQ(panel.Report(false), "second");
}

TEST(StoringNotice, ClearWithoutSetLeavesThePanel) {
  Panel panel{{}, "Communication : UDP"};
  EXPECT_EQ(panel.Report(false), "Communication : UDP");
  EXPECT_EQ(panel.Report(false), "Communication : UDP");
  // And after a finished store, a further clear does not bring old text back.
  EXPECT_EQ(panel.Report(true), kNotice);
  // This report ends the store, so the saved text is spent and the clear below must return the new
  // text unchanged.
  EXPECT_EQ(panel.Report(false), "Communication : UDP");
  panel.text = "Communication : NONE";
  EXPECT_EQ(panel.Report(false), "Communication : NONE");
}

// A panel that already read as the notice, in either letter case, would seem to be storing still
// if its text were restored.
TEST(StoringNotice, CoveredNoticeComesBackAsDots) {
  for (const char* covered : {"WAIT STORING SETTINGS", "wait storing settings"}) {
    Panel panel{{}, covered};
    EXPECT_EQ(panel.Report(true), kNotice) << covered;
    EXPECT_EQ(panel.Report(false), "...") << covered;
  }
}

TEST(LinkChoice, DiffersWhenAnyOfTheFiveDiffers) {
  const LinkChoice current{CON_TCP, "/dev/ttyS0", 10500, 10501, "192.168.1.20"};
  EXPECT_FALSE(LinkChoiceDiffers(current, current));

  // Changes one field in a copy of the current choice, so a true result can come from that field
  // alone.
  const auto changed = [&](auto change) {
    LinkChoice chosen = current;
    change(chosen);
    return LinkChoiceDiffers(chosen, current);
  };
  EXPECT_TRUE(changed([](LinkChoice& c) { c.type = CON_UDP; }));
  EXPECT_TRUE(changed([](LinkChoice& c) { c.port = "/dev/ttyUSB0"; }));
  EXPECT_TRUE(changed([](LinkChoice& c) { c.localPort = 10502; }));
  // The new remote port equals the current local port, yet it must still count as a change.
  EXPECT_TRUE(changed([](LinkChoice& c) { c.remotePort = 10500; }));
  EXPECT_TRUE(changed([](LinkChoice& c) { c.remoteAddress = "192.168.1.21"; }));
}

}  // namespace
