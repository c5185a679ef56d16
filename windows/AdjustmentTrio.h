#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "windows/RegisterSink.h"

class ILinkTimer;
class PacedWriter;
class TConversion;

// The controls of a trio as its rules drive them.
class IAdjustmentView {
 public:
  virtual ~IAdjustmentView() = default;
  virtual void SetEditText(size_t edit, const std::string& text) = 0;
  virtual void SetBarPosition(size_t bar, int32_t position) = 0;
};

// Editors that keep the value somewhere first (the effect slots) take the operator's scrolls
// and Enter presses themselves; the trio then writes nothing, paces nothing and holds no thumb.
class IAdjustmentRule {
 public:
  virtual ~IAdjustmentRule() = default;
  virtual void Scrolled(size_t bar, int32_t position) = 0;
  virtual void Entered(size_t edit, std::string_view text) = 0;
};

// What a trio adjusts and how it shows it.
struct AdjustmentTrioSpec {
  uint16_t row = 0;
  size_t bars = 1;
  size_t edits = 1;
  // Display conversion of the edits; null shows the device value itself.
  const TConversion* conversion = nullptr;
  // What the edits accept, in display units (device units when the edits show places).
  int32_t editMin = 0;
  int32_t editMax = 255;
  // Bars that run in fractions of a device unit: a bar at p writes p / barScale, and an echo
  // of v puts the bars at v x barScale.
  int32_t barScale = 1;
  // Edits that show the device value as a decimal number of which the device counts
  // 10^-places units (hundredths of a second: 2): read with that many places, shown with
  // displayDigits significant digits and the decimal separator.
  int places = 0;
  int displayDigits = 2;
  char decimalSeparator = '.';
  // Text that is not a number writes the current value again, as an out-of-range number does,
  // instead of a refusal.
  bool rewriteRefused = false;
};

// One register shown by scroll bars and edits. A scroll event writes the bar's position and
// marks the bar as dragged until the end of the scroll, which writes once more; Enter writes
// the typed number, or the register's current value again when the number is out of range;
// the device's echo sets every edit and every bar not being dragged.
class AdjustmentTrio {
 public:
  AdjustmentTrio(IRegisterSink& sink, const AdjustmentTrioSpec& spec);
  ~AdjustmentTrio();
  AdjustmentTrio(const AdjustmentTrio&) = delete;
  AdjustmentTrio& operator=(const AdjustmentTrio&) = delete;

  // A per-channel register: writes go through the writer to the channel, and an out-of-range
  // number writes the channel's own value again.
  void SetChannel(IChannelWriter& writer, uint32_t channel);
  // Writes paced by the echo (one in flight, the rest pending); the timer times the echo.
  void SetPacing(ILinkTimer& timer);
  void SetView(IAdjustmentView* view) { view_ = view; }
  // Hands scrolls and Enter presses to the rule (null: the trio's own rule). The end of a
  // scroll is not handed on: every move before it was.
  void SetRule(IAdjustmentRule* rule) { rule_ = rule; }
  // Text typed that is not a number: the message to show. Nothing is written.
  std::function<void(const std::string& message)> OnRefusal;

  // A scroll event of a bar: the position is in device units.
  void Scroll(size_t bar, int32_t position, bool endOfScroll);
  // The operator took the bar's thumb: echoes leave it alone until the end of the scroll.
  void Hold(size_t bar);
  // Enter in an edit.
  void Enter(size_t edit, std::string_view text);
  // Another channel: values still pending for the old one are forgotten, they are not its.
  void Rechannel(uint32_t channel);
  // The register's echo: shown, and the next paced value released.
  void Echo(uint32_t value);
  // Shows a value without taking it as an echo (initial state, an all-channel report).
  void Show(uint32_t value);
  // The link dropped: pending paced values are forgotten.
  void LinkDropped();

  // The bar's thumb is held: echoes leave it where it is.
  bool Dragging(size_t bar) const { return bar < dragging_.size() && dragging_[bar]; }
  std::string DisplayText(uint32_t value) const;
  const AdjustmentTrioSpec& Spec() const { return spec_; }
  uint32_t Channel() const { return channel_; }
  bool Paced() const { return pacer_ != nullptr; }

 private:
  void Write(uint32_t value);
  bool WriteNow(uint32_t value);
  uint32_t CurrentValue() const;

  IRegisterSink& sink_;
  AdjustmentTrioSpec spec_;
  IChannelWriter* writer_ = nullptr;
  uint32_t channel_ = 0;
  std::unique_ptr<PacedWriter> pacer_;
  IAdjustmentView* view_ = nullptr;
  IAdjustmentRule* rule_ = nullptr;
  std::vector<bool> dragging_;
};
