#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "model/CheckSum.h"
#include "model/Conversion.h"
#include "common/Rounding.h"
#include "model/TamponVar.h"

namespace {

constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

// ---------------------------------------------------------------- Rounding

TEST(Rounding, RoundHalfEven) {
  const struct {
    double x;
    int64_t expected;
  } cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {-0.5, 0},  {-1.5, -2},     {-2.5, -2},
      {2.4, 2},   {2.6, 3},   {-2.6, -3}, {1e30, kI64Max}, {-1e30, kI64Min}, {0x1p63, kI64Max},
      {-0x1p63, kI64Min}, {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.expected) << c.x;
}

TEST(Rounding, RoundDivHalvesAwayFromZeroInEverySign) {
  const __int128 i128Min = -(__int128(~(unsigned __int128)0 >> 1)) - 1;
  const struct {
    __int128 n, d;
    int64_t expected;
  } cases[] = {
      {5, 2, 3},   {-5, 2, -3}, {5, -2, -3}, {-5, -2, 3}, {7, 3, 2},   {8, 3, 3},    {-7, 3, -2},
      {-8, -3, 3}, {1, 3, 0},   {-1, 3, 0},  {1, 2, 1},   {-1, 2, -1}, {0, -5, 0},   {6, 3, 2},
      // Saturation at both ends, and the exact ends themselves.
      {__int128(kI64Max), 1, kI64Max},
      {__int128(kI64Max) + 1, 1, kI64Max},
      {__int128(kI64Min), 1, kI64Min},
      {__int128(kI64Min) - 1, 1, kI64Min},
      {__int128(kI64Min) * 2 - 1, 2, kI64Min},  // -2^63 - 0.5 rounds past the end
      {__int128(kI64Min) * 2 + 1, 2, kI64Min},  // -2^63 + 0.5 rounds onto it
      {i128Min, -1, kI64Max},
      {i128Min, 1, kI64Min},
      {i128Min, i128Min, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundDiv(c.n, c.d), c.expected) << int64_t(c.n) << " / " << int64_t(c.d);
}

TEST(Rounding, MulDivRoundKeepsTheProductExact) {
  const struct {
    int64_t a, b, c, expected;
  } cases[] = {
      {3, 5, 2, 8},
      {-3, 5, 2, -8},
      {kI64Max, kI64Max, kI64Max, kI64Max},
      {kI64Min, kI64Min, kI64Min, kI64Min},
      {kI64Max, 3, 6, kI64Max / 2 + 1},  // (2^63 - 1) / 2 ends in .5
      {kI64Max, 2, 1, kI64Max},
      {kI64Min, 1, -1, kI64Max},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

// ---------------------------------------------------------------- TConversion

TEST(Conversion, ProgramInstances) {
  const TConversion one = MakeConversion1();
  EXPECT_EQ(one.ValMinDriver(), 0);
  EXPECT_EQ(one.ValMaxDriver(), 255);
  EXPECT_EQ(one.ValMinAffichage(), -128);
  EXPECT_EQ(one.ValMaxAffichage(), 127);
  const TConversion zoom = MakeConversionZoom();
  EXPECT_EQ(zoom.ValMinDriver(), 0);
  EXPECT_EQ(zoom.ValMaxDriver(), 200);
  EXPECT_EQ(zoom.ValMinAffichage(), 100);
  EXPECT_EQ(zoom.ValMaxAffichage(), 200);
}

struct ConversionCase {
  const char* name;
  TConversion conversion;
  int32_t value;
  std::string driverText;  // PositionDriver(value)
  int32_t device;          // PositionAffichage(value)
};

TEST(Conversion, BothDirections) {
  const TConversion one = MakeConversion1();
  const TConversion zoom = MakeConversionZoom();
  const TConversion fresh;
  const TConversion large = TConversion(0, 2000000000, -2000000000, 2000000000);
  const TConversion offset = TConversion(10, 20, 0, 100);
  const ConversionCase cases[] = {
      {"one", one, 0, "-128", 128},
      {"one", one, 128, "0", 127},  // 128 is outside the display range: midpoint -1
      {"one", one, 255, "127", 127},
      {"one", one, 300, "172", 127},  // no clamping on the way to the display
      {"one", one, -128, "-256", 0},  // lower display bound, no midpoint
      {"one", one, 127, "-1", 255},   // upper display bound, no midpoint
      {"one", one, -129, "-257", 127},
      {"one", one, 200, "72", 127},
      {"zoom", zoom, 0, "100", 100},
      {"zoom", zoom, 1, "101", 100},  // 100.5 rounds up
      {"zoom", zoom, 200, "200", 200},
      {"zoom", zoom, 150, "175", 100},
      {"zoom", zoom, 101, "151", 2},
      {"zoom", zoom, 100, "150", 0},
      {"zoom", zoom, 99, "150", 100},
      {"zoom", zoom, 201, "201", 100},
      {"fresh", fresh, 0, "0", 0},
      {"fresh", fresh, 12345, "0", 0},
      {"fresh", fresh, -7, "0", 0},
      {"large", large, 1, "-1999999998", 1000000001},  // back: 1000000000.5 rounds up
      {"large", large, 333333333, "-1333333334", 1166666667},
      {"large", large, 1999999999, "1999999998", 2000000000},
      {"large", large, -1999999999, "-5999999998", 1},
      {"large", large, 1234567891, "469135782", 1617283946},
      {"large", large, 2147483647, "2294967294", 1000000000},  // text past the int32 range
      {"large", large, -2147483648, "-6294967296", 1000000000},
      {"offset", offset, 15, "50", 12},  // back: 11.5
      {"offset", offset, 50, "400", 15},
      {"offset", offset, 10, "0", 11},
      {"offset", offset, 0, "-100", 10},
      {"offset", offset, 100, "900", 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.conversion.PositionDriver(c.value), c.driverText) << c.name << " " << c.value;
    EXPECT_EQ(c.conversion.PositionAffichage(c.value), c.device) << c.name << " " << c.value;
  }
}

TEST(Conversion, RoundsTheWholeResultNotEachTerm) {
  // -1 + 0.5: whole -0.5 -> -1, where rounding the quotient first would give 0.
  EXPECT_EQ(TConversion(0, 2, -1, 0).PositionDriver(1), "-1");
  EXPECT_EQ(TConversion(-1, 0, 0, 2).PositionAffichage(1), -1);
  // -0.25 rounds to zero and must not print a sign.
  EXPECT_EQ(TConversion(0, 4, 0, -1).PositionDriver(1), "0");
  EXPECT_EQ(TConversion(0, 4, 0, -1).PositionDriver(-1), "0");
}

TEST(Conversion, TextBeyondInt64) {
  // One device step covers the whole int32 display span: (2^32 - 1)^2 - 2^31.
  const TConversion c = TConversion(-2147483647 - 1, -2147483647, -2147483647 - 1, 2147483647);
  EXPECT_EQ(c.PositionDriver(2147483647), "18446744062972133377");
  EXPECT_EQ(c.PositionDriver(-2147483646), "6442450942");
  EXPECT_EQ(c.PositionAffichage(2147483647), -2147483647);
  EXPECT_EQ(c.PositionAffichage(-2147483647 - 1), -2147483647 - 1);
}

// ---------------------------------------------------------------- TTamponVar

class TamponVarTest : public ::testing::Test {
 protected:
  std::unique_ptr<TTamponVar> owner = std::make_unique<TTamponVar>();
  TTamponVar& t = *owner;

  void Append(std::initializer_list<int32_t> values) {
    for (int32_t v : values) t.SetAjout(v);
  }
  // Fills every slot before the wrap, slot i holding 1000 + i.
  void FillToWrap() {
    for (uint32_t i = 0; i < TTamponVar::kWrapAt; ++i) t.SetAjout(int32_t(1000 + i));
  }
};

TEST_F(TamponVarTest, FreshBuffer) {
  static_assert(!std::is_copy_constructible_v<TTamponVar> && !std::is_copy_assignable_v<TTamponVar>);
  // No slots yet: the buffer grows as values arrive (every slider has one).
  static_assert(sizeof(TTamponVar) < 1024);
  EXPECT_TRUE(t.Vide());
  EXPECT_EQ(t.Speed(), _2TiersDuBuffer);
  EXPECT_EQ(t.Pointeur_Read(), 0u);
  EXPECT_EQ(t.Pointeur_Write(), 0u);
  EXPECT_EQ(t.MAX_pointeur_Read(), 0u);
  EXPECT_EQ(t.MAX_pointeur_Write(), 0u);
  EXPECT_EQ(t.Ajout(), 0);  // nothing appended: no slot before 0 to read
  EXPECT_EQ(t.ExtraitReadOnly(), 0);
  EXPECT_TRUE(t.Vide());
  EXPECT_EQ(t.Pointeur_Read(), 0u);
}

TEST_F(TamponVarTest, SetVideIsIgnored) {
  t.SetVide(false);
  EXPECT_TRUE(t.Vide());
  Append({5});
  t.SetVide(true);
  EXPECT_FALSE(t.Vide());
}

TEST_F(TamponVarTest, DraggedSliderSkipsTheBacklog) {
  constexpr int32_t A = 11, B = 22, C = 33;
  const struct {
    TPointerInBuff speed;
    std::vector<int32_t> taken;
    std::vector<bool> videAfter;
  } cases[] = {
      {_2TiersDuBuffer, {C, C}, {false, true}},
      {_1DemiDuBuffer, {C, C}, {false, true}},  // 1.5 rounds to 2
      {_1TiersDuBuffer, {B, C, C}, {false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    owner = std::make_unique<TTamponVar>();
    TTamponVar& b = *owner;
    b.SetSpeed(c.speed);
    ASSERT_TRUE(b.Vide());  // so the owner writes A at once
    b.SetAjout(A);
    EXPECT_FALSE(b.Vide());
    EXPECT_EQ(b.Pointeur_Write(), 1u);
    b.SetAjout(B);
    b.SetAjout(C);
    EXPECT_EQ(b.Ajout(), C);
    EXPECT_EQ(b.Pointeur_Write(), 3u);
    for (size_t i = 0; i < c.taken.size(); ++i) {
      EXPECT_EQ(b.ExtraitReadOnly(), c.taken[i]) << "take " << i;
      EXPECT_EQ(b.Vide(), c.videAfter[i]) << "take " << i;
    }
    EXPECT_EQ(b.Pointeur_Read(), 2u);
  }
}

TEST_F(TamponVarTest, JumpRoundsHalvesToEven) {
  t.SetSpeed(_1DemiDuBuffer);
  Append({0, 1, 2, 3, 4});
  EXPECT_EQ(t.ExtraitReadOnly(), 2);  // 2.5 -> 2, not 3
  EXPECT_EQ(t.ExtraitReadOnly(), 4);  // 2 + 1.5 -> 2 + 2
  Append({5, 6, 7, 8});
  EXPECT_EQ(t.ExtraitReadOnly(), 6);  // 4 + 2.5 -> 4 + 2
  EXPECT_FALSE(t.Vide());
}

TEST_F(TamponVarTest, WriteWrapsAfterSlot65534) {
  int maxWriteEvents = 0;
  uint32_t writeSeenByEvent = 0;
  t.ONMAX_Pointeur_Writechange = [&](TTamponVar& s) {
    ++maxWriteEvents;
    EXPECT_EQ(s.MAX_pointeur_Write(), 65535u);
    writeSeenByEvent = s.Pointeur_Write();
  };
  FillToWrap();
  EXPECT_EQ(t.Pointeur_Write(), 65535u);
  EXPECT_EQ(t.Ajout(), 1000 + 65534);
  EXPECT_EQ(maxWriteEvents, 0);

  t.SetAjout(-9);
  EXPECT_EQ(maxWriteEvents, 1);
  EXPECT_EQ(writeSeenByEvent, 65535u);  // fired before the pointer restarts
  EXPECT_EQ(t.MAX_pointeur_Write(), 65535u);
  EXPECT_EQ(t.Pointeur_Write(), 1u);
  EXPECT_EQ(t.Ajout(), -9);
  t.SetAjout(-10);
  EXPECT_EQ(t.Pointeur_Write(), 2u);
  EXPECT_EQ(maxWriteEvents, 1);
}

TEST_F(TamponVarTest, ReaderAtTheEndFollowsTheWrappedWriter) {
  for (TPointerInBuff speed : {_1TiersDuBuffer, _1DemiDuBuffer, _2TiersDuBuffer}) {
    SCOPED_TRACE(speed);
    owner = std::make_unique<TTamponVar>();
    TTamponVar& b = *owner;
    b.SetSpeed(speed);
    for (uint32_t i = 0; i < TTamponVar::kWrapAt; ++i) b.SetAjout(int32_t(1000 + i));
    for (int guard = 0; b.Pointeur_Read() != 65534 && guard < 100; ++guard) {
      const uint32_t r = b.Pointeur_Read();
      const int32_t taken = b.ExtraitReadOnly();
      ASSERT_GT(b.Pointeur_Read(), r);
      EXPECT_EQ(taken, int32_t(1000 + b.Pointeur_Read()));
    }
    ASSERT_EQ(b.Pointeur_Read(), 65534u);

    b.SetAjout(-9);  // wraps: w = 1, the reader is past it
    EXPECT_EQ(b.ExtraitReadOnly(), -9);
    EXPECT_EQ(b.Pointeur_Read(), 0u);
    EXPECT_EQ(b.MAX_pointeur_Read(), 0u);  // the reader itself never wrapped
  }
}

TEST_F(TamponVarTest, EventOrder) {
  std::vector<std::string> log;
  auto state = [](const TTamponVar& s) {
    return " r" + std::to_string(s.Pointeur_Read()) + " w" + std::to_string(s.Pointeur_Write()) +
           (s.Vide() ? " vide" : " full");
  };
  t.ONTableauViderchange = [&](TTamponVar& s) { log.push_back("vider" + state(s)); };
  t.ONPointeur_Readchange = [&](TTamponVar& s) { log.push_back("read" + state(s)); };
  t.ONPointeur_Writechange = [&](TTamponVar& s) { log.push_back("write" + state(s)); };
  t.ONMAX_Pointeur_Readchange = [&](TTamponVar&) { log.push_back("maxread"); };
  t.ONMAX_Pointeur_Writechange = [&](TTamponVar& s) { log.push_back("maxwrite" + state(s)); };

  Append({1, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"write r0 w1 vide", "vider r0 w1 full", "write r0 w2 full",
                                           "vider r0 w2 full"}));
  log.clear();
  t.ExtraitReadOnly();  // r0 -> 1
  t.ExtraitReadOnly();  // r1 = w - 1: empties
  EXPECT_EQ(log, (std::vector<std::string>{"read r0 w2 full", "read r1 w2 full", "vider r1 w2 vide"}));

  for (uint32_t i = 2; i < TTamponVar::kWrapAt; ++i) t.SetAjout(0);
  log.clear();
  t.SetAjout(3);
  EXPECT_EQ(log, (std::vector<std::string>{"maxwrite r1 w65535 full", "write r1 w1 full", "vider r1 w1 full"}));
}

// ---------------------------------------------------------------- TCheckSum_Halvorn

using Lines = std::vector<std::string>;

TEST(CheckSum, Sum) {
  const struct {
    Lines list;
    uint32_t expected;
  } cases[] = {
      {{}, 128},                           // empty text still counts once
      {{"abc"}, 97},                       // no "CheckSum": the first character alone
      {{"\xC8" "bc"}, 128},                // code 200 counts 128
      {{"\x7F"}, 127},
      {{"abc", "CheckSum=Null"}, 481},     // 97 twice, 98, 99, 13, 10, 67
      {{"abc", "checksum=Null"}, 97},      // the end marker is case-sensitive
      {{"\xC8\xFF" "CheckSum"}, 128 + 128 + 128 + 67},
      {{"", "CheckSum=1"}, 13 + 13 + 10 + 67},
      {{"a=MyCheckSumTool", "CheckSum=Null"}, 97 + 97 + 61 + 77 + 121 + 67},
  };
  for (const auto& c : cases) EXPECT_EQ(TCheckSum_Halvorn::Sum(c.list), c.expected) << ::testing::PrintToString(c.list);
}

TEST(CheckSum, SumOverflowsPast32Bits) {
  // 2^25 characters of weight 128 before "CheckSum": 128 * 2^25 = 2^32 before adjusting
  // one of them; the first counts twice and the final 'C' counts 67.
  constexpr size_t kBefore = size_t(1) << 25;
  const struct {
    char adjusted;
    bool overflows;
  } cases[] = {{'<', false}, {'=', true}};  // 4294967295 and 4294967296
  for (const auto& c : cases) {
    std::string line(kBefore - 1 + 8, '\xC8');
    line[1000] = c.adjusted;
    line.replace(kBefore - 1, 8, "CheckSum");
    Lines list;
    list.push_back(std::move(line));
    list.push_back("CheckSum=1");
    if (c.overflows) {
      EXPECT_THROW(TCheckSum_Halvorn::Sum(list), std::overflow_error);
    } else {
      EXPECT_EQ(TCheckSum_Halvorn::Sum(list), 4294967295u);
    }
    // A check that cannot sum ends silently.
    TCheckSum_Halvorn check;
    check.SetStringlist_With_CheckSum(list);
    EXPECT_EQ(check.InvalideFile(), !c.overflows);  // 1 is wrong when the sum exists
  }
}

class CheckSumTest : public ::testing::Test {
 protected:
  TCheckSum_Halvorn check;
  int events = 0;

  void SetUp() override {
    check.OnInvalideFileNotifyChange = [this](TCheckSum_Halvorn& s) {
      EXPECT_EQ(&s, &check);
      EXPECT_TRUE(s.InvalideFile());
      ++events;
    };
  }
  void Stamp(Lines& list) {
    check.SetRead_or_Write(TTypeReadWrite::_Write);
    check.SetStringlist_With_CheckSum(list);
  }
  // Whether a fresh check of list passes, and no event when it does.
  static bool Verifies(Lines list) {
    TCheckSum_Halvorn fresh;
    int fired = 0;
    fresh.OnInvalideFileNotifyChange = [&](TCheckSum_Halvorn&) { ++fired; };
    fresh.SetStringlist_With_CheckSum(list);
    EXPECT_EQ(fired, fresh.InvalideFile() ? 1 : 0);
    return !fresh.InvalideFile();
  }
};

TEST_F(CheckSumTest, Defaults) {
  EXPECT_EQ(check.Read_or_Write(), TTypeReadWrite::_Read);
  EXPECT_EQ(check.Stringlist_With_CheckSum(), nullptr);
  EXPECT_FALSE(check.InvalideFile());
  EXPECT_EQ(TCheckSum_Halvorn::kInvalidFileMessage, "Invalid ini file");
}

TEST_F(CheckSumTest, StampAppendsTheSumAndVerifies) {
  Lines list{"abc"};
  Stamp(list);
  EXPECT_EQ(list, (Lines{"abc", "CheckSum=481"}));
  EXPECT_EQ(check.Stringlist_With_CheckSum(), &list);
  EXPECT_EQ(events, 0);

  Lines ini{"[Main]", "Brightness=128", "Name=Caf\xE9"};
  Stamp(ini);
  ASSERT_EQ(ini.size(), 4u);
  EXPECT_TRUE(Verifies(ini));
  Lines tampered = ini;
  tampered[1] = "Brightness=129";
  EXPECT_FALSE(Verifies(tampered));
  tampered = ini;
  tampered[3] += "0";
  EXPECT_FALSE(Verifies(tampered));
}

TEST_F(CheckSumTest, ReadLeavesTheListAlone) {
  Lines list{"abc", "CheckSum=1"};
  check.SetStringlist_With_CheckSum(list);
  EXPECT_EQ(list, (Lines{"abc", "CheckSum=1"}));
  EXPECT_EQ(check.Stringlist_With_CheckSum(), &list);
  EXPECT_TRUE(check.InvalideFile());
  EXPECT_EQ(events, 1);
}

TEST_F(CheckSumTest, EarlierCheckSumTextEndsTheSummedText) {
  Lines list{"Tool=MyCheckSumTool", "Brightness=128"};
  Stamp(list);
  EXPECT_EQ(list.back(), "CheckSum=" + std::to_string(84 + 84 + 111 + 111 + 108 + 61 + 77 + 121 + 67));
  EXPECT_TRUE(Verifies(list));
  // Past the end of the summed text nothing is protected; before it everything is.
  Lines after = list;
  after[1] = "Brightness=0";
  EXPECT_TRUE(Verifies(after));
  Lines before = list;
  before[0] = "Tool=MCheckSumTool";
  EXPECT_FALSE(Verifies(before));
}

TEST_F(CheckSumTest, NameIsFoundInAnyCaseButOnlyExactCaseEndsTheText) {
  EXPECT_TRUE(Verifies({"abc", "checksum=97"}));
  EXPECT_FALSE(Verifies({"abc", "CHECKSUM=481"}));
  EXPECT_TRUE(Verifies({"abc", "CheckSum=481"}));
  // The first named line is the one compared.
  EXPECT_TRUE(Verifies({"abc", "CheckSum=481", "CheckSum=5"}));
  EXPECT_FALSE(Verifies({"abc", "CheckSum=5", "CheckSum=481"}));
}

TEST_F(CheckSumTest, UncheckableListsPassSilently) {
  const Lines cases[] = {
      {"abc"},
      {},
      {"abc", "CheckSum"},  // no "=": no name
      {"abc", "CheckSum=Null"},
      {"abc", "CheckSum="},
      {"abc", "CheckSum= 481"},
      {"abc", "CheckSum=+481"},
      {"abc", "CheckSum=481 "},
      {"abc", "CheckSum=0x1E1"},
      {"abc", "CheckSum=99999999999999999999"},
      {"abc", "CheckSum =481"},  // the name is "CheckSum "
  };
  for (const Lines& list : cases) EXPECT_TRUE(Verifies(list)) << ::testing::PrintToString(list);
  // A value read as a number is compared, whatever its sign or size.
  EXPECT_FALSE(Verifies({"abc", "CheckSum=-481"}));
  EXPECT_FALSE(Verifies({"abc", "CheckSum=4294967777"}));
}

TEST_F(CheckSumTest, FailureLatches) {
  Lines bad{"abc", "CheckSum=480"};
  Lines good{"abc", "CheckSum=481"};
  check.SetStringlist_With_CheckSum(bad);
  check.SetStringlist_With_CheckSum(bad);
  EXPECT_EQ(events, 2);
  check.SetStringlist_With_CheckSum(good);
  EXPECT_TRUE(check.InvalideFile());
  EXPECT_EQ(events, 2);
  EXPECT_EQ(check.Stringlist_With_CheckSum(), &good);
}

}  // namespace
