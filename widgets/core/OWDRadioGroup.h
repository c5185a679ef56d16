#pragma once

#include "widgets/core/OWDCustomRadioGroup.h"

// The radio group as the forms place it.
class TOWDRadioGroup : public TOWDCustomRadioGroup {
 public:
  using TOWDCustomRadioGroup::TOWDCustomRadioGroup;
};
