/*
 * Builds the two lines printed when no window can be opened, one before the attempt and one after
 * a refusal, from the variables that the given lookup returns.
 */
#include "app/DisplayCheck.h"

namespace {

constexpr const char* kHowToRun =
    "run it in a desktop session, under a virtual display (xvfb-run scripts/start), or without "
    "windows on screen (QT_QPA_PLATFORM=offscreen)";

// An empty value counts as unset, so DISPLAY="" alone still gets the missing-display line.
bool Set(const EnvironmentLookup& env, const char* name) {
  const std::optional<std::string> value = env(name);
  return value && !value->empty();
}

}  // namespace

std::optional<std::string> MissingDisplayText(const EnvironmentLookup& env) {
  // A platform chosen by hand (offscreen, vnc, ...) needs no display of its own.
  if (Set(env, "QT_QPA_PLATFORM") || Set(env, "DISPLAY") || Set(env, "WAYLAND_DISPLAY")) return std::nullopt;
  return std::string("tarnel: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; ") + kHowToRun + ".";
}

std::string DisplayRefusedText(const EnvironmentLookup& env) {
  std::string where;
  // Set has found a value before either dereference below. With both display variables set,
  // DISPLAY is the one named.
  if (Set(env, "QT_QPA_PLATFORM"))
    where = "the window system \"" + *env("QT_QPA_PLATFORM") + "\"";
  else if (Set(env, "WAYLAND_DISPLAY") && !Set(env, "DISPLAY"))
    where = "the Wayland display \"" + *env("WAYLAND_DISPLAY") + "\"";
  else
    where = "the display \"" + env("DISPLAY").value_or("") + "\"";
  return "tarnel: cannot open " + where + "; " + kHowToRun + ".";
}
