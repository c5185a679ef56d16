#pragma once

#include <cstdint>

#include "mainwindow/EffectSlots.h"
#include "mainwindow/pages/EffectTables.h"
#include "windows/FramingInput.h"

class TTamponVar;

// The picture-in-picture framing control's properties, in the order UpdatePipFraming sets them.
using FramingProperty = PiPValue;

// What the effect rules ask of the framing windows (the picture-in-picture framing host with its
// control, and the manual framing window). Every call does nothing until the windows exist.
class IEffectFraming {
 public:
  virtual ~IEffectFraming() = default;
  // A property of the framing control.
  virtual void SetFramingProperty(FramingProperty, int32_t) {}
  // The manual framing window's spin edit of the register (for EFFPC and EFFPD its text too).
  virtual void ShowManualValue(EffectWindowRegister, int32_t) {}
  // The framing host follows the effect panel.
  virtual void SetHostVisible(bool) {}
  // The manual framing window's no-scale button and its picture-size controls.
  virtual void SetNoScaleDown(bool) {}
  virtual void ShowImageControls(bool) {}
  virtual bool ManualFramingVisible() const { return false; }
  virtual void CloseManualFraming() {}
  // A window register's echo was passed on; wrote: it released a pending value.
  virtual void WindowEcho(EffectWindowRegister, bool /*wrote*/) {}
};

// What the effect rules ask of the transitions page. Every call does nothing until it exists.
class IEffectTransitions {
 public:
  virtual ~IEffectTransitions() = default;
  virtual void UpdateDownTransitionButton(uint32_t /*EFFBTN*/, uint32_t /*REFSTAM*/, int /*sentUserEffectSlot*/,
                                          uint32_t /*ICHM*/, uint32_t /*ICHP*/) {}
  virtual void ShowManualFraming(bool) {}
  // TbarReversed follows the half of its range the T-bar stands in.
  virtual void FollowTbarHalf() {}
  // The opening and closing duration editors (SpinEdit_Animation_Effect_Open/_Close and theirs).
  virtual void ShowAnimationDurationEditors(bool /*opening*/, bool /*closing*/) {}
  virtual void ShowAnimationDurations(int32_t /*EFFOPNDUR*/, int32_t /*EFFCLSDUR*/) {}
  // AnimEffectType, AnimOpenIndex, AnimCloseIndex of the preview.
  virtual void SetAnimation(uint8_t /*type*/, uint8_t /*openIndex*/, uint8_t /*closeIndex*/) {}
};

// What the framing windows use of the effect rules.
class IEffectFramingHost {
 public:
  virtual ~IEffectFramingHost() = default;
  virtual bool CanSendEffectParameter(uint32_t EFFBTN, uint32_t EFFINDEX, bool EFFON) const = 0;
  virtual bool IsOtherUserEffectRunning() const = 0;
  virtual void UpdatePipFraming() = 0;
  virtual void RestoreEffectWindows() = 0;
  virtual int SelectedEffectSlot() const = 0;
  virtual EffectSlotTables& EffectSlots() = 0;
  // The manual framing window writes only while this is set (it calls it EffectEditEnabled).
  virtual bool FramingSyncEnabled() const = 0;
  // The framing host's "Tampon" button.
  virtual bool TamponActive() const = 0;
  virtual void SetTamponActive(bool active) = 0;
  // The pending-value buffer of a window or picture register; the framing host fills those of
  // EFFPA, EFFPB, EFFPE and EFFPF.
  virtual TTamponVar& TamponVar(EffectWindowRegister reg) = 0;
};
