/*
 * Keeps a projector message as key codes with two parallel texts, and turns its sending, erasing
 * and reading into register writes. Typed keys and characters read back share Append for the codes
 * and the info line, but change the edit text differently. Bytes the device returns are collected
 * by MessageReadBack, which hands over the codes once the terminator comes.
 */
#include "mainwindow/ProjectorMessage.h"

#include "mainwindow/VersionInfo.h"
#include "windows/RegisterSink.h"

namespace {

constexpr uint16_t kRowMESSCTRL = detail::RowOf("MESSCTRL");
constexpr uint16_t kRowMESSON = detail::RowOf("MESSON");
constexpr uint16_t kRowMESSOFF = detail::RowOf("MESSOFF");

constexpr int kBackspace = 8;
constexpr int kSpace = 32;

// MESSCTRL commands.
constexpr uint32_t kResetPointerOn = 1;
constexpr uint32_t kResetPointerOff = 2;
constexpr uint32_t kReadOn = 3;
constexpr uint32_t kReadOff = 4;
constexpr uint32_t kEraseOn = 5;
constexpr uint32_t kEraseOff = 6;

}  // namespace

// Callers have checked that code is 0..255; a negative one would index outside kCodeNames.
void ProjectorMessageRules::Append(int code) {
  if (!info_.empty()) info_ += '+';
  if (code <= kSpace)
    info_ += kCodeNames[size_t(code)];
  else
    info_ += char(code);
  codes_.push_back(code);
}

bool ProjectorMessageRules::Type(int code) {
  if (code < 0 || code > 255 || codes_.size() >= kMaxCodes) return false;
  Append(code);
  // Backspace shortens the edit text but stays in the message as a code: A then Backspace leaves
  // codes 65 and 8 and an empty edit.
  if (code >= kSpace)
    edit_ += char(code);
  else if (code == kBackspace && !edit_.empty())
    edit_.pop_back();
  return true;
}

void ProjectorMessageRules::ReadBack(int code) {
  if (code < 0 || code > 255 || codes_.size() >= kMaxCodes) return;
  Append(code);
  if (code >= kSpace) edit_ += char(code);
}

void ProjectorMessageRules::Refresh() {
  codes_.clear();
  info_.clear();
  edit_.clear();
}

void ProjectorMessageRules::SendProjectorMessage(IRegisterSink& sink, TOnOFF mode, const std::vector<int>& codes) {
  const bool on = mode == TOnOFF::_ON;
  // Reading the message back left the device's pointer past its end.
  sink.Write(kRowMESSCTRL, on ? kResetPointerOn : kResetPointerOff);
  const uint16_t row = on ? kRowMESSON : kRowMESSOFF;
  for (size_t i = 0; i < codes.size() && i < kMaxCodes; ++i) sink.Write(row, uint32_t(codes[i]));
  sink.Write(row, 0);
}

void ProjectorMessageRules::ClearStored(IRegisterSink& sink, TOnOFF mode) {
  const bool on = mode == TOnOFF::_ON;
  sink.Write(kRowMESSCTRL, on ? kEraseOn : kEraseOff);
  sink.Write(kRowMESSCTRL, on ? kReadOn : kReadOff);
}

void ProjectorMessageRules::ReadStored(IRegisterSink& sink, TOnOFF mode) {
  const bool on = mode == TOnOFF::_ON;
  sink.Write(kRowMESSCTRL, on ? kResetPointerOn : kResetPointerOff);
  sink.Write(kRowMESSCTRL, on ? kReadOn : kReadOff);
}

std::optional<std::vector<int>> MessageReadBack::Reported(uint32_t pointer, uint32_t value) {
  if (!expected_) return std::nullopt;
  // A pointer past the buffer lands on its last byte, so 300 becomes 255.
  const size_t at = pointer < bytes_.size() ? pointer : bytes_.size() - 1;
  if (value != 0) {
    bytes_[at] = uint8_t(value);
    return std::nullopt;
  }
  std::vector<int> codes;
  // Places still holding zero are skipped: 72 at 0, 105 at 1 and the terminator at 2 give 72, 105.
  for (size_t i = 0; i <= at; ++i)
    if (bytes_[i] != 0) codes.push_back(bytes_[i]);
  ClearMessageReadBack();
  // Later bytes are ignored until Expect() is called again.
  expected_ = false;
  return codes;
}
