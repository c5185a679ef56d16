#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "pictures/LoaderRules.h"
#include "windows/LogoFrameLoader.h"

class AdjustmentTrioBinder;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTimer;
class TImageHistory;
class TLogoFormProgress;
class TOWDRadioButton;
class TOWDRadioGroup;
class TSmallCombo;

// "Logos & Frames Loader": loads a picture or an animated GIF, keys it, and sends it to a logo
// or frame memory of the device, or reads one back.
class TLogoFrameLoad : public QWidget, public ILogoFrameLoader, private ILoaderView, private ILoaderDialogs {
 public:
  // The progress window is the program's one; without it the loader makes its own. Below 1 the
  // transfers' time-outs and pauses run faster (tests).
  explicit TLogoFrameLoad(TLogoFormProgress* progress = nullptr, double timeScale = 1.0, QWidget* parent = nullptr);
  ~TLogoFrameLoad() override;

  // ILogoFrameLoader
  void OpenLoader() override;
  void CloseLoader() override;
  bool IsLoaderShowing() const override { return isVisible(); }
  void SetLLEVEL(uint32_t level) override { rules_->SetLLEVEL(level); }
  void SetLLUMTYPE(uint32_t type) override { rules_->SetLLUMTYPE(type); }

  void SetKTRDriver(TKTR_417_d* driver) { rules_->SetKTRDriver(driver); }
  uint8_t LLEVEL() const { return rules_->LLEVEL(); }
  uint8_t LLUMTYPE() const { return rules_->LLUMTYPE(); }
  // 0x00BBGGRR, system colours included.
  uint32_t LumaKeyColor() const { return rules_->LumaKeyColor(); }
  void SetLumaKeyColor(uint32_t color) { rules_->SetLumaKeyColor(color); }

  // The strip, its list kept in the given file.
  void CreateImageHistory(const std::string& historyFile);
  void UpdateDestinationCaptions(const std::array<std::string, 9>& logoNames, const std::array<bool, 9>& logoEmpty,
                                 const std::array<std::string, 4>& frameNames, const std::array<bool, 4>& frameEmpty) {
    rules_->UpdateDestinationCaptions(logoNames, logoEmpty, frameNames, frameEmpty);
  }
  // Program end: a running transfer is aborted and the event loop runs until the link is back
  // in register mode, at most timeoutMs.
  void FinishTransferBeforeExit(int timeoutMs = 1500);

  // Tests and tools replace the dialogs.
  void SetDialogs(ILoaderDialogs* dialogs) { dialogs_ = dialogs ? dialogs : this; }

  LoaderRules& Rules() { return *rules_; }
  TImageHistory* ImageHistory() const { return history_; }
  TLogoFormProgress* Progress() const { return progress_; }

  QLabel* Image_Preview = nullptr;
  TSmallCombo* CboDestination = nullptr;
  QMenu* PopupDestination = nullptr;
  QPushButton* BtnLoad = nullptr;
  QPushButton* BtnSave = nullptr;
  QPushButton* BtnDownload = nullptr;
  QPushButton* BtnUpload = nullptr;
  QScrollBar* LumaKeyScroll = nullptr;
  QLineEdit* LumaKeyVal = nullptr;
  // "Luma Key Type": the frame around Black and White, no items of its own.
  TOWDRadioGroup* LumaKeyTypeGroup = nullptr;
  TOWDRadioButton* RadioButton_Black = nullptr;
  TOWDRadioButton* RadioButton_White = nullptr;
  QLabel* Edit_VisuColor = nullptr;
  QPushButton* BitBtn_Color = nullptr;
  QStatusBar* StatusBar_Loader = nullptr;
  QLabel* StatusPanel_Text = nullptr;
  QLabel* StatusPanel_Elapsed = nullptr;
  QTimer* TimerUpdate = nullptr;
  QTimer* TimerSec = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // ILoaderView
  void ShowStatus(const std::string& text) override;
  void ShowElapsed(const std::string& text) override;
  void ShowControls(const LoaderControls& controls) override;
  void ShowDestination(int index) override;
  void ShowCaptions(const std::array<std::string, 17>& captions) override;
  void ShowPicture(const QImage& picture) override;
  void ShowAnimation(const TransferBitmap& bands, int frameHeight, int delayMs) override;
  void ShowKeyType(int type) override;
  void ShowKeyColor(uint32_t color) override;
  void ShowLevelText(const std::string& text) override;
  void ShowLevelBar(int level) override;
  // ILoaderDialogs: the Qt dialogs, used unless SetDialogs replaced them.
  void ShowError(const std::string& text) override;
  void ShowInformation(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::string OpenFileName(const std::string& filter) override;
  std::string SaveFileName(bool& jpeg) override;
  std::optional<uint32_t> PickColor(uint32_t current) override;

  class Relay;
  void BuildControls();
  void ShowPreviewImage(const QImage& picture);
  void NextAnimationFrame();

  std::unique_ptr<TLogoFormProgress> ownProgress_;
  TLogoFormProgress* progress_ = nullptr;
  ILoaderDialogs* dialogs_ = this;
  std::unique_ptr<Relay> relay_;
  std::unique_ptr<ILinkTimer> updateTimer_, secTimer_, pacingTimer_;
  std::unique_ptr<TThreadFrameRaw> download_;
  std::unique_ptr<TThreadFrameReceive> upload_;
  std::unique_ptr<LoaderRules> rules_;
  std::unique_ptr<AdjustmentTrioBinder> binder_;
  TImageHistory* history_ = nullptr;
  QTimer* animationTimer_ = nullptr;
  std::vector<QImage> animationFrames_;
  size_t animationFrame_ = 0;
  QImage shownPicture_;
  bool closingByLoader_ = false;
  // Set while the buttons show the device's key type: checking one from code clicks it.
  bool showingKeyType_ = false;
};
