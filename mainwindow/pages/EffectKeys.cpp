/*
 * Turns clicks, right-button releases, mouse moves and menu picks on the effect keys into calls on
 * EffectRules, which decides what they mean. Calls that return an EffectOutcome go through Apply,
 * which redraws, tells OnOutcome and then opens any popup asked for; TAKE and mouse moves just
 * redraw, and a duration pick does not redraw. Show compares the rules' view with shown_, the last
 * view drawn, and must store the new one last. The selector and the arrows share PopupMenu_EFFECT,
 * so its items have to be reconnected before an arrow's popup opens.
 */
#include "mainwindow/pages/EffectKeys.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "mainwindow/DeviceIdentity.h"
#include "windows/DrawnPicture.h"
#include "windows/Latin1Text.h"
#include "windows/SmallCombo.h"

namespace {

// Pixel sizes. A key and its arrow fill one row of 96 + 18 = 114, and the selector, the status key
// and TAKE span that same width.
constexpr int kKeyWidth = 96;
constexpr int kArrowWidth = 18;
constexpr int kKeyHeight = 34;
constexpr int kSelectorHeight = 21;

// The input keys' glyphs, plus a crossed one for an effect type the device cannot run.
QIcon GlyphIcon(int glyph) {
  // An empty icon removes the picture from a key that had one, since Show hands the result
  // straight to setIcon.
  if (glyph == kNoGlyph) return {};
  // Filled rather than outlined with a pen: fills keep their edges at any ratio.
  return DrawnPicture{QSize(16, 12), [glyph](QPainter& painter) {
                        // The dark fill covers the whole 16 x 12 picture and the next one leaves a
                        // pixel free on each side, which makes the border.
                        painter.fillRect(QRect(0, 0, 16, 12), Qt::darkGray);
                        painter.fillRect(QRect(1, 1, 14, 10), glyph == kGlyphMarked ? Qt::red : Qt::lightGray);
                        // The two diagonals run from corner to corner, so they cross the border
                        // too; they must be drawn after the fills or they would be painted over.
                        if (glyph == kGlyphUnavailable) {
                          painter.setPen(Qt::black);
                          DrawPixelLine(painter, QPoint(0, 0), QPoint(15, 11));
                          DrawPixelLine(painter, QPoint(0, 11), QPoint(15, 0));
                        }
                      }}
      .Icon();
}

// The font is set again only when bold or italic differs, as a new font makes Qt lay the button
// out afresh. The ink goes to the button on each call.
void ShowButtonFace(InkKey* button, const ButtonFace& face) {
  QFont font = button->font();
  if (font.bold() != face.bold || font.italic() != face.italic) {
    font.setBold(face.bold);
    font.setItalic(face.italic);
    button->setFont(font);
  }
  button->SetInk(face.color);
}

}  // namespace

// Builds the controls in the order they stand from top to bottom. ConnectEffectItems and Show come
// last because they reach into the item and button arrays filled here; with shown_ still empty,
// that first Show writes the whole view.
EffectKeys::EffectKeys(EffectRules& rules, QWidget* parent) : QWidget(parent), rules_(rules) {
  setObjectName(QStringLiteral("Panel_Effect_keys"));
  PopupMenu_EFFECT = new QMenu(this);
  PopupMenu_EFFECT->setObjectName(QStringLiteral("PopupMenu_EFFECT"));
  for (int type = 0; type < kEffectTypes; ++type) {
    QAction* item = PopupMenu_EFFECT->addAction(QString::fromLatin1(EffectTypeNames[size_t(type)]));
    item->setObjectName(QString::fromLatin1(EffectTypeItems[size_t(type)]));
    // ConnectEffectItems reads this number back when the item is picked, so it must stay the index
    // into the effect types.
    item->setData(type);  // Tag
    effectItems[size_t(type)] = item;
  }
  PopupMenu_time = new QMenu(this);
  PopupMenu_time->setObjectName(QStringLiteral("PopupMenu_time"));
  menuitem_duration = PopupMenu_time->addAction(QString());
  menuitem_duration->setObjectName(QStringLiteral("menuitem_duration"));
  // Serves as a heading inside the menu: disabled so it can't be picked, and given its text by
  // Apply just before the popup opens.
  menuitem_duration->setEnabled(false);
  PopupMenu_time->addSeparator();
  // Radio items: a pick moves the check and does nothing else.
  auto* durationGroup = new QActionGroup(PopupMenu_time);
  for (int k = 0; k < kDurationChoices; ++k) {
    QAction* item = PopupMenu_time->addAction(QString::fromLatin1(DurationChoiceCaptions[size_t(k)]));
    item->setObjectName(QString::fromLatin1(DurationChoiceItems[size_t(k)]));
    item->setCheckable(true);
    durationGroup->addAction(item);
    // triggered comes from a user's pick and not from setChecked, so the check Apply sets before
    // the popup does not reach the rules as a choice.
    connect(item, &QAction::triggered, this, [this, k] { rules_.DurationChoicePicked(k); });
    durationItems[size_t(k)] = item;
  }

  SmallCombo_Nom_Effect = new TSmallCombo(this);
  SmallCombo_Nom_Effect->setObjectName(QStringLiteral("SmallCombo_Nom_Effect"));
  SmallCombo_Nom_Effect->SetPopUpMenu(PopupMenu_EFFECT);
  SmallCombo_Nom_Effect->setGeometry(0, 0, kKeyWidth + kArrowWidth, kSelectorHeight);
  SmallCombo_Nom_Effect->OnClick = [this](TSmallCombo& combo) { Apply(rules_.SelectorChosen(combo.ItemIndex())); };

  keyGroup_ = new QButtonGroup(this);
  // Exclusive means that Qt itself lifts the old key when another is clicked, and that a click on
  // the key already down leaves it down. Show has to work round this when the rules want no key
  // down.
  keyGroup_->setExclusive(true);
  const int top = kSelectorHeight + 4;
  for (int key = 1; key <= kEffectKeys; ++key) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("SpeedButton_Effet%1").arg(key));
    button->setProperty("Tag", key);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Keys are numbered from 1, hence key - 1: with top at 21 + 4 = 25, key 1 stands at 25 and key
    // 2 at 59, each 32 high with a gap of 2.
    button->setGeometry(0, top + (key - 1) * kKeyHeight, kKeyWidth, kKeyHeight - 2);
    // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter would
    // miss plain hovering.
    button->setMouseTracking(true);
    button->installEventFilter(this);
    keyGroup_->addButton(button, key);
    connect(button, &QToolButton::clicked, this, [this, key] {
      Apply(rules_.KeyClicked(key, SpeedButton_Effet[size_t(key)]->isChecked()));
    });
    // Stored under the key number itself, so place 0 of the array stays null and loops must start
    // at 1.
    SpeedButton_Effet[size_t(key)] = button;
    auto* arrow = new QToolButton(this);
    arrow->setObjectName(QStringLiteral("BitBtn_effect%1").arg(key));
    arrow->setProperty("Tag", key);
    arrow->setArrowType(Qt::DownArrow);
    arrow->setGeometry(kKeyWidth, top + (key - 1) * kKeyHeight, kArrowWidth, kKeyHeight - 2);
    connect(arrow, &QToolButton::clicked, this, [this, key] { Apply(rules_.ArrowClicked(key)); });
    BitBtn_effect[size_t(key)] = arrow;
  }
  const int bottom = top + kEffectKeys * kKeyHeight;
  SpeedButton_Effet_Status = new QToolButton(this);
  SpeedButton_Effet_Status->setObjectName(QStringLiteral("SpeedButton_Effet_Status"));
  SpeedButton_Effet_Status->setGeometry(0, bottom, kKeyWidth + kArrowWidth, kSelectorHeight + 2);
  BitBtn_Take = new InkKey(this);
  BitBtn_Take->setObjectName(QStringLiteral("BitBtn_Take"));
  BitBtn_Take->setText(QString::fromLatin1(effect_text::kTake));
  BitBtn_Take->setToolTip(QString::fromLatin1(effect_text::kTakeHint));
  BitBtn_Take->setGeometry(0, bottom + kSelectorHeight + 6, kKeyWidth + kArrowWidth, kKeyHeight);
  // TakeClicked gives no outcome to pass on, so the view is refreshed directly and OnOutcome is
  // not called.
  connect(BitBtn_Take, &QToolButton::clicked, this, [this] {
    rules_.TakeClicked();
    Show();
  });
  resize(kKeyWidth + kArrowWidth, bottom + kSelectorHeight + 6 + kKeyHeight);
  ConnectEffectItems();
  Show();
}

// The selector takes the items over when it drops down; the arrows' popup needs them back.
void EffectKeys::ConnectEffectItems() {
  PopupMenu_EFFECT->disconnect();
  for (QAction* item : effectItems) {
    // Connections add up in Qt: without this, a second call would leave two handlers on the item
    // and a single pick would run EffectChosen twice. It also drops whatever the selector
    // connected.
    item->disconnect();
    connect(item, &QAction::triggered, this, [this, item] { Apply(rules_.EffectChosen(item->data().toInt())); });
  }
}

// exec returns once the menu has closed, so a picked item's handler, and the Apply it calls, run
// inside this call.
void EffectKeys::Pop(QMenu* menu) {
  const QPoint at = PopupPosition ? PopupPosition() : QCursor::pos();
  if (PopupMenu)
    PopupMenu(menu, at);
  else
    menu->exec(at);
}

// The order matters: keys are redrawn first so that OnOutcome finds them up to date, and popups
// come last because a menu can hold this method until the user is done with it.
void EffectKeys::Apply(const EffectOutcome& outcome) {
  Show();
  if (OnOutcome) OnOutcome(outcome);
  if (outcome.popupEffectMenu) {
    ConnectEffectItems();
    Pop(PopupMenu_EFFECT);
  }
  if (outcome.durationPopup) {
    menuitem_duration->setText(Latin1(outcome.durationPopup->caption));
    // Checking one item unchecks the others through the action group. If checked matches no k, the
    // earlier check stays where it was.
    for (int k = 0; k < kDurationChoices; ++k)
      if (k == outcome.durationPopup->checked) durationItems[size_t(k)]->setChecked(true);
    Pop(PopupMenu_time);
  }
}

void EffectKeys::Show() {
  const EffectKeysView view = rules_.Keys();
  // True until the first view has been stored; it stands before each use of shown_ so that an
  // empty optional is not read.
  const bool all = !shown_;
  for (int key = 1; key <= kEffectKeys; ++key) {
    const EffectKeyFace& face = view.keys[size_t(key)];
    QToolButton* button = SpeedButton_Effet[size_t(key)];
    const EffectKeyFace* old = all ? nullptr : &shown_->keys[size_t(key)];
    if (!old || old->caption != face.caption) button->setText(Latin1(face.caption));
    if (!old || old->hint != face.hint) button->setToolTip(Latin1(face.hint));
    if (!old || old->glyph != face.glyph) button->setIcon(GlyphIcon(face.glyph));
    // Compared with the button and not with shown_, because a click moves the check before the
    // rules are asked. If the view keeps key 3 down and the user clicks key 5, the two views are
    // equal, yet key 3 must be pressed again, which lifts key 5.
    if (button->isChecked() != face.down) {
      // The group keeps one key down; none down needs it let go for a moment.
      keyGroup_->setExclusive(face.down);
      button->setChecked(face.down);
      keyGroup_->setExclusive(true);
    }
    if (all || shown_->arrowEnabled[size_t(key)] != view.arrowEnabled[size_t(key)])
      BitBtn_effect[size_t(key)]->setEnabled(view.arrowEnabled[size_t(key)]);
  }
  if (all || shown_->selectorIndex != view.selectorIndex) SmallCombo_Nom_Effect->SetItemIndex(view.selectorIndex);
  if (all || shown_->selectorEnabled != view.selectorEnabled) SmallCombo_Nom_Effect->setEnabled(view.selectorEnabled);
  if (all || shown_->statusCaption != view.statusCaption) SpeedButton_Effet_Status->setText(Latin1(view.statusCaption));
  if (all || !(shown_->take == view.take)) ShowButtonFace(BitBtn_Take, view.take);
  // Comes after the comparisons, which read the old view through shown_; Glyph answers from this
  // copy as well.
  shown_ = view;
}

// Sets visibility alone, which Show leaves untouched, so the two can be called in either order.
// The layout's key arrays start at 0: key 1 reads entry 0.
void EffectKeys::ApplyLayout(const ModelLayout& layout) {
  for (int key = 1; key <= kEffectKeys; ++key) {
    SpeedButton_Effet[size_t(key)]->setVisible(layout.effectKeyShown[size_t(key - 1)]);
    BitBtn_effect[size_t(key)]->setVisible(layout.effectEditShown[size_t(key - 1)]);
  }
  for (int type = 0; type < kEffectTypes; ++type)
    effectItems[size_t(type)]->setVisible(layout.effectTypeMenuShown[size_t(type)]);
  SmallCombo_Nom_Effect->setVisible(layout.effectNameSelectorShown);
  BitBtn_Take->setVisible(layout.previewShown);
}

bool EffectKeys::eventFilter(QObject* watched, QEvent* event) {
  const int key = watched->property("Tag").toInt();
  // A widget without the property gives 0 and fails the range test, which also guards the array
  // access. The arrows carry the same numbers as the keys, so the pointer is compared as well.
  if (key >= 1 && key <= kEffectKeys && watched == SpeedButton_Effet[size_t(key)]) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      Apply(rules_.KeyRightReleased(key));
      // The release ends here. A mouse move below is passed on after the rules have seen it, so
      // the button still gets it.
      return true;
    }
    if (event->type() == QEvent::MouseMove) {
      rules_.KeyMouseMove(key);
      Show();
    }
  }
  return QWidget::eventFilter(watched, event);
}
