#pragma once

#include <QString>
#include <string>

// A file said to live beside the program: in the program's folder, or in the user's
// configuration folder when the program's folder cannot be written.
std::string FileBesideProgram(const std::string& name);
// The same rule for a given folder in place of the program's.
std::string FileBesideFolder(const QString& folder, const std::string& name);
