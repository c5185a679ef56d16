#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FakeLinkModel.h"
#include "fuzz/FuzzCheck.h"
#include "pictures/IntelHex.h"
#include "pictures/TransferFrame.h"

// A timer on the rig's clock: it fires when the clock reaches its due time.
class ClockTimer : public ILinkTimer {
 public:
  explicit ClockTimer(const int64_t& now) : now_(now) {}
  void SetOnTick(std::function<void()> onTick) override { onTick_ = std::move(onTick); }
  void SetInterval(int ms) override {
    interval_ = ms;
    due_ = now_ + ms;
  }
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    if (enabled && !enabled_) due_ = now_ + interval_;
    enabled_ = enabled;
  }
  bool Enabled() const override { return enabled_; }
  int64_t Due() const { return due_; }
  void Fire() {
    if (onTick_) onTick_();
  }

 private:
  const int64_t& now_;
  std::function<void()> onTick_;
  int interval_ = 0;
  bool enabled_ = false;
  int64_t due_ = 0;
};

// One transfer object on a model connected over a fake serial line, with a hand-driven
// clock. Built once; every input runs a transfer from idle to done.
template <typename Frame>
class TransferRig {
 public:
  static constexpr int kStepMs = 100;

  TransferRig() {
    links_.ConnectSerial();
    auto timer = std::make_unique<ClockTimer>(now_);
    timer_ = timer.get();
    frame_ = std::make_unique<Frame>(std::move(timer), [this] { return now_; });
    frame_->SetDriver(links_.model.get());
    links_.model->OnRecString = [this](TKTR_417_d&, int) { ++handlerCalls_; };
  }

  Frame& frame() { return *frame_; }
  TKTR_417_d& model() { return *links_.model; }
  RecordingSerial& serial() { return *links_.serial; }

  // Moves the clock on, firing the timer whenever it falls due.
  void Advance(int64_t ms) {
    const int64_t until = now_ + ms;
    for (int fired = 0; timer_->Enabled() && timer_->Due() <= until; ++fired) {
      FUZZ_CHECK(fired < 10000);  // a machine that never waits
      now_ = std::max(now_, timer_->Due());
      timer_->Fire();
    }
    now_ = until;
  }

  void Start() {
    serial().sent.clear();
    frame_->Reset();
    frame_->Start();
    Advance(0);
    // Nothing received yet: only the switch command went out, on the slow line.
    FUZZ_CHECK(frame_->IsBusy());
    FUZZ_CHECK(serial().sent == std::vector<std::string>{"6LM"});
    FUZZ_CHECK(serial().baud == uint32_t(TThreadFrame::kSlowBaud));
  }

  // The device's side: text up to a "~" arrives at once; each "~" lets kStepMs pass.
  void Play(std::string_view script) {
    while (!script.empty()) {
      const size_t tilde = script.find('~');
      const std::string_view chunk = script.substr(0, tilde);
      if (!chunk.empty()) {
        serial().receive(chunk);
        Advance(0);
      }
      if (tilde == std::string_view::npos) break;
      Advance(kStepMs);
      script.remove_prefix(tilde + 1);
    }
  }

  // The device says nothing more: the transfer ends on its own.
  void RunToEnd() {
    for (int i = 0; i < 100 && frame_->IsBusy() && timer_->Enabled(); ++i) Advance(timer_->Due() - now_);
    FUZZ_CHECK(!frame_->IsBusy() && frame_->IsDone());
  }

  // The link as it was before the transfer: variable mode on the slow line, the window's
  // handler back on the model.
  void CheckLinkBack() {
    FUZZ_CHECK(model().ConMode() == MODE_VAR);
    FUZZ_CHECK(serial().baud == uint32_t(TThreadFrame::kSlowBaud));
    const int before = handlerCalls_;
    model().OnRecString(model(), 0);
    FUZZ_CHECK(handlerCalls_ == before + 1);
    FUZZ_CHECK(frame_->Progress() >= 0 && frame_->Progress() <= 100);
  }

  // The records sent after the switch command; each must be a whole, right line.
  std::vector<TIntelHexRecord> SentRecords(size_t& acceptances, size_t& refusals) {
    std::vector<TIntelHexRecord> records;
    acceptances = refusals = 0;
    const auto& sent = serial().sent;
    FUZZ_CHECK(!sent.empty() && sent[0] == "6LM");
    for (size_t i = 1; i < sent.size(); ++i) {
      if (sent[i] == ".1\r\r\n") {
        ++acceptances;
        continue;
      }
      if (sent[i] == ".0\r\r\n") {
        ++refusals;
        continue;
      }
      FUZZ_CHECK(sent[i].ends_with("\r\n"));
      TIntelHexRecord record;
      FUZZ_CHECK(IntelHexParseLine(std::string_view(sent[i]).substr(0, sent[i].size() - 2), record));
      records.push_back(record);
    }
    return records;
  }

  // A transfer started next takes no reply left over from this one, then is called off.
  void CheckNextStartsClean() {
    Start();
    // Text that is no reply brings along whatever the model still held from before.
    serial().receive("?");
    Advance(0);
    FUZZ_CHECK(serial().sent.size() == 1 && serial().baud == uint32_t(TThreadFrame::kSlowBaud));
    frame_->Abort();
    RunToEnd();
    FUZZ_CHECK(frame_->Message() == TThreadFrame::kAbortedByUser);
    CheckLinkBack();
  }

 private:
  int64_t now_ = 1000;
  FakeLinkModel links_;
  ClockTimer* timer_ = nullptr;
  std::unique_ptr<Frame> frame_;
  int handlerCalls_ = 0;
};
