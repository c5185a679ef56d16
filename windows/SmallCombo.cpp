/*
 * Shows a read-only text field with an arrow button that opens a popup menu, either built from its
 * own item list or handed in through SetPopUpMenu. A choice runs from DropDown through the menu's
 * triggered signal to ItemClick, then to SetItemIndex and ShowSelection, so the text is up to date
 * and OnChange has run before OnClick. SmallComboList holds the selected index and text in both
 * cases; with a menu handed in, the index counts that menu's actions. The field takes the focus
 * for the whole control.
 */
#include "windows/SmallCombo.h"

#include <QAction>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/core/TextInk.h"

void SmallComboList::AddItem(const QString& text) {
  items_.append(text);
  ItemsChanged();
}

// Brings both flag lists to the item count. When the count differs, added entries start false and
// the last one is set true, so items added one by one are visible and enabled, while three added
// at once would leave the first two hidden and disabled.
void SmallComboList::ItemsChanged() {
  const std::size_t count = std::size_t(items_.size());
  for (std::vector<bool>* flags : {&visible_, &enabled_}) {
    if (flags->size() == count) continue;
    flags->resize(count, false);
    if (count > 0) flags->back() = true;
  }
}

void SmallComboList::SetItemVisible(int index, bool visible) {
  if (index >= 0 && std::size_t(index) < visible_.size()) visible_[std::size_t(index)] = visible;
}

bool SmallComboList::IsItemVisible(int index) const {
  return index >= 0 && std::size_t(index) < visible_.size() && visible_[std::size_t(index)];
}

bool SmallComboList::IsItemEnabled(int index) const {
  return index >= 0 && std::size_t(index) < enabled_.size() && enabled_[std::size_t(index)];
}

bool SmallComboList::Select(int v, const QStringList& captions) {
  return Select(v, int(captions.size()), v >= 0 && v < captions.size() ? captions[v] : QString());
}

// An index outside 0 to count - 1 clears the selection. The result tells of the index alone:
// selecting 2 again with a new caption updates the text but returns false, so no OnChange follows.
bool SmallComboList::Select(int v, int count, const QString& caption) {
  const int before = index_;
  if (v >= 0 && v < count) {
    index_ = v;
    text_ = caption;
  } else {
    index_ = -1;
    text_.clear();
  }
  return index_ != before;
}

bool SmallComboList::Clear() {
  items_.clear();
  ItemsChanged();
  return Select(-1, items_);
}

// Without focus of its own, so a click on the arrow leaves the focus where it was.
TSmallBitBtn::TSmallBitBtn(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void TSmallBitBtn::SetPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  update();
}

void TSmallBitBtn::SetBevelWidth(int width) {
  if (width == bevelWidth_) return;
  bevelWidth_ = width;
  update();
}

void TSmallBitBtn::Click() {
  SetPressed(false);
  if (OnClick) OnClick(*this);
}

void TSmallBitBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SetPressed(true);
}

void TSmallBitBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Raised again before OnClick, and also when the mouse was let go outside, which cancels the
  // click.
  SetPressed(false);
  if (rect().contains(event->position().toPoint())) Click();
}

void TSmallBitBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Fixed colours: the button looks the same when disabled.
  const QPalette& palette = this->palette();
  const QColor face = palette.color(QPalette::Active, QPalette::Button);
  const QColor highlight = palette.color(QPalette::Active, QPalette::Light);
  const QColor shadow = palette.color(QPalette::Active, QPalette::Dark);
  const int w = width(), h = height();
  painter.fillRect(rect(), face);
  painter.setPen(Qt::black);
  // The first bevel ring covers this outline, so it shows while pressed or with a bevel width of
  // 0.
  painter.drawRect(0, 0, w - 1, h - 1);
  if (!pressed_) {
    // Ring i: top and left in the highlight, right and bottom (with both far corners) in the
    // shadow.
    for (int i = 0; i < bevelWidth_ && 2 * i < w && 2 * i < h; ++i) {
      const int left = i, top = i, right = w - 1 - i, bottom = h - 1 - i;
      painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, top)), highlight);
      painter.fillRect(QRect(QPoint(left, top), QPoint(left, bottom - 1)), highlight);
      painter.fillRect(QRect(QPoint(right, top), QPoint(right, bottom)), shadow);
      painter.fillRect(QRect(QPoint(left, bottom), QPoint(right, bottom)), shadow);
    }
  }
  const int cx = w / 2, cy = h / 2;
  if (cx >= 4 && cy >= 3) {
    // A black arrow on the button face: the face's own ink, so that it shows on a dark face.
    const QColor arrow = ToQColor(TextInk(clBlack, clBtnFace));
    // Rows of 7, 5, 3 and 1 pixels.
    for (int row = 0; row < 4; ++row)
      painter.fillRect(QRect(cx - 3 + row, cy - 1 + row, 7 - 2 * row, 1), arrow);
  }
}

TSmallCombo::TSmallCombo(QWidget* parent) : QWidget(parent) {
  edit_ = new QLineEdit(this);
  edit_->setReadOnly(true);
  edit_->setMouseTracking(true);
  // The filter sees the children's mouse and focus events, which eventFilter turns into callbacks
  // of this control.
  edit_->installEventFilter(this);
  setFocusProxy(edit_);
  arrow_ = new TSmallBitBtn(this);
  arrow_->setMouseTracking(true);
  arrow_->installEventFilter(this);
  arrow_->OnClick = [this](TSmallBitBtn&) { DropDown(); };
  ApplyColors();
  resize(145, 21);
  // Qt holds back the resize event of a hidden widget until it is shown, so the children are
  // placed here.
  LayoutChildren();
}

void TSmallCombo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
}

void TSmallCombo::LayoutChildren() {
  edit_->setGeometry(rect());
  const int w = width(), h = height();
  if (borderStyle_ == TBorderStyle::bsNone) {
    arrow_->setGeometry(w - h, 0, h, h);
  } else if (h >= 5 && w >= 3) {
    // Inside the edit's border; too small a control keeps the last layout.
    const int side = h - 4;
    // For the default 145 by 21 the side is 17 and the arrow starts at 126, leaving 2 pixels to
    // the edges.
    arrow_->setGeometry(w - side - 2, 2, side, side);
  }
  // The text stops short of the arrow.
  edit_->setTextMargins(0, 0, arrow_->width(), 0);
}

void TSmallCombo::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  edit_->setFrame(style == TBorderStyle::bsSingle);
  arrow_->SetBevelWidth(style == TBorderStyle::bsNone ? 1 : 2);
  LayoutChildren();
}

// Qt separates a shortcut text from the caption with a tab: "Open\tCtrl+O" is shown as "Open
// Ctrl+O".
QString MenuItemCaption(const QAction& item) {
  QString caption = item.text();
  return caption.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// Separators and hidden items are kept, so a position here is the index SetItemIndex takes.
QStringList TSmallCombo::Captions() const {
  if (!menu_) return list_.Items();
  QStringList captions;
  for (const QAction* item : menu_->actions())
    captions.append(item->isSeparator() ? SmallComboList::kSeparator : MenuItemCaption(*item));
  return captions;
}

void TSmallCombo::ShowSelection(bool changed) {
  // Left alone when it already shows the text as setText would leave it.
  if (edit_->text() != list_.Text() || edit_->cursorPosition() != list_.Text().size() || edit_->hasSelectedText() ||
      edit_->isModified() || edit_->isUndoAvailable() || edit_->isRedoAvailable())
    edit_->setText(list_.Text());
  // Comes last, so that a handler reading Text() gets the new selection.
  if (changed && OnChange) OnChange(*this);
}

// Only the caption selected is read: the selectors follow register reports.
void TSmallCombo::SetItemIndex(int index) {
  if (!menu_) {
    ShowSelection(list_.Select(index, list_.Items()));
    return;
  }
  const QList<QAction*> items = menu_->actions();
  QString caption;
  if (index >= 0 && index < items.size())
    caption = items[index]->isSeparator() ? SmallComboList::kSeparator : MenuItemCaption(*items[index]);
  ShowSelection(list_.Select(index, int(items.size()), caption));
}

void TSmallCombo::Clear() { ShowSelection(list_.Clear()); }

QString TSmallCombo::Text() const { return edit_->text(); }

void TSmallCombo::SetColor(TColor face) {
  face_ = face;
  ApplyColors();
}

QFont TSmallCombo::Font() const { return edit_->font(); }

void TSmallCombo::ApplyColors() {
  SetWidgetColors(*edit_, {face_, QPalette::Base, fontColor_, QPalette::Text, shadowed_ ? clBtnShadow : clNone});
}

void TSmallCombo::SetFont(const QFont& font, TColor color) {
  edit_->setFont(font);
  fontColor_ = color;
  // Shown at once, even while disabled; the next enable change decides again.
  shadowed_ = false;
  ApplyColors();
}

void TSmallCombo::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Also arrives when a parent is enabled or disabled, so the shadow colour follows the effective
  // state.
  if (event->type() == QEvent::EnabledChange) {
    shadowed_ = !isEnabled();
    ApplyColors();
  }
}

bool TSmallCombo::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      if (OnMouseMoveChange) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint at = move->position().toPoint();
        // The position is relative to the child under the mouse, field or arrow, not to the whole
        // control.
        OnMouseMoveChange(*this, move->modifiers(), move->buttons(), at.x(), at.y());
      }
      break;
    case QEvent::FocusIn:
      // entered_ pairs OnEnter with OnExit: focus coming back after a popup raises no second
      // OnEnter.
      if (watched == edit_ && !entered_) {
        entered_ = true;
        if (OnEnter) OnEnter(*this);
      }
      break;
    case QEvent::FocusOut: {
      // The focus stays here while a popup is open or another window is active.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (watched == edit_ && entered_ && reason != Qt::PopupFocusReason &&
          reason != Qt::ActiveWindowFocusReason) {
        entered_ = false;
        if (OnExit) OnExit(*this);
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TSmallCombo::SetPopUpMenu(QMenu* menu) {
  // Deleted later, since this may run from one of its own signals.
  if (ownMenu_) ownMenu_->deleteLater();
  ownMenu_ = nullptr;
  // The old menu and its items no longer answer to this selector.
  if (menu_ && menu_ != menu) {
    // Names this selector as the receiver, so connections of others to a shared menu stay.
    disconnect(menu_, nullptr, this, nullptr);
    for (QAction* item : menu_->actions()) disconnect(item, nullptr, this, nullptr);
  }
  menu_ = menu;
  // Selects the first entry of the new menu, or of the own list for null; OnChange follows if the
  // index differs.
  SetItemIndex(0);
}

void TSmallCombo::SetDroppedDown(bool down) {
  droppedDown_ = down;
  if (down) DropDown();
}

void TSmallCombo::MenuOpening() {
  if (OnDropDown) OnDropDown(*this);
}

void TSmallCombo::DropDown() {
  const QPoint at = mapToGlobal(QPoint(0, height()));
  if (QMenu* menu = menu_) {
    // Take the menu over from whoever handled it last (another selector or the menu's owner).
    QObject::disconnect(menu, &QMenu::aboutToShow, nullptr, nullptr);
    connect(menu, &QMenu::aboutToShow, this, [this] { MenuOpening(); });
    for (QAction* item : menu->actions()) {
      // A null receiver drops all connections of the signal, the menu owner's included. Without
      // this, each opening would add another ItemClick call per choice.
      QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
      connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
    }
    menu->popup(at);
    return;
  }
  if (ownMenu_) ownMenu_->deleteLater();
  QMenu* menu = ownMenu_ = new QMenu(this);
  connect(menu, &QMenu::aboutToShow, this, [this] { MenuOpening(); });
  const QStringList& items = list_.Items();
  // Filled before aboutToShow is emitted, so items that an OnDropDown handler adds appear at the
  // next opening.
  for (int i = 0; i < items.size(); ++i) {
    // Hidden items keep their place so that positions stay item indexes.
    QAction* item = items[i] == SmallComboList::kSeparator ? menu->addSeparator() : menu->addAction(items[i]);
    item->setVisible(list_.IsItemVisible(i));
    item->setEnabled(list_.IsItemEnabled(i));
    connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
  }
  // An empty list opens nothing, so OnDropDown is not called either.
  if (!items.isEmpty()) menu->popup(at);
}

void TSmallCombo::ItemClick(QAction* item) {
  QMenu* menu = menu_ ? menu_.data() : ownMenu_.data();
  const int position = menu ? int(menu->actions().indexOf(item)) : -1;
  if (position >= 0) SetItemIndex(position);
  // The own list is built again for the next drop-down; it is still emitting now.
  if (ownMenu_ && menu == ownMenu_) {
    ownMenu_->deleteLater();
    ownMenu_ = nullptr;
  }
  // Called for a repeated choice of the same item too, when OnChange stays silent.
  if (OnClick) OnClick(*this);
}
