#pragma once

#include <cstdint>
#include <string>

// Maps a register's device value to the number the operator sees and back, along the
// straight line through (ValMinDriver, ValMinAffichage) and (ValMaxDriver, ValMaxAffichage).
// Both directions are exact and round to nearest with halves away from zero.
class TConversion {
 public:
  TConversion() = default;
  TConversion(int32_t minDriver, int32_t maxDriver, int32_t minAffichage, int32_t maxAffichage)
      : valMinDriver_(minDriver),
        valMaxDriver_(maxDriver),
        valMinAffichage_(minAffichage),
        valMaxAffichage_(maxAffichage) {}

  int32_t ValMinDriver() const { return valMinDriver_; }
  void SetValMinDriver(int32_t Value) { valMinDriver_ = Value; }
  int32_t ValMaxDriver() const { return valMaxDriver_; }
  void SetValMaxDriver(int32_t Value) { valMaxDriver_ = Value; }
  int32_t ValMinAffichage() const { return valMinAffichage_; }
  void SetValMinAffichage(int32_t Value) { valMinAffichage_ = Value; }
  int32_t ValMaxAffichage() const { return valMaxAffichage_; }
  void SetValMaxAffichage(int32_t Value) { valMaxAffichage_ = Value; }

  // Device value to display text. Not clamped: a value past the device range lands past
  // the display range. "0" while the device range is a single point.
  std::string PositionDriver(int32_t V) const;

  // Display value to device value. A value outside the display range is replaced by the
  // middle of that range first; 0 while the display range is a single point.
  int32_t PositionAffichage(int32_t V) const;

 private:
  int32_t valMinDriver_ = 0;
  int32_t valMaxDriver_ = 0;
  int32_t valMinAffichage_ = 0;
  int32_t valMaxAffichage_ = 0;
};

// Signed byte shown for a device byte: 0..255 as -128..127.
TConversion MakeConversion1();
// Zoom: device 0..200 shown as 100..200.
TConversion MakeConversionZoom();
