#pragma once

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "widgets/core/Canvas.h"

class QAction;

// A menu item's caption: a tab only lays the menu out in two columns and reads as a blank.
QString MenuItemCaption(const QAction& item);

class QAction;
class QLineEdit;
class QMenu;

// What a TSmallCombo holds and shows, without its widgets: its own item list with a visible and
// an enabled flag per item, the selected index and the text shown for it.
class SmallComboList {
 public:
  // An item with this text is a separator line in the list.
  static inline const QString kSeparator = QStringLiteral("-");

  const QStringList& Items() const { return items_; }
  void AddItem(const QString& text);
  // Ignored outside the visible flags; a new, empty list already has flag 0 (see below).
  void SetItemVisible(int index, bool visible);
  bool IsItemVisible(int index) const;
  bool IsItemEnabled(int index) const;

  int ItemIndex() const { return index_; }
  const QString& Text() const { return text_; }
  // Selects entry v of captions (a menu's, or Items()): outside 0..count-1 selects none and the
  // text is emptied. The text is taken again even when v is the current index, so a renamed
  // entry shows its new caption. True when the index changed.
  bool Select(int v, const QStringList& captions);
  // The same with the number of entries and the caption of entry v alone.
  bool Select(int v, int count, const QString& caption);
  // Empties the items and the text and selects none; true when the index changed.
  bool Clear();

 private:
  // After each change of the items: a flag array of another length takes the item count, its
  // last entry set and any other new entry cleared. Both start with one set entry, which the
  // first item takes over as it is.
  void ItemsChanged();

  QStringList items_;
  std::vector<bool> visible_{true};
  std::vector<bool> enabled_{true};
  int index_ = -1;
  QString text_;
};

// The selector's arrow: a flat face with a raised frame of BevelWidth pixels (none while pressed)
// and a small down arrow, in the face's ink (black on a light face), when the button is at least
// 8 x 6.
class TSmallBitBtn : public QWidget {
 public:
  explicit TSmallBitBtn(QWidget* parent = nullptr);

  bool Pressed() const { return pressed_; }
  void SetPressed(bool pressed);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);

  // Releases the button and fires OnClick; a left click on the button ends here.
  void Click();
  std::function<void(TSmallBitBtn&)> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
  int bevelWidth_ = 2;
};

// Compact read-only selector: an edit showing the chosen item and an arrow button that opens
// the list under the control. The list is PopUpMenu's items when one is set, otherwise Items.
//
// Dropping down takes over the menu: its aboutToShow and every item's triggered signal are
// disconnected from all receivers (an action group's forwarding included) and routed to this
// selector, which fires OnDropDown as the menu opens, and on a pick sets ItemIndex and fires
// OnClick. Several selectors may share one menu (the last one dropped down gets the signals); a
// caller that pops the shared menu up itself must first disconnect the menu and its items and
// connect its own handlers again.
class TSmallCombo : public QWidget {
 public:
  enum class TBorderStyle { bsNone, bsSingle };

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

  // The edit's face, a colour value resolved when drawn (clWindow until set).
  TColor Color() const { return face_; }
  void SetColor(TColor face);
  QFont Font() const;
  // The text colour shown now, as a colour value: the font colour, or clBtnShadow while
  // disabled. Drawn as the ink that reads on the face (TextInk; DisabledInk while disabled).
  TColor FontColor() const { return shadowed_ ? clBtnShadow : fontColor_; }
  // Sets the edit's font and text colour and records the colour for re-enabling.
  void SetFont(const QFont& font, TColor color);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& text) { setToolTip(text); }

  TBorderStyle BorderStyle() const { return borderStyle_; }
  // The edit's frame; the arrow's bevel is 1 without a border, 2 with one.
  void SetBorderStyle(TBorderStyle style);

  // Only what was last assigned: true drops the list down, but closing the list does not
  // clear it and false does not close it.
  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool down);

  // Opens the list under the control, as the arrow does. The own list opens only when it has
  // items, even when all of them are hidden.
  void DropDown();

  TSmallBitBtn* Arrow() const { return arrow_; }

  // The index changed.
  std::function<void(TSmallCombo&)> OnChange;
  // An item was picked in the list; ItemIndex is already set to it.
  std::function<void(TSmallCombo&)> OnClick;
  // The list is about to open.
  std::function<void(TSmallCombo&)> OnDropDown;
  // The mouse moved over the edit or the arrow; x and y are in that child's coordinates.
  std::function<void(TSmallCombo&, Qt::KeyboardModifiers, Qt::MouseButtons, int x, int y)> OnMouseMoveChange;
  // The focus came into the selector from elsewhere, or left it. Opening a popup or switching
  // windows does neither.
  std::function<void(TSmallCombo&)> OnEnter;
  std::function<void(TSmallCombo&)> OnExit;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStringList Captions() const;
  void LayoutChildren();
  // Gives the edit its face and ink again; they are resolved at every palette change.
  void ApplyColors();
  void MenuOpening();
  void ItemClick(QAction* item);
  void ShowSelection(bool changed);

  SmallComboList list_;
  QLineEdit* edit_ = nullptr;
  TSmallBitBtn* arrow_ = nullptr;
  QPointer<QMenu> menu_;
  // Built from Items for each drop-down when no menu is set.
  QPointer<QMenu> ownMenu_;
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
  TColor face_ = clWindow;
  TColor fontColor_ = clWindowText;
  // Disabled since the last font colour: the text shows clBtnShadow.
  bool shadowed_ = false;
  bool droppedDown_ = false;
  bool entered_ = false;
};
