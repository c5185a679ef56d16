#pragma once

#include <stdexcept>
#include <string>

// The widget library's error: stored data it cannot read, a file it cannot open or write, a
// refused assignment. The message says what is wrong.
class EOWDError : public std::runtime_error {
 public:
  explicit EOWDError(const std::string& message) : std::runtime_error(message) {}
};
