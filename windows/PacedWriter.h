#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "model/TamponVar.h"

class ILinkTimer;

// Writes of one register paced by the device's echo: at most one write is in flight, and the
// positions offered meanwhile wait in a pending-value buffer; each echo releases the next. An
// echo that does not come within kEchoTimeoutMs is taken as come.
class PacedWriter {
 public:
  // Sends a value; false when the link dropped it.
  using WriteFunction = std::function<bool(uint32_t value)>;

  PacedWriter(WriteFunction write, ILinkTimer& timer);
  ~PacedWriter();
  PacedWriter(const PacedWriter&) = delete;
  PacedWriter& operator=(const PacedWriter&) = delete;

  // The operator's side: written at once when nothing is in flight, otherwise kept for the
  // next echo. Nothing is kept when the link drops the write.
  void Offer(uint32_t value);
  // The device's side: the register's echo releases the next pending value.
  void EchoReceived();
  // The link dropped: pending values are forgotten, nothing is in flight.
  void LinkDropped();

  bool InFlight() const { return inFlight_; }
  bool Pending() const { return !buffer_->Vide(); }

 private:
  bool Send(uint32_t value);
  void DropPending();

  WriteFunction write_;
  ILinkTimer& timer_;
  std::unique_ptr<TTamponVar> buffer_;
  bool inFlight_ = false;
};
