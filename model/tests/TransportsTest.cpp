#include <gtest/gtest.h>

#include "ModelFixture.h"

using Strings = std::vector<std::string>;
using Kind = TransportFailureKind;

class TransportsTest : public ModelTest {
 protected:
  void SetUp() override {
    model.OnConnected = log.Record("Connected");
    model.OnConTypechange = log.Record("ConType");
    model.OnTransportError = [this](TKTR_417_d&, const TransportFailure& f) { errors.push_back(f); };
  }
  // Brings the link up over the current transport by the device-code handshake.
  void Handshake(const std::function<void(std::string_view)>& deliver) {
    timer->Fire();  // state 0 -> 1
    timer->Fire();  // probe
    deliver("DEV88\r\n");
    timer->Fire();
    ASSERT_TRUE(model.Connected());
  }
  EventLog log;
  std::vector<TransportFailure> errors;
};

TEST_F(TransportsTest, UdpAcceptsOnlyTheRemoteAddressAndPort) {
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetIpRemotePort(10500);
  model.SetConType(CON_UDP);
  EXPECT_TRUE(udp->active);
  EXPECT_EQ(udp->localPort, 10000);  // bound to the local port, not the remote one
  timer->Fire();
  const int starts = timer->Starts();
  udp->read("HP5\r\n", "127.0.0.1", 10501);
  udp->read("HP6\r\n", "127.0.0.2", 10500);
  EXPECT_EQ(model.HPOSM(), 0u);
  EXPECT_EQ(timer->Starts(), starts);  // not even the timer noticed
  udp->read(std::string_view("HP5\r\n\0VP6\r\n", 11), "127.0.0.1", 10500);
  EXPECT_EQ(model.HPOSM(), 5u);
  EXPECT_EQ(model.VPOSM(), 0u);
  // Only the first 8192 bytes of a datagram count.
  std::string big(8190, 'x');
  big += "\r\nHP7\r\n";
  udp->read(big, "127.0.0.1", 10500);
  EXPECT_EQ(model.HPOSM(), 5u);
  // Text for another transport is ignored.
  tcp->events.onRead("HP9\r\n");
  serial->receive("HP9\r\n");
  EXPECT_EQ(model.HPOSM(), 5u);
}

TEST_F(TransportsTest, UdpSendErrorIsReportedAndTheSocketReopenedByTheSupervisor) {
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetConType(CON_UDP);
  Handshake([this](std::string_view t) { udp->read(t, "127.0.0.1", 10500); });
  ASSERT_FALSE(udp->sent.empty());
  EXPECT_EQ(udp->sent.back(), "? -> 127.0.0.1:10500");
  udp->failSend = true;
  model.SetHPOSM(3);
  EXPECT_FALSE(udp->active);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], (TransportFailure{Kind::UdpSend, "127.0.0.1:10500", "network unreachable"}));
  EXPECT_EQ(model.SupervisorState(), 0);
  udp->failSend = false;
  timer->Fire();  // state 0 reopens
  EXPECT_TRUE(udp->active);
  EXPECT_FALSE(model.Connected());
  timer->Fire();
  EXPECT_EQ(udp->sent.back(), "? -> 127.0.0.1:10500");
}

TEST_F(TransportsTest, UdpBindFailureIsReported) {
  udp->failBind = true;
  model.SetConType(CON_UDP);
  EXPECT_FALSE(udp->active);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], (TransportFailure{Kind::UdpBind, "10000", "address in use"}));
}

TEST_F(TransportsTest, TcpErrorReconnectsOnTheSupervisorsCycle) {
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetConType(CON_TCP);
  EXPECT_EQ(tcp->opens, 1);
  EXPECT_EQ(tcp->address, "127.0.0.1");
  EXPECT_EQ(tcp->port, 10500);
  model.SetConType(CON_TCP);  // same type: only the event
  EXPECT_EQ(tcp->opens, 1);
  tcp->CompleteConnect();
  Handshake([this](std::string_view t) { tcp->events.onRead(t); });
  model.SetHPOSM(12);
  EXPECT_EQ(tcp->sent.back(), "12HP");
  // The whole text goes out, however long.
  const std::string longText(20000, 'a');
  model.SetConMode(MODE_RAW);
  model.SendRawString(longText);
  EXPECT_EQ(tcp->sent.back().size(), longText.size());
  model.SetConMode(MODE_VAR);

  // A refused or closed connection is not retried at once.
  tcp->events.onError("Connection refused");
  EXPECT_FALSE(tcp->connected);
  EXPECT_EQ(tcp->opens, 1);
  for (int i = 0; i < 3; ++i) tcp->events.onError("Connection refused");
  EXPECT_EQ(tcp->opens, 1);
  timer->Fire();  // state 0: one new attempt
  EXPECT_EQ(tcp->opens, 2);
  EXPECT_FALSE(model.Connected());
  timer->Fire();  // probing while the connect is under way sends nothing
  EXPECT_EQ(tcp->opens, 2);
  tcp->CompleteConnect();
  timer->Fire();
  EXPECT_EQ(tcp->sent.back(), "?");
}

TEST_F(TransportsTest, TcpFailureSaysWhetherTheConnectFailedOrTheConnectionBroke) {
  int opened = 0;
  model.OnTransportOpen = [&](TKTR_417_d&, int) { ++opened; };
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetConType(CON_TCP);
  tcp->events.onError("Connection refused");
  timer->Fire();  // state 0: a new attempt
  EXPECT_EQ(tcp->opens, 2);
  EXPECT_EQ(opened, 0);  // a connect under way is not open yet
  tcp->CompleteConnect();
  EXPECT_EQ(opened, 1);
  tcp->events.onError("The remote host closed the connection");
  EXPECT_EQ(errors, (std::vector<TransportFailure>{
                        {Kind::TcpConnect, "127.0.0.1:10500", "Connection refused"},
                        {Kind::TcpClosed, "127.0.0.1:10500", "The remote host closed the connection"}}));
}

TEST_F(TransportsTest, OpenIsReportedOnlyWhenTheTransportReallyOpens) {
  int opened = 0;
  model.OnTransportOpen = [&](TKTR_417_d&, int) { ++opened; };
  udp->failBind = true;
  model.SetConType(CON_UDP);
  EXPECT_EQ(opened, 0);
  udp->failBind = false;
  timer->Fire();  // state 0 binds again
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(model.OpenUDP());  // already bound
  EXPECT_EQ(opened, 1);

  model.SetConType(CON_RS232);  // no port name: nothing opens
  EXPECT_EQ(opened, 1);
  serial->failOpen = true;
  model.SetPort("/dev/ttyUSB7");
  EXPECT_EQ(opened, 1);
  serial->failOpen = false;
  model.SetPort("/dev/ttyUSB7");
  EXPECT_EQ(opened, 2);
}

TEST_F(TransportsTest, SwitchingTransportClosesTheOldOne) {
  model.SetConType(CON_UDP);
  Handshake([this](std::string_view t) { udp->read(t, "192.168.0.10", 10500); });
  log.events.clear();
  model.SetConType(CON_TCP);
  EXPECT_FALSE(udp->active);
  EXPECT_EQ(tcp->opens, 1);
  EXPECT_EQ(log.events, (Strings{"Connected", "ConType"}));
  EXPECT_FALSE(model.Connected());
  EXPECT_EQ(model.DEV(), 0u);
  model.SetConType(CON_NONE);
  EXPECT_FALSE(timer->Enabled());
}

TEST_F(TransportsTest, SerialPortSettings) {
  model.SetPort("/dev/fake");
  EXPECT_FALSE(serial->opened);  // not the current transport yet
  model.SetConType(CON_RS232);
  EXPECT_TRUE(serial->opened);
  model.SetBaudRate(115200);
  EXPECT_EQ(serial->baud, 115200u);
  EXPECT_TRUE(serial->opened);
  model.SetBaudRate(12345);  // refused: back to 9600
  EXPECT_EQ(serial->baud, 9600u);
  EXPECT_TRUE(serial->opened);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], (TransportFailure{Kind::SerialSettings, "/dev/fake", "baud rate 12345 is not supported"}));
  model.SetPort("");
  EXPECT_FALSE(serial->opened);
  EXPECT_TRUE(model.OpenRS232());
  EXPECT_FALSE(serial->opened);

  serial->failOpen = true;
  model.SetPort("/dev/ttyUSB7");
  EXPECT_FALSE(model.OpenRS232());
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[1], (TransportFailure{Kind::SerialOpen, "/dev/ttyUSB7", "No such file or directory"}));
  EXPECT_EQ(model.Port(), "/dev/ttyUSB7");
}

TEST_F(TransportsTest, AddressAndPortSetters) {
  EventLog settings;
  model.OnIpRemotePortchange = settings.Record("remote port");
  model.OnIpLocalPortchange = settings.Record("local port");
  model.OnIpRemoteAddresschange = settings.Record("address");
  model.SetConType(CON_UDP);
  const int activations = udp->activations;
  model.SetIpRemotePort(10500);  // the current value: only the event
  EXPECT_EQ(udp->activations, activations);
  model.SetIpLocalPort(10000);  // always reopens
  EXPECT_EQ(udp->activations, activations + 1);
  model.SetIpRemotePort(10600);
  EXPECT_EQ(udp->activations, activations + 2);
  EXPECT_EQ(tcp->port, 10600);
  model.SetIpRemoteAddress("127.0.0.1");
  EXPECT_EQ(tcp->address, "127.0.0.1");
  EXPECT_EQ(settings.events, (Strings{"remote port", "local port", "remote port", "address"}));
}

TEST_F(TransportsTest, ConModeMarksTheLinkUpOnlyWithAnOpenTransport) {
  model.SetConMode(MODE_VAR);
  EXPECT_FALSE(model.Connected());
  EXPECT_EQ(model.SupervisorState(), 5);
  model.SetPort("/dev/fake");
  model.SetConType(CON_RS232);
  model.SetConMode(MODE_VAR);
  EXPECT_TRUE(model.Connected());
  EXPECT_TRUE(log.events.size() == 1 && log.events[0] == "ConType");
}
