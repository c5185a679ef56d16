#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "widgets/core/OWDCustomComponent.h"

class QEvent;
class TOWDApplication;

// A component that watches and answers the events of the control that owns it, through an
// event filter: returning false from WndProc passes an event on, true answers it. The hook
// is on between Hook and Unhook, and goes whichever of the owner and the component goes
// first.
class TOWDWndProcComponent : public TOWDCustomComponent {
 public:
  explicit TOWDWndProcComponent(QWidget* owner = nullptr);
  ~TOWDWndProcComponent() override;

  QWidget* OwnerControl() const { return qobject_cast<QWidget*>(parent()); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool DesignTimeHook() const { return designTimeHook_; }
  void SetDesignTimeHook(bool value) { designTimeHook_ = value; }
  // Also receive the events addressed to the application object (MainWindowHook).
  bool HookMainWindow() const { return hookMainWindow_; }
  void SetHookMainWindow(bool value) { hookMainWindow_ = value; }
  bool MainWindowHooked() const { return mainWindowHooked_; }
  // In mode 2, filter the owner form itself rather than its MDI area.
  bool UseMessageMethod() const { return useMessageMethod_; }
  void SetUseMessageMethod(bool value) { useMessageMethod_ = value; }
  // While stopped the component ignores events and they reach the owner.
  bool Stopped() const { return stopped_; }
  void SetStopped(bool value) { stopped_ = value; }
  // 0 normal; for an owner form: 1 inside a QMdiSubWindow, 2 holding a QMdiArea.
  int HookMode() const;
  // The object the filter is (or would be) on.
  QObject* HookTarget() const;
  bool IsHooked() const { return !target_.isNull(); }
  // The owner's window exists and the component is neither loading nor being destroyed.
  bool IsHookActive() const;

  // Events of the application object; "not handled" in the base.
  virtual bool MainWindowHook(QEvent* event);
  virtual void Hook();
  virtual void Unhook();
  // An event of the hook target; true answers it, so it never reaches the target.
  virtual bool WndProc(QObject* target, QEvent* event);
  virtual void DesignChanged();
  virtual void Changed() {}

  void Loaded() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool enabled_ = true;
  bool designTimeHook_ = false;
  bool hookMainWindow_ = false;
  bool mainWindowHooked_ = false;
  bool busy_ = false;
  bool stopped_ = false;
  bool useMessageMethod_ = false;
  QPointer<QObject> target_;
  // Filters the application object's own events into MainWindowHook.
  std::unique_ptr<QObject> appFilter_;
};

// Follows the system's theme: creation of the owner's window re-reads the theme library's
// availability, and a theme event refreshes both theme states of the application object.
class TOWDXPThemeManager : public TOWDWndProcComponent {
 public:
  // app nullptr: the library's application object.
  explicit TOWDXPThemeManager(QWidget* owner = nullptr, TOWDApplication* app = nullptr);
  bool WndProc(QObject* target, QEvent* event) override;

 private:
  TOWDApplication* app_;
};

// The library's theme manager, made by the library scope; nullptr outside it.
TOWDXPThemeManager* OWDThemeManager();
