/*
 * Puts the loader's rules behind a Qt window. The constructor builds the controls, then the rules,
 * which get this window as their view and the dialogs through a relay. Clicks go straight to the
 * rules, and the rules answer through the Show methods, which only change widgets. The window
 * itself keeps the preview, with a timer that steps through an animation's frames, and the history
 * strip, which is made on demand. Closing asks the rules first, and program exit can wait a
 * limited time for a running transfer to stop.
 */
#include "pictures/LogoFrameLoad.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <chrono>
#include <utility>

#include "common/QtLinkTimer.h"
#include "pictures/ImageHistory.h"
#include "pictures/LogoFormProgress.h"
#include "pictures/PictureFiles.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/OWDRadioGroup.h"
#include "windows/AdjustmentTrioBinder.h"
#include "windows/Latin1Text.h"
#include "windows/SmallCombo.h"

namespace {

// A named Qt timer of the window as the rules drive it.
class WindowTimer : public ILinkTimer {
 public:
  // The connection has no context object and lasts as long as the QTimer, so this wrapper must
  // stay alive while the timer can still tick. The callback is looked up at each tick and may be
  // set later or left empty.
  explicit WindowTimer(QTimer* timer) : timer_(timer) {
    QObject::connect(timer_, &QTimer::timeout, [this] {
      if (onTick_) onTick_();
    });
  }
  void SetOnTick(std::function<void()> onTick) override { onTick_ = std::move(onTick); }
  void SetInterval(int ms) override { timer_->setInterval(ms); }
  int Interval() const override { return timer_->interval(); }
  void SetEnabled(bool enabled) override {
    // Enabling a timer that already runs starts its interval afresh.
    if (enabled)
      timer_->start();
    else
      timer_->stop();
  }
  bool Enabled() const override { return timer_->isActive(); }

 private:
  QTimer* timer_;
  std::function<void()> onTick_;
};

constexpr int kPreviewWidth = 600;
constexpr int kPreviewHeight = 450;
constexpr int kStatusHeight = 22;

}  // namespace

// The rules and the strip hold one set of dialogs; tests swap what is behind it.
class TLogoFrameLoad::Relay : public ILoaderDialogs {
 public:
  explicit Relay(TLogoFrameLoad& owner) : owner_(owner) {}
  void ShowError(const std::string& text) override { Target().ShowError(text); }
  void ShowInformation(const std::string& text) override { Target().ShowInformation(text); }
  bool AskYesNo(const std::string& text) override { return Target().AskYesNo(text); }
  std::string OpenFileName(const std::string& filter) override { return Target().OpenFileName(filter); }
  std::string SaveFileName(bool& jpeg) override { return Target().SaveFileName(jpeg); }
  std::optional<uint32_t> PickColor(uint32_t current) override { return Target().PickColor(current); }

 private:
  // Looked up on each call, so a change of dialogs_ reaches the rules and the strip at once,
  // though both keep their reference to the relay. dialogs_ must not be null when a dialog is
  // asked for.
  ILoaderDialogs& Target() { return *owner_.dialogs_; }
  TLogoFrameLoad& owner_;
};

TLogoFrameLoad::TLogoFrameLoad(TLogoFormProgress* progress, double timeScale, QWidget* parent)
    : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TLogoFrameLoad"));
  setWindowTitle(QStringLiteral("Logos & Frames Loader"));
  resize(761, 604);
  setMinimumSize(600, 400);
  setMaximumSize(761, 604);
  // A progress window passed in stays the caller's; one made here has no parent and belongs to
  // ownProgress_.
  if (!progress) {
    ownProgress_ = std::make_unique<TLogoFormProgress>();
    progress = ownProgress_.get();
  }
  progress_ = progress;
  relay_ = std::make_unique<Relay>(*this);

  TimerUpdate = new QTimer(this);
  TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
  TimerSec = new QTimer(this);
  TimerSec->setObjectName(QStringLiteral("TimerSec"));
  updateTimer_ = std::make_unique<WindowTimer>(TimerUpdate);
  secTimer_ = std::make_unique<WindowTimer>(TimerSec);
  pacingTimer_ = std::make_unique<QtLinkTimer>();
  // Zero or a negative scale falls back to real time, which also keeps the clock below from
  // dividing by zero.
  const double scale = timeScale > 0 ? timeScale : 1.0;
  auto clock = [scale] {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. Dividing by the scale
    // stretches or shrinks time: with 0.1, 50 real milliseconds count as 500. The transfers get
    // this clock together with timers built from the same scale.
    return int64_t(double(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) / scale);
  };
  download_ = std::make_unique<TThreadFrameRaw>(std::make_unique<QtLinkTimer>(scale), clock);
  upload_ = std::make_unique<TThreadFrameReceive>(std::make_unique<QtLinkTimer>(scale), clock);

  // The controls must exist before the rules and the binder: the rules show their state in them,
  // and the binder takes the scroll bar and the edit by pointer.
  BuildControls();
  rules_ = std::make_unique<LoaderRules>(LoaderRules::Parts{*this, *relay_, *progress_, *download_, *upload_,
                                                            *updateTimer_, *secTimer_, *pacingTimer_});
  binder_ = std::make_unique<AdjustmentTrioBinder>(rules_->LevelTrio(), std::vector<QScrollBar*>{LumaKeyScroll},
                                                   std::vector<QLineEdit*>{LumaKeyVal});
  // Comes after the binder, which has just taken over the trio's view; this gives it back to the
  // rules, so that levels are shown through ShowLevelText and ShowLevelBar.
  rules_->AttachTrioView();
  rules_->ResolveColor = [](uint32_t color) { return uint32_t(ColorToRGB(color)); };
  // The window's own handler is read at each event, so it can be assigned after construction or
  // left empty.
  rules_->OnLLEVELEvent = [this](uint32_t v) {
    if (OnLLEVELEvent) OnLLEVELEvent(v);
  };
  rules_->OnLLUMTYPEEvent = [this](uint32_t v) {
    if (OnLLUMTYPEEvent) OnLLUMTYPEEvent(v);
  };
  rules_->CloseWindow = [this] { CloseLoader(); };
  rules_->SetLumaKeyColor(0xFFFFFF);
}

TLogoFrameLoad::~TLogoFrameLoad() {
  // The strip exists only after CreateImageHistory. It is saved here, while the window's child
  // widgets are still alive; QWidget deletes them later.
  if (history_) history_->SaveHistory();
  // The binder refers to the rules' trio, so it goes first. The rules hold references to the
  // relay, timers and transfers, so they go before those members are destroyed.
  binder_.reset();
  rules_.reset();
}

// Runs before rules_ exists. The handlers set here therefore capture the window and reach for
// rules_ only when the operator acts. The scroll bar and the level edit get no handler here,
// because the binder takes them.
void TLogoFrameLoad::BuildControls() {
  Image_Preview = new QLabel(this);
  Image_Preview->setObjectName(QStringLiteral("Image_Preview"));
  Image_Preview->setGeometry(2, 2, kPreviewWidth, kPreviewHeight);
  Image_Preview->setAlignment(Qt::AlignCenter);
  Image_Preview->setAutoFillBackground(true);
  QPalette black = Image_Preview->palette();
  black.setColor(QPalette::Window, Qt::black);
  Image_Preview->setPalette(black);

  auto* destination = new QGroupBox(QStringLiteral("Logo / Frame Number"), this);
  destination->setObjectName(QStringLiteral("GroupBox_Destination"));
  destination->setGeometry(2, 456, 200, 48);
  PopupDestination = new QMenu(this);
  PopupDestination->setObjectName(QStringLiteral("PopupDestination"));
  // Separators keep their places, so that an item's position is its destination.
  for (const std::string& caption : LoaderRules::DefaultCaptions())
    if (caption == "-")
      PopupDestination->addSeparator();
    else
      PopupDestination->addAction(Latin1(caption));
  CboDestination = new TSmallCombo(destination);
  CboDestination->setObjectName(QStringLiteral("CboDestination"));
  CboDestination->setGeometry(8, 19, 184, 22);
  CboDestination->SetPopUpMenu(PopupDestination);
  CboDestination->OnClick = [this](TSmallCombo& combo) { rules_->CboDestinationChange(combo.ItemIndex()); };

  auto button = [this](const char* name, const char* text, QRect where) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(where);
    return b;
  };
  BtnLoad = button("BtnLoad", "&Load...", QRect(210, 464, 90, 26));
  BtnSave = button("BtnSave", "&Save...", QRect(306, 464, 90, 26));
  BtnDownload = button("BtnDownload", "Transfer &to Device", QRect(606, 508, 150, 28));
  BtnUpload = button("BtnUpload", "Retrieve &from Device", QRect(606, 544, 150, 28));
  connect(BtnLoad, &QPushButton::clicked, this, [this] { rules_->BtnLoadClick(); });
  connect(BtnSave, &QPushButton::clicked, this, [this] { rules_->BtnSaveClick(); });
  connect(BtnDownload, &QPushButton::clicked, this, [this] { rules_->BtnDownloadClick(); });
  connect(BtnUpload, &QPushButton::clicked, this, [this] { rules_->BtnUploadClick(); });

  auto* luma = new QGroupBox(QStringLiteral(" Luma Key "), this);
  luma->setObjectName(QStringLiteral("GroupBox_LumaKey"));
  luma->setGeometry(2, 508, 250, 68);
  LumaKeyScroll = new QScrollBar(Qt::Horizontal, luma);
  LumaKeyScroll->setObjectName(QStringLiteral("LumaKeyScroll"));
  // Matches the 8-bit level that the rules keep.
  LumaKeyScroll->setRange(0, 255);
  LumaKeyScroll->setGeometry(10, 30, 170, 18);
  LumaKeyVal = new QLineEdit(QStringLiteral("0"), luma);
  LumaKeyVal->setObjectName(QStringLiteral("LumaKeyVal"));
  LumaKeyVal->setGeometry(188, 28, 52, 22);

  LumaKeyTypeGroup = new TOWDRadioGroup(this);
  LumaKeyTypeGroup->setObjectName(QStringLiteral("GroupBox_LumaKeyType"));
  LumaKeyTypeGroup->SetCaption(QStringLiteral("Luma Key Type"));
  LumaKeyTypeGroup->SetBounds(258, 508, 150, 68);
  // Drawn as the main window's radio groups: classic, opaque in the button face.
  LumaKeyTypeGroup->SetCtlXP(false);
  auto keyType = [&](const char* name, const char* caption, int top, int type) {
    auto* button = new TOWDRadioButton(LumaKeyTypeGroup);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(QString::fromLatin1(caption));
    button->SetCtlXP(false);
    // Inside the frame, which starts under the group's caption.
    button->SetBounds(12, top, 120, 18);
    button->SetTabStop(true);
    button->OnClick = [this, type](Persistent*) {
      // ShowKeyType raises the flag while it checks buttons, so only the operator's clicks reach
      // the rules.
      if (!showingKeyType_) rules_->KeyTypeClick(type);
    };
    return button;
  };
  RadioButton_Black = keyType("RadioButton_Black", "Black", 25, 0);
  RadioButton_White = keyType("RadioButton_White", "White", 45, 1);

  auto* background = new QGroupBox(QStringLiteral("Background Color"), this);
  background->setObjectName(QStringLiteral("GroupBox_BackgroundColor"));
  background->setGeometry(414, 508, 186, 68);
  Edit_VisuColor = new QLabel(background);
  Edit_VisuColor->setObjectName(QStringLiteral("Edit_VisuColor"));
  Edit_VisuColor->setGeometry(10, 28, 82, 22);
  Edit_VisuColor->setFrameShape(QFrame::Panel);
  Edit_VisuColor->setFrameShadow(QFrame::Sunken);
  Edit_VisuColor->setAutoFillBackground(true);
  Edit_VisuColor->setToolTip(QStringLiteral("BackGround Color"));
  BitBtn_Color = new QPushButton(QStringLiteral("Color..."), background);
  BitBtn_Color->setObjectName(QStringLiteral("BitBtn_Color"));
  BitBtn_Color->setGeometry(98, 26, 80, 26);
  connect(BitBtn_Color, &QPushButton::clicked, this, [this] { rules_->ColorButtonClick(); });

  StatusBar_Loader = new QStatusBar(this);
  StatusBar_Loader->setObjectName(QStringLiteral("StatusBar_Loader"));
  StatusBar_Loader->setSizeGripEnabled(false);
  StatusPanel_Text = new QLabel(StatusBar_Loader);
  StatusPanel_Text->setObjectName(QStringLiteral("StatusPanel_Text"));
  StatusPanel_Text->setFixedWidth(300);
  StatusPanel_Elapsed = new QLabel(StatusBar_Loader);
  StatusPanel_Elapsed->setObjectName(QStringLiteral("StatusPanel_Elapsed"));
  // The last panel takes the rest of the bar.
  StatusBar_Loader->addWidget(StatusPanel_Text);
  StatusBar_Loader->addWidget(StatusPanel_Elapsed, 1);
  // The bar is in no layout and is placed by hand: with the window 604 high it starts at 582, just
  // below the group boxes, which end at 576.
  StatusBar_Loader->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);

  animationTimer_ = new QTimer(this);
  connect(animationTimer_, &QTimer::timeout, this, [this] { NextAnimationFrame(); });
}

void TLogoFrameLoad::CreateImageHistory(const std::string& historyFile) {
  // Only the first call creates and wires the strip. Later calls just switch to another history
  // file and rebuild it.
  if (!history_) {
    history_ = new TImageHistory(this, *relay_);
    history_->OnNoFoundChange = [](const std::string&) {};
    // A name chosen in the strip goes to LoadFromHistory, which does not offer it back, while a
    // file opened through the dialog comes in by OfferToHistory.
    history_->OnLoadFile = [this](const std::string& name) { rules_->LoadFromHistory(name); };
    history_->OnLoadRequest = [this] { rules_->BtnLoadClick(); };
    rules_->OfferToHistory = [this](const std::string& name) { history_->TryAddFileName(name); };
    history_->show();
  }
  history_->SetFileName(historyFile);
  history_->BuildStrip();
}

void TLogoFrameLoad::OpenLoader() {
  // Set before show(), since Qt applies modality when the window is shown. The call does not wait
  // for the window to close; OnClosed tells of that.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

void TLogoFrameLoad::CloseLoader() {
  // A hidden window is left alone, so that closeEvent does not question the rules or report
  // OnClosed for it. On a visible one the rules can still refuse.
  if (isVisible()) close();
}

// Asks the transfer to abort, then runs a local event loop, so that timers go on ticking, until
// the transfer is no longer busy or timeoutMs has passed. After a time-out it returns although the
// transfer is still busy.
void TLogoFrameLoad::FinishTransferBeforeExit(int timeoutMs) {
  if (!rules_->Busy()) return;
  rules_->AbortForExit();
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!rules_->Busy()) loop.quit();
  });
  poll.start(5);
  // With the loop as context, the time-out is dropped if the loop is gone before it fires.
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
}

void TLogoFrameLoad::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  rules_->FormShow();
}

void TLogoFrameLoad::closeEvent(QCloseEvent* event) {
  // An ignored event keeps the window open, and OnClosed is not called.
  if (!rules_->FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  // Posted to the event loop, so the handler runs after the close has finished. Qt drops it if the
  // window is destroyed first, and the handler is tested again because it may have been cleared
  // meanwhile.
  if (OnClosed) QTimer::singleShot(0, this, [this] {
      if (OnClosed) OnClosed();
    });
}

void TLogoFrameLoad::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The test covers a resize that comes before BuildControls has made the bar.
  if (StatusBar_Loader) StatusBar_Loader->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
}

// ---------------------------------------------------------------- View

void TLogoFrameLoad::ShowStatus(const std::string& text) { StatusPanel_Text->setText(Latin1(text)); }

void TLogoFrameLoad::ShowElapsed(const std::string& text) { StatusPanel_Elapsed->setText(Latin1(text)); }

void TLogoFrameLoad::ShowControls(const LoaderControls& c) {
  BtnLoad->setEnabled(c.load);
  BtnSave->setEnabled(c.save);
  BtnDownload->setEnabled(c.download);
  BtnUpload->setEnabled(c.upload);
  CboDestination->setEnabled(c.selector);
  for (QWidget* w : std::initializer_list<QWidget*>{LumaKeyScroll, LumaKeyVal, RadioButton_Black, RadioButton_White,
                                                    Edit_VisuColor, BitBtn_Color})
    w->setEnabled(c.lumaKey);
  // Indexing by destination works because actions() counts separators too. Only this item is
  // switched by itself; the selector as a whole follows c.selector.
  PopupDestination->actions()[LoaderRules::kAnimatedLogo]->setEnabled(c.animatedLogoItem);
}

void TLogoFrameLoad::ShowDestination(int index) { CboDestination->SetItemIndex(index); }

void TLogoFrameLoad::ShowCaptions(const std::array<std::string, 17>& captions) {
  const QList<QAction*> items = PopupDestination->actions();
  // Stops at the shorter of the two lists. Separators are skipped but still counted, so caption i
  // stays with destination i.
  for (size_t i = 0; i < captions.size() && i < size_t(items.size()); ++i)
    if (!items[qsizetype(i)]->isSeparator()) items[qsizetype(i)]->setText(Latin1(captions[i]));
}

void TLogoFrameLoad::ShowPreviewImage(const QImage& picture) {
  QImage shown = picture;
  // Pictures are only ever shrunk: 1200 x 600 becomes 600 x 300, while a smaller one keeps its
  // size and is centred by the label.
  if (shown.width() > kPreviewWidth || shown.height() > kPreviewHeight)
    shown = shown.scaled(kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  shownPicture_ = shown;
  Image_Preview->setPixmap(QPixmap::fromImage(shown));
}

void TLogoFrameLoad::ShowPicture(const QImage& picture) {
  // The animation is stopped first, or its next tick would replace the still picture.
  animationTimer_->stop();
  animationFrames_.clear();
  ShowPreviewImage(picture);
}

void TLogoFrameLoad::ShowAnimation(const TransferBitmap& bands, int frameHeight, int delayMs) {
  animationTimer_->stop();
  animationFrames_.clear();
  // A height of zero would never advance the loop below. The picture shown before stays, no longer
  // animated.
  if (frameHeight <= 0) return;
  // Only whole bands become frames: a height of 250 with bands of 100 gives frames at 0 and 100,
  // and the last 50 rows are left out.
  for (int top = 0; top + frameHeight <= bands.Height; top += frameHeight)
    animationFrames_.push_back(TransferImage(bands, top, frameHeight));
  animationFrame_ = 0;
  if (animationFrames_.empty()) return;
  ShowPreviewImage(animationFrames_.front());
  // A single frame needs no timer. A delay of zero or less becomes 100 ms, because a zero interval
  // would fire on every pass of the event loop.
  if (animationFrames_.size() > 1) animationTimer_->start(delayMs > 0 ? delayMs : 100);
}

void TLogoFrameLoad::NextAnimationFrame() {
  // Also keeps the modulo below from dividing by zero. With three frames the index runs 0, 1, 2,
  // 0.
  if (animationFrames_.empty()) return;
  animationFrame_ = (animationFrame_ + 1) % animationFrames_.size();
  ShowPreviewImage(animationFrames_[animationFrame_]);
}

void TLogoFrameLoad::ShowKeyType(int type) {
  // Checking a button from code clicks it; what the device reports is not written back.
  const bool saved = std::exchange(showingKeyType_, true);
  // Both buttons are set explicitly, so a type other than 0 or 1 leaves neither checked.
  RadioButton_Black->SetChecked(type == 0);
  RadioButton_White->SetChecked(type == 1);
  // Puts back the former value rather than false, so a nested call does not lift the outer call's
  // guard.
  showingKeyType_ = saved;
}

void TLogoFrameLoad::ShowKeyColor(uint32_t color) {
  QPalette pal = Edit_VisuColor->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  Edit_VisuColor->setPalette(pal);
}

void TLogoFrameLoad::ShowLevelText(const std::string& text) { LumaKeyVal->setText(QString::fromStdString(text)); }

// setValue limits the level to the bar's range, 0 to 255.
void TLogoFrameLoad::ShowLevelBar(int level) { LumaKeyScroll->setValue(level); }

// ---------------------------------------------------------------- Qt dialogs

void TLogoFrameLoad::ShowError(const std::string& text) {
  QMessageBox::critical(this, windowTitle(), Latin1(text));
}

void TLogoFrameLoad::ShowInformation(const std::string& text) {
  QMessageBox::information(this, windowTitle(), Latin1(text));
}

bool TLogoFrameLoad::AskYesNo(const std::string& text) {
  // Blocks until answered; whatever is not Yes counts as no.
  return QMessageBox::question(this, windowTitle(), Latin1(text), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

std::string TLogoFrameLoad::OpenFileName(const std::string& filter) {
  const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), Latin1(filter));
  // The name is returned as bytes in Qt's file-name encoding, not Latin-1, so whoever opens the
  // file must decode it the same way. An empty string means cancelled.
  return name.isEmpty() ? std::string() : QFile::encodeName(name).toStdString();
}

std::string TLogoFrameLoad::SaveFileName(bool& jpeg) {
  const QString jpegFilter = QString::fromLatin1(kSaveFilterJpeg);
  QString chosen;
  const QString name = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save"), QString(), QString::fromLatin1(kSaveFilterBmp) + QStringLiteral(";;") + jpegFilter,
      &chosen);
  // The whole filter text is compared, so the dialog must be given exactly this string. jpeg is
  // written even when the dialog is cancelled; only the empty name tells the caller of that.
  jpeg = chosen == jpegFilter;
  return name.isEmpty() ? std::string() : QFile::encodeName(name).toStdString();
}

std::optional<uint32_t> TLogoFrameLoad::PickColor(uint32_t current) {
  const QColor c = QColorDialog::getColor(ToQColor(current), this);
  // Cancelling gives an invalid colour. The empty optional keeps that apart from black, which is a
  // valid choice.
  if (!c.isValid()) return std::nullopt;
  return uint32_t(FromQColor(c));
}
