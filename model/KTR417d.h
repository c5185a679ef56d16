#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/LinkInterfaces.h"
#include "model/ReplyParser.h"
#include "model/VarTable.h"

class TKTR_417_d;

// Every event of the model: the model itself and its Tag.
using TKTR417NotifyEvent = std::function<void(TKTR_417_d& Sender, int nroBrenk)>;
// A message for the operator.
using TKTR417MessageEvent = std::function<void(TKTR_417_d& Sender, const std::string& Message)>;

// What failed on the link.
enum class TransportFailureKind : uint8_t {
  SerialOpen,      // the serial port cannot be opened
  SerialSettings,  // the serial line refused a setting
  UdpBind,         // the local UDP port cannot be used
  UdpSend,         // a datagram could not be sent
  TcpConnect,      // the TCP connection could not be made
  TcpClosed,       // the TCP connection was closed or broke
};
// A transport that could not be opened or stopped working: what, where and the system's reason.
struct TransportFailure {
  TransportFailureKind kind = TransportFailureKind::SerialOpen;
  std::string where;  // the serial port, the local UDP port, or address:port
  std::string reason;

  bool operator==(const TransportFailure&) const = default;
};
using TKTR417TransportErrorEvent = std::function<void(TKTR_417_d& Sender, const TransportFailure& Failure)>;

enum tConnectionType : uint8_t { CON_NONE, CON_RS232, CON_UDP, CON_TCP, CON_AMX };
enum tConnectionMode : uint8_t { MODE_VAR, MODE_RAW };

// A register read back by ProcessVar mode 1.
using tVarValue = std::variant<std::monostate, uint32_t, bool, int32_t>;

// A configuration file that cannot be replayed.
class EMiniConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parts the model drives; any left empty is replaced by an inert one.
struct LinkParts {
  std::unique_ptr<ISerialLink> serial;
  std::unique_ptr<IUdpLink> udp;
  std::unique_ptr<ITcpLink> tcp;
  std::unique_ptr<ILinkTimer> timer;        // the connection supervisor
  std::unique_ptr<ILinkTimer> replayTimer;  // the configuration replay's time-out
};

// Getters, setters and change events of the registers, one set per table row.
#define TKTR_GETTER_C(row, prop) \
  uint32_t prop() const { return regs_[row]; }
#define TKTR_GETTER_B(row, prop) \
  bool prop() const { return regs_[row] != 0; }
#define TKTR_GETTER_C8(row, prop) \
  uint32_t prop() const { return ChannelElement(row, regs_[VAR_PCHAN]); }
#define TKTR_GETTER_B8(row, prop) \
  bool prop() const { return ChannelElement(row, regs_[VAR_PCHAN]) != 0; }
#define TKTR_GETTER_OCTET(row, prop)
#define TKTR_GETTER_PORT(row, prop)
#define TKTR_GETTER_TEXT(row, prop)
#define TKTR_SETTER_C_W(row, prop) \
  void Set##prop(uint32_t Value) { SendVar(row, Value); }
#define TKTR_SETTER_B_W(row, prop) \
  void Set##prop(bool Value) { SendVar(row, Value ? 1 : 0); }
#define TKTR_SETTER_C8_W TKTR_SETTER_C_W
#define TKTR_SETTER_B8_W TKTR_SETTER_B_W
#define TKTR_SETTER_OCTET_W TKTR_SETTER_C_W
#define TKTR_SETTER_PORT_W(row, prop)
#define TKTR_SETTER_TEXT_W(row, prop)
#define TKTR_SETTER_C_R(row, prop)
#define TKTR_SETTER_B_R(row, prop)
#define TKTR_SETTER_C8_R(row, prop)
#define TKTR_SETTER_B8_R(row, prop)
#define TKTR_EVENT_C(event) TKTR417NotifyEvent event;
#define TKTR_EVENT_B TKTR_EVENT_C
#define TKTR_EVENT_C8 TKTR_EVENT_C
#define TKTR_EVENT_B8 TKTR_EVENT_C
#define TKTR_EVENT_TEXT TKTR_EVENT_C
#define TKTR_EVENT_OCTET(event)
#define TKTR_EVENT_PORT(event)

// The device-register model: mirrors the device's registers, turns property writes into
// commands, parses reply lines into registers, fires one change event per register,
// supervises the link and owns the transports. Everything runs on one thread.
class TKTR_417_d {
 public:
  explicit TKTR_417_d(LinkParts parts = {});
  ~TKTR_417_d();
  TKTR_417_d(const TKTR_417_d&) = delete;
  TKTR_417_d& operator=(const TKTR_417_d&) = delete;

  // The device instance number passed with every event.
  int Tag = 0;

  // ---- Protocol
  // A write: the decimal value followed by the mnemonic; only while connected in MODE_VAR.
  void SendVar(uint16_t Index, uint32_t Value);
  // SendVar sends now rather than dropping the write.
  bool SendsWrites() const { return connected_ && conMode_ == MODE_VAR; }
  // A query: the mnemonic alone; only in MODE_VAR.
  void QueryVar(uint16_t Index);
  // "1#" CR LF: asks the device for every register.
  void SendQueryAll();
  void TransmitString(std::string_view Text);
  // MODE_RAW: everything received so far, emptying the receive buffer.
  std::string GetRawString();
  void SendRawString(std::string_view Text);
  // The receive entry of every transport.
  void ReceiveChunk(std::string_view Chunk);
  std::string_view ReceiveBuffer() const { return rx_.Contents(); }

  // Mode 0 applies a reply value to register Index; mode 1 reads it back into V.
  void ProcessVar(uint8_t Mode, uint16_t Index, uint32_t Value, tVarValue& V);
  void ProcessVar(uint8_t Mode, uint16_t Index, uint32_t Value) {
    tVarValue unused;
    ProcessVar(Mode, Index, Value, unused);
  }

  // Reset: every pair back to 0..4294967295; otherwise Ranges are copied (at most 289).
  void SetVarRanges(std::span<const VarRange> Ranges, bool Reset);
  // The row of the register handled last, shared by every model of the program.
  static uint16_t LastProcessedVar() { return lastProcessedVar_; }

  // ---- Connection supervisor
  void ConnectionTimer();
  void RestartTimer(int ms);
  uint8_t SupervisorState() const { return state_; }

  // ---- Transports
  bool OpenRS232();
  void CloseRS232();
  bool OpenUDP();
  void CloseUDP();
  bool OpenTCP();
  void CloseTCP();
  void ComPortReceive(std::string_view Text);
  void UDPServerRead(std::string_view Data, const std::string& SenderAddress, int SenderPort);
  void ClientSocketRead(std::string_view Data);
  void ClientSocketError(const std::string& Reason);
  void ClientSocketConnect();

  // ---- Connection settings and status
  tConnectionType ConType() const { return conType_; }
  void SetConType(tConnectionType Value);
  tConnectionMode ConMode() const { return conMode_; }
  void SetConMode(tConnectionMode Value);
  const std::string& Port() const { return serial_->PortName(); }
  void SetPort(const std::string& Value);
  void SetBaudRate(uint32_t Value);
  int32_t IpLocalPort() const { return ipLocalPort_; }
  void SetIpLocalPort(int32_t Value);
  int32_t IpRemotePort() const { return ipRemotePort_; }
  void SetIpRemotePort(int32_t Value);
  const std::string& IpRemoteAddress() const { return ipRemoteAddress_; }
  void SetIpRemoteAddress(const std::string& Value);
  bool Connected() const { return connected_; }
  // The current transport is open (the serial port, the UDP socket, the TCP connection).
  bool TransportOpen() const;
  bool ForceConn() const { return forceConn_; }
  void SetForceConn(bool Value);
  bool RS232busy() const { return rs232Busy_; }
  void SetRS232busy(bool Value) { rs232Busy_ = Value; }
  bool DisableMSG() const { return disableMsg_; }
  void SetDisableMSG(bool Value) { disableMsg_ = Value; }
  void SetVorel_s_plug_and_play(bool Value);
  const std::string& receivedString() const { return receivedString_; }
  // True while the reply lines of a received chunk are being handled.
  bool Parsing() const { return parsing_; }
  void SetreceivedString(const std::string& Value) { receivedString_ = Value; }
  const std::string& sentString() const { return sentString_; }
  void SetsentString(const std::string& Value) { sentString_ = Value; }

  // ---- Mini-configuration file ("*.USR.KTR")
  // How long a replayed line may wait for the device's reply.
  static constexpr int kMiniConfigReplyTimeoutMs = 3000;
  // The saved registers as lines: the value, then the mnemonic; per-channel registers as a
  // channel line before each channel's value; True as -1.
  std::vector<std::string> MiniConfigLines();
  // Throws EFileError when the file cannot be written.
  void SetPropertyVarSaveMiniConfigToFile(const std::string& FileName);
  // Checks every line, then replays the file, each line released by the reply to the one
  // before. Throws EFileError or EMiniConfigError, having sent nothing.
  void SetPropertyVarLoadMiniConfigToFile(const std::string& FileName);
  // Progress of the replay in percent; the setter moves the current line.
  uint32_t PropertyVarNroLigneMiniConfigOfFile() const { return miniProgress_; }
  void SetPropertyVarNroLigneMiniConfigOfFile(uint32_t Line) { miniLine_ = Line; }
  void SendNextMiniConfigLine();
  bool MiniConfigSending() const { return miniSending_; }

  // ---- Registers
#define TKTR_REG(row, cmd, reply, prop, event, type, save, mn, mx, w, meaning) \
  TKTR_GETTER_##type(row, prop) TKTR_SETTER_##type##_##w(row, prop)
#include "model/Registers.def"
#undef TKTR_REG

  // An unsigned or Boolean register by row (per-channel, address and text rows read 0).
  uint32_t RegisterValue(uint16_t Index) const { return Index < kVarCount ? regs_[Index] : 0; }
  // Channel 1..8 of a per-channel row whatever PCHAN says (otherwise channel 1); 0 for other rows.
  uint32_t ChannelRegisterValue(uint16_t Index, uint32_t Channel) const {
    return Index < kVarCount && ChannelSlot[Index] >= 0 ? ChannelElement(Index, Channel) : 0;
  }
  // The change event of a row; null for the address and port rows, which fire their groups.
  TKTR417NotifyEvent* ChangeEventOf(uint16_t Index);

  // DEV is stored directly: nothing is sent.
  void SetDEV(uint32_t Value) { regs_[VAR_DEV] = Value; }

  // Addresses, ports and mask of the device's LAN settings.
  const std::string& LOCAL_IP() const { return ipText_[0]; }
  const std::string& REMOTE_IP() const { return ipText_[1]; }
  const std::string& GATEWAY_IP() const { return ipText_[2]; }
  void SetLOCAL_IP(std::string_view Text) { WriteAddress(1, Text); }
  void SetREMOTE_IP(std::string_view Text) { WriteAddress(2, Text); }
  void SetGATEWAY_IP(std::string_view Text) { WriteAddress(3, Text); }
  int32_t LOCAL_PORT() const { return localPort_; }
  int32_t REMOTE_PORT() const { return remotePort_; }
  void SetLOCAL_PORT(int32_t Value) { WritePort(1, Value); }
  void SetREMOTE_PORT(int32_t Value) { WritePort(2, Value); }
  const std::string& NETMASK() const { return netmask_; }
  void SetNETMASK(std::string_view Text);
  void UpdateIpStrings();

  // Logo positions of an explicit channel (1..8, otherwise channel 1).
  uint32_t GetLHPOS1MOf(uint32_t Channel) const { return ChannelElement(151, Channel); }
  uint32_t GetLVPOS1MOf(uint32_t Channel) const { return ChannelElement(152, Channel); }
  uint32_t GetLHPOS2MOf(uint32_t Channel) const { return ChannelElement(153, Channel); }
  uint32_t GetLVPOS2MOf(uint32_t Channel) const { return ChannelElement(154, Channel); }
  uint32_t GetLHPOS1POf(uint32_t Channel) const { return ChannelElement(155, Channel); }
  uint32_t GetLVPOS1POf(uint32_t Channel) const { return ChannelElement(156, Channel); }
  uint32_t GetLHPOS2POf(uint32_t Channel) const { return ChannelElement(157, Channel); }
  uint32_t GetLVPOS2POf(uint32_t Channel) const { return ChannelElement(158, Channel); }

  // Subnet mask text of a host-bit count: 8 gives 255.255.255.0.
  static std::string NetmaskToString(int32_t HostBits);
  // Four parts separated by "." in the reply number syntax, each 0..255.
  static bool ParseIpAddress(std::string_view Text, int32_t& a, int32_t& b, int32_t& c, int32_t& d);

  // ---- Events
#define TKTR_REG(row, cmd, reply, prop, event, type, save, mn, mx, w, meaning) TKTR_EVENT_##type(event)
#include "model/Registers.def"
#undef TKTR_REG
  TKTR417NotifyEvent OnLOCAL_IPchange;
  TKTR417NotifyEvent OnREMOTE_IPchange;
  TKTR417NotifyEvent OnGATEWAY_IPchange;
  TKTR417NotifyEvent OnLOCAL_PORTchange;
  TKTR417NotifyEvent OnREMOTE_PORTchange;
  TKTR417NotifyEvent OnConnected;
  TKTR417NotifyEvent ONRS232busy;
  TKTR417NotifyEvent OnRecString;
  TKTR417NotifyEvent OnSentString;
  TKTR417NotifyEvent OnConTypechange;
  TKTR417NotifyEvent OnIpLocalPortchange;
  TKTR417NotifyEvent OnIpRemotePortchange;
  TKTR417NotifyEvent OnIpRemoteAddresschange;
  TKTR417NotifyEvent OnVarNroLigneMiniConfigOfFile;
  // The replay stopped: a line was not answered in time.
  TKTR417MessageEvent OnMiniConfigFailed;
  // A transport could not be opened or failed; the window decides what to show.
  TKTR417TransportErrorEvent OnTransportError;
  // A transport opened: the serial port, the UDP socket bound, the TCP connection made.
  TKTR417NotifyEvent OnTransportOpen;
  // The reply lines of one received chunk were all handled (fired after the last one).
  TKTR417NotifyEvent OnRepliesParsed;

 private:
  void Fire(const TKTR417NotifyEvent& event) {
    if (event) event(*this, Tag);
  }
  void ParseReceivedString();
  uint32_t ChannelElement(uint16_t row, uint32_t channel) const {
    return channels_[ChannelSlot[row]][channel >= 1 && channel <= kChannelCount ? channel : 1];
  }
  void WriteAddress(uint32_t pointer, std::string_view text);
  void WritePort(uint32_t pointer, int32_t value);
  void ReportTransportError(TransportFailureKind kind, std::string where, std::string reason);
  std::string RemoteEndpoint() const;
  void CloseAllTransports();

  // DEV back to 0 (unless told not to) and the link down, each with its event when it changes.
  void ClearLinkState(bool clearDEV = true);
  void MiniConfigTimedOut();

  // Register mirror: unsigned and Boolean rows by row; per-channel rows by slot and channel
  // (element 0 unused); address octets by octet (IP4..IP1) and address (1 local, 2 remote,
  // 3 gateway; 0 unused).
  std::array<uint32_t, kVarCount> regs_{};
  std::array<std::array<uint32_t, kChannelCount + 1>, kChannelRegisterCount> channels_{};
  std::array<std::array<int32_t, 4>, 4> octets_{};
  std::array<std::string, 3> ipText_;
  int32_t localPort_ = 0;
  int32_t remotePort_ = 0;
  std::string netmask_;
  std::array<VarRange, kVarCount> ranges_{};

  ReplyLineBuffer rx_;
  bool parsing_ = false;
  std::string line_;  // the line being matched, kept to reuse its storage
  std::string receivedString_;
  std::string sentString_;

  tConnectionType conType_ = CON_NONE;
  tConnectionMode conMode_ = MODE_VAR;
  int32_t ipLocalPort_ = 10000;
  int32_t ipRemotePort_ = 10500;
  std::string ipRemoteAddress_ = "192.168.0.10";
  bool connected_ = false;
  bool forceConn_ = false;
  bool rs232Busy_ = false;
  bool disableMsg_ = false;
  uint8_t state_ = 0;
  bool tcpConnecting_ = false;

  std::unique_ptr<ISerialLink> serial_;
  std::unique_ptr<IUdpLink> udp_;
  std::unique_ptr<ITcpLink> tcp_;
  std::unique_ptr<ILinkTimer> timer_;
  std::unique_ptr<ILinkTimer> replayTimer_;

  std::vector<std::string> miniLines_;
  std::string miniFile_;
  uint32_t miniLine_ = 0;  // the next line to send
  uint16_t miniAwaited_ = 0;
  bool miniSending_ = false;
  uint32_t miniProgress_ = 0;

  static inline uint16_t lastProcessedVar_ = 0;
};
