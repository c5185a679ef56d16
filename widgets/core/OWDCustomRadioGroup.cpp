/*
 * Keeps one radio button per item, hands the group's settings down to them and steers the keyboard
 * focus among them. RebuildButtons() first matches the button count to the items, then copies
 * caption, glyph and focus settings into each button. When the group itself receives the focus,
 * focusInEvent() gives it to the checked button or sends it onwards, guided by the flags that
 * SetButtonCount(), MoveFocusOn() and the buttons leave behind.
 */
#include "widgets/core/OWDCustomRadioGroup.h"

#include <QFocusEvent>
#include <QGuiApplication>

#include "widgets/core/OWDRadioGroupButton.h"
#include "widgets/core/OWDText.h"

TOWDCustomRadioGroup::TOWDCustomRadioGroup(QWidget* parent) : TOWDCustomButtonGroup(parent) {
  glyphTransparent_ = true;
  glyphSize_ = 13;
}

TOWDCustomRadioGroup::~TOWDCustomRadioGroup() {
  AsComponent()->Destroying();
  // Deletes the buttons while the group's members still exist; being marked as destroying keeps
  // the focus from being moved.
  SetButtonCount(0);
}

// Neither loop edits buttons_ itself: both end only because a button enters the list when
// constructed and leaves it when deleted. Negative counts act as 0.
void TOWDCustomRadioGroup::SetButtonCount(int count) {
  count = std::max(count, 0);
  while (ButtonCount() < count) new TOWDRadioGroupButton(this);
  while (ButtonCount() > count) {
    TOWDButtonControl* last = buttons_.back();
    if (last->hasFocus() && !IsDestroying()) {
      // Makes focusInEvent() leave the focus on the group instead of handing it to a button,
      // perhaps the very one about to be deleted.
      removing_ = true;
      if (CanFocus())
        setFocus(Qt::OtherFocusReason);
      else if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
      removing_ = false;
    }
    if (leftFrom_ == last) leftFrom_ = nullptr;
    delete last;
  }
}

void TOWDCustomRadioGroup::RebuildButtons() {
  SetButtonCount(items_.Count());
  rebuilding_ = true;
  const std::vector<std::string>& lines = items_.Lines();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    TOWDButtonControl* b = buttons_[i];
    // Holds back painting during the long run of setters, so one Invalidate() at the end serves
    // them all.
    b->SetRepaintHeld(true);
    b->SetCaption(OWDToQString(lines[i]));
    b->SetAlignment(&btnAlignment_);
    b->SetImageIndex(GlyphImageIndex());
    b->SetListIndex(GlyphListIndex());
    b->SetParentColor(true);
    b->SetImageList(glyphImageList_);
    b->SetGlyphTransparent(GlyphTransparent());
    b->SetGlyphTransparentColor(GlyphTransparentColor());
    b->SetGlyphSize(uint8_t(GlyphSize()));
    b->SetGlyphFlat(GlyphFlat());
    b->SetFocusStyle(FocusStyle());
    b->SetFocusColor(FocusColor());
    b->SetUseFocusColor(UseFocusColor());
    b->SetFont3D(&font3D_);
    b->SetUseBitmap(UseBitmap());
    b->SetFlat(FlatGlyphs());
    b->SetMultiLine(MultiLine());
    b->SetCtlXP(EffectiveCtlXP());
    const TOWDChildHelpContextID rule = HelpContextBtn();
    // With HelpContext 100, the third button (i = 2) gets 0 by default, 100 when it shares the
    // group's, and 103 otherwise.
    b->HelpContext = rule == ciDefault ? 0 : rule == ciSameAsParent ? HelpContext : HelpContext + int(i) + 1;
    b->SetRepaintHeld(false);
    b->Invalidate();
  }
  if (TOWDButtonControl* b = Buttons(itemIndex_)) b->SetChecked(true);
  rebuilding_ = false;
  ArrangeButtons();
}

void TOWDCustomRadioGroup::FocusLeftButton(TOWDButtonControl* button) { leftFrom_ = button; }

void TOWDCustomRadioGroup::FocusStep(TOWDButtonControl* from, int step) {
  const int count = ButtonCount(), start = IndexOfButton(from);
  if (start < 0) return;
  for (int k = 1; k < count; ++k) {
    // Wraps in both directions: from button 0 of 4 with step -1, (-1 % 4 + 4) % 4 gives 3. The
    // starting button isn't tried again, so the focus stays put if no other can take it.
    TOWDButtonControl* b = buttons_[size_t(((start + step * k) % count + count) % count)];
    if (b->CanFocus()) {
      b->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void TOWDCustomRadioGroup::MoveFocusOn(bool backwards) {
  // Moving on can bring the focus straight back to the group; the flag stops a second round.
  if (movingOn_) return;
  movingOn_ = true;
  focusNextPrevChild(!backwards);
  movingOn_ = false;
}

void TOWDCustomRadioGroup::focusInEvent(QFocusEvent* e) {
  TOWDButtonControl* from = leftFrom_;
  // Valid for one focus change only, so it is cleared whichever way the method ends.
  leftFrom_ = nullptr;
  if (removing_ || movingOn_ || !CanFocus()) {
    TOWDCustomButtonGroup::focusInEvent(e);
    return;
  }
  // The group never keeps the focus: the checked button takes it, or it moves on.
  const bool backwards =
      e->reason() == Qt::BacktabFocusReason || (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
  TOWDButtonControl* checked = Buttons(itemIndex_);
  // Set before setFocus(), which can trigger focusOutEvent() on the group before it returns.
  passedOn_ = true;
  // If the focus has just come from the checked button, returning it there would trap the user, so
  // it moves on instead.
  if (checked && from != checked && checked->CanFocus()) {
    checked->setFocus(e->reason() == Qt::BacktabFocusReason ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return;
  }
  if (parentWidget()) {
    MoveFocusOn(backwards);
    return;
  }
  passedOn_ = false;
  TOWDCustomButtonGroup::focusInEvent(e);
}

void TOWDCustomRadioGroup::focusOutEvent(QFocusEvent* e) {
  // The group was only passed through, so the button group's own handling is skipped; the flag is
  // cleared for the next real loss.
  if (std::exchange(passedOn_, false)) {
    QWidget::focusOutEvent(e);
    return;
  }
  TOWDCustomButtonGroup::focusOutEvent(e);
}

// Prefers the checked button, then the first one able to take the focus. The key counts as handled
// even if none can.
bool TOWDCustomRadioGroup::DialogChar(QChar c) {
  if (!ShowAccelChar() || !IsAccel(c, Caption()) || !CanFocus()) return TOWDCustomButtonGroup::DialogChar(c);
  if (TOWDButtonControl* b = Buttons(itemIndex_); b && b->CanFocus()) {
    b->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  for (TOWDButtonControl* b : buttons_)
    if (b->CanFocus()) {
      b->setFocus(Qt::ShortcutFocusReason);
      break;
    }
  return true;
}
