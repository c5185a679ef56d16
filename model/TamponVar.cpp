#include "model/TamponVar.h"

#include <algorithm>

#include "common/Rounding.h"

namespace {

// Indexed by TPointerInBuff.
constexpr std::array<double, 3> kJumpFraction = {1.0 / 3.0, 1.0 / 2.0, 2.0 / 3.0};

}  // namespace

void TTamponVar::SetAjout(int32_t v) {
  if (pointeurWrite_ >= kWrapAt) {
    maxPointeurWrite_ = pointeurWrite_;
    Fire(ONMAX_Pointeur_Writechange);
    pointeurWrite_ = 1;
    Put(0, v);
  } else {
    Put(pointeurWrite_, v);
    ++pointeurWrite_;
  }
  Fire(ONPointeur_Writechange);
  vide_ = false;
  Fire(ONTableauViderchange);
}

int32_t TTamponVar::ExtraitReadOnly() {
  const uint32_t r = pointeurRead_;
  const uint32_t w = pointeurWrite_;
  Fire(ONPointeur_Readchange);
  if (w > 0 && r == w - 1) {
    vide_ = true;
    Fire(ONTableauViderchange);
  }
  int64_t n;
  if (r >= kWrapAt) {
    maxPointeurRead_ = r;
    Fire(ONMAX_Pointeur_Readchange);
    n = 0;
  } else {
    const double f = kJumpFraction[speed_];
    // r >= w once the writer has wrapped and the reader not yet: jump from slot 0.
    n = r < w ? r + RoundHalfEven(f * (w - r)) : RoundHalfEven(f * w);
    if (w > 0) n = std::min<int64_t>(n, w - 1);
  }
  pointeurRead_ = uint32_t(n);
  return Slot(pointeurRead_);
}

void TTamponVar::Put(uint32_t i, int32_t v) {
  // Writes go slot after slot from 0: a new slot is the next one.
  if (i < tableau_.size())
    tableau_[i] = v;
  else
    tableau_.push_back(v);
}
