/*
 * Plays hand-filled register values against InputTally and EffectKeyGlyphs and compares the
 * results with literal expectations, with no device attached. A click is judged by the register
 * writes it returns, while button faces are judged after the test passes changed registers to the
 * Changed methods, as the device's echo would. Tick, BlinkSwitchKeys and Blink move the blinking
 * on by one step per call, so the number of calls before a check decides which phase it sees.
 * State builds up inside one tally or key object, and table-driven tests therefore make a fresh
 * one for each row.
 */
#include "mainwindow/Tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/KTR417d.h"
#include "model/VarTable.h"

namespace {

// A model index as passed in modelIndex, not a count of inputs.
constexpr int kEightInputs = 12;  // independent preview bus
constexpr int kNoPreviewBus = 4;  // a sibling column without one

// Sets only the three channels and the model. EFFECT, TAKE, the freeze flags and the rest keep
// whatever TallyRegisters starts with until a test assigns them.
TallyRegisters Regs(uint32_t ICHM, uint32_t ICHP, uint32_t ICHNP, int model = kEightInputs) {
  TallyRegisters r;
  r.ICHM = ICHM;
  r.ICHP = ICHP;
  r.ICHNP = ICHNP;
  r.modelIndex = model;
  return r;
}

// "ICHNP=3 ICHNM=5": the writes by register name.
std::string Writes(const std::vector<RegisterWrite>& writes) {
  // Joins in list order, so a comparison checks the order and repetition of writes as well as
  // their values. No writes at all give an empty string.
  std::string text;
  for (const auto& w : writes) {
    if (!text.empty()) text += ' ';
    text += std::string(VarTable.at(w.row).property) + "=" + std::to_string(w.value);
  }
  return text;
}

// The aggregate's order is down, bold, italic, colour, glyph. Italic is fixed to false here, so
// the freeze test, which needs it, builds its faces directly.
ButtonFace Face(uint32_t color, bool bold, int glyph, bool down = false) {
  return {down, bold, false, color, glyph};
}

// The faces of one button over several ticks.
std::vector<ButtonFace> Ticks(InputTally& tally, const TallyRegisters& r, int button, int ticks) {
  std::vector<ButtonFace> faces;
  for (int i = 0; i < ticks; ++i) {
    // The second argument is the flag that steps the freeze blink. It stays false because the
    // tests using this helper look only at input buttons.
    tally.Tick(r, false);
    faces.push_back(tally.Button(button));
  }
  return faces;
}

// Effects 0 and 1, or any effect without take, send the click to ICHNP whatever the switch keys
// say. Only effects 2 and 3 with take let the switch keys route it: main to ICHNM, preview to
// ICHNP. With neither key down, a two-bus model writes nothing unless auto take is on, while a
// one-bus model still writes ICHNP.
TEST(InputTally, ClickWritesTheRegisterTheEffectCalls) {
  struct Case {
    const char* name;
    uint32_t effect;
    bool take, takeAuto;
    int model;
    bool switchMain, switchPreview;
    // The preview switch with auto take expects ICHNP=5 twice, so merging equal writes would fail
    // that row.
    std::string writes;
    // True exactly in the rows where a switch key routed the click during a taken effect 2 or 3.
    bool restart;
  };
  const Case cases[] = {
      {"cut", 0, false, false, kEightInputs, false, false, "ICHNP=5", false},
      {"fade with take", 1, true, false, kEightInputs, true, true, "ICHNP=5", false},
      {"title without take", 2, false, false, kEightInputs, true, false, "ICHNP=5", false},
      {"title, main switch", 2, true, false, kEightInputs, true, false, "ICHNM=5", true},
      {"pip, preview switch", 3, true, false, kEightInputs, false, true, "ICHNP=5", true},
      {"pip, preview switch, auto take", 3, true, true, kEightInputs, false, true, "ICHNP=5 ICHNP=5", true},
      {"pip, both switches", 3, true, true, kEightInputs, true, true, "ICHNM=5 ICHNP=5", true},
      {"pip, no switch", 3, true, false, kEightInputs, false, false, "", false},
      {"pip, no switch, auto take", 3, true, true, kEightInputs, false, false, "ICHNP=5", false},
      {"pip, no switch, one bus", 3, true, false, kNoPreviewBus, false, false, "ICHNP=5", false},
      {"title, main switch, one bus", 2, true, false, kNoPreviewBus, true, false, "ICHNM=5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputTally tally;
    TallyRegisters r = Regs(1, 2, 2, c.model);
    r.EFFECT = c.effect;
    r.TAKE = c.take;
    r.TAKEAUTO = c.takeAuto;
    // Input 5 is on neither bus and is not the next preview, so a 5 in the writes can only come
    // from the click.
    const auto click = tally.InputClicked(5, r, c.switchMain, c.switchPreview);
    EXPECT_EQ(Writes(click.writes), c.writes);
    EXPECT_EQ(click.restartPipPopTimer, c.restart);
  }
}

TEST(InputTally, ClickLeavesTheTallyToTheEcho) {
  InputTally tally;
  TallyRegisters r = Regs(1, 1, 1);
  tally.MainInputChanged(r);
  const ButtonFace main = Face(kMainTallyColor, true, kGlyphMarked, true);
  EXPECT_EQ(tally.Button(1), main);

  // Twice: the button's own toggle must not survive either click.
  for (int i = 0; i < 2; ++i) {
    const auto click = tally.InputClicked(3, r, false, false);
    EXPECT_EQ(Writes(click.writes), "ICHNP=3");
    // The redraw restates the reported main input, 1, and not the clicked 3.
    EXPECT_EQ(click.redraw.statusICHM, 1u);
    EXPECT_EQ(tally.Button(3), Face(kWindowTextColor, false, kGlyphNormal));
    EXPECT_EQ(tally.Button(1), main);
  }

  // With no main input reported, nothing takes the pressed state back from the click.
  InputTally idle;
  idle.InputClicked(3, Regs(0, 0, 0), false, false);
  EXPECT_TRUE(idle.Button(3).down);
  idle.InputClicked(3, Regs(0, 0, 0), false, false);
  EXPECT_FALSE(idle.Button(3).down);

  // The echo of ICHNP starts the pending blink on button 3.
  r.ICHNP = 3;
  tally.NextPreviewChanged(r);
  // The first tick after the echo shows the blink colour, and each further tick flips it. After
  // three ticks button 3 is therefore in its blink colour when the take arrives.
  EXPECT_EQ(Ticks(tally, r, 3, 3), (std::vector<ButtonFace>{Face(kBlinkColor, false, kGlyphNormal),
                                                           Face(kWindowTextColor, false, kGlyphNormal),
                                                           Face(kBlinkColor, false, kGlyphNormal)}));
  // The take: the device reports 3 on main; only then is it pressed and red.
  r.ICHM = r.ICHP = 3;
  // No MainInputChanged call is made here: PreviewInputChanged alone also moves the main tally
  // from button 1 to button 3.
  tally.PreviewInputChanged(r);
  EXPECT_TRUE(tally.Button(3).down);
  EXPECT_EQ(tally.Button(3).color, kMainTallyColor);
  EXPECT_FALSE(tally.Button(1).down);
  EXPECT_EQ(tally.Button(1), Face(kWindowTextColor, false, kGlyphNormal));
}

// Each row starts from a new tally, announces both preview registers, then ticks three times. A
// button that is on preview alternates its glyph, one that is also on main alternates between the
// two tally looks, and a pending one alternates its colour.
TEST(InputTally, FacesOverTicks) {
  const ButtonFace red = Face(kMainTallyColor, true, kGlyphMarked, true);
  struct Case {
    const char* name;
    TallyRegisters r;
    int button;
    std::vector<ButtonFace> faces;  // after ticks 1, 2, 3
    // Where the main input is the tested button, as in the first row, this equals the third face.
    // It also shows that blinking elsewhere leaves the main button alone.
    ButtonFace mainAfter;           // the main input's button after the ticks
  };
  // Takes the registers by value, so only the row that asks for it has EFFON set.
  auto withEffect = [](TallyRegisters r) {
    r.EFFON = true;
    return r;
  };
  const Case cases[] = {
      {"same input on both buses",
       Regs(2, 2, 2),
       2,
       {Face(kPreviewTallyColor, true, kGlyphNormal, true), Face(kMainTallyColor, true, kGlyphMarked, true),
        Face(kPreviewTallyColor, true, kGlyphNormal, true)},
       Face(kPreviewTallyColor, true, kGlyphNormal, true)},
      {"preview differs",
       Regs(1, 2, 2),
       2,
       {Face(kPreviewTallyColor, true, kGlyphNormal), Face(kPreviewTallyColor, true, kGlyphMarked),
        Face(kPreviewTallyColor, true, kGlyphNormal)},
       red},
      {"next preview pending",
       Regs(1, 2, 3),
       3,
       {Face(kBlinkColor, false, kGlyphNormal), Face(kWindowTextColor, false, kGlyphNormal),
        Face(kBlinkColor, false, kGlyphNormal)},
       red},
      {"next preview is the main input",
       Regs(1, 2, 1),
       1,
       {red, red, red},
       red},
      {"one bus, no effect: no preview mark and main cleared",
       Regs(1, 2, 2, kNoPreviewBus),
       2,
       {Face(kWindowTextColor, false, kGlyphNormal), Face(kWindowTextColor, false, kGlyphNormal),
        Face(kWindowTextColor, false, kGlyphNormal)},
       Face(kWindowTextColor, false, kGlyphMarked, true)},
      {"one bus, effect running",
       withEffect(Regs(1, 2, 2, kNoPreviewBus)),
       2,
       {Face(kPreviewTallyColor, true, kGlyphNormal), Face(kPreviewTallyColor, true, kGlyphMarked),
        Face(kPreviewTallyColor, true, kGlyphNormal)},
       red},
      {"frame on preview: no glyph",
       Regs(1, 10, 10),
       10,
       {Face(kPreviewTallyColor, true, kNoGlyph), Face(kPreviewTallyColor, true, kNoGlyph),
        Face(kPreviewTallyColor, true, kNoGlyph)},
       red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputTally tally;
    tally.PreviewInputChanged(c.r);
    tally.NextPreviewChanged(c.r);
    EXPECT_EQ(Ticks(tally, c.r, c.button, 3), c.faces);
    EXPECT_EQ(tally.Button(int(c.r.ICHM)), c.mainAfter);
  }
}

TEST(InputTally, NextPreviewChangeEndsTheOldBlink) {
  InputTally tally;
  TallyRegisters r = Regs(1, 2, 2);
  tally.PreviewInputChanged(r);
  tally.Tick(r, false);
  EXPECT_EQ(tally.Button(2), Face(kPreviewTallyColor, true, kGlyphNormal));

  // A new choice: styles go plain (the preview's colour stays), the main mark comes back.
  r.ICHNP = 3;
  tally.NextPreviewChanged(r);
  // Bold goes at once, without waiting for a tick, while the colour stays because 2 is still the
  // preview input.
  EXPECT_EQ(tally.Button(2), Face(kPreviewTallyColor, false, kGlyphNormal));
  EXPECT_EQ(tally.Button(1), Face(kMainTallyColor, true, kGlyphMarked, true));
  tally.Tick(r, false);
  EXPECT_EQ(tally.Button(3).color, kBlinkColor);

  // Another choice while 3 is blue: 3 goes back to the text colour.
  r.ICHNP = 4;
  tally.NextPreviewChanged(r);
  EXPECT_EQ(tally.Button(3).color, kWindowTextColor);
  tally.Tick(r, false);
  EXPECT_EQ(tally.Button(4).color, kBlinkColor);

  // The device takes 4 to preview: its blink colour is left to the preview tally.
  r.ICHP = 4;
  tally.NextPreviewChanged(r);
  EXPECT_EQ(tally.Button(4).color, kBlinkColor);
  // 4 is now on preview and no longer pending, so this tick replaces the blink colour with the
  // bold preview tally.
  tally.Tick(r, false);
  EXPECT_EQ(tally.Button(4).color, kPreviewTallyColor);
  EXPECT_TRUE(tally.Button(4).bold);
}

TEST(InputTally, StatusControlAndGlyphsFollowTheMainInput) {
  struct Case {
    uint32_t ICHM;
    // 0 to 8 come back as they are. Larger numbers give nullopt, which differs from a reported 0.
    std::optional<uint32_t> status;
    int pressed;  // 0: no button pressed by this change
  };
  // The values sit on the edges: 1 and 8 bound the video inputs, 9 and 12 the remaining buttons,
  // and 0, 13 and the largest register value lie outside both.
  for (const Case& c : {Case{0, 0u, 0}, Case{1, 1u, 1}, Case{8, 8u, 8}, Case{9, std::nullopt, 9},
                        Case{12, std::nullopt, 12}, Case{13, std::nullopt, 0}, Case{0xFFFFFFFF, std::nullopt, 0}}) {
    SCOPED_TRACE(c.ICHM);
    InputTally tally;
    // Starting with 3 on main makes "unchanged" visible. For example, 9 presses button 9 but
    // leaves the mark on 3, while 13 leaves both on 3.
    tally.MainInputChanged(Regs(3, 3, 3));
    const auto redraw = tally.MainInputChanged(Regs(c.ICHM, 3, 3));
    EXPECT_EQ(redraw.statusICHM, c.status);
    EXPECT_EQ(redraw.switchHintFromInput, c.pressed ? std::optional<int>(c.pressed) : std::nullopt);
    // Collecting all pressed buttons, rather than asking one, also proves that the former main
    // button was released.
    std::vector<int> down;
    for (int n = 1; n <= 12; ++n)
      if (tally.Button(n).down) down.push_back(n);
    // Numbers outside 1..12 leave the pressed button as it was.
    EXPECT_EQ(down, std::vector<int>{c.pressed ? c.pressed : 3});
    if (c.pressed) {
      EXPECT_EQ(tally.Button(c.pressed).color, kMainTallyColor);
    }
    // Glyphs move only for a video input on main.
    const int marked = c.ICHM >= 1 && c.ICHM <= 8 ? int(c.ICHM) : 3;
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(tally.Button(n).glyph, n == marked ? kGlyphMarked : kGlyphNormal) << n;
  }
  InputTally tally;
  // The preview status keeps to the same limit as the main one: 4 is reported, 11 is not.
  EXPECT_EQ(tally.PreviewInputChanged(Regs(1, 4, 4)).statusICHP, 4u);
  EXPECT_EQ(tally.PreviewInputChanged(Regs(1, 11, 11)).statusICHP, std::nullopt);

  // A frame on both buses keeps the video glyphs; on main only, the preview change clears them.
  tally.MainInputChanged(Regs(3, 3, 3));
  tally.PreviewInputChanged(Regs(10, 10, 10));
  EXPECT_EQ(tally.Button(3).glyph, kGlyphMarked);
  tally.PreviewInputChanged(Regs(10, 4, 4));
  EXPECT_EQ(tally.Button(3).glyph, kGlyphNormal);
}

// A click writes the opposite of the register's present value. On one bus the main freeze writes
// both registers, both from IFRZM: with IFRZM off and IFRZP on it gives "IFRZM=1 IFRZP=1", while
// the preview freeze on the same registers gives "IFRZP=0". An index outside the table, 99,
// behaves like one bus.
TEST(InputTally, FreezeAndBlackClicks) {
  struct Case {
    const char* name;
    bool freezeMain, freezePreview, black;
    int model;
    std::string main, preview, blackWrites;
  };
  const Case cases[] = {
      {"off, two buses", false, false, false, kEightInputs, "IFRZM=1", "IFRZP=1", "OBLACKM=1"},
      {"on, two buses", true, true, true, kEightInputs, "IFRZM=0", "IFRZP=0", "OBLACKM=0"},
      {"off, one bus", false, true, false, kNoPreviewBus, "IFRZM=1 IFRZP=1", "IFRZP=0", "OBLACKM=1"},
      {"on, one bus", true, true, false, kNoPreviewBus, "IFRZM=0 IFRZP=0", "IFRZP=0", "OBLACKM=1"},
      {"model outside the table", false, false, false, 99, "IFRZM=1 IFRZP=1", "IFRZP=1", "OBLACKM=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TallyRegisters r = Regs(1, 1, 1, c.model);
    r.IFRZM = c.freezeMain;
    r.IFRZP = c.freezePreview;
    r.OBLACKM = c.black;
    // These calls need no InputTally object, so the new value depends on the registers passed and
    // not on earlier clicks.
    EXPECT_EQ(Writes(InputTally::FreezeMainClicked(r)), c.main);
    EXPECT_EQ(Writes(InputTally::FreezePreviewClicked(r)), c.preview);
    EXPECT_EQ(Writes(InputTally::BlackClicked(r)), c.blackWrites);
  }
}

TEST(InputTally, FreezeBlinksOnceASecondBlackEveryTick) {
  InputTally tally;
  TallyRegisters r = Regs(1, 2, 2);
  r.IFRZM = r.OBLACKM = true;
  tally.FreezeMainChanged(true);
  tally.BlackChanged(true);
  const ButtonFace italicBlue{true, false, true, kBlinkColor, kNoGlyph};
  const ButtonFace boldText{true, true, false, kWindowTextColor, kNoGlyph};
  const ButtonFace blackOn{true, true, false, kMainTallyColor, kNoGlyph};
  const ButtonFace blackOff{true, false, false, kWindowTextColor, kNoGlyph};
  std::vector<ButtonFace> freeze, black;
  for (int tick = 1; tick <= 6; ++tick) {
    // The flag is true on ticks 2, 4 and 6 only. Freeze therefore holds its plain face on 1, turns
    // italic on 2 and 3, bold on 4 and 5, and italic again on 6, while black flips on every tick.
    tally.Tick(r, tick % 2 == 0);
    freeze.push_back(tally.FreezeMain());
    black.push_back(tally.Button(0));
  }
  const ButtonFace still{true, false, false, kWindowTextColor, kNoGlyph};
  EXPECT_EQ(freeze, (std::vector<ButtonFace>{still, italicBlue, italicBlue, boldText, boldText, italicBlue}));
  EXPECT_EQ(black, (std::vector<ButtonFace>{blackOn, blackOff, blackOn, blackOff, blackOn, blackOff}));
  // Preview is not frozen: its button does not move.
  EXPECT_EQ(tally.FreezePreview(), ButtonFace{});

  // The device's echo of 0 stops both.
  tally.FreezeMainChanged(false);
  tally.BlackChanged(false);
  r.IFRZM = r.OBLACKM = false;
  // The flag is true so that a freeze blink still running would show itself. Both faces must stay
  // at their default, released and plain.
  tally.Tick(r, true);
  EXPECT_EQ(tally.FreezeMain(), ButtonFace{});
  EXPECT_EQ(tally.Button(0), ButtonFace{});
}

// Each call to BlinkSwitchKeys stands for one second, and its two flags say which keys are held
// down. Only a held key blinks, and only with effect 2 or 3 taken; the first call shows the green
// phase.
TEST(InputTally, SwitchKeysBlinkWhileAPopEffectIsTaken) {
  const ButtonFace green{true, true, false, kPreviewTallyColor, kNoGlyph};
  const ButtonFace normalDown{true, false, false, kWindowTextColor, kNoGlyph};
  const ButtonFace normalUp{};
  struct Case {
    const char* what;
    uint32_t EFFECT;
    bool TAKE;
    std::vector<ButtonFace> main, preview;  // over three seconds; main down, preview up
  };
  const Case cases[] = {
      {"PiP taken", 3, true, {green, normalDown, green}, {normalUp, normalUp, normalUp}},
      {"title taken", 2, true, {green, normalDown, green}, {normalUp, normalUp, normalUp}},
      {"PiP not taken", 3, false, {normalDown, normalDown, normalDown}, {normalUp, normalUp, normalUp}},
      {"fade taken", 1, true, {normalDown, normalDown, normalDown}, {normalUp, normalUp, normalUp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tally per row makes the blink begin with green again.
    InputTally tally;
    TallyRegisters r = Regs(1, 2, 2);
    r.EFFECT = c.EFFECT;
    r.TAKE = c.TAKE;
    std::vector<ButtonFace> main, preview;
    for (int second = 0; second < 3; ++second) {
      tally.BlinkSwitchKeys(r, true, false);
      main.push_back(tally.SwitchMain());
      preview.push_back(tally.SwitchPreview());
    }
    EXPECT_EQ(main, c.main);
    EXPECT_EQ(preview, c.preview);
  }
  // A key let go, or the take ended, is normal at once.
  InputTally tally;
  TallyRegisters r = Regs(1, 2, 2);
  r.EFFECT = 3;
  r.TAKE = true;
  tally.BlinkSwitchKeys(r, false, true);
  EXPECT_EQ(tally.SwitchPreview(), green);
  r.TAKE = false;
  tally.BlinkSwitchKeys(r, false, true);
  EXPECT_EQ(tally.SwitchPreview(), normalDown);
}

TEST(InputTally, NumbersOutsideTheButtonsAreIgnored) {
  InputTally tally;
  for (int n : {-1, 0, 13, 1000}) {
    EXPECT_TRUE(tally.InputClicked(n, Regs(1, 1, 1), false, false).writes.empty()) << n;
    // Button(0) is the black key in the other tests, so its face is not checked as an unknown
    // button. Clicking input 0 must still write nothing.
    if (n != 0) {
      EXPECT_EQ(tally.Button(n), ButtonFace{}) << n;
    }
  }
  // Register values the device should never send still touch no button.
  const uint32_t wild[] = {0, 13, 255, 0xFFFFFFFF};
  for (uint32_t a : wild)
    for (uint32_t b : wild) {
      // The exclusive or of two of these values is also never within 1 to 12 (13 ^ 255 is 242), so
      // the next preview stays out of range in all sixteen pairs.
      const TallyRegisters r = Regs(a, b, a ^ b, 12);
      tally.PreviewInputChanged(r);
      tally.NextPreviewChanged(r);
      tally.Tick(r, true);
      // A negative model index goes through the same tick and must not mark a button either.
      tally.Tick(Regs(a, a, a, -5), true);
    }
  for (int n = 1; n <= 12; ++n) {
    EXPECT_FALSE(tally.Button(n).bold) << n;
    EXPECT_EQ(tally.Button(n).color, kWindowTextColor) << n;
  }
}

TEST(InputTally, ReadsTheEchoedRegisters) {
  TKTR_417_d device;
  // The channels get different numbers, so a value read from the wrong register shows up. ICHNM is
  // fed too but not compared.
  const std::pair<const char*, uint32_t> values[] = {
      {"ICHM", 3}, {"ICHP", 5}, {"ICHNM", 9}, {"ICHNP", 7}, {"EFFON", 1},    {"IFRZM", 0},
      {"IFRZP", 1}, {"OBLACKM", 1}, {"EFFECT", 2}, {"TAKE", 1}, {"TAKEAUTO", 0},
  };
  for (auto [name, value] : values)
    for (const auto& rec : VarTable)
      if (rec.property == name) device.ProcessVar(0, rec.index, value);
  // The model index is not a device register, so the caller hands it in and it comes back
  // unchanged.
  const TallyRegisters r = TallyRegisters::Read(device, 13);
  EXPECT_EQ(r.ICHM, 3u);
  EXPECT_EQ(r.ICHP, 5u);
  EXPECT_EQ(r.ICHNP, 7u);
  EXPECT_TRUE(r.EFFON);
  EXPECT_FALSE(r.IFRZM);
  EXPECT_TRUE(r.IFRZP);
  EXPECT_TRUE(r.OBLACKM);
  EXPECT_EQ(r.EFFECT, 2u);
  EXPECT_TRUE(r.TAKE);
  EXPECT_FALSE(r.TAKEAUTO);
  EXPECT_EQ(r.modelIndex, 13);
}

}  // namespace

namespace {

// Character n, counted from 1, is the glyph of key n. In the strings below, 6 is normal, 7 the lit
// phase of the running key and 8 an unavailable type.
std::string Glyphs(const EffectKeyGlyphs& keys) {
  std::string text;
  for (int key = 1; key <= EffectKeyGlyphs::kKeys; ++key) text += std::to_string(keys.Glyph(key));
  return text;
}

}  // namespace

TEST(EffectKeyGlyphs, RunningKeyBlinksAndUnavailableTypesAreMarked) {
  EffectSlotTables slots;
  // Key n uses entry n, and entry 0 belongs to no key. Keys 3 and 8 hold type 2, so they are the
  // ones marked below.
  slots.EFFECT = {0, 0, 1, 2, 3, 0, 1, 3, 2, 1, 0, 9, 0, 0};  // key 11 holds an unknown code
  EffectKeyGlyphs::State s;
  // The state keeps a pointer to the table, so slots must outlive every Blink call made with it.
  s.EFFECT = &slots.EFFECT;
  // Bit n enables type n. Bit 2 is clear, which turns type 2 off, while the unknown code 9 on key
  // 11 gets no mark.
  s.enabled = EffectKeyGlyphs::EnabledFlags(0b1011);  // no Title
  s.modelIndex = kEightInputs;

  struct Case {
    const char* what;
    uint32_t EFFBTN;
    // Counts only while no device key runs: slot 9 stays still while key 2 blinks, but slot 10
    // blinks with EFFBTN at 7.
    int sentUserEffectSlot;
    std::vector<std::string> ticks;  // glyphs of keys 1..12 after each tick
  };
  const Case cases[] = {
      {"device key 2 runs", 2, 9, {"678666686666", "668666686666", "678666686666"}},
      {"user slot 10 sent, no device key", 7, 10, {"668666686766", "668666686666", "668666686766"}},
      {"nothing runs: only the marks", 0, 6, {"668666686666", "668666686666"}},
      {"the running key's own type is unavailable", 3, 0, {"668666686666", "668666686666"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectKeyGlyphs keys;
    keys.Reset();
    s.EFFBTN = c.EFFBTN;
    s.sentUserEffectSlot = c.sentUserEffectSlot;
    for (const std::string& expected : c.ticks) {
      // The mark wins over the blink: with key 3 running and its type off, the string stays the
      // same on both ticks.
      keys.Blink(s);
      EXPECT_EQ(Glyphs(keys), expected);
    }
  }
}

TEST(EffectKeyGlyphs, ReportsOnlyChangedKeysAndResetClearsMarks) {
  EffectSlotTables slots;
  slots.EFFECT[5] = 1;
  EffectKeyGlyphs::State s;
  s.EFFECT = &slots.EFFECT;
  s.enabled = EffectKeyGlyphs::EnabledFlags(0b1101);  // no Fade
  s.modelIndex = kEightInputs;
  s.EFFBTN = 1;

  EffectKeyGlyphs keys;
  // The result lists the keys whose glyph changed. The first reset gives all twelve a normal
  // glyph, so a second one has nothing to report.
  EXPECT_EQ(keys.Reset().size(), 12u);  // every key starts without a glyph
  EXPECT_TRUE(keys.Reset().empty());
  // Key 1 goes to its lit phase and key 5, whose type 1 is disabled, gets its mark.
  EXPECT_EQ(keys.Blink(s), (std::vector<int>{1, 5}));
  EXPECT_EQ(keys.Blink(s), (std::vector<int>{1}));  // key 5 is already marked
  EXPECT_EQ(keys.Reset(), (std::vector<int>{5}));  // key 1 blinked back to normal

  // Enabling every type: a reset and the next blink leave no mark.
  s.enabled = EffectKeyGlyphs::EnabledFlags(15);
  keys.Reset();
  keys.Blink(s);
  EXPECT_EQ(Glyphs(keys), "766666666666");

  // A model that does not mark unavailable types only blinks.
  s.enabled = {};
  s.modelIndex = kNoPreviewBus;
  keys.Reset();
  // This is the object's fourth Blink, and the even ones show key 1 as normal. The resets in
  // between clear glyphs but do not restart the alternation.
  keys.Blink(s);
  EXPECT_EQ(Glyphs(keys), "666666666666");
  // Keys are numbered 1 to 12, and a number on either side gives no glyph.
  EXPECT_EQ(keys.Glyph(0), kNoGlyph);
  EXPECT_EQ(keys.Glyph(13), kNoGlyph);
}
