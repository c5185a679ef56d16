#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A file that could not be read or written; the message names the file and the reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lines of a text file, as bytes; CR LF, LF and CR each end a line.
std::vector<std::string> ReadTextLines(const std::string& path);

// Writes the lines, each ended by CR LF, to a temporary file in the same folder and renames
// it over the target, so that a failure never leaves a half-written file.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
