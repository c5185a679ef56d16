/*
 * Drives the framing handlers without windows or a device and compares the exact register writes,
 * the effect slot values and the values shown back to the operator. A change enters through
 * ControlValueChanged or SpinChanged, is stored in the selected slot, and reaches the fake sink
 * only if the host's gate is open. The sink's values stand for what the device last reported, so
 * tests fill them before a lock or a size change reads them. Nothing advances by itself: an echo
 * or a time-out happens only when a test calls Echo or fires a timer.
 */
#include "mainwindow/pages/PiPFramingHandlers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ManualTimer.h"
#include "model/TamponVar.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

using Wire = std::vector<std::string>;

// These are row numbers that index the sink's values directly. Names such as kEFFPA are
// EffectWindowRegister values instead and need EffectWindowRows to become a row.
const uint16_t kEFFBTN = RowOf("EFFBTN");
const uint16_t kEFFINDEX = RowOf("EFFINDEX");
const uint16_t kEFFON = RowOf("EFFON");

// The effect rules as the framing windows see them; the gate follows the mirror and the
// selected and sent user keys, as the main window's does.
class FakeHost : public IEffectFramingHost {
 public:
  explicit FakeHost(FakeRegisterSink& sink) : sink_(sink) {}
  // Closed in one case only: 7, 7 and on, while the selected key differs from the sent one. With
  // sent 8, selected 9 closes it and selected 8 opens it.
  bool CanSendEffectParameter(uint32_t EFFBTN, uint32_t EFFINDEX, bool EFFON) const override {
    return !(EFFBTN == 7 && EFFINDEX == 7 && EFFON && selected != sent);
  }
  bool IsOtherUserEffectRunning() const override {
    return sink_.Value(kEFFON) != 0 && sink_.Value(kEFFBTN) == 7 && selected != sent;
  }
  void UpdatePipFraming() override { ++updates; }
  void RestoreEffectWindows() override {}
  int SelectedEffectSlot() const override { return selected; }
  EffectSlotTables& EffectSlots() override { return tables; }
  bool FramingSyncEnabled() const override { return sync; }
  bool TamponActive() const override { return tampon; }
  void SetTamponActive(bool active) override { tampon = active; }
  // One buffer per window register, indexed by the enum value and returned by reference, so
  // handlers and tests work on the same buffer.
  TTamponVar& TamponVar(EffectWindowRegister reg) override { return (*buffers)[size_t(reg)]; }

  // Equal to sent at the start, so the gate is open. Tests that leave it alone find their stored
  // values at index 9.
  int selected = 9;
  int sent = 9;
  bool sync = true;
  bool tampon = false;
  int updates = 0;
  EffectSlotTables tables;
  std::unique_ptr<std::array<TTamponVar, kEffectWindowRegisters>> buffers =
      std::make_unique<std::array<TTamponVar, kEffectWindowRegisters>>();

 private:
  FakeRegisterSink& sink_;
};

// Member order matters: the handlers are built from references to the host, sink and timers, so
// they come after them and are destroyed before them.
struct Fixture {
  FakeRegisterSink sink;
  FakeHost host{sink};
  std::array<ManualTimer, 4> timers;
  PiPFramingHandlers handlers{host, sink, {&timers[0], &timers[1], &timers[2], &timers[3]}};
  std::vector<std::string> shown;  // control values and spin edits set back

  Fixture() {
    handlers.SetControlValue = [this](PiPValue w, int32_t v) {
      shown.push_back("control " + std::to_string(int(w)) + "=" + std::to_string(v));
    };
    handlers.ShowSpinValue = [this](EffectWindowRegister r, int32_t v) {
      // The letter is the register's place counted from A, so kEFFPH appears as "spin H".
      shown.push_back("spin " + std::string(1, char('A' + r)) + "=" + std::to_string(v));
    };
  }
  // Sets the reported value directly, without a write and without telling the handlers, so Take()
  // stays unaffected.
  void Mirror(const char* reg, uint32_t v) { sink.values[RowOf(reg)] = v; }
  // The device's echo of a window register, passed on as the effect rules do.
  void Echo(EffectWindowRegister reg, uint32_t v) {
    // The mirror is updated before the handlers hear of the echo. The next buffered value is then
    // written, if there is one, and wrote tells the handlers whether another write is now under
    // way. The emptiness test comes first, so nothing is extracted from an empty buffer.
    sink.values[EffectWindowRows[reg]] = v;
    TTamponVar& buffer = host.TamponVar(reg);
    const bool wrote = host.tampon && !buffer.Vide() &&
                       sink.Write(EffectWindowRows[reg], uint32_t(buffer.ExtraitReadOnly()));
    handlers.WindowEcho(reg, wrote);
  }
  // With selected 9 the gate is closed, because the sent key is 8; with selected 8 it is open.
  void RunUserEffect8WithKey(int selected) {
    Mirror("EFFBTN", 7);
    Mirror("EFFINDEX", 7);
    Mirror("EFFON", 1);
    host.sent = 8;
    host.selected = selected;
  }
  bool AllBuffersEmpty() {
    for (auto& b : *host.buffers)
      if (!b.Vide()) return false;
    return true;
  }
};

// The window position goes out as given, but image positions are mirrored: 40 becomes 255 - 40 =
// 215, and 0 becomes 255. The slot takes the mirrored number too.
TEST(PiPFramingHandlers, PositionsWriteAndStoreTheDeviceValue) {
  Fixture f;
  f.handlers.ControlValueChanged(PiPValue::MaskHPOS, 40);
  f.handlers.ControlValueChanged(PiPValue::PiPHPOS, 40);
  f.handlers.ControlValueChanged(PiPValue::PiPVPOS, 0);
  EXPECT_EQ(f.sink.Take(), (Wire{"40ea", "215ee", "255ef"}));
  EXPECT_EQ(f.host.tables.EFFPA[9], 40);
  EXPECT_EQ(f.host.tables.EFFPE[9], 215);
  EXPECT_EQ(f.host.tables.EFFPF[9], 255);
  EXPECT_TRUE(f.shown.empty());
}

// With the gate closed, the value is stored and shown back but neither written nor buffered, even
// with Tampon on. A buffered value could otherwise go out later into the other effect.
TEST(PiPFramingHandlers, WhileAnotherUserEffectRunsADragOnlyChangesTheSlotAndTheMiniature) {
  Fixture f;
  f.RunUserEffect8WithKey(9);
  f.host.tampon = true;
  f.handlers.ControlValueChanged(PiPValue::MaskHPOS, 40);
  f.handlers.ControlValueChanged(PiPValue::MaskHSIZ, 90);
  EXPECT_TRUE(f.sink.Take().empty());
  EXPECT_EQ(f.host.tables.EFFPA[9], 40);
  EXPECT_EQ(f.host.tables.EFFPC[9], 90);
  EXPECT_EQ(f.shown, (std::vector<std::string>{"control 5=40", "control 7=90"}));
  EXPECT_TRUE(f.AllBuffersEmpty());
  // The key of the running effect writes.
  f.host.selected = 8;
  f.handlers.ControlValueChanged(PiPValue::MaskHPOS, 41);
  EXPECT_EQ(f.sink.Take(), (Wire{"41ea"}));
}

struct SizeCase {
  const char* name;
  bool locked;
  double ratio;
  PiPValue which;
  int32_t value;
  Wire wire;
  std::vector<std::string> shown;
  int32_t slotC, slotD;  // EFFPC and EFFPD at slot 9 afterwards (the device has 100/100)
};

TEST(PiPFramingHandlers, SizesFollowTheWindowLock) {
  const std::vector<SizeCase> cases = {
      {"no lock", false, 0, PiPValue::MaskHSIZ, 200, {"200ec"}, {}, 200, 0},
      {"width under 16/9", true, 16.0 / 9, PiPValue::MaskHSIZ, 200, {"200ec", "112ed"}, {}, 200, 112},
      {"height refused under 16/9", true, 16.0 / 9, PiPValue::MaskVSIZ, 200, {}, {"control 8=100"}, 0, 0},
      {"equal to the device: slot only", true, 16.0 / 9, PiPValue::MaskHSIZ, 100, {}, {}, 100, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.Mirror("EFFPC", 100);
    f.Mirror("EFFPD", 100);
    if (c.locked) {
      // The lock takes its ratio from the reported size, here 160 by 90. The mirror then returns
      // to 100 by 100 so that each case starts from the same device size.
      f.Mirror("EFFPC", 160);
      f.Mirror("EFFPD", 90);
      f.handlers.WindowLockClick();
      ASSERT_TRUE(f.handlers.WindowLock().locked);
      f.Mirror("EFFPC", 100);
      f.Mirror("EFFPD", 100);
    }
    f.handlers.ControlValueChanged(c.which, c.value);
    EXPECT_EQ(f.sink.Take(), c.wire);
    EXPECT_EQ(f.shown, c.shown);
    EXPECT_EQ(f.host.tables.EFFPC[9], c.slotC);
    EXPECT_EQ(f.host.tables.EFFPD[9], c.slotD);
  }
}

// The lock ratio is 160 / 120 = 4/3, so a width of 200 gives a height of 150. The derived height
// is shown before the width.
TEST(PiPFramingHandlers, LockedSizeWithTheGateClosedStoresBothAndShowsBoth) {
  Fixture f;
  f.Mirror("EFFPG", 160);
  f.Mirror("EFFPH", 120);
  f.handlers.ImageLockClick();
  f.RunUserEffect8WithKey(9);
  f.handlers.ControlValueChanged(PiPValue::PiPHSIZ, 200);
  EXPECT_TRUE(f.sink.Take().empty());
  EXPECT_EQ(f.host.tables.EFFPG[9], 200);
  EXPECT_EQ(f.host.tables.EFFPH[9], 150);
  EXPECT_EQ(f.shown, (std::vector<std::string>{"control 12=150", "control 11=200"}));
}

TEST(PiPFramingHandlers, TamponKeepsOneWriteInFlightAndEndsAtTheLastPosition) {
  Fixture f;
  f.handlers.TamponClick();
  EXPECT_EQ(f.handlers.TamponCaption(), "Tampon: On");
  // 31 goes out at once because nothing is pending; the later positions wait in the buffer for its
  // echo.
  for (int v = 31; v <= 40; ++v) f.handlers.ControlValueChanged(PiPValue::MaskHPOS, v);
  EXPECT_EQ(f.sink.Take(), (Wire{"31ea"}));
  uint32_t device = 31;
  // Each pass echoes the last written value, which may release one more. The limit of 20 ends the
  // loop even if the buffer never empties.
  for (int i = 0; i < 20 && !f.host.TamponVar(kEFFPA).Vide(); ++i) {
    f.Echo(kEFFPA, device);
    const Wire w = f.sink.Take();
    ASSERT_LE(w.size(), 1u);  // one write per echo
    // stoi stops at the first letter, so "40ea" yields 40.
    if (!w.empty()) device = uint32_t(std::stoi(w[0]));
  }
  EXPECT_EQ(device, 40u);
  f.handlers.TamponClick();
  EXPECT_EQ(f.handlers.TamponCaption(), "Tampon: Off");
}

TEST(PiPFramingHandlers, TamponEchoThatNeverComesReleasesTheNextAfterTheTimeOut) {
  Fixture f;
  f.host.tampon = true;
  f.handlers.ControlValueChanged(PiPValue::MaskVPOS, 10);
  f.handlers.ControlValueChanged(PiPValue::MaskVPOS, 20);
  EXPECT_EQ(f.sink.Take(), (Wire{"10eb"}));
  // Each window register has its own timer; index 1 belongs to the one written as "eb".
  EXPECT_EQ(f.timers[1].Interval(), 1000);
  ASSERT_TRUE(f.timers[1].Fire());
  const Wire w = f.sink.Take();
  ASSERT_EQ(w.size(), 1u);
  // The time-outs go on until the buffer is empty; then nothing is pending.
  for (int i = 0; i < 5; ++i) f.timers[1].Fire();
  f.sink.Take();
  EXPECT_TRUE(f.AllBuffersEmpty());
  EXPECT_FALSE(f.timers[1].Enabled());
  // This value goes out at once, which shows that no write is still counted as pending.
  f.handlers.ControlValueChanged(PiPValue::MaskVPOS, 30);
  EXPECT_EQ(f.sink.Take(), (Wire{"30eb"}));
}

// Covers three ways a value must not linger: refused by the gate, written while the link is down,
// and waiting when the link drops.
TEST(PiPFramingHandlers, TamponAppendsNothingTheGateRefusesNorWhatTheLinkDropped) {
  Fixture f;
  f.host.tampon = true;
  f.RunUserEffect8WithKey(9);
  f.handlers.ControlValueChanged(PiPValue::MaskHPOS, 10);
  EXPECT_TRUE(f.AllBuffersEmpty());
  f.host.selected = 8;
  f.sink.linkUp = false;
  f.handlers.ControlValueChanged(PiPValue::MaskHPOS, 11);
  EXPECT_TRUE(f.AllBuffersEmpty());
  f.sink.linkUp = true;
  f.handlers.ControlValueChanged(PiPValue::MaskHPOS, 12);
  f.handlers.ControlValueChanged(PiPValue::MaskHPOS, 13);
  EXPECT_EQ(f.sink.Take(), (Wire{"12ea"}));
  f.handlers.LinkDropped();
  EXPECT_TRUE(f.AllBuffersEmpty());
  f.handlers.LinkBack();
  f.Echo(kEFFPA, 12);
  EXPECT_TRUE(f.sink.Take().empty());  // 13 was dragged before the drop: never written
  f.handlers.ControlValueChanged(PiPValue::MaskHPOS, 14);
  // 14 is written without waiting, so the write of 12 from before the drop no longer holds the
  // buffer.
  EXPECT_EQ(f.sink.Take(), (Wire{"14ea"}));
}

TEST(PiPFramingHandlers, RightClickOpensTheManualWindowPlacedOnce) {
  Fixture f;
  std::vector<std::string> opened;
  f.handlers.MainWindowPosition = [] { return std::pair<int, int>{100, 50}; };
  f.handlers.ShowManualWindow = [&](bool place, int x, int y) {
    opened.push_back(place ? std::to_string(x) + "," + std::to_string(y) : "again");
  };
  f.handlers.MouseDown(fsRight | fsShift, 0, 0);
  f.handlers.MouseDown(fsLeft, 0, 0);
  f.handlers.MouseDown(fsRight, 0, 0);
  f.handlers.MouseDown(fsRight, 0, 0);
  // Four presses open the window twice: Shift with the right button and the left button do
  // nothing. The first opening is placed at 100 + 28 and 50 + 164; the second passes no place, so
  // a window the operator has moved stays put.
  EXPECT_EQ(opened, (std::vector<std::string>{"128,214", "again"}));
}

TEST(PiPFramingHandlers, HoverNamesTheZoneInTheStatusBar) {
  Fixture f;
  std::vector<std::string> texts;
  f.handlers.SetStatusText = [&](const std::string& t) { texts.push_back(t); };
  f.handlers.MouseMoveChange(TWindowOrImage::_Window);
  f.handlers.MouseMoveChange(TWindowOrImage::_Image);
  f.handlers.MouseMoveChange(TWindowOrImage::_None);
  EXPECT_EQ(texts, (std::vector<std::string>{"Window", "Image", "..."}));
}

struct SpinCase {
  const char* name;
  EffectWindowRegister reg;
  int32_t value;
  Wire wire;
  std::vector<std::string> shown;
};

// At 4/3, a window height of 240 would need a width of 320, above 255, so the width becomes 255
// and the height 191. An image height of 255 is refused instead, and its spin edit returns to 120.
// The edited register is written first, then its partner. A typed image position is not mirrored:
// 40 stays 40.
TEST(PiPFramingManual, TypedValuesUnderTheLocks) {
  const std::vector<SpinCase> cases = {
      {"width under 4/3", kEFFPC, 200, {"200ec", "150ed"}, {}},
      {"height too tall: the largest the ratio allows", kEFFPD, 240, {"191ed", "255ec"}, {}},
      {"width too wide", kEFFPC, 255, {"255ec", "191ed"}, {}},
      {"image height refused", kEFFPH, 255, {}, {"spin H=120"}},
      {"image width", kEFFPG, 200, {"200eg", "150eh"}, {}},
      {"position as typed", kEFFPE, 40, {"40ee"}, {}},
      {"equal to the device", kEFFPC, 160, {}, {}},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // Both pairs are set to 160 by 120 before the clicks, because a lock reads its ratio at that
    // moment.
    for (const char* r : {"EFFPC", "EFFPG"}) f.Mirror(r, 160);
    for (const char* r : {"EFFPD", "EFFPH"}) f.Mirror(r, 120);
    f.handlers.WindowLockClick();
    f.handlers.ImageLockClick();
    ASSERT_TRUE(f.handlers.WindowLock().locked);
    ASSERT_TRUE(f.handlers.ImageLock().locked);
    f.handlers.SpinChanged(c.reg, c.value);
    EXPECT_EQ(f.sink.Take(), c.wire);
    EXPECT_EQ(f.shown, c.shown);
  }
}

TEST(PiPFramingManual, SlotsTakeWhatIsDecidedGateOrNotAndNothingWhileFilling) {
  Fixture f;
  f.Mirror("EFFPC", 160);
  f.Mirror("EFFPD", 120);
  f.handlers.WindowLockClick();
  f.RunUserEffect8WithKey(9);
  f.handlers.SpinChanged(kEFFPD, 240);
  EXPECT_TRUE(f.sink.Take().empty());
  // The slots hold the limited pair, not the typed 240, although the closed gate let nothing out.
  EXPECT_EQ(f.host.tables.EFFPD[9], 191);
  EXPECT_EQ(f.host.tables.EFFPC[9], 255);
  f.host.sync = false;
  // Selecting key 8 opens the gate, so only the cleared sync flag can be what stops the next
  // change.
  f.host.selected = 8;
  f.handlers.SpinChanged(kEFFPA, 17);
  EXPECT_TRUE(f.sink.Take().empty());
  EXPECT_EQ(f.host.tables.EFFPA[8], 0);
}

TEST(PiPFramingManual, LocksNeedBothSidesAndAlwaysUnlock) {
  Fixture f;
  f.handlers.WindowLockClick();  // nothing reported yet
  EXPECT_FALSE(f.handlers.WindowLock().locked);
  f.Mirror("EFFPG", 90);  // the image's width stands in for a window width of 0
  f.Mirror("EFFPD", 45);
  f.handlers.WindowLockClick();
  ASSERT_TRUE(f.handlers.WindowLock().locked);
  EXPECT_DOUBLE_EQ(f.handlers.WindowLock().ratio, 2.0);
  // One side is now 0, which would refuse a new lock but must not keep an existing one from being
  // released.
  f.Mirror("EFFPG", 0);
  f.handlers.WindowLockClick();
  EXPECT_FALSE(f.handlers.WindowLock().locked);
  f.handlers.WindowLockClick();  // refused: stays unlocked with its old ratio
  EXPECT_FALSE(f.handlers.WindowLock().locked);
  EXPECT_DOUBLE_EQ(f.handlers.WindowLock().ratio, 2.0);
}

TEST(PiPFramingManual, AspectAndNoScale) {
  Fixture f;
  int height = 0;
  f.handlers.SetControlHeight = [&](int h) { height = h; };
  // Choice 1 gives 340 * 9 / 16 = 191.25, cut to 191, and choice 0 gives 340 * 3 / 4 = 255. Each
  // choice also asks the host for one framing update.
  EXPECT_EQ(f.handlers.AspectChoice(1, 340), 191);
  EXPECT_EQ(height, 191);
  EXPECT_EQ(f.handlers.AspectChoice(0, 340), 255);
  EXPECT_EQ(f.host.updates, 2);
  f.handlers.NoScaleClick(true);
  EXPECT_EQ(f.sink.Take(), (Wire{"1es"}));
  EXPECT_TRUE(f.host.tables.EFFNOSCAL[9]);
  // With the gate closed, the click still changes the slot but writes nothing.
  f.RunUserEffect8WithKey(9);
  f.handlers.NoScaleClick(false);
  EXPECT_TRUE(f.sink.Take().empty());
  EXPECT_FALSE(f.host.tables.EFFNOSCAL[9]);
}

}  // namespace
