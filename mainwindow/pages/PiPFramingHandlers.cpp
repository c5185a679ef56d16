/*
 * Turns drag steps, spin edits and clicks of two framing windows into register writes, values in
 * the selected key slot and feedback to the controls. A drag step enters at ControlValueChanged
 * and splits into positions, which may queue in the Tampon buffers, and sizes, which may pull a
 * partner size along through a ratio lock. While a buffer holds something, new positions wait in
 * it for the device's echo or for Timeout. Drag and spin values reach the key slot even when
 * CanSend refuses the device write.
 */
#include "mainwindow/pages/PiPFramingHandlers.h"

#include <cmath>
#include <cstdlib>

#include "common/LinkTimer.h"
#include "common/Rounding.h"
#include "model/TamponVar.h"
#include "windows/RegisterSink.h"

namespace {

constexpr uint16_t kRowEFFBTN = detail::RowOf("EFFBTN");
constexpr uint16_t kRowEFFINDEX = detail::RowOf("EFFINDEX");
constexpr uint16_t kRowEFFON = detail::RowOf("EFFON");
constexpr uint16_t kRowEFFNOSCAL = detail::RowOf("EFFNOSCAL");

// The paced buffers and their registers.
constexpr std::array<EffectWindowRegister, 4> kPaced = {kEFFPA, kEFFPB, kEFFPE, kEFFPF};

int PacedIndex(EffectWindowRegister reg) {
  for (int i = 0; i < 4; ++i)
    if (kPaced[size_t(i)] == reg) return i;
  return -1;
}

constexpr std::array<PiPValue, kEffectWindowRegisters> kControlValue = {
    PiPValue::MaskHPOS, PiPValue::MaskVPOS, PiPValue::MaskHSIZ, PiPValue::MaskVSIZ,
    PiPValue::PiPHPOS,  PiPValue::PiPVPOS,  PiPValue::PiPHSIZ,  PiPValue::PiPVSIZ,
};

// Abs(Trunc(x)) of a partner size; saturates far above 255 so a huge ratio stays a refusal.
int32_t Partner(double x) {
  // The cap comes before the cast because converting a double beyond the int32_t range is
  // undefined. Truncation goes toward zero: 200 / 1.5 = 133.3 gives 133.
  const double t = std::fabs(std::trunc(x));
  return t > 1e6 ? 1000000 : int32_t(t);
}

}  // namespace

PiPFramingHandlers::PiPFramingHandlers(IEffectFramingHost& host, IRegisterSink& sink, std::array<ILinkTimer*, 4> timers)
    : host_(host), sink_(sink), timers_(timers) {
  for (int i = 0; i < 4; ++i) {
    timers_[size_t(i)]->SetEnabled(false);
    timers_[size_t(i)]->SetInterval(kEchoTimeoutMs);
    timers_[size_t(i)]->SetOnTick([this, i] { Timeout(i); });
  }
}

PiPFramingHandlers::~PiPFramingHandlers() {
  // The timers are borrowed and may outlive this object, so no tick that captured this may stay
  // behind.
  for (ILinkTimer* t : timers_) {
    t->SetEnabled(false);
    t->SetOnTick(nullptr);
  }
}

uint32_t PiPFramingHandlers::Device(uint16_t row) const { return sink_.Value(row); }

bool PiPFramingHandlers::CanSend() const {
  return host_.CanSendEffectParameter(Device(kRowEFFBTN), Device(kRowEFFINDEX), Device(kRowEFFON) != 0);
}

void PiPFramingHandlers::Store(EffectWindowRegister reg, int32_t value) {
  const int slot = host_.SelectedEffectSlot();
  if (slot < 0 || size_t(slot) >= kEffectSlotCount) return;
  (host_.EffectSlots().*EffectWindowTables[reg])[size_t(slot)] = value;
}

void PiPFramingHandlers::ControlValueChanged(PiPValue which, int32_t value) {
  for (int r = 0; r < kEffectWindowRegisters; ++r) {
    if (kControlValue[size_t(r)] != which) continue;
    const auto reg = EffectWindowRegister(r);
    if (PacedIndex(reg) >= 0)
      PositionChanged(reg, which, value);
    else
      SizeChanged(reg, which, value);
  }
}

void PiPFramingHandlers::PositionChanged(EffectWindowRegister reg, PiPValue which, int32_t value) {
  // Image positions are inverted: a control value of 40 is written and stored as 215, while the
  // control itself is handed 40 below.
  const int32_t written = (reg == kEFFPE || reg == kEFFPF) ? 255 - value : value;
  const uint16_t row = EffectWindowRows[reg];
  const bool canSend = CanSend();
  if (host_.TamponActive()) {
    // Only what may go out is kept: the echo's drain writes without asking again.
    if (canSend) {
      TTamponVar& buffer = host_.TamponVar(reg);
      ILinkTimer& timer = *timers_[size_t(PacedIndex(reg))];
      if (!buffer.Vide()) {
        buffer.SetAjout(written);
      } else if (sink_.Write(row, uint32_t(written))) {
        // Only an accepted write enters the buffer, where it makes later steps queue behind it.
        // After a refused write the buffer stays empty and the next step tries the device
        // directly.
        buffer.SetAjout(written);
        timer.SetEnabled(false);
        timer.SetEnabled(true);
      }
    }
  } else if (canSend) {
    sink_.Write(row, uint32_t(written));
  }
  Store(reg, written);
  if (host_.IsOtherUserEffectRunning()) SetControl(which, value);
}

void PiPFramingHandlers::SizeChanged(EffectWindowRegister reg, PiPValue which, int32_t value) {
  const uint16_t row = EffectWindowRows[reg];
  const bool window = reg == kEFFPC || reg == kEFFPD;
  const bool horizontal = reg == kEFFPC || reg == kEFFPG;
  const EffectWindowRegister partnerReg =
      window ? (horizontal ? kEFFPD : kEFFPC) : (horizontal ? kEFFPH : kEFFPG);
  const RatioLock& lock = window ? windowLock_ : imageLock_;
  if (uint32_t(value) != Device(row)) {
    const bool canSend = CanSend();
    if (!lock.locked) {
      if (canSend) sink_.Write(row, uint32_t(value));
    } else {
      // The ratio is width / height, so a width is divided and a height multiplied: at 1.5, width
      // 150 gives height 100, and height 200 gives width 300, which is refused.
      const int32_t partner = Partner(horizontal ? value / lock.ratio : value * lock.ratio);
      // The refusal comes before any write or store, so device and key slot keep the old pair.
      if (partner > 255) {
        SetControl(which, int32_t(Device(row)));
        return;
      }
      // The partner goes out only after the device took the first size; the key slot gets both
      // either way.
      if (canSend && sink_.Write(row, uint32_t(value))) sink_.Write(EffectWindowRows[partnerReg], uint32_t(partner));
      Store(partnerReg, partner);
      if (host_.IsOtherUserEffectRunning()) SetControl(kControlValue[partnerReg], partner);
    }
  }
  Store(reg, value);
  if (host_.IsOtherUserEffectRunning()) SetControl(which, value);
}

// Stops the echoed register's time-out and starts it again only if another value went out. Size
// registers have no timer and are ignored.
void PiPFramingHandlers::WindowEcho(EffectWindowRegister reg, bool wrote) {
  const int i = PacedIndex(reg);
  if (i < 0) return;
  ILinkTimer& timer = *timers_[size_t(i)];
  timer.SetEnabled(false);
  if (wrote) timer.SetEnabled(true);
}

// Works as a one-shot: the timer stops first and restarts only after a successful write. A failed
// write clears the queues of all four registers, not just this one.
void PiPFramingHandlers::Timeout(int i) {
  const EffectWindowRegister reg = kPaced[size_t(i)];
  ILinkTimer& timer = *timers_[size_t(i)];
  timer.SetEnabled(false);
  TTamponVar& buffer = host_.TamponVar(reg);
  if (!host_.TamponActive() || buffer.Vide()) return;
  // No echo came: the next value goes out as if it had.
  if (sink_.Write(EffectWindowRows[reg], uint32_t(buffer.ExtraitReadOnly())))
    timer.SetEnabled(true);
  else
    DropPending();
}

void PiPFramingHandlers::DropPending() {
  for (int i = 0; i < 4; ++i) {
    timers_[size_t(i)]->SetEnabled(false);
    TTamponVar& buffer = host_.TamponVar(kPaced[size_t(i)]);
    while (!buffer.Vide()) buffer.ExtraitReadOnly();
  }
}

void PiPFramingHandlers::LinkDropped() { DropPending(); }
void PiPFramingHandlers::LinkBack() { DropPending(); }

// The queues are emptied on either change, so positions left from before cannot go out once
// buffering is on again.
void PiPFramingHandlers::TamponClick() {
  host_.SetTamponActive(!host_.TamponActive());
  DropPending();
}

std::string PiPFramingHandlers::TamponCaption() const {
  return host_.TamponActive() ? "Tampon: On" : "Tampon: Off";
}

// Only the first right-click places the window, since manualPlaced_ is never reset. With the main
// window at (100, 50) that place is (128, 214).
void PiPFramingHandlers::MouseDown(ShiftState shift, int, int) {
  if (!ExactlyRight(shift) || !ShowManualWindow) return;
  if (manualPlaced_) {
    ShowManualWindow(false, 0, 0);
    return;
  }
  manualPlaced_ = true;
  const auto [left, top] = MainWindowPosition ? MainWindowPosition() : std::pair<int, int>{0, 0};
  ShowManualWindow(true, left + 28, top + 164);
}

void PiPFramingHandlers::MouseMoveChange(TWindowOrImage zone) {
  if (!SetStatusText) return;
  SetStatusText(zone == TWindowOrImage::_Window ? "Window" : zone == TWindowOrImage::_Image ? "Image" : "...");
}

void PiPFramingHandlers::SpinChanged(EffectWindowRegister reg, int32_t value) {
  const uint16_t row = EffectWindowRows[reg];
  if (value >= 0 && uint32_t(value) == Device(row)) return;
  if (!host_.FramingSyncEnabled()) return;
  const bool canSend = CanSend();
  // What is decided goes into the key slot first; the device hears it only when the gate allows.
  auto commit = [&](EffectWindowRegister r, int32_t v) {
    Store(r, v);
    // A closed gate also counts as success, so a locked partner is then stored through the same
    // path; false means the device write failed.
    return !canSend || sink_.Write(EffectWindowRows[r], uint32_t(v));
  };
  const bool size = reg == kEFFPC || reg == kEFFPD || reg == kEFFPG || reg == kEFFPH;
  if (!size) {
    commit(reg, value);
    return;
  }
  const bool window = reg == kEFFPC || reg == kEFFPD;
  const bool horizontal = reg == kEFFPC || reg == kEFFPG;
  const EffectWindowRegister partnerReg =
      window ? (horizontal ? kEFFPD : kEFFPC) : (horizontal ? kEFFPH : kEFFPG);
  const RatioLock& lock = window ? windowLock_ : imageLock_;
  if (!lock.locked) {
    commit(reg, value);
    return;
  }
  const double ratio = lock.ratio;
  int32_t own = value;
  int32_t partner = Partner(horizontal ? value / ratio : value * ratio);
  // Past 255 an image size is refused and its spin edit reset, while a window size is cut back: at
  // ratio 0.5, width 200 would need height 400, so the pair becomes 127 and 255.
  if (partner > 255) {
    if (!window) {
      if (ShowSpinValue) ShowSpinValue(reg, int32_t(Device(row)));
      return;
    }
    // The window takes the largest size the ratio allows.
    own = Partner(horizontal ? ratio * 255 : 255 / ratio);
    partner = 255;
  }
  if (commit(reg, own)) commit(partnerReg, partner);
  else Store(partnerReg, partner);
}

// A zero side falls back to the same side of the other rectangle: a window 160 wide and 0 high,
// with an image 90 high, locks at 160 / 90 = 1.78. If a side is still 0 the lock stays open, so a
// locked ratio is never zero or a division by zero.
void PiPFramingHandlers::ToggleLock(RatioLock& lock, EffectWindowRegister a, EffectWindowRegister aElse,
                                    EffectWindowRegister b, EffectWindowRegister bElse) {
  if (lock.locked) {
    lock.locked = false;
    return;
  }
  uint32_t w = Device(EffectWindowRows[a]);
  if (w == 0) w = Device(EffectWindowRows[aElse]);
  uint32_t h = Device(EffectWindowRows[b]);
  if (h == 0) h = Device(EffectWindowRows[bElse]);
  // A ratio needs both sides.
  if (w == 0 || h == 0) return;
  lock.locked = true;
  lock.ratio = double(w) / double(h);
}

void PiPFramingHandlers::WindowLockClick() { ToggleLock(windowLock_, kEFFPC, kEFFPG, kEFFPD, kEFFPH); }
void PiPFramingHandlers::ImageLockClick() { ToggleLock(imageLock_, kEFFPG, kEFFPC, kEFFPH, kEFFPD); }

int PiPFramingHandlers::AspectChoice(int item, int controlWidth) {
  // Any item but 1 counts as 4/3. A width of 320 gives 180 at 16/9 and 240 at 4/3.
  const double r = item == 1 ? 16.0 / 9.0 : 4.0 / 3.0;
  const int height = int(RoundHalfEven(controlWidth / r));
  if (SetControlHeight) SetControlHeight(height);
  host_.UpdatePipFraming();
  return height;
}

void PiPFramingHandlers::NoScaleClick(bool down) {
  const int slot = host_.SelectedEffectSlot();
  // Without a valid slot the click is dropped entirely, device write included.
  if (slot < 0 || size_t(slot) >= kEffectSlotCount) return;
  host_.EffectSlots().EFFNOSCAL[size_t(slot)] = down;
  if (CanSend()) sink_.Write(kRowEFFNOSCAL, down ? 1 : 0);
}
