#include "mainwindow/CommunicationStatus.h"

namespace {

constexpr const char* kStoringText = "WAIT STORING SETTINGS";

}  // namespace

std::optional<std::string> CommunicationText(tConnectionType type, const std::string& port) {
  switch (type) {
    case CON_NONE: return "Communication : NONE";
    case CON_RS232: return "Communication : RS-232 (" + port + ")";
    case CON_UDP: return "Communication : UDP";
    case CON_TCP: return "Communication : TCP-IP";
    case CON_AMX: break;
  }
  return std::nullopt;
}

std::string StoringNotice::OnStoreChange(bool store, const std::string& panelText) {
  if (store) {
    // The device repeats the set report while it writes: the panel then already shows
    // the notice, and keeping that would lose the original text.
    if (!storing_) covered_ = panelText;
    storing_ = true;
    return kStoringText;
  }
  // Every query of all registers reports a clear; without a pending set the panel stays.
  if (!storing_) return panelText;
  storing_ = false;
  if (covered_ == "wait storing settings" || covered_ == kStoringText) return "...";
  return covered_;
}

bool LinkChoiceDiffers(const LinkChoice& chosen, const LinkChoice& current) {
  return !(chosen == current);
}
