/*
 * Builds one trio for each row of LogoTrios and carries values between the trios and the registers
 * behind one shared sink. Trios with a side write through the channel pointer and read back the
 * value of that side's input; the others use the plain register. Both sides start at input 0, so
 * SetInput has to name an input before a position can be written or shown.
 */
#include "mainwindow/pages/LogoAdjustments.h"

#include <algorithm>

#include "common/Rounding.h"
#include "model/LinkInterfaces.h"
#include "windows/AdjustmentTrio.h"
#include "windows/StatusTexts.h"

namespace {

constexpr uint16_t kRowLTIMECAP = detail::RowOf("LTIMECAP");
constexpr uint16_t kRowLREFRESHCAP = detail::RowOf("LREFRESHCAP");
constexpr uint16_t kRowREFFRQM = detail::RowOf("REFFRQM");
constexpr uint16_t kRowLLEVEL = detail::RowOf("LLEVEL");
constexpr uint16_t kRowLLUMTYPE = detail::RowOf("LLUMTYPE");

bool IsInput(uint32_t input) { return input >= 1 && input <= 8; }

// Names fill the array from the front, so the count of non-null ones is the number of controls:
// LFRAMEDUR gives 3, LTRANS1M gives 1.
size_t Count(const std::array<const char*, 3>& names) {
  return size_t(std::count_if(names.begin(), names.end(), [](const char* n) { return n != nullptr; }));
}

}  // namespace

// Per-input writes go through the channel pointer, and only to an input the device has.
class LogoAdjustments::InputWriter : public IChannelWriter {
 public:
  explicit InputWriter(IChannelWriter& pointer) : pointer_(pointer) {}
  bool Write(uint32_t channel, uint16_t row, uint32_t value) override {
    // The check comes first, so a refused input never reaches the channel pointer and the caller
    // gets false.
    return IsInput(channel) && pointer_.Write(channel, row, value);
  }

 private:
  IChannelWriter& pointer_;
};

LogoAdjustments::LogoAdjustments(IRegisterSink& sink, IChannelWriter& inputWriter, const TimerFactory& makeTimer,
                                 char decimalSeparator)
    : sink_(sink), inputWriter_(std::make_unique<InputWriter>(inputWriter)), decimalSeparator_(decimalSeparator) {
  for (size_t i = 0; i < LogoTrios.size(); ++i) {
    const LogoTrioDescription& d = LogoTrios[i];
    AdjustmentTrioSpec spec;
    spec.row = d.row;
    spec.bars = Count(d.bars);
    spec.edits = Count(d.edits);
    spec.editMin = d.editMin;
    spec.editMax = d.editMax;
    spec.barScale = d.barScale;
    spec.places = d.places;
    spec.decimalSeparator = decimalSeparator;
    // A fade edit that cannot be read shows the current value again, as an out-of-range one.
    spec.rewriteRefused = d.places > 0;
    trios_[i] = std::make_unique<AdjustmentTrio>(sink_, spec);
    // Channel 0 is no input, so InputWriter refuses the trio's writes until SetInput rechannels
    // it.
    if (d.input) trios_[i]->SetChannel(*inputWriter_, 0);
    if (d.paced) {
      timers_[i] = makeTimer();
      // The trio gets a reference to the timer; timers_ is declared before trios_, so the trios
      // are destroyed first.
      trios_[i]->SetPacing(*timers_[i]);
    }
  }
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
LogoAdjustments::~LogoAdjustments() = default;

std::optional<LogoTrio> LogoAdjustments::TrioOf(uint16_t row) {
  for (size_t i = 0; i < LogoTrios.size(); ++i)
    if (LogoTrios[i].row == row) return LogoTrio(i);
  return std::nullopt;
}

void LogoAdjustments::SetInput(LogoSide side, uint32_t input) {
  if (side != kLogoMain && side != kLogoPreview) return;
  inputs_[size_t(side)] = input;
  // Trios without a side hold nullopt, which equals no side, so they keep their channel.
  for (size_t i = 0; i < LogoTrios.size(); ++i)
    if (LogoTrios[i].input == side) trios_[i]->Rechannel(input);
}

std::optional<uint32_t> LogoAdjustments::ShownValue(LogoTrio trio) const {
  const LogoTrioDescription& d = LogoTrios[size_t(trio)];
  if (!d.input) return sink_.Value(d.row);
  const uint32_t input = inputs_[size_t(*d.input)];
  if (!IsInput(input)) return std::nullopt;
  return sink_.ChannelValue(d.row, input);
}

void LogoAdjustments::Echo(LogoTrio trio) {
  // An input outside 1..8 shows nothing; nothing of it was written either.
  if (const std::optional<uint32_t> value = ShownValue(trio)) Trio(trio).Echo(*value);
}

void LogoAdjustments::Show(LogoTrio trio) {
  if (const std::optional<uint32_t> value = ShownValue(trio)) Trio(trio).Show(*value);
}

void LogoAdjustments::LinkDropped() {
  for (auto& trio : trios_) trio->LinkDropped();
}

CaptureTiming LogoAdjustments::ShowCaptureTiming() const {
  const uint32_t LTIMECAP = sink_.Value(kRowLTIMECAP);
  const uint64_t REFFRQM = sink_.Value(kRowREFFRQM);
  // With LREFRESHCAP 100 and REFFRQM 5994 this is 5.994, rounded to 6; the rate below is then 5994
  // / 600, cut to 9. The lower bound of 1 keeps that divisor from being zero.
  const int64_t refresh = std::max<int64_t>(RoundHalfEven(double(sink_.Value(kRowLREFRESHCAP)) * REFFRQM / 100000), 1);
  const uint64_t fps = std::max<uint64_t>(REFFRQM / (uint64_t(refresh) * 100), 1);
  return {int32_t(LTIMECAP),
          FormatGeneral(LTIMECAP / 10.0, 2, decimalSeparator_) + "s-" + std::to_string(fps) + "fps"};
}

void LogoAdjustments::CaptureTimeScrolled(int32_t position) {
  // A negative position would turn into a huge unsigned value.
  if (position >= 0) sink_.Write(kRowLTIMECAP, uint32_t(position));
}

void LogoAdjustments::LumaKeyTypeClicked(int itemIndex) {
  // An index of -1, as for no selection, writes nothing.
  if (itemIndex >= 0 && itemIndex < int(LumaKeyTypeItems.size())) sink_.Write(kRowLLUMTYPE, uint32_t(itemIndex));
}

std::optional<int> LogoAdjustments::LumaKeyTypeIndex() const {
  const uint32_t type = sink_.Value(kRowLLUMTYPE);
  // A register value past the two items, such as 2, selects none.
  if (type < LumaKeyTypeItems.size()) return int(type);
  return std::nullopt;
}

void LogoAdjustments::LogoLoadLumaKeyChange(uint32_t level) { sink_.Write(kRowLLEVEL, level); }

void LogoAdjustments::LogoLoadLumaTypeChange(uint32_t type) { sink_.Write(kRowLLUMTYPE, type); }
