#include "mainwindow/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::string FileBesideProgram(const std::string& name) {
  const QString programDir = QCoreApplication::applicationDirPath();
  if (QFileInfo(programDir).isWritable()) return QDir(programDir).filePath(QString::fromStdString(name)).toStdString();
  // Named here, not after the application: the name is not set yet when the first file is looked up.
  const QString config =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Tarnel"));
  QDir().mkpath(config);
  return QDir(config).filePath(QString::fromStdString(name)).toStdString();
}
