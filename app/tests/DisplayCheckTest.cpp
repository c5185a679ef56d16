/*
 * Runs both message builders over a table of made-up environments, so the result does not depend
 * on the display of the machine running the tests.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/DisplayCheck.h"

namespace {

EnvironmentLookup Env(std::map<std::string, std::string> values) {
  // The map is captured by copy, because the lookup outlives this function's parameter.
  return [values](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

}  // namespace

TEST(DisplayCheck, NamesWhatIsMissingOrRefused) {
  struct Case {
    std::map<std::string, std::string> env;
    bool missing;
    const char* refusedNames;  // what the refusal line names
  } cases[] = {
      {{}, true, "the display \"\""},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true, "the display \"\""},
      {{{"DISPLAY", ":7"}}, false, "the display \":7\""},
      {{{"WAYLAND_DISPLAY", "wayland-1"}}, false, "the Wayland display \"wayland-1\""},
      {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false, "the display \":0\""},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, false, "the window system \"offscreen\""},
  };
  // With DISPLAY ":0" and WAYLAND_DISPLAY "wayland-0", nothing is missing and the refusal names
  // ":0", as DISPLAY takes precedence. Two empty strings give the same results as an empty map.
  for (const Case& c : cases) {
    const std::optional<std::string> missing = MissingDisplayText(Env(c.env));
    EXPECT_EQ(missing.has_value(), c.missing) << c.refusedNames;
    if (missing) {
      EXPECT_NE(missing->find("DISPLAY"), std::string::npos);
      EXPECT_NE(missing->find("xvfb-run"), std::string::npos);
      EXPECT_NE(missing->find("QT_QPA_PLATFORM=offscreen"), std::string::npos);
      EXPECT_EQ(missing->find('\n'), std::string::npos);
    }
    // The refusal is built even where a display is missing; it then names an empty display instead
    // of dereferencing an absent value.
    const std::string refused = DisplayRefusedText(Env(c.env));
    EXPECT_NE(refused.find(c.refusedNames), std::string::npos) << refused;
    EXPECT_NE(refused.find("xvfb-run"), std::string::npos);
  }
}
