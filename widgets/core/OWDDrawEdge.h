/*
 * Declares a control that shows a single edge, diagonal or frame chosen by its properties. The
 * setters go through Set(), which stores a new value and asks for a repaint, and Paint() reads the
 * fields afresh each time.
 */
#pragma once

#include "widgets/core/OWDBevel.h"
#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDGraph.h"

// The values index a table in Paint(), so reordering or adding one means changing that table too.
enum TOWDDiagonalStyle : uint8_t { dsEndBottomLeft, dsEndBottomRight, dsEndTopLeft, dsEndTopRight };
enum TOWDDrawEdgeStyle : uint8_t { esEdge, esDiagonal, esStandard };

// Draws one edge, diagonal or standard frame in its bounds.
class TOWDDrawEdge : public TOWDControl {
 public:
  explicit TOWDDrawEdge(QWidget* parent = nullptr);

  TOWDDiagonalStyle DiagonalStyle() const { return diagonalStyle_; }
  void SetDiagonalStyle(TOWDDiagonalStyle v) { Set(diagonalStyle_, v); }
  TOWDEdgeStyle EdgeStyle() const { return edgeStyle_; }
  void SetEdgeStyle(TOWDEdgeStyle v) { Set(edgeStyle_, v); }
  TOWDFrameSides FrameSides() const { return frameSides_; }
  // Has an effect only while the style is esEdge.
  void SetFrameSides(TOWDFrameSides v) { Set(frameSides_, v); }
  TOWDBorderStyle StandardStyle() const { return standardStyle_; }
  // Used only while the style is esStandard.
  void SetStandardStyle(TOWDBorderStyle v) { Set(standardStyle_, v); }
  TOWDDrawEdgeStyle Style() const { return style_; }
  void SetStyle(TOWDDrawEdgeStyle v) { Set(style_, v); }
  // Index 0: Filled, 1: Soft.
  bool GetFlag(int index) const { return flags_[index]; }
  // The index isn't checked and must be 0 or 1.
  void SetFlag(int index, bool on) { Set(flags_[index], on); }
  bool Filled() const { return flags_[0]; }
  void SetFilled(bool on) { SetFlag(0, on); }
  bool Soft() const { return flags_[1]; }
  void SetSoft(bool on) { SetFlag(1, on); }

  void Paint(Canvas& canvas) override;

 private:
  // An equal value returns early, so setting a property to what it already holds costs no repaint.
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  TOWDDiagonalStyle diagonalStyle_ = dsEndBottomLeft;
  TOWDEdgeStyle edgeStyle_ = etEtched;
  TOWDFrameSides frameSides_ = kAllFrameSides;
  TOWDBorderStyle standardStyle_ = lsSingleLowered;
  TOWDDrawEdgeStyle style_ = esEdge;
  bool flags_[2] = {false, false};
};
