#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/KTR417d.h"
#include "model/LinkInterfaces.h"
#include "pictures/IntelHex.h"

// The picture a transfer reads from or writes to: 0x00BBGGRR pixels, row by row; the frames
// of an animation are stacked vertically.
struct TransferBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;

  void SetSize(int width, int height) {
    Width = width > 0 ? width : 0;
    Height = height > 0 ? height : 0;
    Pixels.assign(size_t(Width) * size_t(Height), 0);
  }
  uint32_t Pixel(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
  void SetPixel(int x, int y, uint32_t color) { Pixels[size_t(y) * size_t(Width) + size_t(x)] = color; }
  bool operator==(const TransferBitmap&) const = default;
};

// The largest picture the device's memories hold: a frame of 95 blocks of 64 KiB, 3 bytes a pixel.
inline constexpr uint64_t kMaxPicturePixels = 95ull * 65536 / 3;

// The common frame of the two picture transfers: the control flags the loader window starts,
// aborts and watches a transfer through, the takeover of the model's raw receive path,
// replies, time-outs and the pixel cursor.
//
// The transfer runs on the thread that owns the model, driven by its events: received text,
// its own timer (time-outs and pauses) and the calls below. Nothing here blocks or sleeps.
class TThreadFrame {
 public:
  static constexpr int kBlockPixels = 32;
  static constexpr int kFastBaud = 115200;
  static constexpr int kSlowBaud = 9600;
  static constexpr const char* kAbortedByUser = "Transfer aborted by user.";
  static constexpr const char* kFailure = "Failure.";

  // The timer paces the machine; the clock gives milliseconds (both replaceable for tests).
  explicit TThreadFrame(std::unique_ptr<ILinkTimer> timer = nullptr, std::function<int64_t()> clock = nullptr);
  virtual ~TThreadFrame();
  TThreadFrame(const TThreadFrame&) = delete;
  TThreadFrame& operator=(const TThreadFrame&) = delete;

  void SetDriver(TKTR_417_d* Driver) { driver_ = Driver; }
  TKTR_417_d* Driver() const { return driver_; }
  void SetBitmap(TransferBitmap* Bitmap) { bitmap_ = Bitmap; }
  void SetPicKind(uint8_t Kind) { picKind_ = Kind; }
  void SetPicNumber(uint8_t Number) { picNumber_ = Number; }
  void SetSegments(uint8_t Count) { segments_ = Count; }
  uint8_t Segments() const { return segments_; }
  // Milliseconds between animation frames; the record holds 16 bits, larger values are clamped.
  void SetDelay(uint32_t Ms) { delay_ = Ms; }
  uint32_t Delay() const { return delay_; }

  // Back to idle at the next pass; clears the message and the pixel cursor.
  void Reset();
  void Start();
  // Only while busy.
  void Abort();
  bool IsBusy() const { return busy_; }
  bool IsDone() const { return done_; }
  // Percentage of the bitmap's pixels read or written.
  double Progress() const;
  // Empty after a success, otherwise why the transfer ended.
  const std::string& Message() const { return message_; }
  int State() const { return state_; }
  uint32_t PixelsDone() const { return pixelsDone_; }

 protected:
  enum class Reply { None, Record, BadRecord };

  // One step of the current state; true when the machine should go on at once.
  virtual bool Step() = 0;
  virtual int AbortState() const = 0;
  // The transfer has its result and only hands the link back: too late to abort.
  virtual bool Ending() const = 0;

  void SetState(int state);
  // Sends a record line: empties the receive buffer first.
  void SendLine(const std::string& text);
  void SendRecord(uint8_t type, uint16_t address, const std::string& dataHex = "");
  Reply ParseReply();
  bool RxHasAccept() const;
  int64_t Now() const { return clock_(); }
  bool TimedOut(int64_t ms) const { return Now() >= startTick_ + ms; }
  // The machine wakes at this time at the latest (a time-out to check).
  void WakeAt(int64_t tick);
  // No step runs before the pause is over.
  void Pause(int ms);
  // For a state that pauses before it acts: true (having started the pause) on its first
  // run, false once the pause is over.
  bool PausedOnce(int ms);
  // The picture the progress is measured on.
  virtual const TransferBitmap* ProgressBitmap() const { return bitmap_; }
  void Finish();
  void SwitchToRawMode();

  // Pixel cursor over `target`, animation frames stacked.
  bool RowDone(const TransferBitmap& target) const { return x_ >= target.Width; }
  bool PictureDone(const TransferBitmap& target) const { return y_ >= target.Height; }
  int SegmentHeight(const TransferBitmap& target) const;
  int ReadPixels(int maxCount);
  void WritePixels(TransferBitmap& target, const uint8_t* r, const uint8_t* g, const uint8_t* b, int count);

  TKTR_417_d* driver_ = nullptr;
  TransferBitmap* bitmap_ = nullptr;
  uint8_t picKind_ = 0;
  uint8_t picNumber_ = 0;
  uint8_t segments_ = 1;
  uint32_t delay_ = 0;
  std::array<uint32_t, kBlockPixels> block_{};
  int x_ = 0;
  int y_ = 0;
  uint32_t pixelsDone_ = 0;
  // Received text not taken yet; bounded, see DoPortRx.
  std::string rxBuffer_;
  TIntelHexRecord record_;
  std::string message_;
  int64_t startTick_ = 0;
  int state_ = 0;

 private:
  void Run();
  void DoPortRx();

  std::unique_ptr<ILinkTimer> timer_;
  std::function<int64_t()> clock_;
  bool startFlag_ = false;
  bool abortFlag_ = false;
  bool resetFlag_ = true;
  bool busy_ = false;
  bool done_ = false;
  bool running_ = false;
  bool stepPaused_ = false;
  bool rxDropped_ = false;  // text was dropped from the receive buffer since the last reply
  int64_t pauseUntil_ = 0;
  int64_t wakeAt_ = -1;
  TKTR417NotifyEvent savedRecString_;
  struct Patterns;
  std::unique_ptr<Patterns> patterns_;
};

// Channel bytes of the first count pixels of a block: 0 red, 1 green, 2 blue.
void ExtractChannel(const uint32_t* block, int count, int channel, uint8_t* dest);
// [run][byte] pairs; the number of bytes written, or -1 when the coded form is not shorter.
int RunLengthEncode(const uint8_t* src, int count, uint8_t* dest);
// Expands [run][byte] pairs; the number of bytes written, or -1 when they do not fit.
int RunLengthDecode(const uint8_t* src, int count, uint8_t* dest, int capacity);

// Sends the picture in the bitmap to a logo or frame memory of the device.
class TThreadFrameRaw : public TThreadFrame {
 public:
  using TThreadFrame::TThreadFrame;

 protected:
  bool Step() override;
  int AbortState() const override { return 13; }
  bool Ending() const override { return state_ >= 15; }

 private:
  // -1 no reply yet, 0 refused (back to the state that sent), 1 accepted.
  // No reply yet: past the reply time-out the transfer fails (state 13, true); until then it
  // waits for the time-out (false).
  bool ReplyOverdue();
  int Wait();
  bool BlockStep();
  void SendChannel(int channel);

  int prevState_ = 0;
  int blockCount_ = 0;
  int prevBlockCount_ = 0;
  std::array<uint32_t, kBlockPixels> prevBlock_{};
};

// Reads a stored logo or frame from the device into the bitmap. The bitmap is replaced
// only when the whole picture arrived.
class TThreadFrameReceive : public TThreadFrame {
 public:
  using TThreadFrame::TThreadFrame;

 protected:
  bool Step() override;
  int AbortState() const override { return 8; }
  bool Ending() const override { return state_ == 9; }
  const TransferBitmap* ProgressBitmap() const override { return &work_; }

 private:
  void Accept() { SendLine(".1\r"); }
  void Refuse() { SendLine(".0\r"); }
  void Fail(const std::string& message, bool deviceStillSending = true);

  TransferBitmap work_;
  std::array<uint8_t, kBlockPixels> red_{}, green_{}, blue_{};
  int blockPixels_ = 0;
};
