/*
 * The parser is tested from the inside out: first the number syntax, then the match of a whole
 * line against the register table, then complete models fed with chunks. Received text collects in
 * a buffer until CR LF ends a line; a recognised line fires OnRecString, and its value then goes
 * to register processing. What remains unfinished waits for the next chunk, cut to its last ten
 * characters. The later tests cover raw mode, random bytes and text that arrives while a handler
 * is running.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "ModelFixture.h"
#include "model/ReplyParser.h"

// The accepted form is optional blanks, one optional sign, an optional $, x or 0x prefix, then
// digits up to the end of the text. A tab, a trailing blank or a missing digit fails the whole
// text. The result must fit int64_t, and only the negative side reaches 9223372036854775808.
TEST(ParseDeviceNumber, Syntax) {
  struct Case {
    std::string_view text;
    bool ok;
    int64_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"128", true, 128},
      {"007", true, 7},
      {"   7", true, 7},
      {"+5", true, 5},
      {"-5", true, -5},
      {"-0", true, 0},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"x1F", true, 31},
      {"X1f", true, 31},
      {"0x1F", true, 31},
      {"0XfF", true, 255},
      {"-$10", true, -16},
      {" +0x10", true, 16},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"$7FFFFFFFFFFFFFFF", true, INT64_MAX},
      {"9223372036854775808", false, 0},
      {"99999999999999999999", false, 0},
      {"$8000000000000000", false, 0},
      {"$10000000000000005", false, 0},  // would wrap to 5
      {"", false, 0},
      {" ", false, 0},
      {"7 ", false, 0},
      {"7\t", false, 0},
      {"\t7", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"1F", false, 0},
      {"00x1", false, 0},
      {"+-1", false, 0},
      {"- 1", false, 0},
      {"$-1", false, 0},
      {"1.5", false, 0},
  };
  for (const auto& c : cases) {
    int64_t value = 0;
    EXPECT_EQ(ParseDeviceNumber(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

// A line is a register name followed by a device number that must fit uint32_t. The number rules
// apply after the name, so HP-0 gives 0 while HP-1 fails, and --5 fails because the name takes the
// first minus and leaves -5.
TEST(MatchReplyLine, FirstFittingRowInTableOrder) {
  struct Case {
    std::string_view line;
    bool ok;
    uint16_t row;
    uint32_t value;
  };
  const Case cases[] = {
      {"HP12", true, 57, 12},
      {"hp12", true, 77, 12},
      {"Hp12", false, 0, 0},     // names are case-sensitive
      {"DEV41", true, 2, 41},
      {"DEV", true, 2, 0},       // a bare name means 0
      {"NULL5", true, 8, 5},     // row 9 shares the name and is never reached
      {"&3", true, 3, 3},
      {"-5", true, 6, 5},        // "-" is a register name, not a sign
      {"--5", false, 0, 0},     // "-" then -5
      {"HP4294967295", true, 57, 4294967295u},
      {"HP4294967296", false, 0, 0},
      {"HP-1", false, 0, 0},
      {"HP-0", true, 57, 0},
      {"#1", true, 288, 1},
      {"$7", true, 287, 7},
      {"", false, 0, 0},
      {"ZZ5", false, 0, 0},
      {"LHx", false, 0, 0},
  };
  for (const auto& c : cases) {
    uint16_t row = 0;
    uint32_t value = 0;
    const bool ok = MatchReplyLine(c.line, row, value);
    EXPECT_EQ(ok, c.ok) << '"' << c.line << '"';
    // Row and value are compared only after a match, so a failed call may leave anything in them.
    if (ok && c.ok) {
      EXPECT_EQ(row, c.row) << '"' << c.line << '"';
      EXPECT_EQ(value, c.value) << '"' << c.line << '"';
    }
  }
}

// Every row is reached by its own reply name, except row 9 hidden behind row 8.
TEST(MatchReplyLine, EveryRowByItsReplyName) {
  for (uint16_t row = 0; row < kVarCount; ++row) {
    std::string line(VarTable[row].replyName);
    // The digits matter: they would expose an earlier row whose shorter name also fits the start
    // of this line and leaves a valid number.
    line += "17";
    uint16_t found = 0;
    uint32_t value = 0;
    ASSERT_TRUE(MatchReplyLine(line, found, value)) << line;
    EXPECT_EQ(found, row == 9 ? 8 : row) << line;
    EXPECT_EQ(value, 17u);
  }
}

// Chunks in, recognised lines and register values out.
class ParserTable : public ModelTest {};

// The ten-character cut applies to what is left once whole lines are taken out, so the 13
// characters of "HP128\r\nVP12\r\n" parse intact in one chunk. In the long prefix case the twelve
// characters shrink to eight x and HP; the next chunk completes xxxxxxxxHP5, which matches no
// register. A lone CR or LF does not end a line but stays in it and spoils it.
TEST_F(ParserTable, ChunkedInput) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> recognised;  // OnRecString, in order
    uint32_t hposm, vposm;
    std::string tail;  // what waits in the receive buffer afterwards
  };
  const std::vector<Case> cases = {
      {"split value", {"HP1", "28\r\n"}, {"HP128"}, 128, 0, ""},
      {"two lines one chunk", {"HP128\r\nVP12\r\n"}, {"HP128", "VP12"}, 128, 12, ""},
      {"CR and LF in two chunks", {"HP5\r", "\nVP6\r\n"}, {"HP5", "VP6"}, 5, 6, ""},
      {"split in the name", {"H", "P", "9\r", "\n"}, {"HP9"}, 9, 0, ""},
      {"leading blank", {"HP 7\r\n"}, {"HP 7"}, 7, 0, ""},
      {"trailing blank", {"HP7 \r\n"}, {}, 0, 0, ""},
      {"hexadecimal", {"HP$1F\r\nVP0x10\r\n"}, {"HP$1F", "VP0x10"}, 31, 16, ""},
      {"negative", {"HP-1\r\n"}, {}, 0, 0, ""},
      {"lone CR inside", {"HP\r5\r\nVP3\r\n"}, {"VP3"}, 0, 3, ""},
      {"lone LF before", {"\nHP5\r\n"}, {}, 0, 0, ""},
      {"unfinished line waits", {"HP5\r\nVP1"}, {"HP5"}, 5, 0, "VP1"},
      {"twelve characters keep ten", {"0123456789AB"}, {}, 0, 0, "23456789AB"},
      {"ten characters stay", {"0123456789"}, {}, 0, 0, "0123456789"},
      {"long prefix spoils the line", {"xxxxxxxxxxHP", "5\r\n"}, {}, 0, 0, ""},
      {"garbage lines skipped", {"??\r\n\r\nHP2\r\nfoo\r\n"}, {"HP2"}, 2, 0, ""},
      {"overflow", {"HP99999999999999999999\r\n"}, {}, 0, 0, ""},
  };
  for (const auto& c : cases) {
    // A fresh model for each case keeps buffered text and register values from leaking into the
    // next one.
    TKTR_417_d m;
    std::vector<std::string> recognised;
    // The text is copied inside the handler because the next recognised line replaces
    // receivedString.
    m.OnRecString = [&](TKTR_417_d& s, int) { recognised.push_back(s.receivedString()); };
    for (const auto& chunk : c.chunks) m.ReceiveChunk(chunk);
    EXPECT_EQ(recognised, c.recognised) << c.name;
    EXPECT_EQ(m.HPOSM(), c.hposm) << c.name;
    EXPECT_EQ(m.VPOSM(), c.vposm) << c.name;
    EXPECT_EQ(m.ReceiveBuffer(), c.tail) << c.name;
  }
}

TEST_F(ParserTable, ByteByByteGivesTheSameResult) {
  const std::string text = "HP128\r\nVP12\r\nxx\r\nDEV\r\nNULL5\r\nPC3\r\nAL40\r\n";
  TKTR_417_d whole, bytes;
  EventLog wholeLog, bytesLog;
  for (auto* m : {&whole, &bytes}) {
    auto& log = m == &whole ? wholeLog : bytesLog;
    m->OnHPOSMchange = log.Record("HPOSM");
    m->OnVPOSMchange = log.Record("VPOSM");
    m->OnDEVchange = log.Record("DEV");
    m->OnAMXchange = log.Record("AMX");
    m->OnALEVchange = log.Record("ALEV");
  }
  whole.ReceiveChunk(text);
  // CR and LF now arrive in separate calls, so the CR has to wait in the buffer, and the channel
  // chosen by PC3 must still hold when AL40 completes.
  for (char c : text) bytes.ReceiveChunk(std::string_view(&c, 1));
  EXPECT_EQ(wholeLog.events, (std::vector<std::string>{"HPOSM", "VPOSM", "DEV", "AMX", "ALEV"}));
  EXPECT_EQ(bytesLog.events, wholeLog.events);
  for (auto* m : {&whole, &bytes}) {
    EXPECT_EQ(m->HPOSM(), 128u);
    EXPECT_EQ(m->VPOSM(), 12u);
    // NULL5 is stored in AMX alone; XCR stays 0.
    EXPECT_EQ(m->AMX(), 5u);
    EXPECT_EQ(m->XCR(), 0u);
    EXPECT_EQ(m->ALEV(), 40u);
  }
}

TEST_F(ParserTable, OutOfRangeIsAnnouncedButNotStored) {
  model.SetVarRanges(ConstantVarRanges, false);
  EventLog log;
  model.OnRecString = log.Record("rec");
  model.OnHPOSMchange = log.Record("HPOSM");
  Receive("HP12\r\nHP300\r\n");
  // OnRecString fires for both lines because it reports a recognised name and number, before the
  // range check. HP300 then fails that check, so no second HPOSM follows and receivedString still
  // holds the refused line.
  EXPECT_EQ(log.events, (std::vector<std::string>{"rec", "HPOSM", "rec"}));
  EXPECT_EQ(model.HPOSM(), 12u);
  EXPECT_EQ(model.receivedString(), "HP300");
}

TEST_F(ParserTable, RepliesParsedFollowsTheLastReplyOfAChunk) {
  EventLog log;
  model.OnRecString = log.Record("rec");
  model.OnHPOSMchange = log.Record("HPOSM");
  model.OnRepliesParsed = log.Record("parsed");
  bool parsingInHandler = false;
  model.OnVPOSMchange = [&](TKTR_417_d& m, int) { parsingInHandler = m.Parsing(); };
  Receive("HP12\r\nVP4\r\nHP1");
  // The second rec belongs to VP4, whose own handler does not write to the log. The unfinished HP1
  // stays buffered and does not delay the parsed event.
  EXPECT_EQ(log.events, (std::vector<std::string>{"rec", "HPOSM", "rec", "parsed"}));
  EXPECT_TRUE(parsingInHandler);
  EXPECT_FALSE(model.Parsing());
  // A chunk with no whole reply fires nothing; the one that ends it fires once.
  log.events.clear();
  Receive("3");
  // The CR LF completes HP13 from the buffered HP1 and the 3. The noise line fires nothing and
  // adds no second parsed event.
  Receive("\r\nnoise\r\n");
  EXPECT_EQ(log.events, (std::vector<std::string>{"rec", "HPOSM", "parsed"}));
}

TEST_F(ParserTable, RawModePassesTextThrough) {
  Connect();
  EventLog log;
  model.OnRecString = log.Record("rec");
  model.OnHPOSMchange = log.Record("HPOSM");
  model.SetConMode(MODE_RAW);
  Receive("HP12\r\n");
  // The explicit length keeps the leading NUL, at which a plain string literal would end.
  Receive(std::string("\0\xff:10", 5));
  EXPECT_EQ(log.events, (std::vector<std::string>{"rec", "rec"}));
  EXPECT_EQ(model.HPOSM(), 0u);
  // The two chunks of 6 and 5 bytes come back joined as 11, and reading them empties the store, as
  // the next call shows.
  EXPECT_EQ(model.GetRawString(), std::string("HP12\r\n\0\xff:10", 11));
  EXPECT_EQ(model.GetRawString(), "");
  model.SendRawString(":00000001FF\r");
  EXPECT_EQ(Sent(), ":00000001FF\r");
  // Back in MODE_VAR raw text is neither handed out nor sent.
  model.SetConMode(MODE_VAR);
  Receive("HP");
  EXPECT_EQ(model.GetRawString(), "");
  model.SendRawString("x");
  EXPECT_EQ(Sent(), ":00000001FF\r");
  // This completes the HP received before the two raw calls, so neither of them disturbed the
  // receive buffer.
  Receive("3\r\n");
  EXPECT_EQ(model.HPOSM(), 3u);
}

// Arbitrary bytes are consumed in linear time and leave the model able to parse again.
TEST_F(ParserTable, ArbitraryBytes) {
  std::mt19937 rng(12345);
  std::string noise(1 << 20, '\0');
  for (auto& c : noise) {
    c = char(rng() & 0xFF);
    // Without LF no line can ever end, so the whole mebibyte has to be discarded down to the last
    // ten characters.
    if (c == '\n') c = 'n';
  }
  const auto start = std::chrono::steady_clock::now();
  model.ReceiveChunk(noise);
  EXPECT_EQ(model.ReceiveBuffer().size(), 10u);
  // Step and slice length are drawn separately, from 1 to 7 each, so slices may overlap or leave
  // gaps; substr shortens the one that would pass the end.
  for (size_t i = 0; i < noise.size(); i += 1 + rng() % 7) {
    model.ReceiveChunk(std::string_view(noise).substr(i, 1 + rng() % 7));
    ASSERT_LE(model.ReceiveBuffer().size(), 10u);
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(2));

  // Random lines of random bytes, CR LF included.
  for (int i = 0; i < 20000; ++i) {
    std::string chunk;
    const int len = int(rng() % 24);
    for (int k = 0; k < len; ++k) {
      const unsigned r = rng() % 16;
      // About one draw in sixteen gives a line end and one in sixteen HP, so that some lines come
      // close to real replies.
      chunk += r == 0 ? "\r\n" : r == 1 ? "HP" : std::string(1, char(rng() & 0xFF));
    }
    model.ReceiveChunk(chunk);
    ASSERT_LE(model.ReceiveBuffer().size(), 10u);
  }
  // The leading CR LF ends whatever the random chunks left in the buffer; without it that rest
  // would become part of the HP5 line.
  model.ReceiveChunk("\r\nHP5\r\n");
  EXPECT_EQ(model.HPOSM(), 5u);
  EXPECT_EQ(model.ReceiveBuffer(), "");
}

// A handler that pumps events may bring more text while a chunk is being parsed.
TEST_F(ParserTable, NestedReceiveFromAHandler) {
  std::vector<std::string> lines;
  bool nested = false;
  model.OnRecString = [&](TKTR_417_d& m, int) {
    lines.push_back(m.receivedString());
    if (!nested) {
      // The flag is set before the nested call, since the handler runs again for the lines that
      // follow and would otherwise feed the same text without end.
      nested = true;
      m.ReceiveChunk("VP2\r\nB");
    }
  };
  model.ReceiveChunk("HP1\r\nCL3\r\n");
  model.ReceiveChunk("R4\r\n");
  // While HP1 is handled, CL3 is already waiting, so the nested text queues behind it and VP2
  // comes third. The trailing B stays buffered until R4 completes it as BR4.
  EXPECT_EQ(lines, (std::vector<std::string>{"HP1", "CL3", "VP2", "BR4"}));
  EXPECT_EQ(model.BRGTM(), 4u);
}
