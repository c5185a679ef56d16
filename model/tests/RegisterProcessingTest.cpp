/*
 * Replies go in as text through Receive, and the tests check which register value changes and
 * which events fire. Some registers are addressed indirectly: an earlier PC reply picks the
 * channel and an earlier na reply picks the address set, so the order of the replies decides where
 * a value lands. Read-back through ProcessVar and the device-code handshake use the same register
 * state. The last processed register is shared by all models, so a test that depends on it first
 * sends a reply that sets it.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"

using Events = std::vector<std::string>;

TEST_F(ModelTest, BooleanKeepsTheLowByteBeforeRangesLoad) {
  // 256 is 0x100, whose low byte is 0, so it reads as false; 257 is 0x101 and reads as true.
  Receive("OV256\r\n");
  EXPECT_FALSE(model.OVERM());
  Receive("OV257\r\n");
  EXPECT_TRUE(model.OVERM());
  Receive("HP4294967295\r\n");
  EXPECT_EQ(model.HPOSM(), 4294967295u);
  // With false as the second argument the loaded ranges reject 300 and the earlier value stays;
  // with true the same reply is stored.
  model.SetVarRanges(ConstantVarRanges, false);
  Receive("HP300\r\n");
  EXPECT_EQ(model.HPOSM(), 4294967295u);
  model.SetVarRanges(ConstantVarRanges, true);
  Receive("HP300\r\n");
  EXPECT_EQ(model.HPOSM(), 300u);
}

TEST_F(ModelTest, EveryAcceptedReplyFiresEvenWhenUnchanged) {
  EventLog log;
  model.Tag = 3;
  model.OnHPOSMchange = log.Record("HPOSM");
  model.OnReady = log.Record("Ready");
  model.OnUNITchange = log.Record("UNIT");
  model.OnQUERYALLchange = log.Record("QUERYALL");
  Receive("HP5\r\nHP5\r\n*1\r\nUN7\r\n#1\r\n");
  EXPECT_EQ(log.events, (Events{"HPOSM", "HPOSM", "Ready", "UNIT", "QUERYALL"}));
  // Handlers receive the model's Tag, here 3, once for each of the five events.
  EXPECT_EQ(log.tags, (std::vector<int>(5, 3)));
  EXPECT_TRUE(model.Ready());
  EXPECT_EQ(model.UNITy(), 7u);
  EXPECT_TRUE(model.queryall());
}

TEST_F(ModelTest, ChannelPointerAddressesPerChannelRegisters) {
  EventLog log;
  model.OnPENAchange = log.Record("PENA");
  model.OnALEVchange = log.Record("ALEV");
  // Channel pointer 0 writes all eight channels from one reply yet fires a single event, as the
  // loop below confirms.
  Receive("PC0\r\nPE1\r\n");
  EXPECT_EQ(log.events, (Events{"PENA"}));
  for (uint32_t ch = 1; ch <= 8; ++ch) {
    Receive("PC" + std::to_string(ch) + "\r\n");
    EXPECT_TRUE(model.PENA()) << ch;
  }
  Receive("PC3\r\nAL40\r\n");
  EXPECT_EQ(model.ALEV(), 40u);
  Receive("PC4\r\n");
  EXPECT_EQ(model.ALEV(), 0u);
  // A pointer past channel 8 stores nothing but still announces the register.
  Receive("PC9\r\nAL7\r\n");
  // The first ALEV comes from the stored 40 and the second from the 7 that found no channel.
  EXPECT_EQ(log.events, (Events{"PENA", "ALEV", "ALEV"}));
  EXPECT_EQ(model.ALEV(), 0u);  // reads channel 1
  Receive("PC3\r\n");
  EXPECT_EQ(model.ALEV(), 40u);
  // Per-channel Booleans keep the low byte too.
  Receive("PP256\r\n");
  EXPECT_FALSE(model.PPROC());
  // Logo positions: explicit-channel getters ignore PCHAN.
  Receive("PC6\r\nLH77\r\n");
  EXPECT_EQ(model.GetLHPOS1MOf(6), 77u);
  EXPECT_EQ(model.GetLHPOS1MOf(9), 0u);
  Receive("PC0\r\n");
  EXPECT_EQ(model.LHPOS1M(), 0u);  // channel 1
}

TEST_F(ModelTest, AddressPointerAddressesOctetsAndPorts) {
  EventLog log;
  model.OnLOCAL_IPchange = log.Record("LOCAL_IP");
  model.OnREMOTE_IPchange = log.Record("REMOTE_IP");
  model.OnGATEWAY_IPchange = log.Record("GATEWAY_IP");
  model.OnLOCAL_PORTchange = log.Record("LOCAL_PORT");
  model.OnREMOTE_PORTchange = log.Record("REMOTE_PORT");
  // Address pointer 0 writes the octet into all three addresses and fires one event for each;
  // octets not yet received show as 0.
  Receive("na0\r\nnw10\r\n");
  EXPECT_EQ(log.events, (Events{"LOCAL_IP", "REMOTE_IP", "GATEWAY_IP"}));
  EXPECT_EQ(model.LOCAL_IP(), "10.0.0.0");
  EXPECT_EQ(model.REMOTE_IP(), "10.0.0.0");
  EXPECT_EQ(model.GATEWAY_IP(), "10.0.0.0");
  Receive("na2\r\nnx1\r\nny2\r\nnz3\r\n");
  EXPECT_EQ(model.REMOTE_IP(), "10.1.2.3");
  EXPECT_EQ(model.LOCAL_IP(), "10.0.0.0");
  // Pointer 4 selects none of the addresses, so the 99 is dropped.
  Receive("na4\r\nnw99\r\n");
  EXPECT_EQ(model.LOCAL_IP(), "10.0.0.0");
  EXPECT_EQ(model.REMOTE_IP(), "10.1.2.3");

  log.events.clear();
  Receive("na0\r\nnp5000\r\n");
  EXPECT_EQ(model.LOCAL_PORT(), 5000);
  EXPECT_EQ(model.REMOTE_PORT(), 5000);
  Receive("na2\r\nnp6000\r\n");
  EXPECT_EQ(model.LOCAL_PORT(), 5000);
  EXPECT_EQ(model.REMOTE_PORT(), 6000);
  Receive("na3\r\nnp7000\r\n");
  EXPECT_EQ(model.LOCAL_PORT(), 5000);
  EXPECT_EQ(model.REMOTE_PORT(), 6000);
  // Every np reply announces both ports whatever the pointer selects, so three replies give six
  // events, including the two for pointer 3, which stored nothing.
  EXPECT_EQ(log.events, (Events{"LOCAL_PORT", "REMOTE_PORT", "LOCAL_PORT", "REMOTE_PORT", "LOCAL_PORT",
                                "REMOTE_PORT"}));
}

// The argument counts the low bits cleared in the mask, so 8 clears the last octet. Values below 0
// act as 0 and values above 32 act as 32, which keeps both int32_t extremes defined.
TEST(NetmaskToString, HostBitCounts) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "255.255.255.255"}, {-1, "255.255.255.255"}, {1, "255.255.255.254"}, {8, "255.255.255.0"},
      {16, "255.255.0.0"},    {24, "255.0.0.0"},       {30, "192.0.0.0"},       {31, "128.0.0.0"},
      {32, "0.0.0.0"},        {33, "0.0.0.0"},         {INT32_MAX, "0.0.0.0"},  {INT32_MIN, "255.255.255.255"},
  };
  for (auto [bits, text] : cases) EXPECT_EQ(TKTR_417_d::NetmaskToString(bits), text) << bits;
}

TEST_F(ModelTest, NetmaskReply) {
  EventLog log;
  model.OnNETMASKchange = log.Record("NETMASK");
  Receive("nk8\r\n");
  EXPECT_EQ(model.NETMASK(), "255.255.255.0");
  // Accepted before the ranges load: still a defined text.
  Receive("nk4294967295\r\nnk40\r\n");
  EXPECT_EQ(model.NETMASK(), "0.0.0.0");
  EXPECT_EQ(log.events.size(), 3u);
}

TEST_F(ModelTest, ReadBack) {
  Receive("HP12\r\nAT1\r\nPC2\r\nAL33\r\nPE1\r\nna2\r\nnw192\r\nnk8\r\n");
  tVarValue v;
  // With 1 as the first argument ProcessVar copies the register into v. Channel and address rows
  // follow the current pointers, so rows 193 and 120 read channel 2 and row 130 reads the address
  // chosen by na2.
  model.ProcessVar(1, 57, 0, v);
  EXPECT_EQ(std::get<uint32_t>(v), 12u);
  model.ProcessVar(1, 189, 0, v);
  EXPECT_TRUE(std::get<bool>(v));
  model.ProcessVar(1, 193, 0, v);
  EXPECT_EQ(std::get<uint32_t>(v), 33u);
  model.ProcessVar(1, 120, 0, v);
  EXPECT_TRUE(std::get<bool>(v));
  model.ProcessVar(1, 130, 0, v);
  EXPECT_EQ(std::get<int32_t>(v), 192);
  // The seed shows that the port row leaves v untouched: any value written there would replace -7.
  v = int32_t(-7);
  model.ProcessVar(1, VAR_PORT, 0, v);
  EXPECT_EQ(std::get<int32_t>(v), -7);
  model.ProcessVar(1, VAR_NETMASK, 0, v);
  EXPECT_EQ(std::get<uint32_t>(v), 0u);
  // Read-back changes nothing and fires nothing, but is the last processed register.
  EventLog log;
  model.OnHPOSMchange = log.Record("HPOSM");
  // The 99 is ignored on read-back, so HPOSM must still be 12.
  model.ProcessVar(1, 57, 99, v);
  EXPECT_EQ(model.HPOSM(), 12u);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(TKTR_417_d::LastProcessedVar(), 57);
}

TEST_F(ModelTest, DeviceCodeHandshake) {
  model.SetConType(CON_RS232);
  timer->Fire();
  ASSERT_EQ(model.SupervisorState(), 1);
  EventLog log;
  model.OnDEVchange = log.Record("DEV");
  model.ONRS232busy = log.Record("busy");
  // HP1 comes first because the last processed register may still be DEV from another model, which
  // would make DEV99 the second in a row and fire busy. Code 99 is stored but not accepted, so the
  // state stays 1.
  Receive("HP1\r\nDEV99\r\n");
  EXPECT_EQ(model.DEV(), 99u);
  EXPECT_EQ(model.SupervisorState(), 1);
  EXPECT_EQ(log.events, (Events{"DEV"}));
  // Two DEV replies in a row: the second announces a busy line.
  Receive("DEV41\r\n");
  EXPECT_EQ(log.events, (Events{"DEV", "DEV", "busy"}));
  EXPECT_EQ(model.SupervisorState(), 2);
  EXPECT_EQ(timer->Interval(), 1);
  timer->Fire();
  EXPECT_TRUE(model.Connected());
  // In state 3 an accepted code changes no state.
  Receive("DEV41\r\n");
  EXPECT_EQ(model.SupervisorState(), 3);
  // With RS232busy every DEV reply announces it.
  log.events.clear();
  model.SetRS232busy(true);
  // HP1 breaks the run of DEV replies, so busy can only come from the flag.
  Receive("HP1\r\nDEV88\r\n");
  EXPECT_EQ(log.events, (Events{"DEV", "busy"}));
}

TEST(SharedState, LastProcessedRegisterIsSharedByAllModels) {
  TKTR_417_d a, b;
  EventLog log;
  b.ONRS232busy = log.Record("busy");
  // The DEV reply to a makes the first DEV reply to b count as the second in a row, so b announces
  // busy.
  a.ReceiveChunk("DEV1\r\n");
  b.ReceiveChunk("DEV2\r\n");
  EXPECT_EQ(log.events, (Events{"busy"}));
}
