#pragma once

// The service window's rules, free of widgets: send modes, the received-line splitter, the
// calculator, the register dictionary, the macros and Debug2007.ini, the one send path and
// the text-file player.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/LinkTimer.h"

class TKTR_417_d;

// ---- Send modes
inline constexpr char kKeyEnter = 13;
inline constexpr char kKeyBackspace = 8;
// Indexed by ("Envoi Direct" checked, "Transmission du Carriage Return" checked).
int SendModeFor(bool direct, bool transmitCarriageReturn);
// What one key press in the memo sends, one entry per TransmitString call. currentLine is
// the memo line holding the caret (without the key when it is Enter).
QStringList KeySends(int mode, QChar key, const QString& currentLine);

// ---- Received lines
// The text without control characters, blanks, digits and characters above 127.
std::string VariableNameOf(std::string_view text);
// All digits of the text behind a "0", as a 64-bit value; nothing when beyond 64 bits.
std::optional<uint64_t> VariableValueOf(std::string_view text);
// Digits of the rounded base-2 logarithm plus one, most significant first: 3 gives 011.
std::string BinaryText(uint64_t value);
std::string HexText(uint64_t value);

struct ReceivedRow {
  std::string text, name, decimal, binary, hex;
};
// The row of a reported line; the value cells stay empty for values of 2^32 or more.
ReceivedRow SplitReceived(std::string_view text);

// The kept rows: the newest kMaxRows, the oldest kDropRows dropped at a time.
class ReceivedLog {
 public:
  static constexpr size_t kMaxRows = 10000;
  static constexpr size_t kDropRows = 1000;
  // Returns how many of the oldest rows were dropped to make room.
  size_t Add(ReceivedRow row);
  void Clear() { rows_.clear(); }
  const std::deque<ReceivedRow>& Rows() const { return rows_; }

 private:
  std::deque<ReceivedRow> rows_;
};

// ---- Calculator
class Calculator {
 public:
  enum Row { Decimal = 0, Binary = 1, Hex = 2 };
  struct Key {
    int left, top, right, bottom;
  };
  static constexpr int kKeyCount = 18;
  // Keys 1..18 at index 0..17, in keypad picture pixels (right and bottom exclusive).
  static const std::array<Key, kKeyCount> kKeys;

  Calculator();
  const std::string& Cell(Row row) const { return cells_[row]; }
  // An edit of one row's cell: the row may be rewritten and the other two follow.
  void Edit(Row row, std::string text);
  // Shows a value in all three rows.
  void Show(uint64_t value);
  // Key 1..18 under a keypad point, or 0.
  static int KeyAt(int x, int y);
  static bool KeyEnabled(Row row, int key);
  // A keypad key edits the row as typing would; disabled keys do nothing.
  void PressKey(Row row, int key);

 private:
  std::array<std::string, 3> cells_;
};

// ---- Register dictionary
class RegisterDictionary {
 public:
  // One line per register with a meaning, sorted (ASCII case folding, ties in byte order).
  static const std::vector<std::string>& Lines();
  static std::string FirstWord(std::string_view line);
  static std::string SecondWord(std::string_view line);
  // Whether the line holds two blanks (or tabs) followed by the name.
  static bool Names(std::string_view line, std::string_view name);

  RegisterDictionary();
  size_t Count() const { return checked_.size(); }
  const std::string& Line(size_t i) const { return Lines()[i]; }
  bool Checked(size_t i) const { return checked_[i]; }
  // A single change; rebuilds the hidden set.
  void SetChecked(size_t i, bool checked);
  void SetAll(bool checked);
  // Takes marks as read from the settings file; rebuilds the hidden set.
  void SetMarks(const std::vector<bool>& checked);
  const std::vector<bool>& Marks() const { return checked_; }
  bool Hidden(const std::string& name) const;
  // The first line that Names the name, or -1.
  int LookUp(const std::string& name) const;

 private:
  void RebuildHidden();
  std::vector<bool> checked_;
  std::unordered_set<std::string> hidden_;  // every received line is looked up
};

// ---- Macros and Debug2007.ini
struct MacroRecord {
  std::string descriptor;
  std::string text;
};

struct ServiceSettings {
  static constexpr int kMacroCount = 30;
  std::array<MacroRecord, kMacroCount> macros;
  std::vector<bool> checked;
  int top = 150, left = 31, width = 605, height = 794;
};

std::vector<std::string> SettingsLines(const ServiceSettings& settings);
// Reads over the defaults in settings: the first line of a key counts, unknown keys are
// ignored, a missing or malformed value keeps its default.
void ReadSettingsLines(const std::vector<std::string>& lines, ServiceSettings& settings);

// Why a descriptor or a string to send cannot be stored; empty when it can.
QString DescriptorRefusal(const QString& text);
QString MacroTextRefusal(const QString& text);

// ---- The one send path
// Every send of the window goes through here: nothing goes out unless the model is in
// variable mode with its transport open and every character is Latin-1.
class ServiceSendPath {
 public:
  explicit ServiceSendPath(TKTR_417_d* model = nullptr) : model_(model) {}
  void SetModel(TKTR_417_d* model) { model_ = model; }
  // One TransmitString per entry, or nothing; false when refused.
  bool Send(const QStringList& calls);
  // Why the last send was refused; empty once a send went out.
  const QString& Refusal() const { return refusal_; }
  std::function<void()> OnRefusalChanged;

 private:
  void SetRefusal(QString text);
  TKTR_417_d* model_;
  QString refusal_;
};

// Each character but carriage returns, one call each.
QStringList CharacterCalls(const QString& text);

// ---- Text-file player
struct TextLine {
  std::string text;
  std::string end;  // "\r\n", "\n", "\r" or "" for a last line without end
};
std::vector<TextLine> SplitTextLines(std::string_view bytes);

class TextPlayer {
 public:
  struct Zone {
    int left, top, right, bottom, intervalMs;
  };
  static const std::array<Zone, 12> kDial;
  static constexpr int kTimerFloorMs = 15;

  struct Buttons {
    bool directSendEnabled = false, playEnabled = false, pauseEnabled = false, stopEnabled = false;
    bool pauseDown = false, stopDown = false;
  };

  // Sends the calls; false when refused.
  std::function<bool(const QStringList& calls)> Send;
  // Reads the chosen file again.
  std::function<std::string()> LoadFile;
  std::function<void(const QString& line)> AddMemoLine;
  std::function<void(int position, int maximum)> Progress;
  std::function<void()> Closed;
  // The player changed its buttons by itself (a refused line put Pause down).
  std::function<void()> ButtonsChanged;
  // The window's send mode, kept while playing and given back at the end.
  std::function<int()> GetSendMode;
  std::function<void(int mode)> SetSendMode;

  explicit TextPlayer(LinkTimerFactory timers) : timers_(std::move(timers)) {}

  bool Open() const { return open_; }
  const Buttons& State() const { return buttons_; }
  // A file was chosen: the player is built.
  void Choose();
  void DirectSend();
  void Play();
  void Pause();
  void Stop();
  // The player window was closed by its title bar: as at the end of the text.
  void Close();

  // Dial position 1..12 (12 at start) and its caption ("5.5 Second").
  int DialPosition() const { return dial_; }
  void SetDialPosition(int position);
  static int DialZoneAt(int x, int y);
  QString Caption() const;
  ILinkTimer* Timer() const { return timer_.get(); }

 private:
  void Tick();
  void UpdateTimer();
  int IntervalMs() const { return kDial[size_t(dial_ - 1)].intervalMs; }

  LinkTimerFactory timers_;
  std::unique_ptr<ILinkTimer> timer_;
  bool open_ = false;
  bool playing_ = false;
  Buttons buttons_;
  int dial_ = 12;
  std::vector<TextLine> lines_;
  size_t next_ = 0;
  int savedMode_ = 3;
  int textLength_ = 0;
  int position_ = 0;
};

// ---- Files
inline constexpr const char* kServiceSettingsFile = "Debug2007.ini";
inline constexpr const char* kServiceRepliesFile = "Debug2007.txt";
// A missing file keeps the defaults; an unreadable one throws EFileError.
void LoadServiceSettings(const std::string& path, ServiceSettings& settings);
// Atomic; throws EFileError naming the file and the reason.
void SaveServiceSettings(const std::string& path, const ServiceSettings& settings);
void SaveReceivedLines(const std::string& path, const ReceivedLog& log);
