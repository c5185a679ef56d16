/*
 * Passes the calls of three dialog interfaces straight through to one TKTR_417_d, so the dialogs
 * need not know the model's own type. No register value is kept here: EDIDFMT and EDIDRATE read
 * the model at the moment of the call, and each setter hands its argument on unchanged, without a
 * range or format check.
 */
#pragma once

#include "model/KTR417d.h"
#include "windows/EdidSettings.h"
#include "windows/InputFormat.h"
#include "windows/LanSetup.h"

// The device model as the LAN, EDID and input-format dialogs reach it.
class DeviceDialogLink : public ILanDevice, public IEdidDevice, public IInputFormatDevice {
 public:
  explicit DeviceDialogLink(TKTR_417_d& model) : m_(model) {}

  // For the dialogs, connected means that the model sends its writes.
  bool Connected() const override { return m_.SendsWrites(); }

  void SetTCPIP(bool tcp) override { m_.SetTCPIP(tcp); }
  void SetLOCAL_IP(const std::string& text) override { m_.SetLOCAL_IP(text); }
  void SetREMOTE_IP(const std::string& text) override { m_.SetREMOTE_IP(text); }
  void SetGATEWAY_IP(const std::string& text) override { m_.SetGATEWAY_IP(text); }
  void SetLOCAL_PORT(int32_t port) override { m_.SetLOCAL_PORT(port); }
  void SetREMOTE_PORT(int32_t port) override { m_.SetREMOTE_PORT(port); }
  void SetNETMASK(const std::string& text) override { m_.SetNETMASK(text); }
  void SetLANSTORE(bool store) override { m_.SetLANSTORE(store); }
  void SetLANENABLE(bool enable) override { m_.SetLANENABLE(enable); }

  uint32_t EDIDFMT() const override { return m_.EDIDFMT(); }
  uint32_t EDIDRATE() const override { return m_.EDIDRATE(); }
  void SetEDIDFMT(uint32_t format) override { m_.SetEDIDFMT(format); }
  void SetEDIDRATE(uint32_t rate) override { m_.SetEDIDRATE(rate); }
  void SetEDIDSTORE(bool store) override { m_.SetEDIDSTORE(store); }

  void SetUSERFAMM(uint32_t format) override { m_.SetUSERFAMM(format); }
  void SetUSERFAMP(uint32_t format) override { m_.SetUSERFAMP(format); }

 private:
  // Held by reference and not owned, so the model must outlive this object.
  TKTR_417_d& m_;
};
