#pragma once

#include <QString>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/LinkTimer.h"
#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDCustomComponent.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDIniCtrl.h"
#include "widgets/core/OWDProcs.h"
#include "widgets/core/OWDTheme.h"

class QWidget;
class TOWDTimerPool;

// Raised when a timer cannot be had.
class EOutOfResources : public EOWDError {
 public:
  using EOWDError::EOWDError;
};

using TOWDTimerInterval = uint16_t;
class TOWDTimerItem;
using TOWDTimerCallback = std::function<void(TOWDTimerItem* Sender)>;
using TOWDTimerPoolEvent = std::function<void(Persistent* Sender, uint16_t Identifier, int FireCount)>;

// One logical timer of a pool: it fires on every divider-th tick of the pool.
class TOWDTimerItem : public Persistent {
 public:
  // The divider starts from the initial interval, so that an item set to that same
  // interval keeps the right pace.
  TOWDTimerItem(TOWDTimerPool* pool, uint16_t identifier);

  uint16_t Identifier() const { return identifier_; }
  int RepeatCount() const { return repeatCount_; }  // -1 unlimited
  void SetRepeatCount(int value) { repeatCount_ = value; }
  int FireCount() const { return fireCount_; }
  bool Enabled() const { return enabled_; }
  // Enabling an item whose repeat count is 0 is ignored; otherwise the fire count restarts.
  void SetEnabled(bool on);
  TOWDTimerInterval Interval() const { return interval_; }
  int Divider() const { return divider_; }
  // Ignored when equal or not a multiple of the pool's MinInterval; 0 takes MinInterval.
  void SetInterval(TOWDTimerInterval interval);
  TOWDTimerCallback Callback;

 private:
  friend class TOWDTimerPool;
  TOWDTimerPool* pool_;
  int repeatCount_ = -1;
  int fireCount_ = 0;
  bool enabled_ = true;
  uint16_t identifier_;
  TOWDTimerInterval interval_ = 1000;
  int divider_ = 1;
};

// Many logical timers on one tick source of MinInterval milliseconds.
class TOWDTimerPool : public TOWDCustomComponent {
 public:
  TOWDTimerPool(Component* owner, LinkTimerFactory timers);
  ~TOWDTimerPool() override;

  TOWDTimerInterval MinInterval() const { return minInterval_; }
  // Takes effect only while loading.
  void SetMinInterval(TOWDTimerInterval value);
  TOWDTimerPoolEvent OnTimer;

  // Raises "List index out of bounds (id)" for an identifier in use and "Interval not
  // compatible with MinInterval property!" for one that is not a multiple of MinInterval;
  // starts the pool and returns the item's index.
  int AddTimer(uint16_t identifier, TOWDTimerInterval interval, TOWDTimerCallback callback);
  // An identifier not in the pool changes nothing.
  void RemoveTimer(uint16_t identifier);
  int IndexOf(uint16_t identifier) const;
  TOWDTimerItem* Find(uint16_t identifier) const;
  int Count() const { return int(items_.size()); }
  int EnabledCount() const;

  bool Active() const { return active_; }
  bool Busy() const { return busy_; }
  int TickCounter() const { return tick_; }
  // The tick source fired: one tick unless one is running already.
  void TimerExpired();

 private:
  void Activate(bool start);
  void Tick();
  void Fire(TOWDTimerItem& item);

  LinkTimerFactory timers_;
  std::unique_ptr<ILinkTimer> timer_;
  bool active_ = false;
  bool busy_ = false;
  bool removing_ = false;
  int tick_ = 0;
  TOWDTimerInterval minInterval_ = 1000;
  std::vector<std::unique_ptr<TOWDTimerItem>> items_;
};

class TOWDApplication;

// A library timer: on the application's pool (UseGlobal) or on a tick source of its own.
// The raw interval is kept; the pool gets it rounded up to 50 ms steps (0 runs every 50 ms).
class TOWDTimer : public Persistent {
 public:
  // app nullptr: the library's application object.
  TOWDTimer(TOWDTimerInterval Interval, bool UseGlobal, bool Enabled, NotifyEvent OnTimer,
            TOWDApplication* app = nullptr);
  ~TOWDTimer() override;
  TOWDTimer(const TOWDTimer&) = delete;
  TOWDTimer& operator=(const TOWDTimer&) = delete;

  NotifyEvent OnTimer;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool UseGlobal() const { return useGlobal_; }
  void SetUseGlobal(bool value);
  TOWDTimerInterval Interval() const { return interval_; }
  void SetInterval(TOWDTimerInterval value);
  uint16_t PoolIdentifier() const { return poolId_; }

  // The pool's interval for a requested one.
  static TOWDTimerInterval PoolInterval(TOWDTimerInterval interval);

 private:
  void SetUp();
  void Release();
  void Fire();

  TOWDApplication* app_;
  std::unique_ptr<ILinkTimer> own_;
  uint16_t poolId_ = 0;
  bool useGlobal_;
  bool enabled_;
  TOWDTimerInterval interval_;
  bool firing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Where an error thrown by a timer handler goes; the log when no handler is set.
void OWDSetTimerErrorHandler(std::function<void(const std::string&)> handler);
void OWDReportTimerError(const std::string& message);

// The 8 x 8 pattern of a colour, redrawn only when the colour or the system colours change.
class OWDPatternBitmap {
 public:
  const Bitmap& Get(TColor color);

 private:
  Bitmap bitmap_;
  TColor color_ = clNone;
  unsigned generation_ = 0;
};

// Which failure the form-ownership check found.
enum class TOWDOwnerCheck { Passed, InvalidOwner, SecondInstance };
// The owner must be a form (a window widget) holding at most one direct child that isOfClass
// accepts. The allow flag changes nothing: the run-time form class is the form class.
TOWDOwnerCheck OWDCheckFormOwner(const QObject* owner, const std::function<bool(const QObject*)>& isOfClass,
                                 bool allow);
// The text of the error a failed check raises.
std::string OWDOwnerCheckMessage(const std::string& className, TOWDOwnerCheck failure);

// The library's application-wide object: the XP switch, the timer pool, the key state, the
// pattern bitmap, the single-instance lock and a few system values.
class TOWDApplication : public Component {
 public:
  struct Options {
    // The theme layer; a Qt one when none is given.
    std::unique_ptr<IOWDThemeLayer> theme;
    // Tick sources; Qt timers when none is given.
    LinkTimerFactory timers;
    // The folder of the single-instance lock; the runtime folder when empty.
    QString lockFolder;
    // The program's name, for the log and the lock; the executable's when empty.
    std::string programName;
  };
  enum : uint8_t { kOptionPalette = 0x01 };
  static constexpr uint16_t kFirstTimerId = 0xFD01, kLastTimerId = 0xFDFA;
  static constexpr int kTimerSlots = 250;

  explicit TOWDApplication(Options options = {});
  ~TOWDApplication() override;

  const std::string& NameTag() const { return nameTag_; }
  uint8_t OptionsByte() const { return options_; }
  void SetOptionsByte(uint8_t value) { options_ = value; }
  // Values no code reads, kept as they are set.
  struct Unread {
    uint8_t byte1 = 3;
    int32_t int1 = 536870911;
    int32_t int2 = -1;
    uint8_t byte2 = 0;
    int32_t int3 = 0;
  };
  const Unread& UnreadValues() const { return unread_; }

  TOWDIniCtrl& IniCtrl() const { return *ini_; }
  TOWDTimerPool& TimerPool() const { return *pool_; }
  const LinkTimerFactory& TimerFactory() const { return timers_; }
  IOWDThemeLayer& ThemeLayer() const { return *theme_; }

  // Bit 0 insert mode, bit 1 Shift, bit 2 Ctrl, bit 3 Alt.
  uint8_t KeyState() const { return keyState_; }
  void SetKeyState(uint8_t State);
  NotifyEvent OnKeyStateChange;

  // A free slot gives identifier 0xFD00 + slot (0 when none is free).
  uint16_t AddTimer(TOWDTimerInterval Interval, TOWDTimerCallback Callback);
  // Identifiers outside the slots, or not in the pool, change nothing.
  void RemoveTimer(uint16_t Identifier);

  const Bitmap& GetPatternBitmap(TColor Color) { return pattern_.Get(Color); }

  TOWDPathPrefix LogPathMode() const { return logPathMode_; }
  void SetLogPathMode(TOWDPathPrefix value) { logPathMode_ = value; }
  const std::string& LogName() const { return logName_; }
  void SetLogName(const std::string& Name);

  bool OtherInstance() const { return otherInstance_; }
  int64_t PerformanceFrequency() const { return performanceFrequency_; }
  int CheckBoxGlyphWidth() const { return checkWidth_; }
  int CheckBoxGlyphHeight() const { return checkHeight_; }

  bool ThemeLibraryLoaded() const { return themeLibrary_; }
  bool XPSwitch() const { return xpSwitch_; }
  // Switching on while visual styles are inactive is ignored; a change sets the
  // application's theme properties and notifies the visible forms.
  void SetXPSwitch(bool value);
  // Themed drawing: the switch is on and visual styles are active.
  bool UseXPThemes() const;
  // Re-reads the theme library's availability and the switch from the system, quietly.
  void RefreshThemeState();
  void RefreshThemeLibrary();
  // CM_OWDTHEMECHANGED to each direct child of every visible form, a style change to every
  // created descendant, then to the form.
  void NotifyFormsThemeChanged();

 private:
  void OpenLock(const QString& folder);

  std::unique_ptr<IOWDThemeLayer> theme_;
  LinkTimerFactory timers_;
  std::string programName_;
  std::string nameTag_ = "#tdl";
  uint8_t options_ = 0x36;
  Unread unread_;
  TOWDIniCtrl* ini_;
  TOWDTimerPool* pool_;
  uint8_t keyState_ = 1;
  TOWDPathPrefix logPathMode_ = ppProgram;
  std::string logName_;
  OWDPatternBitmap pattern_;
  int64_t performanceFrequency_;
  int lockFd_ = -1;
  bool otherInstance_ = false;
  int checkWidth_, checkHeight_;
  bool themeLibrary_ = false;
  bool xpSwitch_ = true;
  std::bitset<kTimerSlots> slots_;
};

// The library's application object; nullptr outside a library scope.
TOWDApplication* OWDApplication();

// Starts the library: the first scope creates the application object and the library's
// shared objects, and the last one to go frees them in reverse; nested scopes only count.
class OWDLibraryScope {
 public:
  explicit OWDLibraryScope(TOWDApplication::Options options = {});
  ~OWDLibraryScope();
  OWDLibraryScope(const OWDLibraryScope&) = delete;
  OWDLibraryScope& operator=(const OWDLibraryScope&) = delete;
};
