/*
 * Provides the library's timers, the application object and the start-up scope that creates both
 * it and its companions. One underlying timer drives a pool whose items fire on every n-th tick; a
 * TOWDTimer either rents a pool item through the application or owns a tick source of its own. The
 * application object also keeps the program and log names, detects other running instances by a
 * file lock, and tells visible forms when the theme switch changes. An OWDLibraryScope must exist
 * before a TOWDTimer is made without an explicit application, and must outlive it.
 */
#include "widgets/core/OWDClass.h"

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>
#include <chrono>
#include <climits>

#include "common/QtLinkTimer.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDText.h"
#include "widgets/core/OWDWndProcComponent.h"

namespace {

// Has to match the minimum interval the application gives its pool, because the pool rejects
// periods that are not multiples of it.
constexpr TOWDTimerInterval kPoolStep = 50;
// The largest multiple of 50 that does not exceed 65535.
constexpr TOWDTimerInterval kLongestPoolInterval = 65500;

TOWDApplication* theApplication = nullptr;

}  // namespace

// ---- timer items ----

TOWDTimerItem::TOWDTimerItem(TOWDTimerPool* pool, uint16_t identifier)
    : pool_(pool), identifier_(identifier), divider_(std::max(1, interval_ / pool->MinInterval())) {}

void TOWDTimerItem::SetEnabled(bool on) {
  // An item with a repeat count of zero cannot be switched on. Any accepted call, even one that
  // changes nothing, restarts the fire count.
  if (on && repeatCount_ == 0) return;
  enabled_ = on;
  fireCount_ = 0;
}

void TOWDTimerItem::SetInterval(TOWDTimerInterval interval) {
  const TOWDTimerInterval step = pool_->MinInterval();
  // A period that is no multiple of the step is silently ignored. With a step of 50, 120 changes
  // nothing and 150 gives a divider of 3; zero passes this test and becomes one step.
  if (interval == interval_ || interval % step != 0) return;
  interval_ = interval ? interval : step;
  divider_ = std::max(1, interval_ / step);
  fireCount_ = 0;
}

// ---- pool ----

TOWDTimerPool::TOWDTimerPool(Component* owner, LinkTimerFactory timers)
    : TOWDCustomComponent(owner), timers_(std::move(timers)) {}

TOWDTimerPool::~TOWDTimerPool() {
  Destroying();
  if (timer_) timer_->SetEnabled(false);
}

void TOWDTimerPool::SetMinInterval(TOWDTimerInterval value) {
  // Accepted only while loading, because items work out their dividers from this value and would
  // keep the old ones after a later change.
  if (IsLoading() && value > 0) minInterval_ = value;
}

int TOWDTimerPool::IndexOf(uint16_t identifier) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->identifier_ == identifier) return int(i);
  return -1;
}

TOWDTimerItem* TOWDTimerPool::Find(uint16_t identifier) const {
  const int i = IndexOf(identifier);
  return i < 0 ? nullptr : items_[size_t(i)].get();
}

int TOWDTimerPool::EnabledCount() const {
  int n = 0;
  for (const auto& item : items_) n += item->enabled_;
  return n;
}

int TOWDTimerPool::AddTimer(uint16_t identifier, TOWDTimerInterval interval, TOWDTimerCallback callback) {
  if (IndexOf(identifier) >= 0)
    throw EOWDError("List index out of bounds (" + std::to_string(identifier) + ")");
  // Checked here because the item's SetInterval would ignore a bad period without telling the
  // caller.
  if (interval < minInterval_ || interval % minInterval_ != 0)
    throw EOWDError("Interval not compatible with MinInterval property!");
  auto item = std::make_unique<TOWDTimerItem>(this, identifier);
  item->SetInterval(interval);
  item->Callback = std::move(callback);
  items_.push_back(std::move(item));
  try {
    Activate(true);
  } catch (...) {
    // If no timer can be had, the new item is taken out again, so a failed call leaves the list as
    // it was.
    items_.pop_back();
    throw;
  }
  return Count() - 1;
}

void TOWDTimerPool::RemoveTimer(uint16_t identifier) {
  const int i = IndexOf(identifier);
  if (i < 0) return;
  // Holds off Tick while the list is being changed.
  removing_ = true;
  std::unique_ptr<TOWDTimerItem> item = std::move(items_[size_t(i)]);
  items_.erase(items_.begin() + i);
  item->SetEnabled(false);
  item.reset();
  // The underlying timer stops with the last item; otherwise it runs on undisturbed for the rest.
  if (items_.empty()) Activate(false);
  removing_ = false;
}

// Creates the underlying timer at the first start only; a stop before that has nothing to do. A
// start with no enabled item leaves it stopped.
void TOWDTimerPool::Activate(bool start) {
  if (!timer_) {
    if (!start) return;
    if (timers_) timer_ = timers_();
    if (!timer_) throw EOutOfResources("Not enough timers available");
    timer_->SetOnTick([this] { TimerExpired(); });
  }
  active_ = false;
  timer_->SetEnabled(false);
  if (start && EnabledCount() > 0) {
    timer_->SetInterval(minInterval_);
    timer_->SetEnabled(true);
    // The count is shared by the items, so each start shifts their phase: an item with divider 3
    // fires when the count reaches 3.
    tick_ = 1;
    active_ = true;
  }
}

void TOWDTimerPool::TimerExpired() {
  // A callback that runs its own event loop can bring the next tick in early; that tick is
  // dropped. The guard object below lowers the flag even when a callback throws.
  if (busy_) return;
  busy_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{busy_};
  Tick();
}

void TOWDTimerPool::Tick() {
  if (!removing_) {
    // Callbacks may add and remove items: walk the identifiers of this tick and look each
    // one up again; items added meanwhile wait for the next tick.
    std::vector<uint16_t> ids;
    ids.reserve(items_.size());
    for (const auto& item : items_) ids.push_back(item->identifier_);
    // Copied because a callback that adds an item resets tick_ through Activate, which would upset
    // the dividers of the items still to come.
    const int tick = tick_;
    for (uint16_t id : ids) {
      TOWDTimerItem* item = Find(id);
      if (item && item->enabled_ && tick % item->divider_ == 0) Fire(*item);
    }
  }
  // Wraps to zero, as going past INT_MAX would be undefined.
  tick_ = tick_ == INT_MAX ? 0 : tick_ + 1;
}

void TOWDTimerPool::Fire(TOWDTimerItem& item) {
  item.fireCount_ = item.fireCount_ == INT_MAX ? 0 : item.fireCount_ + 1;
  // With a repeat count of 3, the third firing switches the item off before its callback runs, so
  // the callback can switch it on again. The field is written directly because SetEnabled would
  // clear the fire count that the handler is about to see.
  if (item.fireCount_ == item.repeatCount_) item.enabled_ = false;
  // The item may be removed by what runs here: copies only.
  if (item.Callback) {
    const TOWDTimerCallback callback = item.Callback;
    callback(&item);
  } else if (OnTimer) {
    const TOWDTimerPoolEvent onTimer = OnTimer;
    onTimer(this, item.identifier_, item.fireCount_);
  }
}

// ---- library timer ----

TOWDTimer::TOWDTimer(TOWDTimerInterval Interval, bool UseGlobal, bool Enabled, NotifyEvent OnTimer_,
                     TOWDApplication* app)
    : OnTimer(std::move(OnTimer_)),
      app_(app ? app : OWDApplication()),
      useGlobal_(UseGlobal),
      enabled_(Enabled),
      interval_(Interval) {
  if (!app_) throw EOWDError("TOWDTimer: no application object");
  SetUp();
}

TOWDTimer::~TOWDTimer() {
  *alive_ = false;
  Release();
}

// Rounds up to the pool's step: 120 becomes (120 + 49) / 50 * 50 = 150. Zero gives one step, and
// 65500 or more gives 65500.
TOWDTimerInterval TOWDTimer::PoolInterval(TOWDTimerInterval interval) {
  if (interval == 0) return kPoolStep;
  if (interval >= kLongestPoolInterval) return kLongestPoolInterval;
  return TOWDTimerInterval((interval + kPoolStep - 1) / kPoolStep * kPoolStep);
}

void TOWDTimer::SetUp() {
  // Also serves a change of mode, so the old source must go before the new one is made.
  Release();
  if (useGlobal_) {
    poolId_ = app_->AddTimer(PoolInterval(interval_), [this](TOWDTimerItem*) { Fire(); });
    // Zero means that all of the application's timer slots are taken.
    if (poolId_ == 0) throw EOutOfResources("Not enough timers available");
    if (TOWDTimerItem* item = app_->TimerPool().Find(poolId_)) item->SetEnabled(enabled_);
  } else {
    own_ = app_->TimerFactory() ? app_->TimerFactory()() : nullptr;
    if (!own_) throw EOutOfResources("Not enough timers available");
    // A Qt timer of 0 would fire on every pass of the event loop.
    own_->SetInterval(interval_ ? interval_ : kPoolStep);
    own_->SetOnTick([this] { Fire(); });
    own_->SetEnabled(enabled_);
  }
}

void TOWDTimer::Release() {
  if (poolId_) {
    const uint16_t id = poolId_;
    poolId_ = 0;
    app_->RemoveTimer(id);
  }
  if (own_) {
    own_->SetEnabled(false);
    if (firing_ && QCoreApplication::instance()) {
      // Released from inside its own tick: the tick source goes once the tick has ended.
      std::shared_ptr<ILinkTimer> doomed(std::move(own_));
      // The queued lambda does nothing but hold the last reference; the tick source is deleted
      // along with it, after the tick has returned.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [doomed] {}, Qt::QueuedConnection);
    }
    own_.reset();
  }
}

void TOWDTimer::Fire() {
  if (!OnTimer) return;
  // A copy, since the handler may replace OnTimer or destroy the timer that holds it.
  const NotifyEvent onTimer = OnTimer;
  // The handler may destroy this timer: then nothing of it is touched afterwards.
  const std::shared_ptr<bool> alive = alive_;
  firing_ = true;
  // An error must not cross the event loop: it is reported and the program goes on.
  try {
    onTimer(this);
  } catch (const std::exception& e) {
    OWDReportTimerError(e.what());
  } catch (...) {
    OWDReportTimerError("unknown error");
  }
  // Read through the shared flag, which the destructor clears; if the timer is gone, firing_ no
  // longer exists.
  if (*alive) firing_ = false;
}

namespace {
std::function<void(const std::string&)>& TimerErrorHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}
}  // namespace

void OWDSetTimerErrorHandler(std::function<void(const std::string&)> handler) {
  TimerErrorHandler() = std::move(handler);
}

void OWDReportTimerError(const std::string& message) {
  if (TimerErrorHandler())
    TimerErrorHandler()(message);
  else
    qWarning("Timer handler failed: %s", message.c_str());
}

void TOWDTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (poolId_) {
    if (TOWDTimerItem* item = app_->TimerPool().Find(poolId_)) item->SetEnabled(value);
  } else if (own_) {
    own_->SetEnabled(value);
  }
}

void TOWDTimer::SetUseGlobal(bool value) {
  if (value == useGlobal_) return;
  useGlobal_ = value;
  SetUp();
}

void TOWDTimer::SetInterval(TOWDTimerInterval value) {
  if (value == interval_) return;
  interval_ = value;
  if (poolId_) {
    // Only a pool timer is rounded: 120 runs at 150 here, while a timer with its own source runs
    // at 120.
    if (TOWDTimerItem* item = app_->TimerPool().Find(poolId_)) item->SetInterval(PoolInterval(value));
  } else if (own_) {
    own_->SetInterval(value ? value : kPoolStep);
  }
}

// ---- pattern bitmap ----

const Bitmap& OWDPatternBitmap::Get(TColor color) {
  if (bitmap_.Empty()) {
    bitmap_ = Bitmap(8, 8, 24);
    bitmap_.Fill(qRgb(255, 255, 255));
    color_ = clNone;
  }
  // A system colour can keep its code while its actual shade changes, so the generation is
  // compared as well as the colour.
  const unsigned generation = SystemColorGeneration();
  if (color != color_ || generation != generation_) {
    bitmap_.Fill(qRgb(255, 255, 255));
    // Colours the pixels with an odd x + y, giving a checkerboard whose top left pixel stays
    // white. The returned bitmap is shared, and a later call with another colour repaints it.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if ((x + y) % 2) bitmap_.SetPixel(x, y, ToQRgb(color));
    color_ = color;
    generation_ = generation;
  }
  return bitmap_;
}

// ---- form ownership ----

TOWDOwnerCheck OWDCheckFormOwner(const QObject* owner, const std::function<bool(const QObject*)>& isOfClass, bool) {
  auto* form = qobject_cast<const QWidget*>(owner);
  if (!form || !form->isWindow()) return TOWDOwnerCheck::InvalidOwner;
  int count = 0;
  // Only direct children count. One instance on the form passes; two or more are reported as a
  // second instance.
  for (const QObject* child : form->children()) count += isOfClass(child);
  return count > 1 ? TOWDOwnerCheck::SecondInstance : TOWDOwnerCheck::Passed;
}

std::string OWDOwnerCheckMessage(const std::string& className, TOWDOwnerCheck failure) {
  const std::string head = className + ":\r";
  if (failure == TOWDOwnerCheck::SecondInstance) return head + "Already one " + className + " control in this project!";
  return head + "Invalid owner (<>TForm) or second instance on a form";
}

// ---- application object ----

TOWDApplication::TOWDApplication(Options options)
    : theme_(options.theme ? std::move(options.theme) : std::make_unique<QtThemeLayer>()),
      timers_(options.timers ? std::move(options.timers) : QtLinkTimer::Factory()),
      programName_(options.programName),
      performanceFrequency_(int64_t(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num)),
      checkWidth_(kCheckBoxGlyphWidth),
      checkHeight_(kCheckBoxGlyphHeight) {
  themeLibrary_ = theme_->ThemeLibraryAvailable();
  // The system colours and the default font are the application's from here on.
  FollowApplicationLook();
  // The name is settled before the log name and the lock file, which are both built from it.
  if (programName_.empty()) programName_ = OWDFromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  if (programName_.empty()) programName_ = "tarnel";
  SetLogName({});
  OpenLock(options.lockFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                        : options.lockFolder);
  pool_ = new TOWDTimerPool(this, timers_);
  // The pool takes a minimum interval only while loading, so the call is bracketed by a brief
  // loading phase.
  pool_->BeginLoading();
  pool_->SetMinInterval(50);
  pool_->Loaded();
  ini_ = new TOWDIniCtrl(this);
}

TOWDApplication::~TOWDApplication() {
  Destroying();
  delete ini_;
  delete pool_;
  // Closing the descriptor gives up the lock, so later starts no longer count this instance.
  if (lockFd_ >= 0) ::close(lockFd_);
}

void TOWDApplication::OpenLock(const QString& folder) {
  if (folder.isEmpty()) return;
  const QString name = QString::fromStdString(programName_).toUpper() + ".lock";
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
  // Close-on-exec keeps a program started from here from inheriting the lock and appearing as a
  // running instance.
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;  // an unusable folder: nothing known of other instances
  lockFd_ = fd;
  // The exclusive lock is only a probe. The first instance gets it and then steps down to a shared
  // one; a second fails here because of that shared lock, notes the other instance and adds its
  // own shared lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) otherInstance_ = true;
  // Held shared while this instance lives, so a later one sees it.
  ::flock(fd, LOCK_SH | LOCK_NB);
}

void TOWDApplication::SetKeyState(uint8_t State) {
  if (State == keyState_) return;
  keyState_ = State;
  if (OnKeyStateChange) OnKeyStateChange(this);
}

uint16_t TOWDApplication::AddTimer(TOWDTimerInterval Interval, TOWDTimerCallback Callback) {
  int slot = 0;
  while (slot < kTimerSlots && slots_[size_t(slot)]) ++slot;
  // Zero is never a valid identifier, so it tells the caller that no slot is free. The first slot
  // gives 0xFD01.
  if (slot == kTimerSlots) return 0;
  const uint16_t id = uint16_t(0xFD00 + slot + 1);
  pool_->AddTimer(id, Interval, std::move(Callback));
  // Marked only after the pool has accepted the timer, so an exception leaves the slot free.
  slots_[size_t(slot)] = true;
  return id;
}

void TOWDApplication::RemoveTimer(uint16_t Identifier) {
  // Identifiers outside the application's own range are ignored, so items put into the pool
  // directly are not removed here.
  if (Identifier < kFirstTimerId || Identifier > kLastTimerId || pool_->IndexOf(Identifier) < 0) return;
  pool_->RemoveTimer(Identifier);
  slots_[size_t(Identifier - kFirstTimerId)] = false;
}

void TOWDApplication::SetLogName(const std::string& Name) {
  std::string name = Name.empty() ? programName_ : Name;
  const size_t slash = name.find_last_of('/');
  std::string filePart = slash == std::string::npos ? name : name.substr(slash + 1);
  // A given name without a dot in its file part gets the extension: "v1.2/run" becomes
  // "v1.2/run.LOG", while "run.txt" stays. The program name gets it in either case.
  if (Name.empty() || filePart.find('.') == std::string::npos) {
    name += ".LOG";
    filePart += ".LOG";
  }
  // Fixed mode keeps the folder in the name; the other modes drop it and put their own folder in
  // front of the file part.
  logName_ = logPathMode_ == ppFixed ? name : OWDGetPathPrefixDir(logPathMode_, true) + filePart;
}

bool TOWDApplication::UseXPThemes() const {
  return xpSwitch_ && themeLibrary_ && theme_->VisualStylesActive();
}

void TOWDApplication::SetXPSwitch(bool value) {
  // Switching on is refused while the system's visual styles are inactive; switching off is always
  // possible.
  if (value && !theme_->VisualStylesActive()) return;
  if (value == xpSwitch_) return;
  xpSwitch_ = value;
  if (themeLibrary_) theme_->SetThemeAppProperties(value ? 3 : 0);
  // Comes last, so that controls asking UseXPThemes during the notification get the new answer.
  NotifyFormsThemeChanged();
}

void TOWDApplication::RefreshThemeLibrary() { themeLibrary_ = theme_->ThemeLibraryAvailable(); }

void TOWDApplication::RefreshThemeState() {
  RefreshThemeLibrary();
  xpSwitch_ = theme_->VisualStylesActive();
}

namespace {

// Walks down the tree but stops at child windows, and sends the event only to widgets whose window
// system part has been created.
void SendStyleChangeToCreated(QWidget* parent) {
  const QObjectList children = parent->children();
  for (const QPointer<QObject> child : children) {
    auto* widget = qobject_cast<QWidget*>(child.data());
    if (!widget || widget->isWindow()) continue;
    if (widget->testAttribute(Qt::WA_WState_Created)) {
      QEvent styleChange(QEvent::StyleChange);
      QCoreApplication::sendEvent(widget, &styleChange);
    }
    SendStyleChangeToCreated(widget);
  }
}

}  // namespace

void TOWDApplication::NotifyFormsThemeChanged() {
  // Top-level widgets exist only under a QApplication; a console or plain GUI application has none
  // to notify.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const QEvent::Type themeChanged = OWDEventType(OWDMessage::CM_OWDTHEMECHANGED);
  for (QWidget* form : QApplication::topLevelWidgets()) {
    if (!form->isVisible()) continue;
    QPointer<QWidget> alive(form);
    const QObjectList children = form->children();
    // The theme event goes to direct children only, and before the style changes, which then reach
    // the created descendants and finally the form itself.
    for (const QPointer<QObject> child : children) {
      auto* control = qobject_cast<QWidget*>(child.data());
      if (!control || control->isWindow()) continue;
      QEvent event(themeChanged);
      QCoreApplication::sendEvent(control, &event);
    }
    // A handler may have deleted the form, so it is checked before each further use.
    if (!alive) continue;
    SendStyleChangeToCreated(form);
    QEvent styleChange(QEvent::StyleChange);
    if (alive) QCoreApplication::sendEvent(form, &styleChange);
  }
}

// ---- library start-up ----

namespace {
int scopeCount = 0;
TOWDXPThemeManager* theThemeManager = nullptr;
}  // namespace

TOWDApplication* OWDApplication() { return theApplication; }
TOWDXPThemeManager* OWDThemeManager() { return theThemeManager; }

OWDLibraryScope::OWDLibraryScope(TOWDApplication::Options options) {
  // Scopes nest: the first one creates the objects, and the options of inner ones are ignored.
  if (scopeCount++ > 0) return;
  // The application comes first because library timers made without an explicit one look it up and
  // throw if there is none.
  theApplication = new TOWDApplication(std::move(options));
  theThemeManager = new TOWDXPThemeManager();
  OWDSetDefaultContainer(new TOWDContainer());
}

OWDLibraryScope::~OWDLibraryScope() {
  if (--scopeCount > 0) return;
  delete OWDDefaultContainer();
  OWDSetDefaultContainer(nullptr);
  delete theThemeManager;
  theThemeManager = nullptr;
  // Torn down last, in reverse of creation. The pointer is cleared only afterwards, so code run by
  // the destructor still finds the application.
  delete theApplication;
  theApplication = nullptr;
}
