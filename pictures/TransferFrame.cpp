/*
 * Moves a picture between a TransferBitmap and the device as Intel HEX lines over the model's raw
 * receive path. Received text, the timer and the calls to Start, Abort and Reset lead into
 * TThreadFrame::Run, which takes pending flags first and then calls the derived class's Step until
 * that has to wait. TThreadFrameRaw sends blocks taken by ReadPixels; TThreadFrameReceive fills a
 * work copy through WritePixels. Start takes over the driver's receive handler and Finish gives it
 * back. Reset must come before a second Start, since Start clears neither the message nor the
 * pixel cursor.
 */
#include "pictures/TransferFrame.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "model/QtTransports.h"
#include "common/Rounding.h"
#include "pictures/HexUtils.h"

namespace {

constexpr uint8_t kAccepted = 0x14;
constexpr uint8_t kRefused = 0x12;
constexpr int kReplyTimeoutMs = 3000;
constexpr int kFirstPixelsTimeoutMs = 240000;
constexpr int kSettleMs = 100;
// The longest reply: a record line with the most data a record holds, and its CR LF.
constexpr size_t kLongestReply = 1 + 2 * (1 + 2 + 1 + kMaxRecordData + 1) + 2;
// Received text beyond this is cut back to the last kLongestReply bytes.
constexpr size_t kRxLimit = 2 * kLongestReply;

int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Hex2(uint32_t v) { return HexDigits(v & 0xFF, 2); }
std::string Hex4(uint32_t v) { return HexDigits(v & 0xFFFF, 4); }

}  // namespace

// The reply patterns, compiled once per transfer object.
struct TThreadFrame::Patterns {
  pcre2_code* ack = nullptr;
  pcre2_code* hex = nullptr;
  pcre2_match_data* match = nullptr;

  Patterns() {
    int error;
    PCRE2_SIZE offset;
    ack = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("\\.[0-1]\\r"), PCRE2_ZERO_TERMINATED, PCRE2_CASELESS, &error,
                        &offset, nullptr);
    hex = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(":([0-9a-fA-F]{2})+\\r"), PCRE2_ZERO_TERMINATED,
                        PCRE2_CASELESS, &error, &offset, nullptr);
    match = pcre2_match_data_create(4, nullptr);
  }
  ~Patterns() {
    pcre2_match_data_free(match);
    pcre2_code_free(hex);
    pcre2_code_free(ack);
  }
  // Start and length of the first match in text.
  bool Find(pcre2_code* code, const std::string& text, size_t& start, size_t& length) {
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, match, nullptr);
    if (rc < 0) return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
    start = ovector[0];
    length = ovector[1] - ovector[0];
    return true;
  }
};

TThreadFrame::TThreadFrame(std::unique_ptr<ILinkTimer> timer, std::function<int64_t()> clock)
    : clock_(clock ? std::move(clock) : SteadyMilliseconds), patterns_(std::make_unique<Patterns>()) {
  timer_ = timer ? std::move(timer) : std::make_unique<QtLinkTimer>();
  timer_->SetOnTick([this] { Run(); });
}

TThreadFrame::~TThreadFrame() {
  // The callback holds this, so it is taken off before the members go.
  timer_->SetEnabled(false);
  timer_->SetOnTick(nullptr);
  // A transfer cut short by the window closing still gives the link back.
  if (busy_ && driver_) {
    driver_->OnRecString = savedRecString_;
    driver_->SetBaudRate(kSlowBaud);
    driver_->SetConMode(MODE_VAR);
  }
}

// ---------------------------------------------------------------- Control

void TThreadFrame::Reset() {
  // Only marks the request: Run turns it into state 0 once a pending pause is over. The flag
  // starts out true, so the first Start also passes through state 0 before state 1.
  resetFlag_ = true;
  message_.clear();
  pixelsDone_ = 0;
  x_ = y_ = 0;
  WakeAt(Now());
  if (!running_) Run();
}

void TThreadFrame::Start() {
  if (!driver_) {
    done_ = true;
    message_ = kFailure;
    return;
  }
  // A second Start would save this object's own handler as the one to give back.
  if (busy_ || startFlag_) return;
  startFlag_ = true;
  savedRecString_ = driver_->OnRecString;
  driver_->OnRecString = [this](TKTR_417_d&, int) { DoPortRx(); };
  if (!running_) Run();
}

void TThreadFrame::Abort() {
  if (!busy_ || Ending()) return;
  abortFlag_ = true;
  message_ = kAbortedByUser;
  if (!running_) Run();
}

double TThreadFrame::Progress() const {
  const TransferBitmap* target = ProgressBitmap();
  if (!target || target->Width == 0 || target->Height == 0) return 0;
  return double(pixelsDone_) * 100.0 / (double(target->Width) * double(target->Height));
}

// ---------------------------------------------------------------- The machine

void TThreadFrame::SetState(int state) {
  state_ = state;
  // Each state entered gets its own pause from PausedOnce.
  stepPaused_ = false;
}

void TThreadFrame::Run() {
  if (running_) return;
  running_ = true;
  timer_->SetEnabled(false);
  wakeAt_ = -1;
  for (;;) {
    // The pause is checked before the flags, so even an abort waits for it to end. Among the flags
    // a reset goes ahead of a start, or it would wipe out the state 1 just set.
    if (Now() < pauseUntil_) {
      WakeAt(pauseUntil_);
      break;
    }
    bool goOn = true;
    if (resetFlag_) {
      resetFlag_ = false;
      SetState(0);
    } else if (startFlag_) {
      startFlag_ = false;
      busy_ = true;
      done_ = false;
      SetState(1);
    } else if (abortFlag_) {
      abortFlag_ = false;
      SetState(AbortState());
    } else {
      goOn = Step();
    }
    if (!goOn) break;
  }
  // WakeAt called inside the loop only noted the time; the timer is armed here. A time already
  // past gives an interval of 0.
  if (wakeAt_ >= 0) {
    timer_->SetInterval(int(std::clamp<int64_t>(wakeAt_ - Now(), 0, INT32_MAX)));
    timer_->SetEnabled(true);
  }
  running_ = false;
}

void TThreadFrame::WakeAt(int64_t tick) {
  // The earliest request wins; -1 stands for none.
  if (wakeAt_ < 0 || tick < wakeAt_) wakeAt_ = tick;
  if (!running_) {
    timer_->SetEnabled(false);
    timer_->SetInterval(int(std::clamp<int64_t>(wakeAt_ - Now(), 0, INT32_MAX)));
    timer_->SetEnabled(true);
  }
}

void TThreadFrame::Pause(int ms) { pauseUntil_ = Now() + ms; }

// Returning true from Step sends Run round its loop, where it finds the pause and arms the timer.
// When the same state runs again, stepPaused_ lets it through.
bool TThreadFrame::PausedOnce(int ms) {
  if (stepPaused_) return false;
  stepPaused_ = true;
  Pause(ms);
  return true;
}

void TThreadFrame::DoPortRx() {
  rxBuffer_ += driver_->GetRawString();
  // Noise without line ends must neither pile up nor slow the search: text too far from the
  // end to belong to a reply still to come is dropped, and counts as a damaged line.
  if (rxBuffer_.size() > kRxLimit) {
    rxBuffer_.erase(0, rxBuffer_.size() - kLongestReply);
    rxDropped_ = true;
  }
  // Not from inside the model's receive event: the machine may give the handler back.
  wakeAt_ = -1;
  WakeAt(Now());
}

void TThreadFrame::SwitchToRawMode() {
  driver_->SetConMode(MODE_RAW);
  // Text from before the switch command (a late reply to the last transfer) answers nothing.
  driver_->GetRawString();
  rxBuffer_.clear();
  driver_->SendRawString("6LM");
  startTick_ = Now();
}

void TThreadFrame::Finish() {
  busy_ = false;
  done_ = true;
  driver_->OnRecString = savedRecString_;
  savedRecString_ = nullptr;
  driver_->SetBaudRate(kSlowBaud);
  driver_->SetConMode(MODE_VAR);
  SetState(0);
}

// ---------------------------------------------------------------- Lines and replies

void TThreadFrame::SendLine(const std::string& text) {
  // What came in before this line cannot answer it, so only text received from here on counts as
  // the reply.
  rxBuffer_.clear();
  rxDropped_ = false;
  driver_->SendRawString(text + "\r\n");
}

void TThreadFrame::SendRecord(uint8_t type, uint16_t address, const std::string& dataHex) {
  SendLine(IntelHexBuildLine(type, address, dataHex));
  startTick_ = Now();
}

bool TThreadFrame::RxHasAccept() const { return rxBuffer_.find(".1\r") != std::string::npos; }

// An acknowledgement becomes a record without data whose type is kAccepted or kRefused, so the
// states can test record_.RecType whatever the reply was. It is looked for first and only its own
// characters are removed, while a record line empties the whole buffer. BadRecord leaves record_
// as it was.
TThreadFrame::Reply TThreadFrame::ParseReply() {
  size_t start, length;
  if (patterns_->Find(patterns_->ack, rxBuffer_, start, length)) {
    const bool accepted = rxBuffer_[start + 1] == '1';
    rxBuffer_.erase(start, length);
    record_.Count = 0;
    record_.Address = 0;
    record_.RecType = accepted ? kAccepted : kRefused;
    rxDropped_ = false;
    return Reply::Record;
  }
  if (patterns_->Find(patterns_->hex, rxBuffer_, start, length)) {
    const std::string line = rxBuffer_.substr(start, length);
    rxBuffer_.clear();
    rxDropped_ = false;
    // A damaged line is no reply: its fields would be those of the one before.
    TIntelHexRecord parsed;
    if (!IntelHexParseLine(line, parsed)) return Reply::BadRecord;
    record_ = parsed;
    return Reply::Record;
  }
  if (rxDropped_) {
    rxDropped_ = false;
    return Reply::BadRecord;
  }
  return Reply::None;
}

// ---------------------------------------------------------------- Pixels

int TThreadFrame::SegmentHeight(const TransferBitmap& target) const {
  return int(RoundHalfEven(double(target.Height) / double(segments_ ? segments_ : 1)));
}

// Fills block_ from the cursor, across row ends but not across a frame: with 20 pixels a row and 2
// rows a frame, the first block takes 20 + 12 pixels and the second stops at 8. maxCount must not
// exceed kBlockPixels, the size of block_.
int TThreadFrame::ReadPixels(int maxCount) {
  const TransferBitmap& bm = *bitmap_;
  const int h = SegmentHeight(bm);
  int n = 0;
  while (!PictureDone(bm) && maxCount > 0) {
    const uint32_t pixel = bm.Pixel(x_, y_);
    // This value ends the picture: the cursor stays on it, so the next call returns 0 and the
    // sender finishes.
    if (pixel == 0xFFFFFFFFu) break;
    block_[size_t(n)] = pixel;
    ++x_;
    ++n;
    --maxCount;
    if (RowDone(bm)) {
      x_ = 0;
      ++y_;
      if (h > 0 && y_ % h == 0) break;
    }
  }
  pixelsDone_ += uint32_t(n);
  return n;
}

void TThreadFrame::WritePixels(TransferBitmap& target, const uint8_t* r, const uint8_t* g, const uint8_t* b,
                               int count) {
  if (PictureDone(target)) return;
  for (int i = 0; i < count; ++i) {
    // The row changes just before the next pixel, not after the last one as in ReadPixels. Pixels
    // beyond the bottom are dropped.
    if (RowDone(target)) {
      x_ = 0;
      ++y_;
      if (PictureDone(target)) return;
    }
    target.SetPixel(x_, y_, MakeColor(r[i], g[i], b[i]));
    ++x_;
    ++pixelsDone_;
  }
}

void ExtractChannel(const uint32_t* block, int count, int channel, uint8_t* dest) {
  for (int i = 0; i < count; ++i) {
    uint8_t rgb[3];
    SplitColor(block[i], rgb[0], rgb[1], rgb[2]);
    dest[i] = rgb[channel];
  }
}

int RunLengthEncode(const uint8_t* src, int count, uint8_t* dest) {
  if (count <= 0) return -1;
  uint8_t current = src[0];
  int run = 1;
  int n = 0;
  // Goes one past the end to flush the last run. 32 bytes of FF become 20 FF, while AA AA BB BB
  // would need four bytes, no saving, and gives -1. Giving up once n reaches count keeps the
  // output within count + 1 bytes of dest.
  for (int i = 1; i <= count; ++i) {
    if (i < count && src[i] == current && run < 255) {
      ++run;
      continue;
    }
    dest[n++] = uint8_t(run);
    dest[n++] = current;
    if (i == count) break;
    if (n >= count) return -1;
    current = src[i];
    run = 1;
  }
  return n < count ? n : -1;
}

int RunLengthDecode(const uint8_t* src, int count, uint8_t* dest, int capacity) {
  if (count % 2 != 0) return -1;
  int n = 0;
  for (int i = 0; i < count; i += 2) {
    // Checked before each run is written, so dest cannot overflow. 03 FF 02 00 expands to five
    // bytes.
    if (n + src[i] > capacity) return -1;
    std::memset(dest + n, src[i + 1], src[i]);
    n += src[i];
  }
  return n;
}

// ---------------------------------------------------------------- Download

bool TThreadFrameRaw::ReplyOverdue() {
  // State 6 sets startTick_ ahead by kFirstPixelsTimeoutMs, so the wait for the first pixels runs
  // out after 243 s instead of 3.
  if (TimedOut(kReplyTimeoutMs)) {
    SetState(13);
    return true;
  }
  WakeAt(startTick_ + kReplyTimeoutMs);
  return false;
}

int TThreadFrameRaw::Wait() {
  Reply reply;
  // Damaged lines are skipped and the wait goes on. A good record other than an accept counts as a
  // refusal.
  do reply = ParseReply();
  while (reply == Reply::BadRecord);
  if (reply == Reply::None) return ReplyOverdue() ? 0 : -1;
  if (record_.RecType == kAccepted) return 1;
  // Refused: the state that sent the record runs again.
  SetState(prevState_);
  return 0;
}

bool TThreadFrameRaw::Step() {
  // States 1 to 6 set up the link and describe the picture, 8 fetches the next block, 10 to 12
  // send its three channels and lead back to 8, and 9 waits after a repeat record. 15 ends a
  // complete picture, 13 a failed or aborted one; both go through 16, which gives the link back.
  switch (state_) {
    case 1:
      SwitchToRawMode();
      SetState(2);
      return true;
    case 2:
      // The speed changes only after the reply has arrived at the old one, and the pause keeps the
      // first record back until the change has settled.
      if (RxHasAccept()) {
        driver_->SetBaudRate(kFastBaud);
        SetState(3);
        Pause(kSettleMs);
        return true;
      }
      return ReplyOverdue();
    case 3:
      SendRecord(2, 1, Hex2(picKind_) + Hex2(picNumber_));
      prevState_ = 3;
      SetState(4);
      return true;
    case 4:
      if (int w = Wait(); w <= 0) return w == 0;
      // The height is that of one frame, and the frame count follows in the next record: 128 x 240
      // in 4 segments goes out as 0080003C.
      SendRecord(2, 2, Hex4(uint32_t(bitmap_->Width)) + Hex4(uint32_t(SegmentHeight(*bitmap_))));
      prevState_ = 4;
      SetState(5);
      return true;
    case 5:
      if (int w = Wait(); w <= 0) return w == 0;
      SendRecord(2, 5, Hex2(segments_) + Hex4(std::min<uint32_t>(delay_, 65535)));
      prevState_ = 5;
      SetState(6);
      return true;
    case 6:
      if (int w = Wait(); w <= 0) return w == 0;
      SendRecord(2, 3);
      // With a count of 0 the first block cannot pass for a repeat of the last transfer's final
      // block.
      prevBlockCount_ = 0;
      // The device may take a long time to clear its memory before the first pixels.
      startTick_ = Now() + kFirstPixelsTimeoutMs;
      prevState_ = 6;
      SetState(8);
      return true;
    case 8:
      if (int w = Wait(); w <= 0) return w == 0;
      return BlockStep();
    case 9:
      for (;;) {
        const Reply reply = ParseReply();
        if (reply == Reply::None) return ReplyOverdue();
        if (reply == Reply::Record && record_.RecType == kAccepted) {
          prevState_ = 9;
          // block_ already holds the block that ended the run of repeats; with none left the
          // picture is complete.
          SetState(blockCount_ < 1 ? 15 : 10);
          return true;
        }
      }
    case 10:
      SendChannel(1);
      prevState_ = 10;
      SetState(11);
      return true;
    case 11:
      if (int w = Wait(); w <= 0) return w == 0;
      SendChannel(2);
      prevState_ = 11;
      SetState(12);
      return true;
    case 12:
      if (int w = Wait(); w <= 0) return w == 0;
      SendChannel(3);
      prevState_ = 12;
      SetState(8);
      return true;
    case 13:
      if (PausedOnce(kSettleMs)) return true;
      // Empty here means a time-out, as Abort has set its own text.
      if (message_.empty()) message_ = kFailure;
      SendRecord(4, 0);
      SetState(16);
      return true;
    case 15:
      SendRecord(1, 0);
      SetState(16);
      return true;
    case 16:
      // The last record leaves the line before the rate changes under it.
      if (PausedOnce(kSettleMs)) return true;
      Finish();
      return false;
    default:
      return false;
  }
}

bool TThreadFrameRaw::BlockStep() {
  startTick_ = Now();
  blockCount_ = ReadPixels(kBlockPixels);
  if (blockCount_ <= 0) {
    SetState(15);
    return true;
  }
  // Counts equal blocks instead of sending them. In a plain 64 x 4 picture the first of 8 blocks
  // is sent as channels, then the other 7 are read here, one record with address 7 goes out and
  // blockCount_ ends at 0. The limit keeps repeats at 65535 or less, which fits the 16-bit
  // address.
  int repeats = 0;
  while (blockCount_ == prevBlockCount_ &&
         std::equal(block_.begin(), block_.begin() + blockCount_, prevBlock_.begin()) && repeats <= 65534) {
    ++repeats;
    blockCount_ = ReadPixels(kBlockPixels);
  }
  // The block that broke the run is the next to be sent, so it becomes the one to compare with.
  prevBlockCount_ = blockCount_;
  std::copy(block_.begin(), block_.begin() + blockCount_, prevBlock_.begin());
  prevState_ = 8;
  if (repeats > 0) {
    // The device repeats the block before this one.
    SendRecord(3, uint16_t(repeats));
    SetState(9);
  } else {
    SetState(10);
  }
  return true;
}

void TThreadFrameRaw::SendChannel(int channel) {
  uint8_t bytes[kBlockPixels];
  uint8_t coded[2 * kBlockPixels + 2];
  ExtractChannel(block_.data(), blockCount_, channel - 1, bytes);
  const int n = RunLengthEncode(bytes, blockCount_, coded);
  std::string data;
  int address;
  // The address tells how to read the data: the channel 1 to 3, plus 16 when run-length coded,
  // plus 32 on the last channel to close the block. Coded blue goes to 51, plain red to 1.
  if (n != -1) {
    data = BytesToHex(coded, size_t(n));
    address = channel + 16;
  } else {
    data = BytesToHex(bytes, size_t(blockCount_));
    address = channel;
  }
  if (channel == 3) address += 32;
  SendRecord(0, uint16_t(address), data);
}

// ---------------------------------------------------------------- Upload

void TThreadFrameReceive::Fail(const std::string& message, bool deviceStillSending) {
  message_ = message;
  Refuse();
  // A refusal alone makes the device send its record again: the abort record releases it.
  if (deviceStillSending) SendRecord(4, 0);
  SetState(9);
}

bool TThreadFrameReceive::Step() {
  // One reply is taken per pass, and record_ holds it for the state below. With none, the machine
  // rests until received text, Abort or Reset wakes it.
  if (state_ >= 4 && state_ <= 7) {
    const Reply reply = ParseReply();
    if (reply == Reply::None) return false;
    if (reply == Reply::BadRecord) {
      // Damaged on the way: the device sends it again.
      Refuse();
      return true;
    }
  }
  const TIntelHexRecord& rec = record_;
  switch (state_) {
    case 1:
      SwitchToRawMode();
      SetState(2);
      return true;
    case 2:
      if (!RxHasAccept()) return false;
      driver_->SetBaudRate(kFastBaud);
      SetState(3);
      Pause(kSettleMs);
      return true;
    case 3:
      SendRecord(2, 1, Hex2(picKind_) + Hex2(picNumber_));
      SetState(4);
      return true;
    case 4:
      if (rec.RecType == kAccepted) {
        SendRecord(2, 4);
        SetState(5);
      }
      return true;
    case 5: {
      if (rec.RecType != 2 || rec.Address != 2 || rec.Count < 4) return true;
      const int width = rec.Data[0] * 256 + rec.Data[1];
      const int height = rec.Data[2] * 256 + rec.Data[3];
      if (width == 0 && height == 0) {
        Fail("No Logo or Frame Stored", false);
      } else if (width == 0 || height == 0 || uint64_t(width) * uint64_t(height) > kMaxPicturePixels) {
        Fail("The device reported a picture of " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, which no logo or frame memory holds.");
      } else {
        work_.SetSize(width, height);
        Accept();
        SetState(6);
      }
      return true;
    }
    case 6: {
      if (rec.RecType != 2 || rec.Address != 5 || rec.Count < 3) {
        Fail(kFailure);
        return true;
      }
      const uint8_t segments = rec.Data[0];
      // Worked out in 64 bits and checked before work_ grows to hold all frames stacked.
      const uint64_t pixels = uint64_t(work_.Width) * uint64_t(work_.Height) * segments;
      if (segments == 0) {
        Fail("The device reported an animation without any frame.");
      } else if (pixels > kMaxPicturePixels) {
        Fail("The device reported " + std::to_string(segments) + " frames of " + std::to_string(work_.Width) +
             " x " + std::to_string(work_.Height) + " pixels, more than its frame memory holds.");
      } else {
        segments_ = segments;
        delay_ = uint32_t(rec.Data[1] * 256 + rec.Data[2]);
        work_.SetSize(work_.Width, work_.Height * segments);
        Accept();
        SetState(7);
      }
      return true;
    }
    case 7:
      if (rec.RecType == 0) {
        uint8_t* channels[] = {nullptr, red_.data(), green_.data(), blue_.data()};
        const int channel = rec.Address & 15;
        // Plain data is cut to the size of the channel arrays; coded data is bounded by the
        // decoder's capacity.
        int count = std::min<int>(rec.Count, kBlockPixels);
        if (channel >= 1 && channel <= 3) {
          if (rec.Address & 16)
            count = RunLengthDecode(rec.Data.data(), rec.Count, channels[channel], kBlockPixels);
          else
            std::copy(rec.Data.begin(), rec.Data.begin() + count, channels[channel]);
        }
        // The cursor has not moved yet, so the device can send the record again without shifting
        // the picture.
        if (count < 0) {
          Refuse();
          return true;
        }
        // The last channel closes the block: as many pixels as it carried.
        if (rec.Address & 32) WritePixels(work_, red_.data(), green_.data(), blue_.data(), count);
        Accept();
      } else if (rec.RecType == 1) {
        *bitmap_ = work_;
        SetState(9);
      }
      return true;
    case 8:
      // The first run refuses the record in progress and pauses; the second sends the abort
      // record.
      if (PausedOnce(kSettleMs)) {
        Refuse();
        return true;
      }
      SendRecord(4, 0);
      message_ = kAbortedByUser;
      SetState(9);
      return true;
    case 9:
      if (PausedOnce(kSettleMs)) return true;
      Finish();
      return false;
    default:
      return false;
  }
}
