#pragma once

#include <functional>
#include <string>

#include "windows/DoubleLogoHandlers.h"

class DoubleLogoHostWindow;
class IChannelWriter;
class IRegisterSink;
class LogoRules;

// Ties the two double-logo host windows to the logo rules and to the device, and stands for the
// main window towards their handlers.
class DoubleLogoConnection : public IDoubleLogoMainWindow {
 public:
  // mainWindowActive: whether the main window holds the focus, when the main host leaves a logo
  // mode.
  DoubleLogoConnection(LogoRules& logos, IRegisterSink& sink, IChannelWriter& channels,
                       DoubleLogoHostWindow& mainHost, DoubleLogoHostWindow& previewHost,
                       std::function<void(const std::string&)> statusText, std::function<bool()> mainWindowActive);

  void PointChannelAtInput(int bus) override;
  std::string LogoSelectorText(int logo, uint32_t input) const override;
  void SetStatusText(const std::string& text) override;

  // Nothing either host queued survives the link.
  void LinkDropped();
  void LinkBack();

 private:
  LogoRules& logos_;
  DoubleLogoHostWindow& mainHost_;
  DoubleLogoHostWindow& previewHost_;
  std::function<void(const std::string&)> statusText_;
  std::function<bool()> mainWindowActive_;
};
