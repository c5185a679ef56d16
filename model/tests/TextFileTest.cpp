#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "model/TextFile.h"

namespace {

// The error of writing path from a process of an ordinary user (nobody, when run as root), or
// "written".
std::string WriteErrorAsUser(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    std::string message = "written";
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) message = "cannot drop root";
    else {
      try {
        WriteTextLines(path, {"A=1"});
      } catch (const EFileError& e) {
        message = e.what();
      }
    }
    const ssize_t written = write(out[1], message.data(), message.size());
    _exit(written == ssize_t(message.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string message;
  char block[512];
  for (ssize_t n; (n = read(out[0], block, sizeof block)) > 0;) message.append(block, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return message;
}

}  // namespace

// A file whose folder is missing says why the folder is not there: a folder above it closed to
// the user (a configuration folder that could not be made), a plain file in its place, or none.
TEST(TextFile, AMissingFolderSaysWhy) {
  QTemporaryDir dir;
  const QString plain = QDir(dir.path()).filePath("plain");
  {
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString locked = QDir(dir.path()).filePath("locked");
  ASSERT_TRUE(QDir().mkdir(locked));
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
  if (WriteErrorAsUser(QDir(dir.path()).filePath("open.ini").toStdString()) != "written")
    GTEST_SKIP() << "the temporary folder is closed to an ordinary user";
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {{(locked + "/.config/Tarnel/Tarnel.ini").toStdString(), "Permission denied"},
                        {(plain + "/Tarnel/Tarnel.ini").toStdString(), "Not a directory"},
                        {QDir(dir.path()).filePath("missing/Tarnel.ini").toStdString(), "No such file or directory"}};
  for (const Case& c : cases) {
    const std::string message = WriteErrorAsUser(c.path);
    EXPECT_EQ(message, "Cannot write " + c.path + ": " + c.reason);
  }
}
