/*
 * Tests the status display from the bottom up: number formatting, the rules that turn register
 * values into two grids of text, the width and placement arithmetic, and the Qt control and form
 * that show the grids. Register values are written as lists of Push and applied by name through
 * one template, so a plain StatusTexts and a control can be fed the same sequence and compared.
 * Many rule cases take Base, append overrides and rely on the last push of a register winning.
 * HalfRows carries the row numbers, so one case table runs against both the main and the preview
 * half.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <tuple>

#include "windows/StatusControl.h"
#include "windows/StatusTexts.h"

namespace {

// Latin-1 texts are written with octal escapes: \351 is e acute, \311 its capital.
constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

// The position is the PRGBI value: 4 is "RGBS", 7 is "Computer", 9 is "SDI". Ten entries, so 99 is
// past the end.
const std::vector<std::string> kTypes = {"No signal", "Composite", "YC",       "YUV",          "RGBS",
                                         "RGsB",      "RGB HV",    "Computer", "Computer DVI", "SDI"};
// Index 2 has no blank and index 3 has one, because the format and reference tests expect the part
// up to the blank: "XGA 1024x768" gives "XGA ", "1024x768" gives nothing.
const std::vector<std::string> kFamilies = {"PAL 625i", "NTSC 525i", "1024x768", "XGA 1024x768"};
// Indexes 3 and 4 differ in the case of "Seamless computer", and both are expected to count as a
// seamless reference.
const std::vector<std::string> kReferences = {"Internal", "Input 1", "Input 2", "Seamless computer 1",
                                              "SEAMLESS Computer 8"};
// The two format lists differ in text and length, so a half that reads the other half's menu gives
// a visibly wrong caption. Index 2 exists for main alone.
const std::vector<std::string> kFormatsM = {"1024x768 60Hz", "1280x1024 60Hz", "1920x1080 50Hz"};
const std::vector<std::string> kFormatsP = {"P-1024", "P-1280"};
const std::vector<std::string> kRates = {"50Hz", "60Hz"};

// The returned reference stays valid because the lists live at namespace scope. ORATM and ORATP
// fall into the default and share the rates.
const std::vector<std::string>& Captions(StatusMenu menu) {
  switch (menu) {
    case StatusMenu::OFMTM:
      return kFormatsM;
    case StatusMenu::OFMTP:
      return kFormatsP;
    case StatusMenu::PRGBI:
      return kTypes;
    case StatusMenu::REFREQx:
      return kReferences;
    case StatusMenu::IFAMx:
      return kFamilies;
    default:
      return kRates;
  }
}

// Register setters by name, for tables of pushes.
template <class T>
const std::map<std::string, void (*)(T&, uint32_t)>& Setters() {
  // Built once per target type from the register list itself. Plain registers get the value
  // unchanged, flag registers get v != 0, and captureless lambdas give both kinds the same
  // function pointer type.
  static const std::map<std::string, void (*)(T&, uint32_t)> setters = {
#define TEST_C(name) {#name, [](T& s, uint32_t v) { s.Set##name(v); }},
#define TEST_B(name) {#name, [](T& s, uint32_t v) { s.Set##name(v != 0); }},
      TARNEL_STATUS_REGISTERS(TEST_C, TEST_B)
#undef TEST_C
#undef TEST_B
  };
  return setters;
}

// One push; "PRGBI" is the signal type of input `channel`, sent as PCHAN then PRGBI.
struct Push {
  // The setter's name without "Set", for example "ICHM" for SetICHM.
  std::string reg;
  uint32_t value;
  // Read for PRGBI alone; other registers ignore it.
  uint32_t channel = 0;
};

// Works on anything that has the register setters, here StatusTexts and the control. It returns
// void because ASSERT_NE needs that.
template <class T>
void ApplyOne(T& target, const Push& push) {
  // PRGBI goes to the input that PCHAN names at that moment. Sending both together makes the push
  // independent of its neighbours, which the shuffled orders below depend on.
  if (push.reg == "PRGBI") {
    target.SetPCHAN(push.channel);
    target.SetPRGBI(push.value);
    return;
  }
  // An unknown name fails the test but leaves just this function, so Apply carries on with the
  // next push.
  const auto it = Setters<T>().find(push.reg);
  ASSERT_NE(it, Setters<T>().end()) << push.reg;
  it->second(target, push.value);
}

// Pushes go in list order, so a later value of the same register replaces an earlier one.
template <class T>
void Apply(T& target, const std::vector<Push>& pushes) {
  for (const Push& push : pushes) ApplyOne(target, push);
}

// Every menu gets a list, since Build keeps the values out while even one is unassigned.
StatusTexts WithMenus() {
  StatusTexts texts;
  for (int i = 0; i < kStatusMenuCount; ++i) texts.SetMenu(StatusMenu(i), Captions(StatusMenu(i)));
  return texts;
}

// Where one half writes: the main and preview halves run the same rule tables.
struct HalfRows {
  // Ends the register names of the half, "ICH" + "M" = "ICHM", and tells the halves apart in
  // failure messages.
  const char* suffix;
  // outOfRange is not a row of its own: it equals type on main (2) and family on preview (10), the
  // row whose text "Out of range" replaces.
  int name, type, family, line, frame, sync, outOfRange;           // input grid
  int title, format, size1, size2, memory, frequency, outputSync;  // output grid
};
// Filled by position, so a change of the field order in HalfRows must be made in both initialisers
// too.
const HalfRows kMain{"M", 1, 2, 3, 4, 5, 6, 2, 1, 2, 3, 4, 5, 6, 7};
const HalfRows kPreview{"P", 8, 9, 10, 11, 12, 13, 10, 9, 10, 11, 12, 13, 14, 15};
const HalfRows kHalves[] = {kMain, kPreview};

// For registers that exist once per half. UNITy and PRGBI are shared and are pushed without a
// suffix.
std::string Reg(const HalfRows& half, const std::string& base) { return base + half.suffix; }

// Input 1 selected, a signal present and measured: the base every rule case varies.
std::vector<Push> Base(const HalfRows& h) {
  // These values give 15625 x 10 / 5000 = 31.25 kHz, shown as "31KHz", and 31250 / 625 = 50 Hz.
  // Status 2 reads "Recording" and output sync 2 reads "SOG". Format 2 is a valid index for main
  // but past the end of the two preview captions.
  return {{"UNITy", 15625},       {Reg(h, "ICH"), 1},   {"PRGBI", 4, 1},         {Reg(h, "IPSIG"), 1},
          {Reg(h, "ILD"), 5000},  {Reg(h, "IFD"), 625}, {Reg(h, "IFAM"), 1},     {Reg(h, "OFMT"), 2},
          {Reg(h, "LSTATUS"), 2}, {Reg(h, "OSYNC"), 2}, {Reg(h, "REFFRQ"), 6000}};
}

// Arguments are column then row, while the grid is stored row first. The reference points into g,
// so a temporary grid works only if the text is used within the same expression.
const std::string& In(const StatusTexts::Grids& g, int column, int row) { return g.input[size_t(row)][size_t(column)]; }
const std::string& Out(const StatusTexts::Grids& g, int column, int row) {
  return g.output[size_t(row)][size_t(column)];
}

// Starts from a fresh object, so registers that are not pushed keep their initial values, and
// builds once after the last push.
StatusTexts::Grids Build(const std::vector<Push>& pushes) {
  StatusTexts texts = WithMenus();
  Apply(texts, pushes);
  return texts.Build();
}

}  // namespace

// Precision counts significant digits and trailing zeros are dropped, so 59.94 to 2 digits is
// "60".
TEST(FormatGeneral, RoundsAndChoosesTheNotation) {
  // The notation is chosen after rounding: 99.6 to 2 digits becomes 100, its exponent 2 reaches
  // the precision, and the text is "1E2". 12345 to 4 digits is an exact half, 1.2345, and goes up
  // to "1.235E4".
  const struct {
    double value;
    int precision;
    const char* text;
  } cases[] = {
      {50, 4, "50"},
      {59.94, 4, "59.94"},
      {59.94, 2, "60"},
      {119.88, 3, "120"},
      {31.25 * 1000 / 312.525, 4, "99.99"},
      {1234, 4, "1234"},
      {0.1, 4, "0.1"},
      {0.0001, 4, "0.0001"},
      {-59.94, 3, "-59.9"},
      {0, 4, "0"},
      {-0.0, 4, "0"},
      // Halves away from zero, judged on the exact binary value.
      {0.125, 2, "0.13"},
      {2.5, 1, "3"},
      {-2.5, 1, "-3"},
      {2.675, 3, "2.67"},  // 2.67499999...
      {0.15, 1, "0.1"},    // 0.14999999...
      {9.995, 3, "9.99"},  // 9.99499999...
      {1.0000005, 7, "1.000001"},
      // Scientific when the exponent reaches the precision or falls below -4.
      {99.6, 2, "1E2"},
      {9999.6, 4, "1E4"},
      {12345, 4, "1.235E4"},
      {123456, 4, "1.235E5"},
      {42949672950000.0, 3, "4.29E13"},
      {0.00001, 4, "1E-5"},
      {0.00001234, 4, "1.234E-5"},
      {-0.000012345, 2, "-1.2E-5"},
      {1e300, 4, "1E300"},
      {5e-324, 4, "4.941E-324"},
      // Precision is held to 1..15.
      {0.46, 0, "0.5"},
      {1.0 / 3, 40, "0.333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value, c.precision), c.text) << c.value << " " << c.precision;
  // The locale's separator, in both notations.
  EXPECT_EQ(FormatGeneral(59.94, 4, ','), "59,94");
  // Exponent -4 is the last one written in plain notation, so the separator follows a single zero
  // here.
  EXPECT_EQ(FormatGeneral(0.0001, 4, ','), "0,0001");
  EXPECT_EQ(FormatGeneral(12345, 4, ','), "1,235E4");
  // Values without digits give words in capitals, and negative infinity keeps its sign.
  EXPECT_EQ(FormatGeneral(std::nan(""), 4), "NAN");
  EXPECT_EQ(FormatGeneral(-INFINITY, 4), "-INF");
}

TEST(UpperLatin1, AccentedLettersWithACapital) {
  // An octal escape ends after three digits, whereas a hex escape would run on into the letter c
  // of "cran", itself a hex digit.
  EXPECT_EQ(UpperLatin1("Sortie \351cran 2"), "SORTIE \311CRAN 2");
  // A capital lies 0x20 below its letter, E0 to C0 and FE to DE. The division sign F7, sharp s DF,
  // y diaeresis FF and micro sign B5 have no capital in Latin-1 and must stay: F7 minus 0x20 would
  // be the multiplication sign.
  EXPECT_EQ(UpperLatin1("\xE0\xFE\xF7\xDF\xFF\xB5"), "\xC0\xDE\xF7\xDF\xFF\xB5");
}

TEST(StatusTexts, LabelsOnlyUntilEveryMenuIsAssigned) {
  const StatusTexts::Grids labels = StatusTexts::Labels();
  // Asserted rather than expected, because the checks below index rows 16 and 15 without a bounds
  // check.
  ASSERT_EQ(labels.input.size(), 18u);
  ASSERT_EQ(labels.output.size(), 16u);
  EXPECT_EQ(In(labels, 0, 0), "INPUT:");
  EXPECT_EQ(In(labels, 0, 16), "Internal ref.");
  // The label of the memory row is a dotted placeholder, which a status text such as "Recording"
  // replaces.
  EXPECT_EQ(Out(labels, 0, 5), "................");
  EXPECT_EQ(Out(labels, 0, 15), "Output sync:");
  // Joining columns 1 and 2 gives an empty string only if both are empty.
  for (const auto* grid : {&labels.input, &labels.output})
    for (const auto& row : *grid) EXPECT_EQ(row[1] + row[2], "");

  // One menu short: the values stay out, the model's hidden rows still go.
  StatusTexts texts = WithMenus();
  // One missing menu holds back the values of both grids, not just the cells that would use its
  // captions.
  texts.UnassignMenu(StatusMenu::ORATP);
  Apply(texts, Base(kMain));
  texts.SetEnable_OUTPUTPreview(false);
  StatusTexts::Grids g = texts.Build();
  EXPECT_TRUE(g.menusMissing);
  StatusTexts::Grids expected = StatusTexts::Labels();
  // Switching the preview off empties its block whole, labels included: rows 8 to 13 of the input
  // grid and 9 to 15 of the output grid.
  for (int r = 8; r <= 13; ++r) expected.input[size_t(r)] = {};
  for (int r = 9; r <= 15; ++r) expected.output[size_t(r)] = {};
  EXPECT_EQ(g.input, expected.input);
  EXPECT_EQ(g.output, expected.output);

  // An assigned menu with no items is enough.
  texts.SetMenu(StatusMenu::ORATP, {});
  g = texts.Build();
  EXPECT_FALSE(g.menusMissing);
  // LSTATUSM was pushed while the menu was missing. The value was stored all the same and shows
  // once the menu is there.
  EXPECT_EQ(Out(g, 0, 5), "Recording");
}

namespace {

// Register sets, each pushed into a fresh display in several orders, with and without earlier
// values of the same registers: `run` pushes one sequence and answers what is shown after it.
void ExpectOrderFree(const std::function<StatusTexts::Grids(const std::vector<Push>&)>& run) {
  // clang-format off
  const std::vector<std::vector<Push>> sets = {
      Base(kMain),
      Base(kPreview),
      {{"ICHM", 3},      {"ICHP", 9},       {"PRGBI", 2, 3},   {"PRGBI", 7, 9},  {"IPSIGM", 1},     {"IPSIGP", 1},
       {"IOORP", 1},     {"UNITy", 15625},  {"ILDM", 5000},    {"IFDM", 620},    {"IINTM", 1},      {"ISYNCM", 3},
       {"REFSTAM", 3},   {"REFFAMM", 3},    {"REFFRQM", 5994}, {"OSYNCM", 7},    {"LSTATUSM", 3},   {"LSTYLE1M", 1},
       {"LPIXELSIZ1M", 720}, {"LLINESIZ1M", 576}, {"LLINESIZ2P", 32}},
      {{"ICHM", 13},     {"ICHP", 0},       {"OFMTM", kMax},   {"OFMTP", 1},     {"IFAMM", 99},     {"IPSIGM", 1},
       {"ISYNCM", 0},    {"IHPOLM", 1},     {"IVPOLM", 0},     {"ILDM", 2500},   {"IFDM", 625},     {"UNITy", 0},
       {"LSTATUSP", 4},  {"OSYNCP", 1},     {"REFSTAM", 99}},
      {{"ICHM", 8},      {"ICHP", 2},       {"PRGBI", 8, 8},   {"PRGBI", 2, 2},  {"IPSIGM", 1},     {"IPSIGP", 1},
       {"IINTP", 1},     {"ILDP", 5000},    {"IFDP", 312},     {"UNITy", 15625}, {"ISYNCP", 9},     {"IOORM", 1},
       {"LSTATUSM", 5},  {"LSTATUSP", 1},   {"REFFRQP", 6000}, {"IHPOLP", 1}},
  };
  // Earlier values that fill cells the final values leave empty.
  const std::vector<Push> history = {
      {"ICHM", 1},      {"ICHP", 1},      {"PRGBI", 9, 1},  {"OSYNCM", 1},  {"OSYNCP", 0},   {"IPSIGM", 1},
      {"IPSIGP", 1},    {"ILDM", 3000},   {"ILDP", 3000},   {"IFDM", 500},  {"IFDP", 500},   {"LSTATUSM", 4},
      {"LSTATUSP", 2},  {"REFSTAM", 1},   {"ISYNCM", 2},    {"ISYNCP", 1},  {"IINTM", 1},    {"IINTP", 1},
      {"OFMTM", 0},     {"IFAMM", 0},     {"PRGBI", 3, 9},  {"PRGBI", 1, 3}, {"PRGBI", 1, 8}};
  // clang-format on

  std::mt19937 random(7);
  // A set may hold a register once, and PRGBI once per channel. With two values for one register
  // the last would win, and the result would rightly depend on the order.
  for (size_t s = 0; s < sets.size(); ++s) {
    const std::vector<Push>& set = sets[s];
    // The reference comes from one build at the end, so a run that builds in between fails if an
    // intermediate text is left standing.
    const StatusTexts::Grids expected = Build(set);
    // As written and reversed, plus four shuffles: six orders, each run with and without history,
    // make twelve runs per set.
    std::vector<std::vector<Push>> orders = {set, {set.rbegin(), set.rend()}};
    for (int i = 0; i < 4; ++i) {
      orders.push_back(set);
      // The generator has a fixed seed and carries on from set to set, so one standard library
      // gives the same orders on every run.
      std::shuffle(orders.back().begin(), orders.back().end(), random);
    }
    // Only registers of the set, so that the final values are the same.
    std::vector<Push> earlier;
    // For the set with PRGBI on channels 3 and 9, the history entries for those two channels are
    // kept and the ones for channels 1 and 8 dropped.
    for (const Push& push : history)
      if (std::any_of(set.begin(), set.end(), [&](const Push& p) {
            // Comparing the name alone would let history change the type of an input that the set
            // never writes again.
            return p.reg == push.reg && (p.reg != "PRGBI" || p.channel == push.channel);
          }))
        earlier.push_back(push);
    for (const auto& order : orders) {
      for (bool withHistory : {false, true}) {
        // History goes in front of the whole order, so each of its values is overwritten before
        // the final result is read.
        std::vector<Push> pushes = withHistory ? earlier : std::vector<Push>{};
        pushes.insert(pushes.end(), order.begin(), order.end());
        const StatusTexts::Grids g = run(pushes);
        EXPECT_EQ(g.input, expected.input) << "set " << s << (withHistory ? " after history" : "");
        EXPECT_EQ(g.output, expected.output) << "set " << s << (withHistory ? " after history" : "");
      }
    }
  }
}

}  // namespace

TEST(StatusTexts, TextsDoNotDependOnTheOrderOfPushes) {
  ExpectOrderFree([](const std::vector<Push>& pushes) {
    StatusTexts texts = WithMenus();
    StatusTexts::Grids g = texts.Build();
    // Built after every push, as the control does.
    for (const Push& push : pushes) {
      // A cell filled for an earlier value must be cleared by a later build, or it differs from
      // the single build of the reference.
      ApplyOne(texts, push);
      g = texts.Build();
    }
    return g;
  });
}

// Input 0 reads "   No input" with "select" beside it, 1 to 8 show their names, and higher numbers
// leave the cell empty. Output 1 titles the main half and output 2 the preview.
TEST(StatusTexts, InputNameAndTitles) {
  const struct {
    uint32_t input;
    const char* name;
    const char* select;
  } cases[] = {{0, "   No input", "select"}, {3, "Cam\351ra", ""}, {8, "Input 8", ""}, {9, "", ""}, {12, "", ""}};
  for (const HalfRows& h : kHalves) {
    for (const auto& c : cases) {
      StatusTexts texts = WithMenus();
      texts.SetInputName(3, "Cam\351ra");
      texts.SetInputName(9, "Nine");  // only inputs 1..8 are named
      texts.SetOutputName(1, "Sortie \351cran");
      // Nothing else is pushed, so the name cells must follow from the input number without a
      // signal or a type.
      Apply(texts, {{Reg(h, "ICH"), c.input}});
      const auto g = texts.Build();
      EXPECT_EQ(In(g, 1, h.name), c.name) << h.suffix << c.input;
      EXPECT_EQ(In(g, 2, h.name), c.select) << h.suffix << c.input;
      EXPECT_EQ(Out(g, 0, h.title), h.suffix == std::string("M") ? "Main: " : "Preview: ");
      // Titles are put in capitals, default names too: the unnamed second output shows "OUTPUT 2".
      EXPECT_EQ(Out(g, 1, h.title), h.suffix == std::string("M") ? "SORTIE \311CRAN" : "OUTPUT 2");
    }
  }
}

// Without a signal the family row reads "No synchro", the frequency and sync cells stay empty, and
// the out-of-range flag has no effect. With a signal that flag empties the same cells.
TEST(StatusTexts, SignalStateAndSync) {
  // Type 7 of input 1; on main "Out of range" takes the signal-type row, on preview the family row.
  const struct {
    // The flags are pushed as IPSIG, IOOR, IINT, IHPOL and IVPOL.
    bool signal, outOfRange, interlaced, hPositive, vPositive;
    uint32_t sync;
    const char* type;    // signal-type row
    const char* family;  // family row
    // syncDetail shows the polarities for sync 0 alone. The other codes give a single blank, which
    // is not the empty text of a display without a signal.
    const char *line, *interlace, *frame, *syncText, *syncDetail;
  } cases[] = {
      {false, false, false, true, true, 0, "Computer", "No synchro", "", "", "", "", ""},
      {false, true, true, true, true, 0, "Computer", "No synchro", "", "", "", "", ""},
      {true, true, true, true, true, 0, "Out of range", "NTSC 525i", "", "", "", "", ""},
      {true, false, false, true, false, 0, "Computer", "NTSC 525i", "31KHz", "", "50Hz", "H & V", "H+ V-"},
      {true, false, false, false, true, 0, "Computer", "NTSC 525i", "31KHz", "", "50Hz", "H & V", "H- V+"},
      {true, false, true, true, true, 1, "Computer", "NTSC 525i", "31KHz", "i", "49.96Hz", "TTL Composite", " "},
      {true, false, false, true, true, 2, "Computer", "NTSC 525i", "31KHz", "", "50Hz", "SOG", " "},
      {true, false, false, true, true, 3, "Computer", "NTSC 525i", "31KHz", "", "50Hz", "Analog Composite", " "},
      {true, false, false, true, true, 4, "Computer", "NTSC 525i", "31KHz", "", "50Hz", "! error sync..", " "},
      {true, false, false, true, true, kMax, "Computer", "NTSC 525i", "31KHz", "", "50Hz", "! error sync..", " "},
  };
  for (const HalfRows& h : kHalves) {
    for (const auto& c : cases) {
      std::vector<Push> pushes = Base(h);
      // Base has already given input 1 type 4; the PRGBI 7 appended here replaces it.
      pushes.insert(pushes.end(), {{"PRGBI", 7, 1},
                                   {Reg(h, "IPSIG"), c.signal},
                                   {Reg(h, "IOOR"), c.outOfRange},
                                   {Reg(h, "IINT"), c.interlaced},
                                   {Reg(h, "IHPOL"), c.hPositive},
                                   {Reg(h, "IVPOL"), c.vPositive},
                                   {Reg(h, "ISYNC"), c.sync}});
      const auto g = Build(pushes);
      // The table is written for main. On preview an out-of-range signal leaves the type visible
      // and replaces the family, so the expected texts of those two rows change.
      const bool previewOutOfRange = h.outOfRange == h.family && c.signal && c.outOfRange;
      const std::string trace = std::string(h.suffix) + " signal " + std::to_string(c.signal) + " oor " +
                                std::to_string(c.outOfRange) + " sync " + std::to_string(c.sync);
      EXPECT_EQ(In(g, 0, h.type), previewOutOfRange ? "Computer" : c.type) << trace;
      EXPECT_EQ(In(g, 0, h.family), previewOutOfRange ? "Out of range" : c.family) << trace;
      EXPECT_EQ(In(g, 1, h.line), c.line) << trace;
      EXPECT_EQ(In(g, 2, h.line), c.interlace) << trace;
      EXPECT_EQ(In(g, 1, h.frame), c.frame) << trace;
      EXPECT_EQ(In(g, 1, h.sync), c.syncText) << trace;
      EXPECT_EQ(In(g, 2, h.sync), c.syncDetail) << trace;
    }
  }
}

// The line rate in kHz is unit x 10 / line, cut to a whole number: 156250 / 2500 = 62.5 shows as
// "62KHz". The frame rate uses the uncut value, so 62500 / 1250 still gives 50 Hz.
TEST(StatusTexts, LineAndFrameFrequencies) {
  const struct {
    // A zero line count empties both cells and a zero frame count empties the frame cell, as they
    // are divisors. A zero unit is an ordinary value and shows "0KHz" and "0Hz".
    uint32_t unit, line, frame;
    bool interlaced;
    // Without interlace the digits depend on the rate before rounding. 31250 / 313 = 99.84 gets
    // two digits and becomes "1E2Hz", while 62500 / 625 = 100 gets three and reads "100Hz".
    // Interlaced rates show four digits, and the expected figures agree with a divisor of frame +
    // 0.525: 31250 / 312.525 = 99.99.
    const char *lineText, *frameText;
  } cases[] = {
      {15625, 2500, 1250, false, "62KHz", "50Hz"},  // 62.5 kHz: the line rate is whole kHz
      {15625, 5000, 625, false, "31KHz", "50Hz"},
      {15625, 5000, 312, true, "31KHz", "99.99Hz"},
      {15625, 2500, 625, true, "62KHz", "99.92Hz"},
      {15625, 5000, 521, false, "31KHz", "60Hz"},   // 59.98
      {15625, 5000, 261, false, "31KHz", "120Hz"},  // 119.73
      {15625, 5000, 250, false, "31KHz", "125Hz"},
      {15625, 5000, 313, false, "31KHz", "1E2Hz"},  // 99.84 to 2 digits
      {15625, 2500, 625, false, "62KHz", "100Hz"},
      {15625, 0, 625, false, "", ""},
      {15625, 5000, 0, false, "31KHz", ""},
      {0, 5000, 625, true, "0KHz", "0Hz"},
      {kMax, 1, 1, false, "42949672950KHz", "4.29E13Hz"},
  };
  for (const HalfRows& h : kHalves) {
    for (const auto& c : cases) {
      std::vector<Push> pushes = Base(h);
      pushes.insert(
          pushes.end(),
          {{"UNITy", c.unit}, {Reg(h, "ILD"), c.line}, {Reg(h, "IFD"), c.frame}, {Reg(h, "IINT"), c.interlaced}});
      const auto g = Build(pushes);
      EXPECT_EQ(In(g, 1, h.line), c.lineText) << h.suffix << c.unit << "/" << c.line << "/" << c.frame;
      EXPECT_EQ(In(g, 1, h.frame), c.frameText) << h.suffix << c.unit << "/" << c.line << "/" << c.frame;
    }
  }
  // The locale's decimal separator reaches the frequency cells.
  StatusTexts texts = WithMenus();
  texts.SetDecimalSeparator(',');
  Apply(texts, Base(kMain));
  // These repeat registers of Base and win by coming later. An interlaced rate is used because it
  // has decimals to separate.
  Apply(texts, {{"UNITy", 15625}, {"ILDM", 5000}, {"IFDM", 312}, {"IINTM", 1}});
  EXPECT_EQ(In(texts.Build(), 1, kMain.frame), "99,99Hz");
}

TEST(StatusTexts, FamilyCellHidesAtFiftyHertzForTypeTwo) {
  // The test rate is whole kHz x 1000 div frame lines: 31 x 1000 / 620 = 50, / 625 = 49.
  const struct {
    // Both divisions drop the remainder: 31000 / 608 = 50.98 counts as 50 and hides the family,
    // 31000 / 607 = 51.07 counts as 51 and does not. At 625 lines the frequency cell reads "50Hz",
    // yet this test gets 49 and the family stays. A zero line or frame count never hides it.
    uint32_t type, line, frame;
    const char* family;
  } cases[] = {{2, 5000, 620, ""},         {2, 5000, 625, "PAL 625i"}, {2, 5000, 607, "PAL 625i"}, {2, 5000, 608, ""},
               {3, 5000, 620, "PAL 625i"}, {2, 0, 620, "PAL 625i"},    {2, 5000, 0, "PAL 625i"}};
  for (const HalfRows& h : kHalves) {
    for (const auto& c : cases) {
      std::vector<Push> pushes = Base(h);
      pushes.insert(pushes.end(),
                    {{"PRGBI", c.type, 1}, {Reg(h, "IFAM"), 0}, {Reg(h, "ILD"), c.line}, {Reg(h, "IFD"), c.frame}});
      EXPECT_EQ(In(Build(pushes), 0, h.family), c.family) << h.suffix << c.type << "/" << c.frame;
    }
  }
  // The input must be one whose type is 2.
  std::vector<Push> pushes = Base(kMain);
  // Type 2 goes to input 5 while input 1 stays selected with type 4, so the 50 Hz rate alone must
  // not hide the family.
  pushes.insert(pushes.end(), {{"PRGBI", 2, 5}, {"IFAMM", 0}, {"IFDM", 620}});
  EXPECT_EQ(In(Build(pushes), 0, 3), "PAL 625i");
}

// A seamless reference replaces the format caption with the family's text up to and including its
// first blank. Other references, even an unknown one, leave the format to the OFMTM menu.
TEST(StatusTexts, OutputFormatAndReference) {
  const struct {
    // The frequency is in hundredths of a hertz: 5994 reads "59.94 Hz" and 1 reads "0.01 Hz".
    uint32_t reference, family, format, frequency;
    // For reference 0 the prefix and the reference frequency stay empty, while the output
    // frequency is still written, even as "0 Hz".
    const char *referenceCaption, *formatText, *prefix, *referenceFrequency, *outputFrequency;
  } cases[] = {
      {0, 3, 1, 5000, "Internal", "1280x1024 60Hz", "", "", "50 Hz"},
      {1, 0, 2, 5994, "Input 1", "1920x1080 50Hz", "PAL ", "59.94 Hz", "59.94 Hz"},
      {3, 3, 1, 6000, "Seamless computer 1", "XGA ", "XGA ", "60 Hz", "60 Hz"},
      {4, 2, 1, 6000, "SEAMLESS Computer 8", "", "", "60 Hz", "60 Hz"},  // a family caption without a blank
      {3, 99, 1, 2997, "Seamless computer 1", "", "", "29.97 Hz", "29.97 Hz"},
      {99, 0, 0, 1, "", "1024x768 60Hz", "PAL ", "0.01 Hz", "0.01 Hz"},
      {0, 0, kMax, 0, "Internal", "", "", "", "0 Hz"},
  };
  for (const auto& c : cases) {
    std::vector<Push> pushes = Base(kMain);
    // The preview registers get the same reference and family, which makes the fixed "P-1280"
    // below a real check: a seamless REFSTAP must not replace the preview's caption.
    pushes.insert(pushes.end(), {{"REFSTAM", c.reference},
                                 {"REFFAMM", c.family},
                                 {"OFMTM", c.format},
                                 {"REFFRQM", c.frequency},
                                 {"REFSTAP", c.reference},
                                 {"REFFAMP", c.family},
                                 {"OFMTP", 1}});
    const auto g = Build(pushes);
    EXPECT_EQ(In(g, 0, 16), c.referenceCaption) << c.reference;
    EXPECT_EQ(Out(g, 1, 2), c.formatText) << c.reference;
    EXPECT_EQ(In(g, 0, 17), c.prefix) << c.reference;
    EXPECT_EQ(In(g, 1, 17), c.referenceFrequency) << c.reference;
    EXPECT_EQ(Out(g, 1, 6), c.outputFrequency) << c.reference;
    // The preview takes its own menu, whatever the reference.
    EXPECT_EQ(Out(g, 1, 10), "P-1280") << c.reference;
  }
}

TEST(StatusTexts, SizesOutputSyncAndMemoryOperation) {
  const struct {
    // "None" needs both numbers to be zero; a single zero is printed as a size, "0 x 576".
    uint32_t pixels, lines;
    const char* text;
  } sizes[] = {{720, 576, "720 x 576"}, {0, 0, "None"}, {0, 576, "0 x 576"}, {kMax, 1, "4294967295 x 1"}};
  const struct {
    // Unknown output sync codes leave the cell empty, unlike the input side, where they read "!
    // error sync..".
    uint32_t sync;
    const char* text;
  } syncs[] = {{0, "H & V"}, {1, "Composite TTL"}, {2, "SOG"}, {3, ""}, {kMax, ""}};
  const struct {
    // Style changes the wording of status 3: 1 gives "Logo format", 0 gives "Frame format".
    // Statuses 0 and 6 empty the whole row, its first column included.
    uint32_t status, style;
    StatusTexts::Row row;
  } memories[] = {
      {0, 0, {"", "", ""}},
      {1, 0, {"Recalling", " Frame ", " Logo "}},
      {2, 1, {"Recording", " Frame ", " Logo "}},
      {3, 1, {"Logo format", "mismatch", "output format"}},
      {3, 0, {"Frame format", "mismatch", "output format"}},
      {4, 0, {"Logo", " is ", "erasing"}},
      {5, 0, {"Flash Error", " ", " "}},
      {6, 0, {"", "", ""}},
  };
  for (const HalfRows& h : kHalves) {
    for (const auto& s : sizes) {
      // The second size gets the same numbers swapped, so mixing up the two sizes, or pixels with
      // lines, changes the text.
      const auto g = Build({{Reg(h, "LPIXELSIZ1"), s.pixels},
                            {Reg(h, "LLINESIZ1"), s.lines},
                            {Reg(h, "LPIXELSIZ2"), s.lines},
                            {Reg(h, "LLINESIZ2"), s.pixels}});
      EXPECT_EQ(Out(g, 1, h.size1), s.text) << h.suffix;
      EXPECT_EQ(Out(g, 1, h.size2),
                std::string(s.text) == "None" ? "None" : std::to_string(s.lines) + " x " + std::to_string(s.pixels))
          << h.suffix;
    }
    for (const auto& s : syncs)
      EXPECT_EQ(Out(Build({{Reg(h, "OSYNC"), s.sync}}), 1, h.outputSync), s.text) << h.suffix << s.sync;
    for (const auto& m : memories) {
      const auto g = Build({{Reg(h, "LSTATUS"), m.status}, {Reg(h, "LSTYLE1"), m.style}});
      EXPECT_EQ(g.output[size_t(h.memory)], m.row) << h.suffix << m.status;
    }
  }
}

TEST(StatusTexts, IndexesBeyondTheirTablesLeaveAnEmptyCell) {
  // Each case: one bad index on top of the base; the cell stays empty and the refresh goes on
  // to the end (the preview's last rows are written).
  const struct {
    // Pushed last, so they override the base. `input` picks the grid to look in, then come column
    // and row.
    std::vector<Push> pushes;
    bool input;
    int column, row;
  } cases[] = {
      {{{"OFMTM", kMax}}, false, 1, 2},   {{{"OFMTP", kMax}}, false, 1, 10},
      {{{"ICHM", 13}}, true, 0, 2},       {{{"ICHM", kMax}}, true, 0, 2},
      {{{"ICHM", kMax}}, true, 1, 1},     {{{"ICHP", kMax}}, true, 0, 9},
      {{{"IFAMM", 99}}, true, 0, 3},      {{{"IFAMP", kMax}}, true, 0, 10},
      {{{"REFSTAM", kMax}}, true, 0, 16}, {{{"REFSTAM", 3}, {"REFFAMM", kMax}}, false, 1, 2},
      {{{"PRGBI", 99, 1}}, true, 0, 2},   {{{"PRGBI", kMax, 1}}, true, 0, 9},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Both bases select input 1, so a bad PRGBI on channel 1 shows in row 2 of main and row 9 of
    // preview alike.
    std::vector<Push> pushes = Base(kMain);
    const auto preview = Base(kPreview);
    pushes.insert(pushes.end(), preview.begin(), preview.end());
    pushes.insert(pushes.end(), cases[i].pushes.begin(), cases[i].pushes.end());
    const auto g = Build(pushes);
    EXPECT_EQ(cases[i].input ? In(g, cases[i].column, cases[i].row) : Out(g, cases[i].column, cases[i].row), "")
        << "case " << i;
    EXPECT_EQ(Out(g, 0, 13), "Recording") << "case " << i;
    EXPECT_EQ(Out(g, 1, 15), "SOG") << "case " << i;
  }

  // A channel beyond the table keeps PRGBI but no input's type.
  StatusTexts texts = WithMenus();
  // Channel 12 is the last with a stored type. Channel 13 answers nullopt, which differs from type
  // 0, the value of an input that was never set.
  Apply(texts, {{"PRGBI", 4, 12}});
  texts.SetPCHAN(13);
  texts.SetPRGBI(5);
  EXPECT_EQ(texts.PRGBI(), 5u);
  EXPECT_EQ(texts.SignalType(12), 4u);
  EXPECT_EQ(texts.SignalType(13), std::nullopt);
  texts.SetPCHAN(kMax);
  texts.SetPRGBI(6);
  // The pushes on channels 13 and kMax must not have landed on another input.
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(texts.SignalType(i), 0u);
}

TEST(StatusTexts, SignalTypeOfOneInput) {
  StatusTexts texts = WithMenus();
  Apply(texts, {{"ICHM", 1}, {"ICHP", 2}, {"PRGBI", 1, 1}, {"PRGBI", 3, 2}});
  const auto before = texts.Build();
  // Input 3 is shown by neither half, so its type is stored without changing a cell.
  Apply(texts, {{"PRGBI", 9, 3}});
  EXPECT_EQ(texts.SignalType(3), 9u);
  EXPECT_EQ(texts.SignalType(1), 1u);
  EXPECT_EQ(texts.Build().input, before.input);
  // Selecting input 3 brings up the type stored earlier without another PRGBI push, and the main
  // half keeps input 1.
  Apply(texts, {{"ICHP", 3}});
  const auto after = texts.Build();
  EXPECT_EQ(In(after, 0, 9), "SDI");
  EXPECT_EQ(In(after, 0, 2), "Composite");
}

// Default names need no menus. Input names stop at 8 and output names at 2, and the number after
// gives an empty name.
TEST(StatusTexts, NameIndexes) {
  StatusTexts texts;
  EXPECT_EQ(texts.InputName(8), "Input 8");
  EXPECT_EQ(texts.InputName(9), "");
  EXPECT_EQ(texts.FrameName(4), "Frame 4");
  EXPECT_EQ(texts.LogoName(9), "Animated LOGO");
  EXPECT_EQ(texts.AudioName(1), "Audio 1");
  EXPECT_EQ(texts.OutputName(2), "Output 2");
  EXPECT_EQ(texts.OutputName(3), "");

  // Index 255 is the last one a setter accepts; 256 and negative ones return false.
  EXPECT_TRUE(texts.SetLogoName(255, "Last"));
  EXPECT_EQ(texts.LogoName(255), "Last");
  for (int bad : {256, 1000, -1}) {
    EXPECT_FALSE(texts.SetInputName(bad, "x")) << bad;
    EXPECT_FALSE(texts.SetFrameName(bad, "x")) << bad;
    EXPECT_FALSE(texts.SetLogoName(bad, "x")) << bad;
    EXPECT_FALSE(texts.SetAudioName(bad, "x")) << bad;
    EXPECT_FALSE(texts.SetOutputName(bad, "x")) << bad;
    EXPECT_EQ(texts.InputName(bad), "") << bad;
  }
  // The refused writes must not have ended up in the last slot.
  EXPECT_EQ(texts.LogoName(255), "Last");
}

TEST(StatusTexts, HiddenRowsOfTheModel) {
  const struct {
    bool frame, logo, preview;
  } cases[] = {{true, true, true},   {false, true, true}, {true, false, true},
               {false, false, true}, {true, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    StatusTexts texts = WithMenus();
    Apply(texts, Base(kMain));
    Apply(texts, Base(kPreview));
    texts.SetEnable_FRAME(c.frame);
    texts.SetEnable_LOGO(c.logo);
    texts.SetEnable_OUTPUTPreview(c.preview);
    const auto g = texts.Build();
    // The size rows serve logos and frames together, so they go only when both are switched off.
    const bool logoRows = c.frame || c.logo;
    const std::string trace = std::to_string(c.frame) + std::to_string(c.logo) + std::to_string(c.preview);
    // "None" because neither base pushes a size.
    const StatusTexts::Row logoRow = {"Logo or Frame(1):", "None", ""};
    EXPECT_EQ(g.output[3], logoRows ? logoRow : StatusTexts::Row{}) << trace;
    EXPECT_EQ(Out(g, 0, 4), logoRows ? "Logo or Frame(2):" : "") << trace;
    EXPECT_EQ(Out(g, 1, 12), logoRows && c.preview ? "None" : "") << trace;
    for (int r = 8; r <= 13; ++r) EXPECT_EQ(g.input[size_t(r)] == StatusTexts::Row{}, !c.preview) << trace << r;
    for (int r = 9; r <= 15; ++r) {
      // Rows 11 and 12 are the preview's size rows and need both conditions; the rest of the
      // preview block depends on c.preview alone.
      const bool shown = c.preview && (logoRows || (r != 11 && r != 12));
      EXPECT_EQ(g.output[size_t(r)] == StatusTexts::Row{}, !shown) << trace << r;
    }
    // The main memory row and the reference label lie outside the blocks these switches hide.
    EXPECT_EQ(Out(g, 0, 5), "Recording") << trace;
    EXPECT_EQ(In(g, 0, 15), "REF:") << trace;
  }
}

TEST(StatusLayout, ColumnWidthAndPlacement) {
  // The expected values are (width - 4) / 3 rounded to the nearest whole number: 337 gives 111, 5
  // gives 0.33 and so 0, 6 gives 0.67 and so 1, 0 gives -1.33 and so -1.
  const std::pair<int, int> widths[] = {{337, 111}, {4, 0}, {400, 132}, {5, 0}, {6, 1}, {0, -1}};
  for (auto [width, column] : widths) EXPECT_EQ(StatusColumnWidth(width), column) << width;

  const struct {
    TStatusPosition position;
    StatusGridPlace input, output;
  } places[] = {
      {TStatusPosition::_GaucheDroite, {0, 0, 291}, {340, 0, 291}},
      {TStatusPosition::_HautBas, {0, 0, 291}, {0, 260, 291}},
      {TStatusPosition::_UniquementINPUT, {0, 0, 291}, {0, 0, 0}},
      {TStatusPosition::_UniquementOUTPUT, {0, 0, 0}, {0, 0, 291}},
  };
  // Side by side, the output grid starts three pixels after the input grid: 337 + 3 = 340, and 400
  // + 3 = 403 below. A grid that is not shown has height 0.
  for (const auto& p : places) {
    const StatusPlacement got = PlaceStatusGrids(p.position, 337);
    EXPECT_EQ(std::tie(got.input.left, got.input.top, got.input.height),
              std::tie(p.input.left, p.input.top, p.input.height));
    EXPECT_EQ(std::tie(got.output.left, got.output.top, got.output.height),
              std::tie(p.output.left, p.output.top, p.output.height));
  }
  EXPECT_EQ(PlaceStatusGrids(TStatusPosition::_GaucheDroite, 400).output.left, 403);
}

namespace {

// Gives each test a control without menus, a filled QMenu per StatusMenu value, and a list that
// collects warnings so that tests can count them.
class StatusControlTest : public testing::Test {
 protected:
  StatusControlTest() {
    control.ShowWarning = [this](const std::string& text) { warnings.push_back(text); };
    for (int i = 0; i < kStatusMenuCount; ++i) {
      // The index is the StatusMenu value, which lets tests pick a menu by its enum name.
      auto& menu = menus[size_t(i)];
      menu = std::make_unique<QMenu>();
      for (const std::string& caption : Captions(StatusMenu(i)))
        menu->addAction(QString::fromLatin1(caption.data(), qsizetype(caption.size())));
    }
  }
  // The fixed indexes follow the order of the StatusMenu values, so both must change together. The
  // target is a parameter because some tests create controls of their own.
  void AssignMenus(TStatusTqCustomControl_2& target) {
    target.SetPopupMenu_OFMTM(menus[0].get());
    target.SetPopupMenu_OFMTP(menus[1].get());
    target.SetPopupMenu_ORATM(menus[2].get());
    target.SetPopupMenu_ORATP(menus[3].get());
    target.SetPopupMenu_PRGBI(menus[4].get());
    target.SetPopupMenu_REFREQx(menus[5].get());
    target.SetPopupMenu_IFAMx(menus[6].get());
  }
  // The colour in the middle of a value cell of row 1.
  static QColor CellColour(QWidget* grid) { return grid->grab().toImage().pixelColor(200, 24); }

  // Declared before the control and so destroyed after it: the menus outlive the control they are
  // assigned to.
  std::array<std::unique_ptr<QMenu>, kStatusMenuCount> menus;
  TStatusTqCustomControl_2 control;
  std::vector<std::string> warnings;
};

}  // namespace

TEST_F(StatusControlTest, ShowsWhatTheRulesBuildFromTheMenus) {
  EXPECT_EQ(control.Texts().input, StatusTexts::Labels().input);
  AssignMenus(control);
  std::vector<Push> pushes = Base(kMain);
  const auto preview = Base(kPreview);
  pushes.insert(pushes.end(), preview.begin(), preview.end());
  pushes.insert(pushes.end(), {{"REFSTAM", 3}, {"REFFAMM", 3}, {"OFMTP", 1}, {"LPIXELSIZ1P", 64}, {"LLINESIZ1P", 48}});
  // Reading Texts() below carries out the rebuild these pushes left pending, so no event loop is
  // needed.
  Apply(control, pushes);
  control.SetInputName(1, "Cam\351ra");
  EXPECT_EQ(In(control.Texts(), 1, 1), "Cam\351ra");
  control.SetOutputName(2, "\351cran");
  EXPECT_EQ(Out(control.Texts(), 1, 9), "\311CRAN");

  // The same pushes and names go into a plain StatusTexts, so the control has to show exactly what
  // the rules give for caption lists equal to its QMenus.
  StatusTexts expected = WithMenus();
  Apply(expected, pushes);
  expected.SetInputName(1, "Cam\351ra");
  expected.SetOutputName(2, "\351cran");
  EXPECT_EQ(control.Texts().input, expected.Build().input);
  EXPECT_EQ(control.Texts().output, expected.Build().output);
  EXPECT_TRUE(warnings.empty());

  // Captions are read at each refresh.
  menus[size_t(StatusMenu::OFMTP)]->actions()[1]->setText("P-1280 changed");
  // Changing the action's text is not a push; this setter causes the refresh that picks it up.
  // With frames still enabled, the size rows remain.
  control.SetEnable_LOGO(false);
  EXPECT_EQ(Out(control.Texts(), 1, 10), "P-1280 changed");
  EXPECT_EQ(Out(control.Texts(), 1, 11), "64 x 48");
  control.SetEnable_FRAME(false);
  EXPECT_EQ(Out(control.Texts(), 1, 11), "");
  control.SetEnable_OUTPUTPreview(false);
  EXPECT_EQ(Out(control.Texts(), 0, 9), "");
}

TEST_F(StatusControlTest, EveryPushRebuildsFromAllValues) {
  ExpectOrderFree([this](const std::vector<Push>& pushes) {
    TStatusTqCustomControl_2 fresh;
    AssignMenus(fresh);
    // The whole sequence is applied before Texts() is read, so this covers the control's postponed
    // rebuild, where the test on StatusTexts builds after every push.
    Apply(fresh, pushes);
    return fresh.Texts();
  });
}

TEST_F(StatusControlTest, WarnsOnEveryRebuildWhileAMenuIsMissing) {
  control.SetICHM(1);
  control.SetUNITy(15625);
  // Neither this nor the refused name counts as a change to the display, so no warning of their
  // own may follow.
  control.SetPCHAN(1);             // stores only
  control.SetInputName(256, "x");  // ignored
  EXPECT_EQ(control.Texts().input, StatusTexts::Labels().input);
  // The two values are one rebuild.
  EXPECT_EQ(warnings, (std::vector<std::string>(1, StatusTexts::kMenusMissing)));
  // A missing menu holds back the texts, not the register values.
  EXPECT_EQ(control.ICHM(), 1u);

  AssignMenus(control);
  // Goes to input 1 because PCHAN was set to 1 further up, and shows in the main half because ICHM
  // selects that input.
  control.SetPRGBI(7);
  EXPECT_EQ(In(control.Texts(), 0, 2), "Computer");
  // Assigning the seven menus one after another added no warning, although some were still missing
  // in between.
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(control.Values().SignalType(1), 7u);

  // A menu that goes away is unassigned again; a name rebuilds at once.
  menus[size_t(StatusMenu::REFREQx)].reset();
  // Deleting a QMenu resets the property to null, which then counts as a missing menu.
  EXPECT_EQ(control.PopupMenu_REFREQx(), nullptr);
  control.SetLogoName(3, "Logo");
  // The count rises before Texts() is read, which shows that a name does not wait for the event
  // loop as register values do.
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(control.Texts().output, StatusTexts::Labels().output);
}

// A register dump assigns dozens of values in one turn of the event loop: the texts are
// rebuilt once, after the last, and show what a rebuild after every value showed.
TEST_F(StatusControlTest, ValuesOfOneTurnAreOneRebuild) {
  AssignMenus(control);
  std::vector<Push> pushes = Base(kMain);
  const auto preview = Base(kPreview);
  pushes.insert(pushes.end(), preview.begin(), preview.end());
  pushes.insert(pushes.end(), {{"REFSTAM", 3}, {"REFFAMM", 3}, {"OFMTP", 1}, {"PRGBI", 9, 2}});
  StatusTexts expected = WithMenus();
  Apply(expected, pushes);

  // Rebuilds counted through the warning a missing menu gives.
  TStatusTqCustomControl_2 counted;
  counted.ShowWarning = [this](const std::string& text) { warnings.push_back(text); };
  AssignMenus(counted);
  // With ORATP taken away again, each rebuild of this control adds exactly one warning.
  counted.SetPopupMenu_ORATP(nullptr);
  for (TStatusTqCustomControl_2* target : {&control, &counted}) {
    // Applying the pushes only marks a refresh as pending, which is why the warning list is still
    // empty after the loop.
    Apply(*target, pushes);
    EXPECT_TRUE(target->RefreshPending());
  }
  EXPECT_TRUE(warnings.empty());
  // Runs the postponed refresh of both controls; one warning for the whole list means one rebuild.
  QCoreApplication::processEvents();
  EXPECT_FALSE(control.RefreshPending());
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(control.Texts().input, expected.Build().input);
  EXPECT_EQ(control.Texts().output, expected.Build().output);

  // The grids paint what was assigned, also before the event loop turned.
  control.SetICHM(0);
  // Grabbing paints the grid, and painting has to carry out the pending refresh first or it would
  // show old texts.
  control.InputGrid()->grab();
  EXPECT_FALSE(control.RefreshPending());
  EXPECT_EQ(In(control.Texts(), 1, 1), "   No input");
}

TEST_F(StatusControlTest, GridsFollowWidthPositionAndColours) {
  EXPECT_EQ(control.StatusWidth(), 337);
  EXPECT_EQ(control.ColumnWidth(), 111);
  EXPECT_EQ(control.InputGrid()->geometry(), QRect(0, 0, 337, 291));
  EXPECT_EQ(control.OutputGrid()->geometry(), QRect(340, 0, 337, 291));
  // 340 for the start of the output grid plus its width of 337 makes 677.
  EXPECT_EQ(control.size(), QSize(677, 291));

  control.SetCanvasStatusPosition(TStatusPosition::_UniquementINPUT);
  // The hidden grid keeps its width and gets height 0, and the control shrinks to the input grid.
  EXPECT_EQ(control.OutputGrid()->geometry(), QRect(0, 0, 337, 0));
  EXPECT_EQ(control.size(), QSize(337, 291));
  control.SetCanvasStatusPosition(TStatusPosition::_HautBas);
  EXPECT_EQ(control.OutputGrid()->geometry(), QRect(0, 260, 337, 291));
  control.SetStatusWidth(400);
  EXPECT_EQ(control.ColumnWidth(), 132);
  EXPECT_EQ(control.InputGrid()->width(), 400);
  EXPECT_EQ(control.OutputGrid()->geometry(), QRect(0, 260, 400, 291));
  control.SetCanvasStatusPosition(TStatusPosition::_GaucheDroite);
  EXPECT_EQ(control.OutputGrid()->geometry(), QRect(403, 0, 400, 291));
  // A new width only resizes; the grids move when the position is set again.
  control.SetStatusWidth(337);
  // The left edge is still 400 + 3 from the earlier width, until setting the position works it out
  // again as 337 + 3.
  EXPECT_EQ(control.OutputGrid()->geometry(), QRect(403, 0, 337, 291));
  control.SetCanvasStatusPosition(TStatusPosition::_GaucheDroite);
  EXPECT_EQ(control.OutputGrid()->geometry(), QRect(340, 0, 337, 291));

  // The colour properties reach the grids only when assigned.
  const QColor base = control.palette().color(QPalette::Base);
  // The properties already report their defaults while the cells are still painted in the
  // palette's base colour.
  EXPECT_EQ(control.StatusColor(), clInfoBk);
  EXPECT_EQ(control.StatusFixedColor(), clBtnFace);
  EXPECT_EQ(CellColour(control.InputGrid()), base);
  control.SetStatusColor(clYellow);
  control.SetStatusFixedColor(clBlue);
  // Column 1 starts at x = 112. At x = 200, y = 24 lies in row 1, a value cell, and y = 7 in row
  // 0, which takes the fixed colour.
  for (QWidget* grid : {control.InputGrid(), control.OutputGrid()}) {
    EXPECT_EQ(CellColour(grid), QColor(255, 255, 0));
    EXPECT_EQ(grid->grab().toImage().pixelColor(200, 7), QColor(0, 0, 255));
  }
}

// A text wider than its cell is drawn up to an ellipsis, no letter cut at the cell's edge, and
// shows whole in the cell's tooltip; a text that fits has none. The texts themselves stay whole.
TEST_F(StatusControlTest, ACutTextEndsInAnEllipsisAndShowsWholeInItsTooltip) {
  const std::string longType = "Computer H&V/C,TTL/ana.", longName = "Camera on the left balcony";
  AssignMenus(control);
  // Action 7 is the caption of type 7, which is pushed for input 1 below.
  menus[size_t(StatusMenu::PRGBI)]->actions()[7]->setText(QString::fromStdString(longType));
  std::vector<Push> pushes = Base(kMain);
  pushes.push_back({"PRGBI", 7, 1});
  Apply(control, pushes);
  control.SetInputName(1, longName);
  control.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
  // A tooltip left over from before would spoil the check that a fitting text shows none, and
  // hiding may take effect late, hence the wait.
  QToolTip::hideText();
  ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));

  QWidget* grid = control.InputGrid();
  const int w = control.ColumnWidth();
  // Finds the first cell holding exactly this text and returns its rectangle, or an empty one. A
  // one-pixel line separates cells, so columns step by w + 1 and rows by 16 for a drawn height of
  // 15: at w = 111, column 1 starts at 112.
  const auto cellOf = [&](const std::string& text) {
    const StatusTexts::Grid& cells = control.Texts().input;
    for (size_t r = 0; r < cells.size(); ++r)
      for (size_t c = 0; c < cells[r].size(); ++c)
        if (cells[r][c] == text) return QRect(int(c) * (w + 1), int(r) * 16, w, 15);
    return QRect();
  };
  // Sends the help event straight to the grid, so the tooltip does not depend on the real mouse or
  // a hover delay.
  const auto pointAt = [&](const QRect& cell) {
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(grid, &help);
  };
  const QRect fits = cellOf("Main:");
  ASSERT_FALSE(fits.isEmpty());
  pointAt(fits);
  EXPECT_FALSE(QToolTip::isVisible()) << "a text that fits has no tooltip";

  const QImage image = grid->grab().toImage();
  const QColor face = ToQColor(ColorToRGB(clWindow));
  for (const std::string& whole : {longType, longName}) {
    SCOPED_TRACE(whole);
    const QRect cell = cellOf(whole);
    ASSERT_FALSE(cell.isEmpty()) << "the text is kept whole";
    // The cell as QPainter draws the elided text in the grid's font.
    QImage expected(cell.size(), image.format());
    // Made in the format of the grabbed image and filled with the cell's background, so that the
    // pixels can be compared one for one.
    expected.fill(face);
    {
      // The inner block ends the painter before the image is read.
      QPainter p(&expected);
      p.setFont(grid->font());
      p.setPen(Qt::black);
      // The text starts two pixels in from the left, which leaves w - 2 for it; eliding to the
      // full width could push the ellipsis over the edge.
      const QString elided = p.fontMetrics().elidedText(QString::fromStdString(whole), Qt::ElideRight, w - 2);
      // With a font narrow enough for the whole text the comparison would prove nothing, so the
      // test stops here instead.
      ASSERT_TRUE(elided.endsWith(QChar(0x2026))) << "the case does not fit its cell";
      p.drawText(QRect(2, 0, w - 2, 15), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    }
    const QImage shown = image.copy(cell);
    int differing = 0, inkAtEdge = 0;
    for (int y = 0; y < cell.height(); ++y) {
      // Adds 1 for every pixel that differs from the drawing above.
      for (int x = 0; x < cell.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
      // Looks at the cell's last column, where a letter cut by the cell's edge would leave ink.
      inkAtEdge += shown.pixelColor(cell.width() - 1, y) != face;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(inkAtEdge, 0) << "pixels of a cut letter at the cell's right edge";
    pointAt(cell);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), whole);
  }
  QToolTip::hideText();
}

TEST(StatusForm, HoldsTheControl) {
  TForm_Status form;
  EXPECT_EQ(form.windowTitle(), "Status");
  ASSERT_NE(form.StatusTqCustomControl1, nullptr);
  EXPECT_EQ(form.StatusTqCustomControl1->parentWidget(), &form);
  // The form assigns no menus here, so a refresh would warn; the empty handler swallows that.
  form.StatusTqCustomControl1->ShowWarning = [](const std::string&) {};
  form.show();
  EXPECT_EQ(form.size(), QSize(677, 291));
  form.StatusTqCustomControl1->SetCanvasStatusPosition(TStatusPosition::_UniquementINPUT);
  form.StatusTqCustomControl1->SetICHM(2);
  // The form's size hint follows the control when one grid is hidden: 677 becomes 337.
  EXPECT_EQ(form.sizeHint(), QSize(337, 291));
}
