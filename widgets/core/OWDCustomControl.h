#pragma once

#include "widgets/core/Component.h"
#include "widgets/core/OWDRect.h"

// A control that can draw with the system's visual styles.
class IOWDThemedControl {
 public:
  virtual ~IOWDThemedControl() = default;
  virtual bool GetCtlXP() const = 0;
  virtual void SetCtlXP(bool on) = 0;
  virtual bool HasThemedLook() const = 0;
};

// A control that can be moved and sized with the mouse.
class IOWDMovableControl {
 public:
  virtual ~IOWDMovableControl() = default;
  virtual bool GetAllowMoving() const = 0;
  virtual void SetAllowMoving(bool on) = 0;
  virtual bool GetAllowSizing() const = 0;
  virtual void SetAllowSizing(bool on) = 0;
  virtual bool GetControlLocked() const = 0;
  virtual void SetControlLocked(bool on) = 0;
  virtual Rect GetMoveRect() const = 0;
  virtual void SetOnMove(NotifyEvent event) = 0;
  virtual NotifyEvent GetOnMove() const = 0;
};
