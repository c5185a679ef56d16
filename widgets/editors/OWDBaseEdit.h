#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <bitset>
#include <string>

#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDCaret.h"
#include "widgets/core/OWDCustomBevelPanel.h"
#include "widgets/core/OWDGlobalHotKey.h"
#include "widgets/editors/EditEngine.h"

class QMenu;
class TOWDTimer;
class TOWDValidationEntity;

// One Windows-1252 byte for a character; none when the code page lacks it.
std::optional<char> OWDEditByte(QChar c);
// The engine's key for a Qt key; EditKey::None for keys its table does not act on.
EditKey OWDEditKeyOf(int qtKey);

using TOWDTextChangeEvent = std::function<void(Persistent* Sender, int At)>;
using TOWDValidationErrorEvent = std::function<void(Persistent* Sender, int Level)>;
using TOWDEditKeyPressEvent = std::function<void(Persistent* Sender, char& Key)>;
using TOWDContextPopupEvent = std::function<void(Persistent* Sender, QPoint MousePos, bool& Handled)>;

// The library's single-line text editor: the text model is an EditEngine, drawn, scrolled and
// hit-tested by a descendant. Positions are 1-based character indexes into the byte text.
class TOWDBaseEdit : public TOWDCustomBevelPanel, protected EditHost {
 public:
  explicit TOWDBaseEdit(QWidget* parent = nullptr);
  ~TOWDBaseEdit() override;

  // The model, for reading and for what has no method of its own here.
  EditEngine& Engine() { return engine_; }
  const EditEngine& Engine() const { return engine_; }

  // The text in the edit's bytes, and as Qt text through the Windows-1252 conversion.
  const std::string& GetText();
  void SetEditText(const std::string& text);
  QString Text();
  void SetEditText(const QString& text);
  void InsertText(const std::string& text) { engine_.InsertText(text); }

  // Integer setter: 0 MaxLength, 1 selection start, 2 selection length, 5 caret.
  void SetIntProp(int index, int value);
  int MaxLength() const { return engine_.MaxLength(); }
  void SetMaxLength(int v) { SetIntProp(0, v); }
  int SelStart() const { return engine_.SelStart(); }
  void SetSelStart(int v) { SetIntProp(1, v); }
  int SelLength() const { return engine_.SelLength(); }
  void SetSelLength(int v) { SetIntProp(2, v); }
  int CaretPos() const { return engine_.Caret(); }
  void SetCaretPos(int v) { SetIntProp(5, v); }

  // Boolean setter: 0 HideSelection, 1 ReadOnly, 2 Modified, 4 AutoSelect, 5 OEMConvert,
  // 6 FocusOnMouseAbove.
  bool GetBoolProp(int index) const;
  void SetBoolProp(int index, bool value);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool on) { SetBoolProp(0, on); }
  bool ReadOnly() const { return engine_.ReadOnly(); }
  void SetReadOnly(bool on) { SetBoolProp(1, on); }
  bool Modified() const { return engine_.Modified(); }
  void SetModified(bool on) { SetBoolProp(2, on); }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { SetBoolProp(4, on); }
  bool OEMConvert() const { return engine_.OEMConvert(); }
  void SetOEMConvert(bool on) { SetBoolProp(5, on); }
  bool FocusOnMouseAbove() const { return focusOnMouseAbove_; }
  void SetFocusOnMouseAbove(bool on) { SetBoolProp(6, on); }

  bool TabOnEnter() const { return engine_.TabOnEnter(); }
  void SetTabOnEnter(bool on) { engine_.SetTabOnEnter(on); }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TColor HighlightText() const { return highlightText_; }
  void SetHighlightText(TColor c);
  TColor HighlightBack() const { return highlightBack_; }
  void SetHighlightBack(TColor c);
  TOWDCaret& Caret() { return caret_; }
  TOWD3DCaption& Font3D() { return font3D_; }
  void SetFont3D(const TOWD3DCaption* fx) { font3D_.Assign(fx); }
  bool UseGlobalTimer() const { return useGlobalTimer_; }
  void SetUseGlobalTimer(bool on) { useGlobalTimer_ = on; }
  uint8_t EditOptions() const { return editOptions_; }
  int ScrollOffset() const { return scrollOffset_; }
  const Rect& TextArea() const { return textArea_; }
  const Rect& DrawArea() const { return drawArea_; }
  bool SelectionHidden() const { return selectionHidden_; }
  bool DoubleBuffered() const { return doubleBuffered_; }
  bool FreeBufferOnExit() const { return freeBufferOnExit_; }

  // Validation.
  TOWDValidationEntity* Validator() const { return validator_; }
  void SetValidator(TOWDValidationEntity* validator);
  QString ValidationMsgString;
  bool ValidationError() const { return validationError_; }
  // What a validator reports: the error flag is level > 0.
  void ReportValidation(int level);

  // The attached label: any widget, placed beside the edit.
  enum LabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
  QWidget* Label() const { return label_; }
  void SetLabel(QWidget* label);
  int LabelPositionOf() const { return labelPosition_; }
  void SetLabelPosition(int position);
  int LabelGap() const { return labelGap_; }
  void SetLabelGap(int gap);
  bool LabelSizing() const { return labelSizing_; }
  void SetLabelSizing(bool on);
  void PlaceLabel();

  // The context menu: assigned, or the built-in one.
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  // The built-in menu with its actions enabled for the present state; the caller owns it.
  QMenu* BuildContextMenu(QWidget* parent);

  TOWDTextChangeEvent OnTextChangedAt;
  NotifyEvent OnCursorPosChanged, OnChange, OnModified;
  TOWDValidationErrorEvent OnValidationError;
  TKeyEvent OnKeyDown, OnKeyUp;
  TOWDEditKeyPressEvent OnKeyPress;
  TOWDContextPopupEvent OnContextPopup;

  // Edit-control messages; positions 0-based here only.
  uint32_t EmGetSel(int* start = nullptr, int* end = nullptr) const;
  void EmSetSel(int a, int b) { engine_.EmSetSel(a, b); }
  Rect EmGetRect() const { return drawArea_; }
  bool EmGetModify() const { return Modified(); }
  void EmSetModify(bool on) { SetModified(on); }
  int EmGetLineCount() const { return 1; }
  int EmLineLength() const { return int(engine_.Text().size()); }
  // Copies at most size bytes of the text; answers how many.
  int EmGetLine(char* buffer, int size) const { return engine_.EmGetLine(buffer, size); }
  void EmReplaceSel(bool canUndo, const std::string& text);
  void EmLimitText(int count) { SetMaxLength(count); }
  int EmGetLimitText() const { return MaxLength(); }
  bool EmCanUndo() const { return engine_.CanUndo(); }
  bool EmUndo();
  void EmEmptyUndoBuffer() { engine_.EmEmptyUndoBuffer(); }
  int EmSetReadOnly(bool on) {
    SetReadOnly(on);
    return 1;
  }
  QPoint EmPosFromChar(int index);
  uint32_t EmCharFromPos(QPoint p);
  virtual int EmGetPasswordChar() const { return 0; }
  int EmLineIndex() const { return 0; }
  int EmLineFromChar() const { return 0; }
  int EmGetFirstVisibleLine() const { return 0; }
  int EmGetThumb() const { return 0; }
  int EmGetHandle() const { return 0; }
  int EmGetWordBreakProc() const { return 0; }
  int EmGetMargins() const { return 0; }
  void WmCut() { CutToClipboard(); }
  void WmCopy() { CopyToClipboard(); }
  void WmPaste();
  void WmClear() { DeleteSelection(); }

  // Editing.
  void SelectAll();
  void ClearAll();
  void DeleteSelection();
  void CopyToClipboard();
  virtual void CutToClipboard();
  virtual void PasteFromClipboard();
  void Undo();
  void ClearUndo();
  int GetSelTextBuf(char* buffer, int size) const;

  // Layout and metrics.
  virtual void AdjustTextArea();
  virtual void AdjustTextAreaBuffered();
  virtual int TextHeight();
  // The width of text in the edit's font, with the 3D caption's character spacing.
  int TextWidthOf(const std::string& text);

  virtual void UpdateView() = 0;
  virtual int CharPosFromX(int x) = 0;
  virtual int LineFromPoint(QPoint) { return 0; }
  virtual int CharFromPoint(QPoint) { return 0; }

  void BeginUpdate() override { TOWDCustomBevelPanel::BeginUpdate(); }
  void EndUpdate() override { EndUpdate(true); }
  void EndUpdate(bool repaint) override;
  void Loaded() override;
  bool HasThemedLook() const override { return true; }
  bool IsReadOnlyState() const override { return engine_.ReadOnly(); }
  TOWDThemePartState GetThemePartState() const override;
  void StateChanged(Persistent* sender = nullptr) override;

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // The mouse auto-repeat timer, while the left button is down.
  TOWDTimer* AutoRepeatTimer() const { return timer_.get(); }

 protected:
  // The engine's host, through the virtual operations below. ReadOnly is the engine's own.
  bool CanModify() override { return true; }
  bool CanCopy() override { return true; }
  bool BackspaceWidens() override { return false; }
  void BeforeChange() override {}
  void AfterChange() override {}
  bool FilterInsert(int, int, std::string&) override { return true; }
  void BeforeDelete(int, const std::string&) override {}
  void DoChange(int at) override;
  void CaretMoved() override;
  void TextReplaced() override = 0;
  void TextRead() override {}
  void RedrawFrom(int position) override = 0;
  void ModifiedChanged() override;
  void ResetScrollOffset() override { scrollOffset_ = 0; }
  bool Updating() const override { return TOWDCustomControl::IsUpdating(); }
  bool Loading() const override { return IsLoading(); }
  uint8_t KeyState() const override;
  void SetKeyState(uint8_t state) override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  TEditCharCase CharCase() const override { return TEditCharCase::ecNormal; }
  bool CaretToEnd() const override { return false; }
  void MoveToNextControl() override;
  void KeyPress(char& key) override;
  void CutToClipboard(EditEngine&) override { CutToClipboard(); }
  void PasteFromClipboard(EditEngine&) override { PasteFromClipboard(); }

  // Virtual operations a descendant overrides.
  virtual void TextPositionChanged() {}
  virtual void Change();
  virtual void PaintBackground(Canvas& canvas);
  // The text, selection and 3D effect into the client canvas.
  virtual void PaintText(Canvas&) {}
  virtual bool RedrawOnExit() const { return IsThemed() && Flat(); }
  virtual bool RedrawOnEnter() const { return false; }
  virtual bool SkipFocusSelection() const { return false; }
  virtual void TextAreaAdjusted() {}
  virtual void AdjustForButtons(Rect&) {}
  virtual void AdjustForBevel(Rect& r);
  // The key table after OnKeyDown, on a Qt key code; a descendant maps keys first.
  virtual void KeyDown(int& key, TShiftState shift);

  // Protected setters of the descendants.
  void SetSelectionAllowed(bool on) { engine_.SetSelectionAllowed(on); }
  void SetWordDelimiters(const std::bitset<256>& set) { engine_.SetWordDelimiters(set); }
  void SetInputEnabled(bool on) { engine_.SetInputEnabled(on); }
  void SetDragDropSelection(bool on) { engine_.SetDragDropSelection(on); }
  void SetEditOptions(uint8_t options);
  void SetScrollOffset(int offset) { scrollOffset_ = offset; }
  // Asks for a repaint of the client from client x to the right edge.
  void UpdateFromX(int x);
  // The character path: every byte of a Qt text in turn.
  void TypeText(const QString& text);

  void Paint(Canvas& canvas) override;
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void Notification(Component* component, Component::Operation operation) override;
  void FontChanged() override;

  // The client x and y of a widget point.
  QPoint ClientPoint(QPointF p) const;
  // The caret's place in widget coordinates.
  void PlaceCaret(int clientX, int clientY);
  bool CaretShown() const { return caretShown_; }

  EditEngine engine_;
  TOWDCaret caret_;
  TOWD3DCaption font3D_;
  int scrollOffset_ = 0;
  Rect textArea_, drawArea_;
  int mouseX_ = 0;

 private:
  void UpdateKeyState(Qt::KeyboardModifiers modifiers, int key, bool press);
  // Stops the auto-repeat and cancels a drag of the selection.
  void EndMouseCapture();
  void AutoRepeatTick();
  void ShowMenu(QPoint global);
  void PostLabelLayout();

  bool hideSelection_ = true;
  bool autoSelect_ = false;
  bool focusOnMouseAbove_ = false;
  TAlignment alignment_ = taLeftJustify;
  TColor highlightText_ = clHighlightText, highlightBack_ = clHighlight;
  bool useGlobalTimer_ = false;
  uint8_t editOptions_ = 0;
  bool selectionHidden_ = true;
  bool doubleBuffered_ = true;
  bool freeBufferOnExit_ = true;
  bool caretShown_ = false;
  bool leftDown_ = false;
  std::unique_ptr<TOWDTimer> timer_;
  TOWDValidationEntity* validator_ = nullptr;
  bool validationError_ = false;
  QPointer<QWidget> label_;
  int labelPosition_ = lpAbove;
  int labelGap_ = 3;
  bool labelSizing_ = false;
  bool labelLayoutQueued_ = false;
  QPointer<QMenu> popupMenu_;
  std::string textCache_;
};
