/*
 * Unlocks before notifying, because Change stays silent while locked.
 */
#include "widgets/core/OWDCustomComponent.h"

void TOWDCustomComponent::EndUpdate(bool Notify) {
  locked_ = false;
  if (Notify) Change();
}

void TOWDCustomComponent::Change() {
  if (!locked_ && OnChange) OnChange(this);
}
