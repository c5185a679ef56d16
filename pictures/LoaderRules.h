#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pictures/PictureConversion.h"
#include "pictures/TransferFrame.h"
#include "windows/AdjustmentTrio.h"

class ILinkTimer;

// Message, question, file and colour dialogs of the loader and its history strip.
class ILoaderDialogs {
 public:
  virtual ~ILoaderDialogs() = default;
  virtual void ShowError(const std::string& text) = 0;
  virtual void ShowInformation(const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& text) = 0;
  // Empty when cancelled.
  virtual std::string OpenFileName(const std::string& filter) = 0;
  // Empty when cancelled; jpeg tells which filter was chosen.
  virtual std::string SaveFileName(bool& jpeg) = 0;
  // 0x00BBGGRR; nothing when cancelled.
  virtual std::optional<uint32_t> PickColor(uint32_t current) = 0;
};

// The progress window as the loader drives it.
class ILoaderProgress {
 public:
  virtual ~ILoaderProgress() = default;
  virtual void SetProgress(int percent) = 0;
  virtual void ShowProgress() = 0;
  virtual void CloseProgress() = 0;
  // One Abort request, reported once.
  virtual bool IsAborded() = 0;
};

// What the loader's controls show.
struct LoaderControls {
  bool load = true;
  bool save = false;
  bool download = false;
  bool upload = false;
  bool selector = true;
  bool lumaKey = true;  // the bar, the edit, Black, White, the colour panel and button
  bool animatedLogoItem = false;
  bool operator==(const LoaderControls&) const = default;
};

class ILoaderView {
 public:
  virtual ~ILoaderView() = default;
  virtual void ShowStatus(const std::string& text) = 0;
  virtual void ShowElapsed(const std::string& text) = 0;
  virtual void ShowControls(const LoaderControls& controls) = 0;
  virtual void ShowDestination(int index) = 0;
  virtual void ShowCaptions(const std::array<std::string, 17>& captions) = 0;
  // The still picture, or an animation's bands with their delay.
  virtual void ShowPicture(const QImage& picture) = 0;
  virtual void ShowAnimation(const TransferBitmap& bands, int frameHeight, int delayMs) = 0;
  virtual void ShowKeyType(int type) = 0;
  virtual void ShowKeyColor(uint32_t color) = 0;
  // The luma key trio's controls.
  virtual void ShowLevelText(const std::string& text) = 0;
  virtual void ShowLevelBar(int level) = 0;
};

// The loader window's rules: loading and keying pictures, the destination table, the enables,
// starting and ending transfers, status and elapsed texts, the luma key as the device reports it.
class LoaderRules : private IRegisterSink, private IAdjustmentView {
 public:
  static constexpr int kDestinationCount = 17;
  static constexpr int kAnimatedLogo = 11;
  static constexpr uint16_t kLLEVELRow = 181;
  static constexpr const char* kIdle = "Idle";
  static constexpr const char* kNotConnected = "Device not connected";
  static constexpr const char* kNothingStored = "No Logo or Frame Stored";
  static constexpr const char* kStillToAnimated = "Wrong emplacement for still logo";
  static constexpr const char* kCloseQuestion = "Transfer is still active.\r\nDo you want to abort ?";

  struct Parts {
    ILoaderView& view;
    ILoaderDialogs& dialogs;
    ILoaderProgress& progress;
    TThreadFrameRaw& download;
    TThreadFrameReceive& upload;
    ILinkTimer& timerUpdate;  // 150 ms while a transfer runs
    ILinkTimer& timerSec;     // 1000 ms: the elapsed time
    ILinkTimer& levelPacing;  // the luma key's echo time-out
  };
  explicit LoaderRules(Parts parts);
  ~LoaderRules() override;

  // The device model; transfers and the luma key need it connected.
  void SetKTRDriver(TKTR_417_d* driver);
  TKTR_417_d* KTRDriver() const { return driver_; }

  std::function<void(uint32_t)> OnLLEVELEvent;
  std::function<void(uint32_t)> OnLLUMTYPEEvent;
  // A picture loaded through the open dialog: the strip is offered its name.
  std::function<void(const std::string&)> OfferToHistory;
  // AbortTransfer when nothing runs: the window closes.
  std::function<void()> CloseWindow;

  // The device's reports.
  void SetLLEVEL(uint32_t level);
  void SetLLUMTYPE(uint32_t type);
  uint8_t LLEVEL() const { return level_; }
  uint8_t LLUMTYPE() const { return keyType_; }
  uint32_t LumaKeyColor() const { return keyColor_; }
  // The key colour as the colour panel shows it (system colours resolved by the caller).
  void SetLumaKeyColor(uint32_t color);
  // RGB of the key colour for the display picture.
  std::function<uint32_t(uint32_t)> ResolveColor;

  // The operator.
  void BtnLoadClick();
  // The strip asks for its file: no dialog, and the name is not offered back.
  void LoadFromHistory(const std::string& fileName);
  void BtnSaveClick();
  void BtnDownloadClick();
  void BtnUploadClick();
  void CboDestinationChange(int index);
  void LumaKeyScroll(int position, bool endOfScroll);
  void LumaKeyHold();
  void LumaKeyEnter(const std::string& text);
  void KeyTypeClick(int type);
  void ColorButtonClick();
  // The window is about to close; false refuses it.
  bool FormCloseQuery();
  void FormShow();
  void AbortTransfer();
  // Program end: a running transfer is aborted.
  void AbortForExit();

  // Timers.
  void OnTimerUpdate();
  void OnTimerSec();

  void UpdateDestinationCaptions(const std::array<std::string, 9>& logoNames, const std::array<bool, 9>& logoEmpty,
                                 const std::array<std::string, 4>& frameNames, const std::array<bool, 4>& frameEmpty);
  static std::array<std::string, 17> DestinationCaptions(const std::array<std::string, 9>& logoNames,
                                                         const std::array<bool, 9>& logoEmpty,
                                                         const std::array<std::string, 4>& frameNames,
                                                         const std::array<bool, 4>& frameEmpty);
  static std::array<std::string, 17> DefaultCaptions();
  static std::string ElapsedText(int64_t seconds);

  // Protocol numbers of a destination.
  struct Target {
    uint8_t kind = 0;
    uint8_t number = 0;
  };
  static std::optional<Target> DownloadTarget(int destination, bool keyed);
  static std::optional<Target> UploadTarget(int destination);

  // State.
  int Kind() const { return kind_; }
  int Destination() const { return destination_; }
  const LoaderControls& Controls() const { return controls_; }
  const std::string& StatusText() const { return status_; }
  const std::string& ElapsedShown() const { return elapsed_; }
  bool TransferRunning() const { return running_; }
  bool Busy() const { return active_ && active_->IsBusy(); }
  const TransferBitmap& Transfer() const { return transfer_; }
  const QImage& Display() const { return display_; }
  const Animation& CurrentAnimation() const { return animation_; }
  bool AnimationSendable() const { return animationFits_; }
  const std::string& FileName() const { return fileName_; }
  AdjustmentTrio& LevelTrio() { return trio_; }
  // The trio shows through these rules and refuses through the dialogs (after a binder took them).
  void AttachTrioView();

 private:
  // IRegisterSink: the trio's writes go to the window's event.
  bool Write(uint16_t row, uint32_t value) override;
  bool Query(uint16_t) override { return false; }
  uint32_t Value(uint16_t) const override { return level_; }
  uint32_t ChannelValue(uint16_t, uint32_t) const override { return level_; }
  // IAdjustmentView
  void SetEditText(size_t, const std::string& text) override { parts_.view.ShowLevelText(text); }
  void SetBarPosition(size_t, int32_t position) override {
    if (controls_.lumaKey) parts_.view.ShowLevelBar(position);
  }

  bool Connected() const;
  void Load(const std::string& fileName);
  void SetStatusText(bool busy, const std::string& text);
  void SetDestination(int index);
  void ApplyControls();
  void DisableControls();
  void Rekey();
  void StartTransfer(TThreadFrame& frame);
  void TransferEnded();
  void Failure();
  void AdoptUploadedPicture();

  Parts parts_;
  TKTR_417_d* driver_ = nullptr;
  AdjustmentTrio trio_;
  int kind_ = 0;
  int destination_ = 0;
  std::string fileName_;
  bool historyRequest_ = false;
  uint8_t level_ = 0;
  uint8_t keyType_ = 0;
  uint32_t keyColor_ = 0xFFFFFF;
  QImage source_;
  TransferBitmap transfer_;
  QImage display_;
  Animation animation_;
  bool animationFits_ = false;
  LoaderControls controls_;
  std::string status_;
  std::string elapsed_;
  int64_t seconds_ = 0;
  TThreadFrame* active_ = nullptr;
  bool running_ = false;
};
