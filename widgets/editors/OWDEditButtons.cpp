/*
 * Keeps a collection of extra buttons in step with real speed buttons on an owner control, and
 * lays them out in a grid when that owner is a button panel. An item stores its settings and
 * copies them to its speed button; the collection's Update then renumbers the buttons and, if
 * notify is set, tells the owner. A panel lays out at once, while other owners queue the work.
 * Clicks go from the speed button to the item and then to the owner, unless a panel with
 * OnButtonClick has taken them over.
 */
#include "widgets/editors/OWDEditButtons.h"

#include <algorithm>

TOWDSpecialButton::TOWDSpecialButton(TOWDSpecialButtons& buttons) : buttons_(buttons) {
  button_ = new TOWDSpeedButton(buttons.OwnerControl());
  button_->SetCtlXP(false);
  button_->SetEnabled(true);
  button_->SetColor(clBtnFace);
  button_->SetCursor(Qt::ArrowCursor);
  button_->HideHint = false;
  button_->Tag = buttons.Count();
  button_->OnClick = [this](Persistent*) { ButtonClicked(); };
  auto looks = [this](Persistent*) {
    CopyLooks();
    Changed(false);
  };
  // Font, effects and layout can be edited in place through their accessors, so their change
  // events are what carries such edits to the speed button.
  font_.OnChange = looks;
  fontFX_.OnChange = looks;
  layout_.OnChange = looks;
  CopyLooks();
}

TOWDSpecialButton::~TOWDSpecialButton() {
  // The handlers capture this item, so they are cut before its members go. The speed button may
  // already have been deleted with its parent widget; button_ is then null.
  font_.OnChange = nullptr;
  fontFX_.OnChange = nullptr;
  layout_.OnChange = nullptr;
  if (button_) {
    button_->OnClick = nullptr;
    delete button_.data();
  }
}

void TOWDSpecialButton::ButtonClicked() {
  // The index is read before the handler runs, because the handler may reorder the collection. It
  // may also delete the speed button, hence the test after it.
  const int index = Index();
  if (OnClick) OnClick(this, index);
  if (!button_) return;
  if (auto* owner = dynamic_cast<ISpecialButtonOwner*>(buttons_.OwnerControl()))
    owner->CustomButtonClick(button_, index);
}

void TOWDSpecialButton::CopyLooks() {
  if (!button_) return;
  button_->SetGlyph(glyph_);
  button_->SetButtonLayout(&layout_);
  button_->SetFont(font_);
  button_->SetParentFont(parentFont_);
  button_->SetFontFX(&fontFX_);
}

void TOWDSpecialButton::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  if (button_) button_->SetCaption(caption);
  Changed(false);
}

void TOWDSpecialButton::SetHint(const QString& hint) {
  if (hint_ == hint) return;
  hint_ = hint;
  if (button_) button_->SetHint(hint);
  Changed(false);
}

// Has no test for an equal value, so setting the same glyph again still copies and notifies.
void TOWDSpecialButton::SetGlyph(const ::Bitmap& glyph) {
  glyph_ = glyph;
  CopyLooks();
  Changed(false);
}

void TOWDSpecialButton::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (button_) button_->SetEnabled(on);
  Changed(false);
}

void TOWDSpecialButton::SetCursor(Qt::CursorShape shape) {
  if (cursor_ == shape) return;
  cursor_ = shape;
  if (button_) button_->SetCursor(shape);
  Changed(false);
}

void TOWDSpecialButton::SetGroupIndex(int index) {
  if (groupIndex_ == index) return;
  groupIndex_ = index;
  if (button_) button_->SetGroupIndex(index);
  Changed(false);
}

void TOWDSpecialButton::SetAllowAllUp(bool on) {
  if (allowAllUp_ == on) return;
  allowAllUp_ = on;
  if (button_) button_->SetAllowAllUp(on);
  Changed(false);
}

void TOWDSpecialButton::SetParentFont(bool on) {
  if (parentFont_ == on) return;
  parentFont_ = on;
  if (button_) button_->SetParentFont(on);
  Changed(false);
}

void TOWDSpecialButton::SetCtlXP(bool on) {
  if (ctlXP_ == on) return;
  ctlXP_ = on;
  if (button_) button_->SetCtlXP(on);
  Changed(false);
}

void TOWDSpecialButton::Assign(const Persistent* source) {
  const auto* other = dynamic_cast<const TOWDSpecialButton*>(source);
  if (!other) {
    CollectionItem::Assign(source);
    return;
  }
  // Going through the setters updates the speed button as well, and equal values mostly stay
  // quiet. Layout, font and effects reach it through their change events.
  SetCaption(other->caption_);
  SetHint(other->hint_);
  SetGlyph(other->glyph_);
  SetEnabled(other->enabled_);
  SetCursor(other->cursor_);
  SetGroupIndex(other->groupIndex_);
  layout_.Assign(&other->layout_);
  font_.Assign(&other->font_);
  fontFX_.Assign(&other->fontFX_);
  SetParentFont(other->parentFont_);
  OnClick = other->OnClick;
}

TOWDSpecialButtons::TOWDSpecialButtons(QWidget* owner, bool notify)
    : TOWDCollection(nullptr, [this] { return std::make_unique<TOWDSpecialButton>(*this); }),
      owner_(owner),
      notify_(notify) {}

TOWDSpecialButtons::~TOWDSpecialButtons() {
  // Set before Clear so that removing the items neither renumbers buttons nor calls an owner that
  // may be half destroyed.
  destroying_ = true;
  Clear();
}

void TOWDSpecialButtons::Update(CollectionItem* item) {
  if (destroying_) return;
  // Each button reports its item's current place.
  for (int i = 0; i < Count(); ++i)
    if (TOWDSpeedButton* b = Items(i)->Button()) b->Tag = i;
  TOWDCollection::Update(item);
  if (!notify_) return;
  if (OnChange) OnChange(this);
  if (auto* panel = dynamic_cast<TOWDButtonPanel*>(owner_))
    panel->LayoutButtons();
  else if (auto* owner = dynamic_cast<ISpecialButtonOwner*>(owner_))
    owner->QueueButtonLayout();
}

TOWDButtonGrid OWDButtonGrid(int n, int innerWidth, int innerHeight, int bw, int bh) {
  bw = std::max(bw, 1);
  bh = std::max(bh, 1);
  // At least one column, even when the area is narrower than a button or n is 0.
  const int columns = std::max(1, std::min(n, innerWidth / bw));
  if (n <= columns) return {columns, 1};
  int rows = innerHeight / bh;
  if (columns == 1 && n < rows) rows = n;
  rows = std::max(rows, 1);
  while (rows > 1 && n < columns * rows) --rows;
  while (n > columns * rows) ++rows;
  return {columns, rows};
}

TOWDButtonPanel::TOWDButtonPanel(QWidget* parent) : TOWDCustomBevelPanel(parent), buttons_(this, true) {}

TOWDButtonPanel::~TOWDButtonPanel() = default;

void TOWDButtonPanel::SetButtonWidth(int width) {
  if (width < 1 || width == buttonWidth_) return;
  buttonWidth_ = width;
  LayoutButtons();
}

void TOWDButtonPanel::SetButtonHeight(int height) {
  if (height < 1 || height == buttonHeight_) return;
  buttonHeight_ = height;
  LayoutButtons();
}

Rect TOWDButtonPanel::InnerRect() const {
  Rect r = ClientRect();
  if (Bevel().Mode() != bmWindows) {
    const int b = BevelWidth();
    r = {r.Left + b, r.Top + b, r.Right - b, r.Bottom - b};
  }
  return r;
}

void TOWDButtonPanel::LayoutButtons() {
  // The flag stops a nested call, such as one set off by SetBounds below, from starting another
  // layout.
  if (layingOut_ || IsLoading() || IsReading()) return;
  layingOut_ = true;
  const Rect inner = InnerRect();
  const int n = buttons_.Count();
  const TOWDButtonGrid grid = OWDButtonGrid(n, inner.Width(), inner.Height(), buttonWidth_, buttonHeight_);
  const int bevel = BevelWidth();
  // The panel shrinks or grows to whole buttons: 2 columns and 3 rows of 23 x 22 with a bevel of 2
  // make it 50 x 71.
  SetBounds(Left(), Top(), buttonWidth_ * grid.columns + 2 * bevel, buttonHeight_ * grid.rows + 2 * bevel + 1);
  // Read again because the bounds have just changed.
  const Rect placed = InnerRect();
  for (int i = 0; i < n; ++i) {
    TOWDSpeedButton* b = buttons_.Items(i)->Button();
    if (!b) break;
    // Buttons fill row by row: with 2 columns, button 4 stands in column 0 of row 2.
    b->SetBounds(placed.Left + (i % grid.columns) * buttonWidth_, placed.Top + ((i / grid.columns) % grid.rows) * buttonHeight_,
                 buttonWidth_, buttonHeight_);
    // Replaces the item's own click handling on this button. Tag is read at the click, so the
    // index is right even after items have moved.
    if (OnButtonClick) b->OnClick = [this, b](Persistent*) { OnButtonClick(this, b, int(b->Tag)); };
  }
  layingOut_ = false;
}
