#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/KTR417d.h"

// The status bar's communication text for this link; nothing for CON_AMX, which leaves the
// panel as it is.
std::optional<std::string> CommunicationText(tConnectionType type, const std::string& port);

// Status panel 4 while the device writes its settings to flash.
class StoringNotice {
 public:
  // The panel's new text for a STORE report, given its current text. A set report shows
  // the notice and, the first time, keeps the text it covers; a clear brings that back.
  std::string OnStoreChange(bool store, const std::string& panelText);

 private:
  bool storing_ = false;
  std::string covered_;
};

// What the connection dialog returns, and what the model has now.
struct LinkChoice {
  tConnectionType type = CON_NONE;
  std::string port;
  int32_t localPort = 0;
  int32_t remotePort = 0;
  std::string remoteAddress;

  bool operator==(const LinkChoice&) const = default;
};

// False when the dialog was confirmed without a change: the link is left alone then.
bool LinkChoiceDiffers(const LinkChoice& chosen, const LinkChoice& current);
