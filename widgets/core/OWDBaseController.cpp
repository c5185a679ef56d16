/*
 * Broadcasts a controller's changes to its links and keeps the pointers on both sides in step, so
 * either side may be destroyed first.
 */
#include "widgets/core/OWDBaseController.h"

#include <algorithm>

TOWDChangeLink::~TOWDChangeLink() {
  if (sender_) sender_->UnRegisterChanges(this);
}

void TOWDChangeLink::Change() {
  if (OnChange) OnChange(sender_);
}

TOWDBaseController::~TOWDBaseController() {
  Destroying();
  while (!links_.empty()) UnRegisterChanges(links_.back());
}

void TOWDBaseController::RegisterChanges(TOWDChangeLink* link) {
  if (!link) return;
  link->sender_ = this;
  links_.push_back(link);
}

void TOWDBaseController::UnRegisterChanges(TOWDChangeLink* link) {
  const auto it = std::find(links_.begin(), links_.end(), link);
  // A link that is not in this list keeps its Sender, which may be another controller.
  if (it == links_.end()) return;
  link->sender_ = nullptr;
  links_.erase(it);
}

void TOWDBaseController::Change() {
  if (IsUpdating() || IsLoading()) return;
  TOWDCustomComponent::Change();
  // A callback may register or unregister links, which would invalidate an iteration over links_
  // itself.
  const std::vector<TOWDChangeLink*> snapshot = links_;
  for (TOWDChangeLink* link : snapshot)
    // Only the pointer is compared until the link is known to be registered (alive).
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->Change();
}
