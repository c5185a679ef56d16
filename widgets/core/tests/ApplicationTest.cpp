/*
 * Tests the library's application object, its timers and timer pool, and the checks and scopes
 * around them. Most cases build an AppFixture, whose test clock moves only when Advance is called,
 * so firing times can be compared exactly with 50 ms pool ticks. The fake theme layer records what
 * the application sends it and can be told that styles are off. Error cases compare the
 * exception's text through ErrorOf.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/TestClock.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDGraph.h"

namespace {

// An application object on a test clock and a fake theme layer.
struct AppFixture {
  // Declared before app so that it is destroyed after it: the application's timers come from this
  // clock's factory.
  TestClock clock;
  // Not owned. The pointer is taken before the layer moves into the options, and serves to inspect
  // the layer while the application lives.
  FakeThemeLayer* theme;
  std::unique_ptr<TOWDApplication> app;
  QTemporaryDir lockDir;

  AppFixture() {
    TOWDApplication::Options o;
    auto layer = std::make_unique<FakeThemeLayer>();
    theme = layer.get();
    o.theme = std::move(layer);
    o.timers = clock.Factory();
    o.lockFolder = lockDir.path();
    o.programName = "tarnel";
    app = std::make_unique<TOWDApplication>(std::move(o));
  }
  TOWDTimerPool& pool() { return app->TimerPool(); }
};

// Turns a throw into its message, so that a test can compare texts; a call that does not throw
// gives "no error" and fails such a comparison.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// The pool ticks (1-based) on which a timer fired.
struct TickLog {
  // The handler captures this, so a log must stay in place and outlive its timers; the tests
  // declare logs before timers for that reason.
  AppFixture& f;
  std::vector<int> ticks;
  NotifyEvent Handler() {
    return [this](Persistent*) { ticks.push_back(int(f.clock.Now() / 50)); };
  }
};

TEST(TOWDTimer, GlobalIntervalsRoundUpToPoolTicks) {
  AppFixture f;
  TickLog slow{f, {}}, fast{f, {}};
  TOWDTimer a(120, true, true, slow.Handler(), f.app.get());
  TOWDTimer b(0, true, true, fast.Handler(), f.app.get());
  f.clock.Advance(450);
  // 120 rounds up to 150 ms, three ticks, so 450 ms hold three firings. The interval of 0 fires on
  // each of the nine ticks.
  EXPECT_EQ(slow.ticks, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(fast.ticks.size(), 9u);
  // A new interval on a running global timer is rounded as the set-up rounds it.
  fast.ticks.clear();
  b.SetInterval(120);
  // The timer reports the interval it was given; only the pool works with the rounded one. The
  // next firings count from tick 9, where the change was made.
  EXPECT_EQ(b.Interval(), 120);
  f.clock.Advance(450);
  EXPECT_EQ(fast.ticks, (std::vector<int>{12, 15, 18}));
  // Rounding up would give 65550 here; the result is held at 65500 instead, the last multiple of
  // 50 up to 65535.
  EXPECT_EQ(TOWDTimer::PoolInterval(65501), 65500);
  EXPECT_EQ(TOWDTimer::PoolInterval(65535), 65500);
  EXPECT_EQ(TOWDTimer::PoolInterval(50), 50);
}

TEST(TOWDTimer, GlobalTimersAroundOneSecondKeepTheirPace) {
  AppFixture f;
  // 1000 is the pool item's initial interval; 950 and 1050 are multiples of the tick.
  TickLog second{f, {}}, shorter{f, {}}, longer{f, {}}, rounded{f, {}};
  TOWDTimer a(1000, true, true, second.Handler(), f.app.get());
  TOWDTimer b(950, true, true, shorter.Handler(), f.app.get());
  TOWDTimer c(1050, true, true, longer.Handler(), f.app.get());
  TOWDTimer d(951, true, true, rounded.Handler(), f.app.get());  // runs as 1000
  f.clock.Advance(3000);
  EXPECT_EQ(second.ticks, (std::vector<int>{20, 40, 60}));
  EXPECT_EQ(shorter.ticks, (std::vector<int>{19, 38, 57}));
  // 1050 ms are 21 ticks; a third firing would fall on tick 63, past the 60 ticks of 3000 ms.
  EXPECT_EQ(longer.ticks, (std::vector<int>{21, 42}));
  EXPECT_EQ(rounded.ticks, (std::vector<int>{20, 40, 60}));
  EXPECT_EQ(f.pool().Find(a.PoolIdentifier())->Divider(), 20);
  // An item added to the pool directly with its initial interval.
  f.pool().AddTimer(7, 1000, nullptr);
  // The divider is interval over tick, 1000 / 50 = 20, and has to be right even though the
  // interval set equals the one the item starts with.
  EXPECT_EQ(f.pool().Find(7)->Divider(), 20);
}

TEST(TOWDTimer, OwnTimerKeepsTheRawInterval) {
  AppFixture f;
  std::vector<int64_t> at;
  TOWDTimer t(120, true, true, [&](Persistent*) { at.push_back(f.clock.Now()); }, f.app.get());
  // Leaving the pool gives the identifier back, hence the 0 and the empty pool below. From then on
  // the interval is no longer rounded: 120 fires at 120 and 240, not at 150.
  t.SetUseGlobal(false);
  EXPECT_EQ(t.PoolIdentifier(), 0);
  EXPECT_EQ(f.pool().Count(), 0);
  f.clock.Advance(240);
  EXPECT_EQ(at, (std::vector<int64_t>{120, 240}));
  t.SetInterval(0);  // runs as 50 ms
  at.clear();
  f.clock.Advance(100);
  // The new interval starts at the time of the change, 240, so the firings come at 290 and 340.
  EXPECT_EQ(at, (std::vector<int64_t>{290, 340}));
  t.SetEnabled(false);
  f.clock.Advance(500);
  EXPECT_EQ(at.size(), 2u);
}

TEST(TOWDTimer, DestroyedFromItsOwnHandlerInBothForms) {
  for (bool global : {true, false}) {
    AppFixture f;
    int fired = 0;
    // Declared apart from its creation because the handler captures the variable by reference and
    // reads it only when the timer fires.
    TOWDTimer* t = nullptr;
    t = new TOWDTimer(50, global, true, [&](Persistent*) {
      ++fired;
      // Must stay the last statement: the timer holds this handler, so its captures may be gone
      // after the delete.
      delete t;
    }, f.app.get());
    f.clock.Advance(500);
    // 500 ms would hold ten firings, so a second one after the delete would show.
    EXPECT_EQ(fired, 1) << global;
    EXPECT_EQ(f.pool().Count(), 0);
    QCoreApplication::processEvents();  // the own tick source goes here
  }
}

TEST(TOWDTimerPool, AddTimerErrors) {
  AppFixture f;
  // The pool does no rounding of its own: 75 is not a multiple of 50 and is refused, as is 0.
  // Rounding is left to TOWDTimer.
  EXPECT_EQ(ErrorOf([&] { f.pool().AddTimer(1, 75, {}); }), "Interval not compatible with MinInterval property!");
  EXPECT_EQ(ErrorOf([&] { f.pool().AddTimer(1, 0, {}); }), "Interval not compatible with MinInterval property!");
  f.pool().AddTimer(7, 100, {});
  // A second item under an identifier in use is an error, and the text carries that identifier.
  EXPECT_EQ(ErrorOf([&] { f.pool().AddTimer(7, 100, {}); }), "List index out of bounds (7)");
  f.pool().SetMinInterval(100);
  EXPECT_EQ(f.pool().MinInterval(), 50);
}

TEST(TOWDTimerPool, SlotsRunOutAndComeBack) {
  AppFixture f;
  std::vector<std::unique_ptr<TOWDTimer>> timers;
  for (int i = 0; i < 250; ++i) timers.push_back(std::make_unique<TOWDTimer>(50, true, true, nullptr, f.app.get()));
  // 250 slots run from 0xFD01 to 0xFDFA, so the timer at index i holds 0xFD01 + i.
  EXPECT_EQ(timers.front()->PoolIdentifier(), 0xFD01);
  EXPECT_EQ(timers.back()->PoolIdentifier(), 0xFDFA);
  EXPECT_EQ(ErrorOf([&] { TOWDTimer extra(50, true, true, nullptr, f.app.get()); }), "Not enough timers available");
  timers[4].reset();
  timers[2].reset();
  TOWDTimer next(50, true, true, nullptr, f.app.get());
  // Indexes 4 and 2 free 0xFD05 and 0xFD03. The lowest free slot is taken, not the one freed
  // first.
  EXPECT_EQ(next.PoolIdentifier(), 0xFD03);
  // Identifiers the application never gave change nothing.
  f.app->RemoveTimer(0xFD05);  // slot free, not in the pool
  f.app->RemoveTimer(0xFDFB);
  f.app->RemoveTimer(0x1234);
  // 250 timers less the two reset plus the new one; the three removals above took nothing away.
  EXPECT_EQ(f.pool().Count(), 249);
  // The stray removal of 0xFD05 left its slot free, so it is handed out as the next lowest.
  EXPECT_EQ(f.app->AddTimer(50, {}), 0xFD05);
}

TEST(TOWDTimerPool, RepeatCountDisablesTheItem) {
  AppFixture f;
  std::vector<int> counts;
  f.pool().OnTimer = [&](Persistent*, uint16_t id, int n) {
    EXPECT_EQ(id, 9);
    counts.push_back(n);
  };
  f.pool().AddTimer(9, 50, {});
  TOWDTimerItem* item = f.pool().Find(9);
  item->SetRepeatCount(3);
  item->SetEnabled(true);
  f.clock.Advance(500);
  // 500 ms are ten ticks, but the item disables itself after the third. It stays in the pool, so
  // the pointer can still be used.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(item->Enabled());
  item->SetRepeatCount(0);
  item->SetEnabled(true);
  // With a repeat count of 0 there is nothing left to run, and enabling has no effect.
  EXPECT_FALSE(item->Enabled());
}

TEST(TOWDTimerPool, CallbacksChangingThePoolDoNoHarm) {
  AppFixture f;
  TOWDTimerPool& pool = f.pool();
  std::vector<std::string> log;
  int nested = 0;
  pool.AddTimer(1, 50, [&](TOWDTimerItem*) {
    log.push_back("1");
    pool.TimerExpired();  // a tick inside a tick does nothing
    ++nested;
    pool.RemoveTimer(2);
    pool.AddTimer(4, 50, [&](TOWDTimerItem*) { log.push_back("4"); });
    pool.RemoveTimer(1);
  });
  pool.AddTimer(2, 50, [&](TOWDTimerItem*) { log.push_back("2"); });
  pool.AddTimer(3, 50, [&](TOWDTimerItem*) { log.push_back("3"); });
  f.clock.Advance(100);
  // In the first tick item 1 removes 2 before its turn, adds 4 and removes itself; 3 still runs.
  // Item 4 waits for the second tick, where it follows 3.
  EXPECT_EQ(log, (std::vector<std::string>{"1", "3", "3", "4"}));
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(pool.Count(), 2);
}

TEST(TOWDTimerPool, StopsWhenEmpty) {
  AppFixture f;
  f.pool().AddTimer(1, 50, {});
  EXPECT_TRUE(f.pool().Active());
  // The pool's tick source runs only while there are items, so an idle application keeps no timer
  // going.
  EXPECT_EQ(f.clock.EnabledTimers(), 1);
  f.pool().RemoveTimer(1);
  EXPECT_FALSE(f.pool().Active());
  EXPECT_EQ(f.clock.EnabledTimers(), 0);
}

TEST(TOWDApplication, Defaults) {
  AppFixture f;
  EXPECT_EQ(f.app->NameTag(), "#tdl");
  EXPECT_EQ(f.app->OptionsByte(), 0x36);
  EXPECT_EQ(f.app->KeyState(), 1);
  EXPECT_EQ(f.pool().MinInterval(), 50);
  EXPECT_EQ(f.app->LogPathMode(), ppProgram);
  EXPECT_TRUE(f.app->XPSwitch());
  EXPECT_EQ(f.app->CheckBoxGlyphWidth(), 13);
  EXPECT_EQ(f.app->PerformanceFrequency(), 1000000000);
  EXPECT_EQ(f.app->UnreadValues().int1, 536870911);
}

TEST(TOWDApplication, KeyStateFiresOncePerChange) {
  AppFixture f;
  int changes = 0;
  f.app->OnKeyStateChange = [&](Persistent* s) {
    EXPECT_EQ(s, f.app.get());
    ++changes;
  };
  // 1 is the initial state, so setting it is no change and the event stays silent.
  f.app->SetKeyState(1);
  EXPECT_EQ(changes, 0);
  f.app->SetKeyState(5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(f.app->KeyState(), 5);
}

TEST(TOWDApplication, PatternBitmapIsCachedPerColour) {
  AppFixture f;
  const Bitmap& p = f.app->GetPatternBitmap(clRed);
  EXPECT_EQ(p.Width(), 8);
  EXPECT_EQ(p.Height(), 8);
  EXPECT_EQ(p.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(p.Pixel(1, 0), 0xFFFF0000u);
  const qint64 key = p.Image().cacheKey();
  // One bitmap serves the pattern: the same colour returns it untouched, which the unchanged image
  // key shows.
  EXPECT_EQ(&f.app->GetPatternBitmap(clRed), &p);
  EXPECT_EQ(p.Image().cacheKey(), key) << "redrawn for the same colour";
  EXPECT_EQ(f.app->GetPatternBitmap(clBlue).Pixel(1, 0), 0xFF0000FFu);
  // p still refers to that bitmap, now redrawn in blue. A caller must not keep the reference
  // across a request for another colour.
  EXPECT_NE(p.Image().cacheKey(), key);
}

TEST(TOWDApplication, LogNames) {
  AppFixture f;
  const std::string folder = OWDGetPathPrefixDir(ppProgram, false);
  const struct {
    std::string name, expected;
  } cases[] = {{"", folder + "/tarnel.LOG"}, {"trace", folder + "/trace.LOG"}, {"x.txt", folder + "/x.txt"}};
  for (const auto& c : cases) {
    f.app->SetLogName(c.name);
    EXPECT_EQ(f.app->LogName(), c.expected) << c.name;
  }
  // In this mode the name carries its own folder and no prefix is put before it; the extension
  // rule still holds.
  f.app->SetLogPathMode(ppFixed);
  f.app->SetLogName("/tmp/a");
  EXPECT_EQ(f.app->LogName(), "/tmp/a.LOG");
}

TEST(TOWDApplication, SecondInstanceOnOneLockFolder) {
  QTemporaryDir dir;
  auto make = [&](const QString& folder) {
    TOWDApplication::Options o;
    o.theme = std::make_unique<FakeThemeLayer>();
    o.lockFolder = folder;
    o.programName = "tarnel";
    return std::make_unique<TOWDApplication>(std::move(o));
  };
  auto first = make(dir.path());
  auto second = make(dir.path());
  EXPECT_FALSE(first->OtherInstance());
  EXPECT_TRUE(second->OtherInstance());
  // The lock file is named after the program in upper case.
  EXPECT_TRUE(QFile::exists(dir.filePath("TARNEL.lock")));
  second.reset();
  first.reset();
  EXPECT_FALSE(make(dir.path())->OtherInstance()) << "nothing stale is left";

  QFile file(dir.filePath("plain"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A folder cannot exist below a plain file, so no lock can be made there; that failure must not
  // be reported as another instance.
  EXPECT_FALSE(make(dir.filePath("plain/sub"))->OtherInstance());
}

// Records the theme events a widget gets, in one shared order.
struct EventLog {
  std::vector<std::string> entries;
};
class CountingWidget : public QWidget {
 public:
  CountingWidget(const char* name, QWidget* parent, EventLog& log) : QWidget(parent), log_(log) { setObjectName(name); }
  // Logs before passing the event on, so the entries stand in the order of arrival across the
  // widgets sharing the log.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::StyleChange) log_.entries.push_back(objectName().toStdString() + ":style");
    if (e->type() == OWDEventType(OWDMessage::CM_OWDTHEMECHANGED))
      log_.entries.push_back(objectName().toStdString() + ":theme");
    return QWidget::event(e);
  }

 private:
  EventLog& log_;
};

TEST(TOWDApplication, XPSwitchNotifiesVisibleForms) {
  AppFixture f;
  EventLog log;
  CountingWidget form("form", nullptr, log);
  CountingWidget child("child", &form, log);
  CountingWidget grandChild("grand", &child, log);
  CountingWidget hidden("hidden", nullptr, log);
  CountingWidget hiddenChild("hiddenChild", &hidden, log);
  form.show();
  // Showing the form can bring style events of its own; only those caused by the switch should
  // count.
  log.entries.clear();

  f.app->SetXPSwitch(false);
  EXPECT_EQ(f.theme->properties, (std::vector<uint32_t>{0}));
  // The theme message goes to the visible form's direct child only, while the style change reaches
  // the whole form. The hidden window and its child get neither.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"child:theme", "child:style", "grand:style", "form:style"}));
  EXPECT_FALSE(f.app->UseXPThemes());

  log.entries.clear();
  f.theme->stylesActive = false;
  f.app->SetXPSwitch(true);
  // While the theme layer reports no active styles the switch cannot be turned on. It stays false,
  // so setting false next is no change either and nothing is sent.
  EXPECT_FALSE(f.app->XPSwitch());
  f.app->SetXPSwitch(false);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(f.theme->properties.size(), 1u);

  f.theme->stylesActive = true;
  f.app->SetXPSwitch(true);
  EXPECT_EQ(f.theme->properties, (std::vector<uint32_t>{0, 3}));
  EXPECT_TRUE(f.app->UseXPThemes());
  // The same four events as for switching off.
  EXPECT_EQ(log.entries.size(), 4u);
}

TEST(FormOwnership, ChecksAndTexts) {
  QWidget form;
  QWidget inner(&form);
  auto isLabel = [](const QObject* o) { return qobject_cast<const QLabel*>(o) != nullptr; };
  EXPECT_EQ(OWDCheckFormOwner(nullptr, isLabel, false), TOWDOwnerCheck::InvalidOwner);
  EXPECT_EQ(OWDCheckFormOwner(&inner, isLabel, true), TOWDOwnerCheck::InvalidOwner);
  QLabel one(&form);
  // The control being checked is already on the form and counts itself: one match passes, two mean
  // a second instance.
  EXPECT_EQ(OWDCheckFormOwner(&form, isLabel, false), TOWDOwnerCheck::Passed);
  QLabel two(&form);
  EXPECT_EQ(OWDCheckFormOwner(&form, isLabel, false), TOWDOwnerCheck::SecondInstance);
  EXPECT_EQ(OWDOwnerCheckMessage("TOWDSimplePanel", TOWDOwnerCheck::InvalidOwner),
            "TOWDSimplePanel:\rInvalid owner (<>TForm) or second instance on a form");
  EXPECT_EQ(OWDOwnerCheckMessage("TOWDSimplePanel", TOWDOwnerCheck::SecondInstance),
            "TOWDSimplePanel:\rAlready one TOWDSimplePanel control in this project!");
}

TEST(OWDLibraryScope, NestedScopesOnlyCount) {
  // The scope installs a process-wide application, so the test needs to start without one.
  ASSERT_EQ(OWDApplication(), nullptr);
  {
    TestClock clock;
    TOWDApplication::Options o;
    o.theme = std::make_unique<FakeThemeLayer>();
    o.timers = clock.Factory();
    OWDLibraryScope outer(std::move(o));
    TOWDApplication* app = OWDApplication();
    ASSERT_NE(app, nullptr);
    {
      // Made without options while an application exists: it neither replaces that one nor ends it
      // on leaving. Only the outermost scope does.
      OWDLibraryScope inner;
      EXPECT_EQ(OWDApplication(), app);
    }
    EXPECT_EQ(OWDApplication(), app);
    // The drawing routines' pattern and palette option are the application's.
    EXPECT_EQ(&GetPatternBitmap(clRed), &app->GetPatternBitmap(clRed));
    EXPECT_FALSE(OWDPaletteOption());
  }
  EXPECT_EQ(OWDApplication(), nullptr);
}

}  // namespace
