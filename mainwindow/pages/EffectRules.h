#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mainwindow/EffectSlots.h"
#include "mainwindow/Tally.h"
#include "mainwindow/pages/EffectNeighbours.h"
#include "mainwindow/pages/EffectTables.h"

class ILinkTimer;
class IRegisterSink;

inline constexpr int kEffectKeys = 12;

// One effect key (SpeedButton_EffetN) as the column shows it.
struct EffectKeyFace {
  std::string caption;
  bool down = false;
  int glyph = kGlyphNormal;
  std::string hint;

  bool operator==(const EffectKeyFace&) const = default;
};

// The effect column of the main window and the main-window controls the effect registers drive.
struct EffectKeysView {
  std::array<EffectKeyFace, kEffectKeys + 1> keys;  // 1..12
  std::array<bool, kEffectKeys + 1> arrowEnabled{};  // BitBtn_effect1..12
  int selectorIndex = 0;                             // SmallCombo_Nom_Effect; -1 shows nothing
  bool selectorEnabled = true;
  std::string statusCaption;                         // SpeedButton_Effet_Status
  ButtonFace take;                                   // BitBtn_Take
  bool inputPanelEnabled = true;                     // Panel_ichmp
  // SpeedButton_pippop_main and _preview; none until an EFFECT or TAKE report decides: the
  // keys keep what they had.
  std::optional<bool> switchButtonsEnabled;
  int durationChoiceChecked = -1;                    // PopupMenu_time's checked item, -1 none
};

// A bar and its edit.
struct EffectBarFace {
  int32_t position = 0;
  std::string text = "0";
  bool enabled = true;

  bool operator==(const EffectBarFace&) const = default;
};

// Everything Panel_Effects shows.
struct EffectPanelView {
  // The EffectCapabilities row of the type shown: the column groups shown.
  std::array<bool, kEffectCapabilityColumns> shown{};
  bool maskShown = false;        // GroupBox_Mask
  bool closeGroupShown = false;  // GroupBox_Animation_Effect_Close
  std::array<bool, kAnimationChoices> openEnabled{};
  std::array<bool, kAnimationChoices> closeEnabled{};
  int openChecked = -1;  // button numbers, -1 none
  int closeChecked = -1;
  // ScrollBar_duree and Edit_duree; its enabled state is also that of Button_1s/3s/5s.
  EffectBarFace duration{kDurationMin, "0.5s", true};
  bool holdingDown = false;
  bool holdingEnabled = true;
  std::array<EffectBarFace, kEffectTrios> trios;
  bool sizeLinkDown = false;                     // SpeedButton_size
  bool oneToOneHorizontalDown = false;           // SpeedButton_1pour1_Horizontal
  bool oneToOneVerticalDown = false;             // SpeedButton_1pour1_Vertical
  bool oneToOneEnabled = true;                   // both
  int titleFadeIndex = 0;                        // RadioGroup_TitleFade
  int borderIndex = 0;                           // OWD_RadioGroup_Option_effect_courant
  // Captions of Label_EFFPI, Label_EFFPJ, Label_EFFPS; each label is enabled with its trio.
  std::array<std::string, 3> optionCaptions{"...", "...", "..."};
  bool edgeSmoothChecked = false;                // CheckBox_EdgeSmooth
  bool edgeSmoothEnabled = false;
  bool optionBevelEnabled = false;               // Bevel_option_effect_courant
  bool presetEnabled = true;                     // BitBtn_reset_effet
  // Panel_active_ou_non_bpt_effet, Panel_Animation_Effect_Opening, _Closing.
  bool animationPanelsEnabled = true;

  bool operator==(const EffectPanelView&) const = default;
};

// PopupMenu_time, popped up at the cursor.
struct DurationPopup {
  std::string caption;  // menuitem_duration
  int checked = -1;     // N_05s..N_5s
};

// What a call asks of the window beyond the two views, which it applies after every call (what
// changed since it last applied them, so that an edit being typed in keeps its text).
struct EffectOutcome {
  // BitBtn_effectClick: put the effect items' own handlers back and pop PopupMenu_EFFECT up
  // at the cursor.
  bool popupEffectMenu = false;
  std::optional<DurationPopup> durationPopup;
  // A refused text, for the window's warning path; the edit keeps it.
  std::string warning;
  // An Enter was taken: the edits show the view's texts again even where the view did not
  // change (a number brought into range, an out-of-range duration).
  bool rewriteEdits = false;
  // The main input buttons' redraw (an effect ended).
  bool showMainInputButtons = false;
};

enum class SizeAxis { Horizontal, Vertical };

// The rules of the effect keys, the effect panel and its editors: the slot tables with the
// selection, what every control writes and shows, the device's effect echoes, and the checks
// the framing windows share. Writes go to the sink; the register mirror is read from it.
class EffectRules : public IEffectFramingHost {
 public:
  // Loads the default slots and refreshes the panel; nothing is written.
  explicit EffectRules(IRegisterSink& sink);
  ~EffectRules() override;
  EffectRules(const EffectRules&) = delete;
  EffectRules& operator=(const EffectRules&) = delete;

  // Neighbours that come later; null keeps the do-nothing ones.
  void SetFraming(IEffectFraming* framing);
  void SetTransitions(IEffectTransitions* transitions);
  // CurrentModelIndex: whether keys of unavailable effect types are marked.
  void SetModelIndex(int model) { modelIndex_ = model; }
  // The locale's decimal separator for the duration edit.
  void SetDecimalSeparator(char separator) { separator_ = separator; }
  // Times the answers of the re-query after a register dump (the echo time-out); without one
  // only the last answer ends the wait.
  void SetRequeryTimer(std::unique_ptr<ILinkTimer> timer);

  EffectKeysView Keys() const;
  const EffectPanelView& Panel() const { return panel_; }

  // The rows whose change events the rules take: the window forwards each to RegisterChanged.
  static std::span<const uint16_t> HandledRows();

  // ---- Slots and selection
  void SelectEffectSlot();  // the defaults; slot 1 selected
  int SelectedEffectSlot() const override { return selected_; }
  int SentUserEffectSlot() const { return sentUserSlot_; }
  int PopupEffectSlot() const { return popupSlot_; }
  int CurrentEffectKey() const { return currentKey_; }  // 0: none
  EffectSlotTables& EffectSlots() override { return slots_; }
  const EffectSlotTables& Slots() const { return slots_; }
  int32_t DurationBackup(int slot) const;
  int32_t SizeBackupH(int slot) const;
  int32_t SizeBackupV(int slot) const;
  bool KeyChosenByUser() const { return keyChosenByUser_; }
  bool UserKeyShown() const { return userKeyShown_; }
  bool PresetMatchPending() const { return presetMatchPending_; }
  // From the start of a register dump until the re-query's answers are in: the device's user
  // memory does not reach the selected user key.
  bool DumpGuarded() const { return dumpGuard_; }
  const std::array<bool, kEffectTypes>& EffectEnabledFlags() const { return enabledFlags_; }
  void ShowSelectedEffect();
  void ResetEffectParameters(int slot, int type);
  // The settings file set the slot's type: the key's caption follows.
  void EffectTypeLoaded(int slot);
  // The device left: the next effect report sets the keys up again.
  void ClearUserKeyShown() { userKeyShown_ = false; }
  // A caption with a line break before the first blank at or after the 13th character, when
  // it is longer than 15.
  static std::string KeyCaption(std::string_view caption);

  // ---- The effect column; slot is the control's Tag
  EffectOutcome KeyClicked(int slot, bool downAfterClick = true);
  EffectOutcome KeyRightReleased(int slot);
  // An item N_05s..N_5s picked in PopupMenu_time: only its check moves.
  void DurationChoicePicked(int item);
  void KeyMouseMove(int slot);
  EffectOutcome ArrowClicked(int slot);
  // An item of PopupMenu_EFFECT chosen from an arrow button's popup: sets PopupEffectSlot's type.
  EffectOutcome EffectChosen(int type);
  // An item of SmallCombo_Nom_Effect's list: sets the selected key's type.
  EffectOutcome SelectorChosen(int itemIndex);

  // ---- The panel
  int CurrentEffectType() const;
  int CurrentEffectIndex() const;
  const EffectPanelView& RefreshEffectPanel();
  // The operator's click on a choice button (its number 0..15).
  void OpenChoiceClicked(int button);
  void CloseChoiceClicked(int button);
  void UpdateEffectHintAndPreview(int slot, bool keep);
  // The option display of an EFFOPT value.
  void ShowEffectOption(uint32_t EFFOPT);

  // ---- The editors; each stores in the selected slot, then makes a gated write
  void DurationScrolled(int32_t position);
  EffectOutcome DurationEntered(std::string_view text);
  void DurationPresetClicked(int32_t tenths);  // Button_1s, _3s, _5s: 10, 30, 50
  void HoldingClicked(bool down);
  // An operator scroll or a number typed into the pair's edit (Enter).
  void TrioScrolled(EffectTrio trio, int32_t position);
  EffectOutcome TrioEntered(EffectTrio trio, std::string_view text);
  void SizeLinkClicked(bool down);
  void OneToOneClicked(SizeAxis axis, bool down);
  void TakeClicked();
  static std::string DurationText(int32_t tenths, char separator);

  // ---- The device
  EffectOutcome RegisterChanged(uint16_t row);
  bool CanSendEffectParameter(uint32_t EFFBTN, uint32_t EFFINDEX, bool EFFON) const override;
  bool CanSendEffectParameter() const;  // with the mirror's values
  bool IsOtherUserEffectRunning() const override;
  void SendEffectSlot(int slot);
  void CaptureCurrentEffect();
  void UpdateSwitchButtons();
  void EnableInputPanel();
  void EnableEffectDurationControls(bool EFFON);
  void DisableEffectMemoryButtons();
  void RestoreEffectWindows() override;
  // Whether the queries went out (a user effect runs and the link took them).
  bool RequeryUserEffect();
  void UpdatePipFraming() override;
  EffectOutcome MatchUserEffectPreset();

  // ---- Timer1: the key blink every tick; the take key and the preset match once a second
  EffectOutcome Tick(bool onceASecond);
  void ResetEffectButtonGlyphs();
  void BlinkEffectButton();

  // ---- Framing
  bool FramingSyncEnabled() const override { return framingSync_; }
  bool TamponActive() const override { return tamponActive_; }
  void SetTamponActive(bool active) override { tamponActive_ = active; }
  TTamponVar& TamponVar(EffectWindowRegister reg) override;

 private:
  uint32_t Device(uint16_t row) const;
  bool CanSend() const { return CanSendEffectParameter(); }
  void GatedWrite(uint16_t row, int32_t value);
  // The slot the echo of a parameter register goes to, besides slot 13.
  std::optional<int> EchoSlot() const;
  void ShowBar(EffectTrio trio, int32_t value);
  void ShowDuration(int32_t value);
  void ShowKeyDown(int key);
  void SelectOpenAnimation(int slot, int type);
  void SelectCloseAnimation(int slot, int type);
  void PressKey(int slot);
  void EffectChanged(EffectOutcome& outcome);
  void EffonChanged(EffectOutcome& outcome);
  void WindowRegisterChanged(EffectWindowRegister reg);
  void ShowSelectedEffectAs(int slot);
  void EndDumpGuard();

  IRegisterSink& sink_;
  IEffectFraming noFraming_;
  IEffectTransitions noTransitions_;
  IEffectFraming* framing_ = &noFraming_;
  IEffectTransitions* transitions_ = &noTransitions_;
  int modelIndex_ = 0;
  char separator_ = '.';

  EffectSlotTables slots_;
  int selected_ = 1;
  int sentUserSlot_ = 0;
  int popupSlot_ = 0;
  int currentKey_ = 0;
  int keyDown_ = 0;
  std::array<int32_t, kEffectSlotCount> durationBackup_{};
  std::array<int32_t, kEffectSlotCount> sizeBackupH_{};
  std::array<int32_t, kEffectSlotCount> sizeBackupV_{};
  bool keyChosenByUser_ = false;
  bool userKeyShown_ = false;
  bool presetMatchPending_ = false;
  // From the start of a register dump until the re-query's answers are in (its last query
  // answered, or the echo time-out): the device's user memory must not overwrite the selected
  // user key.
  bool dumpGuard_ = false;
  bool requeryAnswersDue_ = false;
  std::unique_ptr<ILinkTimer> requeryTimer_;
  bool framingSync_ = true;
  bool tamponActive_ = false;
  // Before the first report every type counts as available, so user effects can be prepared
  // offline.
  std::array<bool, kEffectTypes> enabledFlags_{true, true, true, true};
  bool openChoiceWrites_ = false;
  bool closeChoiceWrites_ = false;
  bool animCloseShown_ = false;

  std::array<std::string, kEffectKeys + 1> captions_;
  std::array<std::string, kEffectKeys + 1> hints_;
  std::array<bool, kEffectKeys + 1> arrowEnabled_{};
  EffectKeyGlyphs glyphs_;
  int selectorIndex_ = 0;
  bool selectorEnabled_ = true;
  std::string statusCaption_ = effect_text::kStatusCaption;
  ButtonFace take_;
  bool inputPanelEnabled_ = true;
  std::optional<bool> switchButtonsEnabled_;
  int durationChoice_ = -1;

  EffectPanelView panel_;
  std::unique_ptr<std::array<TTamponVar, kEffectWindowRegisters>> buffers_;
};
