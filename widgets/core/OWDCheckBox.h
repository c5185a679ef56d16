#pragma once

#include "widgets/core/OWDCustomCheckBox.h"

// The check box as the forms place it.
class TOWDCheckBox : public TOWDCustomCheckBox {
 public:
  using TOWDCustomCheckBox::TOWDCustomCheckBox;
};
