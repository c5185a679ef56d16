#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// How far a take jumps towards the newest value: a third, half or two thirds of the way.
enum TPointerInBuff { _1TiersDuBuffer, _1DemiDuBuffer, _2TiersDuBuffer };

// Pending values between a dragged slider and the register writes. The slider appends
// every position; each device reply takes one, skipping part of the backlog so the device
// catches up with the operator instead of replaying every step.
class TTamponVar {
 public:
  static constexpr uint32_t kSlots = 65536;
  // Writing wraps to slot 0 once this many slots are used; the last slot stays unused.
  static constexpr uint32_t kWrapAt = 65535;

  TTamponVar() = default;
  // Up to 256 KiB of values: a copy is never wanted.
  TTamponVar(const TTamponVar&) = delete;
  TTamponVar& operator=(const TTamponVar&) = delete;

  // Appends a value.
  void SetAjout(int32_t v);
  // The newest value; 0 before anything was appended.
  int32_t Ajout() const { return pointeurWrite_ == 0 ? 0 : Slot(pointeurWrite_ - 1); }

  // Takes the value to send next. Marks the buffer empty when the previous take already
  // reached the newest value, which is then handed out again.
  int32_t ExtraitReadOnly();

  bool Vide() const { return vide_; }
  // Emptiness only follows appends and takes; setting it from outside is ignored.
  void SetVide(bool) {}

  TPointerInBuff Speed() const { return speed_; }
  void SetSpeed(TPointerInBuff Value) { speed_ = Value; }

  // Slot of the value handed out last.
  uint32_t Pointeur_Read() const { return pointeurRead_; }
  // Next slot to write; the newest value is just before it.
  uint32_t Pointeur_Write() const { return pointeurWrite_; }
  // Where the reader and the writer were when they last wrapped.
  uint32_t MAX_pointeur_Read() const { return maxPointeurRead_; }
  uint32_t MAX_pointeur_Write() const { return maxPointeurWrite_; }

  std::function<void(TTamponVar& Sender)> ONTableauViderchange;
  std::function<void(TTamponVar& Sender)> ONPointeur_Readchange;
  std::function<void(TTamponVar& Sender)> ONPointeur_Writechange;
  std::function<void(TTamponVar& Sender)> ONMAX_Pointeur_Readchange;
  std::function<void(TTamponVar& Sender)> ONMAX_Pointeur_Writechange;

 private:
  void Fire(const std::function<void(TTamponVar&)>& event) {
    if (event) event(*this);
  }

  // A slot never written reads 0.
  int32_t Slot(uint32_t i) const { return i < tableau_.size() ? tableau_[i] : 0; }
  void Put(uint32_t i, int32_t v);

  // The slots written so far: the buffer grows as values arrive, up to kSlots, and keeps
  // what it once held, as a full table would.
  std::vector<int32_t> tableau_;
  bool vide_ = true;
  TPointerInBuff speed_ = _2TiersDuBuffer;
  uint32_t pointeurRead_ = 0;
  uint32_t pointeurWrite_ = 0;
  uint32_t maxPointeurRead_ = 0;
  uint32_t maxPointeurWrite_ = 0;
};
