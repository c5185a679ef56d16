/*
 * Turns the stored register values, names and menu captions into the text cells of the input and
 * output grids. Build starts from the fixed texts of Labels, lets BuildHalf fill in the main and
 * the preview half, and finally clears the rows of disabled features. One BuildHalf serves both
 * halves because a Half carries the register values together with the row numbers they go to.
 * Cells it does not write keep what Labels put there, so each build must start from fresh labels.
 * The functions at the end format numbers, raise capitals and compute the grids' geometry.
 */
#include "windows/StatusTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/Rounding.h"

namespace {

// The largest 64-bit value has 20 digits, so 24 bytes suffice. to_chars writes no terminator; the
// length comes from result.ptr.
std::string Number(uint64_t value) {
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

// Only text is folded, and only A to Z; lowerWord must already be in lower case or it cannot
// match.
bool ContainsNoCase(const std::string& text, const std::string& lowerWord) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return std::search(text.begin(), text.end(), lowerWord.begin(), lowerWord.end(),
                     [&](char a, char b) { return lower(a) == b; }) != text.end();
}

void ClearRow(StatusTexts::Row& row) {
  for (auto& cell : row) cell.clear();
}

}  // namespace

// The registers of one half (Main or Preview) and the cells they fill.
struct StatusTexts::Half {
  // Also lets the main half alone write the reference rows 16 and 17 of the input grid.
  bool main;
  uint32_t ich, ifam, ofmt, osync, lstatus, lstyle1, refsta, reffam, ild, ifd, isync, refFrq;
  uint32_t pixels1, lines1, pixels2, lines2;
  bool interlaced, signal, hPositive, vPositive, outOfRange;
  int outputName;  // 1 or 2
  // Input grid rows.
  int nameRow, typeRow, familyRow, lineRow, frameRow, syncRow, outOfRangeRow;
  // Output grid rows.
  int titleRow, formatRow, size1Row, size2Row, memoryRow, frequencyRow, outputSyncRow;
};

StatusTexts::StatusTexts() {
  // Names start at entry 1 to match the register: ICH 3 shows inputNames_[3], and ICH 0 stands for
  // no input.
  for (int i = 1; i <= 8; ++i) {
    const std::string n = Number(uint64_t(i));
    inputNames_[size_t(i)] = "Input " + n;
    logoNames_[size_t(i)] = "LOGO " + n;
    audioNames_[size_t(i)] = "Audio " + n;
  }
  for (int i = 1; i <= 4; ++i) frameNames_[size_t(i)] = "Frame " + Number(uint64_t(i));
  logoNames_[9] = "Animated LOGO";
  outputNames_[1] = "Output 1";
  outputNames_[2] = "Output 2";
}

void StatusTexts::SetPRGBI(uint32_t Value) {
  prgbi_ = Value;
  // A channel beyond the table has no entry; the value is still kept.
  if (pchan_ < uint32_t(kSignalTypes)) signalTypes_[pchan_] = Value;
}

std::optional<uint32_t> StatusTexts::SignalType(uint32_t input) const {
  // An input beyond the table has no type, which BuildHalf turns into an empty type cell.
  if (input >= uint32_t(kSignalTypes)) return std::nullopt;
  return signalTypes_[input];
}

bool StatusTexts::SetName(Names& names, int index, const std::string& name) {
  // Tested while still signed, before the cast to size_t would turn a negative index into a huge
  // one. True means stored, even if the name was the same.
  if (index < 0 || index >= kNames) return false;
  names[size_t(index)] = name;
  return true;
}

const std::string& StatusTexts::NameAt(const Names& names, int index) {
  // Static, because a reference to it is returned and must outlive the call.
  static const std::string kNone;
  return index >= 0 && index < kNames ? names[size_t(index)] : kNone;
}

void StatusTexts::SetMenu(StatusMenu Menu, std::vector<std::string> Captions) {
  // An empty list still counts as assigned: HasItems is then false, but Build does not report a
  // missing menu.
  menus_[size_t(Menu)] = std::move(Captions);
}

void StatusTexts::UnassignMenu(StatusMenu Menu) { menus_[size_t(Menu)].reset(); }

const std::vector<std::string>* StatusTexts::Menu(StatusMenu menu) const {
  const auto& m = menus_[size_t(menu)];
  // The pointer leads into menus_ and holds only until that menu is set or unassigned again.
  return m ? &*m : nullptr;
}

bool StatusTexts::HasItems(StatusMenu menu) const {
  const auto* m = Menu(menu);
  return m && !m->empty();
}

// An index past the items gives an empty caption rather than stopping the refresh.
std::string StatusTexts::Caption(StatusMenu menu, uint64_t index) const {
  const auto* m = Menu(menu);
  return m && index < m->size() ? (*m)[size_t(index)] : std::string();
}

std::string StatusTexts::FamilyPrefix(uint32_t family) const {
  const std::string caption = Caption(StatusMenu::IFAMx, family);
  // The blank is kept: "AB 12" gives "AB ". A caption without a blank gives an empty prefix.
  const auto blank = caption.find(' ');
  return blank == std::string::npos ? std::string() : caption.substr(0, blank + 1);
}

StatusTexts::Grids StatusTexts::Labels() {
  // Per row: input grid, output grid; null leaves the cell empty.
  // clang-format off
  static const char* const kLabels[kInputRows][2] = {
      {"INPUT:",        "OUTPUT:"},
      {"Main:",         "Main:"},
      {"",              "Output format:"},
      {"",              "Logo or Frame(1):"},
      {"Line freq:",    "Logo or Frame(2):"},
      {"Fram freq:",    "................"},
      {"Sync:",         "Frame freq:"},
      {nullptr,         "Output sync:"},
      {"Preview:",      nullptr},
      {"",              "Preview:"},
      {"",              "Output format:"},
      {"Line freq:",    "Logo or Frame(1):"},
      {"Fram freq:",    "Logo or Frame(2):"},
      {"Sync:",         "................"},
      {nullptr,         "Frame freq:"},
      {"REF:",          "Output sync:"},
      {"Internal ref.", nullptr},
      {nullptr,         nullptr},
  };
  // clang-format on
  Grids grids;
  grids.input.resize(kInputRows);
  grids.output.resize(kOutputRows);
  for (int r = 0; r < kInputRows; ++r) {
    if (kLabels[r][0]) grids.input[size_t(r)][0] = kLabels[r][0];
    // The table has a row for each input row; the guard keeps the loop from writing past a shorter
    // output grid.
    if (r < kOutputRows && kLabels[r][1]) grids.output[size_t(r)][0] = kLabels[r][1];
  }
  return grids;
}

StatusTexts::Grids StatusTexts::Build() const {
  Grids grids = Labels();
  // One unassigned menu is enough to leave out all values: the grids then hold the labels alone,
  // and the flag tells the caller why.
  grids.menusMissing = std::any_of(menus_.begin(), menus_.end(), [](const auto& m) { return !m.has_value(); });
  if (!grids.menusMissing) {
    // clang-format off
    const Half main{
        .main = true, .ich = ICHM_, .ifam = IFAMM_, .ofmt = OFMTM_, .osync = OSYNCM_, .lstatus = LSTATUSM_,
        .lstyle1 = LSTYLE1M_, .refsta = REFSTAM_, .reffam = REFFAMM_, .ild = ILDM_, .ifd = IFDM_, .isync = ISYNCM_,
        .refFrq = REFFRQM_, .pixels1 = LPIXELSIZ1M_, .lines1 = LLINESIZ1M_, .pixels2 = LPIXELSIZ2M_,
        .lines2 = LLINESIZ2M_, .interlaced = IINTM_, .signal = IPSIGM_, .hPositive = IHPOLM_, .vPositive = IVPOLM_,
        .outOfRange = IOORM_, .outputName = 1,
        .nameRow = 1, .typeRow = 2, .familyRow = 3, .lineRow = 4, .frameRow = 5, .syncRow = 6, .outOfRangeRow = 2,
        .titleRow = 1, .formatRow = 2, .size1Row = 3, .size2Row = 4, .memoryRow = 5, .frequencyRow = 6,
        .outputSyncRow = 7};
    // The preview shows "Out of range" in its family row.
    const Half preview{
        .main = false, .ich = ICHP_, .ifam = IFAMP_, .ofmt = OFMTP_, .osync = OSYNCP_, .lstatus = LSTATUSP_,
        .lstyle1 = LSTYLE1P_, .refsta = REFSTAP_, .reffam = REFFAMP_, .ild = ILDP_, .ifd = IFDP_, .isync = ISYNCP_,
        .refFrq = REFFRQP_, .pixels1 = LPIXELSIZ1P_, .lines1 = LLINESIZ1P_, .pixels2 = LPIXELSIZ2P_,
        .lines2 = LLINESIZ2P_, .interlaced = IINTP_, .signal = IPSIGP_, .hPositive = IHPOLP_, .vPositive = IVPOLP_,
        .outOfRange = IOORP_, .outputName = 2,
        .nameRow = 8, .typeRow = 9, .familyRow = 10, .lineRow = 11, .frameRow = 12, .syncRow = 13,
        .outOfRangeRow = 10,
        .titleRow = 9, .formatRow = 10, .size1Row = 11, .size2Row = 12, .memoryRow = 13, .frequencyRow = 14,
        .outputSyncRow = 15};
    // clang-format on
    BuildHalf(main, grids);
    // The halves write to separate rows, main to output rows 1 to 7 and preview to 9 to 15, so
    // neither overwrites the other.
    BuildHalf(preview, grids);
  }
  // Rows of what the model lacks.
  if (!enableFrame_ && !enableLogo_)
    for (int r : {3, 4, 11, 12}) ClearRow(grids.output[size_t(r)]);
  // Done after both halves are built, or they would write into the cleared rows again. The rows
  // cover the whole preview half, labels included.
  if (!enableOutputPreview_) {
    for (int r = 8; r <= 13; ++r) ClearRow(grids.input[size_t(r)]);
    for (int r = 9; r <= 15; ++r) ClearRow(grids.output[size_t(r)]);
  }
  return grids;
}

void StatusTexts::BuildHalf(const Half& h, Grids& grids) const {
  // Both helpers take the column first, the reverse of the grid's own row-then-column indexing,
  // and check no bounds.
  auto in = [&](int column, int row) -> std::string& { return grids.input[size_t(row)][size_t(column)]; };
  auto out = [&](int column, int row) -> std::string& { return grids.output[size_t(row)][size_t(column)]; };
  const std::string polarity = std::string(h.hPositive ? "H+" : "H-") + " " + (h.vPositive ? "V+" : "V-");
  const std::optional<uint32_t> type = SignalType(h.ich);

  out(0, h.titleRow) = h.main ? "Main: " : "Preview: ";
  out(1, h.titleRow) = UpperLatin1(OutputName(h.outputName));

  // With an empty menu the cell keeps its label; with items, an unknown type or an index past the
  // end empties it.
  if (HasItems(StatusMenu::PRGBI)) in(0, h.typeRow) = type ? Caption(StatusMenu::PRGBI, *type) : std::string();
  if (h.main) {
    // Replaces the "Internal ref." label by the caption of the current reference state.
    if (HasItems(StatusMenu::REFREQx)) in(0, 16) = Caption(StatusMenu::REFREQx, h.refsta);
    // A seamless reference takes the output format of its family.
    if (ContainsNoCase(Caption(StatusMenu::REFREQx, h.refsta), "seamless"))
      out(1, h.formatRow) = FamilyPrefix(h.reffam);
    else if (HasItems(StatusMenu::OFMTM))
      out(1, h.formatRow) = Caption(StatusMenu::OFMTM, h.ofmt);
  } else if (HasItems(StatusMenu::OFMTP)) {
    out(1, h.formatRow) = Caption(StatusMenu::OFMTP, h.ofmt);
  }

  // "None" needs both to be zero: 720 and 576 give "720 x 576", 720 and 0 give "720 x 0".
  auto size = [](uint32_t pixels, uint32_t lines) {
    return pixels != 0 || lines != 0 ? Number(pixels) + " x " + Number(lines) : std::string("None");
  };
  out(1, h.size1Row) = size(h.pixels1, h.lines1);
  out(1, h.size2Row) = size(h.pixels2, h.lines2);
  // The register counts hundredths of a hertz: 5994 gives "59.94 Hz", 10000 gives "100 Hz".
  out(1, h.frequencyRow) = FormatGeneral(h.refFrq / 100.0, 4, decimalSeparator_) + " Hz";

  // The message runs over two cells. An input above 8 leaves both empty.
  if (h.ich == 0) {
    in(1, h.nameRow) = "   No input";
    in(2, h.nameRow) = "select";
  } else if (h.ich <= 8) {
    in(1, h.nameRow) = InputName(int(h.ich));
  }

  // 64 bits: UNITy x 10 does not fit 32.
  const uint64_t tenUnits = uint64_t(UNITy_) * 10;
  // Guards the divisions by ild and ifd below, either of which may be zero.
  const bool measured = h.ild != 0 && h.ifd != 0;
  // Whole-number division from left to right, with the line rate cut to whole kHz first: tenUnits
  // 150000 and ild 10000 give 15, and 15000 over ifd 300 gives 50. In whole numbers the test below
  // accepts exactly 50.
  const uint64_t rate = measured ? tenUnits / h.ild * 1000 / h.ifd : 0;
  // A type-2 signal at 50 Hz shows no family.
  if (!(measured && type == 2u && rate > 49 && rate < 51) && HasItems(StatusMenu::IFAMx))
    in(0, h.familyRow) = Caption(StatusMenu::IFAMx, h.ifam);

  // The grids start empty: without a usable signal the measure cells stay so.
  if (!h.signal) {
    // Has to follow the family caption above, which it overwrites. The same holds for "Out of
    // range" in the preview, where that row is the family row.
    in(0, h.familyRow) = "No synchro";
  } else if (h.outOfRange) {
    in(0, h.outOfRangeRow) = "Out of range";
  } else {
    static const char* const kSync[] = {"H & V", "TTL Composite", "SOG", "Analog Composite"};
    in(1, h.syncRow) = h.isync < 4 ? kSync[h.isync] : "! error sync..";
    // The polarity is shown only for sync type 0, "H & V".
    in(2, h.syncRow) = h.isync == 0 ? polarity : std::string(" ");
    in(2, h.lineRow) = h.interlaced ? "i" : "";
    // Needs ild alone, so the line frequency can show while the frame frequency stays empty.
    if (h.ild != 0) in(1, h.lineRow) = Number(tenUnits / h.ild) + "KHz";
    if (measured) {
      const double d = h.interlaced ? h.ifd + 0.525 : double(h.ifd);
      // Computed in floating point, unlike rate: tenUnits 156250, ild 10000 and ifd 312 give
      // 15.625 kHz and 50.08, shown as "50Hz" with two digits. From 100 on three digits are kept,
      // so 119.88 reads "120Hz".
      const double f = double(tenUnits) / h.ild * 1000 / d;
      in(1, h.frameRow) = FormatGeneral(f, h.interlaced ? 4 : f < 100 ? 2 : 3, decimalSeparator_) + "Hz";
    }
  }

  // Row 17 has no label, so it stays empty while refsta is 0.
  if (h.main && h.refsta != 0) {
    in(0, 17) = FamilyPrefix(h.reffam);
    in(1, 17) = FormatGeneral(h.refFrq / 100.0, 4, decimalSeparator_) + " Hz";
  }

  static const char* const kOutputSync[] = {"H & V", "Composite TTL", "SOG"};
  // A value of 3 or more has no text and leaves the cell empty.
  if (h.osync < 3) out(1, h.outputSyncRow) = kOutputSync[h.osync];

  // Each case replaces the whole row, its dotted label included; any other status clears it, dots
  // and all.
  Row& memory = grids.output[size_t(h.memoryRow)];
  switch (h.lstatus) {
    case 1:
      memory = {"Recalling", " Frame ", " Logo "};
      break;
    case 2:
      memory = {"Recording", " Frame ", " Logo "};
      break;
    case 3:
      memory = {h.lstyle1 != 0 ? "Logo format" : "Frame format", "mismatch", "output format"};
      break;
    case 4:
      memory = {"Logo", " is ", "erasing"};
      break;
    case 5:
      memory = {"Flash Error", " ", " "};
      break;
    default:
      ClearRow(memory);
      break;
  }
}

// Formats to the given number of significant digits, without trailing zeros, and changes to an
// exponent for very small or large values.
std::string FormatGeneral(double value, int precision, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Also true for negative zero, which therefore gets no sign.
  if (value == 0) return "0";
  // At least one digit must remain, since the code below reads digits[0].
  precision = std::clamp(precision, 1, 15);
  std::string sign;
  // The sign is put aside first, so halves round away from zero on both sides: -2.5 to one digit
  // gives "-3".
  if (value < 0) {
    sign = "-";
    value = -value;
  }
  // The exact decimal expansion (no double has more than 767 significant digits), so that
  // halves are found exactly.
  char buf[800];
  // One digit, the point, 767 decimals and an exponent such as "e-308" make 774 characters, within
  // the 800.
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 767);
  const std::string_view text(buf, size_t(result.ptr - buf));
  const size_t e = text.find('e');
  // Skips the point at text[1], so "5.994e+01" becomes the digits 5994 with exponent 1.
  std::string digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

  // The first dropped digit decides, a 5 going up: 0.125 to two digits gives 0.13. The expansion
  // has 768 digits, so this index exists for every clamped precision.
  const bool up = digits[size_t(precision)] >= '5';
  digits.resize(size_t(precision));
  if (up) {
    // Carries through trailing nines: 9.996 to three digits keeps 999, which turns into 000.
    int i = precision - 1;
    while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
    if (i < 0) {
      // The carry ran off the front: 000 becomes 100 once the extra zero is dropped, and the
      // exponent rises by one, so 9.996 reads "10".
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[size_t(i)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = sign;
  // Decided after rounding, which may have raised the exponent. To four digits, 12345 has exponent
  // 4 and gives "1.235E4"; 0.00001234 gives "1.234E-5".
  if (exponent < -4 || exponent >= precision) {
    out += digits[0];
    if (digits.size() > 1) out += decimalSeparator + digits.substr(1);
    out += exponent < 0 ? "E-" : "E";
    out += Number(uint64_t(std::abs(exponent)));
  } else if (exponent < 0) {
    // Exponent -2 with the digit 5 puts one zero after the separator: "0.05".
    out += std::string("0") + decimalSeparator + std::string(size_t(-exponent - 1), '0') + digits;
  } else {
    // The number of digits before the separator. Exponent 1 makes it 2: the digits 5994 give
    // "59.94", while a lone 5 is filled up to "50".
    const size_t whole = size_t(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + decimalSeparator + digits.substr(whole);
    }
  }
  return out;
}

std::string UpperLatin1(std::string text) {
  for (char& c : text) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative. A capital
    // lies 0x20 below its small letter, as 0xE9 and 0xC9 do.
    const auto u = static_cast<unsigned char>(c);
    // 0xF7 is the division sign; 0xDF and 0xFF have no capital in Latin-1.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = static_cast<char>(u - 0x20);
  }
  return text;
}

// Dividing by 3.0 keeps the fraction for the rounding: 337 gives 111, 338 gives 111.33 and so 111,
// 339 gives 111.67 and so 112.
int StatusColumnWidth(int statusWidth) { return int(RoundHalfEven((statusWidth - 4) / 3.0)); }

StatusPlacement PlaceStatusGrids(TStatusPosition position, int statusWidth) {
  const int h = kStatusGridHeight;
  // Each triple is left, top and height. A grid left out gets height 0, and a value outside the
  // enum falls through to the side-by-side placement.
  switch (position) {
    case TStatusPosition::_HautBas:
      return {{0, 0, h}, {0, 260, h}};
    case TStatusPosition::_UniquementINPUT:
      return {{0, 0, h}, {0, 0, 0}};
    case TStatusPosition::_UniquementOUTPUT:
      return {{0, 0, 0}, {0, 0, h}};
    case TStatusPosition::_GaucheDroite:
      break;
  }
  // At width 337 the output grid starts at 340, leaving a gap of 3 pixels.
  return {{0, 0, h}, {statusWidth + 3, 0, h}};
}
