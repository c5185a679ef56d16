#pragma once

#include <functional>
#include <optional>
#include <string>

// Whether the program can hope to open a window, from its environment alone. Answers the one
// line to print when it cannot.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

std::optional<std::string> MissingDisplayText(const EnvironmentLookup& env);

// The line to print when the window system refused the connection.
std::string DisplayRefusedText(const EnvironmentLookup& env);
