#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The device's network settings as the LAN dialog reads and writes them; the main window
// implements it over the device model.
class ILanDevice {
 public:
  virtual ~ILanDevice() = default;
  virtual bool Connected() const = 0;
  virtual void SetTCPIP(bool tcp) = 0;
  virtual void SetLOCAL_IP(const std::string& text) = 0;
  virtual void SetREMOTE_IP(const std::string& text) = 0;
  virtual void SetGATEWAY_IP(const std::string& text) = 0;
  virtual void SetLOCAL_PORT(int32_t port) = 0;
  virtual void SetREMOTE_PORT(int32_t port) = 0;
  virtual void SetNETMASK(const std::string& text) = 0;
  virtual void SetLANSTORE(bool store) = 0;
  virtual void SetLANENABLE(bool enable) = 0;
};

// The six fields of the dialog, in their order on it.
enum LanField : int { kLanLocalAddr, kLanRemoteAddr, kLanGatewayAddr, kLanLocalPort, kLanRemotePort, kLanNetMask, kLanFields };

// Where a field's label and edit go, and whether they show.
struct LanFieldPlace {
  bool shown = false;
  int labelTop = 0;
  int editTop = 0;

  bool operator==(const LanFieldPlace&) const = default;
};

// What the LAN dialog holds and checks, without its window: the connection mode (1 RS-232,
// 2 UDP, 3 TCP), the addresses, ports and mask, and the OK flag.
class LanSetup {
 public:
  static constexpr int kRs232 = 1;
  static constexpr int kUdp = 2;
  static constexpr int kTcp = 3;
  static constexpr const char* kNotConnected = "Device not connected";

  static constexpr std::array<const char*, kLanFields> kLabels = {
      "Device Address :", "Remote Address :", "Gateway :", "Device Port :", "Remote Port :", "NetMask :"};
  static constexpr std::array<const char*, kLanFields> kObjectNames = {
      "ELocalAddr", "ERemoteAddr", "EGatewayAddr", "ELocalPort", "ERemotePort", "ENetMask"};
  static constexpr std::array<const char*, kLanFields> kDefaults = {
      "192.168.0.1", "192.168.0.1", "192.168.0.1", "10100", "1000", "255.255.255.0"};
  // Udp shows every field where the form places them.
  static constexpr std::array<LanFieldPlace, kLanFields> kDesignPlaces = {{
      {true, 16, 12}, {true, 52, 48}, {true, 88, 84}, {true, 124, 120}, {true, 160, 156}, {true, 196, 192}}};
  // Tcp shows the device's own address, port, gateway and mask, in that order.
  static constexpr std::array<LanFieldPlace, kLanFields> kTcpPlaces = {{
      {true, 52, 48}, {false, 0, 0}, {true, 104, 100}, {true, 156, 153}, {false, 0, 0}, {true, 209, 206}}};

  static std::array<LanFieldPlace, kLanFields> Places(int mode);
  // The mode the dialog opens in for the device's LANENABLE and TCPIP.
  static int ModeFor(bool LANENABLE, bool TCPIP);
  // Why a field's text cannot be sent; nothing when it can.
  static std::optional<std::string> CheckField(LanField field, const std::string& text);

  int ConnectionMode() const { return mode_; }
  void SetConnectionMode(int mode) { mode_ = mode; }
  const std::string& Text(LanField field) const { return texts_[size_t(field)]; }
  void SetText(LanField field, const std::string& text) { texts_[size_t(field)] = text; }
  int32_t LocalPort() const { return localPort_; }
  int32_t RemotePort() const { return remotePort_; }
  void SetLocalPort(int32_t port);
  void SetRemotePort(int32_t port);

  bool Ok() const { return ok_; }
  // Every show starts unconfirmed.
  void Shown() { ok_ = false; }
  // Apply with the texts as typed: in Udp and Tcp modes every field is checked, shown or not;
  // the first refused one (or the lost link) is named and nothing is taken. Otherwise the
  // values are taken and the OK flag set.
  std::optional<std::string> Apply(const std::array<std::string, kLanFields>& typed, bool connected);
  void Cancel() { ok_ = false; }

  // The writes of a confirmed dialog: RS-232 only disables the LAN; Udp and Tcp send the
  // protocol, the six values, then store and enable.
  void SendTo(ILanDevice& device) const;

 private:
  int mode_ = kRs232;
  std::array<std::string, kLanFields> texts_{kDefaults[0], kDefaults[1], kDefaults[2],
                                             kDefaults[3], kDefaults[4], kDefaults[5]};
  int32_t localPort_ = 10100;
  int32_t remotePort_ = 1000;
  bool ok_ = false;
};
