/*
 * Holds the settings of a 3D text effect and passes changes to the base object through SetValue;
 * nothing is drawn here. The light and shadow values can be set by name or by index, and the named
 * setters forward to the indexed ones, so both ways take the same path.
 */
#pragma once

#include <cstdint>
#include <string>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWDObject.h"

// GetSetStr uses these values as table indexes and tdExtrudeEnh as the upper bound, so a new style
// needs a word at the same position and a new bound if it comes last.
enum TOWDThreeDStyle : uint8_t {
  tdNone, tdSunken, tdRaised, tdSunkenShadow, tdRaisedShadow, tdPColorSunken, tdPColorRaised,
  tdShadow, tdOutline, tdExtrude, tdExtrudeEnh,
};
// The direction in which the shadow and light copies are offset.
enum TOWDThreeDOrientation : uint8_t { toBottomLeft, toBottomRight, toTopLeft, toTopRight };
enum TOWDDisabledStyle : uint8_t { dsAuto, dsStandard, ds3d, dsNone };

// The 3D text effect of a caption.
class TOWD3DCaption : public TOWDObject {
 public:
  using TOWDObject::TOWDObject;

  TOWDDisabledStyle DisabledStyle() const { return disabledStyle_; }
  void SetDisabledStyle(TOWDDisabledStyle v) { SetValue(disabledStyle_, v); }
  // Index 0 LightDepth, 1 ShadowDepth.
  uint8_t Depth(int index) const { return index == 0 ? lightDepth_ : shadowDepth_; }
  // Any index but 0 means the shadow. Both fields have one type, so the conditional yields the
  // field itself and not a temporary copy.
  void SetDepth(int index, uint8_t v) { SetValue(index == 0 ? lightDepth_ : shadowDepth_, v); }
  uint8_t LightDepth() const { return lightDepth_; }
  void SetLightDepth(uint8_t v) { SetDepth(0, v); }
  uint8_t ShadowDepth() const { return shadowDepth_; }
  void SetShadowDepth(uint8_t v) { SetDepth(1, v); }
  // Index 0 LightColor, 1 ShadowColor.
  TColor Color(int index) const { return index == 0 ? lightColor_ : shadowColor_; }
  // As with the depths, index 0 is the light and any other index the shadow.
  void SetColor(int index, TColor v) { SetValue(index == 0 ? lightColor_ : shadowColor_, v); }
  TColor LightColor() const { return lightColor_; }
  void SetLightColor(TColor v) { SetColor(0, v); }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v) { SetColor(1, v); }
  TOWDThreeDStyle Style() const { return style_; }
  void SetStyle(TOWDThreeDStyle v) { SetValue(style_, v); }
  TOWDThreeDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TOWDThreeDOrientation v) { SetValue(orientation_, v); }
  int Tracing() const { return tracing_; }
  void SetTracing(int v) { SetValue(tracing_, v); }

  void Assign(const Persistent* source) override;
  std::string GetSetStr() const override;

 private:
  TOWDDisabledStyle disabledStyle_ = dsAuto;
  uint8_t lightDepth_ = 1, shadowDepth_ = 1;
  TColor lightColor_ = clBtnHighlight, shadowColor_ = clBtnShadow;
  // A new object starts with no effect, though its depths are already 1.
  TOWDThreeDStyle style_ = tdNone;
  TOWDThreeDOrientation orientation_ = toTopLeft;
  int tracing_ = 0;
};
