#pragma once

#include <QPointer>

#include "widgets/core/OWDCustomButtonGroup.h"

// A button group of radio buttons: ItemIndex names the checked one.
class TOWDCustomRadioGroup : public TOWDCustomButtonGroup {
 public:
  explicit TOWDCustomRadioGroup(QWidget* parent = nullptr);
  ~TOWDCustomRadioGroup() override;

  void SetButtonCount(int count) override;
  void RebuildButtons() override;

  // Called by a button losing the focus to the group.
  void FocusLeftButton(TOWDButtonControl* button);
  // Moves the focus from a button to the next (step 1) or previous (-1) one that can take it.
  void FocusStep(TOWDButtonControl* from, int step);

 protected:
  bool DialogChar(QChar c) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // Passes the focus on from the group, backwards or forwards.
  void MoveFocusOn(bool backwards);
  bool removing_ = false;
  bool movingOn_ = false;
  // The last focus was passed on without entering the group.
  bool passedOn_ = false;
  QPointer<TOWDButtonControl> leftFrom_;
};
