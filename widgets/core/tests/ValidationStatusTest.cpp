/*
 * Checks what a validation entity and a status bar answer before anything is configured, and that
 * a setting changed by index leaves its neighbour alone. ValidateText is followed into an
 * overridden Validate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "widgets/core/OWDCustomStatusBar.h"
#include "widgets/core/OWDVldBase.h"

namespace {

struct RecordingValidator : TOWDValidationEntity {
  std::vector<std::pair<QString, bool>> calls;
  int Validate(const QString& text, bool showErrors) override {
    calls.push_back({text, showErrors});
    // Returning the length lets the test see the result come back through ValidateText: "abc"
    // gives 3.
    return int(text.size());
  }
};

TEST(ValidationEntity, SettingsQueriesAndValidateText) {
  RecordingValidator v;
  EXPECT_EQ(v.Setting(0), 1);
  EXPECT_EQ(v.Setting(1), 1);
  v.SetSetting(1, 7);
  EXPECT_EQ(v.Setting(0), 1);
  EXPECT_EQ(v.Setting(1), 7);
  EXPECT_EQ(v.Query(0), 0);
  EXPECT_EQ(v.Query(1), 0);
  EXPECT_EQ(v.ValidateText("abc"), 3);
  ASSERT_EQ(v.calls.size(), 1u);
  EXPECT_EQ(v.calls[0].first, "abc");
  EXPECT_TRUE(v.calls[0].second) << "errors are shown";
}

TEST(CustomStatusBar, ExtraTextOffsetIsZero) {
  TOWDCustomStatusBar bar;
  EXPECT_EQ(bar.ExtraTextOffset(), 0);
}

}  // namespace
