/*
 * Keeps an ordered list of distinct file names and converts it to and from text lines of the form
 * key=value. The key "Nbr" holds the count and the keys from "1" up to it hold the names, oldest
 * first. Add and ReadLines apply the same tests and the same limit, so the list never exceeds
 * kMaxEntries and each name fits on one line.
 */
#include "pictures/ImageHistoryList.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>

#include "model/TextFile.h"

namespace {

bool StorableName(const std::string& name) {
  return !name.empty() && name.find_first_of("\r\n") == std::string::npos;
}

// A non-negative decimal number, all of the text; -1 otherwise.
long long StrictCount(const std::string& text) {
  long long value = -1;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so "12x" is caught by ptr != end; a
  // number too large sets ec.
  if (ec != std::errc() || ptr != end || text.empty() || value < 0) return -1;
  return value;
}

}  // namespace

bool ImageHistoryList::Contains(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// A duplicate is refused without moving it to the end. droppedOldest_ describes the latest call
// only, so it must be read before the next Add.
ImageHistoryList::AddResult ImageHistoryList::Add(const std::string& name) {
  droppedOldest_ = false;
  if (Contains(name)) return AddResult::AlreadyPresent;
  if (!StorableName(name)) return AddResult::NotStorable;
  if (names_.size() >= kMaxEntries) {
    names_.erase(names_.begin());
    droppedOldest_ = true;
  }
  names_.push_back(name);
  return AddResult::Added;
}

void ImageHistoryList::Remove(size_t index) {
  if (index < names_.size()) names_.erase(names_.begin() + ptrdiff_t(index));
}

void ImageHistoryList::Read(const std::string& path, const std::function<bool(const std::string&)>& exists,
                            const std::function<void(const std::string&)>& missing) {
  names_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  ReadLines(ReadTextLines(path), exists, missing);
}

void ImageHistoryList::ReadLines(const std::vector<std::string>& lines,
                                 const std::function<bool(const std::string&)>& exists,
                                 const std::function<void(const std::string&)>& missing) {
  names_.clear();
  std::map<std::string, std::string> values;
  for (const std::string& line : lines) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Only the first '=' separates, so "3=a=b.png" gives the name "a=b.png". When a key is
    // repeated, emplace keeps its first value.
    values.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  const auto nbr = values.find("Nbr");
  if (nbr == values.end()) return;
  const long long count = StrictCount(nbr->second);
  if (count < 0) return;
  // A count of 300 starts at 45, so the 256 keys from 45 to 300 are read.
  const long long first = std::max<long long>(1, count - (long long)kMaxEntries + 1);
  for (long long i = first; i <= count; ++i) {
    const auto it = values.find(std::to_string(i));
    // A gap, an unstorable name or a repeat is skipped without a report, and reading goes on with
    // the next key.
    if (it == values.end() || !StorableName(it->second) || Contains(it->second)) continue;
    if (exists && !exists(it->second)) {
      if (missing) missing(NoFoundText(it->second));
      continue;
    }
    names_.push_back(it->second);
  }
}

std::vector<std::string> ImageHistoryList::Lines() const {
  std::vector<std::string> lines;
  lines.push_back("Nbr=" + std::to_string(names_.size()));
  // The numbering restarts at 1 without gaps, whatever keys the names were read from.
  for (size_t i = 0; i < names_.size(); ++i) lines.push_back(std::to_string(i + 1) + "=" + names_[i]);
  return lines;
}

void ImageHistoryList::Write(const std::string& path) const { WriteTextLines(path, Lines()); }

std::string NoFoundText(const std::string& name) { return "File \"" + name + "\" no found"; }
