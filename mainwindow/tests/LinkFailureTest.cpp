/*
 * Checks how a failed link is worded for the operator and how long that wording stays. The text of
 * a failure and the waiting hint are functions of their arguments alone and are checked against
 * tables. The remaining tests feed a LinkFailure object with events (a failure, a transport
 * opened, the device answering, a link chosen) and read back the text it shows. That object
 * remembers two things separately, the failure now shown and the failures already told in a box,
 * and different events clear them.
 */
#include "mainwindow/LinkFailure.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = TransportFailureKind;

// Each text is built from a lead that depends on the kind, then the place, then a colon and the
// reason. An empty reason drops the colon as well, as in the last row, which ends right after
// "(TCP)".
TEST(LinkFailure, TextNamesWhatWhereAndWhy) {
  const struct {
    TransportFailure failure;
    const char* text;
  } cases[] = {
      {{Kind::SerialOpen, "/dev/ttyUSB0", "No such file or directory"},
       "Cannot open the serial port /dev/ttyUSB0: No such file or directory."},
      {{Kind::SerialOpen, "/dev/ttyS0", "Permission denied (the user may need to join the dialout group)"},
       "Cannot open the serial port /dev/ttyS0: Permission denied (the user may need to join the dialout group)."},
      // A reason that ends its own sentence is not given a second full stop.
      {{Kind::SerialOpen, "/dev/ttyACM0", "The port is in use by another program."},
       "Cannot open the serial port /dev/ttyACM0: The port is in use by another program."},
      {{Kind::SerialSettings, "/dev/ttyUSB0", "baud rate 12345 is not supported"},
       "Cannot set up the serial port /dev/ttyUSB0: baud rate 12345 is not supported."},
      {{Kind::UdpBind, "10000", "The bound address is already in use"},
       "Cannot use the local UDP port 10000: The bound address is already in use."},
      {{Kind::UdpSend, "192.168.0.10:10500", "Network unreachable"},
       "Cannot send to 192.168.0.10:10500 (UDP): Network unreachable."},
      {{Kind::TcpConnect, "127.0.0.1:10500", "Connection refused"},
       "Cannot connect to 127.0.0.1:10500 (TCP): Connection refused."},
      {{Kind::TcpConnect, "10.1.2.3:10500", "Host unreachable"},
       "Cannot connect to 10.1.2.3:10500 (TCP): Host unreachable."},
      {{Kind::TcpClosed, "127.0.0.1:10500", "The remote host closed the connection"},
       "The TCP connection to 127.0.0.1:10500 was lost: The remote host closed the connection."},
      {{Kind::TcpConnect, "127.0.0.1:10500", ""}, "Cannot connect to 127.0.0.1:10500 (TCP)."},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkFailure::Text(c.failure), c.text);
}

TEST(LinkFailure, WaitingHintNamesTheChosenLink) {
  EXPECT_EQ(LinkFailure::WaitingHint(CON_TCP, "/dev/ttyS0", "127.0.0.1", 4000),
            "Waiting for a reply on 127.0.0.1:4000 (TCP).");
  EXPECT_EQ(LinkFailure::WaitingHint(CON_UDP, "/dev/ttyS0", "127.0.0.1", 10500),
            "Waiting for a reply on 127.0.0.1:10500 (UDP).");
  EXPECT_EQ(LinkFailure::WaitingHint(CON_RS232, "/dev/ttyUSB0", "127.0.0.1", 10500),
            "Waiting for a reply on the serial port /dev/ttyUSB0.");
  // Without a port name there is nothing to wait on, so the hint is empty rather than a sentence
  // with a gap.
  EXPECT_EQ(LinkFailure::WaitingHint(CON_RS232, "", "127.0.0.1", 10500), "");
  EXPECT_EQ(LinkFailure::WaitingHint(CON_NONE, "/dev/ttyS0", "127.0.0.1", 10500), "");
  EXPECT_EQ(LinkFailure::WaitingHint(CON_AMX, "/dev/ttyS0", "127.0.0.1", 10500), "");
}

// These live at namespace scope because the tables below hold references to them. The first two
// share kind of link and address but differ in kind of failure and reason, so they count as
// distinct failures.
const TransportFailure kRefused{Kind::TcpConnect, "127.0.0.1:4000", "Connection refused"};
const TransportFailure kClosed{Kind::TcpClosed, "127.0.0.1:4000", "The remote host closed the connection"};
const TransportFailure kSendFailed{Kind::UdpSend, "127.0.0.1:10500", "Network unreachable"};
const TransportFailure kNoPort{Kind::SerialOpen, "/dev/ttyUSB0", "No such file or directory"};

// Each step: the failure reported, and whether it changes the text and is due a box.
TEST(LinkFailure, RetriesRepeatNothingAndEachDistinctFailureIsToldOnce) {
  // One object goes through all the steps, so their order is part of the test. The fifth step
  // changes the text, because the closed connection was showing, but is due no box, because the
  // first step already had one.
  LinkFailure link;
  const struct {
    const TransportFailure& failure;
    bool replaces;
    bool boxDue;
  } steps[] = {
      {kRefused, true, true},
      {kRefused, false, false},  // the supervisor's next attempt
      {kRefused, false, false},
      {kClosed, true, true},
      {kRefused, true, false},  // told already: the panel changes, no new box
      {kClosed, true, false},
  };
  for (const auto& step : steps) {
    const LinkFailure::Report report = link.Failed(step.failure);
    EXPECT_EQ(report.replaces, step.replaces) << step.failure.reason;
    EXPECT_EQ(report.boxDue, step.boxDue) << step.failure.reason;
    // Holds for a repeated failure too: nothing is replaced, yet the text stays up.
    EXPECT_EQ(link.Shown(), LinkFailure::Text(step.failure));
  }
  // The device answering clears the text but not the memory of the box.
  link.Connected();
  EXPECT_EQ(link.Shown(), "");
  EXPECT_EQ(link.Failed(kRefused).boxDue, false);
  // Choosing no link forgets: the next choice starts afresh.
  link.LinkChosen(CON_NONE);
  EXPECT_EQ(link.Shown(), "");
  // After the reset the same failure counts as new in both ways, where the call before it was
  // still refused a box.
  const LinkFailure::Report again = link.Failed(kRefused);
  EXPECT_TRUE(again.replaces);
  EXPECT_TRUE(again.boxDue);
}

// An opened transport ends only a failure of its own kind of link, and for UDP not a failed send.
// Choosing a link ends the failure when the choice differs from the link that failed.
TEST(LinkFailure, WhatEndsAFailure) {
  const struct {
    const char* name;
    const TransportFailure& failure;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*event)(LinkFailure&);
    bool ends;
  } cases[] = {
      {"connect, then connected", kRefused, [](LinkFailure& l) { l.Opened(CON_TCP); }, true},
      {"closed, then connected again", kClosed, [](LinkFailure& l) { l.Opened(CON_TCP); }, true},
      {"another transport opened", kRefused, [](LinkFailure& l) { l.Opened(CON_UDP); }, false},
      // A socket bound again fails at the next send just the same.
      {"send, then bound again", kSendFailed, [](LinkFailure& l) { l.Opened(CON_UDP); }, false},
      {"port opened", kNoPort, [](LinkFailure& l) { l.Opened(CON_RS232); }, true},
      {"device answered", kSendFailed, [](LinkFailure& l) { l.Connected(); }, true},
      {"same link chosen", kNoPort, [](LinkFailure& l) { l.LinkChosen(CON_RS232); }, false},
      {"other link chosen", kNoPort, [](LinkFailure& l) { l.LinkChosen(CON_TCP); }, true},
      {"no link chosen", kRefused, [](LinkFailure& l) { l.LinkChosen(CON_NONE); }, true},
  };
  for (const auto& c : cases) {
    // A new object for each row, so no failure or choice carries over from the row before.
    LinkFailure link;
    link.Failed(c.failure);
    c.event(link);
    EXPECT_EQ(link.Shown().empty(), c.ends) << c.name;
  }
}

TEST(LinkFailure, HintIsTheFailureElseTheWaitUntilTheDeviceAnswers) {
  LinkFailure link;
  const std::string waiting = "Waiting for a reply on 127.0.0.1:4000 (TCP).";
  // The first argument says whether the device has answered: with no failure, false gives the
  // waiting text unchanged and true gives nothing.
  EXPECT_EQ(link.Hint(false, waiting), waiting);
  EXPECT_EQ(link.Hint(true, waiting), "");
  link.Failed(kRefused);
  EXPECT_EQ(link.Hint(false, waiting), LinkFailure::Text(kRefused));
  // Opening the transport ends the refused connection but is no answer from the device, so the
  // hint falls back to waiting and not to empty.
  link.Opened(CON_TCP);
  EXPECT_EQ(link.Hint(false, waiting), waiting);
}

}  // namespace
