#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

class QProgressBar;
class QPushButton;
class QTimer;
class StoringGauge;

// "Please Wait ....." while the device stores a logo or a frame: a stay-on-top tool window
// without a close button showing the storing gauge, with Abort. The gauge holds the rules;
// this window shows it, places itself beside the main window on show, refuses an early close
// and runs the gauge's finishing steps on its 1 ms timer.
class TStoringBar : public QWidget {
 public:
  // clHotLight of the fixed classic scheme, 0x00BBGGRR.
  static constexpr uint32_t kHotLight = 0x800000;
  static constexpr int kFinishingIntervalMs = 1;

  explicit TStoringBar(QWidget* parent = nullptr);
  ~TStoringBar() override;

  // The gauge the main window drives; the bar shows itself at mainWindow's left + 252, top + 413.
  void Bind(StoringGauge& gauge, QWidget* mainWindow);
  // The gauge goes away before this window.
  void Unbind();

  QProgressBar* Gauge_store = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTimer* FinishingTimer = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Sync();

  StoringGauge* gauge_ = nullptr;
  QPointer<QWidget> mainWindow_;
  bool closing_ = false;
};
