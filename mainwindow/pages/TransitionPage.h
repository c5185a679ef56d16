#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "mainwindow/pages/EffectAnimation.h"
#include "mainwindow/pages/EffectNeighbours.h"
#include "mainwindow/pages/TransitionRules.h"
#include "windows/DrawnPicture.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;
class TOWDGraphicLabel;
class TOWDRadioGroup;
class TOWDSpinEdit;
class TOWDTrackBar;
struct ModelLayout;
struct OptionPanels;

// The transitions part of TabSheet_transition (switch effect, fade colour, fade-frame cache)
// and, beside the take key, the T-bar and the down-transition key with its menu. Every control
// calls the rules; the echoes come back through the Show methods.
class TransitionPage : public QWidget, public IEffectTransitions {
 public:
  // The T-bar and the down-transition key go on tbarParent.
  TransitionPage(TransitionRules& rules, QWidget* tbarParent, QWidget* parent = nullptr);

  // IEffectTransitions
  void UpdateDownTransitionButton(uint32_t EFFBTN, uint32_t REFSTAM, int sentUserEffectSlot, uint32_t ICHM,
                                  uint32_t ICHP) override;
  void FollowTbarHalf() override;
  void ShowManualFraming(bool show) override;
  void ShowAnimationDurationEditors(bool opening, bool closing) override;
  void ShowAnimationDurations(int32_t EFFOPNDUR, int32_t EFFCLSDUR) override;
  void SetAnimation(uint8_t type, uint8_t openIndex, uint8_t closeIndex) override;

  // The preview goes on the effect panel at preview, the duration editors in the opening and
  // closing groups.
  void AdoptEffectPanel(QWidget* panel, const QRect& preview, const std::array<QWidget*, 2>& durationGroups);
  // The T-bar stands right of the effect keys, the down-transition key beside the take key
  // (both rectangles in the main window's coordinates).
  void PlaceBesideKeys(const QRect& keys, const QRect& take);
  // DrawEffectAnimationFrame: one step of the preview.
  void DrawEffectAnimationFrame();

  // Echoes.
  void ShowAutotake();
  void ShowSwitchEffect();
  void ShowTransitionBackgroundColor();
  // Once a second: the thumb blinks blue with the take key while an effect runs.
  void ShowTbarThumb(bool blue);
  void ApplyLayout(const ModelLayout& layout);
  // The clean-fade choice or its cover; follows the model and the device's options.
  void ShowOptionPanels(const OptionPanels& panels);
  // Frames 1..4 (index 0 unused) that hold a picture the device can fade to; the others are
  // covered, as are those the model lacks.
  void ShowFramesAvailable(const std::array<bool, 5>& available);
  // Input keys SpeedButton_input9..12: shown, enabled.
  void UpdateFadeFrameCache(const std::array<bool, 4>& frameKeyShown, const std::array<bool, 4>& frameKeyEnabled);
  // Finds the four fade-frame choices by their first captions and lays their covers over them.
  void RecordFadeFrameChoices();
  // "Fade frame n°k (name)" on the four fade-frame choices.
  void ShowFadeFrameChoices(const std::array<std::string, 4>& captions);

  void PickTransitionBackgroundColor();
  void BitBtn_DownTransitionClick();

  TOWDTrackBar* ScrollBar_Tbar = nullptr;
  QLabel* Label_Tbar = nullptr;
  QToolButton* BitBtn_DownTransition = nullptr;
  QMenu* PopupMenu_SwitchEffect = nullptr;
  std::array<QAction*, TransitionRules::kSwitchMenuItems> SwitchMenuItems{};
  QMenu* AutoTake = nullptr;
  QAction* Autotake_On = nullptr;
  QAction* Autotake_Off = nullptr;
  TOWDRadioGroup* OWDRadioGroup_SwitchEffects = nullptr;
  TOWDGraphicLabel* OWDGraphicLabel_Transition = nullptr;
  QLabel* Label_FadeFrame = nullptr;
  std::array<QFrame*, 4> Panel_Transition_CacheFrame{};
  std::array<QLabel*, 4> Label_FadeFrame_k{};  // Label_FadeFrame1..4
  QFrame* Panel_Transition_CacheFCleanFade = nullptr;
  QLabel* Label_CleanFade = nullptr;
  QLabel* Label10 = nullptr;
  QScrollBar* ScrollBar_frame2_fade_duration = nullptr;
  QLineEdit* Edit_Frame2_Fade_duration = nullptr;
  QLabel* Label11 = nullptr;

  DrawnPictureLabel* Image_animation_effect = nullptr;
  QTimer* Timer_Animation_EFFECTS = nullptr;
  std::array<TOWDSpinEdit*, 2> SpinEdit_Animation_Effect{};  // _Open, _Close
  std::array<QLineEdit*, 2> Edit_Animation_Effect{};     // _Open, _Close
  std::array<QLabel*, 2> StaticText_Animation_Effect{};  // _Open, _Close
  // ImageList_animation_effects: the strip of "AnimationEffects.bmp"; without it (null) the
  // program's own frames, each drawn when first shown.
  QImage strip;
  EffectAnimation animation;

  // The framing host's mouse-down handler and the manual framing window, once they exist.
  std::function<void(ShiftState shift, int x, int y)> CadragePIP1MouseDown;
  IEffectFraming* ManualFraming = nullptr;

  // The colour dialog; a test answers it.
  std::function<uint32_t(uint32_t color)> ChooseColor;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateTbar(QWidget* parent);
  void CreateSwitchMenu();
  void CreateSwitchEffects();
  void PlaceCovers();
  void HideBlankSwitchEffects();
  void ShowFrameCovers();
  void DurationEntered(int half);

  TransitionRules& rules_;
  // Item indexes of the fade-frame choices 1..4 in OWDRadioGroup_SwitchEffects (-1: not found).
  std::array<int, 4> fadeFrameItems_{-1, -1, -1, -1};
  static constexpr int kCleanFadeItem = 8;
  std::array<bool, 4> modelCovers_{};
  std::array<bool, 5> framesAvailable_{true, true, true, true, true};
  // The panel's refresh is setting the duration spin edits.
  bool showingDurations_ = false;
};
