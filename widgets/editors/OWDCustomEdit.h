#pragma once

#include <QPointer>

#include "widgets/core/OWDButtonBase.h"
#include "widgets/editors/OWDBaseEdit.h"
#include "widgets/editors/OWDEditButtons.h"
#include "widgets/editors/OWDEditCompletionList.h"

// A companion of an edit that asks Backspace over a selection to take the character before
// it too.
class IEditCompanionWidening {
 public:
  virtual ~IEditCompanionWidening() = default;
  virtual bool WidensBackspace() const = 0;
};

// The usable single-line edit: painted text with selection and 3D effect, horizontal
// scrolling, password character, character case, auto size and user buttons at the right.
class TOWDCustomEdit : public TOWDBaseEdit, public ISpecialButtonOwner, public ICompletionEdit {
 public:
  explicit TOWDCustomEdit(QWidget* parent = nullptr);
  ~TOWDCustomEdit() override;

  TEditCharCase CharCase() const override { return charCase_; }
  void SetCharCase(TEditCharCase c) { charCase_ = c; }
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c) { EmSetPasswordChar(c); }
  int EmGetPasswordChar() const override { return uint8_t(passwordChar_); }
  void EmSetPasswordChar(char c);
  const std::string& DisplayText() const { return displayText_; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  TOWDSpecialButtons& CustomButtons() { return customButtons_; }
  int CustomButtonWidth() const { return customButtonWidth_; }
  void SetCustomButtonWidth(int width);
  TOWDUserButtonStyle CustomButtonsStyle() const { return customButtonsStyle_; }
  virtual void SetCustomButtonsStyle(TOWDUserButtonStyle style);
  bool CustomButtonParentCtlXP() const { return customButtonParentCtlXP_; }
  void SetCustomButtonParentCtlXP(bool on);
  bool CaretToEndFlag() const { return caretToEnd_; }
  void SetCaretToEndFlag(bool on) { caretToEnd_ = on; }
  // The linked companion, held weakly.
  QObject* LinkedObject() const { return linked_; }
  void SetLinkedObject(QObject* companion) { linked_ = companion; }
  TOWDEditCompletionList* CompletionList() const { return dynamic_cast<TOWDEditCompletionList*>(linked_.data()); }
  TOWDOnCustomBtnClick OnCustomButtonClick;

  // Where the display text starts, before scrolling.
  int TextOrigin();
  int CharPosFromX(int x) override;
  void UpdateView() override;
  // The caret's client x for the present scroll offset.
  int CaretX();
  virtual void MakeDisplayText();
  virtual void AdjustHeight();
  virtual void DoCustomButtonClick(int index);

  // The user buttons' owner.
  void QueueButtonLayout() override;
  void CustomButtonClick(TOWDSpeedButton* button, int index) override;

  // The completion list's view of the edit.
  QString Text() const override;
  void SetTextAndSelection(const QString& text, int start, int length) override;
  int CaretPosition() const override { return engine_.Caret() - 1; }
  QRect ScreenRect() const override;
  QFont EditFont() const override;
  QWidget* KeyWidget() const override { return const_cast<TOWDCustomEdit*>(this); }
  bool LastChangeInserted() const override { return engine_.LastChangeInserted(); }

  void Loaded() override;
  void ThemeChanged() override;
  void SetCtlXP(bool on) override;

 protected:
  void TextReplaced() override;
  void RedrawFrom(int position) override;
  bool BackspaceWidens() override;
  bool CanCopy() override { return passwordChar_ == 0; }
  void DoChange(int at) override;
  void AfterChange() override;
  bool CaretToEnd() const override { return caretToEnd_; }
  void AdjustForButtons(Rect& r) override;
  void PaintText(Canvas& canvas) override;
  void KeyDown(int& key, TShiftState shift) override;
  void FontChanged() override;
  bool event(QEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // The client x of the caret position pos.
  int XOfPosition(int pos);
  // The depth the 3D font puts before the caret.
  int CaretDepth() const;
  void HandCompanionText(unsigned option);

  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  char passwordChar_ = 0;
  std::string displayText_;
  bool autoSize_ = false;
  TOWDSpecialButtons customButtons_;
  int customButtonWidth_ = 16;
  TOWDUserButtonStyle customButtonsStyle_ = ubsIntegrated;
  bool customButtonParentCtlXP_ = false;
  bool caretToEnd_ = true;
  QPointer<QObject> linked_;
  bool layoutQueued_ = false;
};
