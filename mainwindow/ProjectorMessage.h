#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IRegisterSink;

// Which of the device's two projector messages the dialog edits.
enum class TOnOFF { _ON, _OFF };

// What the projector message dialog holds, without its widgets: the mode, the key codes typed
// or read back, the info line that names them and the typing edit's text. Texts are
// Windows-1252 bytes.
class ProjectorMessageRules {
 public:
  // The device holds 50 characters and a terminator.
  static constexpr size_t kMaxCodes = 50;
  static constexpr const char* kTooLong = "A projector message holds at most 50 characters.";
  static constexpr const char* kNotConnected = "Device not connected";
  // Key codes 0..32 are shown by name.
  static constexpr std::array<const char*, 33> kCodeNames = {
      "Null",           "Start of heading",  "Start of text",     "End of test",      "End of transmission",
      "Enquiry",        "Acknowledge",       "Bell",              "Backspace",        "Horizontal tabulation",
      "Line feed",      "Vertical tabulation", "Form feed",       "Carriage return",  "Shift out",
      "Shift in",       "Data link espace",  "Device control 1",  "Device control 2", "Device control 3",
      "Device control 4", "Negative acknowledge", "Synchronous idle", "End of block",  "Cancel",
      "End of medium",  "Substitute",        "Escape",            "File separator",   "Group separator",
      "Record separator", "Unit separator",  "Space"};

  TOnOFF Mode() const { return mode_; }
  void SetMode(TOnOFF mode) { mode_ = mode; }
  // Label_Message for the mode.
  std::string LabelText() const { return mode_ == TOnOFF::_ON ? "Message On" : "Message Off"; }

  const std::vector<int>& Codes() const { return codes_; }
  const std::string& InfoText() const { return info_; }      // Edit_InfoMessage
  const std::string& MessageText() const { return edit_; }   // Edit_Message

  // A key typed in the edit (0..255): false when the message is full and the key is not
  // taken. The edit shows printable characters and loses one to Backspace, as a typing edit.
  bool Type(int code);
  // A character read back from the device: as typed, except that the edit only shows printable
  // characters; beyond the message's length it is dropped.
  void ReadBack(int code);
  // Both edits and the codes emptied (every show, Message On and Off, Clear).
  void Refresh();

  // Ok: the message pointer back to the start, the codes, the terminator.
  static void SendProjectorMessage(IRegisterSink& sink, TOnOFF mode, const std::vector<int>& codes);
  // Clear: the stored message erased, then read back.
  static void ClearStored(IRegisterSink& sink, TOnOFF mode);
  // Message On / Message Off: the pointer back to the start, then the message read back.
  static void ReadStored(IRegisterSink& sink, TOnOFF mode);

 private:
  void Append(int code);

  TOnOFF mode_ = TOnOFF::_ON;
  std::vector<int> codes_;
  std::string info_;
  std::string edit_;
};

// The message the device reads back, one byte at a time with its pointer, until the
// terminator; all zero when idle.
class MessageReadBack {
 public:
  // A read of the message was asked for: the next bytes up to the terminator are its.
  void Expect() {
    ClearMessageReadBack();
    expected_ = true;
  }
  // MESSON / MESSOFF with IMESSON / IMESSOFF: the codes of the whole message when value is
  // the terminator (then the buffer is cleared), nothing before. Bytes no read asked for (the
  // device's echo of a message being written) are not taken.
  std::optional<std::vector<int>> Reported(uint32_t pointer, uint32_t value);
  void ClearMessageReadBack() { bytes_.fill(0); }

 private:
  std::array<uint8_t, 256> bytes_{};
  bool expected_ = false;
};
