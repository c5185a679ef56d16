#pragma once

#include <utility>

#include "model/KTR417d.h"

// Several pages follow one register: `then` runs after whatever the event already does.
inline void AlsoOnChange(TKTR417NotifyEvent& event, TKTR417NotifyEvent then) {
  event = [before = std::move(event), then = std::move(then)](TKTR_417_d& m, int n) {
    if (before) before(m, n);
    then(m, n);
  };
}
