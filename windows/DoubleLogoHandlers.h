#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "windows/DoubleLogoFramingRules.h"

class IChannelWriter;
class IRegisterSink;

// What a double-logo host window asks of the main window.
class IDoubleLogoMainWindow {
 public:
  virtual ~IDoubleLogoMainWindow() = default;
  // Bus 0 main, 1 preview: the device's PCHAN at the bus's input, unless it points there.
  virtual void PointChannelAtInput(int bus) = 0;
  // The text of LINDEX1_Combologo<input> (logo 1) or LINDEX2_Combologo<input> (logo 2).
  virtual std::string LogoSelectorText(int logo, uint32_t input) const = 0;
  // The status bar's fifth panel.
  virtual void SetStatusText(const std::string& text) = 0;
};

// The handlers of a double-logo host window, without its widgets: the control's change events
// become register writes of the host's bus, logo positions through the channel pointer at the
// bus's input; the hover report points the channel and shows the hovered logo's name. A write
// the link drops leaves nothing queued.
class DoubleLogoHandlers {
 public:
  // Binds the rules' events to these handlers; whoever owns both unbinds them before either
  // goes. bus 0: the main host (logos of Main and the capture window); 1: the preview host.
  DoubleLogoHandlers(int bus, DoubleLogoFramingRules& rules, IRegisterSink& sink, IChannelWriter& channels,
                     IDoubleLogoMainWindow& main);
  ~DoubleLogoHandlers();
  DoubleLogoHandlers(const DoubleLogoHandlers&) = delete;
  DoubleLogoHandlers& operator=(const DoubleLogoHandlers&) = delete;

  // The control's change event: the property's value goes to the device (the code is not
  // looked at).
  void Changed(DoubleLogoProperty property, TCadrageDoubleLogoCode code);
  void Hover(TLogo1OrLogo2 kind);
  // The link dropped or came back: nothing queued survives.
  void LinkDropped() { rules_.ClearQueues(); }
  void LinkBack() { rules_.ClearQueues(); }

  const std::array<std::string, 2>& LogoNames() const { return names_; }

  // The main host's change callback, run before each logo position write.
  std::function<void()> OnChange;
  // The control's hint.
  std::function<void(const std::string&)> SetHint;

 private:
  int bus_;
  DoubleLogoFramingRules& rules_;
  IRegisterSink& sink_;
  IChannelWriter& channels_;
  IDoubleLogoMainWindow& main_;
  std::array<std::string, 2> names_;
};
