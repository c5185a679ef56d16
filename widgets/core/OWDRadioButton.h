#pragma once

#include "widgets/core/OWDButtonControl.h"

// A button checked exclusively among its sibling radio buttons; it becomes checked when it
// takes the focus.
class TOWDRadioButton : public TOWDButtonControl {
 public:
  explicit TOWDRadioButton(QWidget* parent = nullptr);

  bool Checked() const { return checked_; }
  bool GetChecked() const override { return checked_; }
  void SetChecked(bool value) override;
  // True for another radio button.
  virtual bool IsSibling(const QWidget* control) const;

 protected:
  int SetSize() const override { return 4; }
  unsigned CellFlags(int cell) const override;
  int StateCell() const override { return checked_ ? 2 : 0; }
  void DoEnter() override;
  bool DialogChar(QChar c) override;
  // A button on a form gives up the focus when it loses its check; a group's keeps it.
  virtual bool OwnedByForm() const { return true; }

 private:
  bool checked_ = false;
};
