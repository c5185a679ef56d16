#pragma once

// The rules of the status display, without its window: the mirrored device registers, the
// user names and the menu captions in, the texts of the input and output grids out. Texts
// are Latin-1 bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The registers the status display mirrors, each as C(name) for an unsigned register or
// B(name) for a flag. PCHAN and PRGBI are not listed: they fill the signal-type table.
// clang-format off
#define TARNEL_STATUS_REGISTERS(C, B)                                                                  \
  C(DEV) C(UNITy) C(ICHM) C(ICHP) C(IFAMM) C(IFAMP) C(OFMTM) C(OFMTP) C(ORATM) C(ORATP) C(OSYNCM)      \
  C(OSYNCP) C(LORAT1M) C(LORAT2M) C(LORAT1P) C(LORAT2P) C(LSTATUSM) C(LSTATUSP) C(LSTYLE1M) C(LSTYLE1P) \
  C(REFSTAM) C(REFSTAP) C(REFFAMM) C(REFFAMP) B(IINTM) B(IINTP) C(ILDM) C(ILDP) C(IFDM) C(IFDP)         \
  C(ISYNCM) C(ISYNCP) B(IPSIGM) B(IPSIGP) B(IHPOLM) B(IHPOLP) B(IVPOLM) B(IVPOLP) B(IOORM) B(IOORP)     \
  C(REFFRQM) C(REFFRQP) C(LPIXELSIZ1M) C(LLINESIZ1M) C(LPIXELSIZ2M) C(LLINESIZ2M) C(LPIXELSIZFM)       \
  C(LLINESIZFM) C(LPIXELSIZ1P) C(LLINESIZ1P) C(LPIXELSIZ2P) C(LLINESIZ2P) C(LPIXELSIZFP) C(LLINESIZFP)
// clang-format on

// The menus whose item captions name the enumerated values.
enum class StatusMenu { OFMTM, OFMTP, ORATM, ORATP, PRGBI, REFREQx, IFAMx };
inline constexpr int kStatusMenuCount = 7;

// Where the two grids sit in the control.
enum class TStatusPosition { _GaucheDroite, _HautBas, _UniquementINPUT, _UniquementOUTPUT };

class StatusTexts {
 public:
  static constexpr int kColumns = 3;
  static constexpr int kInputRows = 18;
  static constexpr int kOutputRows = 16;
  static constexpr int kSignalTypes = 13;  // inputs 0..12
  static constexpr int kNames = 256;
  static constexpr const char* kMenusMissing =
      "Une ou plusieurs proprietes POPUPMENU_xxx du composant StatusTqCustomControl_2 sont vides, veuillez "
      "toute les remplire!";

  using Row = std::array<std::string, kColumns>;
  using Grid = std::vector<Row>;  // [row][column]
  struct Grids {
    Grid input;
    Grid output;
    bool menusMissing = false;  // the texts could not be built: only the labels are shown
  };

  StatusTexts();

#define TARNEL_STATUS_C(name)               \
  uint32_t name() const { return name##_; } \
  void Set##name(uint32_t Value) { name##_ = Value; }
#define TARNEL_STATUS_B(name)           \
  bool name() const { return name##_; } \
  void Set##name(bool Value) { name##_ = Value; }
  TARNEL_STATUS_REGISTERS(TARNEL_STATUS_C, TARNEL_STATUS_B)
#undef TARNEL_STATUS_C
#undef TARNEL_STATUS_B

  // The input whose signal type the next PRGBI is.
  uint32_t PCHAN() const { return pchan_; }
  void SetPCHAN(uint32_t Value) { pchan_ = Value; }
  // Stores the value and, when PCHAN is an input 0..12, that input's signal type.
  uint32_t PRGBI() const { return prgbi_; }
  void SetPRGBI(uint32_t Value);
  // The signal type of an input; none beyond the table.
  std::optional<uint32_t> SignalType(uint32_t input) const;

  // Names by index 0..255 (the program numbers them from 1); a larger index is ignored.
  // Answers whether the name was stored.
  bool SetInputName(int Index, const std::string& Name) { return SetName(inputNames_, Index, Name); }
  bool SetFrameName(int Index, const std::string& Name) { return SetName(frameNames_, Index, Name); }
  bool SetLogoName(int Index, const std::string& Name) { return SetName(logoNames_, Index, Name); }
  bool SetAudioName(int Index, const std::string& Name) { return SetName(audioNames_, Index, Name); }
  bool SetOutputName(int Index, const std::string& Name) { return SetName(outputNames_, Index, Name); }
  const std::string& InputName(int Index) const { return NameAt(inputNames_, Index); }
  const std::string& FrameName(int Index) const { return NameAt(frameNames_, Index); }
  const std::string& LogoName(int Index) const { return NameAt(logoNames_, Index); }
  const std::string& AudioName(int Index) const { return NameAt(audioNames_, Index); }
  const std::string& OutputName(int Index) const { return NameAt(outputNames_, Index); }

  // The locale's decimal separator for the frequencies.
  char DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(char Value) { decimalSeparator_ = Value; }

  bool Enable_FRAME() const { return enableFrame_; }
  bool Enable_LOGO() const { return enableLogo_; }
  bool Enable_OUTPUTPreview() const { return enableOutputPreview_; }
  void SetEnable_FRAME(bool Value) { enableFrame_ = Value; }
  void SetEnable_LOGO(bool Value) { enableLogo_ = Value; }
  void SetEnable_OUTPUTPreview(bool Value) { enableOutputPreview_ = Value; }

  // The item captions of a menu, in item order; a menu never given is unassigned.
  void SetMenu(StatusMenu Menu, std::vector<std::string> Captions);
  void UnassignMenu(StatusMenu Menu);

  // The grids with their row labels only, as a new control shows them.
  static Grids Labels();
  // Every cell from the current values alone: the history of the values never shows.
  Grids Build() const;

 private:
  using Names = std::array<std::string, kNames>;
  static bool SetName(Names& names, int index, const std::string& name);
  static const std::string& NameAt(const Names& names, int index);
  struct Half;
  void BuildHalf(const Half& half, Grids& grids) const;
  const std::vector<std::string>* Menu(StatusMenu menu) const;
  std::string Caption(StatusMenu menu, uint64_t index) const;
  bool HasItems(StatusMenu menu) const;
  std::string FamilyPrefix(uint32_t family) const;

#define TARNEL_STATUS_C(name) uint32_t name##_ = 0;
#define TARNEL_STATUS_B(name) bool name##_ = false;
  TARNEL_STATUS_REGISTERS(TARNEL_STATUS_C, TARNEL_STATUS_B)
#undef TARNEL_STATUS_C
#undef TARNEL_STATUS_B
  uint32_t pchan_ = 0;
  uint32_t prgbi_ = 0;
  std::array<uint32_t, kSignalTypes> signalTypes_{};
  Names inputNames_, frameNames_, logoNames_, audioNames_, outputNames_;
  bool enableFrame_ = true;
  bool enableLogo_ = true;
  bool enableOutputPreview_ = true;
  char decimalSeparator_ = '.';
  std::array<std::optional<std::vector<std::string>>, kStatusMenuCount> menus_;
};

// A real number in the program's general format: rounded to `precision` significant digits
// (1..15, halves away from zero), trailing zeros dropped, with the given decimal separator;
// scientific ("1.235E5", "1E-5") when the exponent is below -4 or not below the precision.
std::string FormatGeneral(double value, int precision, char decimalSeparator = '.');

// Upper case of Latin-1 text: ASCII and the accented letters that have a capital.
std::string UpperLatin1(std::string text);

// Grid layout: the column width that fills a status width of three columns and their lines.
int StatusColumnWidth(int statusWidth);
struct StatusGridPlace {
  int left, top, height;
};
struct StatusPlacement {
  StatusGridPlace input, output;
};
inline constexpr int kStatusGridHeight = 291;
StatusPlacement PlaceStatusGrids(TStatusPosition position, int statusWidth);
