/*
 * Plays the device end of a byte protocol: Feed buffers what arrives and returns the bytes the
 * device would answer. The mode decides who reads the buffer: TakeCommand cuts out register
 * commands for Execute, while TakeLine cuts out whole lines for the Intel HEX picture transfer. A
 * download needs header, size and start before its data; a header followed by a request turns the
 * transfer round, and EndTransfer leads back to register mode. Recording and erasing are begun by
 * StoreCommand but change the memories when EndAction is called.
 */
#include "tools/simdevice/SimDevice.h"

#include "pictures/HexUtils.h"
#include "pictures/IntelHex.h"

#include <algorithm>

namespace {

// "6LM" switches to picture mode instead of writing the logo mode.
constexpr std::string_view kPictureModeMnemonic = "LM";
constexpr uint64_t kPictureModeValue = 6;

// Answers to a record in picture mode.
constexpr std::string_view kAccepted = ".1\r";
constexpr std::string_view kRefused = ".0\r";

// Record types.
constexpr uint8_t kData = 0x00;
constexpr uint8_t kEnd = 0x01;
constexpr uint8_t kPictureInfo = 0x02;
constexpr uint8_t kRepeat = 0x03;
constexpr uint8_t kAbort = 0x04;

// Addresses of the picture information records.
constexpr uint16_t kHeaderAddress = 0x0001;
constexpr uint16_t kSizeAddress = 0x0002;
constexpr uint16_t kStartAddress = 0x0003;
constexpr uint16_t kRequestAddress = 0x0004;
constexpr uint16_t kAnimationAddress = 0x0005;

// A data record's address is its channel (1 red, 2 green, 3 blue) plus these flags.
constexpr uint16_t kChannelMask = 0x0F;
constexpr uint16_t kRunLengthFlag = 0x10;
constexpr uint16_t kLastChannelFlag = 0x20;

// The largest block a channel may carry: BlockBytes refuses longer ones and StartUpload cuts its
// pictures to this length.
constexpr size_t kBlockPixels = 32;

// Any value above this is out of range for every row; longer digit runs saturate here.
constexpr uint64_t kValueCeiling = uint64_t(1) << 40;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Returns the index of the first table row whose mnemonic matches exactly, upper and lower case
// being different, or -1.
int FindMnemonic(std::string_view text) {
  for (const auto& r : VarTable)
    if (r.mnemonic == text) return r.index;
  return -1;
}

bool IsPerChannel(RegType t) { return t == RegType::C8 || t == RegType::B8; }

// Multiplies in 64 bits, because two 16-bit sizes and a segment count can pass 32 bits. A zero or
// negative dimension gives 0, which callers take as "no picture".
uint64_t PixelCount(const SimPicture& p) {
  return p.width > 0 && p.segmentHeight > 0 && p.segments > 0
             ? uint64_t(p.width) * uint64_t(p.segmentHeight) * uint64_t(p.segments)
             : 0;
}

// The channel bytes of a data record, run-length pairs expanded; false when they do not
// make a block.
bool BlockBytes(const TIntelHexRecord& rec, bool runLength, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!runLength) {
    bytes.assign(rec.Data.begin(), rec.Data.begin() + rec.Count);
  } else {
    // Each run is a count and a value, so an odd number of bytes would leave a count without its
    // value.
    if (rec.Count % 2 != 0) return false;
    for (size_t i = 0; i < rec.Count; i += 2) {
      // The first byte is the count and the second the value: 05 FF 03 00 becomes five FF and
      // three 00, eight bytes in all.
      bytes.insert(bytes.end(), rec.Data[i], rec.Data[i + 1]);
      if (bytes.size() > kBlockPixels) return false;
    }
  }
  // Runs with a count of 0 add nothing, so a record made only of those is refused here as empty.
  return !bytes.empty() && bytes.size() <= kBlockPixels;
}

std::string RecordLine(uint8_t type, uint16_t address, std::initializer_list<uint8_t> data) {
  return IntelHexBuildLine(type, address, BytesToHex(data.begin(), data.size()));
}

// These numbers are used directly as indexes into the registers and VarTable, so they must follow
// the table whenever its rows move.
constexpr uint16_t VERV_ROW = 21;
constexpr uint16_t ORATEM_ROW = 104;
constexpr uint16_t REFSTAM_ROW = 110;
constexpr uint16_t REFFRQM_ROW = 112;
constexpr uint16_t TAKE_ROW = 198;
constexpr uint16_t EFFON_ROW = 199;
constexpr uint16_t EFFINDEX_ROW = 227;
constexpr uint16_t EFFBTN_ROW = 228;
constexpr uint16_t EFFENABLE_ROW = 238;
// Requests the device carries out at once and then clears: erase, factory settings, LAN
// store, automatic set-up and framing, EDID store.
constexpr std::string_view kSelfClearing[] = {"ERAPOS", "FRESET", "LANSTORE", "AUTOCADM", "AUTOCADP", "AUTOSET",
                                              "EDIDSTORE"};
// Indexes VarTable unchecked, so the row must already be a valid one.
bool IsSelfClearing(uint16_t row) {
  for (std::string_view name : kSelfClearing)
    if (VarTable[row].property == name) return true;
  return false;
}

constexpr uint16_t MESSON_ROW = 231;
constexpr uint16_t MESSOFF_ROW = 232;
constexpr uint16_t MESSCTRL_ROW = 234;
constexpr uint16_t IMESSON_ROW = 235;
constexpr uint16_t IMESSOFF_ROW = 236;

// Rows by property name.
constexpr uint16_t Row(std::string_view property) {
  for (const auto& r : VarTable)
    if (r.property == property) return uint16_t(r.index);
  // This is no usable index. The constants below go straight into the registers, so a property
  // renamed in the table must be renamed here as well.
  return 0xFFFF;
}
constexpr uint16_t LMODE_ROW = Row("LMODE");
constexpr uint16_t LCURRENT_ROW = Row("LCURRENT");
constexpr uint16_t LSTORE_ROW = Row("LSTORE");
constexpr uint16_t LABORT_ROW = Row("LABORT");
constexpr uint16_t LEMPTYL_ROW = Row("LEMPTYL");
constexpr uint16_t LEMPTYF_ROW = Row("LEMPTYF");
constexpr uint16_t LPIXELSIZCAP_ROW = Row("LPIXELSIZCAP");
constexpr uint16_t LLINESIZCAP_ROW = Row("LLINESIZCAP");
constexpr uint16_t LINFINDEX_ROW = Row("LINFINDEX");
constexpr uint16_t LINFPIXELSIZ_ROW = Row("LINFPIXELSIZ");
constexpr uint16_t LINFLINESIZ_ROW = Row("LINFLINESIZ");

// LMODE's actions on the memories.
constexpr uint32_t kRecordLogo = 1, kRecordAnimatedLogo = 2, kRecordFrame = 3, kEraseLogos = 4, kEraseFrames = 5;
// LINFINDEX of frame k.
constexpr uint32_t kFirstFrameIndex = 100;
// Picture kinds of the transfer header (the low nibble; 16 is added for a luma-keyed logo).
constexpr uint8_t kFrameKind = 1, kLogoKind = 2, kAnimatedLogoKind = 3;

// On its internal reference the main output runs at the chosen rate (hundredths of a hertz).
constexpr uint32_t kOutputRateFrequency[] = {5000, 6000, 7200, 7500};

}  // namespace

SimDevice::SimDevice(uint32_t deviceCode) {
  // Every row gets its table minimum first; the special values further down must come after this
  // loop or they would be overwritten.
  for (int row = 0; row < kVarCount; ++row) regs_[row] = VarTable[row].min;
  for (int row = 0; row < kVarCount; ++row)
    if (ChannelSlot[row] >= 0) channels_[ChannelSlot[row]].fill(VarTable[row].min);
  // The four address octets are consecutive rows from VAR_IP4 on, and Write and Value rely on that
  // order too.
  for (int i = 0; i < 4; ++i) octets_[i].fill(VarTable[VAR_IP4 + i].min);
  ports_.fill(VarTable[VAR_PORT].min);
  regs_[VAR_DEV] = deviceCode;
  // The register-set version this program was made for: no update notice.
  regs_[VERV_ROW] = 13;
  // Every effect type runs.
  regs_[EFFENABLE_ROW] = 15;
  // Derived from the output rate set by the loop above, whose value serves as the index: rate 0
  // gives 5000, rate 3 gives 7500.
  regs_[REFFRQM_ROW] = kOutputRateFrequency[regs_[ORATEM_ROW]];
  // From the factory every memory holds a picture.
  for (int k = 1; k <= 8; ++k) logos_[size_t(k)] = {200, 100};
  // Memory 9 is the animated logo. Only sizes are set here, not pixels, so a memory can report a
  // size while an upload request for it finds no stored picture.
  logos_[9] = {128, 64};
  for (int k = 1; k <= 4; ++k) frames_[size_t(k)] = {1024, 768};
  SetCaptureSize(256, 128);
}

// Writes the registers directly, without the table's range check. EndAction reads them when an
// action finishes, so a change made during a recording still counts.
void SimDevice::SetCaptureSize(uint32_t pixels, uint32_t lines) {
  regs_[LPIXELSIZCAP_ROW] = pixels;
  regs_[LLINESIZCAP_ROW] = lines;
}

// Memories are numbered from 1, frames up to 4 and logos up to 9. Other numbers give null, which
// SetMemory checks before writing.
SimDevice::MemorySize* SimDevice::MemorySlot(bool frame, int number) {
  if (frame) return number >= 1 && number <= 4 ? &frames_[size_t(number)] : nullptr;
  return number >= 1 && number <= 9 ? &logos_[size_t(number)] : nullptr;
}

// A number outside the range reads as size zero, the same as an empty memory.
SimDevice::MemorySize SimDevice::Memory(bool frame, int number) const {
  if (frame) return number >= 1 && number <= 4 ? frames_[size_t(number)] : MemorySize{};
  return number >= 1 && number <= 9 ? logos_[size_t(number)] : MemorySize{};
}

void SimDevice::SetMemory(bool frame, int number, MemorySize size) {
  if (MemorySize* slot = MemorySlot(frame, number)) *slot = size;
  // An erased memory gives back no picture.
  if (size.width == 0) {
    // Pictures are filed by kind and number: logo memory 9 goes under the animated kind, the other
    // logos under the plain one.
    if (frame) pictures_.erase({kFrameKind, uint8_t(number)});
    else pictures_.erase({number == 9 ? kAnimatedLogoKind : kLogoKind, uint8_t(number)});
  }
}

// Bit k-1 set: memory k empty.
uint32_t SimDevice::EmptyMask(bool frame) const {
  // For example, with frames 1 and 3 empty the result is 1 + 4 = 5.
  uint32_t mask = 0;
  const int count = frame ? 4 : 9;
  for (int k = 1; k <= count; ++k)
    if (Memory(frame, k).width == 0) mask |= 1u << (k - 1);
  return mask;
}

// Handles writes to LSTORE and LABORT. Starting an action only marks it as running; its effect
// waits for EndAction, which leaves time for an abort.
std::string SimDevice::StoreCommand(uint16_t row, uint64_t value) {
  std::string out;
  if (row == LSTORE_ROW) {
    // A second 1 during an action does not restart it, and other values change nothing; the reply
    // shows the present state in each case.
    if (value == 1 && !actionRunning_) {
      actionRunning_ = true;
      actionStarted_ = true;
      regs_[LSTORE_ROW] = 1;
    }
    AppendReply(LSTORE_ROW, regs_[LSTORE_ROW], out);
    return out;
  }
  // LABORT: echoed, the running action stopped without its effect, then back to 0.
  AppendReply(LABORT_ROW, uint32_t(value != 0), out);
  // Aborting a running action gives three replies in this order: LABORT 1, LSTORE 0, LABORT 0.
  // With nothing running, the middle one is left out.
  if (value != 0 && actionRunning_) {
    actionRunning_ = false;
    regs_[LSTORE_ROW] = 0;
    AppendReply(LSTORE_ROW, 0, out);
  }
  regs_[LABORT_ROW] = 0;
  AppendReply(LABORT_ROW, 0, out);
  return out;
}

// Completes the running action and returns the replies the device sends unasked, or an empty
// string when nothing runs. Mode, memory number and capture size are read now, not when the action
// was started.
std::string SimDevice::EndAction() {
  std::string out;
  if (!actionRunning_) return out;
  actionRunning_ = false;
  // Kept for comparison after the action, so that the empty masks are reported only when they
  // changed.
  const uint32_t logosBefore = EmptyMask(false);
  const uint32_t framesBefore = EmptyMask(true);
  const int memory = int(regs_[LCURRENT_ROW]);
  const MemorySize capture{regs_[LPIXELSIZCAP_ROW], regs_[LLINESIZCAP_ROW]};
  switch (regs_[LMODE_ROW]) {
    case kRecordLogo:
      // Memory 9 belongs to the animated logo and is recorded by the next case instead.
      if (memory <= 8) SetMemory(false, memory, capture);
      break;
    case kRecordAnimatedLogo:
      SetMemory(false, 9, capture);
      break;
    case kRecordFrame:
      SetMemory(true, memory, capture);
      break;
    case kEraseLogos:
    case kEraseFrames: {
      // Both erase modes share this loop. Memory 0 erases all of the chosen kind, a number beyond
      // its count none. Erasing frame 2 while the other frames are full leaves a mask of 2.
      const bool frame = regs_[LMODE_ROW] == kEraseFrames;
      for (int k = 1; k <= (frame ? 4 : 9); ++k)
        if (memory == 0 || memory == k) SetMemory(frame, k, {});
      break;
    }
    default:
      break;
  }
  if (EmptyMask(false) != logosBefore) AppendReply(LEMPTYL_ROW, EmptyMask(false), out);
  if (EmptyMask(true) != framesBefore) AppendReply(LEMPTYF_ROW, EmptyMask(true), out);
  regs_[LSTORE_ROW] = 0;
  AppendReply(LSTORE_ROW, 0, out);
  return out;
}

// Sets the code directly, since Execute ignores a write to this row.
void SimDevice::SetDeviceCode(uint32_t code) { regs_[VAR_DEV] = code; }

void SimDevice::SetOptions(uint32_t options) { regs_[VAR_OPT] = options; }

// Bytes may be split anywhere between calls: an unfinished command or line stays in the buffer
// until the rest arrives.
std::string SimDevice::Feed(std::string_view bytes) {
  if (onBytes_) onBytes_(bytes);
  pending_.append(bytes);
  std::string out;
  // The mode is looked at again on every round, because a command can switch it while bytes for
  // the other parser already wait in the same buffer.
  while (mode_ == Mode::Register ? TakeCommand(out) : TakeLine(out)) {
  }
  return out;
}

// Forgets unfinished input, and a picture transfer in progress with it, so the next byte is read
// as the start of a register command.
void SimDevice::DropPending() {
  pending_.clear();
  if (mode_ != Mode::Register) EndTransfer();
}

// Takes one command or drops one unknown character and returns true; returns false when more bytes
// are needed. Digits read so far then stay in the buffer and are parsed again next time.
bool SimDevice::TakeCommand(std::string& out) {
  size_t start = 0;
  while (start < pending_.size() && IsBlank(pending_[start])) ++start;
  pending_.erase(0, start);
  if (pending_.empty()) return false;

  size_t pos = 0;
  uint64_t value = 0;
  while (pos < pending_.size() && IsDigit(pending_[pos])) {
    // Limiting the value at every digit keeps the multiplication within 64 bits however many
    // digits arrive.
    value = std::min(value * 10 + uint64_t(pending_[pos] - '0'), kValueCeiling);
    ++pos;
  }
  // So far there are only digits; more of them or the mnemonic may still follow.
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

  // Copied before the buffer is cut, because the callback below needs the text.
  const std::string command = pending_.substr(0, pos + length);
  pending_.erase(0, pos + length);
  std::string reply;
  static const int pictureModeRow = FindMnemonic(kPictureModeMnemonic);
  // Without digits, or with another value, this mnemonic is an ordinary register command and goes
  // to Execute.
  if (row == pictureModeRow && pos > 0 && value == kPictureModeValue) {
    // Counted here because Execute, which counts the other commands, is bypassed.
    ++commands_;
    // With the silent switch set, the command is counted but gets no answer and the device stays
    // in register mode.
    if (!silentSwitch_) {
      mode_ = Mode::Picture;
      transfer_ = Transfer{};
      reply = kAccepted;
    }
  } else {
    Execute(uint16_t(row), pos > 0, value, reply);
  }
  // Silence affects only the answer: the command has already been carried out, and the callback
  // sees an empty reply.
  if (onCommand_) onCommand_(command, silent_ ? std::string_view() : std::string_view(reply));
  if (!silent_) out += reply;
  return true;
}

// Carries out one command and appends its replies. Without a value it is a query; with one it is a
// write, whose first reply repeats the value read back from the register.
void SimDevice::Execute(uint16_t row, bool hasValue, uint64_t value, std::string& out) {
  ++commands_;
  if (row == VAR_DEV) ++probes_;
  // Only the value 1 asks for a dump; anything else is handled as a plain register access.
  if (row == VAR_QUERYALL && hasValue && value == 1) {
    ++dumps_;
    Dump(out);
    return;
  }
  if (hasValue && (row == LSTORE_ROW || row == LABORT_ROW)) {
    out += StoreCommand(row, value);
    return;
  }
  if (hasValue && (row == MESSCTRL_ROW || row == MESSON_ROW || row == MESSOFF_ROW)) {
    ProjectorMessage(row, value, out);
    return;
  }
  // The device code is read-only: a write is answered like a query.
  if (hasValue && row != VAR_DEV) Write(row, value);
  // The value is read back rather than echoed, so a write that was out of range is answered with
  // the old value.
  AppendReply(row, Value(row), out);
  // A self-clearing request gives two replies, the written value and then 0. While requests are
  // held, the value stays in the register.
  if (hasValue && !requestsHeld_ && regs_[row] != 0 && IsSelfClearing(row)) {
    regs_[row] = 0;
    AppendReply(row, 0, out);
  }
  // A new output rate changes the frame frequency, which the device then reports.
  if (hasValue && row == ORATEM_ROW && regs_[REFSTAM_ROW] == 0 &&
      regs_[REFFRQM_ROW] != kOutputRateFrequency[regs_[ORATEM_ROW]]) {
    regs_[REFFRQM_ROW] = kOutputRateFrequency[regs_[ORATEM_ROW]];
    AppendReply(REFFRQM_ROW, regs_[REFFRQM_ROW], out);
  }
  // TAKE starts the edited effect or ends the running one.
  if (hasValue && row == TAKE_ROW) {
    // Copied from the register instead of the received value, so a refused TAKE leaves both rows
    // in agreement.
    regs_[EFFON_ROW] = regs_[TAKE_ROW];
    AppendReply(EFFON_ROW, regs_[EFFON_ROW], out);
    if (regs_[TAKE_ROW]) {
      regs_[EFFBTN_ROW] = regs_[EFFINDEX_ROW];
      AppendReply(EFFBTN_ROW, regs_[EFFBTN_ROW], out);
    }
  }
}

// Ignores values outside the row's limits without a reply of its own; Execute shows the unchanged
// register afterwards.
void SimDevice::Write(uint16_t row, uint64_t value) {
  const tVarRecord& r = VarTable[row];
  if (value < r.min || value > r.max) return;
  // Narrowed only after the range check; done earlier, 4294967297 would pass as 1.
  const uint32_t v = uint32_t(value);
  const uint32_t pchan = regs_[VAR_PCHAN];
  const uint32_t padip = regs_[VAR_PADIP];
  switch (r.type) {
    case RegType::C8:
    case RegType::B8: {
      auto& elements = channels_[ChannelSlot[row]];
      // Pointer 0 stands for all channels, so elements are counted from 1 and element 0 is
      // skipped.
      if (pchan == 0)
        std::fill(elements.begin() + 1, elements.end(), v);
      else
        elements[pchan] = v;
      break;
    }
    case RegType::OCTET: {
      // The row's distance from VAR_IP4 picks the octet, and PADIP picks the address within it.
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

// Reads a register as a query sees it, following the current channel and address pointers.
uint32_t SimDevice::Value(uint16_t row) const {
  if (row >= kVarCount) return 0;
  // The memories say what is empty and what size each holds.
  if (row == LEMPTYL_ROW) return EmptyMask(false);
  if (row == LEMPTYF_ROW) return EmptyMask(true);
  if (row == LINFPIXELSIZ_ROW || row == LINFLINESIZ_ROW) {
    // Index 102 means frame 2 and index 3 means logo 3. Index 100 is looked up as a logo, which
    // does not exist, and gives size zero.
    const uint32_t index = regs_[LINFINDEX_ROW];
    const MemorySize size = index > kFirstFrameIndex ? Memory(true, int(index - kFirstFrameIndex)) : Memory(false, int(index));
    return row == LINFPIXELSIZ_ROW ? size.width : size.height;
  }
  switch (VarTable[row].type) {
    case RegType::C8:
    case RegType::B8:
      // Pointer 0 (all) reads the first element.
      return Value(row, regs_[VAR_PCHAN] == 0 ? 1 : int(regs_[VAR_PCHAN]));
    case RegType::OCTET:
      return Value(row, regs_[VAR_PADIP] == 0 ? 1 : int(regs_[VAR_PADIP]));
    case RegType::PORT:
      // PADIP 0, 1 and 3 all read the first port.
      return Value(row, regs_[VAR_PADIP] == 2 ? 2 : 1);
    case RegType::C:
    case RegType::B:
    case RegType::TEXT:
      break;
  }
  return regs_[row];
}

// Reads a given element without regard to the pointers; an element out of range gives 0. For rows
// without elements the argument is ignored and the raw register is returned.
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

// The dump is framed by "#1" and "#0": the device says it is sending all its registers,
// then that it has sent them.
void SimDevice::Dump(std::string& out) {
  // The dump announces pointer values without writing them to the registers. After each row with
  // several elements the real pointer is sent again, so a receiver that follows the lines ends up
  // with the right one.
  const uint32_t pchan = regs_[VAR_PCHAN];
  const uint32_t padip = regs_[VAR_PADIP];
  AppendReply(VAR_QUERYALL, 1, out);
  for (uint16_t row = 0; row < kVarCount; ++row) {
    // This row frames the dump and is sent before and after the loop.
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
      AppendReply(row, Value(row), out);
    }
  }
  AppendReply(VAR_QUERYALL, 0, out);
}

void SimDevice::AppendReply(uint16_t row, uint32_t value, std::string& out) {
  const tVarRecord& r = VarTable[row];
  ++replyLines_;
  // With a setting of 5, garbage goes in front of the 5th, 10th and 15th reply, counted over the
  // whole life of the device.
  if (garbageEvery_ > 0 && replyLines_ % uint64_t(garbageEvery_) == 0) AppendGarbage(out);
  out += r.replyName;
  if (nulBytes_) out += '\0';
  uint64_t shown = value;
  // Sends one more than the row's maximum while the register itself stays as it is. The device
  // code is exempt, as are rows whose maximum fills 32 bits and leaves no larger 32-bit value.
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
  // One to twelve bytes follow the first, so the garbage is 2 to 13 bytes long before any line
  // end.
  for (int i = length(rng_); i > 0; --i) {
    int c;
    do c = any(rng_);
    while (c == '\r' || c == '\n');
    out += char(c);
  }
  if (rng_() & 1) out += "\r\n";
}

// ---------------------------------------------------------------- Picture transfer

// A memory is its kind without the key flag (16) and its number: a keyed logo is stored where
// the plain one is.
void SimDevice::SetStoredPicture(uint8_t kind, uint8_t number, SimPicture picture) {
  // Kind 18, a keyed logo, is filed as 18 - 16 = 2. The memory's size is not touched here;
  // TakeRecord sets it separately through SetMemory.
  pictures_[{uint8_t(kind & ~16), number}] = std::move(picture);
}

// The pointer leads into the stored pictures and is good only as long as that entry remains; null
// means there is none.
const SimPicture* SimDevice::StoredPicture(uint8_t kind, uint8_t number) const {
  const auto it = pictures_.find({uint8_t(kind & ~16), number});
  return it == pictures_.end() ? nullptr : &it->second;
}

// Takes one line up to its LF and returns true, or returns false while no LF has arrived.
bool SimDevice::TakeLine(std::string& out) {
  const size_t end = pending_.find('\n');
  if (end == std::string::npos) return false;
  std::string_view line = std::string_view(pending_).substr(0, end);
  // The program's answers come as ".1" CR, then CR LF.
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  // The view points into the buffer, so the text must be copied before the line is erased from it.
  const std::string text(line);
  pending_.erase(0, end + 1);
  if (text.empty()) return true;

  std::string reply;
  if (text.front() == ':')
    TakeRecord(text, reply);
  else if (text == ".1" || text == ".0") {
    // In picture mode these answers have nothing to answer and are dropped without a reply.
    if (mode_ == Mode::Upload) TakeUploadAnswer(text == ".1", reply);
  } else if (mode_ == Mode::Picture) {
    reply = kRefused;
  }
  // A stalled transfer still processes its records; only the answers are withheld.
  if (transfer_.stalled) reply.clear();
  if (onCommand_) onCommand_(text, silent_ ? std::string_view() : std::string_view(reply));
  if (!silent_) out += reply;
  return true;
}

// Handles one record line. The record's index counts from 1 within the transfer and is what the
// stall and refusal settings refer to.
void SimDevice::TakeRecord(std::string_view line, std::string& reply) {
  ++records_;
  Transfer& t = transfer_;
  const int index = ++t.records;
  TIntelHexRecord rec;
  const bool valid = IntelHexParseLine(line, rec);

  if (mode_ == Mode::Upload) {
    // While it receives, the program only answers, or gives up with an abort.
    if (valid && rec.RecType == kAbort)
      EndTransfer();
    else
      reply = kRefused;
    return;
  }

  // With a setting of 3, the fourth record is the first to go unanswered.
  if (stallAfter_ > 0 && index > stallAfter_) t.stalled = true;
  // Indexes start at 1, so 0 switches this off. Clearing it makes the refusal happen once and lets
  // the repeated record through.
  if (index == refuseAt_) {
    refuseAt_ = 0;
    // Refused means not taken: the program sends the same record again. End and abort are
    // never answered, so they cannot be refused.
    const bool answered = !valid || (rec.RecType != kEnd && rec.RecType != kAbort);
    if (answered) {
      reply = kRefused;
      return;
    }
  }
  if (!valid) {
    reply = kRefused;
    return;
  }

  switch (rec.RecType) {
    case kEnd:
      // An end record that comes before the start record stores nothing and merely closes the
      // transfer.
      if (t.started) {
        const uint8_t kind = t.kind & 0x0F;
        // Read before the picture is moved away below. The pixels are not counted, so a transfer
        // that ends early is stored with a short vector.
        const MemorySize size{uint32_t(t.picture.width), uint32_t(t.picture.segmentHeight)};
        if (kind == kFrameKind) SetMemory(true, t.number, size);
        if (kind == kLogoKind) SetMemory(false, t.number, size);
        if (kind == kAnimatedLogoKind) SetMemory(false, 9, size);
        SetStoredPicture(t.kind, t.number, std::move(t.picture));
      }
      EndTransfer();
      return;
    case kAbort:
      EndTransfer();
      return;
    default:
      break;
  }
  const bool accepted = Download(rec);
  // Download may have turned the transfer round; the first picture record is then the answer,
  // instead of an acceptance.
  if (mode_ == Mode::Upload)
    SendUploadRecord(reply);
  else
    reply = accepted ? kAccepted : kRefused;
}

// Applies one record and tells whether it was accepted. Checks come before changes, so a refused
// record leaves the picture as it was and can be sent again.
bool SimDevice::Download(const TIntelHexRecord& rec) {
  Transfer& t = transfer_;
  const auto& d = rec.Data;
  switch (rec.RecType) {
    case kData:
      return DownloadData(rec);

    case kRepeat: {
      // A repeat needs a finished block to copy, and must not fall between the channels of the
      // next one.
      if (!t.started || t.nextChannel != 1 || t.lastBlock.empty()) return false;
      auto& pixels = t.picture.pixels;
      // The address field is the number of copies: 3 after a block of 32 pixels adds 96. Counts
      // that would overfill the picture are refused whole.
      if (pixels.size() + uint64_t(rec.Address) * t.lastBlock.size() > PixelCount(t.picture)) return false;
      for (int i = 0; i < rec.Address; ++i) pixels.insert(pixels.end(), t.lastBlock.begin(), t.lastBlock.end());
      ++repeatRecords_;
      return true;
    }

    case kPictureInfo:
      if (t.started) return false;
      switch (rec.Address) {
        case kHeaderAddress:
          if (rec.Count != 2) return false;
          t.header = true;
          t.kind = d[0];
          t.number = d[1];
          return true;
        case kSizeAddress:
          if (rec.Count != 4) return false;
          // High byte first: 01 00 00 80 means 256 wide and 128 high.
          t.picture.width = d[0] << 8 | d[1];
          t.picture.segmentHeight = d[2] << 8 | d[3];
          t.sized = true;
          return true;
        case kAnimationAddress:
          // For example, 04 00 64 means four segments and a delay of 100.
          if (rec.Count != 3 || d[0] == 0) return false;
          t.picture.segments = d[0];
          t.picture.delay = uint16_t(d[1] << 8 | d[2]);
          return true;
        case kStartAddress:
          if (rec.Count != 0 || !t.header || !t.sized || PixelCount(t.picture) == 0) return false;
          t.started = true;
          return true;
        case kRequestAddress:
          // A request follows the header directly; once a size has been given, the transfer is a
          // download and cannot be turned round.
          if (rec.Count != 0 || !t.header || t.sized) return false;
          StartUpload();
          return true;
        default:
          return false;
      }

    default:
      return false;
  }
}

// Collects one channel of a block. Pixels are added when blue arrives, so a block cut off before
// that leaves no trace in the picture.
bool SimDevice::DownloadData(const TIntelHexRecord& rec) {
  Transfer& t = transfer_;
  const int channel = rec.Address & kChannelMask;
  const bool runLength = (rec.Address & kRunLengthFlag) != 0;
  const bool last = (rec.Address & kLastChannelFlag) != 0;
  // Address 0x33 is blue with both flags; an address with any bit outside these is refused.
  if (!t.started || (rec.Address & ~(kChannelMask | kRunLengthFlag | kLastChannelFlag)) != 0) return false;
  // Red, green, blue in that order; blue alone carries the last-channel flag.
  if (channel != t.nextChannel || last != (channel == 3)) return false;

  std::vector<uint8_t> bytes;
  if (!BlockBytes(rec, runLength, bytes)) return false;
  auto& pixels = t.picture.pixels;
  // Red sets the block length and must fit the remaining space; green and blue must match it.
  // Lengths are compared after expansion, so each channel may choose run-length coding for itself.
  if (channel == 1 ? pixels.size() + bytes.size() > PixelCount(t.picture) : bytes.size() != t.block[0].size())
    return false;
  t.block[channel - 1] = std::move(bytes);
  if (runLength) ++runLengthRecords_;
  if (channel < 3) {
    t.nextChannel = channel + 1;
    return true;
  }

  // Kept after the block is added, because a repeat record copies it.
  t.lastBlock.clear();
  for (size_t i = 0; i < t.block[0].size(); ++i)
    t.lastBlock.push_back(MakeColor(t.block[0][i], t.block[1][i], t.block[2][i]));
  pixels.insert(pixels.end(), t.lastBlock.begin(), t.lastBlock.end());
  t.nextChannel = 1;
  return true;
}

// Builds all the lines of the upload at once; SendUploadRecord then hands them out one per answer.
void SimDevice::StartUpload() {
  Transfer& t = transfer_;
  mode_ = Mode::Upload;
  const SimPicture* stored = StoredPicture(t.kind, t.number);
  const SimPicture none;
  const SimPicture& p = stored && PixelCount(*stored) > 0 ? *stored : none;
  // The reference is bound to one of the two objects without a copy, so comparing addresses tells
  // which was chosen.
  t.uploadEmpty = &p == &none;

  auto& lines = t.uploadLines;
  const uint16_t width = uint16_t(p.width);
  const uint16_t height = uint16_t(p.segmentHeight);
  lines.push_back(RecordLine(kPictureInfo, kSizeAddress,
                             {uint8_t(width >> 8), uint8_t(width), uint8_t(height >> 8), uint8_t(height)}));
  lines.push_back(
      RecordLine(kPictureInfo, kAnimationAddress, {uint8_t(p.segments), uint8_t(p.delay >> 8), uint8_t(p.delay)}));

  // Blocks stop at the end of each animation frame.
  const size_t frame = t.uploadEmpty ? 0 : size_t(p.width) * size_t(p.segmentHeight);
  const int segments = t.uploadEmpty ? 0 : p.segments;
  size_t pos = 0;
  for (int f = 0; f < segments; ++f) {
    for (size_t done = 0; done < frame;) {
      const size_t n = std::min(kBlockPixels, frame - done);
      uint8_t channels[3][kBlockPixels];
      // The position runs on through all frames, while the count of pixels done starts again with
      // each.
      for (size_t i = 0; i < n; ++i, ++pos) {
        // Pixels missing from a short vector go out black.
        const uint32_t color = pos < p.pixels.size() ? p.pixels[pos] : 0;
        SplitColor(color, channels[0][i], channels[1][i], channels[2][i]);
      }
      for (int c = 0; c < 3; ++c) {
        const uint8_t* bytes = channels[c];
        // The channels get the addresses 0x01, 0x02 and 0x23.
        const uint16_t address = uint16_t((c + 1) | (c == 2 ? kLastChannelFlag : 0));
        // A run takes two bytes, so a single pixel is shorter when sent plainly.
        const bool same = n > 1 && std::all_of(bytes, bytes + n, [&](uint8_t b) { return b == bytes[0]; });
        if (uploadRunLength_ && same)
          lines.push_back(RecordLine(kData, address | kRunLengthFlag, {uint8_t(n), bytes[0]}));
        else
          lines.push_back(IntelHexBuildLine(kData, address, BytesToHex(bytes, n)));
      }
      done += n;
    }
  }
  // An empty picture gets this record too, so there is always a line to send.
  lines.push_back(RecordLine(kEnd, 0, {}));
}

// Sends the current line without moving on. The position advances only on an acceptance, so a
// refusal brings the same line again.
void SimDevice::SendUploadRecord(std::string& reply) {
  Transfer& t = transfer_;
  // A copy, so that a spoiled checksum does not stay in the stored line and the repeat goes out
  // intact.
  std::string line = t.uploadLines[t.uploadNext];
  if (corruptAt_ > 0 && t.uploadNext + 1 == size_t(corruptAt_)) {
    corruptAt_ = 0;
    const size_t at = line.size() - 2;
    // The last two hex digits are the checksum; adding 1 makes it wrong, with FF wrapping to 00.
    line.replace(at, 2, HexDigits((HexToInt(line.substr(at)) + 1) & 0xFF, 2));
  }
  reply += line;
  reply += '\r';
  // The end record is not answered.
  if (t.uploadNext + 1 == t.uploadLines.size()) EndTransfer();
}

void SimDevice::TakeUploadAnswer(bool accepted, std::string& reply) {
  Transfer& t = transfer_;
  if (accepted) {
    // This cannot run past the last line, because sending that one has already ended the transfer.
    ++t.uploadNext;
  } else if (t.uploadNext == 0 && t.uploadEmpty) {
    // The program refuses an empty picture and stops there.
    EndTransfer();
    return;
  }
  SendUploadRecord(reply);
}

// Clears every field of the transfer, including a stall, so callers must take what they need from
// it beforehand.
void SimDevice::EndTransfer() {
  mode_ = Mode::Register;
  transfer_ = Transfer{};
}

// The two projector messages: a byte at a time at their pointers, which move on after every
// byte; the control register resets a pointer, reads a message back or erases it.
void SimDevice::ProjectorMessage(uint16_t row, uint64_t value, std::string& out) {
  if (row == MESSON_ROW || row == MESSOFF_ROW) {
    const bool on = row == MESSON_ROW;
    uint32_t& pointer = regs_[on ? IMESSON_ROW : IMESSOFF_ROW];
    // The last byte holds only the terminator.
    if (value <= 255 && pointer < kMessageBytes && (pointer + 1 < kMessageBytes || value == 0)) {
      messages_[on ? 0 : 1][pointer] = uint8_t(value);
      // Set only for an accepted byte; after a refused one the reply shows the previous value.
      regs_[row] = uint32_t(value);
      if (pointer + 1 < kMessageBytes) ++pointer;
    }
    AppendReply(row, regs_[row], out);
    return;
  }
  // Odd control values belong to the first message, even ones to the second.
  const int message = value == 1 || value == 3 || value == 5 ? 0 : 1;
  const uint16_t pointerRow = message == 0 ? IMESSON_ROW : IMESSOFF_ROW;
  const uint16_t byteRow = message == 0 ? MESSON_ROW : MESSOFF_ROW;
  uint32_t& pointer = regs_[pointerRow];
  switch (value) {
    case 1:
    case 2:
      pointer = 0;
      break;
    case 3:
    case 4:
      // Reading starts at the current pointer, so the whole message comes back only after a reset.
      // The replies are the control value, then a pointer and a byte in turn.
      AppendReply(row, uint32_t(value), out);
      // Each byte after its pointer, up to the terminator.
      while (pointer < kMessageBytes) {
        const uint8_t byte = messages_[size_t(message)][pointer];
        AppendReply(pointerRow, pointer, out);
        regs_[byteRow] = byte;
        AppendReply(byteRow, byte, out);
        // The pointer stops at the last byte, so the loop ends by finding a zero; the write rule
        // above keeps any other value out of that last place.
        if (pointer + 1 < kMessageBytes) ++pointer;
        if (byte == 0) break;
      }
      return;
    case 5:
    case 6:
      messages_[size_t(message)].fill(0);
      pointer = 0;
      break;
    default:
      break;
  }
  // Resets are echoed with their own value, while erasing and unknown values are answered with 0.
  AppendReply(row, value <= 4 ? uint32_t(value) : 0, out);
}

// Returns the text up to the first zero byte, without moving the message's pointer.
std::string SimDevice::StoredMessage(bool on) const {
  const auto& bytes = messages_[on ? 0 : 1];
  std::string text;
  for (uint8_t b : bytes) {
    if (b == 0) break;
    text += char(b);
  }
  return text;
}
