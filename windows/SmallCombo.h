#pragma once

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;

// What a TSmallCombo holds and shows, without its widgets: its own item list with a visible
// flag per item, the selected index and the text shown for it.
class SmallComboList {
 public:
  // An item with this text is a separator line in the list.
  static inline const QString kSeparator = QStringLiteral("-");

  const QStringList& Items() const { return items_; }
  // New items are visible.
  void AddItem(const QString& text);
  // Hides an item without moving the others; ignored outside the list.
  void SetItemVisible(int index, bool visible);
  bool IsItemVisible(int index) const;
  // The own list opens only when it has something to show.
  bool HasVisibleItem() const;

  int ItemIndex() const { return index_; }
  const QString& Text() const { return text_; }
  // Selects entry v of captions (a menu's, or Items()): outside 0..count-1 selects none and the
  // text is emptied. The text is taken again even when v is the current index, so a renamed
  // entry shows its new caption. True when the index changed.
  bool Select(int v, const QStringList& captions);
  // Empties the items and the text and selects none; true when the index changed.
  bool Clear();

 private:
  QStringList items_;
  std::vector<bool> visible_;
  int index_ = -1;
  QString text_;
};

// Compact read-only selector: an edit showing the chosen item and an arrow button that opens
// the list under the control. The list is PopUpMenu's items when one is set, otherwise Items.
//
// Dropping down takes over the menu: every item's triggered signal is disconnected from all
// receivers (an action group's forwarding included) and routed to this selector, which sets
// ItemIndex and fires OnClick. Several selectors may share one menu (the last one dropped down
// gets the clicks); a caller that pops the shared menu up itself must first disconnect the
// items and connect its own handlers again.
class TSmallCombo : public QWidget {
 public:
  explicit TSmallCombo(QWidget* parent = nullptr);

  // Appends an item to the own list; "-" is a separator.
  void AddItem(const QString& text) { list_.AddItem(text); }
  const QStringList& Items() const { return list_.Items(); }
  void SetItemVisible(int index, bool visible) { list_.SetItemVisible(index, visible); }
  void Clear();

  QMenu* PopUpMenu() const { return menu_; }
  // Selects item 0 of the new list.
  void SetPopUpMenu(QMenu* menu);

  int ItemIndex() const { return list_.ItemIndex(); }
  void SetItemIndex(int index);
  QString Text() const;

  QColor Color() const;
  void SetColor(const QColor& color);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& text) { setToolTip(text); }

  // Whether the list is open; true opens it under the control, false closes it.
  bool DroppedDown() const;
  void SetDroppedDown(bool down);

  // The index changed.
  std::function<void(TSmallCombo&)> OnChange;
  // An item was picked in the list; ItemIndex is already set to it.
  std::function<void(TSmallCombo&)> OnClick;
  // The list is about to open.
  std::function<void(TSmallCombo&)> OnDropDown;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QStringList Captions() const;
  QMenu* OpenMenu() const;
  void DropDown();
  void ItemClick(QAction* item);
  void ShowSelection(bool changed);

  SmallComboList list_;
  QLineEdit* edit_ = nullptr;
  QToolButton* arrow_ = nullptr;
  QPointer<QMenu> menu_;
  // Built from Items for each drop-down when no menu is set.
  QPointer<QMenu> ownMenu_;
};
