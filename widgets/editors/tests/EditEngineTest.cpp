/*
 * Drives the edit engine without a window and compares text, caret, selection, hook calls and the
 * undo and redo records it leaves. A recording host answers the engine from plain fields and logs
 * what it is told. A table row gives a start state, a script and the expected outcome; one
 * parameterized test plays it and checks the positions after each script word. Set-up fires hooks
 * too, so the log is cleared before the script. Separate tests cover copy buffers, shared key
 * state and hook timing. Positions count from 1, except in the EM_ style selection calls, which
 * count from 0.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "widgets/editors/EditEngine.h"

namespace {

// How the test host's FilterInsert answers.
enum class Filter { Accept, RefuseAll, RefuseInsertions, Upper };

// A host that records what the engine tells it (the changes, not the repaints and caret
// moves), with a key-state byte and a clipboard of its own.
struct RecordingHost : EditHost {
  // Holds the insert-mode bit next to the shift, ctrl and alt bits. Insert mode is on at the
  // start; with a value of 0 a typed x turns abc into xbc instead of xabc.
  uint8_t keyState = kKeyStateInsert;
  std::string clipboard;
  std::vector<std::string> events;
  Filter filter = Filter::Accept;
  bool widen = false;
  bool caretToEnd = false;
  // The character that KeyPress turns into 0; the default of 0 changes no key.
  char zeroKey = 0;
  TEditCharCase charCase = TEditCharCase::ecNormal;

  // Writes CR and LF as visible escapes, so that a deleted b with its line break reads 'b\r\n' in
  // the log. Other bytes go through unchanged, so expected strings with such bytes need them raw.
  static std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
      if (c == '\r') out += "\\r";
      else if (c == '\n') out += "\\n";
      else out += c;
    }
    return out + "'";
  }

  // Asked on a backspace with a selection. If true, the character before the selection goes too:
  // Abc with c selected leaves A instead of Ab.
  bool BackspaceWidens() override { return widen; }
  // Logged once a change is certain. A refused insertion leaves no "before" in the log, which is
  // how the rows prove that a refusal has no side effect.
  void BeforeChange() override { events.push_back("before"); }
  void AfterChange() override { events.push_back("after"); }
  // Decides on a change before it happens and may rewrite the text in place. Calls are not logged,
  // so they don't show in the expected events. Deletions are passed through here as well, so
  // RefuseAll also stops Backspace, Delete and cut.
  bool FilterInsert(int, int, std::string& text) override {
    switch (filter) {
      case Filter::Accept: return true;
      case Filter::RefuseAll: return false;
      // A deletion comes with an empty text, so it passes while real insertions are refused. This
      // lets a drag move delete its text and then fail to insert it, after which the engine has to
      // put the text back.
      case Filter::RefuseInsertions: return text.empty();
      case Filter::Upper:
        // The cast is needed because toupper is undefined for negative values, and a plain char
        // above 0x7F may be negative.
        for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
        return true;
    }
    return true;
  }
  // Called while the text is still there, with the position and the characters about to go, after
  // any widening or completion of a CR LF pair.
  void BeforeDelete(int position, const std::string& text) override {
    events.push_back("delete " + std::to_string(position) + " " + Quoted(text));
  }
  // Gets the place of the change, not the caret: pasting xyz at 2 logs "change 2", while the caret
  // ends at 5.
  void DoChange(int at) override { events.push_back("change " + std::to_string(at)); }
  void TextReplaced() override { events.push_back("replaced"); }
  void ModifiedChanged() override { events.push_back("modified"); }
  uint8_t KeyState() const override { return keyState; }
  // The engine writes the byte back through the host instead of keeping it, so two engines on one
  // host share insert mode. The log therefore shows which changes the engine made itself.
  void SetKeyState(uint8_t state) override {
    keyState = state;
    events.push_back("keystate " + std::to_string(state));
  }
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardText(const std::string& text) override {
    clipboard = text;
    events.push_back("clipboard " + Quoted(text));
  }
  TEditCharCase CharCase() const override { return charCase; }
  bool CaretToEnd() const override { return caretToEnd; }
  void MoveToNextControl() override { events.push_back("next"); }
  // Logs the key as an unsigned number, so byte 0xE9 reads 233 and not a negative value. The key
  // comes by reference: setting it to 0 makes the engine insert nothing.
  void KeyPress(char& key) override {
    events.push_back("keypress " + std::to_string(static_cast<unsigned char>(key)));
    if (key == zeroKey) key = 0;
  }
};

// The separator goes in when something has been written before, so an empty list gives an empty
// string and matches a row that expects no events.
std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// Records oldest first as "position 'deleted'>'inserted' cCaret sStart+Length", the caret
// and selection being those from before the step.
std::string Records(const TOWDDynLIFOBuffer& stack) {
  std::vector<std::string> out;
  TOWDBufferCursor c;
  // First, IsEnd and Next walk the stack from the oldest record to the newest, so the last part of
  // the result is the step that the next undo takes back.
  for (stack.First(c); !stack.IsEnd(c); stack.Next(c)) {
    // The cast is correct for the undo and redo stacks only; do not pass a stack that holds other
    // items.
    const auto* r = static_cast<const TOWDUndoRecord*>(stack.GetItem(c));
    // The record keeps the length next to the text, and the two must agree in every record that a
    // row leaves behind.
    EXPECT_EQ(r->InsertedLength, int(r->Inserted.size()));
    // Typing x over a selected abc gives 1 'abc'>'x' c4 s1+3: at position 1 abc became x, with the
    // caret at 4 and three characters selected from 1 before the step.
    out.push_back(std::to_string(r->Position) + " " + RecordingHost::Quoted(r->Deleted) + ">" +
                  RecordingHost::Quoted(r->Inserted) + " c" + std::to_string(r->Caret) + " s" +
                  std::to_string(r->SelStart) + "+" + std::to_string(r->SelLength));
  }
  return Join(out, " | ");
}

// "\r", "\n" and "\xHH" in script arguments and texts.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is copied as it is.
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char e = s[++i];
      // Script words are split at white space, so a space inside an argument has to be written as
      // \s. An escape without a meaning of its own gives the character after the backslash.
      if (e == 'r') out += '\r';
      else if (e == 'n') out += '\n';
      else if (e == 's') out += ' ';
      else if (e == 'x' && i + 2 < s.size()) {
        // Reads exactly two hex digits, so \xff1 is byte 0xFF followed by the character 1, unlike
        // in a C++ literal, where the 1 would belong to the number.
        out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        // Skips the two digits; the loop's own increment then steps past the second one.
        i += 2;
      } else out += e;
    } else {
      out += s[i];
    }
  }
  return out;
}

// States the rule the engine keeps between calls: the caret lies from 1 to Length + 1, and a
// selection may end at Length + 1 but not beyond. For abc the caret may be 4, and a selection from
// 2 may be 2 long, since 2 + 2 = 4.
void CheckPositions(const EditEngine& e) {
  EXPECT_GE(e.Caret(), 1);
  EXPECT_LE(e.Caret(), e.Length() + 1);
  EXPECT_GE(e.SelStart(), 1);
  EXPECT_GE(e.SelLength(), 0);
  EXPECT_LE(e.SelStart() + e.SelLength(), e.Length() + 1);
}

// Script words:
//   keys, with modifier prefixes S- C- A- (e.g. S-Right, CA-A): Left Right Home End BS Enter
//   Esc Ins Del A C V X; the modifiers are in the key state for that key only.
//   t:TEXT types each byte; mods:SCA stores the modifiers through the engine.
//   undo copy cut paste selall clearall delsel word clearundo emptyundo cancel
//   caret:N selstart:N sellen:N maxlen:N settext:T replace:T replace0:T (EM_REPLACESEL with
//   canUndo 0) setsel:A,B ro:0|1 press:N drag:N drop:N
void RunScript(EditEngine& e, RecordingHost& host, const std::string& script) {
  std::istringstream words(script);
  std::string w;
  while (words >> w) {
    // The first colon splits the word, so an argument may hold more colons. Without a colon substr
    // takes the whole word as the verb and the argument stays empty.
    const size_t colon = w.find(':');
    const std::string verb = w.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : Unescape(w.substr(colon + 1));
    // Parsed on demand, because std::stoi throws on text that is no number, and many verbs have no
    // argument or one that is text.
    const auto n = [&] { return std::stoi(arg); };
    if (verb == "t") {
      // Each byte is typed by itself and makes its own undo step, so t:ab followed by undo leaves
      // a.
      for (char c : arg) e.TypeChar(c);
    } else if (verb == "mods") {
      // Letters that are absent release their modifier, so an empty argument releases the three.
      // Repeating the same state logs nothing: S, S and then none gives keystate 3 and keystate 1.
      e.SetModifiers(arg.find('S') != std::string::npos, arg.find('C') != std::string::npos,
                     arg.find('A') != std::string::npos);
    } else if (verb == "undo") {
      // An undone step goes to the redo stack with its sides swapped and the caret from before the
      // undo. 1 'abc'>'x' c4 s1+3 turns into 1 'x'>'abc' c2 s2+0. In read-only mode the record
      // stays where it is and can be undone later.
      e.Undo();
    } else if (verb == "copy") {
      e.CopyToClipboard();
    } else if (verb == "cut") {
      // The log shows the deletion before the clipboard, so a cut that is refused leaves the old
      // clipboard text alone.
      e.CutToClipboard();
    } else if (verb == "paste") {
      // Line breaks are brought to CR LF before the insertion, which is one undo step. The 6
      // characters x, LF, y, CR, z and CR LF count as 7 bytes and become 9, so the caret ends at
      // 10.
      e.PasteFromClipboard();
    } else if (verb == "selall") {
      e.SelectAll();
    } else if (verb == "clearall") {
      // The record keeps a selection of the whole text, as in 1 'abc'>'' c1 s1+3, so undoing it
      // selects the text again.
      e.ClearAll();
    } else if (verb == "delsel") {
      e.DeleteSelection();
    } else if (verb == "word") {
      // Selects the word around the caret and leaves the caret in place: in ab cd ef with the
      // caret at 5 the selection starts at 4 and is 2 long.
      e.SelectWord();
    } else if (verb == "clearundo") {
      e.ClearUndo();
    } else if (verb == "emptyundo") {
      e.EmEmptyUndoBuffer();
    } else if (verb == "cancel") {
      // Ends a drag that a press began. After it a drop moves nothing, and the selection stays as
      // it was.
      e.CancelSelectionDrag();
    } else if (verb == "caret") {
      e.SetCaret(n());
    } else if (verb == "selstart") {
      // Limited to the text: 10 in abc becomes 4. The caret stays where it is.
      e.SetSelStart(n());
    } else if (verb == "sellen") {
      // Cut off at the end of the text: from 2 in abc, 99 becomes 2. A length of 0 puts the
      // selection start back at the caret.
      e.SetSelLength(n());
    } else if (verb == "maxlen") {
      e.SetMaxLength(n());
    } else if (verb == "settext") {
      // A text that equals the current one does nothing. A different one empties both undo stacks
      // and puts caret and selection at 1, but leaves the modified flag as it was.
      e.SetText(arg);
    } else if (verb == "replace") {
      e.EmReplaceSel(true, arg);
    } else if (verb == "replace0") {
      // This form also empties the redo stack: after t:d and undo, a redo record is waiting, and
      // it is gone after the replacement.
      e.EmReplaceSel(false, arg);
    } else if (verb == "setsel") {
      const size_t comma = arg.find(',');
      // Offsets count from 0 and the caret goes to the first one. In abcde, 1,3 gives caret 2 and
      // 3,1 gives caret 4, both with two characters selected from 2. An end of -1 means the end of
      // the text; a start of -1 clears the selection and keeps the caret.
      e.EmSetSel(std::stoi(arg.substr(0, comma)), std::stoi(arg.substr(comma + 1)));
    } else if (verb == "ro") {
      e.SetReadOnly(n() != 0);
    } else if (verb == "press") {
      // A press inside the selection keeps it and prepares a move; elsewhere it sets the anchor
      // for a new selection. The caret goes to the pressed place in both cases.
      e.MousePress(n());
    } else if (verb == "drag") {
      // The anchor stays where the press was. With press 3, drag 5 and drag 1 the selection turns
      // round and covers 1 and 2, with the caret at 1.
      e.MouseSelectTo(n());
    } else if (verb == "drop") {
      // The move is a deletion followed by an insertion, thus two undo steps. Moving bc in abcdef
      // to 6 first leaves adef, and the target shrinks by 2 to 4, which gives adebcf.
      e.DropSelection(n());
    } else {
      uint8_t mods = 0;
      std::string key = w;
      const size_t dash = w.find('-');
      // No key name contains a dash, so what stands before one is a list of modifier letters. A
      // letter other than S or C counts as Alt.
      if (dash != std::string::npos) {
        for (char m : w.substr(0, dash))
          mods |= m == 'S' ? kKeyStateShift : m == 'C' ? kKeyStateCtrl : kKeyStateAlt;
        key = w.substr(dash + 1);
      }
      static const std::pair<const char*, EditKey> kKeys[] = {
          {"Left", EditKey::Left}, {"Right", EditKey::Right},   {"Home", EditKey::Home},
          {"End", EditKey::End},   {"BS", EditKey::Backspace},  {"Enter", EditKey::Enter},
          {"Esc", EditKey::Escape}, {"Ins", EditKey::Insert},   {"Del", EditKey::Delete},
          {"A", EditKey::A},       {"C", EditKey::C},           {"V", EditKey::V},
          {"X", EditKey::X}};
      EditKey k = EditKey::None;
      for (const auto& [name, value] : kKeys)
        if (key == name) k = value;
      // ASSERT_NE returns from RunScript, so a misspelt word fails the test and the rest of the
      // script does not run.
      ASSERT_NE(k, EditKey::None) << "unknown script word " << w;
      // Keeps the insert bit, which lasts from key to key, and replaces the modifiers. The byte is
      // written directly, not through SetKeyState, so the log shows only the engine's own changes.
      host.keyState = uint8_t((host.keyState & kKeyStateInsert) | mods);
      e.KeyDown(k);
      // Releases the modifiers but takes the insert bit as KeyDown left it. That is why Ins
      // followed by t:x overwrites: the bit was cleared by the key and stays cleared.
      host.keyState &= kKeyStateInsert;
    }
    CheckPositions(e);
  }
}

// One case of the table. Rows name just the fields that differ from these defaults, and designated
// initializers must follow the order of declaration, so a new field belongs where the rows can
// still name it in turn. The expected fields are compared in each case, so a row that leaves one
// out demands the default.
struct Row {
  const char* name;
  // Start state.
  const char* text = "";
  int caret = 1;
  int selStart = 0;  // 0: no selection, at the caret
  int selLength = 0;
  uint8_t keyState = kKeyStateInsert;
  // 0 means no limit. The limit applies to the length after the change: replacing b in abc by xy
  // gives 3 - 1 + 2 = 4, which fits a limit of 4 and is refused at 3. Deletions pass even when the
  // text is already too long.
  int maxLength = 0;
  const char* clipboard = "";
  Filter filter = Filter::Accept;
  bool widen = false;
  // Makes select all move the caret to the end; with false the caret stays.
  bool caretToEnd = false;
  bool tabOnEnter = false;
  // Refuses edits, yet a typed character still reaches KeyPress, and moving, selecting and copying
  // go on working.
  bool readOnly = false;
  // If false, the engine takes the shift bit out of the key state and the arrow key just moves the
  // caret.
  bool selectionAllowed = true;
  // Differs from readOnly in that a typed character does not even reach KeyPress. Copying still
  // works.
  bool inputEnabled = true;
  char zeroKey = 0;
  TEditCharCase charCase = TEditCharCase::ecNormal;
  const char* script = "";
  // Expected.
  const char* wantText = "";
  // Has to be given when the caret ends elsewhere than at 1, even if the script doesn't move it.
  int wantCaret = 1;
  int wantSelStart = 1;
  int wantSelLength = 0;
  // Undo does not reset the flag, so a row that undoes its one change still expects true.
  bool wantModified = false;
  // The log joined with ", ". Left empty, it demands that the script fired no hook that the host
  // logs, which is what the rows for refused edits rely on.
  const char* wantEvents = "";
  // Oldest first, in the format of Records, parts joined with " | ". Left empty, the undo stack
  // must be empty.
  const char* wantUndo = "";
  const char* wantRedo = "";
};

// Rows are grouped by subject, and each is played on a fresh host and engine, so their order does
// not matter. CR LF counts as one character when moving and deleting: in a, CR, LF, b, Backspace
// at 4 deletes from 2, and an insertion at 3 goes to 2, before the pair. A selection that ends on
// the CR takes the LF as well. A lone CR or LF is an ordinary character.
const Row kRows[] = {
    // Setting the text.
    {.name = "the same text fires nothing", .text = "abc", .script = "settext:abc",
     .wantText = "abc"},
    {.name = "a text longer than MaxLength is cut", .maxLength = 3, .script = "settext:abcdef",
     .wantText = "abc", .wantEvents = "replaced"},
    {.name = "a new text empties both stacks", .text = "1", .caret = 2,
     .script = "t:5 settext:16 undo", .wantText = "16", .wantModified = true,
     .wantEvents = "keypress 53, before, modified, change 2, after, replaced"},
    {.name = "a new text resets caret and selection", .text = "abc", .caret = 3, .selStart = 2,
     .selLength = 2, .script = "settext:xy", .wantText = "xy", .wantEvents = "replaced"},

    // Typing and undo.
    {.name = "a typed character replaces the selection", .text = "abc", .caret = 4,
     .selStart = 1, .selLength = 3, .script = "t:x", .wantText = "x", .wantCaret = 2,
     .wantSelStart = 2, .wantModified = true,
     .wantEvents = "keypress 120, before, delete 1 'abc', modified, change 1, after",
     .wantUndo = "1 'abc'>'x' c4 s1+3"},
    {.name = "undo selects the replaced text again; a second undo does nothing", .text = "abc",
     .caret = 4, .selStart = 1, .selLength = 3, .script = "t:x undo undo", .wantText = "abc",
     .wantCaret = 4, .wantSelStart = 1, .wantSelLength = 3, .wantModified = true,
     .wantEvents = "keypress 120, before, delete 1 'abc', modified, change 1, after, before, "
                   "delete 1 'x', change 1, after",
     .wantRedo = "1 'x'>'abc' c2 s2+0"},
    {.name = "overwrite replaces the character at the caret", .text = "abc", .keyState = 0,
     .script = "t:x", .wantText = "xbc", .wantCaret = 2, .wantSelStart = 2, .wantModified = true,
     .wantEvents = "keypress 120, before, delete 1 'a', modified, change 1, after",
     .wantUndo = "1 'a'>'x' c1 s1+0"},
    {.name = "undo of an overwrite gives the character back", .text = "abc", .keyState = 0,
     .script = "t:x undo", .wantText = "abc", .wantModified = true,
     .wantEvents = "keypress 120, before, delete 1 'a', modified, change 1, after, before, "
                   "delete 1 'x', change 1, after",
     .wantRedo = "1 'x'>'a' c2 s2+0"},
    {.name = "overwrite at the end inserts", .text = "ab", .caret = 3, .keyState = 0,
     .script = "t:x", .wantText = "abx", .wantCaret = 4, .wantSelStart = 4, .wantModified = true,
     .wantEvents = "keypress 120, before, modified, change 3, after",
     .wantUndo = "3 ''>'x' c3 s3+0"},
    {.name = "undo of a character typed over CR LF gives the pair back", .text = "a\r\nb",
     .caret = 2, .keyState = 0, .script = "t:x undo", .wantText = "a\r\nb", .wantCaret = 2,
     .wantSelStart = 2, .wantModified = true,
     .wantEvents = "keypress 120, before, delete 2 '\\r\\n', modified, change 2, after, before, "
                   "delete 2 'x', change 2, after",
     .wantRedo = "2 'x'>'\\r\\n' c3 s3+0"},
    {.name = "undo of a backspace in overwrite mode only inserts", .text = "abc", .caret = 3,
     .keyState = 0, .script = "BS undo", .wantText = "abc", .wantCaret = 3, .wantSelStart = 3,
     .wantModified = true,
     .wantEvents = "before, delete 2 'b', modified, change 2, after, before, change 2, after",
     .wantRedo = "2 ''>'b' c2 s2+0"},
    {.name = "undo while read-only does nothing and keeps its record", .text = "abc",
     .caret = 4, .script = "t:x ro:1 undo", .wantText = "abcx", .wantCaret = 5,
     .wantSelStart = 5, .wantModified = true,
     .wantEvents = "keypress 120, before, modified, change 4, after",
     .wantUndo = "4 ''>'x' c4 s4+0"},
    {.name = "the kept record undoes once the edit may change again", .text = "abc", .caret = 4,
     .script = "t:x ro:1 undo ro:0 undo", .wantText = "abc", .wantCaret = 4, .wantSelStart = 4,
     .wantModified = true,
     .wantEvents = "keypress 120, before, modified, change 4, after, before, delete 4 'x', "
                   "change 4, after",
     .wantRedo = "4 'x'>'' c5 s5+0"},
    {.name = "every typed character is one step", .script = "t:ab undo", .wantText = "a",
     .wantCaret = 2, .wantSelStart = 2, .wantModified = true,
     .wantEvents = "keypress 97, before, modified, change 1, after, keypress 98, before, "
                   "change 2, after, before, delete 2 'b', change 2, after",
     .wantUndo = "1 ''>'a' c1 s1+0", .wantRedo = "2 'b'>'' c3 s3+0"},
    {.name = "a new step empties the redo stack", .script = "t:ab undo t:c", .wantText = "ac",
     .wantCaret = 3, .wantSelStart = 3, .wantModified = true,
     .wantEvents = "keypress 97, before, modified, change 1, after, keypress 98, before, "
                   "change 2, after, before, delete 2 'b', change 2, after, keypress 99, "
                   "before, change 2, after",
     .wantUndo = "1 ''>'a' c1 s1+0 | 2 ''>'c' c2 s2+0"},

    // Backspace, Delete and line breaks.
    {.name = "backspace at 1 without a selection does nothing", .text = "abc", .script = "BS",
     .wantText = "abc"},
    {.name = "delete at the end does nothing", .text = "abc", .caret = 4, .script = "Del",
     .wantText = "abc", .wantCaret = 4, .wantSelStart = 4},
    {.name = "backspace removes CR LF as one", .text = "a\r\nb", .caret = 4, .script = "BS",
     .wantText = "ab", .wantCaret = 2, .wantSelStart = 2, .wantModified = true,
     .wantEvents = "before, delete 2 '\\r\\n', modified, change 2, after",
     .wantUndo = "2 '\\r\\n'>'' c4 s4+0"},
    {.name = "delete removes CR LF as one and undo gives it back", .text = "a\r\nb", .caret = 2,
     .script = "Del undo", .wantText = "a\r\nb", .wantCaret = 2, .wantSelStart = 2,
     .wantModified = true,
     .wantEvents = "before, delete 2 '\\r\\n', modified, change 2, after, before, change 2, after",
     .wantRedo = "2 ''>'\\r\\n' c2 s2+0"},
    {.name = "left steps over CR LF", .text = "a\r\nb", .caret = 4, .script = "Left",
     .wantText = "a\r\nb", .wantCaret = 2, .wantSelStart = 2},
    {.name = "right steps over CR LF", .text = "a\r\nb", .caret = 2, .script = "Right",
     .wantText = "a\r\nb", .wantCaret = 4, .wantSelStart = 4},
    {.name = "an insertion between CR and LF goes before the pair", .text = "a\r\nb",
     .caret = 3, .script = "t:x", .wantText = "ax\r\nb", .wantCaret = 3, .wantSelStart = 3,
     .wantModified = true, .wantEvents = "keypress 120, before, modified, change 2, after",
     .wantUndo = "2 ''>'x' c3 s3+0"},
    {.name = "typing before an LF at position 1", .text = "\nab", .script = "t:x",
     .wantText = "x\nab", .wantCaret = 2, .wantSelStart = 2, .wantModified = true,
     .wantEvents = "keypress 120, before, modified, change 1, after",
     .wantUndo = "1 ''>'x' c1 s1+0"},
    {.name = "a lone LF is an ordinary character", .text = "a\nb", .caret = 3,
     .script = "Left Del", .wantText = "ab", .wantCaret = 2, .wantSelStart = 2,
     .wantModified = true, .wantEvents = "before, delete 2 '\\n', modified, change 2, after",
     .wantUndo = "2 '\\n'>'' c2 s2+0"},
    {.name = "an LF at position 1 is deleted alone", .text = "\nab", .script = "Del",
     .wantText = "ab", .wantModified = true,
     .wantEvents = "before, delete 1 '\\n', modified, change 1, after",
     .wantUndo = "1 '\\n'>'' c1 s1+0"},
    {.name = "a CR at the end is deleted alone", .text = "ab\r", .caret = 4, .script = "BS",
     .wantText = "ab", .wantCaret = 3, .wantSelStart = 3, .wantModified = true,
     .wantEvents = "before, delete 3 '\\r', modified, change 3, after",
     .wantUndo = "3 '\\r'>'' c4 s4+0"},
    {.name = "a selection ending on CR takes its LF", .text = "ab\r\nc", .caret = 4,
     .selStart = 2, .selLength = 2, .script = "Del", .wantText = "ac", .wantCaret = 2,
     .wantSelStart = 2, .wantModified = true,
     .wantEvents = "before, delete 2 'b\\r\\n', modified, change 2, after",
     .wantUndo = "2 'b\\r\\n'>'' c4 s2+2"},
    {.name = "backspace deletes the selection only", .text = "Abc", .caret = 4, .selStart = 3,
     .selLength = 1, .script = "BS", .wantText = "Ab", .wantCaret = 3, .wantSelStart = 3,
     .wantModified = true, .wantEvents = "before, delete 3 'c', modified, change 3, after",
     .wantUndo = "3 'c'>'' c4 s3+1"},
    {.name = "a companion that widens takes the character before the selection", .text = "Abc",
     .caret = 4, .selStart = 3, .selLength = 1, .widen = true, .script = "BS", .wantText = "A",
     .wantCaret = 2, .wantSelStart = 2, .wantModified = true,
     .wantEvents = "before, delete 2 'bc', modified, change 2, after",
     .wantUndo = "2 'bc'>'' c4 s3+1"},
    {.name = "widening stops at position 1", .text = "abc", .caret = 2, .selStart = 1,
     .selLength = 1, .widen = true, .script = "BS", .wantText = "bc", .wantModified = true,
     .wantEvents = "before, delete 1 'a', modified, change 1, after",
     .wantUndo = "1 'a'>'' c2 s1+1"},
    {.name = "delete with a selection deletes it", .text = "abcd", .caret = 2, .selStart = 2,
     .selLength = 2, .script = "Del", .wantText = "ad", .wantCaret = 2, .wantSelStart = 2,
     .wantModified = true, .wantEvents = "before, delete 2 'bc', modified, change 2, after",
     .wantUndo = "2 'bc'>'' c2 s2+2"},

    // MaxLength and the filter refuse without a trace.
    {.name = "an insertion beyond MaxLength is refused and undo has nothing", .text = "abc",
     .caret = 2, .maxLength = 3, .script = "t:x undo", .wantText = "abc", .wantCaret = 2,
     .wantSelStart = 2, .wantEvents = "keypress 120"},
    {.name = "a paste beyond MaxLength keeps the selection", .text = "abc", .caret = 3,
     .selStart = 2, .selLength = 1, .maxLength = 3, .clipboard = "xy", .script = "C-V",
     .wantText = "abc", .wantCaret = 3, .wantSelStart = 2, .wantSelLength = 1},
    {.name = "a paste that fits MaxLength", .text = "abc", .caret = 3, .selStart = 2,
     .selLength = 1, .maxLength = 4, .clipboard = "xy", .script = "C-V", .wantText = "axyc",
     .wantCaret = 4, .wantSelStart = 4, .wantModified = true,
     .wantEvents = "before, delete 2 'b', modified, change 2, after",
     .wantUndo = "2 'b'>'xy' c3 s2+1"},
    {.name = "a refusing filter changes nothing", .text = "abc", .caret = 3, .selStart = 2,
     .selLength = 1, .clipboard = "yz", .filter = Filter::RefuseAll,
     .script = "t:x C-V BS Del C-X", .wantText = "abc", .wantCaret = 3, .wantSelStart = 2,
     .wantSelLength = 1, .wantEvents = "keypress 120"},
    {.name = "the filter may change the text", .text = "ab", .caret = 3,
     .filter = Filter::Upper, .script = "t:x", .wantText = "abX", .wantCaret = 4,
     .wantSelStart = 4, .wantModified = true,
     .wantEvents = "keypress 120, before, modified, change 3, after",
     .wantUndo = "3 ''>'X' c3 s3+0"},
    {.name = "a deletion is never refused by MaxLength", .text = "abcdef", .caret = 7,
     .maxLength = 3, .script = "BS", .wantText = "abcde", .wantCaret = 6, .wantSelStart = 6,
     .wantModified = true, .wantEvents = "before, delete 6 'f', modified, change 6, after",
     .wantUndo = "6 'f'>'' c7 s7+0"},

    // Selection by keys and words.
    {.name = "shift+right twice selects two", .text = "abcd", .caret = 2,
     .script = "S-Right S-Right", .wantText = "abcd", .wantCaret = 4, .wantSelStart = 2,
     .wantSelLength = 2},
    {.name = "shift+left shrinks the selection", .text = "abcd", .caret = 2,
     .script = "S-Right S-Right S-Left", .wantText = "abcd", .wantCaret = 3, .wantSelStart = 2,
     .wantSelLength = 1},
    {.name = "shift+home from inside the selection", .text = "abcd", .caret = 2,
     .script = "S-Right S-Right S-Left S-Home", .wantText = "abcd", .wantCaret = 1,
     .wantSelStart = 1, .wantSelLength = 1},
    {.name = "shift+end from the start of a selection turns round", .text = "abcd", .caret = 4,
     .script = "S-Left S-Left S-End", .wantText = "abcd", .wantCaret = 5, .wantSelStart = 4,
     .wantSelLength = 1},
    {.name = "a move without shift clears the selection", .text = "abcd", .caret = 2,
     .script = "S-Right S-Right Left", .wantText = "abcd", .wantCaret = 3, .wantSelStart = 3},
    {.name = "right at the end without shift clears the selection", .text = "ab", .caret = 3,
     .selStart = 1, .selLength = 2, .script = "Right", .wantText = "ab", .wantCaret = 3,
     .wantSelStart = 3},
    {.name = "left at 1 with shift keeps the selection", .text = "ab", .caret = 1,
     .selStart = 1, .selLength = 2, .script = "S-Left", .wantText = "ab", .wantCaret = 1,
     .wantSelStart = 1, .wantSelLength = 2},
    {.name = "escape clears the selection", .text = "abc", .caret = 3, .selStart = 1,
     .selLength = 2, .script = "Esc", .wantText = "abc", .wantCaret = 3, .wantSelStart = 3},
    {.name = "without selection allowed shift is dropped from the key state", .text = "ab",
     .selectionAllowed = false, .script = "S-Right", .wantText = "ab", .wantCaret = 2,
     .wantSelStart = 2, .wantEvents = "keystate 1"},
    {.name = "home goes after the previous LF", .text = "ab\r\ncd", .caret = 6,
     .script = "Home", .wantText = "ab\r\ncd", .wantCaret = 5, .wantSelStart = 5},
    {.name = "ctrl+home goes to 1", .text = "ab\r\ncd", .caret = 6, .script = "C-Home",
     .wantText = "ab\r\ncd"},
    {.name = "shift+end selects to the next CR", .text = "ab\r\ncd", .script = "S-End",
     .wantText = "ab\r\ncd", .wantCaret = 3, .wantSelStart = 1, .wantSelLength = 2},
    {.name = "ctrl+left goes to the previous word", .text = "ab cd", .caret = 6,
     .script = "C-Left", .wantText = "ab cd", .wantCaret = 3, .wantSelStart = 3},
    {.name = "ctrl+right goes to the next word", .text = "ab cd", .caret = 3,
     .script = "C-Right", .wantText = "ab cd", .wantCaret = 6, .wantSelStart = 6},
    {.name = "a double click selects the word", .text = "ab cd ef", .caret = 5,
     .script = "word", .wantText = "ab cd ef", .wantCaret = 5, .wantSelStart = 4,
     .wantSelLength = 2},
    {.name = "the first word", .text = "ab cd", .caret = 2, .script = "word",
     .wantText = "ab cd", .wantCaret = 2, .wantSelStart = 1, .wantSelLength = 2},
    {.name = "a word on an empty text selects nothing", .script = "word"},

    // Select all and the clipboard.
    {.name = "ctrl+a selects all with the caret at the end", .text = "abcd", .caret = 2,
     .caretToEnd = true, .script = "C-A", .wantText = "abcd", .wantCaret = 5,
     .wantSelStart = 1, .wantSelLength = 4},
    {.name = "ctrl+alt+a does nothing", .text = "abcd", .caret = 2, .caretToEnd = true,
     .script = "CA-A", .wantText = "abcd", .wantCaret = 2, .wantSelStart = 2},
    {.name = "ctrl+c copies the selection", .text = "abcd", .caret = 4, .selStart = 2,
     .selLength = 2, .script = "C-C", .wantText = "abcd", .wantCaret = 4, .wantSelStart = 2,
     .wantSelLength = 2, .wantEvents = "clipboard 'bc'"},
    {.name = "ctrl+x cuts the selection", .text = "abcd", .caret = 4, .selStart = 2,
     .selLength = 2, .script = "C-X", .wantText = "ad", .wantCaret = 2, .wantSelStart = 2,
     .wantModified = true,
     .wantEvents = "before, delete 2 'bc', modified, change 2, after, clipboard 'bc'",
     .wantUndo = "2 'bc'>'' c4 s2+2"},
    {.name = "ctrl+v pastes as one step", .text = "ad", .caret = 2, .clipboard = "xyz",
     .script = "C-V", .wantText = "axyzd", .wantCaret = 5, .wantSelStart = 5,
     .wantModified = true, .wantEvents = "before, modified, change 2, after",
     .wantUndo = "2 ''>'xyz' c2 s2+0"},
    {.name = "copy and cut without a selection keep the clipboard", .text = "abcd", .caret = 2,
     .clipboard = "kept", .script = "C-C C-X copy cut C-Ins S-Del", .wantText = "abcd",
     .wantCaret = 2, .wantSelStart = 2},
    {.name = "pasted line breaks become CR LF", .clipboard = "x\ny\rz\r\n", .script = "C-V",
     .wantText = "x\r\ny\r\nz\r\n", .wantCaret = 10, .wantSelStart = 10, .wantModified = true,
     .wantEvents = "before, modified, change 1, after",
     .wantUndo = "1 ''>'x\\r\\ny\\r\\nz\\r\\n' c1 s1+0"},
    {.name = "copied CR LF become LF", .text = "a\r\nb", .caret = 5, .selStart = 1,
     .selLength = 4, .script = "C-C", .wantText = "a\r\nb", .wantCaret = 5, .wantSelStart = 1,
     .wantSelLength = 4, .wantEvents = "clipboard 'a\\nb'"},
    {.name = "an empty clipboard pastes nothing", .text = "abc", .caret = 3, .selStart = 1,
     .selLength = 2, .script = "C-V", .wantText = "abc", .wantCaret = 3, .wantSelStart = 1,
     .wantSelLength = 2},
    {.name = "clear all empties the text in one step", .text = "abc", .script = "clearall",
     .wantText = "", .wantModified = true,
     .wantEvents = "before, delete 1 'abc', modified, change 1, after",
     .wantUndo = "1 'abc'>'' c1 s1+3"},

    // Insert and the key state.
    {.name = "insert toggles overwrite mode", .text = "ab", .script = "Ins t:x",
     .wantText = "xb", .wantCaret = 2, .wantSelStart = 2, .wantModified = true,
     .wantEvents = "keystate 0, keypress 120, before, delete 1 'a', modified, change 1, after",
     .wantUndo = "1 'a'>'x' c1 s1+0"},
    {.name = "shift+insert pastes and does not toggle", .text = "ab", .clipboard = "z",
     .script = "S-Ins", .wantText = "zab", .wantCaret = 2, .wantSelStart = 2,
     .wantModified = true, .wantEvents = "before, modified, change 1, after",
     .wantUndo = "1 ''>'z' c1 s1+0"},
    {.name = "ctrl+insert copies and does not toggle", .text = "abc", .caret = 3,
     .selStart = 1, .selLength = 2, .script = "C-Ins", .wantText = "abc", .wantCaret = 3,
     .wantSelStart = 1, .wantSelLength = 2, .wantEvents = "clipboard 'ab'"},
    {.name = "alt+insert does nothing", .text = "ab", .script = "A-Ins", .wantText = "ab"},
    {.name = "shift press and release", .script = "mods:S mods:S mods:",
     .wantEvents = "keystate 3, keystate 1"},
    {.name = "ctrl and alt bits", .script = "mods:CA", .wantEvents = "keystate 13"},

    // Edit messages.
    {.name = "EM_SETSEL 0,-1 selects all", .text = "abcde", .script = "setsel:0,-1",
     .wantText = "abcde", .wantSelLength = 5},
    {.name = "EM_SETSEL -1 clears the selection and keeps the caret", .text = "abcde",
     .script = "setsel:1,3 setsel:-1,0", .wantText = "abcde", .wantCaret = 2,
     .wantSelStart = 2},
    {.name = "EM_SETSEL 1,3", .text = "abcde", .script = "setsel:1,3", .wantText = "abcde",
     .wantCaret = 2, .wantSelStart = 2, .wantSelLength = 2},
    {.name = "EM_SETSEL 3,1", .text = "abcde", .script = "setsel:3,1", .wantText = "abcde",
     .wantCaret = 4, .wantSelStart = 2, .wantSelLength = 2},
    {.name = "EM_SETSEL 2,-1 selects to the end", .text = "abcde", .script = "setsel:2,-1",
     .wantText = "abcde", .wantCaret = 3, .wantSelStart = 3, .wantSelLength = 3},
    {.name = "EM_SETSEL 0,100 selects all", .text = "abcde", .script = "setsel:0,100",
     .wantText = "abcde", .wantSelLength = 5},
    {.name = "EM_SETSEL beyond the text", .text = "abcde", .script = "setsel:9,7",
     .wantText = "abcde", .wantCaret = 6, .wantSelStart = 6},
    {.name = "EM_SETSEL with a negative start", .text = "abcde", .script = "setsel:-5,2",
     .wantText = "abcde", .wantSelLength = 2},
    {.name = "EM_REPLACESEL is one step", .text = "abc", .caret = 3, .selStart = 2,
     .selLength = 1, .script = "replace:xy", .wantText = "axyc", .wantCaret = 4,
     .wantSelStart = 4, .wantModified = true,
     .wantEvents = "before, delete 2 'b', modified, change 2, after",
     .wantUndo = "2 'b'>'xy' c3 s2+1"},
    {.name = "EM_REPLACESEL without undo empties both stacks", .text = "abc", .caret = 4,
     .script = "t:d undo replace0:xy", .wantText = "abcxy", .wantCaret = 6, .wantSelStart = 6,
     .wantModified = true,
     .wantEvents = "keypress 100, before, modified, change 4, after, before, delete 4 'd', "
                   "change 4, after, before, change 4, after"},
    {.name = "EM_EMPTYUNDOBUFFER empties the undo stack", .script = "t:a emptyundo undo",
     .wantText = "a", .wantCaret = 2, .wantSelStart = 2, .wantModified = true,
     .wantEvents = "keypress 97, before, modified, change 1, after"},

    // Setters clamp.
    {.name = "the selection start setter clamps", .text = "abc", .script = "selstart:10",
     .wantText = "abc", .wantSelStart = 4},
    {.name = "the selection length setter clamps", .text = "abc",
     .script = "selstart:2 sellen:99", .wantText = "abc", .wantSelStart = 2,
     .wantSelLength = 2},
    {.name = "a zero selection length follows the caret", .text = "abc", .caret = 3,
     .selStart = 1, .selLength = 2, .script = "sellen:0", .wantText = "abc", .wantCaret = 3,
     .wantSelStart = 3},
    {.name = "the caret setter clamps", .text = "abc", .script = "caret:99", .wantText = "abc",
     .wantCaret = 4, .wantSelStart = 4},
    {.name = "the caret setter clamps below", .text = "abc", .caret = 3, .script = "caret:-3",
     .wantText = "abc"},

    // Typed characters.
    {.name = "a zeroed key inserts nothing", .text = "ab", .caret = 3, .zeroKey = 'q',
     .script = "t:q", .wantText = "ab", .wantCaret = 3, .wantSelStart = 3,
     .wantEvents = "keypress 113"},
    {.name = "control characters fire the key press only", .text = "ab", .caret = 3,
     .script = "t:\\r t:\\x08 t:\\x1b t:\\x7f", .wantText = "ab", .wantCaret = 3,
     .wantSelStart = 3, .wantEvents = "keypress 13, keypress 8, keypress 27, keypress 127"},
    {.name = "enter with TabOnEnter moves on", .tabOnEnter = true, .script = "Enter C-Enter",
     .wantEvents = "next"},
    {.name = "enter without TabOnEnter does nothing", .script = "Enter"},
    {.name = "upper case", .charCase = TEditCharCase::ecUpperCase,
     .script = "t:a\\xe9\\xff1", .wantText = "A\xc9\x9f" "1", .wantCaret = 5,
     .wantSelStart = 5, .wantModified = true,
     .wantEvents = "keypress 97, before, modified, change 1, after, keypress 233, before, "
                   "change 2, after, keypress 255, before, change 3, after, keypress 49, "
                   "before, change 4, after",
     .wantUndo = "1 ''>'A' c1 s1+0 | 2 ''>'\xc9' c2 s2+0 | 3 ''>'\x9f' c3 s3+0 | "
                 "4 ''>'1' c4 s4+0"},
    {.name = "lower case", .charCase = TEditCharCase::ecLowerCase, .script = "t:\\xc9Z",
     .wantText = "\xe9z", .wantCaret = 3, .wantSelStart = 3, .wantModified = true,
     .wantEvents = "keypress 201, before, modified, change 1, after, keypress 90, before, "
                   "change 2, after",
     .wantUndo = "1 ''>'\xe9' c1 s1+0 | 2 ''>'z' c2 s2+0"},

    // Read-only.
    {.name = "read-only refuses every edit", .text = "abc", .caret = 3, .selStart = 2,
     .selLength = 1, .clipboard = "yz", .readOnly = true,
     .script = "t:x C-V S-Ins C-X S-Del BS Del undo cut paste delsel", .wantText = "abc",
     .wantCaret = 3, .wantSelStart = 2, .wantSelLength = 1, .wantEvents = "keypress 120"},
    {.name = "read-only still moves, selects and copies", .text = "abc", .caret = 3,
     .readOnly = true, .script = "Left S-Right S-Right C-C", .wantText = "abc", .wantCaret = 4,
     .wantSelStart = 2, .wantSelLength = 2, .wantEvents = "clipboard 'bc'"},

    {.name = "with input disabled keys edit nothing while copy works", .text = "abc",
     .caret = 3, .selStart = 2, .selLength = 1, .clipboard = "yz", .inputEnabled = false,
     .script = "t:x C-V S-Ins C-X S-Del BS Del C-C", .wantText = "abc", .wantCaret = 3,
     .wantSelStart = 2, .wantSelLength = 1, .wantEvents = "clipboard 'b'"},

    // Mouse.
    {.name = "a press and a drag select", .text = "abcdef", .script = "press:2 drag:5",
     .wantText = "abcdef", .wantCaret = 5, .wantSelStart = 2, .wantSelLength = 3},
    {.name = "a drag back past the anchor", .text = "abcdef",
     .script = "press:3 drag:5 drag:1", .wantText = "abcdef", .wantSelStart = 1,
     .wantSelLength = 2},
    {.name = "a drag moves the selection in two steps", .text = "abcdef", .caret = 4,
     .selStart = 2, .selLength = 2, .script = "press:3 drop:6", .wantText = "adebcf",
     .wantCaret = 4, .wantSelStart = 4, .wantModified = true,
     .wantEvents = "before, delete 2 'bc', modified, change 2, after, before, change 4, after",
     .wantUndo = "2 'bc'>'' c3 s2+2 | 4 ''>'bc' c4 s4+0"},
    {.name = "a drag moves the selection to the left", .text = "abcdef", .caret = 6,
     .selStart = 4, .selLength = 2, .script = "press:5 drop:2", .wantText = "adebcf",
     .wantCaret = 2, .wantSelStart = 2, .wantModified = true,
     .wantEvents = "before, delete 4 'de', modified, change 4, after, before, change 2, after",
     .wantUndo = "4 'de'>'' c5 s4+2 | 2 ''>'de' c2 s2+0"},
    {.name = "two undos take a drag move back", .text = "abcdef", .caret = 4, .selStart = 2,
     .selLength = 2, .script = "press:3 drop:6 undo undo", .wantText = "abcdef",
     .wantCaret = 3, .wantSelStart = 2, .wantSelLength = 2, .wantModified = true,
     .wantEvents = "before, delete 2 'bc', modified, change 2, after, before, change 4, after, "
                   "before, delete 4 'bc', change 4, after, before, change 2, after",
     .wantRedo = "4 'bc'>'' c4 s4+0 | 2 ''>'bc' c4 s4+0"},
    {.name = "a drop inside the selection only clears it", .text = "abcdef", .caret = 4,
     .selStart = 2, .selLength = 2, .script = "press:3 drop:3", .wantText = "abcdef",
     .wantCaret = 3, .wantSelStart = 3},
    {.name = "a drag whose insertion is refused leaves the text", .text = "abcdef", .caret = 4,
     .selStart = 2, .selLength = 2, .filter = Filter::RefuseInsertions,
     .script = "press:3 drop:6", .wantText = "abcdef", .wantCaret = 3, .wantSelStart = 2,
     .wantSelLength = 2, .wantModified = true,
     .wantEvents = "before, delete 2 'bc', modified, change 2, after, before, change 2, after"},
    {.name = "a press without a release ends the drag", .text = "abcdef", .caret = 4,
     .selStart = 2, .selLength = 2, .script = "press:3 cancel drop:6", .wantText = "abcdef",
     .wantCaret = 3, .wantSelStart = 2, .wantSelLength = 2},
    {.name = "a moved selection keeps its CR LF pair whole", .text = "a\r\nbcd", .caret = 4,
     .selStart = 3, .selLength = 2, .script = "press:4 drop:7", .wantText = "acd\r\nb",
     .wantCaret = 4, .wantSelStart = 4, .wantModified = true,
     .wantEvents = "before, delete 2 '\\r\\nb', modified, change 2, after, before, change 4, "
                   "after",
     .wantUndo = "2 '\\r\\nb'>'' c4 s3+2 | 4 ''>'\\r\\nb' c4 s4+0"},
};

// GoogleTest finds this through the argument's namespace and prints the name when a case fails,
// instead of the bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Carries the row to the test body; it needs no state, since host and engine are locals there.
class EditScript : public testing::TestWithParam<Row> {};

TEST_P(EditScript, Runs) {
  const Row& row = GetParam();
  RecordingHost host;
  // The engine works on this host throughout, so the host is declared first and destroyed last.
  EditEngine e(host);
  e.SetText(Unescape(row.text));
  e.SetCaret(row.caret);
  // Set after the caret, because the start setter leaves the caret alone. The two can then differ,
  // as with the caret at 4 and a selection from 1.
  if (row.selStart > 0) {
    e.SetSelStart(row.selStart);
    e.SetSelLength(row.selLength);
  }
  // Set after the text, or a start text longer than the limit would be cut; one row needs abcdef
  // with a limit of 3.
  e.SetMaxLength(row.maxLength);
  e.SetReadOnly(row.readOnly);
  e.SetTabOnEnter(row.tabOnEnter);
  e.SetSelectionAllowed(row.selectionAllowed);
  e.SetInputEnabled(row.inputEnabled);
  // The host's answers are set after the engine's start state, so that filter, key state and
  // clipboard influence the script alone.
  host.keyState = row.keyState;
  host.clipboard = Unescape(row.clipboard);
  host.filter = row.filter;
  host.widen = row.widen;
  host.caretToEnd = row.caretToEnd;
  host.zeroKey = row.zeroKey;
  host.charCase = row.charCase;
  // Setting a start text has logged "replaced"; without this the expected events of such rows
  // would have to begin with it.
  host.events.clear();

  RunScript(e, host, row.script);

  EXPECT_EQ(e.Text(), std::string(row.wantText));
  EXPECT_EQ(e.Caret(), row.wantCaret);
  EXPECT_EQ(e.SelStart(), row.wantSelStart);
  EXPECT_EQ(e.SelLength(), row.wantSelLength);
  EXPECT_EQ(e.Modified(), row.wantModified);
  EXPECT_EQ(Join(host.events, ", "), row.wantEvents);
  EXPECT_EQ(Records(e.UndoStack()), row.wantUndo);
  EXPECT_EQ(Records(e.RedoStack()), row.wantRedo);
  // The query must agree with the stack itself, whatever the row left in it.
  EXPECT_EQ(e.CanUndo(), !e.UndoStack().IsEmpty());
  EXPECT_EQ(e.CanRedo(), !e.RedoStack().IsEmpty());
}

// Test names may hold letters, digits and underscores, so other characters become underscores:
// "ctrl+a selects" gives ctrl_a_selects. Names must stay unique after this, so two rows may not
// differ in punctuation alone.
std::string RowName(const testing::TestParamInfo<Row>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, EditScript, testing::ValuesIn(kRows), RowName);

TEST(EditEngine, GetSelPacksTwoWordsAndGivesTheFullValues) {
  RecordingHost host;
  EditEngine e(host);
  // Longer than 65535, the most a 16-bit half of the packed result can hold.
  e.SetText(std::string(70000, 'a'));
  e.EmSetSel(2, 69999);
  int start = -1, end = -1;
  const uint32_t packed = e.EmGetSel(&start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 69999);
  EXPECT_EQ(packed & 0xFFFF, 2u);
  // The high word keeps the low 16 bits of the end: 69999 - 65536 = 4463. Callers with long texts
  // need the two out values.
  EXPECT_EQ(packed >> 16, uint32_t(69999 & 0xFFFF));
  e.EmSetSel(3, 1);
  // The ends come back in ascending order although they were set as 3 and 1, and both pointers may
  // be left out.
  EXPECT_EQ(e.EmGetSel(), 1u | (3u << 16));
}

TEST(EditEngine, LineAndSelectionCopiesStayInsideTheBuffer) {
  RecordingHost host;
  EditEngine e(host);
  e.SetText("abcdef");
  char buffer[8];
  // The marker shows which bytes a copy wrote and which it left alone.
  std::memset(buffer, '#', sizeof buffer);
  // Copies at most the given number of characters and adds no terminator, so the rest of the
  // buffer keeps its marker.
  EXPECT_EQ(e.EmGetLine(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 8), "abcd####");
  EXPECT_EQ(e.EmGetLine(buffer, 0), 0);
  // The result is the number copied, 6, and not the room of 8.
  EXPECT_EQ(e.EmGetLine(buffer, 8), 6);
  EXPECT_EQ(std::string(buffer, 6), "abcdef");

  e.EmSetSel(1, 5);
  std::memset(buffer, '#', sizeof buffer);
  // Here the size counts the terminator: room for 3 takes two characters and a zero byte. The line
  // copy above uses its whole room for text.
  EXPECT_EQ(e.GetSelTextBuf(buffer, 3), 2);
  // The explicit length keeps the zero byte in the expected string, so the check covers the
  // terminator and the untouched byte after it.
  EXPECT_EQ(std::string(buffer, 4), std::string("bc\0#", 4));
  EXPECT_EQ(e.GetSelTextBuf(buffer, 8), 4);
  EXPECT_STREQ(buffer, "bcde");
  EXPECT_EQ(e.EmLineLength(), 6);
  EXPECT_EQ(e.EmGetLineCount(), 1);
}

TEST(EditEngine, EditsSharingTheKeyStateSeeInsertModeChange) {
  RecordingHost host;
  EditEngine first(host), second(host);
  first.SetText("ab");
  second.SetText("cd");
  // Turns insert mode off through the first engine. The bit lives in the host they share, so x
  // typed into the second engine takes the place of c.
  first.KeyDown(EditKey::Insert);
  second.TypeChar('x');
  EXPECT_EQ(second.Text(), "xd");
}

TEST(EditEngine, ClearUndoEmptiesBothStacks) {
  RecordingHost host;
  EditEngine e(host);
  e.TypeChar('a');
  e.TypeChar('b');
  // Takes back b, which leaves a on the undo stack and b on the redo stack, so both have something
  // to lose.
  e.Undo();
  ASSERT_TRUE(e.CanUndo());
  ASSERT_TRUE(e.CanRedo());
  e.ClearUndo();
  EXPECT_FALSE(e.CanUndo());
  EXPECT_FALSE(e.CanRedo());
  EXPECT_FALSE(e.EmCanUndo());
  // With nothing to undo the call returns false and the text stays.
  EXPECT_FALSE(e.EmUndo());
  EXPECT_EQ(e.Text(), "a");
}

TEST(EditEngine, ModifiedFiresOnlyOnChange) {
  RecordingHost host;
  EditEngine e(host);
  e.EmSetModify(true);
  // Sets the value it already has and fires nothing, so the two logged events come from the first
  // true and the later false.
  e.EmSetModify(true);
  EXPECT_TRUE(e.EmGetModify());
  e.SetModified(false);
  EXPECT_EQ(Join(host.events, ", "), "modified, modified");
}

TEST(EditEngine, UnknownIntegerIndexesDoNothing) {
  RecordingHost host;
  EditEngine e(host);
  e.SetText("abc");
  // 3 and 4 are no known indexes, so caret and selection must stay as they are. 5 sets the caret
  // and 0 the maximum length, as the checks below show.
  e.SetInteger(3, 2);
  e.SetInteger(4, 2);
  EXPECT_EQ(e.Caret(), 1);
  EXPECT_EQ(e.SelLength(), 0);
  e.SetInteger(5, 3);
  e.SetInteger(0, 7);
  EXPECT_EQ(e.Caret(), 3);
  EXPECT_EQ(e.MaxLength(), 7);
}

// The hooks see positions inside the text while it changes.
TEST(EditEngine, HooksSeePositionsInsideTheText) {
  // Looks at the engine from inside its hooks, since a handler may read caret and selection while
  // a change is under way. It replaces the logging of these two hooks.
  struct CheckingHost : RecordingHost {
    EditEngine* engine = nullptr;
    void DoChange(int at) override {
      EXPECT_GE(at, 1);
      // Deleting the last character reports a change at Length + 1, one past what is left, so that
      // value has to be allowed.
      EXPECT_LE(at, engine->Length() + 1);
      CheckPositions(*engine);
    }
    void AfterChange() override { CheckPositions(*engine); }
  };
  CheckingHost host;
  EditEngine e(host);
  // Engine and host need each other, so the pointer is set after both exist and before the first
  // change that calls the checking hooks.
  host.engine = &e;
  e.SetText("abcdef");
  e.SetCaret(7);
  // Six deletions from the end reach the empty text, where caret and selection start can only be
  // 1; the six undos then check the way back up.
  for (int i = 0; i < 6; ++i) e.KeyDown(EditKey::Backspace);
  for (int i = 0; i < 6; ++i) e.Undo();
  EXPECT_EQ(e.Text(), "abcdef");
}

}  // namespace
