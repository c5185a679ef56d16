#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "mainwindow/pages/EffectNeighbours.h"
#include "mainwindow/pages/TransitionRules.h"

class PageRadioGroup;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QSlider;
class QToolButton;
struct ModelLayout;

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

  // Echoes.
  void ShowAutotake();
  void ShowSwitchEffect();
  void ShowTransitionBackgroundColor();
  // Once a second: the thumb blinks blue with the take key while an effect runs.
  void ShowTbarThumb(bool blue);
  void ApplyLayout(const ModelLayout& layout);
  // Input keys SpeedButton_input9..12: shown, enabled.
  void UpdateFadeFrameCache(const std::array<bool, 4>& frameKeyShown, const std::array<bool, 4>& frameKeyEnabled);
  // "Fade frame n°k (name)" on the four fade-frame choices.
  void ShowFadeFrameChoices(const std::array<std::string, 4>& captions);

  void PickTransitionBackgroundColor();
  void BitBtn_DownTransitionClick();

  QSlider* ScrollBar_Tbar = nullptr;
  QLabel* Label_Tbar = nullptr;
  QToolButton* BitBtn_DownTransition = nullptr;
  QMenu* PopupMenu_SwitchEffect = nullptr;
  std::array<QAction*, TransitionRules::kSwitchMenuItems> SwitchMenuItems{};
  QMenu* AutoTake = nullptr;
  QAction* Autotake_On = nullptr;
  QAction* Autotake_Off = nullptr;
  PageRadioGroup* OWDRadioGroup_SwitchEffects = nullptr;
  QLabel* OWDGraphicLabel_Transition = nullptr;
  QLabel* Label_FadeFrame = nullptr;
  std::array<QFrame*, 4> Panel_Transition_CacheFrame{};
  std::array<QLabel*, 4> Label_FadeFrame_k{};  // Label_FadeFrame1..4
  QFrame* Panel_Transition_CacheFCleanFade = nullptr;
  QLabel* Label_CleanFade = nullptr;
  QLabel* Label10 = nullptr;
  QScrollBar* ScrollBar_frame2_fade_duration = nullptr;
  QLineEdit* Edit_Frame2_Fade_duration = nullptr;
  QLabel* Label11 = nullptr;

  // The colour dialog; a test answers it.
  std::function<uint32_t(uint32_t color)> ChooseColor;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateTbar(QWidget* parent);
  void CreateSwitchMenu();
  void CreateSwitchEffects();
  void CoverItem(QFrame* cover, int item);

  TransitionRules& rules_;
};
