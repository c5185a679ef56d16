/*
 * Links one double-logo control to the device. A change event reaches Changed, which finds the
 * property's row for this bus in a table, reads the value back from the rules and writes it
 * straight to the sink or, for logo positions, through the channel writer at the bus's current
 * input. A hover event reaches Hover, which refreshes the logo names and shows the hovered one.
 */
#include "windows/DoubleLogoHandlers.h"

#include <string_view>

#include "model/VarTable.h"
#include "windows/RegisterSink.h"

namespace {

using P = DoubleLogoProperty;

// Looks a register up by name while compiling: the results initialise constexpr data, so reaching
// the throw on an unknown name stops the build instead of failing at run time.
constexpr uint16_t Row(std::string_view property) {
  for (const auto& rec : VarTable)
    if (rec.property == property) return rec.index;
  throw "no such register";
}

// The register each property writes, main bus then preview bus (0: not bound). Logo positions
// are kept per input; sizes and the capture window are not.
struct Binding {
  P property;
  uint16_t main, preview;
  bool perInput;
};
constexpr Binding kBindings[] = {
    {P::LHPOS1x, Row("LHPOS1M"), Row("LHPOS1P"), true},  {P::LVPOS1x, Row("LVPOS1M"), Row("LVPOS1P"), true},
    {P::LHSIZ1x, Row("LHSIZ1M"), Row("LHSIZ1P"), false}, {P::LVSIZ1x, Row("LVSIZ1M"), Row("LVSIZ1P"), false},
    {P::LHPOS2x, Row("LHPOS2M"), Row("LHPOS2P"), true},  {P::LVPOS2x, Row("LVPOS2M"), Row("LVPOS2P"), true},
    {P::LHSIZ2x, Row("LHSIZ2M"), Row("LHSIZ2P"), false}, {P::LVSIZ2x, Row("LVSIZ2M"), Row("LVSIZ2P"), false},
    {P::LHPCAP, Row("LHPCAP"), 0, false},                {P::LVPCAP, Row("LVPCAP"), 0, false},
    {P::LHSCAP, Row("LHSCAP"), 0, false},                {P::LVSCAP, Row("LVSCAP"), 0, false},
};

constexpr uint16_t kRowICHM = Row("ICHM");
constexpr uint16_t kRowICHP = Row("ICHP");

bool IsInput(uint32_t input) { return input >= 1 && input <= 8; }

}  // namespace

DoubleLogoHandlers::DoubleLogoHandlers(int bus, DoubleLogoFramingRules& rules, IRegisterSink& sink,
                                       IChannelWriter& channels, IDoubleLogoMainWindow& main)
    : bus_(bus), rules_(rules), sink_(sink), channels_(channels), main_(main) {
  rules_.OnChange = [this](P property, TCadrageDoubleLogoCode code) { Changed(property, code); };
  rules_.OnNoneOrLogo1OrLogo2Change = [this](TLogo1OrLogo2 kind, int, int) { Hover(kind); };
}

DoubleLogoHandlers::~DoubleLogoHandlers() = default;

void DoubleLogoHandlers::Changed(DoubleLogoProperty property, TCadrageDoubleLogoCode) {
  for (const Binding& b : kBindings) {
    if (b.property != property) continue;
    const uint16_t row = bus_ == 0 ? b.main : b.preview;
    // On the preview bus the capture window has no row, so its changes end here with the queues
    // left as they are.
    if (row == 0) return;
    const uint32_t value = rules_.Get(property);
    bool written = false;
    if (b.perInput) {
      // Runs before the input is read, so if the callback changes the input, the new one is used
      // below.
      if (OnChange) OnChange();
      const uint32_t input = sink_.Value(bus_ == 0 ? kRowICHM : kRowICHP);
      // For an input outside 1 to 8, such as 0, the && skips Write; written stays false and the
      // queues are cleared.
      written = IsInput(input) && channels_.Write(input, row, value);
    } else {
      written = sink_.Write(row, value);
    }
    // Nothing the device cannot hear waits to be written later.
    if (!written) rules_.ClearQueues();
    return;
  }
}

void DoubleLogoHandlers::Hover(TLogo1OrLogo2 kind) {
  main_.PointChannelAtInput(bus_);
  const uint32_t input = sink_.Value(bus_ == 0 ? kRowICHM : kRowICHP);
  // Without a valid input the names keep the texts fetched last.
  if (IsInput(input)) {
    names_[0] = main_.LogoSelectorText(1, input);
    names_[1] = main_.LogoSelectorText(2, input);
  }
  const std::string text = kind == TLogo1OrLogo2::_Logo1   ? names_[0]
                           : kind == TLogo1OrLogo2::_Logo2 ? names_[1]
                                                           : std::string();
  main_.SetStatusText(kind == TLogo1OrLogo2::_None ? std::string("...") : text);
  if (SetHint) SetHint(text);
}
