// The edit engine driven by a byte-coded sequence of operations. After each step: the caret
// and the selection lie inside the text; no insertion grows the text past a MaxLength above 0;
// Undo gives back the text from before the undone step; and the inverse record it leaves on
// the redo stack, applied to the text, gives back the text from before the Undo.
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "widgets/editors/EditEngine.h"

namespace {

struct FuzzHost : EditHost {
  uint8_t keyState = kKeyStateInsert;
  std::string clipboard;
  int filter = 0;  // 0 accepts, 1 refuses insertions, 2 refuses everything
  bool widen = false;
  EditEngine* engine = nullptr;
  // The text as each change began.
  std::vector<std::string> textsBefore;

  bool BackspaceWidens() override { return widen; }
  void BeforeChange() override { textsBefore.push_back(engine->Text()); }
  bool FilterInsert(int, int, std::string& text) override {
    return filter == 0 || (filter == 1 && text.empty());
  }
  void DoChange(int at) override {
    FUZZ_CHECK(at >= 1 && at <= engine->Length() + 1);
    Positions();
  }
  void AfterChange() override { Positions(); }
  uint8_t KeyState() const override { return keyState; }
  void SetKeyState(uint8_t state) override { keyState = state; }
  // Pasting copies of the whole text doubles it: past a few thousand bytes the clipboard is
  // empty.
  std::string ClipboardText() override { return engine->Length() > 4000 ? "" : clipboard; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }

  void Positions() const {
    const EditEngine& e = *engine;
    FUZZ_CHECK(e.Caret() >= 1 && e.Caret() <= e.Length() + 1);
    FUZZ_CHECK(e.SelStart() >= 1 && e.SelLength() >= 0);
    FUZZ_CHECK(e.SelStart() + e.SelLength() <= e.Length() + 1);
  }
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
    return int32_t(v);
  }
  std::string Text() {
    const size_t n = Byte() % 12;
    std::string s;
    for (size_t i = 0; i < n && !Empty(); ++i) s += char(Byte());
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

const TOWDUndoRecord* Newest(const TOWDDynLIFOBuffer& stack) {
  const TOWDBufferBlock* newest = nullptr;
  TOWDBufferCursor c;
  for (stack.First(c); !stack.IsEnd(c); stack.Next(c)) newest = stack.GetItem(c);
  return static_cast<const TOWDUndoRecord*>(newest);
}

constexpr EditKey kKeys[] = {EditKey::Left,   EditKey::Right,  EditKey::Home,
                             EditKey::End,    EditKey::Backspace, EditKey::Delete,
                             EditKey::Insert, EditKey::Escape, EditKey::Enter,
                             EditKey::A,      EditKey::C,      EditKey::V,
                             EditKey::X};

}  // namespace

TARNEL_FUZZ_TARGET {
  FuzzHost host;
  EditEngine e(host);
  host.engine = &e;
  Input in(data, size);
  // The text from before each step the undo stack holds, oldest first.
  std::vector<std::string> undoTexts;

  for (int steps = 0; !in.Empty() && steps < 400; ++steps) {
    const std::string before = e.Text();
    const int undoCount = e.UndoStack().Count();
    host.textsBefore.clear();
    const uint8_t op = in.Byte() % 20;
    bool undo = false;
    bool setText = false;
    switch (op) {
      case 0: {  // typing, CR and LF included
        const uint8_t b = in.Byte();
        e.TypeChar(b % 4 == 0 ? "\r\n\n\r"[b / 4 % 4] : char(b));
        break;
      }
      case 1:
      case 2: {  // a key with Shift, Ctrl and Alt from the next byte
        const uint8_t b = in.Byte();
        const uint8_t mods = uint8_t((b >> 4) & 0x0E);
        host.keyState = uint8_t((host.keyState & kKeyStateInsert) | mods);
        e.KeyDown(kKeys[b % std::size(kKeys)]);
        host.keyState &= kKeyStateInsert;
        break;
      }
      case 3: {
        const int a = in.Int();
        const int b = in.Int();
        e.EmSetSel(a, b);
        break;
      }
      case 4: {
        const int index = in.Byte() % 6;
        e.SetInteger(index, index == 0 ? in.Byte() % 16 : in.Int());
        break;
      }
      case 5:
        e.SetMaxLength(in.Byte() % 16);
        break;
      case 6:
        e.KeyDown(EditKey::Insert);
        break;
      case 7:
        e.SetReadOnly(!e.ReadOnly());
        break;
      case 8:
        e.CutToClipboard();
        break;
      case 9:
        e.CopyToClipboard();
        break;
      case 10:
        e.PasteFromClipboard();
        break;
      case 11:
        setText = true;
        e.SetText(in.Text());
        break;
      case 12:
        undo = true;
        e.Undo();
        break;
      case 13:
        host.filter = in.Byte() % 3;
        break;
      case 14:
        host.clipboard = in.Text();
        break;
      case 15:
        if (in.Byte() & 1) e.SelectWord(); else e.SelectAll();
        break;
      case 16: {  // a press, a drag and a release or a cancelled press
        const int press = in.Byte() % 20;
        const int to = in.Byte() % 20;
        e.MousePress(press);
        e.MouseSelectTo(to);
        if (in.Byte() & 1) e.DropSelection(in.Byte() % 20); else e.CancelSelectionDrag();
        break;
      }
      case 17:
        e.EmReplaceSel(in.Byte() & 1, in.Text());
        break;
      case 18:
        host.widen = !host.widen;
        break;
      case 19:
        e.DeleteSelection();
        break;
    }
    host.Positions();

    const int maxLength = e.MaxLength();
    if (!undo && !setText && maxLength > 0 && e.Length() > maxLength)
      FUZZ_CHECK(e.Length() <= int(before.size()));

    const int count = e.UndoStack().Count();
    if (undo && count == undoCount - 1) {
      FUZZ_CHECK(!undoTexts.empty());
      FUZZ_CHECK(e.Text() == undoTexts.back());
      undoTexts.pop_back();
      const TOWDUndoRecord* inverse = Newest(e.RedoStack());
      FUZZ_CHECK(inverse != nullptr);
      std::string redone = e.Text();
      FUZZ_CHECK(inverse->Position >= 1 && inverse->Position <= int(redone.size()) + 1);
      redone.replace(size_t(inverse->Position - 1), inverse->Inserted.size(), inverse->Deleted);
      FUZZ_CHECK(redone == before);
    } else if (count == 0) {
      undoTexts.clear();
    } else if (count > undoCount) {
      const size_t added = size_t(count - undoCount);
      FUZZ_CHECK(host.textsBefore.size() >= added);
      for (size_t i = host.textsBefore.size() - added; i < host.textsBefore.size(); ++i)
        undoTexts.push_back(host.textsBefore[i]);
    } else {
      FUZZ_CHECK(count == undoCount);
    }
    FUZZ_CHECK(int(undoTexts.size()) == count);
  }
  return 0;
}
