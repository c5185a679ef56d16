/*
 * Runs the model's reply parser beside a slower second reading of the same bytes and stops at the
 * first difference. FuzzReplyStream cuts the input into chunks and gives each one to the fake link
 * and to an Expectation. The Expectation rebuilds the lines, compares the model's number and line
 * parsers with the reference functions on the spot, and records what each reply should store. The
 * model outlives a single input, so its receive buffer is flushed and its channel pointer read
 * before the first chunk; Check runs once, after the last.
 */
#include "fuzz/ReplyStream.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FakeLinkModel.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr size_t kMaxRead = 8192;  // the most the model takes of one datagram or socket read
const std::string kDeviceAddress = "127.0.0.1";
constexpr int kDevicePort = 10500;

// The reply number syntax read the obvious way, with the standard library.
std::optional<int64_t> ReferenceNumber(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  s.remove_prefix(first);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // The sign is already gone here, so "-$10" reads as -16 and "0x1F" as 31, while a lone "0" stays
  // decimal.
  if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  uint64_t magnitude;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  // The number must reach the end of the text: "12 " fails on its trailing space. An unsigned
  // from_chars takes no sign or prefix of its own, so "+-5" and "0x0x1" fail too.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (magnitude > (negative ? uint64_t(1) << 63 : uint64_t(INT64_MAX))) return std::nullopt;
  // Subtracting while unsigned lets a magnitude of 2^63 become INT64_MIN; negating it as int64_t
  // would overflow.
  return negative ? int64_t(0 - magnitude) : int64_t(magnitude);
}

// The first row, in table order, whose reply name starts the line and whose rest is empty
// or a number 0..4294967295: a walk over the whole table.
bool ReferenceMatch(std::string_view line, uint16_t& row, uint32_t& value) {
  for (const tVarRecord& r : VarTable) {
    // A name that fits but is followed by no usable number doesn't end the search, so a later row
    // with a longer name can still match.
    if (!line.starts_with(r.replyName)) continue;
    const std::string_view rest = line.substr(r.replyName.size());
    const std::optional<int64_t> number = rest.empty() ? 0 : ReferenceNumber(rest);
    if (number && *number >= 0 && *number <= int64_t(UINT32_MAX)) {
      row = r.index;
      value = uint32_t(*number);
      return true;
    }
  }
  return false;
}

// What the model must make of the stream.
class Expectation {
 public:
  explicit Expectation(uint32_t pchan) : pchan_(pchan) {}

  void Chunk(std::string_view chunk) {
    buffer_.append(chunk);
    // Line gets a view into buffer_, so the erase must wait until it returns.
    for (size_t at; (at = buffer_.find("\r\n")) != std::string::npos; buffer_.erase(0, at + 2))
      Line(std::string_view(buffer_).substr(0, at));
    // Text without a line end: only its end may still begin a reply.
    if (buffer_.size() > ReplyLineBuffer::kMaxTail) buffer_.erase(0, buffer_.size() - ReplyLineBuffer::kMaxTail);
  }

  void Check(TKTR_417_d& model, const std::vector<std::string>& reported) const {
    FUZZ_CHECK(reported == lines_);
    FUZZ_CHECK(model.ReceiveBuffer() == buffer_);
    for (const auto& [row, value] : registers_) FUZZ_CHECK(model.RegisterValue(row) == value);
    // Per-channel registers read back at the pointer the stream left.
    const uint32_t pchan = model.RegisterValue(VAR_PCHAN);
    FUZZ_CHECK(pchan == pchan_);
    // A pointer of 0 or above kChannelCount selects no single channel; the values of channel 1 are
    // compared then.
    const uint32_t channel = pchan >= 1 && pchan <= kChannelCount ? pchan : 1;
    for (const auto& [key, value] : channels_) {
      if (key.second != channel) continue;
      tVarValue read;
      model.ProcessVar(1, key.first, 0, read);
      // std::get throws on the wrong alternative, so this also checks that B8 rows read back as
      // bool and the others as uint32_t.
      if (VarTable[key.first].type == RegType::B8)
        FUZZ_CHECK(std::get<bool>(read) == (value != 0));
      else
        FUZZ_CHECK(std::get<uint32_t>(read) == value);
    }
  }

 private:
  void Line(std::string_view line) {
    // Trying the line from its first five offsets exercises the number parser even when no reply
    // name matches: "AB12" is also read as "B12", "12", "2" and "".
    for (size_t skip = 0; skip <= 4 && skip <= line.size(); ++skip) {
      int64_t number = 0;
      const std::optional<int64_t> reference = ReferenceNumber(line.substr(skip));
      FUZZ_CHECK(ParseDeviceNumber(line.substr(skip), number) == reference.has_value());
      if (reference) FUZZ_CHECK(number == *reference);
    }
    uint16_t row = 0, referenceRow = 0;
    uint32_t value = 0, referenceValue = 0;
    const bool matched = MatchReplyLine(line, row, value);
    FUZZ_CHECK(matched == ReferenceMatch(line, referenceRow, referenceValue));
    if (!matched) return;
    FUZZ_CHECK(row == referenceRow && value == referenceValue);
    lines_.emplace_back(line);
    switch (VarTable[row].type) {
      case RegType::C:
        registers_[row] = value;
        // Takes effect at once: channel replies later in the same stream are stored under the new
        // pointer.
        if (row == VAR_PCHAN) pchan_ = value;
        break;
      case RegType::B:
        // Only the low byte is kept, so a reply of 256 is expected to read back as 0.
        registers_[row] = value & 0xFF;
        break;
      case RegType::C8:
      case RegType::B8: {
        const uint32_t stored = VarTable[row].type == RegType::B8 ? value & 0xFF : value;
        // Pointer 0 stores to every channel, and a pointer above kChannelCount to none.
        for (uint32_t channel = 1; channel <= kChannelCount; ++channel)
          if (pchan_ == 0 || pchan_ == channel) channels_[{row, channel}] = stored;
        break;
      }
      // Replies of other types must still be reported, but their values aren't compared.
      default:
        break;
    }
  }

  std::string buffer_;
  std::vector<std::string> lines_;
  std::map<uint16_t, uint32_t> registers_;
  std::map<std::pair<uint16_t, uint32_t>, uint32_t> channels_;
  uint32_t pchan_;
};

struct Rig {
  FakeLinkModel links;
  std::vector<std::string> reported;

  explicit Rig(ReplyTransport transport) {
    TKTR_417_d& model = *links.model;
    model.SetIpRemoteAddress(kDeviceAddress);
    model.SetIpRemotePort(kDevicePort);
    switch (transport) {
      case ReplyTransport::Serial:
        model.SetPort("/dev/fuzz");
        model.SetConType(CON_RS232);
        break;
      case ReplyTransport::Udp:
        model.SetConType(CON_UDP);
        break;
      case ReplyTransport::Tcp:
        model.SetConType(CON_TCP);
        links.tcp->connected = true;
        links.tcp->events.onConnect();
        break;
    }
  }
};

}  // namespace

void FuzzReplyStream(ReplyTransport transport, const uint8_t* data, size_t size) {
  // Built by the first call, whose transport then holds for the whole process.
  static Rig rig(transport);
  TKTR_417_d& model = *rig.links.model;
  if (size == 0) return;

  // What the last input left unfinished would start this one's first line.
  model.OnRecString = nullptr;
  model.ReceiveChunk("\r\n");
  FUZZ_CHECK(model.ReceiveBuffer().empty());
  rig.reported.clear();
  model.OnRecString = [](TKTR_417_d& m, int) { rig.reported.push_back(m.receivedString()); };

  static constexpr std::array<uint32_t, 4> kLongestChunk = {1, 8, 64, kMaxRead};
  FuzzRandom random(data[0]);
  const uint32_t longest = kLongestChunk[data[0] % kLongestChunk.size()];
  std::string_view stream = AsText(data + 1, size - 1);
  // Read after the flush, because the flushed remainder may itself have been a reply that moved
  // the pointer.
  Expectation expected(model.RegisterValue(VAR_PCHAN));

  while (!stream.empty()) {
    // The added 1 keeps chunks from being empty, so the loop always ends; substr shortens the last
    // one.
    const std::string_view chunk = stream.substr(0, 1 + random.Below(longest));
    stream.remove_prefix(chunk.size());
    // Sockets: the model takes at most one read's worth and stops at a zero byte.
    const std::string_view taken = chunk.substr(0, kMaxRead).substr(0, chunk.find('\0'));
    switch (transport) {
      case ReplyTransport::Serial:
        rig.links.serial->receive(chunk);
        expected.Chunk(chunk);
        break;
      case ReplyTransport::Udp: {
        // Now and then a datagram from another sender, which the model ignores.
        const uint32_t sender = random.Below(8);
        const std::string address = sender == 1 ? "127.0.0.2" : kDeviceAddress;
        const int port = sender == 2 ? kDevicePort + 1 : kDevicePort;
        rig.links.udp->read(chunk, address, port);
        // An ignored datagram leaves no gap: the text before and after it joins into one line.
        if (sender != 1 && sender != 2) expected.Chunk(taken);
        break;
      }
      case ReplyTransport::Tcp:
        rig.links.tcp->events.onRead(chunk);
        expected.Chunk(taken);
        break;
    }
  }
  expected.Check(model, rig.reported);
}
