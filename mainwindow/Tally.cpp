/*
 * Turns snapshots of device registers into the faces of the input, Black, freeze and Switch
 * buttons, and turns clicks into register writes for the caller to send. The change handlers
 * repaint from scratch when a register moves, and Tick then adds the blinking on top, using the
 * current colour or style of a face as its blink phase. Both sides share buttons_, so a repaint
 * also restarts a blink. The effect keys keep their own separate glyph state, and their methods
 * return the keys to redraw.
 */
#include "mainwindow/Tally.h"

#include "mainwindow/ModelTables.h"
#include "mainwindow/VersionInfo.h"
#include "model/KTR417d.h"

namespace {

constexpr uint16_t kRowICHNM = detail::RowOf("ICHNM");
constexpr uint16_t kRowICHNP = detail::RowOf("ICHNP");
constexpr uint16_t kRowIFRZM = detail::RowOf("IFRZM");
constexpr uint16_t kRowIFRZP = detail::RowOf("IFRZP");
constexpr uint16_t kRowOBLACKM = detail::RowOf("OBLACKM");

// EFFECT values of the effects that pick their inputs with the Switch buttons.
constexpr uint32_t kEffectTitle = 2;
constexpr uint32_t kEffectPip = 3;

// Button returns a reference, so the blank face for a bad number has to outlive the call.
const ButtonFace kBlankFace{};

// Without a preview bus the preview marks only mean something while an effect runs.
bool PreviewMarksShown(const TallyRegisters& r) {
  return ModelHasFeature(r.modelIndex, kFeatPreviewBus) || r.EFFON;
}

// Input 0 passes through as a value; frames 9 to 12 give nullopt.
std::optional<uint32_t> ForStatusControl(uint32_t input) {
  if (input < 9) return input;
  return std::nullopt;
}

}  // namespace

// The handlers work on this copy, so a later register change reaches them only through a new Read.
TallyRegisters TallyRegisters::Read(const TKTR_417_d& device, int modelIndex) {
  TallyRegisters r;
  r.ICHM = device.ICHM();
  r.ICHP = device.ICHP();
  r.ICHNP = device.ICHNP();
  r.EFFON = device.EFFON();
  r.IFRZM = device.IFRZM();
  r.IFRZP = device.IFRZP();
  r.OBLACKM = device.OBLACKM();
  r.EFFECT = device.EFFECT();
  r.TAKE = device.TAKE();
  r.TAKEAUTO = device.TAKEAUTO();
  r.modelIndex = modelIndex;
  return r;
}

// Black and buttons 9 to 12 keep kNoGlyph from the default face.
InputTally::InputTally() {
  for (int n = 1; n <= kVideoInputs; ++n) buttons_[n].glyph = kGlyphNormal;
}

const ButtonFace& InputTally::Button(int n) const {
  if (n < 0 || n > kInputButtons) return kBlankFace;
  return buttons_[n];
}

// Rejects 0 as well, so a register holding 0 cannot paint the Black button in slot 0. Callers take
// null to mean that there is no button to mark.
ButtonFace* InputTally::Input(uint32_t n) {
  if (n < 1 || n > kInputButtons) return nullptr;
  return &buttons_[n];
}

void InputTally::ResetStyles() {
  for (int n = 1; n <= kInputButtons; ++n) buttons_[n].bold = buttons_[n].italic = false;
}

void InputTally::ResetColors() {
  for (int n = 1; n <= kInputButtons; ++n) buttons_[n].color = kWindowTextColor;
}

// Clears bold, italic and colour on all twelve buttons before marking main, so preview colours
// vanish here and return with a later Tick. If ICHM is 0 or above 12, the pressed states stay as
// they were and no hint is returned.
InputTally::MainRedraw InputTally::MainInputChanged(const TallyRegisters& r) {
  MainRedraw redraw;
  redraw.statusICHM = ForStatusControl(r.ICHM);
  ResetStyles();
  ResetColors();
  if (ButtonFace* main = Input(r.ICHM)) {
    redraw.switchHintFromInput = int(r.ICHM);
    // One pressed button: the main input's.
    for (int n = 1; n <= kInputButtons; ++n) buttons_[n].down = false;
    main->down = true;
    main->bold = true;
    main->color = kMainTallyColor;
  }
  // Frame buttons have no glyph: a frame on main leaves the glyphs as they are.
  if (r.ICHM >= 1 && r.ICHM <= kVideoInputs)
    for (uint32_t n = 1; n <= kVideoInputs; ++n) buttons_[n].glyph = n == r.ICHM ? kGlyphMarked : kGlyphNormal;
  return redraw;
}

InputTally::MainRedraw InputTally::PreviewInputChanged(const TallyRegisters& r) {
  const auto statusICHP = ForStatusControl(r.ICHP);
  // MainInputChanged leaves glyphs alone while a frame is on main, so a mark left by the preview
  // blink must be removed here. With main on 9 and preview going from 3 to 4, button 3 would
  // otherwise keep its mark.
  if (r.ICHP != r.ICHM) {
    for (int n = 1; n <= kVideoInputs; ++n) {
      buttons_[n].glyph = kGlyphNormal;
      buttons_[n].bold = buttons_[n].italic = false;
      buttons_[n].color = kWindowTextColor;
    }
  }
  MainRedraw redraw = MainInputChanged(r);
  redraw.statusICHP = statusICHP;
  return redraw;
}

void InputTally::NextPreviewChanged(const TallyRegisters& r) {
  ResetStyles();
  // The button the next-preview blink left blue goes back, unless it is now the preview's.
  if (lastBlinkedNextPreview_ != r.ICHP)
    if (ButtonFace* last = Input(lastBlinkedNextPreview_)) last->color = kWindowTextColor;
  // Comes after the blue is removed because the last blinked button may be main itself, which must
  // end up red. ResetStyles also took its bold.
  if (ButtonFace* main = Input(r.ICHM)) {
    main->bold = true;
    main->color = kMainTallyColor;
  }
}

void InputTally::FreezeMainChanged(bool IFRZM) {
  freezeMain_.down = IFRZM;
  // Releasing the freeze wipes whatever blink phase was showing but keeps the glyph. Setting it
  // changes only the pressed state; Tick supplies the colours.
  if (!IFRZM) freezeMain_ = {false, false, false, kWindowTextColor, freezeMain_.glyph};
}

void InputTally::FreezePreviewChanged(bool IFRZP) {
  freezePreview_.down = IFRZP;
  if (!IFRZP) freezePreview_ = {false, false, false, kWindowTextColor, freezePreview_.glyph};
}

void InputTally::BlackChanged(bool OBLACKM) {
  ButtonFace& black = buttons_[0];
  black.bold = black.italic = false;
  black.color = kWindowTextColor;
  black.down = OBLACKM;
}

InputTally::Click InputTally::InputClicked(int n, const TallyRegisters& r, bool switchMainDown,
                                           bool switchPreviewDown) {
  Click click;
  if (n < 1 || n > kInputButtons) return click;
  const uint32_t input = uint32_t(n);
  // While a title or PiP effect is taken, the Switch keys choose the target. Input 3 with both
  // keys down writes 3 to ICHNM and ICHNP. With neither down, ICHNP is written only if the model
  // has no preview bus or TAKEAUTO is set; otherwise the click writes nothing.
  if ((r.EFFECT == kEffectTitle || r.EFFECT == kEffectPip) && r.TAKE) {
    if (switchMainDown) {
      click.writes.push_back({kRowICHNM, input});
      click.restartPipPopTimer = true;
    }
    if (switchPreviewDown) {
      click.writes.push_back({kRowICHNP, input});
      click.restartPipPopTimer = true;
    }
    if (!switchMainDown && (!ModelHasFeature(r.modelIndex, kFeatPreviewBus) || r.TAKEAUTO))
      click.writes.push_back({kRowICHNP, input});
  } else {
    // A click prepares the input for preview; the take brings it to main.
    click.writes.push_back({kRowICHNP, input});
  }
  // The button toggles by itself; the main input's redraw then puts the pressed state back.
  buttons_[n].down = !buttons_[n].down;
  // r predates the writes above, so the highlight stays on the present main input until its echo
  // arrives. With ICHM outside 1 to 12 the toggled state remains.
  click.redraw = MainInputChanged(r);
  return click;
}

std::vector<RegisterWrite> InputTally::FreezeMainClicked(const TallyRegisters& r) {
  const uint32_t v = r.IFRZM ? 0 : 1;
  std::vector<RegisterWrite> writes{{kRowIFRZM, v}};
  // One bus: freezing main freezes what would be preview too.
  if (!ModelHasFeature(r.modelIndex, kFeatPreviewBus)) writes.push_back({kRowIFRZP, v});
  return writes;
}

std::vector<RegisterWrite> InputTally::FreezePreviewClicked(const TallyRegisters& r) {
  return {{kRowIFRZP, r.IFRZP ? 0u : 1u}};
}

std::vector<RegisterWrite> InputTally::BlackClicked(const TallyRegisters& r) {
  return {{kRowOBLACKM, r.OBLACKM ? 0u : 1u}};
}

void InputTally::BlinkNextPreview(const TallyRegisters& r) {
  if (ButtonFace* next = Input(r.ICHNP)) next->color = next->color == kBlinkColor ? kWindowTextColor : kBlinkColor;
  // Remembered so that NextPreviewChanged can remove a blue phase after ICHNP has moved on.
  lastBlinkedNextPreview_ = r.ICHNP;
}

void InputTally::ShowPreviewTally(const TallyRegisters& r) {
  if (!PreviewMarksShown(r)) {
    ResetStyles();
    ResetColors();
    return;
  }
  if (ButtonFace* preview = Input(r.ICHP)) {
    preview->bold = true;
    preview->color = kPreviewTallyColor;
  }
}

void InputTally::BlinkSharedTally(const TallyRegisters& r) {
  if (ButtonFace* shared = Input(r.ICHP)) {
    shared->bold = true;
    // Red turns green and anything else turns red, so one button shows that it is on both main and
    // preview.
    shared->color = shared->color == kMainTallyColor ? kPreviewTallyColor : kMainTallyColor;
  }
}

void InputTally::BlinkPreviewGlyph(const TallyRegisters& r) {
  if (!PreviewMarksShown(r)) return;
  // The phase belongs to the blink, not to a button: it also advances while a frame is on preview,
  // and a new preview input picks it up where it stands.
  previewGlyph_ = previewGlyph_ != kGlyphMarked ? kGlyphMarked : kGlyphNormal;
  if (r.ICHP >= 1 && r.ICHP <= kVideoInputs) buttons_[r.ICHP].glyph = previewGlyph_;
}

void InputTally::BlinkBlack() {
  ButtonFace& black = buttons_[0];
  // The style is the phase: a plain face becomes bold red, and the next call makes it plain again.
  const bool plain = !black.bold && !black.italic;
  black.bold = plain;
  black.italic = false;
  black.color = plain ? kMainTallyColor : kWindowTextColor;
}

void InputTally::BlinkFreeze(ButtonFace& face) {
  // Alternates blue italic with bold in the normal text colour; a freshly reset face turns blue
  // italic first.
  const bool wasBlue = face.color == kBlinkColor;
  face.bold = wasBlue;
  face.italic = !wasBlue;
  face.color = wasBlue ? kWindowTextColor : kBlinkColor;
}

void InputTally::Tick(const TallyRegisters& r, bool onceASecond) {
  // A pending preview input comes first, then a settled one, then one shared with main. With main
  // 2, preview 4 and next 5, button 5 blinks blue; once ICHP is also 5 it turns steady green,
  // provided preview marks are shown. A pending input that is already on main does not blink,
  // which keeps its red.
  if (r.ICHP != r.ICHNP) {
    if (r.ICHNP != r.ICHM) BlinkNextPreview(r);
  } else if (r.ICHP != r.ICHM) {
    ShowPreviewTally(r);
  } else {
    BlinkSharedTally(r);
  }
  BlinkPreviewGlyph(r);
  if (r.OBLACKM) BlinkBlack();
  if (onceASecond) {
    if (r.IFRZM) BlinkFreeze(freezeMain_);
    if (r.IFRZP) BlinkFreeze(freezePreview_);
  }
}

void InputTally::BlinkSwitchKeys(const TallyRegisters& r, bool mainDown, bool previewDown) {
  const bool popping = (r.EFFECT == kEffectPip || r.EFFECT == kEffectTitle) && r.TAKE;
  const bool down[2] = {mainDown, previewDown};
  for (size_t k = 0; k < switchKeys_.size(); ++k) {
    ButtonFace& face = switchKeys_[k];
    // The old bold is the blink phase, so it must be read before the face is overwritten.
    const bool wasBold = face.bold;
    face = ButtonFace{};
    face.down = down[k];
    if (popping && down[k] && !wasBold) {
      face.bold = true;
      face.color = kPreviewTallyColor;  // green
    }
  }
}

// Glyphs start at 0, not kGlyphNormal, so the first call returns all twelve keys. Later calls
// return just those that differ.
std::vector<int> EffectKeyGlyphs::Reset() {
  std::vector<int> changed;
  for (int key = 1; key <= kKeys; ++key) {
    if (glyphs_[size_t(key)] == kGlyphNormal) continue;
    glyphs_[size_t(key)] = kGlyphNormal;
    changed.push_back(key);
  }
  return changed;
}

std::vector<int> EffectKeyGlyphs::Blink(const State& s) {
  std::vector<int> changed;
  auto put = [&](int key, int glyph) {
    glyphs_[size_t(key)] = glyph;
    if (changed.empty() || changed.back() != key) changed.push_back(key);
  };
  blinkGlyph_ = blinkGlyph_ == kGlyphNormal ? kGlyphMarked : kGlyphNormal;
  // A device key 1 to 6 takes precedence; the user slot counts only when EFFBTN is outside that
  // range.
  if (s.EFFBTN >= 1 && s.EFFBTN <= 6)
    put(int(s.EFFBTN), blinkGlyph_);
  else if (s.sentUserEffectSlot >= kFirstUserEffectSlot && s.sentUserEffectSlot <= kLastUserEffectSlot)
    put(s.sentUserEffectSlot, blinkGlyph_);

  // Without an effect table or the model feature, only the blinking key is reported.
  if (!s.EFFECT || !ModelHasFeature(s.modelIndex, kFeatMarkUnavailableEffects)) return changed;
  for (int key = 1; key <= kKeys; ++key) {
    const int32_t code = (*s.EFFECT)[size_t(key)];
    // This range check keeps code a valid index into enabled.
    if (code < 0 || code >= kEffectTypes) continue;
    // Keys already marked are skipped to spare a redraw. A running key that is unavailable was
    // given the blink glyph above, so it is marked again here and ends each call as unavailable.
    if (s.enabled[size_t(code)] || glyphs_[size_t(key)] == kGlyphUnavailable) continue;
    put(key, kGlyphUnavailable);
  }
  return changed;
}

int EffectKeyGlyphs::Glyph(int key) const {
  if (key < 1 || key > kKeys) return kNoGlyph;
  return glyphs_[size_t(key)];
}

std::array<bool, EffectKeyGlyphs::kEffectTypes> EffectKeyGlyphs::EnabledFlags(uint32_t EFFENABLE) {
  std::array<bool, kEffectTypes> flags{};
  // EFFENABLE 5 sets flags 0 and 2; bits above 3 are ignored.
  for (int k = 0; k < kEffectTypes; ++k) flags[size_t(k)] = (EFFENABLE >> k) & 1u;
  return flags;
}
