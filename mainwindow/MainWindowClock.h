#pragma once

#include <optional>
#include <string>

// The one clock of the main window's blinking and once-a-second work, ticked every 500 ms:
// what exists of it so far is the not-connected blink, the update notice's countdown and the
// balloon hint.
class MainWindowClock {
 public:
  static constexpr const char* kNotConnected = "Device not connected";
  static constexpr const char* kNotConnectedLoud = "DEVICE NOT CONNECTED";
  static constexpr int kFirstNotConnectedPicture = 12;

  // What one tick changes on the window; empty fields leave their control alone.
  struct Frame {
    bool onceASecond = false;                  // every second tick runs the slower work
    std::optional<std::string> statusText;     // status panel 0
    std::optional<int> aboutPicture;           // the about window's not-connected picture
    std::optional<bool> connectionLabelBold;
    bool hideUpdater = false;
    bool hideHint = false;  // the balloon hint goes
  };

  // The device is not connected (cleared by the device-identity handler).
  void SetNotConnected(bool value) { notConnected_ = value; }

  Frame Tick(const std::string& statusText, int aboutPicture, bool updaterVisible, bool hintShowing = false);
  // The next once-a-second pass leaves a showing hint alone.
  void KeepHint() { keepHint_ = true; }

  // The notice's OK: the next once-a-second pass hides it.
  void UpdaterOk() { updaterCountdown_ = 0; }
  int UpdaterCountdown() const { return updaterCountdown_; }

 private:
  int ticks_ = 0;
  bool notConnected_ = true;
  bool labelBold_ = false;
  int updaterCountdown_ = 40;
  bool keepHint_ = false;
};
