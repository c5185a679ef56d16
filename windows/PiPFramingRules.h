#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "windows/FramingInput.h"

enum class TTabTypeOfPiP : uint8_t { top_Mask, top_PiP };
enum class TWindowOrImage : uint8_t { _None, _Window, _Image };
enum class TTabPosition : uint8_t { tpTop, tpBottom, tpLeft, tpRight };

// What one drawing of the miniature places, from all stored values.
struct PiPGeometry {
  double Fw = 0, Fh = 0, Fx = 0, Fy = 0;
  double cx = 0, cy = 0, hw = 0, hh = 0;
  double x0 = 0, y0 = 0, iw = 0, ih = 0;
  double dW = 0, dH = 0;
  PixelRect frame;
  PixelRect window;
  PixelRect image;
};

// The picture-in-picture framing control without its widgets: the geometry of the miniature,
// the hit tests, the cursor, the drags and the tab strip's placement and slide. Drag steps store
// their value without redrawing and announce it; the main window's pushes redraw.
class PiPFramingRules {
 public:
  static constexpr int kStripThickness = 25;
  static constexpr int kChoiceWidth = 75;
  static constexpr int kChoiceHeight = 28;

  PiPFramingRules();

  // ---- Values
  void Set(PiPValue which, int32_t value);  // stores and redraws
  int32_t Get(PiPValue which) const { return values_[size_t(which)]; }
  void SetPiPCoeffSize(double coeff) { coeff_ = coeff; }
  double PiPCoeffSize() const { return coeff_; }
  void SetTabTypeOfPiP(TTabTypeOfPiP type);
  TTabTypeOfPiP TabTypeOfPiP() const { return tabType_; }
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // ---- Drawing
  void Redraw();
  const PiPGeometry& Geometry() const { return geometry_; }
  bool ChoiceShown() const { return choiceShown_; }
  int ChoiceSelected() const { return choiceSelected_; }
  PixelRect ChoiceRect() const;
  // The choice list's click on item 0 (window) or 1 (image).
  void ChoiceClicked(int item);

  // ---- Mouse
  void Press(ShiftState shift, int x, int y);
  void Release();
  void Move(ShiftState shift, int x, int y);
  FramingCursor Cursor() const { return cursor_; }
  bool HintsShown() const { return hintsShown_; }
  bool WindowEdgeHit() const { return windowEdgeHit_; }
  bool ImageEdgeHit() const { return imageEdgeHit_; }

  // ---- Tab strip, in the host's coordinates
  void SetControlRect(int left, int top);  // the control's place on the host
  // Stores, then places the strip on its new side.
  void SetTabPos(TTabPosition pos) {
    tabPos_ = pos;
    SetTab_RefreshConcept(true);
  }
  TTabPosition TabPos() const { return tabPos_; }
  // Stores and shows or hides the strip.
  void SetTabShow(bool show) {
    tabShow_ = show;
    if (OnTabShowChange) OnTabShowChange(show);
  }
  bool TabShow() const { return tabShow_; }
  // Any write places the strip again; it reads True only while that runs.
  void SetTab_RefreshConcept(bool) {
    refreshConcept_ = true;
    if (OnPlaceTabStrip) OnPlaceTabStrip();
    refreshConcept_ = false;
  }
  bool Tab_RefreshConcept() const { return refreshConcept_; }
  void SetTabStop(bool stop) { tabStop_ = stop; }
  PixelRect StripRect() const;  // left, top, right, bottom of the strip where it lies now
  int StripOffset() const { return offset_; }
  bool StripTimerEnabled() const { return stripTimer_; }
  // One tick of the strip timer; (px, py) is the mouse in the host's coordinates.
  void StripTick(int px, int py);
  // A tab change: "Window" is 0, "Image" 1.
  void TabChanged(int tab);

  // ---- Events
  std::function<void(PiPValue which, int32_t value)> OnValueChange;
  std::function<void(TWindowOrImage zone, int x, int y)> OnMouseMoveChange;
  std::function<void(ShiftState shift, int x, int y)> OnMouseDown;
  std::function<void(TTabTypeOfPiP)> OnTabChange;
  // The picture changed: the widget repaints.
  std::function<void()> OnRedraw;
  // The strip is to be placed again, or shown or hidden.
  std::function<void()> OnPlaceTabStrip;
  std::function<void(bool shown)> OnTabShowChange;

 private:
  enum class Edge : uint8_t { Low, High };
  void Announce(PiPValue which, double value);
  void MoveWindow(bool drag, int x, int y);
  void MoveImage(bool drag, int x, int y);
  bool OnHorizontalEdge(const PixelRect& r, int x, int y) const;  // top or bottom
  bool OnVerticalEdge(const PixelRect& r, int x, int y) const;    // left or right
  PixelRect Shrunk(const PixelRect& r) const { return r.Grown(-6); }

  std::array<int32_t, kPiPValues> values_{};
  double coeff_ = 0;
  TTabTypeOfPiP tabType_ = TTabTypeOfPiP::top_Mask;
  int width_ = 0;
  int height_ = 0;
  PiPGeometry geometry_;

  bool choiceShown_ = false;
  bool choiceFilled_ = false;
  int choiceSelected_ = -1;

  FramingCursor cursor_ = FramingCursor::crDefault;
  bool hintsShown_ = true;
  bool windowEdgeHit_ = false;
  bool imageEdgeHit_ = false;
  // Drag flags: true is armed, false in progress.
  bool moveArmed_ = true;
  bool vSizeArmed_ = true;
  bool hSizeArmed_ = true;
  double gx_ = 0, gy_ = 0;
  Edge vEdge_ = Edge::Low;
  Edge hEdge_ = Edge::Low;
  double vRef_ = 0, hRef_ = 0;
  double vGrabSize_ = 0, hGrabSize_ = 0;
  double vDivisor_ = 0, hDivisor_ = 0;

  int controlLeft_ = 0;
  int controlTop_ = 0;
  TTabPosition tabPos_ = TTabPosition::tpTop;
  bool tabShow_ = true;
  bool tabStop_ = false;
  bool refreshConcept_ = false;
  int offset_ = 0;
  bool leaving_ = false;
  bool stripTimer_ = false;
};
