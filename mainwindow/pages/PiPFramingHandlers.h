#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "mainwindow/pages/EffectNeighbours.h"
#include "windows/FramingInput.h"
#include "windows/PiPFramingRules.h"

class ILinkTimer;
class IRegisterSink;

// A width / height lock of the manual framing window.
struct RatioLock {
  bool locked = false;
  double ratio = 0;
};

// The handlers of the picture-in-picture framing window and of the manual framing window,
// without their widgets: what a drag step, a typed value or a click writes, stores in the key
// slots and shows back. Position writes may be paced by the Tampon buffers: one write in flight
// per register, the next released by the device's echo or, when none comes, by the echo
// time-out.
class PiPFramingHandlers {
 public:
  // timers: one per paced buffer, in the order EFFPA, EFFPB, EFFPE, EFFPF.
  PiPFramingHandlers(IEffectFramingHost& host, IRegisterSink& sink, std::array<ILinkTimer*, 4> timers);
  ~PiPFramingHandlers();
  PiPFramingHandlers(const PiPFramingHandlers&) = delete;
  PiPFramingHandlers& operator=(const PiPFramingHandlers&) = delete;

  // ---- The framing window
  // A drag step of the control (its own value, image positions not yet inverted).
  void ControlValueChanged(PiPValue which, int32_t value);
  void TamponClick();
  std::string TamponCaption() const;
  void MouseDown(ShiftState shift, int x, int y);
  void MouseMoveChange(TWindowOrImage zone);
  // The effect rules passed a window register's echo on; wrote: the echo released a value.
  void WindowEcho(EffectWindowRegister reg, bool wrote);
  // The link dropped or came back: nothing pending survives.
  void LinkDropped();
  void LinkBack();

  // ---- The manual window
  // A committed spin edit value.
  void SpinChanged(EffectWindowRegister reg, int32_t value);
  void WindowLockClick();
  void ImageLockClick();
  const RatioLock& WindowLock() const { return windowLock_; }
  const RatioLock& ImageLock() const { return imageLock_; }
  // The framing control's height for a width and aspect item (0 "4/3", 1 "16/9").
  int AspectChoice(int item, int controlWidth);
  // The operator's click on "1:1".
  void NoScaleClick(bool down);

  // ---- What the handlers ask of the windows
  std::function<void(PiPValue, int32_t)> SetControlValue;
  std::function<void(EffectWindowRegister, int32_t)> ShowSpinValue;
  std::function<void(const std::string&)> SetStatusText;
  std::function<void(int)> SetControlHeight;  // the main window's fifth panel
  // Shows the manual window; place: the first time, at (x, y).
  std::function<void(bool place, int x, int y)> ShowManualWindow;
  // The main window's Left and Top.
  std::function<std::pair<int, int>()> MainWindowPosition;

 private:
  uint32_t Device(uint16_t row) const;
  bool CanSend() const;
  void Store(EffectWindowRegister reg, int32_t value);
  void SetControl(PiPValue which, int32_t value) {
    if (SetControlValue) SetControlValue(which, value);
  }
  void PositionChanged(EffectWindowRegister reg, PiPValue which, int32_t value);
  void SizeChanged(EffectWindowRegister reg, PiPValue which, int32_t value);
  void Timeout(int buffer);
  void DropPending();
  void ToggleLock(RatioLock& lock, EffectWindowRegister a, EffectWindowRegister aElse, EffectWindowRegister b,
                  EffectWindowRegister bElse);

  IEffectFramingHost& host_;
  IRegisterSink& sink_;
  std::array<ILinkTimer*, 4> timers_;
  RatioLock windowLock_;
  RatioLock imageLock_;
  bool manualPlaced_ = false;
};
