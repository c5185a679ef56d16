/*
 * Drives the rules of the effect keys and the effect panel with clicks, typed texts, device
 * reports and timer ticks, and compares what comes out: the register texts sent, the slot tables
 * and the views for the screen. The register sink plays the device: its values are the mirror the
 * rules read, and its log is the wire. Two more fakes turn calls to the framing windows and the
 * transition page into strings. Taking a log empties it, so a test typically prepares the
 * registers, takes and drops the set-up's output, acts, and then compares. Changing the mirror
 * tells the rules nothing by itself; a reported change, a click, a refresh or a tick makes them
 * read it. Tests that need a clean start for each case build their own sink and rules, which have
 * no framing or transition fakes attached.
 */
#include "mainwindow/pages/EffectRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/ManualTimer.h"
#include "model/TamponVar.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

using Wire = std::vector<std::string>;

// Slot 9's seventeen registers as SendEffectSlot writes them after start-up.
const Wire kDefaultSlotWire = {"20ED", "128ea", "128eb", "128ec", "128ed", "128ee", "128ef", "255eg", "255eh",
                               "0ei",  "0ej",   "0eO",   "0EO",   "10Eo",  "0EC",   "10Ec",  "0es"};

// Joins the parts in the order given, so an expected wire can be written as the selecting texts
// followed by a whole slot download.
Wire Concat(std::initializer_list<Wire> parts) {
  Wire all;
  for (const Wire& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Indexed by the integer value of FramingProperty, so the order here must be the enum's order; a
// new property in the middle of the enum would shift the names recorded after it.
const char* const kPropertyNames[] = {"EFFNOSCAL", "OHSIZ",   "OVSIZ",   "PIPIMGHSIZ", "PIPIMGVSIZ",
                                      "MaskHPOS",  "MaskVPOS", "MaskHSIZ", "MaskVSIZ",   "PiPHPOS",
                                      "PiPVPOS",   "PiPHSIZ",  "PiPVSIZ"};

// Calls into the framing windows as "MaskHPOS=12", "spin EFFPA=12", "host 1", ...
class FakeFraming : public IEffectFraming {
 public:
  void SetFramingProperty(FramingProperty p, int32_t v) override {
    // The sync state is read at the moment of the call and kept in the text. A test can then see
    // that sync was off during a restore even though it is on again when the click returns.
    Add(std::string(kPropertyNames[int(p)]) + "=" + std::to_string(v) + (Synced() ? "" : " unsynced"));
  }
  void ShowManualValue(EffectWindowRegister reg, int32_t v) override {
    // The letter is counted from 'A', so register 0 is recorded as EFFPA and register 4 as EFFPE.
    Add("spin EFFP" + std::string(1, char('A' + reg)) + "=" + std::to_string(v));
  }
  void SetHostVisible(bool shown) override { Add("host " + std::to_string(shown)); }
  void SetNoScaleDown(bool down) override { Add("noscale " + std::to_string(down)); }
  void ShowImageControls(bool shown) override { Add("image controls " + std::to_string(shown)); }
  bool ManualFramingVisible() const override { return manualVisible; }
  // Clears the flag as well as recording the call, so that the rules and the test both see the
  // window closed afterwards.
  void CloseManualFraming() override {
    manualVisible = false;
    Add("close manual");
  }

  // Hands out the log and leaves it empty, so an expectation covers just the calls since the
  // previous Take. A Take whose result is ignored drops the noise of the set-up.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  // Without a host the calls count as synced and get no suffix.
  bool Synced() const { return !host || host->FramingSyncEnabled(); }

  std::vector<std::string> calls;
  bool manualVisible = false;
  const IEffectFramingHost* host = nullptr;

 private:
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

// All calls go into one list, whatever their kind, so a test can also check the order between
// different kinds of call.
class FakeTransitions : public IEffectTransitions {
 public:
  void UpdateDownTransitionButton(uint32_t EFFBTN, uint32_t REFSTAM, int sent, uint32_t ICHM, uint32_t ICHP) override {
    calls.push_back("down " + std::to_string(EFFBTN) + " " + std::to_string(REFSTAM) + " " + std::to_string(sent) +
                    " " + std::to_string(ICHM) + " " + std::to_string(ICHP));
  }
  void ShowManualFraming(bool show) override { calls.push_back("manual framing " + std::to_string(show)); }
  void FollowTbarHalf() override { calls.push_back("tbar half"); }
  void ShowAnimationDurationEditors(bool opening, bool closing) override {
    calls.push_back("editors " + std::to_string(opening) + std::to_string(closing));
  }
  void ShowAnimationDurations(int32_t opening, int32_t closing) override {
    // The suffix tells whether framing sync was off when the durations were shown. Here a missing
    // host counts as unsynced, unlike in FakeFraming, so the fixture's host pointer matters to the
    // expected text.
    calls.push_back("durations " + std::to_string(opening) + " " + std::to_string(closing) +
                    (host && host->FramingSyncEnabled() ? "" : " unsynced"));
  }
  void SetAnimation(uint8_t type, uint8_t open, uint8_t close) override {
    calls.push_back("animation " + std::to_string(type) + " " + std::to_string(open) + " " + std::to_string(close));
  }

  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  // The calls that start with the text.
  std::vector<std::string> Taken(const std::string& prefix) {
    // Works through Take, so the calls that do not match the prefix are dropped too. A second
    // Taken with another prefix, with nothing done in between, finds nothing.
    std::vector<std::string> found;
    for (const std::string& c : Take())
      if (c.rfind(prefix, 0) == 0) found.push_back(c);
    return found;
  }

  std::vector<std::string> calls;
  const IEffectFramingHost* host = nullptr;
};

class EffectTest : public ::testing::Test {
 protected:
  // The fakes get their host before the rules get the fakes, so that a call made while attaching
  // would already be recorded with the right sync state.
  EffectTest() {
    framing.host = &rules;
    transitions.host = &rules;
    rules.SetFraming(&framing);
    rules.SetTransitions(&transitions);
  }

  // Changes the mirror without an event. Tests use it to prepare several registers that must be in
  // place together before one report makes the rules look at them.
  void Set(const char* property, uint32_t value) { sink.values[RowOf(property)] = value; }
  // The device reports a register: the model's mirror takes it, then its change event fires.
  EffectOutcome Report(const char* property, uint32_t value) {
    // RegisterChanged receives the row and no value, so the value must be in the mirror first.
    Set(property, value);
    return rules.RegisterChanged(RowOf(property));
  }
  Wire Sent() { return sink.Take(); }
  const EffectSlotTables& Slots() const { return rules.Slots(); }
  // A user effect runs: key `running` was sent and the device reports it running.
  void RunUserEffect(int running) {
    // The click has to come before EFFON is set: with an effect running it would only select the
    // key, and the key would not be remembered as sent. The registers are set without events, so
    // the test must still report one to bring the panel up to date.
    rules.KeyClicked(running);
    Set("EFFBTN", 7);
    Set("EFFINDEX", 7);
    Set("EFFON", 1);
    Sent();
  }

  // Declared before the rules because they are constructed with a reference to it, and members are
  // built in the order of declaration.
  FakeRegisterSink sink;
  EffectRules rules{sink};
  FakeFraming framing;
  FakeTransitions transitions;
};

TEST_F(EffectTest, StartUpFillsTheTablesAndSendsNothing) {
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(rules.SelectedEffectSlot(), 1);
  const EffectKeysView keys = rules.Keys();
  for (int key = 1; key <= kEffectKeys; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(keys.keys[size_t(key)].caption, "Cut");
    EXPECT_EQ(keys.keys[size_t(key)].glyph, kGlyphNormal);
    EXPECT_FALSE(keys.keys[size_t(key)].down);
    // Keys 1 to 6 stand for the device's own memories and keys 7 to 12 for user effects, hence the
    // two hints and, on the next line, arrows that start enabled for the user keys alone.
    EXPECT_EQ(keys.keys[size_t(key)].hint, key < 7 ? "This setting is retrieved from the machine" : "Push TAKE to Validate");
    EXPECT_EQ(keys.arrowEnabled[size_t(key)], key >= 7);
    EXPECT_EQ(Slots().EFFECT[size_t(key)], 0);
    EXPECT_EQ(Slots().EFFDUR[size_t(key)], 20);
    EXPECT_EQ(rules.DurationBackup(key), 20);
    EXPECT_EQ(rules.SizeBackupH(key), 128);
    EXPECT_EQ(rules.SizeBackupV(key), 128);
  }
  // Samples the first key, the last key and slot 13, the extra slot that belongs to no key and
  // takes the parameter echoes of whichever memory the device addresses.
  for (size_t slot : {size_t(1), size_t(12), size_t(13)}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Slots().EFFPA[slot], 128);
    EXPECT_EQ(Slots().EFFPF[slot], 128);
    EXPECT_EQ(Slots().EFFPG[slot], 255);
    EXPECT_EQ(Slots().EFFPH[slot], 255);
    EXPECT_EQ(Slots().EFFOPNDUR[slot], 10);
    EXPECT_EQ(Slots().EFFCLSDUR[slot], 10);
    EXPECT_EQ(Slots().EFFOPEN[slot], 0);
  }
  // Slot 13 starts with duration 0, while the slots of the keys start with 20, that is 2 seconds.
  EXPECT_EQ(Slots().EFFECT[13], 0);
  EXPECT_EQ(Slots().EFFDUR[13], 0);
  EXPECT_EQ(rules.EffectEnabledFlags(), (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(keys.selectorIndex, 0);
  EXPECT_TRUE(rules.FramingSyncEnabled());
  EXPECT_FALSE(rules.TamponActive());
}

// The user keys share one device memory, so keys 7 and 9 both send 7EI and then the type and the
// registers of their slot. While an effect runs the download is left out, and the sent slot stays
// 0. A device key sends just its own number, since its content is already in the device.
TEST_F(EffectTest, KeyClicksSelectAndDownloadUserEffectsOnlyWhenNoneRuns) {
  struct Case {
    const char* name;
    int key;
    uint32_t EFFON;
    Wire wire;
    int sent;
  };
  const Case cases[] = {
      {"user key 9", 9, 0, Concat({{"7EI", "0EF"}, kDefaultSlotWire}), 9},
      {"user key 7", 7, 0, Concat({{"7EI", "0EF"}, kDefaultSlotWire}), 7},
      {"user key 9 while an effect runs", 9, 1, {"7EI"}, 0},
      {"device key 4", 4, 0, {"4EI"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRegisterSink fresh;
    EffectRules r(fresh);
    // Must be in the mirror before the click, because the click decides from it whether to
    // download.
    fresh.values[RowOf("EFFON")] = c.EFFON;
    r.KeyClicked(c.key);
    EXPECT_EQ(fresh.Take(), c.wire);
    EXPECT_EQ(r.SentUserEffectSlot(), c.sent);
    EXPECT_EQ(r.SelectedEffectSlot(), c.key);
    EXPECT_EQ(r.CurrentEffectKey(), c.key);
    EXPECT_TRUE(r.KeyChosenByUser());
    EXPECT_TRUE(r.Keys().keys[size_t(c.key)].down);
  }
}

TEST_F(EffectTest, ADeviceKeyEnablesOnlyItsOwnArrow) {
  rules.KeyClicked(2);
  rules.KeyClicked(4);
  // The parentheses around the braced list are needed: without them the preprocessor would split
  // the macro argument at the comma.
  EXPECT_EQ(Sent(), (Wire{"2EI", "4EI"}));
  const EffectKeysView keys = rules.Keys();
  // The arrow that the click on key 2 enabled has to go off again with the click on key 4, while
  // the user keys keep theirs throughout.
  for (int key = 1; key <= 6; ++key) EXPECT_EQ(keys.arrowEnabled[size_t(key)], key == 4) << key;
  for (int key = 7; key <= 12; ++key) EXPECT_TRUE(keys.arrowEnabled[size_t(key)]) << key;
  EXPECT_FALSE(keys.keys[2].down);
  EXPECT_TRUE(keys.keys[4].down);
}

TEST_F(EffectTest, AKeyOfATypeTheDeviceCannotRunRefusesTheClick) {
  rules.SetModelIndex(12);
  rules.KeyClicked(3);
  Sent();
  // Key 5 holds a PiP; the device reports Cut and Fade only.
  rules.ArrowClicked(5);
  rules.EffectChosen(kEffectPip);
  // 3 is binary 0011: bits 0 and 1 allow Cut and Fade, and bit 3, that of PiP, is clear.
  Report("EFFENABLE", 3);
  // The report itself puts the glyphs back to normal; the following tick is what shows key 5 as
  // unavailable.
  rules.Tick(false);
  EXPECT_EQ(rules.Keys().keys[5].glyph, kGlyphUnavailable);
  Sent();
  rules.KeyClicked(5);
  EXPECT_TRUE(Sent().empty());
  // A refused click must leave the earlier selection whole: key 3 stays selected and down, and
  // nothing is written, not even the index.
  EXPECT_EQ(rules.SelectedEffectSlot(), 3);
  EXPECT_TRUE(rules.Keys().keys[3].down);
  EXPECT_FALSE(rules.Keys().keys[5].down);
}

// The selection and the slot table change without the device, so the edit is not lost: 40 is
// stored in key 9. What is recorded as sent must not move, because nothing reached the device.
TEST_F(EffectTest, WithTheLinkDownAClickOnlySelects) {
  rules.KeyClicked(8);
  Sent();
  sink.linkUp = false;
  rules.KeyClicked(9);
  rules.TrioScrolled(kTrioHorizontalPosition, 40);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(rules.SelectedEffectSlot(), 9);
  EXPECT_EQ(Slots().EFFPA[9], 40);
  EXPECT_EQ(rules.SentUserEffectSlot(), 8);  // the device still holds key 8's effect
}

TEST_F(EffectTest, ChoosingPipForTheSelectedDeviceKeyDownloadsIt) {
  rules.KeyClicked(2);
  Sent();
  EXPECT_TRUE(rules.ArrowClicked(2).popupEffectMenu);
  rules.EffectChosen(kEffectPip);
  // The order on the wire matters: first the memory is addressed, then its type is written, then
  // its parameters, and at the end the memory is addressed once more. Compared with the default
  // download, PiP sends 0 for the four picture registers ee to eh, instead of 128, 128, 255 and
  // 255.
  EXPECT_EQ(Sent(), Concat({{"2EI", "3EF"},
                            {"20ED", "128ea", "128eb", "128ec", "128ed", "0ee", "0ef", "0eg", "0eh", "0ei", "0ej",
                             "0eO", "0EO", "10Eo", "0EC", "10Ec", "0es"},
                            {"2EI"}}));
  EXPECT_EQ(rules.Keys().keys[2].caption, "PiP");
  EXPECT_EQ(Slots().EFFECT[2], kEffectPip);
  // The type number of PiP is 3 as well, so slot 3 is where a mix-up of type and slot would show.
  // It must stay a Cut with its default EFFPE.
  EXPECT_EQ(Slots().EFFECT[3], kEffectCut);
  EXPECT_EQ(Slots().EFFPE[3], 128);
  EXPECT_EQ(rules.Keys().selectorIndex, kEffectPip);
}

TEST_F(EffectTest, ChoosingATypeForAnotherUserKeyWritesNothing) {
  // Key 7 is a case of its own: 7 is also the index the device reports for the user memory, and
  // the choice must not be taken for an edit of the running effect.
  for (int target : {11, 7}) {
    SCOPED_TRACE(target);
    FakeRegisterSink fresh;
    EffectRules r(fresh);
    // With an effect running, the click on key 8 selects it without a download.
    fresh.values[RowOf("EFFON")] = 1;
    r.KeyClicked(8);
    fresh.values[RowOf("EFFINDEX")] = 7;
    fresh.Take();
    r.ArrowClicked(target);
    r.EffectChosen(kEffectTitle);
    EXPECT_TRUE(fresh.Take().empty());
    for (int key = 1; key <= kEffectKeys; ++key) {
      EXPECT_EQ(r.Slots().EFFECT[size_t(key)], key == target ? kEffectTitle : kEffectCut) << key;
      EXPECT_EQ(r.Keys().keys[size_t(key)].caption, key == target ? "Title" : "Cut") << key;
    }
    EXPECT_EQ(r.SelectedEffectSlot(), 8);
  }
}

// The selector works on the selected key 3 although the arrow of key 5 was used just before, and
// the arrow's popup works on key 5 although 3 is still selected. A single target shared by both
// lists would fail one of the two halves.
TEST_F(EffectTest, EachListKeepsTheTargetOfTheControlThatOpenedIt) {
  rules.KeyClicked(3);
  rules.ArrowClicked(5);
  rules.SelectorChosen(kEffectFade);  // the selector's list: the selected key
  EXPECT_EQ(Slots().EFFECT[3], kEffectFade);
  EXPECT_EQ(Slots().EFFECT[5], kEffectCut);
  rules.ArrowClicked(5);
  rules.EffectChosen(kEffectPip);  // an arrow's popup: its own key, after the selector was used
  EXPECT_EQ(Slots().EFFECT[5], kEffectPip);
  EXPECT_EQ(Slots().EFFECT[3], kEffectFade);
  EXPECT_EQ(rules.Keys().keys[5].caption, "PiP");
  EXPECT_EQ(rules.Keys().keys[3].caption, "Fade");
}

TEST_F(EffectTest, ARightClickShowsTheKeysDurationForTypesThatHaveOne) {
  rules.ArrowClicked(3);
  rules.EffectChosen(kEffectFade);
  rules.KeyClicked(3);
  // Durations are counted in tenths of a second: 30 is 3 seconds and checks item 3, while the 35
  // used below is 3.5 seconds and has no item.
  rules.DurationPresetClicked(30);
  EffectOutcome popup = rules.KeyRightReleased(3);
  ASSERT_TRUE(popup.durationPopup);
  // The literal is split because a hex escape takes as many hex digits as follow it; written in
  // one piece, the 3 would become part of the escape.
  EXPECT_EQ(popup.durationPopup->caption, "Key n\xB0" "3");
  EXPECT_EQ(popup.durationPopup->checked, 3);  // N_3s
  EXPECT_EQ(rules.PopupEffectSlot(), 3);

  rules.DurationScrolled(35);  // no item of its own: the check stays
  popup = rules.KeyRightReleased(3);
  ASSERT_TRUE(popup.durationPopup);
  EXPECT_EQ(popup.durationPopup->checked, 3);
  // An item picked in the popup moves the check, and only the check.
  rules.DurationChoicePicked(5);
  rules.DurationChoicePicked(6);  // no such item
  popup = rules.KeyRightReleased(3);
  ASSERT_TRUE(popup.durationPopup);
  EXPECT_EQ(popup.durationPopup->checked, 5);
  // Picking an item in the popup did not store a duration: the slot still holds the 35 from the
  // bar.
  EXPECT_EQ(rules.Slots().EFFDUR[3], 35);

  popup = rules.KeyRightReleased(4);  // a Cut key
  // A Cut has no duration to choose, so no popup is asked for, yet the key is still remembered as
  // the popup's key.
  EXPECT_FALSE(popup.durationPopup);
  EXPECT_EQ(rules.PopupEffectSlot(), 4);
  EXPECT_EQ(rules.Keys().durationChoiceChecked, 2);  // its duration 20 still moves the check
}

// The line break goes in front of the blank and the blank is kept, so the second line starts with
// a space. Counted from 1, a blank at position 12 is too early to break at and one at 14 is late
// enough; a text without a late blank stays on one line, however long.
TEST_F(EffectTest, LongCaptionsBreakBeforeTheirFirstLateBlank) {
  EXPECT_EQ(EffectRules::KeyCaption("PiP"), "PiP");
  EXPECT_EQ(EffectRules::KeyCaption("Abcdefghijklm nopqr"), "Abcdefghijklm\r\n nopqr");  // 20 chars, blank at 14
  EXPECT_EQ(EffectRules::KeyCaption("Ab cdefghijklmn opq"), "Ab cdefghijklmn\r\n opq");  // an earlier blank stays
  EXPECT_EQ(EffectRules::KeyCaption("Abcdefghijk mnop"), "Abcdefghijk mnop");  // blank at 12 only
  EXPECT_EQ(EffectRules::KeyCaption("Abcdefghijklmnop"), "Abcdefghijklmnop");
}

TEST_F(EffectTest, ALoadedTypeSetsTheKeyCaption) {
  rules.EffectSlots().EFFECT[10] = kEffectTitle;
  rules.EffectTypeLoaded(10);
  rules.EffectSlots().EFFECT[11] = 9;  // not a type: the caption stays
  rules.EffectTypeLoaded(11);
  // 0 and 13 lie just outside the keys 1 to 12, so these two calls must change no caption.
  rules.EffectTypeLoaded(0);
  rules.EffectTypeLoaded(13);
  EXPECT_EQ(rules.Keys().keys[10].caption, "Title");
  EXPECT_EQ(rules.Keys().keys[11].caption, "Cut");
}

// ---- Echoes

TEST_F(EffectTest, ParameterEchoesGoToTheirSlotAndSlotThirteen) {
  struct Row {
    const char* property;
    EffectSlotTables::Table EffectSlotTables::*table;
    bool userMemoryToSelected;  // an echo with EFFINDEX 7 also changes the selected key
  };
  const Row rows[] = {
      {"EFFDUR", &EffectSlotTables::EFFDUR, false},     {"EFFOPT", &EffectSlotTables::EFFOPT, false},
      {"EFFOPEN", &EffectSlotTables::EFFOPEN, true},    {"EFFOPNDUR", &EffectSlotTables::EFFOPNDUR, true},
      {"EFFCLOSE", &EffectSlotTables::EFFCLOSE, true},  {"EFFCLSDUR", &EffectSlotTables::EFFCLSDUR, true},
      {"EFFPI", &EffectSlotTables::EFFPI, true},        {"EFFPJ", &EffectSlotTables::EFFPJ, true},
      {"EFFPA", &EffectSlotTables::EFFPA, true},        {"EFFPB", &EffectSlotTables::EFFPB, true},
      {"EFFPC", &EffectSlotTables::EFFPC, true},        {"EFFPD", &EffectSlotTables::EFFPD, true},
      {"EFFPE", &EffectSlotTables::EFFPE, true},        {"EFFPF", &EffectSlotTables::EFFPF, true},
      {"EFFPG", &EffectSlotTables::EFFPG, true},        {"EFFPH", &EffectSlotTables::EFFPH, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.property);
    FakeRegisterSink fresh;
    EffectRules r(fresh);
    // Keeps the click from downloading, so the wire holds nothing but 7EI. The check at the end of
    // the loop then shows that the echoes caused no write.
    fresh.values[RowOf("EFFON")] = 1;
    r.KeyClicked(9);
    // A copy, not a reference, so it keeps the values from before the echoes.
    const EffectSlotTables before = r.Slots();
    auto report = [&](uint32_t index, uint32_t value) {
      fresh.values[RowOf("EFFINDEX")] = index;
      fresh.values[RowOf(row.property)] = value;
      r.RegisterChanged(RowOf(row.property));
    };
    report(3, 41);
    EXPECT_EQ((r.Slots().*row.table)[3], 41);
    EXPECT_EQ((r.Slots().*row.table)[13], 41);
    // Uses another value than the first report, so that slot 3 keeping its 41 proves that the
    // second echo did not reach it.
    report(7, 42);
    EXPECT_EQ((r.Slots().*row.table)[13], 42);
    EXPECT_EQ((r.Slots().*row.table)[9], row.userMemoryToSelected ? 42 : (before.*row.table)[9]);
    EXPECT_EQ((r.Slots().*row.table)[3], 41);
    EXPECT_TRUE(fresh.Take() == Wire{"7EI"});
  }
}

TEST_F(EffectTest, AWindowEchoMovesItsBarAndFeedsTheFraming) {
  rules.KeyClicked(9);
  Set("EFFINDEX", 7);
  framing.Take();
  Report("EFFPA", 12);
  EXPECT_EQ(Slots().EFFPA[9], 12);
  EXPECT_EQ(rules.Panel().trios[kTrioHorizontalPosition], (EffectBarFace{12, "12", true}));
  const auto calls = framing.Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "MaskHPOS=12"), calls.end());
  // The spin edit of the manual window is brought up to date after the framing control.
  EXPECT_EQ(calls.back(), "spin EFFPA=12");

  // Picture positions are turned round for the framing control, as 255 minus the register: EFFPE 0
  // becomes PiPHPOS 255, and 5 becomes 250 in the tests below.
  Report("EFFPE", 0);  // the picture position shows on the intensity bar too, mirrored on the framing
  EXPECT_EQ(rules.Panel().trios[kTrioMaskHorizontalPosition].position, 0);
  EXPECT_EQ(rules.Panel().trios[kTrioIntensity].text, "0");
  const auto pip = framing.Take();
  EXPECT_NE(std::find(pip.begin(), pip.end(), "PiPHPOS=255"), pip.end());
}

TEST_F(EffectTest, UpdatePipFramingSetsTheControlFromTheDevice) {
  // Set raises no event, so the slot tables keep their defaults. The values expected below can
  // therefore come only from the device's registers.
  for (auto [p, v] : std::initializer_list<std::pair<const char*, uint32_t>>{
           {"EFFNOSCAL", 1}, {"OHSIZM", 1280}, {"OVSIZM", 720}, {"PIPIMGHSIZ", 640}, {"PIPIMGVSIZ", 480},
           {"EFFPA", 1}, {"EFFPB", 2}, {"EFFPC", 33}, {"EFFPD", 44}, {"EFFPE", 5}, {"EFFPF", 6}, {"EFFPG", 7},
           {"EFFPH", 8}})
    Set(p, v);
  // A report of any one of these four sizes sends the whole set again. Mask values and picture
  // sizes pass unchanged, while the picture positions are mirrored: EFFPE 5 gives 250 and EFFPF 6
  // gives 249.
  for (const char* reported : {"PIPIMGHSIZ", "PIPIMGVSIZ", "OHSIZM", "OVSIZM"}) {
    SCOPED_TRACE(reported);
    framing.Take();
    rules.RegisterChanged(RowOf(reported));
    EXPECT_EQ(framing.Take(), (std::vector<std::string>{"EFFNOSCAL=1", "OHSIZ=1280", "OVSIZ=720", "PIPIMGHSIZ=640",
                                                        "PIPIMGVSIZ=480", "MaskHPOS=1", "MaskVPOS=2", "MaskHSIZ=33",
                                                        "MaskVSIZ=44", "PiPHPOS=250", "PiPVPOS=249", "PiPHSIZ=7",
                                                        "PiPVSIZ=8"}));
  }
}

TEST_F(EffectTest, RestoreEffectWindowsLoadsTheSelectedSlotTwiceWithSyncOff) {
  // Written straight into the tables before the click. Slot 4 then differs from the defaults in
  // one mask value and one picture value, which shows that the restore reads the selected slot.
  rules.EffectSlots().EFFPA[4] = 1;
  rules.EffectSlots().EFFPE[4] = 5;
  rules.KeyClicked(4);  // restores as part of the click
  const auto calls = framing.Take();
  std::vector<std::string> restore;
  // The click makes other framing calls as well. The restore's calls are picked out by the
  // unsynced mark and by the spin edits that go with them.
  for (const auto& c : calls)
    if (c.find("unsynced") != std::string::npos || c.rfind("spin", 0) == 0) restore.push_back(c);
  const std::vector<std::string> once = {
      "PiPHPOS=250 unsynced", "spin EFFPE=5",   "PiPVPOS=127 unsynced", "spin EFFPF=128",
      "PiPHSIZ=255 unsynced", "spin EFFPG=255", "PiPVSIZ=255 unsynced", "spin EFFPH=255",
      "MaskHPOS=1 unsynced",  "spin EFFPA=1",   "MaskVPOS=128 unsynced", "spin EFFPB=128",
      "MaskHSIZ=128 unsynced", "spin EFFPC=128", "MaskVSIZ=128 unsynced", "spin EFFPD=128"};
  // Exactly two equal passes are expected, picture registers before mask registers. EFFPF 128
  // appears as 127 because of the mirroring, 255 minus 128.
  EXPECT_EQ(restore, Concat({once, once}));
  // Sync must be back on after the restore, or later framing calls would still run as unsynced.
  EXPECT_TRUE(rules.FramingSyncEnabled());
}

// Two values are buffered and the later one, 31, is what goes out; 30 never reaches the wire. With
// Tampon off the echo sends nothing but the buffer is kept, so it can still be written after
// switching on. The three EFFPA echoes that follow give two writes in all.
TEST_F(EffectTest, TheBufferedPositionGoesOutOnEachEchoWhileTamponIsOn) {
  rules.TamponVar(kEFFPA).SetAjout(30);
  rules.TamponVar(kEFFPA).SetAjout(31);
  Report("EFFPA", 10);
  EXPECT_TRUE(Sent().empty());  // Tampon off
  rules.SetTamponActive(true);
  Report("EFFPA", 30);
  Report("EFFPA", 31);
  Report("EFFPA", 31);
  Report("EFFPB", 31);  // its own buffer is empty
  EXPECT_EQ(Sent(), (Wire{"31ea", "31ea"}));
}

TEST_F(EffectTest, EffectEchoes) {
  // With EFFBTN 3 slot 3's type follows even while EFFINDEX is 0; keys 1..6 take its name.
  Set("EFFBTN", 3);
  Report("EFFECT", kEffectFade);
  EXPECT_EQ(Slots().EFFECT[3], kEffectFade);
  EXPECT_EQ(Slots().EFFECT[13], kEffectFade);
  EffectKeysView keys = rules.Keys();
  // The six device keys all take the reported name, although slot 3 is the one whose stored type
  // changed. The user keys keep their own captions.
  for (int key = 1; key <= 12; ++key) EXPECT_EQ(keys.keys[size_t(key)].caption, key <= 6 ? "Fade" : "Cut") << key;
  EXPECT_EQ(keys.statusCaption, "Fade");

  // A running user effect leaves the device memories alone.
  Set("EFFBTN", 7);
  Report("EFFECT", kEffectPip);
  // Slot 3 keeps the earlier Fade: with EFFBTN 7 the reported PiP belongs to the user memory.
  for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(Slots().EFFECT[size_t(slot)], slot == 3 ? kEffectFade : kEffectCut);

  // EFFINDEX 4: key 4 pressed with its arrow, the panel shows memory 4 with the device's type.
  Set("EFFBTN", 4);
  Set("EFFINDEX", 4);
  Report("EFFECT", kEffectTitle);
  keys = rules.Keys();
  EXPECT_TRUE(keys.keys[4].down);
  EXPECT_EQ(keys.keys[4].caption, "Title");
  EXPECT_EQ(rules.CurrentEffectKey(), 4);
  for (int key = 1; key <= 6; ++key) EXPECT_EQ(keys.arrowEnabled[size_t(key)], key == 4) << key;
  EXPECT_TRUE(rules.Panel().shown[kCapIntensity]);
  EXPECT_EQ(rules.SelectedEffectSlot(), 1);  // only for the refresh
  EXPECT_TRUE(Sent().empty());
}

// The device reports user memory 7 without saying which user key filled it, so key 7 is pressed as
// a first guess. Later reports must not repeat that, or the operator's click on key 10 would be
// undone by the next echo.
TEST_F(EffectTest, TheFirstUserMemoryReportPressesKeySevenOnce) {
  Set("EFFBTN", 7);
  Set("EFFINDEX", 7);
  Report("EFFECT", kEffectCut);
  EXPECT_TRUE(rules.Keys().keys[7].down);
  EXPECT_TRUE(rules.UserKeyShown());
  rules.KeyClicked(10);
  Report("EFFECT", kEffectCut);
  EXPECT_TRUE(rules.Keys().keys[10].down);
  // After the device went away and came back, a key the operator chose still wins.
  rules.ClearUserKeyShown();
  Report("EFFECT", kEffectCut);
  EXPECT_TRUE(rules.Keys().keys[10].down);
}

// With EFFINDEX 0 the device addresses no memory, and no user key has been shown yet, so the
// report releases key 2 and switches its arrow off again.
TEST_F(EffectTest, DeviceKeysAreReleasedUntilAUserKeyWasShown) {
  rules.KeyClicked(2);
  Set("EFFINDEX", 0);
  Report("EFFECT", kEffectCut);
  EXPECT_FALSE(rules.Keys().keys[2].down);
  EXPECT_FALSE(rules.Keys().arrowEnabled[2]);
}

TEST_F(EffectTest, EffectEchoTellsTheNeighbours) {
  // Until the device reports an effect or a take, the Switch keys keep what they had.
  rules.Tick(true);
  Report("EFFON", 0);
  // An empty optional is a state of its own here: nothing has been decided, so the screen is to
  // leave the buttons as they are. That differs from false, which disables them.
  EXPECT_EQ(rules.Keys().switchButtonsEnabled, std::nullopt);
  framing.manualVisible = true;
  for (auto [p, v] : std::initializer_list<std::pair<const char*, uint32_t>>{
           {"EFFBTN", 2}, {"REFSTAM", 9}, {"ICHM", 1}, {"ICHP", 4}, {"TAKE", 1}, {"EFFON", 1}})
    Set(p, v);
  transitions.Take();
  Report("EFFECT", kEffectPip);
  EXPECT_TRUE(framing.manualVisible);  // PiP keeps it
  // The third number is the user slot last downloaded. It is 0 because no user key was clicked in
  // this test.
  EXPECT_EQ(transitions.Taken("down"), (std::vector<std::string>{"down 2 9 0 1 4"}));
  EXPECT_EQ(rules.Keys().switchButtonsEnabled, true);
  EXPECT_TRUE(rules.Keys().inputPanelEnabled);

  Report("EFFECT", kEffectFade);
  EXPECT_FALSE(framing.manualVisible);
  // The Switch keys need two things: a PiP or Title type, and TAKE at 1. The Fade fails the first,
  // the Title with TAKE 0 fails the second, and the TAKE report alone then enables them without a
  // new effect report.
  EXPECT_EQ(rules.Keys().switchButtonsEnabled, false);
  EXPECT_FALSE(rules.Keys().inputPanelEnabled);  // a Fade runs
  Report("TAKE", 0);
  Report("EFFECT", kEffectTitle);
  EXPECT_EQ(rules.Keys().switchButtonsEnabled, false);
  Report("TAKE", 1);
  EXPECT_EQ(rules.Keys().switchButtonsEnabled, true);
}

TEST_F(EffectTest, TheEndOfAnEffect) {
  // The end of an effect writes 0TP when TBARPO is not at 0. Nothing is written while the effect
  // is still starting.
  Set("TBARPO", 255);
  Report("EFFON", 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(rules.Panel().presetEnabled);
  transitions.Take();
  const EffectOutcome end = Report("EFFON", 0);
  EXPECT_EQ(Sent(), (Wire{"0TP"}));
  EXPECT_TRUE(end.showMainInputButtons);
  EXPECT_TRUE(rules.Panel().presetEnabled);
  EXPECT_EQ(transitions.Taken("tbar"), (std::vector<std::string>{"tbar half"}));

  // A user effect that ends is pressed and downloaded again.
  rules.KeyClicked(9);
  Sent();
  // With TBARPO at 0 no 0TP is due this time, so the wire below holds the download alone.
  Set("TBARPO", 0);
  Set("EFFBTN", 7);
  Report("EFFON", 1);
  rules.KeyClicked(10);  // being edited
  Sent();
  Report("EFFON", 0);
  // EFFON is already 0 when key 9 is pressed again, so the press downloads the slot in full. The
  // selection moves back from key 10, which was being edited, to key 9, the one that was sent.
  EXPECT_EQ(Sent(), Concat({{"7EI", "0EF"}, kDefaultSlotWire}));
  EXPECT_EQ(rules.SelectedEffectSlot(), 9);
  EXPECT_TRUE(rules.Keys().keys[9].down);
}

TEST_F(EffectTest, EffectEnableSetsTheFlagsAndResetsTheGlyphs) {
  Set("EFFBTN", 2);
  rules.Tick(false);
  EXPECT_EQ(rules.Keys().keys[2].glyph, kGlyphMarked);
  // Bit n is the flag of type n: binary 1010 sets flags 1 and 3 and clears 0 and 2.
  Report("EFFENABLE", 0b1010);
  EXPECT_EQ(rules.EffectEnabledFlags(), (std::array<bool, 4>{false, true, false, true}));
  EXPECT_EQ(rules.Keys().keys[2].glyph, kGlyphNormal);
}

TEST(EffectRules, CanSendEffectParameterRefusesOnlyWhileAnotherUserEffectRuns) {
  struct Case {
    uint32_t EFFBTN, EFFINDEX, EFFON;
    int selected, sent;
    bool can, otherRunning;
  };
  // Sending is refused when four things hold together: EFFBTN 7, EFFINDEX 7, EFFON 1, and a
  // selected key other than the sent one. The other rows each change a part of that. In the
  // fourth, another user effect does run, but the device addresses memory 3, so writing is
  // allowed: the two answers are not simply opposites.
  const Case cases[] = {
      {7, 7, 1, 9, 8, false, true}, {7, 7, 1, 8, 8, true, false}, {3, 7, 1, 9, 8, true, false},
      {7, 3, 1, 9, 8, true, true},  {7, 7, 0, 9, 8, true, false}, {7, 7, 1, 3, 8, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.EFFBTN << " " << c.EFFINDEX << " " << c.EFFON << " " << c.selected << " "
                                    << c.sent);
    FakeRegisterSink sink;
    EffectRules rules(sink);
    rules.KeyClicked(c.sent);
    sink.values[RowOf("EFFON")] = 1;  // the next click only selects
    rules.KeyClicked(c.selected);
    // The later checks mean something only if the second click did not download. Otherwise the
    // sent slot would be the selected one, so the case stops here.
    ASSERT_EQ(rules.SentUserEffectSlot(), c.sent);
    sink.values[RowOf("EFFBTN")] = c.EFFBTN;
    sink.values[RowOf("EFFINDEX")] = c.EFFINDEX;
    sink.values[RowOf("EFFON")] = c.EFFON;
    // The form with arguments and the one that reads the mirror must give the same answer for
    // equal registers.
    EXPECT_EQ(rules.CanSendEffectParameter(c.EFFBTN, c.EFFINDEX, c.EFFON != 0), c.can);
    EXPECT_EQ(rules.CanSendEffectParameter(), c.can);
    EXPECT_EQ(rules.IsOtherUserEffectRunning(), c.otherRunning);
  }
}

// ---- Editors

// Every editor of the panel, with what it writes for the running key.
struct Editor {
  const char* name;
  std::function<void(EffectRules&)> act;
  Wire wire;
  // Takes the slot as an argument, so one entry can be checked for whichever key the test
  // selected.
  std::function<bool(const EffectSlotTables&, int slot)> stored;
};

std::vector<Editor> Editors() {
  // Builds a check that one cell of one table holds the value. The table and the value are
  // captured by copy, because the check is called long after this function has returned.
  auto value = [](EffectSlotTables::Table EffectSlotTables::*table, int32_t v) {
    return [table, v](const EffectSlotTables& s, int slot) { return (s.*table)[size_t(slot)] == v; };
  };
  std::vector<Editor> editors;
  // Each of these registers is tried through its bar and through its edit, with different numbers,
  // 77 and 66. The text written is the number followed by the register's mnemonic.
  for (int t = kTrioHorizontalPosition; t <= kTrioIntensity; ++t) {
    const EffectTrioDescription& d = EffectTrios[size_t(t)];
    const std::string mnemonic(VarTable[d.row].mnemonic);
    editors.push_back({d.bar, [t](EffectRules& r) { r.TrioScrolled(EffectTrio(t), 77); }, {"77" + mnemonic},
                       value(d.table, 77)});
    editors.push_back({d.edit, [t](EffectRules& r) { r.TrioEntered(EffectTrio(t), "66"); }, {"66" + mnemonic},
                       value(d.table, 66)});
  }
  editors.push_back({"ScrollBar_duree", [](EffectRules& r) { r.DurationScrolled(33); }, {"33ED"},
                     value(&EffectSlotTables::EFFDUR, 33)});
  // Typed seconds become tenths, so 2.5s is written as 25.
  editors.push_back({"Edit_duree", [](EffectRules& r) { r.DurationEntered("2.5s"); }, {"25ED"},
                     value(&EffectSlotTables::EFFDUR, 25)});
  for (int32_t preset : {10, 30, 50})
    editors.push_back({"Button_preset", [preset](EffectRules& r) { r.DurationPresetClicked(preset); },
                       {std::to_string(preset) + "ED"}, value(&EffectSlotTables::EFFDUR, preset)});
  editors.push_back({"SpeedButton_holding down", [](EffectRules& r) { r.HoldingClicked(true); }, {"255ED"},
                     value(&EffectSlotTables::EFFDUR, 255)});
  // Holding is stored as duration 255; releasing it brings back the duration from before, here the
  // default 20.
  editors.push_back({"SpeedButton_holding up",
                     [](EffectRules& r) {
                       r.HoldingClicked(true);
                       r.HoldingClicked(false);
                     },
                     {"255ED", "20ED"}, value(&EffectSlotTables::EFFDUR, 20)});
  editors.push_back({"SpeedButton_1pour1_Horizontal", [](EffectRules& r) { r.OneToOneClicked(SizeAxis::Horizontal, true); },
                     {"0ec"}, value(&EffectSlotTables::EFFPC, 0)});
  // A one-to-one size is stored as 0. Releasing the button writes the size from before again,
  // which is the default 128.
  editors.push_back({"SpeedButton_1pour1_Vertical up",
                     [](EffectRules& r) {
                       r.OneToOneClicked(SizeAxis::Vertical, true);
                       r.OneToOneClicked(SizeAxis::Vertical, false);
                     },
                     {"0ed", "128ed"}, value(&EffectSlotTables::EFFPD, 128)});
  editors.push_back({"RadioButton_Open1", [](EffectRules& r) { r.OpenChoiceClicked(1); }, {"1EO"},
                     value(&EffectSlotTables::EFFOPEN, 1)});
  // Closing buttons and values are not in the same order: button 3 writes value 2, and button 2
  // writes value 3.
  editors.push_back({"RadioButton_Close3", [](EffectRules& r) { r.CloseChoiceClicked(3); }, {"2EC"},
                     value(&EffectSlotTables::EFFCLOSE, 2)});
  // Linking first writes both sizes as they stand. After that a move writes the axis that was
  // moved and then the other one, so the horizontal size ends at 90 although the vertical bar was
  // used.
  editors.push_back({"SpeedButton_size",
                     [](EffectRules& r) {
                       r.SizeLinkClicked(true);
                       r.TrioScrolled(kTrioVerticalSize, 90);
                     },
                     {"128ec", "128ed", "90ed", "90ec"}, value(&EffectSlotTables::EFFPC, 90)});
  return editors;
}

TEST_F(EffectTest, WhileAnotherUserEffectRunsEditorsOnlyStoreInTheSelectedKey) {
  for (const Editor& editor : Editors()) {
    for (int selected : {9, 8}) {
      SCOPED_TRACE(std::string(editor.name) + " on key " + std::to_string(selected));
      FakeRegisterSink fresh;
      EffectRules r(fresh);
      // Key 8 is sent before the registers say that an effect runs, which makes it the running key
      // in both passes. Selecting 9 afterwards means editing a key that is not on the device.
      r.KeyClicked(8);
      fresh.values[RowOf("EFFBTN")] = 7;
      fresh.values[RowOf("EFFINDEX")] = 7;
      fresh.values[RowOf("EFFON")] = 1;
      r.KeyClicked(selected);
      fresh.Take();
      const EffectSlotTables before = r.Slots();
      editor.act(r);
      // The same edit goes out for the running key 8 and stays off the wire for key 9. In both
      // cases the value must be stored in the selected slot.
      EXPECT_EQ(fresh.Take(), selected == 8 ? editor.wire : Wire{});
      EXPECT_TRUE(editor.stored(r.Slots(), selected));
      const int other = selected == 8 ? 9 : 8;
      // No integer table of the other key may change, so an edit cannot spill into the effect that
      // is running or into the one being prepared.
      for (const EffectTableName& table : kEffectIntTables)
        EXPECT_EQ((r.Slots().*table.table)[size_t(other)], (before.*table.table)[size_t(other)]) << table.name;
    }
  }
}

TEST_F(EffectTest, TheRunningKeysDurationControlsAreDisabled) {
  RunUserEffect(8);
  // The set-up changed the mirror without events, so this event is what makes the rules disable
  // the controls.
  rules.RegisterChanged(RowOf("EFFON"));
  EXPECT_FALSE(rules.Panel().holdingEnabled);
  EXPECT_FALSE(rules.Panel().duration.enabled);
  EXPECT_FALSE(rules.Keys().selectorEnabled);
  // Key 9 is not the one that runs, so its duration may be edited again. Holding then disables the
  // bar for a reason of its own.
  rules.KeyClicked(9);
  rules.RegisterChanged(RowOf("EFFBTN"));
  EXPECT_TRUE(rules.Panel().holdingEnabled);
  EXPECT_TRUE(rules.Panel().duration.enabled);
  EXPECT_TRUE(rules.Keys().selectorEnabled);
  rules.HoldingClicked(true);
  rules.RegisterChanged(RowOf("EFFINDEX"));
  EXPECT_FALSE(rules.Panel().duration.enabled);  // holding down
}

TEST_F(EffectTest, TypedDurations) {
  struct Case {
    const char* text;
    Wire wire;
    int32_t slot;
    const char* shown;
    bool refused;
  };
  // The accepted range is shown at both ends: 0.5 gives 5 and 25 gives 250, while 0.4 and 30 lie
  // outside. An outside number writes the device's own value back, 40ED, and leaves the slot at
  // 20. Texts that are no number, or that need more than one decimal such as 2.55, write nothing
  // and give a warning.
  const Case cases[] = {
      {"2.5s", {"25ED"}, 25, "2.5s", false},  {"2,5", {"25ED"}, 25, "2.5s", false},
      {"2.5 s", {"25ED"}, 25, "2.5s", false}, {" 3S ", {"30ED"}, 30, "3s", false},
      {"25", {"250ED"}, 250, "25s", false},   {"0.5", {"5ED"}, 5, "0.5s", false},
      {"30", {"40ED"}, 20, "2s", false},      {"0.4", {"40ED"}, 20, "2s", false},
      {"-1", {"40ED"}, 20, "2s", false},      {"2.55", {}, 20, "2s", true},
      {"abc", {}, 20, "2s", true},            {"", {}, 20, "2s", true},
      {"2.5ss", {}, 20, "2s", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FakeRegisterSink fresh;
    EffectRules r(fresh);
    r.KeyClicked(3);
    fresh.values[RowOf("EFFINDEX")] = 3;
    // Differs from the slot's 20 on purpose, so that the wire shows which of the two was sent.
    fresh.values[RowOf("EFFDUR")] = 40;  // what the device holds
    r.RefreshEffectPanel();
    fresh.Take();
    const EffectOutcome outcome = r.DurationEntered(c.text);
    EXPECT_EQ(fresh.Take(), c.wire);
    EXPECT_EQ(r.Slots().EFFDUR[3], c.slot);
    EXPECT_EQ(r.Panel().duration.text, c.shown);
    // A refused text stays in the edit for the operator to mend; any other is shown again.
    EXPECT_EQ(outcome.rewriteEdits, !c.refused);
    if (c.refused) {
      EXPECT_NE(outcome.warning.find("'" + std::string(c.text) + "'"), std::string::npos) << outcome.warning;
    } else {
      EXPECT_EQ(outcome.warning, "");
    }
  }
}

TEST_F(EffectTest, DurationTextsUseTheLocalesSeparator) {
  // The fraction appears only when there is one: 20 tenths is shown as 2s and 5 tenths as 0.5s.
  EXPECT_EQ(EffectRules::DurationText(5, '.'), "0.5s");
  EXPECT_EQ(EffectRules::DurationText(20, '.'), "2s");
  EXPECT_EQ(EffectRules::DurationText(250, '.'), "25s");
  EXPECT_EQ(EffectRules::DurationText(125, ','), "12,5s");
  rules.SetDecimalSeparator(',');
  rules.DurationScrolled(15);
  EXPECT_EQ(rules.Panel().duration, (EffectBarFace{15, "1,5s", true}));
}

TEST_F(EffectTest, TypedTrioNumbersAreBroughtIntoTheBarsRange) {
  Set("EFFINDEX", 3);
  rules.KeyClicked(3);
  Sent();
  struct Case {
    EffectTrio trio;
    const char* text;
    Wire wire;
    const char* warning;
  };
  // A number outside the range is moved to the nearer end and written: -5 becomes 0 and 300
  // becomes 255 for a position, while 10 becomes 30 for a size. Blanks around the number are
  // ignored. A text that is no integer writes nothing and warns, and a bar that just shows state
  // ignores the entry without a warning.
  const Case cases[] = {
      {kTrioHorizontalPosition, "-5", {"0ea"}, ""}, {kTrioHorizontalPosition, "300", {"255ea"}, ""},
      {kTrioHorizontalSize, "10", {"30ec"}, ""},    {kTrioMaskVerticalSize, " 7 ", {"7eh"}, ""},
      {kTrioIntensity, "77", {"77ee"}, ""},         {kTrioVerticalSize, "4x", {}, "'4x' is not a valid integer value"},
      {kTrioEFFPI, "5", {}, ""},  // shows state only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const EffectOutcome outcome = rules.TrioEntered(c.trio, c.text);
    EXPECT_EQ(outcome.warning, c.warning);
    // The edits are filled again when the entry was taken, which also replaces a typed 300 by the
    // 255 that was stored.
    EXPECT_EQ(outcome.rewriteEdits, !c.wire.empty());
    EXPECT_EQ(Sent(), c.wire);
  }
  EXPECT_EQ(Slots().EFFPA[3], 255);
  EXPECT_EQ(Slots().EFFPC[3], 30);
  EXPECT_EQ(Slots().EFFPE[3], 77);  // the intensity, not the picture height
  EXPECT_EQ(Slots().EFFPH[3], 7);
  EXPECT_EQ(rules.Panel().trios[kTrioHorizontalSize], (EffectBarFace{30, "30", true}));
}

TEST_F(EffectTest, TheSizeLinkMovesBothSizes) {
  rules.KeyClicked(3);
  rules.SizeLinkClicked(true);
  Sent();
  rules.TrioScrolled(kTrioHorizontalSize, 90);
  // The bar that was moved is written first and the linked one after it, both with the same value.
  EXPECT_EQ(Sent(), (Wire{"90ec", "90ed"}));
  EXPECT_EQ(Slots().EFFPC[3], 90);
  EXPECT_EQ(Slots().EFFPD[3], 90);
  EXPECT_EQ(rules.Panel().trios[kTrioVerticalSize].position, 90);
  // One-to-one is not offered while the sizes are linked, and comes back when the link is
  // released. From then on a move writes its own axis alone.
  EXPECT_FALSE(rules.Panel().oneToOneEnabled);
  rules.SizeLinkClicked(false);
  EXPECT_TRUE(rules.Panel().oneToOneEnabled);
  rules.TrioScrolled(kTrioHorizontalSize, 100);
  EXPECT_EQ(Sent(), (Wire{"100ec"}));
}

TEST_F(EffectTest, TheSizeLinkLeavesOneToOneWithTheSizeItHadBefore) {
  rules.KeyClicked(3);
  rules.TrioScrolled(kTrioHorizontalSize, 200);
  rules.OneToOneClicked(SizeAxis::Horizontal, true);
  EXPECT_FALSE(rules.Panel().trios[kTrioHorizontalSize].enabled);
  Sent();
  rules.SizeLinkClicked(true);
  // One-to-one had stored 0, but the 200 from before was kept, and linking brings it back instead
  // of passing the 0 on to both sizes. The vertical size is written too, unchanged at 128.
  EXPECT_EQ(Sent(), (Wire{"200ec", "128ed"}));
  EXPECT_EQ(Slots().EFFPC[3], 200);
  EXPECT_FALSE(rules.Panel().oneToOneHorizontalDown);
  EXPECT_TRUE(rules.Panel().trios[kTrioHorizontalSize].enabled);
  EXPECT_EQ(rules.Panel().trios[kTrioHorizontalSize].position, 200);
}

TEST_F(EffectTest, TakeWritesTheOppositeOfTheDevicesTake) {
  rules.TakeClicked();
  EXPECT_EQ(Sent(), (Wire{"1TK"}));
  // The report between the clicks is what turns the next write round: the value is the opposite of
  // the TAKE in the mirror.
  Report("TAKE", 1);
  rules.TakeClicked();
  EXPECT_EQ(Sent(), (Wire{"0TK"}));
}

// ---- The panel

TEST_F(EffectTest, ThePanelShowsTheGroupsOfTheSlotsType) {
  struct Case {
    int type;
    std::vector<int> columns;
    bool mask, closeGroup, framing;
    std::vector<int> open, close;  // the values whose choice buttons are enabled
    const char* editors;
  };
  const Case cases[] = {
      {kEffectCut, {}, false, false, false, {0}, {0}, "editors 00"},
      {kEffectFade, {kCapDuration}, false, false, false, {1}, {1}, "editors 00"},
      {kEffectTitle,
       {kCapDuration, kCapWindowHeight, kCapWindowVPosition, kCapIntensity, kCapHolding},
       true, true, false, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, "editors 11"},
      {kEffectPip,
       {kCapDuration, kCapWindowWidth, kCapWindowHeight, kCapWindowHPosition, kCapWindowVPosition, kCapPictureWidth,
        kCapPictureHeight, kCapPictureHPosition, kCapPictureVPosition, kCapHolding, kCapBorderOption},
       true, true, true, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 15}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14},
       "editors 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EffectTypeNames[size_t(c.type)]);
    rules.EffectSlots().EFFECT[9] = c.type;
    // The cases share one set of rules, and the Fade falls back to opening choice 1 and stores it
    // in this slot. Without the reset the Title and PiP cases would start from that 1.
    rules.EffectSlots().EFFOPEN[9] = 0;
    Set("EFFON", 1);
    rules.KeyClicked(9);
    // Index 7 makes the panel show the selected user key; with 1 to 6 it would show that device
    // memory instead.
    Set("EFFINDEX", 7);
    framing.Take();
    transitions.Take();
    const EffectPanelView& panel = rules.RefreshEffectPanel();
    for (int col = kCapDuration; col <= kCapBorderOption; ++col)
      EXPECT_EQ(panel.shown[size_t(col)], std::count(c.columns.begin(), c.columns.end(), col) == 1) << col;
    EXPECT_FALSE(panel.shown[kCapOpacity]);
    EXPECT_EQ(panel.maskShown, c.mask);
    EXPECT_EQ(panel.closeGroupShown, c.closeGroup);
    // The open list names the buttons directly. The close list holds values, so each closing
    // button is translated through CloseChoiceTag before it is looked up.
    for (int n = 0; n < kAnimationChoices; ++n) {
      EXPECT_EQ(panel.openEnabled[size_t(n)], std::count(c.open.begin(), c.open.end(), n) == 1) << n;
      // The closing button of a value is the one whose Tag it is.
      EXPECT_EQ(panel.closeEnabled[size_t(n)], std::count(c.close.begin(), c.close.end(), CloseChoiceTag(n)) == 1) << n;
    }
    const auto frames = framing.Take();
    // The host's visibility has to be set before the other framing calls of the refresh. Likewise
    // the manual framing comes before the duration editors on the transitions side.
    EXPECT_EQ(frames.front(), "host " + std::to_string(c.framing));
    const auto calls = transitions.Take();
    EXPECT_EQ(calls.at(0), "manual framing " + std::to_string(c.framing));
    EXPECT_EQ(calls.at(1), c.editors);
  }
}

TEST_F(EffectTest, AStoredChoiceTheTypeDoesNotOfferFallsBackWithoutWriting) {
  rules.EffectSlots().EFFECT[9] = kEffectFade;
  rules.EffectSlots().EFFCLOSE[9] = 3;  // "Slide to Left": closing button 2
  Set("EFFON", 1);
  rules.KeyClicked(9);
  Set("EFFINDEX", 7);
  Sent();
  transitions.Take();
  const EffectPanelView& panel = rules.RefreshEffectPanel();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(panel.openChecked, 1);  // "Fade In"
  EXPECT_EQ(panel.closeChecked, 1);
  EXPECT_EQ(Slots().EFFOPEN[9], 1);
  EXPECT_EQ(Slots().EFFCLOSE[9], 1);
  // Shows the order of the fallback. The opening goes from 0 to 1 first, while the closing is
  // still 3, and the closing follows with a second preview.
  EXPECT_EQ(transitions.Taken("animation"), (std::vector<std::string>{"animation 1 1 3", "animation 1 1 1"}));

  // The operator's choice of a value shown: stored and written.
  rules.OpenChoiceClicked(1);
  EXPECT_EQ(Sent(), (Wire{"1EO"}));
}

TEST_F(EffectTest, TheFallbackStoresInTheSlotShownNotInTheSelectedKey) {
  // Right after a user-key click the panel still shows device memory 3, a Fade.
  rules.EffectSlots().EFFECT[9] = kEffectTitle;
  rules.EffectSlots().EFFOPEN[9] = 0;
  Set("EFFINDEX", 3);
  Set("EFFECT", kEffectFade);
  Set("EFFON", 1);
  rules.KeyClicked(9);
  EXPECT_EQ(Slots().EFFOPEN[3], 1);
  EXPECT_EQ(Slots().EFFOPEN[9], 0);
  EXPECT_EQ(rules.Panel().openChecked, 1);
}

TEST_F(EffectTest, MemoryThreeOnTheDeviceIsShownWhateverKeyIsSelected) {
  rules.EffectSlots().EFFPA[3] = 33;
  rules.EffectSlots().EFFDUR[3] = 45;
  rules.KeyClicked(9);
  Set("EFFINDEX", 3);
  // The type comes from the device's EFFECT register and the values from slot 3: the panel has the
  // PiP groups although the slot's own type was not changed here.
  Set("EFFECT", kEffectPip);
  const EffectPanelView& panel = rules.RefreshEffectPanel();
  EXPECT_EQ(rules.CurrentEffectIndex(), 3);
  EXPECT_EQ(rules.CurrentEffectType(), kEffectPip);
  EXPECT_TRUE(panel.shown[kCapPictureWidth]);
  EXPECT_EQ(panel.trios[kTrioHorizontalPosition], (EffectBarFace{33, "33", true}));
  EXPECT_EQ(panel.duration, (EffectBarFace{45, "4.5s", true}));
}

// A duration of 255 means holding and lies beyond the bar, so the bar stands at its maximum. A
// Fade keeps its duration bar enabled even then.
TEST_F(EffectTest, HoldingDisablesTheDurationExceptForAFade) {
  for (int type : {kEffectTitle, kEffectFade}) {
    SCOPED_TRACE(type);
    rules.EffectSlots().EFFECT[3] = type;
    rules.EffectSlots().EFFDUR[3] = 255;
    Set("EFFINDEX", 3);
    Set("EFFECT", uint32_t(type));
    rules.KeyClicked(3);
    EXPECT_TRUE(rules.Panel().holdingDown);
    EXPECT_EQ(rules.Panel().duration.enabled, type == kEffectFade);
    EXPECT_EQ(rules.Panel().duration.position, kDurationMax);
    // The echoes keep it so.
    for (const char* echo : {"EFFINDEX", "EFFBTN", "EFFON"}) {
      // Reports the value the mirror already holds, so that the event runs without changing the
      // state.
      Report(echo, sink.values[RowOf(echo)]);
      EXPECT_EQ(rules.Panel().duration.enabled, type == kEffectFade) << echo;
    }
  }
  rules.EffectSlots().EFFDUR[3] = 30;
  rules.RefreshEffectPanel();
  EXPECT_FALSE(rules.Panel().holdingDown);
  EXPECT_TRUE(rules.Panel().duration.enabled);
}

TEST_F(EffectTest, AOneToOneSizeDisablesItsBarAndShowsTheKeptSize) {
  rules.KeyClicked(3);
  rules.TrioScrolled(kTrioHorizontalSize, 140);
  rules.OneToOneClicked(SizeAxis::Horizontal, true);
  Set("EFFINDEX", 3);
  Set("EFFECT", kEffectPip);
  const EffectPanelView& panel = rules.RefreshEffectPanel();
  EXPECT_TRUE(panel.oneToOneHorizontalDown);
  // The slot holds 0 for one-to-one. The bar stands at 30, the lowest size, while the text shows
  // the 140 that will come back when one-to-one is released.
  EXPECT_EQ(panel.trios[kTrioHorizontalSize], (EffectBarFace{30, "140", false}));
  EXPECT_FALSE(panel.oneToOneVerticalDown);
  EXPECT_EQ(panel.trios[kTrioVerticalSize], (EffectBarFace{128, "128", true}));
}

TEST_F(EffectTest, WithNoKeySelectedTheRefreshShowsNothing) {
  rules.EffectSlots().EFFPA[4] = 90;
  const EffectPanelView before = rules.Panel();
  framing.Take();
  transitions.Take();
  // The device addresses memory 4 while no effect runs: the refresh is for slot 0.
  Set("EFFINDEX", 4);
  Set("EFFBTN", 0);
  Report("EFFECT", kEffectPip);
  EXPECT_EQ(rules.Panel(), before);
  // The effect report may still make other framing calls; what must not appear is a change of the
  // host's visibility, since that would belong to a refresh.
  for (const std::string& call : framing.Take()) EXPECT_EQ(call.rfind("host", 0), std::string::npos) << call;
  EXPECT_TRUE(transitions.Taken("editors").empty());
}

TEST_F(EffectTest, HintsAndThePreview) {
  rules.KeyClicked(9);
  transitions.Take();
  rules.KeyMouseMove(8);
  rules.KeyMouseMove(9);
  // The hint is set when the mouse moves over the key. The selected key asks for TAKE, and a key
  // that is not selected asks to be pushed first.
  EXPECT_EQ(rules.Keys().keys[8].hint, "Push the button to Validate this effect");
  EXPECT_EQ(rules.Keys().keys[9].hint, "Push the TAKE button to run this effect");
  EXPECT_EQ(rules.Keys().keys[3].hint, "This setting is retrieved from the machine");
  EXPECT_TRUE(transitions.Take().empty());  // the preview stays

  // Title: the closing animation shows when there is one.
  rules.EffectSlots().EFFECT[9] = kEffectTitle;
  rules.CloseChoiceClicked(2);  // value 3
  rules.OpenChoiceClicked(4);
  rules.CloseChoiceClicked(0);
  // The numbers are the type, the opening and the closing value. Every choice shows a new preview
  // with the pair as it is at that moment, so the closing 3 is still there in the second call.
  EXPECT_EQ(transitions.Take(),
            (std::vector<std::string>{"animation 2 0 3", "animation 2 4 3", "animation 2 4 0"}));
}

TEST_F(EffectTest, TheOptionDisplay) {
  struct Case {
    uint32_t EFFOPT;
    int border;
    std::array<const char*, 3> captions;
    std::array<bool, 3> enabled;
    bool edgeChecked, edgeEnabled, bevel;
    int titleFade;
  };
  // The order of the rows is part of the test. Row 5 adds the checked edge smoothing and the title
  // fade to the border of 3, and 6 keeps that edge state while it changes the border. Row 4 then
  // clears the edge and the border index but still shows the shadow captions left by 6. Moving a
  // row would change what is expected of the next.
  const Case cases[] = {
      {0, 0, {"...", "...", "..."}, {false, false, false}, false, false, false, 0},
      {1, 1, {"Shadow size", "Shadow intensity", "Shadow color"}, {true, true, true}, false, false, true, 0},
      {2, 2, {"Smooth size", "...", "..."}, {true, false, false}, false, false, true, 0},
      {3, 3, {"Edge size", "Edge color", "..."}, {true, true, false}, false, true, true, 0},
      {5, 3, {"Edge size", "Edge color", "..."}, {true, true, false}, true, true, true, 1},
      {6, 1, {"Shadow size", "Shadow intensity", "Shadow color"}, {true, true, true}, true, true, true, 1},
      {4, 0, {"Shadow size", "Shadow intensity", "Shadow color"}, {true, true, true}, false, false, true, 1},
      {0, 0, {"...", "...", "..."}, {false, false, false}, false, false, false, 0},
  };
  Set("EFFINDEX", 2);
  for (const Case& c : cases) {  // in order: 4 and 6 leave what the row before set
    SCOPED_TRACE(c.EFFOPT);
    Report("EFFOPT", c.EFFOPT);
    const EffectPanelView& panel = rules.Panel();
    EXPECT_EQ(panel.borderIndex, c.border);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(panel.optionCaptions[i], c.captions[i]) << i;
      // The three option trios follow each other from kTrioEFFPI, in the same order as the three
      // captions.
      EXPECT_EQ(panel.trios[size_t(kTrioEFFPI) + i].enabled, c.enabled[i]) << i;
    }
    EXPECT_EQ(panel.edgeSmoothChecked, c.edgeChecked);
    EXPECT_EQ(panel.edgeSmoothEnabled, c.edgeEnabled);
    EXPECT_EQ(panel.optionBevelEnabled, c.bevel);
    EXPECT_EQ(panel.titleFadeIndex, c.titleFade);
    EXPECT_EQ(Slots().EFFOPT[2], int32_t(c.EFFOPT));
  }
}

TEST_F(EffectTest, AnimationDurationsAreShownWithTheFramingSyncOff) {
  rules.EffectSlots().EFFOPNDUR[3] = 7;
  rules.EffectSlots().EFFCLSDUR[3] = 9;
  Set("EFFINDEX", 3);
  transitions.Take();
  rules.KeyClicked(3);
  // The values come from slot 3 and are shown while sync is off, as the mark in the text proves.
  // The next check makes sure that sync is on again.
  EXPECT_EQ(transitions.Taken("durations"), (std::vector<std::string>{"durations 7 9 unsynced"}));
  EXPECT_TRUE(rules.FramingSyncEnabled());
}

TEST_F(EffectTest, SlotValuesFromAFileNeverIndexPastATable) {
  Set("EFFINDEX", 7);
  for (int32_t type : {-1, 0, 1, 2, 3, 4, 99})
    for (const EffectTableName& table : kEffectIntTables)
      for (int32_t v : {-1, 4, 16, 255, 65536, INT32_MAX, INT32_MIN}) {
        (rules.EffectSlots().*table.table)[10] = v;
        // When the table under test is EFFECT itself, the extreme value must stay as the type. For
        // the other tables each type, valid or not, is combined with the extreme value.
        if (table.table != &EffectSlotTables::EFFECT) rules.EffectSlots().EFFECT[10] = type;
        // From here the calls themselves are the test: they use the slot's values to pick names,
        // glyphs, choice buttons and animations, and must cope with a type of 99 or an opening of
        // INT32_MIN. Values already written stay in the slot, so later rounds meet several bad
        // values at once.
        rules.EffectTypeLoaded(10);
        rules.KeyClicked(10);
        rules.KeyRightReleased(10);
        rules.KeyMouseMove(10);
        rules.OpenChoiceClicked(1);
        rules.Tick(true);
      }
  EXPECT_EQ(rules.SelectedEffectSlot(), 10);
}

// ---- Reconnection

class PresetMatch : public EffectTest {
 protected:
  // The device's user memory holds what user slot `slot` holds.
  void DeviceHolds(int slot) {
    // Fills the mirror without events, so the slot tables do not change. The temporary string
    // lives until the end of the statement, long enough for Set to use its text.
    for (const EffectTableName& table : kEffectIntTables)
      Set(std::string(table.name).c_str(), uint32_t((Slots().*table.table)[size_t(slot)]));
    // The flag is kept apart from the integer tables, so it needs its own line; a match compares
    // the whole preset.
    Set("EFFNOSCAL", Slots().EFFNOSCAL[size_t(slot)] ? 1 : 0);
  }
  void Distinguish() {
    // Gives the user keys different horizontal positions, 70 for key 7 up to 120 for key 12. They
    // are otherwise equal after start-up, and the lowest would match every time.
    for (int slot = 7; slot <= 12; ++slot) rules.EffectSlots().EFFPA[size_t(slot)] = 10 * slot;
  }
};

TEST_F(PresetMatch, TheLowestEqualUserKeyIsPressedWithinASecond) {
  Distinguish();
  rules.EffectSlots().EFFPA[10] = 80;  // 8 and 10 are equal
  DeviceHolds(8);
  Set("EFFON", 1);
  Set("EFFBTN", 7);
  Report("queryall", 1);
  Report("queryall", 0);
  // At the end of the dump the user memory is addressed and its registers are asked for: a
  // mnemonic without a number is a query, not a write.
  EXPECT_EQ(Sent(), (Wire{"7EI", "EF", "ED", "ea", "eb", "ec", "ed", "ee", "ef", "eg", "eh", "ei", "ej", "eO", "EO",
                          "Eo", "EC", "Ec", "es"}));
  EXPECT_TRUE(rules.PresetMatchPending());
  // The quick tick must leave the match waiting; the once-a-second tick carries it out.
  rules.Tick(false);
  EXPECT_TRUE(rules.PresetMatchPending());
  rules.Tick(true);
  EXPECT_FALSE(rules.PresetMatchPending());
  // The key counts as sent although nothing was downloaded, because the device already holds its
  // values.
  EXPECT_EQ(rules.SentUserEffectSlot(), 8);
  EXPECT_EQ(rules.SelectedEffectSlot(), 8);
  EXPECT_TRUE(rules.Keys().keys[8].down);
  EXPECT_EQ(Sent(), (Wire{"7EI"}));  // running: selected, not downloaded
}

TEST_F(PresetMatch, AnotherRunningMemoryPressesNoKey) {
  Distinguish();
  DeviceHolds(11);
  // Memory 3 runs, so what the device holds cannot be the effect of a user key, even though the
  // values equal those of key 11. There is then nothing to ask for again and no guard to keep up.
  Set("EFFBTN", 3);
  Report("queryall", 1);
  Report("queryall", 0);
  EXPECT_TRUE(Sent().empty());  // no re-query either
  EXPECT_FALSE(rules.DumpGuarded());
  rules.Tick(true);
  EXPECT_FALSE(rules.PresetMatchPending());
  EXPECT_EQ(rules.SentUserEffectSlot(), 0);
  EXPECT_EQ(rules.SelectedEffectSlot(), 1);
}

TEST_F(PresetMatch, NoEqualPresetPressesNoKey) {
  Distinguish();
  DeviceHolds(9);
  rules.EffectSlots().EFFPA[9] = -1;  // a negative value never matches
  // Both sides now hold the same bits, as -1 turned into an unsigned value, so a plain comparison
  // would find key 9 equal.
  Set("EFFPA", uint32_t(-1));
  Set("EFFBTN", 7);
  Report("queryall", 0);
  rules.Tick(true);
  EXPECT_EQ(rules.SentUserEffectSlot(), 0);
}

TEST_F(PresetMatch, TheUserKeysSurviveADump) {
  Distinguish();
  Set("EFFON", 1);
  rules.KeyClicked(10);  // being edited while user effect 9 runs
  const EffectSlotTables kept = rules.Slots();
  DeviceHolds(9);
  Set("EFFBTN", 7);
  Set("EFFINDEX", 7);
  Report("queryall", 1);
  // Every register is echoed with 3 during the dump, while key 10 is selected and EFFINDEX is 7.
  // Outside a dump most of these echoes would overwrite the slot of key 10.
  for (const EffectTableName& table : kEffectIntTables) Report(std::string(table.name).c_str(), 3);
  Report("EFFNOSCAL", 1);
  Report("queryall", 0);
  DeviceHolds(9);
  // The re-query's answers, EFFNOSCAL last.
  for (const EffectTableName& table : kEffectIntTables) Report(std::string(table.name).c_str(), uint32_t((kept.*table.table)[9]));
  Report("EFFNOSCAL", kept.EFFNOSCAL[9] ? 1 : 0);
  for (int slot = 7; slot <= 12; ++slot)
    for (const EffectTableName& table : kEffectIntTables)
      EXPECT_EQ((Slots().*table.table)[size_t(slot)], (kept.*table.table)[size_t(slot)]) << table.name << slot;
  // Slot 13 still takes the answers while the keys are guarded, which is how the match knows what
  // the device holds: 90 is the position of key 9.
  EXPECT_EQ(Slots().EFFPA[13], 90);
  rules.Tick(true);
  EXPECT_EQ(rules.SelectedEffectSlot(), 9);
  // After the answers the selected key follows the user memory's echoes again.
  Report("EFFPA", 91);
  EXPECT_EQ(Slots().EFFPA[9], 91);
}

// A slow device: the once-a-second match comes before the re-query's answers, and finds no
// equal preset. The answers still do not reach the selected key; the last of them, or the echo
// time-out, ends the guard.
TEST_F(PresetMatch, TheGuardLastsUntilTheRequeryIsAnswered) {
  auto owned = std::make_unique<ManualTimer>();
  // The reference is taken before the pointer is moved. The move hands over ownership but leaves
  // the timer object where it is, so the test can go on firing it.
  ManualTimer& timeout = *owned;
  rules.SetRequeryTimer(std::move(owned));
  Distinguish();
  rules.KeyClicked(10);
  const EffectSlotTables kept = rules.Slots();
  Set("EFFBTN", 7);
  Set("EFFINDEX", 7);
  for (bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered" : "timed out");
    Report("queryall", 1);
    EXPECT_TRUE(rules.DumpGuarded());
    Report("queryall", 0);
    EXPECT_TRUE(timeout.Enabled());
    EXPECT_EQ(timeout.Interval(), 1000);
    rules.Tick(true);
    EXPECT_FALSE(rules.PresetMatchPending());
    EXPECT_EQ(rules.SelectedEffectSlot(), 10);
    // The match is over but the answers are still to come, so the guard must outlast the match.
    // The EFFPA 3 reported next would otherwise be stored in key 10.
    EXPECT_TRUE(rules.DumpGuarded());
    Report("EFFPA", 3);
    EXPECT_EQ(Slots().EFFPA[10], kept.EFFPA[10]);
    if (answered)
      Report("EFFNOSCAL", 1);
    else
      EXPECT_TRUE(timeout.Fire());
    EXPECT_FALSE(rules.DumpGuarded());
    EXPECT_FALSE(timeout.Enabled());
    // The echo that ends the guard is itself still guarded: it must not reach the selected key.
    EXPECT_EQ(Slots().EFFNOSCAL[10], kept.EFFNOSCAL[10]);
    EXPECT_EQ(Slots().EFFPA[10], kept.EFFPA[10]);
    Report("EFFPA", 4);
    EXPECT_EQ(Slots().EFFPA[10], 4);
    // Puts back the position that the last echo changed, so that the second round can compare with
    // the kept tables again.
    rules.EffectSlots().EFFPA[10] = kept.EFFPA[10];
  }
}

// ---- Timer1

TEST_F(EffectTest, TheKeyOfTheRunningEffectBlinks) {
  // Compares two quick ticks in a row. The glyph must change and one of the two must be the marked
  // one; which comes first does not matter, so the check does not depend on the phase of the
  // blinking.
  auto blinks = [this](int key) {
    rules.Tick(false);
    const int first = rules.Keys().keys[size_t(key)].glyph;
    rules.Tick(false);
    const int second = rules.Keys().keys[size_t(key)].glyph;
    return first != second && (first == kGlyphMarked || second == kGlyphMarked);
  };
  rules.KeyClicked(3);
  EXPECT_FALSE(blinks(3));  // not on the click: on the device's report
  Set("EFFBTN", 3);
  EXPECT_TRUE(blinks(3));

  rules.KeyClicked(9);  // sent to the device
  // EFFBTN is still 3, so the device has not reported the user effect yet. Key 9 starts to blink
  // when EFFBTN becomes 7, and the 0 that follows does not stop it.
  EXPECT_FALSE(blinks(9));
  Set("EFFBTN", 7);
  EXPECT_TRUE(blinks(9));
  Set("EFFBTN", 0);
  EXPECT_TRUE(blinks(9));
}

TEST_F(EffectTest, TheTakeKeyBlinksOnceASecondWhileAnEffectRuns) {
  const ButtonFace normal{};
  // The fields not named keep their defaults, so each face differs from the normal one just in
  // what is listed.
  const ButtonFace blue{.bold = true, .color = kBlinkColor};
  const ButtonFace italic{.italic = true};
  rules.Tick(true);
  EXPECT_EQ(rules.Keys().take, normal);
  Set("EFFON", 1);
  // Quick ticks must not touch the TAKE key. Its face changes with the once-a-second ticks,
  // alternating between blue and italic, and goes back to normal on the first such tick after
  // EFFON is 0.
  rules.Tick(false);
  EXPECT_EQ(rules.Keys().take, normal);
  rules.Tick(true);
  EXPECT_EQ(rules.Keys().take, blue);
  rules.Tick(true);
  EXPECT_EQ(rules.Keys().take, italic);
  rules.Tick(true);
  EXPECT_EQ(rules.Keys().take, blue);
  Set("EFFON", 0);
  rules.Tick(true);
  EXPECT_EQ(rules.Keys().take, normal);
}

}  // namespace
