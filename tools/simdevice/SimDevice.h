#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/VarTable.h"

struct TIntelHexRecord;

// A picture in the device's logo or frame memory: the animation frames stacked one under
// the other, pixels row-major over width x segmentHeight*segments, colours 0x00BBGGRR.
struct SimPicture {
  int width = 0;
  int segmentHeight = 0;  // height of one animation frame
  int segments = 1;       // animation frames, 1 for a still picture
  uint16_t delay = 0;     // between frames, ms
  std::vector<uint32_t> pixels;
};

// A simulated video processor: the register store and the command interpreter. Command
// bytes go in through Feed, reply bytes come out. No I/O; the server carries the bytes.
class SimDevice {
 public:
  static constexpr uint32_t kDefaultDeviceCode = 88;

  explicit SimDevice(uint32_t deviceCode = kDefaultDeviceCode);

  // Consumes command bytes (a command may be split across calls) and returns the replies.
  std::string Feed(std::string_view bytes);

  // Forgets a partly received command and any picture transfer (the link was dropped).
  void DropPending();

  // Called for every command with its raw text and the reply it produced.
  void SetOnCommand(std::function<void(std::string_view command, std::string_view reply)> onCommand) {
    onCommand_ = std::move(onCommand);
  }
  // Called with every chunk of bytes as it arrives, before it is interpreted.
  void SetOnBytes(std::function<void(std::string_view bytes)> onBytes) { onBytes_ = std::move(onBytes); }

  // Faults.
  void SetSilent(bool on) { silent_ = on; }
  void SetDeviceCode(uint32_t code);
  // The options the device reports in OPT (bit 0 the LAN board, bit 1 clean fade).
  void SetOptions(uint32_t options);
  // Replies carry max + 1 instead of the value (the device code is left alone: see SetDeviceCode).
  void SetOutOfRange(bool on) { outOfRange_ = on; }
  // A NUL byte between the reply name and the value.
  void SetNulBytes(bool on) { nulBytes_ = on; }
  // A garbage line before every Nth reply line; 0 = never.
  void SetGarbageEvery(int n) { garbageEvery_ = n > 0 ? n : 0; }
  // "6LM" is not answered and the device stays in register mode.
  void SetSilentSwitch(bool on) { silentSwitch_ = on; }
  // The nth record after the switch (from 1) is refused once, whatever it holds; 0 = never.
  void RefuseRecordOnce(int n) { refuseAt_ = n > 0 ? n : 0; }
  // In every download, nothing is answered after the nth record after the switch; 0 = never.
  void StallAfterRecords(int n) { stallAfter_ = n > 0 ? n : 0; }
  // The nth record of an upload (from 1, the size record) goes out once with a wrong
  // checksum, then again with the right one; 0 = never.
  void CorruptUploadRecordOnce(int n) { corruptAt_ = n > 0 ? n : 0; }

  // Requests that the device carries out and clears (erase, auto-setting, framing, stores)
  // stay set, as when they never end.
  void SetRequestsHeld(bool on) { requestsHeld_ = on; }

  // Uploads send a record of equal bytes run-length coded.
  void SetUploadRunLength(bool on) { uploadRunLength_ = on; }

  void SetStoredPicture(uint8_t kind, uint8_t number, SimPicture picture);
  // Null when nothing is stored there.
  const SimPicture* StoredPicture(uint8_t kind, uint8_t number) const;

  // Between "6LM" and the end of the transfer.
  bool PictureModeActive() const { return mode_ != Mode::Register; }

  uint32_t DeviceCode() const { return regs_[VAR_DEV]; }

  // ---- Logo and frame memories
  // "1LR" runs the action LMODE names (record logo, animated logo or frame into memory
  // LCURRENT, or erase it; memory 0 erases every memory of the kind) for this long, then the
  // device reports "LR0" on its own; "1Lr" ends it at once without its effect.
  void SetActionDurationMs(int ms) { actionMs_ = ms > 0 ? ms : 0; }
  int ActionDurationMs() const { return actionMs_; }
  // The capture a record takes, reported in LPIXELSIZCAP / LLINESIZCAP.
  void SetCaptureSize(uint32_t pixels, uint32_t lines);
  // True once after a Feed started an action: the carrier then times it.
  bool TakeActionStarted() { return std::exchange(actionStarted_, false); }
  bool ActionRunning() const { return actionRunning_; }
  // The action's time is up: its effect, and the reports the device sends on its own (the
  // memory masks it changed, "LR0"); empty when nothing runs.
  std::string EndAction();
  // What a memory holds: logo 1..9 (9 the animated logo), frame 1..4; width 0 when empty.
  struct MemorySize {
    uint32_t width = 0;
    uint32_t height = 0;
  };
  MemorySize Memory(bool frame, int number) const;
  void SetMemory(bool frame, int number, MemorySize size);

  // The value a query would answer now (faults aside).
  uint32_t Value(uint16_t row) const;
  // Element of a pointer-addressed row: channel 1..8 of a per-channel row, address 1..3
  // of an octet row, port 1 (local) or 2 (remote) of the port row.
  uint32_t Value(uint16_t row, int element) const;

  // The projector's on or off message up to its terminator.
  std::string StoredMessage(bool on) const;

  uint64_t CommandCount() const { return commands_; }
  uint64_t ProbeCount() const { return probes_; }
  uint64_t DumpCount() const { return dumps_; }
  // Record lines taken in picture mode, refused ones included.
  uint64_t RecordsReceived() const { return records_; }
  // Accepted repeat records and run-length coded data records.
  uint64_t RepeatRecordsReceived() const { return repeatRecords_; }
  uint64_t RunLengthRecordsReceived() const { return runLengthRecords_; }

 private:
  // Picture: taking records (a download, or the header of an upload); Upload: sending records.
  enum class Mode { Register, Picture, Upload };

  // The transfer under way since the switch.
  struct Transfer {
    int records = 0;  // since the switch
    bool stalled = false;
    bool header = false;
    uint8_t kind = 0;
    uint8_t number = 0;
    bool sized = false;
    bool started = false;
    SimPicture picture;
    int nextChannel = 1;                    // of the block being received
    std::vector<uint8_t> block[3];          // red, green, blue bytes of that block
    std::vector<uint32_t> lastBlock;        // pixels of the last complete block
    std::vector<std::string> uploadLines;   // records to send, without their CR
    size_t uploadNext = 0;                  // the one awaiting an answer
    bool uploadEmpty = false;               // nothing stored: the size record says 0 x 0
  };

  // Parses one command at the front of pending_; false when more bytes are needed.
  bool TakeCommand(std::string& out);
  void Execute(uint16_t row, bool hasValue, uint64_t value, std::string& out);
  void Write(uint16_t row, uint64_t value);
  void Dump(std::string& out);
  void AppendReply(uint16_t row, uint32_t value, std::string& out);
  void AppendGarbage(std::string& out);
  void ProjectorMessage(uint16_t row, uint64_t value, std::string& out);

  // Takes one line at the front of pending_ in picture mode; false when it is not complete.
  bool TakeLine(std::string& out);
  void TakeRecord(std::string_view line, std::string& reply);
  // Applies one download record; false when it is refused.
  bool Download(const TIntelHexRecord& rec);
  bool DownloadData(const TIntelHexRecord& rec);
  void StartUpload();
  void SendUploadRecord(std::string& reply);
  void TakeUploadAnswer(bool accepted, std::string& reply);
  void EndTransfer();

  std::string pending_;
  std::array<uint32_t, kVarCount> regs_{};
  std::array<std::array<uint32_t, kChannelCount + 1>, kChannelRegisterCount> channels_{};  // [slot][1..8]
  std::array<std::array<uint32_t, 4>, 4> octets_{};  // [octet row - VAR_IP4][address 1..3]
  std::array<uint32_t, 3> ports_{};                  // [1] local, [2] remote
  // The projector's on and off messages, 50 bytes and a terminator each.
  static constexpr uint32_t kMessageBytes = 51;
  std::array<std::array<uint8_t, kMessageBytes>, 2> messages_{};

  bool silent_ = false;
  bool outOfRange_ = false;
  bool nulBytes_ = false;
  int garbageEvery_ = 0;
  bool silentSwitch_ = false;
  int refuseAt_ = 0;
  int stallAfter_ = 0;
  int corruptAt_ = 0;
  bool uploadRunLength_ = false;
  bool requestsHeld_ = false;
  uint64_t replyLines_ = 0;
  std::mt19937 rng_{417};

  uint64_t commands_ = 0;
  uint64_t probes_ = 0;
  uint64_t dumps_ = 0;
  uint64_t records_ = 0;
  uint64_t repeatRecords_ = 0;
  uint64_t runLengthRecords_ = 0;

  // Logo and frame memories.
  std::string StoreCommand(uint16_t row, uint64_t value);
  MemorySize* MemorySlot(bool frame, int number);
  uint32_t EmptyMask(bool frame) const;
  std::array<MemorySize, 10> logos_{};   // [1..9]
  std::array<MemorySize, 5> frames_{};   // [1..4]
  int actionMs_ = 300;
  bool actionRunning_ = false;
  bool actionStarted_ = false;

  Mode mode_ = Mode::Register;
  Transfer transfer_;
  std::map<std::pair<uint8_t, uint8_t>, SimPicture> pictures_;

  std::function<void(std::string_view, std::string_view)> onCommand_;
  std::function<void(std::string_view)> onBytes_;
};
