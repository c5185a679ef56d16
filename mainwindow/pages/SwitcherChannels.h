#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class IChannelWriter;
struct UserNames;

// Colours as 0x00BBGGRR. The system colours are not RGB values: the window takes them from its
// palette, as it does kWindowTextColor.
inline constexpr uint32_t kWindowColor = 0xFF000005;               // clWindow
inline constexpr uint32_t kMenuTextColor = 0xFF000007;             // clMenuText
inline constexpr uint32_t kInactiveCaptionTextColor = 0xFF000013;  // clInactiveCaptionText
inline constexpr uint32_t kOffColor = 0x0000FF;                    // clRed

// By the channel's PENA entry (0 not used, 1 used): the load group's font colour and the
// signal-type (and standard) selector's background.
inline constexpr std::array<uint32_t, 2> SwitcherHiZFontColors = {0x808080, 0x000000};
inline constexpr std::array<uint32_t, 2> SwitcherComboColors = {0xC0C0C0, 0xFFFFFF};

// Items of PopupMenu_STANDARD (PISTD).
inline constexpr std::array<const char*, 5> StandardNames = {
    "Auto PAL/SECAM/NTSC", "NTSC", "PAL", "SECAM", "Black & White 50 Hz / 60 Hz",
};
// Items of the load groups OWDRadioButton_HiZ1..8 (PLOAD).
inline constexpr std::array<const char*, 2> LoadItems = {"Hi-Z", "75 Ohms"};

// The per-channel registers, numbered by the refresh id RefreshSwitcherChannel takes.
enum SwitcherRegister : int {
  kSwitcherPENA = 45,
  kSwitcherPLOAD = 46,
  kSwitcherPRGBI = 47,
  kSwitcherPISTD = 48,
  kSwitcherPPROC = 49,
  kSwitcherLDISPLAY = 51,
  kSwitcherALEV = 59,
  kSwitcherABAL = 61,
  kSwitcherPVISC = 62,
};

// What one refresh changes on row n of the per-channel controls; empty fields stay as they are.
struct SwitcherRow {
  std::optional<bool> used;                // CheckBox_input_n
  std::optional<uint32_t> loadFontColor;   // OWDRadioButton_HiZn
  std::optional<int> loadIndex;            // OWDRadioButton_HiZn: 0 Hi-Z, 1 75 Ohms
  std::optional<int> signalTypeIndex;      // ComboBox_signaltypen
  std::optional<uint32_t> signalTypeColor;
  std::optional<int> standardIndex;        // ComboBox_standardn
  std::optional<uint32_t> standardColor;
  std::optional<bool> vcr;                 // CheckBox_PProc_pchan_n
  std::optional<std::string> logoCaption;  // BitBtn_Input_n
  std::optional<uint32_t> logoColor;       // its font colour
  std::optional<uint32_t> level;           // ScrollBar_ALEV_PCHANn, Edit_ALEV_PCHANn: the row's echo
  std::optional<uint32_t> balance;         // ScrollBar_ABAL_PCHANn, Edit_ABAL_PCHANn: the row's echo
  std::optional<bool> synchronized;        // CheckBox_Inputn

  bool operator==(const SwitcherRow&) const = default;
};

// What RefreshSwitcherChannel shows. After applying it the window always updates the input
// key hints and the main and preview logo controls.
struct SwitcherRefresh {
  static constexpr int kRows = 8;
  static constexpr int kInputKeys = 12;

  std::array<SwitcherRow, kRows + 1> rows{};                       // 1..8; 0 unused
  std::array<std::optional<bool>, kInputKeys + 1> inputKeyEnabled{};  // SpeedButton_input1..12; 0 unused

  bool operator==(const SwitcherRefresh&) const = default;
};

// Hints and captions that follow the logo selectors and the frame names; index 0 unused.
struct InputButtonHints {
  std::array<std::string, 9> inputKey;   // SpeedButton_input1..8
  std::array<std::string, 9> logo1;      // LINDEX1_Combologo1..8: its own text
  std::array<std::string, 9> logo2;      // LINDEX2_Combologo1..8: its own text
  std::array<std::string, 5> fadeFrame;  // TForm_Transition's RadioButton_TranstionFrame1_M..4_M

  bool operator==(const InputButtonHints&) const = default;
};

// The per-input settings of the device's channels as the device echoed them, indexed by the
// PCHAN in force at the echo (0: every channel; 9..12 are kept but have no row), and the rules
// of the controls that show them. These tables are the program's only copy.
class SwitcherChannels {
 public:
  static constexpr int kChannels = 13;
  static constexpr int kRows = SwitcherRefresh::kRows;
  static constexpr uint32_t kComputerDvi = 8;  // PRGBI item Computer_DVI
  using Table = std::array<uint32_t, kChannels>;

  const Table& ChannelPENA() const { return tables_[kPENA]; }
  const Table& ChannelPLOAD() const { return tables_[kPLOAD]; }
  const Table& ChannelPPROC() const { return tables_[kPPROC]; }
  const Table& ChannelPVISC() const { return tables_[kPVISC]; }
  const Table& ChannelLDISPLAY() const { return tables_[kLDISPLAY]; }
  const Table& ChannelPRGBI() const { return tables_[kPRGBI]; }
  const Table& ChannelPISTD() const { return tables_[kPISTD]; }
  const Table& ChannelALEV() const { return tables_[kALEV]; }
  const Table& ChannelABAL() const { return tables_[kABAL]; }
  // The table of a register; nullptr for any other number.
  const Table* TableOf(int reg) const;

  // Signal type of an input (ChannelPRGBI); 0 for an input outside 0..12.
  uint32_t SignalTypeOf(uint32_t input) const;

  // The change event of a per-channel register: with PCHAN in 0..12 the entry [PCHAN] takes
  // the model's property (flags as 0/1), then the refresh.
  SwitcherRefresh Changed(SwitcherRegister reg, uint32_t PCHAN, uint32_t value);
  // Brings the rows up to date from entry PCHAN; with PCHAN 0 every row shows entry 0, which
  // is then copied into 1..12 for the settings the device applied to every channel. Ids
  // outside the registers above, and PCHAN above 8, change nothing.
  SwitcherRefresh RefreshSwitcherChannel(int id, uint32_t PCHAN);

  // Write handlers of row n (1..8; any other row writes nothing), through the channel pointer.
  static void UsedClicked(IChannelWriter& writer, int row, bool checked);         // PENA
  static void LoadChanged(IChannelWriter& writer, int row, int itemIndex);        // PLOAD
  static void SignalTypeClicked(IChannelWriter& writer, int row, int itemIndex);  // PRGBI
  static void StandardClicked(IChannelWriter& writer, int row, int itemIndex);    // PISTD
  static void VcrClicked(IChannelWriter& writer, int row, bool checked);          // PPROC
  static void SynchronizedClicked(IChannelWriter& writer, int row, bool checked); // PVISC
  // BitBtn_Input_n: LDISPLAY := the opposite of what the button shows.
  void LogoDisplayClicked(IChannelWriter& writer, int row) const;
  // Whether BitBtn_Input_n shows "ON" (it does until a refresh says otherwise).
  bool LogoButtonShowsOn(int row) const;

  // ComboBox_signaltypeDropDown: whether the list of the selector with this tag offers
  // "Computer DVI" (channel 1 only).
  static bool ComputerDviEnabled(int tag);

  // The logo button's colour and caption.
  static uint32_t OnOffColor(uint32_t flag);
  static std::string OnOffText(uint32_t flag);

  // logo1[n], logo2[n]: the texts of the logo selectors of input n (1..8).
  static InputButtonHints UpdateInputButtonHints(const std::array<std::string, 9>& logo1,
                                                 const std::array<std::string, 9>& logo2, const UserNames& names);
  // "Fade Frame n -> (name)" for frame n (1..4).
  static std::string FadeFrameChoiceCaption(const UserNames& names, int frame);

 private:
  enum Slot { kPENA, kPLOAD, kPRGBI, kPISTD, kPPROC, kLDISPLAY, kALEV, kABAL, kPVISC, kSlots };
  static std::optional<Slot> SlotOf(int reg);
  void ShowRow(SwitcherRefresh& refresh, int row, Slot slot, uint32_t entry);
  void StandardColorRule(SwitcherRow& row, uint32_t channel) const;

  std::array<Table, kSlots> tables_{};
  std::array<bool, kRows + 1> logoShownOn_ = [] {
    std::array<bool, kRows + 1> on{};
    on.fill(true);
    return on;
  }();
};
