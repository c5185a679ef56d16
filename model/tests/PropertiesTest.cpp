/*
 * These tests call the model's setters and queries and compare the exact strings that reach the
 * recording serial line. Most begin with Connect, which brings the link up and clears the recorded
 * strings, so the expected lists hold only what the test itself wrote. A setter for a device
 * register only sends text, and its getter changes once a reply comes in through Receive; a few
 * properties are stored directly instead.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"

using Lines = std::vector<std::string>;

TEST_F(ModelTest, WritesAreDroppedWhileTheLinkIsDown) {
  model.SetPort("/dev/fake");
  model.SetConType(CON_RS232);
  EventLog log;
  model.OnSentString = log.Record("sent");
  model.SetHPOSM(12);
  EXPECT_TRUE(serial->sent.empty());
  // The query goes out on the same unconnected link that dropped the write, and it accounts for
  // the single event counted below.
  model.QueryVar(57);
  EXPECT_EQ(serial->sent, (Lines{"HP"}));
  EXPECT_EQ(model.sentString(), "HP");
  EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(ModelTest, SettersWriteValueThenMnemonic) {
  Connect();
  EventLog log;
  model.OnSentString = log.Record("sent");
  model.OnOVERMchange = log.Record("OVERM");
  model.SetOVERM(true);
  model.SetOVERM(false);
  model.SetICHNM(1);
  model.SetHPOSP(255);
  model.SetADDRDBG(7);
  model.SetDATADBG(8);
  model.SetXCR(3);
  model.SetPCHAN(0);
  model.SetALEV(64);
  EXPECT_EQ(serial->sent, (Lines{"1OV", "0OV", "1CN", "255hp", "7@", "8>", "3X\r", "0PC", "64AL"}));
  EXPECT_EQ(model.sentString(), "64AL");
  EXPECT_EQ(log.events, Lines(9, "sent"));
  // Nothing changes until the device answers.
  EXPECT_FALSE(model.OVERM());
  Receive("OV1\r\n");
  EXPECT_TRUE(model.OVERM());
}

TEST_F(ModelTest, QueryAllAndRawWritesFollowTheirOwnRules) {
  Connect();
  EventLog log;
  model.OnSentString = log.Record("sent");
  model.SendQueryAll();
  EXPECT_EQ(serial->sent, (Lines{"1#\r\n"}));
  EXPECT_TRUE(log.events.empty());
  model.SetConMode(MODE_RAW);
  model.SetHPOSM(1);
  model.QueryVar(57);
  EXPECT_EQ(serial->sent, (Lines{"1#\r\n"}));
}

TEST_F(ModelTest, AddressWrites) {
  Connect();
  model.SetLOCAL_IP("192.168.0.10");
  EXPECT_EQ(serial->sent, (Lines{"1na", "192nw", "168nx", "0ny", "10nz"}));
  serial->sent.clear();
  // Octets take the full device number syntax: the leading blank is skipped, $a gives 10, 0x1
  // gives 1 and +2 gives 2.
  model.SetREMOTE_IP(" 10.$a.0x1.+2");
  EXPECT_EQ(serial->sent, (Lines{"2na", "10nw", "10nx", "1ny", "2nz"}));
  serial->sent.clear();
  model.SetGATEWAY_IP("1.2.3.4");
  EXPECT_EQ(serial->sent.front(), "3na");
  serial->sent.clear();
  // A bad address sends nothing at all, not even the pointer write that would precede its octets.
  for (const char* bad : {"192.168.0.256", "192.168.0", "1.2.3.4.5", "", "a.b.c.d", "1..2.3", "1.2.3.-1"}) {
    model.SetLOCAL_IP(bad);
    model.SetNETMASK(bad);
    EXPECT_TRUE(serial->sent.empty()) << bad;
  }
  // The text itself follows only the replies.
  EXPECT_EQ(model.LOCAL_IP(), "");
}

TEST_F(ModelTest, PortAndNetmaskWrites) {
  Connect();
  model.SetLOCAL_PORT(10500);
  model.SetREMOTE_PORT(10000);
  EXPECT_EQ(serial->sent, (Lines{"1na", "10500np", "2na", "10000np"}));
  serial->sent.clear();
  // A port outside 0 to 65535 suppresses only the value; the address pointer is still written.
  model.SetLOCAL_PORT(-1);
  model.SetREMOTE_PORT(65536);
  EXPECT_EQ(serial->sent, (Lines{"1na", "2na"}));
  serial->sent.clear();
  model.SetNETMASK("255.255.255.0");
  model.SetNETMASK("255.255.0.0");
  // This mask yields 24, the bits after its first 8 ones; the later 255 is not counted.
  model.SetNETMASK("255.0.255.0");
  model.SetNETMASK("255.255.255.255");
  model.SetNETMASK("0.0.0.0");
  EXPECT_EQ(serial->sent, (Lines{"8nk", "16nk", "24nk", "0nk", "32nk"}));
}

TEST_F(ModelTest, DirectlyStoredProperties) {
  Connect();
  model.SetDEV(41);
  model.SetreceivedString("x");
  model.SetsentString("y");
  model.SetDisableMSG(true);
  EXPECT_EQ(model.DEV(), 41u);
  EXPECT_EQ(model.receivedString(), "x");
  EXPECT_EQ(model.sentString(), "y");
  EXPECT_TRUE(model.DisableMSG());
  EXPECT_TRUE(serial->sent.empty());
}
