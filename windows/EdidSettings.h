#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The device's EDID registers as the EDID window reads and writes them; the main window
// implements it over the device model.
class IEdidDevice {
 public:
  virtual ~IEdidDevice() = default;
  virtual bool Connected() const = 0;
  virtual uint32_t EDIDFMT() const = 0;
  virtual uint32_t EDIDRATE() const = 0;
  virtual void SetEDIDFMT(uint32_t format) = 0;
  virtual void SetEDIDRATE(uint32_t rate) = 0;
  virtual void SetEDIDSTORE(bool store) = 0;
};

// What the EDID window does, without its widgets: each pick writes at once, Apply stores in
// the device, Cancel and the frame's close put back what the device had when it was prepared.
class EdidSettings {
 public:
  static constexpr int kFormats = 16;
  static constexpr int kRates = 4;
  static constexpr const char* kNotConnected = "Device not connected";

  explicit EdidSettings(IEdidDevice& device) : device_(device) {}

  // Which format entries may be picked: EDIDFMT holds 0..13, so the codes 14 and 15 are greyed.
  static std::array<bool, kFormats> FormatEntriesEnabled();

  void SaveEdidSettings();
  void RestoreEdidSettings();
  uint32_t SavedFormat() const { return savedFormat_; }
  uint32_t SavedRate() const { return savedRate_; }

  void FormatClicked(int index);
  void RateClicked(int index);
  // Nothing when the window may hide; the message otherwise (it stays open, nothing sent).
  std::optional<std::string> Apply();
  // Restores; the window hides.
  void Cancel() { RestoreEdidSettings(); }
  void FrameClosed() { RestoreEdidSettings(); }

  // EDIDFMT's echo: the format selector's position (none leaves it alone) and which rate
  // entries may be picked with it.
  struct FormatEcho {
    std::optional<int> position;
    std::array<bool, kRates> rateEnabled{};
  };
  static FormatEcho FormatEchoed(uint32_t EDIDFMT);

 private:
  IEdidDevice& device_;
  uint32_t savedFormat_ = 0;
  uint32_t savedRate_ = 0;
};
