#pragma once

#include <cstdint>

#include "widgets/core/OWDGraphicControl.h"

enum TOWDTechnicalLineTypes : uint8_t {
  lsStraightLeftToRight, lsStraightTopToBottom, lsTopLeftToBottomRight, lsBottomLeftToTopRight,
  lsTopLeftEdge, lsBottomLeftEdge, lsTopRightEdge, lsBottomRightEdge, lsTopLeftCurve,
  lsBottomLeftCurve, lsTopRightCurve, lsBottomRightCurve,
};
// Open arrows run Up, Down, Right, Left; closed ones Up, Down, Left, Right.
enum TOWDLineEndings : uint8_t {
  leNothing, leOpenArrowUp, leOpenArrowDown, leOpenArrowRight, leOpenArrowLeft, leClosedArrowUp,
  leClosedArrowDown, leClosedArrowLeft, leClosedArrowRight, leDiamond, leCircle, leRectangle,
  leRoundRect, leParallelogramm, leComb, leHalfCircleLeft, leHalfCircleRight, leHalfCircleUp,
  leHalfCircleDown,
};
enum TOWDSignPlaces : uint8_t { spEnd, spStart, spBoth, spNoWhere };

enum class ArrowDirection : uint8_t { Up, Down, Left, Right };
// An arrow sign turned to the direction, keeping its kind; any other sign unchanged.
TOWDLineEndings OWDTurnArrow(TOWDLineEndings sign, ArrowDirection direction);

// A windowless connector line with optional signs at its ends, a shadow and a shape-only
// hit area.
class TOWDTechnicalLine : public TOWDGraphicControl {
 public:
  explicit TOWDTechnicalLine(QWidget* parent = nullptr);
  ~TOWDTechnicalLine() override;

  TOWDTechnicalLineTypes LineType() const { return lineType_; }
  // With Arrowed, arrow signs turn to the new type's directions.
  void SetLineType(TOWDTechnicalLineTypes v);
  TOWDLineEndings LineEndingsign() const { return endSign_; }
  void SetLineEndingsign(TOWDLineEndings v);
  TOWDLineEndings LineStartSign() const { return startSign_; }
  void SetLineStartSign(TOWDLineEndings v);
  ::Pen& LineSettings() { return pen_; }
  void SetLineSettings(const ::Pen* pen) { pen_.Assign(pen); }
  bool Arrowed() const { return arrowed_; }
  void SetArrowed(bool v) { arrowed_ = v; }
  int ShadowDepth() const { return shadowDepth_; }
  void SetShadowDepth(int v) { Store(shadowDepth_, v); }
  int SignSize() const { return signSize_; }
  void SetSignSize(int v) { Store(signSize_, v); }
  TOWDSignPlaces SignPlaces() const { return signPlaces_; }
  void SetSignPlaces(TOWDSignPlaces v) { Store(signPlaces_, v); }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v) { Store(shadowColor_, v); }
  TColor FillColor() const { return fillColor_; }
  void SetFillColor(TColor v) { Store(fillColor_, v); }
  bool ShadowVisible() const { return shadowVisible_; }
  void SetShadowVisible(bool v) { Store(shadowVisible_, v); }
  bool ShapeOnly() const { return shapeOnly_; }
  // Stored only: the region follows with the next paint.
  void SetShapeOnly(bool v) { shapeOnly_ = v; }
  // The drawn shape in the control's coordinates (rebuilt by each paint with ShapeOnly).
  const ShapeRegion& ShapeRgn() const { return region_; }

  void Paint(Canvas& canvas) override;

 protected:
  bool DrawDesignFrame() const override { return false; }
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  template <class T>
  void Store(T& field, T value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  bool HitAllowed(QMouseEvent* e) const;
  void DrawLine(Canvas& canvas, const Rect& r, bool recording = false);

  TOWDTechnicalLineTypes lineType_ = lsStraightLeftToRight;
  TOWDLineEndings endSign_ = leClosedArrowRight;
  TOWDLineEndings startSign_ = leNothing;
  ::Pen pen_;
  bool arrowed_ = false;
  int shadowDepth_ = 6;
  int signSize_ = 40;
  TOWDSignPlaces signPlaces_ = spEnd;
  TColor shadowColor_ = clBtnShadow;
  TColor fillColor_ = clNone;
  bool shapeOnly_ = false;
  bool shadowVisible_ = false;
  ShapeRegion region_;
};
