#pragma once

#include <QDialog>
#include <QWidget>
#include <cstdint>

#include "pictures/LoaderRules.h"

class QPushButton;
class TOWDProgress;

// "Transfer in progress ...": the bar and Abort. Escape and the window manager's close count as
// Abort; the window stays until the loader closes it.
class TLogoFormProgress : public QWidget, public ILoaderProgress {
 public:
  explicit TLogoFormProgress(QWidget* parent = nullptr);

  TOWDProgress* ProgressBar = nullptr;
  QPushButton* BtnAbort = nullptr;

  void BtnAbortClick() { abortRequested_ = true; }
  // True once per Abort request.
  bool IsAborded() override;

  void SetProgress(int percent) override;
  void ShowProgress() override;
  void CloseProgress() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool abortRequested_ = false;
  bool closing_ = false;
};

class QComboBox;
class QFrame;

// "Gradient": a colour pair and a direction; created, never shown by the program.
class TFormGradient : public QDialog {
 public:
  explicit TFormGradient(QWidget* parent = nullptr);

  QFrame* PnlStart = nullptr;
  QFrame* PnlEnd = nullptr;
  QComboBox* CmbDirection = nullptr;
  uint32_t StartColor() const { return start_; }  // 0x00BBGGRR
  uint32_t EndColor() const { return end_; }
  // The colour dialog; nothing when cancelled.
  std::function<std::optional<uint32_t>(uint32_t)> PickColor;
  void PnlStartClick();
  void PnlEndClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint(QFrame* panel, uint32_t color);
  uint32_t start_ = 0;
  uint32_t end_ = 0;
};
