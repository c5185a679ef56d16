#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The names of the pictures loaded before, oldest first, as the history strip lists them and
// "ImagesFile.ini" keeps them. Names are the file system's bytes.
class ImageHistoryList {
 public:
  static constexpr size_t kMaxEntries = 256;

  const std::vector<std::string>& Names() const { return names_; }
  size_t Count() const { return names_.size(); }
  bool Contains(const std::string& name) const;

  enum class AddResult { Added, AlreadyPresent, NotStorable };
  // A new name goes last; when the list is full the oldest goes first (DroppedOldest tells).
  AddResult Add(const std::string& name);
  bool DroppedOldest() const { return droppedOldest_; }
  // Later entries move up one place.
  void Remove(size_t index);
  void Clear() { names_.clear(); }

  // Reads the file: the names whose file exists (exists), in order; each other name is reported
  // through missing. No file, or a "Nbr" line missing, not a number or negative: an empty list;
  // more than kMaxEntries: the newest of them.
  void Read(const std::string& path, const std::function<bool(const std::string&)>& exists,
            const std::function<void(const std::string&)>& missing = {});
  // Throws EFileError, naming the file and the reason.
  void Write(const std::string& path) const;
  // The file's lines.
  std::vector<std::string> Lines() const;
  void ReadLines(const std::vector<std::string>& lines, const std::function<bool(const std::string&)>& exists,
                 const std::function<void(const std::string&)>& missing = {});

 private:
  std::vector<std::string> names_;
  bool droppedOldest_ = false;
};

// The text the strip reports for a listed file that went.
std::string NoFoundText(const std::string& name);
