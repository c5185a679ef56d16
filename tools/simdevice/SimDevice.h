#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "model/VarTable.h"

// A simulated video processor: the register store and the command interpreter. Command
// bytes go in through Feed, reply bytes come out. No I/O; the server carries the bytes.
class SimDevice {
 public:
  static constexpr uint32_t kDefaultDeviceCode = 88;

  explicit SimDevice(uint32_t deviceCode = kDefaultDeviceCode);

  // Consumes command bytes (a command may be split across calls) and returns the replies.
  std::string Feed(std::string_view bytes);

  // Forgets a partly received command (the link was dropped).
  void DropPending() { pending_.clear(); }

  // Called for every command with its raw text and the reply it produced.
  void SetOnCommand(std::function<void(std::string_view command, std::string_view reply)> onCommand) {
    onCommand_ = std::move(onCommand);
  }

  // Faults.
  void SetSilent(bool on) { silent_ = on; }
  void SetDeviceCode(uint32_t code);
  // Replies carry max + 1 instead of the value (the device code is left alone: see SetDeviceCode).
  void SetOutOfRange(bool on) { outOfRange_ = on; }
  // A NUL byte between the reply name and the value.
  void SetNulBytes(bool on) { nulBytes_ = on; }
  // A garbage line before every Nth reply line; 0 = never.
  void SetGarbageEvery(int n) { garbageEvery_ = n > 0 ? n : 0; }

  uint32_t DeviceCode() const { return regs_[VAR_DEV]; }

  // The value a query would answer now (faults aside).
  uint32_t Value(uint16_t row) const;
  // Element of a pointer-addressed row: channel 1..8 of a per-channel row, address 1..3
  // of an octet row, port 1 (local) or 2 (remote) of the port row.
  uint32_t Value(uint16_t row, int element) const;

  uint64_t CommandCount() const { return commands_; }
  uint64_t ProbeCount() const { return probes_; }
  uint64_t DumpCount() const { return dumps_; }

 private:
  // Parses one command at the front of pending_; false when more bytes are needed.
  bool TakeCommand(std::string& out);
  void Execute(uint16_t row, bool hasValue, uint64_t value, std::string& out);
  void Write(uint16_t row, uint64_t value);
  void Dump(std::string& out);
  void AppendReply(uint16_t row, uint32_t value, std::string& out);
  void AppendGarbage(std::string& out);

  std::string pending_;
  std::array<uint32_t, kVarCount> regs_{};
  std::array<std::array<uint32_t, kChannelCount + 1>, kChannelRegisterCount> channels_{};  // [slot][1..8]
  std::array<std::array<uint32_t, 4>, 4> octets_{};  // [octet row - VAR_IP4][address 1..3]
  std::array<uint32_t, 3> ports_{};                  // [1] local, [2] remote

  bool silent_ = false;
  bool outOfRange_ = false;
  bool nulBytes_ = false;
  int garbageEvery_ = 0;
  uint64_t replyLines_ = 0;
  std::mt19937 rng_{417};

  uint64_t commands_ = 0;
  uint64_t probes_ = 0;
  uint64_t dumps_ = 0;

  std::function<void(std::string_view, std::string_view)> onCommand_;
};
