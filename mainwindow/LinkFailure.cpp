/*
 * Turns transport failures into operator texts and remembers which one holds now and which have
 * already been announced. The kWords table supplies the wording, the transport and whether
 * reopening ends the failure; current_ drives the displayed text and told_ the message boxes.
 * Failed sets both, while Connected, Opened and LinkChosen clear them under different conditions.
 */
#include "mainwindow/LinkFailure.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

struct FailureWords {
  TransportFailureKind kind;
  tConnectionType transport;
  const char* before;  // before where
  const char* after;   // between where and the reason
  bool curedByOpening;
};

constexpr FailureWords kWords[] = {
    {TransportFailureKind::SerialOpen, CON_RS232, "Cannot open the serial port ", "", true},
    {TransportFailureKind::SerialSettings, CON_RS232, "Cannot set up the serial port ", "", true},
    {TransportFailureKind::UdpBind, CON_UDP, "Cannot use the local UDP port ", "", true},
    {TransportFailureKind::UdpSend, CON_UDP, "Cannot send to ", " (UDP)", false},
    {TransportFailureKind::TcpConnect, CON_TCP, "Cannot connect to ", " (TCP)", true},
    {TransportFailureKind::TcpClosed, CON_TCP, "The TCP connection to ", " was lost", true},
};

const FailureWords& WordsOf(TransportFailureKind kind) {
  const auto* words =
      std::find_if(std::begin(kWords), std::end(kWords), [kind](const FailureWords& w) { return w.kind == kind; });
  // A kind without an entry gets the first row's words and transport, so the result is always a
  // valid reference.
  return words != std::end(kWords) ? *words : kWords[0];
}

}  // namespace

std::string LinkFailure::Text(const TransportFailure& failure) {
  const FailureWords& words = WordsOf(failure.kind);
  // A TcpConnect failure at "host:5000" with the reason "Refused.\r\n" gives "Cannot connect to
  // host:5000 (TCP): Refused."
  std::string text = words.before + failure.where + words.after;
  // The reason's own full stop and line end give way to the sentence's.
  std::string reason = failure.reason;
  while (!reason.empty() && std::string_view(". \r\n").find(reason.back()) != std::string_view::npos) reason.pop_back();
  if (!reason.empty()) text += ": " + reason;
  return text + ".";
}

tConnectionType LinkFailure::TransportOf(TransportFailureKind kind) { return WordsOf(kind).transport; }

std::string LinkFailure::WaitingHint(tConnectionType type, const std::string& serialPort, const std::string& address,
                                     int remotePort) {
  const std::string endpoint = address + ":" + std::to_string(remotePort);
  switch (type) {
    case CON_RS232:
      return serialPort.empty() ? std::string() : "Waiting for a reply on the serial port " + serialPort + ".";
    case CON_UDP:
      return "Waiting for a reply on " + endpoint + " (UDP).";
    case CON_TCP:
      return "Waiting for a reply on " + endpoint + " (TCP).";
    case CON_NONE:
    case CON_AMX:
      break;
  }
  return {};
}

// For failures A, A, B, A the first A and B each replace the text and ask for a box, the repeated
// A does neither, and the last A replaces the text without a box, as told_ still holds it.
LinkFailure::Report LinkFailure::Failed(const TransportFailure& failure) {
  Report report;
  report.replaces = current_ != failure;
  current_ = failure;
  if (std::find(told_.begin(), told_.end(), failure) == told_.end()) {
    told_.push_back(failure);
    report.boxDue = true;
  }
  return report;
}

void LinkFailure::Opened(tConnectionType type) {
  if (current_ && TransportOf(current_->kind) == type && WordsOf(current_->kind).curedByOpening) current_.reset();
}

void LinkFailure::LinkChosen(tConnectionType type) {
  if (current_ && TransportOf(current_->kind) != type) current_.reset();
  // With told_ emptied, a failure announced earlier is due a box again.
  if (type == CON_NONE) told_.clear();
}

std::string LinkFailure::Hint(bool connected, const std::string& waitingHint) const {
  if (current_) return Text(*current_);
  return connected ? std::string() : waitingHint;
}
