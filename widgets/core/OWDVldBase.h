#pragma once

#include <QString>

#include "widgets/core/OWDCustomComponent.h"

// The base of validators an edit asks to check its text; the check itself belongs to the
// concrete validator.
class TOWDValidationEntity : public TOWDCustomComponent {
 public:
  explicit TOWDValidationEntity(Component* owner = nullptr) : TOWDCustomComponent(owner) {}

  // The two integer settings (index 0 and 1), both 1 at construction.
  int Setting(int index) const { return settings_[index == 0 ? 0 : 1]; }
  void SetSetting(int index, int value) { settings_[index == 0 ? 0 : 1] = value; }

  virtual int Validate(const QString& text, bool showErrors) = 0;
  // The two further queries (index 0 and 1); this class answers 0.
  virtual int Query(int) const { return 0; }
  // Validate with errors shown.
  int ValidateText(const QString& text) { return Validate(text, true); }

 private:
  int settings_[2] = {1, 1};
};
