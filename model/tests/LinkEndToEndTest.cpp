// The model on real transports against the simulated device, with the real event loop.
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <random>
#include <unistd.h>

#include "model/ComPort.h"
#include "model/KTR417d.h"
#include "model/QtTransports.h"

namespace {

// The supervisor runs twenty times faster than on a real line: 2000 ms become 100 ms.
constexpr double kTimeScale = 0.05;
// One probe cycle at kTimeScale. The two constants must change together, because the waits, probe
// counts and CPU limits below are computed from this one.
constexpr int kProbeMs = 100;

enum class Link { Tcp, Udp, Pty };

std::string LinkName(const testing::TestParamInfo<Link>& info) {
  switch (info.param) {
    case Link::Tcp:
      return "Tcp";
    case Link::Udp:
      return "Udp";
    case Link::Pty:
      return "Pty";
  }
  return "";
}

// Adds user and system time of the whole process, not wall time. The difference between two calls
// tells a busy loop from an idle wait.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs one model against one simulated device on the transport given by the test parameter. The
// callbacks installed in SetUp collect connections and transport failures; a test that assigns
// OnConnected itself replaces the counter here.
class LinkEndToEnd : public testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    model = std::make_unique<TKTR_417_d>(DeviceLinkParts(kTimeScale));
    model->SetVarRanges(ConstantVarRanges, false);
    // Connected() adds 1 or 0, so an event that reports a drop leaves the count unchanged.
    model->OnConnected = [this](TKTR_417_d& m, int) { connectedEvents += m.Connected(); };
    model->OnTransportError = [this](TKTR_417_d&, const TransportFailure& f) { errors.push_back(f); };
  }

  // The model goes first, while the device and the lists its callbacks reach through this still
  // exist.
  void TearDown() override { model.reset(); }

  // Starts the simulated device on the test's transport and points the model at it.
  void Attach() {
    // The endpoint is set before SetConType, because choosing the type can open the transport at
    // once: PortThatCannotBeOpenedIsReported finds its error right after that call. Port 0 lets
    // the system pick a free port, which is then read back from the simulator.
    switch (GetParam()) {
      case Link::Tcp:
        ASSERT_TRUE(sim.listenTcp(0));
        model->SetIpRemoteAddress("127.0.0.1");
        model->SetIpRemotePort(sim.tcpPort());
        model->SetConType(CON_TCP);
        break;
      case Link::Udp:
        ASSERT_TRUE(sim.listenUdp(0));
        model->SetIpLocalPort(0);
        model->SetIpRemoteAddress("127.0.0.1");
        model->SetIpRemotePort(sim.udpPort());
        model->SetConType(CON_UDP);
        break;
      case Link::Pty:
        ASSERT_TRUE(sim.openPty());
        model->SetPort(sim.ptyPath().toStdString());
        model->SetConType(CON_RS232);
        break;
    }
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front().reason;
  }

  // Connected, and the register dump has been read to its end.
  void AttachAndSettle() {
    Attach();
    ASSERT_TRUE(WaitFor([&] { return model->Connected(); })) << "never connected";
    // A supervisor state of 5 or more is taken as the end of the dump. Tests that count dumps or
    // probes start from here, so that the first dump does not mix with what they measure.
    ASSERT_TRUE(WaitFor([&] { return model->SupervisorState() >= 5; })) << "dump never ended";
  }

  SimDeviceServer sim;
  std::unique_ptr<TKTR_417_d> model;
  int connectedEvents = 0;
  std::vector<TransportFailure> errors;
};

// Gives every register of the simulated device a value of its own, through its protocol.
void FillDevice(SimDevice& device, unsigned seed = 99) {
  // The generator's sequence is fixed by the standard, so a seed gives the same registers on each
  // run, and two seeds can give two differing devices.
  std::mt19937 rng(seed);
  // The span is computed in 64 bits: a register from 0 to 4294967295 has 4294967296 values, which
  // would wrap to 0 in 32 bits and make the remainder a division by zero.
  auto value = [&](const tVarRecord& r) { return r.min + uint32_t(rng() % (uint64_t(r.max) - r.min + 1)); };
  std::string commands;
  for (const auto& r : VarTable) {
    // The device code keeps its own value, since the tests expect 88, and the two pointers are
    // moved by the commands below instead of being filled.
    if (r.index == VAR_DEV || r.index == VAR_PCHAN || r.index == VAR_PADIP || r.index == VAR_QUERYALL) continue;
    if (r.type == RegType::C8 || r.type == RegType::B8) {
      // The channel pointer has to come before each value. Commands are a number followed by a
      // mnemonic, run together without separators: "3PC40AL" selects channel 3 and sets its AL to
      // 40.
      for (int ch = 1; ch <= kChannelCount; ++ch)
        commands += std::to_string(ch) + "PC" + std::to_string(value(r)) + std::string(r.mnemonic);
    } else if (r.type == RegType::OCTET || r.type == RegType::PORT) {
      // Registers with an address work the same way through the "na" pointer: ports have addresses
      // 1 and 2, the others 1 to 3.
      for (int address = 1; address <= (r.type == RegType::PORT ? 2 : 3); ++address)
        commands += std::to_string(address) + "na" + std::to_string(value(r)) + std::string(r.mnemonic);
    } else {
      commands += std::to_string(value(r)) + std::string(r.mnemonic);
    }
  }
  // Leaves the channel pointer at 5 and the address pointer at 2, not at channel 8 where the
  // per-channel loops stop.
  commands += "5PC2na";
  device.Feed(commands);
}

TEST_P(LinkEndToEnd, FindsTheDeviceAndMirrorsEveryRegister) {
  FillDevice(sim.device());
  AttachAndSettle();
  EXPECT_EQ(model->DEV(), 88u);
  EXPECT_EQ(connectedEvents, 1);
  EXPECT_EQ(sim.device().DumpCount(), 1u);

  TKTR_417_d& m = *model;
  const SimDevice& device = sim.device();
  for (const auto& r : VarTable) {
    tVarValue v;
    // Reads v as either of the two alternatives used by plain and per-channel registers. Address
    // registers hold an int32_t and are read directly in their own case.
    auto asNumber = [&] {
      return std::holds_alternative<bool>(v) ? uint32_t(std::get<bool>(v)) : std::get<uint32_t>(v);
    };
    switch (r.type) {
      case RegType::C:
      case RegType::B:
        // Rows 8 and 9 both answer "NULL": every such line lands in row 8.
        if (r.index == VAR_QUERYALL || r.index == 8 || r.index == 9) break;
        m.ProcessVar(1, r.index, 0, v);
        EXPECT_EQ(asNumber(), device.Value(r.index)) << r.property;
        break;
      case RegType::C8:
      case RegType::B8:
        for (int ch = 1; ch <= kChannelCount; ++ch) {
          // With 0 as first argument ProcessVar sets a register of the model, here the channel
          // pointer; with 1 it reads one into v. The pointer must be set before each read, or the
          // value of another channel is compared.
          m.ProcessVar(0, VAR_PCHAN, uint32_t(ch));
          m.ProcessVar(1, r.index, 0, v);
          EXPECT_EQ(asNumber(), device.Value(r.index, ch)) << r.property << " channel " << ch;
        }
        break;
      case RegType::OCTET:
        for (int address = 1; address <= 3; ++address) {
          m.ProcessVar(0, VAR_PADIP, uint32_t(address));
          m.ProcessVar(1, r.index, 0, v);
          EXPECT_EQ(uint32_t(std::get<int32_t>(v)), device.Value(r.index, address)) << r.property;
        }
        break;
      case RegType::PORT:
        EXPECT_EQ(uint32_t(m.LOCAL_PORT()), device.Value(r.index, 1));
        EXPECT_EQ(uint32_t(m.REMOTE_PORT()), device.Value(r.index, 2));
        break;
      case RegType::TEXT:
        EXPECT_EQ(m.NETMASK(), TKTR_417_d::NetmaskToString(int32_t(device.Value(r.index))));
        break;
    }
  }

  // Follows from the shared "NULL" answer: AMX ends up with the value of row 9, and XCR is never
  // filled.
  EXPECT_EQ(m.AMX(), device.Value(9));
  EXPECT_EQ(m.XCR(), 0u);

  // Then a probe every cycle, and no second dump.
  const uint64_t probes = device.ProbeCount();
  RunFor(5 * kProbeMs);
  // Five cycles should bring about five probes; the bounds of 3 and 6 leave room for timer jitter,
  // yet still catch a stopped or a runaway supervisor.
  EXPECT_GE(device.ProbeCount(), probes + 3);
  EXPECT_LE(device.ProbeCount(), probes + 6);
  EXPECT_EQ(device.DumpCount(), 1u);
  EXPECT_TRUE(model->Connected());
  EXPECT_EQ(connectedEvents, 1);
}

TEST_P(LinkEndToEnd, WriteIsEchoedIntoTheMirror) {
  AttachAndSettle();
  int changes = 0;
  model->OnHPOSMchange = [&](TKTR_417_d&, int) { ++changes; };
  model->SetHPOSM(77);
  // Checked before the event loop runs again, so the echo cannot have been handled yet.
  EXPECT_EQ(model->HPOSM(), 0u);  // only the echo changes the mirror
  ASSERT_TRUE(WaitFor([&] { return changes == 1; }));
  EXPECT_EQ(model->HPOSM(), 77u);
  EXPECT_EQ(sim.device().Value(57), 77u);
  // A per-channel write: the pointer, then the register.
  model->SetPCHAN(3);
  // The device stores the value for the channel its pointer names, so SetPCHAN must come first.
  // Register 193 of channel 3 is then compared with the mirror, which points at the same channel.
  model->SetALEV(40);
  ASSERT_TRUE(WaitFor([&] { return sim.device().Value(193, 3) == 40 && model->ALEV() == 40; }));
}

TEST_P(LinkEndToEnd, SilenceDropsTheLinkAndItComesBackByItself) {
  AttachAndSettle();
  int drops = 0;
  model->OnConnected = [&](TKTR_417_d& m, int) { drops += !m.Connected(); };
  sim.device().SetSilent(true);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(WaitFor([&] { return !model->Connected(); }));
  // The limit is 3 x 100 + 50 = 350 ms from the moment the device falls silent.
  EXPECT_LE(clock.elapsed(), 3 * kProbeMs + 50);  // one missed probe, not several
  EXPECT_EQ(model->DEV(), 0u);
  EXPECT_EQ(drops, 1);
  sim.device().SetSilent(false);
  ASSERT_TRUE(WaitFor([&] { return model->Connected(); }));
  EXPECT_EQ(model->DEV(), 88u);
  // The first dump belongs to AttachAndSettle; the second shows that a regained link reads the
  // registers afresh.
  ASSERT_TRUE(WaitFor([&] { return sim.device().DumpCount() == 2; }));
}

TEST_P(LinkEndToEnd, UnknownDeviceCodeNeverConnects) {
  sim.device().SetDeviceCode(99);
  Attach();
  // Waiting for the third probe gives the earlier replies time to arrive. The code 99 does reach
  // the mirror, but it neither connects the model nor starts a dump.
  ASSERT_TRUE(WaitFor([&] { return sim.device().ProbeCount() >= 3; }));
  EXPECT_FALSE(model->Connected());
  EXPECT_EQ(model->DEV(), 99u);
  EXPECT_EQ(sim.device().DumpCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkEndToEnd, testing::Values(Link::Tcp, Link::Udp, Link::Pty), LinkName);

// A suite of its own, so that its tests run on TCP alone; the tests of LinkEndToEnd are not
// repeated by it. The UDP and serial suites below work the same way.
class TcpEndToEnd : public LinkEndToEnd {};

TEST_P(TcpEndToEnd, PeerThatClosesOrRestartsIsReconnected) {
  AttachAndSettle();
  const std::string endpoint = "127.0.0.1:" + std::to_string(sim.tcpPort());
  sim.closeClient();
  // The drop has to be seen first: without this wait the next one would be met at once by the old
  // connection.
  ASSERT_TRUE(WaitFor([&] { return !model->Connected(); }));
  ASSERT_TRUE(WaitFor([&] { return model->Connected(); }));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, TransportFailureKind::TcpClosed);
  EXPECT_EQ(errors[0].where, endpoint);
  EXPECT_NE(errors[0].reason.find("closed"), std::string::npos) << errors[0].reason;
  errors.clear();

  sim.stop();
  ASSERT_TRUE(WaitFor([&] { return !model->Connected(); }));
  // Refused connections are retried once a cycle, not in a busy loop.
  const double cpu = CpuSeconds();
  RunFor(6 * kProbeMs);
  // The limit is 0.5 x 0.6 s = 0.3 s of CPU time during a wait of 0.6 s, about half of one core.
  EXPECT_LT(CpuSeconds() - cpu, 0.5 * 6 * kProbeMs / 1000.0);
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors.back().kind, TransportFailureKind::TcpConnect);
  EXPECT_EQ(errors.back().where, endpoint);
  EXPECT_NE(errors.back().reason.find("refused"), std::string::npos) << errors.back().reason;
  // The model is given no new port, so it reconnects only if the simulator returns on the old one.
  ASSERT_TRUE(sim.start());
  ASSERT_TRUE(WaitFor([&] { return model->Connected(); }));
  model->SetHPOSM(5);
  ASSERT_TRUE(WaitFor([&] { return model->HPOSM() == 5; }));
}

// The registers a configuration file saves, as the device holds them.
std::vector<uint32_t> SavedRegisters(const SimDevice& device) {
  // Values follow the table's order, with the channels of a register side by side, so two devices
  // can be compared element by element.
  std::vector<uint32_t> values;
  for (const auto& r : VarTable) {
    if (r.saveKind == SAVE_ONCE) values.push_back(device.Value(r.index));
    if (r.saveKind == SAVE_PER_CHANNEL)
      for (int ch = 1; ch <= kChannelCount; ++ch) values.push_back(device.Value(r.index, ch));
  }
  return values;
}

TEST_P(TcpEndToEnd, ConfigurationSavedFromOneDeviceReplaysIntoAnother) {
  // Filled before the model attaches, so that the first dump carries these values into the mirror
  // that is saved.
  FillDevice(sim.device(), 1);
  AttachAndSettle();
  const std::string path = testing::TempDir() + "tarnel-e2e-" + std::to_string(getpid()) + ".USR.KTR";
  model->SetPropertyVarSaveMiniConfigToFile(path);

  SimDeviceServer other;
  FillDevice(other.device(), 2);
  // The final comparison proves something only if the devices differ at the start.
  ASSERT_NE(SavedRegisters(other.device()), SavedRegisters(sim.device()));
  ASSERT_TRUE(other.listenTcp(0));
  model->SetIpRemotePort(other.tcpPort());
  // The supervisor state may still be that of the first device, so the other device's dump count
  // is checked as well.
  ASSERT_TRUE(WaitFor([&] { return other.device().DumpCount() == 1 && model->SupervisorState() >= 5; }));

  std::vector<std::string> failures;
  std::vector<uint32_t> progress;
  model->OnMiniConfigFailed = [&](TKTR_417_d&, const std::string& m) { failures.push_back(m); };
  model->OnVarNroLigneMiniConfigOfFile = [&](TKTR_417_d& m, int) {
    progress.push_back(m.PropertyVarNroLigneMiniConfigOfFile());
  };
  model->SetPropertyVarLoadMiniConfigToFile(path);
  ASSERT_TRUE(WaitFor([&] { return !model->MiniConfigSending(); }, 10000));
  RunFor(2 * kProbeMs);  // the last line's reply
  EXPECT_TRUE(failures.empty());
  // One report for each line of the file, the last at 100 percent. MiniConfigTest lists the same
  // 213 lines.
  EXPECT_EQ(progress.size(), 213u);
  EXPECT_EQ(progress.back(), 100u);
  EXPECT_EQ(SavedRegisters(other.device()), SavedRegisters(sim.device()));
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Tcp, TcpEndToEnd, testing::Values(Link::Tcp), LinkName);

class UdpEndToEnd : public LinkEndToEnd {};

TEST_P(UdpEndToEnd, RepliesFromAnotherPortAreIgnored) {
  sim.setUdpWrongPort(true);
  Attach();
  // The probes do arrive, so only the source port of the replies keeps the model unconnected. DEV
  // stays 0, unlike with an unknown device code, which is mirrored.
  ASSERT_TRUE(WaitFor([&] { return sim.device().ProbeCount() >= 3; }));
  EXPECT_FALSE(model->Connected());
  EXPECT_EQ(model->DEV(), 0u);
  sim.setUdpWrongPort(false);
  ASSERT_TRUE(WaitFor([&] { return model->Connected(); }));
}

INSTANTIATE_TEST_SUITE_P(Udp, UdpEndToEnd, testing::Values(Link::Udp), LinkName);

class SerialEndToEnd : public LinkEndToEnd {};

TEST_P(SerialEndToEnd, VanishingPortDropsTheLinkAndChoosingItAgainRestoresIt) {
  AttachAndSettle();
  sim.closePty();
  ASSERT_TRUE(WaitFor([&] { return !model->Connected(); }));
  // The dead line is closed, not polled in a loop.
  const double cpu = CpuSeconds();
  RunFor(6 * kProbeMs);
  EXPECT_LT(CpuSeconds() - cpu, 0.5 * 6 * kProbeMs / 1000.0);
  EXPECT_FALSE(model->Connected());

  ASSERT_TRUE(sim.start());  // the adapter is back, maybe under another name
  // Choosing a port while the type is already serial opens it, so SetConType is not called again.
  // The vanished line adds nothing to errors.
  model->SetPort(sim.ptyPath().toStdString());
  ASSERT_TRUE(WaitFor([&] { return model->Connected(); }));
  EXPECT_TRUE(errors.empty());
}

TEST_P(SerialEndToEnd, PortThatCannotBeOpenedIsReported) {
  model->SetPort("/dev/tarnel-no-such-port");
  model->SetConType(CON_RS232);
  // The failure is reported inside SetConType, so no wait is needed.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], (TransportFailure{TransportFailureKind::SerialOpen, "/dev/tarnel-no-such-port",
                                         "No such file or directory"}));
}

TEST_P(SerialEndToEnd, RawModeAndTheFastLine) {
  AttachAndSettle();
  model->SetHPOSM(77);
  ASSERT_TRUE(WaitFor([&] { return model->HPOSM() == 77; }));

  std::string raw;
  int chunks = 0;
  model->OnRecString = [&](TKTR_417_d&, int) { ++chunks; };
  model->SetConMode(MODE_RAW);
  model->SetBaudRate(115200);
  ASSERT_TRUE(WaitFor([&] { return sim.ptyBaud() == 115200; }));
  model->SendRawString("12HP");
  // The reply may arrive in several pieces, so they are gathered until the six bytes of "HP12"
  // with CR LF are there.
  ASSERT_TRUE(WaitFor([&] {
    raw += model->GetRawString();
    return raw.size() >= 6;
  }));
  EXPECT_EQ(raw, "HP12\r\n");  // untouched, CR LF included
  EXPECT_GE(chunks, 1);
  EXPECT_EQ(model->HPOSM(), 77u);  // the parser did not see it
  // The device took the value while the mirror kept 77: raw mode bypasses the mirror, not the
  // device.
  EXPECT_EQ(sim.device().Value(57), 12u);

  model->SetBaudRate(9600);
  ASSERT_TRUE(WaitFor([&] { return sim.ptyBaud() == 9600; }));
  model->SetConMode(MODE_VAR);
  EXPECT_TRUE(model->Connected());
  model->SetHPOSM(78);
  ASSERT_TRUE(WaitFor([&] { return model->HPOSM() == 78; }));
}

TEST(DeviceLinkParts, SerialLineDeliversEveryByteAtOnce) {
  LinkParts parts = DeviceLinkParts();
  auto* port = dynamic_cast<TComPort*>(parts.serial.get());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->ReceiveMode(), rmRAW);
}

INSTANTIATE_TEST_SUITE_P(Serial, SerialEndToEnd, testing::Values(Link::Pty), LinkName);

}  // namespace
