/*
 * Keeps the check state and maps it to a glyph cell, two cells to a state, for the drawing done by
 * the button base.
 */
#pragma once

#include "widgets/core/OWDButtonControl.h"

// A button with an unchecked, checked and (with AllowGrayed) grayed state.
class TOWDCustomCheckBox : public TOWDButtonControl {
 public:
  explicit TOWDCustomCheckBox(QWidget* parent = nullptr);

  bool AllowGrayed() const { return allowGrayed_; }
  // Turning this off leaves a state that is already grayed as it is.
  void SetAllowGrayed(bool on) { allowGrayed_ = on; }
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState value);
  virtual TCheckBoxState GetState() const { return state_; }
  bool Checked() const { return state_ == cbChecked; }
  bool GetChecked() const override { return Checked(); }
  void SetChecked(bool value) override;
  // Glyph states in an image-list strip; 0 is taken as 1.
  int GlyphNumber() const { return glyphNumber_; }
  void SetGlyphNumber(uint8_t value);
  virtual void Toggle();

 protected:
  int GlyphCount() const { return UsesImageList() ? glyphNumber_ : 3; }
  int SetSize() const override { return 2 * GlyphCount(); }
  unsigned CellFlags(int cell) const override;
  // Clamping keeps the cell inside the strip: with one glyph each state gives cell 0, and with two
  // glyphs state values 1 and 2 share cell 2.
  int StateCell() const override { return 2 * std::min(int(GetState()), GlyphCount() - 1); }
  void Click() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool DialogChar(QChar c) override;
  void DoEnter() override;

 private:
  bool allowGrayed_ = false;
  TCheckBoxState state_ = cbUnchecked;
  uint8_t glyphNumber_ = 3;
};
