/*
 * Manages a group of buttons of which at most one is the current item, and keeps their settings,
 * layout and checked state in step with the group. Changes to items, glyphs or fonts lead to
 * RebuildButtons, which a derived class supplies, while changes of size or spacing only run
 * ArrangeButtons. A button's click comes back through ButtonClick, which moves itemIndex_ and then
 * reports the change. During reading the index is stored unchecked, and Loaded brings it into
 * range before the buttons are built.
 */
#include "widgets/core/OWDCustomButtonGroup.h"

#include <algorithm>
#include <climits>

#include "widgets/core/OWDImageList.h"

namespace {

// Half the int range is the limit so that adding two saturated values, such as a left edge and a
// width, cannot overflow an int.
int Saturate(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2)); }

}  // namespace

TOWDCustomButtonGroup::TOWDCustomButtonGroup(QWidget* parent) : TOWDCustomGroupBox(parent) {
  SetControlStyle(csSetCaption | csOpaque | csDoubleClicks);
  SetTabStop(true);
  btnAlignment_.OnChange = [this](Persistent*) {
    for (TOWDButtonControl* b : buttons_) b->SetAlignment(&btnAlignment_);
    ArrangeButtons();
  };
  font3D_.OnChange = [this](Persistent* s) { GetChange(s); };
  glyphLink_.OnChange = [this](Persistent* s) { GetChange(s); };
  items_.OnChange = [this](Persistent*) { ItemsChanged(); };
}

TOWDCustomButtonGroup::~TOWDCustomButtonGroup() {
  // These callbacks reach the buttons and the virtual RebuildButtons, so they are cut before the
  // members holding them are destroyed.
  btnAlignment_.OnChange = nullptr;
  font3D_.OnChange = nullptr;
  glyphLink_.OnChange = nullptr;
  items_.OnChange = nullptr;
  OWDRelinkImageList(glyphImageList_, nullptr, glyphLink_, AsComponent());
}

TOWDButtonControl* TOWDCustomButtonGroup::Buttons(int index) const {
  return index >= 0 && index < ButtonCount() ? buttons_[size_t(index)] : nullptr;
}

int TOWDCustomButtonGroup::IndexOfButton(const Persistent* button) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] == button) return int(i);
  return -1;
}

void TOWDCustomButtonGroup::AddButton(TOWDButtonControl* button) {
  // Tab order: the buttons follow the group, in list order.
  QWidget::setTabOrder(buttons_.empty() ? static_cast<QWidget*>(this) : buttons_.back(), button);
  buttons_.push_back(button);
  button->OnClick = [this](Persistent* sender) { ButtonClick(sender); };
}

void TOWDCustomButtonGroup::RemoveButton(TOWDButtonControl* button) {
  // Removing a button that is not in the list does nothing; itemIndex_ is not adjusted here.
  buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), button), buttons_.end());
}

void TOWDCustomButtonGroup::SetBtnAlignment(const TOWDGlyphTextLayout* v) {
  btnAlignment_.Assign(v);
  for (TOWDButtonControl* b : buttons_) b->SetAlignment(&btnAlignment_);
  ArrangeButtons();
}

void TOWDCustomButtonGroup::SetItemHeight(int v) {
  if (itemHeight_ == v) return;
  itemHeight_ = v;
  ArrangeButtons();
}

void TOWDCustomButtonGroup::SetItemOffset(int v) {
  if (itemOffset_ == v) return;
  itemOffset_ = v;
  ArrangeButtons();
}

void TOWDCustomButtonGroup::SetColumns(int v) {
  // At least one column is required because ArrangeButtons divides by this value.
  v = std::clamp(v, 1, 32);
  if (columns_ == v) return;
  columns_ = v;
  ArrangeButtons();
}

void TOWDCustomButtonGroup::SetMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  for (TOWDButtonControl* b : buttons_) b->SetMultiLine(on);
  ArrangeButtons();
}

void TOWDCustomButtonGroup::SetFlatGlyphs(bool on) {
  if (flatGlyphs_ == on) return;
  flatGlyphs_ = on;
  // While loading, the value is only stored; Loaded calls RebuildButtons afterwards.
  if (IsLoading()) return;
  for (TOWDButtonControl* b : buttons_) b->SetFlat(on);
  ArrangeButtons();
}

void TOWDCustomButtonGroup::SetGlyphFlat(bool on) {
  if (glyphFlat_ == on) return;
  glyphFlat_ = on;
  // The buttons are updated only when IsImageMissing holds; otherwise the value is just kept.
  if (IsLoading() || !IsImageMissing()) return;
  for (TOWDButtonControl* b : buttons_) b->SetGlyphFlat(on);
}

void TOWDCustomButtonGroup::SetGlyphSize(uint8_t v) {
  if (glyphSize_ == v) return;
  glyphSize_ = v;
  if (IsLoading() || !IsImageMissing()) return;
  for (TOWDButtonControl* b : buttons_) b->SetGlyphSize(v);
  ArrangeButtons();
}

void TOWDCustomButtonGroup::SetUseFocusColor(bool on) {
  if (useFocusColor_ == on) return;
  useFocusColor_ = on;
  GetChange(nullptr);
}

void TOWDCustomButtonGroup::SetFocusStyle(TOWDGlyphTextFocusStyle v) {
  if (focusStyle_ == v) return;
  focusStyle_ = v;
  GetChange(nullptr);
}

void TOWDCustomButtonGroup::SetFocusColor(TColor v) {
  if (focusColor_ == v) return;
  focusColor_ = v;
  GetChange(nullptr);
}

void TOWDCustomButtonGroup::SetGlyphImageList(TOWDCustomImageList* list) {
  if (glyphImageList_ == list) return;
  OWDRelinkImageList(glyphImageList_, list, glyphLink_, AsComponent());
  GetChange(nullptr);
}

void TOWDCustomButtonGroup::SetGlyphImageIndex(int v) {
  if (v < 0 || glyphImageIndex_ == v) return;
  glyphImageIndex_ = v;
  // Without a list the index has nothing to select from, so it is stored without a rebuild.
  if (glyphImageList_) GetChange(nullptr);
}

void TOWDCustomButtonGroup::SetGlyphListIndex(int v) {
  if (v < 0 || glyphListIndex_ == v) return;
  glyphListIndex_ = v;
  if (glyphImageList_) GetChange(nullptr);
}

void TOWDCustomButtonGroup::SetGlyphTransparent(bool on) {
  if (glyphTransparent_ == on) return;
  glyphTransparent_ = on;
  GetChange(nullptr);
}

void TOWDCustomButtonGroup::SetGlyphTransparentColor(TColor v) {
  if (glyphTransparentColor_ == v) return;
  glyphTransparentColor_ = v;
  GetChange(nullptr);
}

void TOWDCustomButtonGroup::SetHelpContextBtn(TOWDChildHelpContextID v) {
  if (helpContextBtn_ == v) return;
  helpContextBtn_ = v;
  // With HelpContext 100, ciSameAsParent gives every button 100, ciAutoNumbered gives 101, 102,
  // 103 in list order, and ciDefault gives 0.
  for (size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->HelpContext = v == ciDefault ? 0 : v == ciSameAsParent ? HelpContext : HelpContext + int(i) + 1;
}

void TOWDCustomButtonGroup::SetAutoSize(bool on) {
  if (autoSize_ == on) return;
  autoSize_ = on;
  ArrangeButtons();
}

void TOWDCustomButtonGroup::SetItemIndex(int v) {
  // The buttons may not exist yet while reading, so clamping here could lose the stored index;
  // Loaded applies the limits later.
  if (IsReading()) {
    itemIndex_ = v;
    return;
  }
  const int count = ButtonCount();
  if (v < -1) v = -1;
  // With three buttons a request for 7 becomes 2; with none, any request becomes -1, which means
  // no current item.
  if (v >= count) v = count - 1;
  if (v == itemIndex_) return;
  bool hadFocus = false;
  if (TOWDButtonControl* old = Buttons(itemIndex_)) {
    // Focus is noted before the old button changes, so it moves to the new button only if the old
    // one had it.
    hadFocus = old->hasFocus();
    old->SetChecked(false);
  }
  // The index is set before the new button is checked: should that check raise a click,
  // ButtonClick finds the index unchanged and reports nothing.
  itemIndex_ = v;
  if (TOWDButtonControl* b = Buttons(v)) {
    b->SetChecked(true);
    if (hadFocus && b->CanFocus()) b->SetFocus();
  }
}

void TOWDCustomButtonGroup::ArrangeButtons() {
  if (IsReading() || buttons_.empty()) return;
  if (autoSize_) {
    int w = Width(), h = Height();
    // The height test ends the recursion: once the resize has given the group the needed height,
    // the next pass goes on to the layout.
    if (CanAutoSize(w, h) && h != Height()) {
      SetBounds(Left(), Top(), w, h);
      return;  // the resize arranges
    }
  }
  const int count = ButtonCount();
  const int b = BevelWidth();
  const int c = Caption().isEmpty() ? 0 : CaptionExtent();
  // The caption's side is inset by the larger of bevel and caption, since the two share that edge;
  // the other sides use the bevel alone.
  const int m = std::max(b, c);
  Rect inner;
  switch (Alignment()) {
    case gcaTopLeft:
    case gcaTopCenter:
    case gcaTopRight: inner = {b, m, Width() - b, Height() - b}; break;
    case gcaLeftBottom:
    case gcaLeftCenter:
    case gcaLeftTop: inner = {m, b, Width() - b, Height() - b}; break;
    case gcaBottomLeft:
    case gcaBottomCenter:
    case gcaBottomRight: inner = {b, b, Width() - b, Height() - m}; break;
    default: inner = {b, b, Width() - m, Height() - b}; break;
  }
  inner = {inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Bottom - 1};
  // The arithmetic is 64-bit so that extreme offsets or item heights cannot overflow before
  // Saturate narrows the results.
  const int64_t availW = int64_t(inner.Width()) - itemOffset_;
  const int64_t availH = int64_t(inner.Height()) - 2;
  // Rounds up, so that the columns hold all buttons: 7 buttons in 3 columns need (7 + 3 - 1) / 3 =
  // 3 rows. The result is at least 1 because an empty group has already returned.
  const int64_t rows = (int64_t(count) + columns_ - 1) / columns_;
  // One pixel per column is kept free: an available width of 153 in 3 columns gives buttons 50
  // wide, placed 50 apart.
  const int64_t colW = availW / columns_ - 1;
  // A negative item height, the default, shares the available height among the rows: 100 pixels
  // over 3 rows give 33 each. Zero or more is taken literally.
  const int64_t itemH = itemHeight_ >= 0 ? itemHeight_ : availH / rows;
  const int64_t top = int64_t(inner.Top) + 1 + ((itemH % rows) / 2);
  for (int i = 0; i < count; ++i) {
    // Columns are filled from top to bottom: with 3 rows, button 4 goes to column 1, row 1, both
    // counted from 0.
    const int64_t left = (i / rows) * colW + inner.Left + itemOffset_;
    const int64_t y = (i % rows) * itemH + top;
    TOWDButtonControl* button = buttons_[size_t(i)];
    button->SetBounds(Saturate(left), Saturate(y), Saturate(colW), Saturate(itemH));
    button->SetVisible(true);
  }
}

void TOWDCustomButtonGroup::ButtonClick(Persistent* sender) {
  // While rebuilding_ is set, clicks are ignored, so checking buttons during a rebuild cannot
  // change the item or fire events.
  if (rebuilding_) return;
  const int position = IndexOfButton(sender);
  if (position < 0) return;
  const int old = itemIndex_;
  // Only a checked button names the group's item: an unchecked one is checked first when the
  // group can change, else the click changes nothing.
  TOWDButtonControl* button = buttons_[size_t(position)];
  if (!button->GetChecked()) {
    if (!CanChange()) return;
    button->SetCheckedSilently(true);
    // The button is asked again because it may not have taken the check; the group's index then
    // stays as it was.
    if (!button->GetChecked()) return;
  }
  SetItemIndex(position);
  // Clicking the current item again leaves the index equal, so neither Click nor DoChange runs.
  if (itemIndex_ != old) {
    Click();
    DoChange(sender);
  }
}

void TOWDCustomButtonGroup::DoChange(Persistent* sender) {
  // Reports are dropped, not queued, during an update; EndUpdate can send one report in their
  // place.
  if (updateCount_ > 0 || !OnChange) return;
  OnChange(this, IndexOfButton(sender));
}

void TOWDCustomButtonGroup::ItemsChanged() {
  if (IsReading()) return;
  // If 5 items shrink to 3 while index 4 is current, the index becomes 2; an empty list gives -1.
  // This precedes the rebuild so that the new buttons meet an index within the list.
  if (items_.Count() <= itemIndex_) itemIndex_ = items_.Count() - 1;
  if (!IsLoading()) RebuildButtons();
}

void TOWDCustomButtonGroup::GetChange(Persistent* sender) {
  // The buttons are rebuilt first because StateChanged then arranges whatever buttons exist, and
  // the last loop repaints them.
  RebuildButtons();
  if (IsReading()) return;
  StateChanged(sender);
  for (TOWDButtonControl* b : buttons_) b->Invalidate();
}

bool TOWDCustomButtonGroup::CanAutoSize(int&, int& newHeight) const {
  // Without a fixed positive item height the buttons take their height from the group, so there is
  // nothing to size to; newHeight is then left untouched.
  if (buttons_.empty() || itemHeight_ < 1) return false;
  const int64_t head = Caption().isEmpty() ? 2 * int64_t(BevelWidth()) : int64_t(CaptionExtent()) + BevelWidth();
  // Each button counts one extra pixel: a single column of 4 buttons 20 high, with no caption and
  // a bevel of 2, needs 4 + 4 * 21 = 88.
  newHeight = Saturate(head + int64_t(ButtonCount()) * (int64_t(itemHeight_) + 1));
  return true;
}

void TOWDCustomButtonGroup::EndUpdate(bool fire) {
  TOWDCustomGroupBox::EndUpdate(false);
  // The index is -1 because this report stands for the whole update, not for one button.
  if (fire && OnChange) OnChange(this, -1);
}

void TOWDCustomButtonGroup::Loaded() {
  TOWDCustomGroupBox::Loaded();
  // A value stored while loading gets the setter's limits before any button reads it.
  if (itemIndex_ < -1) itemIndex_ = -1;
  // The limit is the item count, not ButtonCount, because the buttons are built only afterwards: a
  // stored 5 with 3 items becomes 2.
  if (itemIndex_ >= items_.Count()) itemIndex_ = items_.Count() - 1;
  RebuildButtons();
}

void TOWDCustomButtonGroup::StateChanged(Persistent* sender) {
  TOWDCustomGroupBox::StateChanged(sender);
  ArrangeButtons();
}

void TOWDCustomButtonGroup::ThemeChanged() {
  TOWDCustomGroupBox::ThemeChanged();
  RebuildButtons();
}

void TOWDCustomButtonGroup::EnabledChanged() {
  TOWDCustomGroupBox::EnabledChanged();
  for (TOWDButtonControl* b : buttons_) b->SetEnabled(isEnabled());
}

void TOWDCustomButtonGroup::FontChanged() {
  TOWDCustomGroupBox::FontChanged();
  ArrangeButtons();
}

void TOWDCustomButtonGroup::Notification(Component* component, Component::Operation operation) {
  TOWDCustomGroupBox::Notification(component, operation);
  if (operation == Component::Operation::Remove && component == glyphImageList_) {
    // The pointer is cleared before GetChange so that the rebuild cannot use the list being
    // removed. During destruction the rebuild is skipped, as it calls a virtual method of a
    // derived class.
    glyphImageList_ = nullptr;
    if (!IsDestroying()) GetChange(nullptr);
  }
}

void TOWDCustomButtonGroup::resizeEvent(QResizeEvent* e) {
  TOWDCustomGroupBox::resizeEvent(e);
  // Also completes an automatic resize, where ArrangeButtons returns early and leaves the placing
  // to this call.
  ArrangeButtons();
}

void TOWDCustomButtonGroup::ForwardKeyDown(uint16_t& key, TShiftState shift) {
  // Handlers see the group as sender, and key is passed by reference, so a change they make
  // reaches the calling button.
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TOWDCustomButtonGroup::ForwardKeyPress(QChar& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TOWDCustomButtonGroup::ForwardKeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
