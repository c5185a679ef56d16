/*
 * Follows probe events through a hook component to see who receives them and how often. A widget
 * counts what reaches its own event handler, while a component derived from the hook counts what
 * it sees first and can keep an event for itself. Comparing the two counters shows whether the
 * hook is in place, bypassed or swallowing. Other tests cover the order of destruction, MDI areas,
 * application events and the refresh after a style change.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDWndProcComponent.h"

namespace {

// A registered type is not used by Qt itself, so the counters change only when a test sends a
// probe.
const QEvent::Type kProbe = QEvent::Type(QEvent::registerEventType());

// Counts events on arrival in event(), which is after the event filters; a filter that answers an
// event keeps it out of these counters.
class CountingWidget : public QWidget {
 public:
  using QWidget::QWidget;
  int probes = 0;
  int styleChanges = 0;
  bool event(QEvent* e) override {
    if (e->type() == kProbe) ++probes;
    if (e->type() == QEvent::StyleChange) ++styleChanges;
    return QWidget::event(e);
  }
};

// With "answer" set, a probe is reported as handled and goes no further. Other events take the
// base class's path, so normal hooking stays intact.
class Recorder : public TOWDWndProcComponent {
 public:
  using TOWDWndProcComponent::TOWDWndProcComponent;
  int probes = 0;
  int appProbes = 0;
  bool answer = false;
  bool WndProc(QObject* target, QEvent* e) override {
    if (e->type() == kProbe) {
      ++probes;
      if (answer) return true;
    }
    return TOWDWndProcComponent::WndProc(target, e);
  }
  bool MainWindowHook(QEvent* e) override {
    if (e->type() == kProbe) ++appProbes;
    return TOWDWndProcComponent::MainWindowHook(e);
  }
};

// sendEvent delivers before it returns. The event can therefore live on the stack, and the
// counters are up to date for the next line.
void Probe(QObject* target) {
  QEvent e(kProbe);
  QCoreApplication::sendEvent(target, &e);
}

TEST(TOWDWndProcComponent, HookPassesEventsOnOnce) {
  CountingWidget owner;
  auto* hook = new Recorder(&owner);
  EXPECT_FALSE(hook->IsHooked());
  hook->BeginLoading();
  hook->Loaded();
  // Hook follows Loaded here, and one probe must still be counted once, not twice.
  hook->Hook();
  EXPECT_TRUE(hook->IsHooked());
  EXPECT_EQ(hook->HookMode(), 0);
  Probe(&owner);
  EXPECT_EQ(hook->probes, 1);
  EXPECT_EQ(owner.probes, 1);

  hook->answer = true;
  Probe(&owner);
  EXPECT_EQ(hook->probes, 2);
  EXPECT_EQ(owner.probes, 1) << "an answered event stays with the hook";

  // From here "answer" is still true, so the owner's counter rises only when the hook is bypassed:
  // it goes to 2 while disabled, stays at 2 once enabled again, and reaches 3 when stopped.
  // Enabling restores the hook without a call to Hook.
  hook->SetEnabled(false);
  EXPECT_FALSE(hook->IsHooked());
  Probe(&owner);
  EXPECT_EQ(hook->probes, 2);
  EXPECT_EQ(owner.probes, 2);
  hook->SetEnabled(true);
  Probe(&owner);
  EXPECT_EQ(hook->probes, 3);

  hook->SetStopped(true);
  Probe(&owner);
  EXPECT_EQ(hook->probes, 3);
  EXPECT_EQ(owner.probes, 3);
}

TEST(TOWDWndProcComponent, EitherMayGoFirst) {
  {
    CountingWidget owner;
    auto* hook = new Recorder(&owner);
    hook->Hook();
    delete hook;
    Probe(&owner);
    EXPECT_EQ(owner.probes, 1);
  }
  {
    // The component is a child of its owner and dies with it; the QPointer turns null to show it.
    auto owner = std::make_unique<CountingWidget>();
    QPointer<Recorder> hook = new Recorder(owner.get());
    hook->Hook();
    owner.reset();
    EXPECT_TRUE(hook.isNull());
  }
  {
    // In mode 2 the filter sits on the MDI area, which may go before the component.
    CountingWidget form;
    auto* area = new QMdiArea(&form);
    auto* hook = new Recorder(&form);
    hook->Hook();
    EXPECT_EQ(hook->HookTarget(), area);
    delete area;
    EXPECT_FALSE(hook->IsHooked());
    // Unhooking after the target has gone must do no harm.
    hook->Unhook();
  }
}

TEST(TOWDWndProcComponent, MdiModes) {
  QMdiArea area;
  auto* child = new CountingWidget;
  // The area wraps the child in a subwindow, which becomes its parent. That placement gives mode
  // 1, while a form containing an area gets mode 2.
  QMdiSubWindow* sub = area.addSubWindow(child);
  ASSERT_EQ(child->parentWidget(), sub);
  auto* childHook = new Recorder(child);
  EXPECT_EQ(childHook->HookMode(), 1);
  childHook->Hook();
  EXPECT_EQ(childHook->HookTarget(), child);
  Probe(child);
  EXPECT_EQ(childHook->probes, 1);

  CountingWidget parentForm;
  auto* mdi = new QMdiArea(&parentForm);
  auto* parentHook = new Recorder(&parentForm);
  EXPECT_EQ(parentHook->HookMode(), 2);
  parentHook->Hook();
  Probe(mdi);
  Probe(&parentForm);
  EXPECT_EQ(parentHook->probes, 1) << "mode 2 watches the MDI area";
  parentHook->SetEnabled(false);
  // Switched while disabled, so the new method applies when the hook is installed again. Of the
  // next two probes one is counted, taking the total from 1 to 2.
  parentHook->SetUseMessageMethod(true);
  parentHook->SetEnabled(true);
  Probe(mdi);
  Probe(&parentForm);
  EXPECT_EQ(parentHook->probes, 2);
  EXPECT_EQ(parentForm.probes, 2);
}

TEST(TOWDWndProcComponent, MainWindowHookSeesOnlyTheApplication) {
  CountingWidget owner;
  auto* hook = new Recorder(&owner);
  hook->SetHookMainWindow(true);
  hook->Hook();
  EXPECT_TRUE(hook->MainWindowHooked());
  Probe(QCoreApplication::instance());
  // A probe to the owner must not count as an application event: each counter ends at 1.
  Probe(&owner);
  EXPECT_EQ(hook->appProbes, 1);
  EXPECT_EQ(hook->probes, 1);
  hook->Unhook();
  EXPECT_FALSE(hook->MainWindowHooked());
  Probe(QCoreApplication::instance());
  EXPECT_EQ(hook->appProbes, 1);
}

TEST(TOWDXPThemeManager, StyleChangeRefreshesTheApplicationOnce) {
  TOWDApplication::Options o;
  auto layer = std::make_unique<FakeThemeLayer>();
  // Ownership moves into the options and then into the application, so this raw pointer is valid
  // only while the application object lives.
  FakeThemeLayer* theme = layer.get();
  o.theme = std::move(layer);
  TOWDApplication app(std::move(o));
  CountingWidget form;
  auto* manager = new TOWDXPThemeManager(&form, &app);
  manager->BeginLoading();
  manager->Loaded();
  ASSERT_TRUE(manager->IsHooked());
  theme->stylesActive = false;
  // The query count is taken after loading, which may have queried already; only the increase
  // caused by the style change matters.
  const int queries = theme->libraryQueries;
  QEvent e(QEvent::StyleChange);
  QCoreApplication::sendEvent(&form, &e);
  EXPECT_EQ(theme->libraryQueries, queries + 1);
  EXPECT_FALSE(app.XPSwitch());
  EXPECT_TRUE(theme->properties.empty());
  EXPECT_EQ(form.styleChanges, 1);

  // Without an owner there is nothing to watch, and Hook must leave the component unhooked.
  TOWDXPThemeManager unowned(nullptr, &app);
  unowned.Hook();
  EXPECT_FALSE(unowned.IsHooked());
}

TEST(OWDIsThemeEvent, RecognisesStyleThemeAndPalette) {
  for (QEvent::Type t : {QEvent::StyleChange, QEvent::ThemeChange, QEvent::PaletteChange, QEvent::ApplicationPaletteChange})
    EXPECT_TRUE(OWDIsThemeEvent(QEvent(t))) << t;
  EXPECT_FALSE(OWDIsThemeEvent(QEvent(QEvent::Resize)));
  // The two messages need distinct types, and the first is checked to lie in the range Qt reserves
  // for applications, clear of its own events.
  EXPECT_NE(OWDEventType(OWDMessage::CM_OWDTHEMECHANGED), OWDEventType(OWDMessage::CM_OWDBACKCHANGED));
  EXPECT_GE(OWDEventType(OWDMessage::CM_OWDTHEMECHANGED), QEvent::User);
}

}  // namespace
