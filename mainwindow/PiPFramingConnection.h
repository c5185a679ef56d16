/*
 * Puts two framing windows behind one interface, so that a caller can set framing values and show
 * or hide controls through IEffectFraming. Loss and return of the link go straight to the
 * handlers, which can also be reached through Handlers().
 */
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/QtLinkTimer.h"
#include "mainwindow/pages/PiPFramingHandlers.h"

class TForm_CadragePIP;
class TForm_ManuelCadrage;
class EffectRules;

// Ties the picture-in-picture framing window and the manual framing window to their handlers,
// and stands for both towards the effect rules.
class PiPFramingConnection : public IEffectFraming {
 public:
  PiPFramingConnection(EffectRules& effects, IRegisterSink& sink, TForm_CadragePIP& host,
                       TForm_ManuelCadrage& manual, std::function<void(const std::string&)> statusText,
                       std::function<std::pair<int, int>()> mainPosition);

  void SetFramingProperty(FramingProperty property, int32_t value) override;
  void ShowManualValue(EffectWindowRegister reg, int32_t value) override;
  void SetHostVisible(bool visible) override;
  void SetNoScaleDown(bool down) override;
  void ShowImageControls(bool visible) override;
  bool ManualFramingVisible() const override;
  void CloseManualFraming() override;
  void WindowEcho(EffectWindowRegister reg, bool wrote) override;

  void LinkDropped() { handlers_.LinkDropped(); }
  void LinkBack() { handlers_.LinkBack(); }
  PiPFramingHandlers& Handlers() { return handlers_; }

 private:
  // Held by reference, so both windows must outlive this object.
  TForm_CadragePIP& host_;
  TForm_ManuelCadrage& manual_;
  // Declared before handlers_, so the timers are built first and destroyed last.
  std::array<QtLinkTimer, 4> timers_;
  PiPFramingHandlers handlers_;
};
