/*
 * Settings are copied by double dispatch: a destination that does not know the source calls the
 * source's AssignTo, and the default there calls back into the destination's AssignError, which
 * throws with both class names. Components keep a counted list of who wants to hear of their end,
 * and the destructor walks it after marking itself and its directly owned components as
 * destroying.
 */
#include "widgets/core/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "widgets/core/OWDError.h"

std::string Persistent::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The result is allocated with malloc, so it is copied into a string and then released with
  // free; a failed demangling falls back to the raw name.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

void Persistent::Assign(const Persistent* source) {
  if (source) {
    source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void Persistent::AssignTo(Persistent* dest) const {
  dest->AssignError(this);
}

void Persistent::AssignError(const Persistent* source) const {
  const std::string from = source ? source->ClassName() : std::string("nil");
  throw EOWDError("Cannot assign a " + from + " to a " + ClassName());
}

Component::Component(Component* owner) : QObject(owner) {}

Component::~Component() {
  Destroying();
  for (QObject* child : children())
    if (auto* owned = dynamic_cast<Component*>(child)) owned->Destroying();
  // A copy: a handler may ask for or drop notifications while we walk.
  const auto claims = notify_;
  // The QPointer is null if an earlier handler deleted this target.
  for (const Claim& claim : claims)
    if (claim.target) claim.target->Notification(this, Operation::Remove);
}

Component* Component::Owner() const {
  return dynamic_cast<Component*>(parent());
}

void Component::BeginLoading() {
  loading_ = true;
  reading_ = true;
}

void Component::Loaded() {
  loading_ = false;
  reading_ = false;
}

void Component::Destroying() {
  destroying_ = true;
}

void Component::FreeNotification(Component* other) {
  if (!other || other == this) return;
  std::erase_if(notify_, [](const Claim& c) { return !c.target; });
  auto it = std::find_if(notify_.begin(), notify_.end(), [other](const Claim& c) { return c.target == other; });
  if (it != notify_.end())
    ++it->count;
  else
    notify_.push_back({other, 1});
}

void Component::RemoveFreeNotification(Component* other) {
  std::erase_if(notify_, [](const Claim& c) { return !c.target; });
  auto it = std::find_if(notify_.begin(), notify_.end(), [other](const Claim& c) { return c.target == other; });
  // Two requests give a count of 2, so the first withdrawal leaves 1 and the second erases the
  // claim; a withdrawal without a claim does nothing.
  if (it != notify_.end() && --it->count == 0) notify_.erase(it);
}

void Component::Notification(Component*, Operation) {}
