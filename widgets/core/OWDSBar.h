/*
 * Declares a self-drawn scroll bar and the thumb that sits inside it as a control of its own.
 * Limits and position live in one ScrollRange, while the placement and drag arithmetic comes from
 * OWDScrollMath. The numeric property setters all go through SetIndex, and so does StepPosition,
 * which makes SetIndex the one place to handle a changed value. The thumb has its own mouse events
 * and reaches the bar's private handlers through friendship. A drag keeps its starting point in
 * the bar's state between mouse events.
 */
#pragma once

#include <QImage>
#include <memory>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDBevel.h"
#include "widgets/core/OWDCaret.h"
#include "widgets/core/OWDCustomBevelPanel.h"
#include "widgets/core/OWDCustomPanelFill.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDScrollMath.h"
#include "widgets/core/OWDSpinButton.h"

class TOWDScrollBar;
class TOWDTimer;

enum TOWDBackStyle : uint8_t { bsDefault, bsUser };

// The scroll bar's movable thumb; it hands the focus to its bar.
class TOWDScrollBarThumb : public TOWDCustomPanelFill {
 public:
  explicit TOWDScrollBarThumb(TOWDScrollBar* bar);
  bool HasThemedLook() const override { return true; }
  QString ThemeClassName() const override { return "SCROLLBAR"; }
  bool Pressed() const { return pressed_; }

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseExit() override;
  void Paint(Canvas& canvas) override;
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  friend class TOWDScrollBar;
  TOWDScrollBar* bar_;
  bool pressed_ = false;
};

// A self-drawn scroll bar: two arrow buttons, a thumb and a patterned track; every change of
// Position by the operator is reported through OnScroll.
class TOWDScrollBar : public TOWDCustomBevelPanel, public IOWDTimerOwner {
 public:
  explicit TOWDScrollBar(QWidget* parent = nullptr);
  // Must be defined where TOWDTimer is a complete type: pageTimer_ is a unique_ptr, and this
  // header itself only forward-declares the timer.
  ~TOWDScrollBar() override;

  // 0 Max, 1 Min, 2 Position, 3 ButtonWidth, 4 ThumbLength, 5 BarWidth.
  int GetIndex(int index) const;
  // Takes the same index numbers as GetIndex. The named setters and StepPosition pass them as
  // literals, so renumbering a property means changing all of these together.
  void SetIndex(int index, int value);
  // Gives the stored value after ScrollRange's corrections, which may differ from the one
  // requested: with Max at 100, ScrollRange::SetMin(150) stores 100 and pulls Position up to 100.
  int Min() const { return range_.Min; }
  void SetMin(int v) { SetIndex(1, v); }
  int Max() const { return range_.Max; }
  void SetMax(int v) { SetIndex(0, v); }
  int Position() const { return range_.Position; }
  void SetPosition(int v) { SetIndex(2, v); }
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int v) { SetIndex(3, v); }
  int ThumbLength() const { return thumbLength_; }
  void SetThumbLength(int v) { SetIndex(4, v); }
  int BarWidth() const { return barWidth_; }
  void SetBarWidth(int v) { SetIndex(5, v); }
  // Plain fields, unlike the properties above: assigning them runs no code, so a new step size
  // simply applies the next time it is read.
  int SmallChange = 1;
  int LargeChange = 10;
  TOWDScrollBarKind Kind() const { return kind_; }
  void SetKind(TOWDScrollBarKind kind);
  // In tmFixed the layout arithmetic uses the given thumb length. In tmAuto it derives one from
  // the range: a bar length of 200 with a range of 0 to 100 gives a thumb of 100.
  TOWDThumbMode ThumbMode = tmFixed;
  TOWDBackStyle BackStyle() const { return backStyle_; }
  void SetBackStyle(TOWDBackStyle style);
  TOWDFillObject& Back() { return back_; }
  // Assigns into the bar's own fill object instead of keeping the pointer, so references obtained
  // from Back() stay valid.
  void SetBack(const TOWDFillObject* fill) { back_.Assign(fill); }
  bool ThumbFlat = false;
  TColor ThumbColor() const { return thumbColor_; }
  void SetThumbColor(TColor color);
  TOWDBevel& ThumbBevel() { return thumbBevel_; }
  void SetThumbBevel(const TOWDBevel* bevel);
  Qt::CursorShape ThumbCursor = Qt::ArrowCursor;
  bool AllowMousePos = true;
  bool UseGlobalTimer = false;
  bool HideFocus = false;
  // Empty until a handler is assigned. Calling an empty std::function throws, so it has to be
  // tested before each call.
  TScrollEvent OnScroll;

  int BarLength() const { return barLength_; }
  const Rect& TrackRect() const { return track_; }
  const Bitmap& PatternBitmap() const { return pattern_; }
  TOWDScrollBarThumb* Thumb() const { return thumb_; }
  TOWDSpinButton* UpButton() const { return buttons_[0]; }
  TOWDSpinButton* DownButton() const { return buttons_[1]; }
  // Dereferences caret_ unchecked, so the caret must exist before the first call.
  TOWDCaret& Caret() { return *caret_; }
  const TOWDTimer* PageTimer() const { return pageTimer_.get(); }
  bool Dragging() const { return dragging_; }

  // OnScroll with scEndScroll, then with code.
  void DoScroll(TScrollCode code);
  void LineUp();
  void LineDown();
  void CheckEnds();
  void Loaded() override;
  void ThemeChanged() override;
  bool HasThemedLook() const override { return true; }
  QString ThemeClassName() const override { return "SCROLLBAR"; }
  TOWDFillObject* EffectiveFill() const override;
  TOWDThemePartState GetThemePartState() const override { return {"SCROLLBAR", 10, 1}; }
  bool GetUseGlobalTimer() const override { return UseGlobalTimer; }

 protected:
  void Paint(Canvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseExit() override;
  void EnabledChanged() override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;

 private:
  // Lets the thumb pass its mouse events on to the private ThumbMouseDown and ThumbMouseUp.
  friend class TOWDScrollBarThumb;
  void Layout();
  // At the ratio of the last paint.
  void BuildThemedTrack();
  void DrawPattern();
  // One OnScroll call with a copy of Position; a changed copy comes back through the setter.
  void Notify(TScrollCode code);
  // Offset clamps in 64 bits before the int setter sees the value: at Position 95 in a range of 0
  // to 100, a delta of 10 sets 100 and a delta of -200 sets 0.
  void StepPosition(int64_t delta) { SetIndex(2, range_.Offset(delta)); }
  void ThumbMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void ThumbMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void PageTick();
  // Ends a press the bar no longer gets the release of.
  void CancelPress();
  Rect CurrentTrack() const;

  // Keeps Min <= Position <= Max as long as changes go through its setters; its fields are public,
  // so a direct write would bypass that.
  ScrollRange range_;
  int buttonWidth_ = 16, thumbLength_ = 16, barWidth_ = 0;
  TOWDScrollBarKind kind_ = skHorizontal;
  TOWDBackStyle backStyle_ = bsDefault;
  TOWDFillObject back_;
  TColor thumbColor_ = clBtnFace;
  TOWDBevel thumbBevel_;
  std::unique_ptr<TOWDTimer> pageTimer_;
  QPoint lastMouse_;
  std::unique_ptr<TOWDCaret> caret_;
  TOWDScrollBarThumb* thumb_ = nullptr;
  // Index 0 is the up or left button, index 1 the down or right one.
  TOWDSpinButton* buttons_[2] = {nullptr, nullptr};
  Rect track_;
  Bitmap pattern_;
  TColor patternColor_ = clNone;
  unsigned patternGeneration_ = 0;
  QImage themedTrack_;
  unsigned trackGeneration_ = 0;
  double trackRatio_ = 1;
  bool dragging_ = false;
  bool leftDown_ = false;
  int barLength_ = 100;
  // Needs Grab before the first Move of a drag, because Move measures from the grab point.
  ScrollDrag drag_;
  bool constructed_ = false;
};
