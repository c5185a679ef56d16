/*
 * Describes a bevelled frame and keeps its derived widths ready for layout. Each setter goes
 * through Set, which stores the value, recalculates the widths and then reports the change, so a
 * listener that asks for the inner rectangle gets the new one. Which fields count depends on the
 * mode; the others keep their values until their mode is chosen.
 */
#pragma once

#include <cstdint>
#include <string>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDObject.h"

// GetSetStr finds its words by these values, so the order is fixed.
enum TOWDBevelMode : uint8_t { bmCustom, bmStandard, bmEdge, bmWindows };
// PaintBevel uses these values as indexes into its edge table: etBump is 4 and picks EDGE_BUMP.
enum TOWDEdgeStyle : uint8_t { etRaisedInner, etRaisedOuter, etSunkenInner, etSunkenOuter, etBump, etEtched, etRaised, etSunken };
// Each side is a separate bit, so sides combine with |: left and top give 2 | 8 = 10.
enum TOWDFrameSide : uint8_t { fsBottom = 1, fsLeft = 2, fsRight = 4, fsTop = 8 };
// A set of TOWDFrameSide bits.
using TOWDFrameSides = uint8_t;
// Qualified: a program header may bring flags of the same short names.
inline constexpr TOWDFrameSides kAllFrameSides =
    TOWDFrameSide::fsBottom | TOWDFrameSide::fsLeft | TOWDFrameSide::fsRight | TOWDFrameSide::fsTop;

// A frame description and the inner-rectangle rule of bevelled controls.
class TOWDBevel : public TOWDObject {
 public:
  using TOWDObject::TOWDObject;

  TOWDBevelStyle StyleInner() const { return styleInner_; }
  void SetStyleInner(TOWDBevelStyle v) { Set(styleInner_, v); }
  TOWDBevelStyle StyleOuter() const { return styleOuter_; }
  void SetStyleOuter(TOWDBevelStyle v) { Set(styleOuter_, v); }
  int WidthInner() const { return widthInner_; }
  void SetWidthInner(int v) { Set(widthInner_, v); }
  int WidthOuter() const { return widthOuter_; }
  void SetWidthOuter(int v) { Set(widthOuter_, v); }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { Set(borderColor_, v); }
  int BorderInnerWidth() const { return borderInnerWidth_; }
  void SetBorderInnerWidth(int v) { Set(borderInnerWidth_, v); }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v) { Set(borderWidth_, v); }
  TOWDFrameSides BorderSides() const { return borderSides_; }
  void SetBorderSides(TOWDFrameSides v) { Set(borderSides_, v); }
  TOWDEdgeStyle EdgeStyle() const { return edgeStyle_; }
  void SetEdgeStyle(TOWDEdgeStyle v) { Set(edgeStyle_, v); }
  TColor LightColor() const { return lightColor_; }
  void SetLightColor(TColor v) { Set(lightColor_, v); }
  TOWDBevelMode Mode() const { return mode_; }
  void SetMode(TOWDBevelMode v) { Set(mode_, v); }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v) { Set(shadowColor_, v); }
  TOWDBorderStyle StandardStyle() const { return standardStyle_; }
  void SetStandardStyle(TOWDBorderStyle v) { Set(standardStyle_, v); }
  // Set by the bevel panel: bmWindows then takes no width.
  bool WindowsZeroWidth() const { return windowsZeroWidth_; }
  // Goes through Set like the others, because the flag changes the width of a bmWindows bevel.
  void SetWindowsZeroWidth(bool v) { Set(windowsZeroWidth_, v); }

  // The extent on the top and left sides, and on the bottom and right sides.
  int GetTotalWidth() const { return totalWidth_; }
  // Differs from GetTotalWidth only for a custom bevel with an outer bvShadow, where the shadow
  // widens the bottom and right.
  int FarSideWidth() const { return farWidth_; }
  Rect GetInnerRect(const Rect& r) const;
  // Draws the frame; inner receives what is left inside.
  void PaintBevel(Canvas& canvas, const Rect& r, bool noFill, Rect& inner) const;

  void Assign(const Persistent* source) override;
  std::string GetSetStr() const override;

 private:
  // T is deduced from both arguments, so a value must have exactly its field's type. An equal
  // value stops early and reports nothing. Recalculate must precede Change, or listeners would
  // read the old widths.
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Recalculate();
    Change();
  }
  // Must run after any write to a field that bypasses Set, as Assign does.
  void Recalculate();
  // The mode is tested too because styleOuter_ keeps bvShadow after a switch to another mode,
  // where it must have no effect.
  bool ShadowCase() const { return mode_ == bmCustom && styleOuter_ == bvShadow; }

  TOWDBevelStyle styleInner_ = bvNone, styleOuter_ = bvNone;
  int widthInner_ = 1, widthOuter_ = 1;
  TColor borderColor_ = clBtnFace;
  int borderInnerWidth_ = 0, borderWidth_ = 0;
  TOWDFrameSides borderSides_ = kAllFrameSides;
  TOWDEdgeStyle edgeStyle_ = etEtched;
  // Zero fits the other defaults: a custom bevel with no styles and no borders takes no room. A
  // change to those defaults would need matching values here, as construction does not
  // recalculate.
  int totalWidth_ = 0, farWidth_ = 0;
  TColor lightColor_ = clBtnHighlight;
  TOWDBevelMode mode_ = bmCustom;
  TColor shadowColor_ = clBtnShadow;
  TOWDBorderStyle standardStyle_ = lsSingleLowered;
  bool windowsZeroWidth_ = false;
};
