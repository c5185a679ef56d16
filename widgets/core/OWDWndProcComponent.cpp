/*
 * Attaches a component to its owner widget as a Qt event filter and passes the target's events to
 * a virtual WndProc. Hook picks the target and installs the filter, and Unhook undoes it; the
 * constructor installs nothing, so events arrive only after Loaded, SetEnabled(true) on a disabled
 * component, or a direct Hook call. The theme manager at the end builds on this to refresh the
 * application's theme state.
 */
#include "widgets/core/OWDWndProcComponent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDTheme.h"

namespace {

class ApplicationFilter : public QObject {
 public:
  explicit ApplicationFilter(TOWDWndProcComponent* hook) : hook_(hook) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter on the application object sees events for other objects too, so only those
    // addressed to the application itself go on.
    if (watched != QCoreApplication::instance() || hook_->Stopped() || hook_->IsDestroying()) return false;
    return hook_->MainWindowHook(event);
  }

 private:
  TOWDWndProcComponent* hook_;
};

}  // namespace

TOWDWndProcComponent::TOWDWndProcComponent(QWidget* owner) : TOWDCustomComponent(nullptr) {
  // The widget becomes the QObject parent, which is where OwnerControl looks it up.
  setParent(owner);
}

TOWDWndProcComponent::~TOWDWndProcComponent() {
  Destroying();
  busy_ = false;
  Unhook();
}

int TOWDWndProcComponent::HookMode() const {
  QWidget* owner = OwnerControl();
  if (!owner) return 0;
  // This test comes first, so a form inside a subwindow is mode 1 even if it holds an MDI area
  // itself.
  if (qobject_cast<QMdiSubWindow*>(owner->parentWidget())) return 1;
  if (owner->isWindow() && owner->findChild<QMdiArea*>()) return 2;
  return 0;
}

QObject* TOWDWndProcComponent::HookTarget() const {
  QWidget* owner = OwnerControl();
  if (!owner) return nullptr;
  if (HookMode() == 2 && !useMessageMethod_) return owner->findChild<QMdiArea*>();
  return owner;
}

bool TOWDWndProcComponent::IsHookActive() const {
  QWidget* owner = OwnerControl();
  return owner && owner->testAttribute(Qt::WA_WState_Created) && !IsLoading() && !IsDestroying();
}

void TOWDWndProcComponent::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (value)
    Hook();
  else
    Unhook();
  Changed();
}

void TOWDWndProcComponent::Hook() {
  // A second Hook is a no-op while a target is held, so changes to the main-window or
  // message-method settings take effect only after Unhook and Hook.
  if (!enabled_ || target_ || IsDestroying()) return;
  QObject* target = HookTarget();
  if (!target) return;
  stopped_ = false;
  if (hookMainWindow_ && QCoreApplication::instance()) {
    appFilter_ = std::make_unique<ApplicationFilter>(this);
    QCoreApplication::instance()->installEventFilter(appFilter_.get());
    mainWindowHooked_ = true;
  }
  target->installEventFilter(this);
  target_ = target;
}

void TOWDWndProcComponent::Unhook() {
  if (busy_) return;
  // The target may have been deleted already; the QPointer is then null and there is nothing to
  // remove.
  if (target_) target_->removeEventFilter(this);
  target_ = nullptr;
  appFilter_.reset();  // a deleted filter is removed from the application
  mainWindowHooked_ = false;
  busy_ = false;
  stopped_ = false;
}

bool TOWDWndProcComponent::MainWindowHook(QEvent*) { return false; }

bool TOWDWndProcComponent::WndProc(QObject*, QEvent*) { return false; }

void TOWDWndProcComponent::DesignChanged() {}

void TOWDWndProcComponent::Loaded() {
  TOWDCustomComponent::Loaded();
  Hook();
}

bool TOWDWndProcComponent::eventFilter(QObject* watched, QEvent* event) {
  if (stopped_ || IsDestroying()) return false;
  if (watched != target_) return false;
  return WndProc(watched, event);
}

TOWDXPThemeManager::TOWDXPThemeManager(QWidget* owner, TOWDApplication* app)
    : TOWDWndProcComponent(owner), app_(app) {}

bool TOWDXPThemeManager::WndProc(QObject* target, QEvent* event) {
  TOWDApplication* app = app_ ? app_ : OWDApplication();
  if (app) {
    // A new window id reloads the library first; theme events matter only once it is loaded.
    // Either way the event goes on to the base, which leaves it unanswered.
    if (event->type() == QEvent::WinIdChange)
      app->RefreshThemeLibrary();
    else if (OWDIsThemeEvent(*event) && app->ThemeLibraryLoaded())
      app->RefreshThemeState();
  }
  return TOWDWndProcComponent::WndProc(target, event);
}
