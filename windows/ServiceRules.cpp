/*
 * Turns typed keys, calculator buttons and text files into the values and strings an operator
 * works with, and takes received lines apart into a name and a number. KeySends and CharacterCalls
 * only decide what the calls are; ServiceSendPath checks a whole batch of them and hands it to the
 * device model. TextPlayer reaches its file, timer, send mode and sender through callbacks, and
 * has to be opened with Choose before its buttons act. RegisterDictionary works on one sorted list
 * of lines built from VarTable, and its marks and look-ups are positions in that list. Settings
 * travel as key=value lines, written by SettingsLines and read back by ReadSettingsLines.
 */
#include "windows/ServiceRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QFileInfo>

#include "model/KTR417d.h"
#include "model/TextFile.h"
#include "model/VarTable.h"

// ---- Send modes

int SendModeFor(bool direct, bool transmitCarriageReturn) {
  // Rows are line mode and direct mode, columns without and with the carriage return: direct with
  // it gives 0, a whole line without it gives 3. KeySends relies on these numbers.
  static constexpr int kModes[2][2] = {{3, 2}, {1, 0}};
  return kModes[direct ? 1 : 0][transmitCarriageReturn ? 1 : 0];
}

// Modes 0 and 1 send each key as it is typed, and mode 1 swallows Enter. Modes 2 and 3 send
// nothing until Enter, then the whole line, with Enter appended in mode 2 only.
QStringList KeySends(int mode, QChar key, const QString& currentLine) {
  const bool enter = key == QChar(kKeyEnter);
  if (mode == 0) return {QString(key)};
  if (mode == 1) return enter ? QStringList{} : QStringList{QString(key)};
  // An empty line, or one holding a lone backspace, sends nothing, so in mode 2 Enter by itself
  // does not reach the device.
  if (!enter || currentLine.isEmpty() || currentLine == QString(QChar(kKeyBackspace))) return {};
  return {mode == 2 ? currentLine + QChar(kKeyEnter) : currentLine};
}

// ---- Received lines

std::string VariableNameOf(std::string_view text) {
  // Blanks, control characters, digits and bytes above 127 fall out wherever they stand, so "PV
  // 12" gives "PV" and a line of digits alone gives an empty name.
  std::string name;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 33 || (b >= '0' && b <= '9') || b > 127) continue;
    name += c;
  }
  return name;
}

// Digits are joined across whatever stands between them: "A1 B23" gives 123. A text without digits
// gives 0; only a number past 64 bits gives nullopt.
std::optional<uint64_t> VariableValueOf(std::string_view text) {
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') continue;
    const auto digit = uint64_t(c - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap silently. The division
    // rounds down, so UINT64_MAX itself still passes.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Takes powers of two off the value from the top down. Rounding the logarithm can add one leading
// zero: 5 (log2 about 2.32) gives "101", but 6 (about 2.58) starts at bit 3 and gives "0110".
std::string BinaryText(uint64_t value) {
  // The width follows the rounded logarithm, as the operator knows it, but never past bit 63.
  const int top = value == 0 ? 0 : std::min<int>(63, int(std::lround(std::log2(double(value)))));
  std::string text;
  uint64_t rest = value;
  for (int k = top; k >= 0; --k) {
    const uint64_t bit = uint64_t(1) << k;
    if (rest >= bit) {
      text += '1';
      rest -= bit;
    } else {
      text += '0';
    }
  }
  return text;
}

// The loop body runs before the test, so 0 gives "0" and not an empty text.
std::string HexText(uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// The number columns stay empty when the digits exceed 32 bits. A line without digits still shows
// 0 in all three, since VariableValueOf returns 0 for it.
ReceivedRow SplitReceived(std::string_view text) {
  ReceivedRow row;
  row.text = std::string(text);
  row.name = VariableNameOf(text);
  const auto value = VariableValueOf(text);
  if (value && *value <= UINT32_MAX) {
    row.decimal = std::to_string(*value);
    row.binary = BinaryText(*value);
    row.hex = HexText(*value);
  }
  return row;
}

// A full log loses its kDropRows oldest rows in one go, before the new row goes in. The count
// returned tells how far the positions of the remaining rows have moved. kDropRows must not exceed
// kMaxRows, or the erase would run past the end.
size_t ReceivedLog::Add(ReceivedRow row) {
  size_t dropped = 0;
  if (rows_.size() >= kMaxRows) {
    rows_.erase(rows_.begin(), rows_.begin() + kDropRows);
    dropped = kDropRows;
  }
  rows_.push_back(std::move(row));
  return dropped;
}

// ---- Calculator

const std::array<Calculator::Key, Calculator::kKeyCount> Calculator::kKeys = {{
    {53, 97, 98, 132},   {99, 117, 144, 152}, {147, 138, 192, 173}, {80, 71, 125, 106},  {127, 89, 172, 124},
    {175, 110, 220, 145}, {108, 47, 153, 82}, {152, 64, 197, 99},   {198, 83, 243, 118}, {19, 123, 64, 158},
    {68, 146, 113, 181}, {118, 170, 163, 205}, {159, 0, 204, 35},   {204, 16, 249, 51},  {248, 34, 293, 69},
    {135, 22, 180, 57},  {175, 39, 220, 74},  {220, 57, 265, 92},
}};

namespace {

// The whole text has to be digits of the base: an empty text, a stray character or a value past 64
// bits gives nullopt, never a partial number.
std::optional<uint64_t> ParseDigits(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Four binary digits per hexadecimal digit, the first digit without its leading zeros.
std::string HexDigitsInBinary(std::string_view hex) {
  std::string text;
  for (const char c : hex) {
    // Expects digits ParseDigits has already accepted. Setting bit 0x20 folds 'A' to 'a', so both
    // cases give 10 to 15.
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    for (int bit = 3; bit >= 0; --bit)
      if (!text.empty() || (digit >> bit) != 0 || bit == 0) text += char('0' + ((digit >> bit) & 1));
  }
  return text;
}

}  // namespace

Calculator::Calculator() { Show(0); }

// Overwrites all three cells, so Edit puts back the typed text only after calling it.
void Calculator::Show(uint64_t value) {
  cells_[Decimal] = std::to_string(value);
  cells_[Binary] = BinaryText(value);
  cells_[Hex] = HexText(value);
}

void Calculator::Edit(Row row, std::string text) {
  // One leading zero goes, so a digit typed after the initial "0" replaces it: "05" becomes "5",
  // while "0" alone stays.
  if (text.size() > 1 && text[0] == '0') text.erase(0, 1);
  if (row == Binary)
    for (char& c : text)
      if (c != '0' && c != '1') c = '0';
  // Every row goes through one unsigned 64-bit value; a text that is not one gives 0.
  static constexpr int kBases[] = {10, 2, 16};
  // The row is the index into kBases, so the Row values must keep the order Decimal, Binary, Hex.
  const std::optional<uint64_t> value = ParseDigits(text, kBases[row]);
  Show(value.value_or(0));
  // Replaces the text Show made, which may carry a leading zero: hex "6" gives "110" here, where
  // BinaryText gives "0110".
  if (row == Hex && value) cells_[Binary] = HexDigitsInBinary(text);
  // The edited row keeps its text even when it is not a number: an emptied or overflowing decimal
  // stays as typed while the other two rows show 0.
  cells_[row] = std::move(text);
}

// Returns the key's number from 1, or 0 between keys. Right and bottom edges are outside, and
// where rectangles overlap the lower number wins.
int Calculator::KeyAt(int x, int y) {
  for (int i = 0; i < kKeyCount; ++i) {
    const Key& k = kKeys[size_t(i)];
    if (x >= k.left && x < k.right && y >= k.top && y < k.bottom) return i + 1;
  }
  return 0;
}

// Keys 1 to 9 are the digits, 10 is zero, 11 clears, 12 removes the last character and 13 to 18
// are A to F. Decimal therefore stops at 12, and binary keeps 1, zero and the two editing keys.
bool Calculator::KeyEnabled(Row row, int key) {
  if (key < 1 || key > kKeyCount) return false;
  if (row == Decimal) return key <= 12;
  if (row == Binary) return key == 1 || key == 10 || key == 11 || key == 12;
  return true;
}

// Builds the row's new text and leaves the rest to Edit, which strips the leading zero and
// refreshes the other rows. Clearing, or removing the last remaining character, leaves "0" and not
// an empty cell.
void Calculator::PressKey(Row row, int key) {
  if (!KeyEnabled(row, key)) return;
  std::string text = cells_[row];
  if (key <= 9) {
    text += char('0' + key);
  } else if (key == 10) {
    text += '0';
  } else if (key == 11) {
    text = "0";
  } else if (key == 12) {
    text = text.size() <= 1 ? "0" : text.substr(0, text.size() - 1);
  } else {
    text += char('A' + key - 13);
  }
  Edit(row, std::move(text));
}

// ---- Register dictionary

namespace {

// A fixed line for the VarTable record whose index equals row. The text is Latin-1 bytes; a
// literal is split after \xe9 when an "e" follows, because a hex escape would take that letter in
// as another digit.
struct GivenLine {
  int row;
  const char* line;
};

// These rows' lines stand as the operator has always known them.
constexpr GivenLine kGivenLines[] = {
    {288, "#            #         envoie de toutes les variable"},
    {0, "ADBG         ADBG      pointeur de debogage"},
    {1, "DDBG         DDBG      donn\xe9" "e point\xe9" "e par ADDRDBG"},
    {2, "?            DEV       masque de mise a 1 des bits du registre de DATADBG"},
    {287, "$            $         type d'appareil   (KTR417 = 41)"},
    {8, "NULL         NULL      Balise pour controleur AMX"},
    {9, "NULL         NULL      Balise pour controleur AMX"},
    {10, "yU           yU        Reset de la machine pour Update"},
    {147, "LU           LU        Position Horizontal de la fenetre de capture sur voie MAIN"},
    {151, "LH           LH        Position Horizontal du logo 1"},
    {284, "es           es        EFFNOSCAL D\xe9sactive le scaling pendant l'effet (pour PiP 1:1) \"0 : scaling activ\xe9, 1 : "
          "scaling d\xe9sactiv\xe9\""},
    {286, "pv           pv        PIPIMGVSIZ Taille en V de l'image du PiP (en pixels)"},
};

// Never shortens: a text that fills the width gets no blank after it, so the columns in BuildLines
// stay apart only for names shorter than their width.
std::string Padded(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// Orders by ASCII letters without regard to case, then by length, so a prefix comes first. The
// plain comparison at the end gives lines that differ only in case a fixed order.
bool FoldedLess(const std::string& a, const std::string& b) {
  const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto fa = static_cast<unsigned char>(fold(a[i]));
    const auto fb = static_cast<unsigned char>(fold(b[i]));
    if (fa != fb) return fa < fb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// A given line replaces what the table would produce. A record with neither a given line nor a
// meaning is left out, so a position in the list is not a VarTable index.
std::vector<std::string> BuildLines() {
  std::vector<std::string> lines;
  for (const tVarRecord& r : VarTable) {
    const auto given = std::find_if(std::begin(kGivenLines), std::end(kGivenLines),
                                    [&](const GivenLine& g) { return g.row == r.index; });
    if (given != std::end(kGivenLines)) {
      lines.emplace_back(given->line);
    } else if (!r.meaning.empty()) {
      lines.push_back(Padded(r.mnemonic, 13) + Padded(r.replyName, 10) + std::string(r.property) + " " +
                      std::string(r.meaning));
    }
  }
  std::stable_sort(lines.begin(), lines.end(), FoldedLess);
  return lines;
}

}  // namespace

// Built on the first call and unchanged afterwards, which keeps the positions used by checked_ and
// returned by LookUp valid.
const std::vector<std::string>& RegisterDictionary::Lines() {
  static const std::vector<std::string> lines = BuildLines();
  return lines;
}

namespace {

// A tab in a line's padding separates its words as blanks do.
constexpr const char* kPadding = " \t";

}  // namespace

std::string RegisterDictionary::FirstWord(std::string_view line) {
  return std::string(line.substr(0, std::min(line.find_first_of(kPadding), line.size())));
}

// In the column layout this is the reply name, the key RebuildHidden uses. A line with a single
// word gives an empty string.
std::string RegisterDictionary::SecondWord(std::string_view line) {
  const size_t blank = line.find_first_of(kPadding);
  if (blank == std::string_view::npos) return {};
  const size_t start = line.find_first_not_of(kPadding, blank);
  if (start == std::string_view::npos) return {};
  const size_t end = line.find_first_of(kPadding, start);
  return std::string(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

bool RegisterDictionary::Names(std::string_view line, std::string_view name) {
  // Two blanks or tabs, then the name.
  for (size_t at = line.find(name, 2); at != std::string_view::npos; at = line.find(name, at + 1)) {
    // The search starts at offset 2, so both positions before a match lie inside the line, and a
    // mnemonic at the line's start is not matched.
    const auto pad = [&](size_t i) { return line[i] == ' ' || line[i] == '\t'; };
    if (pad(at - 1) && pad(at - 2)) return true;
  }
  return false;
}

// Every line starts checked, which agrees with an empty hidden set, so no rebuild is needed here.
RegisterDictionary::RegisterDictionary() : checked_(Lines().size(), true) {}

void RegisterDictionary::SetChecked(size_t i, bool checked) {
  if (i >= checked_.size()) return;
  checked_[i] = checked;
  RebuildHidden();
}

void RegisterDictionary::SetAll(bool checked) {
  std::fill(checked_.begin(), checked_.end(), checked);
  RebuildHidden();
}

// Copies only the positions both lists have: extra marks are ignored, and lines beyond a short
// list keep the mark they had.
void RegisterDictionary::SetMarks(const std::vector<bool>& checked) {
  for (size_t i = 0; i < checked_.size() && i < checked.size(); ++i) checked_[i] = checked[i];
  RebuildHidden();
}

// The set is not cleared first. Each line inserts or erases its own word and the lines never
// change, so no stale name can remain.
void RegisterDictionary::RebuildHidden() {
  // In list order, so of two lines sharing a reply name the later one decides.
  for (size_t i = 0; i < checked_.size(); ++i) {
    std::string word = SecondWord(Line(i));
    if (!checked_[i])
      hidden_.insert(std::move(word));
    else
      hidden_.erase(word);
  }
}

// A received line made of digits only has an empty name. It is never hidden, even if a line
// without a second word put an empty string into the set.
bool RegisterDictionary::Hidden(const std::string& name) const {
  return !name.empty() && hidden_.count(name) != 0;
}

int RegisterDictionary::LookUp(const std::string& name) const {
  for (size_t i = 0; i < Lines().size(); ++i)
    if (Names(Lines()[i], name)) return int(i);
  return -1;
}

// ---- Macros and Debug2007.ini

namespace {

constexpr const char* kChecked = "Checked";

// Takes a minus sign but no plus sign, blanks or trailing characters: "-5" reads, "12 " does not.
std::optional<int> ReadInt(std::string_view text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto [last, ec] = std::from_chars(begin, end, value);
  if (text.empty() || ec != std::errc() || last != end) return std::nullopt;
  return value;
}

std::optional<bool> ReadBool(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (folded == "true") return true;
  if (folded == "false") return false;
  return std::nullopt;
}

}  // namespace

// Macros become "0=descriptor;text", marks "Checked0=True", and the bounds follow.
// ReadSettingsLines looks for these same keys, so a change to one needs the other.
std::vector<std::string> SettingsLines(const ServiceSettings& s) {
  std::vector<std::string> lines;
  for (int i = 0; i < ServiceSettings::kMacroCount; ++i)
    lines.push_back(std::to_string(i) + "=" + s.macros[size_t(i)].descriptor + ";" + s.macros[size_t(i)].text);
  for (size_t i = 0; i < s.checked.size(); ++i)
    lines.push_back(kChecked + std::to_string(i) + "=" + (s.checked[i] ? "True" : "False"));
  lines.push_back("Top=" + std::to_string(s.top));
  lines.push_back("Left=" + std::to_string(s.left));
  lines.push_back("SizeW=" + std::to_string(s.width));
  lines.push_back("SizeH=" + std::to_string(s.height));
  return lines;
}

// Only what the lines supply is changed: a missing key or an unreadable mark or bound leaves the
// value in s, so defaults belong there beforehand. Of repeated keys the first counts, and keys are
// case-sensitive.
void ReadSettingsLines(const std::vector<std::string>& lines, ServiceSettings& s) {
  std::vector<std::pair<std::string, std::string>> values;
  const auto find = [&](const std::string& key) -> const std::string* {
    for (const auto& [k, v] : values)
      if (k == key) return &v;
    return nullptr;
  };
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    if (!find(key)) values.emplace_back(std::move(key), line.substr(eq + 1));
  }
  for (int i = 0; i < ServiceSettings::kMacroCount; ++i) {
    const std::string* value = find(std::to_string(i));
    if (!value) continue;
    MacroRecord& m = s.macros[size_t(i)];
    // Split at the first semicolon only: "3=Reset;a;b" gives the descriptor "Reset" and the text
    // "a;b". Without one, the whole value is the descriptor and the text is emptied.
    const size_t semi = value->find(';');
    m.descriptor = value->substr(0, semi);
    m.text = semi == std::string::npos ? std::string() : value->substr(semi + 1);
  }
  // The size of s.checked decides how many marks are read, so it must be set before the call.
  for (size_t i = 0; i < s.checked.size(); ++i)
    if (const std::string* value = find(kChecked + std::to_string(i)))
      if (const auto b = ReadBool(*value)) s.checked[i] = *b;
  const std::pair<const char*, int*> bounds[] = {{"Top", &s.top}, {"Left", &s.left}, {"SizeW", &s.width}, {"SizeH", &s.height}};
  for (const auto& [key, target] : bounds)
    if (const std::string* value = find(key))
      if (const auto n = ReadInt(*value)) *target = *n;
}

namespace {

// An empty result means the text is accepted. A line break would split the record in the settings
// file, where each setting is one line.
QString StoredTextRefusal(const QString& text) {
  if (text.contains(QChar('\r')) || text.contains(QChar('\n'))) return QStringLiteral("The text cannot hold a line break.");
  for (const QChar c : text)
    if (c.unicode() > 0xFF) return QStringLiteral("The text cannot hold the character \"%1\".").arg(c);
  return {};
}

}  // namespace

QString DescriptorRefusal(const QString& text) {
  if (text.contains(QChar(';'))) return QStringLiteral("A descriptor cannot hold \";\": it separates it from the string to send.");
  return StoredTextRefusal(text);
}

// Semicolons are allowed here, unlike in a descriptor, because reading splits at the first one
// only.
QString MacroTextRefusal(const QString& text) { return StoredTextRefusal(text); }

// ---- The one send path

bool ServiceSendPath::Send(const QStringList& calls) {
  if (!model_) {
    SetRefusal(QStringLiteral("Not sent: no device model."));
    return false;
  }
  if (model_->ConMode() != MODE_VAR) {
    SetRefusal(QStringLiteral("Not sent: a picture transfer holds the link."));
    return false;
  }
  if (!model_->TransportOpen()) {
    SetRefusal(QStringLiteral("Not sent: no link is open."));
    return false;
  }
  // All calls are checked before the first one goes out, so a bad character in the last call
  // cannot leave half a batch sent.
  for (const QString& call : calls)
    for (const QChar c : call)
      if (c.unicode() > 0xFF) {
        SetRefusal(QStringLiteral("Not sent: \"%1\" has no Latin-1 byte.").arg(c));
        return false;
      }
  for (const QString& call : calls) {
    const QByteArray bytes = call.toLatin1();
    model_->TransmitString(std::string_view(bytes.constData(), size_t(bytes.size())));
  }
  SetRefusal({});
  return true;
}

// The callback runs only when the text changes, so the same refusal twice in a row is reported
// once. A successful send clears it, and the next refusal is reported again.
void ServiceSendPath::SetRefusal(QString text) {
  if (text == refusal_) return;
  refusal_ = std::move(text);
  if (OnRefusalChanged) OnRefusalChanged();
}

QStringList CharacterCalls(const QString& text) {
  QStringList calls;
  for (const QChar c : text)
    if (c != QChar(kKeyEnter)) calls.push_back(QString(c));
  return calls;
}

// ---- Text-file player

std::vector<TextLine> SplitTextLines(std::string_view bytes) {
  // Each line keeps its own ending, so the lengths add up to the input's size. "a\r\nb\n" gives
  // "a" with "\r\n" and "b" with "\n", and no empty line after the last ending.
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(start)), {}});
      break;
    }
    const size_t endLength = (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    lines.push_back({std::string(bytes.substr(start, end - start)), std::string(bytes.substr(end, endLength))});
    start = end + endLength;
  }
  return lines;
}

const std::array<TextPlayer::Zone, 12> TextPlayer::kDial = {{
    {31, 34, 44, 43, 1},    {44, 38, 57, 47, 500},  {52, 48, 65, 57, 1000}, {54, 59, 67, 68, 1500},
    {51, 70, 64, 80, 2000}, {43, 81, 56, 90, 2500}, {31, 84, 44, 93, 3000}, {18, 81, 31, 90, 3500},
    {9, 70, 22, 80, 4000},  {6, 59, 19, 68, 4500},  {8, 48, 21, 57, 5000},  {17, 38, 30, 47, 5500},
}};

// Positions count from 1, as SetDialPosition expects them; 0 means the point is on no zone, and
// SetDialPosition ignores it.
int TextPlayer::DialZoneAt(int x, int y) {
  for (size_t i = 0; i < kDial.size(); ++i) {
    const Zone& z = kDial[i];
    if (x >= z.left && x < z.right && y >= z.top && y < z.bottom) return int(i) + 1;
  }
  return 0;
}

void TextPlayer::SetDialPosition(int position) {
  if (position < 1 || position > int(kDial.size())) return;
  dial_ = position;
  // The timer exists only after the first Play. The floor applies to the timer alone; Caption
  // shows the dial's own interval.
  if (timer_) timer_->SetInterval(std::max(IntervalMs(), kTimerFloorMs));
}

QString TextPlayer::Caption() const { return QString::number(IntervalMs() / 1000.0, 'g') + QStringLiteral(" Second"); }

void TextPlayer::Choose() {
  open_ = true;
  buttons_ = {true, true, false, false, false, false};
}

// Sends the whole file as a single batch of one-character calls and then closes, whatever Send
// answers. Line endings of every kind become one '\n' in the text.
void TextPlayer::DirectSend() {
  if (!open_) return;
  buttons_ = {false, false, false, false, false, false};
  const std::vector<TextLine> lines = SplitTextLines(LoadFile ? LoadFile() : std::string());
  QString text;
  for (const TextLine& line : lines) {
    text += QString::fromLatin1(line.text.data(), qsizetype(line.text.size()));
    if (!line.end.empty()) text += QChar('\n');
  }
  if (Progress) Progress(0, int(text.size()));
  if (AddMemoLine) AddMemoLine(text);
  if (Send) Send(CharacterCalls(text));
  Close();
}

// Reads the file afresh and starts at its first line, also after Stop. An empty file starts no
// playback.
void TextPlayer::Play() {
  if (!open_) return;
  buttons_.directSendEnabled = buttons_.playEnabled = false;
  buttons_.pauseEnabled = buttons_.stopEnabled = true;
  buttons_.stopDown = false;
  lines_ = SplitTextLines(LoadFile ? LoadFile() : std::string());
  textLength_ = 0;
  // Endings are counted too, so the position Tick adds up reaches exactly this total after the
  // last line: "ab\r\ncd" counts 6.
  for (const TextLine& line : lines_) textLength_ += int(line.text.size() + line.end.size());
  if (Progress) Progress(0, textLength_);
  if (!lines_.empty()) {
    // After Stop, playing_ is still set and the send mode is still 1. Saving it again would lose
    // the operator's own mode, which Close has to restore.
    if (!playing_) {
      savedMode_ = GetSendMode ? GetSendMode() : 3;
      if (SetSendMode) SetSendMode(1);
    }
    playing_ = true;
    next_ = 0;
    position_ = 0;
    if (!timer_) {
      timer_ = timers_();
      timer_->SetOnTick([this] { Tick(); });
      timer_->SetInterval(std::max(IntervalMs(), kTimerFloorMs));
    }
  }
  UpdateTimer();
}

// Toggles: a second press lets the timer run again from the line next_ points at.
void TextPlayer::Pause() {
  if (!open_) return;
  buttons_.directSendEnabled = buttons_.playEnabled = false;
  buttons_.pauseEnabled = buttons_.stopEnabled = true;
  buttons_.pauseDown = !buttons_.pauseDown;
  UpdateTimer();
}

// Only halts the timer. The player stays open and keeps the playback send mode until Close, and
// Play is enabled again.
void TextPlayer::Stop() {
  if (!open_) return;
  buttons_ = {true, true, false, false, false, true};
  UpdateTimer();
}

void TextPlayer::UpdateTimer() {
  if (timer_) timer_->SetEnabled(playing_ && !buttons_.pauseDown && !buttons_.stopDown);
}

// Sends one line per tick. The player closes on the tick after the last line, so a file of two
// lines takes three ticks.
void TextPlayer::Tick() {
  if (next_ >= lines_.size()) {
    Close();
    return;
  }
  const TextLine& line = lines_[next_];
  const QString text = QString::fromLatin1(line.text.data(), qsizetype(line.text.size()));
  if (Send && !Send({text})) {
    // Refused: hold the line rather than skip it.
    buttons_.pauseDown = true;
    // Since next_ has not moved, releasing Pause tries the same line again.
    UpdateTimer();
    if (ButtonsChanged) ButtonsChanged();
    return;
  }
  if (AddMemoLine) AddMemoLine(text);
  position_ += int(line.text.size() + line.end.size());
  ++next_;
  if (Progress) Progress(position_, textLength_);
}

void TextPlayer::Close() {
  if (!open_) return;
  // Cleared before any callback runs, so a callback that calls Close again returns at once.
  open_ = false;
  // Kept, not freed: this may run inside the timer's own tick.
  if (timer_) timer_->SetEnabled(false);
  buttons_ = {};
  lines_.clear();
  next_ = 0;
  if (Progress) Progress(0, textLength_);
  // Must come before playing_ is cleared: the flag tells that Play changed the mode and savedMode_
  // holds the one to put back.
  if (playing_ && SetSendMode) SetSendMode(savedMode_);
  playing_ = false;
  if (Closed) Closed();
}

// ---- Files

void LoadServiceSettings(const std::string& path, ServiceSettings& settings) {
  // With no file yet, the settings passed in stay as they are.
  if (!QFileInfo::exists(QString::fromStdString(path))) return;
  ReadSettingsLines(ReadTextLines(path), settings);
}

void SaveServiceSettings(const std::string& path, const ServiceSettings& settings) {
  WriteTextLines(path, SettingsLines(settings));
}

// Only the received text is stored, since SplitReceived can derive the other columns from it. Rows
// the log has already dropped are not in the file.
void SaveReceivedLines(const std::string& path, const ReceivedLog& log) {
  std::vector<std::string> lines;
  lines.reserve(log.Rows().size());
  for (const ReceivedRow& row : log.Rows()) lines.push_back(row.text);
  WriteTextLines(path, lines);
}
