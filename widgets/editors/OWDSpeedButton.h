#pragma once

#include "widgets/core/OWDButtonBase.h"
#include "widgets/editors/OWDBaseGraphicButton.h"

// The graphic button with a face style, themed faces and its own painting.
class TOWDCustomSpeedButton : public TOWDBaseGraphicButton {
 public:
  explicit TOWDCustomSpeedButton(QWidget* parent = nullptr);

  TOWDUserButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TOWDUserButtonStyle style);
  // The theme class of the face: "BUTTON", "COMBOBOX" or "TOOLBAR".
  const char* ThemeClassName() const;
  // The face lets the parent's background show.
  bool TransparentFace() const;

  bool HasThemedLook() const override { return true; }
  void SetCtlXP(bool on) override;
  bool HasPressedLook() const override;
  bool HasFlatLook() const override;
  bool RepaintsOnState() const override { return !TransparentFace(); }
  // The main part: the client rectangle less the arrow part.
  Rect CalcContentRect() const override;
  void ThemeChanged() override;

 protected:
  void Paint(Canvas& canvas) override;

 private:
  void UpdateOpacity();

  TOWDUserButtonStyle buttonStyle_ = ubsWin40;
};

// The published speed button, with its group and drop-down properties.
class TOWDSpeedButton : public TOWDCustomSpeedButton {
 public:
  using TOWDCustomSpeedButton::TOWDCustomSpeedButton;

  using TOWDBaseGraphicButton::AllowAllUp;
  using TOWDBaseGraphicButton::DropDown;
  using TOWDBaseGraphicButton::DropDownCombo;
  using TOWDBaseGraphicButton::DropDownComboWidth;
  using TOWDBaseGraphicButton::DropDownIndent;
  using TOWDBaseGraphicButton::DropDownMenu;
  using TOWDBaseGraphicButton::DropDownPoint;
  using TOWDBaseGraphicButton::DropDownRight;
  using TOWDBaseGraphicButton::GroupIndex;
  using TOWDBaseGraphicButton::OnDropDown;
  using TOWDBaseGraphicButton::Pressed;
  using TOWDBaseGraphicButton::SetAllowAllUp;
  using TOWDBaseGraphicButton::SetDropDownCombo;
  using TOWDBaseGraphicButton::SetDropDownComboWidth;
  using TOWDBaseGraphicButton::SetDropDownMenu;
  using TOWDBaseGraphicButton::SetGroupIndex;
  using TOWDBaseGraphicButton::SetPressed;
};
