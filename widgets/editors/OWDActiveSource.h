#pragma once

#include <functional>

// Whether the program is the active one, as the library's controls read it; tests put a
// source of their own in place of the system's state.
bool OWDApplicationActive();
// An empty source returns to the system's state.
void OWDSetApplicationActiveSource(std::function<bool()> source);
