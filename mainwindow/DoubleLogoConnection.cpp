/*
 * Joins the two double-logo host windows to the logo rules and the device. The constructor does
 * all the wiring; afterwards the hosts' requests come in through the IDoubleLogoMainWindow
 * overrides and go on to the rules or the status callback, while link changes go out to both
 * hosts.
 */
#include "mainwindow/DoubleLogoConnection.h"

#include "mainwindow/pages/LogoRules.h"
#include "windows/AuxiliaryWindows.h"

DoubleLogoConnection::DoubleLogoConnection(LogoRules& logos, IRegisterSink& sink, IChannelWriter& channels,
                                           DoubleLogoHostWindow& mainHost, DoubleLogoHostWindow& previewHost,
                                           std::function<void(const std::string&)> statusText,
                                           std::function<bool()> mainWindowActive)
    : logos_(logos),
      mainHost_(mainHost),
      previewHost_(previewHost),
      statusText_(std::move(statusText)),
      mainWindowActive_(std::move(mainWindowActive)) {
  // The OnChange handler set next captures this, so the object must stay at its address and
  // outlive the main host's last change.
  logos_.SetHosts(&mainHost_, &previewHost_);
  // Leaving a logo mode from the main host.
  mainHost_.OnChange = [this](QWidget&) { logos_.CancelLogoMode(mainWindowActive_()); };
  for (DoubleLogoHostWindow* host : {&mainHost_, &previewHost_}) host->Bind(sink, channels, *this);
}

void DoubleLogoConnection::PointChannelAtInput(int bus) { logos_.PointChannelAtInput(bus); }

std::string DoubleLogoConnection::LogoSelectorText(int logo, uint32_t input) const {
  // Logos and inputs count from 1, but only the logo is shifted: logo 2, input 3 reads [1][3].
  // Anything out of range gives an empty text.
  if ((logo != 1 && logo != 2) || input < 1 || input > LogoAssignment::kInputs) return {};
  return logos_.SelectorTexts()[size_t(logo - 1)][input];
}

void DoubleLogoConnection::SetStatusText(const std::string& text) { statusText_(text); }

void DoubleLogoConnection::LinkDropped() {
  mainHost_.LinkDropped();
  previewHost_.LinkDropped();
}

void DoubleLogoConnection::LinkBack() {
  mainHost_.LinkBack();
  previewHost_.LinkBack();
}
