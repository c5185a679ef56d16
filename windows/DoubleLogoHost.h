#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The properties of a double-logo framing control the main window sets. Each set stores the
// value and redraws; setting a position or a size also counts as the device's echo of it.
enum class DoubleLogoProperty : int {
  LMODE,
  Logo1,  // 0 or 1: the current input has a logo 1
  Logo2,
  PIXELSIZ1,
  PIXELSIZ2,
  LINESIZ1,
  LINESIZ2,
  LHPCAP,
  LVPCAP,
  LHSCAP,
  LVSCAP,
  LHPOS1x,
  LVPOS1x,
  LHPOS2x,
  LVPOS2x,
  LHSIZ1x,
  LVSIZ1x,
  LHSIZ2x,
  LVSIZ2x,
  Color,  // 0x00BBGGRR
  OHSIZx,
  OVSIZx,
};
inline constexpr int kDoubleLogoProperties = int(DoubleLogoProperty::OVSIZx) + 1;

inline constexpr std::array<const char*, kDoubleLogoProperties> DoubleLogoPropertyNames = {
    "LMODE",   "Logo1",   "Logo2",   "PIXELSIZ1", "PIXELSIZ2", "LINESIZ1", "LINESIZ2", "LHPCAP",
    "LVPCAP",  "LHSCAP",  "LVSCAP",  "LHPOS1x",   "LVPOS1x",   "LHPOS2x",  "LVPOS2x",  "LHSIZ1x",
    "LVSIZ1x", "LHSIZ2x", "LVSIZ2x", "Color",     "OHSIZx",    "OVSIZx",
};

// A double-logo host window (main or preview) and its framing control, as the main window
// drives them.
class IDoubleLogoHost {
 public:
  virtual ~IDoubleLogoHost() = default;
  virtual void SetFraming(DoubleLogoProperty property, uint32_t value) = 0;
  virtual void ShowHost() = 0;
  virtual void CloseHost() = 0;
  virtual void SetHostWidth(int width) = 0;
  // The hosted framing control, docked into the logo page.
  virtual void SetFramingVisible(bool visible) = 0;
};

// A host that keeps what it was given, until a framing control draws it.
class StoredDoubleLogoHost : public IDoubleLogoHost {
 public:
  void SetFraming(DoubleLogoProperty property, uint32_t value) override { values[size_t(property)] = value; }
  void ShowHost() override { hostShown = true; }
  void CloseHost() override { hostShown = false; }
  void SetHostWidth(int width) override { hostWidth = width; }
  void SetFramingVisible(bool visible) override { framingVisible = visible; }

  std::optional<uint32_t> Value(DoubleLogoProperty property) const { return values[size_t(property)]; }

  std::array<std::optional<uint32_t>, kDoubleLogoProperties> values{};
  bool hostShown = false;
  std::optional<int> hostWidth;
  bool framingVisible = true;
};
