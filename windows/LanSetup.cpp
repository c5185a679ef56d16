/*
 * Checks the network settings typed by the operator, keeps them and writes them to a device. Apply
 * validates the texts and takes them over only when nothing is refused; SendTo then writes what is
 * held, without checking it again.
 */
#include "windows/LanSetup.h"

#include <bit>

#include "model/KTR417d.h"
#include "windows/ConnectionChoice.h"

namespace {

// The field's label without its colon, to name it in a message.
std::string FieldName(LanField field) {
  // "Gateway :" becomes "Gateway".
  std::string name = LanSetup::kLabels[size_t(field)];
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
  return name;
}

bool IsPort(LanField field) { return field == kLanLocalPort || field == kLanRemotePort; }

}  // namespace

std::array<LanFieldPlace, kLanFields> LanSetup::Places(int mode) {
  if (mode == kUdp) return kDesignPlaces;
  if (mode == kTcp) return kTcpPlaces;
  // In any other mode, RS-232 included, no field shows.
  return {};
}

int LanSetup::ModeFor(bool LANENABLE, bool TCPIP) {
  if (!LANENABLE) return kRs232;
  return TCPIP ? kTcp : kUdp;
}

std::optional<std::string> LanSetup::CheckField(LanField field, const std::string& text) {
  if (IsPort(field)) {
    if (!ParsePortNumber(text)) return FieldName(field) + " must be an integer between 0 and 65535.";
    return std::nullopt;
  }
  int32_t a, b, c, d;
  const bool address = TKTR_417_d::ParseIpAddress(text, a, b, c, d);
  if (field != kLanNetMask) {
    if (!address) return FieldName(field) + " must be four numbers from 0 to 255 separated by dots.";
    return std::nullopt;
  }
  // The device keeps the mask as its count of host bits, 0..24.
  const uint32_t mask = uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
  const uint32_t hosts = ~mask;
  if (!address || (hosts & (hosts + 1)) != 0 || std::bit_width(hosts) > 24)
    return FieldName(field) + " must be a mask from 255.0.0.0 to 255.255.255.255 with no gap in its bits.";
  return std::nullopt;
}

void LanSetup::SetLocalPort(int32_t port) {
  localPort_ = port;
  texts_[kLanLocalPort] = std::to_string(port);
}

void LanSetup::SetRemotePort(int32_t port) {
  remotePort_ = port;
  texts_[kLanRemotePort] = std::to_string(port);
}

std::optional<std::string> LanSetup::Apply(const std::array<std::string, kLanFields>& typed, bool connected) {
  if (mode_ == kUdp || mode_ == kTcp)
    for (int f = 0; f < kLanFields; ++f)
      if (auto refusal = CheckField(LanField(f), typed[size_t(f)])) return refusal;
  // Nothing has been stored up to here, so a refusal keeps the earlier values.
  if (!connected) return std::string(kNotConnected);
  texts_ = typed;
  // Fields go unchecked in RS-232 mode, so a port that cannot be parsed leaves the previous number
  // in place.
  if (const auto port = ParsePortNumber(typed[kLanLocalPort])) localPort_ = *port;
  if (const auto port = ParsePortNumber(typed[kLanRemotePort])) remotePort_ = *port;
  ok_ = true;
  return std::nullopt;
}

void LanSetup::SendTo(ILanDevice& device) const {
  if (mode_ != kUdp && mode_ != kTcp) {
    device.SetLANENABLE(false);
    return;
  }
  // LANENABLE comes last, once all the settings it turns on are written.
  device.SetTCPIP(mode_ == kTcp);
  device.SetLOCAL_IP(texts_[kLanLocalAddr]);
  device.SetREMOTE_IP(texts_[kLanRemoteAddr]);
  device.SetGATEWAY_IP(texts_[kLanGatewayAddr]);
  device.SetLOCAL_PORT(localPort_);
  device.SetREMOTE_PORT(remotePort_);
  device.SetNETMASK(texts_[kLanNetMask]);
  device.SetLANSTORE(true);
  device.SetLANENABLE(true);
}
