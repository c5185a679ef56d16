#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

// Root of everything the library persists or passes as a Sender.
class Persistent {
 public:
  virtual ~Persistent() = default;

  // The dynamic class name, as the error texts show it.
  std::string ClassName() const;

  // Copies the source's settings. A class that knows the source copies it; anything else
  // goes to the source's AssignTo, which refuses by default ("Cannot assign a X to a Y").
  virtual void Assign(const Persistent* source);

 protected:
  virtual void AssignTo(Persistent* dest) const;
  [[noreturn]] void AssignError(const Persistent* source) const;
};

// A change event: one handler, called with the object that changed.
using NotifyEvent = std::function<void(Persistent* Sender)>;

// Base of the library's components. The owner frees what it owns (QObject parent); the
// system name is the objectName. A component filled in code is put in the loading state
// with BeginLoading and leaves it with Loaded; the destroying state is set before
// destruction; a component asked for a free notification tells the asker when it goes.
class Component : public QObject, public Persistent {
 public:
  enum class Operation { Insert, Remove };

  explicit Component(Component* owner = nullptr);
  ~Component() override;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Component* Owner() const;
  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }

  bool IsLoading() const { return loading_; }
  bool IsReading() const { return reading_; }
  bool IsDestroying() const { return destroying_; }

  // Loading and reading start together; Loaded ends both. Descendants finish their set-up
  // in an override and call the base first.
  void BeginLoading();
  virtual void Loaded();
  // Marks destruction as begun; called by the destructor and by an owner before it frees
  // what it owns. A descendant whose destructor does work calls it first.
  void Destroying();

  // `other` is told (Notification with Remove) when this component is destroyed. Each call
  // is one claim and each RemoveFreeNotification withdraws one: a component that links us
  // in two ways keeps the notice until both links are gone, and is told once.
  void FreeNotification(Component* other);
  void RemoveFreeNotification(Component* other);

 protected:
  // Another component told us of an operation: Remove when it is being destroyed. Only
  // the pointer may be compared; the component is already half gone.
  virtual void Notification(Component* component, Operation operation);

 private:
  struct Claim {
    QPointer<Component> target;
    int count;
  };
  std::vector<Claim> notify_;
  bool loading_ = false;
  bool reading_ = false;
  bool destroying_ = false;
};
