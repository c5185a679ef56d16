#include "common/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::string FileBesideFolder(const QString& folder, const std::string& name) {
  const QFileInfo info(folder);
  if (info.isDir() && info.isWritable()) return QDir(folder).filePath(QString::fromStdString(name)).toStdString();
  // Named here, not after the application: the name is not set yet when the first file is looked up.
  const QString config =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Tarnel"));
  QDir().mkpath(config);
  return QDir(config).filePath(QString::fromStdString(name)).toStdString();
}

std::string FileBesideProgram(const std::string& name) {
  return FileBesideFolder(QCoreApplication::applicationDirPath(), name);
}
