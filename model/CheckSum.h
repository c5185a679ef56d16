#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class TTypeReadWrite { _Read, _Write };

// Closes a list of key=value lines with a "CheckSum=" line (_Write) or checks that line
// when the list is read back (_Read). Lines are Latin-1 bytes.
class TCheckSum_Halvorn {
 public:
  // The model has no windows: the owner shows this with a single OK button from
  // OnInvalideFileNotifyChange.
  static constexpr std::string_view kInvalidFileMessage = "Invalid ini file";

  TTypeReadWrite Read_or_Write() const { return readOrWrite_; }
  void SetRead_or_Write(TTypeReadWrite Value) { readOrWrite_ = Value; }

  // _Write appends the checksum line to List; _Read checks List and leaves it alone.
  // A stamp lets std::overflow_error from Sum through; a check never throws from here.
  void SetStringlist_With_CheckSum(std::vector<std::string>& List);
  // The list last given, not owned; nullptr before the first.
  std::vector<std::string>* Stringlist_With_CheckSum() const { return list_; }

  // Latches: only a new instance starts valid again.
  bool InvalideFile() const { return invalideFile_; }

  // Fired by every failed check.
  std::function<void(TCheckSum_Halvorn& Sender)> OnInvalideFileNotifyChange;

  // Sum of the lines joined with CR LF, from the first character (counted twice) up to
  // the first "CheckSum" (case-sensitive), which is the only character counted when there
  // is none. Characters 128..255 count 128. Throws std::overflow_error past 32 bits.
  static uint32_t Sum(const std::vector<std::string>& List);

 private:
  void Stamp(std::vector<std::string>& List);
  void Verify(const std::vector<std::string>& List);

  TTypeReadWrite readOrWrite_ = TTypeReadWrite::_Read;
  std::vector<std::string>* list_ = nullptr;
  bool invalideFile_ = false;
};
