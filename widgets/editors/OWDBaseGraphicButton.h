#pragma once

#include <QMetaObject>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "widgets/core/OWDBaseControl.h"
#include "widgets/core/OWDButtonLayout.h"
#include "widgets/core/OWDFXCaption.h"
#include "widgets/core/OWDGlyph.h"

#include <QAction>
#include <QMenu>
class TOWDTimer;

// A windowless push button with a glyph and a caption: the state machine, hot tracking,
// latching groups, click repetition and a drop-down menu.
class TOWDBaseGraphicButton : public TOWDBaseControl {
 public:
  // Values of the state byte.
  static constexpr uint8_t kUp = 0, kDisabled = 1, kHot = 2, kDown = 3, kPushed = 4, kDroppedDown = 6,
                           kDisabledDown = 7;
  static constexpr int kHoverInterval = 100;

  explicit TOWDBaseGraphicButton(QWidget* parent = nullptr);
  ~TOWDBaseGraphicButton() override;

  uint8_t State() const { return state_; }
  uint8_t PreviousState() const { return previousState_; }
  // Stores the state (force: even when equal); recheck: the re-check after a click.
  void SetState(uint8_t state, bool force = false, bool recheck = false);

  ::Bitmap& Glyph() { return glyph_.Bitmap(); }
  // Outside loading this unlinks an image list.
  void SetGlyph(const ::Bitmap& bitmap);
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int n);
  TOWDButtonLayout& ButtonLayout() { return layout_; }
  void SetButtonLayout(const TOWDButtonLayout* layout) { layout_.Assign(layout); }
  TOWDFxCaption& FontFX() { return fontFX_; }
  void SetFontFX(const TOWDFxCaption* fx) { fontFX_.Assign(fx); }
  bool UseCaption() const { return useCaption_; }
  void SetUseCaption(bool on);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool on);
  TColor EnterColor() const { return enterColor_; }
  void SetEnterColor(TColor color);
  bool EnterColorChange() const { return enterColorChange_; }
  void SetEnterColorChange(bool on);
  bool RepeatedClick() const { return repeatedClick_; }
  void SetRepeatedClick(bool on);
  uint16_t RepeatingDelay = 500;
  uint16_t RepeatingInterval = 100;
  bool UseGlobalTimer() const { return useGlobalTimer_; }
  void SetUseGlobalTimer(bool on);
  bool HideHint = true;

  // The action gives caption, enabled state, hint and click; its icon becomes the glyph.
  QAction* Action() const { return action_; }
  void SetAction(QAction* action);

  bool HotTracking() const { return hotTrack_; }
  bool MenuOpen() const { return menuOpen_; }
  // The drop-down arrow part is shown: a menu and DropDownCombo.
  bool HasArrowPart() const { return menu_ && dropDownCombo_; }

  void Click() override;
  void Loaded() override;

  // Hooks, in the order the button family overrides them.
  virtual bool IsGlyphFromList() const;
  virtual bool HasPressedLook() const { return false; }
  virtual bool IsCellGlyph() const { return false; }
  virtual bool HasFlatLook() const { return false; }
  virtual bool SpareLookTest() const { return false; }
  virtual bool RepaintsOnState() const { return true; }
  virtual void RepeatClick();
  virtual void DrawContent(Canvas& canvas, Rect r);
  virtual void SpareHook() {}
  virtual bool HitTest(int x, int y) const;
  virtual void CheckHover();
  virtual Rect CalcContentRect() const;

 protected:
  // Group and drop-down storage; the speed button publishes them.
  bool Pressed() const { return pressed_; }
  void SetPressed(bool on);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on);
  QMenu* DropDownMenu() const { return menu_; }
  void SetDropDownMenu(QMenu* menu);
  bool DropDownCombo() const { return dropDownCombo_; }
  void SetDropDownCombo(bool on);
  int DropDownComboWidth() const { return dropDownComboWidth_; }
  void SetDropDownComboWidth(int width);
  int DropDownIndent = 0;
  bool DropDownRight = false;
  NotifyEvent OnDropDown;
  // Opens the menu unless it is open already.
  void DropDown();
  // The point the menu opens at, in button coordinates.
  QPoint DropDownPoint() const;
  bool OnArrowPart(int x) const { return HasArrowPart() && x >= Width() - dropDownComboWidth_; }

  // The group notice: a button of the group was pressed, or its group settings changed.
  void ButtonPressed(int groupIndex, TOWDBaseGraphicButton* sender);
  // The font the content is drawn in.
  ::Font ContentFont() const;

  bool hotTrack_ = false;
  bool shapedHit_ = true;
  TOWDGlyph glyph_;

  void DoMouseEnter() override;
  void DoMouseExit() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void EnabledChanged() override;
  void TextChanged() override;
  void FontChanged() override;
  bool DialogChar(QChar c) override;
  void ImageChanged() override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool Inside(int x, int y) const;
  void Release(int x, int y);
  void Recheck(uint8_t target, bool handled);
  void RepeatTick();
  void StopRepeat();
  void MenuClosed();
  void StartHover(bool on);
  void Broadcast();

  uint8_t state_ = kUp;
  uint8_t previousState_ = kUp;
  TOWDButtonLayout layout_;
  TOWDFxCaption fontFX_;
  bool useCaption_ = true;
  bool multiLine_ = false;
  TColor enterColor_ = clCaptionText;
  bool enterColorChange_ = false;
  bool repeatedClick_ = false;
  bool useGlobalTimer_ = false;
  bool mouseDown_ = false;
  bool pressed_ = false;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  QPointer<QMenu> menu_;
  QMetaObject::Connection menuHide_;
  bool menuOpen_ = false;
  bool menuClosing_ = false;
  bool dropDownCombo_ = false;
  int dropDownComboWidth_ = 12;
  QPointer<QAction> action_;
  QMetaObject::Connection actionChange_;
  std::unique_ptr<TOWDTimer> repeat_, hover_;
};
