#pragma once

#include <functional>
#include <string>

// What the storing bar shows while the device stores a logo or a frame, and its rules: the
// gauge, the caption, when it may close, the finishing animation and Abort. The main window
// drives it (maximum, progress, show, close) and shares the operation name and the
// store-aborted flag with it; the window draws it and runs the finishing timer while
// Finishing().
class StoringGauge {
 public:
  static constexpr int kInitialMaxValue = 180;
  static constexpr const char* kStreamedCaption = "Please Wait .....";
  static constexpr const char* kCaptionPrefix = "Please Wait ..... ";
  static constexpr int kFinishingIntervalMs = 1;
  // The window: client 500 x 60, the gauge 500 x 33; shown at the main window's left + 252,
  // top + 413.
  static constexpr int kClientWidth = 500;
  static constexpr int kClientHeight = 60;
  static constexpr int kGaugeHeight = 33;
  static constexpr int kLeftOfMainWindow = 252;
  static constexpr int kBelowMainWindowTop = 413;

  // Anything shown changed: visibility, caption, maximum or progress.
  std::function<void()> OnChange;
  // The operator pressed Abort (the flag is already set): the device is asked to stop.
  std::function<void()> OnAbort;

  int MaxValue() const { return maxValue_; }
  // At least 1; the progress stays within it.
  void SetMaxValue(int value);
  int Progress() const { return progress_; }
  // Kept within 0..MaxValue().
  void SetProgress(int value);
  // The percentage the gauge shows (truncated).
  int PercentDone() const;
  // The once-a-second step of a running store; the gauge stops at its maximum.
  void Step() { SetProgress(progress_ + 1); }

  // Shared with the main window.
  const std::string& OperationName() const { return operationName_; }
  void SetOperationName(std::string name) { operationName_ = std::move(name); }
  bool StoreAborted() const { return storeAborted_; }
  void SetStoreAborted(bool aborted) { storeAborted_ = aborted; }

  bool Shown() const { return shown_; }
  const std::string& Caption() const { return caption_; }
  // Shown with "Please Wait ..... " and the operation name as its caption.
  void Show();
  // A close request, the main window's or the operator's: granted after Abort or at 100 %;
  // otherwise refused, and the finishing animation runs the gauge up and closes it. Returns
  // whether it closed now.
  bool Close();
  // Gone at once whatever the gauge shows: the store did not finish.
  void Dismiss();
  // The finishing timer runs while this holds.
  bool Finishing() const { return finishing_; }
  // One tick of the finishing timer: at 100 % it stops and the window closes; otherwise the
  // progress grows by half the remaining distance (halves to even) plus one.
  void FinishingTick();
  // The Abort button.
  void Abort();

 private:
  void Changed() {
    if (OnChange) OnChange();
  }

  int maxValue_ = kInitialMaxValue;
  int progress_ = 0;
  std::string operationName_;
  bool storeAborted_ = false;
  bool shown_ = false;
  bool finishing_ = false;
  std::string caption_ = kStreamedCaption;
};
