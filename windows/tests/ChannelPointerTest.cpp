/*
 * Checks when a write to a channel has to be preceded by a PCHAN write that points the device
 * there. Scripted sequences feed a ChannelPointer with writes, reports, dump lines, time-outs and
 * link changes, and the writes that reach the fake sink are compared after every step. A second
 * test watches the echo timer itself. The timer is fired by hand, so nothing waits in real time.
 * Steps build on what the pointer learnt from earlier ones, so their order within a sequence
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeRegisterSink.h"
#include "common/ManualTimer.h"
#include "windows/ChannelPointer.h"

namespace {

using Wire = std::vector<std::string>;

const uint16_t kALEV = RowOf("ALEV");

enum Kind {
  Write,     // a level of 7 to channel arg
  Report,    // a PCHAN report
  DumpLine,  // a PCHAN line of a register dump
  Timeout,   // the echo time-out elapses
  Drop,      // the link dropped
  LinkDown,  // the model drops writes from now on
  LinkUp,
};

struct Step {
  Kind kind;
  // The channel for Write, Report and DumpLine; the other kinds ignore it and pass 0.
  uint32_t arg;
  // What this step alone must send. For a Write, an empty list also means that the call has to
  // return false.
  Wire wire;
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

TEST(ChannelPointer, WritesPCHANOnlyWhereTheDevicePointsElsewhere) {
  // Echoes have to be matched to writes in order, not by channel alone. After writes to 6, 2 and
  // 6, the reports 6 and 2 answer the first two, and the device is about to end at 6. Were the
  // first 6 taken for the last write's echo, the 2 would look like a move by someone else, and the
  // next level for channel 2 would go out without 2PC and land on channel 6.
  const Sequence sequences[] = {
      {"unknown at start, then the written value, then the reports",
       {{Write, 3, {"3PC", "7AL"}},
        {Write, 3, {"7AL"}},
        {Report, 3, {}},
        {Write, 3, {"7AL"}},
        {Write, 5, {"5PC", "7AL"}},
        {Report, 5, {}},
        {Report, 1, {}},  // someone else moved it
        {Write, 5, {"5PC", "7AL"}},
        {Write, 1, {"1PC", "7AL"}}}},
      {"a report learnt without writing",
       {{Report, 2, {}}, {Write, 2, {"7AL"}}, {Report, 0, {}}, {Write, 2, {"2PC", "7AL"}}}},
      {"reports before the echo answer earlier writes",
       {{Write, 3, {"3PC", "7AL"}},
        {Report, 6, {}},
        {Write, 3, {"7AL"}},
        {Report, 3, {}},
        {Report, 6, {}},
        {Write, 3, {"3PC", "7AL"}}}},
      {"a second write before the first echo: the first echo is not it",
       {{Write, 3, {"3PC", "7AL"}},
        {Write, 5, {"5PC", "7AL"}},
        {Report, 3, {}},
        {Write, 5, {"7AL"}},
        {Report, 5, {}},
        {Report, 4, {}},
        {Write, 4, {"7AL"}}}},
      {"the echo of an earlier write to the same channel is not the last write's",
       {{Write, 6, {"6PC", "7AL"}},
        {Write, 2, {"2PC", "7AL"}},
        {Write, 6, {"6PC", "7AL"}},
        {Report, 6, {}},
        {Report, 2, {}},  // the device is at 6 by now
        {Write, 2, {"2PC", "7AL"}},
        {Report, 6, {}},
        {Report, 2, {}},
        {Write, 2, {"7AL"}}}},
      {"a lost echo: unknown after the time-out",
       {{Write, 3, {"3PC", "7AL"}},
        {Timeout, 0, {}},
        {Write, 3, {"3PC", "7AL"}},
        {Report, 3, {}},
        {Timeout, 0, {}},  // the echo came: nothing elapses any more
        {Write, 3, {"7AL"}}}},
      {"a late echo after the time-out is an ordinary report",
       {{Write, 3, {"3PC", "7AL"}}, {Timeout, 0, {}}, {Report, 3, {}}, {Write, 3, {"7AL"}}}},
      {"a dropped link forgets what was reported and what was written",
       {{Report, 4, {}},
        {Write, 4, {"7AL"}},
        {Drop, 0, {}},
        {Write, 4, {"4PC", "7AL"}},
        {Drop, 0, {}},
        {Timeout, 0, {}},
        {Write, 4, {"4PC", "7AL"}},
        {Report, 4, {}},
        {Write, 4, {"7AL"}}}},
      {"after a drop the next report is followed again",
       {{Write, 2, {"2PC", "7AL"}}, {Drop, 0, {}}, {Report, 6, {}}, {Write, 6, {"7AL"}}, {Write, 2, {"2PC", "7AL"}}}},
      {"a dropped PCHAN write teaches nothing and the value is not written",
       {{Report, 5, {}},
        {LinkDown, 0, {}},
        {Write, 3, {}},
        {LinkUp, 0, {}},
        {Write, 5, {"7AL"}},
        {Write, 3, {"3PC", "7AL"}}}},
      {"dropped while unknown stays unknown",
       {{LinkDown, 0, {}}, {Write, 3, {}}, {LinkUp, 0, {}}, {Write, 3, {"3PC", "7AL"}}}},
      {"dump lines are neither the echo nor the pointer",
       {{Write, 3, {"3PC", "7AL"}},
        {DumpLine, 3, {}},
        {DumpLine, 8, {}},
        {Write, 3, {"7AL"}},
        {Timeout, 0, {}},  // the dump's 3 was no echo
        {Write, 3, {"3PC", "7AL"}},
        {Report, 3, {}},
        {DumpLine, 8, {}},
        {Write, 3, {"7AL"}},
        {Write, 8, {"8PC", "7AL"}}}},
      {"a dump teaches an unknown pointer nothing",
       {{DumpLine, 1, {}}, {DumpLine, 8, {}}, {DumpLine, 2, {}}, {Write, 2, {"2PC", "7AL"}}}},
  };
  for (const auto& sequence : sequences) {
    // Each sequence gets its own sink, timer and pointer, so it starts with the channel unknown.
    FakeRegisterSink sink;
    ManualTimer timer;
    ChannelPointer pointer(sink, timer);
    int n = 0;
    for (const auto& step : sequence.steps) {
      ++n;
      switch (step.kind) {
        case Write: {
          const bool sent = pointer.Write(step.arg, kALEV, 7);
          // Write() reports whether the value went out. With the link down, the PCHAN write is
          // dropped and the value must not follow, as it would reach the wrong channel.
          EXPECT_EQ(sent, !step.wire.empty()) << sequence.name << ", step " << n;
          break;
        }
        case Report:
          pointer.PCHANReported(step.arg, false);
          break;
        case DumpLine:
          pointer.PCHANReported(step.arg, true);
          break;
        case Timeout:
          // Some sequences fire after the echo has come or the link has dropped, and then nothing
          // may change.
          timer.Fire();
          break;
        case Drop:
          pointer.LinkDropped();
          break;
        case LinkDown:
          // Only the sink changes here and the pointer is not told, so it keeps the channel it
          // knew. LinkDropped() is what makes it forget.
          sink.linkUp = false;
          break;
        case LinkUp:
          sink.linkUp = true;
          break;
      }
      // Taken after reports and time-outs too, so a write set off by one of them would show up
      // here.
      EXPECT_EQ(sink.Take(), step.wire) << sequence.name << ", step " << n;
    }
  }
}

TEST(ChannelPointer, TimesTheEchoOfItsOwnWrite) {
  FakeRegisterSink sink;
  ManualTimer timer;
  ChannelPointer pointer(sink, timer);
  EXPECT_EQ(timer.Interval(), ChannelPointer::kEchoTimeoutMs);
  EXPECT_EQ(ChannelPointer::kEchoTimeoutMs, 1000);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(pointer.Known(), std::nullopt);

  EXPECT_TRUE(pointer.PointAt(4));
  EXPECT_EQ(sink.Take(), (Wire{"4PC"}));
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(pointer.EchoPending());
  // The written channel counts as known at once, before its echo, so that further writes to it
  // need no second PCHAN write.
  EXPECT_EQ(pointer.Known(), 4u);
  // Each PCHAN write starts a full interval.
  const int starts = timer.Starts();
  // Channel 4 is still unanswered at this point, so two echoes are now outstanding and only the
  // one for 5 may stop the timer.
  EXPECT_TRUE(pointer.PointAt(5));
  EXPECT_EQ(timer.Starts(), starts + 1);
  EXPECT_EQ(sink.Take(), (Wire{"5PC"}));
  // The echo of the first write does not end the wait for the second.
  pointer.PCHANReported(4, false);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(pointer.EchoPending());
  pointer.PCHANReported(5, false);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(pointer.EchoPending());
  // Already pointing there: nothing written, nothing timed.
  EXPECT_TRUE(pointer.PointAt(5));
  // The true returned above means that the device points at the channel, not that anything was
  // sent.
  EXPECT_EQ(sink.Take(), Wire{});
  EXPECT_FALSE(timer.Enabled());
}

}  // namespace
