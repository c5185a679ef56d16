/*
 * Keeps the text, caret, selection and undo records of an edit control and applies keys, mouse,
 * clipboard and edit messages to them. Typing, pasting and deleting go through InsertText, which
 * settles the range and asks the host's filter, then through Replace, which changes the text,
 * pushes a record and runs the host's hooks. Undo enters at Replace with the record it popped.
 * Positions count from 1 to Length() + 1, the place after the last character, and are clamped
 * again after changes. Drawing, clipboard and key state are reached through the host.
 */
#include "widgets/editors/EditEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

// Windows-1252 case mapping of one byte.
char ToUpper1252(char c) {
  // char may be signed, so bytes from 0x80 up would compare as negative without the cast.
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return char(u - 32);
  // Accented letters lie 32 above their capitals; 0xF7 is the division sign and has no case.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return char(u - 32);
  // These letters do not follow the step of 32: three pairs are 16 apart, and 0xFF goes with 0x9F.
  switch (u) {
    case 0x9A: return char(0x8A);
    case 0x9C: return char(0x8C);
    case 0x9E: return char(0x8E);
    case 0xFF: return char(0x9F);
    default: return c;
  }
}

char ToLower1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return char(u + 32);
  // 0xD7 is the multiplication sign. The range ends before 0xDF, a small letter with no capital in
  // this code page.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return char(u + 32);
  switch (u) {
    case 0x8A: return char(0x9A);
    case 0x8C: return char(0x9C);
    case 0x8E: return char(0x9E);
    case 0x9F: return char(0xFF);
    default: return c;
  }
}

// Every line break as CR LF: lone CR and lone LF included.
std::string ToCrLf(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == kCR) {
      out += "\r\n";
      // The LF of a pair is consumed with its CR, so CR LF gives one break and not two.
      if (i + 1 < s.size() && s[i + 1] == kLF) ++i;
    } else if (s[i] == kLF) {
      out += "\r\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string CrLfToLf(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays in the text.
    if (s[i] == kCR && i + 1 < s.size() && s[i + 1] == kLF) continue;
    out += s[i];
  }
  return out;
}

}  // namespace

// KeyDown sends cut and paste to the host first; these two definitions hand the command straight
// back to the engine.
void EditHost::CutToClipboard(EditEngine& engine) { engine.CutToClipboard(); }
void EditHost::PasteFromClipboard(EditEngine& engine) { engine.PasteFromClipboard(); }

EditEngine::EditEngine(EditHost& host) : host_(host) {
  delimiters_.set(' ');
}

// --- Helpers ---------------------------------------------------------------------------------

char EditEngine::At(int position) const {
  // Returning 0 outside the text lets callers look at the neighbours of a position without
  // checking the bounds themselves.
  if (position < 1 || position > Length()) return 0;
  return text_[size_t(position - 1)];
}

bool EditEngine::IsDelimiter(int position) const {
  // Tested here because At gives 0 outside the text, and 0 could itself be in the delimiter set.
  if (position < 1 || position > Length()) return false;
  return delimiters_.test(static_cast<unsigned char>(At(position)));
}

bool EditEngine::PairAt(int position) const {
  return At(position) == kCR && At(position + 1) == kLF;
}

int EditEngine::Clamp(int position) const { return std::clamp(position, 1, Length() + 1); }

void EditEngine::ClampPositions() {
  caret_ = Clamp(caret_);
  previousCaret_ = Clamp(previousCaret_);
  // The start is clamped before the length, whose limit depends on it.
  selStart_ = Clamp(selStart_);
  selLength_ = std::clamp(selLength_, 0, Length() + 1 - selStart_);
}

bool EditEngine::CanModify() const { return !readOnly_ && host_.CanModify(); }

// --- Text ------------------------------------------------------------------------------------

void EditEngine::SetText(const std::string& text) {
  // Setting the same text again keeps the caret, the selection and the undo records, and the host
  // is not told.
  if (text == text_) return;
  text_ = text;
  if (maxLength_ > 0 && Length() > maxLength_) text_.resize(size_t(maxLength_));
  caret_ = 1;
  previousCaret_ = 1;
  selStart_ = 1;
  selLength_ = 0;
  // The records describe positions in the old text.
  ClearUndo();
  host_.TextReplaced();
}

void EditEngine::RewriteText(const std::string& text) {
  std::string rewritten = text;
  if (maxLength_ > 0 && int(rewritten.size()) > maxLength_) rewritten.resize(size_t(maxLength_));
  // The change's record becomes the difference between the text before the change and the
  // rewritten one, so that undo gives that text back.
  TOWDDynLIFOBuffer& stack = undoing_ ? redo_ : undo_;
  // Only while DoChange runs is the top record the one of the current change. It lies on redo_
  // when that change is an undo.
  std::unique_ptr<TOWDBufferBlock> block = inChange_ ? stack.Pop() : nullptr;
  if (auto* r = static_cast<TOWDUndoRecord*>(block.get())) {
    std::string before = text_;
    const size_t at = std::min(before.size(), size_t(std::max(r->Position - 1, 0)));
    // Takes the inserted part out again and puts the deleted one back: "abXd" with Position 3, one
    // inserted character and Deleted "c" gives "abcd".
    before.replace(at, std::min(size_t(std::max(r->InsertedLength, 0)), before.size() - at), r->Deleted);
    size_t prefix = 0;
    while (prefix < before.size() && prefix < rewritten.size() && before[prefix] == rewritten[prefix]) ++prefix;
    // The suffix may use only what the prefix left, so the two never overlap. From "aa" to "aaa"
    // the prefix is 2 and the suffix 0: "a" is inserted at 3.
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < rewritten.size() - prefix &&
           before[before.size() - 1 - suffix] == rewritten[rewritten.size() - 1 - suffix])
      ++suffix;
    r->Position = int(prefix) + 1;
    r->Deleted = before.substr(prefix, before.size() - prefix - suffix);
    r->Inserted = rewritten.substr(prefix, rewritten.size() - prefix - suffix);
    r->InsertedLength = int(r->Inserted.size());
    // The same block goes back, so the caret and selection recorded before the change are kept.
    stack.Push(std::move(block));
  }
  text_ = std::move(rewritten);
  ClampPositions();
}

std::string EditEngine::GetText() {
  // Copied before the host is told, so nothing the host does then alters the returned text.
  std::string result = text_;
  host_.TextRead();
  return result;
}

std::string EditEngine::SelText() const {
  // Relies on selStart_ being at most Length() + 1: substr throws when the start lies past the
  // end.
  return text_.substr(size_t(selStart_ - 1), size_t(selLength_));
}

// --- Setters ---------------------------------------------------------------------------------

void EditEngine::SetInteger(int index, int value) {
  switch (index) {
    case 0: SetMaxLength(value); break;
    case 1: SetSelStart(value); break;
    case 2: SetSelLength(value); break;
    case 5: SetCaret(value); break;
    default: break;
  }
}

// 0 means no limit. Text already longer is not cut here; later insertions are refused if the
// result would exceed the limit.
void EditEngine::SetMaxLength(int value) { maxLength_ = std::max(0, value); }

void EditEngine::SetSelStart(int value) {
  selStart_ = Clamp(value);
  selLength_ = std::clamp(selLength_, 0, Length() + 1 - selStart_);
}

void EditEngine::SetSelLength(int value) {
  value = std::clamp(value, 0, Length() + 1 - selStart_);
  if (value == selLength_) return;
  selLength_ = value;
  // A selection reduced to nothing collapses to the caret, wherever its start was.
  if (selLength_ == 0) selStart_ = caret_;
  host_.RedrawFrom(-1);
}

void EditEngine::MoveCaret(int value) {
  // Stored first, because UpdateSelection compares the old and new caret to tell which end of the
  // selection moves.
  previousCaret_ = caret_;
  caret_ = Clamp(value);
  UpdateSelection();
  ClampPositions();
  host_.CaretMoved();
}

void EditEngine::SetCaret(int value) { MoveCaret(value); }

void EditEngine::SetModified(bool value) {
  if (modified_ == value) return;
  modified_ = value;
  host_.ModifiedChanged();
}

void EditEngine::UpdateSelection() {
  // Typing sets the selection itself, and a drag must keep the one being dragged.
  if (inserting_ || dragging_) return;
  // Where selecting is not allowed, Shift is removed from the host's key state, so this move and
  // later readers see it as released.
  if (!selectionAllowed_ && (KeyState() & kKeyStateShift))
    host_.SetKeyState(uint8_t(KeyState() & ~kKeyStateShift));
  const bool shift = (KeyState() & kKeyStateShift) != 0;
  if (!shift && !mouseSelecting_) {
    selLength_ = 0;
    selStart_ = caret_;
    return;
  }
  // A new selection spans the distance moved: from 3 to 6 gives start 3 and length 3.
  if (selLength_ == 0) {
    selLength_ = std::abs(previousCaret_ - caret_);
    selStart_ = std::min(previousCaret_, caret_);
  } else if (caret_ <= selStart_) {
    // Caret at or before the start. With start 5 and length 3, going to 3 gives length 5 if the
    // caret was at 5, since the selection grows. If it was at 8, the fixed end is 5 and the length
    // becomes 2.
    const int d = selStart_ - caret_;
    selLength_ = selStart_ != previousCaret_ ? d : selLength_ + d;
    selStart_ = caret_;
  } else if (caret_ >= selStart_ + selLength_) {
    // Caret at or past the end. If it was at the start, the old end is the fixed one: start 5,
    // length 3 and a caret going from 5 to 10 give start 8 and length 2.
    if (selStart_ >= previousCaret_) selStart_ += selLength_;
    selLength_ = caret_ - selStart_;
  } else if (caret_ > previousCaret_) {
    // Moving right inside the selection shrinks it from the left; moving left, in the last branch,
    // shrinks it from the right.
    selLength_ = selStart_ + selLength_ - caret_;
    selStart_ = caret_;
  } else {
    selLength_ = caret_ - selStart_;
  }
}

// --- Editing ---------------------------------------------------------------------------------

void EditEngine::PushRecord(std::unique_ptr<TOWDUndoRecord> record) {
  // An undone step leaves its inverse on redo_. A fresh edit empties redo_, whose records describe
  // positions in a text that no longer exists.
  if (undoing_) {
    redo_.Push(std::move(record));
  } else {
    undo_.Push(std::move(record));
    if (!redoing_) redo_.Clear();
  }
}

// Swaps length characters at position for text. The range must already lie inside the text, as
// InsertText and Undo see to, because substr throws for a start past the end.
void EditEngine::Replace(int position, int length, const std::string& text, int newCaret) {
  auto record = std::make_unique<TOWDUndoRecord>();
  record->Deleted = text_.substr(size_t(position - 1), size_t(length));
  record->Inserted = text;
  record->InsertedLength = int(text.size());
  record->Position = position;
  // DeleteRange sets before_ when it has moved the selection for its own use; otherwise the
  // current positions are recorded.
  const Positions before = before_.value_or(Positions{caret_, selStart_, selLength_});
  record->SelStart = before.selStart;
  record->SelLength = before.selLength;
  record->Caret = before.caret;

  // Both hooks run while the old text is still in place.
  host_.BeforeChange();
  if (length > 0) host_.BeforeDelete(position, record->Deleted);
  text_.replace(size_t(position - 1), size_t(length), text);
  lastChangeInserted_ = !text.empty();
  // Pushed before DoChange, because a RewriteText called from that hook takes this record off the
  // stack and corrects it.
  PushRecord(std::move(record));

  // Positions stay inside the new text while the hooks run.
  selStart_ = position;
  selLength_ = 0;
  ClampPositions();
  SetModified(true);
  inChange_ = true;
  host_.DoChange(position);
  inChange_ = false;
  previousCaret_ = caret_;
  // Clamped against the length as it is now, since DoChange may have rewritten the text to a
  // shorter one.
  caret_ = Clamp(newCaret);
  host_.BeginUpdate();
  selLength_ = 0;
  host_.EndUpdate();
  selStart_ = caret_;
  ClampPositions();
  host_.CaretMoved();
  host_.AfterChange();
}

bool EditEngine::InsertText(const std::string& text) {
  if (!CanModify()) return false;
  std::string s = text;  // OEM round trip: the identity here

  // Line breaks are never split, and overwrite replaces the character at the caret.
  int start = Clamp(selStart_);
  int length = std::clamp(selLength_, 0, Length() + 1 - start);
  if (length > 0) {
    // A range that ends on a CR takes its LF, and one that starts on an LF takes its CR. In "ab",
    // CR, LF, "c", selecting just the LF at 4 becomes start 3, length 2.
    if (At(start + length - 1) == kCR && At(start + length) == kLF) ++length;
    if (At(start) == kLF && PairAt(start - 1)) {
      --start;
      ++length;
    }
  } else {
    if (At(start) == kLF && PairAt(start - 1)) --start;
    // Overwriting replaces one character however long the new text is; a line break counts as one,
    // and at the end of the text nothing is replaced.
    if (!s.empty() && host_.Overwrite() && start <= Length()) length = PairAt(start) ? 2 : 1;
  }

  // The filter is given the range after widening, the one that will really be replaced.
  if (!host_.FilterInsert(start, length, s)) return false;
  if (s.empty() && length == 0) return false;
  // Text that does not fit is refused whole, not cut: with a limit of 5, adding "xy" to "abcd"
  // makes 6 and fails, but replacing one selected character makes 5 and passes. Pure deletions are
  // not checked.
  if (!s.empty() && maxLength_ > 0 && Length() - length + int(s.size()) > maxLength_)
    return false;

  Replace(start, length, s, start + int(s.size()));
  return true;
}

bool EditEngine::DeleteRange(int start, int length) {
  // The step records the caret and selection from before the key, not the range it selects.
  const Positions before{caret_, selStart_, selLength_};
  selStart_ = start;
  selLength_ = length;
  before_ = before;
  // Inserting nothing deletes the selected range, with the same widening and filter as other
  // edits.
  const bool done = InsertText({});
  before_.reset();
  // InsertText fails before it touches the caret, so only the selection has to be put back.
  if (!done) {
    selStart_ = before.selStart;
    selLength_ = before.selLength;
  }
  return done;
}

const TOWDUndoRecord* EditEngine::NewestUndo() const {
  TOWDBufferCursor c;
  const TOWDBufferBlock* newest = nullptr;
  // The walk ends at the block pushed last. The pointer belongs to the stack, so copy what is
  // needed before the stack changes.
  for (undo_.First(c); !undo_.IsEnd(c); undo_.Next(c)) newest = undo_.GetItem(c);
  return static_cast<const TOWDUndoRecord*>(newest);
}

void EditEngine::Undo() {
  if (undo_.IsEmpty() || !CanModify()) return;
  std::unique_ptr<TOWDBufferBlock> block = undo_.Pop();
  auto* record = static_cast<TOWDUndoRecord*>(block.get());
  const int position = std::clamp(record->Position, 1, Length() + 1);
  const int length = std::clamp(record->InsertedLength, 0, Length() + 1 - position);
  // While set, the record that Replace makes goes to redo_ and not back onto undo_.
  undoing_ = true;
  Replace(position, length, record->Deleted, position + int(record->Deleted.size()));
  undoing_ = false;
  previousCaret_ = caret_;
  // Replace left the caret after the restored text; the recorded positions put it where it was
  // before the step.
  caret_ = record->Caret;
  selStart_ = record->SelStart;
  selLength_ = record->SelLength;
  ClampPositions();
  host_.CaretMoved();
  host_.RedrawFrom(-1);
}

void EditEngine::ClearUndo() {
  redo_.Clear();
  undo_.Clear();
}

void EditEngine::SelectAll() {
  // The host decides whether the caret moves. It then goes to the end of its line, before the next
  // CR, not to the end of the text.
  if (host_.CaretToEnd()) {
    int end = caret_;
    while (end <= Length() && At(end) != kCR) ++end;
    previousCaret_ = caret_;
    caret_ = end;
    host_.CaretMoved();
  }
  selStart_ = 1;
  selLength_ = Length();
  host_.RedrawFrom(-1);
}

void EditEngine::ClearAll() {
  SelectAll();
  DeleteSelection();
}

int EditEngine::NextWord(int position) const {
  // Skips one delimiter, then runs to the next: in "ab cd", 1 gives 3 and 3 gives 6. The result is
  // the delimiter after a word or the end of the text.
  if (IsDelimiter(position)) ++position;
  while (position <= Length() && !IsDelimiter(position)) ++position;
  return Clamp(position);
}

int EditEngine::PreviousWord(int position) const {
  position = std::min(position, Length());
  // Stops on the delimiter before the word, not on its first letter: in "ab cd", 5 gives 3 and 3
  // gives 1.
  if (IsDelimiter(position)) --position;
  while (position > 1 && !IsDelimiter(position)) --position;
  return Clamp(position);
}

void EditEngine::SelectWord() {
  int start = PreviousWord(caret_);
  // Steps off the delimiter that PreviousWord stopped on. With the caret at 5 in "ab cd" the start
  // becomes 4 and the end 6, which selects "cd".
  if (start != 1) ++start;
  int end = caret_;
  while (end <= Length() && !IsDelimiter(end)) ++end;
  start = std::min(start, end);
  selStart_ = Clamp(start);
  selLength_ = end - start;
  ClampPositions();
}

void EditEngine::CopyToClipboard() {
  if (!host_.CanCopy() || selLength_ == 0) return;
  // The clipboard gets LF breaks; PasteFromClipboard turns them back into CR LF.
  host_.SetClipboardText(CrLfToLf(SelText()));
}

void EditEngine::CutToClipboard() {
  if (!host_.CanCopy() || selLength_ == 0) return;
  // A cut whose deletion is refused leaves the clipboard as it was.
  const std::string text = CrLfToLf(SelText());
  if (InsertText({})) host_.SetClipboardText(text);
}

void EditEngine::PasteFromClipboard() {
  if (!CanModify()) return;
  const std::string text = ToCrLf(host_.ClipboardText());
  if (!text.empty()) InsertText(text);
}

int EditEngine::GetSelTextBuf(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  // One byte is kept for the closing zero: a size of 4 takes at most 3 characters.
  const int n = std::min(selLength_, size - 1);
  std::memcpy(buffer, text_.data() + selStart_ - 1, size_t(n));
  buffer[n] = 0;
  return n;
}

// --- Keys ------------------------------------------------------------------------------------

void EditEngine::SetModifiers(bool shift, bool ctrl, bool alt) {
  const uint8_t old = KeyState();
  // Only the three modifier bits are replaced, so the Insert toggle survives.
  uint8_t state = uint8_t(old & ~(kKeyStateShift | kKeyStateCtrl | kKeyStateAlt));
  if (shift) state |= kKeyStateShift;
  if (ctrl) state |= kKeyStateCtrl;
  if (alt) state |= kKeyStateAlt;
  if (state != old) host_.SetKeyState(state);
}

bool EditEngine::KeyDown(EditKey key) {
  const uint8_t state = KeyState();
  const bool shift = state & kKeyStateShift;
  const bool ctrl = state & kKeyStateCtrl;
  const bool alt = state & kKeyStateAlt;
  const int oldLength = selLength_;
  bool acted = true;

  switch (key) {
    case EditKey::Right:
      if (caret_ <= Length()) {
        int c = caret_ + 1;
        // A line break is crossed in one step, so the caret does not stop between CR and LF; Left
        // does the same the other way.
        if (PairAt(caret_)) ++c;
        if (ctrl) c = NextWord(c);
        MoveCaret(c);
      } else if (!shift) {
        selLength_ = 0;
        selStart_ = caret_;
      }
      break;
    case EditKey::Left:
      if (caret_ > 1) {
        int c = caret_ - 1;
        if (At(c) == kLF && PairAt(c - 1)) --c;
        if (ctrl) c = PreviousWord(c);
        MoveCaret(c);
      } else if (!shift) {
        selLength_ = 0;
        selStart_ = caret_;
      }
      break;
    case EditKey::Home:
      if (ctrl) {
        MoveCaret(1);
      } else {
        // Goes back to just after the previous LF, or to 1 on the first line.
        int c = caret_;
        while (c > 1 && At(c - 1) != kLF) --c;
        MoveCaret(c);
      }
      break;
    case EditKey::End: {
      int c = caret_;
      while (c <= Length() && At(c) != kCR) ++c;
      MoveCaret(c);
      break;
    }
    case EditKey::Backspace: {
      if (!inputEnabled_ || !CanModify()) break;
      int start = selStart_, length = selLength_;
      if (length > 0) {
        // The host can ask for Backspace to take the character before the selection along with it.
        if (host_.BackspaceWidens() && start > 1) {
          start -= 1;
          length += 1;
        }
      } else {
        if (caret_ <= 1) break;
        // If this is the LF of a pair, InsertText widens the range to take the CR too.
        start = caret_ - 1;
        length = 1;
      }
      DeleteRange(start, length);
      if (text_.empty()) host_.ResetScrollOffset();
      break;
    }
    case EditKey::Enter:
      if (tabOnEnter_ && !ctrl) host_.MoveToNextControl();
      break;
    case EditKey::Escape:
      selLength_ = 0;
      selStart_ = caret_;
      break;
    case EditKey::Insert:
      // Shift pastes, Ctrl copies, and Insert alone flips the Insert bit in the key state. Copying
      // works even with input disabled.
      if (shift) {
        if (inputEnabled_) host_.PasteFromClipboard(*this);
      } else if (ctrl) {
        CopyToClipboard();
      } else if (!alt) {
        host_.SetKeyState(uint8_t(state ^ kKeyStateInsert));
      }
      break;
    case EditKey::Delete:
      if (!inputEnabled_) break;
      if (shift) {
        host_.CutToClipboard(*this);
      } else if (CanModify() && !text_.empty()) {
        // With no selection the character at the caret goes, and a CR there takes its LF along
        // through InsertText.
        if (selLength_ > 0)
          DeleteRange(selStart_, selLength_);
        else if (caret_ <= Length())
          DeleteRange(caret_, 1);
      }
      break;
    case EditKey::A:
    case EditKey::C:
    case EditKey::V:
    case EditKey::X:
      // Without Ctrl, or with Alt as well, the key is reported as not handled.
      if (!ctrl || alt) {
        acted = false;
        break;
      }
      if (key == EditKey::A) SelectAll();
      if (key == EditKey::C) CopyToClipboard();
      if (key == EditKey::V && inputEnabled_) host_.PasteFromClipboard(*this);
      if (key == EditKey::X && inputEnabled_) host_.CutToClipboard(*this);
      break;
    case EditKey::None:
      acted = false;
      break;
  }
  ClampPositions();
  if (selLength_ != oldLength) host_.RedrawFrom(caret_);
  return acted;
}

void EditEngine::TypeChar(char ch) {
  if (!inputEnabled_) return;
  // The host hears of control characters too, although codes 0 to 31 and 127 are not inserted.
  host_.KeyPress(ch);
  const auto code = static_cast<unsigned char>(ch);
  if (code <= 31 || code == 127) return;
  switch (host_.CharCase()) {
    case TEditCharCase::ecUpperCase: ch = ToUpper1252(ch); break;
    case TEditCharCase::ecLowerCase: ch = ToLower1252(ch); break;
    case TEditCharCase::ecNormal: break;
  }
  // Keeps UpdateSelection from altering the selection if the caret is moved while the insertion
  // runs.
  inserting_ = true;
  InsertText(std::string(1, ch));
  inserting_ = false;
}

// --- Mouse -----------------------------------------------------------------------------------

bool EditEngine::MousePress(int position) {
  const int oldStart = selStart_, oldLength = selLength_;
  // A press strictly inside the selection starts a drag. With start 3 and length 4 that means 4, 5
  // or 6. The flag is set before MoveCaret, which would otherwise drop the selection.
  if (dragDropSelection_ && !dragging_ && selLength_ > 0 && position > selStart_ &&
      position < selStart_ + selLength_)
    dragging_ = true;
  MoveCaret(position);
  if (selStart_ != oldStart || selLength_ != oldLength) host_.RedrawFrom(caret_);
  return dragging_;
}

void EditEngine::MouseSelectTo(int position) {
  const int oldCaret = caret_;
  // Makes UpdateSelection extend the selection as a held Shift would, for this one move.
  mouseSelecting_ = selectionAllowed_;
  MoveCaret(position);
  mouseSelecting_ = false;
  if (caret_ != oldCaret) host_.RedrawFrom(caret_);
}

void EditEngine::CancelSelectionDrag() { dragging_ = false; }

void EditEngine::DropSelection(int position) {
  if (!dragging_) return;
  dragging_ = false;
  position = Clamp(position);
  const int start = selStart_, length = selLength_;
  // A drop on the selection itself, both edges included, moves no text and just places the caret
  // there.
  if (length == 0 || (position >= start && position <= start + length)) {
    previousCaret_ = caret_;
    caret_ = position;
    selLength_ = 0;
    selStart_ = caret_;
    host_.CaretMoved();
    host_.RedrawFrom(-1);
    return;
  }
  // The selected text less a trailing CR goes first.
  const int moveLength = At(start + length - 1) == kCR ? length - 1 : length;
  if (moveLength == 0 || !DeleteRange(start, moveLength)) return;
  // InsertText may have widened the range to keep a line break whole, so the record tells what was
  // removed and from where.
  const TOWDUndoRecord* deleted = NewestUndo();
  const std::string moved = deleted->Deleted;
  const int deletedAt = deleted->Position;
  // The text before the drop point has shrunk. Moving "bc" in "abcdef" to 5 turns it into 3 in
  // "adef", which gives "adbcef".
  if (position > deletedAt) position -= int(moved.size());
  position = Clamp(position);
  if (At(position) == kLF && PairAt(position - 1)) ++position;
  previousCaret_ = caret_;
  caret_ = position;
  selStart_ = position;
  selLength_ = 0;
  if (!InsertText(moved)) {
    // Put the deleted text back and forget the step.
    std::unique_ptr<TOWDBufferBlock> block = undo_.Pop();
    auto* record = static_cast<TOWDUndoRecord*>(block.get());
    // Sends the record of this repair to redo_, where it is popped at once, so neither stack keeps
    // a trace of the failed move.
    undoing_ = true;
    Replace(deletedAt, 0, moved, deletedAt);
    undoing_ = false;
    redo_.Pop();
    caret_ = record->Caret;
    selStart_ = record->SelStart;
    selLength_ = record->SelLength;
    ClampPositions();
    host_.RedrawFrom(-1);
    return;
  }
  // A finished move leaves two records, the deletion and the insertion, so it takes two calls of
  // Undo to reverse.
  previousCaret_ = caret_;
  caret_ = position;
  selStart_ = position;
  selLength_ = 0;
  ClampPositions();
  host_.CaretMoved();
}

// --- Edit messages ---------------------------------------------------------------------------

uint32_t EditEngine::EmGetSel(int* start, int* end) const {
  // The message counts from 0 and its end lies after the last selected character: start 3 and
  // length 2 give 2 and 4.
  const int s = selStart_ - 1;
  const int e = selStart_ + selLength_ - 1;
  if (start) *start = s;
  if (end) *end = e;
  // Each half holds 16 bits, so positions above 65535 come out whole only through the pointers.
  return uint32_t(uint16_t(s)) | (uint32_t(uint16_t(e)) << 16);
}

void EditEngine::EmSetSel(int a, int b) {
  if (a == -1) {
    selLength_ = 0;
    selStart_ = caret_;
    host_.RedrawFrom(-1);
    return;
  }
  // A negative end means the end of the text, so 0 and -1 select everything.
  if (b < 0) b = Length();
  a = std::clamp(a, 0, Length());
  b = std::clamp(b, 0, Length());
  previousCaret_ = caret_;
  // The caret goes to a, even when it is the larger: 5 and 2 give caret 6, start 3 and length 3.
  caret_ = a + 1;
  selStart_ = std::min(a, b) + 1;
  selLength_ = std::abs(b - a);
  ClampPositions();
  host_.CaretMoved();
  host_.RedrawFrom(-1);
}

void EditEngine::EmReplaceSel(bool canUndo, const std::string& text) {
  InsertText(text);
  // Drops the whole history, not just this step, and does so even when the insertion was refused.
  if (!canUndo) ClearUndo();
}

bool EditEngine::EmUndo() {
  Undo();
  // Tells what CanUndo says after the step, not whether this step was undone.
  return CanUndo();
}

// Unlike ClearUndo, this keeps the redo records.
void EditEngine::EmEmptyUndoBuffer() { undo_.Clear(); }

int EditEngine::EmSetReadOnly(bool value) {
  SetReadOnly(value);
  return 1;
}

int EditEngine::EmGetLine(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  // Copies from the start of the whole text, line breaks included, and adds no closing zero, so
  // the caller must use the returned count.
  const int n = std::min(Length(), size);
  std::memcpy(buffer, text_.data(), size_t(n));
  return n;
}
