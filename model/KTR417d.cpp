/*
 * Keeps a mirror of a device's registers and talks to the device in short texts, a decimal value
 * followed by a mnemonic, over serial, UDP or TCP. Incoming text enters through ReceiveChunk into
 * rx_; in variable mode ParseReceivedString cuts it into replies and ProcessVar stores them and
 * fires the change events. ConnectionTimer walks state_ through opening, probing, loading and
 * polling, and device code replies handled in ProcessVar move it on. Closing a transport sets
 * state_ back to 0. A configuration file is replayed line by line, where the reply to one line
 * releases the next.
 */
#include "model/KTR417d.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "common/ManualTimer.h"
#include "model/TextFile.h"

namespace {

// Inert stand-ins for parts the owner did not give.
class NullSerial : public ISerialLink {
 public:
  void SetReceiveCallBack(std::function<void(std::string_view)>) override {}
  void SetPortName(const std::string& name) override { name_ = name; }
  const std::string& PortName() const override { return name_; }
  void SetBaud(uint32_t) override {}
  void Open() override { opened_ = true; }
  void Close() override { opened_ = false; }
  bool Opened() const override { return opened_; }
  void SendString(std::string_view) override {}
  void ResetPort() override {}

 private:
  std::string name_;
  bool opened_ = false;
};

class NullUdp : public IUdpLink {
 public:
  void SetOnRead(std::function<void(std::string_view, const std::string&, int)>) override {}
  void SetLocalPort(int) override {}
  bool Active() const override { return active_; }
  // The assignment is also the result, so activation succeeds at once.
  bool Activate(std::string&) override { return active_ = true; }
  void Deactivate() override { active_ = false; }
  bool SendTo(std::string_view, const std::string&, int, std::string&) override { return true; }

 private:
  bool active_ = false;
};

class NullTcp : public ITcpLink {
 public:
  void SetEvents(Events) override {}
  void SetAddress(const std::string&) override {}
  void SetPort(int) override {}
  bool Active() const override { return false; }
  // Reports success while Active() stays false: a connection on this part remains pending and
  // TransmitString sends nothing through it.
  bool Open() override { return true; }
  void Close() override {}
  void Send(std::string_view) override {}
};

// The type column of Registers.def is pasted onto TKTR_EVPTR_ to choose one of these. OCTET and
// PORT give nullptr because one such reply fires a whole group of events, which ProcessVar does
// itself.
#define TKTR_EVPTR_C(event) &TKTR_417_d::event
#define TKTR_EVPTR_B TKTR_EVPTR_C
#define TKTR_EVPTR_C8 TKTR_EVPTR_C
#define TKTR_EVPTR_B8 TKTR_EVPTR_C
#define TKTR_EVPTR_TEXT TKTR_EVPTR_C
#define TKTR_EVPTR_OCTET(event) nullptr
#define TKTR_EVPTR_PORT(event) nullptr

// The change event of each row; the address and port rows fire their own groups.
const std::array<TKTR417NotifyEvent TKTR_417_d::*, kVarCount> kRowEvent = {
#define TKTR_REG(row, cmd, reply, prop, event, type, save, mn, mx, w, meaning) TKTR_EVPTR_##type(event),
#include "model/Registers.def"
#undef TKTR_REG
};

// A device code from this list lets the supervisor go on. Another code is still stored in the
// mirror, but moves the state only while forceConn_ is set.
constexpr bool IsAcceptedDeviceCode(uint32_t code) {
  return (code >= 41 && code <= 50) || code == 70 || code == 66 || code == 88 || code == 89;
}

// Received data ends at the first zero byte.
std::string_view UpToZero(std::string_view data) { return data.substr(0, data.find('\0')); }

constexpr size_t kMaxRead = 8192;

// The last row whose command mnemonic is the text, -1 when none.
int LastRowWithMnemonic(std::string_view mnemonic) {
  // Searched from the end, so a mnemonic shared by several rows resolves to the last one. The
  // check of a file and its replay both use this, so they agree on the row.
  for (int row = kVarCount - 1; row >= 0; --row)
    if (VarTable[row].mnemonic == mnemonic) return row;
  return -1;
}

// A line of a configuration file: a signed decimal value, then the mnemonic of a register
// the file saves, or of the channel pointer.
bool IsMiniConfigLine(std::string_view line) {
  // Splits the line where the number ends: "-1" and a mnemonic gives 2, the value -1 and the rest
  // as mnemonic. Without any digit from_chars fails and the line is refused.
  size_t digitsEnd = line.starts_with('-') ? 1 : 0;
  while (digitsEnd < line.size() && line[digitsEnd] >= '0' && line[digitsEnd] <= '9') ++digitsEnd;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(line.data(), line.data() + digitsEnd, value);
  if (ec != std::errc() || end != line.data() + digitsEnd) return false;
  // Covers signed and unsigned 32-bit values together, since MiniConfigValueText writes both
  // kinds.
  if (value < INT32_MIN || value > int64_t(UINT32_MAX)) return false;
  const int row = LastRowWithMnemonic(line.substr(digitsEnd));
  // The channel pointer is accepted whatever its own save kind, because MiniConfigLines puts one
  // ahead of each per-channel value.
  return row == VAR_PCHAN || (row >= 0 && VarTable[row].saveKind != SAVE_NONE);
}

// A value read back from the mirror as the configuration file writes it.
std::string MiniConfigValueText(const tVarValue& v) {
  // True is written as -1, which IsMiniConfigLine accepts as a signed value.
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "-1" : "0";
  if (const int32_t* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const uint32_t* u = std::get_if<uint32_t>(&v)) return std::to_string(*u);
  return "0";
}

}  // namespace

TKTR_417_d::TKTR_417_d(LinkParts parts)
    : serial_(std::move(parts.serial)),
      udp_(std::move(parts.udp)),
      tcp_(std::move(parts.tcp)),
      timer_(std::move(parts.timer)),
      replayTimer_(std::move(parts.replayTimer)) {
  // Missing parts are filled in before anything else, so the other methods use these pointers
  // without testing them.
  if (!serial_) serial_ = std::make_unique<NullSerial>();
  if (!udp_) udp_ = std::make_unique<NullUdp>();
  if (!tcp_) tcp_ = std::make_unique<NullTcp>();
  if (!timer_) timer_ = std::make_unique<ManualTimer>();
  if (!replayTimer_) replayTimer_ = std::make_unique<ManualTimer>();

  // The callbacks capture this, which is why the destructor takes them back.
  serial_->SetReceiveCallBack([this](std::string_view text) { ComPortReceive(text); });
  udp_->SetOnRead([this](std::string_view data, const std::string& address, int port) {
    UDPServerRead(data, address, port);
  });
  udp_->SetLocalPort(ipLocalPort_);
  tcp_->SetEvents({[this] { ClientSocketConnect(); },
                   [this](std::string_view data) { ClientSocketRead(data); },
                   [this](const std::string& reason) { ClientSocketError(reason); }});
  tcp_->SetAddress(ipRemoteAddress_);
  tcp_->SetPort(ipRemotePort_);
  timer_->SetOnTick([this] { ConnectionTimer(); });
  RestartTimer(3000);
  // RestartTimer also starts the timer; it has to stay off until SetConType chooses a connection.
  timer_->SetEnabled(false);
  replayTimer_->SetOnTick([this] { MiniConfigTimedOut(); });
  replayTimer_->SetInterval(kMiniConfigReplyTimeoutMs);
  // With Reset set, the table just gives the number of rows to put back to a default VarRange.
  SetVarRanges(ConstantVarRanges, true);
}

TKTR_417_d::~TKTR_417_d() {
  // Timers and callbacks are detached before the transports close, so closing them cannot call
  // back into an object that is going away.
  timer_->SetEnabled(false);
  timer_->SetOnTick(nullptr);
  replayTimer_->SetEnabled(false);
  replayTimer_->SetOnTick(nullptr);
  serial_->SetReceiveCallBack(nullptr);
  udp_->SetOnRead(nullptr);
  tcp_->SetEvents({});
  CloseAllTransports();
}

// ---------------------------------------------------------------- Protocol

void TKTR_417_d::SendVar(uint16_t Index, uint32_t Value) {
  if (!SendsWrites() || Index >= kVarCount) return;
  // The value comes directly before the mnemonic, with no blank and no line end.
  std::string text = std::to_string(Value);
  text += VarTable[Index].mnemonic;
  TransmitString(text);
  // Stored before the event, so a handler of OnSentString finds the text just sent.
  sentString_ = std::move(text);
  Fire(OnSentString);
}

void TKTR_417_d::QueryVar(uint16_t Index) {
  // Silent outside variable mode, so the supervisor's polling does not mix with a raw transfer.
  if (conMode_ != MODE_VAR || Index >= kVarCount) return;
  std::string text(VarTable[Index].mnemonic);
  TransmitString(text);
  sentString_ = std::move(text);
  Fire(OnSentString);
}

// Goes straight to TransmitString: it is not held back by SendsWrites and does not change
// sentString_.
void TKTR_417_d::SendQueryAll() {
  std::string text = "1";
  text += VarTable[VAR_QUERYALL].mnemonic;
  text += "\r\n";
  TransmitString(text);
}

void TKTR_417_d::TransmitString(std::string_view Text) {
  switch (conType_) {
    case CON_RS232:
      serial_->SendString(Text);
      break;
    case CON_UDP:
      // On a closed socket the text is dropped, not queued.
      if (udp_->Active()) {
        std::string error;
        if (!udp_->SendTo(Text, ipRemoteAddress_, ipRemotePort_, error)) {
          // The supervisor reopens the socket on its next cycle.
          CloseUDP();
          ReportTransportError(TransportFailureKind::UdpSend, RemoteEndpoint(), error);
        }
      }
      break;
    case CON_TCP:
      if (tcp_->Active()) tcp_->Send(Text);
      break;
    case CON_NONE:
    case CON_AMX:
      break;
  }
}

std::string TKTR_417_d::GetRawString() {
  // In variable mode the received text belongs to ParseReceivedString, so nothing is handed out.
  if (conMode_ != MODE_RAW) return {};
  return rx_.TakeAll();
}

void TKTR_417_d::SendRawString(std::string_view Text) {
  if (conMode_ == MODE_RAW) TransmitString(Text);
}

void TKTR_417_d::ReceiveChunk(std::string_view Chunk) {
  rx_.Append(Chunk);
  // Outside variable mode the text stays in rx_, and OnRecString tells the owner to fetch it with
  // GetRawString.
  if (conMode_ == MODE_VAR)
    ParseReceivedString();
  else
    Fire(OnRecString);
}

void TKTR_417_d::ParseReceivedString() {
  // Any text shows that the device is alive and puts the timeout of a waiting state off by another
  // 2000 ms. State 2 is left out because its 1 ms step must come soon.
  if (state_ == 1 || (state_ >= 3 && state_ <= 6)) RestartTimer(2000);
  // A handler that runs a nested event loop may bring more text: the running loop takes it.
  if (parsing_) return;
  bool handled = false;
  {
    // Clears parsing_ even when a handler throws; otherwise later text would pile up in rx_
    // unparsed.
    struct Guard {
      TKTR_417_d& m;
      ~Guard() {
        m.rx_.TrimTail();
        m.parsing_ = false;
      }
    } guard{*this};
    parsing_ = true;
    std::string& line = line_;
    while (rx_.NextLine(line)) {
      uint16_t row;
      uint32_t value;
      // A line that is no reply is skipped without an event.
      if (!MatchReplyLine(line, row, value)) continue;
      // Swapped, not copied: the handler reads the line in receivedString_, and the old buffer is
      // reused for the next one.
      receivedString_.swap(line);
      Fire(OnRecString);
      ProcessVar(0, row, value);
      handled = true;
    }
  }
  // Fired once per batch and after the guard has ended, so text brought in by this handler is
  // parsed normally.
  if (handled) Fire(OnRepliesParsed);
}

void TKTR_417_d::SetVarRanges(std::span<const VarRange> Ranges, bool Reset) {
  const size_t count = std::min(Ranges.size(), size_t(kVarCount));
  // Rows beyond the shorter of the two tables keep their range.
  for (size_t i = 0; i < count; ++i) ranges_[i] = Reset ? VarRange{} : Ranges[i];
}

// ---------------------------------------------------------------- Register processing

TKTR417NotifyEvent* TKTR_417_d::ChangeEventOf(uint16_t Index) {
  if (Index >= kVarCount || !kRowEvent[Index]) return nullptr;
  return &(this->*kRowEvent[Index]);
}

// Mode 0 stores a received Value in the mirror and fires the events; Mode 1 copies the mirror into
// V and fires none. Channel rows act on the channel in VAR_PCHAN and address rows on the address
// in VAR_PADIP, so the pointer has to be in the mirror before the value it belongs to. V keeps its
// content when no case sets it.
void TKTR_417_d::ProcessVar(uint8_t Mode, uint16_t Index, uint32_t Value, tVarValue& V) {
  if (Index >= kVarCount) return;
  // Taken before the end of the method overwrites it: two device codes in a row fire ONRS232busy.
  const uint16_t previous = lastProcessedVar_;
  const RegType type = VarTable[Index].type;
  const uint32_t pchan = regs_[VAR_PCHAN];
  const uint32_t padip = regs_[VAR_PADIP];

  // A value outside the row's range is dropped without an event, but it still counts as an answer
  // at the end of the method.
  if (Mode == 0 && Value >= ranges_[Index].Min && Value <= ranges_[Index].Max) {
    switch (type) {
      case RegType::C:
        regs_[Index] = Value;
        if (Index == VAR_DEV && (IsAcceptedDeviceCode(Value) || forceConn_)) {
          // In state 1 this is the first answer, and the link is declared up 1 ms later. In state
          // 6 it answers a poll, and going back to 5 keeps the polling running; without it the
          // timer would take state 6 to 0.
          if (state_ == 1) {
            RestartTimer(1);
            state_ = 2;
          } else if (state_ == 6) {
            state_ = 5;
          }
        }
        Fire(this->*kRowEvent[Index]);
        if (Index == VAR_DEV && (previous == VAR_DEV || rs232Busy_)) Fire(ONRS232busy);
        break;
      case RegType::B:
        // The low byte alone counts, so 256 is stored as 0 and reads back as false.
        regs_[Index] = Value & 0xFF;
        Fire(this->*kRowEvent[Index]);
        break;
      case RegType::C8:
      case RegType::B8: {
        const uint32_t stored = type == RegType::B8 ? Value & 0xFF : Value;
        auto& elements = channels_[ChannelSlot[Index]];
        // Pointer 0 addresses all channels at once. Element 0 is not written, and a pointer beyond
        // kChannelCount stores nothing.
        if (pchan == 0)
          std::fill(elements.begin() + 1, elements.end(), stored);
        else if (pchan <= kChannelCount)
          elements[pchan] = stored;
        Fire(this->*kRowEvent[Index]);
        break;
      }
      case RegType::OCTET: {
        // Indexed by octet first, then by address 1 to 3; pointer 0 sets this octet in all three
        // addresses.
        auto& octet = octets_[Index - VAR_IP4];
        if (padip == 0)
          std::fill(octet.begin() + 1, octet.end(), int32_t(Value));
        else if (padip <= 3)
          octet[padip] = int32_t(Value);
        UpdateIpStrings();
        Fire(OnLOCAL_IPchange);
        Fire(OnREMOTE_IPchange);
        Fire(OnGATEWAY_IPchange);
        break;
      }
      case RegType::PORT:
        // Pointer 0 sets both ports, 1 the local and 2 the remote one; with another pointer the
        // value is not kept.
        if (padip == 0 || padip == 1) localPort_ = int32_t(Value);
        if (padip == 0 || padip == 2) remotePort_ = int32_t(Value);
        Fire(OnLOCAL_PORTchange);
        Fire(OnREMOTE_PORTchange);
        break;
      case RegType::TEXT:
        netmask_ = NetmaskToString(int32_t(Value));
        Fire(OnNETMASKchange);
        break;
    }
  } else if (Mode == 1) {
    switch (type) {
      case RegType::C:
        V = regs_[Index];
        break;
      case RegType::B:
        V = regs_[Index] != 0;
        break;
      case RegType::C8:
        V = ChannelElement(Index, pchan);
        break;
      case RegType::B8:
        V = ChannelElement(Index, pchan) != 0;
        break;
      case RegType::OCTET:
        // Pointer 0 names no single address, so there is nothing to read and V stays as it is.
        if (padip >= 1 && padip <= 3) V = octets_[Index - VAR_IP4][padip];
        break;
      case RegType::PORT:
        break;
      case RegType::TEXT:
        V = uint32_t(0);
        break;
    }
  }
  lastProcessedVar_ = Index;
  // The reply to a configuration line releases the next one, accepted or not.
  if (Mode == 0 && Index == miniAwaited_ && miniSending_) SendNextMiniConfigLine();
}

void TKTR_417_d::UpdateIpStrings() {
  for (int address = 1; address <= 3; ++address) {
    // Addresses count from 1 in octets_ but from 0 in ipText_.
    std::string& text = ipText_[address - 1];
    text.clear();
    for (int octet = 0; octet < 4; ++octet) {
      if (octet) text += '.';
      text += std::to_string(octets_[octet][address]);
    }
  }
}

std::string TKTR_417_d::NetmaskToString(int32_t HostBits) {
  // 32 host bits or more leave no network bits: 0.0.0.0.
  const uint64_t p = HostBits <= 0 ? 1 : uint64_t(1) << std::min(HostBits, 32);
  // For 8 host bits p is 256, and 2^32 - 256 is 0xFFFFFF00, or 255.255.255.0. With 0 bits p is 1
  // and the mask is 255.255.255.255. The 64-bit type is needed because p reaches 2^32.
  const uint32_t mask = uint32_t((uint64_t(1) << 32) - p);
  return std::to_string(mask >> 24) + "." + std::to_string((mask >> 16) & 0xFF) + "." +
         std::to_string((mask >> 8) & 0xFF) + "." + std::to_string(mask & 0xFF);
}

bool TKTR_417_d::ParseIpAddress(std::string_view Text, int32_t& a, int32_t& b, int32_t& c, int32_t& d) {
  // The results are 0 on failure: the parts are collected aside and copied out once all four are
  // good.
  a = b = c = d = 0;
  int32_t parts[4];
  for (int i = 0; i < 4; ++i) {
    std::string_view part = Text;
    if (i < 3) {
      const size_t dot = Text.find('.');
      if (dot == std::string_view::npos) return false;
      part = Text.substr(0, dot);
      Text.remove_prefix(dot + 1);
    }
    int64_t value;
    if (!ParseDeviceNumber(part, value) || value < 0 || value > 255) return false;
    parts[i] = int32_t(value);
  }
  a = parts[0];
  b = parts[1];
  c = parts[2];
  d = parts[3];
  return true;
}

// ---------------------------------------------------------------- Mini-configuration file

std::vector<std::string> TKTR_417_d::MiniConfigLines() {
  std::vector<std::string> lines;
  const uint32_t pchan = regs_[VAR_PCHAN];
  tVarValue v;
  for (const auto& r : VarTable) {
    if (r.saveKind == SAVE_ONCE) {
      ProcessVar(1, r.index, 0, v);
      lines.push_back(MiniConfigValueText(v) + std::string(r.mnemonic));
    } else if (r.saveKind == SAVE_PER_CHANNEL) {
      for (uint32_t channel = 1; channel <= kChannelCount; ++channel) {
        // ProcessVar reads the channel the mirror's pointer names, so the pointer is moved through
        // the channels. Each value gets its own pointer line ahead of it, which makes the replay
        // address the same channel.
        regs_[VAR_PCHAN] = channel;
        lines.push_back(std::to_string(channel) + std::string(VarTable[VAR_PCHAN].mnemonic));
        ProcessVar(1, r.index, 0, v);
        lines.push_back(MiniConfigValueText(v) + std::string(r.mnemonic));
      }
    }
  }
  // The device's own pointer did not move: neither does its mirror.
  regs_[VAR_PCHAN] = pchan;
  return lines;
}

void TKTR_417_d::SetPropertyVarSaveMiniConfigToFile(const std::string& FileName) {
  WriteTextLines(FileName, MiniConfigLines());
}

void TKTR_417_d::SetPropertyVarLoadMiniConfigToFile(const std::string& FileName) {
  // A running replay is stopped first and is not resumed if the new file is refused.
  miniSending_ = false;
  replayTimer_->SetEnabled(false);
  std::vector<std::string> lines;
  size_t number = 0;
  for (auto& line : ReadTextLines(FileName)) {
    // Empty lines count too, so the number in the message fits the file.
    ++number;
    if (line.empty()) continue;
    if (!IsMiniConfigLine(line))
      throw EMiniConfigError("Line " + std::to_string(number) + " of " + FileName +
                             " is not a configuration line: " + line);
    lines.push_back(std::move(line));
  }
  if (lines.empty()) throw EMiniConfigError(FileName + " holds no configuration line.");
  // Reached after every line has been checked, so a file with one bad line sends nothing at all.
  miniLines_ = std::move(lines);
  miniFile_ = FileName;
  miniLine_ = 0;
  miniSending_ = true;
  SendNextMiniConfigLine();
}

void TKTR_417_d::SendNextMiniConfigLine() {
  const size_t count = miniLines_.size();
  if (miniLine_ < count) {
    const std::string& line = miniLines_[miniLine_];
    TransmitString(line);
    // In ASCII ':' follows '9', so this skips the minus sign and the digits and stops at the
    // mnemonic.
    const auto first = std::find_if(line.begin(), line.end(), [](char c) { return uint8_t(c) > ':'; });
    const int row = LastRowWithMnemonic(std::string_view(line).substr(size_t(first - line.begin())));
    // ProcessVar compares each reply with this row to decide when to send the next line.
    if (row >= 0) miniAwaited_ = uint16_t(row);
    ++miniLine_;
  }
  // The replay ends with the sending of the last line; no reply to it is awaited.
  if (miniLine_ >= count) miniSending_ = false;
  // After 3 of 8 lines this gives 37, rounded down. The product is 64-bit so that long files
  // cannot overflow it.
  miniProgress_ = count ? uint32_t(uint64_t(miniLine_) * 100 / count) : 0;
  // Off and on again, so each line gets the full waiting time.
  replayTimer_->SetEnabled(false);
  if (miniSending_) replayTimer_->SetEnabled(true);
  Fire(OnVarNroLigneMiniConfigOfFile);
}

void TKTR_417_d::MiniConfigTimedOut() {
  replayTimer_->SetEnabled(false);
  if (!miniSending_) return;
  miniSending_ = false;
  // miniLine_ has already moved past the line sent, so the unanswered one is at miniLine_ - 1. The
  // number in the message counts the lines sent, without the file's empty ones.
  const std::string line = miniLine_ >= 1 && miniLine_ <= miniLines_.size() ? miniLines_[miniLine_ - 1] : "";
  const std::string message = "The device did not answer line " + std::to_string(miniLine_) + " of " +
                              miniFile_ + " (" + line + "): the configuration was not sent completely.";
  if (OnMiniConfigFailed) OnMiniConfigFailed(*this, message);
}

// ---------------------------------------------------------------- Register properties

void TKTR_417_d::WriteAddress(uint32_t pointer, std::string_view text) {
  int32_t part[4];
  if (!ParseIpAddress(text, part[0], part[1], part[2], part[3])) return;
  // The pointer goes first because the device applies the four octets to the address it names. A
  // text that is no address sends nothing, not even the pointer.
  SendVar(VAR_PADIP, pointer);
  for (int i = 0; i < 4; ++i) SendVar(uint16_t(VAR_IP4 + i), uint32_t(part[i]));
}

void TKTR_417_d::WritePort(uint32_t pointer, int32_t value) {
  SendVar(VAR_PADIP, pointer);
  // The register holds 0..65535: anything else would reach the device as another number.
  if (value >= 0 && value <= 65535) SendVar(VAR_PORT, uint32_t(value));
}

void TKTR_417_d::SetNETMASK(std::string_view Text) {
  int32_t a, b, c, d;
  if (!ParseIpAddress(Text, a, b, c, d)) return;
  const uint32_t mask = uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
  SendVar(VAR_NETMASK, uint32_t(std::bit_width(0xFFFFFFFFu - mask)));
}

// ---------------------------------------------------------------- Connection supervisor

void TKTR_417_d::RestartTimer(int ms) {
  // Stopped first, so the new interval counts in full from now.
  timer_->SetEnabled(false);
  timer_->SetInterval(ms);
  timer_->SetEnabled(true);
}

void TKTR_417_d::ClearLinkState(bool clearDEV) {
  // Each event is fired for a real change, so repeated cycles without a device stay quiet.
  if (clearDEV && regs_[VAR_DEV] != 0) {
    regs_[VAR_DEV] = 0;
    Fire(OnDEVchange);
  }
  if (connected_) {
    connected_ = false;
    Fire(OnConnected);
  }
}

// State 0 reopens and clears the link, 1 asks for the device code every 2000 ms, 2 declares the
// link up, 3 requests all registers, 4 follows when their replies have ended, 5 polls the device
// code and 6 waits for the answer. ProcessVar takes 1 to 2 and 6 back to 5; without an answer 6
// falls to 0.
void TKTR_417_d::ConnectionTimer() {
  switch (state_) {
    case 0:
      // A forced connection skips the probing and counts as up without a device code.
      if (forceConn_) {
        RestartTimer(2000);
        state_ = 2;
        RestartTimer(1);
        break;
      }
      // A socket dropped by an error or by the peer is opened again once per cycle.
      if (conType_ == CON_UDP && !udp_->Active())
        OpenUDP();
      else if (conType_ == CON_TCP && !tcp_->Active())
        OpenTCP();
      state_ = 1;
      RestartTimer(2000);
      // A transfer owns the link: the device keeps its code meanwhile.
      ClearLinkState(conMode_ == MODE_VAR);
      break;
    case 1:
      RestartTimer(2000);
      QueryVar(VAR_DEV);
      break;
    case 2:
      state_ = 3;
      RestartTimer(2000);
      if (!connected_) {
        connected_ = true;
        Fire(OnConnected);
      }
      break;
    case 3:
      state_ = 4;
      SendQueryAll();
      // Each batch of replies restarts these 2000 ms, so state 4 comes after a pause and not in
      // the middle of the answers.
      RestartTimer(2000);
      break;
    case 4:
      state_ = 5;
      RestartTimer(1);
      break;
    case 5:
      state_ = 6;
      QueryVar(VAR_DEV);
      RestartTimer(2000);
      break;
    case 6:
      // No answer came in time: start over, or just poll again while the connection is forced.
      state_ = forceConn_ ? 5 : 0;
      RestartTimer(1);
      break;
    default:
      state_ = 0;
      break;
  }
}

void TKTR_417_d::SetForceConn(bool Value) {
  if (Value == forceConn_) return;
  forceConn_ = Value;
  if (Value) {
    state_ = 2;
    RestartTimer(1);
  } else {
    RestartTimer(1);
    state_ = 0;
  }
}

void TKTR_417_d::SetVorel_s_plug_and_play(bool Value) {
  // True restarts the supervisor's cycle at its next tick; false changes nothing.
  if (Value) state_ = 0;
}

// ---------------------------------------------------------------- Transports

void TKTR_417_d::ReportTransportError(TransportFailureKind kind, std::string where, std::string reason) {
  if (OnTransportError) OnTransportError(*this, TransportFailure{kind, std::move(where), std::move(reason)});
}

std::string TKTR_417_d::RemoteEndpoint() const { return ipRemoteAddress_ + ":" + std::to_string(ipRemotePort_); }

bool TKTR_417_d::OpenRS232() {
  // No port chosen yet is not a failure, so neither an error nor OnTransportOpen is fired.
  if (serial_->PortName().empty()) return true;
  try {
    serial_->Open();
  } catch (const EComError& e) {
    ReportTransportError(TransportFailureKind::SerialOpen, serial_->PortName(), e.Reason());
    return false;
  }
  Fire(OnTransportOpen);
  return true;
}

void TKTR_417_d::CloseRS232() {
  state_ = 0;
  serial_->Close();
}

bool TKTR_417_d::OpenUDP() {
  if (udp_->Active()) return true;
  state_ = 0;
  std::string error;
  if (!udp_->Activate(error)) {
    // Puts the socket back to inactive before the error is reported, so the supervisor can try it
    // again.
    udp_->Deactivate();
    ReportTransportError(TransportFailureKind::UdpBind, std::to_string(ipLocalPort_), error);
    return false;
  }
  Fire(OnTransportOpen);
  return true;
}

void TKTR_417_d::CloseUDP() {
  state_ = 0;
  if (udp_->Active()) udp_->Deactivate();
}

bool TKTR_417_d::OpenTCP() {
  // A connection still under way counts as open, so the supervisor's cycles do not start a second
  // one.
  if (tcp_->Active() || tcpConnecting_) return true;
  tcpConnecting_ = true;
  state_ = 0;
  if (!tcp_->Open()) {
    tcp_->Close();
    tcpConnecting_ = false;
    return false;
  }
  // This just means the attempt has started; OnTransportOpen follows from ClientSocketConnect.
  return true;
}

void TKTR_417_d::CloseTCP() {
  tcpConnecting_ = false;
  state_ = 0;
  tcp_->Close();
}

void TKTR_417_d::CloseAllTransports() {
  CloseRS232();
  CloseUDP();
  CloseTCP();
}

void TKTR_417_d::ComPortReceive(std::string_view Text) {
  // Text from a transport that is not selected is ignored.
  if (conType_ == CON_RS232) ReceiveChunk(Text);
}

void TKTR_417_d::UDPServerRead(std::string_view Data, const std::string& SenderAddress, int SenderPort) {
  // Datagrams from any address or port but the configured remote are dropped.
  if (conType_ != CON_UDP || SenderAddress != ipRemoteAddress_ || SenderPort != ipRemotePort_) return;
  ReceiveChunk(UpToZero(Data.substr(0, kMaxRead)));
}

void TKTR_417_d::ClientSocketRead(std::string_view Data) {
  if (conType_ != CON_TCP || Data.empty()) return;
  ReceiveChunk(UpToZero(Data.substr(0, kMaxRead)));
}

void TKTR_417_d::ClientSocketError(const std::string& Reason) {
  // Read before CloseTCP clears tcpConnecting_, which tells a failed attempt from a lost
  // connection.
  const TransportFailureKind kind = tcpConnecting_ ? TransportFailureKind::TcpConnect : TransportFailureKind::TcpClosed;
  // Closed here; the supervisor's next cycle connects again.
  CloseTCP();
  ReportTransportError(kind, RemoteEndpoint(), Reason);
}

void TKTR_417_d::ClientSocketConnect() {
  tcpConnecting_ = false;
  Fire(OnTransportOpen);
}

// ---------------------------------------------------------------- Connection settings

bool TKTR_417_d::TransportOpen() const {
  switch (conType_) {
    case CON_RS232:
      return serial_->Opened();
    case CON_UDP:
      return udp_->Active();
    case CON_TCP:
      return tcp_->Active();
    default:
      return false;
  }
}

void TKTR_417_d::SetConType(tConnectionType Value) {
  // Choosing the same type again reports it but leaves the open link alone.
  if (Value == conType_) {
    Fire(OnConTypechange);
    return;
  }
  switch (conType_) {
    case CON_RS232:
      CloseRS232();
      break;
    case CON_UDP:
      CloseUDP();
      break;
    case CON_TCP:
      CloseTCP();
      break;
    default:
      break;
  }
  conType_ = Value;
  switch (Value) {
    case CON_RS232:
      OpenRS232();
      break;
    case CON_UDP:
      OpenUDP();
      break;
    case CON_TCP:
      OpenTCP();
      break;
    case CON_NONE:
      CloseAllTransports();
      break;
    case CON_AMX:
      break;
  }
  // Runs even if the opening above failed, since the supervisor tries UDP and TCP again from state
  // 0.
  timer_->SetEnabled(Value != CON_NONE);
  if (!forceConn_) {
    state_ = 0;
    ClearLinkState();
  }
  Fire(OnConTypechange);
}

void TKTR_417_d::SetConMode(tConnectionMode Value) {
  conMode_ = Value;
  // Back from a transfer the link counts as up at once, if there is a link at all.
  if (TransportOpen()) connected_ = true;
  // The next tick polls the device, so one that stays silent is still noticed in state 6.
  state_ = 5;
}

void TKTR_417_d::SetPort(const std::string& Value) {
  try {
    // Closed under the old name first, so the previous device is released.
    if (serial_->Opened()) CloseRS232();
    serial_->SetPortName(Value);
    if (conType_ == CON_RS232) OpenRS232();
  } catch (const std::exception&) {
    // An empty name makes OpenRS232 do nothing until another port is chosen.
    serial_->SetPortName({});
  }
}

void TKTR_417_d::SetBaudRate(uint32_t Value) {
  try {
    if (serial_->Opened()) CloseRS232();
    serial_->SetBaud(Value);
    if (conType_ == CON_RS232) OpenRS232();
  } catch (const EComError& e) {
    // OpenRS232 handles its own open failures, so this is mainly a rate refused by SetBaud. The
    // port falls back to 9600 and is opened again if serial is selected.
    ReportTransportError(TransportFailureKind::SerialSettings, serial_->PortName(), e.Reason());
    if (serial_->Opened()) CloseRS232();
    serial_->ResetPort();
    serial_->SetBaud(9600);
    if (conType_ == CON_RS232) OpenRS232();
  }
}

void TKTR_417_d::SetIpLocalPort(int32_t Value) {
  if (conType_ == CON_UDP) CloseUDP();
  udp_->SetLocalPort(Value);
  ipLocalPort_ = Value;
  if (conType_ == CON_UDP) OpenUDP();
  Fire(OnIpLocalPortchange);
}

void TKTR_417_d::SetIpRemotePort(int32_t Value) {
  if (Value != ipRemotePort_) {
    if (conType_ == CON_UDP) {
      CloseUDP();
      OpenUDP();
    }
    // The TCP client gets the port between closing and opening, so the new connection uses it. UDP
    // needs no such step: ipRemotePort_ is read at each send and receive.
    if (conType_ == CON_TCP) CloseTCP();
    tcp_->SetPort(Value);
    if (conType_ == CON_TCP) OpenTCP();
  }
  ipRemotePort_ = Value;
  Fire(OnIpRemotePortchange);
}

void TKTR_417_d::SetIpRemoteAddress(const std::string& Value) {
  if (Value != ipRemoteAddress_) {
    if (conType_ == CON_UDP) {
      CloseUDP();
      OpenUDP();
    }
    // Same order as for the remote port: the address must be set before the client connects again.
    if (conType_ == CON_TCP) CloseTCP();
    tcp_->SetAddress(Value);
    if (conType_ == CON_TCP) OpenTCP();
  }
  ipRemoteAddress_ = Value;
  Fire(OnIpRemoteAddresschange);
}
