/*
 * Builds the transition controls and ties them to a TransitionRules object: what the operator does
 * becomes a call on rules_, and the marks, selection and fade colour shown are read back from it.
 * Setup comes in stages. The constructor makes the T-bar, the effect menu and the effect group;
 * AdoptEffectPanel later adds the animation preview, its timer and the duration editors to widgets
 * it is given; RecordFadeFrameChoices finds the fade-frame buttons so that covers can be laid over
 * them. Cover visibility combines two stored states, one from the model layout and one from the
 * frames available.
 */
#include "mainwindow/pages/TransitionPage.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include "mainwindow/DeviceIdentity.h"
#include "common/ProgramPaths.h"
#include "mainwindow/pages/PageWidgets.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/OWDGraphicLabel.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/editors/OWDSpinEdit.h"
#include "widgets/editors/OWDTrackBar.h"
#include "windows/DrawnPicture.h"

namespace {

constexpr int kTbarWidth = 46;
constexpr const char* kFadeColorHint = "Click to choose fade color";
// The switch-effect group, and the column right of it.
constexpr int kGroupWidth = 710, kColumn = kGroupWidth + 10, kColumnWidth = 140;
// The fade colour label: its cube shrinks the 32-pixel caption's letters.
constexpr int kFadeColorHeight = 38;

// Latin-1 decoding matters here: the byte B0 in the fade-frame captions becomes the degree sign,
// whereas UTF-8 decoding would reject it as a lone byte.
QString Text(const char* text) { return QString::fromLatin1(text); }

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Hides an unavailable choice of a radio group: opaque in the group's face, as a panel taking
// its parent's colour is.
class GroupCover : public QFrame {
 public:
  // As a child of the group, the cover uses the group's coordinates, so a button's geometry can be
  // given to it unchanged.
  explicit GroupCover(TOWDRadioGroup* group) : QFrame(group), group_(group) {}

 protected:
  // The colour is read at each paint, so a changed group colour appears with the next repaint and
  // needs no call to the cover.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ToQColor(group_->Color())); }

 private:
  TOWDRadioGroup* group_;
};

// A cover's text in the group's item font and colour, as a label taking its parent's font is.
class GroupCoverLabel : public QLabel {
 public:
  GroupCoverLabel(const QString& text, QWidget* cover, TOWDRadioGroup* group) : QLabel(text, cover), group_(group) {
    // This font serves the label's own size calculations; paintEvent fetches the group's font
    // again, so drawing follows later changes.
    setFont(group->Font().ToQFont());
  }

 protected:
  // Replaces QLabel's drawing entirely: text, alignment and contents rectangle are honoured, but
  // rich text, pixmaps and the greyed disabled look are not.
  void paintEvent(QPaintEvent*) override {
    const ::Font& font = group_->Font();
    QPainter p(this);
    p.setFont(font.ToQFont());
    p.setPen(ToQColor(font.Color()));
    p.drawText(contentsRect(), int(alignment()), text());
  }

 private:
  TOWDRadioGroup* group_;
};

// The leaves of PopupMenu_SwitchEffect by submenu: caption, item, Tag.
struct SwitchLeaf {
  // The caption is Latin-1 for Text(), item is the index into SwitchMenuItems, and tag is the
  // number handed to SwitchEffectMenuClicked.
  const char* caption;
  TransitionRules::SwitchMenuItem item;
  int tag;
};
// The tags do not run in menu order: 1, 6 and 7 here, 2 to 5 for the fade frames, with 0 and 8
// given directly in CreateSwitchMenu. Reordering the entries is harmless as long as each keeps its
// own tag.
constexpr SwitchLeaf kCleanCutLeaves[] = {
    {"Clean cut from all", TransitionRules::kCleancutfromall, 1},
    {"Clean cut from video", TransitionRules::kCleancutfromvideo, 6},
    {"Clean cut from computer", TransitionRules::kCleancutfromcomputer, 7},
};
// The literals are split after \xB0 because a hex escape swallows all hex digits that follow;
// "\xB01" would be read as one oversized character. The tag is the frame number plus one, so frame
// 3 sends 4.
constexpr SwitchLeaf kFadeFrameLeaves[] = {
    {"Fade frame n\xB0" "1", TransitionRules::kFadeframe1, 2},
    {"Fade frame n\xB0" "2", TransitionRules::kFadeframe2, 3},
    {"Fade frame n\xB0" "3", TransitionRules::kFadeframe3, 4},
    {"Fade frame n\xB0" "4", TransitionRules::kFadeframe4, 5},
};

}  // namespace

// The order matters: CreateSwitchEffects ends with ShowSwitchEffect, which sets marks on the
// menu's actions, so the menu has to exist first. The Show calls at the end likewise need the
// controls made above them.
TransitionPage::TransitionPage(TransitionRules& rules, QWidget* tbarParent, QWidget* parent)
    : QWidget(parent), rules_(rules) {
  setObjectName(QStringLiteral("Panel_Transition"));
  CreateTbar(tbarParent);
  CreateSwitchMenu();
  CreateSwitchEffects();
  // Takes the current colour and returns the one to use, so a caller needs no separate case for a
  // cancelled dialog.
  ChooseColor = [this](uint32_t color) {
    QColorDialog dialog(ToQColor(color), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // exec() runs a nested event loop, so timers and other events are still handled while the
    // dialog is open.
    dialog.exec();
    // Cancel leaves the colour it opened with.
    return dialog.result() == QDialog::Accepted ? FromQColor(dialog.selectedColor()) : color;
  };
  AutoTake = new QMenu(tr("Autotake"), this);
  AutoTake->setObjectName(QStringLiteral("AutoTake"));
  // An action group is exclusive by default, so On and Off cannot both stay marked.
  auto* group = new QActionGroup(AutoTake);
  for (int tag : {1, 0}) {
    QAction* item = AutoTake->addAction(tag ? tr("On") : tr("Off"));
    item->setObjectName(tag ? QStringLiteral("Autotake_On") : QStringLiteral("Autotake_Off"));
    item->setCheckable(true);
    group->addAction(item);
    (tag ? Autotake_On : Autotake_Off) = item;
    // The mark shows the device's report only.
    connect(item, &QAction::triggered, this, [this, tag] {
      // Qt has already moved the mark to the clicked item by the time this runs; ShowAutotake then
      // puts it back to whatever AutotakeOn() answers.
      rules_.AutotakeClicked(tag);
      ShowAutotake();
    });
  }
  ShowAutotake();
  ShowTransitionBackgroundColor();
  ShowTbarThumb(false);
}

// The bar, its caption and the button become children of the given widget, not of the page. They
// get their geometry from PlaceBesideKeys, not from here.
void TransitionPage::CreateTbar(QWidget* parent) {
  ScrollBar_Tbar = new TOWDTrackBar(parent);
  ScrollBar_Tbar->setObjectName(QStringLiteral("ScrollBar_Tbar"));
  // Drawn classic: the themed thumb would not show the blink's colour.
  ScrollBar_Tbar->SetCtlXP(false);
  ScrollBar_Tbar->SetOrientation(toVertical);
  ScrollBar_Tbar->SetMaxValue(TransitionRules::kTbarMax);
  ScrollBar_Tbar->SetPageSize(1);
  ScrollBar_Tbar->SetTickMarks(tmBoth);
  ScrollBar_Tbar->SetTickStyle(tsOwnerDraw);
  ScrollBar_Tbar->SetTrackWidth(35);
  ScrollBar_Tbar->TrackFillObject().Gradient().SetColor(clBlack);
  ScrollBar_Tbar->TrackFillObject().Gradient().SetEndColor(clWhite);
  ScrollBar_Tbar->TrackFillObject().SetStyle(sfGradient);
  // Every event carries the bar's value (a drag's before the bar takes it); equal ones write nothing.
  ScrollBar_Tbar->OnTrack = [this](Persistent*, TScrollCode, int& position) { rules_.TbarTrack(position); };
  Label_Tbar = NewLabel(parent, "Label_Tbar", tr("T-Bar"));
  Label_Tbar->setAlignment(Qt::AlignCenter);
  BitBtn_DownTransition = new QToolButton(parent);
  BitBtn_DownTransition->setObjectName(QStringLiteral("BitBtn_DownTransition"));
  BitBtn_DownTransition->setArrowType(Qt::DownArrow);
  BitBtn_DownTransition->setToolTip(tr("Transition"));
  connect(BitBtn_DownTransition, &QToolButton::clicked, this, [this] { BitBtn_DownTransitionClick(); });
}

void TransitionPage::CreateSwitchMenu() {
  PopupMenu_SwitchEffect = new QMenu(this);
  PopupMenu_SwitchEffect->setObjectName(QStringLiteral("PopupMenu_SwitchEffect"));
  // Makes one selectable entry, files its action under the item index and captures the tag by
  // value for the handler. A click toggles the check mark in Qt itself, so the handler ends with
  // ShowSwitchEffect to set all marks from the rules again.
  auto leaf = [this](QMenu* menu, const char* caption, TransitionRules::SwitchMenuItem item, int tag) {
    QAction* action = menu->addAction(Text(caption));
    action->setObjectName(Text(TransitionRules::SwitchMenuItemNames[item]));
    action->setCheckable(true);
    action->setData(tag);
    SwitchMenuItems[item] = action;
    connect(action, &QAction::triggered, this, [this, tag] {
      rules_.SwitchEffectMenuClicked(tag);
      ShowSwitchEffect();
    });
  };
  // The submenu's own entry is checkable and filed in SwitchMenuItems too, because
  // ShowSwitchEffect sets marks by index for parents and leaves alike. There is no action group
  // here: a submenu and its leaf can be marked together.
  auto submenu = [this](const char* caption, TransitionRules::SwitchMenuItem item) {
    QMenu* menu = PopupMenu_SwitchEffect->addMenu(Text(caption));
    menu->menuAction()->setObjectName(Text(TransitionRules::SwitchMenuItemNames[item]));
    menu->menuAction()->setCheckable(true);
    SwitchMenuItems[item] = menu->menuAction();
    return menu;
  };
  leaf(PopupMenu_SwitchEffect, "Color Switch", TransitionRules::kColorSwitchMain, 0);
  QMenu* cleanCut = submenu("Clean Cut", TransitionRules::kCleanCutMain);
  for (const SwitchLeaf& l : kCleanCutLeaves) leaf(cleanCut, l.caption, l.item, l.tag);
  QMenu* fadeFrame = submenu("Fade Frame", TransitionRules::kFadeFrameMain);
  for (const SwitchLeaf& l : kFadeFrameLeaves) leaf(fadeFrame, l.caption, l.item, l.tag);
  leaf(PopupMenu_SwitchEffect, "Clean Fade", TransitionRules::kCleanFadeMain, 8);
  // Stays hidden until ShowOptionPanels is told that clean fade is shown.
  SwitchMenuItems[TransitionRules::kCleanFadeMain]->setVisible(false);
}

// The group is made first because the covers are its children, and ShowSwitchEffect comes last
// because it enables or disables the duration controls created just before it.
void TransitionPage::CreateSwitchEffects() {
  std::vector<std::string> items(TransitionRules::SwitchEffectCaptions.begin(),
                                 TransitionRules::SwitchEffectCaptions.end());
  OWDRadioGroup_SwitchEffects = NewRadioGroup(this, QStringLiteral("OWDRadioGroup_SwitchEffects"), tr("Switch effect"),
                                               items, 4);
  const int groupHeight = 100;
  OWDRadioGroup_SwitchEffects->SetMultiLine(false);
  OWDRadioGroup_SwitchEffects->SetBounds(4, 0, kGroupWidth, groupHeight);
  // The click is only a request: the selection shown afterwards is the item index the rules
  // return.
  OnPick(OWDRadioGroup_SwitchEffects, [this](int item) {
    rules_.SwitchEffectChosen(item);
    ShowSwitchEffect();
  });
  HideBlankSwitchEffects();

  OWDGraphicLabel_Transition = new TOWDGraphicLabel(this);
  OWDGraphicLabel_Transition->setObjectName(QStringLiteral("OWDGraphicLabel_Transition"));
  OWDGraphicLabel_Transition->SetHint(Text(kFadeColorHint));
  OWDGraphicLabel_Transition->SetShowHint(true);
  OWDGraphicLabel_Transition->SetCursor(Qt::PointingHandCursor);
  OWDGraphicLabel_Transition->SetTransform(TOWDTransLabelTypes::tmCube);
  ::Font font;
  font.SetName("Arial");
  font.SetHeight(32);
  font.SetBold(true);
  font.SetItalic(true);
  OWDGraphicLabel_Transition->SetFont(font);
  OWDGraphicLabel_Transition->SetTransparent(true);
  OWDGraphicLabel_Transition->FillObject().Gradient().SetStyle(gstElliptic);
  OWDGraphicLabel_Transition->FillObject().Gradient().SetColorCount(236);
  OWDGraphicLabel_Transition->FillObject().SetStyle(sfGradient);
  OWDGraphicLabel_Transition->SetCaption(tr("Fade Color"));
  OWDGraphicLabel_Transition->SetBounds(kColumn, 0, kColumnWidth, kFadeColorHeight);
  OWDGraphicLabel_Transition->OnClick = [this](Persistent*) { PickTransitionBackgroundColor(); };

  // "Fade Frame" and "Clean Fade" are two captions, a line each in the room between the figure
  // and the duration row.
  constexpr int kCaptionHeight = 13;
  Label_FadeFrame = NewLabel(this, "Label_FadeFrame", tr("Fade Frame"));
  Label_FadeFrame->setGeometry(kColumn, kFadeColorHeight, kColumnWidth, kCaptionHeight);
  // Object names and captions count frames from 1 while the arrays count from 0, hence k - 1. The
  // covers start hidden and without a place; PlaceCovers sets their geometry and ShowFrameCovers
  // their visibility.
  for (int k = 1; k <= 4; ++k) {
    auto* cover = new GroupCover(OWDRadioGroup_SwitchEffects);
    cover->setObjectName(QStringLiteral("Panel_Transition_CacheFrame%1").arg(k));
    auto* label = new GroupCoverLabel(QStringLiteral("      Fade frame n\u00B0%1 (Empty)").arg(k), cover,
                                      OWDRadioGroup_SwitchEffects);
    label->setObjectName(QStringLiteral("Label_FadeFrame%1").arg(k));
    Panel_Transition_CacheFrame[size_t(k - 1)] = cover;
    Label_FadeFrame_k[size_t(k - 1)] = label;
    cover->hide();
  }
  Panel_Transition_CacheFCleanFade = new GroupCover(OWDRadioGroup_SwitchEffects);
  Panel_Transition_CacheFCleanFade->setObjectName(QStringLiteral("Panel_Transition_CacheFCleanFade"));
  Label_CleanFade = NewLabel(this, "Label_CleanFade", tr("Clean Fade"));
  // The two captions stack without a gap: this one starts at 38 + 13 = 51 and ends at 64, exactly
  // where the duration caption begins (38 + 26).
  Label_CleanFade->setGeometry(kColumn, kFadeColorHeight + kCaptionHeight, kColumnWidth, kCaptionHeight);
  Label_CleanFade->hide();

  Label10 = NewLabel(this, "Label10", tr("Fade frame duration"));
  Label10->setGeometry(kColumn, kFadeColorHeight + 26, kColumnWidth, 18);
  ScrollBar_frame2_fade_duration = new QScrollBar(Qt::Horizontal, this);
  ScrollBar_frame2_fade_duration->setObjectName(QStringLiteral("ScrollBar_frame2_fade_duration"));
  ScrollBar_frame2_fade_duration->setRange(5, 50);
  ScrollBar_frame2_fade_duration->setPageStep(5);
  ScrollBar_frame2_fade_duration->setGeometry(kColumn, kFadeColorHeight + 50, 60, 18);
  Edit_Frame2_Fade_duration = new QLineEdit(this);
  Edit_Frame2_Fade_duration->setObjectName(QStringLiteral("Edit_Frame2_Fade_duration"));
  Edit_Frame2_Fade_duration->setGeometry(kColumn + 64, kFadeColorHeight + 48, 46, 22);
  Label11 = NewLabel(this, "Label11", tr("s"));
  Label11->setGeometry(kColumn + 114, kFadeColorHeight + 50, 16, 18);
  // The right column decides the height: its edit ends at 38 + 48 + 22 = 108, which is more than
  // the group's 100. The width is 720 + 140 = 860.
  setMinimumSize(kColumn + kColumnWidth, std::max(groupHeight, kFadeColorHeight + 70));
  ShowSwitchEffect();
}

// Finds each frame's button by its original caption, so it has to run before ShowFadeFrameChoices
// changes those captions; a later run would no longer match the renamed ones. Only the item index
// is kept, which stays valid when the text changes.
void TransitionPage::RecordFadeFrameChoices() {
  for (int k = 1; k <= 4; ++k) {
    const QString caption = QStringLiteral("Fade frame n\u00B0%1").arg(k);
    // Stays -1 when no button matches; PlaceCovers and ShowFadeFrameChoices then skip this frame.
    fadeFrameItems_[size_t(k - 1)] = -1;
    for (int item = 0; item < OWDRadioGroup_SwitchEffects->ButtonCount(); ++item)
      if (OWDRadioGroup_SwitchEffects->Buttons(item)->Caption() == caption) {
        fadeFrameItems_[size_t(k - 1)] = item;
        break;
      }
  }
  PlaceCovers();
}

// A cover lies over its item's button, hiding it from the operator; the fade-frame covers reach
// the group's right edge, where their longer text has room.
void TransitionPage::PlaceCovers() {
  // The buttons stand where their group lays them, shown or not.
  OWDRadioGroup_SwitchEffects->ArrangeButtons();
  // Repeated here because buttons rebuilt by ShowFadeFrameChoices pass through this method and
  // have to lose their blank items again.
  HideBlankSwitchEffects();
  auto cover = [this](QFrame* frame, int item, bool toRightEdge) {
    if (item < 0) return;
    const QRect place = OWDRadioGroup_SwitchEffects->Buttons(item)->geometry();
    // Stops 3 pixels short of the group's edge: in a group 710 wide, a button at x = 350 gets a
    // cover 710 - 3 - 350 = 357 wide.
    const int width = toRightEdge ? OWDRadioGroup_SwitchEffects->width() - 3 - place.x() : place.width();
    frame->setGeometry(place.x(), place.y(), width, place.height());
    // The label fills its cover. The clean-fade cover has no label, so the loop does nothing for
    // it.
    for (QLabel* label : frame->findChildren<QLabel*>()) label->setGeometry(frame->rect());
  };
  for (size_t k = 0; k < 4; ++k) cover(Panel_Transition_CacheFrame[k], fadeFrameItems_[k], true);
  cover(Panel_Transition_CacheFCleanFade, kCleanFadeItem, false);
}

// Stacks the bar, its caption and the button from the top of the keys down to the take key. With
// keys.top() 10 and take.top() 200, the bar covers 10 to 176, the caption 178 to 196 and the
// button starts at 200. QRect::right() is the last column inside the rectangle, so adding 4 leaves
// a gap of 3 pixels.
void TransitionPage::PlaceBesideKeys(const QRect& keys, const QRect& take) {
  BitBtn_DownTransition->setGeometry(keys.right() + 4, take.top(), 28, take.height());
  ScrollBar_Tbar->SetBounds(keys.right() + 6, keys.top(), kTbarWidth, take.top() - keys.top() - 24);
  Label_Tbar->setGeometry(keys.right() + 6, take.top() - 22, kTbarWidth, 18);
}

// Call it once: each call makes a new set of widgets and another timer. Until then the editor
// pointers are null, which the duration methods and eventFilter test for.
void TransitionPage::AdoptEffectPanel(QWidget* panel, const QRect& preview, const std::array<QWidget*, 2>& durationGroups) {
  // Without the file, each frame is drawn when first shown.
  if (const std::optional<QImage> file = EffectAnimation::LoadStrip(FileBesideProgram("AnimationEffects.bmp")))
    strip = *file;
  Image_animation_effect = new DrawnPictureLabel(panel);
  Image_animation_effect->setObjectName(QStringLiteral("Image_animation_effect"));
  Image_animation_effect->setToolTip(tr("Effect animation demo"));
  Image_animation_effect->setScaledContents(true);
  Image_animation_effect->setGeometry(preview);
  Timer_Animation_EFFECTS = new QTimer(this);
  Timer_Animation_EFFECTS->setObjectName(QStringLiteral("Timer_Animation_EFFECTS"));
  // A 25 ms interval gives about 40 animation steps a second.
  Timer_Animation_EFFECTS->setInterval(25);
  connect(Timer_Animation_EFFECTS, &QTimer::timeout, this, [this] { DrawEffectAnimationFrame(); });
  Timer_Animation_EFFECTS->start();
  // In all the paired arrays, index 0 is the opening half and 1 the closing half; DurationChanged
  // gets the same choice as a bool.
  for (int half = 0; half < 2; ++half) {
    const QString suffix = half ? QStringLiteral("Close") : QStringLiteral("Open");
    // In the opening and closing groups, under their choices.
    QWidget* group = durationGroups[size_t(half)];
    auto* label = new QLabel(half ? tr("Closing Duration") : tr("Opening Duration"), group);
    label->setObjectName("StaticText_Animation_Effect_" + suffix);
    label->setGeometry(8, 66, 108, 18);
    auto* spin = new TOWDSpinEdit(group);
    spin->setObjectName("SpinEdit_Animation_Effect_" + suffix);
    spin->Bevel().SetMode(bmWindows);
    spin->Caret().SetBlinkRate(530);
    spin->SetAutoSelect(true);
    spin->SetMaxValue(TransitionRules::kDurationMax);
    spin->SetHint(tr("Press enter to validate"));
    spin->SetShowHint(true);
    spin->SetBounds(118, 62, 74, 24);
    // The spin edit spans x 118 to 192 and this edit 119 to 171, which leaves 21 pixels on the
    // right for the arrows. Both are children of the group, so moving or hiding one does not
    // affect the other.
    auto* edit = new QLineEdit(group);
    edit->setObjectName("Edit_Animation_Effect_" + suffix);
    // The edit lies over the spin edit's text, leaving its arrows free.
    edit->setGeometry(119, 63, 52, 22);
    // Both controls are watched because eventFilter passes keys and focus between them.
    edit->installEventFilter(this);
    spin->installEventFilter(this);
    // Runs for arrow steps and for values set in code. The text is always refreshed, but the value
    // goes to the rules only when showingDurations_ is clear.
    spin->OnChange = [this, half, spin](Persistent*) {
      const int tenths = spin->Value();
      Edit_Animation_Effect[size_t(half)]->setText(QString::fromStdString(rules_.DurationText(tenths)));
      // A value the panel shows is the slot's already: only the operator's change is stored.
      if (!showingDurations_) rules_.DurationChanged(half == 1, tenths);
    };
    // OnChange and eventFilter reach the controls through these arrays, so they must be filled
    // before a value changes. The filters are already installed at this point, which is why
    // eventFilter checks for a null edit.
    SpinEdit_Animation_Effect[size_t(half)] = spin;
    Edit_Animation_Effect[size_t(half)] = edit;
    StaticText_Animation_Effect[size_t(half)] = label;
    edit->setText(QString::fromStdString(rules_.DurationText(0)));
  }
}

// One timer tick: the animation advances first, then the frame is shown. In the file's strip the
// frames are squares side by side, so frame 3 starts three frame widths from the left. When Step()
// gives no frame, even a loaded strip is bypassed and -1 is drawn instead.
void TransitionPage::DrawEffectAnimationFrame() {
  const std::optional<int> frame = animation.Step();
  if (!Image_animation_effect) return;
  if (frame && !strip.isNull()) {
    // The file's strip is data: its frame shows as it is.
    Image_animation_effect->setPixmap(QPixmap::fromImage(strip.copy(
        *frame * EffectAnimation::kFrameSize, 0, EffectAnimation::kFrameSize, EffectAnimation::kFrameSize)));
    return;
  }
  // The program's own frames are drawn, at whatever ratio the preview is painted; past the
  // strip, a white one.
  const int drawn = frame ? *frame : -1;
  // The frame number is captured by value because the painter function is kept and run when the
  // label paints, after this method has returned.
  Image_animation_effect->SetPicture({QSize(EffectAnimation::kFrameSize, EffectAnimation::kFrameSize),
                                      [drawn](QPainter& p) { EffectAnimation::PaintFrame(p, drawn); }, Qt::white});
}

// The spin edit, the edit over it and the caption are siblings, so each has to be shown or hidden
// itself.
void TransitionPage::ShowAnimationDurationEditors(bool opening, bool closing) {
  for (int half = 0; half < 2; ++half) {
    if (!SpinEdit_Animation_Effect[size_t(half)]) return;
    const bool shown = half ? closing : opening;
    SpinEdit_Animation_Effect[size_t(half)]->setVisible(shown);
    Edit_Animation_Effect[size_t(half)]->setVisible(shown);
    StaticText_Animation_Effect[size_t(half)]->setVisible(shown);
  }
}

// Shows durations that come from outside without storing them again. Values are clamped first, so
// -5 is shown as 0 and anything above kDurationMax as that maximum.
void TransitionPage::ShowAnimationDurations(int32_t EFFOPNDUR, int32_t EFFCLSDUR) {
  for (int half = 0; half < 2; ++half) {
    TOWDSpinEdit* spin = SpinEdit_Animation_Effect[size_t(half)];
    if (!spin) return;
    const int tenths = std::clamp(half ? EFFCLSDUR : EFFOPNDUR, 0, TransitionRules::kDurationMax);
    // The flag has to enclose SetValue alone: OnChange runs inside that call and would otherwise
    // pass the value to DurationChanged as if the operator had entered it.
    showingDurations_ = true;
    spin->SetValue(tenths);
    showingDurations_ = false;
    // Written even though OnChange does the same, so that half-typed text is replaced when the
    // value itself has not changed.
    Edit_Animation_Effect[size_t(half)]->setText(QString::fromStdString(rules_.DurationText(tenths)));
  }
}

void TransitionPage::SetAnimation(uint8_t type, uint8_t openIndex, uint8_t closeIndex) {
  animation.SetAnimation(type, openIndex, closeIndex);
}

// Accepts the typed text. A readable duration goes to the spin edit, whose OnChange stores it, and
// the edit is rewritten in the standard form. Unreadable text stores nothing and is replaced using
// the value the spin edit still holds.
void TransitionPage::DurationEntered(int half) {
  QLineEdit* edit = Edit_Animation_Effect[size_t(half)];
  TOWDSpinEdit* spin = SpinEdit_Animation_Effect[size_t(half)];
  if (const std::optional<int> tenths = TransitionRules::ReadDuration(edit->text().toStdString())) {
    spin->SetValue(*tenths);
    edit->setText(QString::fromStdString(rules_.DurationText(*tenths)));
  } else {
    edit->setText(QString::fromStdString(rules_.RestoredDurationText(spin->Value())));
  }
}

// Makes the spin edit and the edit lying over it act as one control: the edit takes typing and
// Enter, the spin edit takes Up and Down. Events not consumed here go on to their widget as usual.
bool TransitionPage::eventFilter(QObject* watched, QEvent* event) {
  for (int half = 0; half < 2; ++half) {
    QLineEdit* edit = Edit_Animation_Effect[size_t(half)];
    if (!edit) break;
    if (watched == edit && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        DurationEntered(half);
        return true;
      }
    } else if (watched == edit && event->type() == QEvent::MouseButtonPress) {
      // A click leaves the focus on the spin edit so that Up and Down step the value at once; the
      // first other key moves the focus to the edit.
      SpinEdit_Animation_Effect[size_t(half)]->setFocus();
    } else if (watched == SpinEdit_Animation_Effect[size_t(half)] && event->type() == QEvent::KeyPress) {
      // Typing goes to the edit above.
      const int key = static_cast<QKeyEvent*>(event)->key();
      // The key that moved the focus is sent on so it is not lost. It passes through this filter
      // again with the edit as target, so Enter pressed on the spin edit still ends in
      // DurationEntered. Returning true keeps the spin edit from handling it as well.
      if (key != Qt::Key_Up && key != Qt::Key_Down) {
        edit->setFocus();
        QApplication::sendEvent(edit, event);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TransitionPage::UpdateDownTransitionButton(uint32_t EFFBTN, uint32_t REFSTAM, int sentUserEffectSlot,
                                                uint32_t ICHM, uint32_t ICHP) {
  // An empty answer means no decision, and the button keeps its present state.
  if (const std::optional<bool> enabled = rules_.DownTransitionEnabled(EFFBTN, REFSTAM, sentUserEffectSlot, ICHM, ICHP))
    BitBtn_DownTransition->setEnabled(*enabled);
}

// With no ManualFraming set, the window counts as not visible. Opening goes through the
// CadragePIP1MouseDown callback, called as for a press at 0, 0, and nothing happens if none is
// set.
void TransitionPage::ShowManualFraming(bool show) {
  switch (rules_.ShowManualFraming(show, ManualFraming && ManualFraming->ManualFramingVisible())) {
    case TransitionRules::ManualFraming::kOpen:
      if (CadragePIP1MouseDown) CadragePIP1MouseDown(framing_shift::fsRight, 0, 0);
      break;
    case TransitionRules::ManualFraming::kClose:
      ManualFraming->CloseManualFraming();
      break;
    case TransitionRules::ManualFraming::kLeave:
      break;
  }
}

void TransitionPage::FollowTbarHalf() { rules_.FollowTbarHalf(ScrollBar_Tbar->Position()); }

void TransitionPage::ShowAutotake() {
  const bool on = rules_.AutotakeOn();
  // setChecked does not emit triggered, so showing the state cannot send a new autotake request.
  Autotake_On->setChecked(on);
  Autotake_Off->setChecked(!on);
}

// Brings the group, the menu marks and the duration controls into line with a single view from the
// rules. Every index of view.checked needs an action in SwitchMenuItems, so a new menu item has to
// be created in CreateSwitchMenu too.
void TransitionPage::ShowSwitchEffect() {
  const TransitionRules::SwitchEffectView view = rules_.EffswChanged();
  ShowItem(OWDRadioGroup_SwitchEffects, view.itemIndex);
  for (size_t k = 0; k < view.checked.size(); ++k) SwitchMenuItems[k]->setChecked(view.checked[k]);
  for (QWidget* control : std::initializer_list<QWidget*>{Label10, ScrollBar_frame2_fade_duration,
                                                          Edit_Frame2_Fade_duration, Label11})
    control->setEnabled(view.fadeTimingEnabled);
}

void TransitionPage::ShowTransitionBackgroundColor() {
  const uint32_t color = rules_.FadeColor();
  OWDGraphicLabel_Transition->FillObject().Gradient().SetColor(color);
  OWDGraphicLabel_Transition->Font().SetColor(color);
}

void TransitionPage::ShowTbarThumb(bool blue) { ScrollBar_Tbar->SetThumbColor(blue ? clBlue : clBtnFace); }

// Visibility of the duration controls is set here, while ShowSwitchEffect sets whether they are
// enabled; the two are independent and neither undoes the other.
void TransitionPage::ApplyLayout(const ModelLayout& layout) {
  ScrollBar_Tbar->SetEnabled(layout.tbarEnabled);
  ScrollBar_Tbar->TrackFillObject().SetStyle(layout.tbarEnabled ? sfGradient : sfBrush);
  ScrollBar_Tbar->SetThumbStyle(layout.tbarEnabled ? tsStandard : tsCustom);
  Label_Tbar->setEnabled(layout.tbarEnabled);
  BitBtn_DownTransition->setVisible(layout.previewShown);
  // The menu action is hidden because a QMenu's own visibility means whether it is popped up.
  AutoTake->menuAction()->setVisible(layout.previewShown);
  // Kept rather than applied directly, since ShowFrameCovers has to combine it with the available
  // frames whenever either changes.
  modelCovers_ = layout.frameCacheShown;
  ShowFrameCovers();
  for (QWidget* control : std::initializer_list<QWidget*>{Label10, ScrollBar_frame2_fade_duration,
                                                          Edit_Frame2_Fade_duration, Label11})
    control->setVisible(layout.frameFadeTimingShown);
  ShowOptionPanels(layout.optionPanels);
}

void TransitionPage::ShowOptionPanels(const OptionPanels& panels) {
  Panel_Transition_CacheFCleanFade->setVisible(panels.cleanFadeCoverShown);
  Label_CleanFade->setVisible(panels.cleanFadeShown);
  SwitchMenuItems[TransitionRules::kCleanFadeMain]->setVisible(panels.cleanFadeShown);
}

void TransitionPage::ShowFramesAvailable(const std::array<bool, 5>& available) {
  framesAvailable_ = available;
  ShowFrameCovers();
}

// A cover shows if the model asks for it or its frame is not available. Availability counts frames
// from 1, so cover 0 looks at framesAvailable_[1] and entry 0 is not used.
void TransitionPage::ShowFrameCovers() {
  for (size_t k = 0; k < 4; ++k) Panel_Transition_CacheFrame[k]->setVisible(modelCovers_[k] || !framesAvailable_[k + 1]);
}

void TransitionPage::UpdateFadeFrameCache(const std::array<bool, 4>& frameKeyShown,
                                          const std::array<bool, 4>& frameKeyEnabled) {
  std::array<bool, 4> covers{};
  // isHidden() reports the cover's own setting even while the page is off screen, where
  // isVisible() would be false for all. The covers must be up to date before this is read.
  for (size_t k = 0; k < 4; ++k) covers[k] = !Panel_Transition_CacheFrame[k]->isHidden();
  const TransitionRules::FadeFrameCache cache = TransitionRules::UpdateFadeFrameCache(frameKeyShown, frameKeyEnabled, covers);
  // The labels are children of the covers, so a label made visible here is seen only while its
  // cover is shown.
  for (size_t k = 0; k < 4; ++k) Label_FadeFrame_k[k]->setVisible(cache.emptyLabels[k]);
  Label_FadeFrame->setVisible(cache.heading);
}

void TransitionPage::ShowFadeFrameChoices(const std::array<std::string, 4>& captions) {
  bool changed = false;
  for (size_t k = 0; k < 4; ++k) {
    if (fadeFrameItems_[k] < 0) continue;
    // Unchanged captions are skipped, which avoids rebuilding the buttons for nothing.
    if (OWDRadioGroup_SwitchEffects->Items().Lines()[size_t(fadeFrameItems_[k])] == captions[k]) continue;
    // The group rebuilds its buttons and keeps its item.
    OWDRadioGroup_SwitchEffects->Items().Set(fadeFrameItems_[k], captions[k]);
    changed = true;
  }
  // Done once after the loop, however many captions changed, since the new buttons need their
  // blanks hidden and the covers measured again.
  if (changed) PlaceCovers();
}

// Blank items are not offered.
void TransitionPage::HideBlankSwitchEffects() {
  // Tests the fixed caption table rather than the button's text, so captions set by
  // ShowFadeFrameChoices do not change which items count as blank.
  for (int item = 0; item < OWDRadioGroup_SwitchEffects->ButtonCount(); ++item)
    if (!*TransitionRules::SwitchEffectCaptions[size_t(item)]) OWDRadioGroup_SwitchEffects->Buttons(item)->hide();
}

// On cancel the current colour itself is passed to ColorPicked. The label is not recoloured here;
// ShowTransitionBackgroundColor does that.
void TransitionPage::PickTransitionBackgroundColor() { rules_.ColorPicked(ChooseColor(rules_.FadeColor())); }

// popup() returns at once, so the choice arrives later through the actions' triggered handlers.
void TransitionPage::BitBtn_DownTransitionClick() { PopupMenu_SwitchEffect->popup(QCursor::pos()); }
