#pragma once

#include <array>
#include <cstdint>

// The forced input formats as the input-format window writes them; the main window implements
// it over the device model.
class IInputFormatDevice {
 public:
  virtual ~IInputFormatDevice() = default;
  virtual void SetUSERFAMM(uint32_t format) = 0;
  virtual void SetUSERFAMP(uint32_t format) = 0;
};

// What the input-format window does, without its widgets: a pick writes its index at once;
// the device's list of formats enables the items.
class InputFormat {
 public:
  static constexpr int kItems = 16;
  // The captions of both selectors; 0 is the automatic choice.
  static constexpr std::array<const char*, kItems> kCaptions = {
      "AutoSelect       Selection automatique", "640x480",   "852x480",   "800x600",   "1280x720",  "1024x768",
      "1280x768",  "1366x768",  "1280x1024", "1400x1050", "1680x1050", "1920x1080", "1600x1200", "1920x1200",
      "1280x800",  "1440x900"};

  explicit InputFormat(IInputFormatDevice& device) : device_(device) {}

  void MainClicked(int index);
  void PreviewClicked(int index);

  // FAMLISTM / FAMLISTP: item i can be picked exactly when bit i is set.
  static std::array<bool, kItems> ItemsEnabled(uint32_t FAMLIST);

 private:
  IInputFormatDevice& device_;
};
