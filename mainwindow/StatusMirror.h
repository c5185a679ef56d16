#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "windows/OutputFormatTables.h"

class SwitcherChannels;
struct UserNames;

// Items of the reference list; the last one ("Error") stays hidden and disabled.
inline constexpr std::array<const char*, 12> ReferenceItems = {
    "Internal Rate", "Input 1 Rate", "Input 2 Rate", "Input 3 Rate",        "Input 4 Rate",        "Input 5 Rate",
    "Input 6 Rate",  "Input 7 Rate", "Input 8 Rate", "Seamless Computer 1", "Seamless Computer 8", "Error",
};
// Signal types of the inputs (PRGBI), in register order; 8 is the Computer DVI entry.
inline constexpr std::array<const char*, 11> SignalTypeNames = {
    "SDTV Composite",  "SDTV Y/C",          "SDTV YUV",        "SDTV RGB/s TTL",
    "SDTV RGsB,S.O.G.", "SDTV RGB/s ana.",  "Computer,S.O.G.", "Computer H&V/C,TTL/ana.",
    "Computer DVI",    "HDTV YUV",          "Audio Only",
};

inline constexpr int kReferenceSeamless1 = 9;
inline constexpr int kReferenceSeamless8 = 10;
inline constexpr std::array<const char*, 16> OutputFormatItems = {
    "852x480       16/9",   "800x600       4/3",    "1280x720     16/9",   "1024x768     4/3",
    "1280x768     15/9",    "1366x768     16/9",    "1280x800      16/10", "1440x900      16/10",
    "1280x1024   5/4",      "1400x1050   4/3",      "1920x1080 16/9",      "1600x1200   4/3",
    "1920x1200    16/10",   "1920x1080 B   16/9",   "1920x1080 C   16/9",  "1920x1080 HD 16/9",
};
inline constexpr std::array<const char*, 4> OutputRateItems = {"50 Hz", "60 Hz", "72 Hz", "75 Hz"};

// The status window's preview reference frequency: a fixed number, not a register.
inline constexpr uint32_t kPreviewReferenceFrequency = 6000;

// The main window's rules for the reference, output format and rate selectors and its two
// signal warnings.
class StatusMirror {
 public:
  static constexpr const char* kNoSignal = "No signal or incompatible signal";
  static constexpr const char* kOutOfRange = "Out of range : Use reduced blankings";
  static constexpr const char* kOutOfRangeLoud = "Out of range : USE REDUCED BLANKINGS";
  static constexpr const char* kNoWarning = "...";
  static constexpr uint32_t kComputerDvi = 8;

  // Which selectors a new REFSTAM leaves enabled.
  struct ReferenceUsed {
    bool rateSelector;    // internal reference or error only
    bool formatSelector;  // not with a seamless computer input as reference
  };
  static ReferenceUsed ReferenceUsedChanged(uint32_t refstam);

  // Texts of the reference indicator: what is used, and the no-signal warning when the wanted
  // reference is not the one used (empty: the label is hidden).
  struct ReferenceRate {
    std::string used;
    std::optional<std::string> noSignal;
  };
  static ReferenceRate MainReferenceRate(uint32_t refreqm, uint32_t refstam, const UserNames& names);
  // Reference text n (0..11); empty beyond.
  static std::string ReferenceText(uint32_t n, const UserNames& names);

  // A new OFMTM: the list position (none when the code is not in the table) and which rate
  // entries may be chosen with it.
  struct OutputFormat {
    std::optional<int> position;
    std::array<bool, 4> rateEnabled{};
  };
  static OutputFormat OutputFormatChanged(uint32_t ofmtm);
  static std::optional<int> FormatPosition(uint32_t code);
  // Which format entries may be chosen with output rate oratem.
  static std::array<bool, 16> FormatEntriesEnabled(uint32_t oratem);
  // List text of a table index; empty beyond the table.
  static std::string OutputFormatText(int position);
  // An output-format item as its list shows it: the resolution, a tab, the aspect, so that the
  // aspects line up in a column whatever the font.
  static std::string FormatListText(const std::string& item);
  static std::string OutputRateText(int rate);

  struct Bus {
    uint32_t input;         // ICHx
    uint32_t family;        // IFAMx
    uint32_t lineDuration;  // ILDx, in 1/UNIT
    uint32_t pixelsPerLine; // DIVx
  };
  // A DVI input whose blanking is too long for the device on either bus, with the inputs'
  // signal types as the switcher's ChannelPRGBI holds them. A unit of 0 (not measured yet) is
  // never out of range.
  static bool IsOutOfRange(const Bus& main, const Bus& preview, uint32_t unit, const SwitcherChannels& channels);
  // The fifth status panel's next text, once a second; empty leaves it alone.
  static std::optional<std::string> OutOfRangeWarning(bool outOfRange, const std::string& panelText);

 private:
  static bool BusOutOfRange(const Bus& bus, uint32_t signalType, uint32_t unit);
};
