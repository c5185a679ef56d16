/*
 * Builds the effect panel from fixed pixel positions and keeps it in step with EffectRules. A
 * click, scroll or Enter calls a rule, then Apply redraws through Show and passes the outcome to
 * OnOutcome. Show compares the rules' panel view with shown_, the last one drawn, but tests
 * controls the user can move against their own state. Bars and edits are reached by trio index, so
 * the Create methods must fill those arrays before BindTrio and the first Show run. The framing
 * host is only borrowed and is released before the panel is destroyed.
 */
#include "mainwindow/pages/EffectPage.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "mainwindow/pages/PageWidgets.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDDrawEdge.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/OWDTechnicalLine.h"
#include "windows/AdjustmentTrio.h"
#include "windows/AdjustmentTrioBinder.h"
#include "windows/Latin1Text.h"
#include "windows/PiPFramingWindows.h"

namespace {

constexpr int kRowHeight = 24;
// The framing host takes the middle of the top; the panel's groups stand left of it, right of
// it and under it.
constexpr int kLeftColumn = 4, kLeftWidth = 184;
// The two columns of the panel's groups: the left one covers x 4 to 188, the right one 541 to 741.
constexpr int kRightColumn = 541, kRightWidth = 200;
// Follows the host's height, so the mask group, the option block and the transitions part move
// down together if the host grows.
constexpr int kUnderHost = EffectPage::kFramingDock.y() + TForm_CadragePIP::kHeight + 4;
constexpr int kPresetTop = 197;
constexpr int kAnimationGroupHeight = 92;
constexpr int kBarHeight = 18;
constexpr int kEditWidth = 40;
constexpr int kDurationTrio = kEffectTrios;  // the duration's place among the trios
// The three arrays run in parallel: entry i gives a button's value, object name and caption, so 10
// goes with "1s" and 30 with "3s".
constexpr std::array<int32_t, 3> kDurationPresets = {10, 30, 50};
constexpr std::array<const char*, 3> kDurationPresetNames = {"Button_1s", "Button_3s", "Button_5s"};
constexpr std::array<const char*, 3> kDurationPresetCaptions = {"1s", "3s", "5s"};

// The window trios in GroupBox_Mask, then the picture trios in GroupBox_PIP, as they are laid out.
struct TrioPlace {
  // Names both the bar and edit entries TrioRow fills and the description it takes their range
  // from.
  EffectTrio trio;
  const char* label;
  const char* caption;
};
// Left edges and widths of a trio row's label, bar and edit inside its group.
struct RowPlace {
  int label, labelWidth, bar, barWidth, edit;
};
// In a window row the label ends at 92, the bar runs from 96 to 246 and the edit starts at 250.
// Picture rows are packed tighter to fit a group 184 wide.
constexpr RowPlace kWindowRowPlace = {8, 84, 96, 150, 250};
constexpr RowPlace kPictureRowPlace = {6, 44, 52, 86, 140};
// Positions must stay in the first two rows and sizes in the last two: CreateMask places its two
// bevels and the one-to-one buttons by row number.
constexpr std::array<TrioPlace, 4> kWindowRows = {{
    {kTrioHorizontalPosition, "Label_Horizontal_position", "H. position"},
    {kTrioVerticalPosition, "Label_Vertical_position", "V. position"},
    {kTrioHorizontalSize, "Label_Horizontale_size", "Width"},
    {kTrioVerticalSize, "Label_Vertical_Size", "Height"},
}};
constexpr std::array<TrioPlace, 4> kPictureRows = {{
    {kTrioMaskHorizontalSize, "Label_mask_Horizontal_size", "Width"},
    {kTrioMaskVerticalSize, "Label_mask_Vertical_size", "Height"},
    {kTrioMaskHorizontalPosition, "Label_mask_Horizontal_position", "H. pos."},
    {kTrioMaskVerticalPosition, "Label_mask_Vertical_position", "V. pos."},
}};
// Entry i labels the trio kTrioEFFPI + i, so this order has to match the order of those trios.
constexpr std::array<const char*, 3> kOptionLabels = {"Label_EFFPI", "Label_EFFPJ", "Label_EFFPS"};

// Controls that only show state take no click and no focus.
void ShowOnly(QWidget* widget) {
  // The widget stays enabled and so is not greyed by this; mouse events simply pass it by.
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget->setFocusPolicy(Qt::NoFocus);
}

// A radio group that only shows state: its buttons too.
void ShowOnly(TOWDRadioGroup* group) {
  group->SetReadOnly(true);
  // The cast picks the QWidget overload; without it this function would call itself without end.
  ShowOnly(static_cast<QWidget*>(group));
  // Children share the parent's blindness to the mouse but not its focus policy, so each button
  // has to be set as well, or the keyboard could still reach it.
  for (int i = 0; i < group->ButtonCount(); ++i) ShowOnly(group->Buttons(i));
}

// Checks one button of an exclusive row, or none for -1.
template <size_t N>
void CheckOne(const std::array<QRadioButton*, N>& buttons, int index) {
  // Visits the whole row, so the old button is cleared even though exclusivity is off while it is
  // changed. From 0 to 1, button 0 is unchecked first, then button 1 is checked. setChecked does
  // not emit clicked, so the rules are not called.
  for (size_t i = 0; i < N; ++i) {
    if (!buttons[i]) continue;
    const bool on = int(i) == index;
    if (buttons[i]->isChecked() == on) continue;
    // Qt refuses to uncheck the checked button of an auto-exclusive row, so without this the index
    // -1 could not clear it.
    buttons[i]->setAutoExclusive(false);
    buttons[i]->setChecked(on);
    buttons[i]->setAutoExclusive(true);
  }
}

}  // namespace

// Hands a trio's scrolls and Enter presses to the effect rules.
class EffectPage::Rule : public IAdjustmentRule {
 public:
  // Takes a plain int because the duration's number, kDurationTrio, lies one past the trios that
  // EffectTrios describes.
  Rule(EffectPage& page, int trio) : page_(page), trio_(trio) {}
  // The rule changes its own state first and Apply then redraws from it, which also puts the bar
  // back if the rules settled on another position.
  void Scrolled(size_t, int32_t position) override {
    if (trio_ == kDurationTrio)
      page_.rules_.DurationScrolled(position);
    else
      page_.rules_.TrioScrolled(EffectTrio(trio_), position);
    page_.Apply({});
  }
  // Unlike a scroll, an entry returns an outcome, whose rewriteEdits can make Show write the edits
  // again even where the view's text has not changed.
  void Entered(size_t, std::string_view text) override {
    page_.Apply(trio_ == kDurationTrio ? page_.rules_.DurationEntered(text)
                                       : page_.rules_.TrioEntered(EffectTrio(trio_), text));
  }

 private:
  EffectPage& page_;
  int trio_;
};

// The order is fixed: the Create methods make the bars and edits, BindTrio attaches to them, and
// the first Show walks through them all.
EffectPage::EffectPage(EffectRules& rules, IRegisterSink& sink, QWidget* parent)
    : QWidget(parent), rules_(rules), sink_(sink) {
  setObjectName(QStringLiteral("TabSheet_transition"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Panel_Effects = new QWidget(this);
  Panel_Effects->setObjectName(QStringLiteral("Panel_Effects"));
  layout->addWidget(Panel_Effects);

  CreateDuration();
  CreateMask();
  CreateOption();
  CreateAnimations();
  CreatePicture();

  StaticText_nro_effect = AddLabel(Panel_Effects, "StaticText_nro_effect", effect_text::kEffectSelection,
                                   kRightColumn + 44, kPresetTop - 22, 120);
  StaticText_nro_effect->hide();
  BitBtn_reset_effet = new QPushButton(QString::fromLatin1(effect_text::kPreset), Panel_Effects);
  BitBtn_reset_effet->setObjectName(QStringLiteral("BitBtn_reset_effet"));
  BitBtn_reset_effet->setGeometry(kRightColumn + 44, kPresetTop, 90, 26);

  // Trios not marked as edited get no binder and no rule; their bars and edits just show what the
  // view says.
  for (int t = 0; t < kEffectTrios; ++t)
    if (EffectTrios[size_t(t)].edited) BindTrio(EffectTrio(t));
  // Uses index kEffectTrios, so the arrays BindTrio fills need one place more than there are
  // trios.
  BindTrio(EffectTrio(kDurationTrio));
  Show(true);
}

const int EffectPage::kFramingHostHeight = TForm_CadragePIP::kHeight;
// The mask group is 122 high and starts at kUnderHost; the transitions part begins 4 pixels under
// it.
const int EffectPage::kTransitionsTop = kUnderHost + 122 + 4;

// A square of 32 at x 545, just left of the preset button, which starts at 585.
QRect EffectPage::PreviewPlace() { return {kRightColumn + 4, 194, 32, 32}; }

// The part must have its minimum size set beforehand, as that becomes its size here. Changing the
// parent hides a widget, hence the show at the end.
void EffectPage::AdoptTransitions(QWidget* part) {
  part->setParent(Panel_Effects);
  part->setGeometry(QRect(QPoint(0, kTransitionsTop), part->minimumSize()));
  part->show();
}

// This body runs before QWidget deletes its children. A host still parented to the panel at that
// point would be deleted along with it.
EffectPage::~EffectPage() {
  // The host belongs to the program's windows, not to the panel.
  if (framingHost_) {
    framingHost_->hide();
    framingHost_->setParent(nullptr);
  }
}

// May be called again with another host: the new one replaces the stored pointer, while the menu
// action is made once. A null host changes nothing.
void EffectPage::DockFramingHost(QWidget* host) {
  if (!host) return;
  framingHost_ = host;
  // The Qt::Widget flag drops any window flags the host had, so it sits inside the panel instead
  // of floating as a window of its own.
  host->setParent(Panel_Effects, Qt::Widget);
  host->move(kFramingDock);
  // It shows with the picture controls once the framing windows drive it.
  host->hide();
  if (Mouse1) return;
  Mouse1 = new QAction(tr("Mouse"), Panel_Effects);
  Mouse1->setObjectName(QStringLiteral("Mouse1"));
  connect(Mouse1, &QAction::triggered, this, [this] { Mouse1Click(); });
  Panel_Effects->addAction(Mouse1);
  // Qt builds the panel's right-click menu from its actions, so adding Mouse1 to the panel is what
  // makes it appear there.
  Panel_Effects->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void EffectPage::Mouse1Click() {
  if (framingHost_) framingHost_->show();
}

QLabel* EffectPage::AddLabel(QWidget* parent, const char* name, const char* caption, int x, int y, int width) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(x, y, width, kBarHeight);
  return label;
}

QScrollBar* EffectPage::AddBar(QWidget* parent, const char* name, int32_t min, int32_t max, int32_t largeStep, int x,
                               int y, int width) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setRange(min, max);
  bar->setPageStep(largeStep);
  bar->setSingleStep(1);
  bar->setGeometry(x, y, width, kBarHeight);
  return bar;
}

QLineEdit* EffectPage::AddEdit(QWidget* parent, const char* name, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  // One pixel above the row, to line up with the bar. The height of 16 is a start value; FormShow
  // raises it when the font needs more.
  edit->setGeometry(x, y - 1, width, 16);
  return edit;
}

QWidget* EffectPage::AddFrame(QWidget* parent, const char* name, int x, int y, int width, int height, bool line) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(line ? QFrame::HLine : QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(x, y, width, height);
  // Puts the frame behind its siblings; the frames are made after the rows they surround and would
  // otherwise lie on top of them and take their clicks.
  frame->lower();
  return frame;
}

// Stores the bar and edit under the trio's index. Show and FormShow use these arrays without a
// null test, so each trio needs its pair from one of the Create methods.
void EffectPage::TrioRow(QWidget* parent, EffectTrio trio, const char* label, const char* caption, int y,
                         bool picture) {
  const EffectTrioDescription& d = EffectTrios[size_t(trio)];
  const RowPlace& at = picture ? kPictureRowPlace : kWindowRowPlace;
  AddLabel(parent, label, caption, at.label, y, at.labelWidth);
  bars[size_t(trio)] = AddBar(parent, d.bar, d.min, d.max, d.largeStep, at.bar, y, at.barWidth);
  edits[size_t(trio)] = AddEdit(parent, d.edit, at.edit, y, picture ? 32 : kEditWidth);
}

void EffectPage::CreateDuration() {
  QWidget* p = Panel_Effects;
  constexpr int x = kLeftColumn;
  AddLabel(p, "Label_duree", "Time", x, 6, 30);
  Edit_duree = AddEdit(p, "Edit_duree", x + 32, 5, 56);
  AddLabel(p, "Label_05s_duree", "0.5s", x, 32, 26);
  ScrollBar_duree = AddBar(p, "ScrollBar_duree", kDurationMin, kDurationMax, kDurationLargeStep, x + 28, 32, 122);
  AddLabel(p, "Label_25s_duree", "25s", x + 154, 32, 24);
  SpeedButton_holding = new QToolButton(p);
  SpeedButton_holding->setObjectName(QStringLiteral("SpeedButton_holding"));
  SpeedButton_holding->setText(QString::fromLatin1(effect_text::kHolding));
  SpeedButton_holding->setCheckable(true);
  SpeedButton_holding->setGeometry(x + 94, 4, 84, 22);
  // Qt has already flipped the button, so down is the new state. If the rules decide otherwise,
  // the Show inside Apply sets the button back.
  connect(SpeedButton_holding, &QToolButton::clicked, this, [this](bool down) {
    rules_.HoldingClicked(down);
    Apply({});
  });
  for (size_t i = 0; i < kDurationPresets.size(); ++i) {
    auto* button = new QPushButton(QString::fromLatin1(kDurationPresetCaptions[i]), p);
    button->setObjectName(QString::fromLatin1(kDurationPresetNames[i]));
    // With x at 4 the buttons start at 32, 72 and 112, under the duration bar.
    button->setGeometry(x + 28 + int(i) * 40, 56, 36, 22);
    // Hidden in the window's layout; they still act when clicked.
    button->hide();
    connect(button, &QPushButton::clicked, this, [this, i] {
      rules_.DurationPresetClicked(kDurationPresets[i]);
      Apply({});
    });
    durationButtons[i] = button;
  }
}

void EffectPage::CreateMask() {
  GroupBox_Mask = new QGroupBox(QString::fromLatin1(effect_text::kMaskGroup), Panel_Effects);
  GroupBox_Mask->setObjectName(QStringLiteral("GroupBox_Mask"));
  GroupBox_Mask->setGeometry(4, kUnderHost, 376, 122);
  QWidget* g = GroupBox_Mask;
  constexpr int top = 22;
  for (size_t i = 0; i < kWindowRows.size(); ++i)
    TrioRow(g, kWindowRows[i].trio, kWindowRows[i].label, kWindowRows[i].caption, top + int(i) * kRowHeight, false);
  AddFrame(g, "Bevel_Position", 4, top - 3, 290, 2 * kRowHeight, false);
  AddFrame(g, "Bevel_Size", 4, top - 3 + 2 * kRowHeight, 290, 2 * kRowHeight, false);
  // Tops of the two size rows: 22 + 48 = 70 and 22 + 72 = 94. The one-to-one buttons, the lines
  // and the link button hang on these two values.
  const int width = top + 2 * kRowHeight, height = top + 3 * kRowHeight;
  SpeedButton_1pour1_Horizontal = new QToolButton(g);
  SpeedButton_1pour1_Horizontal->setObjectName(QStringLiteral("SpeedButton_1pour1_Horizontal"));
  SpeedButton_1pour1_Horizontal->setGeometry(298, width - 2, 38, 21);
  SpeedButton_1pour1_Vertical = new QToolButton(g);
  SpeedButton_1pour1_Vertical->setObjectName(QStringLiteral("SpeedButton_1pour1_Vertical"));
  SpeedButton_1pour1_Vertical->setGeometry(298, height - 2, 38, 21);
  for (QToolButton* button : {SpeedButton_1pour1_Horizontal, SpeedButton_1pour1_Vertical}) {
    button->setText(QStringLiteral("1:1"));
    button->setCheckable(true);
    // Worked out per button and captured by value, so each handler keeps its own axis after the
    // loop has moved on.
    const SizeAxis axis = button == SpeedButton_1pour1_Horizontal ? SizeAxis::Horizontal : SizeAxis::Vertical;
    connect(button, &QToolButton::clicked, this, [this, axis](bool down) {
      rules_.OneToOneClicked(axis, down);
      Apply({});
    });
  }
  // The one-to-one keys lead to the size link, which joins the width and the height.
  const struct {
    const char* name;
    TOWDTechnicalLineTypes type;
    QRect bounds;
  } lines[] = {
      {"OWDTechnicalLine_1pour1_Horizontal", lsTopLeftEdge, {336, width + 8, 8, 2}},
      {"OWDTechnicalLine_1pour1_Vertical", lsBottomLeftEdge, {336, height + 7, 8, 2}},
      {"OWDTechnicalLine_Size", lsTopLeftEdge, {340, width + 8, 4, height - width + 1}},
  };
  // The lines fill the gap from x 336, where the one-to-one buttons end, to 344, where the link
  // button starts. The upright one starts at 78 and is 94 - 70 + 1 = 25 high, so it ends at 103,
  // level with the bottom of the lower line.
  for (const auto& l : lines) {
    auto* line = new TOWDTechnicalLine(g);
    line->setObjectName(QString::fromLatin1(l.name));
    line->SetArrowed(true);
    line->SetSignPlaces(spNoWhere);
    line->SetLineType(l.type);
    line->SetBounds(l.bounds.x(), l.bounds.y(), l.bounds.width(), l.bounds.height());
  }
  SpeedButton_size = new QToolButton(g);
  SpeedButton_size->setObjectName(QStringLiteral("SpeedButton_size"));
  SpeedButton_size->setText(QStringLiteral("="));
  SpeedButton_size->setToolTip(tr("Same width and height"));
  SpeedButton_size->setCheckable(true);
  SpeedButton_size->setGeometry(344, width + 2, 28, height - width + 12);
  connect(SpeedButton_size, &QToolButton::clicked, this, [this](bool down) {
    rules_.SizeLinkClicked(down);
    Apply({});
  });

  QWidget* p = Panel_Effects;
  // The intensity row stands on the panel and not in a group, so it is built by hand, but it fills
  // the same arrays and is bound and shown like the other trios.
  const EffectTrioDescription& d = EffectTrios[kTrioIntensity];
  AddLabel(p, "Label_Intensity", "Intensity", kRightColumn, 234, 56);
  bars[kTrioIntensity] = AddBar(p, d.bar, d.min, d.max, d.largeStep, kRightColumn + 58, 234, 98);
  edits[kTrioIntensity] = AddEdit(p, d.edit, kRightColumn + kRightWidth - kEditWidth, 234, kEditWidth);
}

void EffectPage::CreatePicture() {
  GroupBox_PIP = new QGroupBox(QString::fromLatin1(effect_text::kPipGroup), Panel_Effects);
  GroupBox_PIP->setObjectName(QStringLiteral("GroupBox_PIP"));
  GroupBox_PIP->setGeometry(kLeftColumn, 58, kLeftWidth, 122);
  // The captions are short because the label is 44 wide here; true selects the narrow row places
  // and the edit of 32.
  for (size_t i = 0; i < kPictureRows.size(); ++i)
    TrioRow(GroupBox_PIP, kPictureRows[i].trio, kPictureRows[i].label, kPictureRows[i].caption,
            22 + int(i) * kRowHeight, true);
}

void EffectPage::CreateOption() {
  QWidget* p = Panel_Effects;
  std::vector<std::string> borders(BorderOptionItems.begin(), BorderOptionItems.end());
  OWD_RadioGroup_Option_effect_courant = NewRadioGroup(p, QStringLiteral("OWD_RadioGroup_Option_effect_courant"),
                                                       QString::fromLatin1(effect_text::kBorderGroup), borders, 2);
  OWD_RadioGroup_Option_effect_courant->SetBounds(kLeftColumn, 184, kLeftWidth, 64);
  ShowOnly(OWD_RadioGroup_Option_effect_courant);
  constexpr int x = 386;
  Bevel_option_effect_courant = AddFrame(p, "Bevel_option_effect_courant", x, kUnderHost, 348, 106, false);
  auto* edge = new TOWDDrawEdge(p);
  edge->setObjectName(QStringLiteral("OWDDrawEdge1"));
  edge->SetFilled(true);
  edge->SetFrameSides(TOWDFrameSide::fsBottom | TOWDFrameSide::fsLeft | TOWDFrameSide::fsRight);
  edge->SetBounds(x + 4, kUnderHost + 26, 340, 2);
  CheckBox_EdgeSmooth = new TOWDCheckBox(p);
  CheckBox_EdgeSmooth->setObjectName(QStringLiteral("CheckBox_EdgeSmooth"));
  CheckBox_EdgeSmooth->SetCtlXP(false);
  CheckBox_EdgeSmooth->SetCaption(tr("Smooth"));
  CheckBox_EdgeSmooth->Alignment().SetAlignment(agTopRight);
  CheckBox_EdgeSmooth->Alignment().SetAlignText2Glyph(taLeft);
  CheckBox_EdgeSmooth->Alignment().SetSpacing(48);
  CheckBox_EdgeSmooth->SetBounds(x + 6, kUnderHost + 4, 120, 20);
  ShowOnly(CheckBox_EdgeSmooth);
  for (size_t i = 0; i < kOptionLabels.size(); ++i) {
    // Relies on the three option trios being numbered one after another from kTrioEFFPI; Show uses
    // the same sum to enable the labels.
    const EffectTrio trio = EffectTrio(kTrioEFFPI + int(i));
    const EffectTrioDescription& d = EffectTrios[size_t(trio)];
    const int y = kUnderHost + 32 + int(i) * kRowHeight;
    // The caption is a placeholder that Show replaces with the view's optionCaptions, as the
    // meaning of these rows depends on the effect.
    optionLabels[i] = AddLabel(p, kOptionLabels[i], effect_text::kNoOption, x + 6, y, 110);
    bars[size_t(trio)] = AddBar(p, d.bar, d.min, d.max, d.largeStep, x + 120, y, 178);
    edits[size_t(trio)] = AddEdit(p, d.edit, x + 302, y, kEditWidth);
    ShowOnly(bars[size_t(trio)]);
    // Read-only and not passed through ShowOnly, so the text can still be selected and copied.
    edits[size_t(trio)]->setReadOnly(true);
  }
}

void EffectPage::CreateAnimations() {
  auto group = [this](bool opening) {
    auto* panel = new QWidget(Panel_Effects);
    panel->setObjectName(opening ? QStringLiteral("Panel_Animation_Effect_Opening")
                                 : QStringLiteral("Panel_Animation_Effect_Closing"));
    panel->setGeometry(kRightColumn, opening ? 0 : kAnimationGroupHeight + 4, kRightWidth, kAnimationGroupHeight);
    auto* box = new QGroupBox(QString::fromLatin1(opening ? effect_text::kOpeningGroup : effect_text::kClosingGroup),
                              panel);
    box->setObjectName(opening ? QStringLiteral("GroupBox_Animation_Effect_Open")
                               : QStringLiteral("GroupBox_Animation_Effect_Close"));
    box->setGeometry(0, 0, kRightWidth, kAnimationGroupHeight);
    auto& buttons = opening ? RadioButton_Open : RadioButton_Close;
    for (int n = 0; n < kAnimationChoices; ++n) {
      // The n-th closing button stands for the value CloseChoiceTag(n), which picks its caption,
      // place and visibility. The arrays and the rules' click methods go by n, so the two must not
      // be swapped.
      const int value = opening ? n : CloseChoiceTag(n);
      auto* button = new QRadioButton(
          QString::fromLatin1(opening ? OpeningCaptions[size_t(value)] : ClosingCaptions[size_t(value)]), box);
      button->setObjectName(QStringLiteral("RadioButton_%1%2").arg(opening ? "Open" : "Close").arg(n));
      button->setProperty("Tag", value);
      // Only the choices of values 0 and 1 show, one above the other; the duration editor
      // goes under them.
      button->setGeometry(8, 20 + (value % 2) * 20, kRightWidth - 16, 20);
      button->setVisible(AnimationChoiceShown(value));
      connect(button, &QRadioButton::clicked, this, [this, opening, n] {
        if (opening)
          rules_.OpenChoiceClicked(n);
        else
          rules_.CloseChoiceClicked(n);
        Apply({});
      });
      buttons[size_t(n)] = button;
    }
    (opening ? Panel_Animation_Effect_Opening : Panel_Animation_Effect_Closing) = panel;
    (opening ? GroupBox_Animation_Effect_Open : GroupBox_Animation_Effect_Close) = box;
  };
  group(true);
  group(false);

  std::vector<std::string> fades(TitleFadeItems.begin(), TitleFadeItems.end());
  // Made without a caption and on a single line; it reports the view's titleFadeIndex and takes no
  // input.
  RadioGroup_TitleFade = NewRadioGroup(Panel_Effects, QStringLiteral("RadioGroup_TitleFade"), QString(), fades, 2);
  RadioGroup_TitleFade->SetMultiLine(false);
  RadioGroup_TitleFade->SetBounds(kLeftColumn, 252, kLeftWidth, 28);
  ShowOnly(RadioGroup_TitleFade);
}

// The bar and edit must exist by now, since the binder receives their pointers. The trio gets a
// plain pointer to its rule, which trioRules_ keeps alive.
void EffectPage::BindTrio(EffectTrio trio) {
  const size_t t = size_t(trio);
  const bool duration = int(trio) == kDurationTrio;
  AdjustmentTrioSpec spec;
  // EffectTrios has no entry for the duration, so its row is looked up by name; the choice also
  // keeps the table from being read past its end.
  spec.row = duration ? detail::RowOf("EFFDUR") : EffectTrios[t].row;
  trios_[t] = std::make_unique<AdjustmentTrio>(sink_, spec);
  trioRules_[t] = std::make_unique<Rule>(*this, int(trio));
  trios_[t]->SetRule(trioRules_[t].get());
  binders_[t] = std::make_unique<AdjustmentTrioBinder>(*trios_[t], std::vector<QScrollBar*>{duration ? ScrollBar_duree : bars[t]},
                                                       std::vector<QLineEdit*>{duration ? Edit_duree : edits[t]});
}

// Redraws before telling the listener, so OnOutcome finds the panel already showing the new state.
void EffectPage::Apply(const EffectOutcome& outcome) {
  Show(outcome.rewriteEdits);
  if (OnOutcome) OnOutcome(outcome);
}

// Raises edits that are too low for their font and leaves their width alone. Show calls this on
// each refresh, so the measured height is kept per edit.
void EffectPage::FormShow() {
  auto fit = [this](QLineEdit* edit, int height) {
    // Every refresh fits the edits: the least height is measured again only with another font.
    FittedEdit& fitted = fitted_[edit];
    // A new map entry has no height yet, so the first visit measures; later ones measure again
    // only after a font change.
    if (!fitted.least || fitted.font != edit->font()) {
      fitted.font = edit->font();
      fitted.least = edit->minimumSizeHint().height();
    }
    // The larger of the two wins: asked for 16 with a font that needs 21, the edit becomes 21;
    // with one that needs 14 it stays at 16.
    const int least = std::max(height, *fitted.least);
    if (edit->height() != least) edit->resize(edit->width(), least);
  };
  fit(Edit_duree, 18);
  for (QLineEdit* edit : edits) fit(edit, 16);
}

// Reads the panel view once and writes the differences. rewriteEdits forces the edits' text even
// where the view has not changed.
void EffectPage::Show(bool rewriteEdits) {
  const EffectPanelView& v = rules_.Panel();
  const EffectPanelView* old = shown_ ? &*shown_ : nullptr;
  // Compares one member of the last drawn view with its new value, given as a pointer to member;
  // before the first drawing it answers true for everything.
  auto changed = [old](auto member, const auto& value) { return !old || !(old->*member == value); };

  if (changed(&EffectPanelView::shown, v.shown)) {
    for (int c = 0; c < kEffectCapabilityColumns; ++c) {
      if (old && old->shown[size_t(c)] == v.shown[size_t(c)]) continue;
      // A column's list of names ends at its first null. Controls are found by object name, so
      // renaming one in a Create method would quietly stop it from being shown or hidden; a name
      // that is not found is skipped.
      for (const char* name : EffectCapabilityControls[size_t(c)]) {
        if (!name) break;
        if (QWidget* w = Panel_Effects->findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(v.shown[size_t(c)]);
      }
    }
  }
  if (changed(&EffectPanelView::maskShown, v.maskShown)) GroupBox_Mask->setVisible(v.maskShown);
  if (changed(&EffectPanelView::closeGroupShown, v.closeGroupShown))
    GroupBox_Animation_Effect_Close->setVisible(v.closeGroupShown);
  for (int n = 0; n < kAnimationChoices; ++n) {
    RadioButton_Open[size_t(n)]->setEnabled(v.openEnabled[size_t(n)]);
    RadioButton_Close[size_t(n)]->setEnabled(v.closeEnabled[size_t(n)]);
  }
  // A click moves the check before the rules decide. If the view stays on 0 and the user clicks 1,
  // openChecked has not changed but button 0 is no longer checked, and the second test puts the
  // check back.
  if (changed(&EffectPanelView::openChecked, v.openChecked) ||
      (v.openChecked >= 0 && !RadioButton_Open[size_t(v.openChecked)]->isChecked()))
    CheckOne(RadioButton_Open, v.openChecked);
  if (changed(&EffectPanelView::closeChecked, v.closeChecked) ||
      (v.closeChecked >= 0 && !RadioButton_Close[size_t(v.closeChecked)]->isChecked()))
    CheckOne(RadioButton_Close, v.closeChecked);

  auto showBar = [&](QScrollBar* bar, QLineEdit* edit, const EffectBarFace& face, const EffectBarFace* was) {
    // Also compared with the bar itself, since dragging moves it without changing the last drawn
    // view.
    if (!was || was->position != face.position || bar->value() != face.position) bar->setValue(face.position);
    // An ordinary refresh leaves half-typed text alone. If the view says 10 before and after an
    // entry of 999, the texts are equal and only rewriteEdits brings the 10 back.
    if (rewriteEdits || !was || was->text != face.text) edit->setText(Latin1(face.text));
    if (!was || was->enabled != face.enabled) {
      bar->setEnabled(face.enabled);
      edit->setEnabled(face.enabled);
    }
  };
  showBar(ScrollBar_duree, Edit_duree, v.duration, old ? &old->duration : nullptr);
  if (changed(&EffectPanelView::duration, v.duration))
    for (QPushButton* button : durationButtons) button->setEnabled(v.duration.enabled);
  for (size_t t = 0; t < size_t(kEffectTrios); ++t) showBar(bars[t], edits[t], v.trios[t], old ? &old->trios[t] : nullptr);

  // Checkable buttons are compared with their own state, because a click flips them before the
  // rules have answered; enabling is not changed by the user and can be compared with the last
  // view.
  if (SpeedButton_holding->isChecked() != v.holdingDown) SpeedButton_holding->setChecked(v.holdingDown);
  if (changed(&EffectPanelView::holdingEnabled, v.holdingEnabled)) SpeedButton_holding->setEnabled(v.holdingEnabled);
  if (SpeedButton_size->isChecked() != v.sizeLinkDown) SpeedButton_size->setChecked(v.sizeLinkDown);
  if (SpeedButton_1pour1_Horizontal->isChecked() != v.oneToOneHorizontalDown)
    SpeedButton_1pour1_Horizontal->setChecked(v.oneToOneHorizontalDown);
  if (SpeedButton_1pour1_Vertical->isChecked() != v.oneToOneVerticalDown)
    SpeedButton_1pour1_Vertical->setChecked(v.oneToOneVerticalDown);
  if (changed(&EffectPanelView::oneToOneEnabled, v.oneToOneEnabled)) {
    SpeedButton_1pour1_Horizontal->setEnabled(v.oneToOneEnabled);
    SpeedButton_1pour1_Vertical->setEnabled(v.oneToOneEnabled);
  }

  if (changed(&EffectPanelView::titleFadeIndex, v.titleFadeIndex)) ShowItem(RadioGroup_TitleFade, v.titleFadeIndex);
  if (changed(&EffectPanelView::borderIndex, v.borderIndex)) ShowItem(OWD_RadioGroup_Option_effect_courant, v.borderIndex);
  for (size_t i = 0; i < optionLabels.size(); ++i) {
    if (changed(&EffectPanelView::optionCaptions, v.optionCaptions))
      optionLabels[i]->setText(Latin1(v.optionCaptions[i]));
    // The label greys together with its bar and edit, using the enabled state of the same trio.
    optionLabels[i]->setEnabled(v.trios[size_t(kTrioEFFPI) + i].enabled);
  }
  if (CheckBox_EdgeSmooth->Checked() != v.edgeSmoothChecked) CheckBox_EdgeSmooth->SetChecked(v.edgeSmoothChecked);
  if (changed(&EffectPanelView::edgeSmoothEnabled, v.edgeSmoothEnabled))
    CheckBox_EdgeSmooth->setEnabled(v.edgeSmoothEnabled);
  if (changed(&EffectPanelView::optionBevelEnabled, v.optionBevelEnabled))
    Bevel_option_effect_courant->setEnabled(v.optionBevelEnabled);
  if (changed(&EffectPanelView::presetEnabled, v.presetEnabled)) BitBtn_reset_effet->setEnabled(v.presetEnabled);
  if (changed(&EffectPanelView::animationPanelsEnabled, v.animationPanelsEnabled)) {
    // Disabling a panel greys the radio buttons in it, while the state set on each button above is
    // kept and counts again once the panel is enabled.
    Panel_Animation_Effect_Opening->setEnabled(v.animationPanelsEnabled);
    Panel_Animation_Effect_Closing->setEnabled(v.animationPanelsEnabled);
  }
  FormShow();
  // Has to stay last: old points into shown_, so storing the view earlier would make the
  // comparisons after it find no change.
  shown_ = v;
}
