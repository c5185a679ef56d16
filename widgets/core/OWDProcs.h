#pragma once

// Folders a file name can be taken from.
enum TOWDPathPrefix { ppWindows, ppSystem, ppProgram, ppFixed };
