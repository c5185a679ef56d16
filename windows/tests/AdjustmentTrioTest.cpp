#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeRegisterSink.h"
#include "model/Conversion.h"
#include "common/ManualTimer.h"
#include "windows/AdjustmentTrio.h"
#include "windows/ChannelPointer.h"

namespace {

using Wire = std::vector<std::string>;

const uint16_t kVPOSM = RowOf("VPOSM");
const uint16_t kCONTRM = RowOf("CONTRM");
const uint16_t kHSIZM = RowOf("HSIZM");
const uint16_t kHUEM = RowOf("HUEM");
const uint16_t kDIVM = RowOf("DIVM");
const uint16_t kPHASEM = RowOf("PHASEM");
const uint16_t kZMVSZP = RowOf("ZMVSZP");
const uint16_t kALEV = RowOf("ALEV");
const uint16_t kABAL = RowOf("ABAL");

// What the trio last showed on each control; "" and -1 for never.
class RecordingView : public IAdjustmentView {
 public:
  RecordingView(size_t bars, size_t edits) : barPositions(bars, -1), editTexts(edits) {}
  void SetEditText(size_t edit, const std::string& text) override { editTexts.at(edit) = text; }
  void SetBarPosition(size_t bar, int32_t position) override { barPositions.at(bar) = position; }
  std::vector<int32_t> barPositions;
  std::vector<std::string> editTexts;
};

const TConversion kConversion1 = MakeConversion1();
const TConversion kConversionZoom = MakeConversionZoom();

TEST(AdjustmentTrio, EveryScrollEventWritesAndTheMarkerFollowsTheEnd) {
  FakeRegisterSink sink;
  AdjustmentTrio trio(sink, {.row = kHUEM, .bars = 1, .edits = 1});
  const struct {
    int32_t position;
    bool end;
    Wire wire;
    bool dragging;
  } events[] = {
      {41, false, {"41HU"}, true},  // an arrow step ...
      {41, true, {"41HU"}, false},  // ... and its end
      {30, false, {"30HU"}, true},  // a drag
      {31, false, {"31HU"}, true},
      {33, false, {"33HU"}, true},
      {33, true, {"33HU"}, false},
      {0, true, {"0HU"}, false},    // an end alone still writes
      {-1, false, {}, false},       // no device value
  };
  for (const auto& e : events) {
    trio.Scroll(0, e.position, e.end);
    EXPECT_EQ(sink.Take(), e.wire) << e.position;
    EXPECT_EQ(trio.Dragging(0), e.dragging) << e.position;
  }
}

TEST(AdjustmentTrio, EnterWritesInRangeRestoresOutOfRangeAndRefusesText) {
  struct Row {
    const char* name;
    AdjustmentTrioSpec spec;
    uint32_t current;
  };
  const Row vpos{"vpos", {.row = kVPOSM, .conversion = &kConversion1, .editMin = -128, .editMax = 127}, 128};
  const Row contrast{"contrast", {.row = kCONTRM, .conversion = &kConversion1, .editMin = -128, .editMax = 127}, 140};
  const Row hsize{"hsize", {.row = kHSIZM, .editMin = 0, .editMax = 255}, 77};
  const Row clock{"clock", {.row = kDIVM, .editMin = 512, .editMax = 2800}, 1656};
  const Row phase{"phase", {.row = kPHASEM, .editMin = 0, .editMax = 31}, 16};
  const Row zoom{"zoom", {.row = kZMVSZP, .conversion = &kConversionZoom, .editMin = 105, .editMax = 200}, 60};
  const struct {
    const Row& row;
    const char* text;
    Wire wire;
    const char* message;
  } cases[] = {
      {vpos, "-20", {"108VP"}, ""},
      {vpos, " -20 ", {"108VP"}, ""},
      {vpos, "+0", {"128VP"}, ""},
      {vpos, "-128", {"0VP"}, ""},
      {vpos, "127", {"255VP"}, ""},
      {vpos, "128", {"128VP"}, ""},  // out of range: the current value again
      {vpos, "-129", {"128VP"}, ""},
      {contrast, "300", {"140CT"}, ""},
      {contrast, "4x", {}, "'4x' is not a valid integer value"},
      {contrast, "", {}, "'' is not a valid integer value"},
      {contrast, "1.5", {}, "'1.5' is not a valid integer value"},
      {contrast, "99999999999", {}, "'99999999999' is not a valid integer value"},
      {hsize, "0", {"0HW"}, ""},
      {hsize, "255", {"255HW"}, ""},
      {hsize, "-1", {"77HW"}, ""},
      {hsize, "256", {"77HW"}, ""},
      {clock, "2000", {"2000MC"}, ""},
      {clock, "512", {"512MC"}, ""},
      {clock, "2800", {"2800MC"}, ""},
      {clock, "511", {"1656MC"}, ""},
      {clock, "2801", {"1656MC"}, ""},
      {clock, "65535", {"1656MC"}, ""},
      {phase, "31", {"31MP"}, ""},
      {phase, "40", {"16MP"}, ""},
      {zoom, "150", {"100zs"}, ""},
      {zoom, "105", {"10zs"}, ""},
      {zoom, "200", {"200zs"}, ""},
      {zoom, "120", {"40zs"}, ""},
      {zoom, "104", {"60zs"}, ""},  // would be device 8, below the register's range
      {zoom, "100", {"60zs"}, ""},
      {zoom, "90", {"60zs"}, ""},   // never the display's middle
      {zoom, "250", {"60zs"}, ""},
  };
  for (const auto& c : cases) {
    FakeRegisterSink sink;
    sink.values[c.row.spec.row] = c.row.current;
    AdjustmentTrio trio(sink, c.row.spec);
    std::string message;
    trio.OnRefusal = [&](const std::string& m) { message = m; };
    trio.Enter(0, c.text);
    EXPECT_EQ(sink.Take(), c.wire) << c.row.name << " \"" << c.text << '"';
    EXPECT_EQ(message, c.message) << c.row.name << " \"" << c.text << '"';
  }
}

TEST(AdjustmentTrio, ScaledBarsAndDecimalEdits) {
  const uint16_t trans = RowOf("LTRANS1M");
  const uint16_t fade = RowOf("LLOGODUR");
  FakeRegisterSink sink;
  sink.values[trans] = 9;
  sink.values[fade] = 120;

  // A bar in tenths of the device unit.
  AdjustmentTrio transparency(sink, {.row = trans, .editMin = 0, .editMax = 15, .barScale = 10});
  RecordingView transparencyView(1, 1);
  transparency.SetView(&transparencyView);
  transparency.Scroll(0, 149, true);
  transparency.Scroll(0, 5, true);
  transparency.Enter(0, "15");
  transparency.Enter(0, "16");
  EXPECT_EQ(sink.Take(), (Wire{"14TL", "0TL", "15TL", "9TL"}));
  transparency.Echo(12);
  EXPECT_EQ(transparencyView.barPositions[0], 120);
  EXPECT_EQ(transparencyView.editTexts[0], "12");

  // Hundredths read and shown as seconds; text that is not a number is rewritten, not refused.
  AdjustmentTrio seconds(sink, {.row = fade, .editMin = 15, .editMax = 255, .places = 2, .decimalSeparator = ',',
                                .rewriteRefused = true});
  RecordingView secondsView(1, 1);
  seconds.SetView(&secondsView);
  bool refused = false;
  seconds.OnRefusal = [&](const std::string&) { refused = true; };
  const struct {
    const char* text;
    Wire wire;
  } entries[] = {{"1.5", {"150Ld"}}, {"1,5", {"150Ld"}}, {"0.15", {"15Ld"}}, {"2.55", {"255Ld"}},
                 {"0.1", {"120Ld"}}, {"2.56", {"120Ld"}}, {"3", {"120Ld"}},   {"x", {"120Ld"}},
                 {"0.155", {"120Ld"}}};
  for (const auto& e : entries) {
    seconds.Enter(0, e.text);
    EXPECT_EQ(sink.Take(), e.wire) << e.text;
  }
  EXPECT_FALSE(refused);
  const struct {
    uint32_t value;
    const char* text;
  } shown[] = {{150, "1,5"}, {15, "0,15"}, {100, "1"}, {120, "1,2"}};
  for (const auto& e : shown) {
    seconds.Echo(e.value);
    EXPECT_EQ(secondsView.editTexts[0], e.text) << e.value;
    EXPECT_EQ(secondsView.barPositions[0], int32_t(e.value));
  }
}

TEST(AdjustmentTrio, EchoSetsEveryEditAndEveryBarNotBeingDragged) {
  FakeRegisterSink sink;
  AdjustmentTrio trio(sink, {.row = kVPOSM, .bars = 2, .edits = 2, .conversion = &kConversion1,
                             .editMin = -128, .editMax = 127});
  RecordingView view(2, 2);
  trio.SetView(&view);
  trio.Show(128);
  EXPECT_EQ(view.editTexts, (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(view.barPositions, (std::vector<int32_t>{128, 128}));

  trio.Scroll(1, 100, false);  // the operator holds the second bar
  trio.Echo(108);
  EXPECT_EQ(view.editTexts, (std::vector<std::string>{"-20", "-20"}));
  EXPECT_EQ(view.barPositions, (std::vector<int32_t>{108, 128}));
  trio.Scroll(1, 100, true);
  trio.Echo(100);
  EXPECT_EQ(view.editTexts, (std::vector<std::string>{"-28", "-28"}));
  EXPECT_EQ(view.barPositions, (std::vector<int32_t>{100, 100}));
  EXPECT_EQ(sink.Take(), (Wire{"100VP", "100VP"}));  // the echoes wrote nothing

  // Decimal rows show the device value itself.
  AdjustmentTrio clock(sink, {.row = kDIVM, .editMin = 512, .editMax = 2800});
  RecordingView clockView(1, 1);
  clock.SetView(&clockView);
  clock.Echo(2000);
  EXPECT_EQ(clockView.editTexts[0], "2000");
  EXPECT_EQ(clockView.barPositions[0], 2000);
}

// A rule of its own takes the operator's input; the trio writes nothing and holds no thumb.
TEST(AdjustmentTrio, ARuleTakesScrollsAndEnterInsteadOfWriting) {
  struct Rule : IAdjustmentRule {
    void Scrolled(size_t bar, int32_t position) override {
      calls.push_back("scroll " + std::to_string(bar) + " " + std::to_string(position));
    }
    void Entered(size_t edit, std::string_view text) override {
      calls.push_back("enter " + std::to_string(edit) + " " + std::string(text));
    }
    std::vector<std::string> calls;
  } rule;
  FakeRegisterSink sink;
  ManualTimer timer;
  AdjustmentTrio trio(sink, {.row = kHUEM, .bars = 2, .edits = 1});
  trio.SetPacing(timer);
  RecordingView view(2, 1);
  trio.SetView(&view);
  trio.SetRule(&rule);

  trio.Hold(0);
  trio.Scroll(0, 40, false);
  trio.Scroll(0, 41, false);
  trio.Scroll(0, 41, true);  // the release
  trio.Scroll(1, 7, false);  // an arrow step ...
  trio.Scroll(1, 7, true);   // ... and its end
  trio.Scroll(0, -1, false);
  trio.Enter(0, "x9");
  trio.Enter(1, "9");  // no such edit
  EXPECT_EQ(rule.calls, (std::vector<std::string>{"scroll 0 40", "scroll 0 41", "scroll 1 7", "enter 0 x9"}));
  EXPECT_FALSE(trio.Dragging(0));
  EXPECT_TRUE(sink.Take().empty());
  EXPECT_EQ(view.barPositions, (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(view.editTexts[0], "");

  trio.SetRule(nullptr);  // the trio's own rule again
  trio.Scroll(0, 12, true);
  EXPECT_EQ(sink.Take(), (Wire{"12HU"}));
}

// A page's per-channel audio rows over one channel pointer: a level trio and a paced balance
// trio per channel, each balance with its own echo timer.
class AudioRows : public ::testing::Test {
 protected:
  AudioRows() : pointer(sink, pointerTimer) {
    for (uint32_t ch = 1; ch <= 8; ++ch) {
      level.push_back(std::make_unique<AdjustmentTrio>(sink, AdjustmentTrioSpec{.row = kALEV, .editMin = 0, .editMax = 64}));
      level.back()->SetChannel(pointer, ch);
      balance.push_back(std::make_unique<AdjustmentTrio>(sink, AdjustmentTrioSpec{.row = kABAL, .editMin = 0, .editMax = 64}));
      balance.back()->SetChannel(pointer, ch);
      balance.back()->SetPacing(balanceTimers[ch - 1]);
    }
  }

  AdjustmentTrio& Level(uint32_t ch) { return *level[ch - 1]; }
  AdjustmentTrio& Balance(uint32_t ch) { return *balance[ch - 1]; }
  // The device's PCHAN report as the model's mirror holds it.
  void ReportPCHAN(uint32_t ch) {
    sink.values[VAR_PCHAN] = ch;
    pointer.PCHANReported(ch, false);
  }
  // An ABAL echo goes to the balance row of the PCHAN in force.
  void EchoABAL(uint32_t value) {
    const uint32_t ch = sink.values[VAR_PCHAN];
    if (ch >= 1 && ch <= 8) Balance(ch).Echo(value);
  }
  void Drag(AdjustmentTrio& trio, std::initializer_list<int32_t> positions) {
    for (int32_t p : positions) trio.Scroll(0, p, false);
  }

  FakeRegisterSink sink;
  ManualTimer pointerTimer;
  ChannelPointer pointer;
  ManualTimer balanceTimers[8];
  std::vector<std::unique_ptr<AdjustmentTrio>> level;
  std::vector<std::unique_ptr<AdjustmentTrio>> balance;
};

TEST_F(AudioRows, LevelDragPointsOnceThenWritesEveryEvent) {
  ReportPCHAN(1);
  Drag(Level(4), {31, 32, 33});
  Level(4).Scroll(0, 33, true);
  EXPECT_EQ(sink.Take(), (Wire{"4PC", "31AL", "32AL", "33AL", "33AL"}));
}

TEST_F(AudioRows, OutOfRangeRestoresTheChannelsOwnValue) {
  // The mirror points at channel 1 (level 50); channel 6 is at 20.
  ReportPCHAN(1);
  sink.channels[{kALEV, 1}] = 50;
  sink.channels[{kALEV, 6}] = 20;
  sink.channels[{kABAL, 1}] = 40;
  sink.channels[{kABAL, 2}] = 12;
  Level(6).Enter(0, "70");
  EXPECT_EQ(sink.Take(), (Wire{"6PC", "20AL"}));
  Level(6).Enter(0, "-1");
  EXPECT_EQ(sink.Take(), (Wire{"20AL"}));
  Balance(2).Enter(0, "65");
  EXPECT_EQ(sink.Take(), (Wire{"2PC", "12AB"}));
  Level(1).Enter(0, "64");
  EXPECT_EQ(sink.Take(), (Wire{"1PC", "64AL"}));
}

TEST_F(AudioRows, AFastBalanceDragSendsTheFirstThenTheNewestTwice) {
  ReportPCHAN(1);
  Drag(Balance(2), {30, 33, 36});
  EXPECT_EQ(sink.Take(), (Wire{"2PC", "30AB"}));
  ReportPCHAN(2);
  EchoABAL(30);
  EXPECT_EQ(sink.Take(), (Wire{"36AB"}));
  EchoABAL(36);
  EXPECT_EQ(sink.Take(), (Wire{"36AB"}));
  EchoABAL(36);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(AudioRows, AMoveWaitsWhileTheLastWriteIsInFlight) {
  ReportPCHAN(1);
  Drag(Balance(2), {30, 33, 36});
  EXPECT_EQ(sink.Take(), (Wire{"2PC", "30AB"}));
  ReportPCHAN(2);
  EchoABAL(30);
  EXPECT_EQ(sink.Take(), (Wire{"36AB"}));
  EchoABAL(36);
  EXPECT_EQ(sink.Take(), (Wire{"36AB"}));  // the emptying take hands out the newest again
  // The buffer is empty, but that write is still in flight: a new move waits for its echo.
  Balance(2).Scroll(0, 41, false);
  Balance(2).Scroll(0, 41, true);
  EXPECT_EQ(sink.Take(), Wire{});
  EchoABAL(36);
  EXPECT_EQ(sink.Take(), (Wire{"41AB"}));
  EchoABAL(41);
  EXPECT_EQ(sink.Take(), (Wire{"41AB"}));
  EchoABAL(41);
  EXPECT_EQ(sink.Take(), Wire{});

  // Nothing in flight: the next move goes out at once, and a typed value joins the queue.
  Balance(2).Scroll(0, 40, false);
  EXPECT_EQ(sink.Take(), (Wire{"40AB"}));
  Balance(2).Enter(0, "20");
  EXPECT_EQ(sink.Take(), Wire{});
  EchoABAL(40);
  EXPECT_EQ(sink.Take(), (Wire{"20AB"}));
}

TEST_F(AudioRows, EachChannelReleasesItsOwnPendingBalance) {
  ReportPCHAN(1);
  Drag(Balance(2), {30, 33, 36});
  EXPECT_EQ(sink.Take(), (Wire{"2PC", "30AB"}));
  // A level typed on channel 6 moves the pointer before the balance echo comes back.
  Level(6).Enter(0, "10");
  EXPECT_EQ(sink.Take(), (Wire{"6PC", "10AL"}));
  Drag(Balance(6), {50, 55});
  EXPECT_EQ(sink.Take(), (Wire{"50AB"}));  // channel 6's own buffer was empty
  // The device answers in order: PC2, AB30 (channel 2), PC6, AL10, AB50 (channel 6).
  ReportPCHAN(2);
  EchoABAL(30);
  EXPECT_EQ(sink.Take(), (Wire{"2PC", "36AB"}));
  ReportPCHAN(6);
  EchoABAL(50);
  EXPECT_EQ(sink.Take(), (Wire{"6PC", "55AB"}));
  ReportPCHAN(2);
  EchoABAL(36);
  EXPECT_EQ(sink.Take(), (Wire{"2PC", "36AB"}));
  ReportPCHAN(6);
  EchoABAL(55);
  EXPECT_EQ(sink.Take(), (Wire{"6PC", "55AB"}));
  ReportPCHAN(2);
  EchoABAL(36);
  ReportPCHAN(6);
  EchoABAL(55);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(AudioRows, ALostEchoIsTakenAsComeAfterTheTimeOut) {
  ReportPCHAN(2);
  ManualTimer& timer = balanceTimers[1];
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_FALSE(timer.Enabled());
  Drag(Balance(2), {30, 33});
  EXPECT_EQ(sink.Take(), (Wire{"30AB"}));
  EXPECT_TRUE(timer.Enabled());
  timer.Fire();
  EXPECT_EQ(sink.Take(), (Wire{"33AB"}));
  timer.Fire();
  EXPECT_EQ(sink.Take(), (Wire{"33AB"}));
  timer.Fire();
  EXPECT_EQ(sink.Take(), Wire{});
  EXPECT_FALSE(timer.Enabled());
  // Nothing in flight any more: the next move goes out at once.
  Balance(2).Scroll(0, 34, false);
  EXPECT_EQ(sink.Take(), (Wire{"34AB"}));
  // An echo stops the clock only to start it again for the released value.
  Balance(2).Scroll(0, 35, false);
  const int starts = timer.Starts();
  EchoABAL(34);
  EXPECT_EQ(sink.Take(), (Wire{"35AB"}));
  EXPECT_EQ(timer.Starts(), starts + 1);
}

TEST_F(AudioRows, ALinkDropForgetsPendingBalances) {
  ReportPCHAN(2);
  Drag(Balance(2), {30, 33, 36});
  EXPECT_EQ(sink.Take(), (Wire{"30AB"}));
  pointer.LinkDropped();
  for (auto& trio : balance) trio->LinkDropped();
  EXPECT_FALSE(balanceTimers[1].Enabled());
  EchoABAL(30);  // a late echo after reconnection
  balanceTimers[1].Fire();
  EXPECT_EQ(sink.Take(), Wire{});
  // The pointer forgot too: the next write names its channel.
  Balance(2).Scroll(0, 40, false);
  EXPECT_EQ(sink.Take(), (Wire{"2PC", "40AB"}));
}

TEST_F(AudioRows, NothingStaysPendingWhileTheLinkDropsWrites) {
  ReportPCHAN(2);
  sink.linkUp = false;
  Drag(Balance(2), {30, 33});
  Balance(2).Scroll(0, 33, true);
  Level(2).Enter(0, "5");
  EXPECT_EQ(sink.Take(), Wire{});
  EXPECT_FALSE(balanceTimers[1].Enabled());
  sink.linkUp = true;
  EchoABAL(33);
  EXPECT_EQ(sink.Take(), Wire{});
  Balance(2).Scroll(0, 35, false);
  EXPECT_EQ(sink.Take(), (Wire{"35AB"}));

  // A release the link drops (a picture transfer began) forgets the rest.
  Drag(Balance(2), {36, 37});
  sink.linkUp = false;
  EchoABAL(35);
  sink.linkUp = true;
  EchoABAL(35);
  EXPECT_EQ(sink.Take(), Wire{});
  Balance(2).Scroll(0, 38, false);
  EXPECT_EQ(sink.Take(), (Wire{"38AB"}));
}

TEST_F(AudioRows, AnAllChannelReportShownDoesNotRelease) {
  ReportPCHAN(2);
  RecordingView view(1, 1);
  Balance(2).SetView(&view);
  Drag(Balance(2), {30, 33});
  EXPECT_EQ(sink.Take(), (Wire{"30AB"}));
  Balance(2).Show(40);
  EXPECT_EQ(sink.Take(), Wire{});
  EXPECT_EQ(view.editTexts[0], "40");
  EXPECT_EQ(view.barPositions[0], -1);  // held by the operator
}

}  // namespace
