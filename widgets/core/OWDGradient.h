#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWDObject.h"

enum TOWDGradientStyle : uint8_t {
  gstHorizontal, gstVertical, gstSquare, gstElliptic, gstTopLeft, gstTopRight, gstBottomLeft,
  gstBottomRight, gstTopLeftDiagonal, gstTopRightDiagonal,
};
// 2..236.
using TOWDColorCount = uint8_t;

// A colour ramp with a fill style: from Color to EndColor, or through a list of colours.
class TOWDGradient : public TOWDObject {
 public:
  explicit TOWDGradient(Persistent* owner = nullptr);

  TOWDColorCount ColorCount() const { return colorCount_; }
  // Clamped to 2..236.
  void SetColorCount(int v);
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor v) { SetValue(endColor_, v); }
  bool PaletteRealize() const { return paletteRealize_; }
  void SetPaletteRealize(bool v) { SetValue(paletteRealize_, v); }
  TOWDGradientStyle Style() const { return style_; }
  void SetStyle(TOWDGradientStyle v) { SetValue(style_, v); }
  bool TwoColors() const { return twoColors_; }
  void SetTwoColors(bool v) { SetValue(twoColors_, v); }
  // The colour list of the multi-colour mode; set as a whole with one change.
  const std::vector<TColor>& ColorList() const { return colorList_; }
  void SetColorList(const std::vector<TColor>& colors);

  // The ramp the fills paint, and its palette when PaletteRealize is set. System colours are
  // resolved in it: it is built again first when they changed since.
  const std::vector<TColor>& Colors() const;
  const Palette* GetPalette() const;

  // Rebuilds the ramp, then signals.
  void Change() override;
  void Assign(const Persistent* source) override;
  std::string GetSetStr() const override;

 private:
  void BuildRamp() const;

  TOWDColorCount colorCount_ = 16;
  TColor color_ = clBlue;
  mutable std::vector<TColor> ramp_;
  mutable unsigned rampGeneration_ = 0;
  TColor endColor_ = clBlack;
  bool paletteRealize_ = false;
  mutable std::optional<Palette> palette_;
  TOWDGradientStyle style_ = gstVertical;
  std::vector<TColor> colorList_;
  bool twoColors_ = true;
};
