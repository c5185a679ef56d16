#include "tools/simdevice/SimDevice.h"

#include <algorithm>

namespace {

// Any value above this is out of range for every row; longer digit runs saturate here.
constexpr uint64_t kValueCeiling = uint64_t(1) << 40;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int FindMnemonic(std::string_view text) {
  for (const auto& r : VarTable)
    if (r.mnemonic == text) return r.index;
  return -1;
}

bool IsPerChannel(RegType t) { return t == RegType::C8 || t == RegType::B8; }

}  // namespace

SimDevice::SimDevice(uint32_t deviceCode) {
  for (int row = 0; row < kVarCount; ++row) regs_[row] = VarTable[row].min;
  for (int row = 0; row < kVarCount; ++row)
    if (ChannelSlot[row] >= 0) channels_[ChannelSlot[row]].fill(VarTable[row].min);
  for (int i = 0; i < 4; ++i) octets_[i].fill(VarTable[VAR_IP4 + i].min);
  ports_.fill(VarTable[VAR_PORT].min);
  regs_[VAR_DEV] = deviceCode;
}

void SimDevice::SetDeviceCode(uint32_t code) { regs_[VAR_DEV] = code; }

std::string SimDevice::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::string out;
  while (TakeCommand(out)) {
  }
  return out;
}

bool SimDevice::TakeCommand(std::string& out) {
  size_t start = 0;
  while (start < pending_.size() && IsBlank(pending_[start])) ++start;
  pending_.erase(0, start);
  if (pending_.empty()) return false;

  size_t pos = 0;
  uint64_t value = 0;
  while (pos < pending_.size() && IsDigit(pending_[pos])) {
    value = std::min(value * 10 + uint64_t(pending_[pos] - '0'), kValueCeiling);
    ++pos;
  }
  if (pos == pending_.size()) return false;

  // Letters (and "X" CR) make two-character mnemonics, anything else a one-character one.
  const size_t length = IsLetter(pending_[pos]) ? 2 : 1;
  if (pos + length > pending_.size()) return false;
  const int row = FindMnemonic(std::string_view(pending_).substr(pos, length));
  if (row < 0) {
    // Unknown: drop one character and look for a command from the next one.
    pending_.erase(0, 1);
    return true;
  }

  const std::string command = pending_.substr(0, pos + length);
  pending_.erase(0, pos + length);
  std::string reply;
  Execute(uint16_t(row), pos > 0, value, reply);
  if (onCommand_) onCommand_(command, silent_ ? std::string_view() : std::string_view(reply));
  if (!silent_) out += reply;
  return true;
}

void SimDevice::Execute(uint16_t row, bool hasValue, uint64_t value, std::string& out) {
  ++commands_;
  if (row == VAR_DEV) ++probes_;
  if (row == VAR_QUERYALL && hasValue && value == 1) {
    ++dumps_;
    Dump(out);
    return;
  }
  // The device code is read-only: a write is answered like a query.
  if (hasValue && row != VAR_DEV) Write(row, value);
  AppendReply(row, Value(row), out);
}

void SimDevice::Write(uint16_t row, uint64_t value) {
  const tVarRecord& r = VarTable[row];
  if (value < r.min || value > r.max) return;
  const uint32_t v = uint32_t(value);
  const uint32_t pchan = regs_[VAR_PCHAN];
  const uint32_t padip = regs_[VAR_PADIP];
  switch (r.type) {
    case RegType::C8:
    case RegType::B8: {
      auto& elements = channels_[ChannelSlot[row]];
      if (pchan == 0)
        std::fill(elements.begin() + 1, elements.end(), v);
      else
        elements[pchan] = v;
      break;
    }
    case RegType::OCTET: {
      auto& octet = octets_[row - VAR_IP4];
      if (padip == 0)
        std::fill(octet.begin() + 1, octet.end(), v);
      else
        octet[padip] = v;
      break;
    }
    case RegType::PORT:
      // The gateway (PADIP 3) has no port.
      if (padip == 0 || padip == 1) ports_[1] = v;
      if (padip == 0 || padip == 2) ports_[2] = v;
      break;
    case RegType::C:
    case RegType::B:
    case RegType::TEXT:
      regs_[row] = v;
      break;
  }
}

uint32_t SimDevice::Value(uint16_t row) const {
  if (row >= kVarCount) return 0;
  switch (VarTable[row].type) {
    case RegType::C8:
    case RegType::B8:
      // Pointer 0 (all) reads the first element.
      return Value(row, regs_[VAR_PCHAN] == 0 ? 1 : int(regs_[VAR_PCHAN]));
    case RegType::OCTET:
      return Value(row, regs_[VAR_PADIP] == 0 ? 1 : int(regs_[VAR_PADIP]));
    case RegType::PORT:
      return Value(row, regs_[VAR_PADIP] == 2 ? 2 : 1);
    case RegType::C:
    case RegType::B:
    case RegType::TEXT:
      break;
  }
  return regs_[row];
}

uint32_t SimDevice::Value(uint16_t row, int element) const {
  if (row >= kVarCount) return 0;
  switch (VarTable[row].type) {
    case RegType::C8:
    case RegType::B8:
      return element >= 1 && element <= kChannelCount ? channels_[ChannelSlot[row]][element] : 0;
    case RegType::OCTET:
      return element >= 1 && element <= 3 ? octets_[row - VAR_IP4][element] : 0;
    case RegType::PORT:
      return element >= 1 && element <= 2 ? ports_[element] : 0;
    case RegType::C:
    case RegType::B:
    case RegType::TEXT:
      break;
  }
  return regs_[row];
}

void SimDevice::Dump(std::string& out) {
  const uint32_t pchan = regs_[VAR_PCHAN];
  const uint32_t padip = regs_[VAR_PADIP];
  for (uint16_t row = 0; row < kVarCount; ++row) {
    if (row == VAR_QUERYALL) continue;
    const RegType type = VarTable[row].type;
    if (IsPerChannel(type)) {
      for (int ch = 1; ch <= kChannelCount; ++ch) {
        AppendReply(VAR_PCHAN, uint32_t(ch), out);
        AppendReply(row, Value(row, ch), out);
      }
      AppendReply(VAR_PCHAN, pchan, out);
    } else if (type == RegType::OCTET) {
      for (int address = 1; address <= 3; ++address) {
        AppendReply(VAR_PADIP, uint32_t(address), out);
        AppendReply(row, Value(row, address), out);
      }
      AppendReply(VAR_PADIP, padip, out);
    } else if (type == RegType::PORT) {
      for (int port = 1; port <= 2; ++port) {
        AppendReply(VAR_PADIP, uint32_t(port), out);
        AppendReply(row, Value(row, port), out);
      }
      AppendReply(VAR_PADIP, padip, out);
    } else {
      AppendReply(row, regs_[row], out);
    }
  }
}

void SimDevice::AppendReply(uint16_t row, uint32_t value, std::string& out) {
  const tVarRecord& r = VarTable[row];
  ++replyLines_;
  if (garbageEvery_ > 0 && replyLines_ % uint64_t(garbageEvery_) == 0) AppendGarbage(out);
  out += r.replyName;
  if (nulBytes_) out += '\0';
  uint64_t shown = value;
  if (outOfRange_ && row != VAR_DEV && r.max < 0xFFFFFFFFu) shown = uint64_t(r.max) + 1;
  out += std::to_string(shown);
  out += "\r\n";
}

void SimDevice::AppendGarbage(std::string& out) {
  // Starts with a byte no reply name starts with, holds no CR, LF or NUL inside, so it
  // never reads as a reply line; half of the lines end with CR LF, the others run into
  // the next reply.
  std::uniform_int_distribution<int> high(0x80, 0xFF);
  std::uniform_int_distribution<int> any(1, 0xFF);
  std::uniform_int_distribution<int> length(1, 12);
  out += char(high(rng_));
  for (int i = length(rng_); i > 0; --i) {
    int c;
    do c = any(rng_);
    while (c == '\r' || c == '\n');
    out += char(c);
  }
  if (rng_() & 1) out += "\r\n";
}
