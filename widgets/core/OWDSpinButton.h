#pragma once

#include <QEvent>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDGraphicControl.h"

class TOWDTimer;

// A control whose repeat timers run on the shared pool when it says so.
class IOWDTimerOwner {
 public:
  virtual ~IOWDTimerOwner() = default;
  virtual bool GetUseGlobalTimer() const = 0;
};

// Arrow set bits.
enum : uint8_t { sbaUp = 1, sbaDown = 2, sbaLeft = 4, sbaRight = 8 };
// Arrow states.
enum : uint8_t { sbsNormal = 0, sbsHot = 1, sbsPressed = 2, sbsDisabled = 3 };

// True for the events after which a held button must stop: the control hidden or its window
// no longer active.
bool OWDEndsHeldPress(const QEvent* e, const QWidget* control);

// The mouse buttons down at this moment: the application's answer unless a source is set
// (tests set one; an empty source restores the application's).
Qt::MouseButtons OWDMouseButtonsDown();
void OWDSetMouseButtonsSource(std::function<Qt::MouseButtons()> source);

// One or two arrow buttons that click, and repeat while held: at the press, after
// RepeatInterval + 200 ms, then every RepeatInterval ms.
class TOWDSpinButton : public TOWDGraphicControl {
 public:
  explicit TOWDSpinButton(QWidget* parent = nullptr);
  ~TOWDSpinButton() override;

  uint8_t Arrows() const { return arrows_; }
  void SetArrows(uint8_t arrows);
  bool Diagonal() const { return diagonal_; }
  void SetDiagonal(bool on);
  bool ScrollBarLook() const { return scrollBarLook_; }
  void SetScrollBarLook(bool on);
  TOWDBorderStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TOWDBorderStyle style);
  TColor HotColor() const { return hotColor_; }
  void SetHotColor(TColor color);
  int RepeatInterval() const { return repeatInterval_; }
  void SetRepeatInterval(int ms) { repeatInterval_ = uint16_t(ms); }
  // 0 up, 1 down, 2 left, 3 right.
  uint8_t ArrowState(int arrow) const { return states_[arrow & 3]; }
  // The arrow's hit and paint area in the control's coordinates.
  const QRegion& ArrowRegion(int arrow) const { return regions_[arrow & 3]; }
  const TOWDTimer* RepeatTimer() const { return timer_.get(); }
  const Bitmap& ImageStrip() const { return strip_; }
  bool HasThemedLook() const override { return true; }
  void ThemeChanged() override;

  // The owners' way of saying the mouse left them.
  void MouseLeaveReset() { MouseMove(0, -1, -1); }
  // The press ends as if released: states recomputed, repeating stops.
  void CancelPress();

  NotifyEvent OnUpClick, OnDownClick, OnLeftClick, OnRightClick;

 protected:
  void Paint(Canvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void EnabledChanged() override;
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool Paired() const;
  void BuildRegions();
  // The cells, drawn at the ratio painted.
  void BuildImages(double ratio);
  // The arrow's cell in that state, at the canvas's (0, 0).
  void DrawImage(Canvas& c, int arrow, int state);
  void DrawCell(Canvas& cell, int arrow, int state, int w, int h);
  // Recomputes the states for the point; returns the arrows whose state changed (bits).
  uint8_t UpdateStates(int x, int y, bool leftDown);
  void Fire(int arrow);
  void Tick();

  uint8_t arrows_ = sbaUp;
  uint8_t states_[4] = {0, 0, 0, 0};
  QRegion regions_[4];
  uint16_t repeatInterval_ = 100;
  std::unique_ptr<TOWDTimer> timer_;
  bool scrollBarLook_ = false;
  bool diagonal_ = true;
  TOWDBorderStyle frameStyle_ = lsSingleRaised;
  TColor hotColor_ = clTeal;
  Bitmap strip_;
  QSize lastSize_;
  bool captured_ = false;
  QPoint lastPoint_{-1, -1};
};
