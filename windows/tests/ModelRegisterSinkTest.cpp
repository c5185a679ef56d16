/*
 * Runs the register sink over a real model and compares what reaches the serial line, or what the
 * sink reads back, with the expected texts and values. Writes and queries pass from the sink
 * through the model to the serial fake, and received lines fill the model's mirror that the sink
 * reads. The last test puts the channel pointer and a level control on top, joined by the model's
 * pointer callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeRegisterSink.h"
#include "model/tests/ModelFixture.h"
#include "windows/AdjustmentTrio.h"
#include "windows/ChannelPointer.h"
#include "windows/ModelRegisterSink.h"

namespace {

using Wire = std::vector<std::string>;

class ModelSinkTest : public ModelTest {
 protected:
  // The model belongs to the base class, so it is built before the sink that refers to it and
  // destroyed after it.
  ModelRegisterSink sink{model};
};

TEST_F(ModelSinkTest, WritesOnlyWhatTheModelSends) {
  const uint16_t vpos = RowOf("VPOSM");
  EXPECT_FALSE(sink.Write(vpos, 108));  // not connected
  Connect();
  EXPECT_TRUE(sink.Write(vpos, 108));
  EXPECT_EQ(serial->sent, (Wire{"108VP"}));
  model.SetConMode(MODE_RAW);  // a picture transfer
  EXPECT_FALSE(sink.Write(vpos, 109));
  model.SetConMode(MODE_VAR);
  EXPECT_FALSE(sink.Write(kVarCount, 1));
  EXPECT_TRUE(sink.Write(vpos, 110));
  // The list still holds just the two accepted writes, so neither the refused 109 nor the row past
  // the table left anything on the line.
  EXPECT_EQ(serial->sent, (Wire{"108VP", "110VP"}));
}

TEST_F(ModelSinkTest, QueriesOnlyWhileWritesWouldGo) {
  const uint16_t pixels = RowOf("LINFPIXELSIZ");
  EXPECT_FALSE(sink.Query(pixels));  // not connected
  Connect();
  EXPECT_TRUE(sink.Query(pixels));
  model.SetConMode(MODE_RAW);
  EXPECT_FALSE(sink.Query(pixels));
  model.SetConMode(MODE_VAR);
  EXPECT_FALSE(sink.Query(kVarCount));
  EXPECT_EQ(serial->sent, (Wire{"Ly"}));
}

TEST_F(ModelSinkTest, ReadsTheMirrorAndExplicitChannels) {
  const uint16_t vpos = RowOf("VPOSM");
  const uint16_t alev = RowOf("ALEV");
  // A PC line chooses the channel that the AL lines after it belong to: 20 goes to channel 6 and
  // 50 to channel 1, which stays current.
  Receive("VP108\r\nPC6\r\nAL20\r\nPC1\r\nAL50\r\n");
  EXPECT_EQ(sink.Value(vpos), 108u);
  EXPECT_EQ(sink.Value(alev), 50u);
  EXPECT_EQ(sink.ChannelValue(alev, 6), 20u);
  EXPECT_EQ(sink.ChannelValue(alev, 1), 50u);
  EXPECT_EQ(sink.ChannelValue(vpos, 6), 0u);  // not a per-channel register
  Receive("PC6\r\n");
  EXPECT_EQ(sink.Value(alev), 20u);
  Receive("PC0\r\n");
  EXPECT_EQ(sink.Value(alev), 50u);  // as the model's getter: channel 1
}

// The rules over the real model, wired as the main window wires them.
TEST_F(ModelSinkTest, OutOfRangeLevelRestoresItsOwnChannelOnTheWire) {
  const uint16_t alev = RowOf("ALEV");
  ManualTimer pointerTimer;
  ChannelPointer pointer(sink, pointerTimer);
  // Passes on the model's queryall state with the pointer, which lets the pointer tell a dump's
  // lines from a real report.
  model.OnPCHANchange = [&](TKTR_417_d& m, int) { pointer.PCHANReported(m.PCHAN(), m.queryall()); };
  AdjustmentTrio level6(sink, {.row = alev, .editMin = 0, .editMax = 64});
  level6.SetChannel(pointer, 6);
  Connect();
  Receive("PC6\r\nAL20\r\nPC1\r\nAL50\r\n");
  // 70 is above editMax 64, so the stored level goes out instead. Channel 1 is current with 50,
  // hence the pointer is sent first and the value is channel 6's 20.
  level6.Enter(0, "70");
  EXPECT_EQ(serial->sent, (Wire{"6PC", "20AL"}));
  // A dump's pointer lines neither confirm nor move the pointer.
  serial->sent.clear();
  Receive("#1\r\nPC6\r\nAL20\r\nPC1\r\n#0\r\n");
  pointerTimer.Fire();
  level6.Enter(0, "21");
  EXPECT_EQ(serial->sent, (Wire{"6PC", "21AL"}));
  serial->sent.clear();
  // Outside a dump the same PC6 line does confirm the pointer, so the next entry needs no 6PC
  // before it.
  Receive("PC6\r\nAL21\r\n");
  level6.Enter(0, "22");
  EXPECT_EQ(serial->sent, (Wire{"22AL"}));
}

}  // namespace
