#pragma once

#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDCustomPanel.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDGlobalHotKey.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDScrollMath.h"

class TOWDTimer;

enum TOWDOrientation : uint8_t { toHorizontal, toVertical };
enum TOWDTickMarks : uint8_t { tmBoth, tmBottomRight, tmTopLeft };
enum TOWDTickStyle : uint8_t { tsAuto, tsOwnerDraw, tsNone };
enum TOWDThumbStyle : uint8_t { tsStandard, tsCustom };
enum TOWDTrackBarFocusStyle : uint8_t { tbFocus, tbInvisibleFocus, tbNoFocus };

using TOWDDrawTickEvent = std::function<void(Persistent* Sender, Canvas& aCanvas, int aValue, QPoint pos)>;
using TOWDMouseWheelEvent =
    std::function<void(Persistent* Sender, TShiftState Shift, int WheelDelta, QPoint MousePos, bool& Handled)>;
using TOWDMouseWheelUpDownEvent = std::function<void(Persistent* Sender, TShiftState Shift, QPoint MousePos, bool& Handled)>;

// A self-drawn slider: an integer between MinValue and MaxValue shown by a thumb on a framed
// track, with ticks, keys, wheel, click-to-page with repeat and dragging.
class TOWDCustomTrackBar : public TOWDCustomPanel {
 public:
  explicit TOWDCustomTrackBar(QWidget* parent = nullptr);
  ~TOWDCustomTrackBar() override;

  // 0 ThumbColor, 1 TrackColor, 2 TickColor, 3 FocusColor.
  TColor GetColorIndex(int index) const;
  void SetColorIndex(int index, TColor value);
  // 0 MaxValue, 1 MinValue, 2 LineSize, 3 PageSize, 4 TrackBorder, 5 TrackWidth,
  // 6 TickLength, 7 Margin, 8 TickGap.
  int GetInteger(int index) const;
  void SetInteger(int index, int value);

  int MaxValue() const { return max_; }
  void SetMaxValue(int v) { SetInteger(0, v); }
  int MinValue() const { return min_; }
  void SetMinValue(int v) { SetInteger(1, v); }
  int LineSize() const { return lineSize_; }
  void SetLineSize(int v) { SetInteger(2, v); }
  int PageSize() const { return pageSize_; }
  void SetPageSize(int v) { SetInteger(3, v); }
  int TrackBorder() const { return trackBorder_; }
  void SetTrackBorder(int v) { SetInteger(4, v); }
  int TrackWidth() const { return trackWidth_; }
  void SetTrackWidth(int v) { SetInteger(5, v); }
  int TickLength() const { return tickLength_; }
  void SetTickLength(int v) { SetInteger(6, v); }
  int Margin() const { return margin_; }
  void SetMargin(int v) { SetInteger(7, v); }
  int TickGap() const { return tickGap_; }
  void SetTickGap(int v) { SetInteger(8, v); }

  TColor ThumbColor() const { return colors_[0]; }
  void SetThumbColor(TColor c) { SetColorIndex(0, c); }
  TColor TrackColor() const { return colors_[1]; }
  void SetTrackColor(TColor c) { SetColorIndex(1, c); }
  TColor TickColor() const { return colors_[2]; }
  void SetTickColor(TColor c) { SetColorIndex(2, c); }
  TColor FocusColor() const { return colors_[3]; }
  void SetFocusColor(TColor c) { SetColorIndex(3, c); }

  TOWDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TOWDOrientation v);
  TOWDTickMarks TickMarks() const { return tickMarks_; }
  void SetTickMarks(TOWDTickMarks v);
  TOWDTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TOWDTickStyle v);
  TOWDBorderStyle TrackBorderStyle() const { return trackBorderStyle_; }
  void SetTrackBorderStyle(TOWDBorderStyle v);
  TOWDFillObject& TrackFillObject() { return fill_; }
  void SetTrackFillObject(const TOWDFillObject* fill) { fill_.Assign(fill); }
  bool TrackTransparent() const { return trackTransparent_; }
  void SetTrackTransparent(bool on);
  TOWDThumbStyle ThumbStyle() const { return thumbStyle_; }
  void SetThumbStyle(TOWDThumbStyle v);
  // nullptr unless the style is tsCustom and no image list is linked.
  Bitmap* Thumb();
  // The strip as it stands, whatever the style.
  const Bitmap& ThumbBitmap() const { return thumb_; }
  // Copies the picture; an empty one returns to the standard thumb.
  void SetThumb(const Bitmap* picture);
  TOWDTrackBarFocusStyle FocusStyle() const { return focusStyle_; }
  void SetFocusStyle(TOWDTrackBarFocusStyle v);
  bool UseFocusColor() const { return useFocusColor_; }
  void SetUseFocusColor(bool on);
  bool UseGlobalTimer() const { return useGlobalTimer_; }
  void SetUseGlobalTimer(bool on);

  NotifyEvent OnChange;
  TScrollEvent OnTrack;
  TKeyEvent OnKeyDown;
  // A turn first; when no handler takes it, each notch of 120 down or up.
  TOWDMouseWheelEvent OnMouseWheel;
  TOWDMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
  TOWDDrawTickEvent OnDrawTick;

  virtual int GetPosition() const { return position_; }

  // Geometry of the present size and settings (client coordinates).
  Rect DrawingRect() const;
  Rect TrackRect() const;
  Rect ThumbRect() const { return ThumbRectAt(position_); }
  Rect ThumbRectAt(int value) const;
  int ThumbAcross() const { return across_; }
  int ThumbLength() const { return length_; }
  // The value a drag to p gives, clamped to the range; false when the thumb has no travel.
  bool ValueAtPoint(QPoint p, int& value) const;
  // Where the tick of value v starts on each side (top/left, bottom/right).
  QPoint TickPoint(int64_t v, bool topLeftSide) const;
  bool Dragging() const { return dragging_; }
  const TOWDTimer* RepeatTimer() const { return timer_.get(); }

  void Assign(const Persistent* source) override;
  void Loaded() override;
  void ThemeChanged() override;
  bool HasThemedLook() const override { return true; }
  QString ThemeClassName() const override { return "TRACKBAR"; }
  void StateChanged(Persistent* sender = nullptr) override;
  void ImageListChanged() override;
  bool IsTransparent() override { return Transparent() || trackTransparent_; }

 protected:
  void SetPosition(int value);
  virtual void Change();
  virtual void DrawTick(Canvas& canvas, int value, QPoint pos);
  // The users' handlers; the bar acts after them.
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual bool DoMouseWheelDown(TShiftState shift, QPoint pos);
  virtual bool DoMouseWheelUp(TShiftState shift, QPoint pos);

  void Paint(Canvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void EnabledChanged() override;
  void CtlXPChanged() override;
  Qt::FocusPolicy FocusPolicyFor(bool tabStop) const override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool event(QEvent* e) override;

 private:
  // Made at thumbRatio_, the ratio last painted.
  void BuildStandardThumb();
  QSize StandardThumbSize() const;
  // Picture i of the standard thumb (the second: hot, or patterned) at the canvas's (0, 0).
  void PaintStandardThumb(Canvas& c, int i, bool themed);
  // The theme's thumb part for the orientation and the tick sides.
  int ThemeThumbPart() const;
  void DrawThumb(Canvas& canvas, const Rect& r);
  void DrawTicks(Canvas& canvas);
  void DrawFocus(Canvas& canvas);
  void Track(TScrollCode code, int& value);
  // Steps for a virtual key; false for a key the bar does not use.
  bool KeyStep(uint16_t key);
  void PageTick();
  // The thumb's offset along the track for the paging comparison, from the drawing origin.
  int64_t PagingOffset() const;
  // Ends a press whose release will not come.
  void CancelPress();
  void UpdateThumb(const Rect& oldThumb);
  void ThumbPictureChanged();
  void LoadThumbFromList();
  void ApplyCustomSizes();

  int min_ = 0, max_ = 10, position_ = 0;
  int lineSize_ = 1, pageSize_ = 2, trackBorder_ = 0, trackWidth_ = 10, tickLength_ = 6, margin_ = 1, tickGap_ = -1;
  TColor colors_[4] = {clBtnFace, clWhite, clBlack, clGray};
  TOWDOrientation orientation_ = toHorizontal;
  TOWDTickMarks tickMarks_ = tmBottomRight;
  TOWDTickStyle tickStyle_ = tsAuto;
  TOWDBorderStyle trackBorderStyle_ = lsLoweredExt;
  TOWDFillObject fill_;
  bool trackTransparent_ = false;
  TOWDThumbStyle thumbStyle_ = tsStandard;
  Bitmap thumb_;
  unsigned thumbGeneration_ = 0;
  double thumbRatio_ = 1;
  TOWDTrackBarFocusStyle focusStyle_ = tbFocus;
  bool useFocusColor_ = false;
  bool useGlobalTimer_ = false;
  std::unique_ptr<TOWDTimer> timer_;
  int across_ = 0, length_ = 0, half_ = 0;
  bool dragging_ = false;
  bool leftDown_ = false;
  int pagingDirection_ = 0;
  QPoint lastMouse_;
  int wheelRest_ = 0;
  bool settingThumb_ = false;
  // The standard thumb was drawn by the style: its ground is transparent.
  bool themedThumb_ = false;
};

class TOWDTrackBar : public TOWDCustomTrackBar {
 public:
  explicit TOWDTrackBar(QWidget* parent = nullptr) : TOWDCustomTrackBar(parent) {}
  int Position() const { return GetPosition(); }
  using TOWDCustomTrackBar::SetPosition;
};
