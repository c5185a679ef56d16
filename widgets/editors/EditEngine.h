#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "widgets/editors/OWDBuffer.h"

// The single-line text model of the library's edits: text, caret, selection, undo history,
// key table and clipboard, with no window. Text is a byte string (Windows-1252); positions are
// 1-based (caret 1 .. length + 1) except in the Em* methods, which count from 0.

// Bits of the key-state byte all edits share.
constexpr uint8_t kKeyStateInsert = 0x01;  // set: insert mode; clear: overwrite
constexpr uint8_t kKeyStateShift = 0x02;
constexpr uint8_t kKeyStateCtrl = 0x04;
constexpr uint8_t kKeyStateAlt = 0x08;

// The keys the engine's key table acts on; the control maps its own key codes to these.
enum class EditKey {
  None,
  Left,
  Right,
  Home,
  End,
  Backspace,
  Enter,
  Escape,
  Insert,
  Delete,
  A,
  C,
  V,
  X,
};

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// One undo step: what an edit did, and the caret and selection from before it. Undo removes
// InsertedLength bytes at Position and puts Deleted back there.
class TOWDUndoRecord : public TOWDBufferBlock {
 public:
  std::string Inserted;     // the text actually inserted
  std::string Deleted;      // the text actually deleted
  int SelStart = 1;         // before the edit
  int SelLength = 0;        // before the edit
  int InsertedLength = 0;   // length of Inserted
  int Caret = 1;            // before the edit
  int Position = 1;         // where the text was deleted and inserted

  // The inserted text followed by the deleted text.
  std::string Bytes() const override { return Inserted + Deleted; }
};

class EditEngine;

// What the engine needs of the control that owns it. Defaults are the base edit's behaviour
// where it has one.
class EditHost {
 public:
  virtual ~EditHost() = default;

  // Checked together with the engine's ReadOnly: both must allow the change.
  virtual bool CanModify() { return true; }
  virtual bool CanCopy() { return true; }
  // Backspace over a selection also takes the character before it.
  virtual bool BackspaceWidens() { return false; }
  virtual void BeforeChange() {}
  virtual void AfterChange() {}
  // Sees every insertion before anything changes: the position and the number of bytes about
  // to be replaced there, and the text, which it may change. False refuses the insertion,
  // which then changes nothing.
  virtual bool FilterInsert(int /*position*/, int /*length*/, std::string& /*text*/) {
    return true;
  }
  virtual void BeforeDelete(int /*position*/, const std::string& /*text*/) {}
  // The text changed at a position.
  virtual void DoChange(int /*at*/) {}
  virtual void CaretMoved() {}
  // The whole text was replaced (SetText).
  virtual void TextReplaced() {}
  // After GetText.
  virtual void TextRead() {}
  // Repaint from a position; -1 repaints all.
  virtual void RedrawFrom(int /*position*/) {}
  // Modified changed its value.
  virtual void ModifiedChanged() {}
  // Backspace emptied the text.
  virtual void ResetScrollOffset() {}

  // The update bracket (its end repaints) and the loading state.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  virtual bool Updating() const { return false; }
  virtual bool Loading() const { return false; }

  // The key-state byte shared by all edits; SetKeyState is called only with a changed value.
  virtual uint8_t KeyState() const = 0;
  virtual void SetKeyState(uint8_t state) = 0;

  // Clipboard text as bytes.
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;

  virtual TEditCharCase CharCase() const { return TEditCharCase::ecNormal; }
  // SelectAll first moves the caret to the line end.
  virtual bool CaretToEnd() const { return false; }
  // Enter with TabOnEnter.
  virtual void MoveToNextControl() {}
  // Fires before a typed character is inserted; zeroing the key stops it.
  virtual void KeyPress(char& /*key*/) {}
  // Whether an insertion replaces the character at the caret.
  virtual bool Overwrite() const { return (KeyState() & kKeyStateInsert) == 0; }

  // The key table's cut and paste: a control whose own cut or paste differs overrides these.
  virtual void CutToClipboard(EditEngine& engine);
  virtual void PasteFromClipboard(EditEngine& engine);
};

class EditEngine {
 public:
  explicit EditEngine(EditHost& host);
  EditEngine(const EditEngine&) = delete;
  EditEngine& operator=(const EditEngine&) = delete;

  // --- Text -------------------------------------------------------------------------------
  // A different text (cut to MaxLength) replaces the old one with the caret at 1, no
  // selection and no undo history; then TextReplaced. The same text does nothing.
  void SetText(const std::string& text);
  // The text, then the TextRead hook.
  std::string GetText();
  // The text without the hook.
  const std::string& Text() const { return text_; }
  // Rewrites the text while a change is being made (from DoChange): no hook, no step of its
  // own; the change's undo step takes the rewriting in. Positions are clamped to the new text.
  void RewriteText(const std::string& text);
  int Length() const { return int(text_.size()); }

  // --- Positions ----------------------------------------------------------------------------
  int Caret() const { return caret_; }
  int PreviousCaret() const { return previousCaret_; }
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  std::string SelText() const;
  int MaxLength() const { return maxLength_; }

  // Integer setter indexes 0 MaxLength, 1 selection start, 2 selection length, 5 caret; 3 and
  // 4 do nothing. Every value is clamped to the text.
  void SetInteger(int index, int value);
  void SetMaxLength(int value);
  void SetSelStart(int value);
  void SetSelLength(int value);
  // Moves the caret, updates the selection (Shift or mouse selecting extend it), CaretMoved.
  void SetCaret(int value);

  // --- Flags --------------------------------------------------------------------------------
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool Modified() const { return modified_; }
  // ModifiedChanged when the value changes.
  void SetModified(bool value);
  bool OEMConvert() const { return oemConvert_; }
  void SetOEMConvert(bool value) { oemConvert_ = value; }
  bool TabOnEnter() const { return tabOnEnter_; }
  void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
  bool SelectionAllowed() const { return selectionAllowed_; }
  void SetSelectionAllowed(bool value) { selectionAllowed_ = value; }
  bool InputEnabled() const { return inputEnabled_; }
  void SetInputEnabled(bool value) { inputEnabled_ = value; }
  bool DragDropSelection() const { return dragDropSelection_; }
  void SetDragDropSelection(bool value) { dragDropSelection_ = value; }
  const std::bitset<256>& WordDelimiters() const { return delimiters_; }
  void SetWordDelimiters(const std::bitset<256>& value) { delimiters_ = value; }

  bool InsertInProgress() const { return inserting_; }
  bool DraggingSelection() const { return dragging_; }
  bool MouseSelecting() const { return mouseSelecting_; }
  bool Undoing() const { return undoing_; }
  bool Redoing() const { return redoing_; }
  // Whether the last InsertText that changed the text inserted bytes.
  bool LastChangeInserted() const { return lastChangeInserted_; }
  // Not ReadOnly, and the host agrees.
  bool CanModify() const;

  // --- Editing ------------------------------------------------------------------------------
  // Replaces the selection by the text (empty: deletes it) as one undo step. Returns whether
  // the text changed; a refused insertion changes nothing and fires nothing.
  bool InsertText(const std::string& text);
  void DeleteSelection() { InsertText({}); }
  // Replays the newest undo step exactly and pushes its inverse onto the redo stack. Does
  // nothing, keeping the record, while the edit cannot be modified.
  void Undo();
  // Empties both stacks.
  void ClearUndo();
  bool CanUndo() const { return !undo_.IsEmpty(); }
  bool CanRedo() const { return !redo_.IsEmpty(); }
  const TOWDDynLIFOBuffer& UndoStack() const { return undo_; }
  const TOWDDynLIFOBuffer& RedoStack() const { return redo_; }

  void SelectAll();
  void ClearAll();
  // The word around the caret.
  void SelectWord();
  // Clipboard: copy and cut do nothing without a selection, and cut does nothing when its
  // deletion is refused. Copied CR LF become LF; pasted line breaks become CR LF.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Copies at most size - 1 bytes of the selection and a NUL; answers the bytes copied.
  int GetSelTextBuf(char* buffer, int size) const;

  // --- Keys ---------------------------------------------------------------------------------
  // Stores Shift, Ctrl and Alt into the key state (only when the byte changes).
  void SetModifiers(bool shift, bool ctrl, bool alt);
  // Runs the key table with the modifiers of the key state. Answers whether the key acted.
  bool KeyDown(EditKey key);
  // A typed character: the key-press event, then (above 31) the insertion.
  void TypeChar(char ch);

  // --- Mouse (positions from the control's hit test) -------------------------------------
  // A left press at a position: starts a selection drag when it lies strictly inside the
  // selection (answers true), then places the caret.
  bool MousePress(int position);
  // Caret placement with the button down (move or auto-repeat): extends the selection when
  // selection is allowed.
  void MouseSelectTo(int position);
  // Ends a selection drag at a drop position: inside the selection only clears it, elsewhere
  // moves the selected text there in two undo steps.
  void DropSelection(int position);
  // A press that ended without a release: the drag ends with the text unchanged.
  void CancelSelectionDrag();

  // --- Edit messages (0-based) ------------------------------------------------------------
  // Low word start - 1, high word start + length - 1; the full values through the pointers.
  uint32_t EmGetSel(int* start = nullptr, int* end = nullptr) const;
  void EmSetSel(int a, int b);
  void EmReplaceSel(bool canUndo, const std::string& text);
  void EmLimitText(int count) { SetMaxLength(count); }
  int EmGetLimitText() const { return maxLength_; }
  bool EmCanUndo() const { return CanUndo(); }
  bool EmUndo();
  void EmEmptyUndoBuffer();
  bool EmGetModify() const { return modified_; }
  void EmSetModify(bool value) { SetModified(value); }
  int EmSetReadOnly(bool value);
  int EmGetLineCount() const { return 1; }
  int EmLineLength() const { return Length(); }
  // Writes at most size bytes of the text (no NUL); answers the bytes written.
  int EmGetLine(char* buffer, int size) const;
  int EmLineIndex() const { return 0; }
  int EmLineFromChar() const { return 0; }
  int EmGetFirstVisibleLine() const { return 0; }
  int EmGetThumb() const { return 0; }
  int EmGetHandle() const { return 0; }
  int EmGetWordBreakProc() const { return 0; }
  int EmGetMargins() const { return 0; }

 private:
  uint8_t KeyState() const { return host_.KeyState(); }
  char At(int position) const;  // the byte at a 1-based position, 0 outside
  bool IsDelimiter(int position) const;
  bool PairAt(int position) const;  // CR at position followed by LF
  int Clamp(int position) const;
  void ClampPositions();
  void UpdateSelection();
  void MoveCaret(int value);
  int NextWord(int position) const;
  int PreviousWord(int position) const;
  // Replaces length bytes at position by text, recording the step; no widening or checks.
  void Replace(int position, int length, const std::string& text, int newCaret);
  void PushRecord(std::unique_ptr<TOWDUndoRecord> record);
  // Deletes a range as one step that records the positions from before; false when refused.
  bool DeleteRange(int start, int length);
  const TOWDUndoRecord* NewestUndo() const;

  struct Positions {
    int caret;
    int selStart;
    int selLength;
  };

  EditHost& host_;
  std::string text_;
  int caret_ = 1;
  int previousCaret_ = 1;
  int selStart_ = 1;
  int selLength_ = 0;
  int maxLength_ = 0;
  bool readOnly_ = false;
  bool modified_ = false;
  bool oemConvert_ = false;
  bool tabOnEnter_ = false;
  bool selectionAllowed_ = true;
  bool inputEnabled_ = true;
  bool dragDropSelection_ = true;
  bool inserting_ = false;
  bool dragging_ = false;
  bool mouseSelecting_ = false;
  bool undoing_ = false;
  bool redoing_ = false;
  bool lastChangeInserted_ = false;
  bool inChange_ = false;  // DoChange of a change is running
  std::optional<Positions> before_;
  std::bitset<256> delimiters_;
  TOWDDynLIFOBuffer undo_;
  TOWDDynLIFOBuffer redo_;
};
