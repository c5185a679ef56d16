#include "model/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  throw EFileError(std::string(what) + " " + path + ": " + std::strerror(error));
}

// Mode for a new file: that of the file it replaces, or the usual one under the umask.
mode_t NewFileMode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Why a file cannot be made in a folder that does not exist: the folder above it that does
// exist may be closed to this user (a configuration folder that could not be made), else the
// folder is simply missing.
int MissingFolderError(const std::string& path) {
  std::string folder = path;
  for (size_t slash; (slash = folder.find_last_of('/')) != std::string::npos && slash > 0;) {
    folder.resize(slash);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) continue;
    return S_ISDIR(st.st_mode) && access(folder.c_str(), W_OK | X_OK) != 0 ? EACCES : ENOENT;
  }
  return ENOENT;
}

}  // namespace

std::vector<std::string> ReadTextLines(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot read", path, errno);
  std::string text;
  char block[65536];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
      text.append(block, size_t(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int error = errno;
      close(fd);
      Fail("Cannot read", path, error);
    }
  }
  close(fd);

  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text, start, i - start);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  std::string temp = path;
  temp += ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("Cannot write", path, errno == ENOENT ? MissingFolderError(path) : errno);
  auto abandon = [&](int error) {
    close(fd);
    unlink(temp.c_str());
    Fail("Cannot write", path, error);
  };
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0)
      done += size_t(n);
    else if (n == 0)
      abandon(ENOSPC);
    else if (errno != EINTR)
      abandon(errno);
  }
  if (fchmod(fd, NewFileMode(path)) != 0 || fsync(fd) != 0) abandon(errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    Fail("Cannot write", path, error);
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    Fail("Cannot write", path, error);
  }
}
