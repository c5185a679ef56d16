#include <gtest/gtest.h>

#include "ModelFixture.h"

using Strings = std::vector<std::string>;

// One step of a supervisor script and what it must leave behind.
struct Step {
  enum Kind { Tick, Rx } kind;
  std::string text;  // received text for Rx
  Strings sent;      // sent on the line during the step
  Strings events;    // OnConnected / OnDEVchange during the step
  int state;         // supervisor state afterwards
  int interval;      // timer interval afterwards
};

class SupervisorTest : public ModelTest {
 protected:
  void SetUp() override {
    model.OnConnected = log.Record("Connected");
    model.OnDEVchange = log.Record("DEV");
  }
  void Run(const std::vector<Step>& script) {
    for (size_t i = 0; i < script.size(); ++i) {
      const Step& s = script[i];
      serial->sent.clear();
      log.events.clear();
      if (s.kind == Step::Tick)
        ASSERT_TRUE(timer->Fire()) << "step " << i;
      else
        serial->receive(s.text);
      EXPECT_EQ(serial->sent, s.sent) << "step " << i;
      EXPECT_EQ(log.events, s.events) << "step " << i;
      EXPECT_EQ(model.SupervisorState(), s.state) << "step " << i;
      EXPECT_EQ(timer->Interval(), s.interval) << "step " << i;
    }
  }
  EventLog log;
};

TEST_F(SupervisorTest, FindsKeepsAndLosesTheDevice) {
  model.SetPort("/dev/fake");
  model.SetConType(CON_RS232);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 3000);  // the first tick comes after the creation interval
  const auto T = Step::Tick;
  const auto R = Step::Rx;
  Run({
      {T, "", {}, {}, 1, 2000},
      {T, "", {"?"}, {}, 1, 2000},
      {T, "", {"?"}, {}, 1, 2000},  // no answer: probe again
      {R, "DEV99\r\n", {}, {"DEV"}, 1, 2000},  // unknown code: stored, link stays down
      {R, "DEV88\r\n", {}, {"DEV"}, 2, 1},
      {T, "", {}, {"Connected"}, 3, 2000},
      {T, "", {"1#\r\n"}, {}, 4, 2000},
      {R, "HP1\r\nVP2\r\n", {}, {}, 4, 2000},
      {T, "", {}, {}, 5, 1},
      {T, "", {"?"}, {}, 6, 2000},
      {R, "DEV88\r\n", {}, {"DEV"}, 5, 2000},  // answered: next probe 2000 ms after the reply
      {T, "", {"?"}, {}, 6, 2000},
      {R, "DEV8", {}, {}, 6, 2000},
      {R, "8\r\n", {}, {"DEV"}, 5, 2000},
      {T, "", {"?"}, {}, 6, 2000},
      {T, "", {}, {}, 0, 1},  // the probe stayed unanswered
      {T, "", {}, {"DEV", "Connected"}, 1, 2000},
      {T, "", {"?"}, {}, 1, 2000},
      {R, "DEV41\r\n", {}, {"DEV"}, 2, 1},
      {T, "", {}, {"Connected"}, 3, 2000},
  });
}

TEST_F(SupervisorTest, ReceivedTextRearmsTheTimerOnlyInListeningStates) {
  model.SetPort("/dev/fake");
  model.SetConType(CON_RS232);
  const int starts = timer->Starts();
  serial->receive("xx");  // state 0: left alone
  EXPECT_EQ(timer->Starts(), starts);
  timer->Fire();  // -> 1
  const int before = timer->Starts();
  serial->receive("xx");
  EXPECT_EQ(timer->Starts(), before + 1);
  EXPECT_EQ(timer->Interval(), 2000);
}

TEST_F(SupervisorTest, ForcedConnection) {
  EXPECT_FALSE(timer->Enabled());
  model.SetForceConn(true);  // even with no transport the timer starts
  EXPECT_TRUE(timer->Enabled());
  const auto T = Step::Tick;
  Run({
      {T, "", {}, {"Connected"}, 3, 2000},
      {T, "", {}, {}, 4, 2000},
      {T, "", {}, {}, 5, 1},
      {T, "", {}, {}, 6, 2000},
      {T, "", {}, {}, 5, 1},  // unanswered probe: stays up
  });
  EXPECT_TRUE(model.Connected());
  model.SetForceConn(true);  // same value: nothing
  EXPECT_EQ(model.SupervisorState(), 5);
  model.SetForceConn(false);
  EXPECT_EQ(model.SupervisorState(), 0);
  EXPECT_EQ(timer->Interval(), 1);
  Run({{T, "", {}, {"Connected"}, 1, 2000}});
  // A forced link survives a change of transport; state 0 then leads straight to 2.
  model.SetForceConn(true);
  model.SetConType(CON_AMX);
  EXPECT_EQ(model.SupervisorState(), 2);
  model.SetVorel_s_plug_and_play(false);
  EXPECT_EQ(model.SupervisorState(), 2);
  model.SetVorel_s_plug_and_play(true);
  Run({{T, "", {}, {}, 2, 1}});
}

TEST_F(SupervisorTest, RawModeDuringATransfer) {
  Connect();
  timer->Fire();  // 3 -> 4
  timer->Fire();  // 4 -> 5
  model.SetConMode(MODE_RAW);
  EXPECT_EQ(model.SupervisorState(), 5);
  const auto T = Step::Tick;
  const auto R = Step::Rx;
  Run({
      {T, "", {}, {}, 6, 2000},  // no probe in raw mode
      {R, ".1\r", {}, {}, 6, 2000},
  });
  const int starts = timer->Starts();
  serial->receive(".1\r");  // raw text does not re-arm the timer
  EXPECT_EQ(timer->Starts(), starts);
  Run({
      {T, "", {}, {}, 0, 1},
      {T, "", {}, {"Connected"}, 1, 2000},  // DEV keeps its value
  });
  EXPECT_EQ(model.DEV(), 88u);
  log.events.clear();
  model.SetConMode(MODE_VAR);
  EXPECT_TRUE(model.Connected());
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(model.SupervisorState(), 5);
}
