#include "windows/PacedWriter.h"

#include "model/LinkInterfaces.h"
#include "windows/RegisterSink.h"

PacedWriter::PacedWriter(WriteFunction write, ILinkTimer& timer)
    : write_(std::move(write)), timer_(timer), buffer_(std::make_unique<TTamponVar>()) {
  timer_.SetEnabled(false);
  timer_.SetInterval(kEchoTimeoutMs);
  timer_.SetOnTick([this] { EchoReceived(); });
}

PacedWriter::~PacedWriter() {
  timer_.SetEnabled(false);
  timer_.SetOnTick(nullptr);
}

void PacedWriter::Offer(uint32_t value) {
  if (!inFlight_) {
    if (!Send(value)) return;
  }
  buffer_->SetAjout(int32_t(value));
}

void PacedWriter::EchoReceived() {
  inFlight_ = false;
  timer_.SetEnabled(false);
  if (buffer_->Vide()) return;
  // The take that empties the buffer hands out the newest value once more.
  if (!Send(uint32_t(buffer_->ExtraitReadOnly()))) DropPending();
}

void PacedWriter::LinkDropped() {
  inFlight_ = false;
  timer_.SetEnabled(false);
  DropPending();
}

bool PacedWriter::Send(uint32_t value) {
  if (!write_(value)) return false;
  inFlight_ = true;
  timer_.SetEnabled(false);
  timer_.SetEnabled(true);
  return true;
}

void PacedWriter::DropPending() {
  // Takes move towards the newest value and stop on it.
  while (!buffer_->Vide()) buffer_->ExtraitReadOnly();
}
