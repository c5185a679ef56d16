#pragma once

// The service window: typed text to the device, every reply line split into name and value,
// the register dictionary, 30 macros, the text-file player and the number calculator. Its
// rules live in ServiceRules; this class wires them to the controls.

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "common/LinkTimer.h"
#include "windows/DrawnPicture.h"
#include "windows/ServiceRules.h"

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QTableWidget;
class QToolButton;
class TKTR_417_d;
class ReceivedGridModel;
class CalculatorKeypad;
class PlayerDial;

// The texts of the calculator's pictures: its keypad's captions and its title, in the
// pictures' pixels.
std::vector<DrawnText> CalculatorKeypadTexts();
DrawnText CalculatorTitleText();

class TForm_Debug2007 : public QWidget {
 public:
  static constexpr int kDefaultWidth = 605;
  static constexpr int kDefaultHeight = 794;
  static constexpr const char* kNoDriverMessage =
      "Vous devriez initialiser La propriet\xe9 Driver de L'unites (Form_Debug2007 de type TForm_Debug2007) ex: "
      "Form_Debug2007.Driver := FDriver;";

  // folder: where Debug2007.ini and Debug2007.txt live (empty: beside the program).
  explicit TForm_Debug2007(QWidget* parent = nullptr, const QString& folder = {}, LinkTimerFactory timers = {});
  ~TForm_Debug2007() override;

  void SetDriver(TKTR_417_d* driver);
  TKTR_417_d* Driver() const { return driver_; }
  // The model's received-string handler.
  void ReceiveVar();

  // Asks the operator for a text: title, prompt, current text; nothing when cancelled.
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> AskText;
  // Shows a message (information or a failure) to the operator.
  std::function<void(const QString&)> ShowMessage;
  // The player's file dialog; empty when cancelled.
  std::function<QString()> AskTextFile;

  const std::string& SettingsPath() const { return settingsPath_; }
  const std::string& RepliesPath() const { return repliesPath_; }
  int SendMode() const { return sendMode_; }
  RegisterDictionary& Dictionary() { return dictionary_; }
  const ReceivedLog& Received() const { return log_; }
  const Calculator& Calc() const { return calc_; }
  TextPlayer& Player() { return player_; }
  QWidget* PlayerWindow() const { return playerWindow_; }

  // Send text: every character but carriage returns, one call each.
  void SendText(const QString& text);
  void ClickDictionaryLine(int index);
  void SetDictionaryChecked(int index, bool checked);
  void MacroClick(int index, Qt::MouseButton button);
  void ChooseTextFile(const QString& fileName);
  void ShowCalculator(uint64_t value);
  void EditCalculator(Calculator::Row row, const QString& text);
  void SaveReplies();
  void ClearReplies();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void BuildSendPanel();
  void BuildMacroPanel();
  void BuildReceivedPanel();
  void BuildCalculator();
  void BuildPlayerWindow();
  void ClosePlayerWindow();
  void UpdatePlayerButtons();
  void RecomputeSendMode();
  void MemoKey(QChar key, const QString& currentLine);
  void AddMemoLine(const QString& line);
  void ShowMacro(int index);
  void WriteSettings();
  void RefreshCalculator();
  void FitToScreen();
  void PointerOverRow(int row);

  TKTR_417_d* driver_ = nullptr;
  std::string settingsPath_, repliesPath_;
  ServiceSettings settings_;
  RegisterDictionary dictionary_;
  ReceivedLog log_;
  Calculator calc_;
  ServiceSendPath sendPath_;
  TextPlayer player_;
  QString playerFile_;
  int sendMode_ = 3;
  bool loading_ = true;
  QString loadError_;

  QAction* menuDirect_ = nullptr;
  QAction* menuOnCarriageReturn_ = nullptr;
  QAction* menuTransmitCr_ = nullptr;
  QAction* menuForceConnect_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* panelSend_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QListWidget* list_ = nullptr;
  std::array<QToolButton*, 4> media_{};
  std::array<QPushButton*, ServiceSettings::kMacroCount> macros_{};
  QTableView* received_ = nullptr;
  ReceivedGridModel* receivedModel_ = nullptr;
  bool publishAsked_ = false;
  QWidget* panelCalc_ = nullptr;
  QTableWidget* calcGrid_ = nullptr;
  CalculatorKeypad* keypad_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* refusal_ = nullptr;
  QWidget* playerWindow_ = nullptr;
  PlayerDial* dial_ = nullptr;
};
