#include "windows/SmallCombo.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

void SmallComboList::AddItem(const QString& text) {
  items_.append(text);
  visible_.push_back(true);
}

void SmallComboList::SetItemVisible(int index, bool visible) {
  if (index >= 0 && std::size_t(index) < visible_.size()) visible_[std::size_t(index)] = visible;
}

bool SmallComboList::IsItemVisible(int index) const {
  return index >= 0 && std::size_t(index) < visible_.size() && visible_[std::size_t(index)];
}

bool SmallComboList::HasVisibleItem() const {
  for (bool v : visible_)
    if (v) return true;
  return false;
}

bool SmallComboList::Select(int v, const QStringList& captions) {
  const int before = index_;
  if (v >= 0 && v < captions.size()) {
    index_ = v;
    text_ = captions[v];
  } else {
    index_ = -1;
    text_.clear();
  }
  return index_ != before;
}

bool SmallComboList::Clear() {
  items_.clear();
  visible_.clear();
  return Select(-1, items_);
}

TSmallCombo::TSmallCombo(QWidget* parent) : QWidget(parent) {
  edit_ = new QLineEdit(this);
  edit_->setReadOnly(true);
  arrow_ = new QToolButton(this);
  arrow_->setArrowType(Qt::DownArrow);
  arrow_->setFocusPolicy(Qt::NoFocus);
  connect(arrow_, &QToolButton::clicked, this, [this] { DropDown(); });
  resize(145, 21);
}

void TSmallCombo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  edit_->setGeometry(rect());
  // The button sits inside the edit's border; too small a control keeps the last layout.
  if (height() >= 5 && width() >= 3) {
    const int side = height() - 4;
    arrow_->setGeometry(width() - side - 2, 2, side, side);
    edit_->setTextMargins(0, 0, side, 0);
  }
}

QStringList TSmallCombo::Captions() const {
  if (!menu_) return list_.Items();
  QStringList captions;
  for (const QAction* item : menu_->actions())
    captions.append(item->isSeparator() ? SmallComboList::kSeparator : item->text());
  return captions;
}

void TSmallCombo::ShowSelection(bool changed) {
  edit_->setText(list_.Text());
  if (changed && OnChange) OnChange(*this);
}

void TSmallCombo::SetItemIndex(int index) { ShowSelection(list_.Select(index, Captions())); }

void TSmallCombo::Clear() { ShowSelection(list_.Clear()); }

QString TSmallCombo::Text() const { return edit_->text(); }

QColor TSmallCombo::Color() const { return edit_->palette().color(QPalette::Base); }

void TSmallCombo::SetColor(const QColor& color) {
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Base, color);
  edit_->setPalette(palette);
}

void TSmallCombo::SetPopUpMenu(QMenu* menu) {
  if (ownMenu_) ownMenu_->deleteLater();
  ownMenu_ = nullptr;
  // The old menu's items no longer answer to this selector.
  if (menu_ && menu_ != menu)
    for (QAction* item : menu_->actions()) disconnect(item, nullptr, this, nullptr);
  menu_ = menu;
  SetItemIndex(0);
}

QMenu* TSmallCombo::OpenMenu() const {
  if (menu_ && menu_->isVisible()) return menu_;
  if (ownMenu_ && ownMenu_->isVisible()) return ownMenu_;
  return nullptr;
}

bool TSmallCombo::DroppedDown() const { return OpenMenu() != nullptr; }

void TSmallCombo::SetDroppedDown(bool down) {
  if (down) {
    DropDown();
  } else if (QMenu* open = OpenMenu()) {
    open->hide();
  }
}

void TSmallCombo::DropDown() {
  QMenu* menu = menu_;
  if (menu) {
    // Take the items over from whoever handled them last (another selector or the menu's owner).
    for (QAction* item : menu->actions()) {
      QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
      connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
    }
  } else {
    if (!list_.HasVisibleItem()) return;
    if (ownMenu_) ownMenu_->deleteLater();
    ownMenu_ = menu = new QMenu(this);
    const QStringList& items = list_.Items();
    for (int i = 0; i < items.size(); ++i) {
      // Hidden items keep their place so that positions stay item indexes.
      QAction* item = items[i] == SmallComboList::kSeparator ? menu->addSeparator() : menu->addAction(items[i]);
      item->setVisible(list_.IsItemVisible(i));
      connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
    }
  }
  // The handler may fill the menu, or drop it.
  const QPointer<QMenu> shown = menu;
  if (OnDropDown) OnDropDown(*this);
  if (shown) shown->popup(mapToGlobal(QPoint(0, height())));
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
  if (OnClick) OnClick(*this);
}
