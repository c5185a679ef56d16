#pragma once

#include "widgets/core/Component.h"
#include "widgets/core/OWDObject.h"

// Base of the library's non-visual components: About, a change event and an update lock.
class TOWDCustomComponent : public Component {
 public:
  explicit TOWDCustomComponent(Component* owner = nullptr) : Component(owner) {}

  TOWDAboutVar About;
  NotifyEvent OnChange;

  bool IsUpdating() const { return locked_; }
  // A flag, not a counter: an inner EndUpdate unlocks.
  void BeginUpdate() { locked_ = true; }
  void EndUpdate(bool Notify);

  // Fires OnChange with this component unless locked.
  virtual void Change();

 private:
  bool locked_ = false;
};
