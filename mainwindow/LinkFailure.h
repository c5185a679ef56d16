#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/KTR417d.h"

// What the operator sees of a link that cannot open or has stopped working. A failure becomes
// one text naming where and why; the supervisor's retries repeat it and change nothing. The
// text stays until the device answers, the transport opens again, or another link is chosen.
// A message box is due once for each distinct failure until the operator chooses no link.
class LinkFailure {
 public:
  // The operator's text for a failure.
  static std::string Text(const TransportFailure& failure);
  // The transport a failure belongs to.
  static tConnectionType TransportOf(TransportFailureKind kind);
  // The hint while the link waits for the device; empty when there is no link to wait on.
  static std::string WaitingHint(tConnectionType type, const std::string& serialPort, const std::string& address,
                                 int remotePort);

  struct Report {
    bool replaces = false;  // the text shown changes
    bool boxDue = false;    // not told in a box before
  };
  Report Failed(const TransportFailure& failure);
  // The device answered.
  void Connected() { current_.reset(); }
  // This transport opened: a failure to open it, or a broken connection, is over. A failed
  // send is not: it shows again at the next send.
  void Opened(tConnectionType type);
  // The operator chose this link: a failure of another transport no longer holds, and
  // choosing no link forgets what was told.
  void LinkChosen(tConnectionType type);

  // The failure's text, empty while there is none.
  std::string Shown() const { return current_ ? Text(*current_) : std::string(); }
  // The connection panel's hint: the failure; else, until the device answers, the waiting hint.
  std::string Hint(bool connected, const std::string& waitingHint) const;

 private:
  std::optional<TransportFailure> current_;
  std::vector<TransportFailure> told_;
};
