#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/LinkTimer.h"

// A clock for tests: it hands out timers and, when advanced, fires the due ones in time
// order (timers due at the same moment in the order they were made). No sleeps, no event
// loop. Timers and clock may go in any order.
class TestClock {
  struct State;

 public:
  class Timer : public ILinkTimer {
   public:
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)), serial_(state_->nextSerial++) {
      state_->timers.push_back(this);
    }
    ~Timer() override { std::erase(state_->timers, this); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetOnTick(std::function<void()> onTick) override { onTick_ = std::move(onTick); }
    // Like a running QTimer, a new interval restarts the count.
    void SetInterval(int ms) override {
      interval_ = ms;
      if (enabled_) due_ = state_->now + Step();
    }
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override {
      if (enabled && !enabled_) due_ = state_->now + Step();
      enabled_ = enabled;
    }
    bool Enabled() const override { return enabled_; }

   private:
    friend class TestClock;
    // An interval below 1 ms ticks every millisecond, so that time always moves.
    int64_t Step() const { return std::max(1, interval_); }

    std::shared_ptr<State> state_;
    uint64_t serial_;
    std::function<void()> onTick_;
    int interval_ = 0;
    bool enabled_ = false;
    int64_t due_ = 0;
  };

  std::unique_ptr<ILinkTimer> NewTimer() { return std::make_unique<Timer>(state_); }
  LinkTimerFactory Factory() {
    return [state = state_] { return std::unique_ptr<ILinkTimer>(std::make_unique<Timer>(state)); };
  }

  int64_t Now() const { return state_->now; }
  // Moves time on by ms, firing every tick that falls due on the way.
  void Advance(int64_t ms) {
    const int64_t target = state_->now + ms;
    for (;;) {
      Timer* next = nullptr;
      for (Timer* t : state_->timers)
        if (t->enabled_ && t->due_ <= target &&
            (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->serial_ < next->serial_)))
          next = t;
      if (!next) break;
      state_->now = next->due_;
      next->due_ += next->Step();
      if (next->onTick_) {
        auto tick = next->onTick_;  // the handler may destroy its timer
        tick();
      }
    }
    state_->now = target;
  }
  int EnabledTimers() const {
    return int(std::count_if(state_->timers.begin(), state_->timers.end(), [](Timer* t) { return t->enabled_; }));
  }

 private:
  struct State {
    int64_t now = 0;
    uint64_t nextSerial = 0;
    std::vector<Timer*> timers;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
