/*
 * Tests the simulated device directly through Feed() and then through SimDeviceServer over local
 * TCP, UDP and pty connections. The direct tests compare the exact reply text and look at
 * registers and counters; two of them also pass replies through the program's own parser. In the
 * server tests both ends live in one thread, so waits go through WaitFor() or RunFor(), which let
 * the events of both sides run. The network servers bind port 0 and the clients ask which port
 * came out, so no fixed port has to be free.
 */
#include <gtest/gtest.h>

#include "model/ReplyParser.h"
#include "model/VarTable.h"
#include "tools/simdevice/SimDevice.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

namespace {

// Row numbers, as Value() takes them and MatchReplyLine() gives them back.
constexpr uint16_t kHP = 57;  // "HP", 0..255
constexpr uint16_t kPR = 122;  // "PR", per channel, 0..10

// Feeds the chunks one at a time to the same device, so a command cut between two chunks has to
// survive in the parser. The replies come back joined, without showing which chunk produced which.
std::string FeedAll(SimDevice& device, const std::vector<std::string>& chunks) {
  std::string out;
  for (const auto& chunk : chunks) out += device.Feed(chunk);
  return out;
}

// Reply lines without their CR LF; text after the last CR LF becomes a line of its own.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Steps over both end characters, so "A\r\nB\r\n" gives A and B with no empty line at the end.
  for (size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2)
    lines.emplace_back(text.substr(start, end - start));
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

// ---------------------------------------------------------------- Command parsing

TEST(SimDeviceParsing, Commands) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::string expected;
  };
  // A refused write answers with the stored value, so such cases first store 12 and then expect it
  // again. 4294967296 is 2^32 and would become 0 in 32 bits; HP12 shows that it does not. In the
  // frame frequency case the first 2OR brings OR2 and XT7200, while the second changes nothing and
  // brings OR2 alone; the last XT7200 answers the query.
  const Case cases[] = {
      {"write", {"12HP"}, "HP12\r\n"},
      {"write then query", {"12HP", "HP"}, "HP12\r\nHP12\r\n"},
      {"letters are case sensitive", {"12hp", "HP", "hp"}, "hp12\r\nHP0\r\nhp12\r\n"},
      {"registers start at their minimum", {"CC", "ZW", "HP"}, "CC1\r\nZW10\r\nHP0\r\n"},
      {"device code", {"?"}, "DEV88\r\n"},
      {"device code is read-only", {"5?", "?"}, "DEV88\r\nDEV88\r\n"},
      {"one-character mnemonics", {"7@>&$"}, "ADBG7\r\nDDBG0\r\n&0\r\n$0\r\n"},
      {"AM replies NULL", {"9AM"}, "NULL9\r\n"},
      {"several commands, blanks and CR LF between", {"1HP2VP HP\r\nVP\r\n"}, "HP1\r\nVP2\r\nHP1\r\nVP2\r\n"},
      {"split inside the value", {"1", "2", "HP"}, "HP12\r\n"},
      {"split inside the mnemonic", {"12H", "P"}, "HP12\r\n"},
      {"byte by byte", {"2", "0", "0", "h", "p"}, "hp200\r\n"},
      {"X CR", {"7X\r", "X\r"}, "NULL7\r\nNULL7\r\n"},
      {"pending X then CR", {"7X", "\r"}, "NULL7\r\n"},
      {"pending X then a letter", {"3X", "R"}, "XR3\r\n"},
      {"unknown punctuation is dropped", {"%12HP"}, "HP12\r\n"},
      {"unknown pair resyncs", {"QQ12HP"}, "HP12\r\n"},
      {"binary bytes are dropped", {"\x01\xFF" "5HP"}, "HP5\r\n"},
      {"value before an unknown mnemonic is lost", {"12ZQHP"}, "HP0\r\n"},
      {"value before CR LF is lost", {"12\r\nHP"}, "HP0\r\n"},
      {"above max is not stored", {"12HP", "256HP"}, "HP12\r\nHP12\r\n"},
      {"below min is not stored", {"50ZW", "9ZW"}, "ZW50\r\nZW50\r\n"},
      {"max is stored", {"65535MC", "200ZW"}, "MC65535\r\nZW200\r\n"},
      {"2^32 does not wrap", {"12HP", "4294967296HP"}, "HP12\r\nHP12\r\n"},
      {"very long value", {"12HP", "999999999999999999999999999HP"}, "HP12\r\nHP12\r\n"},
      {"Boolean", {"1OV", "2OV"}, "OV1\r\nOV1\r\n"},
      {"channel pointer", {"3PC", "9PC"}, "PC3\r\nPC3\r\n"},
      {"netmask host bits", {"8nk", "25nk"}, "nk8\r\nnk8\r\n"},
      {"the frame frequency follows the output rate", {"XT", "2OR", "2OR", "XT"}, "XT5000\r\nOR2\r\nXT7200\r\nOR2\r\nXT7200\r\n"},
      {"an external reference sets the frame frequency", {"3XA", "1OR", "XT"}, "XA3\r\nOR1\r\nXT5000\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new device for each case, so stored values and half-read commands do not pass from one to
    // the next.
    SimDevice device;
    EXPECT_EQ(FeedAll(device, c.chunks), c.expected);
  }
}

TEST(SimDeviceParsing, Counters) {
  SimDevice device;
  // The five commands are ?, ?, 12HP, 1# and HP. 12HP is split over the two calls and counts once;
  // the stray % does not count.
  device.Feed("??12H");
  device.Feed("P1#\r\nHP%");
  EXPECT_EQ(device.CommandCount(), 5u);
  EXPECT_EQ(device.ProbeCount(), 2u);
  EXPECT_EQ(device.DumpCount(), 1u);
}

// ---------------------------------------------------------------- Pointer-addressed registers

TEST(SimDeviceRegisters, PerChannelFollowsPchan) {
  SimDevice device;
  // Pointer 0 stands for all channels: 4PR then writes 4 to each of them.
  EXPECT_EQ(device.Feed("0PC4PR"), "PC0\r\nPR4\r\n");
  for (int ch = 1; ch <= kChannelCount; ++ch) EXPECT_EQ(device.Value(kPR, ch), 4u) << ch;

  EXPECT_EQ(device.Feed("3PC7PR"), "PC3\r\nPR7\r\n");
  // With the pointer at 3 the write reaches channel 3 alone; the others keep the 4 from before.
  for (int ch = 1; ch <= kChannelCount; ++ch) EXPECT_EQ(device.Value(kPR, ch), ch == 3 ? 7u : 4u) << ch;
  EXPECT_EQ(device.Feed("PR"), "PR7\r\n");
  EXPECT_EQ(device.Feed("11PR"), "PR7\r\n");  // out of range: the stored value
  // Without a channel, Value() follows the pointer, which is still at 3.
  EXPECT_EQ(device.Value(kPR), 7u);

  // PE is set while the pointer is at 3, so it reads 1 there and 0 after the pointer moves to 8.
  EXPECT_EQ(device.Feed("1PEPE8PCPE"), "PE1\r\nPE1\r\nPC8\r\nPE0\r\n");
  // Channel 1 still has the 4 written through pointer 0.
  EXPECT_EQ(device.Feed("1PCPR"), "PC1\r\nPR4\r\n");
}

TEST(SimDeviceRegisters, OctetsAndPortsFollowPadip) {
  SimDevice device;
  // na chooses the address that the octet registers then mean, here address 2.
  device.Feed("2na192nw168nx1ny20nz");
  const uint32_t remote[] = {192, 168, 1, 20};
  for (int i = 0; i < 4; ++i) {
    // The four octets sit in consecutive rows from VAR_IP4, the first one of the address at
    // VAR_IP4 itself. The other two addresses must stay 0.
    EXPECT_EQ(device.Value(uint16_t(VAR_IP4 + i), 2), remote[i]) << i;
    EXPECT_EQ(device.Value(uint16_t(VAR_IP4 + i), 1), 0u) << i;
    EXPECT_EQ(device.Value(uint16_t(VAR_IP4 + i), 3), 0u) << i;
  }
  // Pointer 0 writes to all three addresses, but just the octet named: 7nz changes the last one.
  EXPECT_EQ(device.Feed("0na7nz"), "na0\r\nnz7\r\n");
  for (int address = 1; address <= 3; ++address) EXPECT_EQ(device.Value(VAR_IP1, address), 7u);
  // Address 2 therefore still has 192 in its first octet and address 1 has 0. 256 does not fit an
  // octet and is answered with the stored 0.
  EXPECT_EQ(device.Feed("2nanw1nanw256nw"), "na2\r\nnw192\r\nna1\r\nnw0\r\nnw0\r\n");

  // The ports follow the same pointer, and each address keeps its own.
  EXPECT_EQ(device.Feed("1na5000np2na6000np"), "na1\r\nnp5000\r\nna2\r\nnp6000\r\n");
  EXPECT_EQ(device.Value(VAR_PORT, 1), 5000u);
  EXPECT_EQ(device.Value(VAR_PORT, 2), 6000u);
  EXPECT_EQ(device.Feed("1nanp"), "na1\r\nnp5000\r\n");
  // With pointer 0 one write sets both ports, over the 5000 and 6000 stored before.
  device.Feed("0na1234np");
  EXPECT_EQ(device.Value(VAR_PORT, 1), 1234u);
  EXPECT_EQ(device.Value(VAR_PORT, 2), 1234u);
}

// ---------------------------------------------------------------- Dump

TEST(SimDeviceDump, ShapeValuesAndPointersRestored) {
  SimDevice device;
  device.Feed("0PC1PE3PC7PR5PC");                 // PE on everywhere, PR 7 on channel 3, pointer 5
  device.Feed("2na10nw1na4000np2na4001np3na");  // remote address 10.0.0.0, ports, pointer 3
  // A plain register without a pointer, looked for by value further down.
  device.Feed("33HP");
  device.SetOptions(2);  // clean fade

  const std::string dump = device.Feed("1#\r\n");
  ASSERT_TRUE(dump.ends_with("\r\n"));
  const std::vector<std::string> lines = Lines(dump);
  EXPECT_EQ(device.DumpCount(), 1u);

  size_t i = 0;
  // Past the last line this gives a marker instead of reading beyond the vector, so a dump that is
  // too short shows up as failed comparisons.
  auto next = [&] { return i < lines.size() ? lines[i++] : "<end>"s; };
  EXPECT_EQ(next(), "#1");
  for (uint16_t row = 0; row < kVarCount; ++row) {
    // This row has no line of its own among the register lines.
    if (row == VAR_QUERYALL) continue;
    SCOPED_TRACE("row " + std::to_string(row));
    const std::string name(VarTable[row].replyName);
    // Walks the table in row order and expects the lines each register type produces. Registers
    // behind a pointer send the pointer before every value, then the pointer's own value again, so
    // a reader of the dump ends with the right one after each register.
    switch (VarTable[row].type) {
      case RegType::C8:
      case RegType::B8:
        for (int ch = 1; ch <= kChannelCount; ++ch) {
          EXPECT_EQ(next(), "PC" + std::to_string(ch));
          EXPECT_EQ(next(), name + std::to_string(device.Value(row, ch)));
        }
        // Back to 5, the channel chosen before the dump.
        EXPECT_EQ(next(), "PC5");
        break;
      case RegType::OCTET:
        for (int address = 1; address <= 3; ++address) {
          EXPECT_EQ(next(), "na" + std::to_string(address));
          EXPECT_EQ(next(), name + std::to_string(device.Value(row, address)));
        }
        EXPECT_EQ(next(), "na3");
        break;
      case RegType::PORT:
        // Ports exist for addresses 1 and 2, so there is no third pair; na3 at the end is the
        // pointer put back.
        for (const char* expected : {"na1", "np4000", "na2", "np4001", "na3"}) EXPECT_EQ(next(), expected);
        break;
      case RegType::C:
      case RegType::B:
      case RegType::TEXT:
        EXPECT_EQ(next(), name + std::to_string(device.Value(row)));
        break;
    }
  }
  EXPECT_EQ(next(), "#0");
  EXPECT_EQ(i, lines.size()) << "lines after the last register";

  // The values set above, where the dump puts them.
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("DEV88"));
  // The options come after the device code, as on the real link.
  EXPECT_TRUE(has("yo2"));
  // find() gives the first match, and both lines are known to be there from the checks above.
  EXPECT_LT(std::find(lines.begin(), lines.end(), "DEV88"), std::find(lines.begin(), lines.end(), "yo2"));
  EXPECT_TRUE(has("HP33"));
  EXPECT_TRUE(has("PR7"));
  EXPECT_TRUE(has("nw10"));
  // 1PE was written through pointer 0, so each channel contributes one such line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "PE1"), kChannelCount);
  // The "#1" at the start and the "#0" at the end, with no other line of that kind between them.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("#"); }), 2);

  // Every line reads as a reply in the program's own parser.
  for (const auto& line : lines) {
    uint16_t row;
    uint32_t value;
    EXPECT_TRUE(MatchReplyLine(line, row, value)) << line;
  }

  // The pointers are where they were.
  EXPECT_EQ(device.Value(VAR_PCHAN), 5u);
  EXPECT_EQ(device.Value(VAR_PADIP), 3u);
  // Channel 5 has PR 0, and channel 3 still has its 7: the walk through the channels changed no
  // value.
  EXPECT_EQ(device.Feed("PR3PCPR"), "PR0\r\nPC3\r\nPR7\r\n");
}

// ---------------------------------------------------------------- Faults

TEST(SimDeviceFaults, ReplyFaults) {
  struct Case {
    const char* name;
    std::function<void(SimDevice&)> setUp;
    std::string input;
    std::string expected;
  };
  // Out of range means maximum plus one: 255 gives HP256, 10 gives PR11, 1 gives OV2 and 65535
  // gives MC65536. In the NUL case the literal is cut after \0, because "\012" would be read as
  // one octal escape, a line feed. The s suffix keeps the text after the first NUL.
  const Case cases[] = {
      {"silent", [](SimDevice& d) { d.SetSilent(true); }, "12HP?1#\r\n", ""},
      {"device code", [](SimDevice& d) { d.SetDeviceCode(99); }, "?", "DEV99\r\n"},
      {"out of range", [](SimDevice& d) { d.SetOutOfRange(true); }, "12HPPROVMC", "HP256\r\nPR11\r\nOV2\r\nMC65536\r\n"},
      {"out of range leaves the device code", [](SimDevice& d) { d.SetOutOfRange(true); }, "?", "DEV88\r\n"},
      {"NUL after the reply name", [](SimDevice& d) { d.SetNulBytes(true); }, "12HP?", "HP\0" "12\r\nDEV\0" "88\r\n"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimDevice device;
    c.setUp(device);
    EXPECT_EQ(device.Feed(c.input), c.expected);
  }
}

TEST(SimDeviceFaults, SilentStillTakesTheCommands) {
  SimDevice device;
  device.SetSilent(true);
  EXPECT_EQ(device.Feed("12HP?1#\r\n"), "");
  // The three are 12HP, ? and 1#; the probe and the dump also have counters of their own.
  EXPECT_EQ(device.CommandCount(), 3u);
  EXPECT_EQ(device.ProbeCount(), 1u);
  EXPECT_EQ(device.DumpCount(), 1u);
  device.SetSilent(false);
  // A digit still waiting would have turned this query into a write.
  EXPECT_EQ(device.Feed("VP"), "VP0\r\n");  // nothing was left pending
}

TEST(SimDeviceFaults, GarbageBeforeEveryNthReply) {
  SimDevice device;
  device.SetGarbageEvery(3);
  int withCrLf = 0;
  int withPrintable = 0;
  // With garbage before every third reply, 300 queries give 100 garbage samples, enough to meet
  // both kinds.
  for (int i = 1; i <= 300; ++i) {
    SCOPED_TRACE(i);
    const std::string out = device.Feed("HP");
    if (i % 3 != 0) {
      EXPECT_EQ(out, "HP0\r\n");
      continue;
    }
    // "HP0\r\n" has 5 characters, so more than that means at least one byte of garbage.
    ASSERT_GT(out.size(), 5u);
    ASSERT_TRUE(out.ends_with("HP0\r\n"));
    const std::string garbage = out.substr(0, out.size() - 5);
    EXPECT_EQ(garbage.find('\0'), std::string::npos);
    // Garbage comes with or without a line end of its own. Without one it runs into the reply that
    // follows.
    const bool endsLine = garbage.ends_with("\r\n");
    // One garbage line at most: no line end inside.
    EXPECT_EQ(garbage.substr(0, garbage.size() - (endsLine ? 2 : 0)).find_first_of("\r\n"), std::string::npos);
    withCrLf += endsLine;
    withPrintable += std::any_of(garbage.begin(), garbage.end(), [](char c) { return c > ' ' && c < 0x7F; });

    // Garbage never reads as a reply; after a complete garbage line the reply is intact.
    ReplyLineBuffer buffer;
    // Goes the way a real client reads: bytes into the line buffer, lines out of it, each line
    // tried as a reply.
    buffer.Append(out);
    std::string line;
    int matched = 0;
    while (buffer.NextLine(line)) {
      uint16_t row;
      uint32_t value;
      if (!MatchReplyLine(line, row, value)) continue;
      EXPECT_EQ(row, kHP);
      ++matched;
    }
    // With its own line end the garbage is one unreadable line and HP0 follows whole, so one line
    // matches. Without it, garbage and HP0 form a single line that does not match.
    EXPECT_EQ(matched, endsLine ? 1 : 0);
  }
  // Of the 100 samples, some must end their line and some must not.
  EXPECT_GT(withCrLf, 0);
  EXPECT_LT(withCrLf, 100);
  EXPECT_GT(withPrintable, 0);
}

// ---------------------------------------------------------------- Server over TCP

namespace {

// Collects what a TCP client receives, one entry per read.
struct TcpClient {
  QTcpSocket socket;
  QByteArray received;
  int reads = 0;
  bool disconnected = false;

  // The handlers capture `this`, so a client must stay where it was built and not be copied or
  // moved.
  TcpClient() {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      received += socket.readAll();
      ++reads;
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { disconnected = true; });
  }
  bool Connect(quint16 port) {
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The state can change before the server has run its own handler for the connection; bytes
    // written meanwhile wait in the system's buffers.
    return WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; });
  }
  // Sends and waits for `expected` bytes; returns what came.
  QByteArray Ask(const QByteArray& command, qsizetype expected, int timeoutMs = 2000) {
    // Cleared first, so text from an earlier question cannot satisfy the wait. After a timeout the
    // caller gets whatever came, and the comparison shows it.
    received.clear();
    socket.write(command);
    WaitFor([&] { return received.size() >= expected; }, timeoutMs);
    return received;
  }
};

}  // namespace

// ---------------------------------------------------------------- Logo and frame memories

TEST(SimDeviceMemories, RecordsAndErasesFollowTheMemoriesAndAbortStopsAtOnce) {
  SimDevice device;
  // Both masks start at 0. In them a set bit stands for an empty memory, so everything holds a
  // picture at first.
  EXPECT_EQ(device.Feed("lElF"), "lE0\r\nlF0\r\n");
  device.SetCaptureSize(640, 48);
  EXPECT_EQ(device.Feed("LQLq"), "LQ640\r\nLq48\r\n");

  // Erase logo 3: the action runs until its time is up, then reports the mask and LR0.
  EXPECT_EQ(device.Feed("4LM3LC1LR"), "LM4\r\nLC3\r\nLR1\r\n");
  // The call hands out the start once and clears it. SimDeviceServer depends on this to start its
  // timer once per action.
  EXPECT_TRUE(device.TakeActionStarted());
  EXPECT_FALSE(device.TakeActionStarted());
  EXPECT_EQ(device.Feed("1LR"), "LR1\r\n");  // already running: not started again
  EXPECT_FALSE(device.TakeActionStarted());
  // Logo 3 has bit 2, so the mask becomes 4.
  EXPECT_EQ(device.EndAction(), "lE4\r\nLR0\r\n");
  // With no action running there is nothing to report.
  EXPECT_EQ(device.EndAction(), "");
  // Record it again: the capture's size is what the memory holds, and what LINFINDEX shows.
  device.Feed("1LM3LC1LR");
  // Recording clears the bit again: the mask goes from 4 back to 0.
  EXPECT_EQ(device.EndAction(), "lE0\r\nLR0\r\n");
  EXPECT_EQ(device.Feed("3LILyLz"), "LI3\r\nLy640\r\nLz48\r\n");
  EXPECT_EQ(device.Feed("102LILyLz"), "LI102\r\nLy1024\r\nLz768\r\n");

  // Erase every frame; abort a record: nothing recorded, LR0 at once, LABORT back to 0.
  device.Feed("5LM0LC1LR");
  // Four frame memories, all empty: 1 + 2 + 4 + 8 = 15.
  EXPECT_EQ(device.EndAction(), "lF15\r\nLR0\r\n");
  device.Feed("3LM2LC1LR");
  EXPECT_EQ(device.Feed("1Lr"), "Lr1\r\nLR0\r\nLr0\r\n");
  // The aborted action has already been reported, so a timer that runs out afterwards adds
  // nothing.
  EXPECT_EQ(device.EndAction(), "");
  EXPECT_EQ(device.Feed("lF"), "lF15\r\n");
  // `true` picks the frame memories. Frame 2 was erased above and the aborted record did not fill
  // it.
  EXPECT_EQ(device.Memory(true, 2).width, 0u);
  // The dump carries the masks the memories give.
  EXPECT_NE(device.Feed("1#\r\n").find("lF15\r\n"), std::string::npos);
}

TEST(SimDeviceServerTcp, AnActionEndsWithAReportOfTheDevicesOwn) {
  SimDeviceServer server;
  ASSERT_TRUE(server.listenTcp(0));
  server.device().SetActionDurationMs(150);
  TcpClient client;
  ASSERT_TRUE(client.Connect(server.tcpPort()));
  QElapsedTimer clock;
  clock.start();
  // Three replies of 5 bytes each. The last, LR1, says that the action is running.
  EXPECT_EQ(client.Ask("1LM5LC1LR", 15), "LM1\r\nLC5\r\nLR1\r\n");
  // Emptied so that what follows is just what the device sends unasked.
  client.received.clear();
  ASSERT_TRUE(WaitFor([&] { return client.received.contains("LR0\r\n"); }, 2000));
  // The server times the action with a coarse QTimer, which may fire up to 5 % early: 142.5 ms for
  // 150.
  EXPECT_GE(clock.elapsed(), 140);
  EXPECT_EQ(client.received, "LR0\r\n");  // logo 5 was not empty: the mask stays
  EXPECT_EQ(server.device().Memory(false, 5).width, 256u);
}

TEST(SimDeviceServerTcp, RepliesIncludingSplitCommandsAndDump) {
  SimDeviceServer server;
  ASSERT_TRUE(server.listenTcp(0)) << server.errorString().toStdString();
  ASSERT_NE(server.tcpPort(), 0);
  TcpClient client;
  ASSERT_TRUE(client.Connect(server.tcpPort()));

  EXPECT_EQ(client.Ask("?", 7), "DEV88\r\n");

  // The loop runs before the rest is sent, so the server reads "1" on its own. The "2HP" that
  // follows must complete it to 12HP.
  client.socket.write("1");
  client.socket.flush();
  RunFor(30);
  EXPECT_EQ(client.Ask("2HP", 6), "HP12\r\n");
  EXPECT_EQ(server.device().Value(kHP), 12u);

  // A second device brought to the same state by the same command supplies the expected dump, so
  // the test needs no fixed text of it.
  SimDevice reference;
  reference.Feed("12HP");
  const std::string expected = reference.Feed("1#\r\n");
  EXPECT_EQ(client.Ask("1#\r\n", qsizetype(expected.size())).toStdString(), expected);
  EXPECT_EQ(server.device().DumpCount(), 1u);
}

TEST(SimDeviceServerTcp, ClientsComeAndGo) {
  SimDeviceServer server;
  ASSERT_TRUE(server.listenTcp(0));
  const quint16 port = server.tcpPort();

  // A new client replaces the old one.
  TcpClient first;
  ASSERT_TRUE(first.Connect(port));
  // The server takes one client at a time; accepting this one makes it disconnect the first.
  TcpClient second;
  ASSERT_TRUE(second.Connect(port));
  EXPECT_TRUE(WaitFor([&] { return first.disconnected; }));
  EXPECT_EQ(second.Ask("HP", 5), "HP0\r\n");

  // A command left half-sent by a dropped client does not run into the next one.
  second.socket.write("9");
  second.socket.flush();
  RunFor(30);
  server.closeClient();
  EXPECT_TRUE(WaitFor([&] { return second.disconnected; }));
  TcpClient third;
  ASSERT_TRUE(third.Connect(port));
  // Had the "9" stayed pending, this would read as 9HP and answer HP9.
  EXPECT_EQ(third.Ask("HP", 5), "HP0\r\n");

  // Stopped: the client is dropped and nobody can connect; started: the same port again.
  server.stop();
  EXPECT_TRUE(WaitFor([&] { return third.disconnected; }));
  TcpClient refused;
  refused.socket.connectToHost(QHostAddress::LocalHost, port);
  // connectToHost() leaves the unconnected state right away, so being back in it means that the
  // attempt has ended.
  EXPECT_TRUE(WaitFor([&] { return refused.socket.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(refused.socket.error(), QAbstractSocket::ConnectionRefusedError);

  ASSERT_TRUE(server.start()) << server.errorString().toStdString();
  // start() takes no port; the server remembers the one the system picked for listenTcp(0).
  EXPECT_EQ(server.tcpPort(), port);
  TcpClient fourth;
  ASSERT_TRUE(fourth.Connect(port));
  EXPECT_EQ(fourth.Ask("?", 7), "DEV88\r\n");
}

TEST(SimDeviceServerTcp, DelayedAndSplitReplies) {
  SimDeviceServer server;
  ASSERT_TRUE(server.listenTcp(0));
  TcpClient client;
  ASSERT_TRUE(client.Connect(server.tcpPort()));

  server.setReplyDelayMs(200);
  QElapsedTimer timer;
  timer.start();
  client.received.clear();
  client.socket.write("?");
  // Half of the delay has passed, and nothing may have come yet.
  RunFor(100);
  EXPECT_TRUE(client.received.isEmpty());
  EXPECT_TRUE(WaitFor([&] { return client.received.size() >= 7; }));
  // The timer was started before the question was written, so the full delay lies inside it; 10 ms
  // are allowed for rounding.
  EXPECT_GE(timer.elapsed(), 190);
  EXPECT_EQ(client.received, "DEV88\r\n");

  server.setReplyDelayMs(0);
  server.setSplitReplies(true);
  client.reads = 0;
  // Both commands arrive together and give one reply of 6 + 7 = 13 bytes, which is then cut up.
  EXPECT_EQ(client.Ask("12HP?", 13), "HP12\r\nDEV88\r\n");
  // Pieces of at most 3 bytes make at least five, but TCP may join some before the client reads,
  // so the test asks for two reads.
  EXPECT_GE(client.reads, 2);
}

// ---------------------------------------------------------------- Server over UDP

namespace {

// Keeps the datagrams whole, so a test can look at their number and at the sender's port as well
// as at the text.
struct UdpClient {
  QUdpSocket socket;
  std::vector<QNetworkDatagram> datagrams;

  UdpClient() {
    // Bound before anything is sent, so the server has a port to answer to.
    socket.bind(QHostAddress::LocalHost, 0);
    QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
      while (socket.hasPendingDatagrams()) datagrams.push_back(socket.receiveDatagram());
    });
  }
  QByteArray Ask(const QByteArray& command, quint16 port, qsizetype expected) {
    datagrams.clear();
    socket.writeDatagram(command, QHostAddress::LocalHost, port);
    // Counts the bytes over all datagrams, because a split reply comes in several.
    WaitFor([&] { return Received().size() >= expected; });
    return Received();
  }
  QByteArray Received() const {
    QByteArray all;
    for (const auto& d : datagrams) all += d.data();
    return all;
  }
};

}  // namespace

TEST(SimDeviceServerUdp, RepliesToTheSender) {
  SimDeviceServer server;
  ASSERT_TRUE(server.listenUdp(0)) << server.errorString().toStdString();
  const quint16 port = server.udpPort();
  ASSERT_NE(port, 0);
  UdpClient client;

  EXPECT_EQ(client.Ask("12HP", port, 6), "HP12\r\n");
  ASSERT_EQ(client.datagrams.size(), 1u);
  EXPECT_EQ(client.datagrams[0].senderAddress(), QHostAddress(QHostAddress::LocalHost));
  EXPECT_EQ(client.datagrams[0].senderPort(), port);

  // A command split over two datagrams.
  client.socket.writeDatagram("3", QHostAddress::LocalHost, port);
  // Lets the server take the "3" as a datagram of its own before the mnemonic follows.
  RunFor(20);
  EXPECT_EQ(client.Ask("VP", port, 5), "VP3\r\n");

  server.setSplitReplies(true);
  EXPECT_EQ(client.Ask("?", port, 7), "DEV88\r\n");
  // Datagrams do not merge as TCP data can, so the count is firm: 7 bytes at 3 or fewer each need
  // at least three.
  EXPECT_GE(client.datagrams.size(), 3u);
  server.setSplitReplies(false);

  server.setUdpWrongPort(true);
  EXPECT_EQ(client.Ask("?", port, 7), "DEV88\r\n");
  ASSERT_EQ(client.datagrams.size(), 1u);
  EXPECT_EQ(client.datagrams[0].senderAddress(), QHostAddress(QHostAddress::LocalHost));
  // The reply now comes from the server's second socket. A client that checks the sender's port
  // would have to refuse it.
  EXPECT_NE(client.datagrams[0].senderPort(), port);
  server.setUdpWrongPort(false);

  server.stop();
  ASSERT_TRUE(server.start());
  EXPECT_EQ(server.udpPort(), port);
  // stop() drops unfinished input but leaves the registers, so the 12 written at the start is
  // still there.
  EXPECT_EQ(client.Ask("HP", port, 6), "HP12\r\n");
}

// ---------------------------------------------------------------- Server on a pty

namespace {

// Reads what is there on a non-blocking fd; false at end of file or on an error other than EAGAIN.
bool ReadAvailable(int fd, std::string& into, int& lastErrno) {
  // Appends to what earlier calls have read, so a reply can build up over several tries.
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, size_t(n));
      continue;
    }
    // 0 stands for end of file, which tells it apart from a read error.
    lastErrno = n < 0 ? errno : 0;
    // An interrupted read counts as nothing there yet; the next call tries again.
    return n < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

std::string PtyAsk(int fd, std::string_view command, size_t expected) {
  EXPECT_EQ(::write(fd, command.data(), command.size()), ssize_t(command.size()));
  std::string got;
  int err = 0;
  // The condition does the reading itself each time it is asked. It also ends when the line closes
  // or fails, so a dead line does not use up the whole timeout.
  WaitFor([&] { return !ReadAvailable(fd, got, err) || got.size() >= expected; });
  return got;
}

// O_NOCTTY keeps the line from becoming the test's controlling terminal. O_NONBLOCK matters
// because the server runs in this thread too: a blocking read would wait for an answer that it
// keeps the server from sending.
int OpenLine(const QString& path) {
  return ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

TEST(SimDeviceServerPty, RawLineBaudAndHangUp) {
  SimDeviceServer server;
  ASSERT_TRUE(server.openPty()) << server.errorString().toStdString();
  ASSERT_FALSE(server.ptyPath().isEmpty());

  int fd = OpenLine(server.ptyPath());
  ASSERT_GE(fd, 0) << strerror(errno);
  termios tio{};
  ASSERT_EQ(::tcgetattr(fd, &tio), 0);
  // The server leaves the line raw: no echo of the commands, no line editing.
  EXPECT_EQ(tio.c_lflag & (ECHO | ICANON), 0u);

  // Sets the rate on the far side and reads it back through the master. Two rates are tried, so a
  // fixed answer or the default setting cannot pass for both.
  for (auto [code, baud] : {std::pair{B115200, 115200}, std::pair{B9600, 9600}}) {
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, code);
    ::cfsetospeed(&tio, code);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
    EXPECT_EQ(server.ptyBaud(), baud);
  }

  EXPECT_EQ(PtyAsk(fd, "?", 7), "DEV88\r\n");
  EXPECT_EQ(PtyAsk(fd, "12HP", 6), "HP12\r\n");

  // The far side closes the line and opens it again.
  ::close(fd);
  // Gives the server time to notice the closing, if it shows, and to take up reading again before
  // the line is opened anew.
  RunFor(50);
  fd = OpenLine(server.ptyPath());
  ASSERT_GE(fd, 0) << strerror(errno);
  EXPECT_EQ(PtyAsk(fd, "HP", 6), "HP12\r\n");

  // The device vanishes: reads on the line end.
  server.closePty();
  std::string got;
  // Neither accepted result is -1, so the check below also proves that a read was made.
  int err = -1;
  EXPECT_TRUE(WaitFor([&] { return !ReadAvailable(fd, got, err); }));
  // A line whose master has closed may show either an end of file or EIO.
  EXPECT_TRUE(err == 0 || err == EIO) << strerror(err);
  ::close(fd);

  // Started again: a new line that works.
  ASSERT_TRUE(server.start());
  // The path is asked for again, because each openPty() makes a new pseudo-terminal whose name may
  // differ.
  fd = OpenLine(server.ptyPath());
  ASSERT_GE(fd, 0) << strerror(errno);
  EXPECT_EQ(PtyAsk(fd, "?", 7), "DEV88\r\n");
  ::close(fd);
}

TEST(SimDevice, ProjectorMessagesAreStoredAndReadBack) {
  SimDevice device;
  // Written from the start, read back with the pointer before each byte, up to the terminator.
  EXPECT_EQ(device.Feed("1wt65wo13wo66wo0wo"), "wt1\r\nwo65\r\nwo13\r\nwo66\r\nwo0\r\n");
  // The bytes 65, 13 and 66 are A, CR and B; the final 0 ends the message and is not part of it.
  EXPECT_EQ(device.StoredMessage(true), "A\rB");
  // 3wt sends the message back as pairs, wi with the position and wo with the byte, for positions
  // 0 to 3. The terminator is included.
  EXPECT_EQ(device.Feed("1wt3wt"), "wt1\r\nwt3\r\nwi0\r\nwo65\r\nwi1\r\nwo13\r\nwi2\r\nwo66\r\nwi3\r\nwo0\r\n");
  // The pointer is left past the message; the off message is apart.
  EXPECT_EQ(device.Value(235), 4u);
  EXPECT_EQ(device.Feed("2wt88wf0wf"), "wt2\r\nwf88\r\nwf0\r\n");
  EXPECT_EQ(device.StoredMessage(false), "X");
  // Erasing one leaves the other.
  EXPECT_EQ(device.Feed("6wt4wt"), "wt0\r\nwt4\r\nwI0\r\nwf0\r\n");
  // 6wt erased the off message, so reading it with 4wt above gave the terminator at position 0 at
  // once.
  EXPECT_EQ(device.StoredMessage(false), "");
  EXPECT_EQ(device.StoredMessage(true), "A\rB");
  // Never past the last byte.
  std::string many = "1wt";
  // Writes 60 times the letter a (97) with no terminator; the message takes 50 of them and the
  // other ten must not run past its end.
  for (int i = 0; i < 60; ++i) many += "97wo";
  device.Feed(many);
  EXPECT_EQ(device.StoredMessage(true), std::string(50, 'a'));
}

TEST(SimDevice, RequestsClearThemselvesUnlessHeld) {
  SimDevice device;
  // Each request answers twice, with the 1 that was written and with the 0 it falls back to.
  EXPECT_EQ(device.Feed("1az1yC1ES1ns"), "az1\r\naz0\r\nyC1\r\nyC0\r\nES1\r\nES0\r\nns1\r\nns0\r\n");
  EXPECT_EQ(device.Value(237), 0u);
  // Other registers keep what was written.
  EXPECT_EQ(device.Feed("1ne"), "ne1\r\n");
  device.SetRequestsHeld(true);
  // While requests are held the second line is missing and the register stays at 1, as the next
  // check shows.
  EXPECT_EQ(device.Feed("1az"), "az1\r\n");
  EXPECT_EQ(device.Value(237), 1u);
}
