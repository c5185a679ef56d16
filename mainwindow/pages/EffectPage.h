#pragma once

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "mainwindow/pages/EffectRules.h"

class AdjustmentTrio;
class AdjustmentTrioBinder;
class IRegisterSink;
class QAbstractButton;
class QAction;
class TOWDCheckBox;
class TOWDRadioGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;

// "Transitions" (TabSheet_transition): Panel_Effects, the parameters of the selected effect key.
// Every control calls the rules; the page then shows the rules' panel view, changing only what
// differs from what it shows, so that an edit being typed in keeps its text.
class EffectPage : public QWidget {
 public:
  EffectPage(EffectRules& rules, IRegisterSink& sink, QWidget* parent = nullptr);
  ~EffectPage() override;

  // Shows the rules' panel view as changes only; rewriteEdits sets every edit's text again.
  void Show(bool rewriteEdits = false);
  // A rules outcome from one of the page's controls: the view, then OnOutcome.
  void Apply(const EffectOutcome& outcome);
  // The framing host lives in the panel; the page hands it back when it goes. "Mouse" in the
  // panel's context menu comes with it.
  void DockFramingHost(QWidget* host);
  // Shows the docked framing host.
  void Mouse1Click();
  // The transitions part takes the band under the panel's groups.
  void AdoptTransitions(QWidget* part);

  // Where the framing host is docked in Panel_Effects, and its height there.
  static constexpr QPoint kFramingDock{192, -4};
  static const int kFramingHostHeight;
  static const int kTransitionsTop;
  // Where the animation preview stands.
  static QRect PreviewPlace();

  // What the window does with an outcome (warnings, the keys view).
  std::function<void(const EffectOutcome&)> OnOutcome;

  QWidget* Panel_Effects = nullptr;
  // "Mouse", in Panel_Effects' context menu once the framing host is docked.
  QAction* Mouse1 = nullptr;
  QGroupBox* GroupBox_Mask = nullptr;
  QGroupBox* GroupBox_PIP = nullptr;
  QScrollBar* ScrollBar_duree = nullptr;
  QLineEdit* Edit_duree = nullptr;
  QToolButton* SpeedButton_holding = nullptr;
  std::array<QPushButton*, 3> durationButtons{};  // Button_1s, _3s, _5s
  std::array<QScrollBar*, kEffectTrios> bars{};
  std::array<QLineEdit*, kEffectTrios> edits{};
  QToolButton* SpeedButton_size = nullptr;
  QToolButton* SpeedButton_1pour1_Horizontal = nullptr;
  QToolButton* SpeedButton_1pour1_Vertical = nullptr;
  QWidget* Panel_Animation_Effect_Opening = nullptr;
  QWidget* Panel_Animation_Effect_Closing = nullptr;
  QGroupBox* GroupBox_Animation_Effect_Open = nullptr;
  QGroupBox* GroupBox_Animation_Effect_Close = nullptr;
  std::array<QRadioButton*, kAnimationChoices> RadioButton_Open{};
  std::array<QRadioButton*, kAnimationChoices> RadioButton_Close{};
  // The border option, the title fade group, the smoothing box and the preset button only show
  // state.
  TOWDRadioGroup* OWD_RadioGroup_Option_effect_courant = nullptr;
  TOWDRadioGroup* RadioGroup_TitleFade = nullptr;
  TOWDCheckBox* CheckBox_EdgeSmooth = nullptr;
  std::array<QLabel*, 3> optionLabels{};  // Label_EFFPI, Label_EFFPJ, Label_EFFPS
  QWidget* Bevel_option_effect_courant = nullptr;
  QPushButton* BitBtn_reset_effet = nullptr;
  QLabel* StaticText_nro_effect = nullptr;

 private:
  class Rule;
  void CreateDuration();
  void CreateMask();
  void CreatePicture();
  void CreateOption();
  void CreateAnimations();
  void BindTrio(EffectTrio trio);
  QLabel* AddLabel(QWidget* parent, const char* name, const char* caption, int x, int y, int width);
  QScrollBar* AddBar(QWidget* parent, const char* name, int32_t min, int32_t max, int32_t largeStep, int x, int y,
                     int width);
  QLineEdit* AddEdit(QWidget* parent, const char* name, int x, int y, int width);
  QWidget* AddFrame(QWidget* parent, const char* name, int x, int y, int width, int height, bool line);
  // picture: the narrow rows of GroupBox_PIP.
  void TrioRow(QWidget* parent, EffectTrio trio, const char* label, const char* caption, int y, bool picture);
  // Edit_duree 18 high, the others 16, or the least height that shows their text.
  void FormShow();

  EffectRules& rules_;
  IRegisterSink& sink_;
  std::array<std::unique_ptr<AdjustmentTrio>, kEffectTrios + 1> trios_;  // the last: the duration
  std::array<std::unique_ptr<Rule>, kEffectTrios + 1> trioRules_;
  std::array<std::unique_ptr<AdjustmentTrioBinder>, kEffectTrios + 1> binders_;
  std::optional<EffectPanelView> shown_;
  QPointer<QWidget> framingHost_;
  struct FittedEdit {
    QFont font;
    std::optional<int> least;
  };
  std::map<const QLineEdit*, FittedEdit> fitted_;
};
