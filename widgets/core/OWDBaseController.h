#pragma once

#include <vector>

#include "widgets/core/OWDCustomComponent.h"

class TOWDBaseController;

// A control's link to a controller: OnChange runs with the controller as Sender.
class TOWDChangeLink : public Persistent {
 public:
  TOWDChangeLink() = default;
  ~TOWDChangeLink() override;  // unregisters from its Sender first
  TOWDChangeLink(const TOWDChangeLink&) = delete;
  TOWDChangeLink& operator=(const TOWDChangeLink&) = delete;

  // The controller this link is registered with; nullptr while unregistered.
  TOWDBaseController* Sender() const { return sender_; }
  NotifyEvent OnChange;

  virtual void Change();

 private:
  friend class TOWDBaseController;
  TOWDBaseController* sender_ = nullptr;
};

// A component that broadcasts its changes to any number of registered links.
class TOWDBaseController : public TOWDCustomComponent {
 public:
  explicit TOWDBaseController(Component* owner = nullptr) : TOWDCustomComponent(owner) {}
  ~TOWDBaseController() override;  // every link left with a nil Sender; links are not freed

  const std::vector<TOWDChangeLink*>& Links() const { return links_; }
  void RegisterChanges(TOWDChangeLink* link);
  void UnRegisterChanges(TOWDChangeLink* link);

  // Unless locked or loading: the own OnChange, then every link in registration order.
  // Links registered during the broadcast wait for the next one; links unregistered
  // during it are skipped.
  void Change() override;

 private:
  std::vector<TOWDChangeLink*> links_;
};
